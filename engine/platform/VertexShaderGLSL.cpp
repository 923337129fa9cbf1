// Translation of vs.1.x programs to GLSL 3.30 for the GL device.

#include "platform/GLRenderDevice.h"
#include "platform/VertexShader.h"

#include <algorithm>
#include <sstream>

namespace VS
{
namespace
{
// Indexed both by a swizzle entry and by a write mask bit number, so 0 is x and 3 is w in either
// use.
const char COMP[] = "xyzw";

// Spells out all four letters, even for the identity swizzle, so the result stays a vec4; {0, 0,
// 0, 0} gives ".xxxx". Entries must be 0 to 3, since they index COMP directly.
std::string swizzleText(const sSrc& s)
{
    std::string t = ".";
    for (int i = 0; i < 4; ++i)
        t += COMP[s.swizzle[i]];
    return t;
}

// The register as a vec4 expression, the extra offset added to its index
// (the rows of the matrix macros).
std::string regText(const sSrc& s, unsigned extra = 0)
{
    std::ostringstream o;
    switch (s.type) {
    // The addition binds tighter than <<, so the sum is printed: index 4 with extra 2 gives
    // "r[6]".
    case REG_TEMP: o << "r[" << s.index + extra << "]"; break;
    case REG_INPUT: o << "v" << s.index + extra; break;
    case REG_CONST:
        // Constants go through the emitted cr() helper because a0 is only known when the shader
        // runs and may carry the index outside 0 to 95.
        if (s.relative)
            o << "cr(a0 + " << s.index + extra << ")";
        else
            o << "cr(" << s.index + extra << ")";
        break;
    default: o << "vec4(0.0)"; break;
    }
    return o.str();
}

// The outer brackets let callers append a further selector such as ".w" or put the text beside any
// operator. A negated r1 becomes "(-(r[1].xyzw))", so the sign applies before whatever the caller
// adds.
std::string srcText(const sSrc& s, unsigned extra = 0)
{
    std::string t = "(" + regText(s, extra) + swizzleText(s) + ")";
    return s.negate ? "(-" + t + ")" : t;
}

std::string dstName(const sDst& d)
{
    std::ostringstream o;
    switch (d.type) {
    case REG_TEMP: o << "r[" << d.index << "]"; break;
    case REG_RASTOUT: o << (d.index == RASTOUT_POSITION ? "oPos" : d.index == RASTOUT_FOG ? "oFog" : "oPts"); break;
    case REG_ATTROUT: o << "oD[" << d.index << "]"; break;
    case REG_TEXCRDOUT: o << "oT[" << d.index << "]"; break;
    default: o << "unused"; break;
    }
    return o.str();
}

// Lists the set bits in x to w order, so 0x5 gives ".xz". A zero mask would leave a bare ".",
// which is not valid GLSL; translateToGLSL skips such instructions first.
std::string maskText(uint32_t mask)
{
    std::string t = ".";
    for (int i = 0; i < 4; ++i)
        if (mask & (1u << i))
            t += COMP[i];
    return t;
}
} // namespace

// Emits a complete shader: declarations and helpers, then one or two statements per instruction,
// then the output stage. The program is taken as already validated, and declared holds the numbers
// of the input registers that the vertex data supplies.
std::string translateToGLSL(const sProgram& program, const std::vector<uint32_t>& declared)
{
    std::ostringstream o;
    o << "#version 330 core\n";
    for (unsigned i = 0; i < INPUT_COUNT; ++i) {
        // The attribute location equals the register number. An input that is not declared becomes
        // a constant of the same name, so a program reading it still compiles and sees (0, 0, 0,
        // 1).
        if (std::find(declared.begin(), declared.end(), i) != declared.end())
            o << "layout(location = " << i << ") in vec4 v" << i << ";\n";
        else
            o << "const vec4 v" << i << " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    }
    // The registers become locals of main() with set starting values, so reading one before it is
    // written is well defined. rcpf and rsqf return the largest float for zero instead of
    // infinity, which would spread through later arithmetic. exppf(2.5) gives (4, 0.5, 5.66, 1),
    // and logpf(10) gives (3, 1.25, 3.32, 1).
    o << "uniform vec4 c[96];\n"
         "uniform vec2 uPixelOffset;\n"
         "uniform int uTexIndex[2];\n"
         "uniform float uPointSize;\n"
         "out vec4 vColor0;\n"
         "out vec4 vColor1;\n"
         "out vec4 vTex0;\n"
         "out vec4 vTex1;\n"
         // Reads outside the constant file give zero.
         "vec4 cr(int i) { return (i >= 0 && i < 96) ? c[i] : vec4(0.0); }\n"
         "float rcpf(float x) { return x == 1.0 ? 1.0 : (x == 0.0 ? 3.402823466e38 : 1.0 / x); }\n"
         "float rsqf(float x) { x = abs(x); return x == 1.0 ? 1.0 : (x == 0.0 ? 3.402823466e38 : inversesqrt(x)); }\n"
         "float logf(float x) { x = abs(x); return x == 0.0 ? -3.402823466e38 : log2(x); }\n"
         "vec4 litf(vec4 s) {\n"
         "  vec4 d = vec4(1.0, 0.0, 0.0, 1.0);\n"
         "  float p = clamp(s.w, -128.0, 128.0);\n"
         "  if (s.x > 0.0) { d.y = s.x; if (s.y > 0.0) d.z = pow(s.y, p); }\n"
         "  return d;\n"
         "}\n"
         "vec4 exppf(float w) { float f = floor(w); return vec4(exp2(f), w - f, exp2(w), 1.0); }\n"
         "vec4 logpf(float w) {\n"
         "  w = abs(w);\n"
         "  if (w == 0.0) return vec4(-3.402823466e38, 1.0, -3.402823466e38, 1.0);\n"
         "  float e = floor(log2(w));\n"
         "  return vec4(e, w / exp2(e), log2(w), 1.0);\n"
         "}\n"
         "void main() {\n"
         "  vec4 r[12];\n"
         "  for (int i = 0; i < 12; ++i) r[i] = vec4(0.0);\n"
         "  int a0 = 0;\n"
         "  vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "  vec4 oFog = vec4(0.0);\n"
         "  vec4 oPts = vec4(0.0);\n"
         "  vec4 oD[2];\n"
         "  oD[0] = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "  oD[1] = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "  vec4 oT[8];\n"
         "  for (int i = 0; i < 8; ++i) oT[i] = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "  vec4 t;\n";

    // Each case builds a vec4 expression in e, which the code after the switch stores under the
    // write mask. Cases that use continue bypass that store.
    for (const sInstruction& ins : program.code) {
        const sSrc* s = ins.src;
        std::string e;  // vec4 result
        switch (ins.opcode) {
        case OP_NOP: continue;
        case OP_MOV:
            if (ins.dst.type == REG_ADDR) {
                // floor() is needed because int() alone truncates towards zero: -0.5 must give -1,
                // not 0. The added ".x" picks from the swizzled source, so a ".yyyy" swizzle loads
                // y.
                o << "  a0 = int(floor(" << srcText(s[0]) << ".x));\n";
                continue;
            }
            e = srcText(s[0]);
            break;
        case OP_ADD: e = srcText(s[0]) + " + " + srcText(s[1]); break;
        case OP_SUB: e = srcText(s[0]) + " - " + srcText(s[1]); break;
        // No extra brackets are needed, since srcText() brackets each operand and * binds tighter
        // than +.
        case OP_MAD: e = srcText(s[0]) + " * " + srcText(s[1]) + " + " + srcText(s[2]); break;
        case OP_MUL: e = srcText(s[0]) + " * " + srcText(s[1]); break;
        // The scalar operations read w after swizzling, so a source swizzled ".xxxx" supplies its
        // x. The vec4() spreads the result so that any write mask works.
        case OP_RCP: e = "vec4(rcpf(" + srcText(s[0]) + ".w))"; break;
        case OP_RSQ: e = "vec4(rsqf(" + srcText(s[0]) + ".w))"; break;
        case OP_DP3: e = "vec4(dot(" + srcText(s[0]) + ".xyz, " + srcText(s[1]) + ".xyz))"; break;
        case OP_DP4: e = "vec4(dot(" + srcText(s[0]) + ", " + srcText(s[1]) + "))"; break;
        case OP_MIN: e = "min(" + srcText(s[0]) + ", " + srcText(s[1]) + ")"; break;
        case OP_MAX: e = "max(" + srcText(s[0]) + ", " + srcText(s[1]) + ")"; break;
        // The comparison yields a bvec4, which the vec4() constructor turns into 1.0 or 0.0 per
        // component.
        case OP_SLT: e = "vec4(lessThan(" + srcText(s[0]) + ", " + srcText(s[1]) + "))"; break;
        case OP_SGE: e = "vec4(greaterThanEqual(" + srcText(s[0]) + ", " + srcText(s[1]) + "))"; break;
        case OP_EXP: e = "vec4(exp2(" + srcText(s[0]) + ".w))"; break;
        case OP_LOG: e = "vec4(logf(" + srcText(s[0]) + ".w))"; break;
        // The helper already returns a vec4 with a different value in each component, so it is not
        // spread like OP_EXP.
        case OP_EXPP: e = "exppf(" + srcText(s[0]) + ".w)"; break;
        case OP_LOGP: e = "logpf(" + srcText(s[0]) + ".w)"; break;
        case OP_LIT: e = "litf(" + srcText(s[0]) + ")"; break;
        case OP_DST:
            e = "vec4(1.0, " + srcText(s[0]) + ".y * " + srcText(s[1]) + ".y, " + srcText(s[0]) + ".z, " + srcText(s[1]) + ".w)";
            break;
        case OP_FRC: e = "fract(" + srcText(s[0]) + ")"; break;
        case OP_M4x4:
        case OP_M4x3:
        case OP_M3x4:
        case OP_M3x3:
        case OP_M3x2: {
            const bool four = ins.opcode == OP_M4x4 || ins.opcode == OP_M4x3;
            // The first digit of the macro name is the length of the dot product, the second the
            // number of rows: m4x3 does three four-component dots, m3x2 two three-component ones.
            const unsigned rows = ins.opcode == OP_M4x4 || ins.opcode == OP_M3x4 ? 4 : ins.opcode == OP_M3x2 ? 2 : 3;
            e = "vec4(";
            for (unsigned k = 0; k < 4; ++k) {
                if (k)
                    e += ", ";
                if (k < rows) {
                    if (four)
                        e += "dot(" + srcText(s[0]) + ", " + srcText(s[1], k) + ")";
                    else
                        e += "dot(" + srcText(s[0]) + ".xyz, " + srcText(s[1], k) + ".xyz)";
                } else {
                    // Filler for the four-argument constructor; the mask reduction below keeps it
                    // from being stored.
                    e += "0.0";
                }
            }
            e += ")";
            break;
        }
        default: continue;
        }
        // The matrix macros write only the components they compute.
        uint32_t mask = ins.dst.mask;
        // m4x3 into oPos with mask 0xF stores only xyz, so oPos.w keeps its earlier value.
        if (ins.opcode == OP_M4x3 || ins.opcode == OP_M3x3)
            mask &= 0x7;
        else if (ins.opcode == OP_M3x2)
            mask &= 0x3;
        // Reached, for example, by m3x2 with a ".zw" mask, where no computed component is left to
        // write.
        if (!mask)
            continue;
        // Going through t lets a mask be applied to any expression; appended directly to "a + b"
        // it would select from b alone.
        o << "  t = " << e << ";\n";
        o << "  " << dstName(ins.dst) << maskText(mask) << " = t" << maskText(mask) << ";\n";
    }
    // Depth is remapped from 0..w to the -w..w that OpenGL clips against: z = 0 becomes -w and z =
    // w stays w. The pixel offset is multiplied by w so that the perspective division leaves it
    // the same size at every depth. uTexIndex selects which oT register feeds each of the two
    // texture coordinate outputs.
    o << "  gl_Position = vec4(oPos.xy + uPixelOffset * oPos.w, 2.0 * oPos.z - oPos.w, oPos.w);\n"
         "  vColor0 = clamp(oD[0], 0.0, 1.0);\n"
         "  vColor1 = clamp(oD[1], 0.0, 1.0);\n"
         "  vTex0 = oT[uTexIndex[0]];\n"
         "  vTex1 = oT[uTexIndex[1]];\n"
         "  gl_PointSize = uPointSize;\n"
         "}\n";
    return o.str();
}
} // namespace VS
