// The upper-left panel of live mode (screen 9, "LAR", movie "_root.LAR"): the action the selected
// Tuk performs (its icon, a short or long display, a progress meter) or, while it socialises, the
// relationship with the other Tuk (portrait, name, type and an animated positive or negative meter
// with feedback arrows). One of the arbiter's standing screens; the action queue starts and ends
// actions, the social manager shows, updates and hides the relationship.
//
// Movie names: gets "LAR_exists", "LAR_longAction_value"; sets "LAR_longAction_value",
// "pvn7_long_action_ready", "LAR_meterReady", "LAR_positiveMeterEnd", "LAR_negativeMeterEnd";
// localizable "LAR_tukName", "LAR_relationType"; images "texture", "relationTexture" (the icon of
// the relationship's state).
#pragma once

#include <cstdint>

#include "ui/core/UIObjectBase.h"

class Neighbor;
class cXObject;

namespace UI {

class UpperLeftTarget : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 9;
  static constexpr float kInitialMeterSeconds = 2.0f;
  static constexpr float kHideSeconds = 3.0f;
  static constexpr float kMaxLiking = 100.0f;
  // The Tuk record's fields: the action's speed and its progress in thousandths.
  static constexpr int kFieldActionSpeed = 55;
  static constexpr int kFieldActionProgress = 56;
  enum eUpperLeftState : int32_t { kIdle = 0, kAction = 1, kRelation = 2 };

  struct stActionStatus {
    bool slidingBar = false;
    bool progressBar = false;
    bool iconPending = false;
    bool shown = false;
    int32_t speed = 0;
    uint32_t lastProgress = 0;
  };
  struct stRelationStatus {
    Neighbor* other = nullptr;
    int32_t lastState = 1;
    bool crossing = false;
    int32_t steps = 0;
    float meter = 0.0f;
    float lastChange = 0.0f;
    bool meterVisible = false;
    float initialTimer = 0.0f;
    bool firstShow = true;
    bool hideRequested = false;
    float hideTimer = 0.0f;
    void Reset() {
      other = nullptr;
      crossing = false;
      steps = 0;
      initialTimer = 0.0f;
      hideTimer = 0.0f;
      firstShow = true;
      hideRequested = false;
    }
  };

  UpperLeftTarget();
  ~UpperLeftTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;

  bool IsIdleState() const { return m_state == kIdle; }
  bool IsActionState() const { return m_state == kAction; }
  bool IsRelationState() const { return m_state == kRelation; }
  void SetState(eUpperLeftState state) { m_state = state; }
  eUpperLeftState GetState() const { return m_state; }

  // ---- The simulation ----
  bool ActionStart(uint32_t shader, bool slidingBar, bool progressBar);
  void ActionEnd();
  void SetActionShaderId(uint32_t shader);
  void ShowActionSilder(bool) {}
  void ShowActionProgressBar(bool show);
  void ShowRelation(bool show, Neighbor* other, bool delayed);
  void HideRelation(bool force);
  void NotifyRelationChanged();
  void NotifyTukDeletion(const cXObject* person);
  void Refresh();
  bool IsOccupated() const { return !IsIdleState() && !IsRelationWaitingToHide(); }
  bool IsRelationWaitingToHide() const { return IsRelationState() && IsRelationHideTimerStarted(); }
  bool IsRelationHideTimerStarted() const { return m_relation.hideTimer > 0.0f; }

  // ---- The movie ----
  void OnSetActionSpeed(int speed);
  void OnRelationMeterReady();
  void OnRelationMeterEnd();

  const stActionStatus& GetActionStatus() const { return m_action; }
  const stRelationStatus& GetRelationStatus() const { return m_relation; }
  // The selected Tuk's liking of the other, -1 to 1; 0 without a relationship.
  static float GetRelationMeterValue(Neighbor* other);

 private:
  void ShowAction(bool show);
  void RefreshActionProgress();
  void SetActionMeter(float progress);
  void UpdateRelation(float seconds);
  void RefreshRelationInfo(bool force);
  void SetRelationMeter(float value, bool animate, bool useStoredSign);
  void ShowRelationMeter(bool show);
  void ShowRelationFeedback(bool show);
  void SetVisibility(const char* function, bool visible);
  void Call(const char* function, int count = 0, const char** args = nullptr);

  eUpperLeftState m_state = kIdle;
  stActionStatus m_action;
  stRelationStatus m_relation;
};

}  // namespace UI
