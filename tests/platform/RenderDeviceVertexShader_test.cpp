// Vertex shader token streams: the validator, the text form and the assembler.

#include "platform/VertexShader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds a destination token; the default mask 0xF writes all four components. Neither builder
// checks its arguments, so the tests can form registers and masks that the validator must refuse.
constexpr uint32_t dst(uint32_t type, uint32_t index, uint32_t mask = 0xF)
{
    return VS::PARAM_BIT | (type << VS::REGTYPE_SHIFT) | index | (mask << VS::WRITEMASK_SHIFT);
}
// The swizzle holds two bits per component, lowest first. 0x1B is 00 01 10 11 in binary, so x
// reads component 3, y reads 2, z reads 1 and w reads 0. The extra bits are ORed in as they are,
// for relative addressing and modifiers.
constexpr uint32_t src(uint32_t type, uint32_t index, uint32_t swizzle = VS::SWIZZLE_IDENTITY, uint32_t extra = 0)
{
    return VS::PARAM_BIT | (type << VS::REGTYPE_SHIFT) | index | (swizzle << VS::SWIZZLE_SHIFT) | extra;
}

// mov oPos, v0 around the tokens under test.
std::vector<uint32_t> program(std::vector<uint32_t> body, bool end = true)
{
    // A program that does not write oPos is refused. Writing it here means that a refusal comes
    // from the tokens under test.
    std::vector<uint32_t> t = {VS::VERSION_1_1, VS::OP_MOV, dst(VS::REG_RASTOUT, 0), src(VS::REG_INPUT, 0)};
    t.insert(t.end(), body.begin(), body.end());
    // Left out for the cases that need a stream without an end.
    if (end)
        t.push_back(VS::END_TOKEN);
    return t;
}

// A byte count of 0 makes the parser search for the end token itself, so pass 0 only for a stream
// that has one.
bool valid(const std::vector<uint32_t>& tokens, size_t bytes, std::string* error = nullptr)
{
    VS::sProgram p;
    return VS::parse(tokens.data(), bytes, p, error);
}
} // namespace

TEST(VertexShaderValidator, AcceptsWellFormedStreams)
{
    // Covers forms close to the limits. The mad reads c[a0.x + 4] twice, which is allowed because
    // both sources name the same constant register. The m4x4 reads four rows from c92, ending
    // exactly at c95, the last constant.
    const std::vector<uint32_t> ok = program({
        0x0002FFFE, 0x12345678, 0x9ABCDEF0,  // a two-token comment
        VS::OP_MOV, dst(VS::REG_ADDR, 0, 0x1), src(VS::REG_TEMP, 0, 0x00),
        VS::OP_MAD, dst(VS::REG_TEMP, 1, 0x3), src(VS::REG_CONST, 4, VS::SWIZZLE_IDENTITY, VS::RELATIVE_BIT),
        src(VS::REG_TEMP, 0, 0x1B, VS::SRCMOD_NEGATE << VS::SRCMOD_SHIFT), src(VS::REG_CONST, 4, VS::SWIZZLE_IDENTITY, VS::RELATIVE_BIT),
        VS::OP_NOP,
        VS::OP_M4x4, dst(VS::REG_TEXCRDOUT, 7), src(VS::REG_INPUT, 8), src(VS::REG_CONST, 92),
    });
    VS::sProgram p;
    std::string error;
    ASSERT_TRUE(VS::parse(ok.data(), ok.size() * 4, p, &error)) << error;
    // The leading mov, the mov to a0, mad, nop and m4x4. The comment yields no instruction, while
    // the nop does.
    ASSERT_EQ(p.code.size(), 5u);
    // Index 2, after the mov that program() puts first and the mov to a0.
    const VS::sInstruction& mad = p.code[2];
    EXPECT_EQ(mad.opcode, static_cast<uint32_t>(VS::OP_MAD));
    EXPECT_EQ(mad.dst.mask, 0x3u);
    EXPECT_TRUE(mad.src[0].relative);
    EXPECT_TRUE(mad.src[1].negate);
    // The swizzle 0x1B decoded: x takes component 3 and w takes component 0.
    EXPECT_EQ(mad.src[1].swizzle[0], 3);  // .wzyx
    EXPECT_EQ(mad.src[1].swizzle[3], 0);
    // Without a size the end token is searched for.
    EXPECT_TRUE(valid(ok, 0));
}

TEST(VertexShaderValidator, RefusesMalformedStreams)
{
    struct sCase
    {
        const char* what;
        std::vector<uint32_t> tokens;
        size_t bytes;  // 0: the whole vector
    };
    // Five tokens, or 20 bytes. The size cases below cut it to 18 bytes, which is no whole number
    // of tokens, and to 16 bytes, which leaves the end token outside.
    const std::vector<uint32_t> good = program({});
    // Most rows put one bad instruction after a valid start. The matrix rows fail on registers
    // they only imply: m4x4 from r9 reaches r12, m3x3 from c94 reaches c96, and m3x2 from v15
    // reaches v16.
    const sCase cases[] = {
        {"size not a multiple of 4", good, good.size() * 4 - 2},
        {"pixel shader version", [] { auto t = program({}); t[0] = 0xFFFF0101; return t; }(), 0},
        {"vs.2.0 version", [] { auto t = program({}); t[0] = 0xFFFE0200; return t; }(), 0},
        {"no end token", program({}, false), 0},
        {"end token beyond the size", good, (good.size() - 1) * 4},
        {"unknown opcode", program({77, dst(VS::REG_TEMP, 0), src(VS::REG_TEMP, 0)}), 0},
        {"pixel-shader-only lrp", program({18, dst(VS::REG_TEMP, 0), src(VS::REG_TEMP, 0), src(VS::REG_TEMP, 0), src(VS::REG_TEMP, 0)}), 0},
        {"missing source", program({VS::OP_ADD, dst(VS::REG_TEMP, 0), src(VS::REG_TEMP, 0)}), 0},
        {"instruction cut by the end", program({VS::OP_ADD, dst(VS::REG_TEMP, 0)}, false), 0},
        {"temp register 12", program({VS::OP_MOV, dst(VS::REG_TEMP, 12), src(VS::REG_TEMP, 0)}), 0},
        {"input register 16", program({VS::OP_MOV, dst(VS::REG_TEMP, 0), src(VS::REG_INPUT, 16)}), 0},
        {"constant 96", program({VS::OP_MOV, dst(VS::REG_TEMP, 0), src(VS::REG_CONST, 96)}), 0},
        {"texture output 8", program({VS::OP_MOV, dst(VS::REG_TEXCRDOUT, 8), src(VS::REG_TEMP, 0)}), 0},
        {"writing an input", program({VS::OP_MOV, dst(VS::REG_INPUT, 0), src(VS::REG_TEMP, 0)}), 0},
        {"writing a constant", program({VS::OP_MOV, dst(VS::REG_CONST, 0), src(VS::REG_TEMP, 0)}), 0},
        {"reading an output", program({VS::OP_MOV, dst(VS::REG_TEMP, 0), src(VS::REG_ATTROUT, 0)}), 0},
        {"empty write mask", program({VS::OP_MOV, dst(VS::REG_TEMP, 0, 0), src(VS::REG_TEMP, 0)}), 0},
        {"a0 written by add", program({VS::OP_ADD, dst(VS::REG_ADDR, 0, 1), src(VS::REG_TEMP, 0), src(VS::REG_TEMP, 0)}), 0},
        {"a0 with a full mask", program({VS::OP_MOV, dst(VS::REG_ADDR, 0), src(VS::REG_TEMP, 0)}), 0},
        {"relative temp", program({VS::OP_MOV, dst(VS::REG_TEMP, 0), src(VS::REG_TEMP, 0, VS::SWIZZLE_IDENTITY, VS::RELATIVE_BIT)}), 0},
        {"two inputs", program({VS::OP_ADD, dst(VS::REG_TEMP, 0), src(VS::REG_INPUT, 0), src(VS::REG_INPUT, 1)}), 0},
        {"two constants", program({VS::OP_ADD, dst(VS::REG_TEMP, 0), src(VS::REG_CONST, 0), src(VS::REG_CONST, 1)}), 0},
        {"source modifier other than negate", program({VS::OP_MOV, dst(VS::REG_TEMP, 0), src(VS::REG_TEMP, 0, VS::SWIZZLE_IDENTITY, 0x2u << 24)}), 0},
        {"destination modifier (saturate)", program({VS::OP_MOV, dst(VS::REG_TEMP, 0) | (1u << 20), src(VS::REG_TEMP, 0)}), 0},
        {"instruction token with parameter bit", program({0x80000001u}), 0},
        {"comment longer than the data", program({0x0100FFFE}), 0},
        {"m4x4 rows past r11", program({VS::OP_M4x4, dst(VS::REG_TEMP, 0), src(VS::REG_INPUT, 0), src(VS::REG_TEMP, 9)}), 0},
        {"m3x3 rows past c95", program({VS::OP_M3x3, dst(VS::REG_TEMP, 0, 0x7), src(VS::REG_INPUT, 0), src(VS::REG_CONST, 94)}), 0},
        {"m3x2 rows past v15", program({VS::OP_M3x2, dst(VS::REG_TEMP, 0, 0x3), src(VS::REG_TEMP, 0), src(VS::REG_INPUT, 15)}), 0},
        {"oFog with two components", program({VS::OP_MOV, dst(VS::REG_RASTOUT, 1, 0x3), src(VS::REG_TEMP, 0)}), 0},
        {"no oPos write", {VS::VERSION_1_1, VS::OP_MOV, dst(VS::REG_ATTROUT, 0), src(VS::REG_INPUT, 5), VS::END_TOKEN}, 0},
        {"only a version", {VS::VERSION_1_1}, 0},
    };
    for (const sCase& c : cases) {
        std::string error;
        // A bytes value of 0 is turned into the full size here and not passed on. The parser would
        // otherwise search for an end token, and some of these streams have none, so the search
        // would leave the vector.
        EXPECT_FALSE(valid(c.tokens, c.bytes ? c.bytes : c.tokens.size() * 4, &error)) << c.what;
        // Each refusal must also give a reason.
        EXPECT_FALSE(error.empty()) << c.what;
    }
    VS::sProgram p;
    // A null stream is refused even with a non-zero size, and without an error string to write to.
    EXPECT_FALSE(VS::parse(nullptr, 8, p));
}

TEST(VertexShaderAssembler, WritesTheTokensTheValidatorReads)
{
    // Mixes both comment styles, write masks, a negated swizzle, relative addressing and a
    // single-component source, so each has to survive the way to tokens and back.
    const char* text =
        "vs.1.1\n"
        "; a comment line\n"
        "dp4 oPos.x, v0, c0   // trailing comment\n"
        "dp4 oPos.y, v0, c1\n"
        "dp4 oPos.z, v0, c2\n"
        "dp4 oPos.w, v0, c3\n"
        "mov a0.x, c4.y\n"
        "mul r1.xz, -v5.wzyx, c[a0.x + 8]\n"
        "rcp r2.w, r1.x\n"
        "mov oD0, r1\n"
        "mov oT1.xy, v8\n";
    std::vector<uint32_t> tokens;
    std::string error;
    ASSERT_TRUE(VS::assemble(text, tokens, &error)) << error;
    EXPECT_EQ(tokens.front(), VS::VERSION_1_1);
    EXPECT_EQ(tokens.back(), VS::END_TOKEN);
    EXPECT_EQ(tokens[1], static_cast<uint32_t>(VS::OP_DP4));
    // The token after the opcode is the destination; .x alone is mask 0x1.
    EXPECT_EQ(tokens[2], dst(VS::REG_RASTOUT, 0, 0x1));
    VS::sProgram p;
    // The assembler's output goes through the parser, so the two are checked against each other
    // and not only against fixed tokens.
    ASSERT_TRUE(VS::parse(tokens.data(), tokens.size() * 4, p, &error)) << error;
    // Four dp4 and the mov to a0 come first, at indices 0 to 4.
    const VS::sInstruction& mul = p.code[5];
    EXPECT_TRUE(mul.src[0].negate);
    // x is bit 0 and z is bit 2, so .xz gives 1 + 4 = 5.
    EXPECT_EQ(mul.dst.mask, 0x5u);
    EXPECT_TRUE(mul.src[1].relative);
    // The constant part of c[a0.x + 8]; the a0 part is carried by the relative flag.
    EXPECT_EQ(mul.src[1].index, 8u);
    EXPECT_EQ(p.code[6].src[0].swizzle[3], 0);  // r1.x replicated

    // Disassembling and assembling again gives the same tokens.
    std::vector<uint32_t> again;
    // Disassembles the parsed program, not the original text, so comments and spacing play no part
    // in the comparison.
    ASSERT_TRUE(VS::assemble(VS::disassemble(p), again, &error)) << error << "\n" << VS::disassemble(p);
    EXPECT_EQ(again, tokens);
}

TEST(VertexShaderAssembler, ReportsTheLineOfAnError)
{
    const std::pair<const char*, const char*> cases[] = {
        {"mov oPos, v0\n", "line 1"},
        {"vs.1.1\nmov oPos, v0\nfoo r0, r1\n", "line 3"},
        {"vs.1.1\nmov oPos, v0\nadd r0, r1\n", "line 3"},
        {"vs.1.1\nmov oPos, v0\nmov r0.yx, r1\n", "line 3"},
        {"vs.1.1\nmov oPos, v0\nmov r0, r1.xy\n", "line 3"},
        {"vs.1.1\nmov oPos, v0\nmov r0, q1\n", "line 3"},
    };
    for (auto [text, where] : cases) {
        std::vector<uint32_t> tokens;
        std::string error;
        EXPECT_FALSE(VS::assemble(text, tokens, &error)) << text;
        // Looks for the line number anywhere in the message, leaving the rest of the wording free.
        EXPECT_NE(error.find(where), std::string::npos) << text << " -> " << error;
    }
    // Register numbers the registers do not have are refused, never cut
    // down to the 11 bits of the token (2048 would become 0).
    for (const char* line : {"mov r0, v2048", "mov r0, v16", "mov r12, v0", "mov r0, c96", "mov r0, c[a0.x + 2048]",
                             "mov r0, c[a0.x + 96]", "mov oT8, v0", "mov oD2, v0", "mov r2048, v0"}) {
        std::vector<uint32_t> tokens;
        std::string error;
        // The line under test comes third, after a version and an oPos write that are valid, so
        // only its register number can be at fault.
        EXPECT_FALSE(VS::assemble(std::string("vs.1.1\nmov oPos, v0\n") + line + "\n", tokens, &error)) << line;
        // rfind with position 0 matches only at the start of the string, so the message must begin
        // with this text.
        EXPECT_EQ(error.rfind("line 3: register out of range", 0), 0u) << line << " -> " << error;
    }
    // Valid syntax, invalid program: the validator's reason.
    std::vector<uint32_t> tokens;
    std::string error;
    // Each line is well formed, but the program as a whole does not write oPos, which shows only
    // once the complete stream is checked.
    EXPECT_FALSE(VS::assemble("vs.1.1\nmov oD0, v5\n", tokens, &error));
    EXPECT_NE(error.find("oPos"), std::string::npos) << error;
}
