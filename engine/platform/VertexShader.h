#pragma once

// Vertex shader programs in the vs.1.0 / vs.1.1 token format: a version
// token, instruction tokens each followed by one destination and its source
// parameter tokens, optional comment blocks, and the end token. This module
// validates and decodes such streams, prints them and assembles them from
// text; the GL device translates decoded programs to GLSL.

#include "base/Export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VS
{
constexpr uint32_t VERSION_1_0 = 0xFFFE0100u;
constexpr uint32_t VERSION_1_1 = 0xFFFE0101u;
constexpr uint32_t END_TOKEN = 0x0000FFFFu;
constexpr uint32_t COMMENT_OPCODE = 0xFFFEu;

constexpr unsigned TEMP_COUNT = 12;
constexpr unsigned INPUT_COUNT = 16;
constexpr unsigned CONST_COUNT = 96;
constexpr unsigned TEXCOORD_OUT_COUNT = 8;
constexpr unsigned COLOR_OUT_COUNT = 2;
constexpr unsigned MAX_INSTRUCTIONS = 128;

enum eRegType : uint32_t
{
    REG_TEMP = 0,       // r0-r11
    REG_INPUT = 1,      // v0-v15
    REG_CONST = 2,      // c0-c95
    REG_ADDR = 3,       // a0
    REG_RASTOUT = 4,    // oPos (0), oFog (1), oPts (2)
    REG_ATTROUT = 5,    // oD0, oD1
    REG_TEXCRDOUT = 6,  // oT0-oT7
};

enum eRastOut : uint32_t
{
    RASTOUT_POSITION = 0,
    RASTOUT_FOG = 1,
    RASTOUT_POINTSIZE = 2,
};

enum eOpcode : uint32_t
{
    OP_NOP = 0,
    OP_MOV = 1,
    OP_ADD = 2,
    OP_SUB = 3,
    OP_MAD = 4,
    OP_MUL = 5,
    OP_RCP = 6,
    OP_RSQ = 7,
    OP_DP3 = 8,
    OP_DP4 = 9,
    OP_MIN = 10,
    OP_MAX = 11,
    OP_SLT = 12,
    OP_SGE = 13,
    OP_EXP = 14,
    OP_LOG = 15,
    OP_LIT = 16,
    OP_DST = 17,
    OP_FRC = 19,
    OP_M4x4 = 20,
    OP_M4x3 = 21,
    OP_M3x4 = 22,
    OP_M3x3 = 23,
    OP_M3x2 = 24,
    OP_EXPP = 78,
    OP_LOGP = 79,
};

// Token fields.
constexpr uint32_t PARAM_BIT = 0x80000000u;
constexpr uint32_t REGNUM_MASK = 0x000007FFu;
constexpr uint32_t REGTYPE_SHIFT = 28;
constexpr uint32_t REGTYPE_MASK = 0x70000000u;
constexpr uint32_t WRITEMASK_SHIFT = 16;
constexpr uint32_t WRITEMASK_MASK = 0x000F0000u;
constexpr uint32_t RELATIVE_BIT = 0x00002000u;
constexpr uint32_t SWIZZLE_SHIFT = 16;
constexpr uint32_t SWIZZLE_MASK = 0x00FF0000u;
constexpr uint32_t SRCMOD_SHIFT = 24;
constexpr uint32_t SRCMOD_MASK = 0x0F000000u;
constexpr uint32_t SRCMOD_NEGATE = 1;
constexpr uint32_t SWIZZLE_IDENTITY = 0xE4;  // x y z w

struct sDst
{
    uint32_t type = REG_TEMP;
    uint32_t index = 0;
    uint32_t mask = 0xF;  // bit 0 x ... bit 3 w
};

struct sSrc
{
    uint32_t type = REG_TEMP;
    uint32_t index = 0;
    uint8_t swizzle[4] = {0, 1, 2, 3};  // component read for x, y, z, w
    bool negate = false;
    bool relative = false;  // c[a0.x + index]
};

struct sInstruction
{
    uint32_t opcode = OP_NOP;
    sDst dst;
    unsigned srcCount = 0;
    sSrc src[3];
};

struct sProgram
{
    uint32_t version = VERSION_1_1;
    std::vector<sInstruction> code;
};

// Number of source parameters of an opcode, or -1 for an opcode that vertex
// shaders of this version do not have.
TK_API int sourceCount(uint32_t opcode);
TK_API const char* opcodeName(uint32_t opcode);

// Decodes and validates a token stream of byteCount bytes (0: unknown, the
// end token must then come within the first 64 KiB). Refuses: a size that is
// not a multiple of 4, a wrong version, a missing end token, an unknown
// opcode, missing or malformed parameter tokens, registers out of range or of
// a type the position does not allow, matrix rows past the last register,
// relative addressing anywhere but on constants, more than one distinct input
// or constant register per instruction, a program that never writes oPos,
// and over-long programs.
// On failure returns false and describes the first problem in error.
TK_API bool parse(const uint32_t* tokens, size_t byteCount, sProgram& program, std::string* error = nullptr);

// Text form, one instruction per line ("vs.1.1", "m4x4 oPos, v0, c0", ...).
TK_API std::string disassemble(const sProgram& program);

// Assembles the text form into a token stream (version, instructions, end).
// Accepts "vs.1.0"/"vs.1.1" first, then one instruction per line; comments
// start with ';' or "//". Registers: r#, v#, c#, c[a0.x + #], a0.x, oPos,
// oFog, oPts, oD#, oT#; destination masks .xyzw subsets in order; source
// swizzles of 1 or 4 components; a leading '-' negates. The result is run
// through parse() so only valid programs come out. On failure returns false
// with "line N: problem" in error.
TK_API bool assemble(const std::string& text, std::vector<uint32_t>& tokens, std::string* error = nullptr);
} // namespace VS
