/*
 * Checks how the game's command line is turned into an action, flags and cutscene words, and what
 * the version and usage texts contain. A table pairs each line with its full expected result; a
 * helper cuts the line into words for the parser, and one loop compares every field. Word lists
 * with empty strings are built by hand, because the helper cannot make all of them.
 */
#include "level/CommandLine.h"
#include "base/Version.h"

#include <gtest/gtest.h>

namespace
{
// Cuts at every single space: an empty line gives no words, a doubled space gives an empty word
// between, and one trailing space adds nothing.
std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
        const size_t end = line.find(' ', start);
        // For "cutscene 3" the first space is at 8, giving "cutscene" and a new start of 9; the
        // next search finds none and takes the rest, "3".
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Without this exit, npos + 1 would wrap to 0 and the loop would start over endlessly.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return words;
}
} // namespace

// Every accepted line keeps its meaning; everything else is refused with a
// reason, never started as if nothing had been asked.
TEST(CommandLine, AcceptsTheGamesWordsAndRefusesAnyOther)
{
    using L = sCommandLine;
    const struct
    {
        const char* line;
        L::eAction action;
        bool cheats;
        bool cutscene;
        const char* number;
        const char* stage;
        const char* problem; // part of the reason given for a refusal
    } cases[] = {
        {"", L::PLAY, false, false, "", "", ""},
        {"use_cheats", L::PLAY, true, false, "", "", ""},
        {"use_cheats use_cheats", L::PLAY, true, false, "", "", ""},
        {"cutscene 3", L::PLAY, true, true, "3", "", ""},
        {"cutscene 3 2", L::PLAY, true, true, "3", "2", ""},
        {"--version", L::PRINT_VERSION, false, false, "", "", ""},
        {"--help", L::PRINT_HELP, false, false, "", "", ""},
        {"-h", L::PRINT_HELP, false, false, "", "", ""},
        {"x", L::REFUSE, false, false, "", "", "unknown word 'x'"},
        {"use_cheats x", L::REFUSE, false, false, "", "", "unknown word 'x'"},
        {"x use_cheats", L::REFUSE, false, false, "", "", "unknown word 'x'"},
        {"use_cheats cutscene 3", L::REFUSE, false, false, "", "", "unknown word 'cutscene'"},
        {"Use_Cheats", L::REFUSE, false, false, "", "", "unknown word 'Use_Cheats'"},
        {"-v", L::REFUSE, false, false, "", "", "unknown word '-v'"},
        {"--versions", L::REFUSE, false, false, "", "", "unknown word '--versions'"},
        {"cutscene", L::REFUSE, false, false, "", "", "needs the cutscene's number"},
        {"cutscene 3 2 1", L::REFUSE, false, false, "", "", "not '1'"},
        {"--version use_cheats", L::REFUSE, false, false, "", "", "takes no other words"},
        {"--help x", L::REFUSE, false, false, "", "", "takes no other words"},
        {"use_cheats --version", L::REFUSE, false, false, "", "", "unknown word '--version'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const L got = L::parse(wordsOf(c.line));
        EXPECT_EQ(got.action, c.action);
        // A refusal must not keep what was read before the bad word: "use_cheats x" expects false
        // here.
        EXPECT_EQ(got.cheats, c.cheats);
        EXPECT_EQ(got.cutscene, c.cutscene);
        EXPECT_EQ(got.cutsceneNumber, c.number);
        EXPECT_EQ(got.cutsceneStage, c.stage);
        // An empty expected text is found at position 0 in any string, so accepted rows are really
        // tested by the next check.
        EXPECT_NE(got.problem.find(c.problem), std::string::npos) << got.problem;
        EXPECT_EQ(got.problem.empty(), c.action != L::REFUSE);
    }
    // An empty word (palmstead "") is a word like any other.
    EXPECT_EQ(L::parse(std::vector<std::string>{""}).action, L::REFUSE);
    EXPECT_EQ(L::parse(std::vector<std::string>{"use_cheats", ""}).action, L::REFUSE);
    // The cutscene number is present but empty, so counting words alone would let it through.
    EXPECT_EQ(L::parse(std::vector<std::string>{"cutscene", ""}).action, L::REFUSE);
    EXPECT_EQ(L::parse(std::vector<std::string>{"cutscene", "3", ""}).action, L::REFUSE);
}

TEST(CommandLine, VersionAndUsageNameTheReleaseAndEveryWord)
{
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the text free.
    EXPECT_EQ(sCommandLine::versionText().rfind(std::string("Palmstead ") + TK::programVersion() + "\n", 0), 0u);
    const std::string usage = sCommandLine::usage("palmstead");
    for (const char* word : {"Usage: palmstead", "use_cheats", "cutscene <number> [stage]", "--version", "--help"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}
