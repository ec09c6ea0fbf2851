#pragma once
// The cheerleader's body template with CheerBodyparts, registered as "CheerleaderBody".
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CheerleaderBody {
 public:
  static engine::GameObject* Build(engine::Transform* parent);
  static void RegisterTemplate();
};
