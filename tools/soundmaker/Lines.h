#pragma once

// Reading the recipes: statements of words, one a line, "#" at the start of
// a word beginning a comment.

#include <functional>
#include <string>
#include <vector>

namespace SoundMaker
{
// Calls statement with the words of every line that has any. An exception it
// throws comes back as std::runtime_error led by "path:line: ". A file that
// cannot be read throws too.
void forEachStatement(const std::string& path, const std::function<void(std::vector<std::string>& words)>& statement);

// The word as a number; throws naming the word and what it stood for.
double toNumber(const std::string& word, const std::string& what);

// A number as sox takes it, with four decimals.
std::string number(double value);
} // namespace SoundMaker
