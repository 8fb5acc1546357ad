/*
 * Runs one person's full-time and part-time job, from joining to leaving, through each shift and
 * into the save. Career, level and meters live in numbered person-data fields, while m_jobs holds
 * the coworkers, boss and subordinates of each job, full-time at index 0. JoinCareer and
 * LeaveCareer set up and undo a job, and AtWorkUpdate drives the shift: it starts actions, books
 * their results through ActionCompleted and ends the day. School is a career in the full-time slot
 * whose classmates are coworkers and whose teacher is the boss. Links between persons are kept on
 * both sides, so they have to be changed through AddCoworker, RemoveCoworker and SetBoss.
 */
#include "game/simulator/goals/CareerManager.h"

#include <algorithm>
#include <iterator>
#include <cmath>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/goals/CarPool.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/HouseholdActions.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "platform/libc/libc.h"

namespace Simulation::Careers {

namespace {

// Person-data fields of the two jobs: full-time, part-time.
struct JobFields {
  // Lets one piece of code serve both jobs: FieldsOf picks the table and the code names the
  // member. The tables below are filled by position, so a member added in the middle shifts every
  // index after it.
  int careerId, level, payRaise, excused, promotion, boss, coworker, dailyGoal, demotions, arrived,
      stayingLate;
};
constexpr JobFields kFullTime{32, 49, 50, 54, 57, 58, 59, 60, 61, 62, 103};
constexpr JobFields kPartTime{83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 104};
const JobFields& FieldsOf(bool partTime) { return partTime ? kPartTime : kFullTime; }
// Fields both jobs share.
constexpr int kPension = 51, kAtWork = 52, kShared53 = 53, kInDetention = 67,
              kSchoolPayAdjustment = 70, kRetiredFrom = 71, kActionRunning = 101;
using Data = CareerDataManager;
// Levels count from 0, so a full-time job has the levels 0 to 9 and a part-time job 0 to 2.
short TopLevel(bool partTime) {
  return partTime ? Data::cMaximumJobLevelForPartTime : Data::cMaximumJobLevel;
}
// Wish events, active topics and game events of a job's changes.
constexpr uint32_t kWishJoinedFullTime = 50318, kWishJoinedPartTime = 43570, kWishQuit = 19428,
                   kWishRetired = 50106, kWishPromoted = 63116, kWishTopLevel = 22087,
                   kWishArrivedAtWork = 52225, kWishGradeA = 21955, kWishGradeBetter = 13138,
                   kWishGradeWorse = 44130;
// School: grades 0 (A) to 4 (F), the household's notices, wishes, topics and moodlets of grades,
// the honor roll and detention, and the person-data fields of honor rolls in a row and the floor
// the promotion meter must pass to avoid detention.
constexpr unsigned char kGradeA = 0, kGradeF = 4;
constexpr uint32_t kHouseholdGradeA = 14187, kHouseholdGradeF = 62993, kHouseholdGradeSlipped = 16918,
                   kHouseholdHonorRoll = 7208, kWishFirstHonorRoll = 7963,
                   kWishHonorRollAgain = 35509, kNeighborsGraduated = 21587;
constexpr uint16_t kTopicGradeA = 100, kTopicGradeF = 106, kTopicNoHonorRoll = 80;
constexpr int kMoodletHonorRoll = 90, kOriginHonorRoll = 74, kMoodletGradeF = 60, kOriginGradeF = 7,
              kMoodletDetention = 43;
constexpr int kHonorRollsInARow = 76, kSchoolPerformanceFloor = 108;
constexpr uint16_t kTopicJoined = 112, kTopicDemoted = 107, kTopicPromoted = 108,
                   kTopicBoss = 104;
constexpr int kEventJoinedCareer = 4;
// The household notifications of a promotion, by career.
struct PromotionNotice {
  // A promotion in a career that has no row in the table sends the household nothing.
  short careerId;
  uint32_t notice;
};
constexpr PromotionNotice kPromotionNotices[] = {{2, 64419}, {5, 41002}, {9, 51821}, {8, 16990}};
// Traits, moodlets and motives of the work day.
constexpr uint32_t kTraitWorkaholic = 0x11000034, kTraitEasyGoing = 0x11000008,
                   kTraitMissesWork = 0x1100002D, kTraitDriven = 0x11000023,
                   kTraitCarefree = 0x1100001E;
constexpr int kMoodletMissingWork = 108, kMoodletWorkaholicAway = 119, kMoodletWorkaholicAtWork = 111,
              kMoodletBoredAtWork = 139;
constexpr int kOriginMissingWork = 168, kOriginWorkaholicAway = 100, kOriginBoredAtWork = 169;
constexpr uint32_t kMotiveBladder = 0x01000000, kMotiveHunger = 0x01000001,
                   kMotiveFun = 0x01000004;
// Same order as CareerAction::motiveDeltas, because UpdateNeighborDataFromCompletedAction pairs
// the two arrays by index.
constexpr uint32_t kActionMotives[4] = {0x01000002, 0x0100000B, 0x01000003, 0x01000004};
constexpr int kHungerMoodlets[] = {93, 195, 170};
constexpr int kBladderMoodlets[] = {87, 146};
constexpr int kCareerTutorial = 21;
constexpr const char* kCareerTutorialName = "tutorial.career";
constexpr const char* kEndOfWorkDayText = "endofworkdaydialog";
// The question answers 0 for yes. StayAtWorkLateDialogCallback takes every other value as the end
// of the day.
constexpr int kStayLateYes = 0;

CareerDataManager* Careers() { return GetCareerDataManager(); }

// GUID 0 means nobody, as in a boss field that is not set. The result is also null without a town,
// so callers test it each time.
Neighbor* FindPerson(int32_t guid) {
  if (guid == 0) return nullptr;
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->FindNeighborByGUID(guid) : nullptr;
}

// Stricter than FindPerson, because a ghost does not count. A ghost can still be found through
// CareerOf, which lets RemoveCoworker clear the ghost's side of a link too.
bool Exists(int32_t guid) {
  const Neighbor* person = FindPerson(guid);
  return person != nullptr && !person->IsGhost();
}

CareerManager* CareerOf(int32_t guid) {
  Neighbor* person = FindPerson(guid);
  return person != nullptr ? person->GetCareerManager() : nullptr;
}

// Two persons without a family are not of one household, although their family pointers are equal.
bool SameHousehold(const Neighbor* a, const Neighbor* b) {
  return a != nullptr && b != nullptr && a->GetFamily() != nullptr &&
         a->GetFamily() == b->GetFamily();
}

// The C library's random pick of a set's index (the platform's generator).
size_t PickIndex(size_t count) { return static_cast<size_t>(clib::rand()) % count; }

// Removes every copy of the value and does nothing when there is none.
void EraseValue(std::vector<int32_t>& values, int32_t value) {
  values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

bool Contains(const std::vector<int32_t>& values, int32_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

// The screen that offers careers, installed from outside. While it is null, ShowSelection cancels
// each request; a false result means the screen could not be shown and is treated the same way.
bool (*CareerManager::sSpawnCareerSelection)(CareerManager*, const CareerLevels&,
                                             const CareerLevels&) = nullptr;

// The transport manager is made here once for both jobs. The CarPool objects made later get a
// plain pointer to it, so it must not be replaced while one of them exists.
CareerManager::CareerManager(Neighbor* record)
    : m_record(record), m_carPool(std::make_unique<TransportationMgr>()) {
  m_carPool->Init(record);
  m_carPool->SetAsCarPool(true);
}

CareerManager::~CareerManager() = default;

// Without a person every field reads 0. As 0 is also the ID for no career, such a manager counts
// as unemployed.
short CareerManager::Field(int index) const {
  return m_record != nullptr ? m_record->GetNeighborPersonData(index) : 0;
}

// A write without a person is dropped without a sign to the caller.
void CareerManager::SetField(int index, short value) {
  if (m_record != nullptr) m_record->SetNeighborPersonData(index, value);
}

// ---- Queries -----------------------------------------------------------------------------------

short CareerManager::GetCareerID(bool partTime) const { return Field(FieldsOf(partTime).careerId); }
short CareerManager::GetJobLevel(bool partTime) const { return Field(FieldsOf(partTime).level); }
void CareerManager::SetCareerID(bool partTime, short id) {
  SetField(FieldsOf(partTime).careerId, id);
}
void CareerManager::SetJobLevel(bool partTime, short level) {
  SetField(FieldsOf(partTime).level, level);
}

// Null when there are no tables, when the slot has no career, or when the career lacks the stored
// level. Most of the work day code starts from this pointer and stops on null.
const Job* CareerManager::GetCurrentJob(bool partTime) const {
  const CareerDataManager* careers = Careers();
  if (careers == nullptr || IsUnemployed(partTime)) return nullptr;
  return careers->GetJob(GetCareerID(partTime), GetJobLevel(partTime));
}

// Do not ask this for career 0: it matches as soon as one of the two slots is empty.
bool CareerManager::IsInCareer(short careerId) const {
  return GetCareerID(false) == careerId || GetCareerID(true) == careerId;
}

// The full-time slot wins if both hold the career. The 0 for a career not held looks the same as
// the lowest level, so ask IsInCareer first where the difference matters.
short CareerManager::GetCareerJobLevel(short careerId) const {
  if (GetCareerID(false) == careerId) return GetJobLevel(false);
  if (GetCareerID(true) == careerId) return GetJobLevel(true);
  return 0;
}

bool CareerManager::IsAtWork() const { return Field(kAtWork) == 1; }
bool CareerManager::IsInDetention() const { return Field(kInDetention) == 1; }
bool CareerManager::IsStayingAfterWork(bool partTime) const {
  return Field(FieldsOf(partTime).stayingLate) == 1;
}

bool CareerManager::IsWorkingPartTimeJob() const {
  const WorkClock clock = CareerDataManager::CurrentClock();
  return IsWorkingPartTimeJob(clock.hour, clock.minute);
}

// Tells by the clock which of the two jobs the person is working at. The span is wider than the
// shift: with a start at 16:00 for 4 hours it runs from 15:01 up to and including 20:00. The early
// hour covers persons who enter ahead of the shift. The last minute lets AtWorkUpdate still take
// the day as a part-time one when it closes it at 20:00.
bool CareerManager::IsWorkingPartTimeJob(int h, int m) const {
  if (!IsAtWork()) return false;
  const Job* job = GetCurrentJob(true);
  if (job == nullptr) return false;
  const int s = CareerDataManager::GetStartHour(job, true);
  // The end wraps at midnight: 22:00 for 4 hours ends at 2, which is less than the start and leads
  // to the second form of the test below.
  const int e = (s + CareerDataManager::GetWorkDuration(job, true)) % 24;
  // The hour before the start: before 0:00 is 23:00, not -1.
  const int before = (s + 23) % 24;
  const bool edges = (h == before && m >= 1) || (h == e && m == 0);
  if (e > s) return (s <= h && h < e) || edges;
  // For a shift over midnight the hours form two pieces, such as 22 to 23 and 0 to 1. If start and
  // end are the same hour, every hour of the day matches.
  return h >= s || h < e || edges;
}

// The school adjustment is added as an amount per hour and can be negative: pay 40, raise 5 and
// adjustment -3 give 42.
int CareerManager::GetTotalHourlySalary(bool partTime) const {
  const Job* job = GetCurrentJob(partTime);
  if (job == nullptr) return 0;
  return Field(kSchoolPayAdjustment) + Field(FieldsOf(partTime).payRaise) + job->hourlyPay;
}

bool CareerManager::IsCoworkerOf(int32_t guid, bool partTime) const {
  return Contains(Jobs(partTime).coworkers, guid);
}

// Reads this person's own list of subordinates and not the other's boss field. It is right only as
// long as SetBoss keeps the two in step.
bool CareerManager::IsBossOf(int32_t guid, bool partTime) const {
  return Contains(Jobs(partTime).subordinates, guid);
}

bool CareerManager::IsBossOf(const Neighbor* other) const {
  return other != nullptr && (IsBossOf(other->GetGUID(), false) || IsBossOf(other->GetGUID(), true));
}

// Looks only at jobs that ended by quitting or being fired; retirement and graduation are passed
// over. The career is written only when an entry is found. An entry of a job without a boss holds
// GUID 0, so pass the GUID of a real person.
bool CareerManager::IsAudienceTheBossOfLostJob(int32_t guid, bool partTime,
                                               short* careerId) const {
  for (const JobHistory& h : m_history) {
    if (h.partTime != partTime || h.bossGuid != guid) continue;
    if (h.leaveType != kQuit && h.leaveType != kFired) continue;
    if (careerId != nullptr) *careerId = h.careerId;
    return true;
  }
  return false;
}

bool CareerManager::IsInPlayerHousehold() const {
  return m_record != nullptr && m_record->IsInPlayerHousehold();
}

bool CareerManager::IsSelectedPerson() const {
  return m_record != nullptr && m_record->IsSelectedPerson();
}

// A person without a wishes manager gets nothing, and the caller is not told.
void CareerManager::Notify(uint32_t event, int param, int32_t param2) {
  Simulation::WishesManager* wishes = m_record != nullptr ? m_record->GetWishesManager() : nullptr;
  if (wishes != nullptr) wishes->Notify(Wishes::Notification{event, param, param2});
}

void CareerManager::AddTopic(uint16_t topic, Neighbor* subject) {
  Socializing::SocialManager* social = m_record != nullptr ? m_record->GetSocialManager() : nullptr;
  if (social != nullptr) social->AddTopic(topic, subject);
}

// ---- Joining and leaving -----------------------------------------------------------------------

void CareerManager::InitializeJobData(bool stopPension, bool fullTime, bool partTime) {
  // Clears the person-data fields, the finished actions and the raise flag, but not coworkers,
  // boss or subordinates. Those need the other person's side changed too, which LeaveCareer does
  // before it calls this.
  if (fullTime) {
    for (int i : {32, 49, 50, 54, 57, 58, 59, 60, 61, 62, 103}) SetField(i, 0);
    m_jobs[0].completedActions.clear();
    m_jobs[0].raiseAsked = false;
  }
  if (partTime) {
    // Fields 83 to 92 and 104 are exactly those of kPartTime. A field added to that table has to
    // be cleared here as well.
    for (int i = 83; i <= 92; ++i) SetField(i, 0);
    SetField(104, 0);
    m_jobs[1].completedActions.clear();
    m_jobs[1].raiseAsked = false;
  }
  // These two fields belong to both jobs and are reset even when only one of them begins or ends.
  SetField(kAtWork, 0);
  SetField(kShared53, 0);
  if (stopPension) SetField(kPension, 0);
}

// Takes the job only if the career exists, the level fits the kind of job and the slot is free. A
// person who changes careers has to go through LeaveCareer first. Nothing is changed when the
// answer is false.
bool CareerManager::JoinCareer(short careerId, short level, bool partTime) {
  CareerDataManager* careers = Careers();
  if (careers == nullptr || careers->GetCareerByID(careerId) == nullptr || level < 0 ||
      level > TopLevel(partTime) || !IsUnemployed(partTime))
    return false;
  // Returning to the career the person retired from stops the pension; joining another one keeps
  // it. The reset also zeroes career and level, so it must come before they are set.
  InitializeJobData(careerId == Field(kRetiredFrom), !partTime, partTime);
  AddTopic(kTopicJoined);
  SetCareerID(partTime, careerId);
  SetJobLevel(partTime, level);
  const Job* job = careers->GetJob(careerId, level);
  SetField(FieldsOf(partTime).dailyGoal,
           static_cast<short>(CareerDataManager::GetDailyGoal(job, partTime)));
  careers->AddWorker(m_record, careerId);
  // Recruits found by CheckCoworkers and ChooseBoss come through JoinCareer too. They are taken
  // from other households, and this test keeps them from recruiting people of their own in turn.
  if (IsInPlayerHousehold()) SetCoworkersAndBoss(careerId, level, partTime);
  // Somebody hired shortly before or during a shift does not have to work it. Joining at 7:30 for
  // a 9:00 start leaves 90 minutes, which is within the 120, so the day is excused; a running
  // shift gives a negative number and is excused too.
  if (CareerDataManager::GetMinutesUntilWork(job, partTime) <= Data::cMinutesUntilWorkWarning)
    SetField(FieldsOf(partTime).excused, 1);
  if (Events::EventManager* events = GetEventManager())
    events->Notify(kEventJoinedCareer, static_cast<unsigned>(careerId),
                   m_record != nullptr ? m_record->GetPersonObject() : nullptr);
  Notify(partTime ? kWishJoinedPartTime : kWishJoinedFullTime, careerId);
  if (!partTime && careerId == cSchoolCareerID) {
    GiveSchoolItem();
    SetField(kSchoolPerformanceFloor, 0);
  }
  // Slot 0 is the car pool of the full-time job and slot 1 that of the part-time job, as in
  // m_jobs.
  m_carPools[partTime ? 1 : 0] =
      std::make_unique<CarPool>(m_carPool.get(), careerId, partTime, this);
  return true;
}

// Undoes in order what the job set up: history, coworkers, boss, subordinates, worker list, fields
// and car pool. Career, level, pension and the boss are read or saved first, because the later
// steps clear them.
bool CareerManager::LeaveCareer(int leaveType, bool partTime) {
  // A person who already has a career in the retired field cannot retire again.
  if (leaveType == kRetired && Field(kRetiredFrom) != cUnemployedCareerID) return false;
  const short careerId = GetCareerID(partTime);
  const short level = GetJobLevel(partTime);
  if (careerId == cUnemployedCareerID || level < 0 || level > TopLevel(partTime)) return false;
  const Job* job = GetCurrentJob(partTime);
  const short pension = job != nullptr ? short(job->pension) : 0;
  // At most one entry per career is kept, whichever slot it was held in. GetJobHistoryForCareer
  // relies on this when it returns the first match.
  m_history.erase(std::remove_if(m_history.begin(), m_history.end(),
                                 [&](const JobHistory& h) { return h.careerId == careerId; }),
                  m_history.end());
  JobPeople& people = Jobs(partTime);
  // The boss must be recorded before SetBoss clears it below; IsAudienceTheBossOfLostJob looks for
  // that GUID later.
  m_history.push_back(
      {careerId, level, static_cast<uint8_t>(leaveType), people.boss, partTime});
  RemoveAllCoworkers(partTime);
  SetBoss(0, careerId, partTime);
  const int32_t myGuid = m_record != nullptr ? m_record->GetGUID() : 0;
  // Walks a copy, because SetBoss on the subordinate calls back into SetBossOf here and erases
  // from the list being walked.
  for (int32_t guid : std::vector<int32_t>(people.subordinates)) {
    CareerManager* other = CareerOf(guid);
    if (other != nullptr && other->GetBossGUID(partTime) == myGuid)
      other->SetBoss(0, other->GetCareerID(partTime), partTime);
    // Needed for subordinates who no longer exist or already have another boss, since for them no
    // call comes back to erase the entry.
    EraseValue(people.subordinates, guid);
  }
  if (CareerDataManager* careers = Careers()) careers->RemoveWorker(m_record, careerId);
  // The first argument is false so that a pension from an earlier career goes on when this job
  // ends.
  InitializeJobData(false, !partTime, partTime);
  if (leaveType == kRetired) {
    SetField(kPension, pension);
    SetField(kRetiredFrom, careerId);
  }
  if (m_record != nullptr && m_record->GetOpportunityManager() != nullptr)
    m_record->GetOpportunityManager()->ClearCurrentCareerOpportunities(careerId);
  // A pupil who quits keeps the pay adjustment of the school level reached.
  if (!partTime && careerId == cSchoolCareerID && (leaveType == kQuit || leaveType == kRetired)) {
    // Uses the level read at the top, since the field is 0 by now. Graduation is not among the
    // cases here, because GraduateFromSchool sets the adjustment itself before it leaves.
    SetField(kSchoolPayAdjustment, JobPayAdjustmentFromSchool(level));
    CallJobControllerTree("School - Quit Job", {});
  }
  if (!partTime && careerId == cSchoolCareerID) TakeSchoolItem();
  if (leaveType == kQuit) Notify(kWishQuit, careerId);
  if (leaveType == kRetired) Notify(kWishRetired, careerId);
  m_carPools[partTime ? 1 : 0].reset();
  return true;
}

// Reuses the item if the pupil already carries one. Attribute 1 stores the pupil's object ID, by
// which TakeSchoolItem later recognises the item in the world. Without a person object there is no
// ID to store, and the item stays unmarked.
void CareerManager::GiveSchoolItem() {
  if (m_record == nullptr) return;
  InventoryItems& inventory = m_record->GetInventory();
  int index = inventory.GetObjectItemIndex(kSchoolItemGUID);
  if (index < 0) index = inventory.AddObjectItem(kSchoolItemGUID, kQuality_Normal);
  InventoryItem* item = inventory.GetItem(index);
  const cXObject* pupil = m_record->GetPersonObject();
  if (item == nullptr || pupil == nullptr) return;
  item->SetAttribute(1, pupil->GetObjectID());
  item->SetAttribute(0, 0);
}

// The item is either in the inventory or lying in the world, and the inventory is tried first.
void CareerManager::TakeSchoolItem() {
  if (m_record == nullptr) return;
  if (m_record->GetInventory().RemoveObjectItem(kSchoolItemGUID)) return;
  // The item was taken out into the world: the object that names the pupil goes.
  ObjectModule* objects = GetObjectModule();
  const cXObject* pupil = m_record->GetPersonObject();
  if (objects == nullptr || pupil == nullptr) return;
  for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext()) {
    const ObjSelector* selector = o->GetSelector();
    if (selector == nullptr || selector->GetGUID() != kSchoolItemGUID ||
        o->GetAttr(1) != pupil->GetObjectID())
      continue;
    objects->KillObject(o->GetObjectID());
    // Leaves the loop at once, because the object the walk stands on has just been killed and must
    // not be asked for its successor.
    return;
  }
}

const JobHistory* CareerManager::GetJobHistoryForCareer(short careerId, bool partTime) const {
  (void)partTime;  // full-time and part-time entries alike
  for (const JobHistory& h : m_history)
    if (h.careerId == careerId) return &h;
  return nullptr;
}

// Gives the level at which a former career is taken up again: one lower after quitting or
// retiring, two lower after being fired, and not below 0. Fired at level 5 means 3, fired at level
// 1 means 0. A career without history, or one left by graduating, starts at 0.
short CareerManager::GetJobLevelIfJoiningCareer(short careerId, bool partTime) const {
  const JobHistory* h = GetJobHistoryForCareer(careerId, partTime);
  if (h == nullptr) return 0;
  int level = 0;
  switch (h->leaveType) {
    case kQuit:
      level = h->jobLevel - Data::cJobLevelDecreaseWhenQuit;
      break;
    case kRetired:
      level = h->jobLevel - Data::cJobLevelDecreaseWhenRetired;
      break;
    case kFired:
      level = h->jobLevel - Data::cJobLevelDecreaseWhenFired;
      break;
    default:
      return 0;
  }
  return static_cast<short>(std::max(level, 0));
}

void CareerManager::GetAvailableJobs(std::map<short, short>& jobs,
                                     std::map<short, short>& others) const {
  (void)others;
  const CareerDataManager* data = Careers();
  if (data == nullptr) return;
  const short fullTime = GetCareerID(false);
  for (int i = 0; i < data->GetNumCareers(); ++i) {
    const short careerId = data->GetCareerIDByIndex(i);
    // School is not a job to choose, and the present full-time career is no change. The part-time
    // career stays in the list.
    if (careerId == cSchoolCareerID || careerId == fullTime) continue;
    jobs[careerId] = GetJobLevelIfJoiningCareer(careerId, false);
  }
}

// Sets a new level and does all that a promotion or demotion brings. A level that is refused or
// the same as now changes nothing, except at school, where the same level goes through and follows
// the path of a rise.
void CareerManager::UpdateJobLevel(short level, bool partTime) {
  const short careerId = GetCareerID(partTime);
  const short current = GetJobLevel(partTime);
  const bool school = !partTime && careerId == cSchoolCareerID;
  if (careerId == cUnemployedCareerID || (level == current && !school) || level < 0 ||
      level > TopLevel(partTime))
    return;
  const JobFields& f = FieldsOf(partTime);
  SetJobLevel(partTime, level);
  // The meters and the excused flag start again at 0 for the new level. The pay raise is not in
  // this list and carries over.
  for (int i : {f.promotion, f.boss, f.coworker, f.excused}) SetField(i, 0);
  Jobs(partTime).raiseAsked = false;
  // Actions that can be done once per level become available again.
  Jobs(partTime).completedActions.clear();
  if (level < current) {
    // Counts the demotions since the last promotion, which sets the count back to 0.
    SetField(f.demotions, static_cast<short>(Field(f.demotions) + 1));
    AddTopic(kTopicDemoted);
  } else {
    SetField(f.demotions, 0);
    AddTopic(kTopicPromoted);
    if (Neighbor* boss = FindPerson(Jobs(partTime).boss)) {
      AddTopic(kTopicBoss, boss);
      // A boss who no longer outranks the person is replaced.
      CareerManager* bossCareer = boss->GetCareerManager();
      // After a rise to level 4 the boss has to be at level 5 or above, because
      // GetMinimumBossLevel reads the level set a few lines earlier.
      if (IsInPlayerHousehold() && level <= Data::cMaximumJobLevelWithBoss &&
          bossCareer != nullptr &&
          bossCareer->GetJobLevel(partTime) < GetMinimumBossLevel(partTime)) {
        // The old boss is taken off first because CheckBoss alone would keep a boss of equal
        // level; it drops only those below the person.
        SetBoss(0, careerId, partTime);
        CheckBoss(careerId, level, partTime);
      }
    }
    // Levels are stored from 0 and reported from 1, so the top level 9 goes out as 10.
    Notify(kWishPromoted, careerId, level + 1);
    for (const PromotionNotice& n : kPromotionNotices) {
      Neighborhood* town = GetNeighborhood();
      if (n.careerId != careerId || town == nullptr || m_record == nullptr) continue;
      Wishes::Notification notice{n.notice, m_record->GetID(), level + 1};
      town->NotifyFamily(m_record->GetFamily(), notice);
    }
    // A part-time job ends at level 2 and so does not get here.
    if (level == Data::cMaximumJobLevel) {
      Notify(kWishTopLevel, careerId);
      CheckTopCareers(careerId);
    }
  }
  const Job* job = GetCurrentJob(partTime);
  const int endHour = (CareerDataManager::GetStartHour(job, partTime) +
                       CareerDataManager::GetWorkDuration(job, partTime)) %
                      24;
  // A change of level during the shift or up to two hours before it frees the person from that
  // shift. The hour in which the shift ends is left out: at 17:00 a shift from 9 to 17 still
  // counts as running (-480 minutes), although there is nothing left to be excused from.
  if (job != nullptr &&
      CareerDataManager::GetMinutesUntilWork(job, partTime) <= Data::cMinutesUntilWorkWarning &&
      CareerDataManager::CurrentClock().hour != endHour)
    SetField(f.excused, 1);
}

// The careers whose top level the person (now or before) or a member of its household (its
// full-time job now, or before) reached: two of them are a town milestone.
void CareerManager::CheckTopCareers(short careerId) {
  // A playable person: one of a household, not a service person.
  if (m_record == nullptr || m_record->GetFamily() == nullptr || m_record->IsServiceNPC()) return;
  // Starts with the career just topped, so one more distinct career is enough for the milestone.
  std::vector<short> top = {careerId};
  auto add = [&](short id) {
    if (id != cUnemployedCareerID && std::find(top.begin(), top.end(), id) == top.end())
      top.push_back(id);
  };
  // Looks at full-time entries only, and at the level held when the job was left.
  auto addHistory = [&](const CareerManager& career) {
    for (const JobHistory& h : career.GetJobHistory())
      if (h.jobLevel == Data::cMaximumJobLevel && !h.partTime) add(h.careerId);
  };
  addHistory(*this);
  const Family* family = m_record->GetFamily();
  for (int i = 0; i < family->CountMembers(); ++i) {
    const FamilyMember* member = family->GetIndexedMember(i);
    const CareerManager* other = member != nullptr ? CareerOf(member->guid) : nullptr;
    // The person itself is passed over, since its present career is already in the list and its
    // history was added above.
    if (other == nullptr || other == this) continue;
    if (other->GetJobLevel(false) == Data::cMaximumJobLevel) add(other->GetCareerID(false));
    addHistory(*other);
  }
  if (top.size() >= 2)
    if (TownProgressionManager* town = GetTownProgressionManager())
      town->Notify(TownProgressionManager::kTwoTopCareers);
}

// A raise can be asked for once per level, because the flag is cleared by UpdateJobLevel. Pupils
// below young adult are refused.
bool CareerManager::IsRaiseAvailableWhenAskedFor(bool partTime) const {
  if (IsUnemployed(partTime)) return false;
  if (!partTime && IsInSchoolCareer() && m_record != nullptr && !m_record->IsYoungAdultOrAbove())
    return false;
  if (Jobs(partTime).raiseAsked) return false;
  // Whole-number division: a meter of 800 gives 80 and passes, 799 gives 79 and does not.
  return 100 * Field(FieldsOf(partTime).promotion) / Data::cMaximumPromotionMeter >=
         Data::cPromotionMeterPercentageForRaiseAskedFor;
}

// ---- Coworkers and boss ------------------------------------------------------------------------

void CareerManager::SetCoworkersAndBoss(short careerId, short level, bool partTime) {
  if (CareerDataManager* careers = Careers()) careers->CheckWorkers(careerId);
  if (!partTime && careerId == cSchoolCareerID) {
    CheckClassmates();
    CheckTeacher();
    return;
  }
  // Coworkers come before the boss, because ChooseBoss may turn a coworker into the boss and then
  // fills the gap.
  CheckCoworkers(careerId, partTime);
  CheckBoss(careerId, level, partTime);
}

// Drops coworkers who are gone and, for the player's household, tops the list up when fewer than
// two are left. The aim is drawn between the minimum and the maximum: with one coworker left and
// an aim of 3, two more are looked for. A search that finds nobody is not repeated, so the list
// can stay shorter.
void CareerManager::CheckCoworkers(short careerId, bool partTime) {
  RemoveInvalidCoworkers(partTime);
  if (!IsInPlayerHousehold()) return;
  const int current = static_cast<int>(Jobs(partTime).coworkers.size());
  if (current >= Data::cMinimumCoworkers) return;
  const int target = RandomUtil::GetInt(Data::cMinimumCoworkers, Data::cMaximumCoworkers);
  for (int i = current; i < target; ++i) ChooseCoworker(careerId, partTime);
}

// Gathers people who could be hired: young adults and older from other usable households who are
// not service persons.
std::vector<int32_t> CareerManager::OtherHouseholdCandidates(bool partTime) const {
  std::vector<int32_t> set;
  const Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return set;
  for (const FamilyImpl* family : town->GetFamilyList()) {
    if (family == nullptr || family->IsUnusableFamily() ||
        (m_record != nullptr && family == m_record->GetFamily()))
      continue;
    for (int i = 0; i < family->CountMembers(); ++i) {
      const FamilyMember* member = family->GetIndexedMember(i);
      const Neighbor* person = member != nullptr ? FindPerson(member->guid) : nullptr;
      if (person == nullptr || person == m_record || !person->IsYoungAdultOrAbove() ||
          person->IsServiceNPC())
        continue;
      const CareerManager* career = person->GetCareerManager();
      // Only a free slot of the same kind will do, since JoinCareer refuses a person who already
      // has a job in it.
      if (career != nullptr && career->IsUnemployed(partTime)) set.push_back(member->guid);
    }
  }
  return set;
}

// Tries three sources in turn and stops at the first that works: people already in the career,
// unemployed people of the town, and a newly created household. False means that all three failed.
bool CareerManager::ChooseCoworker(short careerId, bool partTime) {
  RemoveInvalidCoworkers(partTime);
  const bool school = !partTime && careerId == cSchoolCareerID;
  std::vector<int32_t> workers;
  if (CareerDataManager* careers = Careers()) careers->GetCareerWorkerList(careerId, workers);
  std::vector<int32_t> candidates;
  const int32_t myGuid = m_record != nullptr ? m_record->GetGUID() : 0;
  // Leaves out the person, its household, its boss and present coworkers. Because the boss is
  // among them, SetBoss has to be done before this is called to fill the place of a coworker who
  // became boss.
  for (int32_t guid : workers) {
    const Neighbor* person = FindPerson(guid);
    if (person == nullptr || guid == myGuid || SameHousehold(person, m_record) ||
        guid == Jobs(partTime).boss || IsCoworkerOf(guid, partTime))
      continue;
    // The school's worker list holds pupils and staff together; here only the adults qualify.
    if (school && !person->IsYoungAdultOrAbove()) continue;
    candidates.push_back(guid);
  }
  if (!candidates.empty()) {
    // PickIndex divides by the number of candidates, so the test for an empty list above is
    // required.
    AddCoworker(candidates[PickIndex(candidates.size())], partTime);
    return true;
  }
  if (ChooseCoworkerFromSet(OtherHouseholdCandidates(partTime), careerId, partTime)) return true;
  return CreateHouseholdFor(false, careerId, partTime);
}

// A household made by story progression gives the candidates when the town has none.
bool CareerManager::CreateHouseholdFor(bool boss, short careerId, bool partTime) {
  StoryProgression::StoryProgressionManager* story =
      StoryProgression::StoryProgressionManager::Instance();
  // The action stays owned here until the end of the method. If there is no story manager or no
  // such action, the cast below yields null and the method gives up.
  std::unique_ptr<StoryProgression::StoryAction> action(
      story != nullptr ? story->CreateAction("Create Household") : nullptr);
  auto* create = dynamic_cast<StoryProgression::CreateHousehold*>(action.get());
  if (create == nullptr || !create->IsValid()) return false;
  create->Execute();
  const Family* family = create->GetCreatedHousehold();
  if (family == nullptr) return false;
  std::vector<int32_t> set;
  // The new household may contain children or persons who already have a job, so its members are
  // filtered again before one is hired.
  for (int i = 0; i < family->CountMembers(); ++i) {
    const FamilyMember* member = family->GetIndexedMember(i);
    const Neighbor* person = member != nullptr ? FindPerson(member->guid) : nullptr;
    if (person != nullptr && person->IsYoungAdultOrAbove() && person->GetCareerManager() != nullptr &&
        person->GetCareerManager()->IsUnemployed(partTime))
      set.push_back(member->guid);
  }
  // Works on the set just gathered and does not come back here, so at most one household is made
  // for each call.
  return boss ? ChooseBossFromSet(set, careerId, partTime)
              : ChooseCoworkerFromSet(set, careerId, partTime);
}

// Hires a random person of the set for the career and links the two as coworkers. The set is
// passed by value because entries without a career manager are struck out until a usable one turns
// up or none is left.
bool CareerManager::ChooseCoworkerFromSet(std::vector<int32_t> set, short careerId,
                                          bool partTime) {
  const bool school = !partTime && careerId == cSchoolCareerID;
  while (!set.empty()) {
    const size_t i = PickIndex(set.size());
    CareerManager* other = CareerOf(set[i]);
    if (other == nullptr) {
      set.erase(set.begin() + static_cast<long>(i));
      continue;
    }
    // Adults hired for the school start at the top level, the level ChooseBoss asks of a teacher.
    // In other careers the level depends on the person's own history.
    const short level = school ? Data::cMaximumJobLevel
                               : other->GetJobLevelIfJoiningCareer(careerId, partTime);
    other->JoinCareer(careerId, level, partTime);
    AddCoworker(set[i], partTime);
    return true;
  }
  return false;
}

// Links both persons. This side writes its own list and SetCoworkerOf writes the other's without
// calling back, so the two do not call each other for ever. The person itself, an unknown person
// and a present coworker are ignored.
void CareerManager::AddCoworker(int32_t guid, bool partTime) {
  const int32_t myGuid = m_record != nullptr ? m_record->GetGUID() : 0;
  CareerManager* other = CareerOf(guid);
  if (guid == myGuid || other == nullptr || IsCoworkerOf(guid, partTime)) return;
  Jobs(partTime).coworkers.push_back(guid);
  other->SetCoworkerOf(myGuid, true, partTime);
}

// Clears this side first, so the entry goes even when the other person can no longer be found.
void CareerManager::RemoveCoworker(int32_t guid, bool partTime) {
  if (!IsCoworkerOf(guid, partTime)) return;
  EraseValue(Jobs(partTime).coworkers, guid);
  if (CareerManager* other = CareerOf(guid))
    other->SetCoworkerOf(m_record != nullptr ? m_record->GetGUID() : 0, false, partTime);
}

// Changes this side only. It is meant to be called from the other person's AddCoworker or
// RemoveCoworker; used alone it leaves a link with one end.
void CareerManager::SetCoworkerOf(int32_t guid, bool add, bool partTime) {
  std::vector<int32_t>& coworkers = Jobs(partTime).coworkers;
  if (!add) {
    EraseValue(coworkers, guid);
  } else if (!Contains(coworkers, guid)) {
    coworkers.push_back(guid);
  }
}

void CareerManager::RemoveInvalidCoworkers(bool partTime) {
  // A copy is walked because RemoveCoworker erases from the list itself.
  for (int32_t guid : std::vector<int32_t>(Jobs(partTime).coworkers))
    if (!Exists(guid)) RemoveCoworker(guid, partTime);
}

void CareerManager::RemoveAllCoworkers(bool partTime) {
  for (int32_t guid : std::vector<int32_t>(Jobs(partTime).coworkers)) RemoveCoworker(guid, partTime);
}

// One level above the person, or the same level at the top, where nobody can be higher: 5 for
// level 4, 9 for level 9, and 2 for part-time level 2.
short CareerManager::GetMinimumBossLevel(bool partTime) const {
  const short level = GetJobLevel(partTime);
  return level >= TopLevel(partTime) ? level : static_cast<short>(level + 1);
}

// Makes the boss fit the present state: removes one who is gone or ranks below the person, then
// finds a new one for the player's household. Since job is a reference into m_jobs, each test sees
// what SetBoss did before it.
void CareerManager::CheckBoss(short careerId, short level, bool partTime) {
  JobPeople& job = Jobs(partTime);
  if (job.boss != 0) {
    const CareerManager* boss = Exists(job.boss) ? CareerOf(job.boss) : nullptr;
    if (boss == nullptr || boss->GetJobLevel(partTime) < level) SetBoss(0, careerId, partTime);
  }
  if (level <= Data::cMaximumJobLevelWithBoss && IsInPlayerHousehold()) {
    if (job.boss == 0 || !Exists(job.boss)) ChooseBoss(careerId, partTime);
  } else if (job.boss != 0) {
    // Persons outside the player's household have no boss kept for them.
    SetBoss(0, careerId, partTime);
  }
  if (job.boss != 0)
    if (Socializing::RelationshipManager* relationships = GetRelationshipManager())
      if (Neighbor* boss = FindPerson(job.boss))
        if (Socializing::Relationship* r = relationships->GetRelationship(m_record, boss, true))
          r->UpdateLearnedInfoForBoss();
}

// Fills an empty boss slot and leaves a filled one alone. The order is the previous boss, someone
// of the career who ranks high enough, a coworker, an unemployed person of the town, and last a
// new household.
bool CareerManager::ChooseBoss(short careerId, bool partTime) {
  JobPeople& job = Jobs(partTime);
  if (job.boss != 0) return false;
  const bool school = !partTime && careerId == cSchoolCareerID;
  const short minimum = GetMinimumBossLevel(partTime);
  // Asks for a living person with this career in the same slot and a sufficient level, so a
  // full-time worker does not qualify as the boss of a part-time one.
  auto worksAbove = [&](int32_t guid) {
    const CareerManager* other = Exists(guid) ? CareerOf(guid) : nullptr;
    return other != nullptr && other->GetCareerID(partTime) == careerId &&
           other->GetJobLevel(partTime) >= minimum;
  };
  if (job.previousBoss != 0 && worksAbove(job.previousBoss)) {
    SetBoss(job.previousBoss, careerId, partTime);
    return true;
  }
  RemoveInvalidCoworkers(partTime);
  if (CareerDataManager* careers = Careers()) careers->CheckWorkers(careerId);
  // At school the general list is skipped; the teacher comes from the coworkers or is hired
  // further down.
  if (!school) {
    std::vector<int32_t> workers;
    if (CareerDataManager* careers = Careers()) careers->GetCareerWorkerList(careerId, workers);
    std::vector<int32_t> candidates;
    const int32_t myGuid = m_record != nullptr ? m_record->GetGUID() : 0;
    for (int32_t guid : workers) {
      const Neighbor* person = FindPerson(guid);
      // Coworkers are left out here because the loop further down takes them off the coworker list
      // when it promotes them.
      if (person == nullptr || guid == myGuid || SameHousehold(person, m_record) ||
          IsCoworkerOf(guid, partTime) || !worksAbove(guid))
        continue;
      candidates.push_back(guid);
    }
    if (!candidates.empty()) {
      SetBoss(candidates[PickIndex(candidates.size())], careerId, partTime);
      return true;
    }
  }
  for (int32_t guid : job.coworkers) {
    const Neighbor* person = Exists(guid) ? FindPerson(guid) : nullptr;
    const CareerManager* other = person != nullptr ? person->GetCareerManager() : nullptr;
    if (other == nullptr) continue;
    const bool qualifies =
        school ? person->IsYoungAdultOrAbove() && other->GetJobLevel(partTime) == Data::cMaximumJobLevel
               : other->GetJobLevel(partTime) >= minimum;
    if (!qualifies) continue;
    // The coworker link goes first, then the boss is set, then the free place is filled.
    // ChooseCoworker compares with the boss field, so the new boss cannot be picked again as
    // coworker. These calls change the list the loop walks, which is why the method must return
    // here.
    RemoveCoworker(guid, partTime);
    SetBoss(guid, careerId, partTime);
    ChooseCoworker(careerId, partTime);
    return true;
  }
  if (ChooseBossFromSet(OtherHouseholdCandidates(partTime), careerId, partTime)) return true;
  return CreateHouseholdFor(true, careerId, partTime);
}

bool CareerManager::ChooseBossFromSet(std::vector<int32_t> set, short careerId, bool partTime) {
  const bool school = !partTime && careerId == cSchoolCareerID;
  while (!set.empty()) {
    const size_t i = PickIndex(set.size());
    CareerManager* other = CareerOf(set[i]);
    if (other == nullptr) {
      set.erase(set.begin() + static_cast<long>(i));
      continue;
    }
    // The recruit joins at the lowest level that makes a boss, 5 for a person at level 4, or at
    // the top level for a teacher.
    other->JoinCareer(careerId, school ? Data::cMaximumJobLevel : GetMinimumBossLevel(partTime),
                      partTime);
    SetBoss(set[i], careerId, partTime);
    return true;
  }
  return false;
}

// Changes the boss and the lists of subordinates on both sides; GUID 0 takes the boss away. Naming
// the present boss or the person itself does nothing.
void CareerManager::SetBoss(int32_t guid, short careerId, bool partTime) {
  JobPeople& job = Jobs(partTime);
  const int32_t myGuid = m_record != nullptr ? m_record->GetGUID() : 0;
  if ((guid != 0 && guid == myGuid) || guid == job.boss) return;
  if (job.boss != 0) {
    if (CareerManager* old = CareerOf(job.boss)) {
      old->SetBossOf(myGuid, false, partTime);
      // Remembered so that ChooseBoss can bring this person back later. If the old boss can no
      // longer be found, the earlier value stays.
      job.previousBoss = job.boss;
    }
  }
  job.boss = guid;
  Neighbor* boss = FindPerson(guid);
  // This is where the call ends for GUID 0, after the old link has been cleared.
  if (boss == nullptr) return;
  if (Socializing::RelationshipManager* relationships = GetRelationshipManager())
    if (Socializing::Relationship* r = relationships->GetRelationship(m_record, boss, true))
      r->MakeAcquaintances();
  CareerManager* bossCareer = boss->GetCareerManager();
  // The boss lists this person as subordinate only if it holds the same career in the same slot. A
  // recruit therefore has to join before SetBoss is called, as ChooseBossFromSet does.
  if (bossCareer != nullptr && bossCareer->GetCareerID(partTime) == careerId) {
    bossCareer->SetBossOf(myGuid, true, partTime);
    if (job.previousBoss == guid) job.previousBoss = 0;
  }
}

// The boss's side of the link, written by SetBoss of the subordinate. Like SetCoworkerOf it does
// not call back.
void CareerManager::SetBossOf(int32_t guid, bool add, bool partTime) {
  std::vector<int32_t>& subordinates = Jobs(partTime).subordinates;
  if (!add) {
    EraseValue(subordinates, guid);
  } else if (!Contains(subordinates, guid)) {
    subordinates.push_back(guid);
  }
}

// ---- The work day ------------------------------------------------------------------------------

void CareerManager::Update() {
  ++m_updates;
  m_carPool->Update();
  for (std::unique_ptr<CarPool>& pool : m_carPools)
    if (pool != nullptr) pool->Update();
  Moodlets::MoodletManager* moodlets = m_record != nullptr ? m_record->GetMoodletManager() : nullptr;
  if (moodlets != nullptr) {
    const CareerDataManager* careers = Careers();
    if (!IsUnemployed() && !m_record->IsChildOrBelow() && careers != nullptr) {
      const bool at = IsAtWork();
      const bool should = careers->ShouldBeAtWork(m_record);
      // Being away during a shift brings this moodlet only to persons with the trait, and it is
      // added again on each update while they are away.
      if (m_record->HasTrait(kTraitMissesWork) && should && !at)
        moodlets->AddElement(Moodlets::MoodletNames(kMoodletMissingWork),
                             Moodlets::Origin(kOriginMissingWork));
      if (m_record->HasTrait(kTraitWorkaholic)) {
        // The two workaholic moodlets exclude each other: away during the shift gives one, at work
        // during the shift the other, and outside the shift both are removed.
        if (should && !at)
          moodlets->AddElement(Moodlets::MoodletNames(kMoodletWorkaholicAway),
                               Moodlets::Origin(kOriginWorkaholicAway));
        else
          moodlets->RemoveElement(Moodlets::MoodletNames(kMoodletWorkaholicAway));
        if (should && at)
          moodlets->AddElement(Moodlets::MoodletNames(kMoodletWorkaholicAtWork),
                               Moodlets::Origin(kOriginMissingWork));
        else
          moodlets->RemoveElement(Moodlets::MoodletNames(kMoodletWorkaholicAtWork));
      }
    } else {
      // A person who lost the job or has none would otherwise keep the moodlets of its last shift.
      moodlets->RemoveElement(Moodlets::MoodletNames(kMoodletWorkaholicAway));
      moodlets->RemoveElement(Moodlets::MoodletNames(kMoodletWorkaholicAtWork));
    }
  }
  // The countdown is in ticks, one per call. It stops at 0 and waits there until
  // CheckMotivesAtWork serves the meal and sets it to -1.
  if (m_mealCountdown > 0) --m_mealCountdown;
}

// Makes each job's next shift count as not yet worked. At midnight a 9:00 shift is 540 minutes
// away, so its fields are cleared; a shift that began at 22:00 gives -120 and is left alone.
void CareerManager::NewDay() {
  for (bool partTime : {false, true}) {
    const Job* job = GetCurrentJob(partTime);
    // A shift that runs over midnight keeps its day's fields until it ends.
    if (job == nullptr || CareerDataManager::GetMinutesUntilWork(job, partTime) <= 0) continue;
    SetField(FieldsOf(partTime).arrived, 0);
    SetField(FieldsOf(partTime).excused, 0);
  }
}

void CareerManager::ReportWorkDay(bool start, bool partTime) {
  // The leading colons are needed, because the method of the same name hides the global function.
  if (m_record != nullptr) ::ReportWorkDay(*m_record, start, GetCareerID(partTime));
}

void CareerManager::SignalCarpoolEntered() {
  ++m_carpoolEntries;
  for (std::unique_ptr<CarPool>& pool : m_carPools)
    if (pool != nullptr) pool->OnEnterCarpool();
}

bool CareerManager::IsCarpoolSent() const {
  for (const std::unique_ptr<CarPool>& pool : m_carPools)
    if (pool != nullptr && pool->IsSent()) return true;
  return false;
}

bool CareerManager::HasCarpoolBeenNotified() const {
  for (const std::unique_ptr<CarPool>& pool : m_carPools)
    if (pool != nullptr && pool->HasBeenNotified()) return true;
  return false;
}

bool CareerManager::IsExcusedToday(bool partTime) const {
  return Field(FieldsOf(partTime).excused) == 1;
}

// Gives the workplace the person should set off for now, or 0 to stay. The full-time job is looked
// at first; if it is excused, worked already or too far off, the part-time job gets its turn. A
// shift already running has negative minutes and passes the time test, so a late person still
// goes.
int32_t CareerManager::GetWorkplaceToGoTo() const {
  const CareerDataManager* careers = Careers();
  if (careers == nullptr || m_record == nullptr || IsAtWork() || m_record->IsOnMaternityLeave())
    return 0;
  for (bool partTime : {false, true}) {
    const Job* job = GetCurrentJob(partTime);
    // A shift is worked once a day: excused, or arrived today already, the person stays.
    if (job == nullptr || Field(FieldsOf(partTime).excused) != 0 ||
        Field(FieldsOf(partTime).arrived) != 0)
      continue;
    if (CareerDataManager::GetMinutesUntilWork(job, partTime) >
        CareerDataManager::cMinutesBeforeWorkEnterRabbitHole)
      continue;
    const Career* career = careers->GetCareerByID(GetCareerID(partTime));
    if (career != nullptr && career->workplaceGuid != 0) return career->workplaceGuid;
  }
  return 0;
}

// Returns the shift's own state to its start. The detention countdown becomes -1 for none, because
// 0 would mean that detention has just ended.
void CareerManager::ResetWorkVariables() {
  m_actionScreenShown = false;
  m_workDayOver = false;
  ClearAction();
  m_detentionCountdown = -1;
  m_coworkersSetUpToday = false;
}

// Does not touch the person-data field kActionRunning, so a caller that ends an action has to
// clear that itself.
void CareerManager::ClearAction() {
  m_actionEndTick = 0;
  m_actionLength = 0;
  m_currentAction = -1;
}

namespace {

void WorkDayOverCallback(Neighbor* record) {
  if (WishesManager* wishes = record != nullptr ? record->GetWishesManager() : nullptr)
    wishes->WorkOrSchoolDayOverCb();
}

void SetSelectedSpeed(cSimulator::TukSpeed speed) {
  if (cSimulator* simulator = GetSimulator()) simulator->SetSpeed(speed);
}

// Without a simulator the time is 0.
int Ticks() {
  const cSimulator* simulator = GetSimulator();
  return simulator != nullptr ? simulator->GetTicks() : 0;
}

// The context is the manager that asked the question in AtWorkUpdate, so that manager has to exist
// until the answer comes.
void StayLateAnswer(void* context, int answer) {
  static_cast<CareerManager*>(context)->StayAtWorkLateDialogCallback(answer);
}

}  // namespace

// One step of the shift. The result is 0 when the person is not or no longer at work, 1 when the
// shift or the detention ended in this very call, and 2 while the person stays.
int CareerManager::AtWorkUpdate() {
  // The flag is set by CareerActionCancel or EndWorkLate between two steps; the day is wound up
  // here on the next one.
  if (m_workDayOver) {
    WorkDayOverCallback(m_record);
    ResetWorkVariables();
    return 0;
  }
  // Once the shift is over the clock no longer shows which job is being worked, so for a person
  // who stays late the flag of the part-time job decides.
  const bool partTime = IsWorkingPartTimeJob() || IsStayingAfterWork(true);
  const Job* job = GetCurrentJob(partTime);
  if (job == nullptr || !IsAtWork() || m_record == nullptr || m_record->IsOnMaternityLeave()) {
    ResetWorkVariables();
    return 0;
  }
  const JobFields& f = FieldsOf(partTime);
  // Far from the next shift means that this one is over: at 17:01 a 9:00 to 17:00 job is 959
  // minutes from its next start, well above the limit. Staying late and detention are the two
  // reasons to be here all the same.
  if (!IsStayingAfterWork() && !IsInDetention() &&
      CareerDataManager::GetMinutesUntilWork(job, partTime) >
          CareerDataManager::cMinutesBeforeWorkEnterRabbitHole) {
    ResetWorkVariables();
    return 0;
  }
  // Done once a shift; ResetWorkVariables clears the flag when the day ends.
  if (!m_coworkersSetUpToday) {
    SetCoworkersAndBoss(GetCareerID(partTime), GetJobLevel(partTime), partTime);
    m_coworkersSetUpToday = true;
  }
  CheckMotivesAtWork();
  // The first step of a shift. The arrived field also keeps GetWorkplaceToGoTo from sending the
  // person a second time that day.
  if (Field(f.arrived) == 0) {
    m_mealCountdown = CareerDataManager::GetMealTimeTicks(job, partTime);
    SetField(f.arrived, 1);
    Notify(kWishArrivedAtWork, GetCareerID(partTime));
    ReportWorkDay(true, partTime);
  }
  GameFlowService* flow = GetGameFlowService();
  const bool selected = IsSelectedPerson();
  if (selected && !m_actionScreenShown) {
    cXObject* person = m_record->GetPersonObject();
    if (person != nullptr && GetHouseholdService()->IsCurrentActionCancelled(person)) {
      KickOutFromWork();
      // Answers 2 although the person is leaving: the cancel marks the day as over, and the next
      // call deals with it.
      return 2;
    }
    if (!flow->IsTutorialPlayed(kCareerTutorial)) {
      flow->ShowTutorial(kCareerTutorial, kCareerTutorialName);
    } else if (flow->IsMessageQueueIdle()) {
      SpawnCareerActionUI(partTime);
      if (IsInDetention()) flow->NotifyCareerAction(GameFlowService::kCareerInDetention);
      // Set only when the screen was really asked for, so a running tutorial or a busy message
      // queue just delays it to a later step.
      m_actionScreenShown = true;
    }
  } else if (!selected) {
    // Lets the screen open again when the player comes back to this person.
    m_actionScreenShown = false;
  }
  if (IsInDetention()) {
    // During detention the method returns before any action is chosen or completed. The countdown
    // is tested for exactly 0, so -1 does not end anything.
    if (m_detentionCountdown > 0) --m_detentionCountdown;
    if (m_detentionCountdown == 0) {
      ResetWorkVariables();
      if (selected) flow->NotifyCareerAction(GameFlowService::kCareerWorkDayOver);
      WorkDayOverCallback(m_record);
      return 1;
    }
    return 2;
  }
  const WorkClock clock = CareerDataManager::CurrentClock();
  const int endHour = (CareerDataManager::GetStartHour(job, partTime) +
                       CareerDataManager::GetWorkDuration(job, partTime)) %
                      24;
  // The end is noticed only in the first minute of the end hour. If no step falls into it, the
  // test on the minutes until work above ends the day.
  if (clock.hour == endHour && clock.minute == 0 && !IsStayingAfterWork()) {
    if (IsActionInProgress() && selected) {
      // Set before the player has answered, so that the steps in between neither end the day nor
      // ask again. A no goes to EndWorkLate, which clears the flag.
      SetField(FieldsOf(IsWorkingPartTimeJob()).stayingLate, 1);
      flow->ShowYesNoQuestion(kEndOfWorkDayText, &StayLateAnswer, this);
      return 2;
    }
    // A pupil who earned detention stays at school for it.
    if (!partTime && ShouldGetDetentionToday()) {
      // Starts the detention countdown, and the day is not reported as over yet.
      GetDetention();
      return 2;
    }
    if (selected) {
      SetSelectedSpeed(cSimulator::kSpeedNormal);
      flow->NotifyCareerAction(GameFlowService::kCareerWorkDayOver);
    }
    ReportWorkDay(false, partTime);
    ResetWorkVariables();
    SetField(kActionRunning, 0);
    WorkDayOverCallback(m_record);
    return 1;
  }
  // The selected person is left to the player unless the player's person acts on its own.
  if ((!selected || flow->IsPlayerInteractorAutonomous()) && !IsActionInProgress())
    ChooseAutonomousTukActions(job);
  if (IsActionInProgress() && m_actionEndTick <= Ticks())
    ActionCompleted(job, CareerDataManager::GetAction(job, m_currentAction), partTime);
  return 2;
}

// Picks an action by character. Workaholic or driven persons take action 2, easy-going, carefree
// or work-shy ones 0 or 1, and all others 0, 2 or 3, since a 1 is drawn again.
void CareerManager::ChooseAutonomousTukActions(const Job* job) {
  if (job == nullptr || IsActionInProgress() || m_record == nullptr) return;
  int index = 0;
  if (m_record->HasTrait(kTraitWorkaholic) || m_record->HasTrait(kTraitDriven)) {
    index = 2;
  } else if (m_record->HasTrait(kTraitEasyGoing) || m_record->HasTrait(kTraitCarefree) ||
             m_record->HasTrait(kTraitMissesWork)) {
    index = clib::rand() % 2;
  } else {
    do {
      index = clib::rand() % 4;
    } while (index == 1);
  }
  if (IsSelectedPerson()) {
    // For the selected person the choice goes through the action screen instead of being started
    // here.
    GetGameFlowService()->OfferCareerAction(static_cast<short>(index));
    return;
  }
  // A locked or finished action is refused there, and then the next step chooses again.
  CareerActionAccept(static_cast<short>(index));
}

// Starts an action of the present shift. It refuses an index outside the job's actions, a second
// action at the same time, and an action that is locked or was already done at this level. The end
// is fixed as a tick, which AtWorkUpdate compares with the time.
bool CareerManager::CareerActionAccept(short index) {
  const bool partTime = IsWorkingPartTimeJob();
  const Job* job = GetCurrentJob(partTime);
  if (job == nullptr || index < 0 || index >= CareerDataManager::GetNumActions(job) ||
      IsActionInProgress() || !IsAtWork() || !IsActionValid(index, partTime))
    return false;
  m_currentAction = index;
  m_actionLength = CareerDataManager::GetCareerActionTicks(CareerDataManager::GetAction(job, index));
  m_actionEndTick = Ticks() + m_actionLength;
  if (IsSelectedPerson()) SetSelectedSpeed(cSimulator::kSpeedFastest);
  SetField(kActionRunning, 1);
  return true;
}

// Has three meanings: while staying late it ends the day, with an action running it drops only
// that action, and otherwise it marks the day as over. Leaving in the middle of an action
// therefore takes two calls, as in KickOutFromWork.
bool CareerManager::CareerActionCancel() {
  if (!IsAtWork()) return false;
  if (IsStayingAfterWork()) {
    EndWorkLate(true);
  } else if (IsActionInProgress()) {
    ClearAction();
    if (IsSelectedPerson()) SetSelectedSpeed(cSimulator::kSpeedNormal);
    SetField(kActionRunning, 0);
  } else {
    m_workDayOver = true;
  }
  return true;
}

// Runs from 0 to 1: with a length of 200 ticks and 50 left it is 0.75. Without an action it is 1,
// which also avoids a division by a length of 0.
float CareerManager::GetCareerActionProgress() const {
  if (!IsActionInProgress() || m_actionLength <= 0) return 1.0f;
  return 1.0f - float(m_actionEndTick - Ticks()) / float(m_actionLength);
}

// An action is open when it was not already used up at this level and both meters are high enough.
// UpdateJobLevel empties the list of used actions.
bool CareerManager::IsActionValid(int index, bool partTime) const {
  if (GetCurrentJob(partTime) == nullptr) return false;
  const std::vector<short>& done = Jobs(partTime).completedActions;
  if (std::find(done.begin(), done.end(), static_cast<short>(index)) != done.end()) return false;
  return IsActionUnlocked(index, partTime);
}

bool CareerManager::IsActionUnlocked(int index, bool partTime) const {
  return IsActionUnlocked(CareerDataManager::GetAction(GetCurrentJob(partTime), index), partTime);
}

// Both meters must reach their minimum; one high meter does not make up for the other.
bool CareerManager::IsActionUnlocked(const CareerAction* action, bool partTime) const {
  if (action == nullptr) return false;
  return Field(FieldsOf(partTime).boss) >= action->minBossMeter &&
         Field(FieldsOf(partTime).coworker) >= action->minCoworkerMeter;
}

// Books the results, reports newly opened actions and ends the action. The old meter values are
// read before the booking, because only the comparison shows what has just been unlocked.
void CareerManager::ActionCompleted(const Job* job, const CareerAction* action, bool partTime) {
  if (action == nullptr) {
    ClearAction();
    SetField(kActionRunning, 0);
    return;
  }
  const JobFields& f = FieldsOf(partTime);
  const short oldBoss = Field(f.boss);
  const short oldCoworker = Field(f.coworker);
  UpdateNeighborDataFromCompletedAction(action, partTime);
  // Kept in a local, as ClearAction sets the member to -1 further down.
  const short index = m_currentAction;
  if (action->repeatable == 0) {
    std::vector<short>& done = Jobs(partTime).completedActions;
    if (std::find(done.begin(), done.end(), index) == done.end()) done.push_back(index);
  }
  const bool selected = IsSelectedPerson();
  GameFlowService* flow = GetGameFlowService();
  for (int i = 0; i < CareerDataManager::GetNumActions(job); ++i) {
    const CareerAction* other = CareerDataManager::GetAction(job, i);
    // Locked before and valid now means that this action opened it. The loop stops at the first
    // such action, so one notice is given even if several opened.
    const bool wasLocked = other->minBossMeter > oldBoss || other->minCoworkerMeter > oldCoworker;
    if (!wasLocked || !IsActionValid(i, partTime)) continue;
    if (selected && flow->HasCareerActionScreen())
      flow->NotifyCareerAction(GameFlowService::kCareerActionUnlocked);
    break;
  }
  // School has no such bonus. Elsewhere the test is repeated after each action, so the tree is
  // called again for every action that ends with the meter at or above the goal.
  if (Field(f.promotion) >= Field(f.dailyGoal) && !IsInSchoolCareer())
    CallJobControllerTree(Data::cPromotionMeterBonusTreeName, {});
  ClearAction();
  if (selected) {
    flow->NotifyCareerAction(GameFlowService::kCareerActionCompleted);
    SetSelectedSpeed(cSimulator::kSpeedNormal);
  }
  SetField(kActionRunning, 0);
  // Somebody who stayed late did so to finish this action, so the day ends with it.
  if (IsStayingAfterWork()) EndWorkLate(true);
}

void CareerManager::UpdateNeighborDataFromCompletedAction(const CareerAction* action,
                                                          bool partTime) {
  if (action == nullptr || m_record == nullptr) return;
  const JobFields& f = FieldsOf(partTime);
  const LifetimeRewardManager* rewards = m_record->GetLifetimeRewardManager();
  const bool steady = rewards != nullptr && rewards->HasLifetimeReward(kRewardSteadyPerformer);
  const bool team = rewards != nullptr && rewards->HasLifetimeReward(kRewardTeamPlayer);
  // With this reward a loss of performance is left out altogether, while a gain is booked as
  // usual.
  if (!(steady && action->performanceDelta <= 0))
    UpdateJobMeter(f.promotion, action->performanceDelta, Data::cMinimumPromotionMeter,
                   Data::cMaximumPromotionMeter);
  if (!(steady && action->bossDelta <= 0))
    UpdateJobMeter(f.boss, action->bossDelta, Data::cMinimumBossCoworkerMeter,
                   Data::cMaximumBossCoworkerMeter);
  int coworker = action->coworkerDelta;
  if (team) coworker = static_cast<int>(float(coworker) * kTeamPlayerFactor);
  UpdateJobMeter(f.coworker, coworker, Data::cMinimumBossCoworkerMeter,
                 Data::cMaximumBossCoworkerMeter);
  UpdateBossCoworkerRelationships(action, partTime);
  // Motives change only while the person has an object in the world.
  if (m_record->GetPersonObject() != nullptr)
    for (int i = 0; i < 4; ++i) UpdateMotive(kActionMotives[i], action->motiveDeltas[i]);
  UpdateSkillsFromCompletedAction(action, partTime);
}

void CareerManager::UpdateJobMeter(int field, int delta, int min, int max) {
  // The sum is made in int and limited before it is narrowed, so it cannot wrap: a promotion meter
  // of 990 with 20 more stays at 1000.
  SetField(field, static_cast<short>(std::clamp(Field(field) + delta, min, max)));
}

void CareerManager::UpdateMotive(uint32_t kind, int delta) {
  CommodityManager* motives = m_record != nullptr ? m_record->GetCommodityManager() : nullptr;
  if (motives == nullptr) return;
  // Motives lie between -100 and 100, so 95 with 10 more gives 100.
  const float target =
      std::clamp(motives->GetCommodity(CommodityKind(kind)) + float(delta), -100.0f, 100.0f);
  motives->UpdateCommodity(CommodityKind(kind), target, false);
}

// Passes 30 percent of the action's boss and coworker points on to the liking: 10 points become 3.
// The coworker points go to each coworker in full and are not divided among them.
void CareerManager::UpdateBossCoworkerRelationships(const CareerAction* action, bool partTime) {
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  if (action == nullptr || relationships == nullptr || m_record == nullptr) return;
  const LifetimeRewardManager* rewards = m_record->GetLifetimeRewardManager();
  const bool steady = rewards != nullptr && rewards->HasLifetimeReward(kRewardSteadyPerformer);
  const bool team = rewards != nullptr && rewards->HasLifetimeReward(kRewardTeamPlayer);
  const float share = Data::cPercentOfBossCoworkerScoresForLikingUpdate;
  if (action->bossDelta != 0 && !(steady && action->bossDelta <= 0)) {
    if (Neighbor* boss = FindPerson(Jobs(partTime).boss))
      if (Socializing::Relationship* r = relationships->GetRelationship(m_record, boss, true))
        r->GetLTR()->UpdateLiking(float(action->bossDelta) * share);
  }
  if (action->coworkerDelta != 0) {
    for (int32_t guid : Jobs(partTime).coworkers) {
      Neighbor* coworker = FindPerson(guid);
      Socializing::Relationship* r =
          coworker != nullptr ? relationships->GetRelationship(m_record, coworker, true) : nullptr;
      if (r == nullptr) continue;
      float change = float(action->coworkerDelta) * share;
      if (change > 0.0f && team) change *= kTeamPlayerFactor;
      r->GetLTR()->UpdateLiking(change);
    }
  }
}

// An action can name two skills. The level reached in the first changes the promotion meter; the
// second is trained by the action.
void CareerManager::UpdateSkillsFromCompletedAction(const CareerAction* action, bool partTime) {
  Skills::SkillManager* skills = m_record != nullptr ? m_record->GetSkillManager() : nullptr;
  if (action == nullptr || skills == nullptr) return;
  int skill = 0;
  if (action->bonusSkillName &&
      CareerDataManager::GetSkillFromName(action->bonusSkillName.get(), &skill)) {
    // A skill level outside the table's 0 to 10 gives no bonus.
    const int bonus = CareerDataManager::SkillBonus(
        GetJobLevel(partTime), skills->GetCurrentLevel(Skills::SkillNames(skill)));
    const CareerDataManager* careers = Careers();
    // A penalty counts only when the skill belongs to the person's career, while a bonus of 0 or
    // more is booked for any skill.
    if (bonus >= 0 ||
        (careers != nullptr && careers->IsSkillRelatedToCareer(GetCareerID(partTime), skill))) {
      const int field = FieldsOf(partTime).promotion;
      // The limits are those of a short, so that the cast does not change the value.
      SetField(field, static_cast<short>(std::clamp(Field(field) + bonus, -32768, 32767)));
    }
  }
  if (action->trainedSkillName &&
      CareerDataManager::GetSkillFromName(action->trainedSkillName.get(), &skill))
    skills->AddSkillPoints(Skills::SkillNames(skill), float(int(action->skillPoints)), false, true);
}

void CareerManager::CheckMotivesAtWork() {
  if (m_record == nullptr) return;
  CommodityManager* motives = m_record->GetCommodityManager();
  // The meal comes once a shift. At 0 the hunger motive is filled if the person has one of the
  // hunger moodlets, and then the countdown goes to -1 whether it was needed or not.
  if (m_mealCountdown == 0) {
    for (int moodlet : kHungerMoodlets) {
      if (!m_record->HasMoodlet(moodlet)) continue;
      if (motives != nullptr) motives->SetCommodity(CommodityKind(kMotiveHunger), 100.0f);
      break;
    }
    m_mealCountdown = -1;
  }
  // Unlike the meal, this is looked at on every step, so the need is met as soon as its moodlet
  // appears.
  for (int moodlet : kBladderMoodlets) {
    if (!m_record->HasMoodlet(moodlet)) continue;
    if (motives != nullptr) motives->SetCommodity(CommodityKind(kMotiveBladder), 100.0f);
    break;
  }
  if (!m_record->IsChildOrBelow() && motives != nullptr &&
      motives->GetCommodity(CommodityKind(kMotiveFun)) <= -50.0f)
    if (Moodlets::MoodletManager* moodlets = m_record->GetMoodletManager())
      moodlets->AddElement(Moodlets::MoodletNames(kMoodletBoredAtWork),
                           Moodlets::Origin(kOriginBoredAtWork));
}

void CareerManager::StayAtWorkLateDialogCallback(int answer) {
  if (answer == kStayLateYes) {
    SetField(FieldsOf(IsWorkingPartTimeJob()).stayingLate, 1);
    return;
  }
  EndWorkLate(true);
}

// Ends the day of a person who stayed late. The day is first marked as over and the mark is taken
// back for a pupil with detention, because the notice to the action screen below depends on it.
void CareerManager::EndWorkLate(bool callTree) {
  m_workDayOver = true;
  // A pupil due for detention stays: the day goes on until the detention ends.
  if (IsInSchoolCareer() && ShouldGetDetentionToday()) {
    ClearAction();
    GetDetention();
    m_workDayOver = false;
  }
  if (IsSelectedPerson()) {
    SetSelectedSpeed(cSimulator::kSpeedNormal);
    GameFlowService* flow = GetGameFlowService();
    if (m_workDayOver && flow->HasCareerActionScreen())
      flow->NotifyCareerAction(GameFlowService::kCareerWorkDayOver);
  }
  // The tree call and the report both ask whether the person is staying late at the part-time job,
  // so they must come before the flags are cleared.
  if (callTree) CallEndWorkDayTree();
  ReportWorkDay(false, IsStayingAfterWork(true));
  SetField(FieldsOf(false).stayingLate, 0);
  SetField(FieldsOf(true).stayingLate, 0);
  SetField(kActionRunning, 0);
}

void CareerManager::CallEndWorkDayTree() {
  const cXObject* person = m_record != nullptr ? m_record->GetPersonObject() : nullptr;
  const short partTime =
      IsStayingAfterWork() ? short(IsStayingAfterWork(true)) : short(IsWorkingPartTimeJob());
  CallJobControllerTree(Data::cEndOfWorkdayTreeName,
                        {person != nullptr ? person->GetObjectID() : short(0), partTime});
}

void CareerManager::KickOutFromWork() {
  ++m_kickOuts;
  if (!IsAtWork()) return;
  // The first cancel drops a running action and the second ends the day. A person staying late is
  // spared the first, since there a single cancel already ends the day.
  if (IsActionInProgress() && !IsStayingAfterWork()) CareerActionCancel();
  CareerActionCancel();
  if (IsSelectedPerson())
    GetGameFlowService()->NotifyCareerAction(GameFlowService::kCareerWorkDayOver);
}

void CareerManager::SpawnCareerActionUI(bool partTime) {
  GameFlowService* flow = GetGameFlowService();
  if (!flow->HasCareerActionScreen()) return;
  flow->StartCareerAction(this, GetCareerID(partTime), GetJobLevel(partTime), partTime);
}

// ---- The job controller ------------------------------------------------------------------------

bool CareerManager::CallJobControllerTree(const char* treeName,
                                          const std::vector<short>& parameters) {
  const ObjectModule* objects = GetObjectModule();
  cXObject* controller =
      objects != nullptr ? objects->GetObjectByGUID(int(Data::cJobControllerGUID)) : nullptr;
  cXObject* person = m_record != nullptr ? m_record->GetPersonObject() : nullptr;
  // Both the controller object and the person's object must be in the world; otherwise nothing
  // runs and the answer is false.
  if (controller == nullptr || person == nullptr) return false;
  short words[4] = {};
  // A tree takes four words. Missing parameters are 0, and any beyond the fourth are dropped.
  for (size_t i = 0; i < parameters.size() && i < 4; ++i) words[i] = parameters[i];
  return person->RunTree(controller->GetBehavior(), controller->GetObjectID(), treeName, words);
}

void CareerManager::PayPension() {
  ++m_pensionsPaid;
  CallJobControllerTree(Data::cPayPensionTreeName, {});
}

// ---- School grades and the career selection ----------------------------------------------------

short CareerManager::JobPayAdjustmentFromSchool(int level) {
  // A level outside the table's ten adjusts nothing.
  if (level < 0 || level >= int(std::size(Data::cJobPayAdjustmentFromSchool))) return 0;
  // Level 0 costs 10 an hour, level 4 changes nothing and level 9 adds 25.
  return Data::cJobPayAdjustmentFromSchool[level];
}

bool CareerManager::IsPupil() const { return GetCareerID(false) == cSchoolCareerID; }

void CareerManager::NotifyHousehold(uint32_t event) {
  Neighborhood* town = GetNeighborhood();
  if (town == nullptr || m_record == nullptr) return;
  Wishes::Notification notice{event, m_record->GetID(), 0};
  town->NotifyFamily(m_record->GetFamily(), notice);
}

// Records the day's grade and sends out everything that follows from it. Grades count upwards from
// 0 for the best, so a smaller number is a better grade in all comparisons below.
void CareerManager::AddSchoolGrade(unsigned char grade) {
  m_grades.push_back(static_cast<int8_t>(grade));
  Moodlets::MoodletManager* moodlets = m_record != nullptr ? m_record->GetMoodletManager() : nullptr;
  if (grade == kGradeA) {
    Notify(kWishGradeA, 0);
    NotifyHousehold(kHouseholdGradeA);
  } else if (grade == kGradeF) {
    NotifyHousehold(kHouseholdGradeF);
  }
  const size_t n = m_grades.size();
  if (n >= 2) {
    const int8_t previous = m_grades[n - 2];
    // Yesterday 3 and today 1 is an improvement; the other way round it is a decline. Equal grades
    // send neither wish.
    if (previous > m_grades[n - 1]) Notify(kWishGradeBetter, 0);
    if (previous < m_grades[n - 1]) Notify(kWishGradeWorse, 0);
  }
  // Means a grade that had improved and fell back at once, such as 3, then 1, then 2.
  if (n >= 3 && m_grades[n - 3] > m_grades[n - 2] && m_grades[n - 2] < m_grades[n - 1])
    NotifyHousehold(kHouseholdGradeSlipped);
  // Asked after the grade was added, so today's grade counts. The question can add a topic of its
  // own, so it should be asked once per grade.
  if (ShouldGetHonorRollToday()) {
    if (moodlets != nullptr)
      moodlets->AddElement(Moodlets::MoodletNames(kMoodletHonorRoll), Moodlets::Origin(kOriginHonorRoll));
    CallJobControllerTree("School - Honor Roll", {});
    const short rolls = short(Field(kHonorRollsInARow) + 1);
    if (rolls == 1) {
      Notify(kWishFirstHonorRoll, 0);
      NotifyHousehold(kHouseholdHonorRoll);
    } else {
      // From the second honor roll in a row the wish carries the length of the row; a day without
      // one sets it back to 0.
      Notify(kWishHonorRollAgain, 0, rolls);
    }
    SetField(kHonorRollsInARow, rolls);
  } else {
    SetField(kHonorRollsInARow, 0);
  }
  if (const uint16_t topic = GetGradeRelatedTopic(grade); topic != 0 && m_record != nullptr)
    m_record->AddTopicToParent(topic);
  if (grade == kGradeF && moodlets != nullptr)
    moodlets->AddElement(Moodlets::MoodletNames(kMoodletGradeF), Moodlets::Origin(kOriginGradeF));
}

uint16_t CareerManager::GetGradeRelatedTopic(unsigned char grade) {
  return grade == kGradeA ? kTopicGradeA : grade == kGradeF ? kTopicGradeF : 0;
}

// True when the last three grades are all the best one. This is more than a question: if one of
// those three is lower, the person gets a topic about it.
bool CareerManager::ShouldGetHonorRollToday() {
  if (!IsPupil() || m_grades.size() < size_t(Data::cSchoolGradeAsInARowForHonorRoll)) return false;
  int count = 0;
  for (auto it = m_grades.rbegin(); it != m_grades.rend(); ++it) {
    if (*it != kGradeA) {
      AddTopic(kTopicNoHonorRoll);
      return false;
    }
    if (++count >= Data::cSchoolGradeAsInARowForHonorRoll) return true;
  }
  return false;
}

// Wants a row of failing grades and a promotion meter no higher than the stored floor. A meter
// above the floor rules detention out whatever the grades are.
bool CareerManager::ShouldGetDetentionToday() const {
  if (!IsPupil() || m_grades.size() < 2) return false;
  if (Field(FieldsOf(false).promotion) > Field(kSchoolPerformanceFloor)) return false;
  // Because the count starts at 1, two stored failing grades at the end of the list are enough to
  // reach the limit of 3.
  int count = 1;  // today
  for (auto it = m_grades.rbegin(); it != m_grades.rend(); ++it) {
    if (*it != kGradeF) return false;
    if (++count >= Data::cSchoolGradeFsInARowForDetention) return true;
  }
  return false;
}

void CareerManager::GetDetention() {
  if (Moodlets::MoodletManager* moodlets = m_record != nullptr ? m_record->GetMoodletManager() : nullptr)
    moodlets->AddElement(Moodlets::MoodletNames(kMoodletDetention), Moodlets::Origin(kOriginGradeF));
  GameFlowService* flow = GetGameFlowService();
  if (IsSelectedPerson() && flow != nullptr && flow->HasCareerActionScreen())
    flow->NotifyCareerAction(GameFlowService::kCareerInDetention);
  CallJobControllerTree("School - Detention", {});
  // Two hours in ticks, counted down by AtWorkUpdate one per step while the person is in
  // detention.
  m_detentionCountdown = cSimulator::TICKS_PER_HOUR * Data::cSchoolDetentionNumberOfHours;
}

// Ends a running school day, fixes the pay adjustment and only then leaves the career. LeaveCareer
// resets the level the adjustment is read from, so the order matters.
void CareerManager::GraduateFromSchool() {
  ++m_graduations;
  if (IsAtWork()) {
    // Two cancels as in KickOutFromWork: the first drops the action, the second marks the day as
    // over.
    if (IsActionInProgress()) CareerActionCancel();
    CareerActionCancel();
    GameFlowService* flow = GetGameFlowService();
    if (IsSelectedPerson() && flow != nullptr && flow->HasCareerActionScreen())
      flow->NotifyCareerAction(GameFlowService::kCareerWorkDayOver);
  }
  SetField(kSchoolPayAdjustment, JobPayAdjustmentFromSchool(GetJobLevel(false)));
  CallJobControllerTree("School - Age Up To Young Adult - Graduate", {});
  if (IsPupil()) LeaveCareer(kGraduated, false);
  Neighborhood* town = GetNeighborhood();
  if (town != nullptr && m_record != nullptr) {
    Wishes::Notification notice{kNeighborsGraduated, m_record->GetID(), 0};
    town->NotifyAllNeighbors(notice);
  }
}

// Lets the player choose between going on and graduating. Where nobody can be asked, because the
// person is outside the player's household or has no object, it graduates at once.
void CareerManager::AskContinueInSchool() {
  constexpr int kDialogGraduate = 2;
  cXObject* pupil = m_record != nullptr ? m_record->GetPersonObject() : nullptr;
  if (!IsInPlayerHousehold() || pupil == nullptr) {
    GraduateFromSchool();
    return;
  }
  pupil->SetDialogType(kDialogGraduate);
  short args[4] = {0, 0, 0, 0};
  pupil->RunTree(pupil->GetBehavior(), 0, kContinueInSchoolTree, args);
}

void CareerManager::ContinueInSchool() {
  ++m_schoolYears;
  if (!IsPupil()) return;
  // Classmates are matched by age, so the old ones go before CheckClassmates looks for those of
  // the pupil's present age.
  RemoveAllCoworkers(false);
  SetCoworkersAndBoss(cSchoolCareerID, GetJobLevel(false), false);
}

// Links a pupil with every pupil of the same age type, without the limit of two to four that other
// jobs have. Older persons in the school career are staff and get coworkers in the usual way.
void CareerManager::CheckClassmates() {
  if (m_record == nullptr || !IsPupil()) return;
  if (!m_record->IsChild() && !m_record->IsTeen()) {
    CheckCoworkers(cSchoolCareerID, false);
    return;
  }
  const CareerDataManager* careers = Careers();
  if (careers == nullptr) return;
  std::vector<int32_t> pupils;
  careers->GetCareerWorkerList(cSchoolCareerID, pupils);
  for (int32_t guid : pupils) {
    const Neighbor* other = FindPerson(guid);
    if (other == nullptr || other == m_record || other->GetAgeType() != m_record->GetAgeType() ||
        IsCoworkerOf(guid, false))
      continue;
    AddCoworker(guid, false);
  }
}

// The teacher is the boss of the full-time slot, so the ordinary boss rules apply, with the
// special cases for school in ChooseBoss.
void CareerManager::CheckTeacher() { CheckBoss(cSchoolCareerID, GetJobLevel(false), false); }

// Offers every full-time career except school and the present one, each with the level the person
// would start at. A request while another choice is open is ignored.
void CareerManager::SelectCareer() {
  if (m_selectionPending) return;
  CareerLevels fullTime;
  if (const CareerDataManager* careers = Careers()) {
    for (int i = 0; i < careers->GetNumCareers(); ++i) {
      const short id = careers->GetCareerIDByIndex(i);
      if (id == cSchoolCareerID || id == GetCareerID(false)) continue;
      fullTime[id] = GetJobLevelIfJoiningCareer(id, false);
    }
  }
  ShowSelection(fullTime, {});
}

// Offers a single career. If it is unknown or already held, the list stays empty and ShowSelection
// cancels at once.
void CareerManager::SelectCareer(short careerId) {
  if (m_selectionPending) return;
  CareerLevels fullTime;
  const CareerDataManager* careers = Careers();
  if (careers != nullptr && careers->GetCareerByID(careerId) != nullptr &&
      careerId != GetCareerID(false))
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
  // Set before the screen is called, so that an answer given during the call can clear it. Set
  // afterwards, it would stay on and block every later request.
  m_selectionPending = true;
  if (!sSpawnCareerSelection(this, fullTime, partTime)) CareerSelectCancel();
}

// Only stores the choice and sets the return code for the waiting tree; the career is not joined
// here.
void CareerManager::CareerSelectAccept(short careerId, short level, bool partTime) {
  m_selectedCareer = careerId;
  m_selectedLevel = level;
  m_selectedPartTime = partTime;
  m_selectionPending = false;
  cXObject::SetOverrideDialogReturnCode(kTreeTrue);
}

// Leaves the last accepted choice in its members, so the return code is what tells a cancel from
// an accept.
void CareerManager::CareerSelectCancel() {
  m_selectionPending = false;
  cXObject::SetOverrideDialogReturnCode(kTreeFalse);
}

// ---- Save stream --------------------------------------------------------------------------------

namespace {

// Version gates of the career's stream.
constexpr int kCareerStreamHistoryList = 178;
// A gate names the first save version that has the part, and the float pair gives the first and
// last version that had it. Changing a number makes saves of the versions in between unreadable,
// because the stream has no markers to find its place again.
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
    // Entries written before version 158 have no boss GUID, so reading one would take bytes of the
    // next entry.
    if (version >= kCareerStreamOldBoss) stream->Recon32(&bossGuid);
  }
};

// A 16-bit count, then 16-bit values; reading appends them.
void CareerStreamShorts(std::vector<short>& values, ReconBuffer* stream) {
  short count = static_cast<short>(values.size());
  stream->Recon16(&count);
  if (stream->IsReading()) {
    // The count is checked against the data left before any memory is taken for it, so a damaged
    // count fails the read instead of asking for a huge list.
    if (count < 0 || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    // Values read are put behind those already held, so a manager that is to match the save must
    // start with an empty list.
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
    // Unlike the 16-bit lists, the old contents are overwritten by the values read next.
    values.resize(static_cast<size_t>(count), 0);
  }
  if (count > 0) stream->Recon32(values.data(), count);
}

}  // namespace

void CareerManager::StreamJobPeople(JobPeople& job, ReconBuffer* stream) {
  // The order of the three lists is the order in the save and must stay. Boss, previous boss and
  // raise flag are streamed by DoStream, since for the full-time job other parts lie between them.
  CareerStreamShorts(job.completedActions, stream);
  CareerStreamGuids(job.coworkers, stream);
  CareerStreamGuids(job.subordinates, stream);
}

// Reads and writes with the same code, so every step has to match for both directions. Person-data
// fields are not part of this record.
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
      // Written as 1 for each entry. An entry read with 0 has no data behind it and stays with its
      // default values in the list.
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
    // Saves before version 178 kept the history as a map of pointers. It is read to get past its
    // bytes and then deleted, together with the entries the reader set aside, so nothing of it
    // reaches m_history.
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
    // A value the record had from version 144 to 222 and that is not used; it is streamed to keep
    // the place in the data.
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
      // New grades are added behind those already held, oldest first, which is the order the rules
      // for honor roll and detention read from the end.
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
    // Whether a car pool record is in the stream depends on the career fields of the person. They
    // must already be loaded when this runs, or the pool's bytes are skipped and everything after
    // them is read from the wrong place.
    if (IsUnemployed(partTimeJob)) continue;
    std::unique_ptr<CarPool>& pool = m_carPools[partTimeJob ? 1 : 0];
    if (pool == nullptr)
      pool =
          std::make_unique<CarPool>(m_carPool.get(), GetCareerID(partTimeJob), partTimeJob, this);
    pool->DoStream(stream, version);
  }
}

}  // namespace Simulation::Careers
