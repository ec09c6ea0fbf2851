/*
 * Hands out the process-wide web page service, or a local one built on first use while none is
 * set.
 */
#include "engine/platform/WebPageService.h"

#include "engine/platform/LocalWebPageService.h"

namespace engine {

namespace {
WebPageService* gWebPages = nullptr;
}

WebPageService& WebPageService::Get() {
  static LocalWebPageService fallback;
  return gWebPages ? *gWebPages : fallback;
}

void WebPageService::SetInstance(WebPageService* service) { gWebPages = service; }

}  // namespace engine
