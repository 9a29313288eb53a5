/*
 * Draws a frame's RenderList with OpenGL ES 3.0 or OpenGL 3.3 through function pointers looked up
 * by Create. Draw frees the GPU copies of destroyed meshes and textures, flattens the batches into
 * one instance array in drawing order, uploads it once and issues an instanced draw per run, then
 * draws the UI and resolves the multisampled buffer. Meshes and textures are uploaded on first use
 * and again when their version changes. Impl holds the GL names and the frame's state; its methods
 * depend on bindings left by one another, so call order matters. The GL context must be current
 * for creation, drawing, reading and destruction.
 */
#include "engine/render/gl/GlRenderer.h"

// Must precede the GL header: it suppresses the gl function prototypes while keeping the pointer
// types, so calls go through the loaded pointers and need no GL library at link time.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// One instance as the lit shader reads it: the list's instance plus its normal matrix (the inverse
// transpose of the model's 3x3), made once per instance instead of once per vertex.
struct GpuInstance {
    // DrawBatch's attribute pointers follow this layout: model at byte 0, normal at 64, color at
    // 100, emission at 116, 132 bytes in all. model must stay first, because its offset is taken
    // as 0 there; the others go through offsetof.
    glm::mat4 model;
    glm::vec3 normal[3];
    glm::vec4 color;
    glm::vec4 emission;
};

GpuInstance ToGpu(const RenderInstance& in) {
    GpuInstance out{in.model, {}, in.color, in.emission};
    const glm::vec3 c0(in.model[0]), c1(in.model[1]), c2(in.model[2]);
    // The rows of the inverse are the cross products of the columns over the determinant.
    glm::vec3 n0 = glm::cross(c1, c2), n1 = glm::cross(c2, c0), n2 = glm::cross(c0, c1);
    float det = glm::dot(c0, n0);
    // A model flattened to zero volume has a determinant of 0; its cross products are then used
    // unscaled, which avoids a division by zero. With a scale of 2 along x, n0 is (1, 0, 0) and
    // det is 2, so normal[0] becomes (0.5, 0, 0).
    float inv = det != 0 ? 1 / det : 1;
    out.normal[0] = n0 * inv;
    out.normal[1] = n1 * inv;
    out.normal[2] = n2 * inv;
    return out;
}
}  // namespace

// The list is expanded twice: in Impl as null pointer members, and in Create as lookups of "gl"
// plus the name. A new GL call needs an entry here, and each entry is mandatory, since Create
// fails when one lookup returns null.
#define VORREL_GL_FUNCTIONS(X)                                                                            \
    X(PFNGLGETERRORPROC, GetError) X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLCLEARCOLORPROC, ClearColor)      \
    X(PFNGLCLEARPROC, Clear) X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable)                      \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) X(PFNGLDEPTHMASKPROC, DepthMask)                     \
    X(PFNGLSCISSORPROC, Scissor) X(PFNGLCREATESHADERPROC, CreateShader)                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource) X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
    X(PFNGLGETSHADERIVPROC, GetShaderiv) X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram) X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                           \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog) X(PFNGLDELETESHADERPROC, DeleteShader)               \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)     \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv) X(PFNGLUNIFORM2FPROC, Uniform2f) X(PFNGLUNIFORM1IPROC, Uniform1i)   \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) X(PFNGLGENBUFFERSPROC, GenBuffers)                 \
    X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                                 \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                              \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                        \
    X(PFNGLVERTEXATTRIB2FPROC, VertexAttrib2f) X(PFNGLVERTEXATTRIB3FPROC, VertexAttrib3f)                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor) \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced) X(PFNGLDRAWELEMENTSPROC, DrawElements) X(PFNGLDRAWARRAYSPROC, DrawArrays)       \
    X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLBINDTEXTUREPROC, BindTexture)                             \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXPARAMETERIPROC, TexParameteri)                           \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures) X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                   \
    X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLPIXELSTOREIPROC, PixelStorei) X(PFNGLGETSTRINGPROC, GetString)   \
    X(PFNGLGETINTEGERVPROC, GetIntegerv) X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                     \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)       \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)         \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers) X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample)                            \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

struct GlRenderer::Impl {
// The members carry the GL names without their prefix, so Impl's methods call them like plain
// functions.
#define X(type, name) type name = nullptr;
    VORREL_GL_FUNCTIONS(X)
#undef X
    bool gles = true;

    struct MeshGpu {
        GLuint vao = 0, vbo = 0, ibo = 0;
        // 0 marks an entry with nothing uploaded yet; afterwards it holds the mesh version that
        // the buffers were filled from.
        uint64_t version = 0;
        GLsizei indexCount = 0;
    };
    struct TexGpu {
        GLuint id = 0;
        uint64_t version = 0;
    };
    // Keyed by uid rather than by address, so a new object placed where a destroyed one lay does
    // not pick up the old GPU copy.
    std::unordered_map<uint64_t, MeshGpu> meshes;
    std::unordered_map<uint64_t, TexGpu> textures;
    // Uniforms of the scene's light and air, which the lit and the background programs share.
    struct AirUniforms {
        // GL ignores a uniform set at location -1, so a program that does not use one of these can
        // still go through SetAir.
        GLint camPos = -1, sky = -1, ground = -1, fogColor = -1, fog = -1;
    };
    GLuint litProgram = 0, uiProgram = 0, skyProgram = 0;
    GLint uViewProj = -1, uLightDir = -1, uLightColor = -1, uRim = -1, uUnlit = -1, uTex = -1;
    GLint uScreen = -1, uUiTex = -1, uInvViewProj = -1;
    AirUniforms litAir, skyAir;
    GLuint uiVao = 0, skyVao = 0, white = 0;
    // A buffer refilled every frame and kept at its capacity: its storage is made anew only to
    // grow, otherwise overwritten (a software driver reallocates on every size change).
    struct StreamBuffer {
        GLuint id = 0;
        GLsizeiptr capacity = 0;
    };
    StreamBuffer instances, uiVertices, uiIndices;
    // Multisampling: the window's own buffer when it has samples, else a buffer of ours resolved
    // at the end of each frame into a plain one of the same format (a resolve may not convert), which
    // is copied to the window's and read by screenshots; none when neither is offered.
    int samples = 0;
    // True only while the multisampled buffer is ours. BindTarget clears it for good when the
    // driver refuses that buffer.
    bool ownTarget = false;
    // fbo is drawn into and has colour and depth; resolveFbo has colour only, as it just receives
    // the finished picture.
    GLuint fbo = 0, colorRb = 0, depthRb = 0, resolveFbo = 0, resolveRb = 0;
    int fboWidth = 0, fboHeight = 0;
    // The frame's instances, batch after batch in drawing order, uploaded at once; each draw
    // points into them at its first instance.
    std::vector<GpuInstance> frameInstances;
    // A stretch of frameInstances drawn by one call: batch is the index in the RenderList, first
    // and count select the instances. Valid only for the list being drawn.
    struct Run {
        int batch;
        size_t first, count;
    };
    std::vector<Run> runs;
    // The squared distance of the batch's farthest instance, then the batch's index. Like the
    // other frame vectors it is cleared by Draw but kept as a member, so its memory is reused.
    std::vector<std::pair<float, int>> transparentOrder;
    std::vector<int> decals;
    // The size of the last frame drawn, 0 before the first; ReadPixels takes its size from here.
    int width = 0, height = 0;

    ~Impl();
    GLuint Compile(GLenum kind, const char* common, const char* body, std::string* reason);
    GLuint Link(const char* vs, const char* fs, std::string* reason);
    void SetAir(const AirUniforms& u, const RenderView& v);
    void DrawBackground(const RenderView& v);
    const MeshGpu& Upload(const Mesh& m);
    GLuint TextureFor(const Texture* t);
    void Fill(StreamBuffer& b, GLenum target, const void* data, GLsizeiptr bytes);
    void AddRun(const RenderBatch& b, int batch);
    void DrawBatch(const RenderBatch& b, size_t first, size_t count);
    void DrawUi(const RenderList& list);
    void FreeDestroyed();
    void ChooseSamples(int wanted);
    bool BindTarget();
    void ResolveTarget();
    void FreeTarget();
};

namespace {
// The air: fog fades the far world into the background, which runs from the fog colour at the
// horizon up to the sky and down to a deeper shade of the fog colour (its hue kept, so the air
// beyond the arena stays as clear as the level's colour), so the arena ends in air.
const char* kAir = R"(
uniform vec3 uCamPos;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec2 uFog;
vec3 Background(vec3 dir) {
    vec3 above = mix(uFogColor, uSky, smoothstep(0.0, 0.5, dir.y));
    vec3 below = mix(uFogColor, uFogColor * 0.9, smoothstep(0.0, 0.9, -dir.y));
    return dir.y >= 0.0 ? above : below;
}
vec3 Fogged(vec3 c, vec3 dir, float dist) {
    if (uFog.y <= 0.0) return c;
    float f = clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    return mix(c, Background(dir), f * f * (3.0 - 2.0 * f));
}
)";
// The locations are a contract with the C++ side: 0 to 2 advance per vertex and are set in Upload,
// 3 to 11 advance per instance and are set in DrawBatch. The normal leaves here without unit
// length, and the fragment shader normalizes it.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv;
    vColor = iColor;
    vEmission = iEmission.rgb;
}
)";
// Key light, hemisphere ambient (ground colour on faces turned down, sky colour on faces turned
// up), a rim on edges seen at a grazing angle, then fog.
const char* kLitFs = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uRim;
uniform int uUnlit;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    vec3 toEye = uCamPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    vec3 lit = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        float key = max(dot(n, -uLightDir), 0.0);
        float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
        lit = base.rgb * (ambient + uLightColor * key) + uRim * rim;
    }
    fragColor = vec4(Fogged(lit + vEmission, -v, dist), base.a);
}
)";
// One triangle over the whole screen; each pixel looks along its ray through the far plane.
const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
}
)";
// The division by w has to happen per pixel: vFar varies linearly over the triangle, while the
// divided point generally does not. Background comes from kAir, which Link puts in front of this
// body, so the sky and the fogged world fade to the same colours.
const char* kSkyFs = R"(
in vec4 vFar;
out vec4 fragColor;
void main() { fragColor = vec4(Background(normalize(vFar.xyz / vFar.w - uCamPos)), 1.0); }
)";
// Maps pixels to clip space with y up from the bottom edge: on a screen 800 wide, x = 200 gives
// 200 / 800 * 2 - 1 = -0.5.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";
}  // namespace

GLuint GlRenderer::Impl::Compile(GLenum kind, const char* common, const char* body, std::string* reason) {
    // The same bodies serve both dialects; only the first lines differ.
    const char* header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const char* parts[3] = {header, common, body};
    GLuint s = CreateShader(kind);
    ShaderSource(s, 3, parts, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        GetShaderInfoLog(s, sizeof log, nullptr, log);
        // The driver's log is cut to the 1024 bytes of the buffer; reason may be null when the
        // caller does not want it.
        if (reason) *reason = std::string("shader does not compile: ") + log;
        DeleteShader(s);
        return 0;
    }
    return s;
}

GLuint GlRenderer::Impl::Link(const char* vs, const char* fs, std::string* reason) {
    GLuint v = Compile(GL_VERTEX_SHADER, "", vs, reason);
    if (!v) return 0;
    // Fragment shaders get kAir in front, the vertex shader an empty string. The UI program has
    // the air uniforms declared too but does not use them.
    GLuint f = Compile(GL_FRAGMENT_SHADER, kAir, fs, reason);
    if (!f) {
        DeleteShader(v);
        return 0;
    }
    GLuint p = CreateProgram();
    AttachShader(p, v);
    AttachShader(p, f);
    LinkProgram(p);
    // An attached shader is only marked for deletion and lives as long as the program holds it, so
    // both can be let go here, whether or not the link worked.
    DeleteShader(v);
    DeleteShader(f);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        GetProgramInfoLog(p, sizeof log, nullptr, log);
        if (reason) *reason = std::string("program does not link: ") + log;
        DeleteProgram(p);
        return 0;
    }
    return p;
}

GlRenderer::Impl::~Impl() {
    if (!DeleteBuffers) return;
    for (auto& [uid, m] : meshes) {
        DeleteVertexArrays(1, &m.vao);
        DeleteBuffers(1, &m.vbo);
        DeleteBuffers(1, &m.ibo);
    }
    for (auto& [uid, t] : textures) DeleteTextures(1, &t.id);
    // white is also the id stored in textures for Texture::White(), so the loop above has already
    // deleted it; GL ignores names that no longer exist. It ignores 0 as well, which is what the
    // programs hold after a failed link.
    DeleteTextures(1, &white);
    DeleteBuffers(1, &instances.id);
    DeleteBuffers(1, &uiVertices.id);
    DeleteBuffers(1, &uiIndices.id);
    DeleteVertexArrays(1, &uiVao);
    DeleteVertexArrays(1, &skyVao);
    DeleteProgram(litProgram);
    DeleteProgram(uiProgram);
    DeleteProgram(skyProgram);
    FreeTarget();
}

void GlRenderer::Impl::ChooseSamples(int wanted) {
    GLint window = 0, most = 0;
    // GL_SAMPLES describes the framebuffer bound at this moment, so the window's buffer must be
    // bound when Create runs.
    GetIntegerv(GL_SAMPLES, &window);
    GetIntegerv(GL_MAX_SAMPLES, &most);
    if (window >= 2) {
        samples = window;
        return;
    }
    // With 4 wanted and at most 8 offered this gives 4 and a buffer of ours; a result of 0 or 1
    // smooths nothing, so samples is set to 0 and frames go straight to the window.
    samples = std::min(wanted, int(most));
    ownTarget = samples >= 2;
    if (!ownTarget) samples = 0;
}

void GlRenderer::Impl::FreeTarget() {
    if (fbo) DeleteFramebuffers(1, &fbo);
    if (colorRb) DeleteRenderbuffers(1, &colorRb);
    if (depthRb) DeleteRenderbuffers(1, &depthRb);
    if (resolveFbo) DeleteFramebuffers(1, &resolveFbo);
    if (resolveRb) DeleteRenderbuffers(1, &resolveRb);
    // Zeroed names and sizes make a second call harmless and force BindTarget to build everything
    // again.
    fbo = colorRb = depthRb = resolveFbo = resolveRb = 0;
    fboWidth = fboHeight = 0;
}

// Binds our multisampled buffer at the frame's size (remade when the size changes). A driver that
// refuses it leaves the frame drawn straight into the window's buffer, without smoothing.
bool GlRenderer::Impl::BindTarget() {
    if (!ownTarget || width <= 0 || height <= 0) return false;
    // The usual frame ends here: the buffers fit and only need binding. Draw must have set width
    // and height before this call.
    if (fbo && fboWidth == width && fboHeight == height) {
        BindFramebuffer(GL_FRAMEBUFFER, fbo);
        return true;
    }
    FreeTarget();
    GenFramebuffers(1, &resolveFbo);
    GenRenderbuffers(1, &resolveRb);
    BindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    BindRenderbuffer(GL_RENDERBUFFER, resolveRb);
    // A sample count of 0 allocates plain storage, so the one loaded storage function serves both
    // the resolve buffer and the multisampled one.
    RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, width, height);
    FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb);
    // Completeness is asked of the bound framebuffer, so this result is kept before fbo is bound
    // and checked in turn.
    bool complete = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GenFramebuffers(1, &fbo);
    GenRenderbuffers(1, &colorRb);
    GenRenderbuffers(1, &depthRb);
    BindFramebuffer(GL_FRAMEBUFFER, fbo);
    BindRenderbuffer(GL_RENDERBUFFER, colorRb);
    RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    BindRenderbuffer(GL_RENDERBUFFER, depthRb);
    RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    BindRenderbuffer(GL_RENDERBUFFER, 0);
    // Both framebuffers have to be complete, as a frame drawn into fbo reaches the window only
    // through resolveFbo.
    if (!complete || CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        BindFramebuffer(GL_FRAMEBUFFER, 0);
        FreeTarget();
        // Clearing ownTarget stops later frames from trying again, and samples = 0 makes
        // description() and samples() report what is really drawn.
        ownTarget = false;
        samples = 0;
        // Empties the error flags raised by the refused buffers; left standing, they would make a
        // later ReadPixels return false.
        while (GetError() != GL_NO_ERROR) {
        }
        return false;
    }
    // Stored only after success, so a size that matches always means a complete buffer.
    fboWidth = width;
    fboHeight = height;
    return true;
}

void GlRenderer::Impl::ResolveTarget() {
    BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // The first blit averages the samples, which requires the same rectangle on both sides; the
    // second copies the plain result to the window. resolveFbo keeps the picture afterwards for
    // ReadPixels.
    BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    BindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const GlRendererDef& def, std::string* reason) {
    if (!def.getProcAddress) {
        if (reason) *reason = "no GL function lookup given";
        return nullptr;
    }
    // make_unique is not used here as it would need a constructor open to outside code. From here
    // on an early return destroys r together with what was made so far.
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->impl_ = std::make_unique<Impl>();
    Impl& g = *r->impl_;
    g.gles = def.gles;
#define X(type, name)                                                                  \
    g.name = reinterpret_cast<type>(def.getProcAddress("gl" #name));                   \
    if (!g.name) {                                                                     \
        if (reason) *reason = "missing GL function gl" #name;                          \
        return nullptr;                                                                \
    }
    VORREL_GL_FUNCTIONS(X)
#undef X
    g.litProgram = g.Link(kLitVs, kLitFs, reason);
    // Each program is linked only if the one before it was, so reason keeps the message of the
    // first failure.
    g.uiProgram = g.litProgram ? g.Link(kUiVs, kUiFs, reason) : 0;
    g.skyProgram = g.uiProgram ? g.Link(kSkyVs, kSkyFs, reason) : 0;
    if (!g.litProgram || !g.uiProgram || !g.skyProgram) return nullptr;
    auto air = [&g](GLuint p) {
        // The sky shader calls Background but not Fogged, so uGround and uFog may have no location
        // there and come back as -1.
        return Impl::AirUniforms{g.GetUniformLocation(p, "uCamPos"), g.GetUniformLocation(p, "uSky"),
                           g.GetUniformLocation(p, "uGround"), g.GetUniformLocation(p, "uFogColor"),
                           g.GetUniformLocation(p, "uFog")};
    };
    g.litAir = air(g.litProgram);
    g.skyAir = air(g.skyProgram);
    g.uRim = g.GetUniformLocation(g.litProgram, "uRim");
    g.uInvViewProj = g.GetUniformLocation(g.skyProgram, "uInvViewProj");
    g.uViewProj = g.GetUniformLocation(g.litProgram, "uViewProj");
    g.uLightDir = g.GetUniformLocation(g.litProgram, "uLightDir");
    g.uLightColor = g.GetUniformLocation(g.litProgram, "uLightColor");
    g.uUnlit = g.GetUniformLocation(g.litProgram, "uUnlit");
    g.uTex = g.GetUniformLocation(g.litProgram, "uTex");
    g.uScreen = g.GetUniformLocation(g.uiProgram, "uScreen");
    g.uUiTex = g.GetUniformLocation(g.uiProgram, "uTex");
    g.GenBuffers(1, &g.instances.id);
    g.GenVertexArrays(1, &g.uiVao);
    g.GenVertexArrays(1, &g.skyVao);
    g.GenBuffers(1, &g.uiVertices.id);
    g.GenBuffers(1, &g.uiIndices.id);
    // TextureFor returns white for a null texture, so this id must exist before the first Draw.
    g.white = g.TextureFor(Texture::White().get());
    g.ChooseSamples(def.samples);
    return r;
}

// Defined here, where Impl is a complete type; the unique_ptr holding it could not delete it from
// the header.
GlRenderer::~GlRenderer() = default;

std::string GlRenderer::description() const {
    auto str = [this](GLenum what) {
        const GLubyte* s = impl_->GetString(what);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("unknown");
    };
    // With 4 samples in our own buffer this reads "4x multisampling (own buffer)".
    std::string aa = impl_->samples < 2 ? "no multisampling"
                     : std::to_string(impl_->samples) + "x multisampling" + (impl_->ownTarget ? " (own buffer)" : "");
    return "renderer \"" + str(GL_RENDERER) + "\", " + str(GL_VERSION) + ", " + aa;
}

// May drop to 0 on the first Draw that has a size, since our own buffer is only tried then.
int GlRenderer::samples() const { return impl_->samples;
}

const GlRenderer::Impl::MeshGpu& GlRenderer::Impl::Upload(const Mesh& m) {
    MeshGpu& gpu = meshes[m.uid()];
    // A matching version costs one map lookup and touches no GL state. Otherwise the mesh is
    // refilled, reusing its three GL names if it already has them.
    if (gpu.version == m.version()) return gpu;
    if (!gpu.vao) {
        GenVertexArrays(1, &gpu.vao);
        GenBuffers(1, &gpu.vbo);
        GenBuffers(1, &gpu.ibo);
    }
    // Interleaved position, normal, uv; missing normals or uvs become defaults.
    std::vector<float> data;
    data.reserve(m.vertices.size() * 8);
    // Normals and uvs count only when there is one for each vertex; 10 normals for 12 vertices are
    // ignored altogether and every normal becomes (0, 1, 0).
    bool hasN = m.normals.size() == m.vertices.size(), hasUv = m.uv.size() == m.vertices.size();
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        glm::vec3 n = hasN ? m.normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = hasUv ? m.uv[i] : glm::vec2(0);
        data.insert(data.end(), {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, n.x, n.y, n.z, uv.x, uv.y});
    }
    std::vector<uint32_t> indices;
    indices.reserve(m.triangles.size());
    // An index beyond the last vertex is dropped, which keeps the draw from reading outside vbo.
    for (uint32_t i : m.triangles)
        if (i < m.vertices.size()) indices.push_back(i);
    // Integer division trims to whole triangles: 8 indices become 6.
    indices.resize(indices.size() / 3 * 3);
    // The vertex array must be bound first, because it records the index buffer binding and the
    // attribute setup made below. DrawBatch then gets all of that back with one bind.
    BindVertexArray(gpu.vao);
    BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    // Eight floats make 32 bytes per vertex: position at 0, normal at 12, uv at 24, matching the
    // order of the insert above.
    const GLsizei stride = 8 * sizeof(float);
    for (GLuint a = 0; a < 3; ++a) EnableVertexAttribArray(a);
    VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // The instance attributes point into the frame's buffer at each draw's first instance.
    for (GLuint a = 0; a < 9; ++a) {
        EnableVertexAttribArray(3 + a);
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        VertexAttribDivisor(3 + a, 1);
    }
    // Unbinds so that a later index buffer bind does not replace the one recorded in this mesh's
    // vertex array.
    BindVertexArray(0);
    gpu.indexCount = GLsizei(indices.size());
    gpu.version = m.version();
    return gpu;
}

GLuint GlRenderer::Impl::TextureFor(const Texture* t) {
    if (!t) return white;
    TexGpu& gpu = textures[t->uid()];
    // Texture::version starts at 1 and a new entry at 0, so a first use uploads. A change to
    // pixels, size or smooth reaches the GPU only once version is raised.
    if (gpu.version == t->version) return gpu.id;
    if (!gpu.id) GenTextures(1, &gpu.id);
    BindTexture(GL_TEXTURE_2D, gpu.id);
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Guards TexImage2D against reading past the end of pixels. A texture with no size or too few
    // bytes becomes a single magenta pixel, which shows up on screen; 2 by 2 needs at least 16
    // bytes.
    bool ok = t->width > 0 && t->height > 0 && t->pixels.size() >= size_t(t->width) * size_t(t->height) * 4;
    static const uint8_t magenta[4] = {255, 0, 255, 255};
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ok ? t->width : 1, ok ? t->height : 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               ok ? t->pixels.data() : magenta);
    GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
    // No mipmaps are uploaded, and GL's default minifying filter expects them, so without this
    // line the texture would be incomplete and sample as black.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.version = t->version;
    return gpu.id;
}

void GlRenderer::Impl::FreeDestroyed() {
    // Destructors of meshes and textures only leave their uid behind, and the GL names are deleted
    // here, where a context is current. A uid missing from the map was not uploaded by this
    // renderer and is skipped.
    for (uint64_t uid : Mesh::TakeDestroyed())
        if (auto it = meshes.find(uid); it != meshes.end()) {
            DeleteVertexArrays(1, &it->second.vao);
            DeleteBuffers(1, &it->second.vbo);
            DeleteBuffers(1, &it->second.ibo);
            meshes.erase(it);
        }
    for (uint64_t uid : Texture::TakeDestroyed())
        if (auto it = textures.find(uid); it != textures.end()) {
            DeleteTextures(1, &it->second.id);
            textures.erase(it);
        }
}

void GlRenderer::Impl::Fill(StreamBuffer& b, GLenum target, const void* data, GLsizeiptr bytes) {
    // The buffer stays bound on return, even for 0 bytes, and DrawUi depends on that for its
    // attribute pointers and its index buffer.
    BindBuffer(target, b.id);
    if (bytes > b.capacity) {
        // At least doubles, starting at 64 KiB, so that growing stays rare: with a capacity of
        // 65536, a request for 70000 bytes allocates 131072. The old contents are lost, which does
        // not matter as callers pass the whole data again.
        b.capacity = std::max<GLsizeiptr>({bytes, b.capacity * 2, 64 << 10});
        BufferData(target, b.capacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) BufferSubData(target, 0, bytes, data);
}

void GlRenderer::Impl::AddRun(const RenderBatch& b, int batch) {
    // The run must be recorded before the instances are appended, while the array's size is still
    // the index of the first one.
    runs.push_back({batch, frameInstances.size(), b.instances.size()});
    for (const RenderInstance& i : b.instances) frameInstances.push_back(ToGpu(i));
}

void GlRenderer::Impl::DrawBatch(const RenderBatch& b, size_t first, size_t count) {
    // Needs the lit program in use and the frame's instances already filled. Upload comes first
    // because it may bind another vertex array and ends by unbinding it.
    const MeshGpu& gpu = Upload(*b.mesh);
    if (!gpu.indexCount || !count) return;
    ActiveTexture(GL_TEXTURE0);
    // The argument is evaluated first, so whatever TextureFor binds during an upload is replaced
    // by the right id here, on unit 0, which uTex reads.
    BindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    Uniform1i(uUnlit, b.unlit ? 1 : 0);
    BindVertexArray(gpu.vao);
    // An attribute pointer captures the array buffer bound when it is set, and Upload may have
    // left the mesh's vbo bound.
    BindBuffer(GL_ARRAY_BUFFER, instances.id);
    const GLsizei stride = sizeof(GpuInstance);
    // ES 3.0 has no draw call that starts at a given instance, so the start is built into the
    // pointers. With first = 3 the model begins at byte 396 and normal[1] at 396 + 64 + 12 = 472.
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(first * sizeof(GpuInstance) + offset); };
    for (GLuint a = 0; a < 4; ++a) VertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride, at(size_t(a) * 16));
    for (GLuint a = 0; a < 3; ++a)
        VertexAttribPointer(7 + a, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, normal) + size_t(a) * 12));
    VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, color)));
    VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, emission)));
    DrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    BindVertexArray(0);
}

void GlRenderer::Impl::SetAir(const AirUniforms& u, const RenderView& v) {
    auto rgb = [](const Color& c) { return glm::vec3(c.r, c.g, c.b); };
    glm::vec3 sky = rgb(v.skyColor), ground = rgb(v.groundColor), fog = rgb(v.fogColor);
    // Uniforms belong to the program in use, so the caller has to select the one that u was looked
    // up in, and each program needs its own call.
    Uniform3fv(u.camPos, 1, glm::value_ptr(v.position));
    Uniform3fv(u.sky, 1, glm::value_ptr(sky));
    Uniform3fv(u.ground, 1, glm::value_ptr(ground));
    Uniform3fv(u.fogColor, 1, glm::value_ptr(fog));
    Uniform2f(u.fog, v.fogStart, v.fogEnd);
}

// The gradient behind the world, over the cleared colour; the world then draws over it.
void GlRenderer::Impl::DrawBackground(const RenderView& v) {
    // The triangle lies at a fixed depth, so it must neither be tested nor written, or it could
    // hide the world drawn after it. The depth mask is restored at the end, while the depth test
    // and the program are left for Draw to set.
    Disable(GL_DEPTH_TEST);
    DepthMask(GL_FALSE);
    UseProgram(skyProgram);
    glm::mat4 inv = glm::inverse(v.projection * v.view);
    UniformMatrix4fv(uInvViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    SetAir(skyAir, v);
    // The corners come from gl_VertexID and there are no attributes, but a core profile still
    // refuses to draw without a vertex array bound.
    BindVertexArray(skyVao);
    DrawArrays(GL_TRIANGLES, 0, 3);
    BindVertexArray(0);
    DepthMask(GL_TRUE);
}

void GlRenderer::Impl::DrawUi(const RenderList& list) {
    if (list.uiCommands().empty()) return;
    Disable(GL_DEPTH_TEST);
    Enable(GL_BLEND);
    // Colour is blended by source alpha, while alpha adds up as coverage: a half-transparent quad
    // over an alpha of 1 leaves 0.5 + 1 * 0.5 = 1.
    BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    UseProgram(uiProgram);
    Uniform2f(uScreen, float(width), float(height));
    Uniform1i(uUiTex, 0);
    // Bound before the index buffer is filled, since that bind is recorded in whichever vertex
    // array is current.
    BindVertexArray(uiVao);
    Fill(uiVertices, GL_ARRAY_BUFFER, list.uiVertices().data(), GLsizeiptr(list.uiVertices().size() * sizeof(UiVertex)));
    Fill(uiIndices, GL_ELEMENT_ARRAY_BUFFER, list.uiIndices().data(), GLsizeiptr(list.uiIndices().size() * 4));
    const GLsizei stride = sizeof(UiVertex);
    for (GLuint a = 0; a < 3; ++a) EnableVertexAttribArray(a);
    VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    ActiveTexture(GL_TEXTURE0);
    // The commands are drawn in list order without a depth test, so a later one covers an earlier
    // one.
    for (const UiDrawCmd& c : list.uiCommands()) {
        if (c.clipped) {
            Enable(GL_SCISSOR_TEST);
            // A negative width or height is an error in GL and would leave the previous command's
            // rectangle in force, so both are raised to 0, which clips everything away. The
            // rectangle is counted from the bottom left, as the UI vertices are.
            Scissor(GLint(c.clip.x), GLint(c.clip.y), GLsizei(std::max(0.0f, c.clip.z)), GLsizei(std::max(0.0f, c.clip.w)));
        } else {
            Disable(GL_SCISSOR_TEST);
        }
        BindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
        // The offset is in bytes, 4 per index: firstIndex 6 starts at byte 24.
        DrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(c.firstIndex) * 4));
    }
    // Scissoring also limits clears and blits, so left on it would crop both the resolve of this
    // frame and the clear of the next.
    Disable(GL_SCISSOR_TEST);
    BindVertexArray(0);
}

void GlRenderer::Draw(const RenderList& list) {
    Impl& g = *impl_;
    g.FreeDestroyed();
    // Set before BindTarget, which compares them with the size of its buffers.
    g.width = list.view.width;
    g.height = list.view.height;
    bool own = g.BindTarget();
    g.Viewport(0, 0, g.width, g.height);
    const Color& bg = list.view.clearColor;
    g.ClearColor(bg.r, bg.g, bg.b, 1);
    // Clearing depth obeys the depth mask, so writes must be on before Clear.
    g.DepthMask(GL_TRUE);
    g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats_ = {};
    // The camera's view mirrors handedness, so faces are drawn from both sides.
    g.Disable(GL_CULL_FACE);
    g.Disable(GL_BLEND);
    // Fog needs a positive end distance; without it, or without a camera, the clear colour remains
    // as the background.
    if (list.view.hasCamera && list.view.fogEnd > 0) {
        g.DrawBackground(list.view);
        ++stats_.drawCalls;
    }
    g.Enable(GL_DEPTH_TEST);
    // DrawBackground may have left its own program in use, and the uniforms below go to the
    // current one.
    g.UseProgram(g.litProgram);
    g.SetAir(g.litAir, list.view);
    glm::mat4 viewProj = list.view.projection * list.view.view;
    g.UniformMatrix4fv(g.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glm::vec3 dir = glm::normalize(list.view.lightDirection);
    glm::vec3 lc(list.view.lightColor.r, list.view.lightColor.g, list.view.lightColor.b);
    glm::vec3 rim(list.view.rimColor.r, list.view.rimColor.g, list.view.rimColor.b);
    g.Uniform3fv(g.uLightDir, 1, glm::value_ptr(dir));
    g.Uniform3fv(g.uLightColor, 1, glm::value_ptr(lc));
    g.Uniform3fv(g.uRim, 1, glm::value_ptr(rim));
    g.Uniform1i(g.uTex, 0);
    g.transparentOrder.clear();
    g.decals.clear();
    g.frameInstances.clear();
    g.runs.clear();
    // Squared distance from the camera to the instance's origin, enough for ordering without a
    // root. It takes auto because it is applied both to the list's instances and to their GPU
    // form.
    auto depthOf = [&](const auto& i) {
        glm::vec3 p(i.model[3]);
        glm::vec3 d = p - list.view.position;
        return glm::dot(d, d);
    };
    // The frame's instances in drawing order: opaque batches as listed, then the decals, then the
    // transparent batches far to near, each one's instances far to near.
    for (int i = 0; i < list.batchCount(); ++i) {
        const RenderBatch& b = list.batch(i);
        if (b.instances.empty()) continue;
        // Tested first, so a batch flagged both decal and transparent is drawn as a decal and not
        // sorted by distance.
        if (b.decal) {
            g.decals.push_back(i);
        } else if (b.transparent) {
            float far = 0;
            for (auto& inst : b.instances) far = std::max(far, depthOf(inst));
            g.transparentOrder.emplace_back(far, i);
        } else {
            g.AddRun(b, i);
        }
    }
    // The index of the first run that blends. If there are no opaque runs it is 0 and blending
    // starts at once; if nothing blends, the loop below does not reach it and the state stays as
    // it is.
    const size_t opaqueRuns = g.runs.size();
    for (int i : g.decals) g.AddRun(list.batch(i), i);
    // Whole batches are ordered by their farthest instance, so instances of two batches are not
    // interleaved. Batches at equal distance may come out in either order.
    std::sort(g.transparentOrder.begin(), g.transparentOrder.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [far, i] : g.transparentOrder) {
        const size_t first = g.frameInstances.size();
        g.AddRun(list.batch(i), i);
        // Sorts only the run just added, from first to the end, so it has to happen before the
        // next AddRun and before the upload.
        std::sort(g.frameInstances.begin() + ptrdiff_t(first), g.frameInstances.end(),
                  [&](auto& x, auto& y) { return depthOf(x) > depthOf(y); });
    }
    // One upload serves all runs, so it comes after the last sort and before the first draw.
    g.Fill(g.instances, GL_ARRAY_BUFFER, g.frameInstances.data(),
           GLsizeiptr(g.frameInstances.size() * sizeof(GpuInstance)));
    for (size_t r = 0; r < g.runs.size(); ++r) {
        // Decals and transparent things blend, without depth writes.
        if (r == opaqueRuns) {
            g.Enable(GL_BLEND);
            g.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            g.DepthMask(GL_FALSE);
        }
        g.DrawBatch(list.batch(g.runs[r].batch), g.runs[r].first, g.runs[r].count);
        ++stats_.drawCalls;
    }
    g.DepthMask(GL_TRUE);
    // The UI is drawn into the same target before the resolve, so it is smoothed as well and
    // appears in what ReadPixels returns.
    g.DrawUi(list);
    if (own) g.ResolveTarget();
    stats_.drawCalls += int(list.uiCommands().size());
    stats_.batches = list.batchCount();
    stats_.instances = list.instanceCount();
    // Counts triangles from the mesh's own index list times its instances: 10 copies of a mesh
    // with 36 indices add 120.
    for (int i = 0; i < list.batchCount(); ++i)
        stats_.triangles += list.batch(i).instances.size() * (list.batch(i).mesh->triangles.size() / 3);
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& g = *impl_;
    // Before a frame with a size has been drawn there is nothing to read, and the outputs are left
    // untouched.
    if (g.width <= 0 || g.height <= 0) return false;
    width = g.width;
    height = g.height;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    g.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Multisampled buffers cannot be read directly, so with a target of ours the resolved copy is
    // read. The size check makes sure that copy belongs to the last frame.
    bool own = g.ownTarget && g.resolveFbo && g.fboWidth == width && g.fboHeight == height;
    if (own) g.BindFramebuffer(GL_READ_FRAMEBUFFER, g.resolveFbo);
    g.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (own) g.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom; image files start at the top.
    rgba.resize(raw.size());
    size_t row = size_t(width) * 4;
    // With a height of 3, output row 0 comes from GL row 2 and row 2 from row 0.
    for (int y = 0; y < height; ++y) std::memcpy(&rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    // Opaque batches write their own alpha with blending off, so the picture's alpha can be below
    // 255; the image returned is made fully opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // GL keeps an error until it is asked for, so one raised by an earlier call also gives false
    // here, with the pixels already stored in rgba.
    return g.GetError() == GL_NO_ERROR;
}

}  // namespace engine
