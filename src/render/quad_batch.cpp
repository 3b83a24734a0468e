/*
 * Collects triangles on the CPU as runs over one shared vertex list, then copies them into one
 * buffer and draws them. `begin` opens a run, `triangle` and `quad` append to the last one, and
 * `sortBackToFront` reorders both lists together. Sorting has to come before `upload`, because
 * `drawRuns` uses run offsets as positions in the uploaded buffer.
 */
#include "render/quad_batch.h"

#include <algorithm>

#include "render/stable_sort.h"

namespace dc::gl {

namespace {
// Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t toByte(float v) {
  return uint8_t(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Blending stays on after the runs: the passes that draw quads blend.
void useBlend(Blend blend) {
  if (blend == Blend::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  // Additive leaves the target's alpha as it was; Alpha builds up coverage, so 0.5 over 0.5 gives
  // 0.5 + 0.5 * 0.5 = 0.75.
  if (blend == Blend::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

QuadBatch::QuadBatch() : vertexArray_(VertexArray::make()), buffer_(Buffer::make()) {
  glBindVertexArray(vertexArray_.id());
  // Each attribute pointer remembers the buffer bound here, so `upload` can give that buffer new
  // storage without setting the attributes again.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  const auto stride = GLsizei(sizeof(BatchVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(BatchVertex, position));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(BatchVertex, uv));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        (void*)offsetof(BatchVertex, color));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(BatchVertex, edge));
  glBindVertexArray(0);
}

void QuadBatch::clear() {
  vertices_.clear();
  runs_.clear();
}

void QuadBatch::begin(GLuint texture, Blend blend, float sortDepth, Edge edge) {
  if (!runs_.empty()) {
    Run& last = runs_.back();
    if (last.count == 0) {
      last = {texture, blend, sortDepth, edge, vertices_.size(), 0};
      return;
    }
    if (last.texture == texture && last.blend == blend && last.depth == sortDepth &&
        last.edge == edge)
      return;
  }
  runs_.push_back({texture, blend, sortDepth, edge, vertices_.size(), 0});
}

// Needs an open run, which `triangle` ensures. The edge goes into each vertex, so runs with
// different edges can still share a draw.
void QuadBatch::push(Vec3 p, Vec2 uv, const uint8_t* c) {
  Run& run = runs_.back();
  vertices_.push_back(
      {{p.x, p.y, p.z}, {uv.x, uv.y}, {c[0], c[1], c[2], c[3]}, {run.edge.slope, run.edge.offset}});
  run.count++;
}

void QuadBatch::triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 uvA, Vec2 uvB, Vec2 uvC, Color color) {
  if (runs_.empty()) begin(0, Blend::Alpha);
  const uint8_t rgba[4] = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
  push(a, uvA, rgba);
  push(b, uvB, rgba);
  push(c, uvC, rgba);
}

void QuadBatch::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvC, Color color) {
  const Vec2 uvB{uvC.x, uvA.y}, uvD{uvA.x, uvC.y};
  triangle(a, b, c, uvA, uvB, uvC, color);
  triangle(a, c, d, uvA, uvC, uvD, color);
}

void QuadBatch::sortBackToFront() {
  stableSort(runs_, sortedRuns_, [](const Run& x, const Run& y) { return x.depth > y.depth; });
  sorted_.clear();
  // Vertices are laid out again in run order so that `drawRuns` can join neighbours. Runs of 6 and
  // 3 vertices at depths 2 and 5 swap: the 3 now start at 0, the 6 at 3.
  for (Run& r : runs_) {
    const size_t first = sorted_.size();
    sorted_.insert(sorted_.end(), vertices_.begin() + ptrdiff_t(r.first),
                   vertices_.begin() + ptrdiff_t(r.first + r.count));
    r.first = first;
  }
  vertices_.swap(sorted_);
}

void QuadBatch::upload() {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  const size_t bytes = vertices_.size() * sizeof(BatchVertex);
  // Grows to twice the need: 300 vertices of 32 bytes take 9600 bytes and reserve 19200. Smaller
  // frames reuse the storage.
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
}

int QuadBatch::drawRuns(size_t from, size_t to) {
  to = std::min(to, runs_.size());
  if (from >= to) return 0;
  glBindVertexArray(vertexArray_.id());
  glActiveTexture(GL_TEXTURE0);
  int draws = 0;
  for (size_t i = from; i < to;) {
    const Run& r = runs_[i];
    // Neighbouring runs that differ only by depth draw as one.
    size_t count = r.count, j = i + 1;
    // A run of 6 vertices starting at 0 and one of 3 starting at 6 become a single draw of 9.
    while (j < to && runs_[j].texture == r.texture && runs_[j].blend == r.blend &&
           runs_[j].first == r.first + count)
      count += runs_[j++].count;
    if (count) {
      glBindTexture(GL_TEXTURE_2D, r.texture);
      useBlend(r.blend);
      glDrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(count));
      ++draws;
    }
    i = j;
  }
  // The last run may have been opaque and left blending off.
  glEnable(GL_BLEND);
  glBindVertexArray(0);
  return draws;
}

int QuadBatch::draw() {
  if (vertices_.empty()) return 0;
  upload();
  return drawRuns(0, runs_.size());
}

}  // namespace dc::gl
