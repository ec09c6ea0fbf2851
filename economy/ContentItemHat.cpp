/*
 * Reads a hat from JSON, shared item fields first.
 */
#include "economy/ContentItemHat.h"

void FromJson(engine::JsonReader& r, ContentItemHat& item) {
  Corvane::FromJson(r, static_cast<Corvane::ContentItem&>(item));
  r.Read("hat", item.hat);
}
