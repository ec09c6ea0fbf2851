/*
 * Scans the arguments from index 1, past the program name, and stops at the first --version.
 */
#include "app/main/BuildInfo.h"

#include <cstdio>
#include <string_view>

bool BuildInfo::PrintVersionIfAsked(int argc, char** argv, const char* program) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::printf("%s %s (commit %s)\n", program, Version(), Commit());
      return true;
    }
  }
  return false;
}
