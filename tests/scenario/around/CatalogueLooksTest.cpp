// Every catalogue item has a look of its own on the cheerleader and an icon drawn from that look.
#include "../ScenarioFixture.h"

#include <set>

#include "cheer/Cheerleader.h"
#include "economy/ContentItemBase.h"
#include "economy/ContentItemHat.h"
#include "economy/ContentItemSkin.h"
#include "economy/ContentManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"

namespace {

// Boots the whole game and finds the cheerleader through the current controller and its active
// root. The lookup gives null while a link in that chain is absent, so the boot can poll it each
// frame until she exists.
class CatalogueLooks : public Scenario {
 protected:
  void BootToLevel() {
    Application::Options o;
    o.sdk.fetchDelaySeconds = 0.0f;
    Boot(o);
    // Waits at most 300 frames; a negative result from the wait counts as failure. ASSERT macros
    // return from the function they stand in, so this helper has to return void.
    ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  }
  Cheerleader* Cheer() {
    GameController* gc = GameController::Current();
    LevelRoot* r = gc ? gc->activeRoot.Get() : nullptr;
    return r ? r->currentCheerleader.Get() : nullptr;
  }
};

TEST_F(CatalogueLooks, EveryItemDressesHerAndHasItsOwnIcon) {
  BootToLevel();
  const ContentManager* content = ContentManager::Instance();
  std::set<std::vector<uint8_t>> icons;
  int items = 0;
  for (const auto& item : content->GetAllContents()) {
    SCOPED_TRACE(item->contentID);
    ++items;
    // The pack is a local copy of the current one with a single slot replaced, so an item is
    // judged beside the same other items and the manager's own pack stays as it was.
    ContentPack pack = content->CurrentContentPack();
    pack.SetItem(item);
    Cheer()->SetContentPack(pack);
    if (auto* hat = dynamic_cast<const ContentItemHat*>(item.get())) {
      engine::GameObject* worn = Cheer()->hat.Get();
      // A hat item with an empty hat name stands for a bare head: wearing it must leave no object
      // there, including one put on for an earlier item of this loop.
      if (hat->hat.empty()) {
        EXPECT_EQ(worn, nullptr);
      } else {
        ASSERT_NE(worn, nullptr) << "no hat on her head";
        EXPECT_FALSE(worn->GetComponentsInChildren<engine::MeshRenderer>(true).empty());
      }
    } else if (auto* skin = dynamic_cast<const ContentItemSkin*>(item.get())) {
      ASSERT_FALSE(Cheer()->skinMR.empty());
      // The look is checked on the first skin renderer, by the red channel and the pattern.
      const engine::Material& m = Cheer()->skinMR.front()->material;
      EXPECT_EQ(m.color.r, skin->skinMaterial.color.r);
      EXPECT_EQ(m.pattern, engine::MaterialPatternFromName(skin->skinMaterial.pattern));
    }
    ASSERT_TRUE(engine::SpriteLibrary::IsRegistered(item->displayIcon));
    std::vector<uint8_t> px;
    ASSERT_TRUE(engine::SpriteLibrary::Rasterize(item->displayIcon, 48, px));
    int opaque = 0;
    // Pixels take four bytes with alpha last, so the walk starts at 3 and steps by 4. Of 48 * 48 =
    // 2304 pixels more than 230 must be non-transparent, which rules out a blank picture.
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 0;
    EXPECT_GT(opaque, 48 * 48 / 10) << "the icon shows something";
    // The set compares whole pixel buffers, so two identical pictures merge into one entry and the
    // count below falls short of the number of items.
    icons.insert(px);
  }
  EXPECT_EQ(static_cast<int>(icons.size()), items) << "no two items share an icon";
}

}  // namespace
