/*
 * Turns the argument words into one record of what to start or print, and builds the help and
 * version texts. The argc form drops the program's name and hands the rest to the vector form.
 * That one tests for empty words first, then a print request, then a cutscene, and takes what
 * remains as cheat words. Nothing is printed or started here: the caller acts on the record.
 */
#include "level/CommandLine.h"

#include "base/Version.h"

sCommandLine sCommandLine::parse(const std::vector<std::string>& words)
{
    sCommandLine line;
    auto refuse = [&line](const std::string& problem) {
        // Starts again from a fresh record, so flags set by earlier words are lost: "use_cheats
        // foo" turns cheats on, then comes back as REFUSE with cheats false.
        line = sCommandLine();
        line.action = REFUSE;
        line.problem = problem;
        return line;
    };
    if (words.empty())
        return line;
    // An empty word (palmstead "") is no word the program knows, also where
    // a cutscene's number or stage would go.
    for (const std::string& word : words) {
        if (word.empty())
            return refuse("unknown word ''");
    }
    // A request to print stands alone: "--version use_cheats" is a mistake,
    // not a start.
    const std::string& first = words[0];
    if (first == "--version" || first == "--help" || first == "-h") {
        if (words.size() > 1)
            return refuse("'" + first + "' takes no other words");
        line.action = first == "--version" ? PRINT_VERSION : PRINT_HELP;
        return line;
    }
    if (first == "cutscene") {
        if (words.size() < 2)
            return refuse("'cutscene' needs the cutscene's number");
        // "cutscene 4 2" is three words, the longest form taken; past that, words[3] is the first
        // word too many and surely exists.
        if (words.size() > 3)
            return refuse("'cutscene' takes a number and a stage at most, not '" + words[3] + "'");
        line.cutscene = true;
        line.cheats = true;
        line.cutsceneNumber = words[1];
        if (words.size() == 3)
            line.cutsceneStage = words[2];
        return line;
    }
    for (const std::string& word : words) {
        if (word != "use_cheats")
            return refuse("unknown word '" + word + "'");
        // Repeating use_cheats is accepted and changes nothing more.
        line.cheats = true;
    }
    return line;
}

sCommandLine sCommandLine::parse(int argc, const char* const* argv)
{
    std::vector<std::string> words;
    // Starts at 1 to pass over the program's name; an argc of 0 or 1 gives no words, which means
    // plain play.
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    return parse(words);
}

std::string sCommandLine::usage(const std::string& program)
{
    return "Usage: " + program + " [use_cheats]\n"
           "       " + program + " cutscene <number> [stage]\n"
           "       " + program + " --version | --help\n"
           "\n"
           "Starts " + TK::programName() + ", a casual farm-management game.\n"
           "\n"
           "  use_cheats                 turns the cheat keys on (a debug aid)\n"
           "  cutscene <number> [stage]  starts straight into a cutscene, with a player\n"
           "                             kept only in memory (a test aid)\n"
           "  --version                  prints the version and ends\n"
           "  -h, --help                 prints this help and ends\n"
           "\n"
           "The player's files are in ${XDG_DATA_HOME:-~/.local/share}/Palmstead/.\n";
}

std::string sCommandLine::versionText()
{
    return std::string(TK::programName()) + " " + TK::programVersion() + "\n"
           "The program is free software under the GNU GPL, version 3 or later;\n"
           "the game data is under CC BY-SA 4.0. There is NO WARRANTY.\n";
}
