#pragma once

// Level workbooks in the XML Spreadsheet 2003 form the level tables are read
// from, written out by tests: the goal tables of a chosen length or content.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Fixtures
{
using Sheet = std::vector<std::vector<std::string>>;

// A workbook in the XML Spreadsheet 2003 form, every cell written out.
inline std::string workbook(const std::vector<std::pair<std::string, Sheet>>& sheets)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n";
    for (const auto& [name, rows] : sheets) {
        size_t columns = 0;
        for (const auto& row : rows)
            columns = std::max(columns, row.size());
        xml += " <Worksheet ss:Name=\"" + name + "\"><Table ss:ExpandedColumnCount=\"" + std::to_string(columns) +
               "\" ss:ExpandedRowCount=\"" + std::to_string(rows.size()) + "\">\n";
        for (const auto& row : rows) {
            xml += "  <Row>";
            for (const std::string& cell : row)
                xml += cell.empty() ? "<Cell/>" : "<Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>";
            xml += "</Row>\n";
        }
        xml += " </Table></Worksheet>\n";
    }
    return xml + "</Workbook>\n";
}

// The header of a "Tasks" sheet with the given product columns.
inline std::vector<std::string> tasksHeader(std::vector<std::string> items)
{
    std::vector<std::string> header = {"Task", "reward", "reward_expert", "time", "time_expert"};
    header.insert(header.end(), items.begin(), items.end());
    return header;
}

inline const std::vector<std::string> UNLOCK_HEADER = {"Task", "Night", "Thiefs", "Comics", "Helpers"};

// A campaign of that many levels, each asking for three tangerines in a day
// of ten minutes, with no night, thieves, cutscenes or locked products.
inline std::string campaignOf(int levels)
{
    Sheet tasks = {tasksHeader({"tangerine"})};
    Sheet unlock = {UNLOCK_HEADER};
    for (int level = 1; level <= levels; ++level) {
        tasks.push_back({std::to_string(level), "100", "150", "600", "300", "3"});
        unlock.push_back({std::to_string(level), "0", "0", "0", "1"});
    }
    return workbook({{"Tasks", tasks}, {"Unlock", unlock}});
}
} // namespace Fixtures
