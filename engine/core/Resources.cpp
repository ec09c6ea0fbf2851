#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef __linux__
#include <unistd.h>
#endif

namespace engine {
namespace {
// The content shipped with the program: "content" beside the executable (a build or an unpacked
// folder), else the install prefix's share/tumblora/content (bin/ and share/ side by side, wherever the
// prefix was put). Empty when neither holds the resources folder.
std::string ContentBesideProgram() {
#ifdef __linux__
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = 0;
    const std::filesystem::path bin = std::filesystem::path(buf).parent_path();
    for (const std::filesystem::path& dir : {bin / "content", bin.parent_path() / "share" / "tumblora" / "content"}) {
      if (std::filesystem::is_directory(dir / "resources")) return dir.string();
    }
  }
#endif
  return {};
}

std::string DefaultRoot() {
  if (std::string shipped = ContentBesideProgram(); !shipped.empty()) return shipped;
  // A development build reads the source tree's content, so edits show without installing.
#ifdef TUMBLORA_CONTENT_DIR
  return TUMBLORA_CONTENT_DIR;
#else
  return "content";
#endif
}
std::string& RootRef() {
  static std::string root = DefaultRoot();
  return root;
}
}  // namespace

const std::string& Resources::Root() { return RootRef(); }
void Resources::SetRoot(const std::string& dir) { RootRef() = dir; }

std::string Resources::PathOf(const std::string& relative) {
  return (std::filesystem::path(Root()) / relative).string();
}

bool Resources::Exists(const std::string& relative) { return std::filesystem::is_regular_file(PathOf(relative)); }

std::optional<nlohmann::json> Resources::LoadJson(const std::string& relative, std::string* error) {
  std::string path = PathOf(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": file is missing or unreadable";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false, true);
  if (j.is_discarded()) {
    // Parse again with exceptions only to get the position for the message.
    try {
      [[maybe_unused]] nlohmann::json again = nlohmann::json::parse(ss.str(), nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
      if (error) *error = path + ": malformed JSON (" + e.what() + ")";
      return std::nullopt;
    }
    if (error) *error = path + ": malformed JSON";
    return std::nullopt;
  }
  return j;
}

}  // namespace engine
