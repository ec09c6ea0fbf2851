/*
 * Answers questions about body parts from two static tables: one row per part with its text and
 * mass weight, and one list of parts per kind. Text lookups index the first table by enum value,
 * and the side is then read out of that text, so changing a row's text can change its side. Type
 * queries search the second table, and mass queries start from one shared map and divide by a sum.
 */
#include "cheer/PartName.h"

#include <algorithm>
#include <string_view>

namespace {
struct PartRow {
  PartName name;
  const char* text;
  float mass;
};

// Kept in value order so a part's row is at its value.
constexpr PartRow kParts[] = {
    {PartName::None, "None", 0.0f},
    {PartName::Hip, "Hip", 1.0f},
    {PartName::Spine, "Spine", 0.5f},
    {PartName::Spine1, "Spine1", 0.5f},
    {PartName::Spine2, "Spine2", 0.5f},
    {PartName::Neck, "Neck", 0.2f},
    {PartName::Head, "Head", 0.25f},
    {PartName::LeftUpLeg, "LeftUpLeg", 0.5f},
    {PartName::LeftLeg, "LeftLeg", 0.25f},
    {PartName::LeftFoot, "LeftFoot", 0.07f},
    {PartName::RightUpLeg, "RightUpLeg", 0.5f},
    {PartName::RightLeg, "RightLeg", 0.25f},
    {PartName::RightFoot, "RightFoot", 0.07f},
    {PartName::LeftShoulder, "LeftShoulder", 0.1f},
    {PartName::LeftArm, "LeftArm", 0.1f},
    {PartName::LeftForeArm, "LeftForeArm", 0.075f},
    {PartName::LeftHand, "LeftHand", 0.02f},
    {PartName::RightShoulder, "RightShoulder", 0.1f},
    {PartName::RightArm, "RightArm", 0.1f},
    {PartName::RightForeArm, "RightForeArm", 0.075f},
    {PartName::RightHand, "RightHand", 0.02f},
};
constexpr int kPartCount = static_cast<int>(sizeof kParts / sizeof kParts[0]);

// Uses the enum value as the index, so a new part needs its row at the matching position. The
// bounds check turns a value cast from outside the table, such as -1 or 21, into null.
const PartRow* Row(PartName name) {
  const int i = static_cast<int>(name);
  return (i >= 0 && i < kPartCount) ? &kParts[i] : nullptr;
}

// The sum has to be complete before the first division, hence two passes. Weights 0.5 and 0.25 sum
// to 0.75 and become about 0.667 and 0.333; an empty map gives an empty map.
std::map<PartName, float> Normalized(const std::map<PartName, float>& weights) {
  float sum = 0;
  for (const auto& [name, w] : weights) sum += w;
  std::map<PartName, float> result;
  for (const auto& [name, w] : weights) result[name] = sum != 0 ? w / sum : 0.0f;
  return result;
}
}  // namespace

const std::vector<PartName>& PartNameUtils::All() {
  static const std::vector<PartName> all = [] {
    std::vector<PartName> v;
    for (const PartRow& row : kParts) v.push_back(row.name);
    return v;
  }();
  return all;
}

const char* PartNameUtils::ToString(PartName name) {
  const PartRow* row = Row(name);
  return row ? row->text : "";
}

const std::vector<std::pair<PartType, std::vector<PartName>>>& PartNameUtils::typeDict() {
  using P = PartName;
  static const std::vector<std::pair<PartType, std::vector<PartName>>> dict = {
      {PartType::Body, {P::Hip, P::Spine, P::Spine1, P::Spine2}},
      {PartType::Head, {P::Neck, P::Head}},
      {PartType::Legs, {P::LeftLeg, P::LeftUpLeg, P::LeftFoot, P::RightLeg, P::RightUpLeg, P::RightFoot}},
      {PartType::Arms,
       {P::LeftShoulder, P::LeftArm, P::LeftForeArm, P::LeftHand, P::RightShoulder, P::RightArm, P::RightForeArm,
        P::RightHand}},
  };
  return dict;
}

// PartName::None is in no list, so it ends at PartType::None, as does a value outside the enum.
PartType PartNameUtils::Type(PartName name) {
  for (const auto& [type, members] : typeDict())
    if (Is(name, members)) return type;
  return PartType::None;
}

PartSide PartNameUtils::Side(PartName name) {
  // A value outside the table gives "" here, which contains neither word and so has no side.
  std::string_view text = ToString(name);
  if (text.find("Left") != std::string_view::npos) return PartSide::Left;
  if (text.find("Right") != std::string_view::npos) return PartSide::Right;
  return PartSide::None;
}

bool PartNameUtils::Is(PartName name, const std::vector<PartName>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

const std::map<PartName, float>& PartNameUtils::masses() {
  static const std::map<PartName, float> m = [] {
    std::map<PartName, float> result;
    for (const PartRow& row : kParts) result[row.name] = row.mass;
    return result;
  }();
  return m;
}

std::map<PartName, float> PartNameUtils::GetNormalizedMasses() { return Normalized(masses()); }

// Walks the mass table rather than `including`, so a part listed twice counts once and a value
// outside the table is dropped.
std::map<PartName, float> PartNameUtils::GetNormalizedMasses(const std::vector<PartName>& including) {
  std::map<PartName, float> picked;
  for (const auto& [name, w] : masses())
    if (Is(name, including)) picked[name] = w;
  return Normalized(picked);
}
