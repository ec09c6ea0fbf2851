#pragma once
// The primitive a mesh renderer shows and its size parameters, plus the mesh built from it.
// Conventions (mesh space, metres): everything is centred on the origin; round shapes stand along +Y;
// the torus lies in the XZ plane; a plane faces +Y; a quad faces -Z (towards a camera behind it).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Torus, Plane, Quad, Ribbon };

struct MeshShape {
  MeshKind kind = MeshKind::Box;
  Vector3 size{1, 1, 1};       // Box: full size; Plane: x by z; Quad: x by y
  float radius = 0.5f;         // Sphere, Capsule, Cylinder, Cone (base), Torus (ring, to the tube's centre)
  float height = 2.0f;         // Capsule (end to end, never less than 2 radius), Cylinder, Cone
  float tubeRadius = 0.15f;    // Torus
  std::vector<Vector3> points; // Ribbon: its centre line
  float width = 0.2f;          // Ribbon: across the line, kept horizontal where it can be
  int detail = 0;              // segments around a round shape; 0 picks a default

  static MeshShape Box(const Vector3& size);
  static MeshShape Sphere(float radius);
  static MeshShape Capsule(float radius, float height);
  static MeshShape Cylinder(float radius, float height);
  static MeshShape Cone(float radius, float height);
  static MeshShape Torus(float ringRadius, float tubeRadius);
  static MeshShape Plane(float sizeX, float sizeZ);
  static MeshShape Quad(float sizeX, float sizeY);
  static MeshShape Ribbon(std::vector<Vector3> points, float width);

  // Equal shapes build equal meshes; the hash only looks at what the kind uses.
  uint64_t Hash() const;
  bool SameMesh(const MeshShape& o) const;
  // Box around the mesh in mesh space.
  Bounds LocalBounds() const;
};

// Interleaved position (xyz) and normal (xyz) per vertex; triangles wind so that
// cross(b - a, c - a) points out of the surface.
struct MeshData {
  std::vector<float> vertices;
  std::vector<uint16_t> indices;
  int VertexCount() const { return static_cast<int>(vertices.size() / 6); }
};

MeshData BuildMesh(const MeshShape& shape);

}  // namespace engine
