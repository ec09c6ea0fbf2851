/*
 * Turns a map's JSON into a tree of live objects, in two stages. Data parses and caches the file,
 * and Instantiate builds a fresh map from it: settings first, then each placed object, then
 * activation, and last the order of the track objects. Map objects come from templates looked up
 * by type, with an optional function per type that reads their parameters. Bad entries are
 * reported and skipped, so one mistake does not lose the rest of the map.
 */
#include "track/LevelMapLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "track/LevelMap.h"
#include "track/SimpleDecoration.h"
#include "track/TrackObject.h"

namespace {

// Created at first use, so templates can be registered from static initialisers in other source
// files, whatever order those run in.
std::map<std::string, LevelMapLoader::ParamFn>& ParamRegistry() {
  static std::map<std::string, LevelMapLoader::ParamFn> registry;
  return registry;
}

std::map<std::string, std::unique_ptr<LevelMapLoader::MapData>>& Cache() {
  static std::map<std::string, std::unique_ptr<LevelMapLoader::MapData>> cache;
  return cache;
}

// Reads the map's own settings into the component.
void ReadSettings(engine::JsonReader& r, LevelMap& map) {
  r.ReadEnum("theme", map.theme, ThemeEnumStatic::Names());
  r.Read("localStart", map.localStart);
  r.Read("localStackNearest", map.localStackNearest);
  r.Read("retainTrackObjects", map.retainTrackObjects);
  r.Read("comments", map.comments);
  r.Read("groundDustThumpFX", map.groundDustThumpFX);
  r.Read("groundDustSlideFX", map.groundDustSlideFX);
}

void PlaceObject(const nlohmann::json& entry, engine::JsonReader& r, const std::string& file, LevelMap& map,
                 std::map<std::string, TrackObject*>& named) {
  std::string type;
  if (!r.Read("type", type) || type.empty()) {
    r.Fail("an object with a \"type\"");
    return;
  }
  if (!engine::Templates::Has(type)) {
    engine::Log::Error(file + ": unknown object template '" + type + "'; skipped");
    return;
  }
  std::string parentName;
  r.Read("parent", parentName);
  // Built under the track holder first, because only the finished object shows whether it is a
  // decoration and so belongs under the scenery by default.
  engine::GameObject* go = engine::Templates::Instantiate(type, map.trackParent);
  if (!go) return;
  const bool decoration = go->GetComponent<SimpleDecoration>() != nullptr;
  if (parentName == "env" || (parentName.empty() && decoration))
    go->GetTransform().SetParent(map.envParent, false);

  std::string name;
  if (r.Read("name", name)) go->SetName(name);
  engine::Vector3 position{}, rotation{}, scale{1, 1, 1};
  r.Read("position", position);
  r.Read("rotation", rotation);
  r.Read("scale", scale);
  // Applied after the parent is settled, so the authored values are relative to the final holder.
  go->GetTransform().SetLocalPosition(position);
  go->GetTransform().SetLocalEulerAngles(rotation);
  go->GetTransform().SetLocalScale(scale);

  if (entry.contains("params")) {
    engine::JsonReader params(entry.at("params"), file, "objects." + name + ".params");
    if (entry.at("params").is_object()) {
      bool active = true;
      params.Read("active", active);
      if (auto* track = go->GetComponent<TrackObject>()) params.Read("jumpIn", track->localJumpIn);
      auto it = ParamRegistry().find(type);
      if (it != ParamRegistry().end() && it->second) it->second(*go, params);
      if (auto* deco = go->GetComponent<SimpleDecoration>()) {
        std::string variation;
        if (params.Read("variation", variation) && !deco->SetVariation(variation))
          engine::Log::Warning(file + ": decoration '" + type + "' has no variation '" + variation + "'");
      }
      // Done last, after the parameters are applied. An inactive object is left out of the sort by
      // Z, yet an explicit trackObjects list can still name it.
      if (!active) go->SetActive(false);
    } else {
      params.Fail("an object");
    }
  }
  // Only track objects are recorded. When two share a name, the later one replaces the earlier for
  // the trackObjects list.
  if (!name.empty())
    if (auto* track = go->GetComponent<TrackObject>()) named[name] = track;
}

}  // namespace

// Without a parameter function, one registered earlier for the same type stays in force.
void LevelMapLoader::RegisterTemplate(const std::string& type, Factory make, ParamFn params) {
  engine::Templates::Register(type, std::move(make));
  if (params) RegisterParams(type, std::move(params));
}

void LevelMapLoader::RegisterParams(const std::string& type, ParamFn fn) { ParamRegistry()[type] = std::move(fn); }

// Destroys the parsed maps, so pointers obtained from Data before this call must not be used
// afterwards.
void LevelMapLoader::ClearCache() { Cache().clear(); }

const LevelMapLoader::MapData* LevelMapLoader::Data(const std::string& mapName) {
  auto& cache = Cache();
  auto it = cache.find(mapName);
  // The stored pointer may be null, which is the remembered answer for a map that failed to load.
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<MapData> data;
  const std::string rel = "maps/" + mapName + ".json";
  if (mapName.empty()) {
    // Nothing to load.
  } else if (!engine::Resources::Exists(rel)) {
    engine::Log::Warning("Map '" + mapName + "' not found at " + engine::Resources::PathOf(rel));
  } else {
    std::string error;
    auto json = engine::Resources::LoadJson(rel, &error);
    if (!json || !json->is_object()) {
      engine::Log::Error(json ? engine::Resources::PathOf(rel) + ": a map should be an object" : error);
    } else {
      data = std::make_unique<MapData>();
      data->name = mapName;
      data->json = std::move(*json);
      engine::JsonReader r(data->json, engine::Resources::PathOf(rel));
      r.ReadEnum("theme", data->theme, ThemeEnumStatic::Names());
      // Looks at the type alone, so a pool placed with "active" set to false still counts.
      if (data->json.contains("objects") && data->json["objects"].is_array())
        for (const auto& o : data->json["objects"])
          if (o.is_object() && o.contains("type") && o["type"] == "Pool") data->hasPool = true;
    }
  }
  const MapData* raw = data.get();
  cache[mapName] = std::move(data);  // a missing map is remembered too, so it warns once
  return raw;
}

engine::GameObject* LevelMapLoader::Instantiate(const std::string& mapName, engine::Transform* parent) {
  const std::string templateName = TemplatePrefix + mapName;
  // A map registered in code is returned as its template built it; none of the steps below, such
  // as the track object refresh, run for it.
  if (engine::Templates::Has(templateName)) return engine::Templates::Instantiate(templateName, parent);

  const MapData* data = Data(mapName);
  if (!data) return nullptr;
  const std::string file = engine::Resources::PathOf("maps/" + mapName + ".json");

  // Built inactive so every object wakes with its parameters already set.
  engine::GameObject* root = engine::GameObject::Create("Map " + mapName, parent, false);
  auto* map = root->AddComponent<LevelMap>();
  map->envParent = &engine::GameObject::Create("Env", &root->GetTransform())->GetTransform();
  map->trackParent = &engine::GameObject::Create("Track", &root->GetTransform())->GetTransform();

  engine::JsonReader r(data->json, file);
  ReadSettings(r, *map);

  std::map<std::string, TrackObject*> named;
  if (data->json.contains("objects")) {
    const nlohmann::json& objects = data->json.at("objects");
    if (!objects.is_array()) {
      engine::JsonReader o(objects, file, "objects");
      o.Fail("an array");
    } else {
      for (size_t i = 0; i < objects.size(); ++i) {
        engine::JsonReader o(objects[i], file, "objects[" + std::to_string(i) + "]");
        if (!objects[i].is_object()) {
          o.Fail("an object");
          // Only this entry is dropped; the loop goes on with the next one.
          continue;
        }
        PlaceObject(objects[i], o, file, *map, named);
      }
    }
  }

  // Must come before RefreshObjects, whose searches take active objects only and would find none
  // below an inactive root.
  root->SetActive(true);

  std::vector<std::string> order;
  // Names are resolved in list order: ["T2", "T1"] puts T2 first even if T1 has the smaller Z. An
  // unknown name is logged and left out, and the others close up.
  if (r.Read("trackObjects", order)) {
    map->trackObjects.clear();
    for (const std::string& n : order) {
      auto it = named.find(n);
      if (it == named.end()) {
        engine::Log::Error(file + ": trackObjects names '" + n + "', which is no track object of the map");
        continue;
      }
      map->trackObjects.emplace_back(it->second);
    }
    // An explicit order is the authored order.
    map->retainTrackObjects = true;
  }
  // Runs after the flag above is set; otherwise the sort by Z would overwrite the explicit order.
  // It also places the indicator lines, so it is needed in both cases.
  map->RefreshObjects();
  map->FindProblem();
  return root;
}
