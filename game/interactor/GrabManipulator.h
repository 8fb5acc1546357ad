// The build/buy tool that picks up objects already on the lot (interactor type 3): it grabs or
// clones the object under the cursor, turns it, drops it elsewhere, puts it back on cancel, offers
// it to the screen for selling or deleting, and undoes the last of these. The build/buy screen
// starts it and hears what it did through its notifications.
#pragma once

#include <cstdint>

#include "game/interactor/ObjectManipulator.h"

namespace InteractorModule {

class GrabManipulator : public ObjectManipulator {
 public:
  static constexpr const char* kToolName = "GrabManipulator";
  // Player 0's button that switches the blueprint view instead of selecting.
  static constexpr uint32_t kBlueprintToggleMask = 0x400;
  // Notifications to the screen.
  enum Notification : int {
    kNotifyDropped = 0,
    kNotifyCancelled = 1,
    kNotifyRemoveOffered = 2,
    kNotifyGrabbed = 3,
    kNotifyStarted = 4,
    kNotifyFinished = 9,
    kNotifyUndone = 11,
    kNotifyPad12 = 12,
    kNotifyPad9 = 13,
    kNotifyPad10 = 14,
  };

  class GrabManipulatorParams : public ObjectManipulatorParams {
   public:
    GrabManipulatorParams() { type = kGrabManipulator; }
    // The next grab copies the object instead of taking it.
    bool clone = false;
    bool startPositionGiven = false;
    EVec3 startPosition{0.0f, 0.0f, 0.0f};
    // False keeps the footprint from following the cursor (the screen's delete mode).
    bool canMove = true;
  };

  class CallbackData : public Interactor::CallbackData {
   public:
    explicit CallbackData(bool isClone = false) : clone(isClone) {}
    bool clone;
    cXObject* object = nullptr;
    bool flag = false;
  };

  enum eDestroyObjectContext : int {
    kDestroyRemoved = 1,  // undo re-creates it for free
    kDestroySold = 2,     // the UI's sell command: undo buys it back at its sale value
    kDestroyDeleted = 3,  // nothing to undo
  };

  GrabManipulator();

  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override;
  bool SameNotify(NotifyCallback* callbackField) override {
    return callbackField == &m_params.notifyCallback;
  }
  void OnCommandPressed(InteractorCommand command, float value) override;
  EVec3 GetObjectPos() override { return GetRayIntersectPos(); }
  bool OnUndoButton() override;

  // The highlighted object nearest the snapped cursor is grabbed (or cloned).
  void TryGrabbingWorldObject();
  void TryGrabbingWorldObjectFromId(short id);
  void DropCurrentObject();
  void CancelCurrentGrab();
  void TryRemoveCurrentObjectFromWorld();
  // Records the undo step of the context and destroys the object in hand; the sale value itself is
  // paid by the caller.
  void DestroyObjectInHand(eDestroyObjectContext context);
  void SelectCursorState(bool leaving);

  const GrabManipulatorParams& GetParams() const { return m_params; }
  bool IsCloning() const { return m_params.clone; }

 private:
  void Notify(int state, CallbackData& data);
  // Commands 1 and 4 act at most once a frame.
  bool FirstThisFrame();

  GrabManipulatorParams m_params;
  uint32_t m_lastCommandFrame = 0xFFFFFFFFu;
  bool m_cursorShown = false;
};

}  // namespace InteractorModule
