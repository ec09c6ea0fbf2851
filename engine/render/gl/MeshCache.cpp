/*
 * Uploads shape geometry to GL once and hands out the cached copy afterwards. Get looks a shape up
 * by its hash, builds and uploads it on a miss, and stamps the entry with the caller's frame.
 * Purge compares those stamps with the frame it is given, so both must be passed the same running
 * counter. The GL context has to be current for Get, Purge and Clear alike.
 */
#include "engine/render/gl/MeshCache.h"

namespace engine {

namespace {
void Free(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  m = GpuMesh();
}
}  // namespace

const GpuMesh* MeshCache::Get(const MeshShape& shape, unsigned long long frame) {
  uint64_t key = shape.Hash();
  auto it = meshes_.find(key);
  if (it == meshes_.end()) {
    MeshData d = BuildMesh(shape);
    GpuMesh m;
    m.bounds = shape.LocalBounds();
    m.indexCount = static_cast<GLsizei>(d.indices.size());
    // An empty mesh gets no GL objects but is still stored, so later calls return null without
    // building it again.
    if (m.indexCount > 0) {
      glGenVertexArrays(1, &m.vao);
      glGenBuffers(1, &m.vbo);
      glGenBuffers(1, &m.ibo);
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(float)), d.vertices.data(),
                   GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint16_t)),
                   d.indices.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                            reinterpret_cast<const void*>(3 * sizeof(float)));
      glBindVertexArray(0);
    }
    it = meshes_.emplace(key, m).first;
  }
  it->second.lastUsedFrame = frame;
  return it->second.indexCount > 0 ? &it->second : nullptr;
}

void MeshCache::Purge(unsigned long long frame, unsigned long long maxIdle) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // With maxIdle 300, a mesh last used in frame 100 survives frame 400 and is freed in frame
    // 401.
    if (frame - it->second.lastUsedFrame > maxIdle) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshCache::Clear() {
  for (auto& [k, m] : meshes_) Free(m);
  meshes_.clear();
}

}  // namespace engine
