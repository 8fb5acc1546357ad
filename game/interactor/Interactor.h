// The base of every interactor (the player's cursors and tools in the 3D world), the records a tool
// is started with and reports back through, and what the rest of the game reads of a cursor.
#pragma once

#include "base/EVec2.h"
#include "base/EVec3.h"

class ETuksCam;
class EIObjectMan;
class cXObject;
class Interaction;
struct OverlapData;

namespace InteractorModule {

class InteractorVisualizer;
class BluePrintGrid;

// Also the slot of the interactor in a player's set; -1 means none.
enum InteractorType : int {
  kInteractorNone = -1,
  kDirectInteractor = 0,
  kRayInteractor = 1,
  kTukInteractor = 2,
  kGrabManipulator = 3,
  kWallManipulator = 4,
  kWallPainter = 5,
  kFloorPainter = 6,
  kPlaceManipulator = 7,
  kEmptySlot8 = 8,
  kHutPlaceManipulator = 9,
  kEmptySlot10 = 10,
  kKarmaPowerManipulator = 11,
  kShellPreviewManipulator = 12,
  kBuildBuyDefaultManipulator = 13,
};
constexpr int kInteractorTypeCount = 14;

// What the rest of the game may read of a player's cursor each frame.
struct InteractorInfo {
  EVec2 position{0.0f, 0.0f};
  EVec2 extents{0.0f, 0.0f};
};

class Interactor {
 public:
  using InteractorCommand = int;
  // The UI cursor state shown by the interactor.
  using CursorState = int;

  enum ClientNotificationState : int {};

  class CallbackData;
  using NotifyCallback = void (*)(CallbackData*);

  // A request to start a tool; every tool derives its own parameter class.
  class InteractorParams {
   public:
    InteractorParams() = default;
    InteractorParams(const InteractorParams&) = default;
    InteractorParams& operator=(const InteractorParams&) = default;
    virtual ~InteractorParams() = default;

    InteractorType type = kInteractorNone;
    int playerId = -1;
    void* clientData = nullptr;  // handed back in every notification
    NotifyCallback notifyCallback = nullptr;
  };

  // What a tool tells the screen that started it; tools derive their own with extra fields.
  class CallbackData {
   public:
    virtual ~CallbackData() = default;

    ClientNotificationState state = ClientNotificationState(0);
    void* clientData = nullptr;
  };

  Interactor() = default;
  Interactor(const Interactor&) = delete;
  Interactor& operator=(const Interactor&) = delete;

  // ---- Virtual operations, in slot order ----
  virtual ~Interactor() = default;
  // Once after construction: creates the draw resources.
  virtual void OnCreate() = 0;
  // Once before deletion: releases them.
  virtual void OnDestroy() = 0;
  // The interactor becomes active; the parameters may be null.
  virtual void OnStart(const InteractorParams* params) = 0;
  virtual void OnStop() = 0;
  // Derived classes call this body first: the previous position and the interest fade.
  virtual void Update(float dt) = 0;
  virtual void AttachCamera(ETuksCam* camera) { m_attachedCamera = camera; }
  virtual ETuksCam* GetAttachedCamera() { return m_attachedCamera; }
  // The position's first two components and the extents.
  virtual void GetInteractorInfo(InteractorInfo& info);
  virtual void SetExtents(const EVec2& extents) { m_extents = extents; }
  virtual void UpdateObjectHighlights(EIObjectMan* objectManager);
  // Whether a new request for the same type may keep this interactor running.
  virtual bool SameNotify(NotifyCallback* callbackField) {
    (void)callbackField;
    return true;
  }
  virtual void OnCommandPressed(InteractorCommand command, float value) {
    (void)command;
    (void)value;
  }
  // Clears the pointer's x (29) or y (30).
  virtual void OnCommandReleased(InteractorCommand command);
  // Stores the pointer's x (29) or y (30).
  virtual void OnCommandUpdate(InteractorCommand command, float value);
  virtual void OnCommandRepeated(InteractorCommand command, float value) {
    (void)command;
    (void)value;
  }
  // Both sticks 0 and centred.
  virtual void ResetInputState();
  virtual void ResetIdleTime() { m_idleTime = 0.0f; }
  // 0 without a camera, else 0.35 to 1.0 by the camera's zoom ratio.
  virtual float GetSelectionRadius();
  virtual void UpdateOverlapIntersection(OverlapData* overlap) { (void)overlap; }
  virtual void ExecuteObjectActionMenu(cXObject* object, bool flag) {
    (void)object;
    (void)flag;
  }
  virtual void StopObjectActionMenu() {}
  // Whether the choice is taken.
  virtual bool ChooseAction(Interaction* interaction) {
    (void)interaction;
    return false;
  }
  virtual void PreDraw(InteractorVisualizer& visualizer) = 0;
  virtual void Draw(InteractorVisualizer& visualizer) = 0;
  virtual void SnapToPos(const EVec3& position);
  virtual int GetActualStory() const { return m_actualStory; }
  // A story outside the player's lot plays "UI_OUT_OF_BOUNDS" and changes nothing; a valid one
  // becomes the actual story and moves the cursor to its floor height.
  virtual void OnChangeStory(int story);

  // ---- Non-virtual members ----
  EVec3& GetPos() { return m_position; }
  const EVec3& GetPos() const { return m_position; }
  const EVec3& GetPrevPos() const { return m_prevPosition; }
  const EVec3& GetSnappedPos() const { return m_snappedPosition; }
  bool IsSnapped() const { return m_snapped; }
  bool EitherStickCentered() const { return m_stick0Centered || m_stick1Centered; }
  int GetPlayerId() const { return m_playerId; }
  void SetDrawState(int state) { m_drawState = state; }
  int GetDrawState() const { return m_drawState; }
  float GetIdleTime() const { return m_idleTime; }
  void AddIdleTime(float dt) { m_idleTime += dt; }
  const EVec2& GetPointer() const { return m_pointer; }
  void SetBaseCursorState(CursorState state) { m_baseCursorState = state; }
  CursorState GetBaseCursorState() const { return m_baseCursorState; }
  void SetBaseCursorStateAndHighlight(CursorState state, bool highlight);
  // True unless the in-game pie menu is available, and while a modal dialog is open.
  static bool BlockInteractorUpdate();
  // Keeps the actual story within 1 and the lot's number of stories.
  void ClampActualStoryToLot();
  // Fills in the state and the client data, then calls the parameters' callback (callers make
  // sure one is set).
  static void NotifyClient(ClientNotificationState state, CallbackData& data,
                           const InteractorParams& params);
  // The blueprint grid of the build/buy tools; null when none exists.
  static BluePrintGrid* GetBluePrintGrid() { return s_pBPG; }

 protected:
  int m_actualStory = 1;
  int m_playerId = 0;
  ETuksCam* m_attachedCamera = nullptr;
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  EVec3 m_prevPosition{0.0f, 0.0f, 0.0f};
  EVec3 m_snappedPosition{0.0f, 0.0f, 0.0f};
  bool m_snapped = false;
  bool m_selectPending = false;
  EVec2 m_stick0{0.0f, 0.0f};
  EVec2 m_stick1{0.0f, 0.0f};
  EVec2 m_pointer{0.0f, 0.0f};
  bool m_stick0Centered = false;
  bool m_stick1Centered = false;
  int m_drawState = 0;
  EVec2 m_extents{0.0f, 0.0f};
  float m_idleTime = 0.0f;
  int m_interestFadeType = 0;
  CursorState m_baseCursorState = 0;
  int m_cursorVisibilityRef = 0;

  static BluePrintGrid* s_pBPG;
};

}  // namespace InteractorModule
