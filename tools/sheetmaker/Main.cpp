// sheetmaker: assembles sprite sheets from drawings. A recipe (*.sheet, see
// Recipe.h and data/README.md) lists the frames; each frame is a drawing
// template filled with its parameters and rendered by rsvg-convert at the
// frame size; the frames are laid out row by row, left to right.
//
//   sheetmaker [--rsvg PROGRAM] [--depfile FILE] [--list] RECIPE OUT_DIR
//
// writes OUT_DIR/<recipe name>.png, or OUT_DIR/<recipe name>_<variant>.png for
// each variant (unless "select" picks one, which is written without suffix).
// --list prints those paths and renders nothing. --depfile writes the files
// the sheets were made from, for the build.

#include "Recipe.h"
#include "Template.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
struct Options
{
    std::string rsvg = "rsvg-convert";
    std::string depfile;
    bool list = false;
    std::string recipe;
    std::string outDir;
};

// Pixels are 4 bytes each, red, green, blue, alpha, with rows from top to bottom and no gaps, so
// rgba holds width * height * 4 bytes.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

[[noreturn]] void fail(const std::string& text)
{
    std::fprintf(stderr, "sheetmaker: %s\n", text.c_str());
    std::exit(1);
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: sheetmaker [--rsvg PROGRAM] [--depfile FILE] [--list] RECIPE.sheet OUT_DIR\n");
    std::exit(2);
}

// An option whose value is missing fails its own test and reaches the '-' test, which prints the
// usage. A path that begins with '-' ends there too, so it has to be written as "./-name".
Options parseOptions(int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rsvg" && i + 1 < argc)
            options.rsvg = argv[++i];
        else if (arg == "--depfile" && i + 1 < argc)
            options.depfile = argv[++i];
        else if (arg == "--list")
            options.list = true;
        else if (!arg.empty() && arg[0] == '-')
            usage();
        else
            positional.push_back(arg);
    }
    if (positional.size() != 2)
        usage();
    options.recipe = positional[0];
    options.outDir = positional[1];
    return options;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path + ": cannot be read");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        fail(path + ": cannot be written");
}

// Runs the renderer without a shell, so no path or value is ever parsed as a
// command.
void render(const std::string& rsvg, const std::string& svg, const std::string& png, int width, int height)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::vector<std::string> args = {rsvg, "--format=png", "--width=" + w, "--height=" + h, "--output=" + png, svg};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the process is
    // started. The list has to end with a null pointer.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, rsvg.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        fail("cannot run " + rsvg + ": " + std::strerror(error));
    int status = 0;
    // A signal can interrupt the wait before the child has ended; on EINTR the wait is therefore
    // repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            fail("waiting for " + rsvg + ": " + std::strerror(errno));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(rsvg + " failed on " + svg);
}

Image readPng(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        fail(path + ": " + image.message);
    // Set between the two calls: it makes libpng convert the picture to 8-bit RGBA whatever its
    // stored format, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
        fail(path + ": " + image.message);
    return out;
}

void writePng(const std::string& path, const Image& sheet)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(sheet.width);
    image.height = static_cast<png_uint_32>(sheet.height);
    image.format = PNG_FORMAT_RGBA;
    // Written beside the target and moved over it: a failed run never
    // leaves half a sheet behind.
    const std::string temporary = path + ".tmp";
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, sheet.rgba.data(), 0, nullptr))
        fail(path + ": " + image.message);
    std::error_code ec;
    // Both names are in the same folder, so the rename needs no copy and replaces an older sheet
    // in one step.
    fs::rename(temporary, path, ec);
    if (ec)
        fail(path + ": " + ec.message());
}

// Copies rows over whatever is there, with no blending and no bounds check: the caller must keep
// the frame inside the sheet. In a sheet 256 wide, a frame at left 64, top 32 begins at byte (32 *
// 256 + 64) * 4 = 33024.
void blit(Image& sheet, const Image& frame, int left, int top)
{
    const size_t row = static_cast<size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* from = frame.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* to = sheet.rgba.data() + (static_cast<size_t>(top + y) * sheet.width + left) * 4;
        std::memcpy(to, from, row);
    }
}

std::vector<std::string> outputs(const Sheet::Recipe& recipe, const std::string& outDir)
{
    const std::string base = (fs::path(outDir) / fs::path(recipe.path).stem()).string();
    std::vector<std::string> out;
    if (recipe.variants.empty() || !recipe.selected.empty())
        return {base + ".png"};
    for (const Sheet::Variant& variant : recipe.variants)
        out.push_back(base + "_" + variant.name + ".png");
    return out;
}

std::string depfileEscape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        else if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

// A temporary folder of this run, removed when the run ends.
class WorkFolder
{
public:
    WorkFolder()
    {
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "sheetmaker.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            fail("cannot create a temporary folder: " + std::string(std::strerror(errno)));
        m_path = pattern;
    }
    ~WorkFolder()
    {
        // The error_code form reports a failed removal without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const { return (fs::path(m_path) / name).string(); }

private:
    std::string m_path;
};

// The whole sheet of one variant (null: the recipe has none).
Image makeSheet(const Sheet::Recipe& recipe, const Sheet::Variant* variant, const Options& options,
                const WorkFolder& work, std::map<std::string, std::string>& drawings,
                std::map<std::string, Image>& rendered)
{
    Image sheet;
    sheet.width = recipe.columnCount() * recipe.width;
    sheet.height = recipe.rows() * recipe.height;
    // All zero means transparent, and cells of the last row that have no frame stay so.
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    for (size_t k = 0; k < recipe.frames.size(); ++k) {
        const Sheet::Frame& frame = recipe.frames[k];
        const std::string& drawing = Sheet::frameDrawing(recipe, frame);
        auto source = drawings.find(drawing);
        // drawings and rendered are shared by all variants of the run, so each drawing file is
        // read once.
        if (source == drawings.end())
            source = drawings.emplace(drawing, readText(drawing)).first;
        std::string svg;
        try {
            svg = Sheet::fill(source->second, Sheet::frameParams(recipe, variant, k));
        } catch (const Sheet::TemplateError& error) {
            // The message counts frames from 1, while k and the built-in "frame" parameter count
            // from 0.
            fail(drawing + " (frame " + std::to_string(k + 1) + " of " + recipe.path + ":" + std::to_string(frame.line) +
                 (variant != nullptr ? ", variant " + variant->name : std::string()) + "): " + error.what());
        }
        // Frames that come out the same (held poses) are rendered once.
        auto done = rendered.find(svg);
        if (done == rendered.end()) {
            // Both file names are used again for each rendering; that works because readPng has
            // the pixels in memory before the next one starts.
            const std::string svgPath = work.file("frame.svg"), pngPath = work.file("frame.png");
            writeText(svgPath, svg);
            render(options.rsvg, svgPath, pngPath, recipe.width, recipe.height);
            Image image = readPng(pngPath);
            // blit relies on this size: a larger frame would run into its neighbours or past the
            // end of the sheet.
            if (image.width != recipe.width || image.height != recipe.height)
                fail(drawing + ": rendered at " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                     " instead of the frame size");
            done = rendered.emplace(svg, std::move(image)).first;
        }
        // Fills rows from the left: with 5 columns, k = 7 lands in column 2 of row 1, both counted
        // from 0.
        const int column = static_cast<int>(k) % recipe.columnCount();
        const int row = static_cast<int>(k) / recipe.columnCount();
        blit(sheet, done->second, column * recipe.width, row * recipe.height);
    }
    return sheet;
}
} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    Sheet::Recipe recipe;
    try {
        recipe = Sheet::readRecipe(options.recipe);
    } catch (const Sheet::RecipeError& error) {
        fail(error.what());
    }
    const std::vector<std::string> targets = outputs(recipe, options.outDir);
    if (options.list) {
        for (const std::string& target : targets)
            std::printf("%s\n", target.c_str());
        return 0;
    }

    std::error_code ec;
    fs::create_directories(options.outDir, ec);
    if (ec)
        fail(options.outDir + ": " + ec.message());
    WorkFolder work;
    std::map<std::string, std::string> drawings;
    std::map<std::string, Image> rendered;
    // Same condition as in outputs; the two must change together, or targets and sheets no longer
    // match. selectedVariant returns null when the recipe has no variants.
    if (recipe.variants.empty() || !recipe.selected.empty()) {
        writePng(targets[0], makeSheet(recipe, Sheet::selectedVariant(recipe), options, work, drawings, rendered));
    } else {
        for (size_t v = 0; v < recipe.variants.size(); ++v)
            writePng(targets[v], makeSheet(recipe, &recipe.variants[v], options, work, drawings, rendered));
    }

    if (!options.depfile.empty()) {
        // One make rule, such as "out/walk.png: /src/walk.sheet /src/body.svg". It is written
        // after the sheets, so a failed rendering leaves no new one. Absolute source paths don't
        // depend on the folder the build runs in.
        std::string text = depfileEscape(targets[0]) + ":";
        for (const std::string& source : recipe.sources)
            text += " " + depfileEscape(fs::absolute(source).string());
        writeText(options.depfile, text + "\n");
    }
    return 0;
}
