/*
 * Reads a tune file into voices, parts and a song order, and renders the result through the synth.
 * readTune handles one statement at a time: a voice must be declared before its note lines, and
 * these go to the part opened last. Once all lines are read it checks what needs the whole file,
 * namely equal voice lengths and the part names in the song. Tune::render then walks the parts in
 * order, keeps time in beats and converts to seconds only when it fills a Note. Without a song
 * line, both render and seconds use the parts as written.
 */
#include "Tune.h"
#include "Lines.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace SoundMaker
{
namespace
{
// "beats" or "a/b" (3/2 is one and a half beats).
double toBeats(const std::string& word)
{
    const size_t slash = word.find('/');
    if (slash == std::string::npos)
        return toNumber(word, "beats");
    const double below = toNumber(word.substr(slash + 1), "beats");
    if (below <= 0.0)
        throw std::runtime_error("\"" + word + "\" divides by nothing");
    // A numerator of zero or less passes here; readEvent rejects the resulting length.
    return toNumber(word.substr(0, slash), "beats") / below;
}

// NOTE[+NOTE...][:BEATS], "r[:BEATS]" (a rest) or "x[:BEATS]" (a hit);
// without beats the previous length of the line.
Event readEvent(const std::string& word, double& lastBeats, bool percussion)
{
    Event event;
    std::string pitch = word;
    const size_t colon = word.find(':');
    if (colon != std::string::npos) {
        pitch = word.substr(0, colon);
        // lastBeats belongs to the caller, so a length holds for the words after it, rests
        // included: "C4:1/2 D4 r:2 E4" lasts 0.5, 0.5, 2 and 2 beats.
        lastBeats = toBeats(word.substr(colon + 1));
        if (lastBeats <= 0.0)
            throw std::runtime_error("\"" + word + "\" has no length");
    }
    event.beats = lastBeats;
    // Tested before the drum check, because drums may rest too. The event keeps its length but has
    // no frequencies, so it only moves time on.
    if (pitch == "r")
        return event;
    if (percussion) {
        if (pitch != "x")
            throw std::runtime_error("a drum plays \"x\" or rests, not \"" + pitch + "\"");
        // The 0 is not a pitch. It gives the event one entry, so that render plays one hit.
        event.frequencies.push_back(0.0);
        return event;
    }
    std::istringstream notes(pitch);
    // "C4+E4+G4" gives three frequencies in one event; a piece that is not a note makes
    // frequencyOf throw.
    for (std::string note; std::getline(notes, note, '+');)
        event.frequencies.push_back(frequencyOf(note));
    return event;
}
} // namespace

double frequencyOf(const std::string& name)
{
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::runtime_error("\"" + name + "\" is not a note (write C4, F#3, Bb2)");
    // An accidental may push this outside 0..11. Cb4 becomes -1, which the sum below turns into B3
    // without a special case.
    int semitone = steps[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    // The octave must be the last character. The length is compared first, so "C#" fails before a
    // digit is looked up past its end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8')
        throw std::runtime_error("\"" + name + "\" is not a note (write C4, F#3, Bb2)");
    const int octave = name[i] - '0';
    // Semitones from A4, which is 9 above C4. F#3 gives -12 + 6 - 9 = -15, about 185 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// Length of the longest voice, 0 for a part without voices. render moves on by this amount, so no
// voice runs into the next part.
double Part::beats() const
{
    double longest = 0.0;
    for (const auto& [name, events] : voices) {
        double sum = 0.0;
        for (const Event& e : events)
            sum += e.beats;
        longest = std::max(longest, sum);
    }
    return longest;
}

double Tune::seconds() const
{
    double beats = 0.0;
    for (const std::string& name : song.empty() ? partOrder : song)
        beats += parts.at(name).beats();
    // 8 beats at tempo 120 with a tail of 1.5 make 5.5 seconds. A part named twice in the song
    // counts twice.
    return beats * 60.0 / tempo + tail;
}

void Tune::render(Stereo& out) const
{
    const double beat = 60.0 / tempo;
    double partStart = 0.0;
    // Each note gets the next seed, so repeated plucks differ while the same tune always renders
    // the same. Voices are visited in name order, so renaming one can change which seeds its notes
    // get.
    uint32_t noteSeed = seed;
    for (const std::string& partName : song.empty() ? partOrder : song) {
        const Part& part = parts.at(partName);
        for (const auto& [voiceName, events] : part.voices) {
            const Voice& voice = voices.at(voiceName);
            // Every voice starts again at the beginning of the part, which is what makes them
            // sound together.
            double t = partStart;
            for (const Event& event : events) {
                // Notes of a chord share start and length. Four notes at volume 0.5 get 0.25 each;
                // a rest skips this loop.
                for (double frequency : event.frequencies) {
                    Note note;
                    note.start = t * beat;
                    note.length = event.beats * beat;
                    note.frequency = frequency;
                    // Chords share the voice's level.
                    note.velocity = voice.volume / std::sqrt(static_cast<double>(event.frequencies.size()));
                    note.pan = voice.pan;
                    SoundMaker::render(voice.instrument, note, ++noteSeed, out);
                }
                // Outside the frequency loop, so a chord moves time on once and a rest moves it on
                // as well.
                t += event.beats;
            }
        }
        partStart += part.beats();
    }
    // Pads with silence up to the end of the tail. ensure only grows the buffer, so notes that
    // ring longer are kept.
    out.ensure(static_cast<size_t>(seconds() * RATE));
}

Tune readTune(const std::string& path)
{
    Tune tune;
    // The part that note lines go to. Pointers to std::map elements stay valid when others are
    // inserted, so it survives later part lines.
    Part* part = nullptr;
    forEachStatement(path, [&tune, &part](std::vector<std::string>& w) {
        const std::string& k = w[0];
        if (k == "tempo" && w.size() == 2) {
            tune.tempo = toNumber(w[1], "tempo");
            if (tune.tempo <= 0.0)
                throw std::runtime_error("the tempo must be above 0");
        } else if (k == "reverb" && w.size() == 2) {
            tune.reverb = toNumber(w[1], "reverb");
        } else if (k == "tail" && w.size() == 2) {
            tune.tail = toNumber(w[1], "tail");
        } else if (k == "level" && w.size() == 2) {
            tune.level = toNumber(w[1], "level");
        } else if (k == "seed" && w.size() == 2) {
            tune.seed = static_cast<uint32_t>(toNumber(w[1], "seed"));
        } else if (k == "voice" && w.size() >= 3) {
            // voice NAME INSTRUMENT [volume V] [pan P]
            Voice voice;
            voice.instrument = w[2];
            if (!isInstrument(voice.instrument))
                throw std::runtime_error("no instrument \"" + voice.instrument + "\"");
            for (size_t i = 3; i + 1 < w.size(); i += 2) {
                if (w[i] == "volume")
                    voice.volume = toNumber(w[i + 1], "volume");
                else if (w[i] == "pan")
                    voice.pan = toNumber(w[i + 1], "pan");
                else
                    throw std::runtime_error("a voice has a volume and a pan, not \"" + w[i] + "\"");
            }
            // Declaring a voice again replaces its settings but must not list it twice in
            // voiceOrder.
            if (tune.voices.count(w[1]) == 0)
                tune.voiceOrder.push_back(w[1]);
            tune.voices[w[1]] = voice;
        } else if (k == "part" && w.size() == 2) {
            if (tune.parts.count(w[1]) != 0)
                throw std::runtime_error("part \"" + w[1] + "\" again");
            tune.partOrder.push_back(w[1]);
            part = &tune.parts[w[1]];
        } else if (k == "song" && w.size() >= 2) {
            // Names are checked only after the whole file is read, so the song line may come
            // before its parts. A later song line replaces an earlier one.
            tune.song.assign(w.begin() + 1, w.end());
        } else if (k.back() == ':' && k.size() > 1) {
            const std::string name = k.substr(0, k.size() - 1);
            const auto voice = tune.voices.find(name);
            if (voice == tune.voices.end())
                throw std::runtime_error("no voice \"" + name + "\"");
            // Notes before any part line open a part of their own, so a simple tune needs no part
            // lines.
            if (part == nullptr) {
                tune.partOrder.push_back("");
                part = &tune.parts[""];
            }
            const bool percussion = isPercussion(voice->second.instrument);
            // Every line starts again at one beat; a length does not carry over from the line
            // before.
            double lastBeats = 1.0;
            // Appends, so a voice can spread its notes over several lines of the same part.
            std::vector<Event>& events = part->voices[name];
            for (size_t i = 1; i < w.size(); ++i)
                if (w[i] != "|")
                    events.push_back(readEvent(w[i], lastBeats, percussion));
        } else {
            throw std::runtime_error("unknown line");
        }
    });
    // Voices of a part run side by side: unequal lengths are a slip of the pen.
    for (const auto& [partName, part] : tune.parts) {
        for (const auto& [voiceName, events] : part.voices) {
            double beats = 0.0;
            for (const Event& e : events)
                beats += e.beats;
            // Lengths such as 1/3 do not add up exactly in floating point, hence the tolerance.
            if (std::fabs(beats - part.beats()) > 1e-6)
                throw std::runtime_error(path + ": in part \"" + partName + "\" voice \"" + voiceName + "\" has " +
                                         std::to_string(beats) + " beats, the part " + std::to_string(part.beats()));
        }
    }
    for (const std::string& name : tune.song)
        if (tune.parts.count(name) == 0)
            throw std::runtime_error(path + ": the song names no part \"" + name + "\"");
    if (tune.partOrder.empty())
        throw std::runtime_error(path + ": no notes");
    return tune;
}
} // namespace SoundMaker
