#pragma once
// A text element with a format template: Set(values) fills the template's {0}, {1}... placeholders;
// Set() with no values shows the template itself; OverrideSet(text) ignores the template.
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Corvane {

class TextSetter : public engine::Component {
 public:
  using Value = std::variant<std::string, long long, double>;

  std::string replaceTemplate;

  // The template filled with `values` (composite form {0}, {1:...}); an unusable template is
  // logged and returned as it is.
  static std::string Format(const std::string& templ, const std::vector<Value>& values);

  void Set(const std::vector<Value>& values = {});
  template <class... Args>
  void SetValues(const Args&... args) {
    Set(std::vector<Value>{ToValue(args)...});
  }
  void OverrideSet(const std::string& text);
  // What the text element currently shows.
  std::string Shown() const;

 private:
  static Value ToValue(const std::string& s) { return s; }
  static Value ToValue(const char* s) { return std::string(s); }
  template <class T>
  static Value ToValue(const T& v) {
    if constexpr (std::is_integral_v<T>) {
      return static_cast<long long>(v);
    } else {
      return static_cast<double>(v);
    }
  }
  engine::Text* GetText() const;
  mutable engine::Ref<engine::Text> cached_;
};

}  // namespace Corvane
