// The blueprint grid: a tile overlay drawn over the lot while an object is carried, each tile
// clear where the carried object may go and translucent red where it may not. The lot is cut into
// pieces of at most 64 x 64 tiles, each with its own 64 x 64 texture (one texel a tile) and shader;
// the textures are rebuilt only when the carried object changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/EBound3.h"

class ERC;
class ERShader;
class cXObject;

namespace InteractorModule {

// One piece of the grid: its tile range (inclusive, cursor world order) and its shader.
class GridSegment {
 public:
  GridSegment() = default;
  // Gives the shader back to the shader manager.
  ~GridSegment();
  GridSegment(const GridSegment&) = delete;
  GridSegment& operator=(const GridSegment&) = delete;

  ERShader* GetERShader() const { return m_shader; }
  void SetERShader(ERShader* shader) { m_shader = shader; }

  int x0 = 0;
  int x1 = 0;
  int y0 = 0;
  int y1 = 0;

 private:
  ERShader* m_shader = nullptr;
};

class BluePrintGrid {
 public:
  static constexpr int kSegmentTiles = 64;
  static constexpr int kColorCount = 7;
  struct Color {
    uint8_t r, g, b, a;
  };

  // The grid over the rectangle (cursor world order): ceil((width + 1) / 64) columns and
  // ceil((height + 1) / 64) rows of segments, then the textures built.
  explicit BluePrintGrid(const EBound3& bound);
  ~BluePrintGrid();
  BluePrintGrid(const BluePrintGrid&) = delete;
  BluePrintGrid& operator=(const BluePrintGrid&) = delete;

  // Only while an object is carried and the carried object changed: each tile of each segment is
  // tested on level 1 (buildable for a single-tile object of type 16, else placeable) and its texel
  // becomes clear (passes) or translucent red (fails).
  void BuildTextures();
  // Only while an object is carried: one textured quad per segment at the grid's draw height.
  void Draw(ERC* rc);
  static void SetObjectInHand(cXObject* object);
  static cXObject* GetObjectInHand() { return m_pObjectInHand; }

  int GetX0() const { return int16_t(m_bound.min.x); }
  int GetX1() const { return int16_t(m_bound.max.x); }
  int GetY0() const { return int16_t(m_bound.min.y); }
  int GetY1() const { return int16_t(m_bound.max.y); }
  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  int GetSegmentCount() const { return m_segmentCount; }
  const GridSegment& GetSegment(int i) const { return *m_segments[size_t(i)]; }

  // A 64 x 64 32-bit texture, the shader made for it under the name's id (depth test off),
  // entered into the shader manager; the palette is filled first.
  void InitializeShader(ERShader* shader, const char* name);

  static const Color m_Colors[kColorCount];
  static uint32_t m_Palette[kColorCount];
  static bool m_bGridModeHasChanged;

 private:
  static cXObject* m_pObjectInHand;

  EBound3 m_bound;
  int m_columns = 0;
  int m_rows = 0;
  int m_segmentCount = 0;
  std::vector<GridSegment*> m_segments;
};

}  // namespace InteractorModule
