// The drawing of everything the interactors show in the world. Nothing is drawn while the
// interactors update: each frame live mode's draw lets player 0's active interactor hand a draw
// record to the current house (SetupDrawCallback); when the house's level walks its order table it
// calls back here (InteractorOrderTableCallback), and the player's active interactor draws itself
// through the visualizer's overload for its class. The models and shaders each interactor draws
// with are referenced in its resource set, made when the interactor is created and given back when
// it is destroyed.
#pragma once

#include <vector>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "engine/core/ELights.h"
#include "game/interactor/compact_map.h"
#include "game/world/EOrderTableData.h"

class EHouse;
class ELevelDrawData;
class EMat4;
class ERC;
class ERModel;
class ERShader;
class ERTexture;

namespace InteractorModule {

class BuildBuyDefaultManipulator;
class Interactor;
class ObjectManipulator;
class RayInteractor;
class DirectInteractor;
class ShellPreviewManipulator;
class WallManipulator;
class FloorPainter;
class WallPainter;

// Resource ids of the blueprint view's shaders (computed at start-up).
extern const unsigned int kBlueprintModeGridShaderId;
extern const unsigned int kBlueprintModeWallShaderId;
extern const unsigned int kBlueprintModeDoorShaderId;
extern const unsigned int kBlueprintModeWindowShaderId;
extern const unsigned int kBlueprintModeDoorSweepShaderId;
extern const EVec3 white;

// The models, shaders and textures one interactor draws with, and its draw records. A reference is
// held on exactly the ids in the id lists (taken by AddModel and AddShader, also for an id the
// manager had nothing for) and given back only by ClearSet; copies take none and the destructor
// gives none back, so sets move freely inside the visualizer's map.
class InteractorResourceSet {
 public:
  // False for an id already in the table (no second reference). Otherwise one reference is taken
  // and the id recorded; false when the manager gave nothing.
  bool AddModel(unsigned int id);
  bool AddShader(unsigned int id);
  // The table's entry, else the manager's loaded resource (entered, no reference taken); null.
  ERModel* GetModel(unsigned int id);
  ERShader* GetShader(unsigned int id);
  // Gives back one reference on a recorded shader id; false when the id was not recorded.
  bool RemoveShader(unsigned int id);
  // Gives back every recorded reference, empties the tables, the id lists and the draw records.
  void ClearSet();
  // Appends a copy with its link cleared.
  void AddOrderTableData(const EOrderTableData& record);
  // Null at or past the record count.
  EOrderTableData* GetOrderTableData(unsigned int index);

  const std::vector<unsigned int>& GetModelIds() const { return m_modelIds; }
  const std::vector<unsigned int>& GetShaderIds() const { return m_shaderIds; }

 private:
  tukstd::compact_map<unsigned int, ERModel*> m_models;
  tukstd::compact_map<unsigned int, ERShader*> m_shaders;
  tukstd::compact_map<unsigned int, ERTexture*> m_textures;
  std::vector<unsigned int> m_modelIds;
  std::vector<unsigned int> m_shaderIds;
  std::vector<unsigned int> m_textureIds;
  std::vector<EOrderTableData> m_orderTableData;
};

class InteractorVisualizer {
 public:
  static constexpr int kPlayerRecords = 2;

  InteractorVisualizer() = default;
  // Deletes the per-player records (the sets are given back by their interactors beforehand).
  ~InteractorVisualizer() { Shutdown(); }
  InteractorVisualizer(const InteractorVisualizer&) = delete;
  InteractorVisualizer& operator=(const InteractorVisualizer&) = delete;

  // The per-player draw records: sort value 16384, order offset -3, the callback, data words 0.
  void Initialize();
  void Shutdown();

  // Null when the interactor already has a set (that set is left as it is).
  InteractorResourceSet* CreateResourceSet(Interactor& interactor);
  // False without a set; otherwise the set is cleared and erased.
  bool DestroyResourceSet(Interactor& interactor);
  InteractorResourceSet* GetInteractorResourceSet(Interactor* interactor);

  // Player's active interactor hands its draw record to the current house (PreDraw).
  void SetupDrawCallback(EHouse* house, int playerId);
  static void InteractorOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* record);

  // Selects the set's shader into the current render context; false without set or shader.
  bool SelectShader(Interactor& interactor, int shaderId);
  // One model of the interactor's set, lit by the colour from beside the camera's view.
  void DrawResource(Interactor& interactor, int modelId, const EVec3& colour, const EMat4& matrix);
  void SetDefaultLights();
  // The blueprint visuals of a build/buy tool: its grid.
  void DrawBPVisuals(ERC* rc, Interactor& interactor);
  // The grid quad (its texture repeats once a tile) and the grid's coloured tiles over it.
  void DrawBPGrid(ERC* rc, Interactor& interactor);

  static float GetGridDrawOffset() { return 0.01f; }
  static float GetFloorPreviewDrawOffset() { return 0.015f; }

  // The plumb bob in the player colour over the selected Tuk, drawn with s_pERC while the Tuk is
  // in the world and its object data 34 is 0. With notInSocialShot (the pointer and direct
  // control) it is not drawn while the camera director leaves the camera to the player in a
  // social shot; the person cursor draws it then too.
  static void DrawPlumbBob(bool notInSocialShot);

  // The live-mode pointer's overloads.
  bool CreateResources(RayInteractor& pointer);
  bool DestroyResources(RayInteractor& pointer);
  void PreDraw(RayInteractor& pointer);
  void Draw(RayInteractor& pointer);
  // The direct-control interactor's: the same record and plumb bob as the pointer's.
  void PreDraw(DirectInteractor& direct);
  void Draw(DirectInteractor& direct);
  // The object tools' overloads (grab, place, shell placement, karma): the grid and, in the
  // blueprint view, the cursor's diamond shadow.
  bool CreateResources(ObjectManipulator& tool);
  bool DestroyResources(ObjectManipulator& tool);
  void PreDraw(ObjectManipulator& tool);
  void Draw(ObjectManipulator& tool);
  // The shell preview tool and the build/buy default cursor: the grid only.
  bool CreateResources(ShellPreviewManipulator& tool);
  bool DestroyResources(ShellPreviewManipulator& tool);
  void PreDraw(ShellPreviewManipulator& tool);
  void Draw(ShellPreviewManipulator& tool);
  bool CreateResources(BuildBuyDefaultManipulator& tool);
  bool DestroyResources(BuildBuyDefaultManipulator& tool);
  void PreDraw(BuildBuyDefaultManipulator& tool);
  void Draw(BuildBuyDefaultManipulator& tool);

  // The wall tool's overloads: its cursor models and the translucent previews of the walls a
  // drag would build (or, in red, could not), of a room's four sides, and of the faces a deletion
  // would take away (WallFloorVisualizer.cpp).
  bool CreateResources(WallManipulator& tool);
  bool DestroyResources(WallManipulator& tool);
  void PreDraw(WallManipulator& tool);
  void Draw(WallManipulator& tool);
  // A vertical strip from a to b, one quad a tile, of the height; the vertices recorded (0 for a
  // strip shorter than half a tile or without a shader).
  int DrawVerticalRect(ERShader* shader, const EVec3& a, const EVec3& b, float height,
                       int texGenMode, float repeat);
  // The flat top of a previewed wall, the half width either side of the line from a to b.
  void DrawWallCapQuad(ERShader* shader, const EVec3& a, const EVec3& b, const EVec2& halfWidth,
                       float height);
  void DrawWallRectPreview(WallManipulator& tool);
  void DrawRoomPreview(WallManipulator& tool);
  // The faces a deletion along a to b would take away; the faces drawn.
  int DrawPreviewOnAffectedWalls(WallManipulator& tool, EVec3 a, EVec3 b);
  // The floor painter's overloads: its two cursor models and the translucent preview of the
  // pattern (or the removal shader) over the dragged rectangle or the room under the cursor.
  bool CreateResources(FloorPainter& tool);
  bool DestroyResources(FloorPainter& tool);
  void PreDraw(FloorPainter& tool);
  void Draw(FloorPainter& tool);
  // One quad over the tile rectangle between a and b, the pattern once a tile.
  void DrawFloorRectPreview(ERC* rc, const EVec3& a, const EVec3& b);
  // The anchored floor rectangle's two markers by the drag d (cursor less anchor): the sides
  // (sx, sy) the markers are set in by toward the rectangle and their turn r about z, a quarter
  // turn a quadrant: (-1, -1, 0) for no drag and toward +y, (1, -1, 90 degrees) toward -x, (1, 1,
  // 180 degrees) toward -y, (-1, 1, 270 degrees) toward +x.
  static void GetFloorMarkerTurn(const EVec3& d, float& sx, float& sy, float& r);
  // One quad per tile of the room under the tool's cursor; the quads drawn.
  int DrawFloorRoomPreview(ERC* rc, const FloorPainter& tool);
  // The wall painter's overloads: its cursor models on the wall corner, the covering over the
  // faces a line or a room would get (the removal shader in sell mode), and a red light cone
  // along a line that holds no wall.
  bool CreateResources(WallPainter& tool);
  bool DestroyResources(WallPainter& tool);
  void PreDraw(WallPainter& tool);
  void Draw(WallPainter& tool);
  // One quad per face of a wall (not a fence) along the line; the faces drawn.
  int DrawWallpaperRectPreview(ERShader* shader, const EVec3& a, const EVec3& b, float height);
  void DrawWallpaperRoomPreview(WallPainter& tool);
  void DrawWallpaperPreviewOnAffectedWalls(WallPainter& tool);

  EOrderTableData* GetPlayerRecord(int playerId) const {
    return playerId >= 0 && playerId < kPlayerRecords ? m_playerRecords[playerId] : nullptr;
  }
  const ELights& GetLights() const { return m_lights; }

  // The render context of the draw in progress.
  static ERC* s_pERC;

 private:
  // The build/buy tools' one record: sort value 4096, the callback, the player and draw state 1.
  bool CreateToolRecord(Interactor& tool, const EVec3* position);
  void PreDrawTool(Interactor& tool, bool pointAtTool);
  void DrawGridOnly(Interactor& tool);

  EOrderTableData* m_playerRecords[kPlayerRecords] = {nullptr, nullptr};
  tukstd::compact_map<Interactor*, InteractorResourceSet> m_resourceSets;
  ELights m_lights;
};

}  // namespace InteractorModule
