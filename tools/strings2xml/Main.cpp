// strings2xml: writes the string table of the game as a workbook in the
// XML Spreadsheet 2003 form from readable tab-separated sources.
//
//   strings2xml [--table] <out.xml> <sheet.tsv> [<sheet.tsv>...]
//
// Each source becomes one worksheet named after the file (without folder and
// extension). In a source, lines starting with "#" and empty lines are
// skipped; the first other line names the columns and must hold "id" and
// "en", and every row needs a key of its own. With --table the sources are
// any tables (the game's level tables): the first line names the columns
// (none empty, none twice) and the rows are taken as they stand. Every cell
// is written out, empty ones included, so the file needs no index
// attributes.

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
[[noreturn]] void fail(const std::string& text)
{
    std::fprintf(stderr, "strings2xml: %s\n", text.c_str());
    std::exit(1);
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    while (true)
    {
        const size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

std::string escape(const std::string& text, const std::string& where)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (c < 0x20)
            fail(where + ": control character in a cell");
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += static_cast<char>(c);
        }
    }
    return out;
}

std::string sheetName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const bool table = argc > 1 && std::string(argv[1]) == "--table";
    if (table)
        ++first;
    if (argc - first < 2)
    {
        std::fprintf(stderr, "usage: strings2xml [--table] <out.xml> <sheet.tsv> [<sheet.tsv>...]\n");
        return 2;
    }
    std::ostringstream xml;
    // The engine matches elements by their local name and reads no
    // namespace declarations, so none are written.
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Workbook>\n"
           " <Styles>\n"
           "  <Style ss:ID=\"Default\" ss:Name=\"Normal\">\n"
           "   <Alignment ss:Vertical=\"Bottom\" ss:WrapText=\"1\"/>\n"
           "  </Style>\n"
           " </Styles>\n";

    std::set<std::string> keys;
    for (int arg = first + 1; arg < argc; ++arg)
    {
        const std::string path = argv[arg];
        std::ifstream in(path, std::ios::binary);
        if (!in)
            fail("cannot read " + path);
        std::vector<std::vector<std::string>> rows;
        std::string line;
        int number = 0;
        size_t columns = 0;
        size_t key_column = 0;
        while (std::getline(in, line))
        {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
                line.erase(0, 3);
            if (line.empty() || line[0] == '#')
                continue;
            const std::string where = path + ":" + std::to_string(number);
            std::vector<std::string> cells = split(line);
            if (rows.empty() && table)
            {
                std::set<std::string> names;
                for (const std::string& name : cells)
                {
                    if (name.empty())
                        fail(where + ": a column without a name");
                    if (!names.insert(name).second)
                        fail(where + ": the column \"" + name + "\" is named twice");
                }
                columns = cells.size();
            }
            else if (rows.empty())
            {
                bool has_id = false, has_en = false;
                for (size_t i = 0; i < cells.size(); ++i)
                {
                    if (cells[i] == "id")
                    {
                        has_id = true;
                        key_column = i;
                    }
                    has_en = has_en || cells[i] == "en";
                }
                if (!has_id || !has_en)
                    fail(where + ": the header must name the columns \"id\" and \"en\"");
                columns = cells.size();
            }
            else
            {
                if (cells.size() > columns)
                    fail(where + ": more cells than the header has columns");
                cells.resize(columns);
                // Rows of a plain table need no key.
                if (!table && cells[key_column].empty())
                    fail(where + ": a row without a key");
                if (!table && !keys.insert(cells[key_column]).second)
                    fail(where + ": the key \"" + cells[key_column] + "\" is defined twice");
            }
            for (std::string& cell : cells)
                cell = escape(cell, where);
            rows.push_back(std::move(cells));
        }
        if (rows.empty())
            fail(path + ": no header line");

        xml << " <Worksheet ss:Name=\"" << escape(sheetName(path), path) << "\">\n"
            << "  <Table ss:ExpandedColumnCount=\"" << columns << "\" ss:ExpandedRowCount=\"" << rows.size()
            << "\" x:FullColumns=\"1\" x:FullRows=\"1\">\n";
        for (size_t i = 0; i < columns; ++i)
            xml << "   <Column ss:AutoFitWidth=\"0\" ss:Width=\"" << (table ? 80 : i == key_column ? 200 : 320) << "\"/>\n";
        for (const auto& row : rows)
        {
            xml << "   <Row>\n";
            for (const std::string& cell : row)
            {
                if (cell.empty())
                    xml << "    <Cell/>\n";
                else
                    xml << "    <Cell><Data ss:Type=\"String\">" << cell << "</Data></Cell>\n";
            }
            xml << "   </Row>\n";
        }
        xml << "  </Table>\n </Worksheet>\n";
    }
    xml << "</Workbook>\n";

    const std::string out_path = argv[first];
    const std::string temp = out_path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << xml.str();
        if (!out.flush())
            fail("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), out_path.c_str()) != 0)
        fail("cannot write " + out_path);
    return 0;
}
