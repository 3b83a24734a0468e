# The placeholder-art generator: a library of model builders (linked by the
# tests too) and the `artgen` command that writes them as glTF files.
#
# Included by the top-level CMakeLists.txt rather than added as a
# subdirectory: Ninja 1.11 starts ready compiles in the order the build file
# lists them, and a subdirectory's come after all of the top level's, so
# artgen's would be the last to start and the slowest of them would end the
# build alone. Without a precompiled header (its few small files gain little
# from one) they start at once, on the cores the headers being precompiled
# leave idle.
set(ARTGEN_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(dashcut_artgen STATIC
  ${ARTGEN_DIR}/animation.cpp
  ${ARTGEN_DIR}/asset.cpp
  ${ARTGEN_DIR}/coin_icon.cpp
  ${ARTGEN_DIR}/star_icon.cpp
  ${ARTGEN_DIR}/enemy.cpp
  ${ARTGEN_DIR}/gltf_writer.cpp
  ${ARTGEN_DIR}/hero.cpp
  ${ARTGEN_DIR}/mesh_builder.cpp
  ${ARTGEN_DIR}/models.cpp
  ${ARTGEN_DIR}/palette.cpp
  ${ARTGEN_DIR}/png_writer.cpp
  ${ARTGEN_DIR}/props.cpp
  ${ARTGEN_DIR}/shadow_proxy.cpp
  ${ARTGEN_DIR}/skeleton.cpp)
target_include_directories(dashcut_artgen PUBLIC ${ARTGEN_DIR})
target_link_libraries(dashcut_artgen PUBLIC glm::glm PRIVATE nlohmann_json::nlohmann_json)

add_executable(artgen ${ARTGEN_DIR}/main.cpp)
target_link_libraries(artgen PRIVATE dashcut_artgen)
# Beside the game's binary: build/<type>/artgen.
set_target_properties(artgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
