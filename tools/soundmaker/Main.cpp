// soundmaker: makes the game's sounds and music at build time.
//
//   soundmaker [--sox PROGRAM] RECIPE OUT
//
// RECIPE is a sound-effect recipe (*.sfx: layers of sox's synth, mixed and
// shaped by sox effects) or a tune (*.tune: voices on our own instruments
// playing notes, part by part). OUT ends in .wav (16-bit mono) or .ogg (Ogg
// Vorbis); a tune is always stereo. The formats are described in
// data/README.md. sox is run directly, never through a shell, with words
// that cannot name files or options.

#include "Effect.h"
#include "Lines.h"
#include "Tune.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace SoundMaker;

namespace
{
[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: soundmaker [--sox PROGRAM] RECIPE.sfx|RECIPE.tune OUT.wav|OUT.ogg\n");
    std::exit(2);
}

void runSox(const std::string& sox, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(sox.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, sox.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        throw std::runtime_error("cannot run " + sox + ": " + std::strerror(error));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line = sox;
        for (const std::string& a : args)
            line += " " + a;
        throw std::runtime_error("sox failed: " + line);
    }
}

// The output's format words: 16-bit WAV, or Ogg Vorbis at a modest quality.
std::vector<std::string> outputFormat(const fs::path& out)
{
    if (out.extension() == ".ogg")
        return {"-C", "3"};
    if (out.extension() == ".wav")
        return {"-b", "16"};
    throw std::runtime_error("the output must end in .wav or .ogg: " + out.string());
}

void makeEffect(const std::string& sox, const fs::path& recipe, const fs::path& out, const fs::path& parts)
{
    const Effect effect = readEffect(recipe.string());
    std::vector<std::string> mix;
    for (size_t i = 0; i < effect.layers.size(); ++i) {
        const Layer& layer = effect.layers[i];
        const std::string part = (parts / ("layer" + std::to_string(i) + ".wav")).string();
        std::vector<std::string> args = {"-V1", "-n", "-r", "44100", "-c", "1", "-b", "16", "-e", "signed-integer", part,
                                         "synth", number(layer.length)};
        args.insert(args.end(), layer.synth.begin(), layer.synth.end());
        args.insert(args.end(), layer.effects.begin(), layer.effects.end());
        if (layer.at > 0.0) {
            args.push_back("pad");
            args.push_back(number(layer.at));
        }
        runSox(sox, args);
        if (effect.layers.size() > 1) {
            mix.push_back("-v");
            mix.push_back("1");
        }
        mix.push_back(part);
    }
    std::vector<std::string> args = {"-V1"};
    if (effect.layers.size() > 1)
        args.push_back("-m");
    args.insert(args.end(), mix.begin(), mix.end());
    const std::vector<std::string> format = outputFormat(out);
    args.insert(args.end(), format.begin(), format.end());
    args.push_back(out.string());
    args.insert(args.end(), effect.effects.begin(), effect.effects.end());
    if (effect.length > 0.0) {
        // Exactly the length: cut what rings on, fill what ends early.
        args.insert(args.end(), {"pad", "0", number(effect.length), "trim", "0", number(effect.length)});
    }
    args.insert(args.end(), {"norm", number(effect.level)});
    runSox(sox, args);
}

void makeTune(const std::string& sox, const fs::path& recipe, const fs::path& out, const fs::path& parts)
{
    const Tune tune = readTune(recipe.string());
    Stereo pcm;
    tune.render(pcm);
    const fs::path raw = parts / "tune.f32";
    {
        std::ofstream file(raw, std::ios::binary);
        // Room for the reverb to add to the peaks; the level is set at the end.
        float peak = 1e-6f;
        for (size_t i = 0; i < pcm.left.size(); ++i)
            peak = std::max({peak, std::fabs(pcm.left[i]), std::fabs(pcm.right[i])});
        const float scale = 0.5f / peak;
        std::vector<float> frames(pcm.left.size() * 2);
        for (size_t i = 0; i < pcm.left.size(); ++i) {
            frames[2 * i] = pcm.left[i] * scale;
            frames[2 * i + 1] = pcm.right[i] * scale;
        }
        file.write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(frames.size() * 4));
        if (!file)
            throw std::runtime_error("cannot write " + raw.string());
    }
    std::vector<std::string> args = {"-V1", "-t", "raw", "-e", "floating-point", "-b", "32", "-r", "44100", "-c", "2",
                                     raw.string()};
    const std::vector<std::string> format = outputFormat(out);
    args.insert(args.end(), format.begin(), format.end());
    args.push_back(out.string());
    // No offset from the plucks and drums.
    args.insert(args.end(), {"highpass", "25"});
    if (tune.reverb > 0.0)
        args.insert(args.end(), {"reverb", number(tune.reverb)});
    // The room rings past the last note; keep the written length.
    args.insert(args.end(), {"trim", "0", number(tune.seconds()), "norm", number(tune.level)});
    runSox(sox, args);
}
} // namespace

int main(int argc, char** argv)
{
    std::string sox = "sox";
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sox" && i + 1 < argc)
            sox = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            usage();
        else
            positional.push_back(arg);
    }
    if (positional.size() != 2)
        usage();
    const fs::path recipe = positional[0];
    const fs::path out = positional[1];
    const fs::path parts = out.string() + ".parts";
    try {
        fs::remove_all(parts);
        fs::create_directories(parts);
        if (out.has_parent_path())
            fs::create_directories(out.parent_path());
        if (recipe.extension() == ".sfx")
            makeEffect(sox, recipe, out, parts);
        else if (recipe.extension() == ".tune")
            makeTune(sox, recipe, out, parts);
        else
            throw std::runtime_error("a recipe ends in .sfx or .tune: " + recipe.string());
        fs::remove_all(parts);
    } catch (const std::exception& e) {
        std::error_code ignored;
        fs::remove_all(parts, ignored);
        fs::remove(out, ignored);
        std::fprintf(stderr, "soundmaker: %s\n", e.what());
        return 1;
    }
    return 0;
}
