#pragma once

// Music (*.tune): voices on instruments and their notes, written part by
// part, and the order of the parts. The format is described in
// data/README.md.

#include "Synth.h"

#include <map>
#include <string>
#include <vector>

namespace SoundMaker
{
struct Voice
{
    std::string instrument;
    double volume = 0.5;
    double pan = 0.0;
};

// One written event of a voice: a note, a chord or a rest.
struct Event
{
    std::vector<double> frequencies; // empty for a rest; 0 for a hit
    double beats = 1.0;
};

struct Part
{
    std::map<std::string, std::vector<Event>> voices;
    double beats() const;
};

struct Tune
{
    double tempo = 90.0;   // beats per minute
    double reverb = 30.0;  // sox reverberance, 0 for none
    double tail = 1.5;     // seconds after the last beat
    double level = -3.0;   // peak level in dB of the result
    uint32_t seed = 1;
    std::map<std::string, Voice> voices;
    std::vector<std::string> voiceOrder;
    std::map<std::string, Part> parts;
    std::vector<std::string> partOrder; // as written
    std::vector<std::string> song;      // empty: the parts as written

    // Every note of the song, in seconds, per voice.
    void render(Stereo& out) const;
    double seconds() const;
};

// Reads a tune; a line that does not fit throws std::runtime_error naming it.
Tune readTune(const std::string& path);

// Hz of a note name such as "A4", "F#3" or "Bb2" (A4 = 440); throws when it
// is none.
double frequencyOf(const std::string& name);
} // namespace SoundMaker
