#pragma once
// A wall-clock countdown text: the time left until a target, refreshed once a second of real time
// while enabled. The target is the manual one when set, else the next whole hour (NextHour) or the
// next midnight (Tomorrow), or now (Manual without a target). "Now" is the game's Clock, so tests and
// the headless runner drive it.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/LocalDateTime.h"

namespace Corvane {

class TextSetter;

class DisplayTimer : public engine::Component {
 public:
  enum class Type { Manual = 0, NextHour = 1, Tomorrow = 2 };

  engine::Ref<TextSetter> textSetter;
  // {0} hours, {1} minutes, {2} seconds of the span (hours are whole hours, not wrapped at a day).
  std::string format = "{0:02}:{1:02}:{2:02}";
  Type type = Type::Manual;
  bool allowNegativeTime = false;

  void SetTargetTime(const engine::LocalDateTime& dt);
  engine::LocalDateTime TargetTime() const;
  // Writes the span into the text setter now.
  void Refresh();

  // The span of `seconds` (truncated to whole seconds) through `format`; a negative span keeps its
  // sign in front only when allowed, else it is shown as positive.
  static std::string FormatSpan(double seconds, const std::string& format, bool allowNegative);
  // The target for a type at `now` (no manual target).
  static engine::LocalDateTime TargetFor(Type type, const engine::LocalDateTime& now);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Tick();
  std::optional<engine::LocalDateTime> manualTarget_;
  engine::RoutineHandle tick_;
};

}  // namespace Corvane
