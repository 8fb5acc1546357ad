#include "tools/sampledata/SampleSprites.h"

#include <array>
#include <string>

#include "engine/resource/EResourceManager.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"
#include "tools/gfxres/TextureWriter.h"

namespace SampleSprites {

namespace {

uint32_t Id(const std::string& name) { return EResourceManager::CalcId(name.c_str(), true); }

// A picture of RGBA texels drawn with whole-pixel shapes (no host maths), written bottom row first
// as the textures keep them.
struct Picture {
  int width;
  int height;
  std::vector<uint8_t> texels;
  Picture(int w, int h) : width(w), height(h), texels(size_t(w) * size_t(h) * 4, 0) {}
  // (x, y) from the top left.
  void Set(int x, int y, uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* t = &texels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
    t[0] = uint8_t(rgba >> 24);
    t[1] = uint8_t(rgba >> 16);
    t[2] = uint8_t(rgba >> 8);
    t[3] = uint8_t(rgba);
  }
  // A filled disc of radius r (in pixels) about (cx, cy).
  void Disc(int cx, int cy, int r, uint32_t rgba) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, rgba);
  }
  void Box(int x0, int y0, int x1, int y1, uint32_t rgba) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, rgba);
  }
};

constexpr uint32_t kOutline = 0x303030FF;

// A cloud of overlapping discs with two small bubbles trailing down to the left: drawn first
// larger in the outline colour, then in the fill.
Picture Cloud(uint32_t fill) {
  Picture p(64, 64);
  const int discs[][3] = {{20, 24, 13}, {34, 18, 14}, {46, 26, 12}, {32, 32, 14}, {14, 36, 6},
                          {6, 52, 4},   {13, 46, 3}};
  for (const auto& d : discs) p.Disc(d[0], d[1], d[2] + 2, kOutline);
  for (const auto& d : discs) p.Disc(d[0], d[1], d[2], fill);
  return p;
}

// Three dark dots: what a Tuk thinks when the sprite names nothing else.
Picture Dots() {
  Picture p(64, 64);
  for (int x : {20, 32, 44}) p.Disc(x, 28, 4, kOutline);
  return p;
}

// A motive icon: a disc of the motive's colour in a dark ring, with a light spot.
Picture Icon(uint32_t colour) {
  Picture p(32, 32);
  p.Disc(16, 16, 13, kOutline);
  p.Disc(16, 16, 11, colour);
  p.Disc(12, 11, 3, 0xFFFFFFC0);
  return p;
}

// A seven-segment digit in white with a dark edge, 16 x 32 texels.
Picture Digit(int digit) {
  // Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left),
  // g (middle), as bits 0 to 6.
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const int boxes[7][4] = {{3, 2, 12, 4},  {11, 3, 13, 15}, {11, 16, 13, 28}, {3, 27, 12, 29},
                           {2, 16, 4, 28}, {2, 3, 4, 15},   {3, 14, 12, 16}};
  Picture p(16, 32);
  for (int pass = 0; pass < 2; ++pass)
    for (int s = 0; s < 7; ++s)
      if ((kSegments[digit] >> s) & 1) {
        const int grow = pass == 0 ? 1 : 0;
        p.Box(boxes[s][0] - grow, boxes[s][1] - grow, boxes[s][2] + grow, boxes[s][3] + grow,
              pass == 0 ? kOutline : 0xFFFFFFFF);
      }
  return p;
}

std::vector<uint8_t> TextureOf(const std::string& name, const Picture& picture) {
  TextureFile texture;
  texture.name = name;
  texture.width = uint16_t(picture.width);
  texture.height = uint16_t(picture.height);
  texture.levels = {picture.texels};
  return WriteTextureFile(texture);
}

// A picture as a texture and its shader of the same name.
void AddPicture(std::vector<SampleResource>* out, const std::string& name, const Picture& picture) {
  out->push_back({"textures", name, TextureOf(name, picture)});
  out->push_back({"shaders", name, SampleShader(name, Id(name))});
}

// The balloons of the three balloon types, and the motive icons with their colours (the icons of
// icon group 3 in order: hunger, fun, comfort, hygiene, energy, room, bladder, and the rest).
const char* const kBalloonNames[3] = {"SPRITE_BALLOON_THOUGHT", "SPRITE_BALLOON_DESPERATE",
                                      "SPRITE_BALLOON_THIRD"};
const uint32_t kBalloonFills[3] = {0xFFFFFFFF, 0xFFB0B0FF, 0xB8D8FFFF};
const uint32_t kIconColours[kMotiveIcons] = {0xF08020FF, 0xD040D0FF, 0x90A040FF, 0x40D0E0FF,
                                             0x3050F0FF, 0x80C060FF, 0xF0E030FF, 0xA07050FF,
                                             0x60A0A0FF, 0xC0C0C0FF, 0xF070A0FF, 0x70F070FF,
                                             0xE0E0E0FF};

std::string IconName(int i) { return "SPRITE_MOTIVE_" + std::to_string(i); }

// A box from (-w, -w, 0) to (w, w, h) as strips of two triangles a face, each in both windings
// so that no face is culled.
ModelStripSet BoxStrips(float w, float h, uint8_t alpha, uint32_t shaderId) {
  ModelStripSet set;
  set.flags = 0x004;  // the strips carry vertex colours
  set.shaderId = shaderId;
  const std::array<std::array<float, 3>, 8> c = {{{-w, -w, 0}, {w, -w, 0}, {w, w, 0}, {-w, w, 0},
                                                  {-w, -w, h}, {w, -w, h}, {w, w, h}, {-w, w, h}}};
  const int faces[6][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                           {3, 0, 4, 7}, {4, 5, 6, 7}, {3, 2, 1, 0}};
  for (const auto& f : faces) {
    for (const std::array<int, 4>& order : {std::array<int, 4>{f[0], f[1], f[3], f[2]},
                                            std::array<int, 4>{f[1], f[0], f[2], f[3]}}) {
      ModelStrip strip;
      for (int v : order) {
        strip.positions.insert(strip.positions.end(), {c[size_t(v)][0], c[size_t(v)][1], c[size_t(v)][2], 1.0f});
        strip.colours.insert(strip.colours.end(), {255, 255, 255, alpha});
      }
      set.strips.push_back(strip);
    }
  }
  return set;
}

constexpr const char* kMeterFillShader = "SKILLMETER_FILL";
constexpr const char* kMeterShellShader = "SKILLMETER_SHELL";
// The meter's column: its half width and height in model units.
constexpr float kMeterHalfWidth = 0.08f;
constexpr float kMeterHeight = 0.45f;

// Lit shaders (the meter takes its colours from its lights): the fill solid, the shell blended.
std::vector<uint8_t> MeterShader(const char* name, bool blended) {
  ShaderFile shader;
  shader.name = name;
  if (blended) {
    shader.passes[0].renderStates = 0x0048;
    shader.passes[0].zAlphaBits = 0x08;  // compared, not written
  }
  return WriteShaderFile(shader);
}

}  // namespace

std::vector<GameTables::SpriteSpec> Rows() {
  std::vector<GameTables::SpriteSpec> rows;
  for (uint32_t i = 0; i < 3; ++i)
    rows.push_back({kFirstBalloonSprite + i, Id(kBalloonNames[i]), {0.0f, 0.0f, kBalloonHeight},
                    {0.3f, 0.3f}});
  for (int i = 0; i < kMotiveIcons; ++i)
    rows.push_back({kFirstMotiveIcon + uint32_t(i), Id(IconName(i)),
                    {0.0f, 0.0f, kBalloonHeight + 0.02f}, {0.13f, 0.13f}});
  return rows;
}

std::vector<uint8_t> SkillMeterModel() {
  ModelFile model;
  model.name = "SKILLMETER";
  ModelSubModel fill, shell;
  fill.stripSets = {BoxStrips(kMeterHalfWidth * 0.7f, kMeterHeight, 255, Id(kMeterFillShader))};
  shell.stripSets = {BoxStrips(kMeterHalfWidth, kMeterHeight, 110, Id(kMeterShellShader))};
  model.subModels = {fill, shell};
  const float box[6] = {-kMeterHalfWidth, -kMeterHalfWidth, 0.0f,
                        kMeterHalfWidth,  kMeterHalfWidth,  kMeterHeight};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[2] = model.boundSphere[3] = 0.5f * kMeterHeight;
  return WriteModelFile(model);
}

void AddResources(std::vector<SampleResource>* out) {
  for (int i = 0; i < 3; ++i) AddPicture(out, kBalloonNames[i], Cloud(kBalloonFills[i]));
  for (int i = 0; i < kMotiveIcons; ++i) AddPicture(out, IconName(i), Icon(kIconColours[i]));
  AddPicture(out, "SHD_____", Dots());
  for (int d = 0; d < 10; ++d) AddPicture(out, "SEVEN_SEGMENT_" + std::to_string(d), Digit(d));
  out->push_back({"models", "SKILLMETER", SkillMeterModel()});
  out->push_back({"shaders", kMeterFillShader, MeterShader(kMeterFillShader, false)});
  out->push_back({"shaders", kMeterShellShader, MeterShader(kMeterShellShader, true)});
}

}  // namespace SampleSprites
