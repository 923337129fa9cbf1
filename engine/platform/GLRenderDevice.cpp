#include "platform/GLRenderDevice.h"

#include "platform/Window.h"
#include "render/ImageDecoder.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// ------------------------------------------------------------------ shaders
const char* const FIXED_VERTEX = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in vec2 aTex0;
layout(location = 5) in vec2 aTex1;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uPretransformed;
uniform vec2 uScreen;
uniform bool uHasNormal;
uniform bool uHasDiffuse;
uniform bool uHasSpecular;
uniform bool uLighting;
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
uniform int uTexIndex[2];
uniform vec2 uPixelOffset;
uniform float uPointSize;
out vec4 vColor0;
out vec4 vColor1;
out vec4 vTex0;
out vec4 vTex1;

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

const char* const FRAGMENT = R"(#version 330 core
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

GLenum primitive(uint32_t type)
{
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
    default: return GL_FUNC_ADD;
    }
}

GLint addressMode(uint32_t a)
{
    switch (a) {
    case TADDRESS_WRAP: return GL_REPEAT;
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_CLAMP_TO_EDGE;
    }
}

// Row-vector product a * b of two row-major matrices.
sRDMatrix multiply(const sRDMatrix& a, const sRDMatrix& b)
{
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
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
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

void uniform1i(GLuint p, const char* name, int v) { glUniform1i(glGetUniformLocation(p, name), v); }
void uniform1f(GLuint p, const char* name, float v) { glUniform1f(glGetUniformLocation(p, name), v); }
void uniform2f(GLuint p, const char* name, float x, float y) { glUniform2f(glGetUniformLocation(p, name), x, y); }
void uniformColor(GLuint p, const char* name, const sRDColor& c) { glUniform4f(glGetUniformLocation(p, name), c.r, c.g, c.b, c.a); }
void uniformColor(GLuint p, const char* name, uint32_t argb)
{
    glUniform4f(glGetUniformLocation(p, name), ((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                (argb >> 24) / 255.0f);
}

GLuint compile(GLenum type, const std::string& source, std::string* error)
{
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error)
            *error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// ------------------------------------------------------------------ device
cGLRenderDevice::cGLRenderDevice(const sPresentParams& params, const sDeviceCaps& caps, const sDisplayMode& mode,
                                 SDL_Window* window, void* context)
    : cRenderDeviceBase(params, caps, mode), m_window(window), m_context(context)
{
    if (!makeCurrent()) {
        m_why = std::string("cannot make the GL context current: ") + SDL_GetError();
        return;
    }
    if (epoxy_gl_version() < 33) {
        m_why = "OpenGL 3.3 is required";
        return;
    }
    m_s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    m_caps.maxTextureWidth = m_caps.maxTextureHeight = static_cast<uint32_t>(maxSize);

    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_scratchVbo);
    glGenSamplers(2, m_samplers);
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    const uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    std::string error;
    m_fixedProgram = buildProgram(FIXED_VERTEX, &error);
    if (!m_fixedProgram) {
        m_why = "fixed-function shaders do not build: " + error;
        return;
    }
    if (!createTargets()) {
        m_why = "cannot create the back buffer";
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_valid = glGetError() == GL_NO_ERROR;
    if (!m_valid)
        m_why = "GL error during set-up";
}

cGLRenderDevice::~cGLRenderDevice()
{
    if (m_context && makeCurrent()) {
        unbindAll();
        for (const auto& s : m_sources)
            if (const sVertexShaderEntry* e = findShader(s.first))
                glDeleteProgram(e->backendProgram);
        destroyTargets();
        if (m_fixedProgram)
            glDeleteProgram(m_fixedProgram);
        glDeleteTextures(1, &m_white);
        glDeleteSamplers(2, m_samplers);
        glDeleteBuffers(1, &m_scratchVbo);
        glDeleteVertexArrays(1, &m_vao);
    }
    // Textures and buffers that outlive the device keep their CPU copies;
    // their GL names die with the context.
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

bool cGLRenderDevice::makeCurrent()
{
    return SDL_GL_GetCurrentContext() == m_context || SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) == 0;
}

bool cGLRenderDevice::createTargets()
{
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
    glClear(GL_COLOR_BUFFER_BIT);
    return ok;
}

void cGLRenderDevice::destroyTargets()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_fbo)
        glDeleteFramebuffers(1, &m_fbo);
    if (m_colorBuffer)
        glDeleteRenderbuffers(1, &m_colorBuffer);
    m_fbo = m_colorBuffer = 0;
}

uint32_t cGLRenderDevice::buildProgram(const std::string& vertex, std::string* error)
{
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs)
        return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, FRAGMENT, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error)
            *error = log;
        glDeleteProgram(p);
        return 0;
    }
    glUseProgram(p);
    uniform1i(p, "uTexture0", 0);
    uniform1i(p, "uTexture1", 1);
    return p;
}

int32_t cGLRenderDevice::reset(const sPresentParams& params)
{
    if (!makeCurrent())
        return RDERR_DEVICELOST;
    const int32_t r = resetCommon(params);
    if (rdFailed(r))
        return r;
    destroyTargets();
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        if (params.windowed)
            SDL_SetWindowFullscreen(m_window, 0);
    } else if (!params.windowed) {
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (params.windowed) {
        SDL_SetWindowSize(m_window, static_cast<int>(params.backBufferWidth), static_cast<int>(params.backBufferHeight));
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_GL_SetSwapInterval(!params.windowed && params.presentationInterval == PRESENT_INTERVAL_ONE ? 1 : 0);
    return createTargets() ? RD_OK : RDERR_INVALIDCALL;
}

int32_t cGLRenderDevice::present()
{
    if (m_inScene || !makeCurrent())
        return RDERR_INVALIDCALL;
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(m_window, &ww, &wh);
    const int bw = static_cast<int>(m_params.backBufferWidth), bh = static_cast<int>(m_params.backBufferHeight);
    // Fit the back buffer into the window, keeping its shape.
    int dw = ww, dh = wh;
    if (static_cast<int64_t>(ww) * bh > static_cast<int64_t>(wh) * bw)
        dw = static_cast<int>(static_cast<int64_t>(wh) * bw / bh);
    else
        dh = static_cast<int>(static_cast<int64_t>(ww) * bh / bw);
    const int dx = (ww - dw) / 2, dy = (wh - dh) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, ww, wh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, bw, bh, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT, dw == bw && dh == bh ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, bw, bh);
    return RD_OK;
}

int32_t cGLRenderDevice::clear(uint32_t count, const sRDRect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    if ((count != 0) != (rects != nullptr) || !makeCurrent())
        return RDERR_INVALIDCALL;
    if (!(flags & CLEAR_TARGET))
        return RD_OK;
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f, (color >> 24) / 255.0f);
    const int32_t h = static_cast<int32_t>(m_params.backBufferHeight);
    if (count == 0) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (uint32_t i = 0; i < count; ++i) {
            const sRDRect& r = rects[i];
            if (r.x2 <= r.x1 || r.y2 <= r.y1)
                continue;
            // Rectangles count rows from the top; GL from the bottom.
            glScissor(r.x1, h - r.y2, r.x2 - r.x1, r.y2 - r.y1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    (void)z;
    (void)stencil;
    return RD_OK;
}

void cGLRenderDevice::readBackBuffer(std::vector<uint8_t>& pixels)
{
    const uint32_t w = m_params.backBufferWidth, h = m_params.backBufferHeight;
    pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    if (!makeCurrent())
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    std::vector<uint8_t> flipped(pixels.size());
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, flipped.data());
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * w * 4], &flipped[static_cast<size_t>(h - 1 - y) * w * 4], static_cast<size_t>(w) * 4);
}

void cGLRenderDevice::uploadTexture(cRDTextureImpl* t)
{
    if (t->backendName && t->uploadedVersion == t->version())
        return;
    if (!t->backendName)
        glGenTextures(1, &t->backendName);
    glBindTexture(GL_TEXTURE_2D, t->backendName);
    const uint32_t format = t->format();
    const uint32_t levels = t->getLevelCount();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    for (uint32_t level = 0; level < levels; ++level) {
        const GLsizei w = static_cast<GLsizei>(t->width(level)), h = static_cast<GLsizei>(t->height(level));
        const std::vector<uint8_t>& data = t->levelData(level);
        GLenum internal = 0, layout = 0, type = 0;
        switch (format) {
        case PF_A8R8G8B8: internal = GL_RGBA8, layout = GL_BGRA, type = GL_UNSIGNED_INT_8_8_8_8_REV; break;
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
        if (PixelFormat::isCompressed(format) && m_s3tc && !m_forceCpuDecode) {
            const GLenum compressed = format == PF_DXT1                         ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                                      : format == PF_DXT2 || format == PF_DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                                                : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), compressed, w, h, 0,
                                   static_cast<GLsizei>(data.size()), data.data());
            continue;
        }
        // Everything else is widened on the CPU.
        std::vector<uint8_t> bgra;
        ImageDecoder::toBGRA(format, data.data(), static_cast<unsigned>(w), static_cast<unsigned>(h), bgra);
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bgra.data());
    }
    t->uploadedVersion = t->version();
}

void cGLRenderDevice::bindTextures(uint32_t program)
{
    for (unsigned stage = 0; stage < 2; ++stage) {
        glActiveTexture(GL_TEXTURE0 + stage);
        auto* t = static_cast<cRDTextureImpl*>(m_state.textures[stage]);
        if (t) {
            uploadTexture(t);
            glBindTexture(GL_TEXTURE_2D, t->backendName);
        } else {
            glBindTexture(GL_TEXTURE_2D, m_white);
        }
        const uint32_t* s = m_state.stageStates[stage];
        const GLuint sampler = m_samplers[stage];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, addressMode(s[TSS_ADDRESSU]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, addressMode(s[TSS_ADDRESSV]));
        const bool linearMag = s[TSS_MAGFILTER] >= TEXF_LINEAR, linearMin = s[TSS_MINFILTER] >= TEXF_LINEAR;
        const uint32_t mip = s[TSS_MIPFILTER];
        const GLint minFilter = mip == TEXF_NONE ? (linearMin ? GL_LINEAR : GL_NEAREST)
                                : mip == TEXF_POINT ? (linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                                    : (linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glBindSampler(stage, sampler);
    }
    glActiveTexture(GL_TEXTURE0);
    const char* names[6] = {"uColorOp", "uColorArg1", "uColorArg2", "uAlphaOp", "uAlphaArg1", "uAlphaArg2"};
    const uint32_t states[6] = {TSS_COLOROP, TSS_COLORARG1, TSS_COLORARG2, TSS_ALPHAOP, TSS_ALPHAARG1, TSS_ALPHAARG2};
    for (int i = 0; i < 6; ++i) {
        GLint v[2] = {static_cast<GLint>(m_state.stageStates[0][states[i]]), static_cast<GLint>(m_state.stageStates[1][states[i]])};
        glUniform1iv(glGetUniformLocation(program, names[i]), 2, v);
    }
    GLint texIndex[2] = {static_cast<GLint>(m_state.stageStates[0][TSS_TEXCOORDINDEX] & 7),
                         static_cast<GLint>(m_state.stageStates[1][TSS_TEXCOORDINDEX] & 7)};
    glUniform1iv(glGetUniformLocation(program, "uTexIndex"), 2, texIndex);
}

void cGLRenderDevice::applyStates()
{
    const uint32_t* rs = m_state.renderStates;
    if (rs[RS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        glBlendFunc(blendFactor(rs[RS_SRCBLEND]), blendFactor(rs[RS_DESTBLEND]));
        glBlendEquation(blendEquation(rs[RS_BLENDOP]));
    } else {
        glDisable(GL_BLEND);
    }
    // Front faces are clockwise on screen. The back buffer is read top row
    // first, so what GL sees as clockwise is clockwise on screen too.
    glFrontFace(GL_CW);
    if (rs[RS_CULLMODE] == CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(rs[RS_CULLMODE] == CULL_CCW ? GL_BACK : GL_FRONT);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE : rs[RS_FILLMODE] == FILL_POINT ? GL_POINT : GL_FILL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
}

void cGLRenderDevice::setCommonUniforms(uint32_t program)
{
    const uint32_t* rs = m_state.renderStates;
    uniform2f(program, "uPixelOffset", 1.0f / static_cast<float>(m_params.backBufferWidth),
              -1.0f / static_cast<float>(m_params.backBufferHeight));
    uniform1f(program, "uPointSize", std::max(1.0f, m_state.pointSize()));
    uniformColor(program, "uTextureFactor", rs[RS_TEXTUREFACTOR]);
    uniform1i(program, "uSpecularAdd", rs[RS_SPECULARENABLE] ? 1 : 0);
    uniform1i(program, "uAlphaTest", rs[RS_ALPHATESTENABLE] ? 1 : 0);
    uniform1i(program, "uAlphaFunc", static_cast<int>(rs[RS_ALPHAFUNC]));
    uniform1i(program, "uAlphaRef", static_cast<int>(rs[RS_ALPHAREF] & 0xFF));
}

void cGLRenderDevice::setFixedFunctionUniforms(uint32_t p, uint32_t fvf)
{
    const sFVFLayout layout = sFVFLayout::of(fvf);
    const uint32_t* rs = m_state.renderStates;
    const sRDMatrix worldView = multiply(m_state.world, m_state.view);
    glUniformMatrix4fv(glGetUniformLocation(p, "uWorldView"), 1, GL_FALSE, &worldView.m[0][0]);
    glUniformMatrix4fv(glGetUniformLocation(p, "uProjection"), 1, GL_FALSE, &m_state.projection.m[0][0]);
    float nm[9];
    normalMatrix(worldView, nm);
    glUniformMatrix3fv(glGetUniformLocation(p, "uNormalMatrix"), 1, GL_FALSE, nm);
    uniform1i(p, "uPretransformed", layout.pretransformed ? 1 : 0);
    uniform2f(p, "uScreen", static_cast<float>(m_params.backBufferWidth), static_cast<float>(m_params.backBufferHeight));
    uniform1i(p, "uHasNormal", layout.normal >= 0);
    uniform1i(p, "uHasDiffuse", layout.diffuse >= 0);
    uniform1i(p, "uHasSpecular", layout.specular >= 0);
    uniform1i(p, "uLighting", rs[RS_LIGHTING] ? 1 : 0);
    uniform1i(p, "uColorVertex", rs[RS_COLORVERTEX] ? 1 : 0);
    uniform1i(p, "uNormalize", rs[RS_NORMALIZENORMALS] ? 1 : 0);
    uniform1i(p, "uDiffuseSource", static_cast<int>(rs[RS_DIFFUSEMATERIALSOURCE]));
    uniform1i(p, "uAmbientSource", static_cast<int>(rs[RS_AMBIENTMATERIALSOURCE]));
    uniform1i(p, "uEmissiveSource", static_cast<int>(rs[RS_EMISSIVEMATERIALSOURCE]));
    uniformColor(p, "uGlobalAmbient", rs[RS_AMBIENT]);
    uniformColor(p, "uMatDiffuse", m_state.material.diffuse);
    uniformColor(p, "uMatAmbient", m_state.material.ambient);
    uniformColor(p, "uMatEmissive", m_state.material.emissive);
    // Enabled lights, moved into view space.
    int count = 0;
    for (unsigned i = 0; i < RD_MAX_LIGHTS; ++i) {
        if (!m_state.lightEnabled[i])
            continue;
        const sRDLight& l = m_state.lights[i];
        const sRDMatrix& v = m_state.view;
        const float px = l.position.x * v.m[0][0] + l.position.y * v.m[1][0] + l.position.z * v.m[2][0] + v.m[3][0];
        const float py = l.position.x * v.m[0][1] + l.position.y * v.m[1][1] + l.position.z * v.m[2][1] + v.m[3][1];
        const float pz = l.position.x * v.m[0][2] + l.position.y * v.m[1][2] + l.position.z * v.m[2][2] + v.m[3][2];
        const float dx = l.direction.x * v.m[0][0] + l.direction.y * v.m[1][0] + l.direction.z * v.m[2][0];
        const float dy = l.direction.x * v.m[0][1] + l.direction.y * v.m[1][1] + l.direction.z * v.m[2][1];
        const float dz = l.direction.x * v.m[0][2] + l.direction.y * v.m[1][2] + l.direction.z * v.m[2][2];
        const std::string at = "[" + std::to_string(count) + "]";
        uniform1i(p, ("uLightType" + at).c_str(), static_cast<int>(l.type));
        uniformColor(p, ("uLightDiffuse" + at).c_str(), l.diffuse);
        uniformColor(p, ("uLightAmbient" + at).c_str(), l.ambient);
        glUniform3f(glGetUniformLocation(p, ("uLightPosition" + at).c_str()), px, py, pz);
        glUniform3f(glGetUniformLocation(p, ("uLightDirection" + at).c_str()), dx, dy, dz);
        glUniform4f(glGetUniformLocation(p, ("uLightAttenuation" + at).c_str()), l.attenuation0, l.attenuation1, l.attenuation2,
                    l.range);
        glUniform3f(glGetUniformLocation(p, ("uLightSpot" + at).c_str()), std::cos(l.theta * 0.5f), std::cos(l.phi * 0.5f),
                    l.falloff);
        ++count;
    }
    uniform1i(p, "uLightCount", count);
}

int32_t cGLRenderDevice::executeDraw(const sDrawCall& call)
{
    if (!m_valid || !makeCurrent())
        return RDERR_INVALIDCALL;
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, static_cast<GLsizei>(m_params.backBufferWidth), static_cast<GLsizei>(m_params.backBufferHeight));
    glBindVertexArray(m_vao);

    const bool shader = (m_state.vertexShader & 1) != 0;
    const sVertexShaderEntry* entry = shader ? findShader(m_state.vertexShader) : nullptr;
    const GLuint program = entry ? entry->backendProgram : m_fixedProgram;
    if (!program)
        return RDERR_INVALIDCALL;
    glUseProgram(program);

    // Vertex data
    GLuint vbo = m_scratchVbo;
    uint32_t stride = 0;
    GLintptr base = 0;
    if (call.kind == sDrawCall::USER_POINTER) {
        stride = call.userStride;
        glBindBuffer(GL_ARRAY_BUFFER, m_scratchVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.vertexCountUsed) * stride, call.userVertices, GL_STREAM_DRAW);
    } else {
        auto* vb = static_cast<cRDVertexBufferImpl*>(m_state.streamSource);
        stride = m_state.streamStride;
        if (!vb->backendName)
            glGenBuffers(1, &vb->backendName);
        vbo = vb->backendName;
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (vb->uploadedVersion != vb->version()) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb->data().size()), vb->data().data(), GL_DYNAMIC_DRAW);
            vb->uploadedVersion = vb->version();
        }
    }
    for (GLuint i = 0; i < 16; ++i)
        glDisableVertexAttribArray(i);
    auto attrib = [&](GLuint location, GLint size, GLenum type, bool normalized, int offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(base + offset));
    };
    if (entry) {
        for (const sVertexElement& e : entry->elements) {
            switch (e.type) {
            case DECLTYPE_FLOAT1:
            case DECLTYPE_FLOAT2:
            case DECLTYPE_FLOAT3:
            case DECLTYPE_FLOAT4: attrib(e.reg, static_cast<GLint>(e.type + 1), GL_FLOAT, false, static_cast<int>(e.offset)); break;
            case DECLTYPE_COLOR: attrib(e.reg, GL_BGRA, GL_UNSIGNED_BYTE, true, static_cast<int>(e.offset)); break;
            case DECLTYPE_UBYTE4: attrib(e.reg, 4, GL_UNSIGNED_BYTE, false, static_cast<int>(e.offset)); break;
            case DECLTYPE_SHORT2: attrib(e.reg, 2, GL_SHORT, false, static_cast<int>(e.offset)); break;
            case DECLTYPE_SHORT4: attrib(e.reg, 4, GL_SHORT, false, static_cast<int>(e.offset)); break;
            default: break;
            }
        }
        glUniform4fv(glGetUniformLocation(program, "c"), RD_MAX_CONSTANTS, &m_state.constants[0][0]);
    } else {
        const sFVFLayout l = sFVFLayout::of(m_state.vertexShader);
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
        setFixedFunctionUniforms(program, m_state.vertexShader);
    }
    setCommonUniforms(program);
    bindTextures(program);
    applyStates();

    const GLenum mode = primitive(call.type);
    switch (call.kind) {
    case sDrawCall::USER_POINTER: glDrawArrays(mode, 0, static_cast<GLsizei>(call.vertexCountUsed)); break;
    case sDrawCall::PRIMITIVE: glDrawArrays(mode, static_cast<GLint>(call.startVertex), static_cast<GLsizei>(call.vertexCountUsed)); break;
    case sDrawCall::INDEXED: {
        auto* ib = static_cast<cRDIndexBufferImpl*>(m_state.indices);
        if (!ib->backendName)
            glGenBuffers(1, &ib->backendName);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib->backendName);
        if (ib->uploadedVersion != ib->version()) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib->data().size()), ib->data().data(), GL_DYNAMIC_DRAW);
            ib->uploadedVersion = ib->version();
        }
        const bool wide = ib->getFormat() == PF_INDEX32;
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(call.vertexCountUsed), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(call.startIndex) * (wide ? 4 : 2)),
                                 static_cast<GLint>(m_state.baseVertexIndex));
        break;
    }
    }
    return glGetError() == GL_NO_ERROR ? RD_OK : RDERR_INVALIDCALL;
}

void cGLRenderDevice::onTextureDestroyed(cRDTextureImpl* texture)
{
    if (texture->backendName && makeCurrent())
        glDeleteTextures(1, &texture->backendName);
    texture->backendName = 0;
}

void cGLRenderDevice::onBufferDestroyed(void* buffer, uint32_t backendName)
{
    if (backendName && makeCurrent())
        glDeleteBuffers(1, &backendName);
}

int32_t cGLRenderDevice::onShaderCreated(sVertexShaderEntry& entry)
{
    if (!makeCurrent())
        return RDERR_INVALIDCALL;
    std::vector<uint32_t> declared;
    for (const sVertexElement& e : entry.elements)
        declared.push_back(e.reg);
    const std::string source = VS::translateToGLSL(entry.program, declared);
    std::string error;
    entry.backendProgram = buildProgram(source, &error);
    if (!entry.backendProgram)
        return RDERR_INVALIDCALL;
    m_sources[entry.handle] = source;
    return RD_OK;
}

void cGLRenderDevice::onShaderDeleted(sVertexShaderEntry& entry)
{
    if (entry.backendProgram && makeCurrent())
        glDeleteProgram(entry.backendProgram);
    entry.backendProgram = 0;
    m_sources.erase(entry.handle);
}

std::string cGLRenderDevice::translatedSource(uint32_t handle) const
{
    auto it = m_sources.find(handle);
    return it == m_sources.end() ? std::string() : it->second;
}

// ------------------------------------------------------------------ system
int32_t cGLRenderSystem::getAdapterDisplayMode(sDisplayMode& mode)
{
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) != 0) {
        m_error = SDL_GetError();
        return RDERR_NOTAVAILABLE;
    }
    mode.width = static_cast<uint32_t>(dm.w);
    mode.height = static_cast<uint32_t>(dm.h);
    mode.refreshRate = static_cast<uint32_t>(dm.refresh_rate);
    mode.bitsPerPixel = SDL_BITSPERPIXEL(dm.format);
    mode.format = mode.bitsPerPixel == 16 ? PF_R5G6B5 : PF_X8R8G8B8;
    return RD_OK;
}

int32_t cGLRenderSystem::getDeviceCaps(sDeviceCaps& caps)
{
    caps = sDeviceCaps();
    caps.maxTextureWidth = caps.maxTextureHeight = 8192;
    return RD_OK;
}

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

int32_t cGLRenderSystem::createDeviceOnSDLWindow(SDL_Window* window, const sPresentParams& params, iRenderDevice** device)
{
    if (!device)
        return RDERR_INVALIDCALL;
    *device = nullptr;
    if (!window || params.backBufferWidth == 0 || params.backBufferHeight == 0) {
        m_error = "no window or an empty back buffer";
        return RDERR_INVALIDCALL;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        m_error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return RDERR_NOTAVAILABLE;
    }
    sDisplayMode mode;
    getAdapterDisplayMode(mode);
    sDeviceCaps caps;
    getDeviceCaps(caps);
    auto* gl = new cGLRenderDevice(params, caps, mode, window, context);
    if (!gl->isValid()) {
        m_error = gl->why();
        gl->release();
        return RDERR_NOTAVAILABLE;
    }
    if (!params.windowed)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_GL_SetSwapInterval(!params.windowed && params.presentationInterval == PRESENT_INTERVAL_ONE ? 1 : 0);
    *device = gl;
    return RD_OK;
}
