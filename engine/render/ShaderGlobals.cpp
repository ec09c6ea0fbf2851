/*
 * Keeps named floats and colours in two separate process-wide maps, so one name can hold a float
 * and a colour at once. Setters overwrite or insert, getters hand back the caller's fallback for
 * an absent name, and clearing empties both maps.
 */
#include "engine/render/ShaderGlobals.h"

#include <map>

namespace engine {

namespace {
// std::less<> lets find take the string_view as it is, so a std::string is made only when a name
// is first inserted.
std::map<std::string, float, std::less<>>& Floats() {
  static std::map<std::string, float, std::less<>> m;
  return m;
}
std::map<std::string, Color, std::less<>>& Colors() {
  static std::map<std::string, Color, std::less<>> m;
  return m;
}
}  // namespace

void ShaderGlobals::SetFloat(std::string_view name, float value) {
  auto it = Floats().find(name);
  if (it != Floats().end()) {
    it->second = value;
  } else {
    Floats().emplace(std::string(name), value);
  }
}

float ShaderGlobals::GetFloat(std::string_view name, float fallback) {
  auto it = Floats().find(name);
  return it != Floats().end() ? it->second : fallback;
}

bool ShaderGlobals::HasFloat(std::string_view name) { return Floats().find(name) != Floats().end(); }

void ShaderGlobals::SetColor(std::string_view name, const Color& value) {
  auto it = Colors().find(name);
  if (it != Colors().end()) {
    it->second = value;
  } else {
    Colors().emplace(std::string(name), value);
  }
}

Color ShaderGlobals::GetColor(std::string_view name, const Color& fallback) {
  auto it = Colors().find(name);
  return it != Colors().end() ? it->second : fallback;
}

bool ShaderGlobals::HasColor(std::string_view name) { return Colors().find(name) != Colors().end(); }

void ShaderGlobals::Clear() {
  Floats().clear();
  Colors().clear();
}

}  // namespace engine
