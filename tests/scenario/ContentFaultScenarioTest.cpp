// Content files with numbers no field can take, edited into a copy of the shipped content: the game
// names the file and the field, keeps that field's default and plays the first level.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ScenarioFixture.h"
#include "app/Bot.h"
#include "cheer/CheerRigConfig.h"
#include "cheer/Cheerleader.h"
#include "economy/CoinConfig.h"
#include "engine/core/Resources.h"
#include "game/CheerStatus.h"
#include "game/GameBook.h"
#include "game/GameController.h"
#include "game/Level.h"
#include "game/LevelRoot.h"
#include "track/LevelMapLoader.h"

namespace fs = std::filesystem;

namespace {

// Puts one bad value into a copy of the shipped content, then boots the game on that copy and lets
// a bot play. Each case names a file, the text to swap and the log entry expected for it. The
// resource root is shared by the whole process and the loaders cache what they read, so the root
// is switched first, the caches are dropped next, and only then does the game boot. TearDown puts
// both back for the tests that follow.
struct ContentCase {
  const char* name;
  const char* file;  // below the content root
  const char* from;  // text replaced, must be in the shipped file
  const char* to;
  engine::LogLevel level;
  const char* logged;  // after "<path>: "
};

// Has to follow every change of the resource root, or the loaders would go on serving content from
// the old one.
void ResetContentCaches() {
  CoinConfig::Reset();
  CheerRigConfig::Reset();
  Level::ClearCache();
  LevelMapLoader::ClearCache();
  GameBook::ResetBooks();
}

class ContentFault : public Scenario, public ::testing::WithParamInterface<ContentCase> {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    oldRoot = engine::Resources::Root();
    // The process id keeps parallel test runs apart. A folder left by an earlier run is removed
    // before the copy, so no old edits remain in it.
    content = fs::temp_directory_path() / ("tumblora-content-" + std::to_string(::getpid()));
    fs::remove_all(content);
    fs::copy(oldRoot, content, fs::copy_options::recursive);
  }
  // The game goes down first, while its content is still there. The caches are dropped after the
  // root is restored, so that nothing from the edited copy reaches the next test.
  void TearDown() override {
    Scenario::TearDown();
    engine::Resources::SetRoot(oldRoot);
    ResetContentCaches();
    fs::remove_all(content);
  }
  std::string oldRoot;
  fs::path content;
};

TEST_P(ContentFault, IsNamedAndTheGamePlays) {
  const ContentCase& c = GetParam();
  const fs::path file = content / c.file;
  std::string text;
  {
    // The inner block closes the reading stream before the same file is opened for writing.
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t at = text.find(c.from);
  // Stops the case if the shipped file no longer holds the text. Without this the game would run
  // on unedited content and the fault would never be tried.
  ASSERT_NE(at, std::string::npos) << c.from << " is not in " << file;
  text.replace(at, std::string(c.from).size(), c.to);
  std::ofstream(file, std::ios::trunc) << text;
  engine::Resources::SetRoot(content.string());
  ResetContentCaches();

  Boot(Application::Options{});
  auto bot = Bot::Make(Bot::Kind::Gold, 1);
  bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };
  unsigned long long frame = 0;
  // The bot acts before every frame. Stacked, crashed and fallen all count as an end, since the
  // level only has to be playable, not won. StepUntil gives a negative number if none comes within
  // 3000 frames.
  int frames = StepUntil([&] {
    bot->BeforeFrame(frame++);
    GameController* gc = GameController::Current();
    LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
    Cheerleader* cheer = root ? root->currentCheerleader.Get() : nullptr;
    return cheer && (CheerStatus::IsStacked(cheer) || cheer->hasCrashed || CheerStatus::IsFallen(cheer));
  }, 3000);
  EXPECT_GE(frames, 0) << "no run of the first level ended";
  // The lambda runs only when the check fails and adds the whole log to the message.
  EXPECT_TRUE(engine::Log::Contains(c.level, file.string() + ": " + c.logged)) << [] {
    std::string all;
    for (const auto& e : engine::Log::Entries()) all += e.text + "\n";
    return all;
  }();
}

// The values fail at different limits. 1e999 is too large even for a double, and 1e308 fits a
// double but not a float, whose largest value is about 3.4e38. 4294967296 is 2 to the 32nd, beyond
// a 32-bit int. HugeRunSpeed adds a second field with 1e999 because its speed is accepted, and the
// case still needs a log entry to look for.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentFault,
    ::testing::Values(
        ContentCase{"HugeNumberInLevel", "levels/Level01.json", "\"stackRequire\": 1", "\"stackRequire\": 1e999",
                    engine::LogLevel::Error, "field 'stackRequire' holds 1e999"},
        ContentCase{"NegativeHugeNumberInMap", "maps/Plain01.json", "\"position\": [0, 0, 25]",
                    "\"position\": [0, -1e999, 25]", engine::LogLevel::Error,
                    "field 'objects[0].position[1]' holds -1e999"},
        ContentCase{"ThresholdBeyondInt", "levels/Level01.json", "[1, 2, 3]", "[1, 2, 4294967296]",
                    engine::LogLevel::Warning, "field 'quest.flips[2]' = 4294967296 is out of range"},
        ContentCase{"FloatBeyondFloat", "resources/CheerRigConfig.json", "\"runAnimMult\": 1.25",
                    "\"runAnimMult\": 1e308", engine::LogLevel::Warning,
                    "field 'runAnimMult' = 1e+308 is out of range; using the default 1.25"},
        // Fits a float: the run animation plays at that speed, one cycle of steps per frame.
        ContentCase{"HugeRunSpeed", "resources/CheerRigConfig.json", "\"runAnimMult\": 1.25",
                    "\"runAnimMult\": 2147483648, \"x\": 1e999", engine::LogLevel::Error, "field 'x' holds 1e999"},
        ContentCase{"MapObjectTypeNotAText", "maps/Plain01.json", "{\"type\": \"Ground\"", "{\"type\": 5",
                    engine::LogLevel::Error, "field 'objects[0].type' should be a text"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
