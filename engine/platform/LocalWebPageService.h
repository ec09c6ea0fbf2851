#pragma once
// Web pages without a browser: "Open web page: <url>" in the log, and the list of addresses.
#include <string>
#include <vector>

#include "engine/platform/WebPageService.h"

namespace engine {

class LocalWebPageService : public WebPageService {
 public:
  void Open(const std::string& url) override;
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace engine
