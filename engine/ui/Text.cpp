/*
 * Strips rich text tags from a string by scanning for '<' and dropping each bracketed part whose
 * name is known.
 */
#include "engine/ui/Text.h"

namespace engine {

namespace {
bool IsKnownTag(const std::string& tag) {
  std::string t = tag;
  if (!t.empty() && t[0] == '/') t.erase(0, 1);
  auto eq = t.find('=');
  std::string name = t.substr(0, eq);
  return name == "b" || name == "i" || name == "color" || name == "size";
}
}  // namespace

std::string Text::PlainText() const {
  if (!richText) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      // Unknown or unclosed tags stay as text: "1 < 2 <b>x</b>" gives "1 < 2 x".
      if (close != std::string::npos && IsKnownTag(text.substr(i + 1, close - i - 1))) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace engine
