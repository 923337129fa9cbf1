/*
 * Cuts a text at a delimiter, so "a; b;" cut at ";" gives "a" and "b".
 */
#include "shell/SplitString.h"

namespace Utils
{
void splitString(std::vector<WString>& out, const WString& text, const WString& delimiter)
{
    size_t start = 0;
    // An empty delimiter would be found at start each time and the loop would never advance.
    if (!delimiter.empty()) {
        for (size_t found = text.find(delimiter); found != WString::npos; found = text.find(delimiter, start)) {
            WString piece(text.substr(start, found - start));
            out.push_back(piece.trimSpaces());
            start = found + delimiter.size();
        }
    }
    WString rest(text.substr(start));
    rest.trimSpaces();
    if (!rest.empty())
        out.push_back(rest);
}
} // namespace Utils
