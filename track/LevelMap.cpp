/*
 * Passes the spawn and new-cheerleader hooks on to the level objects below the map, and works out
 * stack and flip positions in map space. The hooks walk a list cached at first use, while
 * trackObjects is a separate list that RefreshObjects fills and GetNextTrackObject reads.
 */
#include "track/LevelMap.h"

#include <algorithm>

#include "cheer/CheerRigConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "track/IndicatorLine.h"
#include "track/StackConfigItem.h"
#include "track/TrackObject.h"

namespace {
// Compares Z relative to each object's own parent; objects at equal Z keep the order in which the
// search found them.
template <class T>
void SortByLocalZ(std::vector<T*>& v) {
  std::stable_sort(v.begin(), v.end(), [](const T* a, const T* b) {
    return a->GetTransform().LocalPosition().z < b->GetTransform().LocalPosition().z;
  });
}
}  // namespace

engine::Vector3 LevelMap::StackingBodySize() {
  const CheerRigConfig* c = CheerRigConfig::Instance();
  return c ? c->stackingBodySize : engine::Vector3(0, 1.9f, 1.07f);
}

float LevelMap::RunDistance() {
  const CheerRigConfig* c = CheerRigConfig::Instance();
  return c ? c->RunDistance() : DefaultRunDistance;
}

engine::Vector3 LevelMap::localFlipStart() const { return localStart + engine::Vector3(0, 0, 1) * RunDistance(); }

const std::vector<engine::Ref<LevelObject>>& LevelMap::allObjects() {
  if (!_allObject) {
    std::vector<LevelObject*> found = GetGameObject().GetComponentsInChildren<LevelObject>(false);
    // The map is a level object too, so the search can return it. Left in, OnSpawned and
    // OnNewCheer would call themselves without end.
    found.erase(std::remove(found.begin(), found.end(), static_cast<LevelObject*>(this)), found.end());
    SortByLocalZ(found);
    _allObject.emplace();
    for (LevelObject* o : found) _allObject->emplace_back(o);
  }
  return *_allObject;
}

void LevelMap::OnSpawned() {
  // Copy: a hook may create objects, and the cache must stay as it was first taken.
  const std::vector<engine::Ref<LevelObject>> objects = allObjects();
  for (const auto& ref : objects) {
    LevelObject* o = ref.Get();
    // The cached list is never rebuilt, so an object destroyed since then shows up here as null.
    if (!o) continue;
    // Set before the hook, so the object's own spawn code can already use its level root.
    o->levelRoot = levelRoot;
    o->OnSpawned();
  }
}

void LevelMap::OnNewCheer() {
  const std::vector<engine::Ref<LevelObject>> objects = allObjects();
  for (const auto& ref : objects)
    if (LevelObject* o = ref.Get()) o->OnNewCheer();
}

int LevelMap::GetMaxStackCount(const StackConfigItem& stackConfig) const { return stackConfig.Count(); }

engine::Vector3 LevelMap::GetStackPosition(const StackConfigItem& stackConfig, int stackIndex) const {
  const engine::Vector3 local = stackConfig.GetLocalStackPosition(stackIndex, localStackNearest, StackingBodySize());
  return GetTransform().TransformPoint(local);
}

TrackObject* LevelMap::GetNextTrackObject(const TrackObject* obj) const {
  for (size_t i = 0; i < trackObjects.size(); ++i) {
    // The check on obj keeps a null argument from matching an entry whose object is gone.
    if (trackObjects[i].Get() == obj && obj) return i + 1 < trackObjects.size() ? trackObjects[i + 1].Get() : nullptr;
  }
  return nullptr;
}

void LevelMap::RefreshObjects() {
  if (!retainTrackObjects && trackParent) {
    std::vector<TrackObject*> found = trackParent->GetGameObject().GetComponentsInChildren<TrackObject>(false);
    SortByLocalZ(found);
    trackObjects.clear();
    for (TrackObject* t : found) trackObjects.emplace_back(t);
  }
  for (IndicatorLine* line : GetGameObject().GetComponentsInChildren<IndicatorLine>(false)) {
    engine::Transform& t = line->GetTransform();
    if (line->indicating == IndicatorLine::Indicating::FlipStart) {
      t.SetPosition(GetTransform().TransformPoint(localFlipStart()));
    } else if (line->indicating == IndicatorLine::Indicating::Start) {
      t.SetPosition(GetTransform().TransformPoint(localStart));
      // Once inactive, the line is skipped by later searches for active objects, so another
      // refresh will not move it again.
      line->GetGameObject().SetActive(false);
    }
  }
}

bool LevelMap::FindProblem() const {
  // Sorting compares local Z across both holders, which makes sense only while both sit at the
  // map's origin.
  const bool off = (envParent && envParent->LocalPosition() != engine::Vector3(0, 0, 0)) ||
                   (trackParent && trackParent->LocalPosition() != engine::Vector3(0, 0, 0));
  if (off) engine::Log::Message(GetGameObject().Name());
  return off;
}
