/*
 * Logs one start-up line and changes no state, so a second call just logs again.
 */
#include "services/RemoteConfigCore.h"

#include "corvane/SuperLog.h"

void RemoteConfigCore::Init() { Corvane::LogTag("Core", "Init RemoteConfigs..."); }
