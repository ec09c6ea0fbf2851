#pragma once
// Log lines about the publisher SDK: "DEBUG_QL:: " followed by the text.
#include <string_view>

class Quillon_Log {
 public:
  Quillon_Log() = delete;
  static void Log(std::string_view log);
};
