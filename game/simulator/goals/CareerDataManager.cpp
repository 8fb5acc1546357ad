/*
 * Reads the career table from a quickdata image, answers questions about its jobs, skills and
 * schedules, and keeps a list of worker GUIDs for each career. Load checks the rows once and then
 * hands out pointers straight into the image, so a Career or Job pointer must not be used after
 * TearDown or another Load. The schedule methods work on a job row and a WorkClock, and
 * GetMinutesUntilWork is their core: the next work day, the test for being at work and the
 * behaviour values build on it. The worker lists do not come from the image; they are filled by
 * AddWorker or read by DoStream.
 */
#include "game/simulator/goals/CareerDataManager.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "platform/os/os.h"

namespace Simulation::Careers {

short CareerDataManager::cMinutesBeforeWorkEnterRabbitHole = 60;

namespace {

// Behaviour trees read these by index.
struct CareerConstant {
  int32_t index;
  int16_t value;
};
constexpr CareerConstant kCareerConstantTable[CareerDataManager::kCareerConstantCount] = {
    {0, 120}, {1, 1},   {2, 1},    {3, 2},  {4, 0},  {5, 9},   {6, 9},  {7, 1},
    {8, 1000}, {9, -300}, {10, 100}, {11, -100}, {12, 60}, {13, 25}, {14, 2}, {15, 0},
    {16, 4},  {17, 10}, {18, 2},   {19, 4}, {20, 30}, {21, 0},  {22, 0}, {23, 0},
    {24, 0},  {25, 30}, {26, 20},  {27, 5}, {28, 15}, {29, 5},  {30, 2}};
// Index 12 follows the minutes before work a person may enter (set at start-up).
constexpr int kEnterRabbitHoleConstant = 12;

constexpr const char* kSkillNameTable[CareerDataManager::kSkillCount] = {
    "Athletic", "Charisma", "Cooking",     "Fishing", "Gardening", "Guitar", "Handiness",
    "Logic",    "Painting", "Crafting",    "Chess",   "KiteSurfing", "Skating", "Writing"};

constexpr int kMinutesInADay = 1440;
// In these three arrays slot 0 belongs to the full-time job and slot 1 to the part-time job; the
// values are indexes for GetNeighborPersonData.
constexpr short kExcusedToday[2] = {54, 86};
constexpr short kCareerField[2] = {32, 83};
constexpr short kLevelField[2] = {49, 84};

bool ValidJobLevel(int level) {
  return level >= CareerDataManager::cMinimumJobLevel &&
         level <= CareerDataManager::cMaximumJobLevel;
}

}  // namespace

// Skills from two below the job level to one above it give 0, and each level outside that band
// counts 10 points. For a valid job level of 4, skills 2 to 5 give 0, skill 7 gives 20 and skill 0
// gives -20.
int CareerDataManager::SkillBonus(int jobLevel, int skillLevel) {
  if (!ValidJobLevel(jobLevel) || skillLevel < 0 || skillLevel > 10) return 0;
  if (skillLevel > jobLevel + 1) return 10 * (skillLevel - jobLevel - 1);
  if (skillLevel < jobLevel - 2) return -10 * (jobLevel - 2 - skillLevel);
  return 0;
}

const char* CareerDataManager::SkillName(int skill) {
  return skill >= 0 && skill < kSkillCount ? kSkillNameTable[skill] : nullptr;
}

CareerDataManager::CareerDataManager() { Load(); }

CareerDataManager::~CareerDataManager() { TearDown(); }

void CareerDataManager::Load() {
  TearDown();
  m_image = static_cast<ERQuickdata*>(_quickdataman.AddRef(kImageName, nullptr, 0));
  if (m_image == nullptr) return;
  const ERQTable<Career>* table = nullptr;
  if (m_image->GetTable<Career>("Career", &table)) {
    QuickdataRows<Career> rows(*m_image, table);
    if (rows.Count() > 0) {
      m_careers = &rows[0];
      m_careerCount = rows.Count();
      // The step between rows comes from the table, not from sizeof(Career), so GetCareerByIndex
      // must add it in bytes. A zero or negative row size becomes 1.
      m_careerStride = static_cast<uint32_t>(std::max<int32_t>(table->rowSize, 1));
      // ValidateCareers walks the rows through GetCareerByIndex, so the pointer, count and stride
      // must be set first. If it fails only the careers are dropped; the image stays loaded for
      // the strings below.
      if (!ValidateCareers()) {
        OSReport("CareerDataManager: the career table of %s is damaged; no careers\n", kImageName);
        m_careers = nullptr;
        m_careerCount = 0;
      }
    }
  }
  if (const void* strings = m_image->getTable("WStringSet")) {
    m_grades = m_image->getRow(strings, "Grades");
    m_performance = m_image->getRow(strings, "Performance");
  }
}

void CareerDataManager::TearDown() {
  if (m_image != nullptr) _quickdataman.DelRef(m_image, EResourceManager::kDelRefNormal);
  m_image = nullptr;
  m_careers = nullptr;
  m_careerCount = 0;
  m_grades = nullptr;
  m_performance = nullptr;
  // Only the lists are freed and their keys stay in the map. HasWorkerList is then false for them,
  // and DoStream still writes each key, marked as having no list.
  for (auto& [career, list] : m_workers) list.reset();
}

// Every vector and text a career row reaches lies inside the image, so the rows can be read in
// place without further checks.
bool CareerDataManager::ValidateCareers() const {
  const ERQuickdata& image = *m_image;
  auto textOk = [&](const RelPtr<const char>& text) {
    return !text || TextInImage(image, text.get()) != nullptr;
  };
  for (int i = 0; i < m_careerCount; ++i) {
    const Career* career = GetCareerByIndex(i);
    // Each vector is checked before the loop that walks it, since the loop itself would already
    // read outside the image if the vector did.
    if (!VectorInImage(image, career->jobs)) return false;
    for (const Job& job : career->jobs) {
      if (!VectorInImage(image, job.workDays) || !VectorInImage(image, job.partTimeWorkDays) ||
          !VectorInImage(image, job.actions) || !textOk(job.outfitModel))
        return false;
      for (const CareerAction& action : job.actions)
        if (!textOk(action.bonusSkillName) || !textOk(action.trainedSkillName)) return false;
    }
  }
  return true;
}

const Career* CareerDataManager::GetCareerByIndex(int index) const {
  if (m_careers == nullptr || index < 0 || index >= m_careerCount) return nullptr;
  return reinterpret_cast<const Career*>(reinterpret_cast<const unsigned char*>(m_careers) +
                                         uint64_t(m_careerStride) * uint32_t(index));
}

// Rows are compared by address, so a copy of a row is not found and gives -1.
int CareerDataManager::GetIndexByCareer(const Career* row) const {
  for (int i = 0; i < GetNumCareers(); ++i)
    if (GetCareerByIndex(i) == row) return i;
  return -1;
}

const Career* CareerDataManager::GetCareerByID(short careerId) const {
  for (int i = 0; i < GetNumCareers(); ++i) {
    const Career* career = GetCareerByIndex(i);
    if (career->careerId == careerId) return career;
  }
  return nullptr;
}

short CareerDataManager::GetCareerIDByIndex(int index) const {
  const Career* career = GetCareerByIndex(index);
  return career != nullptr ? career->careerId : 0;
}

const Job* CareerDataManager::GetJob(short careerId, short level) const {
  const Career* career = GetCareerByID(careerId);
  if (career == nullptr || !ValidJobLevel(level)) return nullptr;
  return career->jobs.VectorGetByIndex(level);
}

const CareerAction* CareerDataManager::GetAction(const Job* job, int index) {
  return job != nullptr ? job->actions.VectorGetByIndex(index) : nullptr;
}

bool CareerDataManager::GetSkillFromName(const char* name, int* skill) {
  if (name == nullptr) return false;
  for (int i = 0; i < kSkillCount; ++i) {
    if (std::strcmp(name, kSkillNameTable[i]) == 0) {
      if (skill != nullptr) *skill = i;
      return true;
    }
  }
  return false;
}

// Adds to the caller's vector without clearing it, and skips skills already there. Names missing
// from the skill table are passed over.
void CareerDataManager::GetSkillsRelatedToCareer(short careerId, std::vector<int>& skills) const {
  const Career* career = GetCareerByID(careerId);
  if (career == nullptr) return;
  for (const Job& job : career->jobs) {
    for (const CareerAction& action : job.actions) {
      int skill = 0;
      if (action.trainedSkillName && GetSkillFromName(action.trainedSkillName.get(), &skill) &&
          std::find(skills.begin(), skills.end(), skill) == skills.end())
        skills.push_back(skill);
    }
  }
}

bool CareerDataManager::IsSkillRelatedToCareer(short careerId, int skill) const {
  std::vector<int> skills;
  GetSkillsRelatedToCareer(careerId, skills);
  return std::find(skills.begin(), skills.end(), skill) != skills.end();
}

// Entries are matched by their index field, not by position. Index 12 returns the current
// cMinutesBeforeWorkEnterRabbitHole instead of the number in the table; an unknown index leaves
// the value untouched.
bool CareerDataManager::GetCareerConstant(int index, short* value) {
  for (const CareerConstant& c : kCareerConstantTable) {
    if (c.index != index) continue;
    if (value != nullptr)
      *value = c.index == kEnterRabbitHoleConstant ? cMinutesBeforeWorkEnterRabbitHole : c.value;
    return true;
  }
  return false;
}

bool CareerDataManager::GetBehCareerData(short careerId, int level, int kind, short* value) const {
  return GetBehCareerData(careerId, level, kind, value, CurrentClock());
}

bool CareerDataManager::GetBehCareerData(short careerId, int level, int kind, short* value,
                                         const WorkClock& clock) const {
  const Career* career = GetCareerByID(careerId);
  if (career == nullptr || value == nullptr) return false;
  // Kind 0 asks about the career as a whole, so it is answered before the level is checked and
  // works with any level.
  if (kind == 0) {
    *value = static_cast<short>(career->jobs.size());
    return true;
  }
  if (!ValidJobLevel(level) || kind < 0 || kind > 32) return false;
  const Job* job = career->jobs.VectorGetByIndex(level);
  if (job == nullptr) return false;
  int v = 0;
  if (kind == 1) {
    v = job->hourlyPay;
  } else if (kind <= 11) {
    // Kinds 2 to 11 map to entries 0 to 9; in the same way kinds 16 to 22 below map to the seven
    // day values 0 to 6.
    v = job->treeValues[kind - 2];
  } else if (kind == 12) {
    v = job->startHour;
  } else if (kind == 13) {
    v = job->workHours;
  } else if (kind == 14) {
    v = job->partTimeStartHour;
  } else if (kind == 15) {
    v = job->partTimeWorkHours;
  } else if (kind <= 22) {
    v = job->treeDayValues[kind - 16];
  } else if (kind == 23) {
    v = static_cast<int16_t>(static_cast<uint32_t>(int32_t(job->treeWord)) & 0xFFFFu);
  } else if (kind == 24) {
    v = job->outfitModel && job->outfitModel.get()[0] != '\0' ? 1 : 0;
  } else if (kind == 25) {
    v = job->pension;
  } else if (kind == 26 || kind == 29) {
    v = GetMinutesUntilWork(job, kind == 29, clock);
  } else if (kind == 27) {
    v = job->treeShort;
  } else if (kind == 28 || kind == 30) {
    v = GetNextDayOfWork(job, kind == 30, clock);
  } else {
    v = GetDailyGoal(job, kind == 32);
  }
  *value = static_cast<short>(v);
  return true;
}

// ---- Schedules -------------------------------------------------------------------------------

int CareerDataManager::GetWorkDuration(const Job* job, bool partTime) {
  if (job == nullptr) return 0;
  return partTime ? job->partTimeWorkHours : job->workHours;
}

int CareerDataManager::GetStartHour(const Job* job, bool partTime) {
  if (job == nullptr) return 0;
  return partTime ? job->partTimeStartHour : job->startHour;
}

// The hour before the shift. Adding 24 first keeps the remainder from going negative: a start at 0
// gives 23.
int CareerDataManager::GetCarpoolHour(const Job* job, bool partTime) {
  return (GetStartHour(job, partTime) + 24 - 1) % 24;
}

// The division keeps whole hours only. With a 120-minute warning a 1:00 start gives (1 - 2 + 24) %
// 24 = 23, on the evening before.
int CareerDataManager::GetCarpoolWarningHour(const Job* job, bool partTime) {
  return (GetStartHour(job, partTime) - cMinutesUntilWorkWarning / 60 + 24) % 24;
}

bool CareerDataManager::IsWorkDay(const Job* job, bool partTime, int day) {
  if (job == nullptr || day < 0) return false;
  const VECTOR<unsigned char>& days = partTime ? job->partTimeWorkDays : job->workDays;
  const unsigned char* flag = days.VectorGetByIndex(day);
  return flag != nullptr && *flag == 1;
}

// Positive before the next shift, 0 at its first minute and negative while a shift runs, the
// closing minute included. A null job gives kNoWork.
int CareerDataManager::GetMinutesUntilWork(const Job* job, bool partTime, const WorkClock& clock) {
  if (job == nullptr) return kNoWork;
  const int s = GetStartHour(job, partTime);
  const int length = GetWorkDuration(job, partTime);
  const int d = clock.day;
  const int p = d == 0 ? 6 : d - 1;
  const int startMin = 60 * s;
  const int endMin = 60 * ((s + length) % 24);
  const int now = 60 * clock.hour + clock.minute;
  // Yesterday's shift may still be running after midnight, so it is tried before today's. For
  // 22:00 plus 8 hours the end is minute 360; at 2:00 the result is -(120 + 1440 - 1320) = -240,
  // four hours into the shift.
  if (IsWorkDay(job, partTime, p) && s + length >= 24 && now <= endMin)
    return -(now + kMinutesInADay - startMin);
  // Today's shift counts until its end, or for the rest of the day if it runs past midnight. For
  // 9:00 to 17:00, 8:00 gives 60 and 10:00 gives -60, while 18:00 falls through to the search
  // below.
  if (IsWorkDay(job, partTime, d) &&
      ((endMin > startMin && now <= endMin) || endMin < startMin))
    return startMin - now;
  // n counts the days to the next work day. At 18:00 with a 9:00 shift tomorrow the result is 1440
  // - 1080 + 540 = 900. If today is the only work day the loop comes full circle with n at 7, a
  // week ahead.
  int n = 1;
  for (int day = (d + 1) % 7; day != d; day = (day + 1) % 7, ++n)
    if (IsWorkDay(job, partTime, day)) break;
  return kMinutesInADay * n - now + startMin;
}

int CareerDataManager::GetMinutesUntilWork(const Job* job, bool partTime) {
  return GetMinutesUntilWork(job, partTime, CurrentClock());
}

int CareerDataManager::GetMinutesUntilWork(short careerId, short level, bool partTime) const {
  return GetMinutesUntilWork(GetJob(careerId, level), partTime);
}

// Finds the day of the next shift whose warning time has not come yet; a shift that is running or
// within the warning time is passed over. A null job gives today.
int CareerDataManager::GetNextDayOfWork(const Job* job, bool partTime, const WorkClock& clock) {
  if (job == nullptr) return clock.day;
  const int s = GetStartHour(job, partTime);
  const int length = GetWorkDuration(job, partTime);
  const int d = clock.day;
  const int now = 60 * clock.hour + clock.minute;
  int warn = 60 * s - cMinutesUntilWorkWarning;
  if (warn < 0) warn += kMinutesInADay;
  int m = GetMinutesUntilWork(job, partTime, clock);
  if (m <= cMinutesUntilWorkWarning) {
    // After midnight the running shift may be yesterday's, with today's own still to come. For
    // 22:00 plus 8 hours, at 2:00 the warning is at minute 1200 and now is 120, so today is the
    // answer.
    if (s + length > 24 && IsWorkDay(job, partTime, d) && now < warn) return d;
    for (int day = (d + 1) % 7; day != d; day = (day + 1) % 7)
      if (IsWorkDay(job, partTime, day)) return day;
    return d;
  }
  int day = d;
  // Each pass takes off one midnight between now and the shift. At 18:00 with 900 minutes to go,
  // 1080 + 900 = 1980 crosses one, so the answer is tomorrow.
  while (now + m >= kMinutesInADay) {
    m -= kMinutesInADay;
    day = (day + 1) % 7;
  }
  return day;
}

int CareerDataManager::GetNextDayOfWork(const Job* job, bool partTime) {
  return GetNextDayOfWork(job, partTime, CurrentClock());
}

// Counts the ticks to the middle of the shift, without looking at work days. For 9:00 plus 8 hours
// that is minute 780 (13:00); at 14:00 the remainder gives 1380 minutes, the same time tomorrow. A
// middle past midnight also wraps into the range 0 to 1439.
int CareerDataManager::GetMealTimeTicks(const Job* job, bool partTime, const WorkClock& clock) {
  if (job == nullptr) return 0;
  const int s = GetStartHour(job, partTime);
  const int length = GetWorkDuration(job, partTime);
  const int mealMin = static_cast<int>(60.0f * (float(s) + 0.5f * float(length)));
  const int now = 60 * clock.hour + clock.minute;
  return ((mealMin - now + kMinutesInADay) % kMinutesInADay) * cSimulator::TICKS_PER_MINUTE;
}

int CareerDataManager::GetMealTimeTicks(const Job* job, bool partTime) {
  return GetMealTimeTicks(job, partTime, CurrentClock());
}

// The goal is what the job's first action would earn if repeated for 60 percent of the shift. With
// a delta of 5, an action of 1 hour and an 8-hour shift it is 5 * 4.8 = 24.
int CareerDataManager::GetDailyGoal(const Job* job, bool partTime) {
  const CareerAction* first = GetAction(job, 0);
  if (first == nullptr) return 0;
  const float hours = first->hours;
  // An action that takes no time (or a damaged one) sets no goal instead of dividing by it.
  if (!(hours > 0.0f) || !std::isfinite(hours)) return 0;
  const float goal = float(int(first->performanceDelta)) *
                     (0.6f * float(GetWorkDuration(job, partTime)) / hours);
  if (!std::isfinite(goal)) return 0;
  // Converting a float outside the range of int is undefined, so the goal is held within two
  // billion either way first.
  return static_cast<int>(std::clamp(goal, -2.0e9f, 2.0e9f));
}

int CareerDataManager::GetCareerActionTicks(const CareerAction* action) {
  if (action == nullptr) return 0;
  const float ticks = action->hours * float(cSimulator::TICKS_PER_HOUR);
  if (!std::isfinite(ticks) || ticks <= 0.0f) return 0;
  return static_cast<int>(std::min(ticks, 2.0e9f));
}

const char* CareerDataManager::GetSuit(const Job* job, bool partTime) {
  (void)partTime;  // both schedules wear the job's outfit
  return job != nullptr ? job->outfitModel.get() : nullptr;
}

bool CareerDataManager::ShouldBeAtWork(const Neighbor* person) const {
  return ShouldBeAtWork(person, CurrentClock());
}

bool CareerDataManager::ShouldBeAtWork(const Neighbor* person, const WorkClock& clock) const {
  if (person == nullptr || person->IsOnMaternityLeave()) return false;
  for (int slot = 0; slot < 2; ++slot) {
    const short careerId = person->GetNeighborPersonData(kCareerField[slot]);
    const short level = person->GetNeighborPersonData(kLevelField[slot]);
    if (careerId == cUnemployedCareerID) continue;
    const Job* job = GetJob(careerId, level);
    if (job == nullptr) continue;
    // A finished shift yields the positive time to the next one, so 0 or less means a shift is on
    // now. The excuse is read for the same slot: being excused from one job does not cover the
    // other.
    if (GetMinutesUntilWork(job, slot == 1, clock) <= 0 &&
        person->GetNeighborPersonData(kExcusedToday[slot]) == 0)
      return true;
  }
  return false;
}

WorkClock CareerDataManager::CurrentClock() {
  WorkClock clock;
  const cSimulator* simulator = GetSimulator();
  if (simulator == nullptr) return clock;
  clock.hour = simulator->GetGlobal(cSimulator::kHour);
  clock.minute = simulator->GetGlobal(cSimulator::kMinute);
  // The day of the week counts from the first day of the first month (0 to 6).
  const unsigned day = static_cast<unsigned short>(simulator->GetGlobal(cSimulator::kDay));
  const unsigned month = static_cast<unsigned short>(simulator->GetGlobal(cSimulator::kMonth));
  // The year plays no part. 2 January gives 1 and so day 0, while 1 January gives 0, which is
  // turned into 7 and so day 6.
  unsigned numeral = (day + (month - 1u) * unsigned(GameTime::DaysInAMonth) - 1u) % 7u;
  if (numeral == 0) numeral = 7;
  clock.day = int(numeral) - 1;
  return clock;
}

// ---- Worker lists ----------------------------------------------------------------------------

void CareerDataManager::AddWorker(const Neighbor* person, short careerId) {
  if (person == nullptr || careerId == cUnemployedCareerID) return;
  std::unique_ptr<CareerWorkerList>& list = m_workers[careerId];
  if (list == nullptr) list = std::make_unique<CareerWorkerList>();
  if (std::find(list->begin(), list->end(), person->GetGUID()) == list->end())
    list->push_back(person->GetGUID());
}

void CareerDataManager::RemoveWorker(const Neighbor* person, short careerId) {
  if (person == nullptr || careerId == cUnemployedCareerID) return;
  auto it = m_workers.find(careerId);
  if (it == m_workers.end() || it->second == nullptr) return;
  CareerWorkerList& list = *it->second;
  // The list stays in the map even when its last worker goes, so HasWorkerList remains true.
  list.erase(std::remove(list.begin(), list.end(), person->GetGUID()), list.end());
}

void CareerDataManager::GetCareerWorkerList(short careerId, std::vector<int32_t>& guids) const {
  if (careerId == cUnemployedCareerID) return;
  auto it = m_workers.find(careerId);
  if (it == m_workers.end() || it->second == nullptr) return;
  // Replaces what the caller's vector held; on the early returns above the vector is left as it
  // was.
  guids = *it->second;
}

bool CareerDataManager::HasWorkerList(short careerId) const {
  auto it = m_workers.find(careerId);
  return it != m_workers.end() && it->second != nullptr;
}

std::vector<int32_t> CareerDataManager::CheckWorkers(short careerId) const {
  std::vector<int32_t> setApart;
  std::vector<int32_t> workers;
  GetCareerWorkerList(careerId, workers);
  const Neighborhood* town = GetNeighborhood();
  for (int32_t guid : workers) {
    const Neighbor* person = town != nullptr ? town->FindNeighborByGUID(guid) : nullptr;
    // Sets apart GUIDs that no longer lead to a person and people whose full-time career is
    // another one; the part-time field is not looked at. Without a neighborhood every worker is
    // set apart.
    if (person == nullptr || person->GetNeighborPersonData(kCareerField[0]) != careerId)
      setApart.push_back(guid);
  }
  return setApart;
}

void CareerDataManager::SkipStream(ReconBuffer* stream, int version) {
  if (!stream->IsReading()) {
    // A written count of 0 is a complete, empty block in the layout of DoStream, so a later read
    // stays in step with the data that follows.
    int count = 0;
    stream->Recon32(&count);
    return;
  }
  // A manager made without loading reads the lists and forgets them.
  CareerDataManager dropped(kNoLoad);
  dropped.DoStream(stream, version);
}

void CareerDataManager::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  const bool reading = stream->IsReading();
  int count = static_cast<int>(m_workers.size());
  // The layout is a count, then for each career a flag and a key, and for a set flag also the
  // number of GUIDs and the GUIDs themselves. Reading and writing below must keep the same order.
  stream->Recon32(&count);
  if (reading) {
    // Each entry takes at least two words.
    if (count < 0 || count > INT32_MAX / 2 || !stream->CountFits(count * 2)) {
      stream->Fail();
      return;
    }
    if (int(m_workers.size()) > count) m_workers.clear();
    for (int i = 0; i < count; ++i) {
      int present = 0;
      int key = 0;
      stream->Recon32(&present);
      stream->Recon32(&key);
      if (stream->Failed()) return;
      const short careerId = static_cast<short>(static_cast<uint32_t>(key) >> 16);
      std::unique_ptr<CareerWorkerList>& list = m_workers[careerId];
      if (present == 0) {
        list.reset();
        continue;
      }
      int guids = 0;
      stream->Recon32(&guids);
      // The number is checked against the stream before the vector is made, so a damaged value
      // cannot ask for a huge allocation.
      if (guids < 0 || !stream->CountFits(guids)) {
        stream->Fail();
        return;
      }
      // The stored list replaces the one held, so a second read leaves no duplicates.
      auto read = std::make_unique<CareerWorkerList>(static_cast<size_t>(guids), 0);
      if (guids > 0) stream->Recon32(read->data(), guids);
      if (stream->Failed()) return;
      // The list is swapped in only after its GUIDs were read without failure; a failed read keeps
      // the one held for this career.
      list = std::move(read);
    }
    return;
  }
  for (auto& [careerId, list] : m_workers) {
    // The count above includes entries without a list, so these must write their flag and key too,
    // or the reader would lose its place.
    int present = list != nullptr ? 1 : 0;
    // The career ID sits in the upper 16 bits: ID 3 is stored as 196608, and reading shifts it
    // back down. The unsigned casts keep a negative ID intact on the way.
    int key = static_cast<int>(static_cast<uint32_t>(static_cast<uint16_t>(careerId)) << 16);
    stream->Recon32(&present);
    stream->Recon32(&key);
    if (list == nullptr) continue;
    int guids = static_cast<int>(list->size());
    stream->Recon32(&guids);
    if (guids > 0) stream->Recon32(list->data(), guids);
  }
}

}  // namespace Simulation::Careers
