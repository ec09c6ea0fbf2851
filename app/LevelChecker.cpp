/*
 * Walks the levels named in two book files and turns what it finds into Problem records, carrying
 * on to the next level after a bad one. Book reads the lists and hands their entries to Level,
 * which loads the level's settings, looks up its formation, builds the map as live game objects,
 * runs the order, jump and overlap tests and destroys the map again. CheckFlight holds the
 * arithmetic of a single jump, so it can be asked without a map. Main sets the content root,
 * starts the engine and registers the templates before any checking, then prints the records as
 * JSON lines.
 */
#include "app/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/AppTemplates.h"
#include "cheer/CheerRig.h"
#include "cheer/CheerRigConfig.h"
#include "cheer/FlipPlanner.h"
#include "cheer/TrajectoryCalculator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "game/GameConfig.h"
#include "game/Level.h"
#include "track/EnvironmentConfig.h"
#include "track/Ground.h"
#include "track/LevelMap.h"
#include "track/LevelMapLoader.h"
#include "track/StackConfigItem.h"
#include "track/StackResources.h"
#include "track/TrackObject.h"

using engine::Vector3;

namespace {

// A flip jump aimed at a point arrives one unit above it (the rig's aim).
const Vector3 kAimAbove(0, 1, 0);

std::string Describe(const Vector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

// Where a problem was found. The index is the zero-based position in its list, and map stays empty
// until the level's own JSON has been read, so a missing_level record carries no map name.
struct LevelRef {
  std::string book;
  std::string type;
  int index = 0;
  std::string name;
  std::string map;
};

class Checker {
 public:
  std::vector<LevelChecker::Problem> problems;

  // A book that can't be read gives one problem under its own name, and none of its levels are
  // visited. A list that is absent or not an array simply adds no levels.
  void Book(const std::string& bookName) {
    const std::string rel = "resources/" + bookName + ".json";
    std::string error;
    auto json = engine::Resources::Exists(rel) ? engine::Resources::LoadJson(rel, &error) : std::nullopt;
    if (!json || !json->is_object()) {
      Add({bookName, "normal", 0, bookName, ""}, "missing_level",
          "the book " + engine::Resources::PathOf(rel) + " is missing or malformed");
      return;
    }
    for (const char* list : {"levels", "bonusLevels"}) {
      const bool bonus = std::strcmp(list, "bonusLevels") == 0;
      if (!json->contains(list) || !(*json)[list].is_array()) continue;
      const auto& names = (*json)[list];
      // The index restarts at 0 for the second list, so type and index are needed together to find
      // a level. An entry that isn't a string becomes an empty name, which Level reports as
      // missing_level at the right index.
      for (size_t i = 0; i < names.size(); ++i)
        Level({bookName, bonus ? "bonus" : "normal", static_cast<int>(i),
               names[i].is_string() ? names[i].get<std::string>() : std::string(), ""});
    }
  }

 private:
  // The braces fill Problem in the order it declares its fields, all the strings first and level
  // last, which is why the index moves to the end here.
  void Add(const LevelRef& ref, const char* problem, const std::string& detail) {
    problems.push_back({ref.book, ref.type, ref.name, ref.map, problem, detail, ref.index});
  }

  // Takes its own copy of the reference because the map name is filled in on the way. Without a
  // level asset or a map there is nothing further to test, so those cases return; a missing
  // formation only skips the jump and overlap tests.
  void Level(LevelRef ref) {
    const std::string rel = "levels/" + ref.name + ".json";
    std::string error;
    auto json = engine::Resources::Exists(rel) ? engine::Resources::LoadJson(rel, &error) : std::nullopt;
    if (ref.name.empty() || !json || !json->is_object()) {
      Add(ref, "missing_level", "no level asset " + engine::Resources::PathOf(rel));
      return;
    }
    // An absent key gives its default: an empty name, which is then looked up like any other, or
    // three required places.
    const std::string mapName = json->value("map", std::string());
    ref.map = mapName;
    const std::string formationName = json->value("stackConfigItem", std::string());
    const int require = json->value("stackRequire", 3);

    // The formation must be named exactly: an unknown name silently plays the first one.
    const StackResources* stacks = StackResources::Instance();
    // The loop runs on after a match, so of two formations with the same name the later one is
    // used.
    std::shared_ptr<StackConfigItem> formation;
    if (stacks)
      for (const auto& f : stacks->stackItems)
        if (f && f->stackName == formationName) formation = f;
    // A formation with no places counts as missing too, since there would be nothing to jump to.
    if (!formation || formation->Count() == 0)
      Add(ref, "missing_formation", "no formation named '" + formationName + "' in StackResources");

    const LevelMapLoader::MapData* data = LevelMapLoader::Data(mapName);
    if (!data) {
      Add(ref, "missing_map", "no map '" + mapName + "' at " + engine::Resources::PathOf("maps/" + mapName + ".json"));
      return;
    }
    // Remembers the types already reported, so five objects of one unknown type give a single
    // problem for the level. An object without a type is looked up under the empty name.
    std::set<std::string> unknown;
    if (data->json.contains("objects") && data->json["objects"].is_array())
      for (const auto& o : data->json["objects"]) {
        const std::string type = o.is_object() ? o.value("type", std::string()) : std::string();
        if (!engine::Templates::Has(type) && unknown.insert(type).second)
          Add(ref, "unknown_template", "the map places '" + type + "', which no template makes");
      }

    // From here on each way out of the method destroys what was built, so the maps of the levels
    // don't pile up while the books are walked.
    engine::GameObject* go = LevelMapLoader::Instantiate(mapName, nullptr);
    LevelMap* map = go ? go->GetComponent<LevelMap>() : nullptr;
    if (!map) {
      Add(ref, "missing_map", "the map '" + mapName + "' builds no level map");
      if (go) engine::DestroyImmediate(go);
      return;
    }
    TrackOrder(ref, *map);
    const bool bonus = ref.type == "bonus";
    if (formation && formation->Count() > 0) {
      Jumps(ref, *map, *formation, require, bonus);
      Overlaps(ref, *map, *formation);
    }
    engine::DestroyImmediate(go);
  }

  // Compares each live object with the live one before it; an equal z counts as out of order. The
  // reference moves on even after a problem: with z values 0, 10, 5, 7 the 5 is reported against
  // the 10, and the 7 then passes against the 5.
  void TrackOrder(const LevelRef& ref, LevelMap& map) {
    const TrackObject* last = nullptr;
    for (const auto& t : map.trackObjects) {
      const TrackObject* obj = t.Get();
      if (!obj) continue;
      if (last && obj->GetTransform().Position().z <= last->GetTransform().Position().z)
        Add(ref, "track_order",
            fmt::format("'{}' at z {:.2f} comes after '{}' at z {:.2f}", obj->GetGameObject().Name(),
                        obj->GetTransform().Position().z, last->GetGameObject().Name(), last->GetTransform().Position().z));
      last = obj;
    }
  }

  // Follows the run as a chain of flights: from the flip start into the first track object, from
  // each object's exit into the next, and from the last exit to the formation places. With no
  // track objects the places are tried straight from the flip start.
  void Jumps(const LevelRef& ref, LevelMap& map, const StackConfigItem& formation, int require, bool bonus) {
    const EnvironmentConfig* env = EnvironmentConfig::Instance();
    const EnvironmentConfig envDefaults;
    const GameConfig* gameConfig = GameConfig::Instance();
    const GameConfig gameDefaults;
    const CheerRigConfig* rigConfig = CheerRigConfig::Instance();
    const CheerRigConfig rigDefaults;
    const CheerRigConfig& rig = rigConfig ? *rigConfig : rigDefaults;
    const GameConfig& gc = gameConfig ? *gameConfig : gameDefaults;

    // The level's gravity and spin, as the level root sets them up.
    float scale = 1.0f;
    // Only normal levels at index 0 and 1 have their gravity scaled; the others and all bonus
    // levels keep 1.
    if (!bonus && ref.index <= 1) scale = gc.GetDifficultyScale(ref.index);
    // CheckFlight wants a magnitude, so the sign of the configured gravity is dropped here.
    const float gravity = std::fabs((bonus ? (env ? env : &envDefaults)->bonusGravity
                                           : (env ? env : &envDefaults)->defaultGravity) * scale);
    // Height goes with speed squared over gravity, so the root keeps the jump as high under scaled
    // gravity: a scale of 0.81 gives 0.9 of the power, and 0.9 squared over 0.81 is 1 again.
    const float power = (bonus ? rig.flipPowerBonus : rig.flipPower) * std::sqrt(scale);
    const FlipPlanner::Params planner;
    // Spin grows in proportion to flip power: at the planner's reference power it is exactly
    // holdSpinDegPerSec, at half that power half of it.
    const float spin = planner.holdSpinDegPerSec * power / planner.referencePower;

    auto check = [&](const Vector3& from, const Vector3& to, int jumped, const std::string& what) {
      LevelChecker::Flight f;
      f.from = from;
      f.to = to;
      f.gravity = gravity;
      // Only the distance along the ground sets the height of a bonus jump, so the climb or drop
      // to the target is taken out first. Normal jumps ignore this distance and use the level
      // index and the jumps made so far.
      Vector3 flat = to - from;
      flat.y = 0;
      f.apexHeight = bonus ? CheerRig::BonusFlipJumpHeight(flat.Magnitude())
                           : CheerRig::FlipJumpHeight(ref.index, rig.flipJumpBase, rig.flipFlipAdd, 0, jumped);
      f.spinDegPerSec = spin;
      f.kickSeconds = CheerRig::TakeOffKickSeconds;
      const std::string why = LevelChecker::CheckFlight(f);
      if (!why.empty()) Add(ref, "unreachable_jump", what + ": " + why);
    };

    // The flip start is stored in the map's own space and has to become a world position. This
    // first launch starts at hip height; later ones start from an exit point raised by kAimAbove.
    Vector3 from = map.GetTransform().TransformPoint(map.localFlipStart()) + Vector3(0, LevelChecker::TakeOffHipHeight, 0);
    std::string fromName = "the flip start";
    int jumped = 0;
    for (const auto& t : map.trackObjects) {
      const TrackObject* obj = t.Get();
      if (!obj) continue;
      // The increment comes after the value is passed, so the first object is checked with 0
      // earlier jumps. After two objects the stack places below are checked with 2.
      check(from, obj->JumpIn() + kAimAbove, jumped++, fromName + " to '" + obj->GetGameObject().Name() + "'");
      from = obj->JumpOut() + kAimAbove;
      fromName = "'" + obj->GetGameObject().Name() + "'";
    }
    // Every place the player fills (the top ones; the others are pre-filled).
    const int count = formation.Count();
    // The required number is held between 1 and the number of places. With 6 places, a requirement
    // of 3 leaves slots 3 to 5 to check, 0 is taken as 1 and leaves slot 5, and 9 is cut to 6 and
    // checks them all.
    const int free = std::max(0, count - std::min(std::max(require, 1), count));
    for (int slot = free; slot < count; ++slot)
      check(from, map.GetStackPosition(formation, slot) + kAimAbove, jumped,
            fromName + fmt::format(" to stack place {}", slot));
  }

  // Tests the box of a standing body at each formation place, pre-filled ones included, against
  // the bounds of the map's solid colliders. Disabled colliders and triggers are left out, as they
  // don't hold a body back.
  void Overlaps(const LevelRef& ref, LevelMap& map, const StackConfigItem& formation) {
    std::vector<engine::Collider*> solids;
    for (engine::Collider* c : map.GetGameObject().GetComponentsInChildren<engine::Collider>(false)) {
      if (!c->IsActiveAndEnabled() || c->IsTrigger()) continue;
      if (c->GetGameObject().GetComponentInParent<Ground>()) continue;  // the stack stands on it
      solids.push_back(c);
    }
    for (int slot = 0; slot < formation.Count(); ++slot) {
      const Vector3 foot = map.GetStackPosition(formation, slot);
      const float w = LevelChecker::BodyHalfWidth;
      // The box begins 0.05 above the foot, so a surface the body merely stands on isn't taken for
      // an overlap. A foot at y 2 gives a box from 2.05 to 3.8.
      const Vector3 mn = foot + Vector3(-w, 0.05f, -w), mx = foot + Vector3(w, LevelChecker::BodyHeight, w);
      for (engine::Collider* c : solids) {
        const engine::Bounds b = c->Bounds();
        const Vector3 bmn = b.Min(), bmx = b.Max();
        // Two boxes are apart as soon as one axis separates them. The comparisons include
        // equality, so faces that only touch don't count.
        if (mx.x <= bmn.x || mn.x >= bmx.x || mx.y <= bmn.y || mn.y >= bmx.y || mx.z <= bmn.z || mn.z >= bmx.z) continue;
        engine::Transform* owner = &c->GetTransform();
        // Climbs from the collider to the object placed directly under the track or environment
        // parent, so the message names that object and not some inner piece of it. A collider
        // outside both climbs to its root.
        while (owner->Parent() && owner->Parent() != map.trackParent && owner->Parent() != map.envParent)
          owner = owner->Parent();
        Add(ref, "formation_overlap",
            fmt::format("stack place {} at {} overlaps '{}'", slot, Describe(foot), owner->GetGameObject().Name()));
      }
    }
  }
};

}  // namespace

// Only z decides what is ahead; a target level with the launch is refused as well as one behind
// it.
std::string LevelChecker::CheckFlight(const Flight& f) {
  if (f.to.z - f.from.z <= 0.0f)
    return fmt::format("the target {} is not ahead of the launch at {}", Describe(f.to), Describe(f.from));
  float time = 0;
  // Only the flight time written to the last argument is used here, not the velocity.
  TrajectoryCalculator::CalculateStartVelocity(f.from, f.to, f.apexHeight, f.gravity, time);
  // The kick comes on top of a full turn: with the defaults, 360 / 800 + 0.125 is 0.575 s. Without
  // any spin the turn takes forever, so no flight is long enough.
  const float oneTurn = f.kickSeconds + (f.spinDegPerSec > 0 ? 360.0f / f.spinDegPerSec : INFINITY);
  // Written as a negated test so that a time that is not a number fails as well.
  if (!(time >= oneTurn))
    return fmt::format("the flight lasts {:.2f} s, less than the {:.2f} s one whole flip takes", time, oneTurn);
  return {};
}

// Templates have to be registered before this is called, as Main does, because Level reports the
// types that engine::Templates doesn't have.
std::vector<LevelChecker::Problem> LevelChecker::CheckBooks() {
  Checker checker;
  for (const char* book : {"GameBook", "GameBook_Pool"}) checker.Book(book);
  return checker.problems;
}

std::string LevelChecker::ToJson(const Problem& p) {
  // The ordered variant writes the keys in the order they are added, where the plain json type
  // would sort them.
  nlohmann::ordered_json j;
  j["event"] = "level_problem";
  j["book"] = p.book;
  j["type"] = p.type;
  j["level"] = p.level;
  j["name"] = p.name;
  j["map"] = p.map;
  j["problem"] = p.problem;
  j["detail"] = p.detail;
  return j.dump();
}

// Returns 2 for arguments it can't use, before anything is loaded. A --content with no directory
// after it ends up there too.
int LevelChecker::Main(int argc, char** argv, std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--check-levels") continue;
    if (flag == "--content" && i + 1 < argc) {
      engine::Resources::SetRoot(argv[++i]);
      continue;
    }
    std::fprintf(stderr, "tumblora-sim: --check-levels takes only --content DIR, not '%s'\n", flag.c_str());
    return 2;
  }
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  engine::Engine engine;
  AppTemplates::Register();
  const std::vector<Problem> problems = CheckBooks();
  // A set, so a level listed twice or in both books counts once. Names come from the lists alone,
  // so a level whose asset is missing is still counted.
  std::set<std::string> levels;
  for (const char* book : {"GameBook", "GameBook_Pool"}) {
    std::string error;
    auto json = engine::Resources::Exists(std::string("resources/") + book + ".json")
                    ? engine::Resources::LoadJson(std::string("resources/") + book + ".json", &error)
                    : std::nullopt;
    if (json && json->is_object())
      for (const char* list : {"levels", "bonusLevels"})
        if (json->contains(list) && (*json)[list].is_array())
          for (const auto& n : (*json)[list])
            if (n.is_string()) levels.insert(n.get<std::string>());
  }
  for (const Problem& p : problems) std::fprintf(out, "%s\n", ToJson(p).c_str());
  nlohmann::ordered_json summary;
  summary["event"] = "check_summary";
  // Has to change together with the two book lists, the one above and the one in CheckBooks.
  summary["books"] = 2;
  summary["levels"] = levels.size();
  summary["problems"] = problems.size();
  std::fprintf(out, "%s\n", summary.dump().c_str());
  std::fflush(out);
  return problems.empty() ? 0 : 1;
}
