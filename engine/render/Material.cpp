/*
 * Turns a pattern name into its enum value, ignoring case and accepting some singular forms.
 */
#include "engine/render/Material.h"

#include <cctype>
#include <string>

namespace engine {

MaterialPattern MaterialPatternFromName(std::string_view name) {
  std::string n;
  n.reserve(name.size());
  // tolower is undefined for negative values other than EOF, which a signed char can hold, hence
  // the cast to unsigned.
  for (char ch : name) n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  if (n == "stripes" || n == "stripe") return MaterialPattern::Stripes;
  if (n == "dots" || n == "dot") return MaterialPattern::Dots;
  if (n == "checker" || n == "checkers") return MaterialPattern::Checker;
  if (n == "gradient") return MaterialPattern::Gradient;
  if (n == "stars" || n == "star") return MaterialPattern::Stars;
  if (n == "glitter") return MaterialPattern::Glitter;
  return MaterialPattern::None;
}

}  // namespace engine
