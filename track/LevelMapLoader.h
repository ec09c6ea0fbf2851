#pragma once
// Builds a level map from content/maps/<name>.json: the map's own settings plus a list of placed
// object templates, each with a position, rotation (Euler degrees), scale and parameters.
//
//   {"theme": "Farm", "localStart": [0, 0, 0], "localStackNearest": [0, 0, 34],
//    "retainTrackObjects": false, "trackObjects": ["T1", "T2"], "comments": "...",
//    "objects": [
//      {"type": "Ground", "position": [0, 0, 20], "params": {"size": [14, 1, 90]}},
//      {"type": "Trampoline", "name": "T1", "position": [0, 0, 12]},
//      {"type": "Coin", "position": [0, 2.5, 9], "params": {"active": false}},
//      {"type": "Tree", "parent": "env", "position": [-5, 0, 10], "params": {"variation": "snow"}}]}
//
// Objects go under the map's track holder unless "parent" is "env" (decorations default to env).
// Without "trackObjects" the track objects are ordered by Z; with it they keep that order.
// A map registered in code as the template "Map:<name>" takes precedence over the file.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"
#include "track/LevelMapTheme.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class LevelMapLoader {
 public:
  LevelMapLoader() = delete;

  // What the level book asks of a map without building it.
  struct MapData {
    std::string name;
    LevelMapTheme theme = LevelMapTheme::RunTrack;
    bool hasPool = false;
    nlohmann::json json;
  };

  // Applies a placed object's "params" to the object its template built (before it wakes).
  using ParamFn = std::function<void(engine::GameObject& go, engine::JsonReader& params)>;
  using Factory = std::function<engine::GameObject*(engine::Transform* parent)>;
  // Registers a map object: the template `type` built by `make`, with its "params" read by `params`
  // (may be empty).
  static void RegisterTemplate(const std::string& type, Factory make, ParamFn params = nullptr);
  static void RegisterParams(const std::string& type, ParamFn fn);

  static constexpr const char* TemplatePrefix = "Map:";

  // The parsed file, loaded once per name; null when the file is missing or malformed (logged).
  static const MapData* Data(const std::string& mapName);
  // Builds the map under `parent` (active, at its local origin); null when there is no such map.
  static engine::GameObject* Instantiate(const std::string& mapName, engine::Transform* parent);
  static void ClearCache();
};
