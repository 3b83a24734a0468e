// Writes an asset as a glTF 2.0 file and its one buffer as a binary file beside
// it (`<name>.gltf` names `<name>.bin` by a relative uri): the game reads the
// bytes as they are rather than decoding a third more of them from base64, and
// the phone build downloads them that much smaller. The output depends only on
// the asset: two runs write the same bytes.
//
// Layout of the buffer: per mesh, tightly packed vertex attributes (POSITION,
// NORMAL, TEXCOORD_0, and JOINTS_0 / WEIGHTS_0 when skinned) and indices;
// then the inverse bind matrices, the animation keys and the palette PNG.
// Every view starts on a 4-byte boundary. Each mesh has one primitive with
// one material, and every material samples the same palette texture.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "asset.h"

namespace dc::art {

struct GltfFiles {
  std::string gltf;  // the JSON text of <name>.gltf
  std::string bin;   // the bytes of <name>.bin
};

// The buffer's file name, as the .gltf's uri gives it.
std::string bufferFileName(const Asset& asset);

GltfFiles toGltf(const Asset& asset);

// Writes <dir>/<name>.gltf and <dir>/<name>.bin, adding each to `written`.
// Returns false (and leaves `error` set) when a file cannot be written.
bool writeGltf(const Asset& asset, const std::filesystem::path& dir,
               std::vector<std::filesystem::path>& written, std::string& error);

}  // namespace dc::art
