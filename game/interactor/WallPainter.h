// The build/buy tool that puts a wall covering on the faces of existing walls (interactor type 5):
// on the faces along a dragged line, on every wall face of the room under the cursor, or, in sell
// mode, strips the coverings off a line of faces. It paints the face that looks toward the camera,
// hands the replaced coverings back to the screen (the household's stock), charges the household
// per face, keeps one undo step and reports to the build/buy screen.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"
#include "game/interactor/RayManipulator.h"
#include "game/interactor/UndoRedoCommand.h"
#include "game/interactor/WallGeometry.h"

class EIWallPart;
struct WallTile;

namespace InteractorModule {

// The selected wall covering: its record in the wall set and its index (the face's pattern).
struct WallPatternData {
  const WallTile* record = nullptr;
  int index = 0;
};

class WallPainter : public RayManipulator {
 public:
  static constexpr const char* kToolName = "WallPainter";
  static constexpr int kSessionPriority = 100;
  static constexpr int kUnlimited = 2147483647;
  static constexpr float kPaperToolHeight = 1.6f;

  enum StateFlags : uint32_t {
    kAnchored = 0x1,
    kAnchorRequest = 0x2,
    kPaintMode = 0x4,
    kSellMode = 0x8,
    kRoomMode = 0x10,
    kFinalizeRequest = 0x20,
    kExitRequest = 0x40,
    kValidSelection = 0x80,
    kStickMoving = 0x100,
    kStickStarted = 0x200,
    kSwapRequest = 0x2000,
  };
  enum Notification : int {
    kNotifyCommitted = 0,
    kNotifyStarted = 4,
    kNotifySwapped = 6,
    kNotifyBuildItemCount = 7,
    kNotifyFinished = 9,
    kNotifyPatternPicked = 10,
    kNotifyUndone = 11,
    kNotifyPad12 = 12,
    kNotifyPad9 = 13,
    kNotifyPad10 = 14,
  };

  class WallPainterParams : public InteractorParams {
   public:
    WallPainterParams() { type = kWallPainter; }
    bool sellMode = false;
    WallPatternData pattern;
    // Faces the household may still pay for; kUnlimited or -1 unlimited.
    int availableItemCount = 0;
  };

  class CallbackData : public Interactor::CallbackData {
   public:
    int patternIndex = 0;
    bool selectionActive = false;
    int count = 0;
    std::vector<PatternSellCount> patternSellCounts;
    const WallPatternData* pattern = nullptr;
  };

  WallPainter();
  ~WallPainter() override;

  // kUnlimited with "enable_free_items" or a price of 0; 0 without a selected Tuk's household;
  // else the household's funds over the price.
  static int CalculateAvailableItemCount(int price);
  // The refund of stripped coverings: none.
  static int calc_paper_price(const std::vector<PatternSellCount>& counts) {
    (void)counts;
    return 0;
  }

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
  void PreDraw(InteractorVisualizer& visualizer) override;
  void Draw(InteractorVisualizer& visualizer) override;
  EVec3 GetObjectPos() override { return m_anchorDrawPos; }

  bool IsAnchored() const { return (m_state & kAnchored) != 0; }
  bool IsSellMode() const { return (m_state & kSellMode) != 0; }
  bool IsRoomPreview() const { return (m_state & kRoomMode) != 0; }
  bool IsValidWallSegment() const { return (m_state & kValidSelection) != 0; }
  bool IsValidAnchorPoint() const { return m_validAnchorPoint; }
  EIWallPart* GetCurrentValidAnchorPoint() const { return m_hoveredWall; }
  float GetCursorRotationAdjustment() const { return m_rotationAdjustment; }
  bool GetIsAnchorDrawingOn() const { return m_drawingEnabled; }
  const EVec3& GetAnchorPos() const { return m_anchor; }
  const EVec3& GetAnchorDrawPos() const { return m_anchorDrawPos; }
  uint32_t GetShaderID() const;
  static float GetPaperToolHeight() { return kPaperToolHeight; }
  uint32_t GetState() const { return m_state; }
  int GetFaceCount() const { return m_faceCount; }
  int GetAvailableItemCount() const { return m_availableItemCount; }
  const UndoRedoCommand& GetUndoRecord() const { return m_undo; }
  const std::vector<PatternSellCount>& GetPatternSellCounts() const { return m_patternSellCounts; }
  void SetAnchorPoint(const EVec3& p) { m_anchor = p; }

  void ValidateWallSegment();
  int CountWallsInRoomSelection();
  void AdjustCursorPosition();
  bool SubmitPaperLine(const EVec3& a, const EVec3& b, int pattern, bool sideIsZero);
  bool FinalizePaperForLine();
  bool FinalizeSellPaperForLine();
  bool FinalizePaperForRoom();
  bool OnUndoButton();

 private:
  void Notify(int state, CallbackData& data);
  void PlayToolSound(const char* name) const;
  void SendBuildItemCountChangeEvent(int count);
  void CommitTransaction(int state);
  void HandleFinalizeRequest();
  void HandleExitRequest();
  void HandleSwapRequest();
  void PickCovering();
  void FindHoveredWall();
  bool Unlimited() const;
  int Price() const;
  // The shell of the player's lot gets the covering of the face too.
  void PaperShell(const CTilePt& tile, TileWallsSegment segment, DiagonalSideSelector side,
                  int pattern) const;
  void ChangePatternShader(bool add);

  EVec3 m_anchor{0.0f, 0.0f, 0.0f};
  EVec3 m_anchorDrawPos{0.0f, 0.0f, 0.0f};
  float m_rotationAdjustment = 0.0f;
  uint32_t m_state = 0;
  int m_availableItemCount = 0;
  int m_faceCount = 0;
  std::vector<PatternSellCount> m_patternSellCounts;
  WallPainterParams m_params;
  bool m_drawingEnabled = true;
  bool m_validAnchorPoint = false;
  EIWallPart* m_hoveredWall = nullptr;
  UndoRedoCommand m_undo;
  bool m_sessionOpen = false;
};

// Starts player's wall painter with the wall-set pattern of the index, or the covering stripper
// (sell true). False when the change could not be queued.
bool StartWallPainter(int player, int patternIndex, bool sell,
                      Interactor::NotifyCallback callback = nullptr, void* clientData = nullptr);

}  // namespace InteractorModule
