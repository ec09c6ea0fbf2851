#pragma once
// Where content lives and how a JSON content file is read.
// The root is the "content" folder beside the executable when there is one, else the source tree's.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
 public:
  static const std::string& Root();
  static void SetRoot(const std::string& dir);
  // Full path of a file below the content root ("resources/CoinConfig.json").
  static std::string PathOf(const std::string& relative);
  static bool Exists(const std::string& relative);
  // Parses the file; on failure returns nothing and puts a one-line reason (with the path) in *error.
  static std::optional<nlohmann::json> LoadJson(const std::string& relative, std::string* error);
  // The same for text already read; `path` names it in messages. A number outside the double range
  // is reported with its field and read as null, which keeps the field's default.
  static std::optional<nlohmann::json> ParseJson(const std::string& text, const std::string& path,
                                                 std::string* error);
};

}  // namespace engine
