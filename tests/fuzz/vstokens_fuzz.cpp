// Vertex shader token streams (".sh"): validated and decoded; an accepted
// program is listed, assembled from its listing to the same program, and
// translated to GLSL.

#include "FuzzSupport.h"

#include "platform/GLRenderDevice.h"
#include "platform/VertexShader.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    // An exact copy, so reading past the given size is caught; size 0 means
    // "unknown" to the parser and is never passed by the engine.
    if (size == 0)
        return 0;
    std::vector<uint32_t> tokens((size + 3) / 4);
    std::memcpy(tokens.data(), data, size);
    VS::sProgram program;
    std::string error;
    if (!VS::parse(tokens.data(), size, program, &error))
        return 0;
    const std::string listing = VS::disassemble(program);
    std::vector<uint32_t> again;
    Fuzz::check(VS::assemble(listing, again, &error), "an accepted program's listing assembles");
    VS::sProgram reread;
    Fuzz::check(VS::parse(again.data(), again.size() * 4, reread, &error), "the assembled listing is accepted");
    Fuzz::check(VS::disassemble(reread) == listing, "the listing survives assembling");
    VS::translateToGLSL(program, {0, 5, 7, 8});
    return 0;
}
