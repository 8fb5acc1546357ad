// A person's career, owned by the person record: one full-time and one part-time job, the job
// history, the school grades and the career selection. Most of a job's state lives in the person
// record's person-data fields, so that behaviour trees and the person screens read it directly.
// PENDING(CareerManager): the career data (careers, jobs, pay, shifts), coworkers and boss, car
// pools' state machine, the work day and its career actions, the school's items, honor rolls and
// detention, and the household notifications.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ReconBuffer;
class Neighbor;
class TransportationMgr;

namespace Simulation::Careers {

class CarPool;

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

class CareerManager {
 public:
  static constexpr short cUnemployedCareerID = 0;
  static constexpr short cSchoolCareerID = 4;
  static constexpr short cMinimumJobLevel = 0;
  static constexpr short cMaximumJobLevel = 9;
  static constexpr short cStartingSchoolLevelForTeensFromRuq = 5;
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
  // The person's tick: the car pool's state machine; counted until careers exist.
  void Update();
  // The car pool that fetches the person for work.
  TransportationMgr& GetCarPool() { return *m_carPool; }
  int GetUpdateCount() const { return m_updates; }

  // The job of a slot (part-time or full-time) in the person data; 0 for none.
  short GetCareerID(bool partTime) const;
  short GetJobLevel(bool partTime) const;
  void SetCareerID(bool partTime, short id);
  void SetJobLevel(bool partTime, short level);
  bool IsUnemployed(bool partTime) const { return GetCareerID(partTime) == cUnemployedCareerID; }
  bool IsAtWork() const;
  bool IsInSchoolCareer() const { return GetCareerID(false) == cSchoolCareerID; }
  // PENDING(CareerManager): the pension, the school's end and sending a person home from work;
  // until the career data exists they are counted.
  void PayPension() { ++m_pensionsPaid; }
  int GetPensionsPaid() const { return m_pensionsPaid; }
  void GraduateFromSchool() { ++m_graduations; }
  int GetGraduations() const { return m_graduations; }
  void AskContinueInSchool() { ++m_continueQuestions; }
  int GetContinueQuestions() const { return m_continueQuestions; }
  void ContinueInSchool() { ++m_schoolYears; }
  int GetSchoolYears() const { return m_schoolYears; }
  void KickOutFromWork() { ++m_kickOuts; }
  int GetKickOuts() const { return m_kickOuts; }
  // The car pool's passenger got in.
  // PENDING(CareerManager): the car pool's part of the work day; until then it is counted.
  void SignalCarpoolEntered() { ++m_carpoolEntries; }
  int GetCarpoolEntries() const { return m_carpoolEntries; }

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
  void InitializeJobData(bool stopPension, bool fullTime, bool partTime);
  const std::vector<JobHistory>& GetJobHistory() const { return m_history; }
  std::vector<JobHistory>& JobHistoryList() { return m_history; }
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
  const JobHistory* GetJobHistoryForCareer(short careerId, bool partTime) const;

  // The behaviour machine's at-work step: 0 the person leaves work now, 1 the work day ended
  // normally, 2 keep working.
  int AtWorkUpdate();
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
  void AddTopic(uint16_t topic);
  void ShowSelection(const CareerLevels& fullTime, const CareerLevels& partTime);
  void ResetWorkVariables();
  void StreamJobPeople(JobPeople& job, ReconBuffer* stream);

  Neighbor* m_record;
  int m_pensionsPaid = 0;
  int m_graduations = 0;
  int m_continueQuestions = 0;
  int m_schoolYears = 0;
  int m_kickOuts = 0;
  bool m_selectionPending = false;
  bool m_workDayOver = false;
  short m_selectedCareer = 0;
  short m_selectedLevel = 0;
  bool m_selectedPartTime = false;
  std::vector<JobHistory> m_history;
  std::vector<int8_t> m_grades;
  int m_updates = 0;
  int m_carpoolEntries = 0;
  std::unique_ptr<TransportationMgr> m_carPool;
  JobPeople m_jobs[2];
  bool m_coworkersSetUpToday = false;
  int32_t m_mealCountdown = 0;
  int32_t m_detentionCountdown = 0;
  std::unique_ptr<CarPool> m_carPools[2];
};

}  // namespace Simulation::Careers
