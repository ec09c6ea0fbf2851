#include "ui/NativeCampaignCard.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/NativeController.h"
#include "ui/NativeToggler.h"
#include "ui/UIKit.h"

using engine::Color;

NativeController* NativeCampaignCard::Build(engine::Transform* parent, engine::Transform* screen) {
  // Along the bottom edge under the tap hint, between the shop and gift buttons and clear of the
  // cheerleader.
  constexpr engine::Vector2 kPos{0, 130};
  constexpr engine::Vector2 kSize{560, 150};
  engine::RectTransform* card = UIKit::Rect("NativeCampaign", parent, UIKit::Bottom, kPos, kSize);
  engine::Image* picture = UIKit::Image("Picture", &card->GetTransform(), "panel_rounded", UIKit::Center, {0, 0},
                                        kSize, UIKit::Hex("3b2f6b"));
  picture->cornerRadius = 28;

  engine::RectTransform* border = UIKit::Rect("Border", &card->GetTransform(), UIKit::Center, {0, 0}, kSize);
  // The frame: four thin edges drawn over the picture's rim.
  constexpr float kEdge = 6;
  const Color edge(1, 1, 1, 0.6f);
  UIKit::Image("Top", &border->GetTransform(), "", UIKit::Top, {0, -kEdge / 2}, {kSize.x - 40, kEdge}, edge);
  UIKit::Image("Bottom", &border->GetTransform(), "", UIKit::Bottom, {0, kEdge / 2}, {kSize.x - 40, kEdge}, edge);
  UIKit::Image("Left", &border->GetTransform(), "", UIKit::Left, {kEdge / 2, 0}, {kEdge, kSize.y - 40}, edge);
  UIKit::Image("Right", &border->GetTransform(), "", UIKit::Right, {-kEdge / 2, 0}, {kEdge, kSize.y - 40}, edge);
  UIKit::Label("Sponsored", &border->GetTransform(), "Sponsored", 26, UIKit::TopLeft, {90, -22}, {160, 34},
               Color(1, 1, 1, 0.8f));
  UIKit::Title("Headline", &border->GetTransform(), "FLIP HARDER!", 50, UIKit::Center, {0, 4}, {520, 66},
               UIKit::Sun(), 5);
  UIKit::Label("Body", &border->GetTransform(), "A campaign of the publisher", 26, UIKit::Bottom, {0, 24},
               {520, 34}, Color::White());

  // The controller sits on the picture: its image is the campaign picture.
  auto* controller = picture->GetGameObject().AddComponent<NativeController>();
  controller->border.Reset(&border->GetGameObject());
  controller->image.Reset(picture);
  controller->editorVideo = "native_test_campaign";
  // Awake ran before the border was known: hide it now as the controller would have.
  border->GetGameObject().SetActive(false);
  picture->SetEnabled(false);

  auto* toggler = screen->GetGameObject().AddComponent<NativeEventToggler>();
  toggler->nativeController.Reset(controller);
  return controller;
}
