// libFuzzer target: one content file's text read as the asset its first byte picks, the way the
// game reads it (number pre-scan, JSON parse, typed field reads). Any crash, hang, leak or undefined
// behaviour is a finding; logged content errors are the expected outcome.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cheer/ActionRewardConfig.h"
#include "cheer/CheerRigConfig.h"
#include "cheer/SoundResources.h"
#include "cheer/StringResources.h"
#include "economy/CoinConfig.h"
#include "economy/ContentItemHat.h"
#include "economy/ContentItemSkin.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/GameBook.h"
#include "game/GameConfig.h"
#include "game/Level.h"
#include "track/EnvironmentConfig.h"
#include "track/StackConfigItem.h"
#include "track/StackResources.h"

namespace {
template <class T>
void ReadAs(const nlohmann::json& j) {
  T asset;
  engine::JsonReader reader(j, "fuzz.json");
  if (!j.is_object()) {
    reader.Fail("an object");
    return;
  }
  FromJson(reader, asset);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  auto json = engine::Resources::ParseJson(text, "fuzz.json", &error);
  if (!json) return 0;
  switch (data[0] % 13) {
    case 0: ReadAs<GameConfig>(*json); break;
    case 1: ReadAs<Level>(*json); break;
    case 2: ReadAs<CheerRigConfig>(*json); break;
    case 3: ReadAs<ActionRewardConfig>(*json); break;
    case 4: ReadAs<SoundResources>(*json); break;
    case 5: ReadAs<StringResources>(*json); break;
    case 6: ReadAs<CoinConfig>(*json); break;
    case 7: ReadAs<StackResources>(*json); break;
    case 8: ReadAs<StackConfigItem>(*json); break;
    case 9: ReadAs<EnvironmentConfig>(*json); break;
    case 10: ReadAs<ContentItemSkin>(*json); break;
    case 11: ReadAs<ContentItemHat>(*json); break;
    default: ReadAs<GameBook>(*json); break;
  }
  engine::Log::ClearRing();
  return 0;
}
