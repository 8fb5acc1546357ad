/*
 * Draws textured, lit and fogged meshes with OpenGL 3.3 into an offscreen picture on Mesa's
 * llvmpipe and reads every frame back into memory. Open builds the whole chain: environment,
 * display, context, entry points, program and frame buffer object; a failure at any step ends in
 * Close. AddTexture and AddMesh then append to two lists, and the order of the calls gives the
 * numbers by which a mesh names its texture and Draw names its meshes. These three use m_impl
 * unchecked, so they need a successful Open first, on the same thread, because the context is
 * current only there. Where EGL is absent, stubs at the end keep the class linkable.
 */
#include "bench/gx/GLRoom.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if GX_BENCH_HAS_EGL

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

// Every GL entry point comes from eglGetProcAddress, so that only libEGL is linked.
#define GLROOM_FUNCTIONS(X)                                                 \
  X(PFNGLGETSTRINGPROC, GetString)                                          \
  X(PFNGLGETERRORPROC, GetError)                                            \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                        \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                        \
  X(PFNGLBUFFERDATAPROC, BufferData)                                        \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                  \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                              \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                              \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                        \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                      \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)              \
  X(PFNGLCREATESHADERPROC, CreateShader)                                    \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                    \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                  \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                      \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                            \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                    \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                  \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                    \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                        \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                      \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                    \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                          \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                        \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                  \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                        \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                            \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                            \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                        \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                          \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                          \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                      \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                      \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                        \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                  \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                  \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                      \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                              \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                              \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                        \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                            \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                            \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                      \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                      \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)              \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                \
  X(PFNGLVIEWPORTPROC, Viewport)                                            \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                        \
  X(PFNGLCLEARDEPTHPROC, ClearDepth)                                        \
  X(PFNGLCLEARPROC, Clear)                                                  \
  X(PFNGLENABLEPROC, Enable)                                                \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                          \
  X(PFNGLCULLFACEPROC, CullFace)                                            \
  X(PFNGLFRONTFACEPROC, FrontFace)                                          \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                                    \
  X(PFNGLREADPIXELSPROC, ReadPixels)

namespace {

// Lighting runs in eye space, so the light positions must arrive already multiplied by the view
// matrix. A light's constants k weaken it with distance: k = (1, 0, 1/36) at d = 6 gives 1 / (1 +
// 36/36) = 0.5. The test on d avoids dividing by zero at a vertex lying exactly on a light. vEyeZ
// is negated because the eye looks down -z, which makes it a positive distance for the fog.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNrm;
layout(location = 2) in vec2 aTex;
uniform mat4 uModelView;
uniform mat4 uProj;
uniform mat3 uNormal;
uniform vec3 uAmbient;
uniform vec3 uLightPos[2];
uniform vec3 uLightColor[2];
uniform vec3 uLightK[2];
out vec3 vColor;
out vec2 vTex;
out float vEyeZ;
void main() {
  vec4 p = uModelView * vec4(aPos, 1.0);
  vec3 n = uNormal * aNrm;
  vec3 c = uAmbient;
  for (int i = 0; i < 2; ++i) {
    vec3 l = uLightPos[i] - p.xyz;
    float d = length(l);
    l = d > 0.0 ? l / d : l;
    float diffuse = max(dot(n, l), 0.0);
    float attn = 1.0 / (uLightK[i].x + uLightK[i].y * d + uLightK[i].z * d * d);
    c += diffuse * attn * uLightColor[i];
  }
  vColor = clamp(c, 0.0, 1.0);
  vTex = aTex;
  vEyeZ = -p.z;
  gl_Position = uProj * p;
}
)";

// The clamp comes before the tint: a lit colour of 0.8 times a texel of 0.75 times 2 is 1.2, held
// to 1.0, and only then multiplied by uKonst. Fog is linear in eye distance: with uFog = (5, 40),
// a pixel at 22.5 gets t = 0.5, an even mix. The two fog distances must differ, since their
// difference is the divisor.
const char* const kFragmentShader = R"(#version 330 core
in vec3 vColor;
in vec2 vTex;
in float vEyeZ;
uniform sampler2D uTexture;
uniform vec3 uKonst;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 oColor;
void main() {
  vec3 c = clamp(vColor * texture(uTexture, vTex).rgb * 2.0, 0.0, 1.0) * uKonst;
  float t = clamp((vEyeZ - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  oColor = vec4(mix(c, uFogColor, t), 1.0);
}
)";

}  // namespace

// Holds the entry points and every GL and EGL object of one Open. The members start at null, zero
// or -1, which is how Close tells how far an Open got.
struct GLRoom::Impl {
// Each row of the table becomes one function pointer member, named without the gl prefix. A new GL
// call needs only a new row, and Load picks it up too.
#define GLROOM_DECLARE(type, name) type name = nullptr;
  GLROOM_FUNCTIONS(GLROOM_DECLARE)
#undef GLROOM_DECLARE

  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  // A non-zero program also tells Close that the entry points are loaded and that GL objects may
  // exist.
  GLuint program = 0, fbo = 0, colorRb = 0, depthRb = 0;
  // GL silently ignores a uniform set at location -1, so a uniform missing from the linked program
  // does no harm.
  GLint uModelView = -1, uProj = -1, uNormal = -1, uAmbient = -1, uLightPos = -1,
        uLightColor = -1, uLightK = -1, uKonst = -1, uFogColor = -1, uFog = -1, uTexture = -1;
  // Indexed by Mesh::material.
  std::vector<GLuint> textures;
  struct Mesh {
    // In order: positions, normals, texture coordinates, indices.
    GLuint vao = 0, buffers[4] = {};
    int indices = 0, material = 0;
  };
  std::vector<Mesh> meshes;

  // Goes through the whole table even after a miss, so *why names the last entry point not found.
  // On false some pointers may be null, and Open then closes before any is used.
  bool Load(std::string* why) {
    bool ok = true;
#define GLROOM_LOAD(type, name)                                                          \
  name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));                          \
  if (name == nullptr) {                                                                 \
    ok = false;                                                                          \
    *why = "no gl" #name;                                                                \
  }
    GLROOM_FUNCTIONS(GLROOM_LOAD)
#undef GLROOM_LOAD
    return ok;
  }

  // Returns a shader that the caller must delete, or 0 with the compiler's log in *why. The log is
  // cut to 1023 characters and its terminator.
  GLuint Compile(GLenum kind, const char* source, std::string* why) {
    GLuint s = CreateShader(kind);
    ShaderSource(s, 1, &source, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      GetShaderInfoLog(s, sizeof log, nullptr, log);
      *why = std::string("shader: ") + log;
      DeleteShader(s);
      return 0;
    }
    return s;
  }
};

GLRoom::GLRoom() = default;
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
GLRoom::~GLRoom() { Close(); }

// Reopening drops all textures and meshes, so the caller has to add them again. *why is written
// only on failure and must not be null; the size and the pixel buffer change only on success.
bool GLRoom::Open(int width, int height, int threads, std::string* why) {
  Close();
  m_impl = std::make_unique<Impl>();
  Impl& g = *m_impl;
  // llvmpipe reads its thread count when its screen is made, at eglInitialize.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  // These variables overwrite the process's own values and stay set after Close.
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) {
    *why = "no eglGetPlatformDisplayEXT";
    Close();
    return false;
  }
  // The surfaceless platform needs no window system, so this also runs on a machine without a
  // display.
  g.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (g.display == EGL_NO_DISPLAY || !eglInitialize(g.display, &major, &minor)) {
    *why = "no surfaceless EGL display";
    // Close terminates any display it finds here, so one that failed to initialise is forgotten
    // first.
    g.display = EGL_NO_DISPLAY;
    Close();
    return false;
  }
  // EGL's default API is OpenGL ES, and the choice belongs to the thread. Close resets it through
  // eglReleaseThread, so each Open has to bind it again, before the context is created.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    *why = "no desktop OpenGL through EGL";
    Close();
    return false;
  }
  const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                            EGL_NONE};
  // No config is needed because no EGL surface is ever made; the frame buffer object below sets
  // the pixel formats.
  g.context = eglCreateContext(g.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
  if (g.context == EGL_NO_CONTEXT ||
      !eglMakeCurrent(g.display, EGL_NO_SURFACE, EGL_NO_SURFACE, g.context)) {
    *why = "no OpenGL 3.3 context without a surface";
    Close();
    return false;
  }
  if (!g.Load(why)) {
    Close();
    return false;
  }
  const std::string renderer = Renderer();
  // The environment variables are only requests. Another renderer, such as a graphics card's,
  // would make the comparison meaningless, so it counts as a failure.
  if (renderer.find("llvmpipe") == std::string::npos) {
    *why = "the renderer is " + renderer + ", not llvmpipe";
    Close();
    return false;
  }
  GLuint vs = g.Compile(GL_VERTEX_SHADER, kVertexShader, why);
  // A failed vertex shader leaves fs at 0 as well, so the one test below covers both.
  GLuint fs = vs ? g.Compile(GL_FRAGMENT_SHADER, kFragmentShader, why) : 0;
  if (!fs) {
    Close();
    return false;
  }
  g.program = g.CreateProgram();
  g.AttachShader(g.program, vs);
  g.AttachShader(g.program, fs);
  g.LinkProgram(g.program);
  // Deleting an attached shader only marks it; it lives on until the program is deleted.
  g.DeleteShader(vs);
  g.DeleteShader(fs);
  GLint linked = 0;
  g.GetProgramiv(g.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = {};
    g.GetProgramInfoLog(g.program, sizeof log, nullptr, log);
    *why = std::string("program: ") + log;
    Close();
    return false;
  }
  g.uModelView = g.GetUniformLocation(g.program, "uModelView");
  g.uProj = g.GetUniformLocation(g.program, "uProj");
  g.uNormal = g.GetUniformLocation(g.program, "uNormal");
  g.uAmbient = g.GetUniformLocation(g.program, "uAmbient");
  // The bare name of an array gives the location of its first element, from which Draw sets both
  // lights in one call.
  g.uLightPos = g.GetUniformLocation(g.program, "uLightPos");
  g.uLightColor = g.GetUniformLocation(g.program, "uLightColor");
  g.uLightK = g.GetUniformLocation(g.program, "uLightK");
  g.uKonst = g.GetUniformLocation(g.program, "uKonst");
  g.uFogColor = g.GetUniformLocation(g.program, "uFogColor");
  g.uFog = g.GetUniformLocation(g.program, "uFog");
  g.uTexture = g.GetUniformLocation(g.program, "uTexture");

  // The context has no surface and so no usable default frame buffer; all drawing goes to these
  // two renderbuffers.
  g.GenFramebuffers(1, &g.fbo);
  g.BindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  g.GenRenderbuffers(1, &g.colorRb);
  g.BindRenderbuffer(GL_RENDERBUFFER, g.colorRb);
  g.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.colorRb);
  g.GenRenderbuffers(1, &g.depthRb);
  g.BindRenderbuffer(GL_RENDERBUFFER, g.depthRb);
  g.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depthRb);
  if (g.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    *why = "incomplete frame buffer object";
    Close();
    return false;
  }
  m_width = width;
  m_height = height;
  // Four bytes a pixel, 1,228,800 for 640 x 480. ReadPixels in Draw writes exactly this much, so
  // the buffer must keep step with the renderbuffers' size.
  m_pixels.assign(size_t(width) * size_t(height) * 4, 0);
  return true;
}

// May be called at any time, also twice or after an Open that stopped halfway. The order matters:
// GL objects go while the context is current, then the context, then the display. m_pixels keeps
// the last picture.
void GLRoom::Close() {
  if (!m_impl) return;
  Impl& g = *m_impl;
  if (g.context != EGL_NO_CONTEXT) {
    // Without a program the function pointers may still be null, and no mesh, texture or buffer
    // has been made. Names still at 0 are ignored by the GL delete calls.
    if (g.program) {
      for (Impl::Mesh& m : g.meshes) {
        g.DeleteVertexArrays(1, &m.vao);
        g.DeleteBuffers(4, m.buffers);
      }
      if (!g.textures.empty()) g.DeleteTextures(GLsizei(g.textures.size()), g.textures.data());
      g.DeleteFramebuffers(1, &g.fbo);
      g.DeleteRenderbuffers(1, &g.colorRb);
      g.DeleteRenderbuffers(1, &g.depthRb);
      g.DeleteProgram(g.program);
    }
    // A context that is still current would only be marked for destruction, so it is released
    // first.
    eglMakeCurrent(g.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(g.display, g.context);
  }
  // Terminating lets the next Open make a new screen with its own thread count.
  if (g.display != EGL_NO_DISPLAY) eglTerminate(g.display);
  eglReleaseThread();
  m_impl.reset();
}

// Gives an empty string before a successful load of the entry points and after Close. Open relies
// on it as soon as Load has succeeded.
std::string GLRoom::Renderer() const {
  if (!m_impl || m_impl->GetString == nullptr) return "";
  const GLubyte* s = m_impl->GetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Must be called in the order of the material numbers, with at least one level, each half the size
// of the one before: 128, 64 and so on to 1 for eight levels.
void GLRoom::AddTexture(const std::vector<std::vector<uint16_t>>& levels, int size) {
  Impl& g = *m_impl;
  GLuint tex = 0;
  g.GenTextures(1, &tex);
  g.BindTexture(GL_TEXTURE_2D, tex);
  // The rows are packed without padding. Under the default alignment of 4, a row of 3 texels (6
  // bytes) would be read as 8.
  g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t l = 0; l < levels.size(); ++l) {
    const int s = size >> l;
    // GL_UNSIGNED_SHORT_5_6_5 takes red from the top five bits of each word and blue from the
    // lowest five.
    g.TexImage2D(GL_TEXTURE_2D, GLint(l), GL_RGB, s, s, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                 levels[l].data());
  }
  // The default limit expects a chain down to 1 x 1, and a shorter one would make the texture
  // incomplete; this ends the chain at the last level given.
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size()) - 1);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  g.textures.push_back(tex);
}

// BufferData copies the arrays, so the caller may free them afterwards. Indices are 16 bits wide,
// which limits a mesh to 65,536 vertices.
void GLRoom::AddMesh(const GLRoomMesh& mesh) {
  Impl& g = *m_impl;
  Impl::Mesh m;
  g.GenVertexArrays(1, &m.vao);
  g.BindVertexArray(m.vao);
  g.GenBuffers(4, m.buffers);
  g.BindBuffer(GL_ARRAY_BUFFER, m.buffers[0]);
  g.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices) * 12, mesh.pos, GL_STATIC_DRAW);
  // The last argument is an offset into the buffer bound to GL_ARRAY_BUFFER at this moment, so
  // each buffer is bound before its attribute is described.
  g.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  g.EnableVertexAttribArray(0);
  g.BindBuffer(GL_ARRAY_BUFFER, m.buffers[1]);
  g.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices) * 4, mesh.nrm, GL_STATIC_DRAW);
  // The stride of 4 skips the pad byte, and GL_TRUE scales the bytes so that 127 becomes 1.0.
  g.VertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, 4, nullptr);
  g.EnableVertexAttribArray(1);
  g.BindBuffer(GL_ARRAY_BUFFER, m.buffers[2]);
  g.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices) * 8, mesh.tex, GL_STATIC_DRAW);
  g.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  g.EnableVertexAttribArray(2);
  // The vertex array object records this binding, so it must be made while m.vao is bound; Draw
  // then binds the vertex array alone.
  g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers[3]);
  g.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices) * 2, mesh.idx, GL_STATIC_DRAW);
  g.BindVertexArray(0);
  m.indices = mesh.indices;
  m.material = mesh.material;
  g.meshes.push_back(m);
}

// modelView runs parallel to order, not to the mesh list: with order = {5, 2}, modelView[1]
// belongs to mesh 2. The entries of order and each mesh's material are not range-checked.
void GLRoom::Draw(const GLRoomFrame& f, const int* order, const float (*modelView)[3][4],
                  int count) {
  Impl& g = *m_impl;
  g.BindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  g.Viewport(0, 0, m_width, m_height);
  g.Enable(GL_DEPTH_TEST);
  g.DepthFunc(GL_LEQUAL);
  g.Enable(GL_CULL_FACE);
  g.CullFace(GL_BACK);
  g.FrontFace(GL_CW);  // the room's meshes wind clockwise seen from their front
  g.ClearColor(0, 0, 0, 1);
  g.ClearDepth(1.0);
  g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  g.UseProgram(g.program);
  // GL_TRUE transposes on upload, because the matrices here are stored row by row and GL keeps
  // columns.
  g.UniformMatrix4fv(g.uProj, 1, GL_TRUE, &f.proj[0][0]);
  g.Uniform3fv(g.uAmbient, 1, f.ambient);
  // GL wants each uniform array tightly packed, while GLRoomLight interleaves its fields, so they
  // are regrouped: the second light's y goes to pos[4].
  float pos[6], color[6], k[6];
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 3; ++c) {
      pos[i * 3 + c] = f.lights[i].pos[c];
      color[i * 3 + c] = f.lights[i].color[c];
      k[i * 3 + c] = f.lights[i].k[c];
    }
  g.Uniform3fv(g.uLightPos, 2, pos);
  g.Uniform3fv(g.uLightColor, 2, color);
  g.Uniform3fv(g.uLightK, 2, k);
  g.Uniform3fv(g.uKonst, 1, f.konst);
  g.Uniform3fv(g.uFogColor, 1, f.fogColor);
  g.Uniform2f(g.uFog, f.fogStart, f.fogEnd);
  g.Uniform1i(g.uTexture, 0);
  g.ActiveTexture(GL_TEXTURE0);
  // No material has this number, so the first mesh always binds its texture; later ones bind only
  // when the material changes.
  int material = -1;
  for (int i = 0; i < count; ++i) {
    const Impl::Mesh& m = g.meshes[size_t(order[i])];
    const float(&mv)[3][4] = modelView[i];
    const float m4[16] = {mv[0][0], mv[0][1], mv[0][2], mv[0][3], mv[1][0], mv[1][1],
                          mv[1][2], mv[1][3], mv[2][0], mv[2][1], mv[2][2], mv[2][3],
                          0,        0,        0,        1};
    // Normals: the inverse transpose of the 3 x 3 part.
    const float a = mv[0][0], b = mv[0][1], c = mv[0][2], d = mv[1][0], e = mv[1][1],
                ff = mv[1][2], gg = mv[2][0], h = mv[2][1], ii = mv[2][2];
    const float det = a * (e * ii - ff * h) - b * (d * ii - ff * gg) + c * (d * h - e * gg);
    // A flattened matrix has no inverse. Its normals become zero, which leaves the mesh with
    // ambient light only.
    const float s = det != 0.0f ? 1.0f / det : 0.0f;
    // The cofactors over the determinant, laid out row by row, are already the inverse transpose.
    // A scale of (0.5, 2, 0.5) has det 0.5 and gives the diagonal (2, 0.5, 2), which keeps normals
    // perpendicular to a stretched surface.
    const float n3[9] = {(e * ii - ff * h) * s,  -(d * ii - ff * gg) * s, (d * h - e * gg) * s,
                         -(b * ii - c * h) * s,  (a * ii - c * gg) * s,   -(a * h - b * gg) * s,
                         (b * ff - c * e) * s,   -(a * ff - c * d) * s,   (a * e - b * d) * s};
    g.UniformMatrix4fv(g.uModelView, 1, GL_TRUE, m4);
    g.UniformMatrix3fv(g.uNormal, 1, GL_TRUE, n3);
    if (m.material != material) {
      material = m.material;
      g.BindTexture(GL_TEXTURE_2D, g.textures[size_t(material)]);
    }
    g.BindVertexArray(m.vao);
    g.DrawElements(GL_TRIANGLES, m.indices, GL_UNSIGNED_SHORT, nullptr);
  }
  g.BindVertexArray(0);
  // Reading into memory makes GL finish the frame first, so a caller timing Draw measures the
  // rasterising as well. Rows of four-byte pixels need no padding under the default pack
  // alignment.
  g.ReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
}

#else  // no EGL

// Empty but complete, which is all that unique_ptr needs; m_impl stays null in this build.
struct GLRoom::Impl {};
GLRoom::GLRoom() = default;
GLRoom::~GLRoom() = default;
// Always fails, so a caller that checks the result never reaches the empty methods below.
bool GLRoom::Open(int, int, int, std::string* why) {
  *why = "built without EGL (libegl-dev, libgl-dev)";
  return false;
}
void GLRoom::Close() {}
void GLRoom::AddTexture(const std::vector<std::vector<uint16_t>>&, int) {}
void GLRoom::AddMesh(const GLRoomMesh&) {}
void GLRoom::Draw(const GLRoomFrame&, const int*, const float (*)[3][4], int) {}
std::string GLRoom::Renderer() const { return ""; }

#endif
