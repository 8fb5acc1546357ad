/*
 * Runs a person through its life as a world object: built, initialised or loaded, saved, damaged,
 * and finally cleaned up and destroyed. Most questions about the person are answered by its
 * neighbourhood record, m_neighbor, which may be null, so the accessors fall back to a default.
 * Initialize binds record and person to each other, and the animator is chosen only after that.
 * Deletion takes two steps: CleanupForDelete detaches the person from everything that lists it,
 * then the destructor frees what is left. One collision grid is shared by all persons.
 */
#include "game/simulator/persons/cXPerson.h"

#include <algorithm>

#include "base/EMath.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/AnimatorFactory.h"
#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/social/SocialManager.h"
#include "game/animation/IBaseETuk.h"
#include "game/weather/service/Weather.h"
#include "platform/libc/libc.h"

namespace {

// The standard heights of the person's three containment slots.
constexpr int kPersonSlotHeights[3] = {6, 6, 1};
constexpr float kPersonSlotXOffset = 1e-8f;
// Object data field of the last containment slot's number.
constexpr int kDataLastSlot = 67;
// Object data fields of the birth date.
constexpr int kDataBirthYear = 45, kDataBirthMonth = 46, kDataBirthDay = 47, kDataBirthHour = 24,
              kDataBirthMinute = 21;
// Tried in this order by ProcessDialogValue. A non-zero answer means go home or graduate; 0 means
// stay or continue in school.
constexpr int kDialogGoHome = 1, kDialogGraduate = 2;

// The empty braces zero every field not set here, so object slots and the sprite slot differ only
// in kind and height.
SlotDescriptor PersonSlotDescriptor(int kind, int height) {
  SlotDescriptor d{};
  d.kind = static_cast<int16_t>(kind);
  d.x = kPersonSlotXOffset;
  d.stdHeight = height;
  d.snapTarget = -1;
  return d;
}

// Reads 0 when there is no simulator, so JustBorn still works then, though its dates are counted
// from year 0.
short SimulatorGlobal(short i) {
  const cSimulator* simulator = GetSimulator();
  return simulator != nullptr ? simulator->GetGlobal(i) : 0;
}

}  // namespace

// Old person-data index -> field: 0->0, 1->1, 8->2, 19->3, 21->4, 22->5, 23->6, 25->7,
// 27-45 -> 8-26, 59->27, 62->28, 64->29, 66->30, 71->31, 72->32, 73->33, 75->34.
const int8_t cXPerson::sOldPersondataIndexArray[kNumOldPersonDataIndices] = {
    0,  1,  -1, -1, -1, -1, -1, -1, 2,  -1,  // 0-9
    -1, -1, -1, -1, -1, -1, -1, -1, -1, 3,   // 10-19
    -1, 4,  5,  6,  -1, 7,  -1, 8,  9,  10,  // 20-29
    11, 12, 13, 14, 15, 16, 17, 18, 19, 20,  // 30-39
    21, 22, 23, 24, 25, 26, -1, -1, -1, -1,  // 40-49
    -1, -1, -1, -1, -1, -1, -1, -1, -1, 27,  // 50-59
    -1, -1, 28, -1, 29, -1, 30, -1, -1, -1,  // 60-69
    -1, 31, 32, 33, -1, 34, -1, -1, -1, -1,  // 70-79
};

// Created on first request and kept when persons are destroyed; only DeleteCollisionGrid frees it.
CCollisionGrid* cXPerson::m_sCollisionGrid = nullptr;

// Maps an index of the old person-data layout to the current one: 27 gives 8, while 2 gives -1
// because that field was dropped. Check for -1 before using the result as an index.
int cXPerson::TranslasteToNewPersonDataIndex(int oldIndex) {
  // Indexes outside the table are as invalid as its dropped entries.
  if (oldIndex < 0 || oldIndex >= kNumOldPersonDataIndices) return -1;
  // The table holds int8_t, which is signed, so -1 survives the widening to int.
  return sOldPersondataIndexArray[oldIndex];
}

// Hands out the grid without initialising it; the cXPerson constructor does that when it finds it
// uninitialised.
CCollisionGrid* cXPerson::GetStaticCollisionGrid() {
  if (m_sCollisionGrid == nullptr) m_sCollisionGrid = new CCollisionGrid;
  return m_sCollisionGrid;
}

// Clearing the pointer lets the next GetStaticCollisionGrid build a fresh grid instead of
// returning the freed one. Calling this with no grid does nothing.
void cXPerson::DeleteCollisionGrid() {
  delete m_sCollisionGrid;
  m_sCollisionGrid = nullptr;
}

// Sets up only what needs no neighbourhood record. Slots, record, animator and alarm wait for
// Initialize, so until then m_neighbor-based queries give their defaults.
cXPerson::cXPerson(ObjSelector* selector) : cXObject(selector) {
  m_lastSimulateTime = GameTime::Now();
  m_lastTimeOutdoors = GameTime::Now();
  if (selector != nullptr) selector->SetSimulatorPerson(this);
  m_fba.Bind(this);
  const float r1 = Rndf();
  const float r2 = Rndf();
  const float r3 = Rndf();
  m_debugColor = EVec4(1.0f + r1, 1.0f + r2, 1.0f + r3, 2.0f);
  CCollisionGrid* grid = GetStaticCollisionGrid();
  // The first person sizes the grid for all later ones. Changing the two size globals afterwards
  // has no effect until the grid has been deleted and made again.
  if (!grid->IsInitialized()) grid->Initialize(g_CollisionBucketSize, g_CollisionGridSize);
  m_routing.SetOwner(this);
  // The rig id must be set before the next line, which passes it to the animation controller.
  m_rigID = EResourceManager::CalcId("AURIG_CONSOLE", true);
  GetAnimController().Init(this, m_rigID, kAnimatedPerson, 0);
  // Stays 1 through construction and most of Initialize, which sets it back to 0 once the animator
  // and slots exist.
  m_animationRequest = 1;
  m_toDespawn = false;
  m_routing.SetRoutingHaltedCallback(&AStarRoutingHalted, this);
  m_routing.SetWaypointMemory(this);
}

cXPerson::~cXPerson() {
  // The render instance goes while the whole person is there to let go of it.
  DestroyInstance();
  // Drops queued routing work first, so the queue holds no pointer to a person that is being
  // freed.
  RemoveAllFromRoutingQueue(this);
  delete m_animator;
  m_animator = nullptr;
  if (cXObject::sPresentationHooks.freeSpriteRenderer != nullptr)
    cXObject::sPresentationHooks.freeSpriteRenderer(this);
  // The selector is cleared only if it still points here; another person made from the same
  // selector may have taken the place since.
  if (ObjSelector* selector = GetSelector(); selector != nullptr && selector->GetSimulatorPerson() == this)
    selector->SetSimulatorPerson(nullptr);
  // PENDING(custom character selector release): a custom character's selector leaves the object
  // folder (DeletingInstance, RemoveSelector); the base object's teardown still reads the selector
  // after this, and the record keeps it too, so it waits for an order in which nothing reads the
  // freed selector.
  // The record is destroyed only when CleanupForDelete took it out of the neighbourhood: a person
  // destroyed with its lot leaves a record the neighbourhood still lists and keeps.
  if (m_neighbor != nullptr && m_neighbor->GetPerson() == this) m_neighbor->SetPerson(nullptr);
  // The game no longer selects a person that is gone.
  GameFlowService* flow = GetGameFlowService();
  if (flow->GetSelectedPerson() == this) flow->SetSelectedPerson(nullptr);
  // m_beingDeleted is set by CleanupForDelete, which also takes the record off the town's list.
  // Both conditions must hold before the record is freed, otherwise the town would be left with a
  // dangling entry.
  if (m_beingDeleted && m_neighbor != nullptr) {
    if (Neighborhood* town = GetNeighborhood()) {
      if (!town->Lists(m_neighbor)) town->DeleteNeighbor(m_neighbor);
    }
  }
  m_neighbor = nullptr;
}

Simulation::CommodityManager* cXPerson::GetCommodityManager() {
  return m_neighbor != nullptr ? m_neighbor->GetCommodityManager() : nullptr;
}

// The person's own description wins over the selector's. The result is null when there is neither,
// and JustBorn and ApplyDamage both allow for that.
RuqTukDescription* cXPerson::GetTukDescription() const {
  if (m_description != nullptr) return m_description;
  return GetSelector() != nullptr ? GetSelector()->GetTukDescription() : nullptr;
}

const void* cXPerson::GetServiceNPC() const {
  return GetSelector() != nullptr ? GetSelector()->GetServiceNPC() : nullptr;
}

void cXPerson::SetAwareOfObjectKilled(cXObject* object) {
  if (m_animator != nullptr) m_animator->SetAwareOfObjectKilled(object);
}

// A person without a record counts as an adult. The yes/no queries below answer false in the same
// case.
int cXPerson::GetTukType() const {
  return m_neighbor != nullptr ? m_neighbor->GetTukType() : Neighbor::kAdult;
}

bool cXPerson::IsFemale() const {
  return m_neighbor != nullptr && m_neighbor->GetNeighborPersonData(PersistentData::kGender) != 0;
}

bool cXPerson::IsGhost() const { return m_neighbor != nullptr && m_neighbor->IsGhost(); }

bool cXPerson::IsInvisible() const { return m_neighbor != nullptr && m_neighbor->IsInvisible(); }

bool cXPerson::IsPersonDying() const {
  return m_neighbor != nullptr && m_neighbor->GetNeighborPersonData(PersistentData::kDying) != 0;
}

bool cXPerson::IsInRabbitHole() const {
  return m_neighbor != nullptr && m_neighbor->IsInRabbitHole();
}

bool cXPerson::IsAtWork() const { return m_neighbor != nullptr && m_neighbor->IsAtWork(); }

bool cXPerson::IsPregnant() const { return m_neighbor != nullptr && m_neighbor->IsPregnant(); }

// The order matters: slots come first so their count can be stored, then the record is bound, and
// only then is the animator made, since its type depends on the record.
void cXPerson::Initialize() {
  cXObject::Initialize();
  for (int height : kPersonSlotHeights)
    AddObjectSlot(ObjectSlot(PersonSlotDescriptor(SlotDescriptor::kObjectSlot, height)));
  // Slot numbers start at 0, so with three slots the field holds 2.
  SetData(kDataLastSlot, static_cast<short>(GetNumObjectSlots() - 1));
  Neighborhood::LoadPersistentData(this);
  Neighborhood* town = GetNeighborhood();
  Neighbor* record = town != nullptr ? town->FindNeighborByID(GetNeighborID()) : nullptr;
  // A record already held by another person is left alone, so two persons never both claim it. The
  // newcomer gets no record from here, and the checks on m_neighbor further down skip its
  // opportunities.
  if (record != nullptr && record->GetPerson() == nullptr) {
    SetNeighbor(record);
    record->SetPerson(this);
    record->InitializeManagers();
    UpdateOutfitPersonData();
  }
  m_transportation.Init(record);
  CreateSAnimator();
  AddSpriteSlot(SpriteSlot(PersonSlotDescriptor(SlotDescriptor::kSpriteSlot, 0), this));
  if (cXObject::sPresentationHooks.allocSpriteRenderer != nullptr)
    cXObject::sPresentationHooks.allocSpriteRenderer(this);
  m_commodityIncrements.reserve(2);
  // The flag is static, so the constants are loaded by the first person initialised and not again
  // for later ones.
  static bool sAutonomyConstantsLoaded = false;
  if (!sAutonomyConstantsLoaded) {
    sAutonomyConstantsLoaded = true;
    GetAutonomyConstantsClient().UpdateConstants();
  }
  ClearIgnoringObject();
  m_idleLoopCount = kIdleLoopUnset;
  TukCommodities(0);
  m_fba.SetNextMetaAutonomyUpdate();
  m_animationRequest = 0;
  // Updates the opportunities at once and sets up an alarm to do further work on a one-day time.
  // The alarm refers to the manager, so its id is kept for CleanupForDelete to remove.
  if (m_neighbor != nullptr && m_neighbor->GetOpportunityManager() != nullptr) {
    Simulation::Opportunities::OpportunityManager* opportunities =
        m_neighbor->GetOpportunityManager();
    opportunities->UpdateOpportunities();
    if (AlarmManager* alarms = GetAlarmManager())
      m_opportunityAlarm = alarms->AddCodeAlarm(true, GameTime(0), GameTime(GameTime::SecondsInADay),
                                                opportunities, kOpportunityAlarmCode);
  }
}

// Age is tested before gender, so a girl gets the child animator, not the adult female one. If the
// factory returns null, the present animator stays in use.
void cXPerson::CreateSAnimator() {
  const int type = IsChild() ? AnimatorFactory::kChild
                   : IsBaby()  ? AnimatorFactory::kBaby
                   : IsFemale() ? AnimatorFactory::kAdultFemale
                                : AnimatorFactory::kAdultMale;
  SAnimator2* animator = AnimatorFactory::CreateAnimator(type);
  if (animator == nullptr) return;
  animator->Initialize(this);
  // A new animator takes the person's place on its first frame; one that replaces another keeps
  // the old one's place.
  animator->ForceLocation();
  // The state is copied before the old animator is deleted, because CopyFrom reads from it.
  if (m_animator != nullptr) {
    animator->CopyFrom(*m_animator);
    delete m_animator;
  }
  m_animator = animator;
}

void cXPerson::PostInit() {
  if (SpawnerManager* spawner = GetSpawnerManager()) spawner->RegisterTuk(this, IsSelected() || IsBaby());
}

void cXPerson::Reset(bool runMain) {
  cXObject::Reset(runMain);
  m_routing.Reset();
  if (m_animator != nullptr) m_animator->Reset();
  m_idleLoopCount = kIdleLoopUnset;
  ClearIgnoringObject();
}

// Persistent data is loaded before the base class runs, the reverse of PreSave, which saves it
// last. Placeholders and ghosts do not stay in the world after a load: they are cleaned up and
// queued for killing.
void cXPerson::PostLoad(int version, int transition) {
  Neighborhood::LoadPersistentData(this);
  cXObject::PostLoad(version, transition);
  // The room is worked out again from the loaded position instead of being carried over from
  // before the load.
  m_currentRoom = kNoRoom;
  UpdateCurrentRoom();
  if (m_animator != nullptr) m_animator->ForceLocation();
  ObjectFolder* folder = GetFolder();
  const bool placeholder = folder != nullptr && GetSelector() != nullptr &&
                           GetSelector() == folder->GetPlaceholder();
  // A placeholder is never treated as a ghost too, so its instance is not hidden here.
  const bool ghost = !placeholder && IsGhost();
  if (ghost && m_instance != nullptr) m_instance->DrawTuk(false);
  // The person goes on the kill queue instead of being deleted on the spot, since its own method
  // is still running. The early return keeps the drawing code below from showing it again.
  if (placeholder || ghost) {
    if (ObjectModule* objects = GetObjectModule()) {
      objects->CleanupPeople(this);
      Cleanup(nullptr);
      objects->AddToKillQueue(GetObjectID(), true);
    }
    return;
  }
  if (!IsPersonDying()) {
    if (m_animator != nullptr) m_animator->SetIdleInitialized(false);
    if (m_instance != nullptr) m_instance->DrawTuk(true);
  } else if (m_instance != nullptr) {
    m_instance->DrawTuk(false);
  }
}

void cXPerson::PreSave() {
  cXObject::PreSave();
  Neighborhood::SavePersistentData(this);
}

// A missing isSelectedPerson hook counts as not selected, so HUD access is then turned off even
// when attach is true.
void cXPerson::AttachToHUD(bool attach) {
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  if (attach && hooks.isSelectedPerson != nullptr && hooks.isSelectedPerson(this))
    m_actionQueue.EnableHUDAccess();
  else
    m_actionQueue.DisableHUDAccess();
}

void cXPerson::CleanupUI() {
  if (ActionQueueHUD* hud = GetActionQueueHUD(); hud != nullptr && hud->HasActionScreen())
    hud->NotifyTukDeletion(this);
}

// Detaches the person from everything that still points to it while it is whole. The base class
// comes last, because the steps above still need the id, GUID and lot.
void cXPerson::CleanupForDelete() {
  m_beingDeleted = true;
  CleanupUI();
  if (SpawnerManager* spawner = GetSpawnerManager()) {
    spawner->UnregisterTuk(this);
    // Walks a copy of the list, so a change to the spawner's own list during the loop cannot
    // invalidate the iteration. It clears this person from the animators of the others, which
    // would otherwise keep a pointer to it.
    for (cXObject* other : std::vector<cXObject*>(spawner->GetAllPeople())) {
      auto* person = static_cast<cXPerson*>(other);
      if (person->m_animator != nullptr && person->m_animator->GetAwareOfObject() == this)
        person->m_animator->ClearAwareOfObject();
    }
  }
  if (m_currentLot != nullptr && m_currentLot != LotsLayout::GetInstance()->GetAbstractTreeRoot())
    m_currentLot->UnregisterTuk(this);
  Neighborhood* town = GetNeighborhood();
  Neighbor* record = town != nullptr ? town->FindNeighborByID(GetNeighborID()) : nullptr;
  // The record is looked up by id and may belong to another person with the same id, so it is
  // changed only if it points back here.
  if (record != nullptr && record->GetPerson() == this) {
    record->BabiesUnderCare().clear();
    if (auto* social = record->GetSocialManager()) social->LeaveConversation(true);
    // In author mode the record goes to another spawned person of the same GUID, if any.
    cXObject* heir = nullptr;
    const HouseholdServices& services = GetHouseholdServices();
    SpawnerManager* spawner = GetSpawnerManager();
    if (services.isAuthorMode != nullptr && services.isAuthorMode() && spawner != nullptr) {
      for (cXObject* other : spawner->GetAllPeople())
        if (other != this && other->GetDefinitionGUID() == GetDefinitionGUID()) {
          heir = other;
          break;
        }
    }
    record->SetPerson(heir);
  }
  ClearCaregivers();
  m_relatedOpportunities.clear();
  // The alarm holds the opportunity manager, which belongs to the record, so it must go before the
  // destructor can free that record. Resetting the id keeps a second call from removing it twice.
  if (m_opportunityAlarm != AlarmManager::kNoAlarm) {
    if (AlarmManager* alarms = GetAlarmManager()) alarms->RemoveAlarm(m_opportunityAlarm);
    m_opportunityAlarm = AlarmManager::kNoAlarm;
  }
  // The family link is cut while the town still lists the record. Once RemoveNeighbor has run, the
  // destructor finds it unlisted and deletes it.
  if (town != nullptr && m_neighbor != nullptr) {
    if (m_neighbor->GetFamily() != nullptr) town->RemoveFromFamily(m_neighbor, false);
    town->RemoveNeighbor(m_neighbor);
  }
  // A person would leave its party here; no party is ever made, so there is none to leave.
  cXObject::CleanupForDelete();
}

// Babies and buddies are born at the current game time. Others get a birth year from their
// described age and a random date: in 2012, age 20 gives 1992. Without a description the age is 0,
// so the year is the current one.
void cXPerson::JustBorn() {
  short year, month, day, hour, minute;
  if (IsBaby() || GetTukType() == Neighbor::kTukBuddy) {
    year = SimulatorGlobal(cSimulator::kYear);
    month = SimulatorGlobal(cSimulator::kMonth);
    day = SimulatorGlobal(cSimulator::kDay);
    hour = SimulatorGlobal(cSimulator::kHour);
    minute = SimulatorGlobal(cSimulator::kMinute);
  } else {
    const RuqTukDescription* description = GetTukDescription();
    const int age = description != nullptr ? description->GetAgeFromDescription(false) : 0;
    year = static_cast<short>(SimulatorGlobal(cSimulator::kYear) - age);
    month = static_cast<short>(clib::rand() % 12 + 1);
    // Days run from 1 to 28, which fits the game's 28-day months.
    day = static_cast<short>(clib::rand() % 28 + 1);
    hour = static_cast<short>(clib::rand() % 24);
    minute = static_cast<short>(clib::rand() % 60);
  }
  SetData(kDataBirthYear, year);
  SetData(kDataBirthMonth, month);
  SetData(kDataBirthDay, day);
  SetData(kDataBirthHour, hour);
  SetData(kDataBirthMinute, minute);
}

void cXPerson::DayPassed() {
  cXObject::DayPassed();
  if (m_neighbor != nullptr) m_neighbor->DayPassed();
}

// A negative answer means that dialog has none waiting. At most one answer is handled per call;
// InitDialog then clears the dialog so the same answer is not acted on again. Declining to go home
// does nothing else.
void cXPerson::ProcessDialogValue() {
  cXObject::ProcessDialogValue();
  for (int type : {kDialogGoHome, kDialogGraduate}) {
    const int answer = GetDialogValue(type);
    if (answer < 0) continue;
    if (type == kDialogGoHome && answer != 0) {
      Teleport(GetLocationVec(), true, false, true, true, GetHomeLot(), false);
    } else if (type == kDialogGraduate) {
      if (auto* careers = m_neighbor != nullptr ? m_neighbor->GetCareerManager() : nullptr) {
        if (answer != 0)
          careers->GraduateFromSchool();
        else
          careers->ContinueInSchool();
      }
    }
    InitDialog();
    return;
  }
}

bool cXPerson::CanBurn() const {
  if (IsSwimming()) return false;
  if (m_neighbor != nullptr &&
      (m_neighbor->IsChildOrBelow() || m_neighbor->IsActiveServiceNPC() || m_neighbor->IsPregnant()))
    return false;
  // An object held in slot 0 prevents burning, but a held person does not. When no test here
  // refuses, the base class decides.
  cXObject* held = GetContainedObject(0);
  if (held != nullptr && !held->IsPerson()) return false;
  return cXObject::CanBurn();
}

// Reading and writing share this one sequence, so the order and width of the fields are the record
// format. The animator's part is present only if an animator exists, so a person must have one
// before loading a record that was written with one.
void cXPerson::ReconStream(ReconBuffer* buffer, int version, bool flag) {
  // The world object's record first: place, facing, data fields and the tree stack.
  cXObject::ReconStream(buffer, version, flag);
  if (buffer->Failed()) return;
  if (m_animator != nullptr) m_animator->ReconStream(buffer, version);
  buffer->Recon16(m_personData, kNumSavedPersonData);
  // The value from the record is read to keep the position right, then dropped: after a load this
  // field starts at 0.
  if (buffer->IsReading()) m_personData[kLocalLotSearch] = 0;
  int count = static_cast<int>(m_actionQueue.Count());
  buffer->Recon32(&count);
  if (buffer->IsReading()) {
    if (buffer->Failed()) return;
    // The ring holds twelve: a larger count cannot be queued and would leave the rest of the
    // record misread.
    if (count < 0 || count > static_cast<int>(ActionQueue::kCapacity)) {
      buffer->Fail();
      return;
    }
    // Emptying the queue first makes index i the interaction just added. Each blank entry is
    // queued and then filled in place from the record.
    m_actionQueue.Clear();
    for (int i = 0; i < count; ++i) {
      m_actionQueue.Enqueue(Interaction());
      m_actionQueue.PeekNC(static_cast<unsigned>(i)).DoStream(buffer, version);
      if (buffer->Failed()) return;
    }
  } else {
    for (int i = 0; i < count; ++i)
      m_actionQueue.PeekNC(static_cast<unsigned>(i)).DoStream(buffer, version);
  }
  DoContainerStream(m_objectRecords, buffer, version);
  DoContainerStream(m_commodityIncrements, buffer, version);
  buffer->ReconBool(&m_currentActionRunning);
  // Goes through a local because the value is reached by getter and setter. After a failed read
  // the setter is skipped, so the current commodity stays as it was.
  uint32_t commodity = m_fba.GetCurrentCommodity();
  buffer->Recon32(&commodity);
  if (buffer->IsReading() && !buffer->Failed()) m_fba.SetCurrentCommodity(commodity);
}

// Takes armour off each kind of damage and passes the rest to the description. Nothing happens
// without both a description and an instance.
void cXPerson::ApplyDamage(const Weather::DamageEvent& event, short level) {
  IBaseETuk* instance = GetTukInstance();
  RuqTukDescription* description = GetTukDescription();
  if (description == nullptr || instance == nullptr) return;
  Weather::Armor armor;
  CalcArmorAgainstDamage(event, armor);
  Weather::DamageEvent damage;
  bool any = false;
  for (int kind = 0; kind < Weather::kNumDamageTypes; ++kind) {
    // Armour of level * 255 or more blocks a kind completely. At level 1, a hit of 100 against
    // armour 30 leaves 70, against armour 120 it is clamped to 0, and armour 255 skips the kind.
    if (armor[kind] >= level * 255) continue;
    damage[kind] = static_cast<int16_t>(std::max(0, event[kind] - armor[kind]));
    if (damage[kind] > 0) any = true;
  }
  if (!any) return;
  const short id = m_neighbor != nullptr ? m_neighbor->GetID() : short(0);
  const uint32_t changed = description->ApplyDamage(id, damage, 1);
  // The model is updated only when one of the two lowest bits of the result is set; other changes
  // leave it alone.
  if ((changed & 0x3u) != 0) instance->UpdateTukModel();
}
