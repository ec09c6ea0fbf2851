/*
 * Pins the body-part tables behind PartNameUtils: enum value, type, side and mass of each part,
 * the lists per type, and masses scaled to sum to one. The tests are independent and read the
 * tables through static calls, so they need no fixture. The expected values are written out by
 * hand, so a changed table entry fails here until its row is changed too.
 */
#include <numeric>

#include "RulesFixture.h"
#include "cheer/PartName.h"

using P = PartName;
using T = PartType;
using S = PartSide;

TEST(PartTable, TypeSideAndWeightOfEveryPart) {
  struct Row {
    PartName name;
    int value;
    PartType type;
    PartSide side;
    float mass;
  };
  const Row rows[] = {
      {P::None, 0, T::None, S::None, 0},
      {P::Hip, 1, T::Body, S::None, 1},
      {P::Spine, 2, T::Body, S::None, 0.5f},
      {P::Spine1, 3, T::Body, S::None, 0.5f},
      {P::Spine2, 4, T::Body, S::None, 0.5f},
      {P::Neck, 5, T::Head, S::None, 0.2f},
      {P::Head, 6, T::Head, S::None, 0.25f},
      {P::LeftUpLeg, 7, T::Legs, S::Left, 0.5f},
      {P::LeftLeg, 8, T::Legs, S::Left, 0.25f},
      {P::LeftFoot, 9, T::Legs, S::Left, 0.07f},
      {P::RightUpLeg, 10, T::Legs, S::Right, 0.5f},
      {P::RightLeg, 11, T::Legs, S::Right, 0.25f},
      {P::RightFoot, 12, T::Legs, S::Right, 0.07f},
      {P::LeftShoulder, 13, T::Arms, S::Left, 0.1f},
      {P::LeftArm, 14, T::Arms, S::Left, 0.1f},
      {P::LeftForeArm, 15, T::Arms, S::Left, 0.075f},
      {P::LeftHand, 16, T::Arms, S::Left, 0.02f},
      {P::RightShoulder, 17, T::Arms, S::Right, 0.1f},
      {P::RightArm, 18, T::Arms, S::Right, 0.1f},
      {P::RightForeArm, 19, T::Arms, S::Right, 0.075f},
      {P::RightHand, 20, T::Arms, S::Right, 0.02f},
  };
  // The loop below walks only these rows, so a part added to the tables without a row would go
  // unnoticed; the size checks catch that.
  ASSERT_EQ(PartNameUtils::All().size(), std::size(rows));
  ASSERT_EQ(PartNameUtils::masses().size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(PartNameUtils::ToString(r.name));
    EXPECT_EQ(static_cast<int>(r.name), r.value);
    EXPECT_EQ(PartNameUtils::Type(r.name), r.type);
    EXPECT_EQ(PartNameUtils::Side(r.name), r.side);
    EXPECT_FLOAT_EQ(PartNameUtils::masses().at(r.name), r.mass);
  }
  // Numbers that belong to no part, above or below the range 0 to 20, give None.
  EXPECT_EQ(PartNameUtils::Type(static_cast<PartName>(42)), T::None);
  EXPECT_EQ(PartNameUtils::Side(static_cast<PartName>(-1)), S::None);
}

TEST(PartTable, TypeListsKeepTheirOrder) {
  const auto& dict = PartNameUtils::typeDict();
  ASSERT_EQ(dict.size(), 4u);
  EXPECT_EQ(dict[0].first, T::Body);
  EXPECT_EQ(dict[1].first, T::Head);
  EXPECT_EQ(dict[2].first, T::Legs);
  EXPECT_EQ(dict[3].first, T::Arms);
  // The lower leg comes before the upper leg here, unlike the enum, where LeftUpLeg is 7 and
  // LeftLeg is 8. The vector comparison makes that order binding.
  EXPECT_EQ(dict[2].second, (std::vector<PartName>{P::LeftLeg, P::LeftUpLeg, P::LeftFoot, P::RightLeg, P::RightUpLeg,
                                                   P::RightFoot}));
  EXPECT_TRUE(PartNameUtils::Is(P::Neck, {P::Head, P::Neck}));
  EXPECT_FALSE(PartNameUtils::Is(P::Neck, {}));
}

TEST(PartTable, NormalizedMasses) {
  const auto all = PartNameUtils::GetNormalizedMasses();
  ASSERT_EQ(all.size(), 21u);
  // The hip's raw mass of 1 over the total of 5.18 gives 0.19305; a hand's 0.02 gives 0.00386.
  EXPECT_NEAR(all.at(P::Hip), 0.19305f, 5e-6f);
  EXPECT_NEAR(all.at(P::LeftHand), 0.00386f, 5e-6f);
  EXPECT_NEAR(all.at(P::RightHand), 0.00386f, 5e-6f);
  EXPECT_FLOAT_EQ(all.at(P::None), 0.0f);
  float sum = 0, raw = 0;
  for (const auto& [name, w] : all) sum += w;
  for (const auto& [name, w] : PartNameUtils::masses()) raw += w;
  EXPECT_NEAR(sum, 1.0f, 1e-5f);
  EXPECT_NEAR(raw, 5.18f, 1e-5f);

  // A subset is scaled by its own total, not the whole body's: 1 + 0.5 + 0.02 = 1.52, so the hip
  // rises to about 0.658.
  const auto some = PartNameUtils::GetNormalizedMasses({P::Hip, P::Spine, P::LeftHand});
  ASSERT_EQ(some.size(), 3u);
  EXPECT_NEAR(some.at(P::Hip), 1.0f / 1.52f, 1e-6f);
  EXPECT_NEAR(some.at(P::Spine), 0.5f / 1.52f, 1e-6f);
  EXPECT_NEAR(some.at(P::LeftHand), 0.02f / 1.52f, 1e-6f);

  // Nothing with weight: zeros, not NaN.
  const auto none = PartNameUtils::GetNormalizedMasses({P::None});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none.at(P::None), 0.0f);
  // An empty list gives an empty result, unlike the call without arguments above, which covers all
  // 21 parts.
  EXPECT_TRUE(PartNameUtils::GetNormalizedMasses(std::vector<PartName>{}).empty());
}
