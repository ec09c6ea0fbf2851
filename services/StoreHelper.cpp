/*
 * Forwards the request straight to the SDK and keeps no record of earlier prompts.
 */
#include "services/StoreHelper.h"

#include "engine/platform/PublisherSdk.h"

void StoreHelper::ShowRatePopup() { engine::PublisherSdk::Get().ShowRatePrompt(); }
