#include "app/SimSession.h"

#include "app/Bot.h"
#include "cheer/Cheerleader.h"
#include "economy/GamePrefs.h"
#include "game/GameConfig.h"
#include "engine/core/Engine.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/Clock.h"
#include "services/NotificationsCore.h"
#include "services/RemoteConfigHelper.h"

std::optional<LevelStart> LevelStart::Parse(const std::string& text, std::string* error) {
  auto fail = [&]() -> std::optional<LevelStart> {
    if (error) *error = "'" + text + "' is not normal:N or bonus:N (N a level index from 0)";
    return std::nullopt;
  };
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return fail();
  const std::string kind = text.substr(0, colon);
  const std::string number = text.substr(colon + 1);
  LevelStart s;
  if (kind == "normal") {
    s.type = LevelType::Normal;
  } else if (kind == "bonus") {
    s.type = LevelType::Bonus;
  } else {
    return fail();
  }
  if (number.empty() || number.size() > 6) return fail();
  for (char c : number)
    if (c < '0' || c > '9') return fail();
  s.index = std::stoi(number);
  return s;
}

SimSession::SimSession(const Settings& settings, std::FILE* out) : settings_(settings), report_(out) {}

SimSession::~SimSession() {
  engine_.reset();
  app_.reset();
  Clock::SetSource(nullptr);
}

bool SimSession::Start(std::string* error) {
  // What an earlier boot in this process left behind: the remote-ready flag and the notification
  // gate are process-wide.
  RemoteConfigHelper::ResetWaiterForTests();
  NotificationsCore::ResetForTests();
  const engine::LocalDateTime clockAtStart = settings_.clockAtStart;
  Clock::SetSource([this, clockAtStart] {
    return clockAtStart.AddHours(static_cast<double>(frame_) * kFrame / 3600.0);
  });

  app_ = std::make_unique<Application>();
  engine_ = std::make_unique<engine::Engine>();
  Application::Options options;  // no data folder: a fresh store in memory
  options.remote = settings_.remote;
  options.offline = settings_.offline;
  options.seed = settings_.seed;
  if (!app_->Start(options, error)) return false;

  // The progress a player has on reaching the level; the controller's first pick then plays it.
  if (settings_.start) {
    const LevelStart& s = *settings_.start;
    if (s.type == LevelType::Bonus) {
      // Bonus N comes after this many normal wins; a crash there sends her back to the last of them.
      const GameConfig defaults;
      const GameConfig* config = GameConfig::Instance();
      const GameConfig& c = config ? *config : defaults;
      GamePrefs::SetLastFinishedLevel(c.bonusStartLevel - 1 + s.index * c.bonusIntervalLevel);
      GamePrefs::SetBonusLevelProgress(1.0f);
      GamePrefs::SetLastFinishedBonusLevel(s.index - 1);
    } else {
      GamePrefs::SetLastFinishedLevel(s.index - 1);
    }
  }
  return true;
}

void SimSession::Step(Bot* bot) {
  if (bot) bot->BeforeFrame(frame_);
  engine_->Step(kFrame);
  ++frame_;
  report_.AfterFrame(SimSeconds());
}

bool SimSession::QuitRequested() const { return engine_ && engine_->QuitRequested(); }

LevelRoot* SimSession::ActiveRoot() {
  GameController* gc = GameController::Current();
  return gc ? gc->activeRoot.Get() : nullptr;
}

Cheerleader* SimSession::Runner() {
  LevelRoot* root = ActiveRoot();
  return root ? root->currentCheerleader.Get() : nullptr;
}
