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

// Registers a template at start-up from any source file:
//   static engine::TemplateRegistration reg("Coin", [](engine::Transform* p) { ... });
struct TemplateRegistration {
  TemplateRegistration(const std::string& name, Templates::Factory f) { Templates::Register(name, std::move(f)); }
};

}  // namespace engine
