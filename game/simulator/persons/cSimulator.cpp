/*
 * Carries frame time down to single objects: Simulate fills an accumulator, SimulateOneTick spends
 * it, TickAllObjects walks the objects and SimulateObject decides whether one of them runs. These
 * steps share m_globals, which behaviour trees can write too, so pause and mode are tested afresh
 * instead of being remembered. The speed multiplier is derived from that state by UpdateSpeed and
 * goes stale until it is called. Controller listeners are polled before a frame's ticks. DoStream
 * saves and loads the same state and counts as a pause while it runs.
 */
#include "game/simulator/persons/cSimulator.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/EEngine.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EQuickdataManager.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/QueltVariableSet.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"

const float cSimulator::SPEED_MULTIPLIER_REGULAR = 1.0f;
// A tick advances the clock by two seconds; both follow the calendar's constants.
int cSimulator::TICKS_PER_MINUTE = GameTime::SecondsInAMinute / 2;
// Relies on the definition above coming first. With 60 seconds to the minute and 60 minutes to the
// hour the two values are 30 and 1800.
int cSimulator::TICKS_PER_HOUR = cSimulator::TICKS_PER_MINUTE * GameTime::MinutesInAnHour;
bool cSimulator::bSkipATimeAdvance = false;
EController* cSimulator::s_listenController = nullptr;
bool (*cSimulator::s_buildBuyActive)() = nullptr;
uint32_t (*cSimulator::s_playerCheats)() = nullptr;
bool (*cSimulator::s_guidIsOk)(uint32_t guid) = nullptr;

namespace {

// The object that asks for the neighbouring lot's datasets to be preloaded when a person comes
// near.
constexpr uint32_t kLotPreloadObjectGuid = 0xA09E02A9u;
constexpr int kListenEntryPoint = 33;
// From this version the simulator's record holds the conversations.
constexpr int kConversationStreamVersion = 187;
constexpr int kBuildModeEntryPoint = 34;

int CurrentLanguage() { return _quickdataman.GetCurrentLanguage(); }

}  // namespace

cSimulator::cSimulator() { m_globals[kMode] = kModeNone; }

cSimulator::~cSimulator() {
  // Dropped in the body, while the other members, m_objectLinks among them, are still alive.
  m_passiveInfluence.reset();
  m_listeners.clear();
}

bool cSimulator::DoCommand(short command, int argument) {
  switch (command) {
    case kCmdObjectAboutToBeKilled:
      // Steps past the dying object so that the field no longer names it. Object 12 leaves 13
      // behind, still nonzero, so the walk does not look finished.
      if (argument == m_currentObjectId) m_currentObjectId = argument + 1;
      return true;
    case kCmdRemoveAllListeners:
      RemoveAllListeners();
      return true;
    default:
      return false;
  }
}

void cSimulator::Init() {
  // Clears the mode and the pause flags too, so it has to precede the assignments below.
  std::fill(std::begin(m_globals), std::end(m_globals), short{0});
  m_lotValue = 8500;
  m_archValue = 0;
  m_objectsValue = 0;
  m_stalled = false;
  m_currentObjectId = 0;
  m_ticks = 0;
  SetGameTime(GameTime::GameStartYear, GameTime::GameStartMonth, GameTime::GameStartDay,
              GameTime::GameStartHour, GameTime::GameStartMinute, GameTime::GameStartSecond);
  // New objects' creation hour defaults to the game's start hour.
  QueltVariableSet::s_gameStartHour = GameTime::GameStartHour;
  m_globals[kSpeedAfterLoad] = -1;
  m_globals[kLanguage] = static_cast<short>(CurrentLanguage());
  m_globals[kFreeWillOverride] = -1;
  m_globals[kAlwaysFour] = 4;
  // On a fresh simulator this takes the first pause count and sets the pause bit, so the SetSpeed
  // below records normal speed but leaves the multiplier at 0 until the pause is released.
  IncPause();
  // The simulation's random sequence branches off the shared one here; SimulateOneTick then
  // carries it on separately.
  m_simulationSeed = GetSRandSeed();
  SetSpeed(kSpeedNormal);
  m_globals[kKeptAcrossLoad] = 3;
  // (The old system goes first, so that the new one is the published one.)
  m_passiveInfluence.reset();
  m_passiveInfluence = std::make_unique<PassiveInfluenceSystem>();
  m_listenerWalk = false;
  m_listeningPerson = 0;
  m_listenerFilterOn = false;
  m_activeEvents = 0;
  m_listenerFilterId = 0;
  m_listenersSuspended = false;
  // The town's story progression (made on first use) schedules this game's first nightly attempt
  // on the game's alarms.
  Simulation::StoryProgression::StoryProgressionManager::Instance()->Schedule();
  cXObject::overrideDialogReturnCode = kTreeHalt;
}

short cSimulator::GetGlobal(short i) const {
  // The unsigned cast also rejects negative indices: -1 becomes 65535. The low cheat half reads as
  // 0 here; trees get its value through GetTreeReadOnlyGlobal.
  if (static_cast<uint16_t>(i) >= kGlobalCount || i == kCheatsLow) return 0;
  return m_globals[i];
}

uint32_t cSimulator::GetPlayerCheatsValue() {
  const uint32_t cheats = s_playerCheats != nullptr ? s_playerCheats() : 0;
  // A mask of 0x00050003 stores 3 in the low half and 5 in the high half. Without a hook both
  // become 0.
  m_globals[kCheatsLow] = static_cast<short>(cheats & 0xFFFFu);
  m_globals[kCheatsHigh] = static_cast<short>(cheats >> 16);
  return cheats;
}

short cSimulator::GetTreeReadOnlyGlobal(short i) {
  if (i == kCheatsHigh || i == kCheatsLow) {
    // Answers from the mask itself, because GetGlobal would give 0 for the low half.
    const uint32_t cheats = GetPlayerCheatsValue();
    return static_cast<short>(i == kCheatsHigh ? cheats >> 16 : cheats & 0xFFFFu);
  }
  return GetGlobal(i);
}

// An index out of range is ignored. Only the table changes: writing the speed or the pause flags
// here does not refresh the multiplier.
void cSimulator::SetGlobal(short i, short v) {
  if (static_cast<uint16_t>(i) < kGlobalCount) m_globals[i] = v;
}

// On refusal the out pointer is left untouched. On success it points into m_globals, so writes
// through it skip SetSpeed and its speed check.
bool cSimulator::GetGlobalRef(short i, short** out) {
  if (static_cast<uint16_t>(i) >= kGlobalCount || ObjectOperandHooks::IsTreeReadOnlyGlobal(i))
    return false;
  *out = &m_globals[i];
  return true;
}

// Any flag bit counts, not just the one Pause sets, and streaming counts without a flag.
bool cSimulator::IsPausedAtAll() const { return m_streaming || m_globals[kPauseFlags] != 0; }

// TickAllObjects ends by setting the ID to 0, so a nonzero one outside Simulate means a walk is
// still open, as a loaded record can leave it.
bool cSimulator::IsStopped() const { return !m_inSimulate && m_currentObjectId != 0; }

float cSimulator::TranslateSpeedToFloat(int s) {
  switch (s) {
    case kSpeedNormal:
      return 1.0f;
    case kSpeedSlow:
      return 0.5f;
    case kSpeedFast:
      return 5.0f;
    case kSpeedFastest:
      return 30.0f;
    // kSpeedPause lands here as well: standing still comes from the pause flags, not from this
    // table.
    default:
      return 1.0f;
  }
}

void cSimulator::UpdateSpeed() {
  // Pause and an open walk override the chosen speed, which stays in its global for when they end.
  m_speedMultiplier =
      IsPausedAtAll() || IsStopped() ? 0.0f : TranslateSpeedToFloat(m_globals[kSpeed]);
}

void cSimulator::SetSpeed(TukSpeed s) {
  // With fast forward disabled, -2 and -3 become normal speed; slow and pause pass unchanged.
  if (!m_fastForwardEnabled && IsInFastFowardState(s)) s = kSpeedNormal;
  m_globals[kSpeed] = static_cast<short>(s);
  UpdateSpeed();
  // Time gathered at the old speed is dropped, so that it does not turn into ticks under the new
  // one.
  m_accumulator = 0.0f;
}

void cSimulator::SetFastForwardEnable(bool enable) {
  // Must be set before the SetSpeed below, which tests it.
  m_fastForwardEnabled = enable;
  int speed = m_globals[kSpeed];
  if (!enable && IsInFastFowardState(speed)) speed = kSpeedNormal;
  SetSpeed(static_cast<TukSpeed>(speed));
  // The display is told 2 for pause, 0 for normal and 1 for either fast speed. Slow speed sends
  // nothing.
  if (LiveModeHUD* hud = GetLiveModeHUD()) {
    if (speed == kSpeedPause)
      hud->NotifySimulatorSpeedChanged(2);
    else if (speed == kSpeedNormal)
      hud->NotifySimulatorSpeedChanged(0);
    else if (IsInFastFowardState(speed))
      hud->NotifySimulatorSpeedChanged(1);
  }
}

void cSimulator::IncPause() {
  if (m_pauseCount == 0) Pause();
  ++m_pauseCount;
}

void cSimulator::ReleasePause() {
  // Only the last holder resumes. From a count of 2 the first release just leaves 1 and the second
  // calls Resume; at 0 nothing happens, so the unsigned count cannot wrap.
  if (m_pauseCount == 1) Resume();
  if (m_pauseCount >= 1) --m_pauseCount;
}

void cSimulator::NotifyTukOfCancel() {
  GameFlowService* flow = GetGameFlowService();
  cXObject* selected = flow != nullptr ? flow->GetSelectedPerson() : nullptr;
  // The person test has to come before the downcast.
  if (selected != nullptr && selected->IsPerson())
    static_cast<cXPerson*>(selected)->SetPersonData(cXPerson::kCancelledBySimulator, 1);
}

void cSimulator::Pause() {
  m_globals[kPauseFlags] = static_cast<short>(m_globals[kPauseFlags] | 1);
  m_speedMultiplier = 0.0f;
  if (LiveModeHUD* hud = GetLiveModeHUD()) hud->NotifySimulatorSpeedChanged(2);
}

void cSimulator::Resume() {
  // Tested before the flag is cleared, so that a Resume while already running neither drops
  // gathered time nor depreciates objects.
  if (IsPaused()) {
    m_accumulator = 0.0f;
    ApplyInitalObjectDepreciation();
  }
  // Other bits survive: flags of 3 become 2, and UpdateSpeed then still gives 0.
  m_globals[kPauseFlags] = static_cast<short>(m_globals[kPauseFlags] & ~1);
  UpdateSpeed();
  if (LiveModeHUD* hud = GetLiveModeHUD()) hud->NotifySimulatorSpeedChanged(0);
}

void cSimulator::ApplyInitalObjectDepreciation() {
  if (m_globals[kNoDepreciation] != 0) return;
  // Every object whose current value (data 41) is still at least its definition's price.
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  const int count = objects->GetNumObjects();
  for (int id = 0; id <= count; ++id) {
    cXObject* object = objects->GetObjectFromID(id);
    const ObjDefinition* def = object != nullptr ? object->GetDef() : nullptr;
    // Once an object's value lies below its price, later resumes pass it over.
    if (def != nullptr && object->GetData(41) >= ObjDefFields::Word(*def, ObjDefFields::kPrice))
      object->ApplyDepreciation();
  }
}

void cSimulator::SetGameTime(short year, short month, short day, short hour, short minute,
                             short second) {
  m_globals[kYear] = year;
  m_globals[kMonth] = month;
  m_globals[kDay] = day;
  m_globals[kHour] = hour;
  m_globals[kMinute] = minute;
  m_globals[kSecond] = second;
  // Built from the globals, so it follows their assignment. The time of day is stored without
  // dispatching kCmdTimeOfDayChanged; only a running clock announces it.
  m_currentTime = ClockTime();
  m_globals[kTimeOfDay] = static_cast<short>(ComputeTimeOfDay());
}

void cSimulator::SetGameTime(GameTime t) {
  short y, mo, d, h, mi, s;
  t.GetTimeParts(y, mo, d, h, mi, s);
  SetGameTime(y, mo, d, h, mi, s);
}

GameTime::TimeOfDay cSimulator::ComputeTimeOfDay() const {
  return GameTime::ComputeTimeOfDay(m_globals[kHour]);
}

void cSimulator::Simulate() {
  // Set before UpdateSpeed, since otherwise a leftover current object ID would count as stopped
  // and hold the multiplier at 0.
  m_inSimulate = true;
  UpdateSpeed();
  // Listener trees run here and may pause the game, which is why the pause is tested after this
  // call.
  ListenForInputs();
  float frameMs = 1000.0f * _dt;
  if (frameMs >= kMaxFrameMilliseconds) frameMs = kMaxFrameMilliseconds;
  if (!IsPausedAtAll()) {
    // A 33 ms frame at multiplier 5 adds 165 ms: with nothing left over from before, that is three
    // ticks of 42 and 39 ms carried to the next frame.
    m_accumulator += frameMs * m_speedMultiplier;
    const float excess = m_accumulator - kMaxAccumulated;
    if (excess > 0.0f) {
      m_accumulator = kMaxAccumulated;
      // Turns the scaled excess back into real time: 60 ms too much at multiplier 30 takes 2 ms
      // off the frame. A multiplier of 0 adds nothing and so does not lead to this division.
      frameMs -= excess / m_speedMultiplier;
    }
  }
  m_savedDt = _dt;
  // The shared frame time stays limited from here until RestoreTrueDt is called.
  _dt = 0.001f * frameMs;
  if (!IsPausedAtAll()) {
    while (m_accumulator >= kTickMilliseconds) {
      m_accumulator -= kTickMilliseconds;
      SimulateOneTick();
      m_stalled = false;
      // An object may pause the game during a tick; emptying the accumulator ends the loop at
      // once.
      if (IsPausedAtAll()) m_accumulator = 0.0f;
    }
  } else {
    // A paused frame still gets one tick, for the objects flagged to run while paused. The
    // accumulator is not touched.
    SimulateOneTick();
  }
  m_inSimulate = false;
  UpdateSpeed();
}

// Belongs after one Simulate: the saved value becomes -1 once used, so a second call in a row
// would put -1 into _dt.
void cSimulator::RestoreTrueDt() {
  _dt = m_savedDt;
  m_savedDt = -1.0f;
}

bool cSimulator::SimulateOneTick() {
  const unsigned int savedSeed = GetSRandSeed();
  // Objects draw from the simulation's own sequence, so random draws made elsewhere do not shift
  // it. The shared seed is back before the clock, alarms and spawner run.
  SetSRandSeed(m_simulationSeed);
  const bool result = TickAllObjects();
  m_simulationSeed = GetSRandSeed();
  SetSRandSeed(savedSeed);

  bool hourChanged = false;
  bool dayChanged = false;
  // Asked after the objects have run: if one of them paused the game in this tick, the clock stays
  // put.
  if (!IsPaused()) {
    ++m_ticks;
    // The clock moves first, so the managers below see the new time.
    UpdateGameTime(2, hourChanged, dayChanged);
    if (AlarmManager* alarms = GetAlarmManager()) alarms->UpdateAlarmManager();
    if (SpawnerManager* spawner = GetSpawnerManager()) spawner->UpdateSpawnerManager();
    if (auto* conversations = GetConversationManager()) conversations->UpdateConversations();
  } else if (m_globals[kSpeed] != kSpeedPause) {
    SetSpeed(kSpeedNormal);
  }
  // From here on the work is done in paused ticks as well. The hour and day marks stay false then,
  // so the last check has no effect.
  if (m_passiveInfluence != nullptr) m_passiveInfluence->CheckObjects(1);
  if (ObjectModule* objects = GetObjectModule()) objects->PostTuk(IsPausedAtAll());
  if (ObjectFolder* folder = GetObjectFolder()) folder->CompleteDataRequests();
  CheckForGameTimeChangeThresholds(hourChanged, dayChanged);
  return result;
}

void cSimulator::CheckForGameTimeChangeThresholds(bool hourChanged, bool dayChanged) {
  if (dayChanged) {
    if (House* house = GetHouse()) house->ComputeAndStoreLotData();
  }
  if (hourChanged && ComputeTimeOfDay() != m_globals[kTimeOfDay]) {
    // Stored before the dispatch, so that receivers already read the new time of day.
    m_globals[kTimeOfDay] = static_cast<short>(ComputeTimeOfDay());
    GlobalDispatch(kCmdTimeOfDayChanged, 0);
  }
}

bool cSimulator::TickAllObjects() {
  // Outside live mode a set current house restricts the run just as a pause does; with house 0 the
  // mode plays no part.
  const bool pausedRun =
      IsPausedAtAll() || (m_globals[kMode] != kModeLive && m_globals[kCurrentHouse] != 0);
  const bool buildBuy = s_buildBuyActive != nullptr && s_buildBuyActive();
  // The remembered state makes this fire once per change, not on each tick.
  if (buildBuy && !m_buildBuy) {
    m_buildBuy = true;
    NotifyBuildModeObjects(1);
  } else if (m_buildBuy && !buildBuy) {
    m_buildBuy = false;
    NotifyBuildModeObjects(0);
  }
  // A failing object only turns the result false; the walk goes on with the next one.
  bool result = true;
  if (ObjectModule* objects = GetObjectModule()) {
    // Copies: simulating an object may change the lists.
    const std::vector<cXObject*> persons = objects->GetPersonList();
    for (cXObject* o : persons)
      if (!SimulateObject(o, pausedRun)) result = false;
    // PENDING(streamed set in a repeatable order): the streamed-in objects that are not persons,
    // in the set's order.
    const std::vector<cXObject*> outOfWorld = objects->GetOutOfWorldList();
    for (cXObject* o : outOfWorld)
      if (!SimulateObject(o, pausedRun)) result = false;
  }
  // Marks the walk as finished for IsStopped, so it has to come before UpdateSpeed.
  m_currentObjectId = 0;
  UpdateSpeed();
  cXPerson::ResetNumRoutedThisFrame();
  return result;
}

bool cSimulator::SimulateObject(cXObject* o, bool pausedRun) {
  // Recorded first, so that DoCommand can tell when the object being run is about to be killed.
  m_currentObjectId = o->GetObjectID();
  ObjectModule* objects = GetObjectModule();
  if (o->GetDefinitionGUID() == kLotPreloadObjectGuid && objects != nullptr) {
    // Within 4 tiles (squared sixteenths) of the selected person, the lot its attribute 0 names.
    const cXObject* selected = objects->Lookup(m_globals[kSelectedPerson]);
    // Four tiles are 64 sixteenths, and 64 squared is 4096. Exactly four tiles is already too far.
    if (selected != nullptr && selected->GetLocation().SquareDist(o->GetLocation()) < 4096)
      PreLoadLotDataset(o->GetAttr(0));
  }
  if (o->TestFlag(cXObject::kFlagError)) {
    // A flag with a tree error behind it ends this object's turn; a flag without one is stale, so
    // it is cleared and the object carries on.
    if (o->GetTreeError() != 0) {
      o->HandleError();
      return false;
    }
    o->SetFlag(cXObject::kFlagError, false);
  }
  if (!o->TestFlag(cXObject::kFlagSimulate)) return true;
  if (pausedRun && !o->TestFlag(cXObject::kFlagRunsWhilePaused)) return true;
  // An idling object waits out its idle status without running.
  const short idle = objects != nullptr ? objects->GetIdleStatus(o->GetObjectID()) : -1;
  // A status of 3 skips three turns and runs on the fourth. Turns refused by the tests above do
  // not count it down. The fallback of -1 keeps a null module out of this branch.
  if (idle > 0) {
    objects->SetIdleStatus(o->GetObjectID(), idle - 1);
    return true;
  }
  // A refusal by the object itself returns without HandleError; that call is kept for a tree error
  // found after a successful run.
  if (!o->Simulate(m_ticks)) return false;
  if (o->GetTreeError() != 0) {
    o->HandleError();
    return false;
  }
  return true;
}

void cSimulator::UpdateGameTime(short seconds, bool& hourChanged, bool& dayChanged) {
  short* g = m_globals;
  // The mark is used up by one step. Carries and the challenge check still run in that step.
  if (bSkipATimeAdvance) {
    bSkipATimeAdvance = false;
  } else {
    g[kSecond] = static_cast<short>(g[kSecond] + seconds);
  }
  // Each unit carries at most once per call, so the step must stay below 60 seconds. Two seconds
  // after 23:59:58 on day 28 of month 12 it is 00:00:00 on day 1 of month 1, one year on.
  if (g[kSecond] >= 60) {
    g[kSecond] = static_cast<short>(g[kSecond] - 60);
    ++g[kMinute];
    if (g[kMinute] >= 60) {
      g[kMinute] = static_cast<short>(g[kMinute] - 60);
      ++g[kHour];
      hourChanged = true;
      if (g[kHour] >= 24) {
        ++g[kDaysElapsed];
        g[kHour] = static_cast<short>(g[kHour] - 24);
        ++g[kDay];
        dayChanged = true;
        // Called before the month carry: after day 28 the day global still reads 29 here, and
        // m_currentTime still holds the time before this step.
        if (ObjectModule* objects = GetObjectModule()) objects->DayChanged();
        if (g[kDay] > 28) {
          g[kDay] = 1;
          ++g[kMonth];
          if (g[kMonth] > 12) {
            g[kMonth] = 1;
            ++g[kYear];
          }
          g[kDaysInMonth] = 28;
        }
      }
    }
  }
  // The lifetime-happiness window in mode 1, its close bound to the end of the game challenge
  // (game-flow request 1); the window ignores repeats while showing.
  if (EndOfGameChallengeDue())
    if (LiveModeHUD* hud = GetLiveModeHUD()) hud->ShowLifetimeHappinessWindow();
  m_currentTime = ClockTime();
}

bool cSimulator::EndOfGameChallengeDue() const {
  const short month = m_globals[kMonth], day = m_globals[kDay];
  const short hour = m_globals[kHour], minute = m_globals[kMinute];
  // Compares from the largest unit down. The year takes no part, so the answer turns false again
  // when month 1 returns.
  if (month > 2) return true;
  if (month < 2) return false;
  if (day != 23) return day > 23;
  if (hour != 6) return hour > 6;
  return minute >= 30;
}

void cSimulator::PreLoadLotDataset(int lot) {
  if (lot == 0 || lot == m_preloadedLot) return;
  // The old lot's names are built from m_preloadedLot, so they must be released before it is
  // overwritten.
  if (m_preloadedLot != 0) PostDelRefLotDataset();
  m_preloadedLot = lot;
  char name[32];
  for (const char* format : {"housepre%02d", "housepre%02db", "housepre%02dc"}) {
    // Lot 7 gives housepre07, housepre07b and housepre07c. The buffer holds any int without
    // cutting the name.
    std::snprintf(name, sizeof(name), format, lot);
    _datasetman.AddRefAsync(name);
  }
}

void cSimulator::PostDelRefLotDataset() {
  if (m_preloadedLot == 0) return;
  char name[32];
  // The formats must match those in PreLoadLotDataset, so that each reference taken there is given
  // back.
  for (const char* format : {"housepre%02d", "housepre%02db", "housepre%02dc"}) {
    std::snprintf(name, sizeof(name), format, m_preloadedLot);
    _datasetman.DelRefAsync(name, EResourceManager::kDelRefNormal);
  }
  m_preloadedLot = 0;
}

void cSimulator::NotifyBuildModeObjects(int on) {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  // A copy: a tree may add or remove objects.
  const std::vector<cXObject*> live = objects->GetObjects();
  for (cXObject* o : live) {
    if (o->GetTreeID(kBuildModeEntryPoint) == 0) continue;
    // The remaining parameters are zero.
    short params[TreeTuk::kDefaultArgs] = {static_cast<short>(on)};
    o->RunTree(kBuildModeEntryPoint, 0, params);
  }
}

void cSimulator::ApplyGlobalDamage(const Weather::DamageEvent& event) {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  // A copy: a damage tree may add or remove objects.
  const std::vector<cXObject*> live = objects->GetObjects();
  for (cXObject* o : live) o->ApplyDamage(event, 1);
}

// ---- Controller-input listeners ------------------------------------------------------------

bool cSimulator::TurnOnEvent(ListenPacket& p) {
  if (s_listenController == nullptr) return false;
  // Returning early keeps m_activeEvents in step with the active marks, since a packet is not
  // counted twice.
  if (p.active) return true;
  // The filter has to exist first, because the command is added under its ID.
  if (!m_listenerFilterOn) StartListenerFilter();
  s_listenController->AddCmdToFilter(m_listenerFilterId, p.command);
  p.active = true;
  ++m_activeEvents;
  return true;
}

bool cSimulator::TurnOffEvent(ListenPacket& p) {
  if (s_listenController == nullptr) return false;
  if (!p.active) return true;
  s_listenController->RemoveCmdFromFilter(m_listenerFilterId, p.command);
  p.active = false;
  --m_activeEvents;
  return true;
}

void cSimulator::StartListenerFilter() {
  // An ID of 0 stands for no filter, so a second start keeps the existing one.
  if (s_listenController == nullptr || m_listenerFilterId != 0) return;
  m_listenerFilterId = s_listenController->AddFilter(0, "ListenForInput", 150);
  m_listenerFilterOn = true;
}

// The packets' active marks and their count stay as they are, which ListenForInputs has to make
// good when it starts a new filter.
void cSimulator::StopListenerFilter() {
  if (s_listenController == nullptr) return;
  if (m_listenerFilterId != 0) s_listenController->RemoveFilter(m_listenerFilterId);
  m_listenerFilterId = 0;
  m_listenerFilterOn = false;
}

bool cSimulator::AddListener(uint16_t objectId, uint16_t personId, uint32_t command,
                             uint16_t inputIndex) {
  for (const ListenPacket& p : m_listeners) {
    // The input index is not compared: registering the same three again with another index reports
    // success and keeps the old one.
    if (p.objectId == objectId && p.personId == personId && p.command == command) return true;
  }
  ListenPacket packet;
  packet.objectId = objectId;
  packet.personId = personId;
  packet.command = command;
  packet.inputIndex = inputIndex;
  // Only the person now listened for gets the command at once; other packets wait until that
  // person is selected. If turning on fails, nothing is added.
  if (personId == m_listeningPerson && !TurnOnEvent(packet)) return false;
  m_listeners.push_back(packet);
  return true;
}

void cSimulator::RemoveListener(uint16_t objectId, uint16_t personId, uint32_t command,
                                uint16_t inputIndex) {
  (void)inputIndex;  // takes no part in the match
  auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [&](const ListenPacket& p) {
    return p.objectId == objectId && p.personId == personId && p.command == command;
  });
  if (it == m_listeners.end()) return;
  // While a listener's tree runs the packet is only marked, because erasing would shift the list
  // under the index walk in ListenForInputs.
  if (m_listenerWalk) {
    it->removePending = true;
    return;
  }
  // Needs the packet's command and active mark, so it comes before the erase.
  TurnOffEvent(*it);
  m_listeners.erase(it);
  if (m_listeners.empty()) {
    StopListenerFilter();
    m_listeningPerson = 0;
  }
}

void cSimulator::RemoveAllForListener(uint16_t objectId) {
  for (size_t i = 0; i < m_listeners.size();) {
    ListenPacket& p = m_listeners[i];
    if (p.objectId != objectId) {
      ++i;
    } else if (m_listenerWalk) {
      p.removePending = true;
      ++i;
    } else {
      TurnOffEvent(p);
      // The next packet moves into this slot, so the index stays.
      m_listeners.erase(m_listeners.begin() + static_cast<long>(i));
    }
  }
  if (m_listeners.empty()) {
    StopListenerFilter();
    m_listeningPerson = 0;
  }
}

void cSimulator::RemoveAllListeners() {
  for (ListenPacket& p : m_listeners) TurnOffEvent(p);
  m_listeners.clear();
  m_listeningPerson = 0;
  StopListenerFilter();
}

void cSimulator::ListenForInputs() {
  if (m_listeners.empty()) return;
  const uint16_t previous = m_listeningPerson;
  m_listeningPerson = static_cast<uint16_t>(m_globals[kSelectedPerson]);
  if (IsPausedAtAll()) {
    StopListenerFilter();
    m_listenersSuspended = true;
  } else if (m_listenersSuspended) {
    StartListenerFilter();
    for (ListenPacket& p : m_listeners) {
      if (p.personId != m_listeningPerson) continue;
      // The new filter starts empty, so the command must be added again. Undoing mark and count
      // first lets TurnOnEvent do that and leaves the total unchanged.
      if (p.active) --m_activeEvents;
      p.active = false;
      TurnOnEvent(p);
    }
    m_listenersSuspended = false;
  }
  if (m_listeningPerson != previous) {
    for (ListenPacket& p : m_listeners) {
      if (previous != 0 && p.personId == previous) TurnOffEvent(p);
    }
    for (ListenPacket& p : m_listeners) {
      if (m_listeningPerson != 0 && p.personId == m_listeningPerson) TurnOnEvent(p);
    }
    if (m_activeEvents == 0 && m_listenerFilterOn) StopListenerFilter();
    // The new person's commands are first polled on the next call.
    return;
  }
  if (!m_listenerFilterOn) return;
  // By index: a listener's tree may add packets while they are walked.
  for (size_t i = 0; i < m_listeners.size(); ++i) {
    if (m_listeners[i].active) CheckForEvent(m_listeners[i]);
  }
  // Removals put off during the walk, and packets whose object has gone, are carried out here.
  for (size_t i = 0; i < m_listeners.size();) {
    if (m_listeners[i].removePending) {
      TurnOffEvent(m_listeners[i]);
      m_listeners.erase(m_listeners.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  if (m_activeEvents == 0) StopListenerFilter();
}

void cSimulator::CheckForEvent(ListenPacket& p) {
  if (!p.active || m_listenerFilterId == 0 || s_listenController == nullptr) return;
  if (!s_listenController->GetCmdPressed(p.command, m_listenerFilterId)) return;
  ObjectModule* objects = GetObjectModule();
  cXObject* object =
      objects != nullptr ? objects->GetObjectFromID(static_cast<short>(p.objectId)) : nullptr;
  if (object == nullptr) {
    p.removePending = true;
    return;
  }
  // Taken before the tree runs, along with the input index: the tree may add listeners, and a
  // growing list would leave p dangling.
  const uint16_t personId = p.personId;
  // The whole argument block a tree call reads, the input index first.
  short params[TreeTuk::kDefaultArgs] = {static_cast<short>(p.inputIndex)};
  m_listenerWalk = true;
  object->RunTree(kListenEntryPoint, static_cast<short>(personId), params);
  m_listenerWalk = false;
}

// ---- The 'TUKI' record ---------------------------------------------------------------------

void cSimulator::DoStream(ReconBuffer* b, int version) {
  const bool reading = b->IsReading();
  // Makes every pause test answer true until the record is done, so SetSpeed below leaves the
  // multiplier at 0.
  m_streaming = true;
  m_speedMultiplier = 0.0f;
  // These three belong to the running game and are put back over what the record holds.
  const short pauseFlags = m_globals[kPauseFlags];
  const short freeWillOverride = m_globals[kFreeWillOverride];
  const short liveValue = m_globals[kLiveValue];

  b->Recon16(m_globals, kGlobalCount);
  short* g = m_globals;
  if (reading) {
    // A year before 2010 is not accepted as a clock; the game's start date at 06:30 takes its
    // place.
    if (g[kYear] < 2010) {
      g[kYear] = GameTime::GameStartYear;
      g[kMonth] = GameTime::GameStartMonth;
      g[kDay] = GameTime::GameStartDay;
      g[kHour] = 6;
      g[kMinute] = 30;
      g[kSecond] = 0;
    }
    m_currentTime = ClockTime();
    // The town's nightly story attempt counts from the loaded clock.
    Simulation::StoryProgression::StoryProgressionManager::Instance()->Schedule();
    // The record's own flags are discarded. Bit 2 is kept from before the load and the pause bit
    // is forced on: 0 becomes 1, and 2 becomes 3.
    g[kPauseFlags] = static_cast<short>((pauseFlags & 2) | 1);
    g[kFreeWillOverride] = freeWillOverride;
  }
  g[kLiveValue] = liveValue;
  // A record written under another language takes on the current one.
  g[kLanguage] = static_cast<short>(CurrentLanguage());
  g[kAlwaysFour] = 4;

  b->Recon32(&m_ticks);
  // The stored count is read only to get past it.
  if (reading) m_ticks = 1;
  short currentObject = static_cast<short>(m_currentObjectId);
  b->Recon16(&currentObject);
  m_currentObjectId = currentObject;
  int reserved = 0;
  b->Recon32(&reserved);
  // The second reserved value stands here from version 101 on and after the seeds in older
  // records. Reading it in the right place keeps the later fields aligned.
  if (version >= 101) {
    reserved = 0;
    b->Recon32(&reserved);
  }
  b->Recon32(&m_simulationSeed);
  unsigned int sharedSeed = GetSRandSeed();
  b->Recon32(&sharedSeed);
  // A failed read leaves the shared generator alone.
  if (!b->Failed()) SetSRandSeed(sharedSeed);
  if (version < 101) {
    reserved = 0;
    b->Recon32(&reserved);
  }
  b->ReconInt(&m_lotValue);
  b->ReconInt(&m_objectsValue);
  b->ReconInt(&m_archValue);
  // Split in decimal because a short ends at 32767: a value of 123456 gives 3456 low and 12 high.
  g[kArchLow] = static_cast<short>(m_archValue % 10000);
  g[kArchHigh] = static_cast<short>(m_archValue / 10000);
  g[kObjectsLow] = static_cast<short>(m_objectsValue % 10000);
  g[kObjectsHigh] = static_cast<short>(m_objectsValue / 10000);
  // Older records hold six groups of nine integers here, 54 in all, which are passed over.
  if (version < 101) {
    for (int i = 0; i < 6; ++i) {
      int discarded[9] = {};
      b->Recon32(&discarded[0]);
      b->ReconInt(discarded + 1, 8);
    }
  }
  if (reading) {
    // Only 0 to -3 is accepted, so a stored kSpeedPause also falls back to normal speed.
    if (version < 64 || !IsValidSpeed(g[kSpeedAfterLoad])) {
      g[kSpeedAfterLoad] = 0;
      g[kSpeed] = 0;
    }
    SetSpeed(static_cast<TukSpeed>(g[kSpeedAfterLoad]));
    g[kDaysInMonth] = 28;
    g[kFreeWill] = cXObject::GetFreeWill() ? 1 : 0;
  }
  if (version >= 92 && m_passiveInfluence != nullptr) m_passiveInfluence->DoStream(b, version);
  // The relationships are there with or without a manager: without one, an empty manager's.
  if (version >= 160) {
    using Simulation::Socializing::RelationshipManager;
    if (RelationshipManager* relationships = GetRelationshipManager()) {
      relationships->DoStream(b, version);
      // Checked only after a complete read.
      if (reading && !b->Failed()) relationships->CheckConsistency();
    } else {
      RelationshipManager none;
      none.DoStream(b, version);
    }
  }
  // The conversations are there with or without a manager: without one, an empty manager's.
  if (version >= kConversationStreamVersion) {
    using Simulation::Socializing::ConversationManager;
    if (ConversationManager* conversations = GetConversationManager()) {
      conversations->DoStream(b, version);
    } else {
      ConversationManager none;
      none.DoStream(b, version);
    }
  }
  // The spawner's data is there with or without a manager: without one, an empty manager's.
  if (SpawnerManager* spawner = GetSpawnerManager()) {
    spawner->DoStream(b, version);
  } else {
    SpawnerManager none;
    none.DoStream(b, version);
  }
  // Cleared before UpdateSpeed, which would otherwise still see a pause. After a load the pause
  // bit set above keeps the multiplier at 0 anyway.
  m_streaming = false;
  UpdateSpeed();
}
