// The build/buy tool that places a new object (interactor type 7): bought from the catalogue by
// GUID or taken from the household inventory by index. The object is made in hand at the camera's
// target, moved and turned by the player and bought when it is placed; while the household can
// afford another and the fire code allows, another copy is in hand at once.
#pragma once

#include <cstdint>

#include "game/interactor/ObjectManipulator.h"

namespace InteractorModule {

class PlaceManipulator : public ObjectManipulator {
 public:
  static constexpr const char* kToolName = "Interactor-Placemode";
  static constexpr short kNoInventoryIndex = -1;
  // Another copy follows only while the lot's fire value stays below this.
  static constexpr float kRepeatFireValue = 0.98f;
  // The door tutorial: shown once when a door will not go where it is put.
  static constexpr int kDoorTutorial = 17;
  static constexpr short kDoorKind = 11;

  enum Notification : int {
    kNotifyNoInstance = -1,
    kNotifyPlaced = 0,
    kNotifyStarted = 4,
    kNotifyCancelled = 5,
    kNotifyFinished = 9,
    kNotifyUndone = 11,
    kNotifyPad12 = 12,
    kNotifyPad9 = 13,
    kNotifyPad10 = 14,
  };

  class PlaceManipulatorParams : public ObjectManipulatorParams {
   public:
    PlaceManipulatorParams() { type = kPlaceManipulator; }
    uint32_t guid = 0;
    uint8_t colour = 0;
    bool turnOnStart = false;
    int16_t direction = 0;
    bool cancelAllowed = true;
    // Not -1: the object comes from this index of the household inventory.
    int16_t inventoryIndex = kNoInventoryIndex;
  };

  class CallbackData : public Interactor::CallbackData {
   public:
    uint32_t guid = 0;
    cXObject* object = nullptr;
    bool couldAfford = true;
    bool canAffordAnother = true;
    bool fireCodeAllowsAnother = true;
  };

  PlaceManipulator();

  void OnCreate() override;
  void OnStart(const InteractorParams* params) override;
  bool SameNotify(NotifyCallback* callbackField) override {
    return callbackField == &m_params.notifyCallback;
  }
  void OnCommandPressed(InteractorCommand command, float value) override;

  // Makes the object in hand (turned as the parameters ask) on the current story; false when
  // none could be made.
  bool StartPlacement();
  void TryPlacingCurrentObject();
  void CancelSession();
  const PlaceManipulatorParams& GetParams() const { return m_params; }

 private:
  void Notify(int state, Interactor::CallbackData& data);
  // The screen cursor goes to the object's centre ((0, 0) without a render instance).
  void PutArrowOnObject(cXObject* object);

  PlaceManipulatorParams m_params;
};

}  // namespace InteractorModule
