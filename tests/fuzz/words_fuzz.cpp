// The program's command line: the input cut at NUL bytes into words (as the
// system hands argv over), checked as the program checks its words first.

#include "FuzzSupport.h"

#include "level/CommandLine.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words;
    if (size > 0) {
        words.emplace_back();
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == 0)
                words.emplace_back();
            else
                words.back() += static_cast<char>(data[i]);
        }
    }
    const sCommandLine line = sCommandLine::parse(words);
    Fuzz::check(line.problem.empty() == (line.action != sCommandLine::REFUSE), "a refusal, and only one, says why");
    Fuzz::check(!line.cutscene || (line.action == sCommandLine::PLAY && line.cheats && !line.cutsceneNumber.empty()),
                "the cutscene test plays with cheats and its number");
    Fuzz::check(line.action != sCommandLine::PLAY || words.empty() || line.cutscene || words[0] == "use_cheats",
                "only known words play");
    return 0;
}
