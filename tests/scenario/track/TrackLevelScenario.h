#pragma once
// The real application on a copy of the shipped content whose level book holds only the given test
// levels, played by the runner's bot (a player's taps and holds only), with a hook that watches
// every frame.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../ScenarioFixture.h"
#include "app/Bot.h"
#include "app/SimReport.h"
#include "cheer/Cheerleader.h"
#include "engine/core/Resources.h"
#include "game/GameBook.h"
#include "game/GameController.h"
#include "game/Level.h"
#include "game/LevelRoot.h"
#include "track/LevelMap.h"
#include "track/LevelMapLoader.h"

class TrackLevelScenario : public Scenario {
 protected:
  void TearDown() override {
    if (out) std::fclose(out);
    out = nullptr;
    Scenario::TearDown();
    engine::Resources::SetRoot(savedRoot);
    GameBook::ResetBooks();
    Level::ClearCache();
    LevelMapLoader::ClearCache();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }

  // Boots the game on a content copy whose book is `levels`, with a bot of `kind` at the controls.
  void Start(const std::vector<std::string>& levels, Bot::Kind kind = Bot::Kind::Gold, bool onDisk = false) {
    savedRoot = engine::Resources::Root();
    char tmpl[] = "/tmp/tumblora-track-XXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::copy(std::string(TUMBLORA_SOURCE_DIR) + "/content", dir / "content",
                          std::filesystem::copy_options::recursive);
    // A bonus level too: the book offers one after the fifth win.
    nlohmann::json book = {{"levels", levels}, {"bonusLevels", {"Bonus01"}}};
    std::ofstream(dir / "content/resources/GameBook.json") << book.dump();
    std::ofstream(dir / "content/resources/GameBook_Pool.json") << book.dump();
    engine::Resources::SetRoot((dir / "content").string());
    GameBook::ResetBooks();
    Level::ClearCache();
    LevelMapLoader::ClearCache();

    Application::Options o;
    o.sdk.fetchDelaySeconds = 0.0f;
    if (onDisk) o.dataDir = (dir / "data").string();
    Boot(o);
    out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    report = std::make_unique<SimReport>(out);
    bot = Bot::Make(kind, 1);
    bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };
  }

  // Plays until `done` or `seconds` of game time; `watch` sees every frame. False on time out.
  bool PlayUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& watch = {}) {
    const auto limit = frame + static_cast<unsigned long long>(seconds / kFrame);
    while (frame < limit) {
      if (done()) return true;
      bot->BeforeFrame(frame);
      eng->Step(kFrame);
      ++frame;
      report->AfterFrame(static_cast<double>(frame) * kFrame);
      if (watch) watch();
    }
    return done();
  }

  // The report's lines of an event kind so far.
  std::vector<nlohmann::json> Lines(const std::string& event) {
    std::fflush(out);
    std::rewind(out);
    std::vector<nlohmann::json> found;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, out)) {
      nlohmann::json j = nlohmann::json::parse(buf);
      if (j["event"] == event) found.push_back(j);
    }
    std::fseek(out, 0, SEEK_END);
    return found;
  }

  static LevelRoot* Root() {
    GameController* gc = GameController::Current();
    return gc ? gc->activeRoot.Get() : nullptr;
  }
  static Cheerleader* Cheer() {
    LevelRoot* root = Root();
    return root ? root->currentCheerleader.Get() : nullptr;
  }
  template <class T>
  static T* Object() {
    LevelRoot* root = Root();
    return root && root->map ? root->map->GetGameObject().GetComponentInChildren<T>() : nullptr;
  }

  std::filesystem::path dir;
  std::string savedRoot;
  std::FILE* out = nullptr;
  std::unique_ptr<SimReport> report;
  std::unique_ptr<Bot> bot;
  unsigned long long frame = 0;
};
