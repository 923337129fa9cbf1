#pragma once

// The starts of the campaign's days as a whole run of the automatic player
// began them: per day what the day begins with (the purse, the farm's
// objects, the upgrades, the helper, the trophies) in words, and the
// player's profile chunks that hold it (the day's stored start among them),
// kept as text files beside the tests, one a day (tests/game/starts/). A
// road put on a later day starts from its file, as a player who played the
// days before would, instead of the first day's farm.
//
// A file, line by line ('#' begins a comment):
//   day <n>
//   <fact> <words>          what the day begins with, one fact a line
//   chunk <key> text <t>    a text chunk; \\, \n and \uXXXX escaped
//   chunk <key> binary <n>  a binary chunk of n bytes, then its bytes in
//     <hex>                 hexadecimal lines, each indented
// The facts are written from the running game at the day's start, and a
// road that starts from the file reads them again from its game: they must
// agree.

#include "shell/Prefs.h"

#include "support/TestPaths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Fixtures::PlayedStarts
{
// The folder of the files.
inline std::string folder()
{
    return std::string(Fixtures::sourceDir()) + "/tests/game/starts";
}
inline std::string fileName(int day)
{
    char name[32];
    std::snprintf(name, sizeof name, "day-%02d.txt", day);
    return name;
}

struct sStart
{
    int day = 0;
    // In the order written; each a name and its words.
    std::vector<std::pair<std::string, std::string>> facts;
    std::vector<std::pair<WString, cPrefs::cChunk>> chunks;

    // The words of the fact; empty when it is not there.
    std::string fact(const std::string& name) const
    {
        for (const auto& [key, words] : facts)
            if (key == name)
                return words;
        return {};
    }
};

// A key or text in the file's escapes: printable ASCII as it is, a
// backslash doubled, any other unit as \uXXXX (a new line as \n).
inline std::string escape(const WString& text)
{
    std::string out;
    for (char16_t unit : text) {
        if (unit == u'\\')
            out += "\\\\";
        else if (unit == u'\n')
            out += "\\n";
        else if (unit > 0x20 && unit < 0x7F)
            out += char(unit);
        else {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", unsigned(unit));
            out += code;
        }
    }
    return out;
}
inline bool unescape(const std::string& text, WString& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += char16_t(static_cast<unsigned char>(text[i]));
            continue;
        }
        if (++i >= text.size())
            return false;
        if (text[i] == '\\')
            out += u'\\';
        else if (text[i] == 'n')
            out += u'\n';
        else if (text[i] == 'u' && i + 4 < text.size()) {
            unsigned code = 0;
            for (size_t k = 1; k <= 4; ++k) {
                const char c = text[i + k];
                const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (digit < 0)
                    return false;
                code = code * 16 + unsigned(digit);
            }
            out += char16_t(code);
            i += 4;
        } else
            return false;
    }
    return true;
}

// Hexadecimal lines of 48 bytes.
constexpr size_t HEX_LINE = 48;

inline std::string write(const sStart& start, const std::string& heading)
{
    std::ostringstream out;
    std::istringstream lines(heading);
    for (std::string line; std::getline(lines, line);)
        out << "# " << line << "\n";
    out << "day " << start.day << "\n";
    for (const auto& [name, words] : start.facts)
        out << name << " " << words << "\n";
    for (const auto& [key, chunk] : start.chunks) {
        out << "chunk " << escape(key);
        if (chunk.type == cPrefs::cChunk::STRING) {
            out << " text " << escape(chunk.text) << "\n";
            continue;
        }
        out << " binary " << chunk.bytes.size() << "\n";
        static const char digits[] = "0123456789abcdef";
        for (size_t at = 0; at < chunk.bytes.size(); at += HEX_LINE) {
            out << " ";
            for (size_t i = at; i < std::min(chunk.bytes.size(), at + HEX_LINE); ++i)
                out << digits[chunk.bytes[i] >> 4] << digits[chunk.bytes[i] & 15];
            out << "\n";
        }
    }
    return out.str();
}

// The start the text holds; false, with what is wrong and on which line in
// error, when it does not read.
inline bool read(const std::string& text, sStart& start, std::string& error)
{
    start = sStart();
    std::istringstream in(text);
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    cPrefs::cChunk* binary = nullptr;
    size_t expected = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == ' ') {
            if (binary == nullptr)
                return fail("bytes outside a binary chunk");
            const std::string hex = line.substr(1);
            if (hex.size() % 2 != 0)
                return fail("an odd count of hexadecimal digits");
            for (size_t i = 0; i < hex.size(); i += 2) {
                unsigned value = 0;
                if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1 ||
                    hex.find_first_not_of("0123456789abcdef", i) < i + 2)
                    return fail("not a hexadecimal byte");
                binary->bytes.push_back(uint8_t(value));
            }
            if (binary->bytes.size() > expected)
                return fail("more bytes than the chunk says");
            continue;
        }
        if (binary != nullptr && binary->bytes.size() != expected)
            return fail("the chunk before holds fewer bytes than it says");
        binary = nullptr;
        const size_t space = line.find(' ');
        const std::string name = line.substr(0, space);
        const std::string words = space == std::string::npos ? "" : line.substr(space + 1);
        if (name == "day") {
            start.day = std::atoi(words.c_str());
            if (start.day < 1)
                return fail("no day number");
        } else if (name == "chunk") {
            std::istringstream parts(words);
            std::string key, type;
            parts >> key >> type;
            WString wideKey;
            if (key.empty() || !unescape(key, wideKey))
                return fail("no chunk key");
            cPrefs::cChunk chunk;
            if (type == "text") {
                const size_t at = words.find(" text ");
                WString value;
                if (!unescape(at == std::string::npos ? "" : words.substr(at + 6), value))
                    return fail("a text that does not read");
                chunk.setString(value);
                start.chunks.emplace_back(wideKey, chunk);
            } else if (type == "binary") {
                long long size = -1;
                parts >> size;
                if (size < 0 || size > (1 << 24))
                    return fail("no size of the binary chunk");
                chunk.type = cPrefs::cChunk::BINARY;
                start.chunks.emplace_back(wideKey, chunk);
                binary = &start.chunks.back().second;
                binary->bytes.reserve(size_t(size));
                expected = size_t(size);
            } else
                return fail("a chunk of no known type");
        } else if (!name.empty()) {
            start.facts.emplace_back(name, words);
        }
    }
    if (binary != nullptr && binary->bytes.size() != expected)
        return fail("the last chunk holds fewer bytes than it says");
    if (start.day < 1)
        return fail("no day line");
    return true;
}

// Whether a start of the day was recorded: its file is there.
inline bool recorded(int day)
{
    std::error_code error;
    return std::filesystem::exists(folder() + "/" + fileName(day), error);
}

// The file of the day; false, with the reason in error, when there is none
// that reads.
inline bool load(int day, sStart& start, std::string& error)
{
    const std::string path = folder() + "/" + fileName(day);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "no file " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!read(text.str(), start, error)) {
        error = path + ", " + error;
        return false;
    }
    if (start.day != day) {
        error = path + " holds day " + std::to_string(start.day);
        return false;
    }
    return true;
}
} // namespace Fixtures::PlayedStarts
