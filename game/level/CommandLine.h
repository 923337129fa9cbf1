#pragma once

#include <string>
#include <vector>

// The words the program takes after its name, checked before anything starts:
//
//   (none)                      plays
//   use_cheats                  plays with the cheat keys on (a debug aid)
//   cutscene <number> [stage]   starts straight into a cutscene (a test aid)
//   --version / --help (-h)     prints and ends, before any window or file
//
// Any other word is refused with the usage, so a mistyped word never starts
// the game as if nothing had been asked.
struct sCommandLine
{
    enum eAction
    {
        PLAY,
        PRINT_VERSION,
        PRINT_HELP,
        REFUSE,
    };
    eAction action = PLAY;
    bool cheats = false;
    // The cutscene test: its number, and the stage when one was given.
    bool cutscene = false;
    std::string cutsceneNumber;
    std::string cutsceneStage;
    // For REFUSE: what is wrong, in one line.
    std::string problem;

    static sCommandLine parse(const std::vector<std::string>& words);
    // The words of argv after the program's name.
    static sCommandLine parse(int argc, const char* const* argv);

    // The usage and the words, for --help and after a refusal; "program" is
    // the name the program was started by.
    static std::string usage(const std::string& program);
    // "Palmstead 1.0.0" and the licence, for --version.
    static std::string versionText();
};
