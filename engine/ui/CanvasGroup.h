#pragma once
// Opacity and touch control for a whole subtree.
//   alpha           multiplies the colour alpha of every graphic below (groups multiply up the tree,
//                   stopped by a group with ignoreParentGroups)
//   interactable    false: the buttons below do not react
//   blocksRaycasts  false: the graphics below are not hit, so touches go through to what lies under
//                   them (an invisible group still blocks while this is true)
// A disabled CanvasGroup component has no effect.
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float Alpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }

  // Combined values for an object: product of the alphas, and-ed flags, from the object up to its
  // root (or the first group that ignores its parents).
  static float EffectiveAlpha(const GameObject& go);
  static bool EffectiveInteractable(const GameObject& go);
  static bool EffectiveBlocksRaycasts(const GameObject& go);
};

}  // namespace engine
