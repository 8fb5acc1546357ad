// The build/buy tool that lays floor tiles on the player's lot (interactor type 6): on a dragged
// rectangle of tiles, or on every tile of the room under the cursor, and that takes floor tiles
// up the same two ways. Tiles split by a diagonal wall carry a floor value per half. The tool
// counts per pattern the tiles it takes off the lot (returned to the household's stock), charges
// and refunds the household, keeps one undo step and reports to the build/buy screen.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"
#include "game/interactor/RayManipulator.h"
#include "game/interactor/UndoRedoCommand.h"
#include "game/interactor/WallGeometry.h"

class Room;
struct FloorTile;

namespace InteractorModule {

// The selected floor pattern: its record in the floor set and its value (index).
struct FloorData {
  const FloorTile* record = nullptr;
  int value = 0;
};

class FloorPainter : public RayManipulator {
 public:
  static constexpr const char* kToolName = "FloorPainter";
  static constexpr int kSessionPriority = 100;
  static constexpr int kUnlimited = 1073741823;
  // The floor value of a tile split by a diagonal wall, and of a bare tile above the ground.
  static constexpr int kSplitTile = 255;
  static constexpr int kBareUpstairs = 197;
  // The room id that asks for no room test on split tiles.
  static constexpr int kAnyRoom = 251;

  enum State : uint8_t {
    kFree = 0,
    kAnchorState = 0x1,
    kFillState = 0x2,
    kBuildState = 0x4,
    kRemoveState = 0x8,
    kOperating = 0x10,
    kInvalid = 0x20,
  };
  enum Notification : int {
    kNotifySucceeded = 0,
    kNotifyStarted = 4,
    kNotifySwapped = 6,
    kNotifyBuildItemCount = 7,
    kNotifyFinished = 9,
    kNotifyFloorPicked = 10,
    kNotifyUndone = 11,
    kNotifyPad12 = 12,
    kNotifyPad9 = 13,
    kNotifyPad10 = 14,
  };

  class FloorPainterParams : public InteractorParams {
   public:
    FloorPainterParams() { type = kFloorPainter; }
    FloorData floor;
    int availableItemCount = 0;
    // Where the per-pattern tile counts go; null for the tool's own list.
    std::vector<InvStock>* stock = nullptr;
    // True paints, false takes floors up.
    bool placeMode = false;
  };

  class CallbackData : public Interactor::CallbackData {
   public:
    bool removeMode = false;
    bool armed = false;
    int count = 0;
    std::vector<InvStock>* stock = nullptr;
    const FloorData* floor = nullptr;
  };

  FloorPainter();
  ~FloorPainter() override;

  // kUnlimited with "enable_free_items", without a selected Tuk or its record, or for a price of
  // 0; 0 for a record without a household; else the household's funds over the price.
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
  EVec3 GetObjectPos() override { return m_snappedPosition; }

  bool IsInFreeState() const { return m_state == kFree; }
  bool IsInAnchorState() const { return (m_state & kAnchorState) != 0; }
  bool IsInFillState() const { return (m_state & kFillState) != 0; }
  bool IsInBuildState() const { return (m_state & kBuildState) != 0; }
  bool IsInRemoveState() const { return (m_state & kRemoveState) != 0; }
  bool IsInInvalidState() const { return (m_state & kInvalid) != 0; }
  bool IsArmed() const { return (m_state & (kAnchorState | kFillState)) != 0; }
  bool IsInPlaceMode() const { return m_params.placeMode; }
  bool IsInRemoveMode() const { return !m_params.placeMode; }
  const FloorData& GetSelectedFloorData() const { return m_params.floor; }
  const EVec3& GetAnchorPos() const { return m_anchor; }
  bool GetIsAnchorDrawingOn() const { return m_drawingEnabled; }
  void GetSelectedRectPoints(int& x0, int& y0, int& x1, int& y1) const;
  int GetAvailableItemCount() const { return m_availableItemCount; }
  const UndoRedoCommand& GetUndoRecord() const { return m_undo; }
  const std::vector<InvStock>& GetStock() const { return *m_params.stock; }
  uint8_t GetState() const { return m_state; }

  bool IsValidFloorPlacement(const CTilePt& tile, int floor, int roomId);
  // Rectangles: both halves of a split tile. Rooms: only the halves inside the room. The counts
  // (one per floor-set entry; may be null) gain the removable patterns replaced.
  bool SetFloorTile(const CTilePt& tile, int floor, int* counts);
  bool SetFloorTile(const CTilePt& tile, int floor, Room* room, int* counts);
  bool RemoveFloorTile(const CTilePt& tile, int* counts);
  int PaintFloor(int* counts);
  int PaintRoom(int* counts);
  bool RemoveFloor(int* counts);
  bool RemoveRoom(int* counts);
  void CheckDiagForRoomContainment(Room* room, const CTilePt& local, const TileWalls& walls,
                                   int& s1, int& s2);
  bool CurrentSelectionIsValid(int& count);
  void UpdateStockChanges(const int* counts, int n);
  bool OnUndoButton();
  void SwapTools();

 private:
  void Notify(int state, CallbackData& data);
  void PlayToolSound(const char* name) const;
  void SendBuildItemCountChangeEvent(int count);
  void SendSuccessEvent(int count);
  void HandleActionCmdInPlaceMode();
  void HandleActionCmdInRemoveMode();
  void PickFloor();
  // The room under the snapped tile on the tool's story; null for none or room 0.
  Room* RoomUnderCursor() const;
  int Price() const;
  // The pattern of the floor value may be counted, refunded and returned to the stock.
  static bool IsRemovable(int value);
  void ZeroCounts();
  bool TestFloors() const;
  void ChangePatternShader(bool add);

  uint8_t m_state = kFree;
  EVec3 m_anchor{0.0f, 0.0f, 0.0f};
  EVec3 m_anchorDrawPos{0.0f, 0.0f, 0.0f};
  int m_availableItemCount = 0;
  FloorPainterParams m_params;
  std::vector<InvStock> m_ownStock;
  std::vector<int> m_counts;
  bool m_drawingEnabled = true;
  UndoRedoCommand m_undo;
  bool m_sessionOpen = false;
};

// Starts player's floor painter with the floor-set pattern of the value (place mode), or the floor
// remover (place false, never limited by the funds). False when the change could not be queued.
bool StartFloorPainter(int player, int floorValue, bool place,
                       Interactor::NotifyCallback callback = nullptr, void* clientData = nullptr,
                       std::vector<InvStock>* stock = nullptr);

}  // namespace InteractorModule
