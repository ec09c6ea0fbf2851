/*
 * Evaluates a tuning curve at a whole-number step and then bounds the result, and loads such
 * curves from JSON, replacing enum numbers it does not know with a usable choice.
 */
#include "economy/IncrementValue.h"

#include <cmath>
#include <string>

float IncrementValue::GetValue(int incre) const {
  const float x = static_cast<float>(incre);
  float v = 0.0f;
  switch (type) {
    // With start 5, delta 0.25 and a range of 5 to 30, step 20 gives 10, while step 120 gives 35
    // and is clamped to 30.
    case Type::Add: v = start + delta * x; break;
    case Type::Mult: v = start * std::pow(delta, x); break;
    case Type::Pow: v = std::pow(start, delta * x); break;
  }
  // fmax/fmin keep the bound when the curve gives NaN (a negative base to a fractional power).
  switch (clampType) {
    case ClampType::None: break;
    case ClampType::Min: v = std::fmax(v, range.Min()); break;
    case ClampType::Max: v = std::fmin(v, range.Max()); break;
    // The lower bound goes first, so a NaN becomes range.Min() and stays there.
    case ClampType::Both: v = std::fmin(std::fmax(v, range.Min()), range.Max()); break;
  }
  return v;
}

void FromJson(engine::JsonReader& r, RangeFloat& range) {
  r.Read("a", range.a);
  r.Read("b", range.b);
}

void FromJson(engine::JsonReader& r, IncrementValue& value) {
  using T = IncrementValue::Type;
  using C = IncrementValue::ClampType;
  r.ReadEnum("type", value.type, {{"Add", T::Add}, {"Mult", T::Mult}, {"Pow", T::Pow}});
  r.Read("start", value.start);
  r.Read("delta", value.delta);
  r.ReadEnum("clampType", value.clampType, {{"None", C::None}, {"Min", C::Min}, {"Max", C::Max}, {"Both", C::Both}});
  r.Read("range", value.range);
  // A number outside the enums would silently mean "no curve" or "no clamp".
  if (static_cast<int>(value.type) < 0 || static_cast<int>(value.type) > 2) {
    engine::Log::Error(r.File() + ": an IncrementValue has type " + std::to_string(static_cast<int>(value.type)) +
                       "; using Add");
    value.type = T::Add;
  }
  if (static_cast<int>(value.clampType) < 0 || static_cast<int>(value.clampType) > 3) {
    engine::Log::Error(r.File() + ": an IncrementValue has clampType " +
                       std::to_string(static_cast<int>(value.clampType)) + "; using Both");
    // Both keeps the result inside the range, where None would let a mistyped curve grow
    // unbounded.
    value.clampType = C::Both;
  }
}
