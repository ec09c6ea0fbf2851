// Numbers in content files that no field can take: each is named with its file and field, the field
// keeps its default, and the rest of the file still loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using engine::JsonReader;
using engine::Log;
using engine::LogLevel;

namespace {

// Feeds small JSON texts through Resources::ParseJson and JsonReader into a Tuning and checks both
// the fields and the log. Two kinds of bad number are told apart: one too large even for a double
// is logged as an error, and one that parses but does not fit its field as a warning. Each
// NumberCase carries its text, the expected message and the expected Tuning, so a new case is one
// more entry in the list at the instantiation.
struct Tuning {
  int count = 5;
  float scale = 2.0f;
  engine::Vector3 offset{1, 2, 3};
  std::vector<int> thresholds{1, 2, 3};
  // Starts at 0 while the texts hold 9, so a reader that gave up early is noticed.
  int after = 0;  // a field behind the bad one
};

// Reads after last, so it arrives only if reading goes on past a bad field.
void FromJson(JsonReader& r, Tuning& t) {
  r.Read("count", t.count);
  r.Read("scale", t.scale);
  r.Read("offset", t.offset);
  r.Read("thresholds", t.thresholds);
  r.Read("after", t.after);
}

struct NumberCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* json;  // always ends with "after": 9
  LogLevel level;
  const char* logged;  // the message names the file and this text; empty: nothing is logged
  Tuning expected;
};

class ContentNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ContentNumber, IsNamedAndKeepsTheDefault) {
  const NumberCase& c = GetParam();
  Log::SetEcho(false);
  // The ring is shared between cases; an old message could satisfy one check below or break the
  // checks that nothing was logged.
  Log::ClearRing();
  std::string error;
  auto json = engine::Resources::ParseJson(c.json, "levels/Tuning.json", &error);
  ASSERT_TRUE(json) << "one bad number must not cost the whole file: " << error;
  Tuning t;
  // The reader is given the file name again, so that its own messages can name the file too.
  JsonReader reader(*json, "levels/Tuning.json");
  FromJson(reader, t);
  Log::SetEcho(true);

  EXPECT_EQ(t.count, c.expected.count);
  EXPECT_EQ(t.scale, c.expected.scale);
  EXPECT_EQ(t.offset.x, c.expected.offset.x);
  EXPECT_EQ(t.offset.y, c.expected.offset.y);
  EXPECT_EQ(t.thresholds, c.expected.thresholds);
  EXPECT_EQ(t.after, 9) << "the fields after the bad one still load";
  // An empty text marks a case that must log nothing; its level is then not used.
  if (*c.logged) {
    EXPECT_TRUE(Log::Contains(c.level, std::string("levels/Tuning.json: field ") + c.logged));
  } else {
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "Tuning.json"));
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, "Tuning.json"));
  }
}

Tuning With(int count, float scale, engine::Vector3 offset, std::vector<int> thresholds) {
  // Sets after to 9 in each expected value, matching the end of each JSON text.
  return Tuning{count, scale, offset, std::move(thresholds), 9};
}
// Repeats the initializers of Tuning, so the two must be changed together.
const Tuning kDefaults = With(5, 2.0f, {1, 2, 3}, {1, 2, 3});

// The whole numbers sit just past a limit: 4294967296 is 2 to the 32nd and would wrap to 0 in a
// 32-bit int, and -2147483649 is one below the smallest int. 1e308 fits a double but not a float,
// whose largest value is about 3.4e38. A bad element in a list becomes 0 and its neighbours stay,
// so [1, 2, 4294967296] gives {1, 2, 0}, while a bad vector element puts the whole vector back to
// its default. The comment case puts a number and a bracket inside comments, where neither may
// count.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentNumber,
    ::testing::Values(
        NumberCase{"HugeDoubleInInt", R"({"count": 1e999, "after": 9})", LogLevel::Error,
                   "'count' holds 1e999", kDefaults},
        NumberCase{"NegativeHugeDoubleInFloat", R"({"scale": -1e999, "after": 9})", LogLevel::Error,
                   "'scale' holds -1e999", kDefaults},
        NumberCase{"HugeDoubleInVector", R"({"offset": [0, 1E+999, 0], "after": 9})", LogLevel::Error,
                   "'offset[1]' holds 1E+999", kDefaults},
        NumberCase{"HugeDoubleAfterAComment", "{// a note: 1e999\n \"count\": 7, /* [ */ \"scale\": 1e999, \"after\": 9}",
                   LogLevel::Error, "'scale' holds 1e999", With(7, 2.0f, {1, 2, 3}, {1, 2, 3})},
        NumberCase{"TwoToThe32InInt", R"({"count": 4294967296, "after": 9})", LogLevel::Warning,
                   "'count' = 4294967296 is out of range; using the default 5", kDefaults},
        NumberCase{"BelowIntMin", R"({"count": -2147483649, "after": 9})", LogLevel::Warning,
                   "'count' = -2147483649 is out of range; using the default 5", kDefaults},
        NumberCase{"BeyondInt64", R"({"count": 18446744073709551615, "after": 9})", LogLevel::Warning,
                   "'count' = 18446744073709551615 is out of range", kDefaults},
        NumberCase{"FloatOverflow", R"({"scale": 1e308, "after": 9})", LogLevel::Warning,
                   "'scale' = 1e+308 is out of range; using the default 2", kDefaults},
        NumberCase{"FloatOverflowInVector", R"({"offset": [0, -1e308, 0], "after": 9})", LogLevel::Warning,
                   "'offset' = [0,-1e+308,0] is out of range; using the default [1, 2, 3]", kDefaults},
        NumberCase{"OutOfRangeListElement", R"({"thresholds": [1, 2, 4294967296], "after": 9})", LogLevel::Warning,
                   "'thresholds[2]' = 4294967296 is out of range", With(5, 2.0f, {1, 2, 3}, {1, 2, 0})},
        NumberCase{"LargestIntIsFine", R"({"count": 2147483647, "scale": 3e38, "after": 9, "x": "fine"})",
                   LogLevel::Error, "", With(2147483647, 3e38f, {1, 2, 3}, {1, 2, 3})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentNumberText, AStringHoldingANumberIsNotTouched) {
  std::string error;
  // The key holds an escaped quote, which must not be taken for the end of the string; otherwise
  // the real number after it would seem to be inside text.
  auto json = engine::Resources::ParseJson(R"({"name": "1e999", "k\"ey": [1e999]})", "x.json", &error);
  ASSERT_TRUE(json) << error;
  EXPECT_EQ((*json)["name"], "1e999");
  // The number too large for a double is null in the parsed tree, while the same characters in
  // quotes stay a string.
  EXPECT_TRUE((*json)["k\"ey"][0].is_null());
}

TEST(ContentPath, ANameLongerThanTheFileSystemAllowsIsAnErrorNotACrash) {
  // Common file systems allow 255 bytes in one name, so 300 letters are refused by the system
  // itself, not just not found.
  const std::string longName(300, 'n');
  Log::SetEcho(false);
  Log::ClearRing();
  // std::filesystem::exists without an error code throws for such a name, so returning false here
  // means that the failure is handled inside.
  EXPECT_FALSE(engine::Resources::Exists("catalogue/skins/" + longName + ".json"));
  std::string error;
  EXPECT_FALSE(engine::Resources::LoadJson("catalogue/skins/" + longName + ".json", &error));
  Log::SetEcho(true);
  // Messages stay in the ring while echo is off, so they can still be searched afterwards.
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "longer than the file system allows"));
  EXPECT_NE(error.find(longName), std::string::npos) << "the error names the file";
}

}  // namespace
