// libFuzzer target: a recorded input file as the runner's --replay reads it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  InputFile file;
  std::string error;
  if (file.Parse(in, "fuzz.input", &error)) {
    (void)file.ActionsAt(file.LastFrame());
    for (const auto& [frame, action] : file.actions) (void)action.ToText();
  }
  return 0;
}
