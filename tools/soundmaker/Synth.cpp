/*
 * Computes notes sample by sample and mixes them into a shared stereo buffer. render picks tone,
 * mallet, pluck, shaker or kick by instrument name; each of these decides how many frames the note
 * takes and passes add a lambda that returns one mono sample. add grows the buffer, applies pan
 * and velocity, and sums into what is already there, so notes may overlap and come in any order.
 * Several lambdas carry phase, filter or delay-line state from one call to the next, so add has to
 * call them exactly once per frame, in ascending order.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace SoundMaker
{
namespace
{
constexpr double TWO_PI = 6.283185307179586;

struct Envelope
{
    double attack;  // seconds to full level
    double decay;   // seconds from full level to sustain
    double sustain; // level while held
    double release; // seconds to silence after the note ends
};

double envelope(const Envelope& e, double t, double held)
{
    auto level = [&e](double u) {
        if (u < e.attack)
            return u / e.attack;
        if (u < e.attack + e.decay)
            return 1.0 - (1.0 - e.sustain) * (u - e.attack) / e.decay;
        return e.sustain;
    };
    if (t < held)
        return level(t);
    const double r = t - held;
    // The comparison comes first, so a release of 0 gives silence and never divides by zero.
    return r >= e.release ? 0.0 : level(held) * (1.0 - r / e.release);
}

class Noise
{
public:
    // The product wraps modulo 2^32 and spreads neighbouring seeds far apart, which matters
    // because Tune::render counts its seeds up by one.
    explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    double next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // Maps the 32-bit state to -1 up to just below 1.
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t m_state;
};

// Adds a mono signal of frames frames at the note's start, panned with equal power.
template <class Signal>
void add(const Note& note, size_t frames, Stereo& out, Signal signal)
{
    const size_t first = static_cast<size_t>(note.start * RATE);
    out.ensure(first + frames);
    // Maps pan -1..1 to an angle of 0 to a quarter turn. Centre gives cos = sin = 0.707, so the
    // squares of the two gains add up to velocity squared at every position.
    const double angle = (std::clamp(note.pan, -1.0, 1.0) + 1.0) * 0.25 * 3.141592653589793;
    const float gl = static_cast<float>(std::cos(angle) * note.velocity);
    const float gr = static_cast<float>(std::sin(angle) * note.velocity);
    for (size_t i = 0; i < frames; ++i) {
        const float v = static_cast<float>(signal(static_cast<double>(i) / RATE, i));
        out.left[first + i] += v * gl;
        out.right[first + i] += v * gr;
    }
}

// Partials (ratio, level) under an envelope, with a gentle vibrato.
void tone(const Note& note, const Envelope& e, std::initializer_list<std::pair<double, double>> partials,
          double vibrato, Stereo& out)
{
    // The buffer has to cover the release as well as the held time, or the note would be cut off
    // while still sounding.
    const size_t frames = static_cast<size_t>((note.length + e.release) * RATE) + 1;
    double phase = 0.0;
    add(note, frames, out, [&](double t, size_t) {
        // Vibrato comes in after a moment, as a player would.
        const double depth = vibrato * std::min(1.0, std::max(0.0, (t - 0.15) / 0.3));
        const double f = note.frequency * (1.0 + depth * std::sin(TWO_PI * 5.0 * t));
        // The phase is summed up rather than computed as frequency times t: with a changing
        // frequency, that product would bend the pitch more and more as t grows.
        phase += TWO_PI * f / RATE;
        double v = 0.0;
        // Ratios scale the shared phase, so all partials follow the same vibrato. Ratios close to
        // 1 beat slowly: 1.003 at 440 Hz is 441.32 Hz, 1.32 beats per second against the
        // fundamental.
        for (const auto& [ratio, level] : partials)
            v += level * std::sin(phase * ratio);
        return v * envelope(e, t, note.length);
    });
}

// Struck bars: partials that each die away at their own pace.
void mallet(const Note& note, std::initializer_list<std::pair<double, double>> partials, double decay, Stereo& out)
{
    // Bars ring on after a short written note, for at least 1.2 seconds.
    const double ring = std::max(note.length, 1.2);
    const size_t frames = static_cast<size_t>((ring + 0.05) * RATE);
    add(note, frames, out, [&](double t, size_t) {
        double v = 0.0;
        int k = 0;
        for (const auto& [ratio, level] : partials) {
            // Higher partials fade sooner. With decay 0.45 the time constants are 0.45, 0.129 and
            // 0.075 seconds, so the list order of the partials matters.
            const double d = decay / (1.0 + 2.5 * k++);
            v += level * std::exp(-t / d) * std::sin(TWO_PI * note.frequency * ratio * t);
        }
        // A short fade at the very end, never a click.
        const double tailFade = std::min(1.0, (ring + 0.05 - t) / 0.05);
        return v * std::min(1.0, t / 0.002) * tailFade;
    });
}

// A plucked string (Karplus-Strong): a burst of noise in a delay line that
// is smoothed on every pass.
void pluck(const Note& note, uint32_t seed, Stereo& out)
{
    // The smoothing delays by half a sample: the line is that much shorter.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(RATE / note.frequency - 0.5)));
    // For 440 Hz the line holds 100 samples (100.23 - 0.5, rounded). The minimum of 2 keeps the
    // two averaged samples distinct.
    std::vector<double> line(period);
    Noise noise(seed);
    for (double& s : line)
        s = noise.next() * 0.5;
    const double ring = std::max(note.length, 1.5);
    const size_t frames = static_cast<size_t>(ring * RATE);
    size_t pos = 0;
    double previous = 0.0;
    add(note, frames, out, [&](double t, size_t) {
        const double s = line[pos];
        const double next = line[(pos + 1) % period];
        // Both samples are read before this one is overwritten. The factor just below one half
        // loses a little on each pass, so the string dies away.
        line[pos] = 0.4985 * (s + next);
        pos = (pos + 1) % period;
        // A touch of low-pass keeps it warm.
        previous += 0.6 * (s - previous);
        const double fade = std::min(1.0, (ring - t) / 0.1);
        return previous * 1.6 * fade;
    });
}

void shaker(const Note& note, uint32_t seed, Stereo& out)
{
    Noise noise(seed);
    double low = 0.0;
    const size_t frames = static_cast<size_t>(0.09 * RATE);
    add(note, frames, out, [&](double t, size_t) {
        const double n = noise.next();
        // low follows the slow part of the noise; subtracting it below leaves the bright hiss.
        low += 0.35 * (n - low);
        return (n - low) * 0.5 * std::exp(-t / 0.025) * std::min(1.0, t / 0.004);
    });
}

void kick(const Note& note, Stereo& out)
{
    const size_t frames = static_cast<size_t>(0.35 * RATE);
    double phase = 0.0;
    add(note, frames, out, [&](double t, size_t) {
        // The pitch drops from 105 Hz towards 45 Hz, and is about 67 Hz after 0.04 seconds.
        const double f = 45.0 + 60.0 * std::exp(-t / 0.04);
        phase += TWO_PI * f / RATE;
        return std::sin(phase) * std::exp(-t / 0.12) * std::min(1.0, t / 0.003);
    });
}
} // namespace

// Keep this list in step with the branches of render: readTune accepts a voice by this list, while
// render adds nothing for a name it has no branch for.
bool isInstrument(const std::string& name)
{
    for (const char* known : {"flute", "reed", "pluck", "marimba", "bell", "bass", "pad", "shaker", "kick"})
        if (name == known)
            return true;
    return false;
}

bool isPercussion(const std::string& name)
{
    return name == "shaker" || name == "kick";
}

void render(const std::string& instrument, const Note& note, uint32_t seed, Stereo& out)
{
    if (instrument == "flute")
        tone(note, {0.06, 0.1, 0.8, 0.18}, {{1.0, 1.0}, {2.0, 0.22}, {3.0, 0.08}}, 0.004, out);
    else if (instrument == "reed")
        tone(note, {0.03, 0.1, 0.75, 0.12}, {{1.0, 1.0}, {3.0, 0.3}, {5.0, 0.12}, {7.0, 0.05}}, 0.002, out);
    else if (instrument == "bass")
        tone(note, {0.01, 0.25, 0.55, 0.08}, {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.1}}, 0.0, out);
    else if (instrument == "pad")
        tone(note, {0.45, 0.3, 0.8, 0.7}, {{1.0, 0.6}, {1.003, 0.5}, {0.997, 0.5}, {2.0, 0.15}}, 0.0, out);
    else if (instrument == "marimba")
        mallet(note, {{1.0, 1.0}, {3.93, 0.35}, {9.2, 0.08}}, 0.45, out);
    else if (instrument == "bell")
        mallet(note, {{1.0, 1.0}, {2.76, 0.4}, {5.4, 0.2}, {8.9, 0.08}}, 1.1, out);
    else if (instrument == "pluck")
        pluck(note, seed, out);
    else if (instrument == "shaker")
        shaker(note, seed, out);
    else if (instrument == "kick")
        kick(note, out);
}
} // namespace SoundMaker
