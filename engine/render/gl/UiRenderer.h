#pragma once
// Draws the UI canvases over the 3D view, in the UI system's drawing order: images as rounded
// rects, discs and procedural sprites (one atlas), texts as cached bitmaps, with CanvasGroup fades,
// fills and RectMask clipping. Consecutive items on the same texture and clip go in one draw.
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/gl/ShaderProgram.h"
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

  // Where the sprite atlas is kept between runs (call before Init; empty: no cache) and the stamp of
  // the build that draws it (a new build draws it again).
  void SetAtlasCache(std::string file, std::string buildStamp) {
    atlasCacheFile_ = std::move(file);
    buildStamp_ = std::move(buildStamp);
  }
  // How the last atlas was come by.
  SpriteAtlas::Origin AtlasOrigin() const { return atlasOrigin_; }

  bool Init(std::string& error);
  // Draws every canvas of the current engine's UI system into a w x h framebuffer; returns the
  // number of draw calls.
  int Draw(int w, int h, unsigned long long frame);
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
    GLint screen = -1, tex = -1;
    unsigned long long frameSet = 0;
  };
  Program* ProgramFor(int mode, bool fill);

  void DrawImage(const UIDrawItem& it);
  void DrawText(const UIDrawItem& it);
  const TextEntry* TextFor(const UIDrawItem& it, const Text& t, int& pixelSize);
  void Quad(const Vector2 c[4], const SpriteSlot* uv, const Color& color, float radius, int fill, float amount);
  void SetBatch(int mode, bool fill, GLuint texture, bool clipped, const Rect& clip);
  void Flush();
  void PurgeTexts();
  void BuildAtlas();

  Program programs_[6];  // mode (rounded rect, texture, ellipse) x fill
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
  size_t vboCapacity_ = 0, iboQuads_ = 0;
  std::unique_ptr<TextRasterizer> raster_;
  std::unordered_map<std::string, SpriteSlot> sprites_;
  size_t atlasNames_ = 0;
  std::string atlasCacheFile_, buildStamp_;
  SpriteAtlas::Origin atlasOrigin_ = SpriteAtlas::Origin::Built;
  std::unordered_map<uint64_t, TextEntry> texts_;
  unsigned long long textRasters_ = 0;

  std::vector<UIDrawItem> items_;
  std::vector<Vertex> verts_;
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
