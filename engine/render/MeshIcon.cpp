/*
 * Draws mesh parts into a square RGBA image on the CPU. RasterizeMeshIcon moves the parts into
 * view space, gathers their triangles while growing a common box, fits that box into the square
 * and fills the triangles through a depth buffer, asking PatternAt for the pattern at each visible
 * pixel. MeshIconInputs writes the same parts and view settings out as one string.
 */
#include "engine/render/MeshIcon.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/CacheFile.h"

namespace engine {

namespace {
// Using floor keeps cells continuous across zero: -0.25 gives 0.75, not -0.25.
float Fract(float x) { return x - std::floor(x); }
// The same cell gives the same value, so glitter needs no stored random state.
float Hash(float x, float y) { return Fract(std::sin(x * 127.1f + y * 311.7f) * 43758.5453f); }

struct Vtx {
  Vector3 p;      // view space
  Vector3 local;  // mesh space, for the pattern
};
}  // namespace

// Returns the blend weight, 0 for the base colour and 1 for the pattern colour. Only x and y are
// read, so a pattern runs unchanged through the mesh along z.
float PatternAt(const Material& m, const Vector3& local, float minY, float maxY) {
  const float s = m.patternScale;
  switch (m.pattern) {
    case MaterialPattern::None: return 0.0f;
    // The middle half of each cell is coloured: at scale 4 a cell is 0.25 high and its band runs
    // from 0.0625 to 0.1875.
    case MaterialPattern::Stripes: return std::fabs(Fract(local.y * s) - 0.5f) < 0.25f ? 1.0f : 0.0f;
    case MaterialPattern::Dots: {
      const float dx = Fract(local.x * s) - 0.5f, dy = Fract(local.y * s) - 0.5f;
      return std::sqrt(dx * dx + dy * dy) < 0.27f ? 1.0f : 0.0f;
    }
    case MaterialPattern::Checker: {
      const int cx = static_cast<int>(std::floor(local.x * s)), cy = static_cast<int>(std::floor(local.y * s));
      // The low bit gives the parity for negative cells too: -1 & 1 is 1.
      return ((cx + cy) & 1) ? 1.0f : 0.0f;
    }
    // The minimum height keeps a flat mesh from dividing by zero.
    case MaterialPattern::Gradient: return std::clamp((local.y - minY) / std::max(maxY - minY, 1e-4f), 0.0f, 1.0f);
    case MaterialPattern::Stars: {
      const float px = local.x * s, py = local.y * s;
      const float dx = Fract(px) - 0.5f, dy = Fract(py) - 0.5f;
      // A five-pointed star by angle-modulated radius.
      const float a = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
      // The edge swings between 0.08 and 0.28 five times per turn, staying inside the cell's half
      // width of 0.5.
      const float edge = 0.18f + 0.1f * std::cos(5.0f * a);
      return r < edge ? 1.0f : 0.0f;
    }
    case MaterialPattern::Glitter: {
      // Glitter cells are half as wide as those of the other patterns.
      const float px = local.x * s * 2.0f, py = local.y * s * 2.0f;
      return Hash(std::floor(px), std::floor(py)) > 0.8f ? 1.0f : 0.0f;
    }
  }
  return 0.0f;
}

void RasterizeMeshIcon(const std::vector<IconPart>& parts, const IconView& view, int size, std::vector<uint8_t>& rgba) {
  // Clears to transparent black before the early returns, so uncovered pixels stay see-through and
  // nothing of an earlier image remains.
  rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  if (size <= 0) return;
  // Turn the model first, then tip its top towards the camera (which sits on -Z looking at +Z).
  const Matrix4x4 viewRot =
      Matrix4x4::TRS(Vector3::Zero(), Quaternion::Euler(-view.pitchDeg, 0, 0), Vector3::One()) *
      Matrix4x4::TRS(Vector3::Zero(), Quaternion::Euler(0, view.yawDeg, 0), Vector3::One());
  // A triangle ready to draw. mat points into the caller's parts, and minY and maxY are the part's
  // mesh-space height range for the gradient.
  struct Tri {
    Vtx v[3];
    Vector3 n;
    const Material* mat;
    float minY, maxY;
  };
  std::vector<Tri> tris;
  // Starts inside out, so the first vertex sets both corners.
  Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
  for (const IconPart& part : parts) {
    const MeshData mesh = BuildMesh(part.shape);
    const Bounds b = part.shape.LocalBounds();
    const Matrix4x4 toView = viewRot * part.meshToIcon;
    std::vector<Vtx> vs(static_cast<size_t>(mesh.VertexCount()));
    for (size_t i = 0; i < vs.size(); ++i) {
      // Vertices are six floats apart, with the position in the first three.
      const Vector3 p(mesh.vertices[i * 6], mesh.vertices[i * 6 + 1], mesh.vertices[i * 6 + 2]);
      vs[i].local = p;
      vs[i].p = toView.MultiplyPoint(p);
      lo = Vector3::Min(lo, vs[i].p);
      hi = Vector3::Max(hi, vs[i].p);
    }
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      Tri t;
      for (int k = 0; k < 3; ++k) t.v[k] = vs[mesh.indices[i + static_cast<size_t>(k)]];
      // Taken from the transformed corners, so the normal is in view space and its sign follows
      // the winding.
      t.n = Vector3::Cross(t.v[1].p - t.v[0].p, t.v[2].p - t.v[0].p).Normalized();
      t.mat = &part.material;
      t.minY = b.Min().y;
      t.maxY = b.Max().y;
      tris.push_back(t);
    }
  }
  if (tris.empty()) return;
  // Fit the model's view-space box into the square, keeping its proportions.
  const float w = std::max(hi.x - lo.x, 1e-4f), h = std::max(hi.y - lo.y, 1e-4f);
  // The margin is a fraction of each side: size 100 with margin 0.1 leaves 80 pixels.
  const float inner = static_cast<float>(size) * (1.0f - 2.0f * view.margin);
  // The longer side fills that space. A box 2 wide and 1 high gets scale 40, covers 80 by 40
  // pixels and is centred with offsets 10 and 30.
  const float scale = inner / std::max(w, h);
  const float ox = (static_cast<float>(size) - w * scale) * 0.5f, oy = (static_cast<float>(size) - h * scale) * 0.5f;
  auto toPixel = [&](const Vector3& p) {
    return Vector2(ox + (p.x - lo.x) * scale, oy + (hi.y - p.y) * scale);  // y down
  };
  std::vector<float> depth(static_cast<size_t>(size) * static_cast<size_t>(size), std::numeric_limits<float>::max());
  // Fixed in view space, so turning the model changes which faces are bright.
  const Vector3 light = Vector3(-0.4f, 0.8f, -0.45f).Normalized();
  for (const Tri& t : tris) {
    // The camera looks along +Z from in front (negative Z): faces turned away are skipped.
    if (t.n.z > 0.0f) continue;
    const Vector2 a = toPixel(t.v[0].p), b = toPixel(t.v[1].p), c = toPixel(t.v[2].p);
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // Triangles seen edge-on cover no pixels and would make the divisions below blow up.
    if (std::fabs(area) < 1e-6f) continue;
    // The pixel box is clipped to the image, which keeps the depth and colour indices in range.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    const Material& m = *t.mat;
    // Two light bands, as the toon shader draws them.
    const float lit = m.emissive || m.unlit ? 1.0f : (Vector3::Dot(t.n, light) > 0.15f ? 1.0f : 0.74f);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // Barycentric weights at the pixel centre. Dividing by the signed area makes them
        // non-negative inside for either winding, and without perspective they interpolate depth
        // and mesh position linearly.
        float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
        float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
        float w2 = 1.0f - w0 - w1;
        // A weight of exactly 0 counts as inside, so neighbouring triangles leave no gap along a
        // shared edge.
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * t.v[0].p.z + w1 * t.v[1].p.z + w2 * t.v[2].p.z;
        float& d = depth[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)];
        // Smaller z is nearer; on a tie the triangle drawn first stays.
        if (z >= d) continue;
        d = z;
        const Vector3 local = t.v[0].local * w0 + t.v[1].local * w1 + t.v[2].local * w2;
        const float k = PatternAt(m, local, t.minY, t.maxY);
        const Color base(m.color.r + (m.patternColor.r - m.color.r) * k, m.color.g + (m.patternColor.g - m.color.g) * k,
                         m.color.b + (m.patternColor.b - m.color.b) * k);
        uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
        // Adding 0.5 rounds to nearest: a full channel in the darker band is 0.74 * 255 = 188.7,
        // stored as 189.
        out[0] = static_cast<uint8_t>(std::clamp(base.r * lit, 0.0f, 1.0f) * 255.0f + 0.5f);
        out[1] = static_cast<uint8_t>(std::clamp(base.g * lit, 0.0f, 1.0f) * 255.0f + 0.5f);
        out[2] = static_cast<uint8_t>(std::clamp(base.b * lit, 0.0f, 1.0f) * 255.0f + 0.5f);
        // Covered pixels are opaque whatever the material's alpha.
        out[3] = 255;
      }
  }
}

// The pixel size is not part of the text, and the order of the parts matters.
std::string MeshIconInputs(const std::vector<IconPart>& parts, const IconView& view) {
  std::string out;
  auto put = [&](float v) { CacheFile::AppendNumber(out, v); };
  auto color = [&](const Color& c) {
    put(c.r);
    put(c.g);
    put(c.b);
    put(c.a);
  };
  put(view.yawDeg);
  put(view.pitchDeg);
  put(view.margin);
  for (const IconPart& p : parts) {
    out += ';';
    // The shape enters as its hash rather than its separate dimensions.
    out += std::to_string(p.shape.Hash());
    out += ':';
    for (const auto& row : p.meshToIcon.m)
      for (float v : row) put(v);
    const Material& m = p.material;
    color(m.color);
    out += std::to_string(static_cast<int>(m.pattern));
    out += ',';
    color(m.patternColor);
    put(m.patternScale);
    // Each flag takes one character either way, so positions stay fixed: a default material ends
    // in "--d".
    out += m.emissive ? 'e' : '-';
    out += m.unlit ? 'u' : '-';
    out += m.receivesDim ? 'd' : '-';
  }
  return out;
}

}  // namespace engine
