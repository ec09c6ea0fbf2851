#include "engine/platform/WebPageService.h"

#include "engine/platform/LocalWebPageService.h"

namespace engine {

namespace {
WebPageService* gInstance = nullptr;
}

WebPageService& WebPageService::Get() {
  static LocalWebPageService fallback;
  return gInstance ? *gInstance : fallback;
}

void WebPageService::SetInstance(WebPageService* service) { gInstance = service; }

}  // namespace engine
