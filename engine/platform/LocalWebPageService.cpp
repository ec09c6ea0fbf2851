/*
 * Records each requested address in call order, duplicates included, and logs it.
 */
#include "engine/platform/LocalWebPageService.h"

#include "engine/core/Log.h"

namespace engine {

void LocalWebPageService::Open(const std::string& url) {
  opened_.push_back(url);
  Log::Message("Open web page: " + url);
}

}  // namespace engine
