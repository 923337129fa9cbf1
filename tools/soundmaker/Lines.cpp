/*
 * Splits a recipe file into words line by line, hands each line that has words to a callback, and
 * converts between words and numbers; a standard exception from the callback is rethrown with file
 * and line, so callbacks need only say what is wrong.
 */
#include "Lines.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace SoundMaker
{
namespace
{
// A "#" at the start of a word begins a comment ("F#4" is a note).
std::string withoutComment(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}
} // namespace

void forEachStatement(const std::string& path, const std::function<void(std::vector<std::string>& words)>& statement)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches the one an editor shows.
        ++number;
        std::istringstream text(withoutComment(line));
        std::vector<std::string> words;
        for (std::string word; text >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        try {
            statement(words);
        } catch (const std::exception& e) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + e.what());
        }
    }
}

double toNumber(const std::string& word, const std::string& what)
{
    size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(word, &used);
    } catch (...) {
        used = 0;
    }
    // stod stops quietly at the first foreign character, so "12abc" gives used = 2 of 5 and is
    // refused. Empty text needs its own test because used = 0 equals its size.
    if (used != word.size() || word.empty())
        throw std::runtime_error("\"" + word + "\" is not a number (" + what + ")");
    return value;
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}
} // namespace SoundMaker
