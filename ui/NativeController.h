#pragma once
// The native campaign view on the pre-play screen: a card (image and border) that the SDK fills
// with its campaign. The card shows when the SDK says the campaign will show and hides when it
// will hide; ToggleNative asks the SDK for either.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class GameObject;
class NativeCampaignPlayer;
}  // namespace engine

class NativeController : public engine::Component {
 public:
  static constexpr const char* Placement = "mainScreen";

  engine::Ref<engine::Image> image;
  engine::Ref<engine::GameObject> border;
  engine::Ref<engine::NativeCampaignPlayer> videoPlayer;
  std::string editorVideo;

  void ToggleNative(bool show);
  bool IsShowing() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void SetVisible(bool on);
  engine::Event<>::Token showToken_ = 0, hideToken_ = 0;
};
