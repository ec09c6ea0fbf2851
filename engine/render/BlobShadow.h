#pragma once
// A soft round shadow on the ground straight below its object: cheap, and enough to show where a
// flying body will come down. It shrinks and fades as the object rises.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class BlobShadow : public Component {
 public:
  float size = 0.8f;           // diameter on the ground, object standing on it
  float opacity = 0.35f;
  float groundHeight = 0.0f;   // world Y of the surface it falls on
  float fadeHeight = 6.0f;     // height above the ground where it has shrunk to half and gone

  struct Placement {
    Vector3 center;  // on the ground
    float diameter = 0;
    float alpha = 0;  // 0: nothing to draw
  };
  // Where and how strongly to draw it now.
  Placement Compute() const;
};

}  // namespace engine
