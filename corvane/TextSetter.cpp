/*
 * Fills a text template and writes the result to the engine Text on the same game object. Set goes
 * through Format, OverrideSet bypasses it, and both reach the element through GetText. With no
 * Text there, writes do nothing and Shown returns an empty string.
 */
#include "corvane/TextSetter.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace Corvane {

std::string TextSetter::Format(const std::string& templ, const std::vector<Value>& values) {
  // Skipping the formatter keeps "{0}" visible; formatting it without arguments would throw.
  if (values.empty()) return templ;
  fmt::dynamic_format_arg_store<fmt::format_context> store;
  for (const Value& v : values) {
    if (auto* s = std::get_if<std::string>(&v)) {
      store.push_back(*s);
    } else if (auto* i = std::get_if<long long>(&v)) {
      store.push_back(*i);
    } else {
      store.push_back(std::get<double>(v));
    }
  }
  try {
    return fmt::vformat(templ, store);
  } catch (const fmt::format_error& e) {
    engine::Log::Error("Text template \"" + templ + "\" cannot be filled: " + e.what());
    return templ;
  }
}

engine::Text* TextSetter::GetText() const {
  // A miss is not remembered, so a Text added later is still found.
  if (!cached_) cached_ = GetGameObject().GetComponent<engine::Text>();
  return cached_.Get();
}

void TextSetter::Set(const std::vector<Value>& values) {
  if (engine::Text* t = GetText()) t->SetText(Format(replaceTemplate, values));
}

void TextSetter::OverrideSet(const std::string& text) {
  if (engine::Text* t = GetText()) t->SetText(text);
}

std::string TextSetter::Shown() const {
  engine::Text* t = GetText();
  return t ? t->GetText() : std::string();
}

}  // namespace Corvane
