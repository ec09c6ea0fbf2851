/*
 * Copies the remote pool switch into the config asset before making the level book, so the switch
 * is already in place by then.
 */
#include "services/ABTestConfig.h"

#include <fmt/format.h>

#include "corvane/SuperLog.h"
#include "game/GameBook.h"
#include "services/RemoteConfigHelper.h"

void ABTestConfig::OnRemoteConfigReady() {
  bool usePool = false;
  if (RemoteConfigHelper::GetBool("swimming_pool", false)) usePool = true;
  // Without an asset the value is only logged.
  if (ABTestConfig* config = Instance()) config->UsePool = usePool;
  Corvane::LogTag("Core", fmt::format("ABTest RemoteConfig fetched.\n- Pool: {0}\n", usePool ? "True" : "False"));
  GameBook::MakeBook();
}

void FromJson(engine::JsonReader& r, ABTestConfig& c) { r.Read("UsePool", c.UsePool); }
