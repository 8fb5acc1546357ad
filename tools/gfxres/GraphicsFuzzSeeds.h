// Seed files of the graphics resource fuzz targets, made with the writers of this folder: textures
// of raw and run-length coded formats with mip levels and palettes, shaders of every version
// (single-state, flip-book, multi-state), fonts with and without a header, and UI bundles with
// texture and geometry entries.
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::vector<uint8_t>> TextureFuzzSeeds();
std::vector<std::vector<uint8_t>> ShaderFuzzSeeds();
std::vector<std::vector<uint8_t>> FontFuzzSeeds();
std::vector<std::vector<uint8_t>> BundleFuzzSeeds();
// All of the above.
std::vector<std::vector<uint8_t>> GraphicsResourceFuzzSeeds();
