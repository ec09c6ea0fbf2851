#pragma once
// Object templates: C++ factories registered by name. Instantiate builds the object under `parent`
// (or as a root of the active scene) and returns it, or nullptr for an unknown name.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Templates {
 public:
  using Factory = std::function<GameObject*(Transform* parent)>;
  static void Register(const std::string& name, Factory factory);
  static bool Has(const std::string& name);
  static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
  static std::vector<std::string> Names();
};

// Register templates explicitly from a start-up function (e.g. RegisterGameTemplates()): static
// registration objects inside a static library are dropped by the linker.

}  // namespace engine
