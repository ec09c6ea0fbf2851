#pragma once
// The runner's shopper (tumblora-sim --shop): whenever a cheerleader waits at the start and the
// balance covers the cheapest item not owned yet, it opens the shop, unlocks that item by video
// when it is still locked, buys it and leaves. Prints one JSON line per unlock and per purchase.
#include <cstdio>
#include <memory>
#include <set>
#include <string>

class ContentItemBase;

class ShopShopper {
 public:
  explicit ShopShopper(std::FILE* out) : out_(out) {}
  // Call after every frame.
  void AfterFrame(double simSeconds);
  int Purchases() const { return purchases_; }
  int Unlocks() const { return unlocks_; }

  // The cheapest item not bought whose price the balance covers and that is unlocked or can be
  // unlocked by a video now; null when there is none.
  static std::shared_ptr<ContentItemBase> NextTarget(const std::set<std::string>& givenUp);

 private:
  enum class Stage { Idle, Opening, Unlocking, Buying, Leaving };
  void Print(const char* event, const ContentItemBase& item, const char* how, double simSeconds);

  std::FILE* out_;
  Stage stage_ = Stage::Idle;
  std::shared_ptr<ContentItemBase> target_;
  std::set<std::string> givenUp_;
  int purchases_ = 0;
  int unlocks_ = 0;
  int waitFrames_ = 0;
};
