/*
 * Draws the built-in sprites from signed distance functions and keeps the painters a game
 * registers. A shape function gives the distance from a point to the shape's edge, negative
 * inside; Painter turns it into antialiased coverage for each pixel, blends layer over layer, and
 * converts the result to bytes at the end. Rasterize is the way in: it looks among the registered
 * painters, then picks a built-in drawing by name. The registry is shared by the whole process,
 * and it refuses built-in names, so the two sets never overlap.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Math.h"

namespace engine {

namespace {

struct V2 {
  float x, y;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float Len(V2 a) { return std::sqrt(Dot(a, a)); }

// Distances in sprite units: the sprite spans [-1, 1] on both axes, +y up.
float Circle(V2 p, V2 c, float r) { return Len(p - c) - r; }
// The absolute distance to the circle line gives a band 2 * halfWidth thick: radius 0.86 and half
// width 0.12 cover 0.74 to 0.98.
float Ring(V2 p, V2 c, float r, float halfWidth) { return std::fabs(Len(p - c) - r) - halfWidth; }
// half is the outer half size, rounding included, and r must not exceed either side of it. The box
// is shrunk by r, measured, and grown again: with half.x = 0.66 and r = 0.16, a point 1.0 to the
// right of the centre has q.x = 0.5 and a distance of 0.5 - 0.16 = 0.34, which is 1.0 - 0.66.
float Box(V2 p, V2 c, V2 half, float r) {
  V2 q{std::fabs(p.x - c.x) - (half.x - r), std::fabs(p.y - c.y) - (half.y - r)};
  V2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float Segment(V2 p, V2 a, V2 b, float r) {
  V2 pa = p - a, ba = b - a;
  // h is the place on the line nearest to p, held between the ends, which gives the bar its round
  // caps. The floor of 1e-9 avoids a division by zero when both ends are equal; the segment then
  // acts as a circle.
  float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.0f, 1.0f);
  return Len(pa - ba * h) - r;
}
// The magnitude is the distance to the nearest edge, and the sign tells whether p is on the inner
// side of all three. s flips that test to suit the order of the corners, so both windings work.
// The corners must be distinct, as each edge's squared length is a divisor. Callers subtract a
// small number from the result to grow the triangle and round its corners.
float Triangle(V2 p, V2 p0, V2 p1, V2 p2) {
  V2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  V2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  auto proj = [](V2 v, V2 e) { return v - e * std::clamp(Dot(v, e) / Dot(e, e), 0.0f, 1.0f); };
  V2 pq0 = proj(v0, e0), pq1 = proj(v1, e1), pq2 = proj(v2, e2);
  float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
  float d = std::min({Dot(pq0, pq0), Dot(pq1, pq1), Dot(pq2, pq2)});
  float sg = std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x), s * (v2.x * e2.y - v2.y * e2.x)});
  return -std::sqrt(d) * (sg > 0 ? 1.0f : -1.0f);
}
float Star5(V2 p, V2 c, float r, float rf) {
  p = p - c;
  const V2 k1{0.809016994375f, -0.587785252292f};
  const V2 k2{-k1.x, k1.y};
  p.x = std::fabs(p.x);
  p = p - k1 * (2.0f * std::max(Dot(k1, p), 0.0f));
  p = p - k2 * (2.0f * std::max(Dot(k2, p), 0.0f));
  p.x = std::fabs(p.x);
  p.y -= r;
  V2 ba = V2{-k1.y, k1.x} * rf - V2{0, 1};
  // The tip is now at the origin and ba * r reaches the notch, so h runs from 0 to r, not to 1.
  float h = std::clamp(Dot(p, ba) / Dot(ba, ba), 0.0f, r);
  V2 d = p - ba * h;
  return Len(d) * ((p.y * ba.x - p.x * ba.y) > 0 ? 1.0f : -1.0f);
}
// Negative means inside, so min joins shapes and max cuts them. The sign stays right, but the
// value need not be the true distance any more, which can show where a shape is grown for an
// outline.
float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }
float Intersect(float a, float b) { return std::max(a, b); }

Color Hex(const char* h) {
  Color c;
  Color::FromHex(h, c);
  return c;
}

using Sdf = std::function<float(V2)>;

// Paints shapes back to front into a premultiplied float image.
class Painter {
 public:
  explicit Painter(int size) : size_(size), px_(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0.0f) {}

  void Fill(const Sdf& sdf, Color c, float grow = 0.0f) {
    const float pixel = 2.0f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        // Samples the pixel's centre and flips y, as row 0 is the top of the image: at size 4 the
        // first pixel is (-0.75, 0.75).
        V2 p{(static_cast<float>(x) + 0.5f) * pixel - 1.0f, 1.0f - (static_cast<float>(y) + 0.5f) * pixel};
        float d = sdf(p) - grow;
        // Coverage fades over one pixel around the edge. At size 64 a pixel is 0.03125 wide: an
        // edge through its centre gives 0.5, and a centre 0.0078125 outside gives 0.5 - 0.25 =
        // 0.25.
        float cov = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
        if (cov <= 0) continue;
        float a = cov * c.a;
        float* o = &px_[(static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x)) * 4];
        o[0] = c.r * a + o[0] * (1 - a);
        o[1] = c.g * a + o[1] * (1 - a);
        o[2] = c.b * a + o[2] * (1 - a);
        o[3] = a + o[3] * (1 - a);
      }
  }
  // An outline `width` wide behind the shape, then the shape.
  void Outlined(const Sdf& sdf, Color fill, Color outline, float width) {
    Fill(sdf, outline, width);
    Fill(sdf, fill);
  }
  // A round glow about the centre, full up to inner and gone at outer. The two must differ, since
  // their difference is a divisor.
  void Soft(float inner, float outer, Color c) {
    const float pixel = 2.0f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        V2 p{(static_cast<float>(x) + 0.5f) * pixel - 1.0f, 1.0f - (static_cast<float>(y) + 0.5f) * pixel};
        float t = 1.0f - Mathf::SmoothStep(0.0f, 1.0f, (Len(p) - inner) / (outer - inner));
        float a = t * c.a;
        float* o = &px_[(static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x)) * 4];
        o[0] = c.r * a + o[0] * (1 - a);
        o[1] = c.g * a + o[1] * (1 - a);
        o[2] = c.b * a + o[2] * (1 - a);
        o[3] = a + o[3] * (1 - a);
      }
  }
  // Layers stay floats up to here, so each channel is rounded once, however many layers were
  // drawn.
  void Out(std::vector<uint8_t>& rgba) const {
    rgba.resize(px_.size());
    for (size_t i = 0; i < px_.size(); ++i)
      rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(px_[i], 0.0f, 1.0f) * 255.0f));
  }

 private:
  int size_;
  std::vector<float> px_;
};

const Color White = Color::White();
const Color Gold = Hex("#FFC83D");
const Color GoldDark = Hex("#D98A17");
const Color GoldLine = Hex("#B86F0E");

void Coin(Painter& p) {
  p.Fill([](V2 q) { return Circle(q, {0, 0}, 0.96f); }, GoldLine);
  p.Fill([](V2 q) { return Circle(q, {0, 0}, 0.88f); }, GoldDark);
  // The face sits 0.04 above the centre of the dark disc, so the dark edge is 0.08 wide at the top
  // and 0.16 at the bottom, which makes the coin look thick.
  p.Fill([](V2 q) { return Circle(q, {0.0f, 0.04f}, 0.76f); }, Gold);
  p.Fill([](V2 q) { return Ring(q, {0.0f, 0.04f}, 0.6f, 0.035f); }, Hex("#EDA52A"));
  p.Fill([](V2 q) { return Star5(q, {0.0f, 0.02f}, 0.36f, 0.48f); }, Hex("#E8961E"));
  // Shine along the upper left edge.
  p.Fill([](V2 q) { return Subtract(Circle(q, {0.0f, 0.04f}, 0.76f), Circle(q, {0.09f, -0.06f}, 0.74f)); },
         Color(1, 1, 1, 0.55f));
}

void Medal(Painter& p, Color metal, Color rim) {
  p.Fill([](V2 q) { return Segment(q, {-0.36f, 0.92f}, {0.02f, 0.0f}, 0.17f); }, Hex("#E5484D"));
  p.Fill([](V2 q) { return Segment(q, {0.36f, 0.92f}, {-0.02f, 0.0f}, 0.17f); }, Hex("#3D7BE8"));
  p.Fill([](V2 q) { return Circle(q, {0, -0.38f}, 0.6f); }, rim);
  p.Fill([](V2 q) { return Circle(q, {0, -0.36f}, 0.48f); }, metal);
  p.Fill([](V2 q) { return Star5(q, {0, -0.38f}, 0.27f, 0.48f); }, rim);
  p.Fill([](V2 q) { return Subtract(Circle(q, {0, -0.36f}, 0.48f), Circle(q, {0.07f, -0.44f}, 0.47f)); },
         Color(1, 1, 1, 0.5f));
}

void Key(Painter& p) {
  V2 a{-0.18f, 0.12f}, b{0.78f, -0.7f};
  V2 dir = (b - a) * (1.0f / Len(b - a));
  V2 n{-dir.y, dir.x};  // up and to the right of the shaft
  auto shape = [=](V2 q) {
    float head = Subtract(Circle(q, {-0.45f, 0.38f}, 0.4f), Circle(q, {-0.45f, 0.38f}, 0.16f));
    float shaft = Segment(q, a, b, 0.11f);
    // The shaft is about 1.26 long, so both teeth sit in its outer half; they go against n, down
    // and to the left.
    V2 t1 = a + dir * 0.78f, t2 = a + dir * 1.05f;
    float teeth = Union(Segment(q, t1, t1 - n * 0.28f, 0.09f), Segment(q, t2, t2 - n * 0.34f, 0.09f));
    return Union(head, Union(shaft, teeth));
  };
  p.Outlined(shape, Gold, GoldLine, 0.07f);
  p.Fill([](V2 q) { return Ring(q, {-0.45f, 0.38f}, 0.3f, 0.03f); }, Color(1, 1, 1, 0.45f));
}

void Lock(Painter& p) {
  auto shackle = [](V2 q) {
    // The second argument keeps the half of the ring above y = 0.22. The legs carry it down behind
    // the body, which is painted later and hides their ends.
    float arc = Intersect(Ring(q, {0, 0.22f}, 0.36f, 0.11f), -(q.y - 0.22f));
    float legs = Union(Segment(q, {-0.36f, 0.22f}, {-0.36f, -0.1f}, 0.11f), Segment(q, {0.36f, 0.22f}, {0.36f, -0.1f}, 0.11f));
    return Union(arc, legs);
  };
  Color line = Hex("#4A5468");
  p.Outlined(shackle, Hex("#C9D1DE"), line, 0.07f);
  auto body = [](V2 q) { return Box(q, {0, -0.38f}, {0.66f, 0.52f}, 0.16f); };
  p.Outlined(body, Hex("#FFC23D"), Hex("#B8700F"), 0.07f);
  p.Fill([](V2 q) { return Union(Circle(q, {0, -0.28f}, 0.14f), Segment(q, {0, -0.3f}, {0, -0.58f}, 0.065f)); },
         Hex("#8A5310"));
  p.Fill([](V2 q) { return Box(q, {-0.46f, -0.36f}, {0.05f, 0.36f}, 0.05f); }, Color(1, 1, 1, 0.4f));
}

void Video(Painter& p) {
  auto shape = [](V2 q) {
    float body = Box(q, {-0.18f, 0}, {0.62f, 0.46f}, 0.16f);
    float lens = Triangle(q, {0.36f, 0}, {0.9f, 0.4f}, {0.9f, -0.4f}) - 0.04f;
    float play = Triangle(q, {-0.4f, 0.24f}, {-0.4f, -0.24f}, {0.04f, 0}) - 0.02f;
    // The play sign is cut out, not painted, so whatever is behind the sprite shows through it.
    return Subtract(Union(body, lens), play);
  };
  p.Fill(shape, White);
}

void Arrow(Painter& p) {
  p.Fill([](V2 q) {
    float shaft = Box(q, {-0.3f, 0}, {0.55f, 0.18f}, 0.08f);
    float head = Triangle(q, {0.05f, 0.62f}, {0.05f, -0.62f}, {0.88f, 0}) - 0.06f;
    return Union(shaft, head);
  }, White);
}

void StarIcon(Painter& p) {
  p.Outlined([](V2 q) { return Star5(q, {0, -0.06f}, 0.86f, 0.5f) - 0.04f; }, Hex("#FFD23F"), Hex("#E08A12"), 0.08f);
  p.Fill([](V2 q) { return Star5(q, {-0.06f, 0.0f}, 0.5f, 0.5f); }, Color(1, 1, 1, 0.3f));
}

void Trophy(Painter& p) {
  auto shape = [](V2 q) {
    // The bowl is the part of the circle below y = 0.62, and the box gives it a straight rim.
    // Parts overlap so that the union gets one unbroken outline: the bowl ends at -0.14 and the
    // stem starts at -0.04.
    float cup = Union(Box(q, {0, 0.62f}, {0.56f, 0.26f}, 0.06f), Intersect(Circle(q, {0, 0.42f}, 0.56f), q.y - 0.62f));
    float handles = Union(Ring(q, {-0.56f, 0.5f}, 0.22f, 0.07f), Ring(q, {0.56f, 0.5f}, 0.22f, 0.07f));
    float stem = Box(q, {0, -0.3f}, {0.11f, 0.26f}, 0.03f);
    float foot = Box(q, {0, -0.6f}, {0.3f, 0.1f}, 0.04f);
    return Union(Union(cup, handles), Union(stem, foot));
  };
  p.Outlined(shape, Gold, GoldLine, 0.07f);
  p.Outlined([](V2 q) { return Box(q, {0, -0.8f}, {0.48f, 0.13f}, 0.05f); }, Hex("#8A5A3C"), Hex("#5E3A24"), 0.06f);
  p.Fill([](V2 q) { return Star5(q, {0, 0.42f}, 0.24f, 0.5f); }, Hex("#FFF0B8"));
  p.Fill([](V2 q) { return Box(q, {-0.34f, 0.5f}, {0.06f, 0.22f}, 0.06f); }, Color(1, 1, 1, 0.45f));
}

void Check(Painter& p) {
  p.Fill([](V2 q) { return Union(Segment(q, {-0.58f, 0.02f}, {-0.16f, -0.42f}, 0.15f), Segment(q, {-0.16f, -0.42f}, {0.62f, 0.46f}, 0.15f)); },
         White);
}
void Cross(Painter& p) {
  p.Fill([](V2 q) { return Union(Segment(q, {-0.52f, -0.52f}, {0.52f, 0.52f}, 0.15f), Segment(q, {-0.52f, 0.52f}, {0.52f, -0.52f}, 0.15f)); },
         White);
}
void Play(Painter& p) {
  p.Fill([](V2 q) { return Triangle(q, {-0.42f, 0.62f}, {-0.42f, -0.62f}, {0.68f, 0}) - 0.08f; }, White);
}
void Pause(Painter& p) {
  p.Fill([](V2 q) { return Union(Box(q, {-0.3f, 0}, {0.16f, 0.6f}, 0.07f), Box(q, {0.3f, 0}, {0.16f, 0.6f}, 0.07f)); }, White);
}
void Gear(Painter& p) {
  p.Fill([](V2 q) {
    float d = Circle(q, {0, 0}, 0.6f);
    // Each tooth starts at 0.5, inside the disc of radius 0.6, so no gap opens, and ends at 0.82 +
    // 0.14 = 0.96. The hole is cut after the teeth are joined.
    for (int i = 0; i < 8; ++i) {
      float a = static_cast<float>(i) * Mathf::PI / 4.0f;
      V2 dir{std::cos(a), std::sin(a)};
      d = Union(d, Segment(q, dir * 0.5f, dir * 0.82f, 0.14f));
    }
    return Subtract(d, Circle(q, {0, 0}, 0.25f));
  }, White);
}
void Hand(Painter& p) {
  auto shape = [](V2 q) {
    float finger = Segment(q, {-0.05f, 0.05f}, {-0.05f, 0.8f}, 0.16f);
    float palm = Box(q, {0.1f, -0.42f}, {0.44f, 0.42f}, 0.22f);
    float knuckles = Union(Segment(q, {0.18f, -0.05f}, {0.18f, 0.12f}, 0.14f), Segment(q, {0.42f, -0.1f}, {0.42f, 0.02f}, 0.13f));
    float thumb = Segment(q, {-0.3f, -0.35f}, {-0.56f, -0.02f}, 0.14f);
    return Union(Union(finger, palm), Union(knuckles, thumb));
  };
  p.Outlined(shape, White, Hex("#33405C"), 0.08f);
}
void Chest(Painter& p) {
  Color line = Hex("#5E3416");
  p.Outlined([](V2 q) { return Box(q, {0, -0.26f}, {0.8f, 0.46f}, 0.1f); }, Hex("#B86E33"), line, 0.07f);
  p.Outlined([](V2 q) { return Box(q, {0, 0.36f}, {0.84f, 0.26f}, 0.16f); }, Hex("#D08544"), line, 0.07f);
  // The bands run from -0.71 to 0.61, just within the body's bottom at -0.72 and the lid's top at
  // 0.62, and are painted over both.
  p.Fill([](V2 q) { return Union(Box(q, {-0.46f, -0.05f}, {0.09f, 0.66f}, 0.03f), Box(q, {0.46f, -0.05f}, {0.09f, 0.66f}, 0.03f)); },
         Gold);
  p.Outlined([](V2 q) { return Box(q, {0, 0.1f}, {0.15f, 0.18f}, 0.05f); }, Hex("#FFD964"), GoldLine, 0.05f);
}
void Heart(Painter& p) {
  p.Outlined([](V2 q) {
    float l = Circle(q, {-0.36f, 0.28f}, 0.42f), r = Circle(q, {0.36f, 0.28f}, 0.42f);
    float tip = Triangle(q, {-0.76f, 0.18f}, {0.76f, 0.18f}, {0, -0.82f}) - 0.04f;
    return Union(Union(l, r), tip);
  }, Hex("#FF5A6E"), Hex("#C22D45"), 0.07f);
}

}  // namespace

// This list decides which built-in names Rasterize accepts, and the chain of comparisons there
// decides what is drawn, so a new sprite goes into both. A name added only here would give a
// transparent bitmap and true.
const std::vector<std::string>& SpriteLibrary::Names() {
  static const std::vector<std::string> names = {
      "circle", "ring", "glow", "coin", "medal", "medal_gold", "medal_silver", "medal_bronze", "medal_none",
      "key", "lock", "video", "arrow", "star", "trophy", "check", "cross", "play", "pause", "gear", "hand",
      "chest", "heart"};
  return names;
}

namespace {
// Built on first use, so a painter can be registered even from another file's static initialiser.
std::vector<SpriteLibrary::RegisteredSprite>& Registered() {
  static std::vector<SpriteLibrary::RegisteredSprite> sprites;
  return sprites;
}
unsigned long long gRegistrations = 0;
const SpriteLibrary::PaintFn* FindRegistered(std::string_view name) {
  for (const auto& r : Registered())
    if (r.name == name) return &r.paint;
  return nullptr;
}
bool IsBuiltIn(std::string_view name) {
  for (const auto& n : SpriteLibrary::Names())
    if (n == name) return true;
  return false;
}
}  // namespace

bool SpriteLibrary::Register(const std::string& name, PaintFn painter, std::string inputs) {
  if (name.empty() || !painter || IsBuiltIn(name)) return false;
  // Replacements count too, so comparing counts reveals a changed painter even when the list of
  // names is the same. Refused calls do not count.
  ++gRegistrations;
  for (auto& r : Registered())
    if (r.name == name) {
      // Replaced in place, so the sprite keeps its position in RegisteredNames and Registrations.
      r.paint = std::move(painter);
      r.inputs = std::move(inputs);
      return true;
    }
  Registered().push_back({name, std::move(painter), std::move(inputs)});
  return true;
}

bool SpriteLibrary::IsRegistered(std::string_view name) { return FindRegistered(name) != nullptr; }

std::vector<std::string> SpriteLibrary::RegisteredNames() {
  std::vector<std::string> out;
  for (const auto& r : Registered()) out.push_back(r.name);
  return out;
}

unsigned long long SpriteLibrary::RegistrationCount() { return gRegistrations; }

std::vector<SpriteLibrary::RegisteredSprite> SpriteLibrary::Registrations() { return Registered(); }

bool SpriteLibrary::Has(std::string_view name) { return IsBuiltIn(name) || IsRegistered(name); }

bool SpriteLibrary::Rasterize(std::string_view name, int size, std::vector<uint8_t>& rgba) {
  // A refusal leaves rgba untouched. At the limit of 4096 the Painter's float image already takes
  // 4096 * 4096 * 16 bytes, or 256 MiB.
  if (!Has(name) || size <= 0 || size > 4096) return false;
  if (const PaintFn* painter = FindRegistered(name)) {
    (*painter)(size, rgba);
    // A painter that makes the wrong number of bytes yields a transparent bitmap and still true,
    // so after true the length is as expected.
    if (rgba.size() != static_cast<size_t>(size) * static_cast<size_t>(size) * 4) rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    return true;
  }
  Painter p(size);
  if (name == "circle") {
    p.Fill([](V2 q) { return Circle(q, {0, 0}, 0.98f); }, White);
  } else if (name == "ring") {
    p.Fill([](V2 q) { return Ring(q, {0, 0}, 0.86f, 0.12f); }, White);
  } else if (name == "glow") {
    p.Soft(0.0f, 1.0f, White);
  } else if (name == "coin") {
    Coin(p);
  } else if (name == "medal" || name == "medal_gold") {
    Medal(p, Gold, GoldDark);
  } else if (name == "medal_silver") {
    Medal(p, Hex("#E3E8EF"), Hex("#9AA5B5"));
  } else if (name == "medal_bronze") {
    Medal(p, Hex("#E79A5E"), Hex("#A65E2C"));
  } else if (name == "medal_none") {
    Medal(p, Hex("#C9CED6"), Hex("#8D95A2"));
  } else if (name == "key") {
    Key(p);
  } else if (name == "lock") {
    Lock(p);
  } else if (name == "video") {
    Video(p);
  } else if (name == "arrow") {
    Arrow(p);
  } else if (name == "star") {
    StarIcon(p);
  } else if (name == "trophy") {
    Trophy(p);
  } else if (name == "check") {
    Check(p);
  } else if (name == "cross") {
    Cross(p);
  } else if (name == "play") {
    Play(p);
  } else if (name == "pause") {
    Pause(p);
  } else if (name == "gear") {
    Gear(p);
  } else if (name == "hand") {
    Hand(p);
  } else if (name == "chest") {
    Chest(p);
  } else if (name == "heart") {
    Heart(p);
  }
  p.Out(rgba);
  return true;
}

}  // namespace engine
