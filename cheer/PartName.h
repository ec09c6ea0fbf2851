#pragma once
// The cheerleader's body parts, their kinds and sides, and the mass weights the doll is authored from.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

enum class PartName : int32_t {
  None = 0,
  Hip = 1,
  Spine = 2,
  Spine1 = 3,
  Spine2 = 4,
  Neck = 5,
  Head = 6,
  LeftUpLeg = 7,
  LeftLeg = 8,
  LeftFoot = 9,
  RightUpLeg = 10,
  RightLeg = 11,
  RightFoot = 12,
  LeftShoulder = 13,
  LeftArm = 14,
  LeftForeArm = 15,
  LeftHand = 16,
  RightShoulder = 17,
  RightArm = 18,
  RightForeArm = 19,
  RightHand = 20,
};

enum class PartType : int32_t { None = 0, Body = 1, Head = 2, Legs = 3, Arms = 4 };

enum class PartSide : int32_t { None = 0, Left = 1, Right = 2 };

class PartNameUtils {
 public:
  // Every part name in value order, None first.
  static const std::vector<PartName>& All();
  // Member name of a part ("LeftForeArm"); "" for a value outside the table.
  static const char* ToString(PartName name);

  // Type -> members, in the order Body, Head, Legs, Arms.
  static const std::vector<std::pair<PartType, std::vector<PartName>>>& typeDict();
  // The first type whose list holds the name; None when none does.
  static PartType Type(PartName name);
  // From the member's name: Left if it contains "Left", else Right if it contains "Right".
  static PartSide Side(PartName name);
  static bool Is(PartName name, const std::vector<PartName>& names);

  // Mass weight of every part, None included (weights sum to 5.18).
  static const std::map<PartName, float>& masses();
  // Every weight divided by the sum of all weights.
  static std::map<PartName, float> GetNormalizedMasses();
  // Only the parts in `including`, each divided by the sum of their weights. Parts whose weights sum
  // to zero all get 0 rather than dividing by zero.
  static std::map<PartName, float> GetNormalizedMasses(const std::vector<PartName>& including);
};
