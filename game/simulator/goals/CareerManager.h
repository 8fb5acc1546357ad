// A person's career, owned by the person record: one full-time and one part-time job, the job
// history, coworkers, boss and subordinates, the completed career actions, the school grades, the
// car pools and the running work day. Most of a job's state lives in the person record's
// person-data fields, so that behaviour trees and the person screens read it directly.
//
// Coworker, boss and subordinate lists are mirrored: when A lists B as coworker, B lists A; when
// A's boss is B and B works in the same career and kind of job, B lists A among its subordinates.
//
// The work day: the person enters the workplace (field 52), the behaviour's career-control
// primitive calls AtWorkUpdate on every tick until it answers that the day is over, and the person
// performs timed career actions meanwhile, chosen on the career action screen for the selected
// person and by the game for everyone else.
//
// A pupil carries the school item (0xCABDB3FA) while enrolled.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/simulator/objects/GameFlowService.h"

class ReconBuffer;
class Neighbor;
class TransportationMgr;

namespace Simulation::Careers {

class CarPool;
struct Job;
struct CareerAction;

// How a job was left (the career-control record's leave type).
enum eJobLeaveType : uint8_t { kQuit = 0, kFired = 1, kRetired = 2, kGraduated = 3 };

// One past job.
struct JobHistory {
  short careerId = 0;
  short jobLevel = 0;
  uint8_t leaveType = kQuit;
  int32_t bossGuid = 0;
  bool partTime = false;
  bool operator==(const JobHistory&) const = default;
};

class CareerManager : public GameFlowService::CareerActionAnswers {
 public:
  static constexpr short cUnemployedCareerID = 0;
  static constexpr short cSchoolCareerID = 4;
  static constexpr short cMinimumJobLevel = 0;
  static constexpr short cMaximumJobLevel = 9;
  static constexpr short cStartingSchoolLevelForTeensFromRuq = 5;
  static constexpr int32_t kSchoolItemGUID = int32_t(0xCABDB3FA);
  static constexpr const char* kContinueInSchoolTree = "School - Age Up To Young Adult - Continue";
  // The lifetime rewards that change the work day, and the factor of the second.
  static constexpr int kRewardSteadyPerformer = 14;
  static constexpr int kRewardTeamPlayer = 15;
  static constexpr float kTeamPlayerFactor = 1.5f;
  // Career and level offered, by career id.
  using CareerLevels = std::map<short, short>;
  // The in-game screen's career selection: shows the offer for the manager's person and later
  // answers through CareerSelectAccept or CareerSelectCancel; false when there is no screen. The
  // UI installs it.
  static bool (*sSpawnCareerSelection)(CareerManager* manager, const CareerLevels& fullTime,
                                       const CareerLevels& partTime);

  // Its car pool belongs to the record's person.
  explicit CareerManager(Neighbor* record = nullptr);
  ~CareerManager();
  // Its part of the person record's save stream: the job history, each job's completed actions,
  // coworkers, subordinates, boss and raise, the school grades, the work-day counters and the car
  // pools of the jobs held. A damaged stream fails.
  void DoStream(ReconBuffer* stream, int version);
  CareerManager(const CareerManager&) = delete;
  CareerManager& operator=(const CareerManager&) = delete;
  Neighbor* GetNeighbor() const { return m_record; }
  Neighbor* GetOwner() const { return m_record; }
  // The person's tick: the transport and the car pools, the work trait moodlets and the meal
  // countdown.
  void Update();
  // A new game day: the arrived-today and excused-today fields of each job whose shift is not
  // running go back to 0, so the next shift is worked and greeted again.
  void NewDay();
  TransportationMgr& GetCarPool() { return *m_carPool; }
  TransportationMgr* GetTransportationManager() { return m_carPool.get(); }
  int GetUpdateCount() const { return m_updates; }

  // ---- Queries (from the person data unless stated).
  short GetCareerID(bool partTime) const;
  short GetJobLevel(bool partTime) const;
  void SetCareerID(bool partTime, short id);
  void SetJobLevel(bool partTime, short level);
  // The job row of the held career and level; null without one.
  const Job* GetCurrentJob(bool partTime) const;
  bool IsUnemployed(bool partTime) const { return GetCareerID(partTime) == cUnemployedCareerID; }
  bool IsUnemployed() const { return IsUnemployed(false) && IsUnemployed(true); }
  bool IsInCareer(short careerId) const;
  short GetCareerJobLevel(short careerId) const;
  bool IsAtWork() const;
  bool IsInDetention() const;
  bool IsStayingAfterWork(bool partTime) const;
  bool IsStayingAfterWork() const { return IsStayingAfterWork(false) || IsStayingAfterWork(true); }
  bool IsInSchoolCareer() const { return GetCareerID(false) == cSchoolCareerID; }
  // The GUID of the workplace the person should go to now: a job whose shift runs or begins within
  // the hour it may be entered early, neither excused nor worked today, while the person is not at
  // work nor on maternity leave; 0 for none.
  int32_t GetWorkplaceToGoTo() const;
  // Whether the part-time job is the one being worked now (at work, inside its shift or at its
  // edges).
  bool IsWorkingPartTimeJob() const;
  bool IsWorkingPartTimeJob(int hour, int minute) const;
  int GetTotalHourlySalary(bool partTime) const;
  int32_t GetBossGUID(bool partTime) const { return Jobs(partTime).boss; }
  const std::vector<int32_t>& GetCoworkerGUIDs(bool partTime) const {
    return Jobs(partTime).coworkers;
  }
  bool IsBoss(bool partTime) const { return !Jobs(partTime).subordinates.empty(); }
  bool IsBoss() const { return IsBoss(false) || IsBoss(true); }
  bool IsCoworker() const { return !m_jobs[0].coworkers.empty() || !m_jobs[1].coworkers.empty(); }
  bool IsCoworkerOf(int32_t guid, bool partTime) const;
  bool IsBossOf(int32_t guid, bool partTime) const;
  bool IsBossOf(const Neighbor* other) const;
  bool IsAudienceTheBossOfLostJob(int32_t guid, bool partTime, short* careerId = nullptr) const;

  int GetPensionsPaid() const { return m_pensionsPaid; }
  // ---- School (career 4): a pupil's grades (0, an A, to 4, an F), honor rolls, detention,
  // graduating and classmates.
  // Leaving school with the pay adjustment of its level, the graduate's tree and notice.
  void GraduateFromSchool();
  int GetGraduations() const { return m_graduations; }
  // A teen pupil becoming a young adult: the player's household is asked through the pupil's
  // own dialog tree (its answer continues or graduates); anyone else graduates at once.
  void AskContinueInSchool();
  // Another year: new classmates and a teacher.
  void ContinueInSchool();
  int GetSchoolYears() const { return m_schoolYears; }
  // The lasting pay adjustment of a school level; 0 for a level outside 0 to 9.
  static short JobPayAdjustmentFromSchool(int level);
  // Three A's in a row (the newest first); a scan that meets another grade gives topic 80.
  bool ShouldGetHonorRollToday();
  // Today and the newest grades make three F's in a row, while the promotion meter is not above
  // the school performance floor.
  bool ShouldGetDetentionToday() const;
  void GetDetention();
  static uint16_t GetGradeRelatedTopic(unsigned char grade);
  void CheckClassmates();
  void CheckTeacher();
  int GetKickOuts() const { return m_kickOuts; }
  // The car pool's passenger got in: a sent car pool now waits to bring it home.
  void SignalCarpoolEntered();
  int GetCarpoolEntries() const { return m_carpoolEntries; }
  bool IsCarpoolSent() const;
  bool HasCarpoolBeenNotified() const;
  // The job's shift of today is excused.
  bool IsExcusedToday(bool partTime) const;

  // ---- Jobs.
  // Takes a job: false when the career does not exist, the level is out of the slot's range or the
  // slot already holds a job.
  bool JoinCareer(short careerId, short level, bool partTime);
  // Leaves the slot's job, remembering it in the history: false without a job in the slot, or
  // when retiring a second time.
  bool LeaveCareer(int leaveType, bool partTime);
  // Promotes or demotes; nothing without a job, at the same level (but in school), or out of
  // range.
  void UpdateJobLevel(short level, bool partTime);
  // The level at which the person would rejoin the career.
  short GetJobLevelIfJoiningCareer(short careerId, bool partTime) const;
  // Every career of the data but school and the person's full-time career, each with the level
  // at which the person would join it full-time, into the first map; the second is not touched.
  void GetAvailableJobs(std::map<short, short>& jobs, std::map<short, short>& others) const;
  void InitializeJobData(bool stopPension, bool fullTime, bool partTime);
  const std::vector<JobHistory>& GetJobHistory() const { return m_history; }
  std::vector<JobHistory>& JobHistoryList() { return m_history; }
  const JobHistory* GetJobHistoryForCareer(short careerId, bool partTime) const;
  // The raise the person may ask for: a job, not a pupil younger than a young adult, not asked yet
  // in this job, and the promotion meter at 80% of its maximum.
  bool IsRaiseAvailableWhenAskedFor(bool partTime) const;
  void SetRaiseAsked(bool partTime, bool on) { Jobs(partTime).raiseAsked = on; }

  // ---- Coworkers and boss.
  void SetCoworkersAndBoss(short careerId, short level, bool partTime);
  void CheckCoworkers(short careerId, bool partTime);
  bool ChooseCoworker(short careerId, bool partTime);
  void AddCoworker(int32_t guid, bool partTime);
  void RemoveCoworker(int32_t guid, bool partTime);
  void SetCoworkerOf(int32_t guid, bool add, bool partTime);
  void RemoveInvalidCoworkers(bool partTime);
  void RemoveAllCoworkers(bool partTime);
  short GetMinimumBossLevel(bool partTime) const;
  void CheckBoss(short careerId, short level, bool partTime);
  bool ChooseBoss(short careerId, bool partTime);
  void SetBoss(int32_t guid, short careerId, bool partTime);
  void SetBossOf(int32_t guid, bool add, bool partTime);

  // What the career keeps of each job (full-time, part-time) beside the person data.
  struct JobPeople {
    std::vector<short> completedActions;
    std::vector<int32_t> coworkers;
    std::vector<int32_t> subordinates;
    int32_t boss = 0;
    int32_t previousBoss = 0;
    bool raiseAsked = false;
    bool operator==(const JobPeople&) const = default;
  };
  JobPeople& GetJobPeople(bool partTime) { return m_jobs[partTime ? 1 : 0]; }
  bool GetCoworkersSetUpToday() const { return m_coworkersSetUpToday; }
  void SetCoworkersSetUpToday(bool on) { m_coworkersSetUpToday = on; }
  int32_t GetMealCountdown() const { return m_mealCountdown; }
  void SetMealCountdown(int32_t value) { m_mealCountdown = value; }
  int32_t GetDetentionCountdown() const { return m_detentionCountdown; }
  void SetDetentionCountdown(int32_t value) { m_detentionCountdown = value; }
  // The car pool of a job (null while none was made).
  CarPool* GetJobCarPool(bool partTime) const { return m_carPools[partTime ? 1 : 0].get(); }

  // ---- The work day.
  // The behaviour machine's at-work step: 0 the person leaves work now, 1 the work day ended
  // normally, 2 keep working.
  int AtWorkUpdate();
  void ChooseAutonomousTukActions(const Job* job);
  // The career action screen's answers (also the game's own choice for other persons).
  bool CareerActionAccept(short index) override;
  bool CareerActionCancel() override;
  bool IsActionInProgress() const { return m_currentAction >= 0; }
  short GetCurrentAction() const { return m_currentAction; }
  float GetCareerActionProgress() const;
  bool IsActionValid(int index, bool partTime) const;
  bool IsActionUnlocked(int index, bool partTime) const;
  bool IsActionUnlocked(const CareerAction* action, bool partTime) const;
  void ActionCompleted(const Job* job, const CareerAction* action, bool partTime);
  void UpdateNeighborDataFromCompletedAction(const CareerAction* action, bool partTime);
  void UpdateJobMeter(int field, int delta, int min, int max);
  void UpdateMotive(uint32_t kind, int delta);
  void UpdateBossCoworkerRelationships(const CareerAction* action, bool partTime);
  void UpdateSkillsFromCompletedAction(const CareerAction* action, bool partTime);
  void CheckMotivesAtWork();
  void StayAtWorkLateDialogCallback(int answer);
  void EndWorkLate(bool callTree);
  void CallEndWorkDayTree();
  // Sends the person home from work (also when a pregnancy forces the person home).
  void KickOutFromWork();
  void SpawnCareerActionUI(bool partTime);
  void ResetWorkVariables();
  bool IsWorkDayOver() const { return m_workDayOver; }
  bool IsActionScreenShown() const { return m_actionScreenShown; }

  // ---- Pension and the job controller.
  // Runs the job controller object's tree of that name for the person's object with the words
  // given; false when the controller, its tree or the person's object is missing.
  bool CallJobControllerTree(const char* treeName, const std::vector<short>& parameters);
  // Once per game day: the job controller's "Job - Pay Pension".
  void PayPension();

  void AddSchoolGrade(unsigned char grade);
  const std::vector<int8_t>& GetSchoolGrades() const { return m_grades; }

  // The career selection: every career, or the one career, offered through the screen; the answer
  // comes through CareerSelectAccept (the dialog primitive's code 1) or CareerSelectCancel (0).
  void SelectCareer();
  void SelectCareer(short careerId);
  void CareerSelectAccept(short careerId, short level, bool partTime);
  void CareerSelectCancel();
  bool IsSelectionPending() const { return m_selectionPending; }
  short GetCareerIDSelected() const { return m_selectedCareer; }
  short GetJobLevelSelected() const { return m_selectedLevel; }
  bool GetPartTimeSelected() const { return m_selectedPartTime; }

 private:
  short Field(int index) const;
  void SetField(int index, short value);
  void Notify(uint32_t event, int param, int32_t param2 = 0);
  void AddTopic(uint16_t topic, Neighbor* subject = nullptr);
  void ShowSelection(const CareerLevels& fullTime, const CareerLevels& partTime);
  void StreamJobPeople(JobPeople& job, ReconBuffer* stream);
  JobPeople& Jobs(bool partTime) { return m_jobs[partTime ? 1 : 0]; }
  const JobPeople& Jobs(bool partTime) const { return m_jobs[partTime ? 1 : 0]; }
  bool IsInPlayerHousehold() const;
  bool IsSelectedPerson() const;
  void ClearAction();
  // The school item: given on enrolling (naming the pupil's object), taken on leaving (or, when it
  // is out in the world, the object naming the pupil is deleted).
  void GiveSchoolItem();
  void TakeSchoolItem();
  void ReportWorkDay(bool start, bool partTime);
  bool IsPupil() const;
  // A household notice naming the person.
  void NotifyHousehold(uint32_t event);
  bool ChooseCoworkerFromSet(std::vector<int32_t> set, short careerId, bool partTime);
  bool ChooseBossFromSet(std::vector<int32_t> set, short careerId, bool partTime);
  std::vector<int32_t> OtherHouseholdCandidates(bool partTime) const;
  bool CreateHouseholdFor(bool boss, short careerId, bool partTime);
  void CheckTopCareers(short careerId);

  Neighbor* m_record;
  bool m_selectionPending = false;
  bool m_actionScreenShown = false;
  bool m_workDayOver = false;
  short m_currentAction = -1;
  int32_t m_actionEndTick = 0;
  int32_t m_actionLength = 0;
  std::unique_ptr<TransportationMgr> m_carPool;
  std::unique_ptr<CarPool> m_carPools[2];
  short m_selectedCareer = 0;
  short m_selectedLevel = 0;
  bool m_selectedPartTime = false;
  std::vector<JobHistory> m_history;
  JobPeople m_jobs[2];
  std::vector<int8_t> m_grades;
  bool m_coworkersSetUpToday = false;
  int32_t m_mealCountdown = -1;
  int32_t m_detentionCountdown = -1;

  int m_pensionsPaid = 0;
  int m_graduations = 0;
  int m_schoolYears = 0;
  int m_kickOuts = 0;
  int m_updates = 0;
  int m_carpoolEntries = 0;
};

}  // namespace Simulation::Careers
