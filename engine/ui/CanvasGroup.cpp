/*
 * Combines the groups on an object and its ancestors into one alpha or one flag, by walking up the
 * parents on each call with nothing cached. Groups of 0.5 and 0.4 give 0.2; an object with no
 * enabled group gets 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Visits every enabled group from the object upwards until one ignores its parents.
template <class F>
void ForEachGroup(const GameObject& go, F&& f) {
  for (const GameObject* g = &go; g; g = g->Parent()) {
    bool stop = false;
    for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
      if (!cg->Enabled()) continue;
      f(*cg);
      // The walk ends only after this object's other groups have counted too.
      if (cg->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1.0f;
  ForEachGroup(go, [&](const CanvasGroup& cg) { a *= cg.alpha; });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& go) {
  bool on = true;
  ForEachGroup(go, [&](const CanvasGroup& cg) { on = on && cg.interactable; });
  return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& go) {
  bool on = true;
  ForEachGroup(go, [&](const CanvasGroup& cg) { on = on && cg.blocksRaycasts; });
  return on;
}

}  // namespace engine
