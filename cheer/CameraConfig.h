#pragma once
// The camera's framings as data: the follow framing, the run-up extra, the shop, the cinematic
// targets, the framing used while she flies, and the kick on a stacking contact. The camera
// controller takes them on Awake; a missing file keeps the controller's own defaults.
#include "engine/core/ConfigAsset.h"
#include "engine/core/Math.h"

class CameraConfig : public engine::ConfigAsset<CameraConfig> {
 public:
  static constexpr const char* ResourceName = "CameraConfig";

  // Pitch (degrees, positive looks down), yaw of the offset (degrees about world up), the offset from
  // the follow point in the yaw-turned frame, and the field of view (degrees; 0: keep the one in use).
  struct Framing {
    float angle = 0.0f;
    float orientation = 0.0f;
    engine::Vector3 offset{};
    float fov = 0.0f;
  };

  Framing follow{18.0f, 0.0f, {0.0f, 4.5f, -9.0f}, 55.0f};
  // Added, times the run-up extra factor (1 at the start line, 0 at take-off).
  Framing standExtra{-6.0f, -12.0f, {0.0f, -1.8f, 3.5f}, 0.0f};
  Framing shopping{6.0f, 15.0f, {0.0f, 1.6f, -4.6f}, 0.0f};
  Framing cinematic{10.0f, 75.0f, {0.0f, 2.5f, -12.0f}, 50.0f};
  // While she flies: three-quarter, from behind and to the side, far enough to keep her whole body
  // (and the spin) in view with the stack ahead in the picture; blended in from take-off and back
  // out once she is on the stack or down.
  Framing flight{12.0f, 36.0f, {0.0f, 3.8f, -10.5f}, 55.0f};
  float flightBlendInSeconds = 0.6f;
  float flightBlendOutSeconds = 0.8f;
  // The kick on a stacking contact: a downward punch of the camera (units) over this many seconds.
  float stackKickDown = 0.35f;
  float stackKickSeconds = 0.3f;
};

// {"angle": 12, "orientation": 36, "offset": [0, 3.8, -10.5], "fov": 55}
void FromJson(engine::JsonReader& r, CameraConfig::Framing& f);
// {"follow": {...}, "standExtra": {...}, "shopping": {...}, "cinematic": {...}, "flight": {...},
//  "flightBlendInSeconds": 0.6, "flightBlendOutSeconds": 0.8, "stackKickDown": 0.35, "stackKickSeconds": 0.3}
void FromJson(engine::JsonReader& r, CameraConfig& c);
