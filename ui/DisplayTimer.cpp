/*
 * Writes the gap between a target and the clock as text. Enabling writes it at once and then
 * starts the loop that repeats it, which disabling stops. A new manual target is also written
 * straight away.
 */
#include "ui/DisplayTimer.h"

#include <cmath>

#include "corvane/TextSetter.h"
#include "services/Clock.h"

namespace Corvane {

engine::LocalDateTime DisplayTimer::TargetFor(Type type, const engine::LocalDateTime& now) {
  switch (type) {
    case Type::NextHour: {
      engine::LocalDateTime t = now;
      // Cleared before the hour is added: 14:25:40 gives 15:00:00, and so does 14:00:00 itself.
      t.minute = 0;
      t.second = 0;
      return t.AddHours(1);
    }
    case Type::Tomorrow: return now.Date().AddDays(1);
    case Type::Manual: break;
  }
  return now;
}

engine::LocalDateTime DisplayTimer::TargetTime() const {
  if (manualTarget_) return *manualTarget_;
  // Worked out anew at each call, so NextHour and Tomorrow move on to the next target once one has
  // passed.
  return TargetFor(type, Clock::Now());
}

void DisplayTimer::SetTargetTime(const engine::LocalDateTime& dt) {
  manualTarget_ = dt;
  Refresh();
}

std::string DisplayTimer::FormatSpan(double seconds, const std::string& format, bool allowNegative) {
  const bool negative = seconds < 0;
  // Whole seconds left: a countdown shows 00:00:01 until the last second has fully passed.
  const long long total = static_cast<long long>(std::floor(std::fabs(seconds)));
  // 3725 s splits into 1, 2 and 5; 90000 s gives 25 hours.
  const long long h = total / 3600, m = (total / 60) % 60, s = total % 60;
  std::string text = TextSetter::Format(format, {h, m, s});
  // A span of -0.4 s cuts to zero and so gets no minus sign.
  return negative && allowNegative && total > 0 ? "-" + text : text;
}

void DisplayTimer::Refresh() {
  const engine::LocalDateTime now = Clock::Now();
  const double span = TargetTime().WallSeconds() - now.WallSeconds();
  if (TextSetter* t = textSetter.Get()) t->SetValues(FormatSpan(span, format, allowNegativeTime));
}

engine::Routine DisplayTimer::Tick() {
  while (true) {
    co_await engine::WaitRealSeconds(1.0f);
    Refresh();
  }
}

void DisplayTimer::OnEnable() {
  Refresh();
  tick_ = StartRoutine(Tick());
}

void DisplayTimer::OnDisable() { tick_.Stop(); }

}  // namespace Corvane
