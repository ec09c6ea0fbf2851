#pragma once
// Named values every material can read, set from game code ("_Global_Dim", "_Global_DimColor").
// A value never set reads as the fallback.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class ShaderGlobals {
 public:
  static void SetFloat(std::string_view name, float value);
  static float GetFloat(std::string_view name, float fallback = 0.0f);
  static bool HasFloat(std::string_view name);
  static void SetColor(std::string_view name, const Color& value);
  static Color GetColor(std::string_view name, const Color& fallback = Color::Black());
  static bool HasColor(std::string_view name);
  static void Clear();
};

}  // namespace engine
