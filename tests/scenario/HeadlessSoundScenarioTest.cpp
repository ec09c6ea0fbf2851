// The headless game plays and records its sounds but never synthesizes one: with no audio device
// nothing needs the samples, so a whole level costs no synthesis (and keeps no sound files).
#include <memory>

#include "ScenarioFixture.h"
#include "app/Bot.h"
#include "cheer/SoundResources.h"
#include "engine/audio/AudioSource.h"
#include "game/GameController.h"

namespace {

class HeadlessSound : public Scenario {};

TEST_F(HeadlessSound, ALevelPlayedWithItsSoundsSynthesizesNone) {
  Application::Options o;
  o.sdk.fetchDelaySeconds = 0.0f;
  Boot(o);
  auto bot = Bot::Make(Bot::Kind::Gold, 1);
  bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };
  size_t plays = 0;
  for (unsigned long long frame = 0; frame < 60 * 60 && plays < 20; ++frame) {
    bot->BeforeFrame(frame);
    eng->Step(kFrame);
    plays = 0;
    for (engine::AudioSource* s : eng->FindObjectsOfType<engine::AudioSource>(true)) plays += s->PlayCount();
  }
  ASSERT_GE(plays, 20u) << "the level's sounds were played (and recorded)";
  SoundResources* sounds = SoundResources::Instance();
  ASSERT_NE(sounds, nullptr);
  for (const std::string& field : SoundResources::FieldNames()) {
    if (const engine::AudioClip* c = sounds->Clip(field)) {
      EXPECT_FALSE(c->IsSynthesized()) << field;
    }
  }
  if (auto music = sounds->MusicClip()) {
    EXPECT_FALSE(music->IsSynthesized());
  }
}

}  // namespace
