/*
 * Turns each request into a tweener, registers it with the current engine's TweenSystem and
 * returns a handle to it. The transform functions build a getter and setter, or a jump or
 * oscillation tweener, around the transform and go through OnTransform, which ties the tween to
 * the game object before Start adds it. The general To overloads and Float go to Start directly
 * and carry no such tie. The value getters and setters do not run here but later, while the system
 * updates the tween, so whatever they capture must outlive the call. The stopping, asking and
 * stepping functions pass straight on to the same system.
 */
#include "engine/anim/Tweens.h"

#include <memory>

#include "engine/anim/JumpTweener.h"
#include "engine/anim/OscillationTweener.h"
#include "engine/anim/TweenSystem.h"
#include "engine/anim/ValueTweener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace engine::Tweens {

namespace {

// Looked up on every call and not kept, so these functions act on whichever engine is current at
// that moment.
TweenSystem& System() { return Engine::Current().GetSystem<TweenSystem>(); }

// The tween is registered before the caller can chain settings on the handle. Settings such as
// SetRelative still count, because a value tween reads its start and works out its end in Startup,
// at its first update.
TweenHandle Start(const std::shared_ptr<Tweener>& t) {
  System().Add(t);
  return TweenHandle(t);
}

// Guarded by the game object's lifetime: the transform lives and dies with it.
TweenHandle OnTransform(Transform& tr, const std::shared_ptr<Tweener>& t) {
  t->SetTarget(tr.GetGameObject());
  // The lambdas below hold a bare Transform pointer, so the link has to be set before the tween is
  // added; without it a tween could write into a destroyed transform.
  t->SetLink(&tr.GetGameObject());
  return Start(t);
}

// Callers name T themselves, as in Value<Vector3>, because the compiler cannot deduce it from a
// lambda passed as a std::function.
template <class T>
TweenHandle Value(Transform& tr, std::function<T()> get, std::function<void(const T&)> set, const T& end,
                  float duration) {
  return OnTransform(tr, std::make_shared<ValueTweener<T>>(std::move(get), std::move(set), end, duration));
}

// The setter reads the whole position again at each update and replaces one component. With the
// object at (1, 2, 3), an x tween writing 5 gives (5, 2, 3), and a y tween running beside it then
// starts from that, so neither undoes the other.
TweenHandle Axis(Transform& tr, int axis, bool local, float end, float duration) {
  Transform* p = &tr;
  auto get = [p, axis, local] { return (local ? p->LocalPosition() : p->Position())[axis]; };
  auto set = [p, axis, local](const float& v) {
    Vector3 pos = local ? p->LocalPosition() : p->Position();
    pos[axis] = v;
    if (local) {
      p->SetLocalPosition(pos);
    } else {
      p->SetPosition(pos);
    }
  };
  return Value<float>(tr, get, set, end, duration);
}

// The plan is passed as a function and not as a finished Oscillation, which leaves the moment of
// building it to the tweener.
TweenHandle Oscillate(Transform& tr, OscillationTweener::Property prop, float duration,
                      std::function<Oscillation()> plan) {
  return OnTransform(tr, std::make_shared<OscillationTweener>(tr, prop, duration, std::move(plan)));
}

// The lambda copies its arguments, the punch vector included, so the caller's vector may be gone
// when the plan runs. The duration goes both to the tweener and into the plan, and the two have to
// agree.
TweenHandle Punch(Transform& tr, OscillationTweener::Property prop, const Vector3& punch, float duration, int vibrato,
                  float elasticity) {
  return Oscillate(tr, prop, duration, [=] { return Oscillation::Punch(punch, duration, vibrato, elasticity); });
}

TweenHandle Shake(Transform& tr, OscillationTweener::Property prop, float duration, const Vector3& strength,
                  int vibrato, float randomness, bool fadeOut) {
  // Random::Global() is called inside the plan, so the random numbers are drawn when the plan
  // runs; other draws made before then change the shake.
  return Oscillate(tr, prop, duration, [=] {
    return Oscillation::Shake(strength, duration, vibrato, randomness, fadeOut, Random::Global());
  });
}

Vector3 Uniform(float s) { return {s, s, s}; }

}  // namespace

// Writes all three components at each update, so unlike MoveX it overrides what other code sets on
// the position meanwhile.
TweenHandle Move(Transform& t, const Vector3& end, float duration) {
  Transform* p = &t;
  return Value<Vector3>(
      t, [p] { return p->Position(); }, [p](const Vector3& v) { p->SetPosition(v); }, end, duration);
}

TweenHandle MoveLocal(Transform& t, const Vector3& end, float duration) {
  Transform* p = &t;
  return Value<Vector3>(
      t, [p] { return p->LocalPosition(); }, [p](const Vector3& v) { p->SetLocalPosition(v); }, end, duration);
}

// The number indexes the vector and the flag picks local space. With a linear ease, MoveX to 5
// from x = 1 is at x = 3 halfway, while y and z keep whatever they hold then.
TweenHandle MoveX(Transform& t, float end, float duration) { return Axis(t, 0, false, end, duration); }
TweenHandle MoveY(Transform& t, float end, float duration) { return Axis(t, 1, false, end, duration); }
TweenHandle MoveZ(Transform& t, float end, float duration) { return Axis(t, 2, false, end, duration); }
TweenHandle LocalMoveX(Transform& t, float end, float duration) { return Axis(t, 0, true, end, duration); }
TweenHandle LocalMoveY(Transform& t, float end, float duration) { return Axis(t, 1, true, end, duration); }
TweenHandle LocalMoveZ(Transform& t, float end, float duration) { return Axis(t, 2, true, end, duration); }

// Needs its own tweener: a hop leaves the straight path, which a plain mix of start and end cannot
// do.
TweenHandle Jump(Transform& t, const Vector3& end, float height, int jumps, float duration) {
  return OnTransform(t, std::make_shared<JumpTweener>(t, end, height, jumps, duration));
}

// Only the final orientation survives the conversion from Euler angles: from zero, an end of 370
// degrees about y turns by 10 degrees, not by a full lap and more.
TweenHandle Rotate(Transform& t, const Vector3& eulerEnd, float duration) {
  return RotateQuaternion(t, Quaternion::Euler(eulerEnd), duration);
}

// The mix is an unclamped slerp, so an ease that goes above 1 turns past the end rotation before
// coming back.
TweenHandle RotateQuaternion(Transform& t, const Quaternion& end, float duration) {
  Transform* p = &t;
  return Value<Quaternion>(
      t, [p] { return p->Rotation(); }, [p](const Quaternion& q) { p->SetRotation(q); }, end, duration);
}

TweenHandle LocalRotate(Transform& t, const Vector3& eulerEnd, float duration) {
  return LocalRotateQuaternion(t, Quaternion::Euler(eulerEnd), duration);
}

// Works on the rotation relative to the parent, so the object still follows a parent that turns
// during the tween.
TweenHandle LocalRotateQuaternion(Transform& t, const Quaternion& end, float duration) {
  Transform* p = &t;
  return Value<Quaternion>(
      t, [p] { return p->LocalRotation(); }, [p](const Quaternion& q) { p->SetLocalRotation(q); }, end, duration);
}

// When made relative, the end is added and not multiplied: a scale of (2, 2, 2) with an end of (1,
// 1, 1) finishes at (3, 3, 3).
TweenHandle Scale(Transform& t, const Vector3& end, float duration) {
  Transform* p = &t;
  return Value<Vector3>(
      t, [p] { return p->LocalScale(); }, [p](const Vector3& v) { p->SetLocalScale(v); }, end, duration);
}

TweenHandle Scale(Transform& t, float uniformEnd, float duration) { return Scale(t, Uniform(uniformEnd), duration); }

TweenHandle PunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(t, OscillationTweener::Property::Position, punch, duration, vibrato, elasticity);
}
TweenHandle PunchRotation(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(t, OscillationTweener::Property::Rotation, punch, duration, vibrato, elasticity);
}
TweenHandle PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(t, OscillationTweener::Property::Scale, punch, duration, vibrato, elasticity);
}

// Uniform makes a Vector3, so this call picks the overload below and does not come back here: a
// strength of 2 becomes (2, 2, 2).
TweenHandle ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakePosition(t, duration, Uniform(strength), vibrato, randomness, fadeOut);
}
TweenHandle ShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                          bool fadeOut) {
  return Shake(t, OscillationTweener::Property::Position, duration, strength, vibrato, randomness, fadeOut);
}
TweenHandle ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeRotation(t, duration, Uniform(strength), vibrato, randomness, fadeOut);
}
TweenHandle ShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                          bool fadeOut) {
  return Shake(t, OscillationTweener::Property::Rotation, duration, strength, vibrato, randomness, fadeOut);
}
TweenHandle ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeScale(t, duration, Uniform(strength), vibrato, randomness, fadeOut);
}
TweenHandle ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                       bool fadeOut) {
  return Shake(t, OscillationTweener::Property::Scale, duration, strength, vibrato, randomness, fadeOut);
}

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  // ValueTweener wants a setter taking const float&, hence the wrapper. The wrapper itself is
  // never empty, so ValueTweener's own check would not notice an empty setter; it has to be tested
  // here, or calling it would throw.
  std::function<void(const float&)> set = [s = std::move(setter)](const float& v) {
    if (s) s(v);
  };
  return Start(std::make_shared<ValueTweener<float>>(std::move(getter), std::move(set), end, duration));
}

// The setter already has the type ValueTweener expects and is handed on as it is. An empty one is
// skipped in Apply, and an empty getter makes the tween start from T{}.
TweenHandle To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, const Vector2& end,
               float duration) {
  return Start(std::make_shared<ValueTweener<Vector2>>(std::move(getter), std::move(setter), end, duration));
}

TweenHandle To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& end,
               float duration) {
  return Start(std::make_shared<ValueTweener<Vector3>>(std::move(getter), std::move(setter), end, duration));
}

TweenHandle To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& end,
               float duration) {
  return Start(std::make_shared<ValueTweener<Color>>(std::move(getter), std::move(setter), end, duration));
}

TweenHandle Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
  // Getter and setter must see the same number after this function has returned, so it lives on
  // the heap and both share it. Float(0, 1, 2, f) with a linear ease reads 0 at its start, calls
  // f(0.5) after one second and f(1) at the end.
  auto value = std::make_shared<float>(from);
  return To([value] { return *value; },
            [value, f = std::move(onUpdate)](float v) {
              *value = v;
              if (f) f(v);
            },
            to, duration);
}

SequenceHandle Sequence() {
  // The class needs its namespace here, because this function's own name hides it. The sequence is
  // registered while still empty, and the caller fills it through the handle.
  auto s = std::make_shared<engine::Sequence>();
  System().Add(s);
  return SequenceHandle(s);
}

// Kill and IsTweening do not see a tween that sits inside a sequence; give the sequence itself an
// id to reach it.
int Kill(const TweenId& id, bool complete) { return System().Kill(id, complete); }
bool IsTweening(const TweenId& id) { return System().IsTweening(id); }
int KillAll(bool complete) { return System().KillAll(complete); }
void ManualUpdate(float dt) { System().ManualUpdate(dt); }
int ActiveCount() { return System().ActiveCount(); }

}  // namespace engine::Tweens
