// The town's career data: the career tables of the careers image "TUKSCAREERS" (one `Career` row
// per career, one `Job` row per job level, the `CareerAction` rows of each job), the fixed career
// constants, the schedule questions of a job, and for every career the list of persons who work
// in it (saved with the neighbourhood). One instance per game, made with the game singletons
// (GetCareerDataManager()).
//
// The rows are read in place from the loaded image. The image is checked once when it is loaded
// (every job vector, day vector, action vector and text of every career row lies inside the
// image); a damaged image is not used and the town then has no careers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "base/VECTOR.h"

class ReconBuffer;
class ERQuickdata;
class Neighbor;

namespace Simulation::Careers {

// A timed action a person can perform at work (40 bytes of the image).
struct CareerAction {
  BE<uint32_t> nameKey;  // the action's name on the career action screen

  BE<int16_t> performanceDelta;
  int8_t motiveDeltas[4];  // 0x01000002, social, hygiene, fun
  uint8_t unused10[2];
  RelPtr<const char> bonusSkillName;
  RelPtr<const char> trainedSkillName;
  BE<int16_t> skillPoints;
  int8_t bossDelta;
  int8_t coworkerDelta;
  int8_t minBossMeter;
  int8_t minCoworkerMeter;
  uint8_t repeatable;
  uint8_t unused27;
  BE<float> hours;
  BE<uint32_t> descriptionKey;  // what the career action screen says of the action
  uint8_t unused36[4];
};
static_assert(sizeof(CareerAction) == 40);

// One job level of a career (84 bytes of the image).
struct Job {
  BE<int16_t> treeValues[10];
  int8_t treeDayValues[7];
  uint8_t unused27;
  BE<int16_t> hourlyPay;
  uint8_t startHour;
  uint8_t workHours;
  uint8_t partTimeStartHour;
  uint8_t partTimeWorkHours;
  uint8_t unused34[2];
  VECTOR<unsigned char> workDays;
  VECTOR<unsigned char> partTimeWorkDays;
  BE<int32_t> treeWord;
  // The job's names and description on the career screens (the female name for a woman).
  BE<uint32_t> nameKey;
  BE<uint32_t> femaleNameKey;
  BE<uint32_t> descriptionKey;
  uint8_t unused60[4];
  RelPtr<const char> outfitModel;
  uint8_t unused68[4];
  BE<int16_t> pension;
  BE<int16_t> treeShort;
  VECTOR<CareerAction> actions;
  uint8_t unused80[4];
};
static_assert(sizeof(Job) == 84);

// A career (28 bytes of the image).
struct Career {
  int8_t careerId;
  uint8_t unused1[3];
  VECTOR<Job> jobs;
  BE<uint32_t> nameKey[3];
  BE<int32_t> workplaceGuid;
  // The active topic a person gets when it learns of someone's job in this career (0 none).
  BE<int32_t> activeTopic;
};
static_assert(sizeof(Career) == 28);

// The persons who work in one career, by GUID, in order of joining, without duplicates.
using CareerWorkerList = std::vector<int32_t>;

// The hour, minute and day of the week (0 to 6) a schedule question is asked at.
struct WorkClock {
  int hour = 0;
  int minute = 0;
  int day = 0;
};

class CareerDataManager {
 public:
  static constexpr const char* kImageName = "TUKSCAREERS";
  static constexpr short cUnemployedCareerID = 0;
  static constexpr short cSchoolCareerID = 4;
  static constexpr short cMinimumJobLevel = 0;
  static constexpr short cMaximumJobLevel = 9;
  static constexpr short cMaximumJobLevelForPartTime = 2;
  static constexpr short cMaximumJobLevelWithBoss = 9;
  static constexpr short cMinimumPromotionMeter = -300, cMaximumPromotionMeter = 1000;
  static constexpr short cPromotionMeterPercentageForRaiseAskedFor = 80;
  static constexpr short cMinimumBossCoworkerMeter = -100, cMaximumBossCoworkerMeter = 100;
  static constexpr float cPercentOfBossCoworkerScoresForLikingUpdate = 0.3f;
  static constexpr short cJobLevelDecreaseWhenQuit = 1, cJobLevelDecreaseWhenRetired = 1,
                         cJobLevelDecreaseWhenFired = 2;
  static constexpr short cMinutesUntilWorkWarning = 120;
  static short cMinutesBeforeWorkEnterRabbitHole;  // the minutes in an hour, set at start-up
  static constexpr short cMinimumCoworkers = 2, cMaximumCoworkers = 4;
  static constexpr short cSchoolGradeFsInARowForDetention = 3;
  static constexpr short cSchoolDetentionNumberOfHours = 2;
  static constexpr short cSchoolGradeAsInARowForHonorRoll = 3;
  static constexpr short cStartingSchoolLevelForTeensFromRuq = 5;
  static constexpr short cRaisePercentOfTotalCurrentSalary = 5;
  static constexpr float cFunDecayAtWorkMultiplier = 1.2f;
  static constexpr float cWorkaholicFunDecayAtWorkMultiplier = -1.0f;
  static constexpr float cEasyGoingFunDecayAtWorkMultiplier = 1.4f;
  static constexpr uint32_t cJobControllerGUID = 0x64F03B92u;
  static constexpr short cJobPayAdjustmentFromSchool[10] = {-10, -5, -3, -1, 0, 3, 5, 10, 15, 25};

  static constexpr const char* cPromotionMeterBonusTreeName = "Job - Promotion Meter Bonus";
  static constexpr const char* cDetentionTreeName = "School - Detention";
  static constexpr const char* cHonorRollTreeName = "School - Honor Roll";
  static constexpr const char* cRaiseTreeName = "Sub - Raise (Outside Work)";
  static constexpr const char* cAgeUpToYoungAdultContinueTreeName =
      "School - Age Up To Young Adult - Continue";
  static constexpr const char* cAgeUpToYoungAdultGraduateTreeName =
      "School - Age Up To Young Adult - Graduate";
  static constexpr const char* cQuitSchoolJobTreeName = "School - Quit Job";
  static constexpr const char* cPayPensionTreeName = "Job - Pay Pension";
  static constexpr const char* cEndOfWorkdayTreeName = "Sub - End of Workday";

  static constexpr const char* kCarpoolWork1Hour = "ui:TNS_CarpoolWork1Hour";
  static constexpr const char* kCarpoolSchool1Hour = "ui:TNS_CarpoolSchool1Hour";
  static constexpr const char* kCarpoolArrived = "ui:TNS_CarpoolArrived";
  static constexpr const char* kCarpoolLate = "ui:TNS_CarpoolLate";
  static constexpr const char* kCarpoolLateSchool = "ui:TNS_CarpoolLate_School";

  static constexpr int kCareerConstantCount = 31;
  static constexpr int kSkillCount = 14;
  // The bonus of a skill level (0 to 10) at a job level (0 to 9); 0 outside the table.
  static int SkillBonus(int jobLevel, int skillLevel);
  // The name of a skill of the table (null past it).
  static const char* SkillName(int skill);

  // Loads the tables.
  CareerDataManager();
  // Without the tables (a manager that only reads worker lists).
  enum NoLoad { kNoLoad };
  explicit CareerDataManager(NoLoad) {}
  ~CareerDataManager();
  CareerDataManager(const CareerDataManager&) = delete;
  CareerDataManager& operator=(const CareerDataManager&) = delete;

  // Releases what is held, then references "TUKSCAREERS" and looks up the "Career" table and the
  // "Grades" and "Performance" rows of "WStringSet"; what is missing (or damaged) stays null.
  void Load();
  // Releases the image and clears the tables; every worker list is deleted (the keys stay).
  void TearDown();
  bool HasCareerTable() const { return m_careers != nullptr; }
  const void* GetGradesRow() const { return m_grades; }
  const void* GetPerformanceRow() const { return m_performance; }

  // ---- Table access. Without the table there are no careers.
  int GetNumCareers() const { return m_careers != nullptr ? m_careerCount : 0; }
  // Null past the rows.
  const Career* GetCareerByIndex(int index) const;
  // -1 for a row that is not one of the table's.
  int GetIndexByCareer(const Career* row) const;
  const Career* GetCareerByID(short careerId) const;
  // The ID of the career at the index (0 past the last).
  short GetCareerIDByIndex(int index) const;
  // The job of a career's level; null for an unknown career or a level it lacks.
  const Job* GetJob(short careerId, short level) const;
  // The action of the job; null past its actions.
  static const CareerAction* GetAction(const Job* job, int index);
  static int GetNumActions(const Job* job) { return job != nullptr ? int(job->actions.size()) : 0; }

  static bool GetSkillFromName(const char* name, int* skill);
  void GetSkillsRelatedToCareer(short careerId, std::vector<int>& skills) const;
  bool IsSkillRelatedToCareer(short careerId, int skill) const;
  static bool GetCareerConstant(int index, short* value);
  // The career data behaviour trees read: false (and the output unchanged) for an unknown career,
  // a level outside 0 to 9 (or one the career lacks) or a kind above 32.
  bool GetBehCareerData(short careerId, int level, int kind, short* value) const;
  bool GetBehCareerData(short careerId, int level, int kind, short* value,
                        const WorkClock& clock) const;

  // ---- Schedule questions of a job; the part-time flag selects the part-time schedule.
  static int GetWorkDuration(const Job* job, bool partTime);
  static int GetStartHour(const Job* job, bool partTime);
  static int GetCarpoolHour(const Job* job, bool partTime);
  static int GetCarpoolWarningHour(const Job* job, bool partTime);
  // Whether the day (0 to 6) is a work day; a day past the stored days is not.
  static bool IsWorkDay(const Job* job, bool partTime, int day);
  // Minutes until the next shift begins, negative (the minutes since it began) during a shift.
  static int GetMinutesUntilWork(const Job* job, bool partTime, const WorkClock& clock);
  static int GetMinutesUntilWork(const Job* job, bool partTime);
  // The same for a career's level; more than a week ahead (kNoWork) for an unknown career or level.
  static constexpr int kNoWork = 1440 * 8;
  int GetMinutesUntilWork(short careerId, short level, bool partTime) const;
  static int GetNextDayOfWork(const Job* job, bool partTime, const WorkClock& clock);
  static int GetNextDayOfWork(const Job* job, bool partTime);
  static int GetMealTimeTicks(const Job* job, bool partTime, const WorkClock& clock);
  static int GetMealTimeTicks(const Job* job, bool partTime);
  // Action 0's share of the shift's performance; 0 without action 0 or when it takes no time.
  static int GetDailyGoal(const Job* job, bool partTime);
  static int GetCareerActionTicks(const CareerAction* action);
  static const char* GetSuit(const Job* job, bool partTime);
  bool ShouldBeAtWork(const Neighbor* person) const;
  bool ShouldBeAtWork(const Neighbor* person, const WorkClock& clock) const;
  // The clock of the game now (the simulator's hour, minute and day of the week).
  static WorkClock CurrentClock();

  // ---- Worker lists.
  void AddWorker(const Neighbor* person, short careerId);
  void RemoveWorker(const Neighbor* person, short careerId);
  // The list of the career (left unchanged for career 0 or a career without a list).
  void GetCareerWorkerList(short careerId, std::vector<int32_t>& guids) const;
  // The workers of the career who no longer exist or whose full-time career is another one; the
  // stored list stays as it is (part-time members of the career stay listed).
  std::vector<int32_t> CheckWorkers(short careerId) const;
  bool HasWorkerList(short careerId) const;
  // The worker lists inside the neighbourhood record. A read list replaces the list held.
  void DoStream(ReconBuffer* stream, int version);
  // The same record without a manager: an empty map is written; a read one is dropped.
  static void SkipStream(ReconBuffer* stream, int version);

 private:
  bool ValidateCareers() const;

  ERQuickdata* m_image = nullptr;
  const Career* m_careers = nullptr;
  int m_careerCount = 0;
  uint32_t m_careerStride = 0;
  const void* m_grades = nullptr;
  const void* m_performance = nullptr;
  std::map<short, std::unique_ptr<CareerWorkerList>> m_workers;
};

}  // namespace Simulation::Careers
