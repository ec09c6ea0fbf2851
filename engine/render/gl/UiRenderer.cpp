/*
 * Draws the UI's list of items as batched quads in screen pixels and works out beforehand what the
 * 3D view under it can skip. Collect comes first in a frame: it fills the items, their opaque
 * insides and the veils that the later steps read. DrawOccluders then writes the insides to the
 * depth buffer, and Draw walks the items in order, tested against them. Quads gather in verts_
 * until SetBatch or UseVeil changes the state, when Flush sends them. Atlases are made on worker
 * threads but uploaded on the caller's, and rasterized texts stay cached until idle.
 */
#include "engine/render/gl/UiRenderer.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPriority.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/sdl/TextRasterizer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

constexpr const char* UiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocal;   // position from the rect's centre (px), rect half size (px)
layout(location = 4) in vec4 aParams;  // corner radius (px), depth (0..1), fill kind, fill amount
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vLocal;
flat out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);  // premultiplied
  vLocal = aLocal;
  vParams = aParams;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, aParams.y * 2.0 - 1.0, 1.0);
}
)";

// MODE 0 rounded rect, 1 texture (premultiplied), 2 ellipse, 3 depth only (its colour is masked);
// FILL cuts away the unfilled part.
// One program per variant: a software rasteriser pays for every branch.
constexpr const char* UiFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vLocal;
flat in vec4 vParams;
uniform sampler2D uTex;
uniform vec4 uVeil;  // keep, lift: the veils over the item (premultiplied, so lift goes by alpha)
out vec4 fragColor;
void main() {
#if FILL
  vec2 n = vLocal.xy / max(vLocal.zw, vec2(1e-3));  // -1..1 across the rect
  int fill = int(vParams.z + 0.5);
  float t;
  if (fill == 1) t = (n.x + 1.0) * 0.5;
  else if (fill == 2) t = (1.0 - n.x) * 0.5;
  else if (fill == 3) t = (n.y + 1.0) * 0.5;
  else if (fill == 4) t = (1.0 - n.y) * 0.5;
  else {
    t = fract(atan(n.x, n.y) / 6.28318530718 + 1.0);  // 0 at the top, growing clockwise
    if (fill == 6) t = fract(1.0 - t);
  }
  if (t > vParams.w) discard;
#endif
#if MODE == 3
  fragColor = vec4(0.0);
#elif MODE == 1
  fragColor = texture(uTex, vUv) * vColor;
#else
  vec2 p = vLocal.xy;
  vec2 h = max(vLocal.zw, vec2(1e-3));
#if MODE == 2
  float d = (length(p / h) - 1.0) * min(h.x, h.y);
#else
  float r = min(vParams.x, min(h.x, h.y));
  vec2 q = abs(p) - (h - r);
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
#endif
  fragColor = vColor * clamp(0.5 - d / max(fwidth(d), 1e-3), 0.0, 1.0);
#endif
#if MODE != 3
  fragColor.rgb = fragColor.rgb * uVeil.x + uVeil.yzw * fragColor.a;
#endif
}
)";

// The result depends on the order of the calls, so equal numbers in different roles (a wrap width,
// an outline) do not cancel out in a key.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
// 64-bit FNV-1a over the bytes. Two texts can still share a hash, which is why TextFor compares
// the text itself as well.
uint64_t HashText(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}
// Eight bits per channel, clamped and rounded, red lowest: (1, 0.5, 0, 1) gives 0xFF0080FF.
// Colours that differ by less than a step count as the same in a text's key.
uint32_t Pack(const Color& c) {
  auto q = [](float v) { return static_cast<uint32_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return q(c.r) | (q(c.g) << 8) | (q(c.b) << 16) | (q(c.a) << 24);
}
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
Vector2 Lerp2(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

// Counted in frames since the last use. PurgeTexts runs only on frames divisible by 30, so a text
// last drawn on frame 0 goes on frame 150: at 120 the difference is not yet greater than the
// limit.
constexpr unsigned long long TextIdleFrames = 120;

}  // namespace

UiRenderer::UiRenderer() : raster_(std::make_unique<TextRasterizer>()) {}

// Needs the GL context current. An atlas still being made is waited for when its future is
// destroyed, as futures from std::async do.
UiRenderer::~UiRenderer() {
  for (auto& [k, e] : texts_)
    if (e.texture) glDeleteTextures(1, &e.texture);
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (iconAtlas_) glDeleteTextures(1, &iconAtlas_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

// Each variant is compiled at its first use and tried only once: a failure is logged then and
// gives null from there on, without compiling again every frame. The slot is mode * 2 + fill, so
// mode 1 with fill is number 3.
UiRenderer::Program* UiRenderer::ProgramFor(int mode, bool fill) {
  Program& p = programs_[mode * 2 + (fill ? 1 : 0)];
  if (!p.tried) {
    p.tried = true;
    std::string head = "#version 300 es\n#define MODE " + std::to_string(mode) + "\n#define FILL " + (fill ? "1" : "0") + "\n";
    std::string vs = head + UiVertex, fs = head + UiFragment, err;
    p.ok = p.program.Build(vs.c_str(), fs.c_str(), err);
    if (p.ok) {
      p.screen = p.program.Uniform("uScreen");
      p.tex = p.program.Uniform("uTex");
      p.veil = p.program.Uniform("uVeil");
    } else {
      Log::Error("ui shader (mode " + std::to_string(mode) + "): " + err);
    }
  }
  return p.ok ? &p : nullptr;
}

// Only the three unfilled visible modes are required here; the fill variants and the depth-only
// mode compile when first asked for. After a failure ready_ is not set, and Collect then leaves
// every list empty, so nothing is drawn.
bool UiRenderer::Init(std::string& error) {
  for (int m = 0; m < 3; ++m)
    if (!ProgramFor(m, false)) {
      error = "ui shaders do not compile";
      return false;
    }
  if (!raster_->Init(error)) return false;

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The element buffer binding is kept in the vertex array, so Flush gets ibo_ back by binding
  // vao_ alone. The GL_ARRAY_BUFFER binding is not, so Flush binds vbo_ itself.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(Vertex);
  // Floats per attribute, by shader location: 16 in all. They must stay in step with the layout of
  // Vertex and with the order in which Quad and QuadPart fill it.
  const int sizes[5] = {2, 2, 4, 4, 4};
  size_t off = 0;
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(off * sizeof(float)));
    off += static_cast<size_t>(sizes[i]);
  }
  glBindVertexArray(0);

  BuildAtlas();
  ready_ = true;
  return true;
}

// Affects only atlas work started afterwards, since each worker gets its own copy of the path and
// the stamp at launch. An empty folder gives empty paths.
void UiRenderer::SetAtlasCache(const std::string& folder, std::string buildStamp) {
  atlasCacheFile_ = folder.empty() ? std::string() : (std::filesystem::path(folder) / "sprite-atlas.bin").string();
  iconCacheFile_ = folder.empty() ? std::string() : (std::filesystem::path(folder) / "icon-atlas.bin").string();
  buildStamp_ = std::move(buildStamp);
}

namespace {
// Rows of an atlas level per read and upload when its pixels come from the cache file: 0.4 MB of
// a 1,664-pixel-wide atlas.
constexpr int kUploadRows = 64;

// Writes into the texture bound at the time, whose storage must already have these levels at these
// sizes.
void UploadLevels(const std::vector<SpriteAtlas::Level>& levels) {
  for (size_t l = 0; l < levels.size(); ++l)
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), 0, 0, levels[l].width, levels[l].height, GL_RGBA,
                    GL_UNSIGNED_BYTE, levels[l].rgba.data());
}

// The atlas as a mipmapped texture (replacing `old`); leaves no texture bound. Pixels left in the
// cache file are read a band at a time, and a file that turns out changed or damaged is replaced by
// `rebuild`'s atlas (in memory).
GLuint UploadAtlas(const SpriteAtlas& atlas, const std::function<SpriteAtlas()>& rebuild, GLuint old) {
  if (old) glDeleteTextures(1, &old);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The mip chain is made with the pixels (and cached with them), never by the driver. Storage of the
  // exact level count up front: given level 0 alone, llvmpipe guessed and kept a second level-0 buffer.
  const int levels = atlas.LevelCount();
  glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, atlas.Width(), atlas.Height());
  // Pixels in memory go up a whole level at a time; pixels left in the file go up as they are
  // read, so the whole atlas need not be held in memory. Bands uploaded before a read fails are
  // overwritten by the rebuilt levels. The storage is already fixed, so those must have the same
  // sizes.
  if (!atlas.PixelsInFile()) {
    UploadLevels(atlas.Levels());
  } else if (atlas.ReadBands(kUploadRows, [](const SpriteAtlas::Band& b) {
               glTexSubImage2D(GL_TEXTURE_2D, b.level, 0, b.y, b.width, b.rows, GL_RGBA, GL_UNSIGNED_BYTE, b.rgba);
             }) != SpriteAtlas::LoadResult::Loaded) {
    Log::Message("Sprite atlas cache changed or went away after it was checked; drawing the sprites again");
    UploadLevels(rebuild().Levels());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}
}  // namespace

void UiRenderer::PrepareAtlas() {
  // Work already under way is left alone, so the call may be repeated. The lambda captures copies
  // and not this, so the worker shares no state with the renderer.
  if (atlasWork_.valid()) return;
  // The built-in painters read nothing a game changes (a game may not register their names).
  atlasWork_ = std::async(std::launch::async, [file = atlasCacheFile_, stamp = buildStamp_] {
    MadeAtlas made;
    made.atlas = SpriteAtlas::LoadOrBuild(file, stamp, SpriteLibrary::Names(), SpriteSize, &made.origin,
                                          SpriteAtlas::Pixels::LeftInFile);
    made.rebuild = [file, stamp] { return SpriteAtlas::LoadOrBuild(file, stamp, SpriteLibrary::Names(), SpriteSize); };
    return made;
  });
}

// The built-in sprites, from the cache file when there is a good one.
void UiRenderer::BuildAtlas() {
  // Starts the work if nobody has yet; get() then blocks until it is done, so an earlier
  // PrepareAtlas shortens the wait here.
  PrepareAtlas();
  TakeAtlas(atlasWork_.get(), &atlasOrigin_, &sprites_, &atlas_);
}

// Replaces the slots and the texture together, so the coordinates match the pixels they point
// into. The old texture is deleted and none is left bound: quads still queued with the old one
// must be flushed before this is called.
void UiRenderer::TakeAtlas(const MadeAtlas& made, SpriteAtlas::Origin* outOrigin,
                           std::unordered_map<std::string, SpriteSlot>* outSlots, GLuint* ioTexture) {
  *outOrigin = made.origin;
  outSlots->clear();
  for (const std::string& n : made.atlas.Names())
    if (const SpriteAtlas::Slot* s = made.atlas.Find(n)) (*outSlots)[n] = {s->u0, s->v0, s->u1, s->v1};
  *ioTexture = UploadAtlas(made.atlas, made.rebuild, *ioTexture);
}

// Starts the icon atlas for registrations made since the last one; puts a finished one in use.
void UiRenderer::PrepareIcons() {
  // A wait of zero seconds only asks whether the worker is done, so a frame is not held up by an
  // unfinished atlas.
  if (iconWork_.valid() && iconWork_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) AdoptIcons();
  const unsigned long long registrations = SpriteLibrary::RegistrationCount();
  // One atlas is made at a time. Say one was started at 5 registrations and 2 more came in
  // meanwhile: adopting it sets iconsFor_ to 5, which differs from 7, so the next one starts right
  // here.
  if (iconWork_.valid() || registrations == iconsFor_) return;
  iconsMaking_ = registrations;
  // The registrations are read here, on the calling thread, and captured by value, so the worker
  // does not go back to the library's list while the game adds to it.
  iconWork_ = std::async(std::launch::async, [sprites = SpriteLibrary::Registrations(), file = iconCacheFile_,
                                              stamp = buildStamp_] {
    // The shop is rarely the first thing opened: the icons are drawn between frames.
    LowerThisThreadPriority();
    MadeAtlas made;
    made.atlas = SpriteAtlas::LoadOrBuild(file, stamp, sprites, SpriteSize, &made.origin, SpriteAtlas::Pixels::LeftInFile);
    made.rebuild = [file, stamp, sprites] { return SpriteAtlas::LoadOrBuild(file, stamp, sprites, SpriteSize); };
    return made;
  });
}

void UiRenderer::AdoptIcons() {
  // The count noted at launch, not the current one: sprites registered since then are not in this
  // atlas and must still trigger another. The get() below blocks if the worker is not done, and
  // leaves iconWork_ invalid, which is what lets PrepareIcons start again.
  iconsFor_ = iconsMaking_;
  TakeAtlas(iconWork_.get(), &iconOrigin_, &icons_, &iconAtlas_);
}

// Waits for the atlas that is under way or that PrepareIcons has just started. Does nothing when
// the icons are already up to date.
void UiRenderer::FinishIcons() {
  PrepareIcons();
  if (iconWork_.valid()) AdoptIcons();
}

bool UiRenderer::IconsReady() const { return !iconWork_.valid() && iconsFor_ == SpriteLibrary::RegistrationCount(); }

// Built-in sprites win over a registered icon of the same name. The texture is written only when a
// slot is returned; on null the caller's value stands.
const UiRenderer::SpriteSlot* UiRenderer::FindSprite(const std::string& name, GLuint& texture) {
  if (name.empty()) return nullptr;
  if (auto s = sprites_.find(name); s != sprites_.end()) {
    texture = atlas_;
    return &s->second;
  }
  auto i = icons_.find(name);
  if (i == icons_.end() && iconWork_.valid() && SpriteLibrary::IsRegistered(name)) {
    // Wanted before its atlas is done: wait for it, once.
    Flush();
    // The flush has to come before this, because adopting deletes the old icon texture that queued
    // quads may use. Adopting also leaves no texture bound, while SetBatch trusts batchTexture_ to
    // be the bound one, hence the bind after it.
    AdoptIcons();
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    i = icons_.find(name);
  }
  if (i == icons_.end()) return nullptr;
  texture = iconAtlas_;
  return &i->second;
}

// Everything is reset before the early returns, so without a UI the later calls find empty lists,
// no veil and all rows open. The open rows are a half-open range from 0 to h.
void UiRenderer::Collect(int w, int h, unsigned long long frame) {
  draws_ = 0;
  frame_ = frame;
  width_ = w;
  height_ = h;
  items_.clear();
  insides_.clear();
  veils_.clear();
  // There is one entry more than there are veils, so Draw can read entry 0 even when no item is a
  // veil.
  veiledFrom_.assign(1, Veil());
  sceneVeil_ = Veil();
  open_ = OpenRows{0, h};
  if (!ready_ || !Engine::HasCurrent()) return;
  UISystem* ui = Engine::Current().FindSystem<UISystem>();
  if (!ui) return;
  PrepareIcons();
  const Vector2 screen{static_cast<float>(w), static_cast<float>(h)};
  if (!(ui->ScreenSize() == screen)) ui->SetScreenSize(screen);
  ui->CollectDrawList(items_);
  // Visiting the items in order keeps insides_ sorted by item, which FindVeils needs to take the
  // insides above an item as a tail. A rounded panel can add two rects.
  for (size_t i = 0; i < items_.size(); ++i) {
    Rect inside[2];
    const int n = OpaqueInside(items_[i], inside);
    for (int k = 0; k < n; ++k) insides_.push_back({i, inside[k]});
  }
  open_ = OpenRowsBetween(insides_, screen);
  FindVeils();
}

UiRenderer::OpenRows UiRenderer::DrawOccluders() {
  if (insides_.empty()) return open_;
  BeginBatches(Vector2(static_cast<float>(width_), static_cast<float>(height_)));
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_TRUE);
  // Later items are nearer, so an overlapping cover higher up still passes and overwrites the
  // depth. Where a panel's two rects overlap, the second is at equal depth and is rejected, which
  // changes nothing. When Draw comes to the panel itself, GL_LEQUAL lets it through at this same
  // depth.
  glDepthFunc(GL_LESS);
  SetBatch(DepthOnlyMode, false, atlas_, false, Rect());
  for (const Inside& in : insides_) {
    quadDepth_ = ItemDepth(in.item);
    const Rect& r = in.rect;
    const Vector2 q[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    Quad(q, nullptr, Color(0, 0, 0, 1), 0, 0, 1);
  }
  Flush();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  EndBatches();
  return open_;
}

void UiRenderer::FindVeils() {
  // From the top down, so the insides over an item are a tail of insides_ that only grows.
  insidesOver_.clear();
  size_t tail = insides_.size();
  for (size_t i = items_.size(); i-- > 0;) {
    bool grew = false;
    while (tail > 0 && insides_[tail - 1].item > i) --tail, grew = true;
    // Holds the insides of items above i only, since nothing lower can hide it. It is copied again
    // only when the tail has grown.
    if (grew) insidesOver_.assign(insides_.begin() + static_cast<std::ptrdiff_t>(tail), insides_.end());
    if (IsVeil(i, insidesOver_)) veils_.push_back(i);
  }
  std::reverse(veils_.begin(), veils_.end());
  // Each entry is one veil followed by all those above it. With items 2 and 5 as veils, entry 0
  // (both) is for items 0 and 1 and the 3D view, entry 1 (the veil of 5) for items 3 and 4, and
  // entry 2 (none) for what comes after 5.
  veiledFrom_.assign(veils_.size() + 1, Veil());
  for (size_t k = veils_.size(); k-- > 0;)
    veiledFrom_[k] = Veil::Of(items_[veils_[k]].color).Then(veiledFrom_[k + 1]);
  sceneVeil_ = veiledFrom_[0];
}

// Finds the one range of rows left open between covers reaching in from the bottom and from the
// top; an inside floating in the middle is ignored. The passes repeat because an inside may
// connect only after a later one: with 100..200 listed before 0..100, the first pass reaches 100
// and the second 200. Covers of 0..200.5 and 900..1000 leave rows 200 to 900.
UiRenderer::OpenRows UiRenderer::OpenRowsBetween(const std::vector<Inside>& insides, Vector2 screen) {
  // Grow the hidden band from the bottom, then from the top, until no full-width inside extends it.
  float bottom = 0, top = screen.y;
  for (bool grew = true; grew && bottom < top;) {
    grew = false;
    for (const Inside& in : insides) {
      const Rect& r = in.rect;
      if (r.x > 0 || r.XMax() < screen.x) continue;
      if (r.y <= bottom && r.YMax() > bottom) bottom = r.YMax(), grew = true;
      if (r.YMax() >= top && r.y < top) top = r.y, grew = true;
    }
  }
  // Whole rows only, and never one a pixel of which is still open.
  OpenRows open{static_cast<int>(std::floor(bottom)), static_cast<int>(std::ceil(top))};
  // Rounding outwards would otherwise leave a row open between covers that meet inside a pixel:
  // 200.5 on both sides gives 200 to 201.
  if (bottom >= top) open.y1 = open.y0;
  return open;
}

int UiRenderer::Draw() {
  if (!items_.empty()) {
    BeginBatches(Vector2(static_cast<float>(width_), static_cast<float>(height_)));
    glDisable(GL_SCISSOR_TEST);
    size_t nextVeil = 0;
    // Start with all the veils folded in; each veil item passed in the loop drops itself from the
    // set, so the items above it are not tinted by it.
    UseVeil(veiledFrom_[0]);
    for (size_t i = 0; i < items_.size(); ++i) {
      if (nextVeil < veils_.size() && veils_[nextVeil] == i) {
        // Already in the colours of everything under it.
        UseVeil(veiledFrom_[++nextVeil]);
        continue;
      }
      const UIDrawItem& it = items_[i];
      if (it.clipped && (it.clipRect.width <= 0 || it.clipRect.height <= 0)) continue;
      quadDepth_ = ItemDepth(i);
      if (it.image) {
        DrawImage(i);
      } else if (it.text) {
        DrawText(it);
      }
    }
    // The last batch must go out before its scissor and blend state are switched off.
    Flush();
    glDisable(GL_SCISSOR_TEST);
    EndBatches();
    UseVeil(Veil());
  }
  if (frame_ % 30 == 0) PurgeTexts();
  return draws_;
}

// Later items get smaller depths, strictly between 0 and DepthShare: of three items, the first has
// 0.75 of it, then 0.5 and 0.25. The same index must be used for an item's inside and its drawing,
// or the item would fail against its own cover.
float UiRenderer::ItemDepth(size_t index) const {
  return DepthShare * (1.0f - static_cast<float>(index + 1) / static_cast<float>(items_.size() + 1));
}

// DrawImage, OpaqueInside and IsVeil all ask here, so what is assumed about an item's outline is
// what gets drawn. An unknown name counts as a plain rect, which is also how DrawImage draws it.
UiRenderer::ImageShape UiRenderer::ShapeOf(const std::string& sprite) const {
  if (sprite == "circle") return ImageShape::Disc;
  if (sprite.empty() || sprite == "panel_rounded") return ImageShape::Rect;
  if (sprites_.count(sprite) || icons_.count(sprite)) return ImageShape::Sprite;
  // An icon whose atlas is in the making is waited for when it is drawn.
  return iconWork_.valid() && SpriteLibrary::IsRegistered(sprite) ? ImageShape::Sprite : ImageShape::Rect;
}

namespace {
// Below this the blend lets through less than a 512th of what is behind: nothing a screen shows.
constexpr float OpaqueAlpha = 1.0f - 1.0f / 512.0f;
// Corners bottom left, top left, top right, bottom right of an unrotated rect of some size.
bool AxisAligned(const Vector2 c[4]) {
  // A thousandth of a pixel absorbs rounding in the corners. Mirrored or empty rects are refused
  // too, so callers can take widths and heights as positive.
  constexpr float eps = 1e-3f;
  return std::fabs(c[0].x - c[1].x) <= eps && std::fabs(c[2].x - c[3].x) <= eps && std::fabs(c[0].y - c[3].y) <= eps &&
         std::fabs(c[1].y - c[2].y) <= eps && c[3].x > c[0].x && c[1].y > c[0].y;
}
}  // namespace

// The item must have an image. The radius is not limited to half the rect here: the shader does
// that for drawing and OpaqueInside for covers.
float UiRenderer::CornerRadiusPx(const UIDrawItem& it) {
  if (it.image->sprite != "panel_rounded") return 0.0f;
  return std::max(0.0f, it.image->cornerRadius * std::min(it.pixelScale.x, it.pixelScale.y));
}

bool UiRenderer::IsVeil(size_t index, const std::vector<Inside>& insidesOver) const {
  const UIDrawItem& it = items_[index];
  // A veil has to change every pixel it covers in the same way, or it could not be folded into the
  // colours under it. That rules out textures, discs, rounded corners, partial fills and rotation,
  // along with items that are invisible or as good as opaque.
  if (!it.image || it.color.a <= 0.0f || it.color.a >= OpaqueAlpha) return false;
  const Image& img = *it.image;
  if (img.fillMethod != Image::FillMethod::None && img.fillAmount < 1.0f) return false;
  if (ShapeOf(img.sprite) != ImageShape::Rect || CornerRadiusPx(it) > 0.0f || !AxisAligned(it.corners)) return false;
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  const OpenRows openOver = OpenRowsBetween(insidesOver, Vector2(w, h));
  if (openOver.Empty()) return false;  // hidden all over: the depth test throws it away
  const Vector2* c = it.corners;
  Rect r(c[0].x, c[0].y, c[3].x - c[0].x, c[1].y - c[0].y);
  if (it.clipped) r = Rect::Intersect(r, it.clipRect);
  // Every column; every open row, where the row under the smoothed edge of an opaque cover (left
  // out of its inside) counts as the cover's: on whole pixels that edge is opaque too.
  const float y0 = openOver.y0 > 0 ? static_cast<float>(openOver.y0 + 1) : 0.0f;
  // With rows 200 to 900 open on a screen 1000 high, a rect from 201 to 899 is enough. On a side
  // without a cover it must reach the edge of the screen.
  const float y1 = openOver.y1 < height_ ? static_cast<float>(openOver.y1 - 1) : h;
  constexpr float eps = 1e-3f;
  return r.x <= eps && r.XMax() >= w - eps && r.y <= y0 + eps && r.YMax() >= y1 - eps;
}

// Writes up to two rects that the item surely covers with opaque pixels and returns how many. Too
// small is harmless and only hides less; too large would leave holes, since whatever is below is
// not drawn there.
int UiRenderer::OpaqueInside(const UIDrawItem& it, Rect out[2]) const {
  if (!it.image || it.color.a < OpaqueAlpha) return 0;
  const Image& img = *it.image;
  if (img.fillMethod != Image::FillMethod::None && img.fillAmount < 1.0f) return 0;
  if (ShapeOf(img.sprite) != ImageShape::Rect) return 0;
  if (!AxisAligned(it.corners)) return 0;
  const Vector2* c = it.corners;
  float x0 = c[0].x, y0 = c[0].y, x1 = c[3].x, y1 = c[1].y;
  if (it.clipped) {
    const Rect kept = Rect::Intersect(Rect(x0, y0, x1 - x0, y1 - y0), it.clipRect);
    x0 = kept.x, y0 = kept.y, x1 = kept.XMax(), y1 = kept.YMax();
  }
  // The shader smooths the outline over a pixel; an edge off screen needs no margin.
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  if (x0 > 0) x0 += 1;
  if (y0 > 0) y0 += 1;
  if (x1 < w) x1 -= 1;
  if (y1 < h) y1 -= 1;
  // Taken from the unclipped corners, because clipping does not move the arcs. A panel from (10,
  // 10) to (110, 60) with radius 8, well inside the screen, gives x 18..102 by y 11..59 and x
  // 11..109 by y 18..52.
  const float r = std::min(CornerRadiusPx(it), 0.5f * std::min(c[3].x - c[0].x, c[1].y - c[0].y));
  int n = 0;
  auto add = [&](float ax, float ay, float bx, float by) {
    if (bx - ax >= 1 && by - ay >= 1) out[n++] = Rect(ax, ay, bx - ax, by - ay);
  };
  if (r <= 0) {
    add(x0, y0, x1, y1);
  } else {
    // Inside the arcs: the full height between them and the full width between them.
    add(std::max(x0, c[0].x + r), y0, std::min(x1, c[3].x - r), y1);
    add(x0, std::max(y0, c[0].y + r), x1, std::min(y1, c[1].y - r));
  }
  return n;
}

void UiRenderer::BeginBatches(const Vector2& screen) {
  // Tested against the opaque insides, never written.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Colours arrive premultiplied, so the source is added as it is. The framebuffer's own alpha is
  // left untouched.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  verts_.clear();
  batchTexture_ = atlas_;
  // Null makes the first SetBatch bind its program and load the uniforms. batchTexture_ must name
  // what is really bound, because SetBatch skips a bind when it sees no change.
  batchProgram_ = nullptr;
  batchClipped_ = false;
  screen_ = screen;
}

// Does not flush, so queued quads must have been sent before. Depth writes go back on because
// clearing the depth buffer obeys the mask as well.
void UiRenderer::EndBatches() {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void UiRenderer::WarmShader(int index) {
  if (!ready_ || index < 0 || index >= WarmUpCount) return;
  // On a screen of 1 by 1 the unit quad below fills the whole viewport, whatever size the caller
  // has set.
  BeginBatches(Vector2(1, 1));
  // The list pairs unfilled and filled for each mode: index 5 is mode 2, the ellipse, with fill.
  // The filled ones are drawn at amount 1, so the fill test discards nothing and the rest of the
  // shader runs too.
  const int mode = index / 2;
  const bool fill = index % 2 == 1;
  if (mode == DepthOnlyMode) {
    // DrawOccluders' state.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }
  SetBatch(mode, fill, atlas_, false, Rect());
  const Vector2 q[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  quadDepth_ = DepthShare;
  Quad(q, nullptr, Color(1, 1, 1, 1), 0, fill ? 1 : 0, 1);
  Flush();
  // Draw sets them all again; only the frame's uniforms must not be taken as set.
  batchProgram_ = nullptr;
  if (Program* p = ProgramFor(mode, fill)) p->frameSet = 0;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  EndBatches();
}

// To be called before the quads it applies to are queued. Any change flushes first, since the
// queued quads were meant for the old state. A variant that does not compile falls back to the
// plain rect, which Init has made sure of.
void UiRenderer::SetBatch(int mode, bool fill, GLuint texture, bool clipped, const Rect& clip) {
  Program* prog = ProgramFor(mode, fill);
  if (!prog) prog = ProgramFor(0, false);
  bool clipChange = clipped != batchClipped_ || (clipped && !(clip == batchClip_));
  if (texture == batchTexture_ && !clipChange && prog == batchProgram_) return;
  Flush();
  if (prog != batchProgram_) {
    batchProgram_ = prog;
    prog->program.Use();
    // Uniform values stay with their program, so the screen size is loaded once per program and
    // frame. The veil can change within a frame and has its own check in LoadVeil.
    if (prog->frameSet != frame_) {
      prog->frameSet = frame_;
      glUniform2f(prog->screen, screen_.x, screen_.y);
      glUniform1i(prog->tex, 0);
    }
    LoadVeil(*prog);
  }
  if (texture != batchTexture_) {
    glBindTexture(GL_TEXTURE_2D, texture);
    batchTexture_ = texture;
  }
  if (clipChange) {
    batchClipped_ = clipped;
    batchClip_ = clip;
    if (clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Rounded outwards, so pixels the clip rect only partly covers are kept: 10.4 to 20.2
      // becomes 10 to 21, a width of 11. Scissor rows count from the bottom, as the UI's do.
      int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
      int x1 = static_cast<int>(std::ceil(clip.XMax())), y1 = static_cast<int>(std::ceil(clip.YMax()));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }
}

void UiRenderer::UseVeil(const Veil& v) {
  if (v == veil_) return;
  // Queued quads lie under the old veil and must be drawn with it. The serial then tells every
  // other program that its uniform is stale, and each reloads it only if it is used again.
  Flush();
  veil_ = v;
  ++veilSerial_;
  if (batchProgram_) LoadVeil(*batchProgram_);
}

// The program must be the one in use, because glUniform4f writes to the current program.
void UiRenderer::LoadVeil(Program& p) {
  if (p.veilSet == veilSerial_) return;
  p.veilSet = veilSerial_;
  glUniform4f(p.veil, veil_.keep, veil_.lift.r, veil_.lift.g, veil_.lift.b);
}

void UiRenderer::Flush() {
  if (verts_.empty()) return;
  size_t quads = verts_.size() / 4;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (verts_.size() > vboCapacity_) {
    // Grows to at least double, so that a slowly growing UI does not reallocate every frame: a
    // capacity of 400 becomes 800 for 500 vertices.
    vboCapacity_ = std::max(verts_.size(), vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data());
  if (quads > iboQuads_) {
    iboQuads_ = std::max(quads, iboQuads_ * 2);
    std::vector<uint32_t> idx(iboQuads_ * 6);
    // Two triangles per quad, sharing the diagonal from corner 0 to corner 2: quad 1 gets 4, 5, 6
    // and 4, 6, 7. The pattern never depends on the content, so the buffer is rewritten only when
    // it must grow.
    for (size_t q = 0; q < iboQuads_; ++q) {
      uint32_t b = static_cast<uint32_t>(q * 4);
      uint32_t* o = &idx[q * 6];
      o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++draws_;
  verts_.clear();
}

// c: bottom left, top left, top right, bottom right (screen pixels).
void UiRenderer::Quad(const Vector2 c[4], const SpriteSlot* uv, const Color& col, float radius, int fill, float amount) {
  // Half sizes come from the edge lengths, so a rotated quad still has local coordinates along its
  // own axes, and the shader cuts corners and fills in that frame.
  float hw = (c[3] - c[0]).Magnitude() * 0.5f, hh = (c[1] - c[0]).Magnitude() * 0.5f;
  const float lx[4] = {-hw, -hw, hw, hw}, ly[4] = {-hh, hh, hh, -hh};
  float u0 = uv ? uv->u0 : 0, u1 = uv ? uv->u1 : 1, v0 = uv ? uv->v0 : 0, v1 = uv ? uv->v1 : 1;
  // Texture rows run top down: the top edge takes v0.
  const float us[4] = {u0, u0, u1, u1}, vs[4] = {v1, v0, v0, v1};
  for (int i = 0; i < 4; ++i)
    verts_.push_back({c[i].x, c[i].y, us[i], vs[i], col.r, col.g, col.b, col.a, lx[i], ly[i], hw, hh, radius,
                      quadDepth_, static_cast<float>(fill), amount});
}

void UiRenderer::DrawImage(size_t index) {
  const UIDrawItem& it = items_[index];
  const Image& img = *it.image;
  if (it.color.a <= 0.0f) return;
  // The numbers are those the fragment shader tests: 1 keeps the left part, 2 the right, 3 the
  // bottom, 4 the top, 5 grows clockwise from the top and 6 counterclockwise. 0 means no cut.
  int fill = 0;
  switch (img.fillMethod) {
    case Image::FillMethod::None: break;
    case Image::FillMethod::Horizontal: fill = img.fillOrigin == 1 ? 2 : 1; break;
    case Image::FillMethod::Vertical: fill = img.fillOrigin == 1 ? 4 : 3; break;
    case Image::FillMethod::Radial360: fill = img.fillClockwise ? 5 : 6; break;
  }
  float amount = Mathf::Clamp01(img.fillAmount);
  if (fill && amount <= 0.0f) return;
  // A full fill cuts nothing, so the variant without the fill test draws it.
  if (fill && amount >= 1.0f) fill = 0;

  const std::string& name = img.sprite;
  const bool cut = fill != 0;
  const ImageShape shape = ShapeOf(name);
  if (shape == ImageShape::Disc) {
    SetBatch(2, cut, atlas_, it.clipped, it.clipRect);
    Quad(it.corners, nullptr, it.color, 0, fill, amount);
    return;
  }
  GLuint texture = atlas_;
  // Looked up before SetBatch, because FindSprite may flush and replace the icon texture. No slot
  // means a plain rect.
  const SpriteSlot* slot = shape == ImageShape::Sprite ? FindSprite(name, texture) : nullptr;
  if (!slot) {
    SetBatch(0, cut, atlas_, it.clipped, it.clipRect);
    const float radius = CornerRadiusPx(it);
    // A partly filled rect is drawn whole, since the pieces carry no fill.
    if (!cut && RectLessHidden(index, radius)) return;
    Quad(it.corners, nullptr, it.color, radius, fill, amount);
    return;
  }
  SetBatch(1, cut, texture, it.clipped, it.clipRect);
  if (img.preserveAspect) {
    // A square centred in the rect.
    float w = (it.corners[3] - it.corners[0]).Magnitude(), h = (it.corners[1] - it.corners[0]).Magnitude();
    if (w > 0 && h > 0 && std::fabs(w - h) > 0.5f) {
      float side = std::min(w, h);
      // The margins are fractions of the sides: in a rect of 200 by 100 the side is 100, so fx is
      // 0.25 and fy 0. Interpolating between the corners keeps the square right in a rotated rect
      // too.
      float fx = (1.0f - side / w) * 0.5f, fy = (1.0f - side / h) * 0.5f;
      auto at = [&](float x, float y) {
        Vector2 bottom = Lerp2(it.corners[0], it.corners[3], x), top = Lerp2(it.corners[1], it.corners[2], x);
        return Lerp2(bottom, top, y);
      };
      Vector2 c[4] = {at(fx, fy), at(fx, 1 - fy), at(1 - fx, 1 - fy), at(1 - fx, fy)};
      Quad(c, slot, it.color, 0, fill, amount);
      return;
    }
  }
  Quad(it.corners, slot, it.color, 0, fill, amount);
}

// Local coordinates are measured from the centre of the whole rect, so rounding and smoothing stay
// on its real outline and the cuts between pieces get no soft edge of their own.
void UiRenderer::QuadPart(const Rect& whole, const Rect& part, const Color& col, float radius) {
  const Vector2 centre = whole.Center();
  const float hw = whole.width * 0.5f, hh = whole.height * 0.5f;
  const Vector2 c[4] = {{part.x, part.y}, {part.x, part.YMax()}, {part.XMax(), part.YMax()}, {part.XMax(), part.y}};
  for (const Vector2& p : c)
    verts_.push_back({p.x, p.y, 0, 0, col.r, col.g, col.b, col.a, p.x - centre.x, p.y - centre.y, hw, hh, radius, quadDepth_, 0, 1});
}

namespace {
// Past this many pieces a rect is drawn as it is left: each costs two more triangles to set up and bin.
constexpr size_t MaxRectPieces = 8;
}  // namespace

// Queues what the covers above the item leave of it. False means a rotated rect and nothing
// queued, so the caller draws it whole; true means it has been dealt with, even when nothing was
// left. The pieces do not overlap, so a translucent rect is not blended twice.
bool UiRenderer::RectLessHidden(size_t index, float radius) {
  const UIDrawItem& it = items_[index];
  if (!AxisAligned(it.corners)) return false;
  const Vector2* c = it.corners;
  const Rect whole(c[0].x, c[0].y, c[3].x - c[0].x, c[1].y - c[0].y);
  pieces_.assign(1, whole);
  for (const Inside& in : insides_) {
    if (in.item <= index) continue;
    cut_.clear();
    for (const Rect& p : pieces_) {
      const Rect common = Rect::Intersect(p, in.rect);
      if (common.width <= 0 || common.height <= 0) {
        cut_.push_back(p);
        continue;
      }
      // What is left of p: the full-width bands below and above, then the sides between them.
      auto keep = [&](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) cut_.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
      };
      // For a 100 by 100 rect with a cover at x 20..60, y 30..70, this keeps y 0..30 and 70..100
      // at full width, then x 0..20 and 60..100 between them.
      keep(p.x, p.y, p.XMax(), common.y);
      keep(p.x, common.YMax(), p.XMax(), p.YMax());
      keep(p.x, common.y, common.x, common.YMax());
      keep(common.XMax(), common.y, p.XMax(), common.YMax());
    }
    // The pieces from before this cover are still a complete answer: the depth test rejects the
    // hidden pixels that remain in them.
    if (cut_.size() > MaxRectPieces) break;
    pieces_.swap(cut_);
  }
  for (const Rect& p : pieces_) QuadPart(whole, p, it.color, radius);
  return true;
}

namespace {
// A scale of zero or less counts as 1, since the callers divide by it.
float DrawnScale(const UIDrawItem& it) { return it.pixelScale.y > 0 ? it.pixelScale.y : 1.0f; }
// A text being scaled by an animation (a pop-in from 0, an overshoot to 1.1) is rasterized once at
// its canvas size and drawn scaled, instead of anew at every frame's size.
float TextRasterScale(const UIDrawItem& it) {
  const float drawn = DrawnScale(it);
  const float nominal = it.canvas ? it.canvas->ScaleFactor() : 0.0f;
  // With a canvas scale of 2, a text drawn at 0.5 or 2.5 uses the raster made at 2; at 3 it gets
  // its own, because enlarging the smaller one that far would blur it.
  return (nominal > 0 && drawn <= nominal * 1.25f) ? nominal : drawn;
}
}  // namespace

const UiRenderer::TextEntry* UiRenderer::TextFor(const UIDrawItem& it, const Text& t, int& pixelSize) {
  float sy = TextRasterScale(it);
  // The rect as it would be at the raster's scale, so wrapping does not change while it animates.
  const float toRaster = sy / DrawnScale(it);
  float rectW = (it.corners[3] - it.corners[0]).Magnitude() * toRaster;
  float rectH = (it.corners[1] - it.corners[0]).Magnitude() * toRaster;
  pixelSize = std::max(4, static_cast<int>(std::lround(t.fontSize * sy)));
  int outline = t.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.outlineWidth * sy))) : 0;
  int wrap = t.wrap ? std::max(1, static_cast<int>(std::floor(rectW + 0.5f))) : 0;
  int boxH = t.autoSize ? static_cast<int>(std::lround(rectH)) : 0;
  int minSize = std::max(4, static_cast<int>(std::lround(t.fontSizeMin * sy)));
  // The text's alpha is left out of the raster and the key, so a fading text keeps one texture;
  // DrawText applies the alpha when drawing.
  Color opaque = it.graphic->color;
  opaque.a = 1.0f;
  float align = HorizontalFraction(t.alignment);

  uint64_t params = 0x51ed270b27e2aabull;
  params = Mix(params, static_cast<uint64_t>(pixelSize));
  params = Mix(params, static_cast<uint64_t>(outline));
  params = Mix(params, static_cast<uint64_t>(wrap));
  params = Mix(params, static_cast<uint64_t>(boxH) | (static_cast<uint64_t>(minSize) << 32));
  params = Mix(params, (t.bold ? 1u : 0u) | (t.richText ? 2u : 0u) | (t.autoSize ? 4u : 0u));
  params = Mix(params, Pack(opaque) | (static_cast<uint64_t>(Pack(t.outlineColor)) << 32));
  params = Mix(params, FloatBits(align) | (static_cast<uint64_t>(FloatBits(t.lineSpacing)) << 32));
  uint64_t key = Mix(params, HashText(t.text));

  auto found = texts_.find(key);
  // The key is only a hash, so the parameters and the text are compared too. An entry without a
  // texture records that rasterizing failed, and is not tried again while it stays in the cache.
  if (found != texts_.end() && found->second.params == params && found->second.text == t.text) {
    found->second.lastUsed = frame_;
    return found->second.texture ? &found->second : nullptr;
  }

  TextStyle style;
  style.pixelSize = pixelSize;
  style.bold = t.bold;
  style.richText = t.richText;
  style.outline = outline;
  style.color = opaque;
  style.outlineColor = t.outlineColor;
  style.wrapWidth = wrap;
  style.align = align;
  style.lineSpacing = t.lineSpacing > 0 ? t.lineSpacing : 1.0f;
  if (t.autoSize) {
    // Shrink in small steps until the text fits the rect (or the minimum size is reached).
    while (style.pixelSize > minSize) {
      int mw = 0, mh = 0;
      raster_->Measure(t.text, style, mw, mh);
      if (mh <= boxH && (wrap > 0 || mw <= static_cast<int>(rectW + 0.5f))) break;
      // Rounding down makes each step at least one pixel smaller, so the loop ends: 40, 36, 33, 30
      // and so on, never below minSize. The outline is scaled from its first width each time, so
      // rounding errors do not pile up.
      style.pixelSize = std::max(minSize, static_cast<int>(std::floor(static_cast<float>(style.pixelSize) * 0.92f)));
      if (style.outline > 1) style.outline = std::max(1, static_cast<int>(std::lround(static_cast<float>(outline) * static_cast<float>(style.pixelSize) / static_cast<float>(pixelSize))));
    }
  }
  TextEntry e;
  e.text = t.text;
  e.params = params;
  e.lastUsed = frame_;
  TextBitmap bmp;
  ++textRasters_;
  if (raster_->Render(t.text, style, bmp)) {
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, bmp.width, bmp.height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bmp.width, bmp.height, GL_RGBA, GL_UNSIGNED_BYTE, bmp.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // SetBatch takes batchTexture_ for the bound texture and would skip the bind if the next item
    // uses it.
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    e.width = bmp.width;
    e.height = bmp.height;
  }
  pixelSize = style.pixelSize;
  if (found != texts_.end()) {
    // A hash collision with another text: replace it.
    if (found->second.texture) glDeleteTextures(1, &found->second.texture);
    found->second = std::move(e);
    return found->second.texture ? &found->second : nullptr;
  }
  auto ins = texts_.emplace(key, std::move(e)).first;
  return ins->second.texture ? &ins->second : nullptr;
}

void UiRenderer::DrawText(const UIDrawItem& it) {
  const Text& t = *it.text;
  if (t.text.empty() || it.color.a <= 0.0f) return;
  int px = 0;
  const TextEntry* e = TextFor(it, t, px);
  if (!e) return;
  Vector2 c0 = it.corners[0];
  Vector2 ax = it.corners[3] - c0, ay = it.corners[1] - c0;
  float W = ax.Magnitude(), H = ay.Magnitude();
  if (W <= 0 || H <= 0) return;
  Vector2 ex = ax / W, ey = ay / H;
  // Drawn at the element's own scale when the raster was made at the canvas size.
  const float fit = DrawnScale(it) / TextRasterScale(it);
  // The free space is shared out by the alignment: 100 wide with a text of 60 and a fraction of
  // 0.5 starts at 20. A text larger than its rect gives a negative offset and spills over by the
  // same rule.
  float ox = (W - static_cast<float>(e->width) * fit) * HorizontalFraction(t.alignment);
  float oy = (H - static_cast<float>(e->height) * fit) * VerticalFraction(t.alignment);
  Vector2 origin = c0 + ex * ox + ey * oy;
  // Axis-aligned text lands on whole pixels so glyphs stay sharp.
  if (std::fabs(ex.x - 1.0f) < 1e-4f && std::fabs(ey.y - 1.0f) < 1e-4f) origin = {std::round(origin.x), std::round(origin.y)};
  Vector2 wx = ex * (static_cast<float>(e->width) * fit), wy = ey * (static_cast<float>(e->height) * fit);
  Vector2 q[4] = {origin, origin + wy, origin + wx + wy, origin + wx};
  SetBatch(1, false, e->texture, it.clipped, it.clipRect);
  static const SpriteSlot whole{0, 0, 1, 1};
  // White, because the raster already carries its colours. The vertex shader multiplies by alpha,
  // so the premultiplied texture fades as a whole.
  Quad(q, &whole, Color(1, 1, 1, it.color.a), 0, 0, 1);
}

// Draw calls this after its last flush, so no queued quad can still need a texture deleted here.
void UiRenderer::PurgeTexts() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > TextIdleFrames) {
      if (it->second.texture) glDeleteTextures(1, &it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
