/*
 * Maps the members of two enums to their names through switches, and falls back to the number for
 * a value that no member has. The names are written out by hand, so renaming or adding a member
 * means editing the switch as well.
 */
#include "services/RewardedAdsType.h"

std::string RewardedAdsTypeName(RewardedAdsType type) {
  // With no default label, compilers can warn about a member that lacks a case. Such a member
  // would come out as digits, for example "7".
  switch (type) {
    case RewardedAdsType::SecondChance: return "SecondChance";
    case RewardedAdsType::MultiplyCoin_Normal: return "MultiplyCoin_Normal";
    case RewardedAdsType::MultiplyCoin_Bonus: return "MultiplyCoin_Bonus";
    case RewardedAdsType::Skip: return "Skip";
    case RewardedAdsType::MoreCoin: return "MoreCoin";
    case RewardedAdsType::UnlockItem_Skin: return "UnlockItem_Skin";
    case RewardedAdsType::UnlockItem_Hat: return "UnlockItem_Hat";
  }
  return std::to_string(static_cast<int>(type));
}

std::string RewardedAdsLocationName(RewardedAdsLocation location) {
  switch (location) {
    case RewardedAdsLocation::Shop: return "Shop";
    case RewardedAdsLocation::InGame: return "InGame";
    case RewardedAdsLocation::PostLevel: return "PostLevel";
  }
  return std::to_string(static_cast<int>(location));
}
