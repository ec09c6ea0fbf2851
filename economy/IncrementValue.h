#pragma once
// A tuning value that grows with a whole-number step (the zero-based level index), in 32-bit floats.
// A new curve clamps into 0..0, so it yields 0 until its range is set.
#include "economy/RangeFloat.h"
#include "engine/core/JsonReader.h"

class IncrementValue {
 public:
  enum class Type : int { Add = 0, Mult = 1, Pow = 2 };
  enum class ClampType : int { None = 0, Min = 1, Max = 2, Both = 3 };

  Type type = Type::Add;
  float start = 0.0f;
  float delta = 0.0f;
  ClampType clampType = ClampType::Both;
  RangeFloat range;

  // Add: start + delta * x; Mult: start * delta^x; Pow: start^(delta * x); then the clamp.
  float GetValue(int incre) const;
};

// {"a": 5, "b": 50}
void FromJson(engine::JsonReader& r, RangeFloat& range);
// {"type": "Add", "start": 5, "delta": 0.25, "clampType": "Both", "range": {"a": 5, "b": 30}};
// type and clampType by member name or number.
void FromJson(engine::JsonReader& r, IncrementValue& value);
