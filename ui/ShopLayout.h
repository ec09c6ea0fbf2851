#pragma once
// Builds the shop screen and registers the templates of its pages, page dots and tiles.
namespace engine {
class Transform;
}
class ShopUI;

class ShopLayout {
 public:
  ShopLayout() = delete;
  static ShopUI* Build(engine::Transform* screens);
  static void RegisterTemplates();
};
