/*
 * Draws the loading screen's pictures in code and packs them into a single dataset resource. Texel
 * buffers, a gradient for the background and a ring of dots for each icon frame, are wrapped as
 * texture files and added under the id of their name. A shader is then added for each picture
 * under that same id, which also tells it which texture to use. Names therefore tie the parts
 * together, and a changed name must change for both texture and shader.
 */
#include "tools/sampledata/SampleLoadingScreen.h"

#include <cstdio>

#include "engine/resource/EResourceManager.h"
#include "tools/dataresources/DatasetWriter.h"
#include "tools/gfxres/TextureWriter.h"
#include "tools/sampledata/SampleData.h"

namespace {

constexpr int kLoadingBackgroundWidth = 64;
constexpr int kLoadingBackgroundHeight = 48;
// The dots' centres on a ring of radius 22 around the icon's middle, clockwise from the top as
// the picture shows, in whole pixels so that the pictures do not depend on the host's maths
// library.
constexpr int kLoadingDots[kSampleLoadingIconFrames][2] = {
    {0, -22}, {8, -20}, {16, -16}, {20, -8}, {22, 0},  {20, 8},   {16, 16},   {8, 20},
    {0, 22},  {-8, 20}, {-16, 16}, {-20, 8}, {-22, 0}, {-20, -8}, {-16, -16}, {-8, -20}};
// The outermost dots reach 22 + 4 = 26 texels from the middle, inside the icon's half size of 32.
// Neighbouring centres are more than 8 apart, so no dot overwrites another's alpha.
constexpr int kLoadingDotRadius = 4;

uint32_t LoadingId(const std::string& name) { return EResourceManager::CalcId(name.c_str()); }

// The texels become the texture's only level, and must hold width * height * 4 bytes. Both sizes
// are stored in 16 bits.
std::vector<uint8_t> LoadingTexture(const std::string& name, int width, int height,
                                    std::vector<uint8_t> texels) {
  TextureFile texture;
  texture.name = name;
  texture.width = uint16_t(width);
  texture.height = uint16_t(height);
  texture.levels = {std::move(texels)};
  return WriteTextureFile(texture);
}

std::vector<uint8_t> LoadingBackgroundTexels() {
  std::vector<uint8_t> texels;
  texels.reserve(size_t(kLoadingBackgroundWidth) * kLoadingBackgroundHeight * 4);
  for (int row = 0; row < kLoadingBackgroundHeight; ++row) {
    const int y = kLoadingBackgroundHeight - 1 - row;  // the picture's line, from the top
    // Runs from 0 at the top line to 40 at the bottom one. Red gets half of it, so the colour goes
    // from 10 18 30 to 24 40 58 in hex.
    const int lift = y * 40 / (kLoadingBackgroundHeight - 1);
    for (int x = 0; x < kLoadingBackgroundWidth; ++x) {
      texels.push_back(uint8_t(0x10 + lift / 2));
      texels.push_back(uint8_t(0x18 + lift));
      texels.push_back(uint8_t(0x30 + lift));
      texels.push_back(0xFF);
    }
  }
  return texels;
}

}  // namespace

std::string SampleLoadingIconName(int frame) {
  char name[48];
  // The number is written twice, first padded to two digits and then plain: frame 0 ends in
  // "00011", frame 9 in "001010".
  std::snprintf(name, sizeof name, "Load_Screen00%02d%d", frame + 1, frame + 1);
  return name;
}

std::vector<uint8_t> SampleLoadingIconTexels(int frame) {
  const int size = kSampleLoadingIconSize;
  // Zero-filled, so everything outside the dots stays fully transparent.
  std::vector<uint8_t> texels(size_t(size) * size * 4, 0);
  for (int dot = 0; dot < kSampleLoadingIconFrames; ++dot) {
    // How many frames ago the light passed this dot.
    const int age = (frame - dot + kSampleLoadingIconFrames) % kSampleLoadingIconFrames;
    // Ages 0 to 3 give FF, CF, 9F and 6F in hex, and older dots rest at 50. In frame 0, dot 15 has
    // age (0 - 15 + 16) % 16 = 1, so the trail wraps round the ring.
    const uint8_t alpha = age == 0 ? 0xFF : age < 4 ? uint8_t(0xFF - age * 0x30) : 0x50;
    const int cx = size / 2 + kLoadingDots[dot][0], cy = size / 2 + kLoadingDots[dot][1];
    for (int y = cy - kLoadingDotRadius; y <= cy + kLoadingDotRadius; ++y) {
      for (int x = cx - kLoadingDotRadius; x <= cx + kLoadingDotRadius; ++x) {
        if (x < 0 || y < 0 || x >= size || y >= size) continue;
        const int dx = x - cx, dy = y - cy;
        // Cuts the square down to a disc: offset (4, 0) gives 16 and stays, (3, 3) gives 18 and is
        // skipped.
        if (dx * dx + dy * dy > kLoadingDotRadius * kLoadingDotRadius) continue;
        // Turns the line counted from the top into a row counted from the bottom: the top dot's
        // centre, y = 10, lands in row 53.
        uint8_t* texel = &texels[(size_t(size - 1 - y) * size + size_t(x)) * 4];
        texel[0] = 0xF0;
        texel[1] = 0xE8;
        texel[2] = 0xC8;
        texel[3] = alpha;
      }
    }
  }
  return texels;
}

void SampleAddLoadingScreen(std::vector<SampleResource>* out) {
  DatasetWriter dataset;
  dataset.Add("textures", LoadingId(kSampleLoadingBackground),
              LoadingTexture(kSampleLoadingBackground, kLoadingBackgroundWidth,
                             kLoadingBackgroundHeight, LoadingBackgroundTexels()));
  for (int frame = 0; frame < kSampleLoadingIconFrames; ++frame) {
    const std::string name = SampleLoadingIconName(frame);
    dataset.Add("textures", LoadingId(name),
                LoadingTexture(name, kSampleLoadingIconSize, kSampleLoadingIconSize,
                               SampleLoadingIconTexels(frame)));
  }
  dataset.Add("shaders", LoadingId(kSampleLoadingBackground),
              SampleShader(kSampleLoadingBackground, LoadingId(kSampleLoadingBackground)));
  for (int frame = 0; frame < kSampleLoadingIconFrames; ++frame)
    dataset.Add(
        "shaders", LoadingId(SampleLoadingIconName(frame)),
        SampleShader(SampleLoadingIconName(frame), LoadingId(SampleLoadingIconName(frame))));
  out->push_back(
      {"datasets", kSampleLoadingScreenDataset, dataset.Write(kSampleLoadingScreenDataset)});
}
