#pragma once
// A text in its rect. Sizes are in the element's local units (canvas units unless scaled), so a
// fontSize of 60 is 60 pixels tall on a 1080 x 1920 screen.
//
// Texts do NOT take touches by default (raycastTarget false), unlike images: a label over the play
// area must not swallow taps. A label on a button does not need to: the button's image takes them.
//
// With richText the renderer understands <b>..</b> and <color=#RRGGBB>..</color> (also #RRGGBBAA);
// PlainText() gives the text without tags (what a headless check should compare).
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  Kind GetKind() const override { return Kind::Text; }

  std::string text;
  float fontSize = 48.0f;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // Outline for display texts; width 0 draws none. Width in local units.
  Color outlineColor = Color::Black();
  float outlineWidth = 0.0f;
  float lineSpacing = 1.0f;  // multiple of the font size
  // Break lines at the rect's width (else one line per '\n' that may run past the rect).
  bool wrap = true;
  // Shrink the font (down to fontSizeMin) until the text fits the rect.
  bool autoSize = false;
  float fontSizeMin = 12.0f;
  bool richText = true;

  const std::string& GetText() const { return text; }
  void SetText(const std::string& t) { text = t; }
  std::string PlainText() const;
};

}  // namespace engine
