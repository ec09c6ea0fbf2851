#pragma once
// The building blocks every screen is made of: the game's palette, rounded panels with a soft drop
// shadow, bold outlined display texts, icons and pill buttons. All sizes are canvas units of the
// 1080 x 1920 reference; positions are anchored positions relative to the given anchor point.
//
// Decorations never take touches (raycastTarget false), so a HUD element over the play area does
// not swallow the player's taps; buttons and popup panels do.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
namespace Corvane {
class TextSetter;
}

class UIKit {
 public:
  UIKit() = delete;

  // --- palette ---
  static engine::Color Hex(const char* rgb, float alpha = 1.0f);
  static engine::Color Ink();       // outlines and dark text
  static engine::Color Cream();     // panel body
  static engine::Color Shadow();    // drop shadows
  static engine::Color Pink();      // ribbons and headers
  static engine::Color Sky();       // secondary buttons
  static engine::Color Grass();     // main buttons (play on, claim, continue)
  static engine::Color Sun();       // coins, gold text
  static engine::Color Berry();     // warnings, news dot
  static engine::Color Lilac();     // quiet rows and tracks
  static engine::Color Dim();       // the popup background

  // --- anchors (x, y fractions of the parent) ---
  static constexpr engine::Vector2 Center{0.5f, 0.5f};
  static constexpr engine::Vector2 Top{0.5f, 1.0f};
  static constexpr engine::Vector2 Bottom{0.5f, 0.0f};
  static constexpr engine::Vector2 TopLeft{0.0f, 1.0f};
  static constexpr engine::Vector2 TopRight{1.0f, 1.0f};
  static constexpr engine::Vector2 BottomLeft{0.0f, 0.0f};
  static constexpr engine::Vector2 BottomRight{1.0f, 0.0f};
  static constexpr engine::Vector2 Left{0.0f, 0.5f};
  static constexpr engine::Vector2 Right{1.0f, 0.5f};

  // An empty element anchored at `anchor` (pivot at its centre).
  static engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                     engine::Vector2 pos, engine::Vector2 size, bool active = true);
  // An element covering its parent, inset by `margin` on every side.
  static engine::RectTransform* Fill(const std::string& name, engine::Transform* parent, float margin = 0,
                                     bool active = true);

  // A flat rect or sprite; takes no touches.
  static engine::Image* Image(const std::string& name, engine::Transform* parent, const std::string& sprite,
                              engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                              engine::Color color = engine::Color::White());
  // A rounded panel with a shadow below it (a sibling drawn first); the returned image is the body.
  static engine::Image* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                              engine::Vector2 pos, engine::Vector2 size, engine::Color color, float radius = 48,
                              float shadowDrop = 14);
  // Bold display text with a dark outline.
  static engine::Text* Title(const std::string& name, engine::Transform* parent, const std::string& text,
                             float fontSize, engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                             engine::Color color = engine::Color::White(), float outline = 7);
  // Plain body text (no outline).
  static engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text,
                             float fontSize, engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                             engine::Color color);
  // A template on a text: Set(values) fills its {0}.
  static Corvane::TextSetter* Setter(engine::Text* text, const std::string& replaceTemplate);

  // A pill button: rounded coloured body with a darker lip below, an optional icon on the left and a
  // bold outlined label. onClick runs on a real tap and on Button::Press().
  static engine::Button* Button(const std::string& name, engine::Transform* parent, const std::string& label,
                                engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size, engine::Color color,
                                std::function<void()> onClick, const std::string& icon = "",
                                float fontSize = 64);
  // A round button holding one icon.
  static engine::Button* IconButton(const std::string& name, engine::Transform* parent, const std::string& icon,
                                    engine::Vector2 anchor, engine::Vector2 pos, float diameter, engine::Color color,
                                    std::function<void()> onClick);
  // A button with no body of its own (a text link, a tap area); the hit area is a clear image.
  static engine::Button* TextButton(const std::string& name, engine::Transform* parent, const std::string& label,
                                    float fontSize, engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                                    engine::Color color, std::function<void()> onClick);

  // The label text of a button made above (null when it has none).
  static engine::Text* ButtonLabel(engine::Button* button);
  // The same colour a little darker (button lips, outlines).
  static engine::Color Darker(engine::Color c, float f = 0.75f);
};
