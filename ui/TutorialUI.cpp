/*
 * Builds the tutorial prompts in code and switches them by activating objects. Build leaves the
 * whole screen inactive; the Show inherited from UIBase runs OnShowing first, which resets the
 * prompts before the screen becomes visible. After that ShowRequireFlip swaps the two flip
 * prompts, and HideRequireFlip clears both.
 */
#include "ui/TutorialUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void TutorialUI::OnShowing() {
  for (const auto& entry : tapEntries)
    if (engine::GameObject* go = entry.Get()) go->SetActive(false);
  // Every showing starts on the hold prompt, whichever one was left up last time.
  ShowRequireFlip(true);
}

void TutorialUI::ShowRequireFlip(bool flip) {
  if (engine::GameObject* on = flipRequireOn.Get()) on->SetActive(flip);
  if (engine::GameObject* off = flipRequireOff.Get()) off->SetActive(!flip);
}

void TutorialUI::HideRequireFlip() {
  if (engine::GameObject* on = flipRequireOn.Get()) on->SetActive(false);
  if (engine::GameObject* off = flipRequireOff.Get()) off->SetActive(false);
}

namespace {

// Height of the flip prompts' centre above the canvas centre (reference units, 1920 high).
constexpr float PromptY = -864.0f;

// Anchored to the parent's centre, so y counts from there. At -864 the 120 high box spans -924 to
// -804, which is 36 units above the bottom edge of a 1920 high canvas (-960).
engine::GameObject* Prompt(engine::Transform* parent, const char* name, const char* text, float y) {
  engine::RectTransform* rt = engine::RectTransform::Create(name, parent);
  rt->SetAnchorMin({0.5f, 0.5f});
  rt->SetAnchorMax({0.5f, 0.5f});
  rt->SetSizeDelta({900, 120});
  rt->SetAnchoredPosition({0, y});
  auto* t = rt->GetGameObject().AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = 72;
  t->bold = true;
  t->color = engine::Color::White();
  t->outlineWidth = 4;
  return &rt->GetGameObject();
}

}  // namespace

TutorialUI* TutorialUI::Build(engine::Transform* parent) {
  engine::RectTransform* rt = engine::RectTransform::Create("TutorialUI", parent, false);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  engine::GameObject& go = rt->GetGameObject();
  auto* ui = go.AddComponent<TutorialUI>();
  // Along the bottom edge: the side-on flight view has the stack spot above it for the whole flight.
  ui->flipRequireOn.Reset(Prompt(&go.GetTransform(), "FlipRequireOn", "HOLD TO FLIP", PromptY));
  // Shares its position with the other prompt, so the two must not be active together.
  ui->flipRequireOff.Reset(Prompt(&go.GetTransform(), "FlipRequireOff", "RELEASE TO LAND", PromptY));
  engine::RectTransform* taps = engine::RectTransform::Create("Taps", &go.GetTransform());
  ui->tapsRoot.Reset(&taps->GetGameObject());
  ui->tapEntries.emplace_back(Prompt(&taps->GetTransform(), "TapEntry", "TAP!", -200));
  ui->HideRequireFlip();
  return ui;
}
