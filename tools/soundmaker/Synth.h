#pragma once

// The instruments of the music: each renders one note into a stereo buffer,
// added to what is there. Everything is computed here, sample by sample, at
// 44100 Hz; sox only adds the room and encodes.

#include <cstdint>
#include <string>
#include <vector>

namespace SoundMaker
{
constexpr int RATE = 44100;

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
    void ensure(size_t frames)
    {
        if (left.size() < frames) {
            left.resize(frames, 0.0f);
            right.resize(frames, 0.0f);
        }
    }
};

struct Note
{
    double start = 0.0;    // seconds
    double length = 0.0;   // seconds the note is held
    double frequency = 0.0; // Hz; 0 for an unpitched hit
    double velocity = 1.0;
    double pan = 0.0;      // -1 left .. 1 right
};

// True for the instrument names render knows.
bool isInstrument(const std::string& name);
// Instruments without pitch (their notes are written "x").
bool isPercussion(const std::string& name);
// Adds the note played on the instrument; seed varies noise and plucks.
void render(const std::string& instrument, const Note& note, uint32_t seed, Stereo& out);
} // namespace SoundMaker
