/*
 * Formats a flip count and writes a description with its coin reward into one medal's row, passing
 * over either text that is not set.
 */
#include "ui/LevelQuestEntryInfo.h"

#include "corvane/TextSetter.h"

std::string LevelQuestEntryInfo::FlipsText(int count) {
  return Corvane::TextSetter::Format("{0} {1}", {static_cast<long long>(count), std::string(count > 1 ? "flips" : "flip")});
}

void LevelQuestEntryInfo::SetDescription(const std::string& text, int coins) {
  if (Corvane::TextSetter* d = desc.Get()) d->SetValues(text);
  if (Corvane::TextSetter* c = coin.Get()) c->SetValues(coins);
}
