/*
 * Turns a primitive's parameters into an indexed triangle mesh, and tells whether two sets of
 * parameters describe the same one. BuildMesh picks a routine by kind, and the routine appends
 * positions, normals and indices through Builder, so several surfaces can share one vertex buffer.
 * Hashing, comparing and building take the segment count from Detail and the capsule height from
 * CapsuleHeight, which keeps their answers in step with the mesh. A change to how a kind is built
 * therefore has to be carried into Hash, SameMesh and LocalBounds too.
 */
#include "engine/render/MeshShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

MeshShape MeshShape::Box(const Vector3& size) {
  MeshShape s;
  s.kind = MeshKind::Box;
  s.size = size;
  return s;
}
MeshShape MeshShape::Sphere(float radius) {
  MeshShape s;
  s.kind = MeshKind::Sphere;
  s.radius = radius;
  return s;
}
// Keeps the height as given; one below twice the radius is raised only when it is read, in
// CapsuleHeight.
MeshShape MeshShape::Capsule(float radius, float height) {
  MeshShape s;
  s.kind = MeshKind::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}
MeshShape MeshShape::Cylinder(float radius, float height) {
  MeshShape s;
  s.kind = MeshKind::Cylinder;
  s.radius = radius;
  s.height = height;
  return s;
}
MeshShape MeshShape::Cone(float radius, float height) {
  MeshShape s;
  s.kind = MeshKind::Cone;
  s.radius = radius;
  s.height = height;
  return s;
}
// The ring radius goes into the shared radius field, so the outer edge lies at the sum of both:
// 0.65 for a ring of 0.5 and a tube of 0.15.
MeshShape MeshShape::Torus(float ringRadius, float tubeRadius) {
  MeshShape s;
  s.kind = MeshKind::Torus;
  s.radius = ringRadius;
  s.tubeRadius = tubeRadius;
  return s;
}
MeshShape MeshShape::Plane(float sizeX, float sizeZ) {
  MeshShape s;
  s.kind = MeshKind::Plane;
  s.size = {sizeX, 0, sizeZ};
  return s;
}
MeshShape MeshShape::Quad(float sizeX, float sizeY) {
  MeshShape s;
  s.kind = MeshKind::Quad;
  s.size = {sizeX, sizeY, 0};
  return s;
}
MeshShape MeshShape::Ribbon(std::vector<Vector3> points, float width) {
  MeshShape s;
  s.kind = MeshKind::Ribbon;
  s.points = std::move(points);
  s.width = width;
  return s;
}

namespace {

// FNV-1a over the bytes of the values that shape a mesh.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  // Each step depends on the hash so far, so the order of the values counts as well as their
  // content.
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void F(float v) {
    if (v == 0.0f) v = 0.0f;  // -0 and +0 build the same mesh
    Bytes(&v, sizeof v);
  }
  void I(int v) { Bytes(&v, sizeof v); }
};

int DefaultDetail(MeshKind k) {
  switch (k) {
    case MeshKind::Sphere: return 24;
    case MeshKind::Capsule: return 18;
    case MeshKind::Torus: return 24;
    default: return 20;
  }
}

// The segment count really used. Hash and SameMesh go through it as well, so a sphere with detail
// 0 equals one with detail 24. At least 3 segments are needed to enclose a volume, and the cap of
// 96 keeps every round shape far below the 65536 vertices a 16-bit index can reach.
int Detail(const MeshShape& s) { return std::clamp(s.detail > 0 ? s.detail : DefaultDetail(s.kind), 3, 96); }

// A capsule can't be shorter than its two end caps: radius 0.3 with height 0.1 gives 0.6, which is
// a plain sphere.
float CapsuleHeight(const MeshShape& s) { return std::max(s.height, 2.0f * s.radius); }

class Builder {
 public:
  explicit Builder(MeshData& d) : d_(d) {}
  // Returns the new vertex's index. Six floats make one vertex, so after the first insert 6 / 6 -
  // 1 gives 0. The cast would wrap past 65535; callers have to stay below that.
  uint16_t V(const Vector3& p, const Vector3& n) {
    d_.vertices.insert(d_.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    return static_cast<uint16_t>(d_.vertices.size() / 6 - 1);
  }
  void Tri(uint16_t a, uint16_t b, uint16_t c) { d_.indices.insert(d_.indices.end(), {a, b, c}); }
  // Quad a b c d going round so that cross(b - a, d - a) points outwards.
  void QuadIdx(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  uint16_t Count() const { return static_cast<uint16_t>(d_.vertices.size() / 6); }

 private:
  MeshData& d_;
};

// Gives every face four vertices of its own, 24 in all, because a corner shared by three faces
// could hold only one normal and the edges would shade round. In P the sum of the axes is a corner
// of the cube from -1 to 1, which the half size then stretches: for size (2, 4, 6) the first +X
// corner is (1, -1, 1), so (1, -2, 3).
void BuildBox(Builder& b, const Vector3& size) {
  Vector3 h = size * 0.5f;
  // Each face: normal, and two in-plane axes u, v with cross(u, v) == normal.
  const Vector3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    // Ensure cross(u, v) == n for the winding rule.
    Vector3 n = f[0], u = f[1], v = f[2];
    if (Vector3::Dot(Vector3::Cross(u, v), n) < 0) u = -u;
    auto P = [&](float su, float sv) {
      Vector3 p = n + u * su + v * sv;
      return Vector3{p.x * h.x, p.y * h.y, p.z * h.z};
    };
    uint16_t a = b.V(P(-1, -1), n), c1 = b.V(P(1, -1), n), c2 = b.V(P(1, 1), n), d = b.V(P(-1, 1), n);
    b.QuadIdx(a, c1, c2, d);
  }
}

// A surface of revolution about +Y from a profile of (radius, y, normal radial part, normal y) rings.
struct RevolutionRing {
  float r, y, nr, ny;
};

// Lays down seg + 1 vertices for each ring, the last at the same place as the first, so that
// column i + 1 always exists and the index needs no wrap-around. With seg 20, column 3 of ring 1
// is base + 24. Rings have to come in order from bottom to top, or the triangles face inwards.
void BuildRevolution(Builder& b, const std::vector<RevolutionRing>& rings, int seg) {
  uint16_t base = b.Count();
  for (const RevolutionRing& ring : rings)
    for (int i = 0; i <= seg; ++i) {
      float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(seg);
      float cx = std::sin(a), cz = std::cos(a);
      b.V({ring.r * cx, ring.y, ring.r * cz}, Vector3{ring.nr * cx, ring.ny, ring.nr * cz}.Normalized());
    }
  // Rings go from bottom to top; angle grows from +Z towards +X.
  for (size_t k = 0; k + 1 < rings.size(); ++k)
    for (int i = 0; i < seg; ++i) {
      auto at = [&](size_t rk, int ri) { return static_cast<uint16_t>(base + rk * (seg + 1) + ri); };
      uint16_t a = at(k, i), c = at(k, i + 1), d = at(k + 1, i + 1), e = at(k + 1, i);
      // Around (+angle) then up: cross(around, up) points outwards.
      if (rings[k].r == 0.0f && rings[k + 1].r == 0.0f) continue;
      // A ring of radius 0 is a single point, so one triangle of the quad would have no area and
      // is left out. The test is for exactly 0, so profiles must hand in a true zero at a tip.
      if (rings[k].r == 0.0f) {
        b.Tri(a, d, e);
      } else if (rings[k + 1].r == 0.0f) {
        b.Tri(a, c, e);
      } else {
        b.QuadIdx(a, c, d, e);
      }
    }
}

// A flat cap as a fan round a centre vertex. It makes its own rim vertices instead of using those
// of the side wall, since the cap's normal points straight up or down and the edge should stay
// sharp.
void BuildDisc(Builder& b, float r, float y, bool up, int seg) {
  Vector3 n{0, up ? 1.0f : -1.0f, 0};
  uint16_t c = b.V({0, y, 0}, n);
  uint16_t first = b.Count();
  for (int i = 0; i <= seg; ++i) {
    float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(seg);
    b.V({r * std::sin(a), y, r * std::cos(a)}, n);
  }
  for (int i = 0; i < seg; ++i) {
    uint16_t p = static_cast<uint16_t>(first + i), q = static_cast<uint16_t>(first + i + 1);
    if (up) {
      b.Tri(c, p, q);  // angle runs +Z -> +X, which is clockwise seen from above
    } else {
      b.Tri(c, q, p);
    }
  }
}

// Builds a sphere, or a capsule when cylHalf is above 0, as rings from the south pole to the
// north. The stack count is made even so that one ring falls on the equator, where a capsule is
// cut open. Detail 18 gives 9 stacks, rounded up to 10. With radius 0.12 and height 0.5, cylHalf
// is 0.13 and the rings run from y -0.25 to 0.25.
void BuildSphereLike(Builder& b, float r, float cylHalf, int seg) {
  int stacks = std::max(4, seg / 2);
  if (stacks % 2) ++stacks;
  std::vector<RevolutionRing> rings;
  for (int k = 0; k <= stacks; ++k) {
    float t = -Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(k) / static_cast<float>(stacks);
    float cr = std::cos(t), sy = std::sin(t);
    // The float cosine at a pole is only nearly 0, and BuildRevolution recognises a tip by a
    // radius of exactly 0.
    if (k == 0 || k == stacks) cr = 0;
    float off = k < stacks / 2 ? -cylHalf : (k > stacks / 2 ? cylHalf : 0.0f);
    // The equator becomes two rings with the same outward normal, and the band between them is the
    // straight wall.
    if (k == stacks / 2 && cylHalf > 0) {
      rings.push_back({r * cr, -cylHalf, cr, 0});
      rings.push_back({r * cr, cylHalf, cr, 0});
      continue;
    }
    rings.push_back({r * cr, r * sy + off, cr, sy});
  }
  BuildRevolution(b, rings, seg);
}

// Sweeps a circle of tube segments round the ring. Both directions repeat their first column at
// the end, so a default torus has 25 x 13 = 325 vertices and no index has to wrap.
void BuildTorus(Builder& b, float R, float r, int seg) {
  int tube = std::max(6, seg / 2);
  uint16_t base = b.Count();
  for (int i = 0; i <= seg; ++i) {
    float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(seg);
    Vector3 dir{std::sin(a), 0, std::cos(a)};
    for (int j = 0; j <= tube; ++j) {
      float t = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(tube);
      Vector3 n = dir * std::cos(t) + Vector3{0, std::sin(t), 0};
      b.V(dir * R + n * r, n);
    }
  }
  for (int i = 0; i < seg; ++i)
    for (int j = 0; j < tube; ++j) {
      auto at = [&](int ii, int jj) { return static_cast<uint16_t>(base + ii * (tube + 1) + jj); };
      // i runs round the ring (+Z -> +X), j round the tube (outside -> top -> inside).
      b.QuadIdx(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
}

void BuildRibbon(Builder& b, const std::vector<Vector3>& all, float width) {
  if (all.size() < 2) return;
  // 16-bit indices hold 4 vertices per point for at most 16383 points: thin out longer paths.
  constexpr size_t MaxPoints = 16000;
  std::vector<Vector3> thinned;
  if (all.size() > MaxPoints) {
    // Rounding up keeps the result within MaxPoints: 16001 points give step 2 and 8001 points. A
    // step can jump over the end of the path, so the last point is added separately; even 16001
    // points need only 64004 vertices.
    size_t step = (all.size() + MaxPoints - 1) / MaxPoints;
    for (size_t i = 0; i < all.size(); i += step) thinned.push_back(all[i]);
    if (!(thinned.back() == all.back())) thinned.push_back(all.back());
  }
  const std::vector<Vector3>& pts = thinned.empty() ? all : thinned;
  float hw = width * 0.5f;
  Vector3 lastSide{1, 0, 0};
  std::vector<Vector3> sides(pts.size()), normals(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    // Direction from the previous to the next point, which spreads a bend over both its segments;
    // at either end the point itself stands in for the missing neighbour.
    Vector3 t = (pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]).Normalized();
    // The cross product with up has no y part, which keeps the ribbon's width level. A path along
    // +Z gets side +X and normal +Y. A unit vector has squared length 1, so less than 0.5 below
    // means that no direction was found.
    Vector3 side = Vector3::Cross(Vector3::Up(), t).Normalized();
    if (side.SqrMagnitude() < 0.5f) side = lastSide;  // vertical stretch: keep the last heading
    lastSide = side;
    sides[i] = side * hw;
    normals[i] = Vector3::Cross(t, side).Normalized();
    if (normals[i].SqrMagnitude() < 0.5f) normals[i] = Vector3::Up();
  }
  // Both faces, so a ribbon seen from below (a rope overhead) still shows.
  for (int face = 0; face < 2; ++face) {
    float s = face == 0 ? 1.0f : -1.0f;
    uint16_t first = b.Count();
    for (size_t i = 0; i < pts.size(); ++i) {
      b.V(pts[i] - sides[i], normals[i] * s);
      b.V(pts[i] + sides[i], normals[i] * s);
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      // Each point owns two neighbouring vertices, left then right: point 3 uses first + 6 and
      // first + 7, and the next point the two after.
      uint16_t l0 = static_cast<uint16_t>(first + 2 * i), r0 = static_cast<uint16_t>(l0 + 1);
      uint16_t l1 = static_cast<uint16_t>(l0 + 2), r1 = static_cast<uint16_t>(l0 + 3);
      // Top face: cross(along, across) = cross(t, side) = normal; the bottom face winds the other way.
      if (face == 0) {
        b.QuadIdx(l0, l1, r1, r0);
      } else {
        b.QuadIdx(l0, r0, r1, l1);
      }
    }
  }
}

}  // namespace

// Mixes in the kind first, so a cylinder and a cone with equal sizes differ. Different shapes can
// still share a hash; SameMesh compares the values themselves.
uint64_t MeshShape::Hash() const {
  Hasher h;
  h.I(static_cast<int>(kind));
  switch (kind) {
    case MeshKind::Box:
    case MeshKind::Plane:
    case MeshKind::Quad:
      h.F(size.x);
      h.F(size.y);
      h.F(size.z);
      break;
    case MeshKind::Sphere:
      h.F(radius);
      h.I(Detail(*this));
      break;
    case MeshKind::Capsule:
    case MeshKind::Cylinder:
    case MeshKind::Cone:
      h.F(radius);
      // Uses the raised height, so two capsules that build the same mesh also hash the same.
      h.F(kind == MeshKind::Capsule ? CapsuleHeight(*this) : height);
      h.I(Detail(*this));
      break;
    case MeshKind::Torus:
      h.F(radius);
      h.F(tubeRadius);
      h.I(Detail(*this));
      break;
    case MeshKind::Ribbon:
      h.F(width);
      h.I(static_cast<int>(points.size()));
      for (const Vector3& p : points) {
        h.F(p.x);
        h.F(p.y);
        h.F(p.z);
      }
      break;
  }
  return h.h;
}

// Has to look at the same values as Hash for each kind: if it called two shapes equal that hash
// differently, a lookup by hash would miss the match.
bool MeshShape::SameMesh(const MeshShape& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case MeshKind::Box:
    case MeshKind::Plane:
    case MeshKind::Quad:
      return size == o.size;
    case MeshKind::Sphere:
      return radius == o.radius && Detail(*this) == Detail(o);
    case MeshKind::Capsule:
      return radius == o.radius && CapsuleHeight(*this) == CapsuleHeight(o) && Detail(*this) == Detail(o);
    case MeshKind::Cylinder:
    case MeshKind::Cone:
      return radius == o.radius && height == o.height && Detail(*this) == Detail(o);
    case MeshKind::Torus:
      return radius == o.radius && tubeRadius == o.tubeRadius && Detail(*this) == Detail(o);
    case MeshKind::Ribbon:
      return width == o.width && points == o.points;
  }
  return false;
}

Bounds MeshShape::LocalBounds() const {
  switch (kind) {
    case MeshKind::Box: return Bounds({}, size);
    case MeshKind::Plane: return Bounds({}, {size.x, 0, size.z});
    case MeshKind::Quad: return Bounds({}, {size.x, size.y, 0});
    case MeshKind::Sphere: return Bounds({}, Vector3::One() * (2 * radius));
    case MeshKind::Capsule: return Bounds({}, {2 * radius, CapsuleHeight(*this), 2 * radius});
    case MeshKind::Cylinder:
    case MeshKind::Cone: return Bounds({}, {2 * radius, height, 2 * radius});
    case MeshKind::Torus: {
      // Ring 0.5 and tube 0.15 give a box 1.3 wide and 0.3 high.
      float o = 2 * (radius + tubeRadius);
      return Bounds({}, {o, 2 * tubeRadius, o});
    }
    case MeshKind::Ribbon: {
      if (points.empty()) return Bounds();
      Bounds b(points.front(), {});
      for (const Vector3& p : points) b.Encapsulate(p);
      // The side offset is half a width long in whatever direction it points, so growing each axis
      // by that much holds every edge, though the box can be looser than the mesh.
      b.extents += Vector3::One() * (width * 0.5f);
      return b;
    }
  }
  return Bounds();
}

MeshData BuildMesh(const MeshShape& s) {
  MeshData d;
  Builder b(d);
  int seg = Detail(s);
  switch (s.kind) {
    case MeshKind::Box: BuildBox(b, s.size); break;
    case MeshKind::Plane: {
      Vector3 n{0, 1, 0};
      float hx = s.size.x * 0.5f, hz = s.size.z * 0.5f;
      // The corner order sets the facing: the first edge runs along +Z and the last corner lies
      // along +X, and their cross product is +Y.
      uint16_t a = b.V({-hx, 0, -hz}, n), c = b.V({-hx, 0, hz}, n), e = b.V({hx, 0, hz}, n), f = b.V({hx, 0, -hz}, n);
      b.QuadIdx(a, c, e, f);
      break;
    }
    case MeshKind::Quad: {
      Vector3 n{0, 0, -1};
      float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
      uint16_t a = b.V({-hx, -hy, 0}, n), c = b.V({-hx, hy, 0}, n), e = b.V({hx, hy, 0}, n), f = b.V({hx, -hy, 0}, n);
      b.QuadIdx(a, c, e, f);
      break;
    }
    case MeshKind::Sphere: BuildSphereLike(b, s.radius, 0, seg); break;
    case MeshKind::Capsule: BuildSphereLike(b, s.radius, CapsuleHeight(s) * 0.5f - s.radius, seg); break;
    case MeshKind::Cylinder: {
      float h = s.height * 0.5f;
      // Two rings with level normals make the wall; the discs then close the ends.
      BuildRevolution(b, {{s.radius, -h, 1, 0}, {s.radius, h, 1, 0}}, seg);
      BuildDisc(b, s.radius, h, true, seg);
      BuildDisc(b, s.radius, -h, false, seg);
      break;
    }
    case MeshKind::Cone: {
      float h = s.height * 0.5f;
      // Side normal leans up by the slope: (height, radius) normalised in (radial, y).
      float len = std::sqrt(s.height * s.height + s.radius * s.radius);
      // For radius 3 and height 4 the length is 5 and the normal (0.8, 0.6), at right angles to
      // the slope (-3, 4). A cone with neither radius nor height would divide by zero, so it gets
      // a level normal.
      float nr = len > 0 ? s.height / len : 1, ny = len > 0 ? s.radius / len : 0;
      // The tip is a whole ring of vertices at one point, so each side triangle keeps a normal of
      // its own direction there.
      BuildRevolution(b, {{s.radius, -h, nr, ny}, {0, h, nr, ny}}, seg);
      BuildDisc(b, s.radius, -h, false, seg);
      break;
    }
    case MeshKind::Torus: BuildTorus(b, s.radius, s.tubeRadius, seg); break;
    case MeshKind::Ribbon: BuildRibbon(b, s.points, s.width); break;
  }
  return d;
}

}  // namespace engine
