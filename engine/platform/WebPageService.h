#pragma once
// Opening an external web page. One instance serves the process (SetInstance; Get() falls back to a
// LocalWebPageService, which logs and remembers the address).
#include <string>

namespace engine {

class WebPageService {
 public:
  virtual ~WebPageService() = default;
  static WebPageService& Get();
  static void SetInstance(WebPageService* service);  // not owned; nullptr: the fallback
  virtual void Open(const std::string& url) = 0;
};

}  // namespace engine
