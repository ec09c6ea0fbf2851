// Primitive meshes: every triangle faces outwards (the renderer culls back faces, so a flipped
// triangle is a hole), normals are unit length and agree with the faces, vertices stay inside the
// shape's bounds, and the mesh cache key tells shapes apart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/MeshShape.h"

using namespace engine;

namespace {

struct Case {
  std::string name;
  MeshShape shape;
};

std::vector<Case> AllShapes() {
  std::vector<Vector3> arc;
  for (int i = 0; i <= 10; ++i) arc.push_back({std::sin(i * 0.3f) * 2, 1 + 0.2f * i, static_cast<float>(i)});
  // A path with a vertical stretch in the middle (a ladder), where "sideways" is undefined.
  std::vector<Vector3> ladder = {{0, 0, 0}, {0, 0, 1}, {0, 2, 1}, {0, 2, 2}};
  return {
      {"box", MeshShape::Box({1, 2, 3})},
      {"sphere", MeshShape::Sphere(0.7f)},
      {"capsule", MeshShape::Capsule(0.2f, 1.0f)},
      {"short capsule", MeshShape::Capsule(0.5f, 0.4f)},
      {"cylinder", MeshShape::Cylinder(0.3f, 2.0f)},
      {"cone", MeshShape::Cone(0.5f, 1.5f)},
      {"torus", MeshShape::Torus(1.0f, 0.25f)},
      {"plane", MeshShape::Plane(4, 6)},
      {"quad", MeshShape::Quad(2, 1)},
      {"ribbon", MeshShape::Ribbon(arc, 0.4f)},
      {"ladder ribbon", MeshShape::Ribbon(ladder, 0.3f)},
  };
}

Vector3 Pos(const MeshData& d, int i) { return {d.vertices[i * 6], d.vertices[i * 6 + 1], d.vertices[i * 6 + 2]}; }
Vector3 Nrm(const MeshData& d, int i) { return {d.vertices[i * 6 + 3], d.vertices[i * 6 + 4], d.vertices[i * 6 + 5]}; }

TEST(MeshShapeTest, TrianglesFaceTheWayTheirNormalsPoint) {
  for (const Case& c : AllShapes()) {
    SCOPED_TRACE(c.name);
    MeshData d = BuildMesh(c.shape);
    ASSERT_GT(d.indices.size(), 0u);
    ASSERT_EQ(d.indices.size() % 3, 0u);
    int checked = 0;
    for (size_t t = 0; t < d.indices.size(); t += 3) {
      int a = d.indices[t], b = d.indices[t + 1], e = d.indices[t + 2];
      ASSERT_LT(std::max({a, b, e}), d.VertexCount());
      Vector3 face = Vector3::Cross(Pos(d, b) - Pos(d, a), Pos(d, e) - Pos(d, a));
      if (face.Magnitude() < 1e-7f) continue;  // sliver at a pole
      Vector3 avg = Nrm(d, a) + Nrm(d, b) + Nrm(d, e);
      EXPECT_GT(Vector3::Dot(face, avg), 0.0f) << "triangle " << t / 3 << " winds inwards";
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

TEST(MeshShapeTest, ClosedShapesHaveOutwardUnitNormals) {
  for (const Case& c : AllShapes()) {
    SCOPED_TRACE(c.name);
    MeshData d = BuildMesh(c.shape);
    bool closed = c.shape.kind != MeshKind::Plane && c.shape.kind != MeshKind::Quad && c.shape.kind != MeshKind::Ribbon &&
                  c.shape.kind != MeshKind::Torus;
    for (int i = 0; i < d.VertexCount(); ++i) {
      EXPECT_NEAR(Nrm(d, i).Magnitude(), 1.0f, 1e-3f);
      // For convex shapes centred on the origin, the normal points away from the centre.
      if (closed && Pos(d, i).Magnitude() > 1e-4f) {
        EXPECT_GE(Vector3::Dot(Nrm(d, i), Pos(d, i)), -1e-4f);
      }
    }
  }
}

TEST(MeshShapeTest, VerticesStayInsideTheLocalBounds) {
  for (const Case& c : AllShapes()) {
    SCOPED_TRACE(c.name);
    MeshData d = BuildMesh(c.shape);
    Bounds b = c.shape.LocalBounds();
    Vector3 mn = b.Min() - Vector3::One() * 1e-4f, mx = b.Max() + Vector3::One() * 1e-4f;
    Vector3 lo = Pos(d, 0), hi = Pos(d, 0);
    for (int i = 0; i < d.VertexCount(); ++i) {
      Vector3 p = Pos(d, i);
      EXPECT_TRUE(p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z)
          << p.x << " " << p.y << " " << p.z;
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    if (c.shape.kind != MeshKind::Ribbon) {
      // The bounds are tight for the solid primitives (a ribbon's width may lie in any direction).
      EXPECT_NEAR(hi.y - lo.y, b.Size().y, 0.02f);
      EXPECT_NEAR(hi.x - lo.x, b.Size().x, 0.05f * std::max(1.0f, b.Size().x));
    }
  }
}

TEST(MeshShapeTest, SizesComeOutAsAsked) {
  // A capsule's height is end to end and never below its diameter.
  MeshData tall = BuildMesh(MeshShape::Capsule(0.25f, 2.0f));
  MeshData stub = BuildMesh(MeshShape::Capsule(0.5f, 0.2f));
  float tallTop = -1e9f, stubTop = -1e9f;
  for (int i = 0; i < tall.VertexCount(); ++i) tallTop = std::max(tallTop, Pos(tall, i).y);
  for (int i = 0; i < stub.VertexCount(); ++i) stubTop = std::max(stubTop, Pos(stub, i).y);
  EXPECT_NEAR(tallTop, 1.0f, 1e-4f);
  EXPECT_NEAR(stubTop, 0.5f, 1e-4f);
  // A box has 6 faces of 2 triangles with their own normals.
  MeshData box = BuildMesh(MeshShape::Box({2, 4, 6}));
  EXPECT_EQ(box.indices.size(), 36u);
  EXPECT_EQ(box.VertexCount(), 24);
  // A plane faces up, a quad faces -Z (towards a camera behind it).
  EXPECT_EQ(Nrm(BuildMesh(MeshShape::Plane(1, 1)), 0), Vector3(0, 1, 0));
  EXPECT_EQ(Nrm(BuildMesh(MeshShape::Quad(1, 1)), 0), Vector3(0, 0, -1));
}

TEST(MeshShapeTest, RibbonNeedsTwoPointsAndShowsBothFaces) {
  EXPECT_TRUE(BuildMesh(MeshShape::Ribbon({}, 1)).indices.empty());
  EXPECT_TRUE(BuildMesh(MeshShape::Ribbon({{0, 0, 0}}, 1)).indices.empty());
  MeshData d = BuildMesh(MeshShape::Ribbon({{0, 0, 0}, {0, 0, 4}}, 1));
  // One segment: a quad on each face, the top one facing up, spread along X.
  EXPECT_EQ(d.indices.size(), 12u);
  int up = 0, down = 0;
  for (int i = 0; i < d.VertexCount(); ++i) {
    EXPECT_NEAR(std::fabs(Pos(d, i).x), 0.5f, 1e-5f);
    if (Nrm(d, i).y > 0.99f) ++up;
    if (Nrm(d, i).y < -0.99f) ++down;
  }
  EXPECT_EQ(up, 4);
  EXPECT_EQ(down, 4);
}

TEST(MeshShapeTest, AVeryLongRibbonStillFitsItsIndices) {
  std::vector<Vector3> path;
  for (int i = 0; i < 40000; ++i) path.push_back({0, 0, i * 0.01f});
  MeshData d = BuildMesh(MeshShape::Ribbon(path, 0.2f));
  ASSERT_GT(d.VertexCount(), 0);
  EXPECT_LE(d.VertexCount(), 65536);
  float zMax = 0;
  for (int i = 0; i < d.VertexCount(); ++i) zMax = std::max(zMax, Pos(d, i).z);
  EXPECT_NEAR(zMax, 399.99f, 1e-3f) << "the end of the path is kept";
}

TEST(MeshShapeTest, CacheKeyFollowsOnlyTheParametersAKindUses) {
  MeshShape a = MeshShape::Sphere(0.5f), b = MeshShape::Sphere(0.5f);
  b.height = 99;  // not used by a sphere
  b.size = {7, 7, 7};
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_TRUE(a.SameMesh(b));

  std::vector<MeshShape> distinct = {
      MeshShape::Sphere(0.5f), MeshShape::Sphere(0.6f), MeshShape::Box({1, 1, 1}), MeshShape::Box({1, 1, 2}),
      MeshShape::Capsule(0.2f, 1), MeshShape::Capsule(0.2f, 1.1f), MeshShape::Cylinder(0.2f, 1), MeshShape::Cone(0.2f, 1),
      MeshShape::Torus(1, 0.2f), MeshShape::Torus(1, 0.3f), MeshShape::Plane(1, 1), MeshShape::Quad(1, 1),
      MeshShape::Ribbon({{0, 0, 0}, {0, 0, 1}}, 1), MeshShape::Ribbon({{0, 0, 0}, {0, 0, 2}}, 1),
  };
  MeshShape detailed = MeshShape::Sphere(0.5f);
  detailed.detail = 40;
  distinct.push_back(detailed);
  for (size_t i = 0; i < distinct.size(); ++i)
    for (size_t j = i + 1; j < distinct.size(); ++j) {
      EXPECT_NE(distinct[i].Hash(), distinct[j].Hash()) << i << " vs " << j;
      EXPECT_FALSE(distinct[i].SameMesh(distinct[j])) << i << " vs " << j;
    }
  // -0 and +0 make the same box.
  EXPECT_EQ(MeshShape::Box({0.0f, 1, 1}).Hash(), MeshShape::Box({-0.0f, 1, 1}).Hash());
}

}  // namespace
