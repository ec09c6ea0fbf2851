#pragma once
// The version and the git commit the programs were built from (the commit is "unknown" for a build
// outside a checkout, with "-dirty" appended when tracked files had uncommitted changes). The definitions
// are generated at build time by cmake/BuildInfo.cmake.
struct BuildInfo {
  static const char* Version();
  static const char* Commit();

  // Prints "PROGRAM VERSION (commit COMMIT)" and returns true when the arguments ask for --version.
  static bool PrintVersionIfAsked(int argc, char** argv, const char* program);
};
