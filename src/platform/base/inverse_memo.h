// The inverse of the last few matrices asked about, kept.
#pragma once

#include <array>
#include <cstring>

#include "platform/base/math.h"

namespace dc {

// Items flying across a canvas set their world position every frame, and
// each such write inverts the parent's world matrix, which stands still all
// the while. A matrix is known again by its bits (so -0 and NaN are told
// apart), and its inverse is the one glm::inverse gave it then: the same
// floats, whichever way they are found.
class InverseMemo {
 public:
  const Mat4& inverse(const Mat4& m) {
    for (const Entry& e : entries_)
      if (e.filled && std::memcmp(&e.matrix, &m, sizeof(Mat4)) == 0) return e.inverse;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    e = {m, glm::inverse(m), true};
    return e.inverse;
  }

 private:
  struct Entry {
    Mat4 matrix{1};
    Mat4 inverse{1};
    bool filled = false;
  };
  // Two: the collect animation's items may rest on two canvases at once.
  std::array<Entry, 2> entries_{};
  size_t next_ = 0;
};

}  // namespace dc
