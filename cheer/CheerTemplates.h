#pragma once
// The cheerleader's object templates and the scene's feel controllers.
//
// RegisterCheerTemplates() registers with engine::Templates:
//   "Cheerleader"                                the playable cheerleader (body, rig, locators, meshes)
//   "CheerleaderBody"                            her body alone, with CheerBodyparts
//   "Medal_Bronze", "Medal_Silver", "Medal_Gold" the medal worn on the chest
//   "HatBeanie", "HatBow", "HatCap", "HatCowboy", "HatCrown", "HatHalo", "HatParty", "HatTiara",
//   "HatViking"                                  the catalogue's hats, worn at the hat locator
// Call it once at start-up, before any level is built.
//
// BuildCheerControllers() adds the input, tutorial and sound controllers to the game scene and
// connects the sound and vibration settings to them.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Cheerleader;

void RegisterCheerTemplates();
void BuildCheerControllers();

class CheerTemplates {
 public:
  CheerTemplates() = delete;
  static constexpr const char* CheerleaderTemplate = "Cheerleader";
  // The body's pose-following drive (the doll's default drive).
  static constexpr float BodySpring = 1500.0f;
  static constexpr float BodyDamp = 40.0f;
  // Damping of the hip's turn about the track's axis (cartwheels).
  static constexpr float HipTwistDamp = 60.0f;

  // The playable cheerleader under `parent` (a scene root when null), active.
  static engine::GameObject* BuildCheerleader(engine::Transform* parent);
  static engine::GameObject* BuildMedal(engine::Transform* parent, const char* name, const char* hexColor);
  static engine::GameObject* BuildHat(engine::Transform* parent, const char* name);
};
