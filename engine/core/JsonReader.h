#pragma once
// Typed reading of content JSON. A missing or null field keeps its default silently; a field of the
// wrong type is logged as an error naming the file and the field path and also keeps its default; a
// number too large for its field (an int beyond int, a float beyond float) is a warning naming the
// field and the default it keeps.
//
//   void FromJson(JsonReader& r, CoinConfig& c) {
//     r.Read("basicAdsMultiplier", c.basicAdsMultiplier);
//     r.Read("freeCoin", c.freeCoin);          // nested: calls FromJson(JsonReader&, IncrementValue&)
//     r.Read("medalRewards", c.medalRewards);  // arrays of anything readable
//   }
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {

class JsonReader {
 public:
  JsonReader(const nlohmann::json& j, std::string file, std::string path = "")
      : j_(j), file_(std::move(file)), path_(std::move(path)) {}

  const nlohmann::json& Json() const { return j_; }
  const std::string& File() const { return file_; }
  bool Has(const char* field) const { return j_.is_object() && j_.contains(field); }
  // Number of bad values (wrong type, out of range) reported through this reader and its children.
  int Errors() const { return *errors_; }

  template <class T>
  bool Read(const char* field, T& out) {
    if (!j_.is_object() || !j_.contains(field)) return false;
    JsonReader child(j_.at(field), file_, Join(field), errors_);
    return child.ReadValue(out);
  }

  // Reads this node itself into `out`.
  template <class T>
  bool ReadValue(T& out) {
    if (j_.is_null()) return false;  // no value: the default stays
    if constexpr (std::is_same_v<T, bool>) {
      if (!j_.is_boolean()) return Fail("a boolean");
      out = j_.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
      // Enums are written as their number; names go through ReadEnum.
      using U = std::underlying_type_t<T>;
      U value{};
      if (!ReadInteger(value, static_cast<long long>(out))) return false;
      out = static_cast<T>(value);
    } else if constexpr (std::is_integral_v<T>) {
      return ReadInteger(out, static_cast<long long>(out));
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j_.is_number()) return Fail("a number");
      const double v = j_.get<double>();
      if (!InRange<T>(v)) return OutOfRange(j_.dump(), FloatText(out));
      out = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j_.is_string()) return Fail("a text");
      out = j_.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vector2>) {
      return ReadFloats(&out.x, 2, "[x, y]");
    } else if constexpr (std::is_same_v<T, Vector3>) {
      return ReadFloats(&out.x, 3, "[x, y, z]");
    } else if constexpr (std::is_same_v<T, Color>) {
      if (j_.is_string()) {
        if (!Color::FromHex(j_.get<std::string>(), out)) return Fail("a colour \"#RRGGBB[AA]\"");
        return true;
      }
      if (j_.is_array() && j_.size() == 3) return ReadFloats(&out.r, 3, "[r, g, b, a]");
      return ReadFloats(&out.r, 4, "[r, g, b, a] or \"#RRGGBB\"");
    } else if constexpr (IsVector<T>::value) {
      if (!j_.is_array()) return Fail("an array");
      T result;
      for (size_t i = 0; i < j_.size(); ++i) {
        typename T::value_type item{};
        JsonReader child(j_[i], file_, path_ + "[" + std::to_string(i) + "]", errors_);
        child.ReadValue(item);  // a bad element keeps its default and is still kept, so indexes stay put
        result.push_back(std::move(item));
      }
      out = std::move(result);
    } else {
      if (!j_.is_object()) return Fail("an object");
      FromJson(*this, out);
    }
    return true;
  }

  // Enum written by member name (or by number); `names` maps each name to its value.
  template <class E>
  bool ReadEnum(const char* field, E& out, const std::map<std::string, E>& names) {
    if (!j_.is_object() || !j_.contains(field) || j_.at(field).is_null()) return false;
    const nlohmann::json& v = j_.at(field);
    if (v.is_number_integer()) {
      out = static_cast<E>(v.get<long long>());
      return true;
    }
    if (v.is_string()) {
      auto it = names.find(v.get<std::string>());
      if (it != names.end()) {
        out = it->second;
        return true;
      }
    }
    JsonReader child(v, file_, Join(field), errors_);
    return child.Fail("one of the allowed names");
  }

  // Reports a bad value at this node; always returns false.
  bool Fail(const char* expected) {
    ++*errors_;
    Log::Error(file_ + ": field '" + (path_.empty() ? std::string("(root)") : path_) + "' should be " + expected +
               "; using the default");
    return false;
  }

 private:
  template <class T>
  struct IsVector : std::false_type {};
  template <class T, class A>
  struct IsVector<std::vector<T, A>> : std::true_type {};

  JsonReader(const nlohmann::json& j, std::string file, std::string path, std::shared_ptr<int> errors)
      : j_(j), file_(std::move(file)), path_(std::move(path)), errors_(std::move(errors)) {}

  std::string Join(const char* field) const { return path_.empty() ? field : path_ + "." + field; }

  bool ReadFloats(float* dst, int n, const char* expected) {
    if (!j_.is_array() || static_cast<int>(j_.size()) != n) return Fail(expected);
    for (int i = 0; i < n; ++i)
      if (!j_[i].is_number()) return Fail(expected);
    for (int i = 0; i < n; ++i)
      if (!InRange<float>(j_[i].get<double>())) {
        std::string defaults;
        for (int k = 0; k < n; ++k) defaults += (k ? ", " : "[") + FloatText(dst[k]);
        return OutOfRange(j_.dump(), defaults + "]");
      }
    for (int i = 0; i < n; ++i) dst[i] = j_[i].get<float>();
    return true;
  }

  // Whether v rounds to a finite F: up to the largest F plus half its last step.
  template <class F>
  static bool InRange(double v) {
    const F top = std::numeric_limits<F>::max();
    const double halfStep = (static_cast<double>(top) - static_cast<double>(std::nextafter(top, F(0)))) / 2;
    return std::isfinite(v) && std::fabs(v) < static_cast<double>(top) + halfStep;
  }
  static std::string FloatText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }

  // An integer of type I; `current` is the default it keeps when this one does not fit.
  template <class I>
  bool ReadInteger(I& out, long long current) {
    if (!j_.is_number_integer()) return Fail("an integer");
    bool fits = false;
    long long v = 0;
    if (j_.is_number_unsigned()) {
      const unsigned long long u = j_.get<unsigned long long>();
      fits = u <= static_cast<unsigned long long>(std::numeric_limits<I>::max());
      v = static_cast<long long>(u);
    } else {
      v = j_.get<long long>();
      fits = v >= static_cast<long long>(std::numeric_limits<I>::min()) &&
             (v < 0 || static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(std::numeric_limits<I>::max()));
    }
    if (!fits) return OutOfRange(j_.dump(), std::to_string(current));
    out = static_cast<I>(v);
    return true;
  }

  // A number that does not fit its field: a warning, the default stays.
  bool OutOfRange(const std::string& value, const std::string& defaultText) {
    ++*errors_;
    Log::Warning(file_ + ": field '" + (path_.empty() ? std::string("(root)") : path_) + "' = " + value +
                 " is out of range; using the default " + defaultText);
    return false;
  }

  const nlohmann::json& j_;
  std::string file_;
  std::string path_;
  std::shared_ptr<int> errors_ = std::make_shared<int>(0);
};

}  // namespace engine
