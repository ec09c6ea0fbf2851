#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#ifdef __linux__
#include <unistd.h>
#endif

#include "engine/core/Log.h"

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
    std::error_code ec;
    for (const std::filesystem::path& dir : {bin / "content", bin.parent_path() / "share" / "tumblora" / "content"}) {
      if (std::filesystem::is_directory(dir / "resources", ec)) return dir.string();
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

bool Resources::Exists(const std::string& relative) {
  std::error_code ec;
  bool found = std::filesystem::is_regular_file(PathOf(relative), ec);
  if (ec == std::errc::filename_too_long)
    Log::Error("Resources: " + PathOf(relative) + ": a name in this path is longer than the file system allows");
  return found;
}

namespace {
// Content may hold numbers no double can take (1e999). The JSON library refuses the whole file for
// one of them, so before parsing each such number is replaced by null (which keeps the field's
// default) and reported with the field it sits in. Walks the text as JSON tokens, comments included.
std::string NullOverflowingNumbers(const std::string& text, const std::string& file) {
  struct Frame {
    bool object;
    std::string key;
    size_t index = 0;
  };
  std::vector<Frame> stack;
  auto fieldPath = [&] {
    std::string path;
    for (const Frame& f : stack) {
      if (f.object)
        path += (path.empty() ? "" : ".") + f.key;
      else
        path += "[" + std::to_string(f.index) + "]";
    }
    return path.empty() ? std::string("(root)") : path;
  };
  std::string out;
  out.reserve(text.size());
  bool expectKey = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      size_t end = i + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, text.size());
      if (expectKey && !stack.empty() && stack.back().object) stack.back().key = text.substr(i + 1, end - i - 2);
      out.append(text, i, end - i);
      i = end;
    } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
      size_t end = text[i + 1] == '/' ? text.find('\n', i) : text.find("*/", i + 2);
      end = end == std::string::npos ? text.size() : end + (text[i + 1] == '/' ? 0 : 2);
      out.append(text, i, end - i);
      i = end;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = i + 1;
      while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) && text[end] != '\0') ++end;
      const std::string token = text.substr(i, end - i);
      const double value = std::strtod(token.c_str(), nullptr);
      if (std::isinf(value)) {
        Log::Error(file + ": field '" + fieldPath() + "' holds " + token +
                   ", beyond the largest number there is; using the default");
        out += "null";
      } else {
        out += token;
      }
      i = end;
    } else {
      if (c == '{' || c == '[') {
        stack.push_back({c == '{', "", 0});
        expectKey = c == '{';
      } else if ((c == '}' || c == ']') && !stack.empty()) {
        stack.pop_back();
        expectKey = false;
      } else if (c == ':') {
        expectKey = false;
      } else if (c == ',' && !stack.empty()) {
        if (stack.back().object)
          expectKey = true;
        else
          ++stack.back().index;
      }
      out += c;
      ++i;
    }
  }
  return out;
}
}  // namespace

std::optional<nlohmann::json> Resources::LoadJson(const std::string& relative, std::string* error) {
  std::string path = PathOf(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": file is missing or unreadable";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseJson(ss.str(), path, error);
}

std::optional<nlohmann::json> Resources::ParseJson(const std::string& content, const std::string& path,
                                                   std::string* error) {
  const std::string text = NullOverflowingNumbers(content, path);
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
  if (j.is_discarded()) {
    // Parse again with exceptions only to get the position for the message.
    try {
      [[maybe_unused]] nlohmann::json again = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
      if (error) *error = path + ": malformed JSON (" + e.what() + ")";
      return std::nullopt;
    }
    if (error) *error = path + ": malformed JSON";
    return std::nullopt;
  }
  return j;
}

}  // namespace engine
