/*
 * Draws a fixed-function style render state (two texture combiner stages, up to eight lights,
 * vertex format codes or translated vertex shaders) with OpenGL 3.3 in an SDL window. The render
 * system creates the GL context, hands it to a new device, and sets up the swap once the device
 * has proved valid. A draw then picks its target and a program keyed on the state, uploads
 * buffers, uniforms and textures that changed, and issues the GL call; present() scales the
 * picture into the window if it was drawn off-screen, swaps and paces the frame. The device
 * mirrors GL's state in m_cache, so code that binds or deletes GL objects directly must correct
 * the mirror too. A program must be in use before its uniforms are set, and a vertex buffer bound
 * before the attribute pointers.
 */
#include "platform/GLRenderDevice.h"

#include "platform/PixelConversion.h"
#include "platform/Window.h"
#include "platform/WindowInternal.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>

namespace
{
// ------------------------------------------------------------------ shaders
// The fixed vertex shader, after its #version line. With FIXED_KEY defined
// the vertex-format and lighting switches are compile-time constants.
const char* const FIXED_VERTEX_BODY = R"(
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in vec2 aTex0;
layout(location = 5) in vec2 aTex1;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uScreen;
#ifdef FIXED_KEY
const bool uPretransformed = PRETRANSFORMED;
const bool uHasNormal = HAS_NORMAL;
const bool uHasDiffuse = HAS_DIFFUSE;
const bool uHasSpecular = HAS_SPECULAR;
const bool uLighting = LIGHTING;
const int uTexIndex[2] = int[2](TEX_INDEX0, TEX_INDEX1);
#else
uniform bool uPretransformed;
uniform bool uHasNormal;
uniform bool uHasDiffuse;
uniform bool uHasSpecular;
uniform bool uLighting;
uniform int uTexIndex[2];
#endif
uniform bool uColorVertex;
uniform bool uNormalize;
uniform int uDiffuseSource;
uniform int uAmbientSource;
uniform int uEmissiveSource;
uniform vec4 uGlobalAmbient;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightAttenuation[8];  // a0, a1, a2, range
uniform vec3 uLightSpot[8];         // cos(theta / 2), cos(phi / 2), falloff
uniform vec2 uPixelOffset;
uniform float uPointSize;
VARYING vec4 vColor0;
VARYING vec4 vColor1;
VARYING vec4 vTex0;
VARYING vec4 vTex1;

vec4 source(int which, vec4 material) {
  if (uColorVertex) {
    if (which == 1 && uHasDiffuse) return aDiffuse;
    if (which == 2 && uHasSpecular) return aSpecular;
  }
  return material;
}

void main() {
  vec4 position;
  vec3 viewPos = vec3(0.0);
  if (uPretransformed) {
    // Screen pixels and 1/w: back to clip space.
    float w = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;
    position = vec4((aPos.x / uScreen.x * 2.0 - 1.0) * w, (1.0 - aPos.y / uScreen.y * 2.0) * w, aPos.z * w, w);
  } else {
    vec4 view = uWorldView * vec4(aPos.xyz, 1.0);
    viewPos = view.xyz;
    position = uProjection * view;
  }
  gl_Position = vec4(position.xy + uPixelOffset * position.w, 2.0 * position.z - position.w, position.w);
  gl_PointSize = uPointSize;

  vec4 diffuse = uHasDiffuse ? aDiffuse : vec4(1.0);
  vec4 specular = uHasSpecular ? aSpecular : vec4(0.0);
  if (uLighting && !uPretransformed) {
    vec4 cd = source(uDiffuseSource, uMatDiffuse);
    vec4 ca = source(uAmbientSource, uMatAmbient);
    vec4 ce = source(uEmissiveSource, uMatEmissive);
    vec3 n = uHasNormal ? uNormalMatrix * aNormal : vec3(0.0);
    if (uNormalize && uHasNormal) n = normalize(n);
    vec3 ambient = uGlobalAmbient.rgb;
    vec3 lit = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
      vec3 l;
      float att = 1.0;
      float spot = 1.0;
      if (uLightType[i] == 3) {
        l = -normalize(uLightDirection[i]);
      } else {
        vec3 d = uLightPosition[i] - viewPos;
        float dist = length(d);
        if (dist > uLightAttenuation[i].w) continue;
        l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);
        float den = uLightAttenuation[i].x + uLightAttenuation[i].y * dist + uLightAttenuation[i].z * dist * dist;
        att = den > 0.0 ? 1.0 / den : 1.0;
        if (uLightType[i] == 2) {
          float rho = dot(normalize(uLightDirection[i]), -l);
          if (rho <= uLightSpot[i].y) spot = 0.0;
          else if (rho <= uLightSpot[i].x)
            spot = pow((rho - uLightSpot[i].y) / max(uLightSpot[i].x - uLightSpot[i].y, 1e-6), uLightSpot[i].z);
        }
      }
      ambient += uLightAmbient[i].rgb * att * spot;
      lit += uLightDiffuse[i].rgb * max(dot(n, l), 0.0) * att * spot;
    }
    diffuse = vec4(clamp(ca.rgb * ambient + cd.rgb * lit + ce.rgb, 0.0, 1.0), clamp(cd.a, 0.0, 1.0));
    specular = vec4(0.0);
  }
  vColor0 = diffuse;
  vColor1 = specular;
  vec4 t0 = vec4(aTex0, 0.0, 1.0);
  vec4 t1 = vec4(aTex1, 0.0, 1.0);
  vTex0 = uTexIndex[0] == 0 ? t0 : t1;
  vTex1 = uTexIndex[1] == 0 ? t0 : t1;
}
)";

// Small sprites drawn as points, one per sprite: the point reads the
// positions of the sprite's corners 0, 1 and 2 and the texture coordinates
// of 0 and 3 (its vertex stride spans the four), covers the sprite's
// bounding square and hands the fragment stage the map from a pixel to the
// sprite's own coordinates (s along corner 0 to 1, t along 0 to 2), which
// decide coverage and texture coordinates there. A software
// rasterizer sets up one point where a quad costs two triangles and four
// vertices. Only for affine transforms without lighting; the point centre
// is kept inside the screen (a point whose centre leaves it is dropped
// whole), which the bounding square still covers.
const char* const QUAD_VERTEX_BODY = R"(
layout(location = 0) in vec3 aPos;
layout(location = 6) in vec2 aPos1;
layout(location = 7) in vec2 aPos2;
layout(location = 2) in vec4 aDiffuse;
layout(location = 4) in vec2 aTex0;
layout(location = 8) in vec2 aTex0At3;
layout(location = 5) in vec2 aTex1;
layout(location = 9) in vec2 aTex1At3;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform vec2 uScreen;
uniform vec2 uPixelOffset;
flat out vec4 vColor0;
flat out vec4 vColor1;
flat out vec2 qCorner;   // corner 0 in window pixels
flat out vec4 qInverse;  // rows of the map from (pixel - corner 0) to (s, t)
flat out vec4 qTex0;     // stage 0's coordinates at corners 0 and 3
flat out vec4 qTex1;

vec3 window(vec3 p) {
  vec4 c = uProjection * (uWorldView * vec4(p, 1.0));
  c.xy += uPixelOffset * c.w;
  return vec3((c.xy / c.w * 0.5 + 0.5) * uScreen, c.z / c.w);
}

void main() {
  vec3 w0 = window(aPos);
  vec2 w1 = window(vec3(aPos1, aPos.z)).xy, w2 = window(vec3(aPos2, aPos.z)).xy;
  vec2 e1 = w1 - w0.xy, e2 = w2 - w0.xy;
  vec2 w3 = w1 + e2;
  float det = e1.x * e2.y - e1.y * e2.x;
  vec2 lo = max(min(min(w0.xy, w1), min(w2, w3)), vec2(0.0));
  vec2 hi = min(max(max(w0.xy, w1), max(w2, w3)), uScreen);
  gl_PointSize = ceil(max(hi.x - lo.x, hi.y - lo.y)) + 1.0;
  if (abs(det) < 1e-8 || lo.x >= hi.x || lo.y >= hi.y) {
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);  // nothing on screen: clipped
  } else {
    gl_Position = vec4((lo + hi) / uScreen - 1.0, 2.0 * w0.z - 1.0, 1.0);
  }
  qCorner = w0.xy;
  qInverse = vec4(e2.y, -e2.x, -e1.y, e1.x) / det;
  vColor0 = HAS_DIFFUSE ? aDiffuse : vec4(1.0);
  vColor1 = vec4(0.0);
  qTex0 = TEX_INDEX0 == 0 ? vec4(aTex0, aTex0At3) : vec4(aTex1, aTex1At3);
  qTex1 = TEX_INDEX1 == 0 ? vec4(aTex0, aTex0At3) : vec4(aTex1, aTex1At3);
}
)";

// The general fragment shader: every combiner op, argument and alpha test
// function chosen by uniforms at run time.
const char* const GENERAL_FRAGMENT = R"(#version 330 core
in vec4 vColor0;
in vec4 vColor1;
in vec4 vTex0;
in vec4 vTex1;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform int uColorOp[2];
uniform int uColorArg1[2];
uniform int uColorArg2[2];
uniform int uAlphaOp[2];
uniform int uAlphaArg1[2];
uniform int uAlphaArg2[2];
uniform vec4 uTextureFactor;
uniform bool uSpecularAdd;
uniform bool uAlphaTest;
uniform int uAlphaFunc;
uniform int uAlphaRef;
out vec4 fragColor;

vec4 argument(int a, vec4 current, vec4 tex) {
  int which = a & 15;
  vec4 v = which == 0 ? vColor0 : which == 1 ? current : which == 2 ? tex : which == 3 ? uTextureFactor : vColor1;
  if ((a & 32) != 0) v = v.aaaa;
  if ((a & 16) != 0) v = vec4(1.0) - v;
  return v;
}

vec4 combine(int op, vec4 a, vec4 b, vec4 current, vec4 tex) {
  if (op == 2) return a;
  if (op == 3) return b;
  if (op == 4) return a * b;
  if (op == 5) return a * b * 2.0;
  if (op == 6) return a * b * 4.0;
  if (op == 7) return a + b;
  if (op == 8) return a + b - 0.5;
  if (op == 9) return (a + b - 0.5) * 2.0;
  if (op == 10) return a - b;
  if (op == 11) return a + b - a * b;
  if (op == 12) return mix(b, a, vColor0.a);
  if (op == 13) return mix(b, a, tex.a);
  if (op == 14) return mix(b, a, uTextureFactor.a);
  if (op == 16) return mix(b, a, current.a);
  return a;
}

bool passes(int a) {
  int r = uAlphaRef;
  if (uAlphaFunc == 1) return false;
  if (uAlphaFunc == 2) return a < r;
  if (uAlphaFunc == 3) return a == r;
  if (uAlphaFunc == 4) return a <= r;
  if (uAlphaFunc == 5) return a > r;
  if (uAlphaFunc == 6) return a != r;
  if (uAlphaFunc == 7) return a >= r;
  return true;
}

void main() {
  vec4 current = vColor0;
  for (int s = 0; s < 2; ++s) {
    if (uColorOp[s] == 1) break;
    vec4 tex = s == 0 ? texture(uTexture0, vTex0.xy) : texture(uTexture1, vTex1.xy);
    vec3 rgb = clamp(combine(uColorOp[s], argument(uColorArg1[s], current, tex), argument(uColorArg2[s], current, tex), current, tex).rgb, 0.0, 1.0);
    float alpha = current.a;
    if (uAlphaOp[s] != 1)
      alpha = clamp(combine(uAlphaOp[s], argument(uAlphaArg1[s], current, tex), argument(uAlphaArg2[s], current, tex), current, tex).a, 0.0, 1.0);
    current = vec4(rgb, alpha);
  }
  if (uSpecularAdd) current.rgb = clamp(current.rgb + vColor1.rgb, 0.0, 1.0);
  if (uAlphaTest && !passes(int(floor(current.a * 255.0 + 0.5)))) discard;
  fragColor = current;
}
)";

// ------------------------------------------------------------------ program keys
// The combiner and alpha-test states that shape the fragment work, reduced
// so that states the general shader treats alike give the same key.
struct sFragmentKey
{
    uint8_t stages = 0;  // stages before the first disabled colour op (0..2)
    // Entries past the enabled stages stay zero, so leftover settings of a disabled stage do not
    // lead to a second, identical shader.
    uint8_t colorOp[2] = {0, 0}, colorArg1[2] = {0, 0}, colorArg2[2] = {0, 0};
    uint8_t alphaOp[2] = {0, 0}, alphaArg1[2] = {0, 0}, alphaArg2[2] = {0, 0};
    uint8_t specular = 0;
    uint8_t alphaFunc = 0;  // 0: no test
    uint8_t general = 0;    // the uniform-driven shader
    uint8_t affine = 0;     // inputs interpolated without perspective (w is 1 everywhere)
    uint8_t quads = 0;      // inputs worked out per pixel for sprites drawn as points

    // Both comparisons go through this tuple. A new field that changes the generated source must
    // be added here as well, or two different shaders would share one map entry.
    auto tie() const
    {
        return std::tie(general, affine, quads, stages, colorOp[0], colorArg1[0], colorArg2[0], alphaOp[0], alphaArg1[0], alphaArg2[0],
                        colorOp[1], colorArg1[1], colorArg2[1], alphaOp[1], alphaArg1[1], alphaArg2[1], specular, alphaFunc);
    }
    bool operator<(const sFragmentKey& o) const { return tie() < o.tie(); }
    bool operator==(const sFragmentKey& o) const { return tie() == o.tie(); }
};

// Ops the general shader knows keep their value; any other acts as SELECTARG1.
uint8_t canonicalOp(uint32_t op)
{
    // In the general shader's combine(), 14 mixes by the texture factor and 16 by the current
    // alpha, while 15 and unknown values fall through to the first argument. The key folds them
    // together the same way.
    return (op >= TOP_DISABLE && op <= TOP_BLENDFACTORALPHA) || op == TOP_BLENDCURRENTALPHA ? static_cast<uint8_t>(op)
                                                                                            : static_cast<uint8_t>(TOP_SELECTARG1);
}

// The modifier bits and the source; sources past the specular colour read it.
uint8_t canonicalArg(uint32_t arg)
{
    // Clamping the source also keeps argumentCode inside its five-entry name table, whatever value
    // the state holds.
    const uint32_t source = std::min<uint32_t>(arg & TA_SELECTMASK, TA_SPECULAR);
    return static_cast<uint8_t>((arg & (TA_COMPLEMENT | TA_ALPHAREPLICATE)) | source);
}

// Builds the fragment half of a program key from the current state. Settings without effect on the
// result are dropped, so that states which look alike on screen share one compiled program; affine
// and quads are filled in later by programForDraw.
sFragmentKey fragmentKeyOf(const sRDState& state)
{
    sFragmentKey k;
    for (unsigned s = 0; s < 2; ++s) {
        const uint32_t* t = state.stageStates[s];
        const uint8_t colorOp = canonicalOp(t[TSS_COLOROP]);
        // The first disabled colour op ends the chain, as the break in the general shader does.
        // With stage 0 modulating and stage 1 disabled, stages is 1, whatever the arguments of
        // stage 1 say.
        if (colorOp == TOP_DISABLE)
            break;
        k.stages = static_cast<uint8_t>(s + 1);
        k.colorOp[s] = colorOp;
        k.colorArg1[s] = canonicalArg(t[TSS_COLORARG1]);
        k.colorArg2[s] = canonicalArg(t[TSS_COLORARG2]);
        k.alphaOp[s] = canonicalOp(t[TSS_ALPHAOP]);
        // A disabled alpha op passes the current alpha on, so its arguments are left at zero.
        if (k.alphaOp[s] != TOP_DISABLE) {
            k.alphaArg1[s] = canonicalArg(t[TSS_ALPHAARG1]);
            k.alphaArg2[s] = canonicalArg(t[TSS_ALPHAARG2]);
        }
    }
    const uint32_t* rs = state.renderStates;
    k.specular = rs[RS_SPECULARENABLE] ? 1 : 0;
    const uint32_t func = rs[RS_ALPHAFUNC];
    // Just the comparisons that can reject a pixel enter the key. CMP_ALWAYS and values outside
    // the known range count as no test, which matches passes() returning true for them; the
    // reference value stays a uniform.
    k.alphaFunc = rs[RS_ALPHATESTENABLE] && func >= CMP_NEVER && func < CMP_ALWAYS ? static_cast<uint8_t>(func) : 0;
    return k;
}

// Tells whether a stage needs its texture sampled. Blending by texture alpha reads the texture
// even when neither argument names it. An argument the op ignores still counts, which costs at
// most an unused sample.
bool readsTexture(uint8_t op, uint8_t arg1, uint8_t arg2)
{
    return op == TOP_BLENDTEXTUREALPHA || (arg1 & TA_SELECTMASK) == TA_TEXTURE || (arg2 & TA_SELECTMASK) == TA_TEXTURE;
}

// One combiner argument of stage s as GLSL: its .rgb (or .a for alpha),
// alpha-replicated and complemented as the general shader does.
std::string argumentCode(uint8_t arg, unsigned s, bool alpha)
{
    // The texture entry is null because its name carries the stage number; the test for TA_TEXTURE
    // on the next line keeps that entry from being read.
    static const char* const sources[] = {"vColor0", "current", nullptr, "uTextureFactor", "vColor1"};
    std::string v = (arg & TA_SELECTMASK) == TA_TEXTURE ? "tex" + std::to_string(s) : sources[arg & TA_SELECTMASK];
    // For alpha the replicate bit changes nothing, since .a is taken anyway. For colour, a
    // complemented texture argument of stage 1 becomes "(vec3(1.0) - tex1.rgb)", and with
    // replication "(vec3(1.0) - tex1.aaa)".
    if (alpha) {
        v += ".a";
        if (arg & TA_COMPLEMENT)
            v = "(1.0 - " + v + ")";
    } else {
        v += (arg & TA_ALPHAREPLICATE) ? ".aaa" : ".rgb";
        if (arg & TA_COMPLEMENT)
            v = "(vec3(1.0) - " + v + ")";
    }
    return v;
}

// Turns one op into a GLSL expression. Arguments arrive as a swizzled name or a bracketed term, so
// they can be joined without more brackets, and the caller wraps the result in clamp(). Modulating
// texture by diffuse in stage 0 gives "tex0.rgb * vColor0.rgb". The formulas must stay equal to
// combine() in the general shader, which stands in when a specialised program does not build.
std::string combineCode(uint8_t op, uint8_t arg1, uint8_t arg2, unsigned s, bool alpha)
{
    const std::string a = argumentCode(arg1, s, alpha), b = argumentCode(arg2, s, alpha);
    switch (op) {
    case TOP_SELECTARG2: return b;
    case TOP_MODULATE: return a + " * " + b;
    case TOP_MODULATE2X: return a + " * " + b + " * 2.0";
    case TOP_MODULATE4X: return a + " * " + b + " * 4.0";
    case TOP_ADD: return a + " + " + b;
    case TOP_ADDSIGNED: return a + " + " + b + " - 0.5";
    // The brackets matter here: the bias of 0.5 is taken off before doubling.
    case TOP_ADDSIGNED2X: return "(" + a + " + " + b + " - 0.5) * 2.0";
    case TOP_SUBTRACT: return a + " - " + b;
    case TOP_ADDSMOOTH: return a + " + " + b + " - " + a + " * " + b;
    // mix(b, a, t) is a * t + b * (1 - t), so the first argument shows fully at an alpha of 1. The
    // other blend ops differ just in where t comes from.
    case TOP_BLENDDIFFUSEALPHA: return "mix(" + b + ", " + a + ", vColor0.a)";
    case TOP_BLENDTEXTUREALPHA: return "mix(" + b + ", " + a + ", tex" + std::to_string(s) + ".a)";
    case TOP_BLENDFACTORALPHA: return "mix(" + b + ", " + a + ", uTextureFactor.a)";
    case TOP_BLENDCURRENTALPHA: return "mix(" + b + ", " + a + ", current.a)";
    // TOP_SELECTARG1 lands here; canonicalOp has already turned unknown ops into it.
    default: return a;
    }
}

// Straight-line GLSL for the key: only the configured stages, ops and test.
std::string fragmentSource(const sFragmentKey& k)
{
    // The body is generated before the declarations because its text decides which uniforms have
    // to be declared.
    std::string body;
    for (unsigned s = 0; s < k.stages; ++s) {
        const bool alpha = k.alphaOp[s] != TOP_DISABLE;
        const std::string n = std::to_string(s);
        // Colour and alpha of a stage share one sample, declared if either of them reads the
        // texture.
        if (readsTexture(k.colorOp[s], k.colorArg1[s], k.colorArg2[s]) ||
            (alpha && readsTexture(k.alphaOp[s], k.alphaArg1[s], k.alphaArg2[s])))
            body += "  vec4 tex" + n + " = texture(uTexture" + n + ", vTex" + n + ".xy);\n";
        // The colour goes into a variable of its own instead of straight into current, because the
        // alpha expression after it must still see the previous stage's result.
        body += "  vec3 rgb" + n + " = clamp(" + combineCode(k.colorOp[s], k.colorArg1[s], k.colorArg2[s], s, false) +
                ", 0.0, 1.0);\n";
        if (alpha)
            body += "  float alpha" + n + " = clamp(" + combineCode(k.alphaOp[s], k.alphaArg1[s], k.alphaArg2[s], s, true) +
                    ", 0.0, 1.0);\n";
        // Both halves are replaced together. With alpha disabled the previous alpha is carried on,
        // as in the general shader.
        body += "  current = vec4(rgb" + n + ", " + (alpha ? "alpha" + n : std::string("current.a")) + ");\n";
    }
    // Searching the finished text catches the factor both as an argument and as a blend weight,
    // without repeating the op tables here.
    const bool factor = body.find("uTextureFactor") != std::string::npos;
    if (k.specular)
        body += "  current.rgb = clamp(current.rgb + vColor1.rgb, 0.0, 1.0);\n";
    // A test that rejects everything needs no reference value, which is why uAlphaRef is declared
    // further down just for functions above CMP_NEVER.
    if (k.alphaFunc == CMP_NEVER) {
        body += "  discard;\n";
    } else if (k.alphaFunc != 0) {
        // Indexed by the comparison function. The first two entries are placeholders for no test
        // and CMP_NEVER, which the conditions above keep away from this table.
        static const char* const tests[] = {"", "", "<", "==", "<=", ">", "!=", ">="};
        // Alpha is rounded to a byte before comparing, as in the general shader: 0.5 becomes 128,
        // so a "greater than 127" test passes. Comparing floats would shift the limit by a
        // fraction of a step.
        body += "  if (!(int(floor(current.a * 255.0 + 0.5)) " + std::string(tests[k.alphaFunc]) + " uAlphaRef)) discard;\n";
    }
    std::string source = "#version 330 core\n";
    std::string start;
    if (k.quads) {
        // A pixel outside the sprite's parallelogram is not the sprite's;
        // the sides at s and t of 1 belong to the neighbours, as a shared
        // triangle edge belongs to one side only.
        // A point is clipped to the clip rectangle here as well as by the
        // scissor test: Mesa's software rasterizer lets points reach a row
        // past the scissor's edge, which blended a sprite straddling a
        // partial frame's rectangle twice there.
        source += "flat in vec4 vColor0;\nflat in vec4 vColor1;\nflat in vec2 qCorner;\nflat in vec4 qInverse;\n"
                  "flat in vec4 qTex0;\nflat in vec4 qTex1;\nuniform vec4 uClip;\n";
        // The locals vTex0 and vTex1 take the names of the usual varyings, so the stage code above
        // works unchanged. With texture coordinates (0, 0) at corner 0 and (1, 1) at corner 3, a
        // pixel at st (0.25, 0.5) samples exactly there.
        start = "  if (any(lessThan(gl_FragCoord.xy, uClip.xy)) || any(greaterThanEqual(gl_FragCoord.xy, uClip.zw))) discard;\n"
                "  vec2 d = gl_FragCoord.xy - qCorner;\n"
                "  vec2 st = vec2(dot(qInverse.xy, d), dot(qInverse.zw, d));\n"
                "  if (st.x < 0.0 || st.x >= 1.0 || st.y < 0.0 || st.y >= 1.0) discard;\n"
                "  vec4 vTex0 = vec4(mix(qTex0.xy, qTex0.zw, st), 0.0, 1.0);\n"
                "  vec4 vTex1 = vec4(mix(qTex1.xy, qTex1.zw, st), 0.0, 1.0);\n";
    } else {
        // The interpolation must agree with the VARYING definition chosen in fixedVertexSource, as
        // both follow from the same affine bit.
        const std::string in = k.affine ? "noperspective in vec4 " : "in vec4 ";
        source += in + "vColor0;\n" + in + "vColor1;\n" + in + "vTex0;\n" + in + "vTex1;\n";
    }
    source += "uniform sampler2D uTexture0;\n"
              "uniform sampler2D uTexture1;\n";
    // Uniforms are declared only when the body uses them; a use without a declaration would not
    // compile.
    if (factor)
        source += "uniform vec4 uTextureFactor;\n";
    if (k.alphaFunc > CMP_NEVER)
        source += "uniform int uAlphaRef;\n";
    source += "out vec4 fragColor;\n\nvoid main() {\n";
    // The sprite prologue comes before the first read of the inputs: it discards pixels outside
    // the sprite and defines the texture coordinates the stages need.
    source += start;
    source += "  vec4 current = vColor0;\n";
    source += body;
    source += "  fragColor = current;\n}\n";
    return source;
}

// Vertex-side switches of the fixed vertex shader, as bits.
enum : uint32_t
{
    // The bits form the lower 32 bits of a vertex shader id, and fixedVertexSource turns them back
    // into #defines. A new bit that alters the source therefore gets its own compiled shader
    // without further work.
    VK_PRETRANSFORMED = 1,
    VK_NORMAL = 2,
    VK_DIFFUSE = 4,
    VK_SPECULAR = 8,
    VK_LIGHTING = 16,
    VK_TEX_INDEX0 = 32,
    VK_TEX_INDEX1 = 64,
    VK_AFFINE = 128,  // world, view and projection keep w at 1
    VK_QUADS = 256,   // small sprites drawn as points (see QUAD_VERTEX_BODY)
    // The top bit of 32, so it stays clear of TRANSLATED, which starts one bit higher.
    VK_GENERAL = 0x80000000u,  // the uniform-driven fixed vertex shader
};

// Collects what the fixed vertex shader has to branch on into a key. Values that merely feed its
// arithmetic, such as matrices and materials, stay uniforms and cause no recompilation.
uint32_t fixedVertexKeyOf(const sRDState& state)
{
    const sFVFLayout l = sFVFLayout::of(state.vertexShader);
    uint32_t k = 0;
    if (l.pretransformed)
        k |= VK_PRETRANSFORMED;
    if (l.normal >= 0)
        k |= VK_NORMAL;
    if (l.diffuse >= 0)
        k |= VK_DIFFUSE;
    if (l.specular >= 0)
        k |= VK_SPECULAR;
    // Vertices already in screen space are not lit. The shader has the same condition, so leaving
    // the bit out avoids a second program with the same effect.
    if (state.renderStates[RS_LIGHTING] && !l.pretransformed)
        k |= VK_LIGHTING;
    // The low three bits select a coordinate set. The shaders know two sets, so any value but 0
    // reads the second one.
    if (state.stageStates[0][TSS_TEXCOORDINDEX] & 7)
        k |= VK_TEX_INDEX0;
    if (state.stageStates[1][TSS_TEXCOORDINDEX] & 7)
        k |= VK_TEX_INDEX1;
    // With w 1 at every vertex, interpolating with perspective gives the
    // same values at a higher price per pixel (the 2D passes draw so).
    auto affine = [](const sRDMatrix& m) { return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f; };
    // A last column of (0, 0, 0, 1) survives multiplication, so when the three matrices have it,
    // their product keeps w at 1 too.
    if (!l.pretransformed && affine(state.world) && affine(state.view) && affine(state.projection))
        k |= VK_AFFINE;
    return k;
}

// Assembles the source for a fixed key: version line, switches, then one of the two shader bodies.
// The general key gets no FIXED_KEY, which leaves the switches as uniforms.
std::string fixedVertexSource(uint32_t key)
{
    std::string source = "#version 330 core\n";
    if (!(key & VK_GENERAL)) {
        auto flag = [&](const char* name, uint32_t bit) {
            source += std::string("#define ") + name + ((key & bit) ? " true\n" : " false\n");
        };
        source += "#define FIXED_KEY\n";
        flag("PRETRANSFORMED", VK_PRETRANSFORMED);
        flag("HAS_NORMAL", VK_NORMAL);
        flag("HAS_DIFFUSE", VK_DIFFUSE);
        flag("HAS_SPECULAR", VK_SPECULAR);
        flag("LIGHTING", VK_LIGHTING);
        source += std::string("#define TEX_INDEX0 ") + ((key & VK_TEX_INDEX0) ? "1\n" : "0\n");
        source += std::string("#define TEX_INDEX1 ") + ((key & VK_TEX_INDEX1) ? "1\n" : "0\n");
    }
    // The sprite body needs the HAS_DIFFUSE and TEX_INDEX defines from above, so VK_QUADS does not
    // go together with VK_GENERAL; drawsAsPoints refuses when only general programs are allowed.
    if (key & VK_QUADS)
        return source + QUAD_VERTEX_BODY;
    // The vertex body declares its outputs through the VARYING macro, so one text serves both ways
    // of interpolating.
    source += (key & VK_AFFINE) && !(key & VK_GENERAL) ? "#define VARYING noperspective out\n" : "#define VARYING out\n";
    return source + FIXED_VERTEX_BODY;
}

// Vertex shader ids in the program table: fixed keys as they are, translated
// shaders above 2^32.
constexpr uint64_t TRANSLATED = 1ull << 32;

// Uniforms the device sets, by slot.
enum eUniform
{
    // Slots index both UNIFORM_NAMES and sProgramInfo::location; a new slot must be inserted at
    // the same place in the name table.
    U_PIXEL_OFFSET,
    U_POINT_SIZE,
    U_TEXTURE_FACTOR,
    U_SPECULAR_ADD,
    U_ALPHA_TEST,
    U_ALPHA_FUNC,
    U_ALPHA_REF,
    // These six combiner slots must stay consecutive and in this order: setCommonUniforms reaches
    // them as U_COLOR_OP + i, in step with its list of stage states.
    U_COLOR_OP,
    U_COLOR_ARG1,
    U_COLOR_ARG2,
    U_ALPHA_OP,
    U_ALPHA_ARG1,
    U_ALPHA_ARG2,
    U_TEX_INDEX,
    U_WORLD_VIEW,
    U_PROJECTION,
    U_NORMAL_MATRIX,
    U_PRETRANSFORMED,
    U_SCREEN,
    U_HAS_NORMAL,
    U_HAS_DIFFUSE,
    U_HAS_SPECULAR,
    U_LIGHTING,
    U_COLOR_VERTEX,
    U_NORMALIZE,
    U_DIFFUSE_SOURCE,
    U_AMBIENT_SOURCE,
    U_EMISSIVE_SOURCE,
    U_GLOBAL_AMBIENT,
    U_MAT_DIFFUSE,
    U_MAT_AMBIENT,
    U_MAT_EMISSIVE,
    U_LIGHT_COUNT,
    U_LIGHT_TYPE,
    U_LIGHT_DIFFUSE,
    U_LIGHT_AMBIENT,
    U_LIGHT_POSITION,
    U_LIGHT_DIRECTION,
    U_LIGHT_ATTENUATION,
    U_LIGHT_SPOT,
    U_CLIP,
    U_CONSTANTS,
    U_COUNT
};
// One name per slot, in enum order. A name the linked program does not use yields location -1,
// which GL ignores on upload, so the setters can send the same set to each program without asking
// what it contains.
const char* const UNIFORM_NAMES[U_COUNT] = {
    "uPixelOffset",  "uPointSize",     "uTextureFactor",   "uSpecularAdd",    "uAlphaTest",      "uAlphaFunc",
    "uAlphaRef",     "uColorOp",       "uColorArg1",       "uColorArg2",      "uAlphaOp",        "uAlphaArg1",
    "uAlphaArg2",    "uTexIndex",      "uWorldView",       "uProjection",     "uNormalMatrix",   "uPretransformed",
    "uScreen",       "uHasNormal",     "uHasDiffuse",      "uHasSpecular",    "uLighting",       "uColorVertex",
    "uNormalize",    "uDiffuseSource", "uAmbientSource",   "uEmissiveSource", "uGlobalAmbient",  "uMatDiffuse",
    "uMatAmbient",   "uMatEmissive",   "uLightCount",      "uLightType",      "uLightDiffuse",   "uLightAmbient",
    "uLightPosition", "uLightDirection", "uLightAttenuation", "uLightSpot",    "uClip",  "c",
};

// Uniform values as last uploaded to a program (all 4-byte fields, so they
// compare bytewise).
struct sCommonValues
{
    float pixelOffset[2];
    float pointSize;
    float textureFactor[4];
    int32_t specularAdd, alphaTest, alphaFunc, alphaRef;
    // First index the stage state in the order of the U_COLOR_OP slots, second index the stage, so
    // that each row uploads as one two-element array.
    int32_t combiner[6][2];
    int32_t texIndex[2];
    float clip[4];  // the pixels a sprite drawn as a point may fill: x1, y1, x2, y2 from the bottom
};

struct sFixedValues
{
    // The matrices are held in the memory order GL expects, ready to upload without transposing.
    float worldView[16], projection[16], normal[9];
    float screen[2];
    int32_t pretransformed, hasNormal, hasDiffuse, hasSpecular, lighting, colorVertex, normalize;
    int32_t diffuseSource, ambientSource, emissiveSource;
    float globalAmbient[4], matDiffuse[4], matAmbient[4], matEmissive[4];
    int32_t lightCount;
    // Entries are packed: they count the enabled lights, not the light slots of the device. The
    // GLSL arrays hold 8 entries, so RD_MAX_LIGHTS must not exceed that.
    int32_t lightType[RD_MAX_LIGHTS];
    float lightDiffuse[RD_MAX_LIGHTS][4], lightAmbient[RD_MAX_LIGHTS][4], lightAttenuation[RD_MAX_LIGHTS][4];
    float lightPosition[RD_MAX_LIGHTS][3], lightDirection[RD_MAX_LIGHTS][3], lightSpot[RD_MAX_LIGHTS][3];
};

// Unpacks a 0xAARRGGBB colour into red, green, blue, alpha from 0 to 1: 0x80FF0000 gives (1, 0, 0,
// 0.502).
void colorOf(uint32_t argb, float out[4])
{
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

void colorOf(const sRDColor& c, float out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Binds a device buffer's GL buffer and brings it up to date: all of it the
// first time, afterwards only the bytes written since. When a discarding
// lock let go of the rest, the buffer is mapped with its contents
// invalidated, so no draw still reading the old ones holds the copy up and
// the driver need not make new storage (a software rasterizer would
// allocate and fault in fresh pages for every frame's sprites).
template <class Buffer>
void bindAndUpload(GLenum target, Buffer* b)
{
    // The GL name is made on first use. A backend size of 0 then differs from the size of a buffer
    // with contents, which sends the first upload through the full glBufferData path.
    if (!b->backendName) {
        glGenBuffers(1, &b->backendName);
        b->backendSize = 0;
    }
    // Binding happens even when nothing has to be uploaded, because the attribute pointers or the
    // indexed draw that follow take whatever buffer is bound.
    glBindBuffer(target, b->backendName);
    if (b->uploadedVersion == b->version())
        return;
    const std::vector<uint8_t>& data = b->data();
    // New storage is needed when the size differs; the whole contents go along, so the dirty range
    // does not matter in this case.
    if (b->backendSize != data.size()) {
        glBufferData(target, static_cast<GLsizeiptr>(data.size()), data.data(), GL_DYNAMIC_DRAW);
        b->backendSize = static_cast<uint32_t>(data.size());
    } else if (b->dirtyEnd() > b->dirtyBegin()) {
        const GLintptr begin = static_cast<GLintptr>(b->dirtyBegin());
        const GLsizeiptr length = static_cast<GLsizeiptr>(b->dirtyEnd() - b->dirtyBegin());
        bool written = false;
        // Invalidating drops the bytes outside the mapped range as well, so only a buffer whose
        // old contents were given up may take this way.
        if (b->discarded()) {
            if (void* mapped = glMapBufferRange(target, begin, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)) {
                std::memcpy(mapped, data.data() + begin, static_cast<size_t>(length));
                // If the store was lost, written stays false and the same range is sent once more
                // below.
                written = glUnmapBuffer(target) == GL_TRUE;  // false: the store was lost while mapped
            } else {
                // Mapping failed: fresh storage without contents achieves the same separation from
                // draws still in flight, and the range is then filled by glBufferSubData.
                glBufferData(target, static_cast<GLsizeiptr>(data.size()), nullptr, GL_DYNAMIC_DRAW);
            }
        }
        // Reached with written false for an ordinary partial change too, where the bytes outside
        // the dirty range have to survive.
        if (!written)
            glBufferSubData(target, begin, length, data.data() + begin);
    }
    b->uploaded();
}

GLenum primitive(uint32_t type)
{
    // Unlisted types are drawn as a triangle fan.
    switch (type) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLELIST: return GL_TRIANGLES;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
    }
}

GLenum blendFactor(uint32_t b)
{
    switch (b) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    // Factors without a case act as one.
    default: return GL_ONE;
    }
}

GLenum blendEquation(uint32_t op)
{
    switch (op) {
    case BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case BLENDOP_MIN: return GL_MIN;
    case BLENDOP_MAX: return GL_MAX;
    // Plain addition, also for unknown values, is the neutral choice that GL starts with.
    default: return GL_FUNC_ADD;
    }
}

GLint addressMode(uint32_t a)
{
    switch (a) {
    case TADDRESS_WRAP: return GL_REPEAT;
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // Clamping is the answer for its own mode and for unknown ones.
    default: return GL_CLAMP_TO_EDGE;
    }
}

// Row-vector product a * b of two row-major matrices.
sRDMatrix multiply(const sRDMatrix& a, const sRDMatrix& b)
{
    // Row vectors meet the left matrix first: multiply(world, view) takes a point through world
    // and then through view. Swapping the operands would apply them in the wrong order.
    sRDMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// The matrix that takes normals along with the 3x3 part of m (the inverse
// transpose), laid out for a GLSL mat3 applied to column vectors.
void normalMatrix(const sRDMatrix& m, float out[9])
{
    // The nine letters name the upper 3x3 part row by row, so that the cofactors below can be
    // checked against the usual formula.
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    // Expansion along the first row; the cofactors come back divided by this value.
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A matrix that flattens space has no inverse. The scale of 0 makes the result all zeros
    // instead of infinities. For a stretch by 2 along x the determinant is 2 and the x entry comes
    // out as 0.5, which keeps normals perpendicular to the stretched surface.
    const float s = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Inverse of the row-major 3x3 M (row vectors): n' = n * inverse(M)^T.
    const float inv[3][3] = {{(e * i - f * h) * s, (c * h - b * i) * s, (b * f - c * e) * s},
                             {(f * g - d * i) * s, (a * i - c * g) * s, (c * d - a * f) * s},
                             {(d * h - e * g) * s, (b * g - a * h) * s, (a * e - b * d) * s}};
    // n' (row) = n * inv^T  ->  column form n' = inv * n, so the GLSL matrix is
    // inv in column-major order.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            out[col * 3 + row] = inv[row][col];
}

// Compiles one shader and returns its name, or 0 after storing the log in error, if given. The
// failed shader object is deleted here, so a caller has nothing to clean up.
GLuint compile(GLenum type, const std::string& source, std::string* error)
{
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer logs are cut to fit; GL ends the text with a zero inside the given size.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error)
            *error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct sProgramKey
{
    // A fixed vertex key, or TRANSLATED combined with the handle of a created shader; the two
    // ranges do not overlap.
    uint64_t vertex;
    sFragmentKey fragment;
    // Orders by vertex id first and by fragment key within it. programForDraw also derives
    // equality from it: two keys are equal when neither is less than the other.
    bool operator<(const sProgramKey& o) const { return vertex != o.vertex ? vertex < o.vertex : fragment < o.fragment; }
};

} // namespace

// One linked program, its uniform locations and what was last uploaded to it.
struct cGLRenderDevice::sProgramInfo
{
    // GL keeps uniform values per program object, so the last uploaded values are remembered here
    // and not in the device-wide cache. Switching programs back and forth then needs no new
    // upload.
    GLuint program = 0;
    GLint location[U_COUNT] = {};
    // Until a group has been uploaded once its copy below means nothing; the flag forces the first
    // upload even when the wanted values happen to be all zeros like the fresh copy.
    bool commonValid = false, fixedValid = false, constantsValid = false;
    sCommonValues common = {};
    sFixedValues fixed = {};
    float constants[RD_MAX_CONSTANTS][4] = {};
};

// Compiled shaders and linked programs, made when first needed. A failed
// build is remembered (as 0 or null) so it is not tried again every draw.
struct cGLRenderDevice::sPrograms
{
    // Shaders are stored apart from programs, since one fragment shader may be linked with several
    // vertex shaders and the other way round.
    std::map<uint64_t, GLuint> vertexShaders;
    std::map<sFragmentKey, GLuint> fragmentShaders;
    // The infos sit behind pointers, so sProgramInfo addresses stay valid while the map grows;
    // they end when deletePrograms erases the entry.
    std::map<sProgramKey, std::unique_ptr<sProgramInfo>> programs;
    std::string lastError;
    // The program of the last lookup.
    bool haveLast = false;
    // Meaningful only while haveLast is true. last points into programs, so erasing entries has to
    // clear it.
    sProgramKey lastKey{};
    sProgramInfo* last = nullptr;

    // Looks up or compiles the fragment shader for a key. The result is stored even when it is 0,
    // so the second request for a broken key returns at once.
    GLuint fragmentShader(const sFragmentKey& key)
    {
        auto it = fragmentShaders.find(key);
        if (it != fragmentShaders.end())
            return it->second;
        const std::string source = key.general ? std::string(GENERAL_FRAGMENT) : fragmentSource(key);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, source, &lastError);
        fragmentShaders[key] = fs;
        return fs;
    }

    // Fixed keys are compiled on demand; translated shaders are compiled when created.
    GLuint vertexShader(uint64_t id)
    {
        auto it = vertexShaders.find(id);
        if (it != vertexShaders.end())
            return it->second;
        // A translated shader cannot be made from its id, since its source is known to
        // onShaderCreated alone, which puts the compiled shader into this table. An unknown one is
        // therefore a failure.
        if (id & TRANSLATED)
            return 0;
        const GLuint vs = compile(GL_VERTEX_SHADER, fixedVertexSource(static_cast<uint32_t>(id)), &lastError);
        vertexShaders[id] = vs;
        return vs;
    }

    // The program for the pair (null when it does not build); glUseProgram
    // is left on a newly linked program.
    sProgramInfo* find(uint64_t vertex, const sFragmentKey& fragment)
    {
        // Returns the linked program for a pair, building it on the first request. Both shaders
        // come from their own tables, so a new pair often costs just the link.
        const sProgramKey key{vertex, fragment};
        auto it = programs.find(key);
        if (it != programs.end())
            return it->second.get();
        std::unique_ptr<sProgramInfo> info;
        const GLuint vs = vertexShader(vertex);
        // Without a vertex shader the pair is lost anyway, so no time goes into compiling the
        // other half.
        const GLuint fs = vs ? fragmentShader(fragment) : 0;
        if (vs && fs) {
            const GLuint p = glCreateProgram();
            glAttachShader(p, vs);
            glAttachShader(p, fs);
            glLinkProgram(p);
            // Detached shaders are no longer tied to this program: deletePrograms can delete them
            // independently of it, and they remain usable for further links.
            glDetachShader(p, vs);
            glDetachShader(p, fs);
            GLint ok = 0;
            glGetProgramiv(p, GL_LINK_STATUS, &ok);
            if (ok) {
                info = std::make_unique<sProgramInfo>();
                info->program = p;
                // Needed for the glUniform1i calls below, which act on the program in use. The
                // device's record of the current program is stale after this, so callers reset
                // m_cache.program.
                glUseProgram(p);
                // The samplers are tied to texture units 0 and 1 once and for good; bindTextures
                // puts the texture of each stage on the unit with the same number.
                glUniform1i(glGetUniformLocation(p, "uTexture0"), 0);
                glUniform1i(glGetUniformLocation(p, "uTexture1"), 1);
                // Locations are fixed once a program is linked, so asking by name happens here and
                // not during draws.
                for (int u = 0; u < U_COUNT; ++u)
                    info->location[u] = glGetUniformLocation(p, UNIFORM_NAMES[u]);
            } else {
                char log[2048] = {};
                glGetProgramInfoLog(p, sizeof log, nullptr, log);
                lastError = log;
                glDeleteProgram(p);
            }
        }
        sProgramInfo* result = info.get();
        // A null entry is stored on failure too. It is what keeps a broken combination from being
        // compiled again, and what failedProgramCount counts.
        programs[key] = std::move(info);
        return result;
    }
};

// ------------------------------------------------------------------ device
cGLRenderDevice::cGLRenderDevice(const sPresentParams& params, const sDeviceCaps& caps, const sDisplayMode& mode,
                                 SDL_Window* window, void* context)
    : cRenderDeviceBase(params, caps, mode), m_window(window), m_context(context), m_programs(new sPrograms)
{
    // Steps that cannot be done put a reason into m_why and return early; createDeviceOnSDLWindow
    // then sees an invalid device, reports the reason and releases it.
    if (!makeCurrent()) {
        m_why = std::string("cannot make the GL context current: ") + SDL_GetError();
        return;
    }
    // The library encodes the version as ten times the major plus the minor number, so 33 stands
    // for 3.3.
    if (epoxy_gl_version() < 33) {
        m_why = "OpenGL 3.3 is required";
        return;
    }
    // Decides whether uploadTexture may hand compressed blocks to the driver or has to unpack them
    // on the CPU.
    m_s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The limit asked from the live context replaces the figure getDeviceCaps gave before a
    // context existed.
    m_caps.maxTextureWidth = m_caps.maxTextureHeight = static_cast<uint32_t>(maxSize);

    glGenVertexArrays(1, &m_vao);
    // A core profile draws only with a vertex array object bound. This single one stays bound for
    // the device's life, so m_cache can track which attributes are enabled in it.
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_scratchVbo);
    // Sampler objects override a texture's own filter and wrap settings. That suits a state model
    // in which filtering belongs to the stage, and one texture may be used by both stages with
    // different settings.
    glGenSamplers(2, m_samplers);
    glBindSampler(0, m_samplers[0]);
    glBindSampler(1, m_samplers[1]);
    glGenTextures(1, &m_white);
    // A stage without a texture samples this white pixel instead, so modulating with it leaves the
    // colour as it was.
    glBindTexture(GL_TEXTURE_2D, m_white);
    const uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    // Limits the chain to the one level there is; otherwise a mipmapping filter would make the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The general programs must build; the specialised ones fall back to them.
    sFragmentKey general;
    general.general = 1;
    // Building the pair here means the fallback of programForDraw for fixed-function draws is
    // known to exist before the first frame.
    if (!m_programs->find(VK_GENERAL, general)) {
        m_why = "fixed-function shaders do not build: " + m_programs->lastError;
        return;
    }
    if (!createTargets()) {
        m_why = "cannot create the back buffer";
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    // Lets the vertex shader's gl_PointSize decide the size. Point lists and sprites drawn as
    // points both depend on it.
    glEnable(GL_PROGRAM_POINT_SIZE);
    // A sprite of a run is at most 16 units wide, which a scaled picture
    // may enlarge several times; a point must cover it with its margin.
    GLfloat pointSizes[2] = {0, 0};
    glGetFloatv(GL_POINT_SIZE_RANGE, pointSizes);
    // The sprite shader asks for the longer side of the bounding square plus one, so a limit of
    // 128 covers sprites up to 127 pixels across. With a lower limit m_quadPoints stays false and
    // sprites are drawn as triangles.
    m_pointsFitSprites = pointSizes[1] >= 128.0f;
    m_quadPoints = m_pointsFitSprites;
    // Front faces are clockwise on screen. The back buffer is read top row
    // first, so what GL sees as clockwise is clockwise on screen too.
    glFrontFace(GL_CW);
    // Pixel rows are packed without padding. With GL's default alignment of 4, a row of five
    // three-byte pixels would be taken as 16 bytes long instead of 15, and each following row
    // would slip.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The set-up above called GL directly, past the cache.
    invalidateStateCache();
    // GL keeps an error until it is asked for, so this one query covers the calls since the start
    // of the set-up.
    m_valid = glGetError() == GL_NO_ERROR;
    if (!m_valid)
        m_why = "GL error during set-up";
    // Whatever covered, uncovered or resized the window may have changed what
    // it shows: the next frame is drawn whole.
    const uint32_t windowId = SDL_GetWindowID(m_window);
    // The callback captures this, so the destructor has to remove it before anything else goes.
    // Moving the window, pointer movement in or out and focus changes leave the pixels alone and
    // are let through.
    m_eventObserver = Platform::addEventObserver([this, windowId](const SDL_Event& event) {
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId && event.window.event != SDL_WINDOWEVENT_MOVED &&
            event.window.event != SDL_WINDOWEVENT_ENTER && event.window.event != SDL_WINDOWEVENT_LEAVE &&
            event.window.event != SDL_WINDOWEVENT_FOCUS_GAINED && event.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
            m_pictureKept = false;
    });
}

// Takes things apart in the order they depend on each other: the observer first, then the GL
// objects while the context is still there, and the context last. If the context cannot be made
// current, the GL calls are skipped.
cGLRenderDevice::~cGLRenderDevice()
{
    if (m_eventObserver >= 0)
        Platform::removeEventObserver(m_eventObserver);
    if (m_context && makeCurrent()) {
        // Textures may outlive the device: they take their pixels back
        // before the context that holds them goes.
        fetchAllTextures();
        unbindAll();
        // Must run before the table itself is deleted below, as it walks the table to find the GL
        // names.
        deletePrograms(true, 0);
        destroyTargets();
        glDeleteTextures(1, &m_white);
        glDeleteSamplers(2, m_samplers);
        glDeleteBuffers(1, &m_scratchVbo);
        glDeleteVertexArrays(1, &m_vao);
    }
    delete m_programs;
    // Textures and buffers that outlive the device keep their CPU copies;
    // their GL names die with the context.
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

// Deletes either everything or what belongs to one vertex shader; vertexId does not matter when
// all is true. For a single shader both its linked programs and the shader go, and with them its
// remembered failures.
void cGLRenderDevice::deletePrograms(bool all, uint64_t vertexId)
{
    sPrograms& t = *m_programs;
    for (auto it = t.programs.begin(); it != t.programs.end();) {
        // The programs are matched by the vertex half of their key, so each fragment variant
        // linked with that shader is caught.
        if (!all && it->first.vertex != vertexId) {
            ++it;
            continue;
        }
        if (it->second) {
            // GL may give a deleted name to the next program. Were it left in the cache,
            // executeDraw would take that new program for the one in use and skip glUseProgram.
            if (m_cache.program == it->second->program)
                m_cache.program = ~0u;
            glDeleteProgram(it->second->program);
        }
        it = t.programs.erase(it);
    }
    for (auto it = t.vertexShaders.begin(); it != t.vertexShaders.end();) {
        if (!all && it->first != vertexId) {
            ++it;
            continue;
        }
        if (it->second)
            glDeleteShader(it->second);
        it = t.vertexShaders.erase(it);
    }
    // Fragment shaders belong to no particular vertex shader, so they stay when just one vertex
    // shader goes.
    if (all) {
        for (const auto& f : t.fragmentShaders)
            if (f.second)
                glDeleteShader(f.second);
        t.fragmentShaders.clear();
    }
    // The remembered lookup may point at an entry erased above.
    t.haveLast = false;
    t.last = nullptr;
}

void cGLRenderDevice::invalidateStateCache()
{
    // For use after GL state was changed without going through the cache, as at the end of the
    // set-up and in a reset.
    m_cache = sGLCache();
}

bool cGLRenderDevice::makeCurrent()
{
    // The comparison comes first because this runs before each draw, and asking which context is
    // current is cheaper than switching to it.
    return SDL_GL_GetCurrentContext() == m_context || SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) == 0;
}

// Returns the framebuffer for this frame: 0, the window itself, when its size matches, otherwise
// the off-screen buffer. The choice is made at the first call and holds until present(),
// presentUnchanged() or reset() ends the frame, so a resize in mid-frame cannot split a picture
// over two targets.
uint32_t cGLRenderDevice::drawTarget()
{
    if (!m_frameStarted) {
        // Chosen per frame: the window may have changed size since the last.
        int ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(m_window, &ww, &wh);
        // The sizes must agree to the pixel, measured in drawable pixels and not in window units.
        // An 800x600 back buffer in a window of 1600x1200 pixels goes off-screen and is scaled by
        // present().
        m_intoWindow = !m_forceOffscreen && ww == static_cast<int>(m_params.backBufferWidth) &&
                       wh == static_cast<int>(m_params.backBufferHeight);
        m_frameStarted = true;
    }
    return m_intoWindow ? 0 : m_fbo;
}

bool cGLRenderDevice::createTargets()
{
    // Makes the off-screen back buffer in the size held by m_params and leaves it bound. It has
    // colour alone, with no depth or stencil attachment, which is why clear() has nothing to do
    // for those two.
    glGenFramebuffers(1, &m_fbo);
    glGenRenderbuffers(1, &m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(m_params.backBufferWidth),
                          static_cast<GLsizei>(m_params.backBufferHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, static_cast<GLsizei>(m_params.backBufferWidth), static_cast<GLsizei>(m_params.backBufferHeight));
    glClearColor(0, 0, 0, 1);
    // New renderbuffer storage has undefined contents; the first frame should start from black.
    glClear(GL_COLOR_BUFFER_BIT);
    return ok;
}

void cGLRenderDevice::destroyTargets()
{
    // Unbinding comes first, so nothing keeps drawing to the framebuffer that is about to go.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_fbo)
        glDeleteFramebuffers(1, &m_fbo);
    if (m_colorBuffer)
        glDeleteRenderbuffers(1, &m_colorBuffer);
    // Zero names make a second call harmless, for example when a reset with a new size fails and
    // the device is destroyed afterwards.
    m_fbo = m_colorBuffer = 0;
}

int32_t cGLRenderDevice::reset(const sPresentParams& params)
{
    // Brings window, swap and buffers in line with new parameters and redoes just what really
    // differs. An unchanged size keeps the off-screen buffer, and an unchanged mode also keeps the
    // window's place and the pacer's observations.
    if (!makeCurrent())
        return RDERR_DEVICELOST;
    // Copied before resetCommon runs, because the old values are needed afterwards to tell what
    // changed.
    const sPresentParams before = m_params;
    const int32_t r = resetCommon(params);
    if (rdFailed(r))
        return r;
    // A reset that changes nothing of the window or the buffers (the first
    // frame's, or one after the video options were confirmed unchanged) keeps
    // them: making them again costs a frame's time and would move a window
    // the player placed.
    const bool sameSize = before.backBufferWidth == params.backBufferWidth && before.backBufferHeight == params.backBufferHeight;
    const bool sameMode = sameSize && before.windowed == params.windowed && before.presentationInterval == params.presentationInterval;
    // The old buffer goes here, and its successor is made at the very end by createTargets, after
    // the window has been changed.
    if (!sameSize)
        destroyTargets();
    Platform::Detail::sdlSetFullscreen(m_window, !params.windowed);
    if (params.windowed && !sameMode) {
        // A window the player sized is already the back buffer's size: it
        // stays where it is (and SDL would wait in vain for a resize that
        // changes nothing).
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        if (ww != static_cast<int>(params.backBufferWidth) || wh != static_cast<int>(params.backBufferHeight)) {
            SDL_SetWindowSize(m_window, static_cast<int>(params.backBufferWidth), static_cast<int>(params.backBufferHeight));
            SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    // Reconfiguring starts the back buffer checks and the pacer's watch afresh, which a reset
    // without changes should not cost.
    if (!sameMode)
        configureSwap(params);
    invalidateStateCache();
    // Ends whatever frame was under way: the next draw chooses its target anew, and no earlier
    // picture counts as still showing.
    m_frameStarted = false;
    m_pictureKept = false;
    // With the buffer kept, binding it and setting the viewport leaves GL as createTargets would
    // have done.
    if (sameSize) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glViewport(0, 0, static_cast<GLsizei>(params.backBufferWidth), static_cast<GLsizei>(params.backBufferHeight));
        return RD_OK;
    }
    return createTargets() ? RD_OK : RDERR_INVALIDCALL;
}

// Three presents in a row each mark the bottom-left pixel of the window's back
// buffer with another near-black colour just before the swap; a back buffer
// that is copied to the window (not exchanged with another, not discarded)
// still holds the mark after it. Checking on the game's own frames costs no
// swap of its own at start-up. The mark shows for a frame in place of one
// corner pixel of the picture.
void cGLRenderDevice::markBackBuffer()
{
    // Three neighbouring levels for red, green and blue make the mark hard to confuse with a
    // picture's own pixel; checkBackBufferMark asks for the same level after the swap.
    const uint8_t level = backProbeLevel();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // glClear heeds the scissor but not the viewport, so a one-pixel scissor turns it into writing
    // a single pixel, with no program needed.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    // A masked channel would keep its old value, and the comparison afterwards would fail.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(level / 255.0f, (level + 1) / 255.0f, (level + 2) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void cGLRenderDevice::checkBackBufferMark()
{
    const uint8_t level = backProbeLevel();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // After the swap, reading has to name the back buffer: the question is what is left in it, not
    // what the window shows.
    glReadBuffer(GL_BACK);
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The comparison is exact: for a level of 5 the pixel must read 5, 6, 7. A GL error counts as
    // a mark that was lost.
    const bool kept = glGetError() == GL_NO_ERROR && rgba[0] == level && rgba[1] == level + 1 && rgba[2] == level + 2;
    // One miss ends the checks with the answer no, as zero probes are then left and m_backKept
    // stays false. With three probes, successes count 2, 1, 0, and the last one sets m_backKept
    // below.
    m_backProbesLeft = kept ? m_backProbesLeft - 1 : 0;
    // While it was unknown no frame counted the window's picture as kept, so
    // the frame after the last check is drawn whole, over the mark.
    m_backKept = kept && m_backProbesLeft == 0;
}

// Applies the swap interval and gives the pacer the matching frame period. It runs after creation
// and after a reset that changed the mode; what was learnt about the old swap no longer holds, so
// the checks of the back buffer start over.
void cGLRenderDevice::configureSwap(const sPresentParams& params)
{
    m_backKept = false;
    m_backProbesLeft = m_valid ? BACK_PROBES : 0;
    m_pictureKept = false;
    // Every interval but "immediate" waits for the display, windowed or not.
    const bool wait = params.presentationInterval != PRESENT_INTERVAL_IMMEDIATE;
    // True only if waiting was wanted and the driver accepted it. If the driver refused, the pacer
    // keeps the pace from the first frame instead of watching first.
    const bool waitSet = SDL_GL_SetSwapInterval(wait ? 1 : 0) == 0 && wait;
    // A window without a display (the off-screen driver of tests and
    // benchmarks) has nothing to keep pace with.
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL's drivers without a screen lead to a period of 0 below, which switches the pacer off and
    // lets frames run freely.
    const bool display = driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    SDL_DisplayMode mode{};
    uint32_t refresh = 0;
    // The window's own display mode is preferred and the desktop's is the second choice. If
    // neither knows a rate, 0 is passed on, which periodFor takes as 60, a period of 16666
    // microseconds.
    if (SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0)
        refresh = static_cast<uint32_t>(mode.refresh_rate);
    else if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        refresh = static_cast<uint32_t>(mode.refresh_rate);
    // A frame-rate cap works with a waiting swap too. At 144 Hz with a cap of 60 the period is
    // 16666, while the swaps come about 6944 apart; the pacer's watch finds them too fast and
    // takes over after 16 intervals.
    m_pacer.reset(display ? Platform::FramePacer::periodFor(refresh, Platform::frameRateCap()) : 0, waitSet);
}

// Shows the finished frame and resets what counts per frame. When the frame was drawn straight
// into the window a swap is enough; otherwise the off-screen buffer is first copied into the
// window, scaled if need be.
int32_t cGLRenderDevice::present()
{
    if (m_inScene || !makeCurrent())
        return RDERR_INVALIDCALL;
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(m_window, &ww, &wh);
    const int bw = static_cast<int>(m_params.backBufferWidth), bh = static_cast<int>(m_params.backBufferHeight);
    // Fit the back buffer into the window, keeping its shape.
    int dw = ww, dh = wh;
    // Compares the two aspect ratios by cross multiplication, in 64 bits so that large sizes
    // cannot overflow. For 800x600 in a window of 1920x1080, 1920 * 600 exceeds 1080 * 800, so the
    // height fills the window and the width becomes 1080 * 800 / 600 = 1440.
    if (static_cast<int64_t>(ww) * bh > static_cast<int64_t>(wh) * bw)
        dw = static_cast<int>(static_cast<int64_t>(wh) * bw / bh);
    else
        dh = static_cast<int>(static_cast<int64_t>(ww) * bh / bw);
    // Centres the picture: in that example 240 pixels stay free on the left and on the right, none
    // above or below.
    const int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
    drawTarget();  // a frame with nothing drawn still shows where it would be
    m_frameStarted = false;
    m_verticesSinceFlush = 0;  // the swap flushes
    m_state.clipped = false;
    // Together with the next two values this records what keepsPicture compares later: where the
    // picture went, whether it survives there, and how many texture changes it had seen.
    m_keptIntoWindow = m_intoWindow;
    // The off-screen buffer holds its contents over a swap. The window's back buffer does so only
    // if the probes have shown it.
    m_pictureKept = m_intoWindow ? m_backKept : true;
    m_keptTextureChanges = textureChanges();
    const bool probe = m_backProbesLeft > 0;
    if (m_intoWindow) {
        // The mark has to be drawn just before the swap and read just after it; any drawing in
        // between would defeat the check.
        if (probe)
            markBackBuffer();
        SDL_GL_SwapWindow(m_window);
        if (probe) {
            checkBackBufferMark();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        // Comes straight after the swap, since the pacer takes the time of this call as the end of
        // the swap.
        m_pacer.afterSwap();
        return RD_OK;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    // The scissor test would cut the blit too, so a clip left over from the last draw must not
    // stay on.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, ww, wh);
    if (dw != ww || dh != wh) {
        // Bars around the picture; a picture that fills the window needs none.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Both framebuffers count rows from the bottom, so the copy needs no flip. Without scaling,
    // the nearest filter carries the pixels over unchanged; linear smooths a scaled picture.
    glBlitFramebuffer(0, 0, bw, bh, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT, dw == bw && dh == bh ? GL_NEAREST : GL_LINEAR);
    // Placed after the blit, which might otherwise paint over the marked corner.
    if (probe)
        markBackBuffer();
    SDL_GL_SwapWindow(m_window);
    if (probe)
        checkBackBufferMark();
    m_pacer.afterSwap();
    // Leaves the off-screen buffer bound with its own viewport, as createTargets does.
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, bw, bh);
    return RD_OK;
}

// Tells whether the last picture is still intact in the target of the coming frame, so that a
// caller may redraw part of it or nothing. A texture change since the last present counts against
// it, because the picture may show the old contents.
bool cGLRenderDevice::keepsPicture()
{
    if (!m_valid || !m_pictureKept || m_inScene || !makeCurrent() || m_keptTextureChanges != textureChanges())
        return false;
    drawTarget();  // chooses this frame's target
    // If the window has been resized to or from the size of the back buffer, the new frame goes to
    // the other target, which does not hold the picture.
    return m_intoWindow == m_keptIntoWindow;
}

// Ends a frame in which nothing was drawn, without a swap. It asks keepsPicture itself, so a
// caller gets an error instead of a stale window when the picture did not survive.
int32_t cGLRenderDevice::presentUnchanged()
{
    if (!keepsPicture())
        return RDERR_INVALIDCALL;
    // keepsPicture has chosen a target for this frame; releasing it lets the next frame choose
    // again.
    m_frameStarted = false;
    m_state.clipped = false;
    // No swap means nothing waited for the display; without this call a loop of unchanged frames
    // would spin.
    m_pacer.afterIdleFrame();
    return RD_OK;
}

void cGLRenderDevice::applyClip()
{
    // Sets the scissor to match the current clip rectangle. It runs at each draw, because clear()
    // and present() change the scissor for their own purposes.
    if (!m_state.clipped) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // In a back buffer 600 rows high, a clip from row 10 to row 110 becomes a GL scissor starting
    // at 600 - 110 = 490 with a height of 100.
    const sRDRect& r = m_state.clip;
    glEnable(GL_SCISSOR_TEST);
    // Rectangles count rows from the top; GL from the bottom.
    glScissor(r.x1, static_cast<GLint>(m_params.backBufferHeight) - r.y2, r.x2 - r.x1, r.y2 - r.y1);
}

// Fills the given rectangles, or the whole target when there are none, limited to the clip
// rectangle. A count without rectangles, or rectangles without a count, is refused.
int32_t cGLRenderDevice::clear(uint32_t count, const sRDRect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    if ((count != 0) != (rects != nullptr) || !makeCurrent())
        return RDERR_INVALIDCALL;
    // Neither the off-screen buffer nor the requested context has depth or stencil, so a clear of
    // those alone succeeds without doing anything.
    if (!(flags & CLEAR_TARGET))
        return RD_OK;
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    // glClear respects the colour mask, so all four channels are opened first.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f, (color >> 24) / 255.0f);
    const int32_t h = static_cast<int32_t>(m_params.backBufferHeight);
    if (count == 0 && !m_state.clipped) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glEnable(GL_SCISSOR_TEST);
        const sRDRect whole{0, 0, static_cast<int32_t>(m_params.backBufferWidth), h};
        // Runs once even for a count of 0: then a clip is set, and the whole target stands in for
        // the missing rectangle and is cut to the clip.
        for (uint32_t i = 0; i < std::max(count, 1u); ++i) {
            sRDRect r = count == 0 ? whole : rects[i];
            if (m_state.clipped) {
                r.x1 = std::max(r.x1, m_state.clip.x1);
                r.y1 = std::max(r.y1, m_state.clip.y1);
                r.x2 = std::min(r.x2, m_state.clip.x2);
                r.y2 = std::min(r.y2, m_state.clip.y2);
            }
            // An empty intersection is skipped; a negative width or height would make glScissor
            // raise an error and leave the previous rectangle in force.
            if (r.x2 <= r.x1 || r.y2 <= r.y1)
                continue;
            // Rectangles count rows from the top; GL from the bottom.
            glScissor(r.x1, h - r.y2, r.x2 - r.x1, r.y2 - r.y1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The scissor is left off; the next draw restores the clip through applyClip.
        glDisable(GL_SCISSOR_TEST);
    }
    (void)z;
    (void)stencil;
    return RD_OK;
}

void cGLRenderDevice::readBackBuffer(std::vector<uint8_t>& pixels)
{
    const uint32_t w = m_params.backBufferWidth, h = m_params.backBufferHeight;
    // Sized and zeroed before anything can fail, so the caller gets a black picture of the right
    // size when the context is not available.
    pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    if (!makeCurrent())
        return;
    // Reads from wherever the latest frame was drawn, as last chosen by drawTarget.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_intoWindow ? 0 : m_fbo);
    if (m_intoWindow)
        glReadBuffer(GL_BACK);
    std::vector<uint8_t> flipped(pixels.size());
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, flipped.data());
    // GL delivers the bottom row first. Output row y comes from row h - 1 - y, which puts the top
    // row at the start of the pixels.
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * w * 4], &flipped[static_cast<size_t>(h - 1 - y) * w * 4], static_cast<size_t>(w) * 4);
}

void cGLRenderDevice::setActiveUnit(unsigned unit)
{
    // GL texture binds act on the active unit, so callers select it here first; repeated
    // selections cost just this comparison.
    if (m_cache.activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        m_cache.activeUnit = unit;
    }
}

// Brings the GL copy of a texture up to date, or returns at once when its version has not changed
// since the last upload. A changed texture is sent whole, with each of its mip levels.
void cGLRenderDevice::uploadTexture(cRDTextureImpl* t, unsigned unit)
{
    if (t->backendName && t->uploadedVersion == t->version())
        return;
    const bool first = !t->backendName;
    if (first)
        glGenTextures(1, &t->backendName);
    setActiveUnit(unit);
    glBindTexture(GL_TEXTURE_2D, t->backendName);
    // The bind above went past bindTextures, so the cache is corrected here; otherwise the
    // following comparison would work on the old name.
    m_cache.texture[unit] = t->backendName;
    const uint32_t format = t->format();
    const uint32_t levels = t->getLevelCount();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL expects a chain down to 1x1 unless told where it ends; without this a texture with fewer
    // levels would be incomplete under a mipmapping filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    for (uint32_t level = 0; level < levels; ++level) {
        const GLsizei w = static_cast<GLsizei>(t->width(level)), h = static_cast<GLsizei>(t->height(level));
        const std::vector<uint8_t>& data = t->levelData(level);
        // If internal is still 0 after the switch, the format has no direct GL counterpart and one
        // of the two ways below applies.
        GLenum internal = 0, layout = 0, type = 0;
        switch (format) {
        // The _REV types put the first component of the layout into the lowest bits. With BGRA,
        // blue sits lowest and alpha highest, which is how the packed formats here store a pixel.
        case PF_A8R8G8B8: internal = GL_RGBA8, layout = GL_BGRA, type = GL_UNSIGNED_INT_8_8_8_8_REV; break;
        // An internal format without alpha makes the shader read an alpha of 1, so the unused top
        // bits of the X formats never show.
        case PF_X8R8G8B8: internal = GL_RGB8, layout = GL_BGRA, type = GL_UNSIGNED_INT_8_8_8_8_REV; break;
        case PF_R8G8B8: internal = GL_RGB8, layout = GL_BGR, type = GL_UNSIGNED_BYTE; break;
        case PF_R5G6B5: internal = GL_RGB565, layout = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5; break;
        case PF_A1R5G5B5: internal = GL_RGB5_A1, layout = GL_BGRA, type = GL_UNSIGNED_SHORT_1_5_5_5_REV; break;
        case PF_X1R5G5B5: internal = GL_RGB5, layout = GL_BGRA, type = GL_UNSIGNED_SHORT_1_5_5_5_REV; break;
        case PF_A4R4G4B4: internal = GL_RGBA4, layout = GL_BGRA, type = GL_UNSIGNED_SHORT_4_4_4_4_REV; break;
        case PF_X4R4G4B4: internal = GL_RGB4, layout = GL_BGRA, type = GL_UNSIGNED_SHORT_4_4_4_4_REV; break;
        case PF_R3G3B2: internal = GL_R3_G3_B2, layout = GL_RGB, type = GL_UNSIGNED_BYTE_3_3_2; break;
        default: break;
        }
        if (internal) {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(internal), w, h, 0, layout, type, data.data());
            continue;
        }
        // m_forceCpuDecode sends compressed data through the CPU path even where the driver could
        // take it.
        if (PixelFormat::isCompressed(format) && m_s3tc && !m_forceCpuDecode) {
            // Formats 2 and 3 share one block layout, and so do 4 and 5, so three GL formats serve
            // the five names.
            const GLenum compressed = format == PF_DXT1                         ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                                      : format == PF_DXT2 || format == PF_DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                                                : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), compressed, w, h, 0,
                                   static_cast<GLsizei>(data.size()), data.data());
            continue;
        }
        // Everything else is widened on the CPU.
        std::vector<uint8_t> bgra;
        PixelConversion::toBGRA(format, data.data(), static_cast<unsigned>(w), static_cast<unsigned>(h), bgra);
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bgra.data());
    }
    // From here on the early return at the top applies, until the texture's version moves on.
    t->uploadedVersion = t->version();
    // A picture that was loaded once and is only drawn from now on lives in
    // the GL texture alone: the CPU copy would hold it twice (with a
    // software rasterizer both in this process). It comes back exactly,
    // read from the texture, when something locks it. Textures that change
    // after their first upload keep their copy, so a texture written every
    // frame is not read back every frame.
    if (first && format == PF_A8R8G8B8 && !(t->usage() & USAGE_DYNAMIC)) {
        // Only a picture the texture really holds; the error still fails the draw.
        if (glGetError() == GL_NO_ERROR)
            t->dropCpuCopy();
        else
            m_uploadFailed = true;
    }
}

// Reads a texture back from GL and gives it its CPU copy again, the counterpart of dropCpuCopy in
// uploadTexture. Just one format drops its copy there, so any other is refused.
bool cGLRenderDevice::fetchTexture(cRDTextureImpl* t)
{
    if (!t->backendName || t->format() != PF_A8R8G8B8 || !makeCurrent())
        return false;
    std::vector<std::vector<uint8_t>> levels(t->getLevelCount());
    // Binding for the read disturbs unit 0, which the cache entry below records, so that
    // bindTextures binds the right texture again for the next draw.
    setActiveUnit(0);
    glBindTexture(GL_TEXTURE_2D, t->backendName);
    m_cache.texture[0] = t->backendName;
    for (uint32_t level = 0; level < levels.size(); ++level) {
        levels[level].resize(PixelFormat::imageBytes(PF_A8R8G8B8, t->width(level), t->height(level)));
        // The same layout and type as in the upload, so the bytes come back in the order they were
        // given.
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, levels[level].data());
    }
    // After an error the levels read so far are thrown away and the texture is left as it was.
    if (glGetError() != GL_NO_ERROR)
        return false;
    t->restoreCpuCopy(std::move(levels));
    return true;
}

// Puts the texture of each stage on its unit and matches the unit's sampler object to the stage's
// filter and address states. The upload comes first, because it may create the GL name that is
// bound next.
void cGLRenderDevice::bindTextures()
{
    for (unsigned stage = 0; stage < 2; ++stage) {
        auto* t = static_cast<cRDTextureImpl*>(m_state.textures[stage]);
        if (t)
            uploadTexture(t, stage);
        const GLuint name = t ? t->backendName : m_white;
        if (m_cache.texture[stage] != name) {
            setActiveUnit(stage);
            glBindTexture(GL_TEXTURE_2D, name);
            m_cache.texture[stage] = name;
        }
        const uint32_t* s = m_state.stageStates[stage];
        // Values above TEXF_LINEAR are treated as linear.
        const bool linearMag = s[TSS_MAGFILTER] >= TEXF_LINEAR, linearMin = s[TSS_MINFILTER] >= TEXF_LINEAR;
        const uint32_t mip = s[TSS_MIPFILTER];
        // GL packs the filter within a level and the choice between levels into one value. Linear
        // minification with point mip selection becomes GL_LINEAR_MIPMAP_NEAREST; without mip
        // filtering just the base level is read.
        const GLint minFilter = mip == TEXF_NONE ? (linearMin ? GL_LINEAR : GL_NEAREST)
                                : mip == TEXF_POINT ? (linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                                    : (linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
        const GLint want[4] = {addressMode(s[TSS_ADDRESSU]), addressMode(s[TSS_ADDRESSV]), linearMag ? GL_LINEAR : GL_NEAREST,
                               minFilter};
        const GLenum names[4] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER};
        for (int i = 0; i < 4; ++i) {
            // Sampler parameters stay in the sampler object, so sending those that differ is
            // enough.
            if (m_cache.sampler[stage][i] != want[i]) {
                glSamplerParameteri(m_samplers[stage], names[i], want[i]);
                m_cache.sampler[stage][i] = want[i];
            }
        }
    }
}

// Passes blending, culling and fill mode on to GL, comparing each with the cache first, as most
// draws change few of them.
void cGLRenderDevice::applyStates()
{
    const uint32_t* rs = m_state.renderStates;
    const int32_t blend = rs[RS_ALPHABLENDENABLE] ? 1 : 0;
    if (m_cache.blend != blend) {
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        m_cache.blend = blend;
    }
    // Factors and equation matter only while blending is on. They are skipped otherwise, and the
    // cache still holds what GL last received, so switching blending on later sends just what
    // differs.
    if (blend) {
        const GLenum src = blendFactor(rs[RS_SRCBLEND]), dst = blendFactor(rs[RS_DESTBLEND]);
        if (m_cache.blendSrc != src || m_cache.blendDst != dst) {
            glBlendFunc(src, dst);
            m_cache.blendSrc = src;
            m_cache.blendDst = dst;
        }
        const GLenum equation = blendEquation(rs[RS_BLENDOP]);
        if (m_cache.blendEquation != equation) {
            glBlendEquation(equation);
            m_cache.blendEquation = equation;
        }
    }
    const int32_t cull = rs[RS_CULLMODE] == CULL_NONE ? 0 : 1;
    if (m_cache.cull != cull) {
        if (cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        m_cache.cull = cull;
    }
    if (cull) {
        // Clockwise faces were declared the front ones at set-up, so removing counterclockwise
        // triangles means culling GL's back faces.
        const GLenum face = rs[RS_CULLMODE] == CULL_CCW ? GL_BACK : GL_FRONT;
        if (m_cache.cullFace != face) {
            glCullFace(face);
            m_cache.cullFace = face;
        }
    }
    const GLenum fill = rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE : rs[RS_FILLMODE] == FILL_POINT ? GL_POINT : GL_FILL;
    if (m_cache.polygonMode != fill) {
        glPolygonMode(GL_FRONT_AND_BACK, fill);
        m_cache.polygonMode = fill;
    }
}

// Gathers the uniforms used with fixed and translated vertex shaders alike, and uploads them if
// any differs from what this program last received. The program must already be in use.
void cGLRenderDevice::setCommonUniforms(sProgramInfo& p)
{
    const uint32_t* rs = m_state.renderStates;
    sCommonValues v = {};
    // Clip space is 2 wide, so 1 / width is half a pixel: vertices move half a pixel to the right
    // and, with the negative value, half a pixel down. A vertex placed at pixel 10 then lands at
    // 10.5, where GL has the centre of that pixel.
    v.pixelOffset[0] = 1.0f / static_cast<float>(m_params.backBufferWidth);
    v.pixelOffset[1] = -1.0f / static_cast<float>(m_params.backBufferHeight);
    // Sizes below one pixel are raised to one, so small points do not vanish.
    v.pointSize = std::max(1.0f, m_state.pointSize());
    colorOf(rs[RS_TEXTUREFACTOR], v.textureFactor);
    v.specularAdd = rs[RS_SPECULARENABLE] ? 1 : 0;
    v.alphaTest = rs[RS_ALPHATESTENABLE] ? 1 : 0;
    v.alphaFunc = static_cast<int32_t>(rs[RS_ALPHAFUNC]);
    // The shaders compare with alpha scaled to 0..255, so just the low byte of the reference takes
    // part.
    v.alphaRef = static_cast<int32_t>(rs[RS_ALPHAREF] & 0xFF);
    const uint32_t states[6] = {TSS_COLOROP, TSS_COLORARG1, TSS_COLORARG2, TSS_ALPHAOP, TSS_ALPHAARG1, TSS_ALPHAARG2};
    for (int i = 0; i < 6; ++i)
        for (int s = 0; s < 2; ++s)
            v.combiner[i][s] = static_cast<int32_t>(m_state.stageStates[s][states[i]]);
    v.texIndex[0] = static_cast<int32_t>(m_state.stageStates[0][TSS_TEXCOORDINDEX] & 7);
    v.texIndex[1] = static_cast<int32_t>(m_state.stageStates[1][TSS_TEXCOORDINDEX] & 7);
    const float w = static_cast<float>(m_params.backBufferWidth), h = static_cast<float>(m_params.backBufferHeight);
    const sRDRect& c = m_state.clip;
    // gl_FragCoord counts from the bottom, so the two row limits swap places: with a height of
    // 600, rows 10 to 110 from the top become 490 to 590. Without a clip the limits are those of
    // the whole back buffer.
    const float clip[4] = {m_state.clipped ? static_cast<float>(c.x1) : 0.0f, m_state.clipped ? h - static_cast<float>(c.y2) : 0.0f,
                           m_state.clipped ? static_cast<float>(c.x2) : w, m_state.clipped ? h - static_cast<float>(c.y1) : h};
    std::memcpy(v.clip, clip, sizeof clip);
    // The whole group is compared as bytes, which is why v starts out zeroed and holds nothing but
    // plain values.
    if (p.commonValid && std::memcmp(&v, &p.common, sizeof v) == 0)
        return;
    const GLint* l = p.location;
    glUniform2fv(l[U_PIXEL_OFFSET], 1, v.pixelOffset);
    glUniform1f(l[U_POINT_SIZE], v.pointSize);
    glUniform4fv(l[U_TEXTURE_FACTOR], 1, v.textureFactor);
    glUniform1i(l[U_SPECULAR_ADD], v.specularAdd);
    glUniform1i(l[U_ALPHA_TEST], v.alphaTest);
    glUniform1i(l[U_ALPHA_FUNC], v.alphaFunc);
    glUniform1i(l[U_ALPHA_REF], v.alphaRef);
    // Walks the six consecutive combiner slots in the order of the states list above.
    for (int i = 0; i < 6; ++i)
        glUniform1iv(l[U_COLOR_OP + i], 2, v.combiner[i]);
    glUniform1iv(l[U_TEX_INDEX], 2, v.texIndex);
    glUniform4fv(l[U_CLIP], 1, v.clip);
    p.common = v;
    p.commonValid = true;
}

// Works out matrices, material and lights for the fixed vertex shader and uploads them when
// something differs from this program's last values. Specialised programs have many of these
// switches as constants; those uploads go to location -1 and do nothing.
void cGLRenderDevice::setFixedFunctionUniforms(sProgramInfo& p, uint32_t fvf)
{
    const sFVFLayout layout = sFVFLayout::of(fvf);
    const uint32_t* rs = m_state.renderStates;
    sFixedValues v = {};
    const sRDMatrix worldView = multiply(m_state.world, m_state.view);
    // A row-major matrix for row vectors has the same memory layout as a column-major one for
    // column vectors. It can be uploaded untransposed, and the shader multiplies with the vector
    // on the right.
    std::memcpy(v.worldView, &worldView.m[0][0], sizeof v.worldView);
    std::memcpy(v.projection, &m_state.projection.m[0][0], sizeof v.projection);
    // Derived from the combined matrix, since lighting takes place in view space, where the lights
    // are moved to below.
    normalMatrix(worldView, v.normal);
    v.pretransformed = layout.pretransformed ? 1 : 0;
    v.screen[0] = static_cast<float>(m_params.backBufferWidth);
    v.screen[1] = static_cast<float>(m_params.backBufferHeight);
    v.hasNormal = layout.normal >= 0;
    v.hasDiffuse = layout.diffuse >= 0;
    v.hasSpecular = layout.specular >= 0;
    v.lighting = rs[RS_LIGHTING] ? 1 : 0;
    v.colorVertex = rs[RS_COLORVERTEX] ? 1 : 0;
    v.normalize = rs[RS_NORMALIZENORMALS] ? 1 : 0;
    v.diffuseSource = static_cast<int32_t>(rs[RS_DIFFUSEMATERIALSOURCE]);
    v.ambientSource = static_cast<int32_t>(rs[RS_AMBIENTMATERIALSOURCE]);
    v.emissiveSource = static_cast<int32_t>(rs[RS_EMISSIVEMATERIALSOURCE]);
    colorOf(rs[RS_AMBIENT], v.globalAmbient);
    colorOf(m_state.material.diffuse, v.matDiffuse);
    colorOf(m_state.material.ambient, v.matAmbient);
    colorOf(m_state.material.emissive, v.matEmissive);
    // Enabled lights, moved into view space. Without lighting the shader
    // never reads them.
    int count = 0;
    // The lighting flag is part of the loop condition: without lighting the count stays 0, and
    // moving an unused light does not cause an upload.
    for (unsigned i = 0; v.lighting && i < RD_MAX_LIGHTS; ++i) {
        if (!m_state.lightEnabled[i])
            continue;
        const sRDLight& l = m_state.lights[i];
        const sRDMatrix& m = m_state.view;
        // Enabled lights close ranks: with lights 0 and 3 on, they fill entries 0 and 1 and the
        // shader loops over two.
        v.lightType[count] = static_cast<int32_t>(l.type);
        colorOf(l.diffuse, v.lightDiffuse[count]);
        colorOf(l.ambient, v.lightAmbient[count]);
        for (int c = 0; c < 3; ++c) {
            // A position takes the view's translation row along; a direction does not, as moving
            // the camera does not turn it.
            v.lightPosition[count][c] = l.position.x * m.m[0][c] + l.position.y * m.m[1][c] + l.position.z * m.m[2][c] + m.m[3][c];
            v.lightDirection[count][c] = l.direction.x * m.m[0][c] + l.direction.y * m.m[1][c] + l.direction.z * m.m[2][c];
        }
        v.lightAttenuation[count][0] = l.attenuation0;
        v.lightAttenuation[count][1] = l.attenuation1;
        v.lightAttenuation[count][2] = l.attenuation2;
        v.lightAttenuation[count][3] = l.range;
        // The shader compares cosines from a dot product instead of angles, and against half the
        // cone, since the angle is measured from the axis. An inner cone of 60 degrees gives
        // cos(30) = 0.866.
        v.lightSpot[count][0] = std::cos(l.theta * 0.5f);
        v.lightSpot[count][1] = std::cos(l.phi * 0.5f);
        v.lightSpot[count][2] = l.falloff;
        ++count;
    }
    v.lightCount = count;
    if (p.fixedValid && std::memcmp(&v, &p.fixed, sizeof v) == 0)
        return;
    const GLint* u = p.location;
    glUniformMatrix4fv(u[U_WORLD_VIEW], 1, GL_FALSE, v.worldView);
    glUniformMatrix4fv(u[U_PROJECTION], 1, GL_FALSE, v.projection);
    glUniformMatrix3fv(u[U_NORMAL_MATRIX], 1, GL_FALSE, v.normal);
    glUniform1i(u[U_PRETRANSFORMED], v.pretransformed);
    glUniform2fv(u[U_SCREEN], 1, v.screen);
    glUniform1i(u[U_HAS_NORMAL], v.hasNormal);
    glUniform1i(u[U_HAS_DIFFUSE], v.hasDiffuse);
    glUniform1i(u[U_HAS_SPECULAR], v.hasSpecular);
    glUniform1i(u[U_LIGHTING], v.lighting);
    glUniform1i(u[U_COLOR_VERTEX], v.colorVertex);
    glUniform1i(u[U_NORMALIZE], v.normalize);
    glUniform1i(u[U_DIFFUSE_SOURCE], v.diffuseSource);
    glUniform1i(u[U_AMBIENT_SOURCE], v.ambientSource);
    glUniform1i(u[U_EMISSIVE_SOURCE], v.emissiveSource);
    glUniform4fv(u[U_GLOBAL_AMBIENT], 1, v.globalAmbient);
    glUniform4fv(u[U_MAT_DIFFUSE], 1, v.matDiffuse);
    glUniform4fv(u[U_MAT_AMBIENT], 1, v.matAmbient);
    glUniform4fv(u[U_MAT_EMISSIVE], 1, v.matEmissive);
    glUniform1i(u[U_LIGHT_COUNT], v.lightCount);
    // With no lights the arrays are left alone; the shader reads no further than uLightCount.
    if (count > 0) {
        glUniform1iv(u[U_LIGHT_TYPE], count, v.lightType);
        glUniform4fv(u[U_LIGHT_DIFFUSE], count, &v.lightDiffuse[0][0]);
        glUniform4fv(u[U_LIGHT_AMBIENT], count, &v.lightAmbient[0][0]);
        glUniform3fv(u[U_LIGHT_POSITION], count, &v.lightPosition[0][0]);
        glUniform3fv(u[U_LIGHT_DIRECTION], count, &v.lightDirection[0][0]);
        glUniform4fv(u[U_LIGHT_ATTENUATION], count, &v.lightAttenuation[0][0]);
        glUniform3fv(u[U_LIGHT_SPOT], count, &v.lightSpot[0][0]);
    }
    p.fixed = v;
    p.fixedValid = true;
}

// Decides whether an indexed triangle list can go out as one point per sprite. The state
// RS_SPRITEQUADS vouches for the corner order, which the counts cannot show; a wrong claim would
// draw wrong shapes.
bool cGLRenderDevice::drawsAsPoints(const sDrawCall& call, const sVertexShaderEntry* entry) const
{
    // Four vertices and two triangles make a sprite, so ten sprites have 40 vertices and 20
    // primitives. Other counts mean shared or extra vertices, which a step of four could not
    // follow.
    if (!m_quadPoints || m_generalOnly || entry || call.kind != sDrawCall::INDEXED || call.type != PT_TRIANGLELIST ||
        !m_state.renderStates[RS_SPRITEQUADS] || m_state.renderStates[RS_FILLMODE] != FILL_SOLID ||
        call.vertexCount % 4 != 0 || call.primitiveCount * 2 != call.vertexCount)
        return false;
    const sFVFLayout l = sFVFLayout::of(m_state.vertexShader);
    const uint32_t key = fixedVertexKeyOf(m_state);
    // The sprite shader has no inputs for normals or specular colour, and its even spacing of
    // texture coordinates over the sprite is right only without perspective.
    return l.position >= 0 && l.normal < 0 && l.specular < 0 && (key & VK_AFFINE) && !(key & (VK_LIGHTING | VK_PRETRANSFORMED));
}

// Picks the program for the current state: the pair used last if the key is the same, else a table
// lookup that may compile. It returns null when not even a fallback builds, or when quads was
// asked for and the sprite program fails.
cGLRenderDevice::sProgramInfo* cGLRenderDevice::programForDraw(const sVertexShaderEntry* entry, bool quads)
{
    sPrograms& t = *m_programs;
    sFragmentKey fragment;
    if (m_generalOnly)
        fragment.general = 1;
    else
        fragment = fragmentKeyOf(m_state);
    // The vertex id: a created shader's handle above 2^32, the general shader, or a key made from
    // the state.
    uint64_t vertex = entry ? (TRANSLATED | entry->handle) : m_generalOnly ? VK_GENERAL : fixedVertexKeyOf(m_state);
    // The generated fragment shader takes its inputs as the vertex shader gives them.
    fragment.affine = !entry && !fragment.general && (vertex & VK_AFFINE) ? 1 : 0;
    if (quads) {
        // Sprites use flat inputs and their own vertex shader, so the affine variant of the
        // fragment shader does not apply.
        vertex |= VK_QUADS;
        fragment.quads = 1;
        fragment.affine = 0;
    }
    const sProgramKey key{vertex, fragment};
    // Runs of draws with the same state end here and save the map search.
    if (t.haveLast && !(key < t.lastKey) && !(t.lastKey < key))
        return t.last;
    const size_t before = t.programs.size();
    sProgramInfo* p = t.find(vertex, fragment);
    // A combination that does not build falls back to the general programs;
    // none of them draws sprites as points, so there the caller draws the
    // triangles instead.
    sFragmentKey general;
    general.general = 1;
    // Keeps the vertex side and replaces just the fragment shader at first, which helps when the
    // generated fragment source is the one that failed.
    if (!p && !quads && !fragment.general)
        p = t.find(vertex, general);
    // The last resort replaces the vertex side as well. A translated shader is excluded, as the
    // fixed one would not do its work.
    if (!p && !quads && !entry && vertex != VK_GENERAL)
        p = t.find(VK_GENERAL, general);
    // A grown table means find() may have linked something and called glUseProgram, so the cached
    // program name can no longer be relied on.
    if (t.programs.size() != before)
        m_cache.program = ~0u;  // linking left its own program in use
    // The key asked for is remembered together with its fallback, so repeated draws do not go
    // through the failed lookups again.
    t.haveLast = p != nullptr;
    t.lastKey = key;
    t.last = p;
    return p;
}

// Describes the vertex layout to GL from a shader's declaration or from the vertex format code.
// The buffer must be bound already, since each pointer is tied to the array buffer bound at the
// time of the call.
void cGLRenderDevice::setAttributes(const sVertexShaderEntry* entry, uint32_t stride, bool quads, uintptr_t first)
{
    struct sAttribute
    {
        GLint size;
        GLenum type;
        bool normalized;
        int offset;
    };
    sAttribute attributes[16];
    uint32_t enabled = 0;
    auto attrib = [&](uint32_t location, GLint size, GLenum type, bool normalized, int offset) {
        // Keeps the table and the bit mask in range; 16 is also the number of attributes GL
        // guarantees.
        if (location >= 16)
            return;
        attributes[location] = {size, type, normalized, offset};
        enabled |= 1u << location;
    };
    if (entry) {
        for (const sVertexElement& e : entry->elements) {
            switch (e.type) {
            case DECLTYPE_FLOAT1:
            case DECLTYPE_FLOAT2:
            case DECLTYPE_FLOAT3:
            // The float types count up from FLOAT1 at 0, so the type plus one is the number of
            // components.
            case DECLTYPE_FLOAT4: attrib(e.reg, static_cast<GLint>(e.type + 1), GL_FLOAT, false, static_cast<int>(e.offset)); break;
            // Packed colours lie in memory as blue, green, red, alpha. The size GL_BGRA makes GL
            // reorder them, and normalising maps 255 to 1.0.
            case DECLTYPE_COLOR: attrib(e.reg, GL_BGRA, GL_UNSIGNED_BYTE, true, static_cast<int>(e.offset)); break;
            case DECLTYPE_UBYTE4: attrib(e.reg, 4, GL_UNSIGNED_BYTE, false, static_cast<int>(e.offset)); break;
            case DECLTYPE_SHORT2: attrib(e.reg, 2, GL_SHORT, false, static_cast<int>(e.offset)); break;
            case DECLTYPE_SHORT4: attrib(e.reg, 4, GL_SHORT, false, static_cast<int>(e.offset)); break;
            default: break;
            }
        }
    } else {
        const sFVFLayout l = sFVFLayout::of(m_state.vertexShader);
        // Screen-space vertices carry a fourth float, the reciprocal of w, which the vertex shader
        // needs to get back to clip space.
        attrib(0, l.pretransformed ? 4 : 3, GL_FLOAT, false, l.position);
        if (l.normal >= 0)
            attrib(1, 3, GL_FLOAT, false, l.normal);
        if (l.diffuse >= 0)
            attrib(2, GL_BGRA, GL_UNSIGNED_BYTE, true, l.diffuse);
        if (l.specular >= 0)
            attrib(3, GL_BGRA, GL_UNSIGNED_BYTE, true, l.specular);
        if (l.texcoordCount > 0)
            attrib(4, 2, GL_FLOAT, false, l.texcoord[0]);
        if (l.texcoordCount > 1)
            attrib(5, 2, GL_FLOAT, false, l.texcoord[1]);
        // Reads four vertices as one. With a stride of 24, a position at 0 and texture coordinates
        // at 16, corner 1 lies at 24, corner 2 at 48 and the coordinates of corner 3 at 88; the
        // stride becomes 96.
        if (quads) {
            // Corners 1 and 2 of each sprite beside corner 0; a point
            // steps over all four.
            const int next = static_cast<int>(stride);
            attrib(6, 2, GL_FLOAT, false, l.position + next);
            attrib(7, 2, GL_FLOAT, false, l.position + 2 * next);
            // Locations 8 and 9 hold corner 3 of the first and second coordinate set, as
            // QUAD_VERTEX_BODY declares them.
            for (unsigned set = 0; set < 2 && set < l.texcoordCount; ++set)
                attrib(8 + set, 2, GL_FLOAT, false, l.texcoord[set] + 3 * next);
            // The draw for points starts at vertex 0, so the start of the run goes into the
            // offsets instead. On the other path first is unused: the draw call brings its own
            // start or base vertex.
            for (GLuint i = 0; i < 16; ++i)
                if (enabled & (1u << i))
                    attributes[i].offset += static_cast<int>(first);
            stride *= 4;
        }
    }
    // Only the enables that change; the pointers every draw (the buffer or
    // the stride may differ).
    const uint32_t change = m_cache.attributesKnown ? enabled ^ m_cache.enabledAttributes : 0xFFFFu;
    for (GLuint i = 0; i < 16; ++i) {
        if (change & (1u << i)) {
            if (enabled & (1u << i))
                glEnableVertexAttribArray(i);
            else
                glDisableVertexAttribArray(i);
        }
        if (enabled & (1u << i)) {
            const sAttribute& a = attributes[i];
            // With a buffer bound, GL takes the pointer argument as a byte offset into it.
            glVertexAttribPointer(i, a.size, a.type, a.normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                                  reinterpret_cast<const void*>(static_cast<intptr_t>(a.offset)));
        }
    }
    m_cache.enabledAttributes = enabled;
    m_cache.attributesKnown = true;
}

// Carries out one draw from start to end: target and clip, program, vertex data, uniforms,
// textures, states, then the GL call. It returns an error when no program builds, when a texture
// upload failed or when GL reports an error.
int32_t cGLRenderDevice::executeDraw(const sDrawCall& call)
{
    if (!m_valid || !makeCurrent())
        return RDERR_INVALIDCALL;
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget());
    glViewport(0, 0, static_cast<GLsizei>(m_params.backBufferWidth), static_cast<GLsizei>(m_params.backBufferHeight));
    applyClip();

    // The lowest bit tells a created shader's handle from a vertex format code.
    const bool shader = (m_state.vertexShader & 1) != 0;
    const sVertexShaderEntry* entry = shader ? findShader(m_state.vertexShader) : nullptr;
    bool points = drawsAsPoints(call, entry);
    sProgramInfo* program = points ? programForDraw(entry, true) : nullptr;
    // The sprite program did not apply or did not build, so the same geometry goes out as ordinary
    // triangles.
    if (!program) {
        points = false;
        program = programForDraw(entry, false);
    }
    if (!program)
        return RDERR_INVALIDCALL;
    // Must come before the uniform calls below, which act on the program in use.
    if (m_cache.program != program->program) {
        glUseProgram(program->program);
        m_cache.program = program->program;
    }

    // Vertex data: one upload per draw from user memory (the scratch buffer
    // is orphaned), for vertex buffers one per change of what was written.
    uint32_t stride = 0;
    if (call.kind == sDrawCall::USER_POINTER) {
        stride = call.userStride;
        glBindBuffer(GL_ARRAY_BUFFER, m_scratchVbo);
        // New storage for each draw lets GL finish earlier draws from the old one without waiting.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.vertexCountUsed) * stride, call.userVertices, GL_STREAM_DRAW);
    } else {
        stride = m_state.streamStride;
        bindAndUpload(GL_ARRAY_BUFFER, static_cast<cRDVertexBufferImpl*>(m_state.streamSource));
    }
    // The first vertex the indices can refer to. The sprite path bypasses the index buffer and
    // begins there.
    const uint32_t firstVertex = m_state.baseVertexIndex + call.minIndex;
    setAttributes(entry, stride, points, static_cast<uintptr_t>(firstVertex) * stride);
    if (entry) {
        // The constants are compared as a whole and sent as a whole, so a draw that changes none
        // of them costs one comparison.
        if (!program->constantsValid || std::memcmp(program->constants, m_state.constants, sizeof program->constants) != 0) {
            glUniform4fv(program->location[U_CONSTANTS], RD_MAX_CONSTANTS, &m_state.constants[0][0]);
            std::memcpy(program->constants, m_state.constants, sizeof program->constants);
            program->constantsValid = true;
        }
    } else {
        setFixedFunctionUniforms(*program, m_state.vertexShader);
    }
    setCommonUniforms(*program);
    bindTextures();
    applyStates();

    const GLenum mode = primitive(call.type);
    switch (call.kind) {
    case sDrawCall::USER_POINTER: glDrawArrays(mode, 0, static_cast<GLsizei>(call.vertexCountUsed)); break;
    case sDrawCall::PRIMITIVE: glDrawArrays(mode, static_cast<GLint>(call.startVertex), static_cast<GLsizei>(call.vertexCountUsed)); break;
    case sDrawCall::INDEXED: {
        if (points) {
            // One point per four vertices: a call with 40 vertices draws ten points. The index
            // buffer is neither uploaded nor read.
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(call.vertexCount / 4));
            break;
        }
        auto* ib = static_cast<cRDIndexBufferImpl*>(m_state.indices);
        bindAndUpload(GL_ELEMENT_ARRAY_BUFFER, ib);
        // The index size decides both the type and the byte offset: a start index of 6 lies at
        // byte 12 for 16-bit indices and at byte 24 for 32-bit ones.
        const bool wide = ib->getFormat() == PF_INDEX32;
        // GL adds the base vertex to each index, so the attribute offsets need not change with it.
        // For an indexed draw vertexCountUsed is passed as the number of indices.
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(call.vertexCountUsed), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(call.startIndex) * (wide ? 4 : 2)),
                                 static_cast<GLint>(m_state.baseVertexIndex));
        break;
    }
    }
    // A software rasterizer starts filling only when its commands are
    // flushed: handing it a frame's large draws as they come lets it fill
    // them while the rest of the frame is still being set up, instead of
    // all of it after the last draw. Small frames never reach the mark.
    m_verticesSinceFlush += call.vertexCountUsed;
    if (m_verticesSinceFlush >= FLUSH_VERTICES) {
        glFlush();
        m_verticesSinceFlush = 0;
    }
    // uploadTexture has already taken its GL error out of the queue, so the flag brings the
    // failure here; it is cleared so that the next draw starts fresh.
    const bool uploadFailed = m_uploadFailed;
    m_uploadFailed = false;
    return glGetError() == GL_NO_ERROR && !uploadFailed ? RD_OK : RDERR_INVALIDCALL;
}

// Releases the GL texture behind a texture that is going away, and forgets its name even when the
// context cannot be made current.
void cGLRenderDevice::onTextureDestroyed(cRDTextureImpl* texture)
{
    if (texture->backendName && makeCurrent()) {
        // Deleting unbinds it, and its name may come back for a new texture.
        for (uint32_t& bound : m_cache.texture)
            if (bound == texture->backendName)
                bound = ~0u;
        glDeleteTextures(1, &texture->backendName);
    }
    texture->backendName = 0;
}

void cGLRenderDevice::onBufferDestroyed(void* buffer, uint32_t backendName)
{
    if (backendName && makeCurrent())
        glDeleteBuffers(1, &backendName);
}

// Translates a new vertex shader to GLSL, compiles it and test-links it. Success makes it
// available to programForDraw under its handle; after a failure nothing of it stays in the program
// tables.
int32_t cGLRenderDevice::onShaderCreated(sVertexShaderEntry& entry)
{
    if (!makeCurrent())
        return RDERR_INVALIDCALL;
    // The translator is told which input registers the declaration supplies.
    std::vector<uint32_t> declared;
    for (const sVertexElement& e : entry.elements)
        declared.push_back(e.reg);
    const std::string source = VS::translateToGLSL(entry.program, declared);
    const uint64_t id = TRANSLATED | entry.handle;
    // Clears out whatever an earlier shader with the same handle left behind, remembered failures
    // included, since those would otherwise be returned for the new one.
    deletePrograms(false, id);
    const GLuint vs = compile(GL_VERTEX_SHADER, source, &m_programs->lastError);
    if (!vs)
        return RDERR_INVALIDCALL;
    m_programs->vertexShaders[id] = vs;
    // Linked now with the general fragment shader, so a translation that
    // does not link fails here rather than at the first draw.
    sFragmentKey general;
    general.general = 1;
    const sProgramInfo* p = m_programs->find(id, general);
    // find() has put the new program in use behind the cache's back.
    m_cache.program = ~0u;
    if (!p) {
        deletePrograms(false, id);
        return RDERR_INVALIDCALL;
    }
    entry.backendProgram = p->program;
    // Kept so that translatedSource can return the text later; onShaderDeleted removes it.
    m_sources[entry.handle] = source;
    return RD_OK;
}

void cGLRenderDevice::onShaderDeleted(sVertexShaderEntry& entry)
{
    if (makeCurrent())
        deletePrograms(false, TRANSLATED | entry.handle);
    entry.backendProgram = 0;
    m_sources.erase(entry.handle);
}

// Counts the linked programs; the null entries that stand for failed builds are left to
// failedProgramCount.
size_t cGLRenderDevice::programCount() const
{
    size_t n = 0;
    for (const auto& p : m_programs->programs)
        n += p.second ? 1 : 0;
    return n;
}

size_t cGLRenderDevice::failedProgramCount() const
{
    size_t n = 0;
    for (const auto& p : m_programs->programs)
        n += p.second ? 0 : 1;
    return n;
}

// An unknown handle gives an empty text.
std::string cGLRenderDevice::translatedSource(uint32_t handle) const
{
    auto it = m_sources.find(handle);
    return it == m_sources.end() ? std::string() : it->second;
}

// ------------------------------------------------------------------ system
int32_t cGLRenderSystem::getAdapterDisplayMode(sDisplayMode& mode)
{
    SDL_DisplayMode dm;
    // Asks for the desktop mode of the first display, not for the mode of a particular window.
    if (SDL_GetDesktopDisplayMode(0, &dm) != 0) {
        m_error = SDL_GetError();
        return RDERR_NOTAVAILABLE;
    }
    mode.width = static_cast<uint32_t>(dm.w);
    mode.height = static_cast<uint32_t>(dm.h);
    mode.refreshRate = static_cast<uint32_t>(dm.refresh_rate);
    mode.bitsPerPixel = SDL_BITSPERPIXEL(dm.format);
    // Just two formats are reported: 16 bits per pixel as 565 and any other depth as 32-bit colour
    // without alpha.
    mode.format = mode.bitsPerPixel == 16 ? PF_R5G6B5 : PF_X8R8G8B8;
    return RD_OK;
}

int32_t cGLRenderSystem::getDeviceCaps(sDeviceCaps& caps)
{
    // Starts from the defaults and fills in a texture limit without needing a context; the
    // device's constructor later replaces it with the driver's own figure.
    caps = sDeviceCaps();
    caps.maxTextureWidth = caps.maxTextureHeight = 8192;
    return RD_OK;
}

// Finds the SDL window behind the engine's window handle and leaves the rest to
// createDeviceOnSDLWindow. Without one, the caller's pointer is cleared, so it does not keep an
// old value.
int32_t cGLRenderSystem::createDevice(void* window, uint32_t createFlags, const sPresentParams& params, iRenderDevice** device)
{
    (void)createFlags;
    auto* sdlWindow = static_cast<SDL_Window*>(Platform::getSDLWindow(window));
    if (!sdlWindow) {
        if (device)
            *device = nullptr;
        m_error = "the window has no SDL window";
        return RDERR_NOTAVAILABLE;
    }
    return createDeviceOnSDLWindow(sdlWindow, params, device);
}

// Creates the context and the device on an SDL window. The output pointer is cleared early and set
// only at the end, so each failure after that leaves it null with the reason in m_error.
int32_t cGLRenderSystem::createDeviceOnSDLWindow(SDL_Window* window, const sPresentParams& params, iRenderDevice** device)
{
    if (!device)
        return RDERR_INVALIDCALL;
    *device = nullptr;
    // A zero size is refused here, because present() and the pixel offset divide by the back
    // buffer's width and height.
    if (!window || params.backBufferWidth == 0 || params.backBufferHeight == 0) {
        m_error = "no window or an empty back buffer";
        return RDERR_INVALIDCALL;
    }
    // SDL reads these attributes when it creates the context, so they have to be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Nothing here tests depth or stencil, so no memory is asked for them.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        m_error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return RDERR_NOTAVAILABLE;
    }
    Platform::Detail::keepLoadedLibraries();  // the driver the context loaded
    sDisplayMode mode;
    getAdapterDisplayMode(mode);
    sDeviceCaps caps;
    getDeviceCaps(caps);
    // The device takes over the context: its destructor deletes it, so the failure path below has
    // no context of its own to free.
    auto* gl = new cGLRenderDevice(params, caps, mode, window, context);
    if (!gl->isValid()) {
        // The reason is copied before release(), after which the device must no longer be used.
        m_error = gl->why();
        gl->release();
        return RDERR_NOTAVAILABLE;
    }
    if (!params.windowed)
        Platform::Detail::sdlSetFullscreen(window, true);
    // Runs last, when the device is known to be valid and the window is in its final mode: the
    // back buffer checks are armed only on a valid device, and the refresh rate is read from the
    // window's mode.
    gl->configureSwap(params);
    *device = gl;
    return RD_OK;
}
