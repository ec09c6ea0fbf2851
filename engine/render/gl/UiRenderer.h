#pragma once
// Draws the UI canvases over the 3D view, in the UI system's drawing order: images as rounded
// rects, discs and procedural sprites (an atlas of the built-in ones, one of the game's own), texts as cached bitmaps, with CanvasGroup fades,
// fills and RectMask clipping. Consecutive items on the same texture and clip go in one draw.
#include <GLES3/gl3.h>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/Veil.h"
#include "engine/ui/UIDrawItem.h"

namespace engine {

class TextRasterizer;
class Image;
class Text;

class UiRenderer {
 public:
  static constexpr int SpriteSize = 192;  // atlas pixels per sprite

  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // The folder the sprite atlases are kept in between runs (call before Init; empty: no cache) and
  // the stamp of the build that draws them (a new build draws them again).
  void SetAtlasCache(const std::string& folder, std::string buildStamp);
  // Starts making the built-in sprites' atlas on a worker (from its cache file when that is good).
  // Needs no GL context, so a caller can overlap it with opening the window; Init waits for it and
  // uploads it (and starts it itself when nobody did).
  void PrepareAtlas();
  // How the built-in sprites' atlas was come by.
  SpriteAtlas::Origin AtlasOrigin() const { return atlasOrigin_; }
  // The game's registered sprites (item icons) have an atlas of their own, made on a worker from the
  // first frame after they are registered (from its cache file when that is good) and used from the
  // first frame after it is done; a registered sprite drawn before then waits for it.
  // Whether the icon atlas for the current registrations is in use, and how it was come by.
  bool IconsReady() const;
  SpriteAtlas::Origin IconAtlasOrigin() const { return iconOrigin_; }
  // Waits for an icon atlas in the making and puts it in use (tests; Draw does it when needed).
  void FinishIcons();

  bool Init(std::string& error);

  // The UI keeps the near end of the depth buffer for itself; the 3D view is drawn behind it
  // (glDepthRangef(DepthShare, 1)). Each item has a depth of its own, later ones nearer, and the
  // insides of the opaque ones are written first: a software rasteriser then skips, before shading
  // it, every pixel they hide, of the 3D view and of the items under them alike (a win panel hides
  // half the screen). A 16th of a 24-bit buffer leaves the UI a million steps.
  static constexpr float DepthShare = 1.0f / 16.0f;
  // The framebuffer rows [y0, y1) that full-width opaque insides leave open from the bottom and the
  // top (a banner, a bar): the 3D view is scissored to them, since a pixel the depth test throws
  // away still costs a software rasteriser a third of a shaded one. Empty: nothing behind the UI
  // need be drawn this frame.
  struct OpenRows {
    int y0 = 0, y1 = 0;
    bool Empty() const { return y1 <= y0; }
  };
  // An opaque inside (screen pixels) and the index of the item it belongs to.
  struct Inside {
    size_t item;
    Rect rect;
  };
  // The rows of a screen-sized framebuffer the insides leave open.
  static OpenRows OpenRowsBetween(const std::vector<Inside>& insides, Vector2 screen);

  // Gathers every canvas of the current engine's UI system for a w x h framebuffer: the items, the
  // opaque insides, the rows they leave open and the veils (see-through plain rects over all that
  // the items under them can show, a popup's dim: Veil). No GL.
  void Collect(int w, int h, unsigned long long frame);
  // What the veils Collect found do to the 3D view (all of them, in order), and how many they are.
  const Veil& SceneVeil() const { return sceneVeil_; }
  int VeilCount() const { return static_cast<int>(veils_.size()); }
  // Writes the depth of the opaque insides into a framebuffer whose depth is cleared.
  OpenRows DrawOccluders();
  // Draws what Collect gathered, over the 3D view, each item seen through the veils over it and the
  // veils themselves left out; returns the number of draw calls.
  int Draw();
  // The UI's shaders for Renderer::WarmUp: number `index` below WarmUpCount is compiled and run once
  // with its pass's state on whatever the viewport and scissor leave.
  static constexpr int WarmUpCount = 7;
  void WarmShader(int index);
  size_t CachedTextCount() const { return texts_.size(); }
  // Text bitmaps built since start (cache misses).
  unsigned long long TextRasterCount() const { return textRasters_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a, lx, ly, hx, hy, p0, p1, p2, p3;
  };
  struct TextEntry {
    std::string text;
    uint64_t params = 0;  // everything else that shaped the bitmap
    GLuint texture = 0;
    int width = 0, height = 0;
    unsigned long long lastUsed = 0;
  };
  struct SpriteSlot {
    float u0, v0, u1, v1;
  };
  struct Program {
    ShaderProgram program;
    bool tried = false, ok = false;
    GLint screen = -1, tex = -1, veil = -1;
    unsigned long long frameSet = 0;
    unsigned long long veilSet = 0;  // the veilSerial_ its uVeil holds
  };
  // Shader modes: rounded rect, texture, ellipse, and depth only for the opaque insides.
  static constexpr int DepthOnlyMode = 3;
  Program* ProgramFor(int mode, bool fill);

  // How an image is drawn: its sprite from an atlas, a disc, or a (rounded) rectangle, which is
  // what a name no atlas holds gets too.
  enum class ImageShape { Sprite, Disc, Rect };
  ImageShape ShapeOf(const std::string& sprite) const;
  // The rectangles (screen pixels) an item surely paints opaque; none for most. A rounded panel
  // gives the cross its corners leave.
  int OpaqueInside(const UIDrawItem& it, Rect out[2]) const;
  float ItemDepth(size_t index) const;
  // Whether item `index` is a veil, given the opaque insides of the items over it.
  bool IsVeil(size_t index, const std::vector<Inside>& insidesOver) const;
  void FindVeils();
  // Puts a veil in use for the quads that follow (flushing those before).
  void UseVeil(const Veil& v);
  void LoadVeil(Program& p);
  // A rounded panel's corner radius in screen pixels; 0 for every other image.
  static float CornerRadiusPx(const UIDrawItem& it);
  void DrawImage(size_t index);
  void DrawText(const UIDrawItem& it);
  const TextEntry* TextFor(const UIDrawItem& it, const Text& t, int& pixelSize);
  void Quad(const Vector2 c[4], const SpriteSlot* uv, const Color& color, float radius, int fill, float amount);
  // An unfilled axis-aligned rect (rounded or not) item `index`, less what the opaque insides of the
  // items over it hide: a software rasteriser pays for a hidden pixel a third of a shaded one even
  // when the depth test throws it away. False when it is not such a rect.
  bool RectLessHidden(size_t index, float radius);
  // The part of a whole rect's quad (screen pixels) that `part` covers, shaded as the whole would be.
  void QuadPart(const Rect& whole, const Rect& part, const Color& color, float radius);
  void SetBatch(int mode, bool fill, GLuint texture, bool clipped, const Rect& clip);
  void Flush();
  // The GL state and batch bookkeeping every UI draw starts from (the scissor left as it is), and
  // the 3D state put back after it.
  void BeginBatches(const Vector2& screen);
  void EndBatches();
  void PurgeTexts();
  void BuildAtlas();
  void PrepareIcons();
  void AdoptIcons();
  // The atlas slot of a sprite and the texture it is in; nullptr for none.
  const SpriteSlot* FindSprite(const std::string& name, GLuint& texture);

  Program programs_[8];  // mode x fill
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
  size_t vboCapacity_ = 0, iboQuads_ = 0;
  std::unique_ptr<TextRasterizer> raster_;
  std::unordered_map<std::string, SpriteSlot> sprites_;
  std::string atlasCacheFile_, iconCacheFile_, buildStamp_;
  SpriteAtlas::Origin atlasOrigin_ = SpriteAtlas::Origin::Built;
  // The registered sprites' atlas: in use for registrations up to iconsFor_, in the making for iconsMaking_.
  GLuint iconAtlas_ = 0;
  std::unordered_map<std::string, SpriteSlot> icons_;
  unsigned long long iconsFor_ = 0, iconsMaking_ = 0;
  struct MadeAtlas {
    SpriteAtlas atlas;  // its pixels left in the cache file when there is one
    SpriteAtlas::Origin origin = SpriteAtlas::Origin::Built;
    std::function<SpriteAtlas()> rebuild;  // the same atlas in memory, for a file that fails its read
  };
  std::future<MadeAtlas> atlasWork_, iconWork_;
  // Puts a made atlas in use: its origin, its slots by name and its texture (the old one replaced).
  static void TakeAtlas(const MadeAtlas& made, SpriteAtlas::Origin* outOrigin,
                        std::unordered_map<std::string, SpriteSlot>* outSlots, GLuint* ioTexture);
  SpriteAtlas::Origin iconOrigin_ = SpriteAtlas::Origin::Built;
  std::unordered_map<uint64_t, TextEntry> texts_;
  unsigned long long textRasters_ = 0;

  std::vector<UIDrawItem> items_;
  // The opaque insides DrawOccluders writes, in drawing order, and the rows they leave open.
  std::vector<Inside> insides_;
  OpenRows open_;
  // The veils' items in drawing order; veiledFrom_[k]: veils k, k+1, ... in turn (one more entry,
  // none, at the end). sceneVeil_ is veiledFrom_[0].
  std::vector<size_t> veils_;
  std::vector<Veil> veiledFrom_;
  Veil sceneVeil_, veil_;
  unsigned long long veilSerial_ = 1;
  std::vector<Rect> pieces_, cut_;  // RectLessHidden's scratch
  std::vector<Inside> insidesOver_;  // FindVeils' scratch
  std::vector<Vertex> verts_;
  // The depth the quads being added are drawn at: the item's own.
  float quadDepth_ = 0.0f;
  GLuint batchTexture_ = 0;
  Program* batchProgram_ = nullptr;
  Vector2 screen_;
  bool batchClipped_ = false;
  Rect batchClip_;
  int draws_ = 0;
  int width_ = 0, height_ = 0;
  unsigned long long frame_ = 0;
  bool ready_ = false;
};

}  // namespace engine
