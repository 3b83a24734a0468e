# The sound generator: a library of synthesis routines and recipes (linked by
# the tests too) and the `sfxgen` command that writes them as WAV files.
#
# Included by the top-level CMakeLists.txt, as artgen is, for the same reason
# (tools/artgen/artgen.cmake): its compiles start with the top level's.
set(SFXGEN_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(dashcut_sfxgen STATIC
  ${SFXGEN_DIR}/det_math.cpp
  ${SFXGEN_DIR}/effects.cpp
  ${SFXGEN_DIR}/envelope.cpp
  ${SFXGEN_DIR}/filter.cpp
  ${SFXGEN_DIR}/jingles.cpp
  ${SFXGEN_DIR}/oscillator.cpp
  ${SFXGEN_DIR}/signal.cpp
  ${SFXGEN_DIR}/sounds.cpp
  ${SFXGEN_DIR}/wav_writer.cpp)
target_include_directories(dashcut_sfxgen PUBLIC ${SFXGEN_DIR})
# The committed sounds are checked byte for byte against a fresh run, from a
# build at any optimisation level and with either compiler: no multiply-add
# may be fused where another build would round twice.
target_compile_options(dashcut_sfxgen PRIVATE -ffp-contract=off)

add_executable(sfxgen ${SFXGEN_DIR}/main.cpp)
target_link_libraries(sfxgen PRIVATE dashcut_sfxgen)
# Beside the game's binary: build/<type>/sfxgen.
set_target_properties(sfxgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
