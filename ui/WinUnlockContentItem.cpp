/*
 * Shows one unlocked item as a tappable cell and plays its burst. RegisterTemplate stores a
 * builder that makes the cell and wires its references; Setup then gives it an item and decides
 * whether it counts as current. That choice also governs PlayUnlockFX, so Setup has to come first.
 * A tap passes the stored item to the current win screen.
 */
#include "ui/WinUnlockContentItem.h"

#include "economy/ContentItemBase.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/GameWonUI.h"
#include "ui/UIKit.h"

void WinUnlockContentItem::Setup(const std::shared_ptr<ContentItemBase>& item, bool isCurrent) {
  if (engine::CanvasGroup* g = canvasGroup.Get()) g->alpha = isCurrent ? 1.0f : NotCurrentAlpha;
  item_ = item;
  // Without an item or an icon name the previous sprite stays, which on a new cell is the star.
  if (engine::Image* img = itemImg.Get())
    if (item && !item->displayIcon.empty()) img->sprite = item->displayIcon;
  if (engine::GameObject* fx = unlockFX.Get()) fx->SetActive(isCurrent);
}

void WinUnlockContentItem::OnPressed() {
  // With no current win screen the tap does nothing.
  if (GameWonUI* won = GameWonUI::Current()) won->OnUnlockedItemPressed(item_);
}

void WinUnlockContentItem::PlayUnlockFX() {
  engine::GameObject* fx = unlockFX.Get();
  // Setup leaves the glow active only for the current item, so other cells play nothing.
  if (!fx || !fx->ActiveSelf()) return;
  engine::Transform& t = fx->GetTransform();
  // Ends tweens still running on the glow, so a replay does not compete with them over its scale.
  engine::Tweens::Kill(&t);
  t.SetLocalScale(engine::Vector3(0.4f, 0.4f, 0.4f));
  engine::Tweens::Scale(t, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
  engine::Tweens::Rotate(t, engine::Vector3(0, 0, 90), 0.6f);
}

void WinUnlockContentItem::RegisterTemplate() {
  engine::Templates::Register(Template, [](engine::Transform* parent) {
    engine::RectTransform* rt = UIKit::Rect("WinUnlockContentItem", parent, UIKit::Center, {0, 0}, {230, 230}, false);
    auto* item = rt->GetGameObject().AddComponent<WinUnlockContentItem>();
    engine::RectTransform* scale = UIKit::Fill("Root", &rt->GetTransform());
    item->root.Reset(&scale->GetGameObject());
    item->canvasGroup.Reset(scale->GetGameObject().AddComponent<engine::CanvasGroup>());
    engine::Image* glow = UIKit::Image("UnlockFX", &scale->GetTransform(), "glow", UIKit::Center, {0, 0}, {260, 260},
                                       engine::Color(1, 0.85f, 0.4f, 0.9f));
    item->unlockFX.Reset(&glow->GetGameObject());
    engine::Image* bg = UIKit::Image("Bg", &scale->GetTransform(), "panel_rounded", UIKit::Center, {0, 0}, {200, 200});
    bg->cornerRadius = 40;
    // The background takes the taps for the button on the cell's outer object.
    bg->raycastTarget = true;
    item->itemImg.Reset(UIKit::Image("Icon", &scale->GetTransform(), "star", UIKit::Center, {0, 0}, {160, 160}));
    auto* button = rt->GetGameObject().AddComponent<engine::Button>();
    engine::Ref<WinUnlockContentItem> ref(item);
    button->onClick.Add([ref] {
      if (WinUnlockContentItem* i = ref.Get()) i->OnPressed();
    });
    // Activated last, once the references and the click handler are in place.
    rt->GetGameObject().SetActive(true);
    return &rt->GetGameObject();
  });
}
