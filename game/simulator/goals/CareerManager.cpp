#include "game/simulator/goals/CareerManager.h"

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/goals/CarPool.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/SocialManager.h"

namespace Simulation::Careers {

CareerManager::CareerManager(Neighbor* record)
    : m_record(record), m_carPool(std::make_unique<TransportationMgr>()) {
  m_carPool->Init(record);
  m_carPool->SetAsCarPool(true);
}

CareerManager::~CareerManager() = default;

void CareerManager::Update() {
  ++m_updates;
  m_carPool->Update();
}

namespace {

// Person-data fields of the two jobs: full-time, part-time.
struct JobFields {
  int careerId, level, payRaise, excused, promotion, boss, coworker, dailyGoal, demotions, arrived,
      stayingLate;
};
constexpr JobFields kFullTime{32, 49, 50, 54, 57, 58, 59, 60, 61, 62, 103};
constexpr JobFields kPartTime{83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 104};
const JobFields& FieldsOf(bool partTime) { return partTime ? kPartTime : kFullTime; }
// Fields both jobs share.
constexpr int kPension = 51, kAtWork = 52, kShared53 = 53, kMaternityLeave = 65, kRetiredFrom = 71,
              kActionRunning = 101;
constexpr short kTopLevel = 9, kTopPartTimeLevel = 2;
short TopLevel(bool partTime) { return partTime ? kTopPartTimeLevel : kTopLevel; }
// Wish events and active topics of a job's changes.
constexpr uint32_t kWishJoinedFullTime = 50318, kWishJoinedPartTime = 43570, kWishQuit = 19428,
                   kWishRetired = 50106, kWishPromoted = 63116, kWishTopLevel = 22087,
                   kWishGradeA = 21955, kWishGradeBetter = 13138, kWishGradeWorse = 44130;
constexpr uint16_t kTopicJoined = 112, kTopicDemoted = 107, kTopicPromoted = 108;

// PENDING(CareerDataManager): a career exists when the career data has its row; until the data
// exists every positive id names a career.
bool CareerExists(short careerId) { return careerId > 0; }

}  // namespace

bool (*CareerManager::sSpawnCareerSelection)(CareerManager*, const CareerLevels&,
                                             const CareerLevels&) = nullptr;

short CareerManager::Field(int index) const {
  return m_record != nullptr ? m_record->GetNeighborPersonData(index) : 0;
}

void CareerManager::SetField(int index, short value) {
  if (m_record != nullptr) m_record->SetNeighborPersonData(index, value);
}

short CareerManager::GetCareerID(bool partTime) const { return Field(FieldsOf(partTime).careerId); }
short CareerManager::GetJobLevel(bool partTime) const { return Field(FieldsOf(partTime).level); }
void CareerManager::SetCareerID(bool partTime, short id) {
  SetField(FieldsOf(partTime).careerId, id);
}
void CareerManager::SetJobLevel(bool partTime, short level) {
  SetField(FieldsOf(partTime).level, level);
}
bool CareerManager::IsAtWork() const { return Field(kAtWork) == 1; }

void CareerManager::Notify(uint32_t event, int param, int32_t param2) {
  Simulation::WishesManager* wishes = m_record != nullptr ? m_record->GetWishesManager() : nullptr;
  if (wishes != nullptr) wishes->Notify(Wishes::Notification{event, param, param2});
}

void CareerManager::AddTopic(uint16_t topic) {
  Socializing::SocialManager* social = m_record != nullptr ? m_record->GetSocialManager() : nullptr;
  if (social != nullptr) social->AddTopic(topic, nullptr);
}

void CareerManager::InitializeJobData(bool stopPension, bool fullTime, bool partTime) {
  // PENDING(CareerManager): the completed actions and the raise-asked flag of the job.
  if (fullTime) {
    for (int i : {32, 49, 50, 54, 57, 58, 59, 60, 61, 62, 103}) SetField(i, 0);
  }
  if (partTime) {
    for (int i = 83; i <= 92; ++i) SetField(i, 0);
    SetField(104, 0);
  }
  SetField(kAtWork, 0);
  SetField(kShared53, 0);
  if (stopPension) SetField(kPension, 0);
}

bool CareerManager::JoinCareer(short careerId, short level, bool partTime) {
  if (!CareerExists(careerId) || level < 0 || level > TopLevel(partTime) || !IsUnemployed(partTime))
    return false;
  InitializeJobData(careerId == Field(kRetiredFrom), !partTime, partTime);
  AddTopic(kTopicJoined);
  SetCareerID(partTime, careerId);
  SetJobLevel(partTime, level);
  // PENDING(CareerDataManager): the daily goal of the job, the career's worker list, the excused
  // day when the shift is near. PENDING(CareerManager): coworkers and boss for the player's
  // household, the school item and the car pool. PENDING(EventManager): game event 4.
  Notify(partTime ? kWishJoinedPartTime : kWishJoinedFullTime, careerId);
  return true;
}

bool CareerManager::LeaveCareer(int leaveType, bool partTime) {
  if (leaveType == kRetired && Field(kRetiredFrom) != cUnemployedCareerID) return false;
  const short careerId = GetCareerID(partTime);
  const short level = GetJobLevel(partTime);
  if (careerId == cUnemployedCareerID || level < 0 || level > TopLevel(partTime)) return false;
  m_history.erase(std::remove_if(m_history.begin(), m_history.end(),
                                 [&](const JobHistory& h) { return h.careerId == careerId; }),
                  m_history.end());
  // PENDING(CareerManager): the boss at that time; the coworkers, boss and subordinates go.
  m_history.push_back({careerId, level, static_cast<uint8_t>(leaveType), 0, partTime});
  InitializeJobData(false, !partTime, partTime);
  if (leaveType == kRetired) {
    // PENDING(CareerDataManager): the pension of the job left.
    SetField(kPension, 0);
    SetField(kRetiredFrom, careerId);
  }
  // PENDING(OpportunityManager): the career's opportunities end. PENDING(CareerManager): the
  // school's steps and the car pool.
  if (leaveType == kQuit) Notify(kWishQuit, careerId);
  if (leaveType == kRetired) Notify(kWishRetired, careerId);
  return true;
}

const JobHistory* CareerManager::GetJobHistoryForCareer(short careerId, bool partTime) const {
  (void)partTime;  // full-time and part-time entries alike
  for (const JobHistory& h : m_history)
    if (h.careerId == careerId) return &h;
  return nullptr;
}

short CareerManager::GetJobLevelIfJoiningCareer(short careerId, bool partTime) const {
  const JobHistory* h = GetJobHistoryForCareer(careerId, partTime);
  if (h == nullptr) return 0;
  int level = 0;
  switch (h->leaveType) {
    case kQuit:
    case kRetired:
      level = h->jobLevel - 1;
      break;
    case kFired:
      level = h->jobLevel - 2;
      break;
    default:
      return 0;
  }
  return static_cast<short>(std::max(level, 0));
}

void CareerManager::UpdateJobLevel(short level, bool partTime) {
  const short careerId = GetCareerID(partTime);
  const short current = GetJobLevel(partTime);
  const bool school = !partTime && careerId == cSchoolCareerID;
  if (careerId == cUnemployedCareerID || (level == current && !school) || level < 0 ||
      level > TopLevel(partTime))
    return;
  const JobFields& f = FieldsOf(partTime);
  SetJobLevel(partTime, level);
  for (int i : {f.promotion, f.boss, f.coworker, f.excused}) SetField(i, 0);
  if (level < current) {
    SetField(f.demotions, static_cast<short>(Field(f.demotions) + 1));
    AddTopic(kTopicDemoted);
    return;
  }
  SetField(f.demotions, 0);
  AddTopic(kTopicPromoted);
  // PENDING(CareerManager): the boss's topic and check, the household notifications and the
  // town progression's count of top careers.
  Notify(kWishPromoted, careerId, level + 1);
  if (level == kTopLevel) Notify(kWishTopLevel, careerId);
}

void CareerManager::ResetWorkVariables() {
  // PENDING(CareerManager): the running action and the action screen of the work day.
  m_workDayOver = false;
}

int CareerManager::AtWorkUpdate() {
  if (m_workDayOver) {
    // PENDING(WishesManager): WorkOrSchoolDayOverCb.
    ResetWorkVariables();
    return 0;
  }
  // PENDING(CareerDataManager): the part-time job is the one worked during its shift.
  const bool partTime = Field(FieldsOf(true).stayingLate) != 0;
  if (IsUnemployed(partTime) || !IsAtWork() || Field(kMaternityLeave) > 0) {
    ResetWorkVariables();
    return 0;
  }
  // PENDING(CareerManager): the shift, coworkers, motives, career actions, detention and staying
  // late; until the career data gives shifts the work day ends at once.
  ResetWorkVariables();
  SetField(kActionRunning, 0);
  return 1;
}

void CareerManager::AddSchoolGrade(unsigned char grade) {
  m_grades.push_back(static_cast<int8_t>(grade));
  // PENDING(Family): the household's notifications naming the pupil.
  if (grade == 0) Notify(kWishGradeA, 0);
  const size_t n = m_grades.size();
  if (n >= 2) {
    const int8_t previous = m_grades[n - 2];
    if (previous > m_grades[n - 1]) Notify(kWishGradeBetter, 0);
    if (previous < m_grades[n - 1]) Notify(kWishGradeWorse, 0);
  }
  // PENDING(CareerManager): honor roll, detention, the parents' topics and the grade moodlets.
}

void CareerManager::SelectCareer() {
  if (m_selectionPending) return;
  // PENDING(CareerDataManager): every career but school and the current full-time one, at the
  // level of GetJobLevelIfJoiningCareer; without career data nothing is offered.
  ShowSelection({}, {});
}

void CareerManager::SelectCareer(short careerId) {
  if (m_selectionPending) return;
  CareerLevels fullTime;
  if (CareerExists(careerId) && careerId != GetCareerID(false))
    fullTime[careerId] = GetJobLevelIfJoiningCareer(careerId, false);
  ShowSelection(fullTime, {});
}

void CareerManager::ShowSelection(const CareerLevels& fullTime, const CareerLevels& partTime) {
  // With nothing to offer, or without a screen to offer it on, the choice is cancelled at once so
  // that the asking node is not left waiting for an answer that never comes.
  if ((fullTime.empty() && partTime.empty()) || sSpawnCareerSelection == nullptr) {
    CareerSelectCancel();
    return;
  }
  m_selectionPending = true;
  if (!sSpawnCareerSelection(this, fullTime, partTime)) CareerSelectCancel();
}

void CareerManager::CareerSelectAccept(short careerId, short level, bool partTime) {
  m_selectedCareer = careerId;
  m_selectedLevel = level;
  m_selectedPartTime = partTime;
  m_selectionPending = false;
  cXObject::SetOverrideDialogReturnCode(kTreeTrue);
}

void CareerManager::CareerSelectCancel() {
  m_selectionPending = false;
  cXObject::SetOverrideDialogReturnCode(kTreeFalse);
}

// ---- Save stream --------------------------------------------------------------------------------

namespace {

// Version gates of the career's stream.
constexpr int kCareerStreamHistoryList = 178;
constexpr int kCareerStreamOldBoss = 158;
constexpr int kCareerStreamFloatFirst = 144, kCareerStreamFloatLast = 222;
constexpr int kCareerStreamGrades = 147;
constexpr int kCareerStreamRaise = 158;
constexpr int kCareerStreamPartTime = 178;
constexpr int kCareerStreamSetUpToday = 217;
constexpr int kCareerStreamCountdowns = 223;

// One entry of the job history as saves before 178 kept it (a map keyed by career): read only to
// be dropped.
struct CareerStreamOldHistory {
  short jobLevel = 0;
  uint8_t leaveType = 0;
  int32_t bossGuid = 0;
  void DoStream(ReconBuffer* stream, int version) {
    stream->Recon16(&jobLevel);
    stream->Recon8(&leaveType);
    if (version >= kCareerStreamOldBoss) stream->Recon32(&bossGuid);
  }
};

// A 16-bit count, then 16-bit values; reading appends them.
void CareerStreamShorts(std::vector<short>& values, ReconBuffer* stream) {
  short count = static_cast<short>(values.size());
  stream->Recon16(&count);
  if (stream->IsReading()) {
    if (count < 0 || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    const size_t first = values.size();
    values.resize(first + static_cast<size_t>(count), 0);
    if (count > 0) stream->Recon16(values.data() + first, count);
    return;
  }
  if (count > 0) stream->Recon16(values.data(), count);
}

// A 32-bit count, then 32-bit GUIDs; reading resizes to the count.
void CareerStreamGuids(std::vector<int32_t>& values, ReconBuffer* stream) {
  int count = static_cast<int>(values.size());
  stream->Recon32(&count);
  if (stream->IsReading()) {
    if (count < 0 || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    values.resize(static_cast<size_t>(count), 0);
  }
  if (count > 0) stream->Recon32(values.data(), count);
}

}  // namespace

void CareerManager::StreamJobPeople(JobPeople& job, ReconBuffer* stream) {
  CareerStreamShorts(job.completedActions, stream);
  CareerStreamGuids(job.coworkers, stream);
  CareerStreamGuids(job.subordinates, stream);
}

void CareerManager::DoStream(ReconBuffer* stream, int version) {
  const bool reading = stream->IsReading();
  if (version >= kCareerStreamHistoryList) {
    int count = static_cast<int>(m_history.size());
    stream->Recon32(&count);
    if (reading) {
      if (count < 0 || !stream->CountFits(count)) {
        stream->Fail();
        return;
      }
      m_history.resize(static_cast<size_t>(count));
    }
    for (JobHistory& entry : m_history) {
      int present = 1;
      stream->Recon32(&present);
      if (stream->Failed()) return;
      if (present == 0) continue;
      stream->Recon16(&entry.careerId);
      stream->Recon16(&entry.jobLevel);
      stream->Recon8(&entry.leaveType);
      stream->Recon32(&entry.bossGuid);
      stream->ReconBool(&entry.partTime);
    }
  } else {
    std::map<short, CareerStreamOldHistory*> old;
    std::vector<CareerStreamOldHistory*> dropped;
    DoPtrMapStream(old, stream, version, &dropped);
    for (auto& [career, entry] : old) delete entry;
    for (CareerStreamOldHistory* entry : dropped) delete entry;
  }
  JobPeople& fullTime = m_jobs[0];
  JobPeople& partTime = m_jobs[1];
  StreamJobPeople(fullTime, stream);
  stream->Recon32(&fullTime.boss);
  stream->Recon32(&fullTime.previousBoss);
  if (version >= kCareerStreamFloatFirst && version <= kCareerStreamFloatLast) {
    float unused = 0.0f;
    stream->ReconFloat(&unused);
  }
  if (version >= kCareerStreamGrades) {
    unsigned char count = static_cast<unsigned char>(m_grades.size());
    stream->Recon8(&count);
    if (reading) {
      if (!stream->CountFits(count)) return;
      const size_t first = m_grades.size();
      m_grades.resize(first + count, 0);
      if (count > 0) stream->Recon8(reinterpret_cast<signed char*>(m_grades.data() + first), count);
    } else if (count > 0) {
      stream->Recon8(reinterpret_cast<signed char*>(m_grades.data()), count);
    }
  }
  if (version >= kCareerStreamRaise) stream->ReconBool(&fullTime.raiseAsked);
  if (version >= kCareerStreamPartTime) {
    StreamJobPeople(partTime, stream);
    stream->Recon32(&partTime.boss);
    stream->Recon32(&partTime.previousBoss);
    stream->ReconBool(&partTime.raiseAsked);
  }
  if (version >= kCareerStreamSetUpToday) stream->ReconBool(&m_coworkersSetUpToday);
  if (version >= kCareerStreamCountdowns) {
    stream->Recon32(&m_mealCountdown);
    stream->Recon32(&m_detentionCountdown);
  }
  if (stream->Failed()) return;
  // The car pool of each job held, full-time first, made when missing.
  for (bool partTimeJob : {false, true}) {
    if (IsUnemployed(partTimeJob)) continue;
    std::unique_ptr<CarPool>& pool = m_carPools[partTimeJob ? 1 : 0];
    if (pool == nullptr)
      pool =
          std::make_unique<CarPool>(m_carPool.get(), GetCareerID(partTimeJob), partTimeJob, this);
    pool->DoStream(stream, version);
  }
}

}  // namespace Simulation::Careers
