#pragma once
// The native campaign card of the pre-play screen: the SDK's campaign picture framed by a border
// with its "Sponsored" caption, shown and hidden by the SDK's native-view events, and the
// toggler that asks for it while the pre-play screen is up.
namespace engine {
class Transform;
}
class NativeController;

class NativeCampaignCard {
 public:
  NativeCampaignCard() = delete;
  // Builds the card under `parent` (a pre-play screen group) and its toggler on `screen`.
  static NativeController* Build(engine::Transform* parent, engine::Transform* screen);
};
