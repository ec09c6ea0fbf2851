// Frame order, activation hooks, destruction and weak references of the engine core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
// Shared by the tracers of a test. Entries are appended in call order, so comparing the whole
// vector checks which hooks ran, how often and in what order. It is a global and outlives a test,
// hence the clear in SetUp.
std::vector<std::string> gTrace;

// Turns hook calls into text: each override appends its tag, a dot and the hook's name. Distinct
// tags let one trace hold several components and still be split with Only.
class Tracer : public Component {
 public:
  explicit Tracer(std::string tag = "t") : tag_(std::move(tag)) {}
  void Awake() override { gTrace.push_back(tag_ + ".Awake"); }
  void OnEnable() override { gTrace.push_back(tag_ + ".OnEnable"); }
  void Start() override { gTrace.push_back(tag_ + ".Start"); }
  void FixedUpdate() override { gTrace.push_back(tag_ + ".FixedUpdate"); }
  void Update() override { gTrace.push_back(tag_ + ".Update"); }
  void LateUpdate() override { gTrace.push_back(tag_ + ".LateUpdate"); }
  void OnDisable() override { gTrace.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { gTrace.push_back(tag_ + ".OnDestroy"); }
  void OnApplicationFocus(bool f) override { gTrace.push_back(tag_ + (f ? ".Focus" : ".Unfocus")); }

 private:
  std::string tag_;
};

// A new engine is built for each test, so game time and step counts start from nothing. The tests
// that count frames from the first Frame call rely on that.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace.clear(); }
  Engine engine;
  void Frame() { engine.Step(1.0f / 60.0f); }
};

// rfind with position 0 can match only at the start, which makes it a prefix test. Callers include
// the dot, as in "a.", so that a longer tag beginning with the same letter does not match.
std::vector<std::string> Only(const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& s : gTrace)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}
// The trace without the physics-step hook, whose frames depend on the step accumulator.
std::vector<std::string> NoFixed() {
  std::vector<std::string> out;
  for (auto& s : gTrace)
    if (s.find("FixedUpdate") == std::string::npos) out.push_back(s);
  return out;
}
}  // namespace

TEST_F(EngineTest, HooksRunInFrameOrder) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Tracer>("a");
  // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the next frame.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  gTrace.clear();
  // 1/60 s frames: the first fixed step (0.02 s) falls in the second frame.
  Frame();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  gTrace.clear();
  Frame();
  // The physics step comes before Update in the frame, and Start is not repeated.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, FixedStepsFollowGameTime) {
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(engine.FixedStepCount(), 50u);  // one second of 0.02 s steps
  EXPECT_NEAR(engine.GameTime(), 1.0, 1e-6);
  engine.SetTimeScale(0.5f);
  for (int i = 0; i < 60; ++i) Frame();
  // The step length scales with time: 0.02 * 0.5 = 0.01 s. Sixty frames then give 0.5 s of game
  // time, which is 50 more steps.
  EXPECT_NEAR(engine.FixedDeltaTime(), 0.01f, 1e-7);
  EXPECT_EQ(engine.FixedStepCount(), 100u);  // half the game time in half-length steps
  EXPECT_NEAR(engine.GameTime(), 1.5, 1e-6);
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(engine.FixedStepCount(), 100u);
  EXPECT_NEAR(engine.GameTime(), 1.5, 1e-6);
  // Real time ignores the scale: 60 + 60 + 30 frames at 1/60 s make 2.5 s, while game time stopped
  // at 1.5.
  EXPECT_NEAR(engine.RealTime(), 2.5, 1e-5);
}

TEST_F(EngineTest, InactiveObjectWakesWhenActivated) {
  auto* parent = GameObject::Create("p", nullptr, false);
  auto* child = GameObject::Create("c", &parent->GetTransform());
  child->AddComponent<Tracer>("c");
  EXPECT_TRUE(gTrace.empty());
  // The child was not itself created inactive; its parent's state alone holds it back, and so even
  // Awake has not run.
  EXPECT_FALSE(child->ActiveInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  gTrace.clear();
  // Switched off again before a frame has passed, so Start is still owed when the parent comes
  // back.
  parent->SetActive(false);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"c.OnDisable"}));
  gTrace.clear();
  Frame();
  EXPECT_TRUE(gTrace.empty()) << "no Start or Update while inactive";
  parent->SetActive(true);
  Frame();
  // Awake is not repeated, but the owed Start runs now. This is the second frame, where a fixed
  // step falls due, so the trace is filtered.
  EXPECT_EQ(NoFixed(), (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(EngineTest, DisabledComponentGetsNoUpdates) {
  auto* go = GameObject::Create("a");
  auto* t = go->AddComponent<Tracer>("a");
  Frame();
  gTrace.clear();
  t->SetEnabled(false);
  Frame();
  // OnDisable comes from SetEnabled itself; the frame after it adds nothing.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a.OnDisable"}));
  gTrace.clear();
  t->SetEnabled(true);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a.OnEnable"}));
}

TEST_F(EngineTest, DestroyWaitsForEndOfFrameDestroyImmediateDoesNot) {
  auto* a = GameObject::Create("a");
  Ref<Tracer> ta = a->AddComponent<Tracer>("a");
  auto* b = GameObject::Create("b");
  Ref<Tracer> tb = b->AddComponent<Tracer>("b");
  Frame();
  gTrace.clear();

  Destroy(a);
  EXPECT_TRUE(ta) << "deferred: still there until the frame ends";
  DestroyImmediate(b);
  EXPECT_FALSE(tb) << "immediate: reads empty at once";
  // Both hooks ran inside DestroyImmediate, OnDisable first. Nothing from "a" is here yet, because
  // Destroy only marks it for the end of the frame.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));
  gTrace.clear();
  Frame();
  EXPECT_FALSE(ta);
  // NoFixed reads gTrace, so the filtered list is stored back there first. The doomed object still
  // gets its Update and LateUpdate in this frame before the destruction hooks.
  gTrace = Only("a.");
  EXPECT_EQ(NoFixed(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(engine.ActiveScene().Roots().size(), 0u);
}

TEST_F(EngineTest, DestroyingParentDestroysSubtreeAndRefsReadEmpty) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", &root->GetTransform());
  auto* leaf = GameObject::Create("leaf", &mid->GetTransform());
  // Weak references are taken before the destruction; afterwards they are the only way to ask
  // about these objects, as the raw pointers must not be followed.
  Ref<GameObject> rMid = mid, rLeaf = leaf;
  Ref<Tracer> tLeaf = leaf->AddComponent<Tracer>("leaf");
  DestroyImmediate(root);
  EXPECT_FALSE(rMid);
  EXPECT_FALSE(rLeaf);
  EXPECT_FALSE(tLeaf);
  EXPECT_EQ(Only("leaf."), (std::vector<std::string>{"leaf.Awake", "leaf.OnEnable", "leaf.OnDisable", "leaf.OnDestroy"}));
  Frame();  // reclaiming memory at frame end must not touch the dead objects' hooks again
  EXPECT_EQ(Only("leaf.").size(), 4u);
}

TEST_F(EngineTest, ComponentDestroyedDuringUpdateOfAnotherIsNotUpdated) {
  // Destroys another component in the middle of the update pass. The killer's object is created
  // first, and the test expects its Update to come before the victim's turn. The check on victim
  // keeps a later call from passing on an empty reference.
  struct Killer : Component {
    Ref<Component> victim;
    void Update() override {
      if (victim) DestroyImmediate(victim.Get());
    }
  };
  auto* go = GameObject::Create("k");
  auto* killer = go->AddComponent<Killer>();
  auto* victimGo = GameObject::Create("v");
  killer->victim = victimGo->AddComponent<Tracer>("v");
  Frame();
  EXPECT_TRUE(Only("v.Update").empty());
  EXPECT_FALSE(killer->victim);
}

TEST_F(EngineTest, FocusReachesActiveComponents) {
  GameObject::Create("a")->AddComponent<Tracer>("a");
  auto* off = GameObject::Create("off", nullptr, false);
  off->AddComponent<Tracer>("off");
  engine.SetFocus(false);
  engine.SetFocus(true);
  // Focus was lost and regained, so the last entry must be the regain.
  EXPECT_EQ(Only("a.").back(), "a.Focus");
  // The prefix covers all hooks: an object created inactive has not even had Awake.
  EXPECT_TRUE(Only("off.").empty());
}

TEST_F(EngineTest, QueriesFindInHierarchyOrder) {
  auto* root = GameObject::Create("root");
  auto* c1 = GameObject::Create("c1", &root->GetTransform());
  auto* c2 = GameObject::Create("c2", &root->GetTransform(), false);
  auto* t1 = c1->AddComponent<Tracer>("1");
  auto* t2 = c2->AddComponent<Tracer>("2");
  // c2 is inactive, so its tracer is left out unless true is passed. Results follow the order of
  // the children.
  EXPECT_EQ(root->GetComponentsInChildren<Tracer>(), (std::vector<Tracer*>{t1}));
  EXPECT_EQ(root->GetComponentsInChildren<Tracer>(true), (std::vector<Tracer*>{t1, t2}));
  // The search begins at the object itself, then climbs: c1 finds its own tracer, and deep finds
  // the one on its parent.
  EXPECT_EQ(c1->GetComponentInParent<Tracer>(), t1);
  auto* deep = GameObject::Create("deep", &c1->GetTransform());
  EXPECT_EQ(deep->GetComponentInParent<Tracer>(), t1);
  EXPECT_EQ(engine.FindObjectOfType<Tracer>(), t1);
}

TEST_F(EngineTest, SceneLoadKeepsMarkedObjects) {
  // The scene's name must be registered before it is loaded. The callback populates the scene, and
  // the single fresh.Awake checked below shows that it ran once.
  Engine::RegisterScene("Second", [](Scene& s) { (void)s; GameObject::Create("fresh")->AddComponent<Tracer>("fresh"); });
  auto* kept = GameObject::Create("kept");
  kept->AddComponent<Tracer>("kept");
  kept->MarkDontDestroyOnLoad();
  Ref<Tracer> gone = GameObject::Create("gone")->AddComponent<Tracer>("gone");
  std::string loaded;
  // The lambda holds a reference to the local string, which must therefore outlive the frame that
  // completes the load.
  engine.SceneLoaded().Add([&](Scene& s) { loaded = s.Name(); });
  engine.LoadSceneAsync("Second");
  EXPECT_TRUE(gone) << "the load completes at the end of the frame";
  Frame();
  EXPECT_FALSE(gone);
  EXPECT_EQ(loaded, "Second");
  EXPECT_EQ(engine.ActiveScene().Name(), "Second");
  EXPECT_NE(engine.FindObjectOfType<Tracer>(), nullptr);
  EXPECT_TRUE(Only("kept.OnDestroy").empty());
  EXPECT_EQ(Only("fresh.Awake").size(), 1u);
}

TEST(TransformTest, ReparentKeepsOrResetsWorldPose) {
  Engine engine;
  auto* a = GameObject::Create("a");
  // With a 90 degree yaw, the parent's forward points along +X and its right along -Z. The
  // expected numbers below follow from these two axes.
  a->GetTransform().SetPosition({10, 0, 0});
  a->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  auto* b = GameObject::Create("b");
  b->GetTransform().SetPosition({0, 0, 5});
  b->GetTransform().SetParent(&a->GetTransform(), true);
  Vector3 p = b->GetTransform().Position();
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  // Seen from a, b lies at (-10, 0, 5) in world axes. Along a's right (-Z) that is -5, and along
  // its forward (+X) it is -10.
  Vector3 lp = b->GetTransform().LocalPosition();
  EXPECT_NEAR(lp.x, -5, 1e-4) << "local is the world pose seen from the turned parent";
  EXPECT_NEAR(lp.z, -10, 1e-4);

  auto* c = GameObject::Create("c");
  c->GetTransform().SetLocalPosition({0, 0, 1});
  // With false the local pose is kept and the world pose changes: one unit along a's forward from
  // x = 10 gives 11.
  c->GetTransform().SetParent(&a->GetTransform(), false);
  Vector3 cp = c->GetTransform().Position();
  EXPECT_NEAR(cp.x, 11, 1e-4) << "forward of a parent turned 90 degrees is +X";
  EXPECT_NEAR(cp.z, 0, 1e-4);

  Vector3 wp = a->GetTransform().TransformPoint({0, 0, 2});
  EXPECT_NEAR(wp.x, 12, 1e-4);
  Vector3 back = a->GetTransform().InverseTransformPoint(wp);
  EXPECT_NEAR(back.z, 2, 1e-4);
  // A direction takes the rotation but not the position; otherwise x would be 11.
  Vector3 dir = a->GetTransform().TransformDirection(Vector3::Forward());
  EXPECT_NEAR(dir.x, 1, 1e-5);
  a->GetTransform().SetLocalScale({2, 2, 2});
  // The parent's scale stretches the child's offset from 1 to 2, so 10 + 2 = 12, and it shows up
  // in the child's lossy scale.
  EXPECT_NEAR(c->GetTransform().Position().x, 12, 1e-4);
  EXPECT_NEAR(c->GetTransform().LossyScale().x, 2, 1e-6);
}
