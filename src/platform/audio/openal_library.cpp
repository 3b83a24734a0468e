/*
 * Supplies the table of OpenAL functions that the device code calls through, so that code is the
 * same on both platforms. In the browser the table is filled with functions linked into the
 * program; on the desktop each one is bound by name from the shared library. Either way load runs
 * once, at the first request, and its result is kept for later ones.
 */
#include "platform/audio/openal_library.h"

#include <optional>

#include "platform/base/shared_library.h"

namespace dc {

namespace {

#ifdef __EMSCRIPTEN__

// The browser's OpenAL is linked in: nothing to open.
LoadedTable<OpenAlLibrary> load() {
  // The values fill the struct by position, so their order must be that of its members. The
  // compiler won't catch every swap: alGenSources and alGenBuffers have the same signature, as do
  // alSourcePlay and alSourceStop.
  return {OpenAlLibrary{::alcOpenDevice, ::alcCloseDevice, ::alcCreateContext, ::alcDestroyContext,
                        ::alcMakeContextCurrent, ::alcGetError, ::alcGetIntegerv,
                        ::alcGetProcAddress, ::alGetError, ::alGenSources, ::alDeleteSources,
                        ::alGenBuffers, ::alDeleteBuffers, ::alBufferData, ::alSourcei, ::alSourcef,
                        ::alGetSourcei, ::alSourcePlay, ::alSourceStop},
          {}};
}

#else

LoadedTable<OpenAlLibrary> load() {
  return loadTable<OpenAlLibrary>("libopenal.so.1", "OpenAL",
                                  [](SharedLibrary& library, OpenAlLibrary& al) {
                                    // Each member of OpenAlLibrary needs its own line here, and
                                    // another in the browser's table above. The string must be the
                                    // library's exact symbol name, since nothing checks it against
                                    // the member at compile time.
                                    library.bind(al.alcOpenDevice, "alcOpenDevice");
                                    library.bind(al.alcCloseDevice, "alcCloseDevice");
                                    library.bind(al.alcCreateContext, "alcCreateContext");
                                    library.bind(al.alcDestroyContext, "alcDestroyContext");
                                    library.bind(al.alcMakeContextCurrent, "alcMakeContextCurrent");
                                    library.bind(al.alcGetError, "alcGetError");
                                    library.bind(al.alcGetIntegerv, "alcGetIntegerv");
                                    library.bind(al.alcGetProcAddress, "alcGetProcAddress");
                                    library.bind(al.alGetError, "alGetError");
                                    library.bind(al.alGenSources, "alGenSources");
                                    library.bind(al.alDeleteSources, "alDeleteSources");
                                    library.bind(al.alGenBuffers, "alGenBuffers");
                                    library.bind(al.alDeleteBuffers, "alDeleteBuffers");
                                    library.bind(al.alBufferData, "alBufferData");
                                    library.bind(al.alSourcei, "alSourcei");
                                    library.bind(al.alSourcef, "alSourcef");
                                    library.bind(al.alGetSourcei, "alGetSourcei");
                                    library.bind(al.alSourcePlay, "alSourcePlay");
                                    library.bind(al.alSourceStop, "alSourceStop");
                                  });
}

#endif

}  // namespace

const OpenAlLibrary* openAlLibrary(std::string* error) {
  // One load per process whatever its outcome: a missing library stays
  // missing, and every device asked for after says why.
  static const LoadedTable<OpenAlLibrary> loaded = load();
  return loaded.get(error);
}

}  // namespace dc
