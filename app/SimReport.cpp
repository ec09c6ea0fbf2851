#include "app/SimReport.h"

#include <cctype>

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
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
const char* TypeText(LevelType t) { return t == LevelType::Bonus ? "bonus" : "normal"; }
}  // namespace

void SimReport::AfterFrame(double simSeconds) {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  Cheerleader* cheer = root ? root->currentCheerleader.Get() : nullptr;
  if (cheer && cheer != reportedCheer_ && cheer->spawnType != Cheerleader::SpawnType::Rewarded) {
    const bool stacked = CheerStatus::IsStacked(cheer);
    const bool crashed = !stacked && (cheer->hasCrashed || CheerStatus::IsFallen(cheer));
    if (stacked || crashed) {
      reportedCheer_ = cheer;
      ++runs_;
      ++runInLevel_;
      nlohmann::ordered_json j;
      j["event"] = "run";
      j["level"] = root->levelIndex;
      j["type"] = TypeText(root->levelType);
      j["run"] = runInLevel_;
      j["result"] = stacked ? "stacked" : "crashed";
      j["flips"] = cheer->flips();
      j["medal"] = stacked ? Lower(MedalTypeName(cheer->medal)) : "none";
      // Where her hip was when the run was decided, to the last bit: two machines that agree here
      // simulated the same flight, not merely the same outcome.
      if (const CheerBodypart* hip = cheer->hip()) {
        const engine::Vector3 p = hip->GetTransform().Position();
        j["hip"] = {p.x, p.y, p.z};
      }
      std::fprintf(out_, "%s\n", j.dump().c_str());
      std::fflush(out_);
    }
  }
  GameWonUI* won = GameWonUI::Current();
  GameWonBonusUI* bonus = GameWonBonusUI::Current();
  const bool shown = (won && won->IsShown()) || (bonus && bonus->IsShown());
  if (shown && !wonShown_ && root) {
    ++levelsWon_;
    runInLevel_ = 0;
    nlohmann::ordered_json j;
    j["event"] = "level";
    j["level"] = root->levelIndex;
    j["type"] = TypeText(root->levelType);
    nlohmann::ordered_json medals = nlohmann::ordered_json::array();
    for (MedalType m : root->GetStackedMedals()) medals.push_back(Lower(MedalTypeName(m)));
    j["medals"] = medals;
    j["coins"] = GamePrefs::Coin();
    j["sim_seconds"] = simSeconds;
    std::fprintf(out_, "%s\n", j.dump().c_str());
    std::fflush(out_);
  }
  wonShown_ = shown;
}

void SimReport::Summary(double simSeconds, double wallSeconds) {
  nlohmann::ordered_json j;
  j["event"] = "summary";
  j["levels_won"] = levelsWon_;
  j["runs"] = runs_;
  j["sim_seconds"] = simSeconds;
  j["wall_seconds"] = wallSeconds;
  std::fprintf(out_, "%s\n", j.dump().c_str());
  std::fflush(out_);
}
