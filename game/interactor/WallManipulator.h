// The build/buy tool that draws walls and fences on the player's lot (interactor type 4): the
// player drags from one tile corner to another (snapped to the eight directions), or spans a
// rectangle whose four sides become a room, or deletes walls and fences along a line or round a
// rectangle. Every segment of the selection is checked against the lot's walls, objects and Tuks;
// the household is charged (or refunded) per piece, the house rebuilds its walls, and the last
// step can be undone and redone. The build/buy screen starts it and hears what it did through its
// notifications.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"
#include "game/interactor/RayManipulator.h"
#include "game/interactor/UndoRedoCommand.h"
#include "game/interactor/WallGeometry.h"

class CWallArray;
class EIWallPart;
class cXObject;
struct FenceData;

namespace InteractorModule {

class FireCodeChecker;

// The chosen wall or fence: its record in the fence set (price per piece and style) and the
// style it was chosen for.
struct WallData {
  const FenceData* fenceData = nullptr;
  int wallStyle = 0;
};

// The fence-set row of the wall style; null when the set has none.
const FenceData* GetFenceDataFromWallStyle(int style);

class WallManipulator : public RayManipulator {
 public:
  static constexpr const char* kToolName = "WallManipulator";
  static constexpr int kSessionPriority = 100;
  static constexpr uint32_t kBlueprintToggleMask = 0x400;
  // The plain wall's style.
  static constexpr int kPlainWallStyle = 1;

  enum StateFlags : uint32_t {
    kAnchored = 0x1,
    kAnchorRequest = 0x2,
    kBuildSelection = 0x4,
    kSellSelection = 0x8,
    kRoomMode = 0x10,
    kFinalizeRequest = 0x20,
    kExitRequest = 0x40,
    kValidSelection = 0x80,
    kFenceMode = 0x100,
    kDestructMode = 0x200,
    kStickMoving = 0x400,
    kStickStarted = 0x800,
    kSwapRequest = 0x1000,
  };
  enum Notification : int {
    kNotifyCommitted = 0,
    kNotifyStarted = 4,
    kNotifySwapped = 6,
    kNotifyBuildItemCount = 7,
    kNotifyFinished = 9,
    kNotifyStylePicked = 10,
    kNotifyUndone = 11,
    kNotifyPad12 = 12,
    kNotifyPad9 = 13,
    kNotifyPad10 = 14,
  };

  class WallManipulatorParams : public InteractorParams {
   public:
    WallManipulatorParams() { type = kWallManipulator; }
    bool fenceMode = false;
    bool destructMode = false;
    WallData wallData;
    // Pieces the household may still build; -1 unlimited (CalculateAvailableItemCount).
    int availableItemCount = 0;
    FireCodeChecker* fireMarshall = nullptr;
  };

  class CallbackData : public Interactor::CallbackData {
   public:
    const WallData* wallData = nullptr;
    int count = 0;
    bool selectionActive = false;
    std::vector<FenceSellCount> fenceSellCounts;
    std::vector<PatternSellCount> patternSellCounts;
    std::vector<InvStock> stock;
  };

  WallManipulator();
  ~WallManipulator() override;

  // -1 with "enable_free_items" or a price of 0; 0 without a selected Tuk's household; else the
  // household's funds over the price.
  static int CalculateAvailableItemCount(int price);

  void OnCreate() override;
  void OnDestroy() override;
  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override;
  bool SameNotify(NotifyCallback* callbackField) override {
    return callbackField == &m_params.notifyCallback;
  }
  void OnCommandPressed(InteractorCommand command, float value) override;
  void OnCommandReleased(InteractorCommand command) override;
  void OnCommandUpdate(InteractorCommand command, float value) override;
  void OnCommandRepeated(InteractorCommand command, float value) override;
  void PreDraw(InteractorVisualizer& visualizer) override;
  void Draw(InteractorVisualizer& visualizer) override;
  EVec3 GetObjectPos() override { return m_anchorDrawPos; }

  bool IsAnchored() const { return (m_state & kAnchored) != 0; }
  bool IsSellMode() const { return (m_state & kSellSelection) != 0; }
  bool IsRoomPreview() const { return (m_state & kRoomMode) != 0; }
  bool IsValidWallSegment() const { return (m_state & kValidSelection) != 0; }
  bool IsFenceMode() const { return (m_state & kFenceMode) != 0; }
  bool IsDestructMode() const { return (m_state & kDestructMode) != 0; }
  bool IsBuyMode() const { return true; }
  bool GetIsDrawingEnabled() const { return m_drawingEnabled; }
  const EVec3& GetAnchorPos() const { return m_anchor; }
  const EVec3& GetAnchorDrawPos() const { return m_anchorDrawPos; }
  int GetTexGenMode() const { return IsValidWallSegment() ? 2 : 0; }
  bool FillRoomEndpointsArray(EVec3 corners[4]) const;
  void SetAnchorPoint(const EVec3& p) { m_anchor = p; }
  void SetAnchorPointDrawPos(const EVec3& p) { m_anchorDrawPos = p; }
  uint32_t GetState() const { return m_state; }
  int GetExistingWallCount() const { return m_existingWallCount; }
  int GetBuildItemCount() const { return m_buildItemCount; }
  int GetAvailableItemCount() const { return m_availableItemCount; }
  int GetBuildStyle() const { return m_buildStyle; }
  const EVec3& GetSideOffset() const { return m_sideOffset; }
  const UndoRedoCommand& GetUndoRecord() const { return m_undo; }
  const std::vector<FenceSellCount>& GetFenceSellCounts() const { return m_fenceSellCounts; }
  const std::vector<PatternSellCount>& GetPatternSellCounts() const { return m_patternSellCounts; }
  const std::vector<EIWallPart*>& GetFadedWalls() const { return m_fadedWalls; }
  const WallManipulatorParams& GetParams() const { return m_params; }

  // Undoes (or redoes) the recorded step; false with nothing recorded.
  bool OnUndoButton();

  // ---- The selection ----
  void ValidateWallSegment();
  int CountWallsInRoomSelection();
  // The free end of a line drag: projected onto the nearest of the eight directions through the
  // anchor when it lies more than one unit from it, clamped into the lot.
  EVec3 ProjectDragEnd(const EVec3& end) const;
  void HandleFinalizeRequest();
  bool FinalizePlacement();
  bool FinalizeRoom();
  bool FinalizeWallDel(const EVec3& a, const EVec3& b, int& n);
  void CommitTransaction(int state);

  // ---- The segment rules ----
  // Existing walls or fences on the line, or -1 when the line is illegal.
  int CheckForAffectedWalls(const EVec3& a, const EVec3& b);
  bool LegalWallTile(const CTilePt& tile, TileWallsSegment segment);
  static bool DoesNotConflictWithExistingArchitecture(const CTilePt& tile,
                                                      TileWallsSegment segment,
                                                      cXObject*& blocker, unsigned& reason);
  bool CanChangeTileAdd(const CTilePt& tile, TileWallsSegment segment);
  bool CanChangeTileDelete(const CTilePt& tile, const CTilePt& local, TileWallsSegment segment);
  int HandleAddLine(const CTilePt& t0, const CTilePt& t1, const eCTilePtDir& dir);
  bool AddWallAtTile(const CTilePt& tile, TileWalls& walls, TileWallsSegment segment);
  int HandleDeleteLine(const CTilePt& t0, const CTilePt& t1, const eCTilePtDir& dir);
  bool SubmitLine(const EVec3& a, const EVec3& b, int& count, bool, bool remove);
  int GetWallLineCost(const EVec3& a, const EVec3& b, bool& ok, bool remove);
  void IncrementSellCountForStyle(WallStyle style);

 private:
  void Notify(int state, CallbackData& data);
  void PlayToolSound(const char* name) const;
  void SendBuildItemCountChangeEvent(int count);
  void HandleExitRequest();
  void HandleSwapRequest();
  void PickStyleFromWall();
  void ClearWallFadeOffList();
  void CancelSelection();
  // The line's tiles (with the tool's story) and its direction, the ends moved by the side offset.
  eCTilePtDir LineTiles(const EVec3& a, const EVec3& b, CTilePt& t0, CTilePt& t1) const;
  int Price() const;
  bool Unlimited() const;
  // The house refused the walls: its message, and the walls as they were.
  void RejectBuild(int verdict);

  EVec3 m_anchor{0.0f, 0.0f, 0.0f};
  EVec3 m_anchorDrawPos{0.0f, 0.0f, 0.0f};
  std::vector<FenceSellCount> m_fenceSellCounts;
  std::vector<PatternSellCount> m_patternSellCounts;
  std::vector<InvStock> m_stock;
  std::vector<EIWallPart*> m_fadedWalls;
  EVec3 m_sideOffset{0.0f, 0.0f, 0.0f};
  uint32_t m_state = 0;
  int m_availableItemCount = 0;
  int m_existingWallCount = 0;
  int m_buildItemCount = 0;
  int m_buildStyle = kPlainWallStyle;
  WallData m_wallData;
  WallManipulatorParams m_params;
  bool m_drawingEnabled = true;
  CWallArray* m_roomUndoBuffer = nullptr;
  UndoRedoCommand m_undo;
  bool m_sessionOpen = false;
  bool m_started = false;
};

// Starts player's wall tool (the build catalogue's walls, fences and the wall hammer) with the
// chosen wall or fence (a plain wall is style 1), or for deletion; the household's allowance is
// worked out from the price (deletion: unlimited). The screen's fire-code checker must let a wall be anchored
// (deletion needs none). False when the change could not be queued.
bool StartWallTool(int player, const WallData& wall, bool fence, bool destruct,
                   Interactor::NotifyCallback callback = nullptr, void* clientData = nullptr,
                   FireCodeChecker* fireMarshall = nullptr);
// The same with the fence-set row of the style (style 1 for a plain wall).
bool StartWallTool(int player, int wallStyle, bool fence, bool destruct,
                   Interactor::NotifyCallback callback = nullptr, void* clientData = nullptr,
                   FireCodeChecker* fireMarshall = nullptr);

}  // namespace InteractorModule
