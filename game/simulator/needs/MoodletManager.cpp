/*
 * Keeps one person's running moodlets, those waiting for a delay and the sources behind them, and
 * carries their effects into the mood and the live-mode panel. A table shared by all managers
 * holds one prototype per name; it must be built before anything can be added or loaded. Adds of
 * every form end in AddMoodlet, and running instances leave through RemoveInstance, which takes
 * the effect back. UpdateMoodlets moves time on, and DoStream saves and loads the state, with
 * loaded effects held back until the first update.
 */
#include "game/simulator/needs/MoodletManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodletInstanceKinds.h"
#include "game/simulator/needs/MoodletMotiveKinds.h"
#include "game/simulator/needs/MoodletSituationKinds.h"
#include "game/simulator/needs/MoodletSocialKinds.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/level/lots/AbstractLot.h"
#include "platform/libc/libc.h"
#include "platform/os/os.h"

namespace Simulation::Moodlets {

namespace {

// One 84-byte row of "MoodletsData" as it lies in the image.
struct MoodletsDataRow {
  uint8_t guid;
  // The numbered pads carry their byte offset in the row: pad22 starts at byte 22, and its six
  // bytes bring axis to byte 28. They have to stay for the fields to match the image.
  uint8_t pad1[3];
  BE<uint32_t> nameKey;
  BE<uint32_t> descriptionKey;
  BE<uint32_t> helpTextKey;
  BE<uint32_t> firstPersonTextKey;
  uint8_t category;
  uint8_t permanent;
  uint8_t pad22[6];
  uint8_t axis;
  uint8_t polarity;
  uint8_t pad30[2];
  BE<int32_t> effectValue;
  BE<int32_t> delay;    // game minutes
  BE<int32_t> timeout;  // game minutes, -1 for none
  uint8_t pad44[4];
  uint8_t attemptAutoSolve;
  uint8_t pad49[3];
  BE<int32_t> solveTime;
  uint8_t pad56;
  uint8_t extreme;
  uint8_t pad58[2];
  RelPtr<const char> facialIdle;
  BE<uint16_t> increasedEffectiveness;
  BE<uint16_t> reducedEffectiveness;
  uint8_t pad68[4];
  BE<uint32_t> shader;
  BE<int32_t> topic;
  uint8_t showBalloon;
  uint8_t pad81[3];
};
// Rows are read in place from the image, so a field of another size would shift all the fields
// behind it. The size and the two offsets pin the layout at compile time.
static_assert(sizeof(MoodletsDataRow) == 84);
static_assert(offsetof(MoodletsDataRow, facialIdle) == 60);
static_assert(offsetof(MoodletsDataRow, shader) == 72);

constexpr Events::EventID kMoodletAddedEvent = 43;
constexpr uint32_t kTraitNegativeOnAxisTwoA = 0x11000026;
constexpr uint32_t kTraitNegativeOnAxisTwoB = 0x11000029;
// What a source list reports when it has no timed and no unlimited source. Being below zero, it
// makes an unpaused timed instance of that name expire at the next update.
constexpr int kNoTimedSource = -9999999;

// The row's text, or null when it does not lie whole inside the image.

void FillFromRow(Moodlet* type, const MoodletsDataRow& row, const ERQuickdata& db, int index) {
  type->MoodletGuid(MoodletNames(row.guid));
  type->MoodletNameKey(row.nameKey);
  type->DescriptionKey(row.descriptionKey);
  type->HelpTextKey(row.helpTextKey);
  type->FirstPersonTextKey(row.firstPersonTextKey);
  type->SetMoodletCategory(row.category);
  type->PermaMoodlet(row.permanent == 1);
  type->AxisEffected(row.axis);
  type->PolarityOverride(Polarity(row.polarity));
  type->EffectValue(row.effectValue);
  // Stays in minutes here. AddMoodlet turns it into seconds when it queues the timer, while the
  // timeout below is converted at once.
  type->DelayTimer(row.delay);
  // The "no timeout" mark has to pass unconverted, or -1 would turn into -60 seconds and no longer
  // compare equal to it. A row of 60 minutes becomes 3600 seconds.
  const int32_t timeout = row.timeout;
  type->TimeoutTukMinutes(timeout == Moodlet::kNoMoodletTimeout ? timeout
                                                                : MinutesToSeconds(timeout));
  type->AttemptAutoSolve(row.attemptAutoSolve == 1);
  type->SolveTime(row.solveTime);
  type->IsExtreme(row.extreme == 1);
  if (row.facialIdle) {
    // A text that does not lie whole in the image is reported with its row number and stored as
    // null, so one bad row does not stop the table from loading.
    const char* idle = TextInImage(db, row.facialIdle.get());
    if (idle == nullptr)
      OSReport("MoodletsData: row %d has a facial idle outside the image\n", index);
    type->AddFacialIdle(idle);
  } else {
    type->AddFacialIdle(nullptr);
  }
  type->SetTopic(row.topic);
  type->SetIncreasedEffectiveness(row.increasedEffectiveness);
  type->SetReducedEffectiveness(row.reducedEffectiveness);
  type->Shader(row.shader);
  type->ShowBalloon(row.showBalloon == 1);
}

// Each table entry owns its prototype and, through it, the type. The type is deleted first because
// the prototype is the way to reach it.
void DestroyEntry(MoodletInstance* prototype) {
  if (prototype == nullptr) return;
  delete prototype->GetMoodlet();
  delete prototype;
}

}  // namespace

// One dictionary serves every manager, so a rebuilt table changes what all persons get from then
// on.
MoodletManager::MoodletDictionary* MoodletManager::smDictionary = nullptr;
bool MoodletManager::mDataInitialized = false;

// --- the moodlet table ---

void MoodletManager::CreateMoodletTable(const ERQuickdata* objectsDatabase) {
  ParseMoodletData(objectsDatabase);
}

void MoodletManager::ParseMoodletData(const ERQuickdata* objectsDatabase) {
  // A second call changes nothing until DestroyMoodletTable has cleared the flag.
  if (mDataInitialized) return;
  if (smDictionary == nullptr) smDictionary = new MoodletDictionary();
  const ERQTable<MoodletsDataRow>* table = nullptr;
  if (objectsDatabase == nullptr ||
      !objectsDatabase->GetTable<MoodletsDataRow>("MoodletsData", &table)) {
    // The flag stays false here, so a later call with a usable database tries again and reuses the
    // dictionary already made.
    return;
  }
  const QuickdataRows<MoodletsDataRow> rows(*objectsDatabase, table);
  for (int i = 0; i < rows.Count(); ++i) {
    const MoodletsDataRow& row = rows[i];
    Moodlet* type = MoodletFactory(MoodletNames(row.guid));
    FillFromRow(type, row, *objectsDatabase, i);
    // The order matters: the row's values go in first, then the kind may set its own over them,
    // and only then is the prototype made from the finished type.
    type->SetTunables();
    MoodletInstance* prototype = type->CreateMoodletInstance();
    // A later row of the same name replaces the entry; the replaced type goes with it.
    MoodletInstance*& entry = (*smDictionary)[type->MoodletGuid()];
    // For a new name the map has just made a null entry, which DestroyEntry ignores.
    DestroyEntry(entry);
    entry = prototype;
  }
  mDataInitialized = true;
}

void MoodletManager::DestroyMoodletTable() {
  if (!mDataInitialized) return;
  if (smDictionary != nullptr) {
    for (auto& [name, prototype] : *smDictionary) DestroyEntry(prototype);
  }
  delete smDictionary;
  smDictionary = nullptr;
  // Clearing the flag is what lets CreateMoodletTable build a table again.
  mDataInitialized = false;
}

Moodlet* MoodletManager::MoodletFactory(MoodletNames name) {
  // The 102 names with a kind of their own get that class; every other name is a base type.
  auto* data = new MoodletData();
  // The makers are tried in turn and the first non-null kind wins. All are handed the same data,
  // so a maker that returns null must neither keep nor delete it.
  if (Moodlet* kind = MakeMotiveMoodletKind(name, data)) return kind;
  if (Moodlet* kind = MakeSituationMoodletKind(name, data)) return kind;
  if (Moodlet* kind = MakeSocialMoodletKind(name, data)) return kind;
  if (Moodlet* kind = MakePlainMoodletKind(name, data)) return kind;
  return new Moodlet(data);
}

// Null both for a name without a row and before the table exists. AddMoodlet then refuses the add,
// and MoodletsDoStream fails the load.
const MoodletInstance* MoodletManager::FindPrototype(MoodletNames name) {
  if (smDictionary == nullptr) return nullptr;
  const auto found = smDictionary->find(name);
  return found != smDictionary->end() ? found->second : nullptr;
}

// --- sources ---

void MoodletManager::MoodletSourceInfo::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  // The record is the same for all versions. A new field would need a version check, since sources
  // follow one another in the stream and old ones would be read out of step.
  stream->Recon32(&m_id);
  stream->ReconBool(&m_inInventory);
  StreamCode(stream, &m_origin);
  stream->Recon32(&m_timeLeft);
}

// The list owns its sources, so whoever drops a list from m_sources has to delete it as well.
MoodletManager::MoodletSourcesList::~MoodletSourcesList() {
  for (MoodletSourceInfo* source : m_firstSources) delete source;
  for (MoodletSourceInfo* source : m_otherSources) delete source;
}

void MoodletManager::MoodletSourcesList::AddOther(MoodletSourceInfo* source) {
  // The list shows the effect of greatest size, whatever its sign, and a tie keeps the earlier
  // one: after 10, a -15 takes over, and a later 15 does not. The 64-bit step is there because the
  // absolute value of the smallest int does not fit in an int.
  if (std::abs(int64_t(source->MoodEffect())) > std::abs(int64_t(m_mood))) {
    m_mood = source->MoodEffect();
    m_origin = source->SourceOrigin();
  }
  m_otherSources.push_back(source);
}

// A source is known by its id and the inventory flag together, so the same id can stand once in
// the inventory and once outside it.
MoodletManager::MoodletSourceInfo* MoodletManager::MoodletSourcesList::FindSource(
    unsigned id, bool inInventory) const {
  for (const auto* list : {&m_firstSources, &m_otherSources}) {
    for (MoodletSourceInfo* source : *list) {
      if (source != nullptr && source->Id() == id && source->InInventory() == inInventory) {
        return source;
      }
    }
  }
  return nullptr;
}

bool MoodletManager::MoodletSourcesList::Remove(unsigned id, bool inInventory) {
  MoodletSourceInfo* source = FindSource(id, inInventory);
  if (source == nullptr) return false;
  // The pointer has to leave its list before the source is deleted, or the list would keep a
  // dangling entry.
  for (auto* list : {&m_firstSources, &m_otherSources}) {
    const auto at = std::find(list->begin(), list->end(), source);
    if (at != list->end()) {
      list->erase(at);
      break;
    }
  }
  const int removedEffect = source->MoodEffect();
  delete source;
  // The source that set m_mood has an equal effect, so removing it leads to a new search. With
  // m_mood 20, removing a 10 needs none. With m_mood -20, removing a -10 does search, and finds
  // -20 again.
  if (!(m_mood > removedEffect)) FindMaxMood();
  return true;
}

void MoodletManager::MoodletSourcesList::FindMaxMood() {
  m_mood = 0;
  m_origin = kOriginUnspecified;
  // An origin is taken from a front source first, because the strict comparison below never picks
  // a source of effect 0. A list of such sources would otherwise lose its origin. Empty lists end
  // with mood 0 and no origin.
  if (!m_firstSources.empty() && m_firstSources.front() != nullptr) {
    m_origin = m_firstSources.front()->SourceOrigin();
  } else if (!m_otherSources.empty() && m_otherSources.front() != nullptr) {
    m_origin = m_otherSources.front()->SourceOrigin();
  }
  for (const auto* list : {&m_otherSources, &m_firstSources}) {
    for (const MoodletSourceInfo* source : *list) {
      if (source == nullptr) continue;
      if (std::abs(int64_t(source->MoodEffect())) > std::abs(int64_t(m_mood))) {
        m_mood = source->MoodEffect();
        m_origin = source->SourceOrigin();
      }
    }
  }
}

// Ages m_otherSources, deletes those that ran out and notes the longest time left. Sources in
// m_firstSources do not age. With 100 and 40 seconds left, a step of 60 keeps the first at 40,
// deletes the second at -20 and sets m_maxTimeout to 40.
void MoodletManager::MoodletSourcesList::TimeoutSources(int seconds) {
  bool unlimited = false;
  int longest = kNoTimedSource;
  for (auto it = m_otherSources.begin(); it != m_otherSources.end();) {
    MoodletSourceInfo* source = *it;
    if (source == nullptr) {
      ++it;
      continue;
    }
    // Tested before the subtraction because -1 means unlimited. A timed source that lands on -1,
    // such as 59 minus 60, is deleted in the same pass, so it is not taken for an unlimited one
    // later.
    if (source->Timeleft() == -1) {
      unlimited = true;
      ++it;
      continue;
    }
    source->Timeleft(int32_t(std::max<int64_t>(int64_t(source->Timeleft()) - seconds, INT32_MIN)));
    // A source at exactly 0 lives on until the next step that takes time off.
    if (source->Timeleft() < 0) {
      delete source;
      it = m_otherSources.erase(it);
      continue;
    }
    longest = std::max(longest, source->Timeleft());
    ++it;
  }
  m_maxTimeout = unlimited ? -1 : longest;
}

void MoodletManager::MoodletSourcesList::DoStream(ReconBuffer* stream, int version) {
  stream->ReconInt(&m_mood);
  StreamCode(stream, &m_origin);
  stream->Recon32(&m_maxTimeout);
  StreamCode(stream, &m_name);
  DoPtrVectorStream(m_otherSources, stream, version);
  DoPtrVectorStream(m_firstSources, stream, version);
}

// --- the manager ---

MoodletManager::MoodletManager(Neighbor* actor)
    : m_actor(actor), m_outdoorMarker(GameTime::Now()), m_waterMarker(GameTime::Now()) {}

MoodletManager::~MoodletManager() {
  // Instances are deleted directly, not through RemoveInstance, so the mood, the panel and the
  // kinds' OnRemoval are not called during destruction.
  for (MoodletInstance* instance : m_moodlets) delete instance;
  for (MoodletTimer* timer : m_timers) delete timer;
  for (auto& [name, list] : m_sources) delete list;
  if (AlarmManager* alarms = Globs::pAlarmManager) {
    // These alarms name this manager as their receiver, so a stored one left running would call a
    // destroyed object.
    for (unsigned int id : {m_weddingDayAlarm, m_tutorialAlarm, m_fiendishDelightAlarm}) {
      if (id != AlarmManager::kNoAlarm) alarms->RemoveAlarm(id);
    }
  }
}

void MoodletManager::OnAlarmReceive(Alarm* alarm) {
  if (alarm == nullptr) return;
  switch (alarm->GetEventId()) {
    case kTutorialAlarm:
      RemoveTutorialActivationAlarm();
      m_moodletTutorialPending = true;
      break;
    case kFiendishAlarm:
      // The alarm undoes the AddObjectToMap of a negative moodlet: first its stored id is cleared,
      // then the person is taken off the influence map.
      RemoveFiendishDelightPassiveInfluenceAlarm();
      if (PassiveInfluenceSystem* influences = PassiveInfluenceSystem::s_passiveInfluenceSystem;
          influences != nullptr && m_actor != nullptr && m_actor->GetPersonObject() != nullptr)
        influences->RemoveObjectFromMap(m_actor->GetPersonObject());
      break;
    case kWeddingDayAlarm:
      RemoveWeddingDayAlarm();
      AddWeddingMoodlet();
      break;
    default:
      break;
  }
}

// Takes the id by reference and resets it even without an alarm manager, so a second call for the
// same member does nothing.
void MoodletManager::RemoveAlarmId(unsigned int& id) {
  if (id == AlarmManager::kNoAlarm) return;
  if (AlarmManager* alarms = Globs::pAlarmManager) alarms->RemoveAlarm(id);
  id = AlarmManager::kNoAlarm;
}

void MoodletManager::AddTutorialActivationAlarm() {
  AlarmManager* alarms = Globs::pAlarmManager;
  if (alarms == nullptr) return;
  // An alarm still pending is cancelled first, so calling this again starts the game minute anew
  // and does not leave two alarms running.
  RemoveAlarmId(m_tutorialAlarm);
  const unsigned id = alarms->AddCodeAlarm(false, GameTime::Now() + GameTime::SecondsInAMinute,
                                           GameTime(), this, kTutorialAlarm);
  m_tutorialAlarm = id;
}

void MoodletManager::RemoveTutorialActivationAlarm() { RemoveAlarmId(m_tutorialAlarm); }

void MoodletManager::AddFiendishDelightPassiveInfluenceAlarm() {
  AlarmManager* alarms = Globs::pAlarmManager;
  if (alarms == nullptr) return;
  // A newer alarm replaces the stored id; the older one still fires and is harmless.
  const unsigned id = alarms->AddCodeAlarm(false, GameTime::Now(), GameTime(), this, kFiendishAlarm);
  m_fiendishDelightAlarm = id;
}

void MoodletManager::RemoveFiendishDelightPassiveInfluenceAlarm() {
  RemoveAlarmId(m_fiendishDelightAlarm);
}

void MoodletManager::RemoveWeddingDayAlarm() { RemoveAlarmId(m_weddingDayAlarm); }

void MoodletManager::AddWeddingMoodlet() {
  constexpr MoodletNames kWeddingMoodlet = MoodletNames(202);
  constexpr Origin kWeddingOrigin = Origin(163);
  const cSimulator* sim = Globs::pSimulator;
  const int hour = sim != nullptr ? sim->GetGlobal(0) : 0;
  // The time runs to the end of the day, counted in whole hours: at hour 18 it is 6 * 3600 = 21600
  // seconds. Without a simulator the hour counts as 0, which gives a full day.
  AddElement(kWeddingMoodlet, kDefaultValue, GameTime::SecondsInAnHour * (24 - hour),
             kWeddingOrigin);
}

// --- the update ---

void MoodletManager::UpdateMoodlets(int elapsedSeconds) {
  if (m_firstUpdatePending) {
    // Effects of instances added since construction are in the mood already; those of loaded
    // instances are not (the mood targets are not saved).
    Mood::MoodManager* mood = m_actor != nullptr ? m_actor->GetMoodManager() : nullptr;
    for (const MoodletInstance* instance : m_effectsToApply) {
      if (mood != nullptr) mood->AddEffect(instance->Axis(), instance->EffectValue());
    }
    // From here on RemoveInstance treats every instance as applied and takes its effect out of the
    // mood, so the effects above have to go in before the list is cleared.
    m_effectsToApply.clear();
    UpdateUIWithLoadedMoodlets();
    m_firstUpdatePending = false;
    AddTutorialActivationAlarm();
  }
  // Motives and surroundings come before the timers, so a delayed moodlet queued by these two
  // calls is already aged by this same update.
  UpdateWithCurrentMotives();
  UpdateWithCurrentTukContext();

  // Walked by index because the add below calls into the kinds, which may queue or remove timers
  // and so invalidate an iterator. After an erase the next timer has moved to i, hence no
  // increment.
  for (size_t i = 0; i < m_timers.size();) {
    MoodletTimer* timer = m_timers[i];
    timer->delay = int32_t(std::max<int64_t>(int64_t(timer->delay) - elapsedSeconds, INT32_MIN));
    if (timer->delay > 0) {
      ++i;
      continue;
    }
    // Copied because the timer is deleted and erased before the add. If it were still queued, a
    // RemoveElement of that name during the add would hit the timer first.
    const MoodletTimer due = *timer;
    delete timer;
    m_timers.erase(m_timers.begin() + std::ptrdiff_t(i));
    // Adds without the delay, or the moodlet would be queued again each time it came due. A timer
    // of 1800 seconds stepped by 600 arrives here in the third update, at 0.
    AddDelayedElement(due.name, due.effect, due.timeout, due.paused, due.axis, due.origin);
  }

  // Sources age before the instances, because the loop below copies each list's longest time into
  // its instance.
  for (auto& [name, list] : m_sources) {
    if (list != nullptr) list->TimeoutSources(elapsedSeconds);
  }

  // Names are gathered first, since OnTimeout and RemoveElement change m_moodlets and would break
  // the loop over it.
  std::vector<MoodletNames> expired;
  for (MoodletInstance* instance : m_moodlets) {
    if (instance->IsWaitingToAddToUI()) AddMoodletToUI(instance);
    const Moodlet* type = instance->GetMoodlet();
    // Paused instances and those without a timeout keep their count. For the rest, a source list
    // overrides the instance's own countdown, so the moodlet lasts as long as its longest source.
    if (!instance->IsPaused() && instance->TimeoutCount() != Moodlet::kNoMoodletTimeout) {
      if (const MoodletSourcesList* list = FindSources(instance->MoodletGuid())) {
        instance->TimeoutCount(list->MaxTimeout());
      } else {
        instance->TimeoutCount(
            int32_t(std::max<int64_t>(int64_t(instance->TimeoutCount()) - elapsedSeconds,
                                      INT32_MIN)));
      }
      // Below zero, not at zero: an instance with exactly 0 seconds left lasts until the next
      // update that takes time off.
      if (instance->TimeoutCount() < 0) {
        expired.push_back(instance->MoodletGuid());
      } else if (!instance->IsSolvable() && type != nullptr &&
                 instance->TimeoutCount() <= type->SolveTime()) {
        instance->SetSolvable(true);
      }
      m_listRefreshClock = int32_t(std::min<int64_t>(int64_t(m_listRefreshClock) + elapsedSeconds,
                                                     INT32_MAX));
      if (m_listRefreshClock > smUPDATE_UI_FREQ) {
        m_listRefreshClock = 0;
        UpdateUI(instance);
      }
    }
    // An extreme permanent moodlet becomes solvable without regard to the time left, as it need
    // not have a countdown that could reach SolveTime.
    if (!instance->IsSolvable() && type != nullptr && type->IsExtreme() && type->PermaMoodlet()) {
      instance->SetSolvable(true);
    }
  }
  for (MoodletNames name : expired) {
    MoodletInstance* instance = GetElement(name);
    // The OnTimeout of an earlier name may already have removed this one.
    if (instance == nullptr) continue;
    if (Moodlet* type = instance->GetMoodlet()) type->OnTimeout(this, instance, Moodlet::kTimedOut);
    // Runs after OnTimeout so that the kind still sees the instance in place. The source list is
    // kept, as the second argument is false.
    RemoveElement(name, false);
  }

  // After the expiry step, so a romantic moodlet that has just run out no longer touches the
  // relationship.
  UpdateRomanticMoodlets();

  constexpr MoodletNames kOnFire = MoodletNames(136);
  constexpr MoodletNames kAdrenalineRush = MoodletNames(1);
  constexpr Origin kFireOrigin = Origin(68);
  const cXObject* object = m_actor != nullptr ? m_actor->GetPersonObject() : nullptr;
  if (object != nullptr && object->IsBurning()) {
    AddElement(kOnFire, kFireOrigin);
    AddElement(kAdrenalineRush, kFireOrigin);
  } else {
    // Only the fire moodlet ends with the fire. The adrenaline rush is left to its own timeout.
    RemoveElement(kOnFire);
  }
}

namespace {

// One row of the motive ladder: the test, the moodlet it adds and those it removes.
enum class LadderTest : uint8_t { kAtMost, kAtLeast, kAlways };
// Rows are tried from the top and the first that holds decides. Bounds are inclusive, and kAlways
// ignores its bound, so it belongs last.
struct LadderRow {
  LadderTest test;
  float bound;
  int add;  // -1: nothing
  std::vector<int> remove;
};
struct LadderMotive {
  uint32_t kind;
  std::vector<LadderRow> rows;
  Origin origin;
};

// Gaps between rows are deliberate states in which nothing changes. For 0x01000003, -45 misses the
// -60 row and meets the -30 row, adding 85 and removing 169 and 165. At 80 no row holds, so a 169
// gained at 90 stays until the value falls to 70. The kAtMost rows must run from the lowest bound
// up, or a milder row would hide a harsher one.
const std::vector<LadderMotive>& MotiveLadder() {
  using T = LadderTest;
  static const std::vector<LadderMotive> ladder = {
      {0x01000003,
       {{T::kAtMost, -60, 165, {169, 85}},
        {T::kAtMost, -30, 85, {169, 165}},
        {T::kAtMost, 70, -1, {169, 85, 165}},
        {T::kAtLeast, 90, 169, {85, 165}}},
       kOriginUnspecified},
      {0x01000000,
       {{T::kAtMost, -90, 146, {87}}, {T::kAtMost, -60, 87, {146}}, {T::kAlways, 0, -1, {87, 146}}},
       kOriginUnspecified},
      {0x01000002,
       {{T::kAtMost, -90, 57, {164, 188}},
        {T::kAtMost, -70, 188, {164, 57}},
        {T::kAtMost, -50, 164, {188, 57}},
        {T::kAtMost, 0, -1, {203, 164, 188, 57}},
        {T::kAtLeast, 90, -1, {164, 188, 57}}},
       kOriginUnspecified},
      {0x01000004,
       {{T::kAtMost, -50, 174, {173, 3, 41}},
        {T::kAtMost, -20, 173, {174, 3, 41}},
        {T::kAtMost, 10, -1, {173, 174, 3, 41}},
        {T::kAtMost, 50, 3, {173, 174, 41}},
        {T::kAlways, 0, 41, {173, 174, 3}}},
       kOriginUnspecified},
      {0x01000001,
       {{T::kAtMost, -80, 170, {93, 195}},
        {T::kAtMost, -60, 195, {93, 170}},
        {T::kAtMost, -30, 93, {195, 170}},
        {T::kAlways, 0, -1, {93, 195, 170}}},
       kOriginUnspecified},
      {0x0100000B,
       {{T::kAtMost, -90, 42, {112}}, {T::kAtMost, -60, 112, {42}}, {T::kAlways, 0, -1, {112, 42}}},
       kOriginUnspecified},
      {0x01000007, {{T::kAtMost, -100, 64, {}}, {T::kAtLeast, 25, -1, {64}}}, Origin(65)},
  };
  return ladder;
}

}  // namespace

void MoodletManager::UpdateWithCurrentMotives() {
  const CommodityManager* commodities = m_actor != nullptr ? m_actor->GetCommodityManager() : nullptr;
  if (commodities == nullptr) return;
  constexpr uint32_t kFun = 0x01000004;
  constexpr MoodletNames kOverworked = MoodletNames(139);
  for (const LadderMotive& motive : MotiveLadder()) {
    const float value = commodities->GetCommodity(CommodityKind(motive.kind));
    // Stands outside the ladder because it has to work next to whichever row holds for the same
    // motive.
    if (motive.kind == kFun && value >= 0.0f) RemoveElement(kOverworked);
    for (const LadderRow& row : motive.rows) {
      const bool holds = row.test == LadderTest::kAlways ||
                         (row.test == LadderTest::kAtMost && value <= row.bound) ||
                         (row.test == LadderTest::kAtLeast && value >= row.bound);
      if (!holds) continue;
      // Runs in every update while the row holds. A running moodlet of equal effect only has its
      // time raised, and a waiting one keeps its first timer, so the delay does not start over.
      if (row.add >= 0) AddElement(MoodletNames(row.add), motive.origin);
      // Also cancels neighbours that are still waiting for their delay, so a motive that has left
      // a band does not bring that band's moodlet later. The removals happen even when the add was
      // refused.
      for (int name : row.remove) RemoveElement(MoodletNames(name));
      break;
    }
  }
}

void MoodletManager::UpdateWithCurrentTukContext() {
  if (m_actor == nullptr) return;
  cXObject* object = m_actor->GetPersonObject();
  // Without a live person object nothing is decided, so the moodlets below stay as they were.
  if (object == nullptr || !object->IsPerson()) return;
  auto* person = static_cast<cXPerson*>(object);

  if (!m_actor->IsPregnant()) RemoveElement(MoodletNames(142));

  constexpr MoodletNames kExhausted = MoodletNames(57), kFatigued = MoodletNames(64),
                         kDrowning = MoodletNames(49);
  const bool swimming = person->IsSwimming();
  const bool inWater = person->IsInWater();
  if (swimming && (HasElement(kExhausted) || HasElement(kFatigued))) {
    // Added only when absent: a repeated add raises the time left to the full timeout, so the
    // countdown could not run out while the person swims on.
    if (!HasElement(kDrowning)) AddElement(kDrowning, Origin(145));
  } else {
    RemoveElement(kDrowning);
  }

  if (inWater && m_actor->HasTrait(0x11000018)) AddElement(MoodletNames(94), kOriginUnspecified);

  constexpr MoodletNames kEmbarrassed = MoodletNames(52);
  const AbstractLot* lot = person->GetCurrentLot();
  // Someone who already has the moodlet is skipped, so its time is not raised again while the
  // outfit stays on.
  if (person->GetPersonData(cXPerson::kOutfit) == 1 && !HasElement(kEmbarrassed) &&
      lot != nullptr) {
    // Room 0 counts as seen even with nobody near. In other rooms it takes another person on the
    // lot with the same room number.
    bool seen = person->GetCurrentRoom() == 0;
    for (const cXObject* other : lot->GetTuks()) {
      if (seen) break;
      if (other != nullptr && other != person && other->IsPerson() &&
          static_cast<const cXPerson*>(other)->GetCurrentRoom() == person->GetCurrentRoom()) {
        seen = true;
      }
    }
    if (seen) AddElement(kEmbarrassed, Origin(16));
  }

  // A person with this trait skips the whole step, removal included. For the others a missing lot
  // or simulator counts as "not there" and takes 37 away.
  if (!m_actor->HasTrait(0x11000009)) {
    // On a lot of kind 14 at night (time of day 2) the person gets moodlet 37.
    constexpr int kNightLotKind = 14;
    const cSimulator* sim = Globs::pSimulator;
    if (lot != nullptr && lot->GetLotKind() == kNightLotKind && sim != nullptr &&
        sim->GetGlobal(cSimulator::kTimeOfDay) == GameTime::kNight) {
      AddElement(MoodletNames(37), Origin(77));
    } else {
      RemoveElement(MoodletNames(37));
    }
  }

  // The two outdoor trait moodlets share one marker. The step of a trait the person lacks drops
  // its moodlet but leaves the marker to the other trait's step when the person holds that one;
  // otherwise the marker would start again every tick and neither moodlet could come.
  constexpr uint32_t kNatureLover = 0x1100001F, kNatureHater = 0x11000016;
  const bool outdoors = person->IsOutdoors();
  const bool lover = m_actor->HasTrait(kNatureLover), hater = m_actor->HasTrait(kNatureHater);
  if (!lover && hater) {
    RemoveElement(MoodletNames(135));
  } else {
    UpdateDelayedPermanentMoodlet(kNatureLover, MoodletNames(135), Origin(17), m_outdoorMarker,
                                  kMinimumOutdoorDurationInSeconds, outdoors);
  }
  // With neither trait both calls run and keep setting the marker to now, so time spent outdoors
  // before a trait is gained does not count towards either moodlet.
  if (!hater && lover) {
    RemoveElement(MoodletNames(140));
  } else {
    UpdateDelayedPermanentMoodlet(kNatureHater, MoodletNames(140), Origin(17), m_outdoorMarker,
                                  kMinimumOutdoorDurationInSeconds, outdoors);
  }
  // Counts the time out of water: being in water resets the marker and drops 118.
  UpdateDelayedPermanentMoodlet(0x11000020, MoodletNames(118), kOriginUnspecified, m_waterMarker,
                                kMinimumMissingWaterDurationInSeconds, !inWater);
}

void MoodletManager::UpdateDelayedPermanentMoodlet(uint32_t trait, MoodletNames name,
                                                   Origin origin, GameTime& marker,
                                                   uint32_t minimumSeconds, bool condition) {
  const GameTime now = GameTime::Now();
  // Trait 0 asks for no trait. A person lacking a required one has the marker held at now, so the
  // wait starts in full when the trait arrives.
  if (trait != 0 && (m_actor == nullptr || !m_actor->HasTrait(trait))) {
    marker = now;
    RemoveElement(name);
  } else if (condition) {
    // The marker does not move while the condition holds, so this is the unbroken time so far.
    // With a minimum of 100 and the marker at 1000, the moodlet comes at 1100, and one update
    // without the condition starts the count over.
    const uint32_t since =
        uint32_t(now.GetSecondsSinceEpoch()) - uint32_t(marker.GetSecondsSinceEpoch());
    if (since >= minimumSeconds) AddElement(name, origin);
  } else {
    marker = now;
    RemoveElement(name);
  }
}

void MoodletManager::UpdateRomanticMoodlets() {
  constexpr MoodletNames kFirstRomance = MoodletNames(73), kJustMarried = MoodletNames(107),
                         kNewlyEngaged = MoodletNames(129);
  bool any = false;
  for (MoodletNames name : {kFirstRomance, kJustMarried, kNewlyEngaged}) {
    const MoodletInstance* instance = GetElement(name);
    if (instance == nullptr) continue;
    any = true;
    Moodlet* kind = instance->GetMoodlet();
    // Only a kind derived from MoodletRomance has UpdateSTC, though any of the three names counts
    // for the clock below.
    if (auto* romance = dynamic_cast<MoodletRomance*>(kind)) romance->UpdateSTC(this);
  }
  // While none is held the clock is kept at now, so the first interval is counted from about the
  // time a romantic moodlet arrives, not from an old date.
  if (!any) m_lastRomanceUpdate = GameTime::Now();
}

void UpdateRomanticSTC(MoodletManager* manager, MoodletNames name, int amount, int minutes) {
  if (manager == nullptr) return;
  const GameTime now = GameTime::Now();
  const int64_t since = int64_t(now.GetSecondsSinceEpoch()) -
                        manager->GetLastRomanceUpdateTime().GetSecondsSinceEpoch();
  // The three romantic moodlets share this one time, so the first whose interval is over restarts
  // it for the others too. For 30 minutes the wait is 1800 seconds.
  if (since < int64_t(minutes) * GameTime::SecondsInAMinute) return;
  // Stamped before the partner is looked up, so a failed check also waits a whole interval before
  // the next try.
  manager->SetLastRomanceUpdateTime(now);
  // The partner, when it has the same moodlet and is not in a conversation with the person, is
  // kept in romantic contact: their short-term context goes to commodity 7 unless it is there.
  constexpr auto kRomanticShortTermCommodity = Socializing::Commodity::kAmorous;
  Neighbor* person = manager->Actor();
  Neighborhood* town = GetNeighborhood();
  Neighbor* partner = person != nullptr && town != nullptr && person->GetPartnerGUID() != 0
                          ? town->FindNeighborByGUID(person->GetPartnerGUID())
                          : nullptr;
  if (partner == nullptr || !partner->HasMoodlet(name)) return;
  const Socializing::SocialManager* social = partner->GetSocialManager();
  const Socializing::Conversation* conversation =
      social != nullptr ? social->GetConversation() : nullptr;
  if (conversation != nullptr && conversation->ContainTuk(person)) return;
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  Socializing::Relationship* relationship =
      relationships != nullptr ? relationships->GetRelationship(person, partner, false) : nullptr;
  Socializing::ShortTermContext* stc = relationship != nullptr ? relationship->GetSTC() : nullptr;
  if (stc == nullptr || stc->GetCurrentCommodity() == kRomanticShortTermCommodity) return;
  stc->Update(person, partner, kRomanticShortTermCommodity, static_cast<float>(amount));
}

// Brings the passive moodlets in line with the new list. Entries are matched by name and origin,
// so a name that comes back with another origin is removed and added afresh.
void MoodletManager::HandlePassiveMoodlets(const std::vector<MoodletWithOrigin>& moodlets) {
  // A copy, because RemoveElement calls into the kind, and the loop should not depend on the
  // member staying unchanged meanwhile.
  const std::vector<MoodletWithOrigin> previous = m_passiveMoodlets;
  for (const MoodletWithOrigin& old : previous) {
    if (std::find(moodlets.begin(), moodlets.end(), old) == moodlets.end())
      RemoveElement(old.name);
  }
  m_passiveMoodlets = moodlets;
  // Entries that were there before are added again as well, which can raise the time left of a
  // running timed moodlet.
  for (const MoodletWithOrigin& m : m_passiveMoodlets) AddElement(m.name, m.origin);
}

bool MoodletManager::AddElement(MoodletNames name, Origin origin) {
  // The default marks and axis 0 tell AddMoodlet to take the prototype's own values.
  return AddMoodlet(name, kDefaultValue, kDefaultValue, false, 0, origin, true);
}

bool MoodletManager::AddElement(MoodletNames name, int effect, int timeout, Origin origin) {
  return AddMoodlet(name, effect, timeout, false, 0, origin, true);
}

bool MoodletManager::AddElement(MoodletNames name, int effect, int timeout, MoodAxis axis,
                                Origin origin) {
  return AddMoodlet(name, effect, timeout, false, axis, origin, true);
}

bool MoodletManager::AddElementPaused(MoodletNames name, Origin origin) {
  return AddMoodlet(name, kDefaultValue, kDefaultValue, true, 0, origin, true);
}

bool MoodletManager::AddElementPaused(MoodletNames name, Origin origin, int timeout) {
  return AddMoodlet(name, kDefaultValue, timeout, true, 0, origin, true);
}

bool MoodletManager::AddElementIgnoreDelay(MoodletNames name, int effect, int timeout,
                                           Origin origin) {
  return AddMoodlet(name, effect, timeout, false, 0, origin, false);
}

// Despite the name nothing waits here: UpdateMoodlets calls it once the delay is over, so useDelay
// is false.
bool MoodletManager::AddDelayedElement(MoodletNames name, int effect, int timeout, bool paused,
                                       MoodAxis axis, Origin origin) {
  return AddMoodlet(name, effect, timeout, paused, axis, origin, false);
}

bool MoodletManager::AddElement(MoodletNames name, int effect, Origin origin, unsigned sourceId,
                                bool inInventory) {
  const MoodletInstance* prototype = FindPrototype(name);
  // Checked before the source list is touched, so an unknown name does not leave an empty list
  // behind.
  if (prototype == nullptr) return false;
  if (sourceId != kInvalidObjectGuid) {
    MoodletSourcesList*& list = m_sources[name];
    if (list == nullptr) list = new MoodletSourcesList();
    if (MoodletSourceInfo* source = list->FindSource(sourceId, inInventory)) {
      // A source that reports again only gets its full time back. Its effect and origin stay as
      // first recorded, and no second entry is made.
      source->Timeleft(prototype->TimeoutCount());
    } else {
      // Recorded before the add itself, so the source is on the list even when AddMoodlet then
      // refuses or only queues the moodlet.
      list->AddOther(
          new MoodletSourceInfo(sourceId, effect, origin, inInventory, prototype->TimeoutCount()));
    }
  }
  return AddMoodlet(name, effect, kDefaultValue, false, 0, origin, true);
}

bool MoodletManager::AddElement(MoodletNames name, Origin origin, unsigned sourceId) {
  return AddElement(name, kDefaultValue, origin, sourceId, false);
}

bool MoodletManager::AddMoodlet(MoodletNames name, int effect, int timeout, bool paused,
                                MoodAxis axis, Origin origin, bool useDelay) {
  const MoodletInstance* prototype = FindPrototype(name);
  if (prototype == nullptr) return false;
  return AddMoodlet(prototype, name, effect, timeout, paused, axis, origin, useDelay);
}

bool MoodletManager::AddMoodlet(const MoodletInstance* prototype, MoodletNames name, int effect,
                                int timeout, bool paused, MoodAxis axis, Origin origin,
                                bool useDelay) {
  // No person gets a moodlet while the relationship manager checks consistency. A neighbourhood
  // that still asks for the check (every town until a house of it is loaded) does not stop them.
  const Socializing::RelationshipManager* relationships = GetRelationshipManager();
  if (relationships != nullptr && relationships->IsCheckingConsistency()) return false;
  if (prototype == nullptr || prototype->GetMoodlet() == nullptr) return false;
  if (m_actor != nullptr && m_actor->IsGhost()) return false;
  Moodlet* type = prototype->GetMoodlet();
  // The kind is asked with the axis as the caller gave it, before 0 is replaced by the prototype's
  // axis.
  if (!type->ShouldAdd(this, axis)) return false;

  if (axis == 0) axis = prototype->Axis();
  if (effect == kDefaultValue) effect = prototype->EffectValue();
  // The person's adjustment comes after the default is filled in, so it applies to a given effect
  // and to the table's alike.
  effect = prototype->ComputeEffectValueForTuk(effect, m_actor);
  if (timeout == kDefaultValue) timeout = prototype->TimeoutCount();

  if (MoodletInstance* existing = GetElement(name)) {
    // The comparison is signed: 20 replaces 10 and -5 replaces -10, but -20 over -10 goes to the
    // branch below and leaves the effect as it is.
    if (effect > existing->EffectValue()) {
      // A stronger add replaces the instance at once; its sources stay. The instance itself goes
      // (not a delayed moodlet of the name that may wait alongside it), so that the name never
      // holds two instances.
      RemoveInstance(existing);
      useDelay = false;
    } else {
      // Time is only ever raised here, and the origin changes along with it. An instance without a
      // timeout stays so, and a new timeout of -1 does not make one that is still counting down
      // permanent.
      if (existing->TimeoutCount() != Moodlet::kNoMoodletTimeout &&
          timeout > existing->TimeoutCount()) {
        existing->TimeoutCount(timeout);
        existing->MoodletOrigin(origin);
      }
      // A paused add pauses the running instance, but a normal add does not resume a paused one.
      existing->SetPaused(existing->IsPaused() || paused);
      return true;
    }
  }

  // PENDING(tutorials in the game-flow service): while the moodlet tutorial is pending and this is
  // the selected person, show tutorial 22 ("tutorial.moodlet") once tutorial 24 was shown more
  // than 600 game seconds ago; the flag stays set only when that fails. The options record keeps
  // the tutorials, but the game-flow service neither reads their stamps nor shows one yet.

  if (useDelay && type->DelayTimer() > 0) {
    // The first timer of a name stands, and a second add reports false without changing it.
    // Otherwise 30 minutes of delay become 1800 seconds in the queue.
    if (FindTimer(name) != nullptr) return false;
    m_timers.push_back(new MoodletTimer(name, MinutesToSeconds(type->DelayTimer()), effect, timeout,
                                        paused, axis, origin));
    return true;
  }

  MoodletInstance* instance = MakeMoodlet(prototype, axis, effect, timeout);
  instance->MoodletOrigin(origin);
  // Called before the instance joins m_moodlets and before its effect is applied. The kind can
  // still adjust it, but GetElement does not find it yet.
  type->OnAddition(this, instance);
  instance->SetPaused(paused);
  m_moodlets.push_back(instance);

  if (instance->EffectValue() < 0) {
    // The person's misery radiates to the persons around it for a moment.
    if (PassiveInfluenceSystem* influences = PassiveInfluenceSystem::s_passiveInfluenceSystem;
        influences != nullptr && m_actor != nullptr && m_actor->GetPersonObject() != nullptr)
      influences->AddObjectToMap(m_actor->GetPersonObject(), 0, 10, 1,
                                 PassiveInfluencePerson::kSameRoom);
    // The alarm takes the person off the influence map again, so the two calls belong together.
    AddFiendishDelightPassiveInfluenceAlarm();
  }
  if (Events::EventManager* bus = Globs::pEventManager) {
    bus->Notify(kMoodletAddedEvent, unsigned(name),
                m_actor != nullptr ? m_actor->GetPersonObject() : nullptr);
  }
  if (m_actor != nullptr && instance->EffectValue() < 0 &&
      (m_actor->HasTrait(kTraitNegativeOnAxisTwoA) ||
       m_actor->HasTrait(kTraitNegativeOnAxisTwoB))) {
    // Must come before AddEffect: the mood gets the effect on this axis, and OnRemoved later takes
    // it from the axis stored in the instance.
    instance->Axis(2);
  }
  Mood::MoodManager* mood = m_actor != nullptr ? m_actor->GetMoodManager() : nullptr;
  // Keeps what the mood manager reports as applied, which the bad-moodlet queries test. Without a
  // mood manager it is the plain effect.
  instance->AppliedEffect(mood != nullptr
                              ? mood->AddEffect(instance->Axis(), instance->EffectValue())
                              : instance->EffectValue());
  AddMoodletToUI(instance);
  return true;
}

bool MoodletManager::AddElementFromList(MoodletNames name) {
  const MoodletSourcesList* list = FindSources(name);
  // Adds with the table's effect. The list supplies only the origin, and without a list nothing is
  // added.
  return list != nullptr && AddElement(name, list->SourceOrigin());
}

void MoodletManager::RemoveElement(MoodletNames name, bool withSources) {
  if (withSources) {
    const auto found = m_sources.find(name);
    if (found != m_sources.end()) {
      delete found->second;
      m_sources.erase(found);
    }
  }
  // A waiting timer goes first and ends the call, so when a timer and a running instance share the
  // name, the instance stays.
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
    if (*it != nullptr && (*it)->name == name) {
      delete *it;
      m_timers.erase(it);
      return;
    }
  }
  if (MoodletInstance* instance = GetElement(name)) RemoveInstance(instance);
}

void MoodletManager::RemoveInstance(MoodletInstance* instance) {
  if (IsShownInUI()) GetLiveModeHUD()->DeleteMoodlet(uint32_t(instance->MoodletGuid()));
  // The instance has to be in m_moodlets. It leaves the list before OnRemoval runs, so the kind
  // already sees the person without it.
  m_moodlets.erase(std::find(m_moodlets.begin(), m_moodlets.end(), instance));
  const auto waiting = std::find(m_effectsToApply.begin(), m_effectsToApply.end(), instance);
  if (waiting != m_effectsToApply.end()) {
    // A loaded instance leaving before the first update never had its effect in the mood.
    m_effectsToApply.erase(waiting);
    // The kind is still told of the removal. Only the mood is left out, because RemoveEffect would
    // take away something that was never added.
    if (Moodlet* type = instance->GetMoodlet()) type->OnRemoval(this, instance);
    delete instance;
    return;
  }
  OnRemoved(instance);
  delete instance;
}

// Takes one source away and builds the moodlet anew from those left. With sources of 20 and 10,
// removing the 20 brings the moodlet back at 10, while removing the last one ends it.
void MoodletManager::RemoveElementAndSources(MoodletNames name, unsigned sourceId,
                                             bool inInventory) {
  const auto found = m_sources.find(name);
  if (found == m_sources.end() || found->second == nullptr) {
    RemoveElement(name, false);
    return;
  }
  MoodletSourcesList* list = found->second;
  list->Remove(sourceId, inInventory);
  // The sources are kept, since the list is still needed below to decide what comes back.
  RemoveElement(name, false);
  if (list->Count() == 0) {
    delete list;
    m_sources.erase(found);
    return;
  }
  // A step of 0 seconds ages nothing but works out m_maxTimeout again without the removed source.
  list->TimeoutSources(0);
  if (list->CountOther() == 0) {
    // Sources in m_firstSources have no countdown, so m_maxTimeout is below zero here. Pausing the
    // instance keeps the next update from expiring it.
    AddElementPaused(name, list->SourceOrigin(), list->MaxTimeout());
  } else {
    AddElementIgnoreDelay(name, list->Mood(), list->MaxTimeout(), list->SourceOrigin());
  }
}

void MoodletManager::RemoveAllNegativeMoodlets() {
  // Names are collected first because each removal changes m_moodlets. Their sources go too, so
  // AddElementFromList cannot bring them back.
  std::set<MoodletNames> names;
  for (const MoodletInstance* instance : m_moodlets) {
    if (instance->EffectValue() < 0) names.insert(instance->MoodletGuid());
  }
  for (MoodletNames name : names) RemoveElement(name, true);
}

void MoodletManager::ChangeMoodValue(MoodletNames name, int effect) {
  MoodletInstance* instance = GetElement(name);
  if (instance == nullptr || instance->EffectValue() == effect) return;
  Mood::MoodManager* mood = m_actor != nullptr ? m_actor->GetMoodManager() : nullptr;
  // The old value has to leave the mood before the instance is given the new one, since the
  // instance is where the old value is kept.
  if (mood != nullptr) mood->RemoveEffect(instance->Axis(), instance->EffectValue());
  instance->EffectValue(effect);
  instance->AppliedEffect(mood != nullptr ? mood->AddEffect(instance->Axis(), effect) : effect);
}

bool MoodletManager::AdjustTimeout(MoodletNames name, float factor) {
  MoodletInstance* instance = GetElement(name);
  // Written as a negated test so that a NaN factor is refused along with zero and negative ones.
  if (instance == nullptr || !(factor > 0.0f)) return false;
  if (instance->TimeoutCount() != Moodlet::kNoMoodletTimeout) {
    const double scaled = std::trunc(double(instance->TimeoutCount()) * double(factor));
    // Scaled in double and clamped before the cast, as converting a value out of range is
    // undefined. The result is cut to whole seconds: 101 at a factor of 0.5 gives 50.
    instance->TimeoutCount(int32_t(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX - 1))));
  }
  UpdateUI(instance);
  return true;
}

// Finds running instances only, not those waiting for a delay. The first match is enough because
// AddMoodlet keeps one instance per name.
MoodletInstance* MoodletManager::GetElement(MoodletNames name) const {
  for (MoodletInstance* instance : m_moodlets) {
    if (instance->MoodletGuid() == name) return instance;
  }
  return nullptr;
}

// Counts sources, not instances, so a running moodlet that was added without a source gives 0.
int MoodletManager::MoodletActiveCount(MoodletNames name) const {
  const MoodletSourcesList* list = FindSources(name);
  return list != nullptr ? list->Count() : 0;
}

bool MoodletManager::HasBadMoodletOfAxis(MoodAxis axis) const {
  for (const MoodletInstance* instance : m_moodlets) {
    if (instance->Axis() == axis && instance->AppliedEffect() < 0) return true;
  }
  return false;
}

MoodletNames MoodletManager::RandomBadMoodletOfAxis(MoodAxis axis) const {
  std::vector<MoodletNames> bad;
  for (const MoodletInstance* instance : m_moodlets) {
    if (instance->Axis() == axis && instance->AppliedEffect() < 0) {
      bad.push_back(instance->MoodletGuid());
    }
  }
  if (bad.empty()) return kNoMoodlet;
  // The cast to unsigned keeps the index from being negative, and the empty case has returned
  // before the division.
  return bad[size_t(unsigned(clib::rand()) % bad.size())];
}

MoodletInstance* MoodletManager::GetRandomMoodlet() const {
  std::vector<MoodletInstance*> candidates;
  for (MoodletInstance* instance : m_moodlets) {
    // Leaves out permanent moodlets that do no harm. Permanent ones with a negative effect can
    // still be picked.
    if (!instance->PermaMoodlet() || instance->EffectValue() < 0) candidates.push_back(instance);
  }
  if (candidates.empty()) return nullptr;
  return candidates[size_t(unsigned(clib::rand()) % candidates.size())];
}

void MoodletManager::AddSocialEffectiveness(uint16_t& increased, uint16_t& reduced) const {
  for (const MoodletInstance* instance : m_moodlets) {
    if (const Moodlet* type = instance->GetMoodlet()) {
      // Bits are added to what the caller passes in, so the caller has to start both masks at the
      // value it wants.
      increased |= type->GetIncreasedEffectiveness();
      reduced |= type->GetReducedEffectiveness();
    }
  }
}

int MoodletManager::GetExactTimeLeft(const MoodletInstance* instance) const {
  if (instance == nullptr) return 0;
  // Rounds up to whole hours, so 3601 seconds count as 2. A count of -1 gives 0.
  return int(std::ceil(float(instance->TimeoutCount()) / 60.0f / 60.0f));
}

bool MoodletManager::IsShownInUI() const {
  const cXObject* person = m_actor != nullptr ? m_actor->GetPerson() : nullptr;
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  LiveModeHUD* hud = GetLiveModeHUD();
  // The panel is tested last but always before true is returned, which is why callers use
  // GetLiveModeHUD() without a null check after this.
  return person != nullptr && hooks.isSelectedPerson != nullptr &&
         hooks.isSelectedPerson(person) && hud != nullptr && hud->CanShowMoodlets();
}

void MoodletManager::AddMoodletToUI(MoodletInstance* instance) {
  // Until the selected person's live-mode panel can take it, the instance waits for the list.
  if (!IsShownInUI()) {
    // UpdateMoodlets tries waiting instances again in each update, so they appear once the person
    // is selected and the panel is ready.
    instance->SetWaitingToAddToUI(true);
    return;
  }
  instance->SetWaitingToAddToUI(false);
  const Moodlet* type = instance->GetMoodlet();
  const int timeout = instance->TimeoutCount();
  // Whole hours, rounded down. The test for a positive count keeps -1 from turning into a huge
  // unsigned number.
  const uint32_t hours = timeout > 0 ? uint32_t(timeout / 60 / 60) : 0;
  GetLiveModeHUD()->AddMoodlet(uint32_t(instance->MoodletGuid()),
                               type != nullptr ? type->Shader() : 0, instance->EffectValue(), hours,
                               instance->MoodletName(), instance->IsPositive());
}

void MoodletManager::UpdateUI(const MoodletInstance* instance) const {
  if (instance == nullptr || !IsShownInUI()) return;
  GetLiveModeHUD()->UpdateMoodlet(uint32_t(instance->MoodletGuid()),
                                  uint32_t(std::max(0, GetExactTimeLeft(instance))));
}

void MoodletManager::UpdateUIWithLoadedMoodlets() {
  for (MoodletInstance* instance : m_moodlets) AddMoodletToUI(instance);
}

void MoodletManager::OnRemoved(MoodletInstance* instance) {
  Mood::MoodManager* mood = m_actor != nullptr ? m_actor->GetMoodManager() : nullptr;
  // Axis and effect have to be those given to AddEffect, or a remainder would stay in the mood.
  // ChangeMoodValue keeps to this by swapping both sides together.
  if (mood != nullptr) mood->RemoveEffect(instance->Axis(), instance->EffectValue());
  if (Moodlet* type = instance->GetMoodlet()) type->OnRemoval(this, instance);
}

MoodletTimer* MoodletManager::FindTimer(MoodletNames name) const {
  for (MoodletTimer* timer : m_timers) {
    if (timer != nullptr && timer->name == name) return timer;
  }
  return nullptr;
}

MoodletManager::MoodletSourcesList* MoodletManager::FindSources(MoodletNames name) const {
  const auto found = m_sources.find(name);
  return found != m_sources.end() ? found->second : nullptr;
}

// --- the save stream ---

void MoodletManager::DoStream(ReconBuffer* stream, int version) {
  // Loading appends to what is already held, so this marks where the loaded instances begin.
  // Earlier ones are in the mood already and must not be queued a second time.
  const size_t held = m_moodlets.size();
  if (version >= 165) {
    MoodletsDoStream(stream, version);
  } else {
    OldFormMoodletsDoStream(stream, version);
  }
  if (stream->IsReading()) {
    for (size_t i = held; i < m_moodlets.size(); ++i) m_effectsToApply.push_back(m_moodlets[i]);
  }
  // Stops at the first failure, because the parts have no marks between them and the next would be
  // read from the wrong place.
  if (stream->Failed()) return;
  DoPtrVectorStream(m_timers, stream, version);
  if (stream->Failed()) return;
  SourcesDoStream(stream, version);
  if (stream->Failed()) return;
  // Each part added later is read only from saves new enough to have it. For older ones the member
  // keeps the value it had, such as the construction time of the two markers.
  if (version >= 150) {
    DoContainerStream(m_passiveMoodlets, static_cast<MoodletWithOrigin*>(nullptr), stream, version);
  }
  // Times travel as whole seconds, and the member is written back only on reading, so saving
  // leaves it untouched.
  auto streamTime = [stream](GameTime& time) {
    int seconds = time.GetSecondsSinceEpoch();
    stream->Recon32(&seconds);
    if (stream->IsReading()) time = GameTime(seconds);
  };
  if (version >= 167) streamTime(m_lastRomanceUpdate);
  if (version >= 200) {
    streamTime(m_outdoorMarker);
    streamTime(m_waterMarker);
  }
}

void MoodletManager::MoodletsDoStream(ReconBuffer* stream, int version) {
  int count = int(m_moodlets.size());
  stream->Recon32(&count);
  if (!stream->IsReading()) {
    for (MoodletInstance* instance : m_moodlets) {
      MoodletNames name = instance->MoodletGuid();
      // The name goes before the record so that the reader can pick the class before it reads the
      // rest.
      StreamCode(stream, &name);
      instance->DoStream(stream, version);
    }
    return;
  }
  // A count that cannot fit in the stream is refused before the loop starts.
  if (!stream->CountFits(count)) return;
  for (int i = 0; i < count; ++i) {
    MoodletNames name = kNoMoodlet;
    StreamCode(stream, &name);
    if (stream->Failed()) return;
    // The record's length depends on the class the name's type chose; without a type the rest of
    // the stream cannot be read, so the load fails.
    const MoodletInstance* prototype = FindPrototype(name);
    if (prototype == nullptr) {
      stream->Fail();
      return;
    }
    // Cloning gives the kind's own instance class, whose DoStream also reads that kind's tail.
    MoodletInstance* instance = prototype->Clone();
    instance->DoStream(stream, version);
    if (stream->Failed()) {
      // The broken instance is not in m_moodlets yet, so nobody else would delete it. Those read
      // before it stay.
      delete instance;
      return;
    }
    m_moodlets.push_back(instance);
  }
}

void MoodletManager::OldFormMoodletsDoStream(ReconBuffer* stream, int version) {
  if (!stream->IsReading()) {
    // The old form holds base records only (its reader makes plain instances), so the kinds'
    // own tails are left out: a record with a tail would shift every record after it.
    int count = int(m_moodlets.size());
    stream->Recon32(&count);
    for (MoodletInstance* instance : m_moodlets) {
      int present = instance != nullptr ? 1 : 0;
      stream->Recon32(&present);
      if (instance != nullptr) instance->MoodletInstance::DoStream(stream, version);
    }
    return;
  }
  // Empty slots of the saved list hold no moodlet and are not kept.
  std::vector<MoodletInstance*> loaded;
  DoPtrVectorStream(loaded, stream, version);
  if (stream->Failed()) {
    for (MoodletInstance* instance : loaded) delete instance;
    return;
  }
  for (MoodletInstance* instance : loaded) {
    if (instance != nullptr) m_moodlets.push_back(instance);
  }
}

void MoodletManager::SourcesDoStream(ReconBuffer* stream, int version) {
  if (!stream->IsReading()) {
    DoPtrMapStream(m_sources, stream, version);
    return;
  }
  // The map stream drops lists without destroying them (those held before when the stream has
  // fewer entries, and lists marked absent, even one it made for an earlier entry of the same
  // name): they are destroyed here.
  std::vector<MoodletSourcesList*> dropped;
  // Lists are gathered and deleted after the map is complete, when it no longer refers to them.
  DoPtrMapStream(m_sources, stream, version, &dropped);
  for (MoodletSourcesList* list : dropped) delete list;
}

}  // namespace Simulation::Moodlets
