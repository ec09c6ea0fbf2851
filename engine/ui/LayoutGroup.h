#pragma once
// Arranges the active children of its object in a row (HorizontalLayout) or a column
// (VerticalLayout), in sibling order, inside its rect less the padding. Children marked
// ignoreLayout, inactive ones and ones without a RectTransform are skipped.
//
// Each child keeps its own size unless the group controls it: childControlWidth/Height with
// childForceExpand on the main axis shares the free length equally, and on the cross axis
// childControl makes the child as wide (tall) as the padded rect. The row as a whole, and each child
// across it, is placed by childAlignment. The group sets each child's anchors to its own top-left
// corner and places the child's rect; pivots are kept.
//
// fitToContent resizes the group along its main axis to fit the row (padding, children, spacing), as
// a scroll view's content needs; its anchors and pivot decide which way it grows.
//
// The UI system lays out every group whose canvas changed (before touches are tested and in
// LateUpdate); ForceRebuild() does it now for this group and every group below it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool fitToContent = false;

  bool IsHorizontal() const { return horizontal_; }
  void ForceRebuild();
  // The group's own size along its main axis if it fitted its content (children's current sizes).
  float PreferredMainSize() const;
  // One pass over this group only (children of the row keep their own layout).
  void Arrange();
  // The fields above (and the children's ignoreLayout) differ from the last call's (the UI system
  // asks every pass, as they are set directly).
  bool LayoutInputsChanged();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit LayoutGroup(bool horizontal) : horizontal_(horizontal) {}

 private:
  bool horizontal_;
  std::vector<float> lastInputs_;
};

}  // namespace engine
