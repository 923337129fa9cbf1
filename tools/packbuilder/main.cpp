// packbuilder: writes a pack archive ("arf") from the files of a folder.
//
//   packbuilder <folder> <out.arf> [key]
//
// Entry names are the paths relative to the folder, "/" separated, with the
// case they have on disk (the engine lower-cases them when it reads). Names
// beginning with "." are left out. Without a key the configured pack key is
// used: "pack.key" beside the program, else the value built into the engine.

#include "core/PackKey.h"
#include "core/PackWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: packbuilder <folder> <out.arf> [key]\n");
        return 2;
    }
    std::string folder = argv[1];
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ANSI::String key = argc == 4 ? ANSI::String(argv[3]) : cPackKey::configuredKey();

    cPackWriter writer(key.c_str());
    int count = writer.addFolder(folder);
    if (count < 0) {
        std::fprintf(stderr, "packbuilder: cannot list %s\n", folder.c_str());
        return 1;
    }
    std::string error;
    if (!writer.write(argv[2], &error)) {
        std::fprintf(stderr, "packbuilder: %s\n", error.c_str());
        return 1;
    }
    std::printf("packbuilder: %d files into %s\n", count, argv[2]);
    return 0;
}
