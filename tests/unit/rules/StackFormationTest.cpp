/*
 * Checks how an authored 2D formation becomes an ordered set of body positions, and how formations
 * are looked up by name. StackConfigItem shifts its slots so that the smallest x and y are zero,
 * sorts them into fill order, then scales them by the body size and adds the position of the
 * nearest slot. The early tests build small formations in code and follow those steps; the last
 * one loads the shipped catalogue through StackResources and checks that each formation can be
 * built from the ground up.
 */
#include <set>

#include "RulesFixture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

StackConfigItem Make(std::vector<Vector2> positions, const std::string& name = "") {
  StackConfigItem item;
  item.stackName = name;
  item.positions = std::move(positions);
  return item;
}

// Where a slot clipped to (0, 0) ends up; the other slots are offset from here.
const Vector3 kNearest{0, 0, 35};
// The y is the height of one row and the z is the distance between slots one unit of x apart. The
// x is not used for placement.
const Vector3 kBodySize{0, 1.9f, 1.07f};

void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

}  // namespace

using StackFormation = RulesTest;

TEST_F(StackFormation, WorkedExamplePositions) {
  StackConfigItem item = Make({{0, 0}, {1, 0}, {0.5f, 1}});
  const std::vector<Vector2> order = item.OrderedClippedPositions();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], Vector2(1, 0));
  EXPECT_EQ(order[1], Vector2(0, 0));
  EXPECT_EQ(order[2], Vector2(0.5f, 1));

  // Slot x runs along world z and slot y goes up. Slot (1, 0) lands at z = 35 + 1.07 = 36.07, and
  // slot (0.5, 1) at y = 1.9 and z = 35 + 0.535 = 35.535.
  const Vector3 expected[] = {{0, 0, 36.07f}, {0, 0, 35}, {0, 1.9f, 35.535f}};
  for (int i = 0; i < 3; ++i)
    ExpectNear(item.GetLocalStackPosition(i, kNearest, kBodySize), expected[i], "body " + std::to_string(i));
  ExpectNear(item.GetOrderedClippedCoords(2), {0, 1, 0.5f}, "coords are (0, y, x)");
}

TEST_F(StackFormation, FillOrderBottomRowFirstFarSlotFirst) {
  // Authored out of order on purpose.
  StackConfigItem item = Make({{1, 1}, {0, 0}, {2, 0}, {1, 0}, {0, 1}, {0.5f, 2}});
  // Rows go from low y to high, and within a row the larger x comes first, so a body is placed
  // after the row that carries it.
  const std::vector<Vector2> expected = {{2, 0}, {1, 0}, {0, 0}, {1, 1}, {0, 1}, {0.5f, 2}};
  EXPECT_EQ(item.OrderedClippedPositions(), expected);
  for (int i = 0; i < item.Count(); ++i) EXPECT_EQ(item.GetOrderedClippedPosition(i), expected[i]) << i;

  StackConfigItem pair = Make({{0, 0}, {1, 0}, {0.5f, 1}});
  EXPECT_EQ(pair.GetOrderedClippedPosition(0).x, 1);  // larger x first
  EXPECT_EQ(pair.GetOrderedClippedPosition(1).x, 0);
  EXPECT_EQ(pair.GetOrderedClippedPosition(2).y, 1);  // next row starts at index 2
}

TEST_F(StackFormation, IndexIsClampedIntoTheFormation) {
  StackConfigItem item = Make({{0, 0}, {1, 0}, {0.5f, 1}});
  // Each pair is an index and the one it must act like: negative ones act as 0, and those past the
  // end as the last slot, 2.
  const std::pair<int, int> cases[] = {{-1, 0}, {-50, 0}, {3, 2}, {4, 2}, {100, 2}};
  for (auto [index, same] : cases) {
    EXPECT_EQ(item.GetOrderedClippedPosition(index), item.GetOrderedClippedPosition(same)) << index;
    ExpectNear(item.GetLocalStackPosition(index, kNearest, kBodySize),
               item.GetLocalStackPosition(same, kNearest, kBodySize), "index " + std::to_string(index));
  }
}

TEST_F(StackFormation, OffsetAndNegativeFormationsMatchTheShapeAtTheOrigin) {
  const std::vector<Vector2> shape = {{0, 0}, {1, 0}, {2, 0}, {0.5f, 1}, {1.5f, 1}, {1, 2}};
  // The shifts are multiples of 0.5, which floats hold exactly, so adding and removing them leaves
  // no rounding error in the comparison of clipped slots.
  const Vector2 shifts[] = {{-3, -2}, {4.5f, 7}, {-0.5f, 0}, {0, -1}};
  StackConfigItem origin = Make(shape);
  for (Vector2 shift : shifts) {
    std::vector<Vector2> moved;
    for (Vector2 p : shape) moved.push_back(p + shift);
    StackConfigItem item = Make(moved);
    EXPECT_EQ(item.ClippedPositions(), origin.ClippedPositions());
    for (int i = 0; i < item.Count(); ++i)
      ExpectNear(item.GetLocalStackPosition(i, kNearest, kBodySize),
                 origin.GetLocalStackPosition(i, kNearest, kBodySize), "slot " + std::to_string(i));
  }
}

TEST_F(StackFormation, MinimaAreClippedSeparately) {
  StackConfigItem item = Make({{1, 5}, {3, 4}});
  // The smallest x, 1, comes from the first slot and the smallest y, 4, from the second, giving
  // (1-1, 5-4) and (3-1, 4-4).
  const std::vector<Vector2> expected = {{0, 1}, {2, 0}};
  EXPECT_EQ(item.ClippedPositions(), expected);  // (0, 0) need not be a slot
  EXPECT_EQ(item.GetOrderedClippedPosition(0), Vector2(2, 0));
}

TEST_F(StackFormation, BodyWidthHasNoEffectAndNearestSlotOffsetsAll) {
  StackConfigItem item = Make({{0, 0}, {1, 0}, {0.5f, 1}});
  const Vector3 wide{99, 1.9f, 1.07f};
  const Vector3 nearest{2, -1, 10};
  for (int i = 0; i < 3; ++i) {
    ExpectNear(item.GetLocalStackPosition(i, kNearest, wide), item.GetLocalStackPosition(i, kNearest, kBodySize),
               "width " + std::to_string(i));
    ExpectNear(item.GetLocalStackPosition(i, nearest, kBodySize),
               item.GetLocalStackPosition(i, kNearest, kBodySize) + (nearest - kNearest),
               "origin " + std::to_string(i));
  }
}

TEST_F(StackFormation, EmptyFormationDoesNotCrash) {
  StackConfigItem item;
  EXPECT_EQ(item.Count(), 0);
  EXPECT_TRUE(item.OrderedClippedPositions().empty());
  // With no slots there is no index to clamp to, so the result is the origin, and the local
  // position below is then the nearest slot itself.
  EXPECT_EQ(item.GetOrderedClippedPosition(0), Vector2(0, 0));
  ExpectNear(item.GetLocalStackPosition(3, kNearest, kBodySize), kNearest, "empty");
}

TEST_F(StackFormation, GetConfigItemByExactNameElseFirst) {
  StackResources res;
  EXPECT_EQ(res.GetConfigItem("Tower3"), nullptr);  // empty catalogue
  auto a = std::make_shared<StackConfigItem>(Make({{0, 0}}, "Tower3"));
  auto b = std::make_shared<StackConfigItem>(Make({{0, 0}, {1, 0}}, "Pyramid3"));
  auto c = std::make_shared<StackConfigItem>(Make({{0, 0}, {1, 0}, {2, 0}}, "Pyramid3"));
  res.stackItems = {a, b, c};
  // Names must match exactly, including case and trailing spaces; anything else gives the first
  // item, a. Of the two items named Pyramid3 the earlier one, b, wins.
  const std::pair<std::string, std::shared_ptr<StackConfigItem>> cases[] = {
      {"Tower3", a}, {"Pyramid3", b}, {"pyramid3", a}, {"Pyramid3 ", a}, {"", a}, {"Nope", a},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(res.GetConfigItem(name), expected) << "'" << name << "'";
  EXPECT_EQ(res.StackNames(), (std::vector<std::string>{"Tower3", "Pyramid3", "Pyramid3"}));
}

TEST_F(StackFormation, ShippedFormations) {
  // The content root has to be set before Instance() is called, since the catalogue is loaded from
  // there.
  UseShippedContent();
  StackResources* res = StackResources::Instance();
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_GE(res->stackItems.size(), 5u);
  std::set<std::string> names;
  for (const auto& item : res->stackItems) {
    ASSERT_TRUE(item);
    SCOPED_TRACE(item->stackName);
    // The lookup returns the first match, so a second formation of the same name could never be
    // reached by name.
    EXPECT_TRUE(names.insert(item->stackName).second) << "duplicate name";
    EXPECT_GE(item->Count(), 3);
    EXPECT_LE(item->Count(), 7);
    // No two bodies on one slot, and every body above the bottom row has something under it.
    std::vector<Vector2> order = item->OrderedClippedPositions();
    // Only earlier slots are searched for support, so this also proves the fill order: no body is
    // placed before the one beneath it. Slot (0.5, 1) may rest on (0, 0) or (1, 0), both half a
    // unit away.
    for (size_t i = 0; i < order.size(); ++i) {
      for (size_t j = 0; j < i; ++j) EXPECT_FALSE(order[i] == order[j]) << "slot " << i;
      if (order[i].y > 0) {
        bool supported = false;
        for (size_t j = 0; j < i; ++j)
          supported |= order[j].y == order[i].y - 1 && std::abs(order[j].x - order[i].x) <= 0.5f;
        EXPECT_TRUE(supported) << "slot " << i << " floats";
      }
    }
  }
  // An unknown name gives the first formation rather than null, so the returned name has to be
  // compared to notice a missing one.
  for (const char* nm : {"Tower3", "Pyramid3", "Pyramid6", "Step4", "Wall5", "Tower5", "Pyramid7"})
    EXPECT_EQ(res->GetConfigItem(nm)->stackName, nm);
}
