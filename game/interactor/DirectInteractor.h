// Direct control of the selected Tuk (interactor type 0): the player's live-mode interactor while
// the pointer is not in use. The nunchuk's stick, taken relative to the camera, becomes the Tuk's
// facing and its walk or run; the objects in a cone in front of the Tuk and the persons near it
// are highlighted; the select command (A) opens the interaction pie menu for the objects next to
// the Tuk, nearest first, and the player's pick is queued on the Tuk. Left alone for the options'
// idle setting (minutes), the Tuk goes back to acting on its own (autonomous); input takes it back.
// The plumb bob floats over the Tuk; the interactor's extents are the plumb bob's.
// The pie menu's "more" slot asks for the expanded menu of its object, which the next frame builds
// for direct control.
// PENDING(direct control's automatic hidden menu): the menu built hidden near lit objects as the
// Tuk moves, its arrows, its rebuild when the lit objects change, and the interactive-objects
// tutorial.
#pragma once

#include <unordered_map>
#include <vector>

#include "game/interactor/Interactor.h"

class cXPerson;
class SAnimator2;

namespace InteractorModule {

class DirectInteractor : public Interactor {
 public:
  // Interactor commands of the session.
  static constexpr int kCommandSelect = 0;
  static constexpr int kCommandCancel = 4;
  static constexpr int kCommandStick0X = 21;
  static constexpr int kCommandStick0Y = 22;
  static constexpr int kCommandStick1X = 17;
  static constexpr int kCommandStick1Y = 18;
  // How near (world units) an object must be for the menu; a person must be nearer.
  static constexpr float kObjectRange = 2.0f;
  static constexpr float kPersonRange = 1.5f;
  // The width of the line between the Tuk and another person that the walls must leave clear.
  static constexpr float kPersonLineRadius = 0.0625f;
  // Portals and huge objects are lit from further away.
  static constexpr float kLargeObjectRange = 3.5f;
  // Half the angle of the cone in front of the Tuk in which objects are lit (20 degrees).
  static constexpr float kSelectionConeAngle = 20.0f * 3.14159265f / 180.0f;
  static constexpr float kNearWallDistance = 0.5f;
  // The cancel timer's limit (seconds).
  static constexpr float kCancelTimerLimit = 100000.0f;
  // The highlight of the objects in the cone (the second player's cursor mask).
  static constexpr uint16_t kConeHighlight = 0x8;
  // Animation states asked of the Tuk's animator.
  static constexpr int kStateStand = 9;
  static constexpr int kStateImpatient = 10;
  static constexpr int kStateWalk = 13;
  static constexpr int kStateRun = 14;
  static constexpr int kStateKiteTurnLeft = 16;
  static constexpr int kStateKiteTurnRight = 19;
  // Control status.
  enum ControlStatus : int {
    kStatusBusy = 0,
    kStatusFreeMove = 1,
    kStatusSnapped = 2,
    kStatusCameraDirector = 3,
  };

  DirectInteractor();
  ~DirectInteractor() override;

  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override;
  void GetInteractorInfo(InteractorInfo& info) override;
  void UpdateObjectHighlights(EIObjectMan* objectManager) override;
  void OnCommandPressed(InteractorCommand command, float value) override;
  void OnCommandReleased(InteractorCommand command) override;
  void OnCommandUpdate(InteractorCommand command, float value) override;
  void ResetInputState() override;
  // Idle time 0 and the player takes the Tuk back: a Tuk in the impatient idle stands again.
  void ResetIdleTime() override;
  float GetSelectionRadius() override { return 1.0f; }
  void ExecuteObjectActionMenu(cXObject* object, bool flag) override;
  void StopObjectActionMenu() override;
  // Queues the interaction on its Tuk: whether the queue took it.
  bool ChooseAction(Interaction* interaction) override;
  void PreDraw(InteractorVisualizer& visualizer) override;
  void Draw(InteractorVisualizer& visualizer) override;
  int GetActualStory() const override;

  // ---- Moving the Tuk ----
  // Stand when the stick is centred, walk up to 0.99 of full deflection, else run (walk facing a
  // wall within 0.5).
  int GetDesiredAnimState(bool centred, const EVec2& stick) const;
  int GetDesiredKiteSurfAnimState(bool centred, const EVec2& stick) const;
  void InterpretFreeMoveInput();
  void SendNeutralFreeMoveInput();
  void SetVelocityModifiers();
  void UpdateInteractorPos();
  bool IsNearWall() const;
  bool InitPlayerPos();
  void UpdateControlStatus();
  int GetControlStatus() const { return m_controlStatus; }
  // Whether the stick has walked or run the Tuk since the interactor started.
  bool HasSteered() const { return m_steered; }
  float GetFacing() const { return m_facing; }

  // ---- Autonomy and the person switch ----
  bool IsAutonomous() const { return m_autonomous; }
  // The Tuk acts on its own; a shown pie menu closes.
  void SetAutonomous();
  // The selected Tuk changed: its object action menu stops and the cursor goes to the new Tuk.
  void SwitchTuk(cXPerson* person);
  void StartCancelTimer() {
    m_cancelTimer = 0.0f;
    m_cancelTimerRunning = true;
  }
  void ClearCancelTimer() {
    m_cancelTimer = 0.0f;
    m_cancelTimerRunning = false;
  }
  bool IsCancelTimerRunning() const { return m_cancelTimerRunning; }
  // A routing Tuk loses all its actions and its object action menu; otherwise all but the last.
  void CancelQueuedActions();

  // ---- Menus ----
  // The objects next to the selected Tuk that offer it interactions, nearest first.
  static std::vector<cXObject*> GetInteractionMenuObjectList(cXPerson* person);
  // Whether the object is lit for the Tuk from within `range` (see the .cpp).
  bool ShouldHighlightObject(cXObject* object, float range) const;
  // The lit objects (highlight 8) with the carried object at the head, nearest to the Tuk first;
  // the objects within reach when none is lit. Builds and shows their pie menu; whether it shows.
  bool ExecuteActionMenu();
  void ClearObjectActionMenu();
  cXObject* GetObjectActionMenu() const;
  bool IsUsingObjectActionMenu() const { return GetObjectActionMenu() != nullptr; }
  void SetExpandedMenuITuk(cXObject* object) {
    if (object != nullptr) m_expandedMenuObject = object;
  }
  cXObject* GetExpandedMenuObject() const { return m_expandedMenuObject; }
  const std::vector<cXObject*>& GetHighlightedObjects() const { return m_highlighted; }
  bool IsSelectPending() const { return m_selectPending; }
  cXPerson* GetControlledPerson() const { return m_person; }

 private:
  SAnimator2* Animator() const;
  // The expanded menu asked for; true when it took the frame's menu steps.
  bool UpdateExpandedMenu();
  bool StickMoved() const { return m_stickMoved; }

  int m_controlStatus = kStatusFreeMove;
  bool m_positionInitialised = false;
  cXPerson* m_person = nullptr;
  cXPerson* m_lastPerson = nullptr;
  bool m_positionTaken = false;
  bool m_autonomous = false;
  bool m_cancelTimerRunning = false;
  float m_cancelTimer = 0.0f;
  bool m_stickMoved = false;
  bool m_menuRefresh = false;
  std::vector<cXObject*> m_highlighted;
  cXObject* m_expandedMenuObject = nullptr;
  bool m_menuRebuilt = false;
  // A Tuk's object id -> the object whose action menu that Tuk has open.
  std::unordered_map<int, cXObject*> m_objectActionMenus;
  // The Tuk's facing, kept beside the cursor position.
  float m_facing = 0.0f;
  EVec3 m_lastPos{0.0f, 0.0f, 0.0f};
  float m_lastFacing = 0.0f;
  // Whether the pie menu was free to open at the end of the last frame: a select press that a
  // showing menu took for its own choice does not open the menu again on the frame it closes.
  bool m_menuWasAvailable = false;
  bool m_sessionOpen = false;
  bool m_steered = false;
};

}  // namespace InteractorModule
