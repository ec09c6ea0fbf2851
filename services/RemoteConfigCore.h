#pragma once
// Start-up hooks of remote configuration; the values themselves are read through RemoteConfigHelper.
class RemoteConfigCore {
 public:
  RemoteConfigCore() = delete;
  static void Init();
  static void PostInit() {}
};
