#pragma once
// The store's rate-us prompt, served by the publisher SDK.
class StoreHelper {
 public:
  StoreHelper() = delete;
  static void ShowRatePopup();
};
