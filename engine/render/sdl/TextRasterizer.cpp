/*
 * Text goes through three stages: markup is split into runs of one weight and colour, the runs are
 * laid out as measured pieces on lines, and the pieces are drawn into one bitmap. Measuring runs
 * the first two stages only, so it wraps exactly as drawing does. All stages get their fonts from
 * one small cache whose entries change size in place, and a font obtained from it stays owned by
 * the rasterizer. Init has to succeed first; until then measuring gives zero and rendering gives
 * false.
 */
#include "engine/render/sdl/TextRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Resources.h"

namespace engine {

TextRasterizer::~TextRasterizer() {
  for (auto& face : fonts_)
    for (const SizedFont& f : face)
      if (f.font) TTF_CloseFont(f.font);
  // Fonts are closed before the library shuts down, and it is shut down only if this object
  // started it.
  if (ownsTtf_) TTF_Quit();
}

std::string TextRasterizer::FontPath(const char* file) {
  const std::filesystem::path shipped = std::filesystem::path(Resources::Root()).parent_path() / "fonts" / file;
  if (std::filesystem::is_regular_file(shipped)) return shipped.string();
  // Returned without checking that the file exists; a missing one shows when Init opens it.
  return (std::filesystem::path(SystemFontDir) / file).string();
}

bool TextRasterizer::Init(std::string& error) {
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      error = std::string("SDL_ttf init failed: ") + TTF_GetError();
      return false;
    }
    ownsTtf_ = true;
  }
  regularPath_ = FontPath(RegularFontFile);
  boldPath_ = FontPath(BoldFontFile);
  // Opening both faces here makes a missing file fail at startup. The 24 is only a first size,
  // since Font changes it on demand.
  if (!Font(false, 24) || !Font(true, 24)) {
    error = std::string("cannot open the DejaVu fonts (fonts-dejavu-core): ") + TTF_GetError();
    return false;
  }
  ready_ = true;
  return true;
}

TTF_Font* TextRasterizer::Font(bool bold, int size, int outline) {
  // Sizes outside 4..400 are pulled to the nearer end, so 2 opens as 4.
  size = std::clamp(size, 4, 400);
  outline = std::max(0, outline);
  // Outlines of 2 and 3 share one slot and switch it back and forth, while the plain slot keeps
  // outline 0, so measured widths never include a stroke.
  SizedFont& f = fonts_[bold ? 1 : 0][outline > 0 ? 1 : 0];
  if (!f.font) {
    f.font = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), size);
    if (!f.font) return nullptr;
    TTF_SetFontHinting(f.font, TTF_HINTING_LIGHT);
    f.size = size;
  }
  if (f.size != size) TTF_SetFontSize(f.font, size);
  if (f.outline != outline) TTF_SetFontOutline(f.font, outline);
  f.size = size;
  f.outline = outline;
  return f.font;
}

int TextRasterizer::LineAdvance(TTF_Font* f, const TextStyle& s) {
  const int skip = f ? TTF_FontLineSkip(f) : s.pixelSize;
  // At least 1, so lines always move down: a skip of 28 at spacing 1.5 gives 42.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(skip) * s.lineSpacing)));
}

void TextRasterizer::Parse(std::string_view text, const TextStyle& s, std::vector<Run>& runs) {
  runs.clear();
  // The style's own weight stays at the bottom of the stack, so back() is valid even after a stray
  // closing tag.
  std::vector<bool> boldStack{s.bold};
  std::vector<Color> colorStack;
  std::string cur;
  auto flush = [&]() {
    if (cur.empty()) return;
    runs.push_back({cur, boldStack.back(), !colorStack.empty(), colorStack.empty() ? s.color : colorStack.back()});
    cur.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (s.richText && text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        Color c;
        bool known = true;
        if (tag == "b") {
          // Text gathered so far is flushed before the stack changes, as it belongs to the old
          // style.
          flush();
          boldStack.push_back(true);
        } else if (tag == "/b") {
          flush();
          if (boldStack.size() > 1) boldStack.pop_back();
        } else if (tag.substr(0, 6) == "color=" && Color::FromHex(std::string(tag.substr(6)), c)) {
          flush();
          colorStack.push_back(c);
        } else if (tag == "/color") {
          flush();
          if (!colorStack.empty()) colorStack.pop_back();
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // An unknown tag or an unclosed '<' is kept as text, one character at a time. In "1 < 2 <b>x"
    // the first '<' pairs with the '>' of <b>, is not a known tag and stays literal; the scan then
    // still finds <b>.
    cur.push_back(text[i]);
    ++i;
  }
  flush();
}

void TextRasterizer::Layout(const std::vector<Run>& runs, const TextStyle& s, std::vector<Line>& lines) {
  // There is always at least one line, so empty text measures one line high.
  lines.assign(1, Line());
  const int o = std::max(0, s.outline);
  auto width = [&](int run, const std::string& t) {
    int w = 0, h = 0;
    if (!t.empty()) TTF_SizeUTF8(Font(runs[static_cast<size_t>(run)].bold, s.pixelSize), t.c_str(), &w, &h);
    return w;
  };
  // Words are split at spaces; a space belongs to the word before it so it can vanish at a break.
  for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
    const std::string& t = runs[static_cast<size_t>(r)].text;
    size_t i = 0;
    while (i < t.size()) {
      if (t[i] == '\n') {
        lines.emplace_back();
        ++i;
        continue;
      }
      size_t end = i;
      while (end < t.size() && t[end] != ' ' && t[end] != '\n') ++end;
      while (end < t.size() && t[end] == ' ') ++end;
      std::string word = t.substr(i, end - i);
      i = end;
      // The wrap test uses the word without its trailing spaces, so a space alone never forces a
      // break.
      std::string bare = word;
      while (!bare.empty() && bare.back() == ' ') bare.pop_back();
      Line* line = &lines.back();
      int wBare = width(r, bare);
      // With wrapWidth 100, outline 2 and 60 pixels used, a 36 pixel word fits (60 + 36 + 4 = 100)
      // and a 37 pixel one wraps. A word too wide for any line stays whole and overflows, because
      // an empty line is never broken.
      if (s.wrapWidth > 0 && !line->pieces.empty() && line->width + wBare + 2 * o > s.wrapWidth) {
        // Drop the trailing space of the line being closed.
        Piece& last = line->pieces.back();
        while (!last.text.empty() && last.text.back() == ' ') last.text.pop_back();
        last.width = width(last.run, last.text);
        line->width = last.x + last.width;
        lines.emplace_back();
        line = &lines.back();
      }
      // Join to the previous piece of the same run so kerning inside a run is kept.
      if (!line->pieces.empty() && line->pieces.back().run == r) {
        Piece& p = line->pieces.back();
        p.text += word;
        p.width = width(r, p.text);
        line->width = p.x + p.width;
      } else {
        int w = width(r, word);
        line->pieces.push_back({r, word, line->width, w});
        line->width += w;
      }
    }
  }
  for (Line& l : lines) {
    if (l.pieces.empty()) continue;
    // Lines ended by a newline or by the end of the text lose their trailing spaces here, or
    // alignment would count them.
    Piece& last = l.pieces.back();
    while (!last.text.empty() && last.text.back() == ' ') last.text.pop_back();
    last.width = width(last.run, last.text);
    l.width = last.x + last.width;
  }
}

void TextRasterizer::Measure(std::string_view text, const TextStyle& s, int& width, int& height) {
  width = height = 0;
  if (!Ready()) return;
  std::vector<Run> runs;
  std::vector<Line> lines;
  Parse(text, s, runs);
  Layout(runs, s, lines);
  for (const Line& l : lines) width = std::max(width, l.width);
  width += 2 * s.outline;
  TTF_Font* f = Font(s.bold, s.pixelSize);
  if (!f) {
    width = 0;
    return;
  }
  // Three lines with advance 30, font height 28 and outline 2 give 30 * 2 + 28 + 4 = 92.
  height = LineAdvance(f, s) * (static_cast<int>(lines.size()) - 1) + TTF_FontHeight(f) + 2 * s.outline;
}

bool TextRasterizer::Render(std::string_view text, const TextStyle& s, TextBitmap& out) {
  // Cleared first, so every false return leaves an empty bitmap.
  out = TextBitmap();
  if (!Ready() || text.empty()) return false;
  std::vector<Run> runs;
  std::vector<Line> lines;
  Parse(text, s, runs);
  Layout(runs, s, lines);
  const int o = std::max(0, s.outline);
  int maxW = 0;
  bool any = false;
  for (const Line& l : lines) {
    maxW = std::max(maxW, l.width);
    for (const Piece& p : l.pieces) any = any || p.width > 0;
  }
  TTF_Font* base = Font(s.bold, s.pixelSize);
  if (!any || !base) return false;
  const int advance = LineAdvance(base, s);
  const int fontH = TTF_FontHeight(base);
  out.width = maxW + 2 * o;
  out.height = advance * (static_cast<int>(lines.size()) - 1) + fontH + 2 * o;
  out.lines = static_cast<int>(lines.size());
  const size_t n = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
  std::vector<float> fill(n * 4, 0.0f);  // premultiplied colour of the glyphs
  std::vector<uint8_t> outline(o > 0 ? n : 0, 0);

  // Calls f(x, y, coverage) for every pixel of the piece's glyph surface.
  auto stamp = [&](TTF_Font* font, const std::string& t, int x0, int y0, auto&& f) {
    // Drawn white because only the alpha is read as coverage; the caller's function applies the
    // colour.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, t.c_str(), white);
    if (!surf) return;
    // RGBA32 fixes the byte order in memory, which puts alpha at byte 3 of each pixel.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surf);
    if (!conv) return;
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
      int ty = y0 + y;
      if (ty < 0 || ty >= out.height) continue;
      const uint8_t* row = static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * static_cast<size_t>(conv->pitch);
      for (int x = 0; x < conv->w; ++x) {
        int tx = x0 + x;
        if (tx < 0 || tx >= out.width) continue;
        uint8_t a = row[x * 4 + 3];
        if (a) f(static_cast<size_t>(ty) * static_cast<size_t>(out.width) + static_cast<size_t>(tx), a);
      }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
  };

  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    // With maxW 100, a 60 pixel line at align 0.5 starts 20 pixels in, plus the outline margin.
    int lx = o + static_cast<int>(std::lround(static_cast<float>(maxW - l.width) * std::clamp(s.align, 0.0f, 1.0f)));
    int ly = o + static_cast<int>(li) * advance;
    for (const Piece& p : l.pieces) {
      if (p.text.empty()) continue;
      const Run& run = runs[static_cast<size_t>(p.run)];
      TTF_Font* font = Font(run.bold, s.pixelSize);
      if (!font) continue;
      Color c = run.color;
      stamp(font, p.text, lx + p.x, ly, [&](size_t i, uint8_t a) {
        float cov = static_cast<float>(a) / 255.0f * c.a;
        float* d = &fill[i * 4];
        // Source-over on premultiplied values, so overlapping glyph edges blend.
        d[0] = c.r * cov + d[0] * (1 - cov);
        d[1] = c.g * cov + d[1] * (1 - cov);
        d[2] = c.b * cov + d[2] * (1 - cov);
        d[3] = cov + d[3] * (1 - cov);
      });
      // An outlined glyph surface reaches o pixels further on each side, hence the shift by -o.
      // Taking the maximum keeps overlapping strokes from adding up: 128 and 200 give 200.
      if (TTF_Font* outlined = o > 0 ? Font(run.bold, s.pixelSize, o) : nullptr)
        stamp(outlined, p.text, lx + p.x - o, ly - o, [&](size_t i, uint8_t a) { outline[i] = std::max(outline[i], a); });
    }
  }
  out.rgba.resize(n * 4);
  const Color& oc = s.outlineColor;
  for (size_t i = 0; i < n; ++i) {
    float r = fill[i * 4], g = fill[i * 4 + 1], b = fill[i * 4 + 2], a = fill[i * 4 + 3];
    // The outline goes under the finished fill of all pieces, so no stroke covers a neighbouring
    // glyph. Where the fill alpha is 0.75, an opaque outline adds the remaining 0.25.
    if (o > 0 && outline[i]) {
      float oa = static_cast<float>(outline[i]) / 255.0f * oc.a;
      r += oc.r * oa * (1 - a);
      g += oc.g * oa * (1 - a);
      b += oc.b * oa * (1 - a);
      a += oa * (1 - a);
    }
    out.rgba[i * 4] = static_cast<uint8_t>(std::lround(std::clamp(r, 0.0f, 1.0f) * 255.0f));
    out.rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(g, 0.0f, 1.0f) * 255.0f));
    out.rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.0f, 1.0f) * 255.0f));
    out.rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
  }
  return true;
}

}  // namespace engine
