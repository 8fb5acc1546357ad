// The career action screen (screen 10, "CA1", movie "_root.CA1"), shown while the selected Tuk is
// at work or at school. It lists the actions of the Tuk's current job two to a page, shows the
// highlighted action's details (boss and coworker reactions, skill, need, duration) and lets the
// player choose one; while an action runs it shows its timer, and when the action completes it
// plays the results one step at a time, each waiting for the movie's answer: promotion points,
// skill points, the promotion meter, the boss and coworker meters, the unlock animation.
//
// The in-game arbiter makes it in slot 3 with its accept and cancel callbacks (bound to the
// Tuk's career manager); the career manager tells it of completed and unlocked actions, of the
// work day's end and of detention. The simulation keeps running while it is open.
//
// Movie names: gets "CA1_exists", "CA1_points", "CA1_skillPoints", "CA1_careerType",
// "CA1_careerAction_totalNumber", "CA1_careerAction_currentPage", "CA1_careerAction_selected",
// "CA1_careerActionEnable_<n>", "CA1_careerActionActive_<n>", "CA1_careerActionTime_<n>",
// "CA1_detailProgression_<n>"; sets "pvn7_career_action_ready", "CA1_Choice", "CA1_Info",
// "CA1_Highlight", "CA1_mouseOver", "CA1_mouseOut", "CA1_ScrollNext", "CA1_ScrollPrev",
// "CA1_pointsComplete", "CA1_skillPointsComplete", "CA1_meterComplete",
// "CA1_positiveMeterEnd0/1", "CA1_negativeMeterEnd0/1"; localizable "CA1_title", "CA1_subtitle",
// "CA1_rate", "CA1_schedule", "CA1_careerActionName_<n>", "CA1_careerActionFeedback".
#pragma once

#include <cstdint>

#include "ui/core/CBFunctor.h"
#include "ui/core/MultiPageTargetBase.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIStringGenerator.h"

class Neighbor;
namespace Simulation::Careers {
struct Career;
struct Job;
struct CareerAction;
class CareerManager;
}  // namespace Simulation::Careers

namespace UI {

class CareerActionTarget : public UIObjectBase, public MultiPageTargetBase {
 public:
  static constexpr UIScreenID kScreen = 10;
  static constexpr const char* kMoviePath = "_root.CA1";
  static constexpr unsigned kPageSize = 2;
  static constexpr unsigned kEntries = 4;  // the two pages of the page buffer
  static constexpr uint32_t kNoSkill = 100;
  static constexpr unsigned kIdleStep = 5;
  static constexpr int kLastStep = 4;
  // The lifetime rewards that change what the screen shows.
  static constexpr int kRewardSlacker = 14;
  static constexpr int kRewardOfficeHero = 15;
  // Person-data entries of the job, full-time then part-time.
  static constexpr int kPromotionField[2] = {57, 87};
  static constexpr int kBonusField[2] = {60, 90};
  static constexpr int kBossField[2] = {58, 88};
  static constexpr int kCoworkerField[2] = {59, 89};
  static constexpr int kFastForwardField = 101;
  static constexpr int kDetailRows = 4;

  struct stThreshold {
    int8_t low;
    int8_t high;
  };
  // The detail rows boss, coworker, skill and need.
  static const stThreshold kProgressionThreshold[kDetailRows];
  enum eFeedbackFunc { kPositiveMeter, kNegativeMeter, kPositiveFeedback, kNegativeFeedback,
                       kLockPosition, kFeedbackFuncs };
  struct stFeedbackFunc {
    char names[kFeedbackFuncs][64];
  };
  // Boss, then coworker.
  static const stFeedbackFunc kFeedbackFunc[2];
  enum ePerson { kBoss = 0, kCoworker = 1 };

  struct stCACareerData {
    const Simulation::Careers::Career* career = nullptr;
    const Simulation::Careers::Job* job = nullptr;
    bool partTime = false;
  };
  struct stCAActionStatus {
    unsigned pagePosition = 0;
    unsigned runningIndex = 0;
    float progress = 0.0f;
    bool unlocked = false;
    int16_t points = 0;
    uint32_t skill = kNoSkill;
    int32_t skillPoints = 0;
    uint32_t needKind = 0;
    int8_t needScore = 0;
    int32_t bossGuid = 0;
    int32_t coworkerGuid = 0;
    int16_t bossFeedback = 0;
    int16_t coworkerFeedback = 0;
    void ResetProgressingAction() {
      pagePosition = 0;
      runningIndex = 0;
      progress = 0.0f;
      unlocked = false;
      points = 0;
    }
    void ResetSkill() {
      skill = kNoSkill;
      skillPoints = 0;
    }
    void ResetNeed() {
      needKind = 0;
      needScore = 0;
    }
    void ResetFeedback() {
      bossGuid = 0;
      coworkerGuid = 0;
      bossFeedback = 0;
      coworkerFeedback = 0;
    }
    // Keeps the need when its score is strictly larger in size than the kept one.
    void SetNeedIfScoreIsHigher(uint32_t kind, int8_t score);
  };
  struct stCompletedAction {
    bool pending = false;
    unsigned step = kIdleStep;
    int meterEnds = 0;
    unsigned index = 0;
    void Reset(unsigned action) {
      pending = true;
      step = 0;
      meterEnds = 0;
      index = action;
    }
  };

  // Accept and cancel are not owned (the arbiter's).
  CareerActionTarget(short careerId, short level, bool partTime, CBFunctor1<short>* accept,
                     CBFunctor0* cancel);
  ~CareerActionTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;
  unsigned GetTotalInPages() const override;
  void RefreshPage() override;

  // Scaling for the movie's meters.
  static float RescalePromotionMeterToUIValue(int value);
  static float RescaleFeedbackMeterToUIValue(int value);
  static bool IsPromotionMeterReachLimit(int value);
  static bool HasUnlockThreshold(int threshold) { return threshold != 0 && threshold > -100; }
  // -2 to 2 for a detail row (0 for a row outside 0 to 3).
  int RescaleDetailProgressionToUIValue(int row) const;
  int GetDetailProgression(int row) const;
  // 1 for the school career.
  int GetSkinType() const;

  void FirstUpdate();
  void OnHighlight(unsigned entry);
  void OnMouseOver(unsigned entry);
  void OnMouseOut();
  void OnButtonZ(int value);
  void OnButtonSelect(const char* value);
  void OnButtonSelectCancel();
  void OnActionAccept(unsigned index, bool automatic);
  bool IsActionValid(unsigned entry) const;
  bool IsActionActive(unsigned entry) const;
  float GetActionTime(unsigned entry) const;
  uint32_t GetCurrentSelection() const;

  // From the career manager.
  void NotifyActionCompleted();
  void NotifyActionUnlocked() { m_status.unlocked = true; }
  void NotifyWorkdayIsOver() { RequestExit(); }
  void NotifyInDetention();

  void UpdateActionFeedbackStatus();
  void UpdateActionSkillProgressStatus(unsigned index);
  void UpdateActionNeedStatus();

  bool IsActionRunning() const { return m_running; }
  bool IsCompletedActionAnimPlaying() const { return m_completed.step <= unsigned(kLastStep); }
  const stCACareerData& GetCareerData() const { return m_data; }
  const stCAActionStatus& GetStatus() const { return m_status; }
  const stCompletedAction& GetCompleted() const { return m_completed; }
  int8_t GetBossThreshold(int slot) const { return m_bossThreshold[slot]; }
  int8_t GetCoworkerThreshold(int slot) const { return m_coworkerThreshold[slot]; }
  bool IsPromotionLimit() const { return m_promotionLimit; }
  bool IsInDetention() const { return m_detention; }

 private:
  void Init(short careerId, short level, bool partTime);
  void InitUnlockThreshold();
  Simulation::Careers::CareerManager* Manager() const;
  const Simulation::Careers::CareerAction* Action(unsigned index) const;
  short PersonField(const int fields[2]) const;
  bool HasReward(int reward) const;
  void Call(const char* function, int count = 0, const char** args = nullptr);
  void Call1(const char* function, const char* arg);
  void RefreshBonusLimit();
  void RefreshPromotionMeter(bool show);
  void RefreshJobLevel();
  void RefreshUnlockThreshold();
  void RefreshFeedbackMeter(int person, bool animate);
  void ShowFeedbackArrow(int person, bool show);
  void RefreshActionFeedback();
  void RefreshActionDetail(unsigned entry);
  void RefreshActionProgress();
  void ShowActionDetail();
  void ShowActionFeedback();
  void ShowActionInformation() { Call("Engine_showActionInformation_Flash"); }
  void PlayActionProgressAnim(float progress);
  void PlayResultStep(unsigned step);
  uint32_t GetSkillShader(uint32_t skill) const;
  void ActionTimeText(unsigned entry, char* out) const;

  UIStringGenerator m_names{"CA1_careerActionName_%s", kEntries, 0};
  UIStringGenerator m_enables{"CA1_careerActionEnable_%s", kEntries, 0};
  UIStringGenerator m_actives{"CA1_careerActionActive_%s", kEntries, 0};
  UIStringGenerator m_times{"CA1_careerActionTime_%s", kEntries, 0};
  UIStringGenerator m_detailIcons{"detailIcon_%s", kEntries, 0};
  UIStringGenerator m_feedbackIcons{"feedbackIcon_%s", 2, 0};
  UIStringGenerator m_progressions{"CA1_detailProgression_%s", kDetailRows, 0};
  Neighbor* m_person = nullptr;
  stCACareerData m_data;
  stCAActionStatus m_status;
  bool m_running = false;
  stCompletedAction m_completed;
  bool m_promotionLimit = false;
  int8_t m_bossThreshold[2] = {0, 0};
  int8_t m_coworkerThreshold[2] = {0, 0};
  bool m_mouseOver = false;
  unsigned m_mouseOverEntry = 0;
  bool m_detention = false;
  CBFunctor1<short>* m_accept;
  CBFunctor0* m_cancel;
};

}  // namespace UI
