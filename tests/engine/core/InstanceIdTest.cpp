// Identities are counters: an object made where a destroyed one lived never takes its number.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

TEST(InstanceId, NeverReusedEvenWhenTheMemoryIs) {
  Engine e;
  std::set<unsigned long long> seen;
  unsigned long long last = 0;
  for (int i = 0; i < 200; ++i) {
    GameObject* go = GameObject::Create("Temp");
    const unsigned long long id = go->InstanceId();
    EXPECT_GT(id, last) << "ids count up";
    EXPECT_TRUE(seen.insert(id).second) << "id " << id << " was handed out before";
    last = id;
    DestroyImmediate(go);  // frees the memory the next object may be made in
  }
}
