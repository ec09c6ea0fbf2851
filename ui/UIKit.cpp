/*
 * Creates UI elements as engine objects with their components attached, all placed by Rect or
 * Fill. Image, Title and Label add one graphic each; Panel and the button builders stack several
 * of them, relying on creation order for what is drawn on top. Images start out ignoring touches,
 * so each button turns them on for a single child, and ButtonLabel later finds a label by its
 * child name.
 */
#include "ui/UIKit.h"

#include "corvane/TextSetter.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::Vector2;

// Alpha is written after parsing, so the argument decides it whatever the string holds.
Color UIKit::Hex(const char* rgb, float alpha) {
  Color c = Color::White();
  Color::FromHex(rgb, c);
  c.a = alpha;
  return c;
}

Color UIKit::Ink() { return Hex("#3B2C5E"); }
Color UIKit::Cream() { return Hex("#FFF7EA"); }
Color UIKit::Shadow() { return Hex("#3B2C5E", 0.22f); }
Color UIKit::Pink() { return Hex("#FF7FA8"); }
Color UIKit::Sky() { return Hex("#5BC0F8"); }
Color UIKit::Grass() { return Hex("#6BD66B"); }
Color UIKit::Sun() { return Hex("#FFCF3F"); }
Color UIKit::Berry() { return Hex("#FF5C7A"); }
Color UIKit::Lilac() { return Hex("#D9CCF2"); }
Color UIKit::Dim() { return Hex("#1E1433", 0.6f); }

// Scales the colour channels only and keeps alpha: with f at 0.72 a green of 0.84 becomes about
// 0.60.
Color UIKit::Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

engine::RectTransform* UIKit::Rect(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                                   Vector2 size, bool active) {
  engine::RectTransform* rt = engine::RectTransform::Create(name, parent, active);
  // Both anchors on one point make the size delta the element's actual size, independent of the
  // parent's.
  rt->SetAnchors(anchor, anchor);
  // The position places the centre, not an edge: a 100 high element anchored at Top needs y = -50
  // to sit flush with the parent's upper edge.
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

engine::RectTransform* UIKit::Fill(const std::string& name, engine::Transform* parent, float margin, bool active) {
  engine::RectTransform* rt = engine::RectTransform::Create(name, parent, active);
  rt->Stretch(margin, margin, margin, margin);
  return rt;
}

// Inside this class the plain names Image and Button mean these functions, so the component types
// need their engine:: prefix.
engine::Image* UIKit::Image(const std::string& name, engine::Transform* parent, const std::string& sprite,
                            Vector2 anchor, Vector2 pos, Vector2 size, Color color) {
  engine::RectTransform* rt = Rect(name, parent, anchor, pos, size);
  auto* img = rt->GetGameObject().AddComponent<engine::Image>();
  img->sprite = sprite;
  img->color = color;
  img->raycastTarget = false;
  // Plain fills and rounded panels must stretch to the size asked for; other sprites keep their
  // proportions within it.
  img->preserveAspect = !sprite.empty() && sprite != "rect" && sprite != "panel_rounded";
  return img;
}

engine::Image* UIKit::Panel(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos,
                            Vector2 size, Color color, float radius, float shadowDrop) {
  // The shadow is created first so that the body covers it. It is a sibling and not a child, so
  // moving or hiding the returned body leaves the shadow where it was. A drop of 0 or less makes
  // none.
  if (shadowDrop > 0) {
    engine::Image* shadow =
        Image(name + "Shadow", parent, "panel_rounded", anchor, {pos.x, pos.y - shadowDrop}, size, Shadow());
    shadow->cornerRadius = radius;
  }
  engine::Image* body = Image(name, parent, "panel_rounded", anchor, pos, size, color);
  body->cornerRadius = radius;
  return body;
}

engine::Text* UIKit::Title(const std::string& name, engine::Transform* parent, const std::string& text,
                           float fontSize, Vector2 anchor, Vector2 pos, Vector2 size, Color color, float outline) {
  engine::RectTransform* rt = Rect(name, parent, anchor, pos, size);
  auto* t = rt->GetGameObject().AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->bold = true;
  t->color = color;
  t->outlineColor = Ink();
  t->outlineWidth = outline;
  t->autoSize = true;
  // With wrapping off, a long text stays on one line and shrinks to fit, down to half its size: 64
  // can go to 32.
  t->fontSizeMin = fontSize * 0.5f;
  t->wrap = false;
  return t;
}

engine::Text* UIKit::Label(const std::string& name, engine::Transform* parent, const std::string& text,
                           float fontSize, Vector2 anchor, Vector2 pos, Vector2 size, Color color) {
  engine::RectTransform* rt = Rect(name, parent, anchor, pos, size);
  auto* t = rt->GetGameObject().AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->bold = true;
  t->color = color;
  return t;
}

// The setter goes on the text's own object, so the text must already exist.
Corvane::TextSetter* UIKit::Setter(engine::Text* text, const std::string& replaceTemplate) {
  auto* s = text->GetGameObject().AddComponent<Corvane::TextSetter>();
  s->replaceTemplate = replaceTemplate;
  return s;
}

engine::Button* UIKit::Button(const std::string& name, engine::Transform* parent, const std::string& label,
                              Vector2 anchor, Vector2 pos, Vector2 size, Color color, std::function<void()> onClick,
                              const std::string& icon, float fontSize) {
  engine::RectTransform* rt = Rect(name, parent, anchor, pos, size);
  engine::GameObject& go = rt->GetGameObject();
  // Half the height rounds the ends into semicircles: a 160 high button gets a radius of 80.
  const float radius = size.y * 0.5f;
  // The lip: the same pill, darker, peeking out below the body.
  engine::Image* lip = Image("Lip", &go.GetTransform(), "panel_rounded", Center, {0, -12}, size, Darker(color, 0.72f));
  lip->cornerRadius = radius;
  engine::Image* body = Image("Body", &go.GetTransform(), "panel_rounded", Center, {0, 0}, size, color);
  body->cornerRadius = radius;
  // The root has no graphic of its own, so touches reach the button through this child.
  body->raycastTarget = true;
  // A soft highlight across the upper half.
  engine::Image* gloss = Image("Gloss", &go.GetTransform(), "panel_rounded", Center, {0, size.y * 0.22f},
                               {size.x - 36, size.y * 0.36f}, Color(1, 1, 1, 0.22f));
  // Half the highlight's own height, making it a pill too. At 160 high it is 57.6 tall and spans
  // 6.4 to 64 above the centre.
  gloss->cornerRadius = size.y * 0.18f;
  float textX = 0;
  float textW = size.x - 40;
  if (!icon.empty()) {
    const float iconSize = size.y * 0.72f;
    // Puts the icon's left edge 28 units inside the button. At 560 x 160 the icon is 115.2 wide,
    // centred at -194.4, and ends at -136.8.
    Image("Icon", &go.GetTransform(), icon, Center, {-size.x * 0.5f + 28 + iconSize * 0.5f, 2}, {iconSize, iconSize});
    textX = iconSize * 0.5f + 10;
    // Together with textX this starts the label 17 units after the icon and ends it 25 before the
    // right edge. At 560 x 160 it is 374.8 wide around 67.6, so it spans -119.8 to 255.
    textW = size.x - iconSize - 70;
  }
  if (!label.empty()) Title("Label", &go.GetTransform(), label, fontSize, Center, {textX, 4}, {textW, size.y}, Color::White(), 6);
  auto* b = go.AddComponent<engine::Button>();
  // An empty std::function throws when called, so it is not registered; callers may pass none and
  // add a handler later.
  if (onClick) b->onClick.Add(std::move(onClick));
  return b;
}

engine::Button* UIKit::IconButton(const std::string& name, engine::Transform* parent, const std::string& icon,
                                  Vector2 anchor, Vector2 pos, float diameter, Color color,
                                  std::function<void()> onClick) {
  engine::RectTransform* rt = Rect(name, parent, anchor, pos, {diameter, diameter});
  engine::GameObject& go = rt->GetGameObject();
  // The same layering as the pill: lip, body, then icon, each drawn over the one before.
  Image("Lip", &go.GetTransform(), "circle", Center, {0, -10}, {diameter, diameter}, Darker(color, 0.72f));
  engine::Image* body = Image("Body", &go.GetTransform(), "circle", Center, {0, 0}, {diameter, diameter}, color);
  body->raycastTarget = true;
  Image("Icon", &go.GetTransform(), icon, Center, {0, 2}, {diameter * 0.62f, diameter * 0.62f});
  auto* b = go.AddComponent<engine::Button>();
  if (onClick) b->onClick.Add(std::move(onClick));
  return b;
}

engine::Button* UIKit::TextButton(const std::string& name, engine::Transform* parent, const std::string& label,
                                  float fontSize, Vector2 anchor, Vector2 pos, Vector2 size, Color color,
                                  std::function<void()> onClick) {
  engine::RectTransform* rt = Rect(name, parent, anchor, pos, size);
  engine::GameObject& go = rt->GetGameObject();
  // Fully transparent but still a touch target, so the whole size reacts and not just the letters.
  engine::Image* hit = Image("Hit", &go.GetTransform(), "", Center, {0, 0}, size, Color::Clear());
  hit->raycastTarget = true;
  Label("Label", &go.GetTransform(), label, fontSize, Center, {0, 0}, size, color);
  auto* b = go.AddComponent<engine::Button>();
  if (onClick) b->onClick.Add(std::move(onClick));
  return b;
}

// Looks at direct children only and depends on the name the builders give. A pill button made with
// an empty label has no such child, nor does an icon button, so both give null.
engine::Text* UIKit::ButtonLabel(engine::Button* button) {
  if (!button) return nullptr;
  for (auto& child : button->GetGameObject().Children())
    if (child->Name() == "Label") return child->GetComponent<engine::Text>();
  return nullptr;
}
