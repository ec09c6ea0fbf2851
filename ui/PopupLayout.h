#pragma once
// The layout of the popups at the 1080 x 1920 reference: the dimming background and every dialog
// (skip offer, daily coin, tomorrow, notification question, settings), each a full-screen popup
// holding a cream card with a ribbon title, so the whole card pops in and out about the centre.
namespace engine {
class Transform;
class RectTransform;
}  // namespace engine
namespace Corvane {
class PopupManager;
}

class PopupLayout {
 public:
  PopupLayout() = delete;
  // The manager with its popups under `parent`; built inactive, the caller activates the tree.
  static Corvane::PopupManager* Build(engine::Transform* parent);
  // A card with a ribbon title under a popup's root; returns the card to put the content on.
  static engine::RectTransform* Card(engine::Transform* popup, float width, float height, const char* title);
};
