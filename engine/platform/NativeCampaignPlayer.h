#pragma once
// The publisher SDK's native-campaign video player: the component a screen element carries so the
// SDK can play its campaign video in that element's place. The local SDK plays nothing; it keeps
// the clip it was given.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class NativeCampaignPlayer : public Component {
 public:
  // The clip handed over by the screen (a test video in development builds).
  std::string video;
};

}  // namespace engine
