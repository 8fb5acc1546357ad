// The floors of the active lot: one floor instance per room with floor tiles (plus one for the
// outside, room 0), built in one pass from the lot's tile data. Each row of tiles becomes
// run-length strips of equal pattern and room (half tiles where a diagonal wall splits a tile);
// the strips are sorted by pattern in the shade table, the rooms of every tile corner go to the
// level's light grid, and each room records one display list of triangle strips per pattern. The
// house builds the floors with the house and rebuilds them as a whole.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/EBound3.h"
#include "base/EVec2.h"
#include "game/level/EInstance.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/world/EFloorTileStrip.h"

class EDL;
class EHouse;
class ERC;
class ERShader;
class RoomManager;
class TileDataSet;
class ELightGrid;

// One half of a diagonal tile while the table is built.
struct EFloorDiagonalData {
  uint16_t x = 0;
  uint16_t y = 0;
  uint8_t roomId = 0;
  uint16_t side = 0;  // wall side 1 to 4
  uint32_t pattern = 0;
};

// The strips of one floor pattern and that pattern's shader, and the class-wide shade table.
class EFloorShdTblNode {
 public:
  static constexpr int kPatterns = 255;
  static constexpr int kLightingRooms = 70;
  static constexpr uint8_t kNoPattern = 255;
  static constexpr int kMaxPreviewStrips = 400;
  // The column flags of a run starting or ending in a half of a diagonal tile.
  static constexpr uint16_t kHalfLow = 0x4000;
  static constexpr uint16_t kHalfHigh = 0x8000;
  static constexpr uint16_t kColumnMask = 0x3FFF;

  std::vector<EFloorStripInfo> m_strips;
  ERShader* m_shader = nullptr;  // referenced while strips exist

  static void InitTable();
  static void EmptyTable();
  // Builds the table of the tile data (and feeds the light grid when one is given).
  static void BuildTable(const std::shared_ptr<TileDataSet>& tiles, RoomManager* rooms,
                         ELightGrid* grid);
  static bool PreviewTable(const std::shared_ptr<TileDataSet>& tiles);
  static void AddStripToTable(int pattern, const EFloorStripInfo& strip);
  static void AddLightStrip(const EFloorStripInfo& strip);
  static ERShader* GetShader(int pattern);
  // Builds the triangle strip of one run into out (vertex data from the graphics object) and
  // records it in rc when one is given; the vertex count.
  static int BuildStrip(ERC* rc, const EFloorStripInfo& strip, const EVec2& offset,
                        EFloorTileStrip& out, bool withNormals, const TileDataSet& tiles,
                        EBound3& bounds, bool& first);
  static void FreeStrip(EFloorTileStrip& strip);
  // Whether the tile (local, with level) has no floor because of an object (a staircase opening).
  static bool CheckForObjectsInFloor(const TileDataSet& tiles, const CTilePt& local);
  static bool CheckForObjectsInCeiling(const TileDataSet& tiles, const CTilePt& local);
  // The pattern's shader and kind from the game-wide floor set: pattern 0 is the bare ground
  // ("EMPTY", kind 10). A pattern outside the set has neither (-1 kind).
  static uint32_t PatternShaderId(int pattern);
  static int PatternKind(int pattern);

  static EFloorShdTblNode _eFloorOrderTable[kPatterns];
  static std::vector<EFloorStripInfo> m_stripsForLighting[kLightingRooms];
  static int _m_nStrips;
  static bool m_bTableInited;
  static uint32_t m_grassShaderId;
};

// The strips of one pattern of one floor, as one display list.
struct EFloorTileGroup {
  EFloorTileGroup* next = nullptr;
  EDL* displayList = nullptr;
  int stripCount = 0;
  EFloorTileStrip* firstStrip = nullptr;
  ERShader* shader = nullptr;  // referenced
  bool notOutside = false;
  int level = 1;
};

class EIFloor : public EInstance {
 public:
  static constexpr int kMaxFloors = 36;
  static constexpr int kStripPoolSize = 650;

  EIFloor();
  explicit EIFloor(uint8_t roomId);
  ~EIFloor() override;
  ESTORABLE_DECLARE_TYPE(EIFloor)

  // Builds every floor instance of the active lot into the house's level.
  static void CreateFloors(EHouse* house);
  static void DestroyFloors();
  // Whether the lot's floors need fewer than 400 strips.
  static bool TestCreateFloors(const std::shared_ptr<TileDataSet>& tiles);
  static void LoadCeilingShader();
  static void UnloadCeilingShader();
  // The this-side function of each floor: the room and its lighting group.
  static void FloorRoom(uint32_t roomId, bool side, short& room, short& lightingGroup);
  // Whether the pattern's shader shows only in the rain (its alpha is the weather's rain blend).
  static bool IsRainFloorShader(const ERShader& shader);

  void Update() override {}
  int VisibilityTest(E3DWindow& window) override;
  void Draw(ELevelDrawData& drawData) override;
  void DrawShadow(ELevelDrawData& drawData) override;
  void DrawStencil(ELevelDrawData& drawData, int reference);
  const char* GetInstName(InstType& type) override;
  int GetNumRoomID() override { return m_numRooms; }
  int GetRoomID(unsigned index) override {
    return index < m_numRooms ? m_rooms[index] : 0;
  }

  uint8_t GetRoomId() const { return m_roomId; }
  EFloorTileGroup* GetGroups() const { return m_groups; }
  float GetCeilingAlpha() const { return m_ceilingAlpha; }
  void SetCeilingAlpha(float alpha) { m_ceilingAlpha = alpha; }
  bool GetCeilingMode() const { return m_bCeilingMode; }
  void SetCeilingMode(bool on) { m_bCeilingMode = on; }
  // The level's reset before each draw: not skipped, the lowest reference height.
  void ResetForFrame() {
    m_bSkip = false;
    m_refHeight = -100.0f;
  }
  bool IsSkipped() const { return m_bSkip; }
  float GetReferenceHeight() const { return m_refHeight; }

  static std::map<int, EIFloor*> m_floors;
  static int m_nAlloced;
  static bool m_bRebuildFloors;
  static ERShader* m_sCeilingShader;
  static ERShader* m_sCeilingToFloorShader;
  // Strips built in the last CreateFloors.
  static int m_nStripsBuilt;

 private:
  void GetLights(ELights& lights) const;
  void DrawFlooring(ERC* rc, EFloorTileGroup* group);
  void DeleteGroups();

  uint8_t m_roomId = 0;
  uint8_t m_numRooms = 0;
  uint8_t m_rooms[64] = {};
  EFloorTileGroup* m_groups = nullptr;
  EBound3 m_box;
  float m_refHeight = -100.0f;
  bool m_bSkip = false;
  float m_ceilingAlpha = 1.0f;
  bool m_bCeilingMode = false;
};

extern ETypeInfo* gpTypeInfo_EIFloor;
