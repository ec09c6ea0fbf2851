#pragma once
// The game's procedural sprites: icons drawn from signed distance shapes into bitmaps at any size,
// so the UI needs no image files. White sprites (arrow, video, check...) take the image's colour;
// coloured ones (coin, medals, key, trophy...) are meant to be shown with a white tint.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SpriteLibrary {
 public:
  // Every name Rasterize knows.
  static const std::vector<std::string>& Names();
  static bool Has(std::string_view name);
  // size x size premultiplied RGBA8, rows top to bottom; false (and nothing written) for an
  // unknown name.
  static bool Rasterize(std::string_view name, int size, std::vector<uint8_t>& rgba);

  // Sprites a game draws itself (icons of its own content): the painter fills size x size
  // premultiplied RGBA8. A registered name may replace an earlier registration, never a built-in one.
  // `inputs` names everything the pixels depend on besides the drawing code (equal inputs, equal
  // pixels), so a drawing of them may be kept between runs; empty: not known, never kept.
  using PaintFn = std::function<void(int size, std::vector<uint8_t>& rgba)>;
  static bool Register(const std::string& name, PaintFn painter, std::string inputs = {});
  static bool IsRegistered(std::string_view name);
  static std::vector<std::string> RegisteredNames();
  // Counts every registration made (a replacement too), so a drawing of them can tell it is old.
  static unsigned long long RegistrationCount();

  struct RegisteredSprite {
    std::string name;
    PaintFn paint;
    std::string inputs;
  };
  // Copies of the registrations, in registration order: painting them needs nothing else, so
  // another thread may do it while the game registers more.
  static std::vector<RegisteredSprite> Registrations();
};

}  // namespace engine
