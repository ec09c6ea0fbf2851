#include "engine/core/Scene.h"

namespace engine {

Scene::~Scene() = default;

}  // namespace engine
