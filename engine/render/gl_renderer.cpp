/*
 * Draws a frame with OpenGL: scene meshes first, lit and depth tested, then interface quads
 * blended over them. Initialize has to succeed before DrawFrame, because it loads the function
 * pointers and builds the two shader programs that the drawing goes through. Impl owns the GL
 * objects and the caches: Upload and Texture turn engine meshes and texture references into GL
 * objects on first use. Meshes and in-memory textures are sent again when their version changes,
 * while an image file is loaded once. A frame counter decides when an unused mesh loses its
 * buffers.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

// Third-party single-header code: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/content/content_database.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl_functions.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine::render {
namespace {

// The normal leaves here at whatever length the matrix gives it; the fragment stage normalises it,
// which it must do anyway because interpolation shortens normals.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uMvp * vec4(aPosition, 1.0);
})";

// The light's colour tints the diffuse share but not the ambient one. With uAmbient 0.38 and white
// light, a surface facing the light gets 0.38 + 0.62 = 1 times its colour, and one facing away
// gets 0.38.
const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 lit = uColor.rgb * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor);
  fragColor = vec4(lit, uColor.a);
})";

// Positions are pixels counted from the bottom-left corner, since y is not flipped. On a screen
// 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5 in clip space.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// uMode: 0 plain colour, 1 RGBA texture, 2 coverage in the red channel (glyphs).
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColor;
void main() {
  if (uMode == 0) fragColor = vColor;
  else if (uMode == 1) fragColor = texture(uTexture, vUv) * vColor;
  else fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
})";

// Returns 0 on failure, with the compiler's log in `error`, which must not be null. A log longer
// than the buffer is cut short but still terminated.
GLuint Compile(const GlFunctions& gl, GLenum type, const char* src, std::string* error) {
  GLuint s = gl.glCreateShader(type);
  gl.glShaderSource(s, 1, &src, nullptr);
  gl.glCompileShader(s);
  GLint ok = 0;
  gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    gl.glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    *error = std::string("shader compile failed: ") + buf;
    gl.glDeleteShader(s);
    return 0;
  }
  return s;
}

// Same contract as Compile: 0 on failure, with the reason in `error` and no shader or program left
// behind.
GLuint Link(const GlFunctions& gl, const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(gl, GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(gl, GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    gl.glDeleteShader(v);
    return 0;
  }
  GLuint p = gl.glCreateProgram();
  gl.glAttachShader(p, v);
  gl.glAttachShader(p, f);
  gl.glLinkProgram(p);
  // The link has already used the shaders. While attached they are only marked for deletion, and
  // GL frees them together with the program.
  gl.glDeleteShader(v);
  gl.glDeleteShader(f);
  GLint ok = 0;
  gl.glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    gl.glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    *error = std::string("shader link failed: ") + buf;
    gl.glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The GL copy of one Mesh. `version` is the mesh's version at the last upload; a vao of 0 means
// nothing has been made yet.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint64_t version = 0;
  uint64_t lastUsedFrame = 0;
};

// For an in-memory texture `version` is the source's version plus one, so 0 can only mean "not
// uploaded". File textures leave it at 0.
struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
};

// The attribute pointers set in Initialize depend on this order: position at float 0, texture
// coordinates at float 2, colour at float 4. Changing a field means changing those offsets and the
// interface shader's inputs.
struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

// Meshes unused for this many frames lose their GPU copy (deformed meshes of destroyed objects).
constexpr uint64_t kMeshEvictFrames = 120;

}  // namespace

struct GlRenderer::Impl {
  GlFunctions gl;  // loaded by Initialize; nothing is made before
  GLuint meshProgram = 0, uiProgram = 0;
  // GL ignores a uniform set at location -1, which is also what it returns for a uniform that the
  // program does not use.
  GLint uMvp = -1, uNormalMatrix = -1, uColor = -1, uToLight = -1, uLightColor = -1, uAmbient = -1;
  GLint uScreen = -1, uTexture = -1, uMode = -1;
  GLuint uiVao = 0, uiVbo = 0;
  // Bytes allocated for uiVbo, not bytes in use; it only grows.
  size_t uiVboCapacity = 0;
  // Keyed by Mesh::Id and not by address, so a new mesh placed where a destroyed one lay cannot
  // pick up the old buffers.
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::map<std::string, GpuTexture> fileTextures;  // id 0: could not be loaded (logged once)
  std::unordered_map<uint32_t, GpuTexture> memoryTextures;
  uint64_t frame = 0;
  // Kept between frames so that its memory is reused.
  std::vector<UiVertex> uiVertices;

  // Returns the GL copy of `m`, made or refreshed if needed. Needs a normal for every position,
  // because the loop reads both by the same index; Mesh::IsValid checks this. The reference
  // survives later uploads, as unordered_map does not move its elements, but not the eviction of
  // its entry.
  GpuMesh& Upload(const Mesh& m) {
    GpuMesh& g = meshes[m.Id()];
    // Stamped before the early return, so drawing an unchanged mesh also keeps it from being
    // evicted.
    g.lastUsedFrame = frame;
    if (g.vao && g.version == m.Version()) return g;
    if (!g.vao) {
      gl.glGenVertexArrays(1, &g.vao);
      gl.glGenBuffers(1, &g.vbo);
      gl.glGenBuffers(1, &g.ibo);
    }
    std::vector<float> data;
    data.reserve(m.positions.size() * 6);
    // Interleaves position and normal, six floats per vertex, which is the stride given to the
    // attribute pointers below.
    for (size_t i = 0; i < m.positions.size(); ++i) {
      data.insert(data.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z});
      data.insert(data.end(), {m.normals[i].x, m.normals[i].y, m.normals[i].z});
    }
    gl.glBindVertexArray(g.vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
    // The vertex array records this binding, so it has to be bound first. DrawScene then needs to
    // bind only the vertex array to get the indices too.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_DYNAMIC_DRAW);
    gl.glEnableVertexAttribArray(0);
    // Captures the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo must still be bound
    // here.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    // Unbound so that a later index buffer binding cannot change this mesh's recorded state.
    gl.glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
    g.version = m.Version();
    return g;
  }

  // Drops only the GL side. If an evicted mesh is drawn again, Upload finds no entry and builds
  // new buffers.
  void EvictStaleMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      // A mesh last drawn in frame 10 survives frame 130, where the difference is exactly 120, and
      // goes in frame 131.
      if (frame - it->second.lastUsedFrame > kMeshEvictFrames) {
        gl.glDeleteVertexArrays(1, &it->second.vao);
        gl.glDeleteBuffers(1, &it->second.vbo);
        gl.glDeleteBuffers(1, &it->second.ibo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Expects tightly packed rows of 8-bit channels. A channel count other than 1, 2 or 3 is taken
  // as 4. The new texture stays bound when this returns.
  GLuint MakeTexture(int w, int h, int channels, const uint8_t* pixels) {
    GLuint id = 0;
    gl.glGenTextures(1, &id);
    gl.glBindTexture(GL_TEXTURE_2D, id);
    // GL's default alignment of 4 would expect padded rows: a one-channel row of 5 pixels would be
    // read as 8 bytes and skew the image.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum fmt = channels == 1 ? GL_RED : channels == 2 ? GL_RG : channels == 3 ? GL_RGB : GL_RGBA;
    GLenum internal = channels == 1 ? GL_R8 : channels == 2 ? GL_RG8 : channels == 3 ? GL_RGB8 : GL_RGBA8;
    gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, fmt, GL_UNSIGNED_BYTE, pixels);
    // No mipmaps are made, and the default minifying filter needs them; without this line the
    // texture would be incomplete and sample as black.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
  }

  // 0 for a plain colour or a texture that cannot be had.
  GLuint Texture(const TextureRef& ref) {
    // An in-memory texture takes precedence; the path is not looked at when memoryId is set.
    if (ref.memoryId) {
      const MemoryTexture* mt = UiDrawList::FindMemoryTexture(ref.memoryId);
      if (!mt || mt->width <= 0 || mt->height <= 0 || mt->pixels.empty()) return 0;
      GpuTexture& g = memoryTextures[ref.memoryId];
      if (!g.id || g.version != mt->version + 1) {
        // The size or channel count may differ from the last upload, so the texture is made anew
        // rather than updated in place.
        if (g.id) gl.glDeleteTextures(1, &g.id);
        g.id = MakeTexture(mt->width, mt->height, mt->channels, mt->pixels.data());
        g.version = mt->version + 1;
      }
      return g.id;
    }
    if (ref.path.empty()) return 0;
    auto it = fileTextures.find(ref.path);
    if (it != fileTextures.end()) return it->second.id;
    // The entry exists with id 0 before loading starts, so each failing return below leaves the
    // failure remembered and the lookup above answers 0 next time.
    GpuTexture& g = fileTextures[ref.path];
    auto file = ContentDatabase::Main().ResolvePath(ref.path);
    if (!file) {
      log::Error("Texture \"{}\" is not a path inside the content folder", ref.path);
      return 0;
    }
    int w = 0, h = 0, n = 0;
    // Image rows come top-down; texture coordinates start at the bottom-left.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 makes stb_image expand every file to RGBA, matching the channel count passed to
    // MakeTexture; `n` receives the file's own count and is not used.
    uint8_t* px = stbi_load(file->string().c_str(), &w, &h, &n, 4);
    if (!px) {
      log::Error("Could not load texture {}: {}", ContentDatabase::Main().DisplayName(ref.path), stbi_failure_reason());
      return 0;
    }
    g.id = MakeTexture(w, h, 4, px);
    // glTexImage2D has copied the pixels by now, so the decoded image can go.
    stbi_image_free(px);
    return g.id;
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

const GlFunctions& GlRenderer::Gl() const { return impl_->gl; }

// If the functions were never loaded, the pointers are null, but the caches are empty and the
// object names are 0, so none of them is called.
GlRenderer::~GlRenderer() {
  if (!impl_) return;
  const GlFunctions& gl = impl_->gl;
  for (auto& [id, g] : impl_->meshes) {
    gl.glDeleteVertexArrays(1, &g.vao);
    gl.glDeleteBuffers(1, &g.vbo);
    gl.glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [p, t] : impl_->fileTextures)
    if (t.id) gl.glDeleteTextures(1, &t.id);
  for (auto& [p, t] : impl_->memoryTextures)
    if (t.id) gl.glDeleteTextures(1, &t.id);
  if (impl_->uiVao) gl.glDeleteVertexArrays(1, &impl_->uiVao);
  if (impl_->uiVbo) gl.glDeleteBuffers(1, &impl_->uiVbo);
  if (impl_->meshProgram) gl.glDeleteProgram(impl_->meshProgram);
  if (impl_->uiProgram) gl.glDeleteProgram(impl_->uiProgram);
}

bool GlRenderer::Initialize(GlFunctions::GetProcAddress getProcAddress, std::string* error) {
  Impl& m = *impl_;
  // Checked before Load, so an old context is reported by its version and not by whichever
  // function it happens to lack first. A version that cannot be read counts as 0 and is reported
  // as 0.0.
  const int version = GlFunctions::ContextVersion(getProcAddress);
  if (version < 33) {
    *error = "OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
             std::to_string(version % 10);
    return false;
  }
  std::optional<GlFunctions> loaded = GlFunctions::Load(getProcAddress, *error);
  if (!loaded) return false;
  // Copied only once complete, so Impl never holds a partly filled table.
  m.gl = *loaded;
  const GlFunctions& gl = m.gl;
  // A failure from here on leaves what was already made in Impl, where the destructor frees it.
  m.meshProgram = Link(gl, kMeshVertex, kMeshFragment, error);
  if (!m.meshProgram) return false;
  m.uiProgram = Link(gl, kUiVertex, kUiFragment, error);
  if (!m.uiProgram) return false;
  m.uMvp = gl.glGetUniformLocation(m.meshProgram, "uMvp");
  m.uNormalMatrix = gl.glGetUniformLocation(m.meshProgram, "uNormalMatrix");
  m.uColor = gl.glGetUniformLocation(m.meshProgram, "uColor");
  m.uToLight = gl.glGetUniformLocation(m.meshProgram, "uToLight");
  m.uLightColor = gl.glGetUniformLocation(m.meshProgram, "uLightColor");
  m.uAmbient = gl.glGetUniformLocation(m.meshProgram, "uAmbient");
  m.uScreen = gl.glGetUniformLocation(m.uiProgram, "uScreen");
  m.uTexture = gl.glGetUniformLocation(m.uiProgram, "uTexture");
  m.uMode = gl.glGetUniformLocation(m.uiProgram, "uMode");
  gl.glGenVertexArrays(1, &m.uiVao);
  gl.glGenBuffers(1, &m.uiVbo);
  // The vertex array records uiVbo by name with its offsets, so DrawInterface can reallocate the
  // buffer's storage without setting the attributes again.
  gl.glBindVertexArray(m.uiVao);
  gl.glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  gl.glEnableVertexAttribArray(0);
  gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  gl.glEnableVertexAttribArray(1);
  gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  gl.glEnableVertexAttribArray(2);
  gl.glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  gl.glBindVertexArray(0);
  return true;
}

void GlRenderer::DrawFrame(int width, int height, const UiDrawList& ui) {
  Impl& m = *impl_;
  const GlFunctions& gl = m.gl;
  // Advanced before drawing, so that Upload stamps meshes with the number EvictStaleMeshes
  // compares against.
  ++m.frame;
  stats_ = FrameStats{};
  // A size of 0 would make the interface shader divide by zero.
  width = std::max(1, width);
  height = std::max(1, height);
  gl.glViewport(0, 0, width, height);
  Camera* cam = Camera::Main();
  Color bg = cam ? cam->BackgroundColor() : Color(0, 0, 0, 1);
  gl.glClearColor(bg.r, bg.g, bg.b, 1.0f);
  gl.glClearDepth(1.0);
  // glClear obeys the depth mask; with writes off, the previous frame's depth would remain.
  gl.glDepthMask(GL_TRUE);
  gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (cam) DrawScene(*cam);
  // Runs after the scene has stamped the meshes it drew, and also without a camera, so unused
  // meshes keep ageing.
  impl_->EvictStaleMeshes();
  DrawInterface(width, height, ui);
}

// Every visible Renderer through the camera, Lambert + ambient, depth tested.
void GlRenderer::DrawScene(const Camera& cam) {
  Impl& m = *impl_;
  const GlFunctions& gl = m.gl;
  // DrawInterface leaves depth testing off, so it has to be turned on again for each scene.
  gl.glEnable(GL_DEPTH_TEST);
  gl.glDepthFunc(GL_LESS);
  gl.glDisable(GL_CULL_FACE);
  // Without blending, a colour with alpha below 1 still covers what is behind it; the alpha is
  // only written to the framebuffer.
  gl.glDisable(GL_BLEND);
  gl.glUseProgram(m.meshProgram);
  const Lighting& light = Lighting::Scene();
  // The shader works in the mirrored eye space of the view matrix; light and normals go
  // through the same mirror so Lambert sees the world's geometry.
  Mat4 view = cam.ViewMatrix();
  Mat4 viewProj = cam.ProjectionMatrix() * view;
  // `direction` is the way the light travels, so it is negated to point towards the light. The w
  // of 0 keeps the camera's position out of the result.
  Vec3 toLight = Normalized(Vec3(view * Vec4(-light.direction, 0.0f)));
  gl.glUniform3f(m.uToLight, toLight.x, toLight.y, toLight.z);
  gl.glUniform3f(m.uLightColor, light.lightColor.r, light.lightColor.g, light.lightColor.b);
  // Above 1, the shader's 1 - uAmbient would turn negative and light would darken the surfaces
  // facing it.
  gl.glUniform1f(m.uAmbient, Clamp01(light.ambient));
  // Copy: drawing must not be disturbed by a renderer switching itself on or off.
  std::vector<Renderer*> renderers = Renderer::AllVisible();
  for (Renderer* r : renderers) {
    const Mesh* mesh = nullptr;
    // `mesh` stays null unless CurrentMesh gets as far as returning one, and the renderer is then
    // skipped for this frame.
    Guarded("renderer mesh", [&] { mesh = r->CurrentMesh(); });
    if (!mesh || mesh->indices.empty()) continue;
    GpuMesh& g = m.Upload(*mesh);
    Mat4 model = r->transform().LocalToWorldMatrix();
    Mat4 mvp = viewProj * model;
    // The inverse transpose keeps normals perpendicular under uneven scale. Stretching x by 2
    // turns a normal along (1, 1, 0) towards (0.5, 1, 0), where the model matrix itself would tilt
    // it to (2, 1, 0).
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(view * model)));
    gl.glUniformMatrix4fv(m.uMvp, 1, GL_FALSE, &mvp[0][0]);
    gl.glUniformMatrix3fv(m.uNormalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
    const Color& c = r->Color();
    gl.glUniform4f(m.uColor, c.r, c.g, c.b, c.a);
    gl.glBindVertexArray(g.vao);
    gl.glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.meshDraws;
  }
  gl.glBindVertexArray(0);
}

// Interface: quads in list order on top, consecutive quads with the same texture in one draw.
void GlRenderer::DrawInterface(int width, int height, const UiDrawList& ui) {
  Impl& m = *impl_;
  const GlFunctions& gl = m.gl;
  const auto& quads = ui.Quads();
  if (quads.empty()) return;
  gl.glDisable(GL_DEPTH_TEST);
  gl.glEnable(GL_BLEND);
  // Alpha uses a source factor of ONE so that an opaque background stays opaque: 0.5 over 1 gives
  // 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.glUseProgram(m.uiProgram);
  gl.glUniform2f(m.uScreen, static_cast<float>(width), static_cast<float>(height));
  gl.glUniform1i(m.uTexture, 0);
  gl.glActiveTexture(GL_TEXTURE0);
  gl.glBindVertexArray(m.uiVao);
  // The vertex array does not hold this binding, and the buffer uploads below act on it.
  gl.glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);

  // A run of vertices drawn in one call; `first` and `count` are in vertices, not quads.
  struct Batch {
    GLuint texture;
    int mode;
    size_t first, count;
  };
  std::vector<Batch> batches;
  m.uiVertices.clear();
  for (const ScreenQuad& q : quads) {
    // May upload a texture and change the binding, so textures are bound again per batch when
    // drawing.
    GLuint tex = m.Texture(q.texture);
    int mode = tex == 0 ? 0 : (q.alphaOnlyTexture ? 2 : 1);
    // A glyph quad whose atlas is missing would otherwise draw a solid block.
    if (tex == 0 && q.alphaOnlyTexture) continue;
    // Pairs with `corners` by index: corner 0 gets uvMin, corner 2 uvMax. The two triangles share
    // the diagonal between them.
    const Vec2 uv[4] = {q.uvMin, Vec2(q.uvMin.x, q.uvMax.y), q.uvMax, Vec2(q.uvMax.x, q.uvMin.y)};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // Only the last batch is considered, because joining an earlier one would change which quad
    // lies on top. Textures A, A, B, A give three batches of 12, 6 and 6 vertices.
    if (batches.empty() || batches.back().texture != tex || batches.back().mode != mode)
      batches.push_back({tex, mode, m.uiVertices.size(), 0});
    for (int i : order)
      m.uiVertices.push_back({q.corners[i].x, q.corners[i].y, uv[i].x, uv[i].y, q.color.r, q.color.g, q.color.b,
                              q.color.a});
    batches.back().count += 6;
    ++stats_.uiQuads;
  }
  size_t bytes = m.uiVertices.size() * sizeof(UiVertex);
  if (bytes > m.uiVboCapacity) {
    // Grows to at least double, so a slowly growing interface does not reallocate every frame:
    // with 1000 bytes allocated, needing 1100 gives 2000 and needing 5000 gives 5000.
    m.uiVboCapacity = std::max(bytes, m.uiVboCapacity * 2);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.uiVboCapacity), nullptr, GL_STREAM_DRAW);
  }
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m.uiVertices.data());
  for (const Batch& b : batches) {
    gl.glUniform1i(m.uMode, b.mode);
    gl.glBindTexture(GL_TEXTURE_2D, b.texture);
    gl.glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++stats_.uiBatches;
  }
  gl.glBindVertexArray(0);
  gl.glDisable(GL_BLEND);
}

// Has to follow DrawFrame with the same size for the result to be that frame. Neither dimension
// may be negative.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) {
  const GlFunctions& gl = impl_->gl;
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  std::vector<uint8_t> flipped(px.size());
  gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  size_t row = static_cast<size_t>(width) * 4;
  // GL returns the bottom row first. With a height of 3, row 0 goes to row 2, row 1 stays and row
  // 2 goes to row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                flipped.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  return flipped;
}

}  // namespace engine::render
