/*
 * Reads a sound-effect recipe into an Effect, statement by statement. readEffect gets the words of
 * each line from forEachStatement, stores settings directly and passes layer descriptions to
 * readLayer. A scatter line runs one description several times with a shared Random, so ranges and
 * start times vary from copy to copy yet come out the same on the next run. Lines take effect in
 * file order, so a scatter sees only a length set above it. Synth and effect words must pass
 * isSafeWord, after any ranges are filled in.
 */
#include "Effect.h"
#include "Lines.h"

#include <cstdint>
#include <stdexcept>

namespace SoundMaker
{
namespace
{
// The same numbers on every machine: a scatter is part of the recipe.
class Random
{
public:
    explicit Random(uint32_t seed) : m_state(seed) {}
    double next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which keeps the sequence the same
        // everywhere. The low 8 bits, the weakest of such a generator, are dropped; the other 24
        // divided by 2^24 give a value from 0 up to but not including 1.
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 24);
    }

private:
    uint32_t m_state;
};

// "{a..b}" anywhere in a word becomes a number drawn between a and b.
std::string fillRanges(const std::string& word, Random& random)
{
    std::string out;
    size_t i = 0;
    while (i < word.size()) {
        const size_t open = word.find('{', i);
        if (open == std::string::npos) {
            out += word.substr(i);
            break;
        }
        const size_t close = word.find('}', open);
        const size_t dots = word.find("..", open);
        if (close == std::string::npos || dots == std::string::npos || dots > close)
            throw std::runtime_error("bad range in \"" + word + "\" (write {low..high})");
        out += word.substr(i, open - i);
        const double low = toNumber(word.substr(open + 1, dots - open - 1), "range");
        const double high = toNumber(word.substr(dots + 2, close - dots - 2), "range");
        // Each range takes one draw, so adding a range shifts the later numbers of the same
        // scatter. With a draw of 0.25, {200..400} becomes 250.0000.
        out += number(low + (high - low) * random.next());
        i = close + 1;
    }
    return out;
}

// "[at S] [for S] synth words [: effect words]" of a layer line.
Layer readLayer(std::vector<std::string> words, Random* random)
{
    Layer layer;
    size_t i = 0;
    // "at" and "for" may come in either order but must precede the sound; their numbers are read
    // without filling ranges.
    while (i + 1 < words.size() && (words[i] == "at" || words[i] == "for")) {
        const double value = toNumber(words[i + 1], words[i]);
        (words[i] == "at" ? layer.at : layer.length) = value;
        i += 2;
    }
    if (layer.length <= 0.0)
        throw std::runtime_error("a layer needs \"for <seconds>\"");
    bool effects = false;
    for (; i < words.size(); ++i) {
        if (words[i] == ":") {
            effects = true;
            continue;
        }
        // Without a generator the braces stay in the word and isSafeWord refuses it, so ranges
        // work only in scatter lines.
        const std::string word = random != nullptr ? fillRanges(words[i], *random) : words[i];
        if (!isSafeWord(word))
            throw std::runtime_error("\"" + word + "\" may not be handed to sox");
        (effects ? layer.effects : layer.synth).push_back(word);
    }
    if (layer.synth.empty())
        throw std::runtime_error("a layer needs a sound (\"sine 440\", \"pinknoise\"...)");
    return layer;
}
} // namespace

bool isSafeWord(const std::string& word)
{
    if (word.empty())
        return false;
    // A leading minus only for a negative number, never an option.
    if (word[0] == '-' && (word.size() == 1 || !((word[1] >= '0' && word[1] <= '9') || word[1] == '.')))
        return false;
    for (char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == ':' || c == '%' || c == '+' || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

Effect readEffect(const std::string& path)
{
    Effect effect;
    forEachStatement(path, [&effect](std::vector<std::string>& w) {
        const std::string keyword = w[0];
        w.erase(w.begin());
        // A length or level line with the wrong number of words falls through to the "unknown
        // line" error.
        if (keyword == "length" && w.size() == 1) {
            effect.length = toNumber(w[0], "length");
        } else if (keyword == "level" && w.size() == 1) {
            effect.level = toNumber(w[0], "level");
        } else if (keyword == "layer") {
            effect.layers.push_back(readLayer(w, nullptr));
        } else if (keyword == "scatter" && w.size() >= 2) {
            // scatter COUNT [seed N] [from S] [to S] LAYER...
            const int count = static_cast<int>(toNumber(w[0], "count"));
            size_t i = 1;
            uint32_t seed = 1;
            // The window ends at the length read so far, which is 0 without an earlier length
            // line, unless "to" is given.
            double from = 0.0, to = effect.length;
            while (i + 1 < w.size() && (w[i] == "seed" || w[i] == "from" || w[i] == "to")) {
                const double value = toNumber(w[i + 1], w[i]);
                if (w[i] == "seed")
                    seed = static_cast<uint32_t>(value);
                else
                    (w[i] == "from" ? from : to) = value;
                i += 2;
            }
            Random random(seed);
            const std::vector<std::string> rest(w.begin() + static_cast<long>(i), w.end());
            for (int k = 0; k < count; ++k) {
                // rest still holds its ranges unfilled, so each copy draws its own values, ahead
                // of the draw for its start.
                Layer layer = readLayer(rest, &random);
                // Spread evenly with a random nudge, so copies never pile up.
                const double slot = (to - from) / count;
                // Added to the layer's own "at". With 4 copies from 0 to 2 a slot is 0.5, and a
                // draw of 0.5 puts copy k=1 at 0.5 * 1.4 = 0.7. The nudge stays below 0.8 of a
                // slot, which leaves over 0.2 of a slot between starts.
                layer.at += from + slot * (k + random.next() * 0.8);
                effect.layers.push_back(layer);
            }
        } else if (keyword == "effect" && !w.empty()) {
            for (const std::string& word : w) {
                if (!isSafeWord(word))
                    throw std::runtime_error("\"" + word + "\" may not be handed to sox");
                effect.effects.push_back(word);
            }
        } else {
            throw std::runtime_error("unknown line");
        }
    });
    // Thrown outside the statement callback, so it has to name the file itself.
    if (effect.layers.empty())
        throw std::runtime_error(path + ": no layer");
    return effect;
}
} // namespace SoundMaker
