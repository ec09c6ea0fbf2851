#pragma once
// Kinds and places of rewarded videos. A type's member name is the placement name the SDK gets.
#include <string>

enum class RewardedAdsType : int {
  SecondChance = 0,
  MultiplyCoin_Normal = 1,
  MultiplyCoin_Bonus = 2,
  Skip = 3,
  MoreCoin = 4,
  UnlockItem_Skin = 5,
  UnlockItem_Hat = 6,
};

enum class RewardedAdsLocation : int { Shop = 0, InGame = 1, PostLevel = 2 };

// Member names exactly as declared ("MultiplyCoin_Normal", "PostLevel"); a number outside the enum
// gives its digits.
std::string RewardedAdsTypeName(RewardedAdsType type);
std::string RewardedAdsLocationName(RewardedAdsLocation location);
