#pragma once
// GPU copies of the primitive meshes, one per distinct shape (kind and size parameters), built on
// first use. Meshes unused for a while are freed, so a ribbon that changes every frame cannot pile up.
#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>

#include "engine/render/MeshShape.h"

namespace engine {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  Bounds bounds;
  unsigned long long lastUsedFrame = 0;
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache() { Clear(); }
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The mesh for `shape` (built now if new), or null when it has no triangles.
  const GpuMesh* Get(const MeshShape& shape, unsigned long long frame);
  // Frees meshes not used during the last `maxIdleFrames` frames.
  void Purge(unsigned long long frame, unsigned long long maxIdleFrames);
  void Clear();
  size_t Size() const { return meshes_.size(); }

 private:
  std::unordered_map<uint64_t, GpuMesh> meshes_;
};

}  // namespace engine
