/*
 * Cuts a lot rectangle into segments, gives each a texture with one texel per tile, and draws them
 * as flat quads that show where the carried object may go. The constructor makes the segments and
 * their shaders through InitializeShader, which also fills the shared palette. SetObjectInHand
 * stores the object and raises a static flag; the next Draw calls BuildTextures, which tests the
 * tiles, writes the texels and lowers the flag, so later draws reuse the textures. With no object
 * in hand, building and drawing both return at once.
 */
#include "game/interactor/BluePrintGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETexture.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/TextureUtils.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace InteractorModule {

const BluePrintGrid::Color BluePrintGrid::m_Colors[kColorCount] = {
    {0, 0, 0, 0},     {255, 0, 0, 63},   {0, 255, 0, 63},   {0, 0, 255, 63},
    {255, 255, 0, 63}, {0, 255, 255, 63}, {255, 0, 255, 63},
};
uint32_t BluePrintGrid::m_Palette[kColorCount] = {};
// Static, so it outlives a grid: the constructor raises it again, or a grid made while the same
// object is still carried would draw textures that were never filled.
bool BluePrintGrid::m_bGridModeHasChanged = true;
cXObject* BluePrintGrid::m_pObjectInHand = nullptr;

namespace {

// The texture utilities' full alpha.
constexpr float kGridFullAlpha = 255.0f;
// The definition object type of the carried objects tested as building pieces.
constexpr int kGridBuildableObjectType = 16;
constexpr int kGridTestLevel = 1;

// A vertex of a segment quad: lit from above, white, half opaque.
EGEVert MakeSegmentVertex(float x, float y, float z, float u, float v) {
  EGEVert vertex;
  vertex.m_position = EVec4(x, y, z, 1.0f);
  vertex.m_normal[2] = 127;
  vertex.m_normal[3] = 255;
  vertex.m_texcoord = EVec4(u, v, 0.0f, 0.0f);
  vertex.m_colour[0] = 255;
  vertex.m_colour[1] = 255;
  vertex.m_colour[2] = 255;
  vertex.m_colour[3] = 128;
  return vertex;
}

ETexture* SegmentTexture(const GridSegment& segment) {
  ERShader* shader = segment.GetERShader();
  EShader* engineShader = shader != nullptr ? shader->GetShader() : nullptr;
  return engineShader != nullptr ? engineShader->GetTexture(0) : nullptr;
}

}  // namespace

GridSegment::~GridSegment() {
  if (m_shader == nullptr) return;
  // The segment's reference; the manager deletes the shader with its last one.
  m_shader->DelRef();
  m_shader = nullptr;
}

BluePrintGrid::BluePrintGrid(const EBound3& bound) : m_bound(bound) {
  // The bound's edges are inclusive tiles, hence the + 1: a width of 63 is 64 tiles and gives 64 /
  // 64 = 1 column, while a width of 64 is 65 tiles and rounds up to 2.
  m_columns = int(std::ceil((m_bound.Width() + 1.0f) / float(kSegmentTiles)));
  m_rows = int(std::ceil((m_bound.Height() + 1.0f) / float(kSegmentTiles)));
  // A negative count would turn into a huge size_t in the reserve below.
  if (m_columns < 0) m_columns = 0;
  if (m_rows < 0) m_rows = 0;
  m_segmentCount = m_columns * m_rows;
  m_segments.reserve(size_t(m_segmentCount));
  for (int row = 0; row < m_rows; ++row) {
    for (int column = 0; column < m_columns; ++column) {
      // Row by row, the same order as the push_back, so i is also the index GetSegment takes.
      const int i = row * m_columns + column;
      auto* segment = new GridSegment();
      segment->x0 = GetX0() + kSegmentTiles * column;
      // The last segment stops at the grid's edge: with a bound of 0 to 64 the second one starts
      // at 64 and ends at min(127, 64) = 64, one tile wide.
      segment->x1 = std::min(segment->x0 + kSegmentTiles - 1, GetX1());
      segment->y0 = GetY0() + kSegmentTiles * row;
      segment->y1 = std::min(segment->y0 + kSegmentTiles - 1, GetY1());
      char name[32];
      std::snprintf(name, sizeof(name), "*blueprintgrid_%d*", i);
      auto* shader = new ERShader();
      InitializeShader(shader, name);
      segment->SetERShader(shader);
      m_segments.push_back(segment);
    }
  }
  m_bGridModeHasChanged = true;
  BuildTextures();
}

BluePrintGrid::~BluePrintGrid() {
  for (GridSegment* segment : m_segments) delete segment;
}

// The pointer is not owned and a later Draw dereferences it, so the object must stay alive while
// it is in hand; pass null before it goes. Setting the same object again also forces a rebuild.
void BluePrintGrid::SetObjectInHand(cXObject* object) {
  m_pObjectInHand = object;
  m_bGridModeHasChanged = true;
}

void BluePrintGrid::InitializeShader(ERShader* shader, const char* name) {
  for (int i = 0; i < kColorCount; ++i) {
    const Color& c = m_Colors[i];
    const uint8_t rgba[4] = {c.r, c.g, c.b, uint8_t(int(kGridFullAlpha * (float(c.a) / 255.0f)))};
    TextureUtils::ArrayToColor32(rgba, m_Palette[i]);
  }
  if (shader == nullptr) return;
  ETextureDef def;
  def.m_width = kSegmentTiles;
  def.m_height = kSegmentTiles;
  def.m_bitsPerImagePixel = 32;
  def.m_mipCount = 1;
  def.m_name = name;
  ETexture* texture = _pGfx != nullptr ? _pGfx->CreateTexture(def, false) : nullptr;
  shader->CreateEShaderForTexture(texture);
  const unsigned int id = EResourceManager::CalcId(name, true);
  shader->SetResId(id);
  if (EShader* engineShader = shader->GetShader()) engineShader->ClearZTest();
  // The manager's map holds the shader; the segment holds its one reference.
  if (!_shaderman.AddResource(shader, id)) {
    // An id already taken (a grid made twice without the first given back): the shader stays
    // the segment's own.
  }
  shader->AddRef();
}

void BluePrintGrid::BuildTextures() {
  // The flag stays up while the hand is empty, so the build is still due when an object is picked
  // up.
  if (m_pObjectInHand == nullptr || !m_bGridModeHasChanged) return;
  m_bGridModeHasChanged = false;
  cXObject* object = m_pObjectInHand;
  const ObjDefinition* definition = object->GetDef();
  const bool buildable =
      !object->IsMultiTile() && definition != nullptr &&
      ObjDefFields::Word(*definition, ObjDefFields::kObjectType) == kGridBuildableObjectType;
  const cFixedWorld* world = GetFixedWorld();
  for (GridSegment* segment : m_segments) {
    ETexture* texture = SegmentTexture(*segment);
    if (texture == nullptr) continue;
    // The result is handed back to PostUpdateEnd, and UpdateEnd runs even when no pixels were
    // returned, so each begin has its end.
    const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(texture);
    texture->UpdateBegin(kTextureUpdateAll);
    int pitch = 0;
    int rows = 0;
    auto* pixels = static_cast<uint8_t*>(texture->UpdateMipLevel(0, pitch, rows));
    if (pixels != nullptr) {
      const int width = texture->GetXSize();
      for (int a = segment->x0; a <= segment->x1; ++a) {
        for (int b = segment->y0; b <= segment->y1; ++b) {
          // Tile points take the coordinates in the other order from the grid: a runs along the
          // grid's x and is passed second.
          const CTilePt tile(b, a, kGridTestLevel);
          // Without a world every tile fails and turns red.
          const bool passes = world != nullptr && (buildable ? world->IsBuildable(tile)
                                                             : world->IsPlaceable(tile));
          const int row = b - segment->y0;
          const int column = a - segment->x0;
          // The pitch is in bytes, four a texel; a texel outside the mapped rows, width or pitch
          // is skipped rather than written past the buffer.
          if (row >= rows || column >= width || (column + 1) * 4 > pitch) continue;
          uint8_t* texel = pixels + size_t(row) * size_t(pitch) + size_t(column) * 4;
          TextureUtils::ColorToArray32(m_Palette[passes ? 0 : 1], texel);
        }
      }
    }
    texture->UpdateEnd();
    TextureUtils::PostUpdateEnd(texture, prepared);
  }
}

void BluePrintGrid::Draw(ERC* rc) {
  if (m_pObjectInHand == nullptr || rc == nullptr) return;
  BuildTextures();
  const float z = InteractorVisualizer::GetGridDrawOffset();
  const float tiles = float(kSegmentTiles);
  for (GridSegment* segment : m_segments) {
    if (ERShader* shader = segment->GetERShader()) shader->Select(rc, 0);
    // The quad covers the segment's last tile row and column too: it runs to x1 + 1 and y1 + 1,
    // its texture to (x1 - x0 + 1) / 64.
    const float x0 = float(segment->x0);
    const float y0 = float(segment->y0);
    const float x1 = float(segment->x1 + 1);
    const float y1 = float(segment->y1 + 1);
    const float u = float(segment->x1 - segment->x0 + 1) / tiles;
    const float v = float(segment->y1 - segment->y0 + 1) / tiles;
    // The corners zigzag, x1 then x0 on y0 and again on y1, so that the strip's two triangles (0,
    // 1, 2 and 1, 2, 3) share a diagonal and fill the rectangle.
    const EGEVert quad[4] = {
        MakeSegmentVertex(x1, y0, z, u, 0.0f),
        MakeSegmentVertex(x0, y0, z, 0.0f, 0.0f),
        MakeSegmentVertex(x1, y1, z, u, v),
        MakeSegmentVertex(x0, y1, z, 0.0f, v),
    };
    rc->TriStrip(quad, 4);
  }
}

}  // namespace InteractorModule
