// Writes an asset as a glTF 2.0 file with its one buffer embedded (base64), so
// each model is a single self-contained file. The output depends only on the
// asset: two runs write the same bytes.
//
// Layout of the buffer: per mesh, tightly packed vertex attributes (POSITION,
// NORMAL, TEXCOORD_0, and JOINTS_0 / WEIGHTS_0 when skinned) and indices;
// then the inverse bind matrices, the animation keys and the palette PNG.
// Every view starts on a 4-byte boundary. Each mesh has one primitive with
// one material, and every material samples the same palette texture.
#pragma once

#include <filesystem>
#include <string>

#include "asset.h"

namespace dc::art {

std::string toGltf(const Asset& asset);

// Returns false (and leaves `error` set) when the file cannot be written.
bool writeGltf(const Asset& asset, const std::filesystem::path& file, std::string& error);

}  // namespace dc::art
