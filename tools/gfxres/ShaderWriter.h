// Writer of shader files ("SHDR", versions 22 to 26), big-endian and packed. The header's third
// word is 1 for a multi-state body (kind, blend time, state count, the state ids, the shader ids)
// and 0 for a single-state body: from version 23 the definition record (pass count, sort offset,
// surface and render flags, two material colours, 16 unused bytes), one 48-byte record a pass,
// then for a flip-book (surface flag 0x04000000) the frame-texture ids and the frame sequence.
// Version 22 bodies are empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShaderPassRecord {
  uint32_t textureId = 0;
  uint16_t renderStates = 0x0008;
  uint8_t zAlphaBits = 0x18;
  float alphaThreshold = 0.5f;
  float blendParam = 0.0f;
  uint8_t blendMode = 0x44;
  uint8_t storedAlpha = 127;  // the pass alpha halved
  uint8_t modes[3] = {0, 0, 0};
  uint8_t frameTextureCount = 0;
  uint8_t frameDuration = 0;
  uint16_t frameCount = 0;
  float scrollSpeed[2] = {0.0f, 0.0f};
  float textureScale[2] = {1.0f, 1.0f};
  float textureOffset[2] = {0.0f, 0.0f};
};

struct ShaderFile {
  std::string name = "shader";
  uint32_t version = 26;
  int16_t sortOffset = 0;
  uint32_t surfaceFlags = 0x2000;
  uint32_t renderFlags = 0x08;
  float colour0[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float colour1[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<ShaderPassRecord> passes = std::vector<ShaderPassRecord>(1);
  // Flip-books only: one id for each of pass 0's frame textures, and its frame sequence.
  std::vector<uint32_t> frameTextureIds;
  std::vector<uint8_t> frameSequence;
};

struct MultiShaderFile {
  std::string name = "states";
  uint32_t version = 26;
  uint8_t kind = 2;  // 0 weather, 1 time of day, 2 graphics state
  float blendTime = 0.0f;
  // (state id, shader resource id), in the order written.
  std::vector<std::pair<uint8_t, uint32_t>> states;
};

std::vector<uint8_t> WriteShaderBody(const ShaderFile& shader);
std::vector<uint8_t> WriteShaderFile(const ShaderFile& shader);
std::vector<uint8_t> WriteMultiShaderBody(const MultiShaderFile& shader);
std::vector<uint8_t> WriteMultiShaderFile(const MultiShaderFile& shader);
