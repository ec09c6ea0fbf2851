/*
 * Rotation, matrix and colour maths behind the header's declarations. Rotations start as an axis
 * and angle, Euler angles or directions, become quaternions, and are then interpolated, applied to
 * vectors or placed in a matrix. A zero axis, a zero quaternion or a singular matrix gives the
 * identity instead of NaN. Matrices multiply column vectors, so in A * B the right factor acts
 * first, as with quaternions.
 */
#include "engine/core/Math.h"

#include <cctype>
#include <cstdio>
#include <utility>
#include <cstdlib>

namespace engine {

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  // A zero-length vector has no direction, so the angle is 0.
  if (denom < 1e-15f) return 0.0f;
  // atan2 of sine and cosine keeps its precision near 0 and 180, where acos of the dot loses it.
  return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float unsignedAngle = Angle(from, to);
  // Sign(0) is +1, so opposite vectors give +180. Forward to Right about Up crosses to (0, 1, 0),
  // hence +90; the reverse order gives -90.
  return unsignedAngle * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  // A quaternion holds the sine and cosine of half the angle: 90 degrees about Up gives (0, 0.707,
  // 0, 0.707).
  float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

// Needs a unit quaternion, since nothing is normalised here. For 90 degrees about Up and v =
// Forward, t is (1.414, 0, 0), t * w is (1, 0, 0) and q x t is (0, 0, -1), which sum with v to
// Right.
Vector3 Quaternion::operator*(const Vector3& v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n <= 0.0f) return Identity();
  // Dividing the conjugate by the squared length makes this a true inverse for non-unit
  // quaternions too.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  if (m < 1e-8f) return Identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, so the sign of the dot is dropped. The cap at 1 keeps rounding
  // from pushing acos out of its domain.
  float d = std::fmin(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  // Differences below about 0.16 degrees count as 0, which RotateTowards uses to finish on its
  // target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // Negating b when the dot is negative keeps the blend on the shorter arc.
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  Quaternion r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
               a.w + (b.w * sign - a.w) * t};
  return Normalize(r);
}

// Values of t outside 0..1 extrapolate along the same arc; Slerp clamps t before calling this.
Quaternion Quaternion::SlerpUnclamped(const Quaternion& qa, const Quaternion& qb, float t) {
  Quaternion a = Normalize(qa), b = Normalize(qb);
  float cosOmega = Dot(a, b);
  if (cosOmega < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosOmega = -cosOmega;
  }
  float k0, k1;
  // Nearly equal rotations make sinOmega too small to divide by, so plain linear weights are used
  // and the final Normalize restores unit length.
  if (cosOmega > 0.9995f) {
    k0 = 1.0f - t;
    k1 = t;
  } else {
    float omega = std::acos(Mathf::Clamp(cosOmega, -1.0f, 1.0f));
    float sinOmega = std::sin(omega);
    k0 = std::sin((1.0f - t) * omega) / sinOmega;
    k1 = std::sin(t * omega) / sinOmega;
  }
  return Normalize({a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The fraction is capped at 1 so the turn cannot overshoot: 90 degrees apart with a limit of 30
  // gives t = 1/3. The zero check above also prevents a division by zero.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

namespace {
// Arguments are mRC, row then column. Each branch first solves for a component that is surely not
// small, with s equal to four times it, so the divisions stay accurate. A half turn about X has
// trace -1 and m00 = 1, so the second branch gets s = 4, x = 1 and w = 0.
Quaternion FromRotationMatrix(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                              float m22) {
  Quaternion q;
  float trace = m00 + m11 + m22;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return Quaternion::Normalize(q);
}
}  // namespace

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  // The order matters: Up x Forward is (1, 0, 0), which is Right, while the swapped product would
  // point left.
  Vector3 r = Vector3::Cross(up, f);
  // Up along forward says nothing about roll: take the shortest turn, so looking straight down
  // is a plain pitch with right still right.
  if (r.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::Forward(), f);
  r = r.Normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Columns are right, up, forward.
  return FromRotationMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.Normalized(), b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-7f) return Identity();
  // Opposite directions have a zero cross product, so a perpendicular axis is picked: one from
  // Right, or from Up when a itself lies along Right.
  if (d <= -1.0f + 1e-7f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // With d = cos(angle), s is twice the cosine of the half angle, so c / s has the length of its
  // sine. At 90 degrees s = 1.414 and both parts are 0.707.
  float s = std::sqrt((1.0f + d) * 2.0f);
  return Normalize({c.x / s, c.y / s, c.z / s, s * 0.5f});
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  // fmod keeps the sign of its input, so -90 becomes 270.
  if (r < 0.0f) r += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
  if (r >= 360.0f) r -= 360.0f;
  return r + 0.0f;  // no -0
}
}  // namespace

Vector3 Quaternion::EulerAngles() const {
  Quaternion q = Normalize(*this);
  // Rotation matrix entries mRC of q = Ry(y) * Rx(x) * Rz(z).
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  // Row 1 is (cos x sin z, cos x cos z, -sin x): atan2 stays exact near +-90 where asin does not.
  float sx = -m12;
  float cx = std::sqrt(m10 * m10 + m11 * m11);
  float ex = std::atan2(sx, cx);
  float sy, cy;
  bool gimbal = cx < 1e-5f;
  if (!gimbal) {
    // m02 and m22 are sin y and cos y, both scaled by cos x, which cancels in atan2.
    sy = m02;
    cy = m22;
  } else {
    // Looking straight up or down: Y and Z turn about the same axis; put it all in Y.
    sy = -m20;
    // With Z taken as 0, m00 is cos y and m20 is -sin y.
    cy = m00;
  }
  float ey = std::atan2(sy, cy);
  float ez = 0.0f;
  if (!gimbal) {
    // Z from what is left once Y and X are undone, so the three angles rebuild this rotation
    // even close to +-90, where Y and Z on their own are poorly determined.
    float ny = std::sqrt(sy * sy + cy * cy), nx = std::sqrt(sx * sx + cx * cx);
    // The values still carry the cos x factor, and the formula for ez needs true sines and
    // cosines.
    sy /= ny;
    cy /= ny;
    sx /= nx;
    cx /= nx;
    ez = std::atan2(cx * m10 + sx * (sy * m00 + cy * m20), cy * m00 - sy * m20);
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // The equivalent quaternion with positive w keeps the angle within 0..180.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
  // With almost no turn the axis is undefined, so Right stands in as a valid unit vector.
  axis = s < 1e-6f ? Vector3::Right() : Vector3{q.x / s, q.y / s, q.z / s};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& rq, const Vector3& s) {
  // A non-unit quaternion would otherwise add its own scaling to the matrix. Points are scaled,
  // then rotated, then translated.
  Quaternion q = Quaternion::Normalize(rq);
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[0][1] = (2 * (xy + wz)) * s.x;
  r.m[0][2] = (2 * (xz - wy)) * s.x;
  r.m[0][3] = 0;
  r.m[1][0] = (2 * (xy - wz)) * s.y;
  r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
  r.m[1][2] = (2 * (yz + wx)) * s.y;
  r.m[1][3] = 0;
  r.m[2][0] = (2 * (xz + wy)) * s.z;
  r.m[2][1] = (2 * (yz - wx)) * s.z;
  r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  r.m[2][3] = 0;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  r.m[3][3] = 1;
  return r;
}

// View space looks along -Z here, unlike the +Z forward of LookRotation. Depth -zNear maps to -1
// and -zFar to +1 after the divide by w. The field of view is vertical: 90 degrees gives f = 1.
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r.m[0][0] = f / aspect;
  r.m[1][1] = f;
  r.m[2][2] = (zFar + zNear) / (zNear - zFar);
  r.m[2][3] = -1.0f;
  r.m[3][2] = 2.0f * zFar * zNear / (zNear - zFar);
  // The default matrix is the identity, so this 1 must be cleared for w to be exactly -z.
  r.m[3][3] = 0.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r_, float b, float t, float n, float f) {
  Matrix4x4 r;
  // Maps l..r onto -1..1: with 0..800, x = 400 gives 1 - 1 = 0. Opposite planes must differ, or
  // this divides by zero.
  r.m[0][0] = 2.0f / (r_ - l);
  r.m[1][1] = 2.0f / (t - b);
  r.m[2][2] = -2.0f / (f - n);
  r.m[3][0] = -(r_ + l) / (r_ - l);
  r.m[3][1] = -(t + b) / (t - b);
  r.m[3][2] = -(f + n) / (f - n);
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
      r.m[c][row] = s;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
  float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
  float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
  float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
  // Affine matrices give w = 1 and skip the divide; w = 0 has no finite point, so the undivided
  // values are returned.
  if (w != 1.0f && w != 0.0f) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Leaves out the translation column, as suits directions; scale still changes the length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Gauss-Jordan on a row-major copy.
  float a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = (*this)(r, c);
      a[r][c + 4] = r == c ? 1.0f : 0.0f;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    // Taking the largest entry as pivot limits rounding error and avoids a zero on the diagonal.
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // No usable pivot means the matrix is singular, for example with a zero scale; callers get the
    // identity without any signal.
    if (std::fabs(a[pivot][c]) < 1e-12f) return Identity();
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    float inv = 1.0f / a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      float f = a[r][c];
      if (f == 0.0f) continue;
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  // The left half is now the identity, so the right half holds the inverse.
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out(r, c) = a[r][c + 4];
  return out;
}

std::string Color::ToHexRGB() const {
  // Clamping bounds each channel to 255, so it fits two digits: 0.5 becomes 127.5, then 128, or
  // "80". Alpha is not written.
  auto ch = [](float v) { return static_cast<unsigned>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", ch(r), ch(g), ch(b));
  return buf;
}

// On failure out is untouched, which JsonReader relies on to keep a field's default.
bool Color::FromHex(const std::string& text, Color& out) {
  std::string s = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (s.size() != 6 && s.size() != 8) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  auto byte = [&](size_t i) { return static_cast<float>(std::strtoul(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0f; };
  // "#FF8000" gives 1, 128 / 255 = 0.502 and 0, with alpha 1 because only six digits were given.
  out = Color(byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f);
  return true;
}

}  // namespace engine
