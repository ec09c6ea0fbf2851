// Where the client keeps the player's store and its cache when no --data is given. The store's
// folder must not move between releases: a player's progress lives there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/sdl/ClientApp.h"

namespace {

// Sets (or unsets, with nullopt) an environment variable for one test, and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  std::optional<std::string> xdgData, xdgCache, home;
  std::string data, cache;
};

TEST(DefaultFolders, FollowTheXdgBaseFoldersThenHome) {
  const FolderCase cases[] = {
      {"/x/data", "/x/cache", "/home/p", "/x/data/tumblora", "/x/cache/tumblora"},
      {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/tumblora", "/home/p/.cache/tumblora"},
      // An empty variable counts as unset.
      {"", "", "/home/p", "/home/p/.local/share/tumblora", "/home/p/.cache/tumblora"},
      {"/x/data", std::nullopt, "/home/p", "/x/data/tumblora", "/home/p/.cache/tumblora"},
      {std::nullopt, std::nullopt, std::nullopt, "", ""},
      {std::nullopt, std::nullopt, "", "", ""},
  };
  for (const FolderCase& c : cases) {
    ScopedEnv data("XDG_DATA_HOME", c.xdgData), cache("XDG_CACHE_HOME", c.xdgCache), home("HOME", c.home);
    const std::string where = "data " + c.xdgData.value_or("<unset>") + ", cache " + c.xdgCache.value_or("<unset>") +
                              ", home " + c.home.value_or("<unset>");
    EXPECT_EQ(ClientApp::DefaultDataDir(), c.data) << where;
    EXPECT_EQ(ClientApp::DefaultCacheDir(), c.cache) << where;
  }
}

}  // namespace
