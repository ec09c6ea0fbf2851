#pragma once
// Turns a string into a premultiplied RGBA bitmap with SDL2_ttf and the DejaVu fonts: the text in
// its colour over an optional outline, lines wrapped at word boundaries to a pixel width and aligned.
// Rich text understands <b>..</b> and <color=#RRGGBB[AA]>..</color>; a tag colour replaces the text
// colour for its run. Colours are baked in (the caller applies only the fading alpha when drawing).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextStyle {
  int pixelSize = 24;
  bool bold = true;
  bool richText = true;
  int outline = 0;          // pixels around each glyph
  Color color = Color::White();
  Color outlineColor = Color::Black();
  int wrapWidth = 0;        // pixels; 0 never wraps
  float align = 0.5f;       // 0 left, 0.5 centre, 1 right (per line)
  float lineSpacing = 1.0f; // multiple of the font's line height
};

struct TextBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // premultiplied, rows top to bottom
  int lines = 0;
};

class TextRasterizer {
 public:
  static constexpr const char* RegularFontFile = "DejaVuSans.ttf";
  static constexpr const char* BoldFontFile = "DejaVuSans-Bold.ttf";
  // Where the system keeps the fonts (fonts-dejavu-core) when the installed game carries none.
  static constexpr const char* SystemFontDir = "/usr/share/fonts/truetype/dejavu";

  // The font shipped beside the content (an installed game's share/tumblora/fonts), else the system's.
  static std::string FontPath(const char* file);

  TextRasterizer() = default;
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  bool Init(std::string& error);
  bool Ready() const { return ready_; }
  // False when there is nothing to draw (empty or only spaces and tags).
  bool Render(std::string_view text, const TextStyle& style, TextBitmap& out);
  // Size the text would take, in pixels, without rendering it.
  void Measure(std::string_view text, const TextStyle& style, int& width, int& height);

 private:
  struct Run {
    std::string text;
    bool bold;
    bool hasColor;
    Color color;
  };
  struct Piece {
    int run;
    std::string text;
    int x, width;
  };
  struct Line {
    std::vector<Piece> pieces;
    int width = 0;
  };
  // Per face, one font for the glyphs and one for their outlines, each set to a new size or
  // outline only when a text asks for another: setting either throws the font's glyph cache away,
  // so a font shared by both would load and stroke every glyph twice a run. A font per size would
  // keep more glyphs, at 0.1-0.3 MB each.
  struct SizedFont {
    TTF_Font* font = nullptr;
    int size = 0;
    int outline = 0;
  };
  // Null only when the font file cannot be opened.
  TTF_Font* Font(bool bold, int size, int outline = 0);
  void Parse(std::string_view text, const TextStyle& s, std::vector<Run>& runs);
  void Layout(const std::vector<Run>& runs, const TextStyle& s, std::vector<Line>& lines);
  static int LineAdvance(TTF_Font* font, const TextStyle& s);

  std::string regularPath_, boldPath_;
  SizedFont fonts_[2][2];  // [bold][outlined]
  bool ready_ = false;
  bool ownsTtf_ = false;
};

}  // namespace engine
