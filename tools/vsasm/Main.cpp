// vsasm: writes vs.1.0/1.1 vertex shader token files (".sh") from their text
// form, or prints the text form of a token file.
//
//   vsasm <input.vsa> <output.sh>   assemble
//   vsasm -d <input.sh>             disassemble to standard output

#include "platform/VertexShader.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Returns 2, so that a script can tell a wrong call from a failure, which returns 1.
int usage()
{
    std::cerr << "usage: vsasm <input.vsa> <output.sh>\n       vsasm -d <input.sh>\n";
    return 2;
}

// Replaces the contents of out with the raw bytes of the file. Returns false if it cannot be
// opened; an empty file still returns true, so callers must check for that where it matters.
bool readFile(const char* path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "-d") {
        std::vector<uint8_t> bytes;
        if (!readFile(argv[2], bytes)) {
            std::cerr << "vsasm: cannot read " << argv[2] << "\n";
            return 1;
        }
        // A size of 0 would tell the validator to search for the end token.
        if (bytes.empty()) {
            std::cerr << "vsasm: " << argv[2] << ": the file is empty\n";
            return 1;
        }
        std::vector<uint32_t> tokens(bytes.size() / 4);
        // Tokens are stored lowest byte first, whatever the host's byte order: 01 01 FE FF becomes
        // 0xFFFE0101. The top byte is cast before its shift because it could overflow a signed
        // int.
        for (size_t i = 0; i < tokens.size(); ++i)
            tokens[i] = bytes[i * 4] | (bytes[i * 4 + 1] << 8) | (bytes[i * 4 + 2] << 16) | (uint32_t(bytes[i * 4 + 3]) << 24);
        VS::sProgram program;
        std::string error;
        if (!VS::parse(tokens.data(), bytes.size(), program, &error)) {
            std::cerr << "vsasm: " << argv[2] << ": " << error << "\n";
            return 1;
        }
        std::cout << VS::disassemble(program);
        return 0;
    }
    // "-d" without a file also ends up here.
    if (argc != 3)
        return usage();
    std::vector<uint8_t> text;
    if (!readFile(argv[1], text)) {
        std::cerr << "vsasm: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<uint32_t> tokens;
    std::string error;
    if (!VS::assemble(std::string(text.begin(), text.end()), tokens, &error)) {
        std::cerr << "vsasm: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::vector<uint8_t> bytes;
    // Writes each token lowest byte first, the reverse of the loop under -d.
    for (uint32_t t : tokens)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(t >> (8 * i)));
    // Opened only after assembly has succeeded, because opening truncates: a source with errors
    // leaves an existing output file as it was.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "vsasm: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
