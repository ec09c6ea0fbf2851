#pragma once
// Base of the cheerleader's own components (the rig): finds the owning cheerleader among the parents
// on first use and keeps it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Cheerleader;

class CheerSub : public engine::Component {
 public:
  Cheerleader* GetCheerleader();

 private:
  engine::Ref<Cheerleader> cheer_;
};
