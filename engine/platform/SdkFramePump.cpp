/*
 * Passes the engine's frame count and real time to the publisher SDK at the start of each frame.
 */
#include "engine/platform/SdkFramePump.h"

#include "engine/platform/PublisherSdk.h"

namespace engine {

void SdkFramePump::FrameBegin() {
  Engine& e = Engine::Current();
  PublisherSdk::Get().OnFrame(e.FrameCount(), e.RealTime());
}

void SdkFramePump::Ensure() {
  if (Engine::HasCurrent()) Engine::Current().GetSystem<SdkFramePump>();
}

}  // namespace engine
