// Geometry made fresh every frame (sprites, line strips, particles, 3D
// labels, the HUD): coloured, textured triangles gathered in draw order and
// drawn with the unlit program, one draw per run of the same texture and
// blend mode.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/math.h"
#include "render/gl_object.h"

namespace dc::gl {

// `Opaque` is for runs whose every pixel has alpha 1 (an untextured quad of
// an opaque colour): blended over, they would only replace what is there,
// so they are written without reading the target, to the same bytes.
enum class Blend { Alpha, Additive, Opaque };

// How a run's texture alpha becomes coverage: clamp(alpha * slope + offset).
// The default keeps the alpha as it is; an outline reads a distance atlas
// through a steep ramp.
struct Edge {
  float slope = 1, offset = 0;
  bool operator==(const Edge&) const = default;
};

struct BatchVertex {
  float position[3];
  float uv[2];
  uint8_t color[4];
  float edge[2];
};

class QuadBatch {
 public:
  QuadBatch();
  void clear();
  // Starts a run drawn with this texture, blend and edge (merged with the
  // last run when all match). `sortDepth` orders runs in `sortBackToFront`.
  void begin(GLuint texture, Blend blend, float sortDepth = 0, Edge edge = {});
  // A quad by its corners in order (a, b, c, d around the rectangle).
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvC, Color color);
  void triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 uvA, Vec2 uvB, Vec2 uvC, Color color);
  bool empty() const { return vertices_.empty(); }
  size_t triangleCount() const { return vertices_.size() / 3; }
  // Every vertex, three to a triangle, in draw order once sorted.
  const std::vector<BatchVertex>& vertices() const { return vertices_; }
  // Orders runs from far to near (larger depth first), keeping the order of
  // equal ones.
  void sortBackToFront();
  // Draws every run; the program and its matrix are already set. Returns the
  // number of draw calls.
  int draw();
  // The same in parts, to interleave with other sorted draws: upload once,
  // then draw runs [from, to).
  void upload();
  int drawRuns(size_t from, size_t to);
  size_t runCount() const { return runs_.size(); }
  float runDepth(size_t i) const { return runs_[i].depth; }

 private:
  struct Run {
    GLuint texture;
    Blend blend;
    float depth;
    Edge edge;
    size_t first, count;  // vertices
  };
  void push(Vec3 p, Vec2 uv, const uint8_t* c);
  std::vector<BatchVertex> vertices_;
  std::vector<BatchVertex> sorted_;
  std::vector<Run> runs_;
  std::vector<Run> sortedRuns_;  // working space for sorting the runs
  VertexArray vertexArray_;
  Buffer buffer_;
  size_t capacity_ = 0;
};

}  // namespace dc::gl
