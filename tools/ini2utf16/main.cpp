// ini2utf16: turns a readable configuration source (UTF-8 text, any line
// ends) into the file form the engine reads: UTF-16LE with the byte-order
// mark and CR LF line ends.
//
//   ini2utf16 <source> <target>

#include "core/UIni.h"
#include "platform/Files.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source.utf8> <target.ini>\n", argc > 0 ? argv[0] : "ini2utf16");
        return 2;
    }
    std::vector<uint8_t> source;
    if (!Platform::readFile(argv[1], source)) {
        std::fprintf(stderr, "ini2utf16: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> out =
        cUIni::convertSource(ANSI::String(std::string(source.begin(), source.end())));
    if (!Platform::writeFileAtomic(argv[2], out.data(), out.size())) {
        std::fprintf(stderr, "ini2utf16: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
