/*
 * Lets a test write map JSON, build a level in code and step the engine by hand. SetUp redirects
 * resources and preferences, empties the caches, then registers the templates and installs the
 * asset that names them. A test writes its map, describes the level with MakeLevel and passes it
 * to StartLevel, which creates the root and runs its two setup steps; Frames then moves time on.
 * The map must be on disk before StartLevel. Caches, resource root and log are shared by the whole
 * process, so TearDown clears or restores them for the next test.
 */
#pragma once
// A fresh engine per test with the level templates registered, content read from a temporary
// folder (each test writes the maps it needs), no cached configuration assets, and a body-less
// cheerleader template: a real Cheerleader component without a rig, with one box mesh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cheer/ActionRewardConfig.h"
#include "cheer/CheerRigConfig.h"
#include "cheer/Cheerleader.h"
#include "economy/CoinConfig.h"
#include "economy/ContentManager.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameBook.h"
#include "game/GameConfig.h"
#include "game/Level.h"
#include "game/LevelRoot.h"
#include "game/TemplateResources.h"
#include "track/EnvironmentConfig.h"
#include "track/LevelMap.h"
#include "track/LevelMapLoader.h"
#include "track/LevelTemplates.h"
#include "track/StackConfigItem.h"
#include "track/StackLocator.h"
#include "track/StackResources.h"
#include "track/VideoAdsTrigger.h"

namespace leveltest {

// Fixed step length, so that frame counts convert to time: 30 frames are half a second.
constexpr float Frame = 1.0f / 60.0f;

inline void ExpectNear(const engine::Vector3& a, const engine::Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

inline std::shared_ptr<StackConfigItem> Formation(std::vector<engine::Vector2> slots, const std::string& name = "F") {
  auto f = std::make_shared<StackConfigItem>();
  f->stackName = name;
  f->positions = std::move(slots);
  return f;
}

// Pyramid of six: three, two, one.
inline std::shared_ptr<StackConfigItem> Pyramid6() {
  // The second coordinate is the row and the first the place along it. Each higher row is shifted
  // by half a step, so the slot at 0.5 rests between those at 0 and 1.
  return Formation({{0, 0}, {1, 0}, {2, 0}, {0.5f, 1}, {1.5f, 1}, {1, 2}}, "Pyramid6");
}

class LevelTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the other members and destroyed after them, once
  // TearDown has finished.
  engine::Engine e;
  std::filesystem::path dir;
  std::string savedRoot;

  void SetUp() override {
    // Preferences live in memory, so coin balances and progress neither reach the disk nor carry
    // over from another test.
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
    engine::Log::SetEcho(false);
    engine::Log::ClearRing();
    savedRoot = engine::Resources::Root();
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/tumblora-level-XXXXXX";
    dir = mkdtemp(tmpl);
    for (const char* sub : {"resources", "maps", "levels"}) std::filesystem::create_directories(dir / sub);
    engine::Resources::SetRoot(dir.string());
    // Runs after the root has moved, so whatever is loaded next comes from the temporary folder.
    ResetAssets();
    RegisterLevelTemplates();
    engine::Templates::Register("TestCheer", [](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("TestCheer", parent, false);
      go->AddComponent<Cheerleader>();
      auto* body = engine::GameObject::Create("Body", &go->GetTransform());
      auto* mr = body->AddComponent<engine::MeshRenderer>();
      // The box is 1.7 high and its centre is raised by 0.85, which puts its underside at the
      // object's origin, where the feet would be.
      mr->shape = engine::MeshShape::Box(engine::Vector3(0.4f, 1.7f, 0.3f));
      mr->offset = engine::Vector3(0, 0.85f, 0);
      go->SetActive(true);
      return go;
    });
    auto t = std::make_unique<TemplateResources>();
    t->levelRootTemplate = "LevelRoot";
    t->stackLocatorTemplate = "StackLocator";
    t->cheerleaderTemplate = "TestCheer";
    t->coinFX = "CoinFX";
    t->coinChestFX = "CoinChestFX";
    t->stackFX = "StackFX";
    t->winFX = "WinFX";
    // Taken before ownership moves to TemplateResources. Tests use it to change template names,
    // and it is valid only while that instance stays installed.
    templates = t.get();
    TemplateResources::SetInstance(std::move(t));
  }

  void TearDown() override {
    ResetAssets();
    GameBook::mapHasPool = nullptr;
    GameBook::mapTheme = nullptr;
    engine::Resources::SetRoot(savedRoot);
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(dir, ec);
    engine::Log::SetEcho(true);
  }

  // Called at both ends of a test, so it starts clean even after other suites and leaves nothing
  // behind. Listeners on OnTriggered are cleared too, since they could refer to objects of a
  // finished test.
  static void ResetAssets() {
    TemplateResources::Reset();
    EnvironmentConfig::Reset();
    StackResources::Reset();
    GameConfig::Reset();
    CheerRigConfig::Reset();
    CoinConfig::Reset();
    ContentManager::Reset();
    ActionRewardConfig::Reset();
    GameBook::ResetBooks();
    Level::ClearCache();
    LevelMapLoader::ClearCache();
    engine::ShaderGlobals::Clear();
    engine::RenderSettings::Reset();
    VideoAdsTrigger::OnTriggered().Clear();
  }

  // Replaces a file of the same name. The stream closes when the method returns, so the text is
  // complete before a loader reads it.
  void WriteFile(const std::string& rel, const std::string& text) const {
    std::ofstream out(dir / rel, std::ios::trunc);
    out << text;
  }
  void WriteMap(const std::string& name, const std::string& json) const { WriteFile("maps/" + name + ".json", json); }

  // A small normal map: ground, two trampolines, coins, the stack at z 30.
  void WriteBasicMap(const std::string& name = "Basic", const std::string& theme = "Farm",
                     const std::string& extra = "") const {
    // T2 is listed before T1 although it is farther away (z 22 against 14), so list order is not
    // track order. The extra text goes in right after the last object and must therefore begin
    // with a comma; when empty, the JSON stays valid.
    WriteMap(name, R"({"theme": ")" + theme + R"(", "localStackNearest": [0, 0, 30], "objects": [
      {"type": "Ground", "position": [0, 0, 20], "params": {"size": [16, 1, 80]}},
      {"type": "Trampoline", "name": "T2", "position": [0, 0, 22]},
      {"type": "Coin", "name": "C1", "position": [0, 2, 9]},
      {"type": "Trampoline", "name": "T1", "position": [0, 0, 14]},
      {"type": "Coin", "name": "C2", "position": [0, 3, 18]},
      {"type": "Tree", "position": [-5, 0, 4]})" +
                         extra + "]}");
  }

  // The flips are given in the order bronze, silver, gold. Only the map's name is stored here; the
  // file is not opened.
  std::shared_ptr<Level> MakeLevel(const std::string& map, std::shared_ptr<StackConfigItem> formation,
                                   int require, std::array<int, 3> flips = {1, 2, 3}) const {
    auto lvl = std::make_shared<Level>();
    lvl->name = "Test_" + map;
    lvl->map = map;
    lvl->stackConfigItem = std::move(formation);
    lvl->stackRequire = require;
    lvl->quest.bronzeFlips = flips[0];
    lvl->quest.silverFlips = flips[1];
    lvl->quest.goldenFlips = flips[2];
    return lvl;
  }

  // Returns null if the template cannot be instantiated.
  LevelRoot* MakeRoot() {
    engine::GameObject* go = engine::Templates::Instantiate("LevelRoot");
    return go ? go->GetComponent<LevelRoot>() : nullptr;
  }

  // A level root set up on `level`, its dynamics built.
  LevelRoot* StartLevel(std::shared_ptr<Level> level, int index = 4, LevelType type = LevelType::Normal) {
    LevelRoot* root = MakeRoot();
    root->SetupLevel(index, std::move(level), type);
    root->SetupDynamics();
    return root;
  }

  void Frames(int n) {
    // Takes single steps and not one long one, so that tweens and physics see the same time step
    // throughout.
    for (int i = 0; i < n; ++i) e.Step(Frame);
  }

  // Matches the level exactly and the text as a substring, among the entries logged since SetUp
  // emptied the ring.
  static bool Logged(engine::LogLevel level, const std::string& text) {
    for (const auto& entry : engine::Log::Entries())
      if (entry.level == level && entry.text.find(text) != std::string::npos) return true;
    return false;
  }
  static int ErrorCount() {
    int n = 0;
    for (const auto& entry : engine::Log::Entries())
      if (entry.level == engine::LogLevel::Error) ++n;
    return n;
  }

  TemplateResources* templates = nullptr;
};

}  // namespace leveltest
