/*
 * Checks how remote configuration texts become bools, numbers and strings, when the caller's
 * default is used instead, and what gets logged. The Parse calls take the text directly, while the
 * Get calls fetch it by key through remoteValueSource, a static hook that the fixture clears
 * before and after each test. Log checks search a shared ring of entries, so a test clears the
 * ring wherever an older entry could satisfy a later check.
 */
#include "RulesFixture.h"

using engine::LogLevel;

using RemoteConfig = RulesTest;

TEST_F(RemoteConfig, BoolParsing) {
  // The logs are entries that must be present with exactly this level and text; their order and
  // any further entries are not checked.
  struct Case {
    std::string text;
    bool defaultVal;
    bool result;
    std::vector<std::pair<LogLevel, std::string>> logs;
  };
  // The words true and false are matched in any case and with surrounding whitespace, but " 1"
  // with its leading space is not accepted as 1 and falls back to the default. Empty text counts
  // as not found, which has a different warning from text that can't be parsed.
  const Case cases[] = {
      {"TRUE", false, true, {{LogLevel::Message, "Returning remote bool value : k , True"}}},
      {" false ", true, false, {{LogLevel::Message, "Returning remote bool value : k , False"}}},
      {"\ttRuE\n", false, true, {{LogLevel::Message, "Returning remote bool value : k , True"}}},
      {"1", false, true, {{LogLevel::Message, "Returning remote string value : k , 1"}}},
      {"0", true, false, {{LogLevel::Message, "Returning remote string value : k , 0"}}},
      {"yes",
       true,
       true,
       {{LogLevel::Warning, "Can't parse firebase value yes for key k, returning default value (True)"},
        {LogLevel::Message, "SetDefaultConfig:: Exit: Key = k Value =True"}}},
      {" 1", false, false,
       {{LogLevel::Warning, "Can't parse firebase value  1 for key k, returning default value (False)"}}},
      {"truex", false, false, {{LogLevel::Message, "SetDefaultConfig:: Exit: Key = k Value =False"}}},
      {"", true, true, {{LogLevel::Warning, "Can't find firebase value for key k, returning default value (True)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    // Rows share expected texts, such as the True message of the first and third, so entries left
    // from an earlier row would hide a missing one.
    engine::Log::ClearRing();
    EXPECT_EQ(RemoteConfigHelper::ParseBool("k", c.text, c.defaultVal), c.result);
    EXPECT_TRUE(Logged(LogLevel::Message, "SetDefaultConfig:: Enter"));
    for (const auto& [level, text] : c.logs) EXPECT_TRUE(Logged(level, text)) << text;
  }
}

TEST_F(RemoteConfig, GetBoolReadsTheRemoteSource) {
  EXPECT_TRUE(RemoteConfigHelper::GetBool("swimming_pool", true));  // no source: default
  EXPECT_TRUE(Logged(LogLevel::Warning,
                     "Can't find firebase value for key swimming_pool, returning default value (True)"));
  // An empty string from the source stands for a key without a remote value, so "other" falls back
  // to its default.
  RemoteConfigHelper::remoteValueSource = [](const std::string& key) {
    return key == "swimming_pool" ? std::string("true") : std::string();
  };
  // The default is now the opposite of the remote value, so true can only have come from the
  // source.
  EXPECT_TRUE(RemoteConfigHelper::GetBool("swimming_pool", false));
  EXPECT_FALSE(RemoteConfigHelper::GetBool("other", false));
  EXPECT_EQ(RemoteConfigHelper::RemoteText("other"), "");
}

TEST_F(RemoteConfig, IntAndFloatParsing) {
  // Text must be a whole number in full: "4.5" gives the default 3, not a truncated 4. So does
  // 99999999999, which is too large for a 32-bit int.
  const std::tuple<std::string, int, int> ints[] = {
      {"42", 3, 42}, {" -7 ", 3, -7}, {"+5", 3, 5}, {"4.5", 3, 3}, {"abc", 3, 3}, {"99999999999", 3, 3}, {"", 3, 3},
      {"--1", 3, 3},
  };
  for (const auto& [text, def, expected] : ints)
    EXPECT_EQ(RemoteConfigHelper::ParseInt("n", text, def), expected) << "'" << text << "'";

  const std::tuple<std::string, float, float> floats[] = {
      {"0.25", 1, 0.25f}, {" -2.5e1 ", 1, -25}, {"3", 1, 3}, {".5", 1, 0.5f}, {"1,5", 1, 1}, {"x", 1, 1}, {"", 1, 1},
  };
  for (const auto& [text, def, expected] : floats)
    EXPECT_FLOAT_EQ(RemoteConfigHelper::ParseFloat("f", text, def), expected) << "'" << text << "'";

  // The int table above already logged the same two warnings for key n, so they must be dropped
  // before the calls below are checked.
  engine::Log::ClearRing();
  RemoteConfigHelper::ParseInt("n", "", 3);
  RemoteConfigHelper::ParseInt("n", "4.5", 3);
  RemoteConfigHelper::ParseFloat("f", "x", 0.5f);
  EXPECT_TRUE(Logged(LogLevel::Warning, "can't find firebase value for key n, returning default value (3)"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "can't parse firebase value 4.5 for key n, returning default value (3)"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "can't parse firebase value x for key f, returning default value (0.5)"));

  RemoteConfigHelper::remoteValueSource = [](const std::string&) { return std::string("12"); };
  EXPECT_EQ(RemoteConfigHelper::GetInt("n", 0), 12);
  EXPECT_FLOAT_EQ(RemoteConfigHelper::GetFloat("f", 0), 12.0f);
}

TEST_F(RemoteConfig, StringValues) {
  EXPECT_EQ(RemoteConfigHelper::ParseString("s", "", "dflt"), "dflt");
  EXPECT_TRUE(Logged(LogLevel::Message, "GetString:: Enter"));
  EXPECT_TRUE(Logged(LogLevel::Message, "GetString:: Value null | Return default : dflt"));
  EXPECT_TRUE(Logged(LogLevel::Message, "GetString:: Exit: Key = s Value = dflt"));
  engine::Log::ClearRing();
  // Spaces are part of a string value and are kept, hence the two spaces after the equals sign in
  // the log text.
  EXPECT_EQ(RemoteConfigHelper::ParseString("s", " hi ", "dflt"), " hi ");
  EXPECT_TRUE(Logged(LogLevel::Message, "GetString:: Exit: Key = s Value =  hi "));
  EXPECT_EQ(engine::Log::Count("GetString:: Value null"), 0u);
}
