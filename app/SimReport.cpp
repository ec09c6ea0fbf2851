/*
 * Polls the game's state once per frame and turns changes in it into single JSON lines. AfterFrame
 * looks at the current cheerleader and at the two win screens, and reports a runner who has newly
 * stacked or crashed and a win screen that has just appeared. The counters it advances on the way
 * feed the level line and, at the end, Summary. Lines leave through Write, which drops them when
 * there is no output, so the counting goes on either way.
 */
#include "app/SimReport.h"

#include <cctype>
#include <optional>

#include <nlohmann/json.hpp>

#include "cheer/CheerBodypart.h"
#include "cheer/Cheerleader.h"
#include "game/CheerStatus.h"
#include "economy/GamePrefs.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/GameWonBonusUI.h"
#include "ui/GameWonUI.h"

namespace {
std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, and a plain char can be
  // negative, hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::string SimReport::MedalText(MedalType m) { return Lower(MedalTypeName(m)); }

const char* SimReport::TypeText(LevelType t) { return t == LevelType::Bonus ? "bonus" : "normal"; }

void SimReport::Write(const std::string& line) {
  if (!out_) return;
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

void SimReport::AfterFrame(double simSeconds) {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  Cheerleader* cheer = root ? root->currentCheerleader.Get() : nullptr;
  if (cheer) levelStarted_ = true;
  // The id check counts a runner once, however many frames she stays stacked or fallen. Rewarded
  // spawns never count as runs.
  if (cheer && cheer->InstanceId() != reportedCheerId_ && cheer->spawnType != Cheerleader::SpawnType::Rewarded) {
    const bool stacked = CheerStatus::IsStacked(cheer);
    // Stacked takes precedence: a cheerleader who meets both tests is reported as stacked.
    const bool crashed = !stacked && (cheer->hasCrashed || CheerStatus::IsFallen(cheer));
    if (stacked || crashed) {
      reportedCheerId_ = cheer->InstanceId();
      ++runs_;
      ++runInLevel_;
      bool lastRun = false;
      const std::optional<int> runIndex = root->GetCheerRunIndex(cheer, lastRun);
      nlohmann::ordered_json j;
      j["event"] = "run";
      j["level"] = root->levelIndex;
      j["type"] = TypeText(root->levelType);
      // The index counts from 0, so index 2 is printed as run 3; without an index the line says 1.
      j["run"] = runIndex ? *runIndex + 1 : 1;
      j["result"] = stacked ? "stacked" : "crashed";
      j["flips"] = cheer->flips();
      j["medal"] = stacked ? MedalText(cheer->medal) : "none";
      // Where her hip was when the run was decided, to the last bit: two machines that agree here
      // simulated the same flight, not merely the same outcome.
      if (const CheerBodypart* hip = cheer->hip()) {
        const engine::Vector3 p = hip->GetTransform().Position();
        j["hip"] = {p.x, p.y, p.z};
      }
      Write(j.dump());
    }
  }
  GameWonUI* won = GameWonUI::Current();
  GameWonBonusUI* bonus = GameWonBonusUI::Current();
  const bool shown = (won && won->IsShown()) || (bonus && bonus->IsShown());
  if (shown && !wonShown_ && root) {
    ++levelsWon_;
    // Read and then cleared, so two crashes and a stack give 3 here and the next level counts from
    // 0.
    const int runs = runInLevel_;
    runInLevel_ = 0;
    nlohmann::ordered_json j;
    j["event"] = "level";
    j["level"] = root->levelIndex;
    j["type"] = TypeText(root->levelType);
    nlohmann::ordered_json medals = nlohmann::ordered_json::array();
    for (MedalType m : root->GetStackedMedals()) medals.push_back(MedalText(m));
    j["medals"] = medals;
    j["runs"] = runs;
    j["coins"] = GamePrefs::Coin();
    j["sim_seconds"] = simSeconds;
    Write(j.dump());
  }
  // Updated on every frame, so a screen that stays up is one win and the next needs it hidden
  // first.
  wonShown_ = shown;
}

void SimReport::Summary(double simSeconds, double wallSeconds) {
  nlohmann::ordered_json j;
  j["event"] = "summary";
  j["levels_won"] = levelsWon_;
  j["runs"] = runs_;
  j["sim_seconds"] = simSeconds;
  j["wall_seconds"] = wallSeconds;
  Write(j.dump());
}
