#pragma once
// Creating and stopping tweens. Every function starts a tween at once (it takes its start values
// at its first update) and returns a handle for further settings:
//   Tweens::Kill(TweenId(this, "dim"));
//   Tweens::Float(0, 1, 2, [this](float v) { SetDim(v); }).SetId(TweenId(this, "dim"));
// Tweens on a transform link its game object (destroying it ends them untouched) and are matched
// by Kill/IsTweening with the transform: Tweens::Kill(&transform, true) (while the transform lives).
// The default ease is Easing::Default; punches and shakes ease each of their swings.
#include <functional>

#include "engine/anim/SequenceHandle.h"
#include "engine/anim/TweenHandle.h"
#include "engine/anim/TweenId.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

namespace Tweens {

// --- position ---
TweenHandle Move(Transform& t, const Vector3& end, float duration);
TweenHandle MoveLocal(Transform& t, const Vector3& end, float duration);
// One world axis; the others stay free for other code and tweens.
TweenHandle MoveX(Transform& t, float end, float duration);
TweenHandle MoveY(Transform& t, float end, float duration);
TweenHandle MoveZ(Transform& t, float end, float duration);
TweenHandle LocalMoveX(Transform& t, float end, float duration);
TweenHandle LocalMoveY(Transform& t, float end, float duration);
TweenHandle LocalMoveZ(Transform& t, float end, float duration);
// World position to `end` in `jumps` hops rising `height` above the straight path.
TweenHandle Jump(Transform& t, const Vector3& end, float height, int jumps, float duration);

// --- rotation: always the shortest turn to the end rotation. Relative: turn further by `end`
// about the object's own axes (still the shortest way, so at most half a turn). ---
TweenHandle Rotate(Transform& t, const Vector3& eulerEnd, float duration);
TweenHandle RotateQuaternion(Transform& t, const Quaternion& end, float duration);
TweenHandle LocalRotate(Transform& t, const Vector3& eulerEnd, float duration);
TweenHandle LocalRotateQuaternion(Transform& t, const Quaternion& end, float duration);

// --- local scale ---
TweenHandle Scale(Transform& t, const Vector3& end, float duration);
TweenHandle Scale(Transform& t, float uniformEnd, float duration);

// --- punches: swing out towards value + punch and back, settling exactly at the start value
// (local position, local rotation in Euler degrees, local scale). Elasticity 0..1 sets how far
// the swings go to the other side. ---
TweenHandle PunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchRotation(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);

// --- shakes: random swings, each roughly opposite the previous one, ending at the start value.
// A float strength shakes all three axes alike. Randomness in degrees (0..180). ---
TweenHandle ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);
TweenHandle ShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true);
TweenHandle ShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);
TweenHandle ShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true);
TweenHandle ShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);
TweenHandle ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true);

// --- any value through a getter and a setter (opacity, colours, shader values...). Nothing
// links these to an object: call SetLink on the handle when the setter writes into one. ---
TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
TweenHandle To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, const Vector2& end,
               float duration);
TweenHandle To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& end,
               float duration);
TweenHandle To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& end,
               float duration);
// A counter from `from` to `to`, handed to onUpdate on every update.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onUpdate);

// An empty sequence to build.
SequenceHandle Sequence();

// --- stopping and asking ---
// Ends every running tween or sequence tagged `id` (a pointer id also matches tweens on that
// transform); complete: jump to the end values and run OnUpdate and OnComplete. Returns how many.
int Kill(const TweenId& id, bool complete = false);
// A matching tween or sequence is running or waiting out its delay.
bool IsTweening(const TweenId& id);
int KillAll(bool complete = false);
// Advances the tweens set to UpdateType::Manual by dt seconds.
void ManualUpdate(float dt);
int ActiveCount();

}  // namespace Tweens
}  // namespace engine
