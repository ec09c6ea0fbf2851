/*
 * Draws a frame of the 3D scene with the UI over it, using OpenGL ES 3. Init builds the basic
 * programs and buffers and must succeed before Render or WarmUp will do anything. Render collects
 * components from the active and persistent scenes, then draws opaque meshes, transparent meshes,
 * shadows, particles and finally the UI. The passes share the camera, fog and veil values that
 * Render stores in members, and the frame counter tells which program uniforms and cached meshes
 * are up to date. ReadPixels and Screenshot read back an image of the size last given to Render.
 */
#include "engine/render/gl/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/gl/UiRenderer.h"

namespace engine {

namespace {

// Meshes unused this long are freed (a few seconds at 60 frames per second).
constexpr unsigned long long MeshIdleFrames = 300;

// Points with a x + b y + c z + d >= 0 are on the inner side. Once a, b, c has unit length, that
// value is the distance to the plane.
struct Plane {
  float a, b, c, d;
};

// Each clip condition becomes a plane made from two rows of the matrix: -w <= x is x + w >= 0,
// which is row 3 plus row 0. The matrix is stored as m[column][row], so a row is picked up across
// the columns. The order is left, right, bottom, top, near, far.
void FrustumPlanes(const Matrix4x4& m, Plane out[6]) {
  auto row = [&](int r) { return Plane{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
  Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Plane p, Plane q, float s) { return Plane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d}; };
  out[0] = add(r3, r0, 1);
  out[1] = add(r3, r0, -1);
  out[2] = add(r3, r1, 1);
  out[3] = add(r3, r1, -1);
  out[4] = add(r3, r2, 1);
  out[5] = add(r3, r2, -1);
  for (int i = 0; i < 6; ++i) {
    // SphereVisible compares the plane value with a radius in world units, which only works with
    // normals of length one.
    float len = std::sqrt(out[i].a * out[i].a + out[i].b * out[i].b + out[i].c * out[i].c);
    if (len > 0) out[i] = {out[i].a / len, out[i].b / len, out[i].c / len, out[i].d / len};
  }
}

// Rejects a sphere only when it is wholly outside one plane, so one near a frustum corner may pass
// without being on screen. With r = 2, a centre 1.5 outside a plane passes and one 2.5 outside
// does not.
bool SphereVisible(const Plane planes[6], const Vector3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -r) return false;
  return true;
}

// Normals go through the cofactor matrix of the model's 3x3 part (the inverse transpose up to a
// positive factor, which the shader normalises away); det gives the mirror sign.
void NormalMatrix(const Matrix4x4& m, float out[9], float& det) {
  // The letters run along the rows of the 3x3 part: a, b, c is the first row.
  float a = m.m[0][0], b = m.m[1][0], c = m.m[2][0];
  float d = m.m[0][1], e = m.m[1][1], f = m.m[2][1];
  float g = m.m[0][2], h = m.m[1][2], i = m.m[2][2];
  // Cofactors C[row][col]; the inverse transpose is C / det. GL wants column-major.
  float C00 = e * i - f * h, C01 = -(d * i - f * g), C02 = d * h - e * g;
  float C10 = -(b * i - c * h), C11 = a * i - c * g, C12 = -(a * h - b * g);
  float C20 = b * f - c * e, C21 = -(a * f - c * d), C22 = a * e - b * d;
  det = a * C00 + b * C01 + c * C02;
  // The cofactors are the inverse transpose times det, so a negative det would turn the normals
  // inward. For a scale of (-1, 1, 1) the cofactors are (1, -1, -1) on the diagonal and det is -1;
  // s turns them into (-1, 1, 1).
  float s = det < 0 ? -1.0f : 1.0f;
  out[0] = C00 * s; out[1] = C10 * s; out[2] = C20 * s;
  out[3] = C01 * s; out[4] = C11 * s; out[5] = C21 * s;
  out[6] = C02 * s; out[7] = C12 * s; out[8] = C22 * s;
}

// The length of the longest transformed axis. A bounding radius multiplied by it still covers a
// body scaled unevenly: scale (1, 3, 2) gives 3.
float MaxAxisScale(const Matrix4x4& m) {
  float best = 0;
  for (int c = 0; c < 3; ++c)
    best = std::max(best, std::sqrt(m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]));
  return best;
}

}  // namespace

Renderer::Renderer() : ui_(std::make_unique<UiRenderer>()) {}

// A zero name was never created, for example when Init stopped early. The GL context must still be
// current here.
Renderer::~Renderer() {
  if (warmVao_) glDeleteVertexArrays(1, &warmVao_);
  if (warmVbo_) glDeleteBuffers(1, &warmVbo_);
  if (billboardVao_) glDeleteVertexArrays(1, &billboardVao_);
  if (billboardVbo_) glDeleteBuffers(1, &billboardVbo_);
  if (quadIbo_) glDeleteBuffers(1, &quadIbo_);
}

// Returns a mesh shader variant, building it on first request. Bit 0 of the index means flat and
// bit 1 transparent, so index 3 is a transparent flat variant. The result is null only when
// variant 0 itself does not build.
Renderer::MeshProgram* Renderer::ProgramFor(int index) {
  if (index < 0 || index >= ProgramCount) index = 0;
  const int pattern = PatternOf(index);
  const bool transparent = (index / 2) % 2 == 1, flat = index % 2 == 1;
  MeshProgram& p = meshPrograms_[index];
  if (!p.tried) {
    // Set before the build, so a variant that fails is logged once and not compiled again for
    // every mesh that wants it.
    p.tried = true;
    // GLSL ES wants the #version line first, so the version and the defines go in front of the
    // shared source.
    std::string head = "#version 300 es\n#define PATTERN " + std::to_string(pattern) + "\n#define TRANSPARENT " +
                       (transparent ? "1" : "0") + "\n#define FLAT " + (flat ? "1" : "0") + "\n";
    std::string vs = head + shaders::MeshVertex, fs = head + shaders::MeshFragment, err;
    p.ok = p.program.Build(vs.c_str(), fs.c_str(), err);
    if (!p.ok) {
      Log::Error("renderer: mesh shader " + std::to_string(index) + ": " + err);
      if (index <= 1) error_ = err;
    } else {
      const ShaderProgram& m = p.program;
      p.viewProj = m.Uniform("uViewProj");
      p.model = m.Uniform("uModel");
      p.normalMat = m.Uniform("uNormalMat");
      p.camPos = m.Uniform("uCamPos");
      p.camForward = m.Uniform("uCamForward");
      p.lightDir = m.Uniform("uLightDir");
      p.rim = m.Uniform("uRim");
      p.fogColor = m.Uniform("uFogColor");
      p.ceil = m.Uniform("uCeil");
      p.color = m.Uniform("uColor");
      p.patternColor = m.Uniform("uPatternColor");
      p.pattern = m.Uniform("uPattern");
      p.light0 = m.Uniform("uLight0");
      p.light1 = m.Uniform("uLight1");
      p.light2 = m.Uniform("uLight2");
      p.lift = m.Uniform("uLift");
      p.fog = m.Uniform("uFog");
    }
  }
  if (p.ok) return &p;
  // A variant that does not compile falls back to the plain opaque round one.
  return index != 0 ? ProgramFor(0) : nullptr;
}

bool Renderer::Init() {
  error_.clear();
  if (!ProgramFor(ProgramIndex(0, false, false)) || !ProgramFor(ProgramIndex(0, false, true))) {
    if (error_.empty()) error_ = "mesh shader failed";
    Log::Error("renderer: " + error_);
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    std::string head = std::string("#version 300 es\n#define SHADOW ") + (i ? "1" : "0") + "\n";
    std::string vs = head + shaders::BillboardVertex, fs = head + shaders::BillboardFragment;
    if (!billboardPrograms_[i].Build(vs.c_str(), fs.c_str(), error_)) {
      Log::Error("renderer: " + error_);
      return false;
    }
    const ShaderProgram& b = billboardPrograms_[i];
    // The locations are assigned by position, so this list must keep the order of the struct's
    // fields.
    bu_[i] = {b.Uniform("uViewProj"), b.Uniform("uCamPos"), b.Uniform("uCamForward"), b.Uniform("uFog"),
              b.Uniform("uFogColor"), b.Uniform("uVeil")};
  }

  glGenVertexArrays(1, &billboardVao_);
  glGenBuffers(1, &billboardVbo_);
  glGenBuffers(1, &quadIbo_);
  // The vertex array remembers the attribute layout and the index buffer binding. FlushBillboards
  // relies on that: it binds only the array and then fills and draws from quadIbo_.
  glBindVertexArray(billboardVao_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  // A vertex is a position (3 floats), a corner coordinate (2) and a colour (4), hence the byte
  // offsets 0, 12 and 20. The quads pushed by DrawShadows and DrawParticles list their values in
  // this order.
  const GLsizei stride = sizeof(BillboardVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
  glBindVertexArray(0);

  if (!ui_->Init(error_)) {
    Log::Error("renderer: " + error_);
    return false;
  }
  ready_ = true;
  return true;
}

// Walks the tree with an explicit stack, sorting components into the three draw lists. An inactive
// object ends its whole branch, because its children are never pushed.
void Renderer::Visit(GameObject& root) {
  stack_.clear();
  stack_.push_back(&root);
  while (!stack_.empty()) {
    GameObject* go = stack_.back();
    stack_.pop_back();
    if (!go->ActiveInHierarchy()) continue;
    for (const auto& c : go->Components()) {
      if (!c->Enabled() || !c->IsAlive()) continue;
      Component* raw = c.get();
      if (auto* mr = dynamic_cast<MeshRenderer*>(raw)) {
        renderers_.push_back(mr);
      } else if (auto* bs = dynamic_cast<BlobShadow*>(raw)) {
        shadows_.push_back(bs);
      } else if (auto* pe = dynamic_cast<ParticleEffect*>(raw)) {
        effects_.push_back(pe);
      }
    }
    const auto& ch = go->Children();
    // Pushed in reverse so the first child is popped first, which keeps the lists in hierarchy
    // order.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack_.push_back(it->get());
  }
}

// The lists hold raw pointers, so they are rebuilt for each frame that draws the 3D view. They are
// cleared before the engine check, so that without an engine they are empty and not stale.
void Renderer::Gather() {
  renderers_.clear();
  shadows_.clear();
  effects_.clear();
  if (!Engine::HasCurrent()) return;
  Engine& e = Engine::Current();
  for (Scene* s : {&e.ActiveScene(), &e.PersistentScene()})
    for (const auto& root : s->Roots()) Visit(*root);
}

// The order matters: the UI is collected first because its veils change the clear colour and the
// scene's lighting, its occluders go into the depth buffer before the 3D view, and its visible
// part is drawn last.
void Renderer::Render(int w, int h) {
  stats_ = Stats();
  if (!ready_ || w <= 0 || h <= 0) return;
  // Counted up before anything is drawn: UseProgram and the mesh cache compare their stamps with
  // this number.
  ++frame_;
  width_ = w;
  height_ = h;
  glViewport(0, 0, w, h);

  float aspect = static_cast<float>(w) / static_cast<float>(h);
  // The aspect has to be in place before the view projection matrix is asked for below.
  for (Camera* c : Camera::AllCameras()) c->aspect = aspect;
  Camera* cam = Camera::Main();

  // Everything under the UI's veils is drawn in their colours, the sky too.
  ui_->Collect(w, h, frame_);
  veil_ = ui_->SceneVeil();
  stats_.veils = ui_->VeilCount();
  const Color bg = veil_.Apply(cam ? cam->backgroundColor : RenderSettings::fogColor);
  // glClear obeys the depth mask, so with writes off the old depth values would survive.
  glDepthMask(GL_TRUE);
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The UI's opaque insides go into the depth buffer first, so the 3D view behind them is never
  // shaded; the rows that full-width ones hide from the bottom and top are not rasterized at all.
  const UiRenderer::OpenRows open = ui_->DrawOccluders();
  const bool uiCoversAll = open.Empty();
  if (cam && !uiCoversAll) {
    // The open rows count from the bottom, as GL's scissor does; only they can still show the 3D
    // view.
    const bool scissored = open.y0 > 0 || open.y1 < h;
    if (scissored) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, open.y0, w, open.y1 - open.y0);
    }
    // The 3D view is squeezed into the depths from DepthShare to 1, leaving the nearer values to
    // the UI. The full range is put back after the last 3D pass.
    glDepthRangef(UiRenderer::DepthShare, 1.0f);
    Gather();
    Matrix4x4 viewProj = cam->ViewProjectionMatrix();
    camPos_ = cam->GetTransform().Position();
    camForward_ = cam->GetTransform().Forward().Normalized();
    orthographic_ = cam->orthographic;
    // Pixels per world unit, at distance 1 for a perspective camera and at any distance for an
    // orthographic one. With h = 1080, a 60 degree field of view gives 540 / tan 30 = about 935,
    // and an orthographic size of 5 gives 108.
    pixelsPerUnit_ = cam->orthographic ? 0.5f * static_cast<float>(h) / std::max(cam->orthographicSize, 1e-3f)
                                       : 0.5f * static_cast<float>(h) / std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
    fogOn_ = RenderSettings::fog ? 1.0f : 0.0f;
    fogStart_ = RenderSettings::fogStartDistance;
    fogEnd_ = RenderSettings::fogEndDistance;
    fogColor_ = RenderSettings::fogColor;
    DrawMeshes(viewProj);
    DrawShadows(viewProj);
    DrawParticles(*cam, viewProj);
    glDepthRangef(0.0f, 1.0f);
    if (scissored) glDisable(GL_SCISSOR_TEST);
  }
  stats_.uiDraws = ui_->Draw();
  stats_.drawCalls += stats_.uiDraws;

  // Meshes hidden behind a full-screen panel are still wanted when it goes.
  if (frame_ % 60 == 0 && !uiCoversAll) meshes_.Purge(frame_, MeshIdleFrames);
}

// Draws once with each wanted program, continuing at warmNext_ on every call until the budget is
// spent, and returns true when the list is done. The list holds the mesh variants, then two
// billboard programs, then the UI's. The time is checked after a step, so even a zero budget makes
// progress and a slow step can overrun. The viewport is left at one pixel until Render sets it
// again.
bool Renderer::WarmUp(double budgetSeconds) {
  static_assert(PlainPrograms == ((uint64_t{1} << ProgramIndex(0, false, false)) |
                                  (uint64_t{1} << ProgramIndex(0, false, true))));
  const int total = ProgramCount + 2 + UiRenderer::WarmUpCount;
  if (!ready_) return false;
  if (warmNext_ >= total) return true;
  // Two triangles over the same area with opposite winding, so back-face culling drops one and
  // keeps the other. Corners at -1 and 3 make each cover the whole clip square.
  if (!warmVao_) {
    // Clip-space positions (the programs get identity matrices) and normals.
    const float v[] = {-1, -1, 0, 0, 0, 1, 3, -1, 0, 0, 0, 1, -1, 3, 0, 0, 0, 1,
                       -1, -1, 0, 0, 0, 1, -1, 3, 0, 0, 0, 1, 3, -1, 0, 0, 0, 1};
    glGenVertexArrays(1, &warmVao_);
    glGenBuffers(1, &warmVbo_);
    glBindVertexArray(warmVao_);
    glBindBuffer(GL_ARRAY_BUFFER, warmVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
  }
  const auto start = std::chrono::steady_clock::now();
  glViewport(0, 0, 1, 1);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  do {
    const int index = warmNext_++;
    // Variants not in the mask are passed over; continue still goes through the loop condition, so
    // the end of the list and the budget are checked.
    if (index < ProgramCount && !(warmPrograms_ >> index & 1)) continue;
    WarmShader(index);
  } while (warmNext_ < total &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < budgetSeconds);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  // WarmShader binds programs without UseProgram, so the remembered one no longer holds.
  current_ = nullptr;
  return warmNext_ >= total;
}

// A driver may finish compiling a program only at its first draw, and for the blend and depth
// state then in force. Each branch therefore sets the state of the real pass before drawing.
void Renderer::WarmShader(int index) {
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (index < ProgramCount) {
    MeshProgram* p = ProgramFor(index);
    if (!p) return;
    // The state DrawMeshes draws this variant with.
    const bool transparent = (index / 2) % 2 == 1;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    if (transparent) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    } else {
      glDisable(GL_BLEND);
    }
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    p->program.Use();
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, identity);
    glUniformMatrix4fv(p->model, 1, GL_FALSE, identity);
    glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, identity3);
    glBindVertexArray(warmVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    return;
  }
  index -= ProgramCount;
  if (index < 2) {
    // Particles, then shadows, in FlushBillboards' state.
    const bool shadows = index == 1;
    const ShaderProgram& b = billboardPrograms_[shadows ? 1 : 0];
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (shadows) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -2.0f);
    }
    b.Use();
    glUniformMatrix4fv(bu_[shadows ? 1 : 0].viewProj, 1, GL_FALSE, identity);
    // Keep 1 and lift 0 is the veil that changes nothing.
    glUniform4f(bu_[shadows ? 1 : 0].veil, 1, 0, 0, 0);
    const BillboardVertex v[3] = {{-1, -1, 0, 0, 0, 1, 1, 1, 1}, {3, -1, 0, 1, 0, 1, 1, 1, 1}, {-1, 3, 0, 0, 1, 1, 1, 1, 1}};
    glBindVertexArray(billboardVao_);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
    // The capacity counts vertices and is shared with FlushBillboards, so it may only change
    // together with the buffer's storage.
    if (billboardCapacity_ < 3) {
      billboardCapacity_ = 3;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboardCapacity_ * sizeof(BillboardVertex)), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
    // Drawn without indices, since quadIbo_ has no contents until FlushBillboards first fills it.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return;
  }
  // The UI numbers its own shaders from 0, so the two billboard entries are taken off as well.
  ui_->WarmShader(index - 2);
}

// Binds a program and, on its first use in a frame, uploads what is the same for all meshes.
// Uniforms stay with their program, so returning to it later in the frame needs only the bind.
// viewProj_, the camera, the fog and the veil must be set before the first call.
void Renderer::UseProgram(MeshProgram& p) {
  if (current_ == &p) return;
  current_ = &p;
  p.program.Use();
  if (p.frameSet == frame_) return;
  p.frameSet = frame_;
  // No real shading value is negative, so the next DrawItem_ has to upload its light bands again
  // with this frame's light, dim and veil.
  p.shading = -1;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj_.m[0][0]);
  glUniform3f(p.camPos, camPos_.x, camPos_.y, camPos_.z);
  glUniform3f(p.camForward, camForward_.x, camForward_.y, camForward_.z);
  Light* sun = Light::Main();
  Vector3 ld = sun ? sun->Direction() : Light::DefaultDirection();
  // A direction with a squared length under 0.5, a zero one above all, gives way to the default.
  if (ld.SqrMagnitude() < 0.5f) ld = Light::DefaultDirection();
  glUniform3f(p.lightDir, ld.x, ld.y, ld.z);
  const Color fog = veil_.Apply(fogColor_), ceil = veil_.Apply(Color::White());
  glUniform3f(p.fogColor, fog.r, fog.g, fog.b);
  glUniform3f(p.ceil, ceil.r, ceil.g, ceil.b);
}

// Culls the gathered renderers, picks a mesh and a program for each, sorts them, and draws the
// opaque ones before the transparent ones. Depth testing stays on afterwards, and the shadow and
// particle passes depend on it.
void Renderer::DrawMeshes(const Matrix4x4& viewProj) {
  Plane planes[6];
  FrustumPlanes(viewProj, planes);
  opaque_.clear();
  transparent_.clear();
  for (const MeshRenderer* mr : renderers_) {
    Bounds local = mr->shape.LocalBounds();
    Matrix4x4 model = mr->LocalToWorld();
    Vector3 c = model.MultiplyPoint(local.center);
    // A sphere around the local box, grown by the largest scale. A unit cube has half extents of
    // 0.5 and so a radius of 0.87, or 1.73 at scale 2.
    float r = local.extents.Magnitude() * MaxAxisScale(model);
    if (!SphereVisible(planes, c, r)) {
      ++stats_.meshesCulled;
      continue;
    }
    float dist = (c - camPos_).Magnitude();
    const GpuMesh* mesh = nullptr;
    MeshKind k = mr->shape.kind;
    bool round = k == MeshKind::Sphere || k == MeshKind::Capsule || k == MeshKind::Cylinder || k == MeshKind::Cone ||
                 k == MeshKind::Torus;
    if (round && mr->shape.detail == 0) {
      // Fewer segments for shapes that cover few pixels: vertices are shaded on one thread.
      float px = r * pixelsPerUnit_ / std::max(orthographic_ ? 1.0f : dist, 0.05f);
      // px is roughly the radius on screen. A radius of 0.5 at distance 50 with 935 pixels per
      // unit gives 9.35, so 10 segments; from 40 pixels up the shape keeps its own setting.
      int detail = px < 6 ? 6 : (px < 16 ? 10 : (px < 40 ? 14 : 0));
      if (detail) {
        lodShape_ = mr->shape;
        lodShape_.detail = detail;
        mesh = meshes_.Get(lodShape_, frame_);
      }
    }
    // Reached by shapes without a reduced version, and also when the reduced one has no triangles.
    if (!mesh) mesh = meshes_.Get(mr->shape, frame_);
    if (!mesh) continue;
    // Sort depth: distance to the nearest point of the bounding sphere, so a large ground box
    // under everything goes after the bodies standing on it.
    float depth = std::max(0.0f, dist - r);
    int pattern = std::clamp(static_cast<int>(mr->material.pattern), 0, PatternCount - 1);
    bool flat = k == MeshKind::Box || k == MeshKind::Plane || k == MeshKind::Quad || k == MeshKind::Ribbon;
    // The item points at the component and into the mesh cache. Both hold for this pass, as the
    // cache is purged only at the end of Render.
    DrawItem it{mr, mesh, model, depth, r, ProgramIndex(pattern, mr->material.Transparent(), flat)};
    // One bit per program, so program numbers must stay below 64.
    drawnPrograms_ |= uint64_t{1} << it.program;
    (mr->material.Transparent() ? transparent_ : opaque_).push_back(it);
  }
  // Front to back by program: a software rasteriser saves most by skipping hidden pixels early.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    // Grouping by program comes before depth, so each program is bound for one run of meshes.
    if (a.program != b.program) return a.program < b.program;
    // Big pieces the camera stands over (ground, track) all have depth 0: smaller ones first.
    return a.depth != b.depth ? a.depth < b.depth : a.radius < b.radius;
  });
  // Farthest first, because blending needs what lies behind to be there already; the program plays
  // no part in this order.
  std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  viewProj_ = viewProj;
  current_ = nullptr;
  Light* sun = Light::Main();
  sunColor_ = sun ? sun->color * sun->intensity : Color::White();
  ambient_ = RenderSettings::ambientLight;
  // The middle light band lies 62 percent of the way to the sun: with ambient 0.3 and sun 1.0 it
  // is 0.734.
  mid_ = Color::Lerp(ambient_, sunColor_, 0.62f);
  dim_ = Mathf::Clamp01(ShaderGlobals::GetFloat("_Global_Dim", 0.0f));
  dimColor_ = ShaderGlobals::GetColor("_Global_DimColor", Color::Black());
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise seen from outside in the game's left-handed frame; the view's Z
  // mirror turns that clockwise on screen.
  GLenum frontFace = GL_CW;
  glFrontFace(frontFace);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const DrawItem& it : opaque_) DrawItem_(it, frontFace);
  if (!transparent_.empty()) {
    glEnable(GL_BLEND);
    // Colour blends by the source's alpha, while the alpha stored in the framebuffer is left as it
    // was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Transparent meshes are still tested against the opaque ones but leave no depth, so they
    // cannot cut holes into each other.
    glDepthMask(GL_FALSE);
    for (const DrawItem& it : transparent_) DrawItem_(it, frontFace);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glFrontFace(GL_CW);
  // The billboard and UI passes bind programs of their own, so the remembered one must not outlive
  // this pass.
  current_ = nullptr;
}

// Draws one mesh, sending only the uniforms that differ from the program's last draw. frontFace
// carries the current winding from item to item, so GL is told only about changes.
void Renderer::DrawItem_(const DrawItem& it, GLenum& frontFace) {
  MeshProgram* prog = ProgramFor(it.program);
  if (!prog) return;
  UseProgram(*prog);
  MeshProgram& p = *prog;
  const Material& mat = it.renderer->material;
  float nm[9], det = 1;
  NormalMatrix(it.model, nm, det);
  // A mirrored model reverses its triangles on screen, so the front face is swapped to keep
  // culling the inside.
  GLenum want = det < 0 ? GL_CCW : GL_CW;
  if (want != frontFace) {
    frontFace = want;
    glFrontFace(want);
  }
  glUniformMatrix4fv(p.model, 1, GL_FALSE, &it.model.m[0][0]);
  glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, nm);
  glUniform4f(p.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
  if (mat.pattern != MaterialPattern::None) {
    glUniform4f(p.patternColor, mat.patternColor.r, mat.patternColor.g, mat.patternColor.b, mat.patternColor.a);
    const Bounds& b = it.mesh->bounds;
    // The last two values are the lowest and highest y of the mesh in its own space, before the
    // model matrix.
    glUniform4f(p.pattern, static_cast<float>(mat.pattern), mat.patternScale, b.center.y - b.extents.y, b.center.y + b.extents.y);
  }
  // Lit, flat or glowing; dimmed or not. Emissive glows through dim and fog.
  int shading = mat.emissive ? 2 : (mat.unlit ? 1 : 0);
  // The low two bits hold the light mode and the third bit the dimming: an unlit material that
  // receives dim is 1 | 4 = 5, an emissive one is 2 whatever its receivesDim says.
  shading |= (mat.receivesDim && !mat.emissive) ? 4 : 0;
  // A plain program's bands carry the colour too.
  const bool plain = PatternOf(it.program) == 0;
  // Everything uploaded in this block depends on shading, on the colour of a plain program, or on
  // values fixed for the frame. Any other material property used here must join this test, or
  // meshes would inherit it from the one drawn before.
  if (shading != p.shading || (plain && !(mat.color == p.bandColor))) {
    p.shading = shading;
    p.bandColor = mat.color;
    // mix(c, dimColor, d) = c (1 - d) + dimColor d: the bands and the rim shrink, the lift adds;
    // the UI's veils, over everything, map that result once more (and the fog colour with it).
    const float keep = ((shading & 4) ? 1.0f - dim_ : 1.0f) * veil_.keep;
    // With dim 0.25 and a veil keep of 0.8, the light is scaled by 0.75 * 0.8 = 0.6 and the lift
    // is 0.2 of the dim colour plus the veil's own lift.
    const float d = (shading & 4) ? dim_ : 0.0f;
    Color band[3];
    float rim = 0.0f;
    if ((shading & 3) == 0) {
      // The bands are steps, not levels: before keep is applied, the first two add up to mid_ and
      // all three to sunColor_.
      band[0] = ambient_ * keep;
      band[1] = Color(mid_.r - ambient_.r, mid_.g - ambient_.g, mid_.b - ambient_.b, 0) * keep;
      band[2] = Color(sunColor_.r - mid_.r, sunColor_.g - mid_.g, sunColor_.b - mid_.b, 0) * keep;
      rim = 0.22f * keep;
    } else {
      const float glow = (mat.emissive ? 1.08f : 1.0f) * keep;
      band[0] = Color(glow, glow, glow, 0);
      band[1] = band[2] = Color(0, 0, 0, 0);
    }
    const Color lift = dimColor_ * (d * veil_.keep) + veil_.lift;
    if (plain) {
      // The lift is added after the colour is multiplied in, so dim and veil colours are not
      // tinted by the material.
      for (Color& b : band) b = b * mat.color;
      band[0] = band[0] + lift;
    }
    glUniform3f(p.light0, band[0].r, band[0].g, band[0].b);
    glUniform3f(p.light1, band[1].r, band[1].g, band[1].b);
    glUniform3f(p.light2, band[2].r, band[2].g, band[2].b);
    glUniform1f(p.rim, rim);
    glUniform3f(p.lift, lift.r, lift.g, lift.b);
    float range = fogEnd_ - fogStart_;
    // The fog is packed as a scale and an offset. Start 20 and end 60 give 0.025 and -0.5, so
    // distance 20 maps to 0, 40 to 0.5 and 60 to 1. An empty or reversed range becomes a steep
    // edge at the start, and two zeros mean no fog.
    float inv = range > 1e-3f ? 1.0f / range : 1000.0f;
    bool fog = fogOn_ > 0.5f && !mat.emissive;
    glUniform2f(p.fog, fog ? inv : 0.0f, fog ? -fogStart_ * inv : 0.0f);
  }
  glBindVertexArray(it.mesh->vao);
  // The index type must match the uint16_t indices that MeshCache uploads.
  glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_SHORT, nullptr);
  ++stats_.meshesDrawn;
  ++stats_.drawCalls;
}

// Uploads the collected quads, draws them in one call and empties the list. Each quad is four
// vertices in a row. The caller sets blending, culling, depth writes and polygon offset
// beforehand.
void Renderer::FlushBillboards(bool shadows, const Matrix4x4& viewProj) {
  if (billboard_.empty()) return;
  size_t quads = billboard_.size() / 4;
  glBindVertexArray(billboardVao_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  if (billboard_.size() > billboardCapacity_) {
    // At least doubling keeps reallocations rare as counts creep up: from 100, a need for 120
    // gives 200 and a need for 500 gives 500.
    billboardCapacity_ = std::max(billboard_.size(), billboardCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboardCapacity_ * sizeof(BillboardVertex)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(billboard_.size() * sizeof(BillboardVertex)),
                  billboard_.data());
  if (quads > quadIndexCapacity_) {
    // The index pattern is the same for all quads, so it is rewritten only when more are needed
    // than before. Quad 1 gets 4, 5, 6 and 4, 6, 7. With 16-bit indices a batch would end at 16384
    // quads.
    quadIndexCapacity_ = std::max(quads, quadIndexCapacity_ * 2);
    std::vector<uint32_t> idx(quadIndexCapacity_ * 6);
    for (size_t q = 0; q < quadIndexCapacity_; ++q) {
      uint32_t b = static_cast<uint32_t>(q * 4);
      uint32_t* o = &idx[q * 6];
      o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  }
  const int i = shadows ? 1 : 0;
  billboardPrograms_[i].Use();
  glUniformMatrix4fv(bu_[i].viewProj, 1, GL_FALSE, &viewProj.m[0][0]);
  glUniform3f(bu_[i].camPos, camPos_.x, camPos_.y, camPos_.z);
  glUniform3f(bu_[i].camForward, camForward_.x, camForward_.y, camForward_.z);
  glUniform3f(bu_[i].fog, fogStart_, fogEnd_, fogOn_);
  glUniform3f(bu_[i].fogColor, fogColor_.r, fogColor_.g, fogColor_.b);
  glUniform4f(bu_[i].veil, veil_.keep, veil_.lift.r, veil_.lift.g, veil_.lift.b);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  glBindVertexArray(0);
  billboard_.clear();
}

// Lays a flat horizontal quad on the ground for each visible shadow. It runs after the meshes, so
// the quads blend over the finished ground and are hidden by bodies in front of them.
void Renderer::DrawShadows(const Matrix4x4& viewProj) {
  billboard_.clear();
  for (const BlobShadow* s : shadows_) {
    BlobShadow::Placement p = s->Compute();
    if (p.alpha <= 0.003f || p.diameter <= 0) continue;
    // Raised slightly above the ground, and pulled towards the viewer by the polygon offset below,
    // so the quad does not flicker against the surface it lies on.
    float r = p.diameter * 0.5f, y = p.center.y + 0.015f;
    const float cr = 0.10f, cg = 0.12f, cb = 0.22f;
    billboard_.push_back({p.center.x - r, y, p.center.z - r, 0, 0, cr, cg, cb, p.alpha});
    billboard_.push_back({p.center.x - r, y, p.center.z + r, 0, 1, cr, cg, cb, p.alpha});
    billboard_.push_back({p.center.x + r, y, p.center.z + r, 1, 1, cr, cg, cb, p.alpha});
    billboard_.push_back({p.center.x + r, y, p.center.z - r, 1, 0, cr, cg, cb, p.alpha});
    ++stats_.shadows;
  }
  if (billboard_.empty()) return;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  FlushBillboards(true, viewProj);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Builds each particle's quad from the camera's right and up axes, so it faces the view however
// the camera is turned.
void Renderer::DrawParticles(const Camera& cam, const Matrix4x4& viewProj) {
  billboard_.clear();
  Quaternion q = cam.GetTransform().Rotation();
  Vector3 right = q * Vector3::Right(), up = q * Vector3::Up();
  for (const ParticleEffect* e : effects_)
    for (const Particle& p : e->Particles()) {
      if (p.size <= 0 || p.color.a <= 0.003f) continue;
      Vector3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
      const Color& c = p.color;
      // The corners go round the quad, from bottom left through top left and top right to bottom
      // right; the shared index pattern needs them in ring order.
      Vector3 a = p.position - rx - uy, b = p.position - rx + uy, d = p.position + rx + uy, f = p.position + rx - uy;
      billboard_.push_back({a.x, a.y, a.z, 0, 0, c.r, c.g, c.b, c.a});
      billboard_.push_back({b.x, b.y, b.z, 0, 1, c.r, c.g, c.b, c.a});
      billboard_.push_back({d.x, d.y, d.z, 1, 1, c.r, c.g, c.b, c.a});
      billboard_.push_back({f.x, f.y, f.z, 1, 0, c.r, c.g, c.b, c.a});
      ++stats_.particles;
    }
  if (billboard_.empty()) return;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  FlushBillboards(false, viewProj);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Copies the bound framebuffer at the size of the last Render. It should be called before the
// surface is swapped, since the contents may be undefined after that.
void Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) const {
  w = width_;
  h = height_;
  rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  if (w <= 0 || h <= 0) return;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom up.
  size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in; with h = 5, rows 0 and 4 and rows 1 and 3 change places and
  // the middle one stays.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(h - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  // The framebuffer's alpha says nothing about the picture, so the image is made fully opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

// With a size of zero the pixel buffer comes back empty and PngFile::Write refuses it, so the call
// logs an error and returns false.
bool Renderer::Screenshot(const std::string& path) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ReadPixels(px, w, h);
  std::string err;
  if (!PngFile::Write(path, w, h, px, &err)) {
    Log::Error("screenshot: " + err);
    return false;
  }
  return true;
}

}  // namespace engine
