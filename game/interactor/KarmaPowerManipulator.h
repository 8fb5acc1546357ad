// The karma tool (interactor type 11): the karma screen starts it with a power's kind. While it
// runs the simulation is paused (one counted pause reference for the tool's life); the player points
// at persons anywhere in the world and picks as many targets as the power needs (picking a target
// again lets it go). The power then applies; on success the screen is notified (it charges the
// price) and the player goes back to direct control.
#pragma once

#include <memory>

#include "game/interactor/KarmaPower.h"
#include "game/interactor/ObjectManipulator.h"

class Neighbor;

namespace InteractorModule {

class KarmaPowerManipulator : public ObjectManipulator {
 public:
  enum KarmaType : int {
    kNudistCamp = 0,
    kInstantBuff = 1,
    kInstantDebuff = 2,
    kEpicFail = 3,
    kInstantWealth = 4,
    kFury = 5,
    kMakeItRain = 6,
    kLovePotion = 7,
  };
  static constexpr int kCommandSelect = 0;
  static constexpr int kCommandBack = 4;
  static constexpr int kCommandDirectControl = 24;
  static constexpr const char* kToolName = "KarmaPowerManipulator";

  class KarmaPowerManipulatorParams : public ObjectManipulatorParams {
   public:
    KarmaPowerManipulatorParams() { type = kKarmaPowerManipulator; }
    bool usePosition = false;
    EVec3 startPosition{0.0f, 0.0f, 0.0f};
    KarmaType kind = kNudistCamp;
  };

  class CallbackData : public Interactor::CallbackData {
   public:
    KarmaType kind = kNudistCamp;
    // The selected Tuk's record, charged by the screen.
    Neighbor* neighbor = nullptr;
  };

  // The power of a kind; any kind outside 0 to 7 is a NudistCamp.
  static std::shared_ptr<KarmaPower> MakePower(int kind);

  KarmaPowerManipulator() {
    m_interestFadeType = 1;
    m_toolName = kToolName;
  }
  ~KarmaPowerManipulator() override = default;

  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override;
  void UpdateObjectHighlights(EIObjectMan* objectManager) override;
  // Only the tool's own stored callback field keeps it running: every new request restarts it.
  bool SameNotify(NotifyCallback* callbackField) override {
    return callbackField == &m_params.notifyCallback;
  }
  void OnCommandPressed(InteractorCommand command, float value) override;
  // The whole world: the cursor is not held to the lot.
  EBound3 GetBound() const override;
  // On the ground story (1) the ray from the eye through the cursor meets the outer lots'
  // geometry (shells, then the level) within 900, clamped into the world in plan; a ray that does
  // not point down enough, or meets nothing, changes nothing. Any other story: the base cast.
  static constexpr float kKarmaRayDistance = 900.0f;
  static constexpr float kKarmaRayMinDown = 0.05f;
  void CastRay() override;
  EVec3 GetObjectPos() override { return m_position; }

  // The nearest object under the cursor that the power may target (its highlight 8 set), or null.
  cXObject* RayObjectsIntersectTest();
  // Picks the object under the cursor ("UI_OUT_OF_BOUNDS" when there is none).
  void TrySelectWorldObject();
  // Toggles the object's selection (highlight 1) and counts it ("UI_SELECT").
  void SelectObject(cXObject& object);
  KarmaPower* GetPower() const { return m_power.get(); }
  const KarmaPowerManipulatorParams& GetParams() const { return m_params; }

 private:
  void SelectCursorState(bool leaving);

  KarmaPowerManipulatorParams m_params;
  std::shared_ptr<KarmaPower> m_power;
  bool m_paused = false;
  bool m_cursorShown = false;
};

}  // namespace InteractorModule
