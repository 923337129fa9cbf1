// The seed runner: feeds files to a fuzz target without libFuzzer, so any
// compiler can build the targets and CTest can run every seed. Each file is
// fed whole and cut short at a few points, the commonest kind of damage.
//
//   fuzz_<name> [--ext=.a,.b] <file or folder>... [--ext=] ...
//
// Folders are walked recursively; --ext= keeps only files with one of those
// endings (letter case ignored) from the paths after it; a path that does not
// exist is skipped. Fails when no file at all was found.

#include "FuzzSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> splitEndings(const std::string& list)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty())
            out.push_back(lower(item));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

bool wanted(const fs::path& path, const std::vector<std::string>& endings)
{
    if (endings.empty())
        return true;
    const std::string name = lower(path.filename().string());
    return std::any_of(endings.begin(), endings.end(), [&](const std::string& e) {
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    });
}

void feed(const std::vector<uint8_t>& bytes)
{
    const size_t size = bytes.size();
    const size_t cuts[] = {size, size * 3 / 4, size / 2, size / 4, std::min<size_t>(size, 17), 0};
    size_t last = SIZE_MAX;
    for (size_t cut : cuts) {
        if (cut == last)
            continue;
        last = cut;
        // A copy of exactly that size, so reading past it is caught.
        std::vector<uint8_t> piece(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        LLVMFuzzerTestOneInput(piece.data(), piece.size());
    }
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> endings;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--ext=", 0) == 0) {
            endings = splitEndings(arg.substr(6));
            continue;
        }
        std::error_code error;
        const fs::path path(arg);
        if (fs::is_regular_file(path, error)) {
            files.push_back(path);
        } else if (fs::is_directory(path, error)) {
            for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, error);
                 it != fs::recursive_directory_iterator(); it.increment(error)) {
                if (error)
                    break;
                if (it->is_regular_file(error) && wanted(it->path(), endings))
                    files.push_back(it->path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no seed files found\n");
        return 1;
    }
    for (const fs::path& path : files) {
        std::printf("%s\n", path.string().c_str());
        std::fflush(stdout);
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        feed(bytes);
    }
    std::printf("%zu seed files passed\n", files.size());
    return 0;
}
