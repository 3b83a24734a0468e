// The navmeshes an engine has baked, kept by their whole bake input: a level
// started again (a retry, the next attempt of the solver) bakes the very same
// ground and obstacles, and takes the mesh baked the first time instead.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/navigation.h"

namespace dc {

class NavMeshCache {
 public:
  // A few levels' worth: the build's levels, and a test's scenes.
  static constexpr size_t kCapacity = 8;

  // The mesh of this input and settings: the one kept when both are bit for
  // bit what an earlier bake took, else a fresh bake, kept from now on. Null
  // with the reason in `error` when the bake fails; a failure is not kept, so
  // asking again gives the reason again.
  std::shared_ptr<const NavMesh> bake(const NavBakeInput& input, const NavBakeSettings& settings,
                                      std::string* error);
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    NavBakeInput input;
    NavBakeSettings settings;
    std::shared_ptr<const NavMesh> mesh;
  };
  // The least recently used first: it goes when a new mesh needs the room.
  std::vector<Entry> entries_;
};

}  // namespace dc
