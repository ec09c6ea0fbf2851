#pragma once
// Draws a frame of the running engine with OpenGL ES 3.0: the main camera's view cleared to its
// background (the sky), every active mesh renderer with toon lighting, fog and the global dim, blob
// shadows, particles as camera-facing billboards, then the UI canvases on top.
//
// The client loop calls Render() after Engine::Step and before swapping; a screenshot must be taken
// between the two (it reads the back buffer). Create it with the window's GL context current and
// destroy it before the window.
//
// Choices, made for Mesa's software rasteriser as much as for phones:
// - Handedness: the game's frame is left-handed (+X right, +Y up, +Z forward); the camera's view
//   matrix mirrors Z into GL's right-handed eye space, so meshes are wound for GL_CW front faces.
// - Toon light: three bands (shadow = RenderSettings::ambientLight, middle, sun colour) with short
//   soft edges and a faint rim; flat-faced shapes get their bands per vertex, round ones per pixel.
// - One shader program per pattern / flat / transparent combination, since every branch in a shader
//   costs on a CPU rasteriser. Opaque meshes go front to back within a program.
// - Round shapes covering few pixels are drawn with fewer segments (vertices are shaded on one
//   thread); meshes are culled against the view by their bounding sphere.
// - Fog is linear in depth along the view axis (exact over large ground triangles).
// - The UI's opaque panels are written to the depth buffer before the 3D view, which is drawn behind
//   them (UiRenderer::DepthShare), so the pixels they hide are never shaded; under a full-screen
//   one (an ad) the 3D view is not drawn at all. A popup's see-through dim is not drawn either: all
//   under it is drawn in the colours it would leave (Veil).
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/MeshCache.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/Veil.h"

namespace engine {

class GameObject;
class MeshRenderer;
class BlobShadow;
class ParticleEffect;
class Camera;
class UiRenderer;

class Renderer {
 public:
  struct Stats {
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int shadows = 0;
    int particles = 0;
    int uiDraws = 0;
    int drawCalls = 0;
    int veils = 0;  // the UI's see-through screen-wide rects folded into the colours under them
  };

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders; false with Error() set when the GL context cannot run them.
  bool Init();
  // One frame into the current framebuffer of the given pixel size.
  void Render(int drawableWidth, int drawableHeight);
  // Readies the shaders a level draws with, a few per call within about budgetSeconds, so that the
  // level's first frame does not wait for them: each is compiled and run once, with the GL state it
  // is drawn with, on one pixel (a software GL such as llvmpipe generates a program's code only at
  // its first draw, some 20 ms of a level's first frame). Draws into the current framebuffer, so
  // call it before Render, which clears it. True once every shader is ready.
  bool WarmUp(double budgetSeconds);
  // The mesh programs WarmUp readies, bit i for program i (all of them until told otherwise; the
  // billboard and UI programs are always readied). A software GL keeps the code it generated for
  // each program readied, half a megabyte or so, and a level draws with only a few of the 28: the
  // client asks for those its last launch drew (DrawnPrograms), or the plain ones.
  void SetWarmUpPrograms(uint64_t programs) { warmPrograms_ = programs; }
  uint64_t WarmUpPrograms() const { return warmPrograms_; }
  // The mesh programs drawn with since Init, as SetWarmUpPrograms takes them.
  uint64_t DrawnPrograms() const { return drawnPrograms_; }
  // Pattern-less and opaque, round and flat-faced: what every level draws.
  static constexpr uint64_t PlainPrograms = 0b11;
  // Back buffer -> PNG (call after Render, before the swap).
  bool Screenshot(const std::string& path);
  // Back buffer as RGBA rows, top row first.
  void ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

  const Stats& LastStats() const { return stats_; }
  const std::string& Error() const { return error_; }
  size_t CachedMeshCount() const { return meshes_.Size(); }
  UiRenderer& Ui() { return *ui_; }

 private:
  struct DrawItem {
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    Matrix4x4 model;
    float depth;
    float radius;
    int program;
  };
  // The mesh program compiled for one pattern, and its uniforms.
  struct MeshProgram {
    ShaderProgram program;
    bool tried = false, ok = false;
    unsigned long long frameSet = 0;  // frame whose shared uniforms it holds
    GLint viewProj, model, normalMat, camPos, camForward, lightDir, rim, fogColor, ceil;
    GLint color, patternColor, pattern, light0, light1, light2, lift, fog;
    int shading = -1;  // the material class whose band, dim and fog uniforms are loaded
    Color bandColor;   // and, in a plain program, the colour its bands carry
  };
  static constexpr int PatternCount = 7;
  // Programs: pattern x (opaque, transparent) x (round, flat-faced).
  static constexpr int ProgramCount = PatternCount * 4;
  static_assert(ProgramCount <= 64, "program sets are 64-bit masks");
  struct BillboardVertex {
    float x, y, z, u, v, r, g, b, a;
  };

  void Gather();
  void Visit(GameObject& go);
  void DrawMeshes(const Matrix4x4& viewProj);
  void DrawItem_(const DrawItem& it, GLenum& frontFace);
  static constexpr int ProgramIndex(int pattern, bool transparent, bool flat) {
    return (pattern * 2 + (transparent ? 1 : 0)) * 2 + (flat ? 1 : 0);
  }
  static constexpr int PatternOf(int program) { return program / 4; }
  MeshProgram* ProgramFor(int index);
  void UseProgram(MeshProgram& p);
  void DrawShadows(const Matrix4x4& viewProj);
  void DrawParticles(const Camera& cam, const Matrix4x4& viewProj);
  void FlushBillboards(bool shadows, const Matrix4x4& viewProj);
  // Warms shader number `index` of WarmUp's list (mesh variants, billboards, then the UI's).
  void WarmShader(int index);

  std::string error_;
  bool ready_ = false;
  int width_ = 0, height_ = 0;
  unsigned long long frame_ = 0;
  Stats stats_;

  MeshCache meshes_;
  MeshProgram meshPrograms_[ProgramCount];
  MeshProgram* current_ = nullptr;
  ShaderProgram billboardPrograms_[2];  // particles, shadows
  int warmNext_ = 0;                     // WarmUp's next shader
  uint64_t warmPrograms_ = ~uint64_t{0};
  uint64_t drawnPrograms_ = 0;
  GLuint warmVao_ = 0, warmVbo_ = 0;     // a triangle over the whole viewport, both windings
  std::unique_ptr<UiRenderer> ui_;

  struct {
    GLint viewProj, camPos, camForward, fog, fogColor, veil;
  } bu_[2]{};

  // Reused every frame: no allocations once they have grown.
  std::vector<GameObject*> stack_;
  std::vector<const MeshRenderer*> renderers_;
  std::vector<const BlobShadow*> shadows_;
  std::vector<const ParticleEffect*> effects_;
  std::vector<DrawItem> opaque_;
  std::vector<DrawItem> transparent_;
  std::vector<BillboardVertex> billboard_;
  GLuint billboardVao_ = 0, billboardVbo_ = 0, quadIbo_ = 0;
  size_t billboardCapacity_ = 0;  // vertices
  size_t quadIndexCapacity_ = 0;  // quads

  Vector3 camPos_{}, camForward_{};
  Color ambient_{}, mid_{}, sunColor_{};
  float pixelsPerUnit_ = 1;  // screen pixels per metre at distance 1 (perspective) or anywhere (ortho)
  bool orthographic_ = false;
  MeshShape lodShape_;
  float dim_ = 0;
  Color dimColor_{};
  Matrix4x4 viewProj_;
  float fogStart_ = 0, fogEnd_ = 0, fogOn_ = 0;
  Color fogColor_{};
  Veil veil_;  // the UI's veils over the 3D view this frame
};

}  // namespace engine
