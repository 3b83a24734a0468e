// The world drawn at fewer pixels than the picture on a dense screen. A
// phone at three device pixels per CSS pixel has nine times the pixels of
// one at ratio 1, and a software renderer's world passes cost about in
// proportion; the world then goes into a smaller texture of the picture's
// shape, which is drawn stretched over the whole picture, and the HUD (its
// text too) is drawn over that at full resolution.
//
// The stretch maps the texture's edges onto the picture's edges, so a point
// of the world lands where the full-size projection puts it: taps, which
// are cast through the picture's size, meet what is shown, and the HUD sits
// on the world as it does at full size.
#pragma once

#include "render/gl_object.h"
#include "render/quad_batch.h"

namespace dc {
struct RenderStats;
}

namespace dc::gl {

class QuadProgram;
class RenderTarget;

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The world's size for a picture of `picture`: the picture itself while it
// has at most `maxPixels` pixels (or `maxPixels` is 0, no cap), else the
// largest size of the same shape within the cap, at least 1 × 1.
PixelSize worldSize(PixelSize picture, int maxPixels);

// Where a frame is drawn: a framebuffer object, or the window's own
// framebuffer at its size.
struct Picture {
  const RenderTarget* target = nullptr;  // null: the window
  PixelSize size;

  static Picture of(const RenderTarget& target);
  static Picture window(int width, int height) { return {nullptr, {width, height}}; }
  void bind() const;
};

class WorldScale {
 public:
  WorldScale();
  // Binds what the world passes draw into: the picture itself when the cap
  // leaves it whole, else the smaller world texture, resized to fit.
  void begin(const Picture& picture, int maxPixels);
  // Draws a smaller world stretched over the picture, and leaves the
  // picture bound for the HUD.
  void finish(const Picture& picture, const QuadProgram& quads, RenderStats& stats);

 private:
  void resize(PixelSize size);

  Framebuffer framebuffer_;
  Texture colour_;
  Renderbuffer depth_;
  PixelSize size_;
  QuadBatch stretch_;
  bool scaled_ = false;
};

}  // namespace dc::gl
