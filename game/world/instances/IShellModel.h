// The render model of a building shell: a world object whose model is a whole building, a ground
// slab (sub-model 0) and, for each story s, an exterior hull (sub-model 2s - 1) and an interior
// (sub-model 2s). Once the shell stands on its lot it cuts the interior into one piece per wall
// face of the lot's tile grid (keyed by WallPosition), records a display list for each face and for
// each face's base, and attaches every other interior piece (a decoration) to its nearest face.
// It then draws the story the player is on as separate faces that the camera's wall fade hides one
// by one, paints them with the chosen wallpaper, lights them per room, drops the lot's own dynamic
// wall models it replaces, and settles the lot's persons and objects onto its floors.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "base/EVec3.h"
#include "base/EVec4.h"
#include "engine/core/ELights.h"
#include "game/simulator/routing/TileWalls.h"
#include "game/world/instances/ITuksObjectModel.h"

class CTilePt;
class EDL;
class ERShader;
class ESubModelShader;
class LogicalLot;
class TileDataSet;

// The sub-model layout of a shell model.
bool IsShellBase(int subModel);
// Odd sub-models and the base.
bool IsShellExterior(int subModel);
int TransformSubModelIdxToStory(int subModel);
// 2s - 1 for a story above 0, else 0.
int TransformStoryToSubModelIdx(int story);
// Halves go away from zero.
int RoundUpToInt(float f);

// The key of one wall face: tile x and y in world tiles, story (1 the ground floor), segment.
struct WallPosition {
  int32_t x = 0;
  int32_t y = 0;
  int32_t level = 0;
  TileWallsSegment segment = 0;
  bool operator<(const WallPosition& other) const;
  bool operator==(const WallPosition& other) const {
    return x == other.x && y == other.y && level == other.level && segment == other.segment;
  }
};

// One interior triangle on its way to a display list.
struct WallTriangle {
  EVec3 points[3];
  EVec4 normal{0.0f, 0.0f, 0.0f, 1.0f};
  int16_t rawPositions[3][4] = {};
  int16_t texcoords[3][2] = {};
  int8_t rawNormals[3][4] = {};
};

// One recorded list of a face: node, flags, counted shader reference, display list, visible.
struct DigestWallShader {
  uint16_t node = 0;
  uint16_t extraFlags = 0;
  ERShader* shader = nullptr;
  uint32_t flags = 0;
  EDL* displayList = nullptr;
  uint8_t visible = 1;
};

// The lists of one wall face: entry 0 the face, entry 1 its base.
struct DLData {
  DigestWallShader entries[2];
  uint32_t wallpaper = 0;
  ELights lights;
};

class IShellModel : public ITuksObjectModel {
 public:
  typedef std::map<WallPosition, DLData*> WallMap;
  typedef std::map<WallPosition, std::vector<WallTriangle>> TriangleMap;
  // The story drawn when nothing narrows it, and the level of the faces drawn then.
  static constexpr int kAllStories = 4;

  IShellModel() = default;
  ~IShellModel() override;
  ESTORABLE_DECLARE_TYPE(IShellModel)

  // Builds the wall lists once the shell stands on its lot (not for a shell off the grid, a
  // low-detail instance, or one held or previewed by the shell tools) and settles the lot.
  void FinalizeShell();
  const WallMap& GetWalls() const { return m_walls; }
  DLData* GetWallDLData(const WallPosition& position) const;
  // The lists of the face, made when missing.
  DLData* AddWallDLData(const WallPosition& position);
  // Whether a frame drawing faces of the level shows entry 0 (the face) or 1 (its base) of the
  // face: it has a display list, is visible and lies on the level.
  bool IsFaceDrawn(const WallPosition& position, int level, unsigned int entry) const;
  // Whether the decorations of the face show in a frame drawing decorations up to maxLevel: not
  // above it, and not while the face itself is hidden.
  bool AreDecorationsShown(const WallPosition& position, int maxLevel) const;
  const std::map<WallPosition, std::list<const ESubModelShader*>>& GetDecorations() const {
    return m_decorations;
  }
  void SetWallVisible(const CTilePt& tile, TileWallsSegment segment, bool visible);
  void SetWallPaper(const CTilePt& tile, TileWallsSegment segment, unsigned int id);
  void SetVisibleUpToStory(int story, bool exteriorOnly);
  // v by the instance orientation with x and y exchanged (only its turn for a direction).
  void TransformToWorld(EVec3& v, bool directionOnly) const;
  static void CalculateWallTrianglePosition(TileWallsSegment segment, const EVec3& p0,
                                            const EVec3& p1, const EVec3& p2,
                                            const EVec3& normal, int& x, int& y);

  // The steps of building the lists.
  void BuildWallDigests();
  void SplitMeshes(TriangleMap& walls, TriangleMap& bases);
  void ProcessInsideWallShader(int subModel, const ESubModelShader* shader, TriangleMap& walls,
                               TriangleMap& bases, bool toBases);
  void ProcessUnworthyShader(int subModel, const ESubModelShader* shader, TriangleMap& walls,
                             TriangleMap& bases);
  void PostProcessUnworthyShaders();
  void CreateWallDisplayLists(const TriangleMap& map, unsigned int entry);
  void UpdateLotObjectHeights();
  void UpdateDynWallVisibility();
  // Releases every wall list and forgets the decorations.
  void Deallocate();

  // Which stories and faces a frame shows: the story narrowed to by player 0's tool on the
  // shell's own lot, whether every sub-model is hidden, and the level of the faces drawn (0 for
  // none).
  struct StoryChoice {
    int story = kAllStories;
    bool hideAll = false;
    int faceLevel = 0;
  };
  StoryChoice ChooseStory(bool onActiveLot, float alpha) const;

  // ---- the level ----
  void Draw(ELevelDrawData& drawData) override;
  void DrawWalls(ELevelDrawData& drawData, int level, unsigned int entry);
  void DrawUnworthyShaders(ELevelDrawData& drawData, int maxLevel);
  void DrawGeometry(ERC* rc) override;
  void DoLightingCalculation() override;
  void SetObjOrient() override;

  // The shell model of the lot's building shell, null without a shell or its render instance.
  static IShellModel* OfLot(LogicalLot* lot);
  // Whether the shell draws the wall face itself: the key of tile p with the segment, or of tile
  // q (across the face) with the opposite segment.
  bool DrawsWall(const CTilePt& p, const CTilePt& q, TileWallsSegment segment) const;

  // The shader ids that tell interior wall faces and wall bases from decorations.
  static uint32_t InsideWallId();
  static uint32_t InsideWallBaseId();

  // Whether the shell tools of player 0 hold or preview this shell (installed by the game;
  // default neither).
  static bool (*s_heldByShellTool)(cXObject* shell);

 private:
  // The tile data of the logical lot at the shell's position; null off every lot.
  TileDataSet* LotTiles() const;
  bool OnActiveLot() const;

  WallMap m_walls;
  std::map<WallPosition, std::list<const ESubModelShader*>> m_decorations;
  std::vector<std::pair<EVec3, std::list<const ESubModelShader*>>> m_pending;
};

extern ETypeInfo* gpTypeInfo_IShellModel;

// The tile of the shell face that a wall painter names by a tile and segment holding a wall: for a
// diagonal, the tile of the face on that side in the active wall manager (the tile itself when it
// has none); for any other segment, the tile itself.
CTilePt AdjustWallTileForShell(const CTilePt& tile, TileWallsSegment segment,
                               DiagonalSideSelector side);
