// The vertex shader assembler: any text either fails with a line number or
// gives a stream the validator accepts, whose listing assembles back to the
// same tokens.

#include "FuzzSupport.h"

#include "platform/VertexShader.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint32_t> tokens;
    std::string error;
    if (!VS::assemble(text, tokens, &error)) {
        Fuzz::check(!error.empty(), "a refusal says why");
        return 0;
    }
    VS::sProgram program;
    Fuzz::check(VS::parse(tokens.data(), tokens.size() * 4, program, &error), "assembled tokens validate");
    std::vector<uint32_t> again;
    Fuzz::check(VS::assemble(VS::disassemble(program), again, &error), "the listing assembles");
    Fuzz::check(again == tokens, "the listing gives the same tokens");
    return 0;
}
