#pragma once

// Sound-effect recipes (*.sfx): a few layers of sox's "synth", each placed in
// time and shaped by sox effects, mixed and finished by effects of the whole.
// The format is described in data/README.md.

#include <string>
#include <vector>

namespace SoundMaker
{
struct Layer
{
    double at = 0.0;     // seconds of silence before it
    double length = 0.0; // seconds of synthesis
    std::vector<std::string> synth;   // the arguments after "synth <length>"
    std::vector<std::string> effects; // sox effects of this layer
};

struct Effect
{
    double length = 0.0; // the result is cut to this many seconds (0: not cut)
    double level = -6.0; // peak level of the result in dB
    std::vector<Layer> layers;
    std::vector<std::string> effects; // sox effects of the mix, in order
};

// Reads a recipe; a line that does not fit throws std::runtime_error naming
// the line.
Effect readEffect(const std::string& path);

// Words that may reach sox: letters, digits and . : % + - _ only (no paths,
// no options), so a recipe can never make sox read or write files.
bool isSafeWord(const std::string& word);
} // namespace SoundMaker
