/*
 * Reads a sheet recipe, a text with one statement per line, and works out from it the grid and the
 * parameters of each frame. readRecipe sends a Reader through the file and its includes to collect
 * settings, variants and frames, and checks the whole only after the last line. Nothing is merged
 * while reading: frameParams and frameDrawing combine shared, variant and frame values when a
 * frame is made, and expect a recipe that passed those checks. Bad input ends in a RecipeError
 * that names the file and, where a single line is to blame, its number.
 */
#include "Recipe.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Sheet
{
namespace
{
// Splits at white space, with no quoting, so a value or path in a recipe can't contain a space.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

bool isName(const std::string& text)
{
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// m_file and m_line name the statement being read; fail puts them into the message and resolve
// takes paths relative to m_file.
class Reader
{
public:
    explicit Reader(Recipe& recipe) : m_recipe(recipe) {}

    void readFile(const std::string& path, int depth)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw RecipeError(path + ": cannot be read");
        m_recipe.sources.push_back(path);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_file = path;
            m_line = number;
            statement(line, depth);
        }
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw RecipeError(m_file + ":" + std::to_string(m_line) + ": " + what);
    }

    // Paths count from the folder of the file with the statement, not the working folder:
    // "../body.svg" in data/sheets/walk.sheet gives data/body.svg. Normalising works on the text
    // alone and lets addSource recognise a path spelled in two ways.
    std::string resolve(const std::string& relative) const
    {
        const fs::path p(relative);
        if (p.is_absolute())
            return p.lexically_normal().string();
        return (fs::path(m_file).parent_path() / p).lexically_normal().string();
    }

    int positive(const std::string& text, int limit, const char* what) const
    {
        size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(text, &used);
        } catch (const std::exception&) {
            fail(std::string(what) + " must be a whole number, not \"" + text + "\"");
        }
        // stoi stops at the first foreign character, so "12px" gives 12 with used at 2; comparing
        // that with the length refuses it.
        if (used != text.size() || value < 1 || value > limit)
            fail(std::string(what) + " must be a whole number from 1 to " + std::to_string(limit) + ", not \"" + text +
                 "\"");
        return value;
    }

    // name=value words from index first on into the parameters.
    void assignments(const std::vector<std::string>& w, size_t first, Params& into) const
    {
        for (size_t i = first; i < w.size(); ++i) {
            // Only the first '=' splits: "a=b=c" sets a to "b=c", and "a=" sets it to an empty
            // value. A name given again takes the later value.
            const size_t eq = w[i].find('=');
            if (eq == std::string::npos)
                fail("expected name=value, not \"" + w[i] + "\"");
            const std::string name = w[i].substr(0, eq);
            if (!isName(name))
                fail("\"" + name + "\" is not a parameter name (letters, digits, _)");
            into[name] = w[i].substr(eq + 1);
        }
    }

    // A frame may start with the drawing it is made from.
    size_t frameDrawing(const std::vector<std::string>& w, size_t first, Frame& frame)
    {
        // A word without '=' is the drawing. The returned index is where the assignments begin: 2
        // for "frame body.svg x=1", 1 for "frame x=1".
        if (first < w.size() && w[first].find('=') == std::string::npos) {
            frame.drawing = resolve(w[first]);
            addSource(frame.drawing);
            return first + 1;
        }
        return first;
    }

    void addSource(const std::string& path)
    {
        if (std::find(m_recipe.sources.begin(), m_recipe.sources.end(), path) == m_recipe.sources.end())
            m_recipe.sources.push_back(path);
    }

    void addFrame(Frame frame)
    {
        if (static_cast<int>(m_recipe.frames.size()) >= MAX_FRAMES)
            fail("more than " + std::to_string(MAX_FRAMES) + " frames");
        frame.line = m_line;
        m_recipe.frames.push_back(std::move(frame));
    }

    void statement(const std::string& line, int depth)
    {
        const std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#')
            return;
        const std::string& keyword = w[0];
        if (keyword == "include") {
            if (w.size() != 2)
                fail("include takes one file");
            // This limit also ends a file that includes itself, directly or through others.
            if (depth >= MAX_INCLUDE_DEPTH)
                fail("includes nested deeper than " + std::to_string(MAX_INCLUDE_DEPTH));
            // readFile moves m_file and m_line into the included file, so the place of this
            // statement is saved and put back.
            const std::string file = m_file;
            const int number = m_line;
            readFile(resolve(w[1]), depth + 1);
            m_file = file;
            m_line = number;
        } else if (keyword == "template") {
            if (w.size() != 2)
                fail("template takes one file");
            // The last template wins, for frames above it as well, since the drawing of a frame is
            // looked up only after reading.
            m_recipe.drawing = resolve(w[1]);
            addSource(m_recipe.drawing);
        } else if (keyword == "size") {
            if (w.size() != 3)
                fail("size takes a width and a height");
            m_recipe.width = positive(w[1], MAX_FRAME_SIDE, "the frame width");
            m_recipe.height = positive(w[2], MAX_FRAME_SIDE, "the frame height");
        } else if (keyword == "columns") {
            if (w.size() != 2)
                fail("columns takes one number");
            m_recipe.columns = positive(w[1], MAX_FRAMES, "columns");
        } else if (keyword == "set") {
            if (w.size() < 2)
                fail("set needs name=value");
            assignments(w, 1, m_recipe.params);
        } else if (keyword == "variant") {
            if (w.size() < 2 || !isName(w[1]))
                fail("variant needs a name (letters, digits, _)");
            // Variant names become part of the file names, so two equal ones would write the same
            // sheet.
            for (const Variant& v : m_recipe.variants)
                if (v.name == w[1])
                    fail("variant \"" + w[1] + "\" appears twice");
            Variant variant;
            variant.name = w[1];
            assignments(w, 2, variant.params);
            m_recipe.variants.push_back(std::move(variant));
        } else if (keyword == "select") {
            if (w.size() != 2 || !isName(w[1]))
                fail("select takes the name of one variant");
            m_recipe.selected = w[1];
        } else if (keyword == "frame") {
            Frame frame;
            assignments(w, frameDrawing(w, 1, frame), frame.params);
            addFrame(std::move(frame));
        } else if (keyword == "frames") {
            if (w.size() < 2)
                fail("frames needs a count");
            const int count = positive(w[1], MAX_FRAMES, "the frame count");
            Frame frame;
            assignments(w, frameDrawing(w, 2, frame), frame.params);
            // The copies are equal; only their position, given to the drawing as the "frame"
            // parameter, tells them apart.
            for (int i = 0; i < count; ++i)
                addFrame(frame);
        } else {
            fail("unknown statement \"" + keyword + "\"");
        }
    }

    Recipe& m_recipe;
    std::string m_file;
    int m_line = 0;
};
} // namespace

// Without a columns statement all frames stand in one row. The result is at least 1, so rows can
// divide by it.
int Recipe::columnCount() const
{
    const int count = static_cast<int>(frames.size());
    return columns > 0 ? columns : std::max(count, 1);
}

int Recipe::rows() const
{
    const int count = std::max(static_cast<int>(frames.size()), 1);
    const int across = columnCount();
    // Rounds up: 10 frames in 4 columns give (10 + 3) / 4 = 3 rows.
    return (count + across - 1) / across;
}

Recipe readRecipe(const std::string& path)
{
    Recipe recipe;
    recipe.path = path;
    Reader(recipe).readFile(path, 0);

    const std::string where = path + ": ";
    if (recipe.width == 0)
        throw RecipeError(where + "no \"size\" given");
    if (recipe.frames.empty())
        throw RecipeError(where + "no frames");
    for (const Frame& frame : recipe.frames)
        if (frame.drawing.empty() && recipe.drawing.empty())
            throw RecipeError(path + ":" + std::to_string(frame.line) + ": the frame names no drawing and there is no template");
    // Checked here because select may stand above the variant it names.
    if (!recipe.selected.empty() && selectedVariant(recipe) == nullptr)
        throw RecipeError(where + "select names \"" + recipe.selected + "\", which no variant line defines");
    if (static_cast<long>(recipe.columnCount()) * recipe.width > MAX_SHEET_SIDE ||
        static_cast<long>(recipe.rows()) * recipe.height > MAX_SHEET_SIDE)
        throw RecipeError(where + "the sheet would be larger than " + std::to_string(MAX_SHEET_SIDE) + " pixels along a side");
    return recipe;
}

// The pointer leads into recipe.variants and is valid only while that list is unchanged. The
// Reader accepts no empty variant name, so an empty selection finds nothing and gives null.
const Variant* selectedVariant(const Recipe& recipe)
{
    for (const Variant& variant : recipe.variants)
        if (variant.name == recipe.selected)
            return &variant;
    return nullptr;
}

// Later writes win: built-in values, then set, then the variant, then the frame. With color=red in
// set, color=blue in the variant and color=green in the frame, the result is green. The built-in
// names can be overridden the same way. k counts from 0 and must be below the number of frames.
Params frameParams(const Recipe& recipe, const Variant* variant, size_t k)
{
    Params params;
    params["frame"] = std::to_string(k);
    params["frame_count"] = std::to_string(recipe.frames.size());
    params["width"] = std::to_string(recipe.width);
    params["height"] = std::to_string(recipe.height);
    params["variant"] = variant != nullptr ? variant->name : std::string();
    for (const auto& [name, value] : recipe.params)
        params[name] = value;
    if (variant != nullptr)
        for (const auto& [name, value] : variant->params)
            params[name] = value;
    for (const auto& [name, value] : recipe.frames[k].params)
        params[name] = value;
    // Must come after the merging, so that it gets the values that won.
    resolve(params);
    return params;
}

// readRecipe has made sure one of the two is set. The result refers into frame or recipe, which
// must outlive it.
const std::string& frameDrawing(const Recipe& recipe, const Frame& frame)
{
    return frame.drawing.empty() ? recipe.drawing : frame.drawing;
}
} // namespace Sheet
