/*
 * Keeps three maps of opportunities for one person record: requests offered to others,
 * opportunities being carried out, and completed ones. A dictionary shared by the managers, filled
 * by InitData, supplies the requirements, events, target and rewards behind each name. An offer
 * goes from the giver's requests through ShowOpportunityUI and the dialog callback into the
 * accepter's active map. There ProcessEvent or the time-out alarm ends it through EndOpportunity,
 * which also marks the giver's request as used up. Update refreshes other people's offers and
 * draws the request balloon, and after a load it rebuilds the listeners and texts that DoStream
 * does not store.
 */
#include "game/simulator/goals/OpportunityManager.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/resource/EResourceManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/utility/Localization.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/IconGroup.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/RewardManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/stTNSParams.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/vm/TreeStack.h"

namespace Simulation::Opportunities {

// Function pointers that are tested for null before each call here. While a hook is unset, the
// requirement that needs it fails, and the community-event lookup returns 0.
OpportunityWorldHooks gOpportunityWorldHooks;

namespace {

using Dictionary = std::map<OpportunityNames, std::unique_ptr<Opportunity>>;
// Owned here: InitData creates it and DestroyData deletes it. Pointers handed out by
// GetOpportunityDefinition are borrowed from it, so they dangle after DestroyData or after a later
// row replaces the same identifier.
Dictionary* smOpportunityDictionary = nullptr;

// Event identifiers whose type key is the targeted person of the opportunity.
bool KeyedByTarget(Events::EventID id) { return id == 28 || id == 47 || id == 321; }
// Event identifiers whose first frame parameter must name the opportunity.
bool NamesOpportunity(Events::EventID id) { return id == 28 || id == 321; }

// Seconds since the epoch in game time, the unit shared by the save stamps, the alarm times and
// m_lastRefresh, so these can be subtracted from one another directly.
int32_t NowSeconds() { return GameTime::Now().GetSecondsSinceEpoch(); }

// Null stands both for an unset hook and for nobody selected, so callers need a single check.
Neighbor* SelectedRecord() {
  const HouseholdServices& services = GetHouseholdServices();
  return services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
}

// GUID 0 means "no person" throughout this code, so it is answered with null without asking the
// neighborhood.
Neighbor* RecordOf(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr && guid != 0 ? town->FindNeighborByGUID(guid) : nullptr;
}

// Every person record the spawner knows, in its order.
std::vector<Neighbor*> AllPeople() {
  std::vector<Neighbor*> out;
  if (SpawnerManager* spawner = GetSpawnerManager()) {
    const std::vector<cXObject*> people = spawner->GetAllPeople();
    for (cXObject* person : people)
      if (Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr)
        out.push_back(record);
  }
  return out;
}

// Callers read null as "these two have no relationship record", which is also the answer when
// there is no relationship manager.
Socializing::Relationship* FindRelationship(Neighbor* a, Neighbor* b) {
  Socializing::RelationshipManager* relationships = GetRelationshipManager();
  return relationships != nullptr ? relationships->GetRelationship(a, b, false) : nullptr;
}

// A missing record counts as neither friend nor romantic, so complete strangers pass this test
// too.
bool NotFriendNorRomantic(Socializing::Relationship* r) {
  return r == nullptr || (!r->GetLTR()->AreFriends() && !r->GetLTR()->AreRomantic());
}

// A person without a career manager gets an empty list, so the loops over coworkers need no check
// of their own.
std::vector<int32_t> FullTimeCoworkers(const Neighbor* owner) {
  const Careers::CareerManager* career = owner != nullptr ? owner->GetCareerManager() : nullptr;
  return career != nullptr ? career->GetCoworkerGUIDs(false) : std::vector<int32_t>{};
}

// Two different people who both lack a family are not one household: the null check keeps two null
// family pointers from comparing as equal.
bool SameHousehold(const Neighbor* a, const Neighbor* b) {
  return a == b || (a->GetFamily() != nullptr && a->GetFamily() == b->GetFamily());
}

// Looks the person up by GUID in the other one's family rather than comparing family pointers. A
// member without a family holds nobody.
bool FamilyHolds(const Neighbor* member, const Neighbor* person) {
  const Family* family = member->GetFamily();
  return family != nullptr && family->GetMemberByGUID(person->GetGUID()) != nullptr;
}

constexpr int kCareerField = 32;
constexpr int kTukKindField = 44;
// Set to 1 on an object handed out for an opportunity whose completion state is 1.
// CheckObjectsInTukInventory accepts that object once the slot reads 0, so the object must have
// been changed in between.
constexpr int kChangedDataSlot = 15;
// The cast is needed because the value is above 0x7FFFFFFF: as a signed 32-bit GUID it is
// negative, which is the form the inventory lookup is given.
constexpr int32_t kRecipeGuid = static_cast<int32_t>(0x95D17248u);
constexpr int kPaintingValueAttribute = 4;
constexpr int kRecipeAttribute = 36;

// The painting objects and the index range of each painting category.
constexpr uint32_t kPaintingIdToGuid[9] = {0x69AEEDA6, 0x2396C2F8, 0xDDDF8482,
                                           0x460AC97B, 0x4196B5AD, 0xD472AB0C,
                                           0x45802E0B, 0x1A9B5F98, 0x369C39D1};

// The community-event places (whole world units).
constexpr int kCommunityEventPositions[7][2] = {{224, 424}, {286, 145}, {233, 311}, {334, 132},
                                                {352, 287}, {426, 148}, {333, 369}};

// The request balloon's thought-balloon data: the shader "sm_wo_opportunity", 0.2 by 0.2, 0.65
// above the person.
const ThoughtBalloonSprite sOpportunitySprite = {0.2f, 0.2f, 0.0f, 0.0f, 0.65f};
// UpdateSpritesUI compares a slot's data pointer with the address of this one object to recognise
// its own balloon, so the object must stay unique and must not be copied per person.
ThoughtBalloonData sOpportunityBalloon = {EResourceManager::CalcId("sm_wo_opportunity", true),
                                          &sOpportunitySprite};
constexpr uint32_t kBalloonShownFlag = 0x100;

// Zero-terminated 16-bit text, matching the string type of the localized texts. The refusal
// message has this token replaced by the owner's full name.
constexpr unsigned short kNeighborToken[] = {'$', 'N', 'e', 'i', 'g', 'h', 'b', 'o', 'r', 0};

}  // namespace

// ---- Definitions ------------------------------------------------------------------------------

void OpportunityManager::InitData(const ERQuickdata* database) {
  // The dictionary is kept if it already exists, so calling this for several databases merges
  // their rows. It is created even when the table is missing, and then simply holds no
  // definitions.
  if (smOpportunityDictionary == nullptr) smOpportunityDictionary = new Dictionary;
  const ERQTable<OpportunityData>* table = nullptr;
  if (database == nullptr || !database->GetTable("OpportunityData", &table)) return;
  const QuickdataRows<OpportunityData> rows(*database, table);
  for (int i = 0; i < rows.Count(); ++i) {
    // The definition is built before the dictionary entry is touched, because the key is read from
    // the finished object.
    auto definition = std::make_unique<Opportunity>(rows[i], *database);
    // A later row of the same identifier replaces the earlier definition, which is destroyed.
    (*smOpportunityDictionary)[definition->GetOpportunityID()] = std::move(definition);
  }
}

// May be called twice, since deleting null does nothing. Resetting the pointer makes later lookups
// return null and lets InitData start afresh.
void OpportunityManager::DestroyData() {
  delete smOpportunityDictionary;
  smOpportunityDictionary = nullptr;
}

// Null covers both an unknown name and a dictionary not yet loaded. The pointer is borrowed, so
// callers must not delete it.
const Opportunity* OpportunityManager::GetOpportunityDefinition(OpportunityNames name) {
  if (smOpportunityDictionary == nullptr) return nullptr;
  auto it = smOpportunityDictionary->find(name);
  return it != smOpportunityDictionary->end() ? it->second.get() : nullptr;
}

size_t OpportunityManager::GetDefinitionCount() {
  return smOpportunityDictionary != nullptr ? smOpportunityDictionary->size() : 0;
}

// ---- Status -----------------------------------------------------------------------------------

void OpportunityStatus::RemoveAlarmID(uint32_t id) {
  // Drops the id from the list without cancelling the alarm. OnAlarmReceive uses this for an alarm
  // that has just fired.
  auto it = std::find(m_alarmIds.begin(), m_alarmIds.end(), id);
  if (it != m_alarmIds.end()) m_alarmIds.erase(it);
}

// Cancels each recorded alarm and then forgets the ids. The list is emptied even without an alarm
// manager, so no stale id is left behind.
void OpportunityStatus::RemoveAllAlarms() {
  if (AlarmManager* alarms = GetAlarmManager())
    for (uint32_t id : m_alarmIds) alarms->RemoveAlarm(id);
  m_alarmIds.clear();
}

// Gives a percentage. With a target length the elapsed interaction time is scaled and rounded
// down: length 60 and time 45 give 100 * 45 / 60 = 75. Without a length there is no partial
// progress, only 0 or 100.
int OpportunityStatus::GetCompletionStatus() const {
  const Opportunity* definition = OpportunityManager::GetOpportunityDefinition(m_name);
  if (definition == nullptr) return 0;
  const int length = definition->GetTargetLength();
  if (length != 0) return 100 * int(GetTargetInteractionTime()) / length;
  return m_targetInteractionDone ? 100 : 0;
}

// The type is written on every path, kTargetNone included when the definition is unknown, so the
// caller may read it even when 0 is returned.
int32_t OpportunityStatus::GetTargetedObjectGuidForUI(OpportunityTargetType& type) const {
  const Opportunity* definition = OpportunityManager::GetOpportunityDefinition(m_name);
  type = definition != nullptr ? definition->GetTargetType() : kTargetNone;
  if (definition == nullptr) return 0;
  const int data = definition->GetTargetData();
  switch (type) {
    case kTargetTuk:
      // The person was chosen when the offer was shown and is stored in the status. The other
      // target kinds are worked out from the definition's target data.
      return m_targetedGuid;
    case kTargetRabbitHole:
      return static_cast<int32_t>(RabbitHoleGuid(data));
    case kTargetCommunityEvent:
      // The data indexes the seven rows of kCommunityEventPositions, so 6 is the last valid value.
      // The hook then turns the row's two coordinates into a lot.
      if (data > 6 || gOpportunityWorldHooks.logicalLotAt == nullptr) return 0;
      return gOpportunityWorldHooks.logicalLotAt(float(kCommunityEventPositions[data][0]),
                                                 float(kCommunityEventPositions[data][1]));
    default:
      return 0;
  }
}

// ---- Manager ----------------------------------------------------------------------------------

OpportunityManager::OpportunityManager(Neighbor* record)
    : m_record(record), m_lastRefresh(GameTime::Now().GetSecondsSinceEpoch()) {}

OpportunityManager::~OpportunityManager() {
  // Every registration of the manager goes with it: prerequisite and completion events, time-outs
  // and the daily alarm, so that nothing calls into a manager that is gone.
  if (Events::EventManager* events = GetEventManager()) events->RemoveEvents(this);
  // Time-outs are cancelled through the ids stored in each status, then whatever is still
  // registered with this manager as listener is removed.
  if (AlarmManager* alarms = GetAlarmManager()) {
    for (auto& [name, status] : m_active) status.RemoveAllAlarms();
    alarms->RemoveAlarm(static_cast<AlarmListener*>(this));
  }
  // A pending name means this manager's dialog is still open. Without clearing the shared flag
  // here, ShowOpportunityUI would refuse every later dialog, because the answer that normally
  // clears it belongs to a manager that is gone.
  if (m_pendingName != 0) smDialogueIsDisplayed = false;
}

// An existing request keeps its status: offering a name that was already accepted or used up does
// not turn it back into a fresh offer.
void OpportunityManager::AddOpportunityRequest(OpportunityNames name) {
  m_requests.try_emplace(name, name, kRequestOffered, int8_t{0}, false);
}

// Does nothing if the name is already active, so running progress is not reset. Listeners and
// time-outs are not set up here; that happens in the acceptance callback.
void OpportunityManager::AddActiveOpportunity(OpportunityNames name, int8_t targetLength,
                                              bool requiresTarget) {
  m_active.try_emplace(name, name, kActive, targetLength, requiresTarget);
}

// The pointer leads into the map and stays valid until that entry is erased, which EndOpportunity
// does when the opportunity ends.
const OpportunityStatus* OpportunityManager::GetActiveStatus(OpportunityNames name) const {
  auto it = m_active.find(name);
  return it != m_active.end() ? &it->second : nullptr;
}

// Looks among the offers this person makes to others, not among the opportunities it is carrying
// out itself.
const OpportunityStatus* OpportunityManager::GetRequestStatus(OpportunityNames name) const {
  auto it = m_requests.find(name);
  return it != m_requests.end() ? &it->second : nullptr;
}

// Writable twin of GetActiveStatus, with the same lifetime: do not keep the pointer across
// EndOpportunity.
OpportunityStatus* OpportunityManager::FindActive(OpportunityNames name) {
  auto it = m_active.find(name);
  return it != m_active.end() ? &it->second : nullptr;
}

// Adding and removing must be given the same target, because events 28, 47 and 321 are registered
// under the target's GUID instead of the definition's type key. With target 1234, event 47 is
// listened for as (47, 1234), and removing it with another target would leave that listener in
// place.
void OpportunityManager::RegisterCompletionEvent(const Opportunity* definition, int32_t target,
                                                 bool add) {
  Events::EventManager* events = GetEventManager();
  const EventInfo* completion = definition != nullptr ? definition->GetCompletionEvent() : nullptr;
  if (events == nullptr || completion == nullptr) return;
  const uint32_t key = KeyedByTarget(completion->eventId) ? static_cast<uint32_t>(target)
                                                          : completion->typeKey;
  if (add) {
    events->AddEvent(this, completion->eventId, key);
  } else {
    events->RemoveEvent(this, completion->eventId, key);
  }
}

// Does the deferred registration after a load first, then the work reserved for the selected
// person, and finally the balloon. Each manager needs its own call, since the balloon is drawn by
// the giver's manager and not by the selected person's.
void OpportunityManager::Update() {
  if (m_reRegister) {
    // Registered afresh: whatever an accepted offer registered before stays registered once.
    Events::EventManager* events = GetEventManager();
    if (events != nullptr) events->RemoveEvents(this);
    for (auto& [name, status] : m_active) {
      const Opportunity* definition = GetOpportunityDefinition(name);
      if (definition == nullptr) continue;
      if (events != nullptr)
        for (const auto& event : status.Prerequisites())
          if (event != nullptr) events->AddEvent(this, event->eventId, event->typeKey);
      // Uses the GUID stored in the status, because the pending target of the original dialog does
      // not survive a save.
      RegisterCompletionEvent(definition, status.GetTargetedGUID(), true);
      // The pending texts serve as scratch space here: they are filled for one opportunity, copied
      // into its status and cleared before the next, so that no text carries over.
      UpdateOpportunityTexts(name, status.GetTargetedGUID(), m_pendingTexts);
      status.SetTexts(m_pendingTexts);
      m_pendingTexts.ResetData();
    }
    m_reRegister = false;
  }
  // Just the selected person's manager drives the tutorial and the refresh. If every manager did
  // so, the offers would be reshuffled many times over.
  if (m_record != nullptr && m_record->IsSelectedPerson()) {
    GameFlowService* flow = GetGameFlowService();
    SpawnerManager* spawner = GetSpawnerManager();
    // Tutorial 31 is shown once, when an adult owner can see a spawned person with an offer the
    // owner could take up. Once it has been played, the scan over the people around is skipped.
    if (!flow->IsTutorialPlayed(31) && !m_record->IsTeenOrBelow() && spawner != nullptr) {
      std::vector<cXObject*> around;
      spawner->GetSpawnedPeople(around);
      for (cXObject* person : around) {
        Neighbor* other = person != nullptr ? person->GetNeighbor() : nullptr;
        if (other == nullptr || other == m_record || !m_record->CanSeeTuk(other)) continue;
        OpportunityManager* manager = other->GetOpportunityManager();
        // Passing the owner as asker means that an offer the owner cannot do does not trigger the
        // tutorial.
        if (manager != nullptr && manager->HasOpportunityRequest(m_record) != 0) {
          flow->ShowTutorial(31, "opportunity.clovertutorial");
          break;
        }
      }
    }
    const int32_t now = NowSeconds();
    // The time runs from the last refresh or the last acceptance, whichever is later, because
    // accepting an offer also sets m_lastRefresh.
    if (now - m_lastRefresh >= sMaxTimeSpentWithoutAcceptingOpportunity) {
      for (Neighbor* other : AllPeople())
        if (other != m_record && other->GetOpportunityManager() != nullptr)
          other->GetOpportunityManager()->UpdateOpportunities();
      m_lastRefresh = now;
    }
  }
  UpdateSpritesUI();
}

// Replaces the untouched offers of a possible giver. People in the selected person's household are
// left out, and so is everyone while nobody is selected. The refresh counter goes up even in those
// cases.
void OpportunityManager::UpdateOpportunities() {
  ++m_refreshes;
  Neighbor* selected = SelectedRecord();
  if (selected == nullptr || m_record == nullptr || SameHousehold(m_record, selected)) return;
  ClearInActiveOpportunities();
  AssignOpportunityRequest();
}

// Removes offers nobody has taken. Accepted, used-up and failed requests stay, which keeps
// AssignOpportunityRequest from drawing the same names again and makes them count toward its goal.
void OpportunityManager::ClearInActiveOpportunities() {
  // The iterator takes the result of erase, since the erased one can no longer be advanced.
  for (auto it = m_requests.begin(); it != m_requests.end();)
    it = it->second.GetStatus() == kRequestOffered ? m_requests.erase(it) : std::next(it);
}

int16_t OpportunityManager::smAddOpportunity = 0;

// Fills the requests up to a random goal by drawing names at random. Teens, children and service
// characters never give opportunities.
void OpportunityManager::AssignOpportunityRequest() {
  if (m_record == nullptr || m_record->IsTeenOrBelow() || m_record->IsServiceNPC()) return;
  // A value inside the range of known names forces that single request and skips the random draw,
  // together with its skill and career checks.
  const int16_t debugRequest = GetAddOpportunity();
  if (debugRequest >= kFirstOpportunity && debugRequest <= kLastOpportunity) {
    m_requests.try_emplace(debugRequest, debugRequest, kRequestOffered, int8_t{0}, false);
    return;
  }
  // The draw adds 0 or 1, so the goal is 4 or 5 requests and the loop gets 20 or 25 attempts. That
  // limit ends the loop even when too few names are eligible.
  const int goal = 4 + static_cast<int>(SRand(2));
  int attempts = 5 * goal;
  // Requests that survived the clearing are included: with 3 used-up requests and a goal of 4, one
  // new offer is added.
  int count = static_cast<int>(m_requests.size());
  Skills::SkillManager* skills = m_record->GetSkillManager();
  while (count < goal && attempts > 0) {
    --attempts;
    const OpportunityNames name = kFirstOpportunity + static_cast<int>(SRand(kLastOpportunity));
    const Opportunity* definition = GetOpportunityDefinition(name);
    // Names without a definition and names already requested still cost an attempt, so unlucky
    // draws can leave fewer requests than the goal.
    if (definition == nullptr || m_requests.count(name) != 0) continue;
    bool eligible = true;
    if (definition->GetType() == kTypeSkill) {
      // The giver must not be more skilled than the task's entry level.
      for (const auto& requirement : definition->GetRequirements()) {
        if (requirement == nullptr || requirement->type != 1) continue;
        const int level =
            skills != nullptr
                ? skills->GetCurrentLevel(static_cast<Skills::SkillNames>(requirement->data))
                : 0;
        // With a minimum of 3, a giver at level 3 may still offer the task and one at level 4 may
        // not. A giver without a skill manager counts as level 0.
        if (level > requirement->minimum) eligible = false;
      }
    } else if (definition->GetType() == kTypeCareer) {
      // A career opportunity is offered by people in that very career. Category 0 is excluded
      // first, otherwise it would match people whose career field is 0.
      eligible = definition->GetCategory() != 0 &&
                 m_record->GetNeighborPersonData(kCareerField) == definition->GetCategory();
    }
    if (!eligible) continue;
    m_requests.try_emplace(name, name, kRequestOffered, int8_t{0}, false);
    ++count;
  }
}

// Returns the first suitable name in map order, or 0 for none, so the result serves both as a yes
// or no and as the offer to show.
int32_t OpportunityManager::HasOpportunityRequest(Neighbor* asker) const {
  const OpportunityManager* askerManager =
      asker != nullptr ? asker->GetOpportunityManager() : nullptr;
  for (const auto& [name, status] : m_requests) {
    const OpportunitiesStatus s = status.GetStatus();
    // Used-up and failed requests can be offered again, while one that is being carried out is
    // hidden. The asker's own completed list still rules out what that asker has finished.
    if (s != kRequestOffered && s != kRequestUsedUp && s != kFailed) continue;
    // An asker without a manager cannot be tested, so the first open request is returned to them
    // unfiltered.
    if (askerManager == nullptr || askerManager->IsOpportunityDoable(name)) return name;
  }
  return 0;
}

// ---- Offer and acceptance ---------------------------------------------------------------------

void OpportunityManager::ShowOpportunityUI(Neighbor* giver, OpportunityNames name) {
  GameFlowService* flow = GetGameFlowService();
  // One dialog at a time for all managers: the flag is raised below and lowered by the answer, by
  // a refused dialog or by the destructor.
  if (smDialogueIsDisplayed || !flow->HasInGameScreen() || name == 0) return;
  const Opportunity* definition = GetOpportunityDefinition(name);
  if (definition == nullptr) {
    m_pendingGiver = nullptr;
    m_pendingName = 0;
    m_pendingTarget = 0;
    m_pendingTexts.ResetData();
    return;
  }
  // The answer arrives through a callback that carries just a button, so giver, name, target and
  // texts are parked in members until then.
  m_pendingGiver = giver;
  m_pendingName = name;
  // The target person is drawn once, here. The text the player reads and the target registered on
  // acceptance therefore name the same person; drawing again later could pick somebody else.
  m_pendingTarget = 0;
  if (definition->GetTargetType() == kTargetTuk)
    m_pendingTarget = GetTargetedTukGuid(kTargetTuk, definition->GetTargetData());
  else if (definition->GetTargetType() == kTargetRabbitHole)
    m_pendingTarget = definition->GetTargetData();
  UpdateOpportunityTexts(name, m_pendingTarget, m_pendingTexts);
  // Raised before the call: if the answer came while SpawnOpportunity was still running, setting
  // the flag afterwards would leave it up with no dialog open.
  smDialogueIsDisplayed = true;
  // The manager itself is passed as context for DialogAnswer, so it has to be alive when the
  // answer comes.
  if (!flow->SpawnOpportunity(definition->GetIcon(),
                              m_pendingTexts.GetLocString(OpportunityTextIndex::kName),
                              m_pendingTexts.GetLocString(OpportunityTextIndex::kDescription),
                              &OpportunityManager::DialogAnswer, this)) {
    // The screen refused the dialog: nothing stays open.
    smDialogueIsDisplayed = false;
    m_pendingGiver = nullptr;
    m_pendingName = 0;
    m_pendingTarget = 0;
  }
}

// A plain function pointer cannot carry an object, so this static function turns the context back
// into the manager. The context must be the pointer that ShowOpportunityUI passed.
void OpportunityManager::DialogAnswer(void* context, int button) {
  static_cast<OpportunityManager*>(context)->AcceptOpportunityRequestCallback(button);
}

// Button 0 accepts. Whatever the answer, the pending offer is cleared and the dialog flag lowered
// at the end, so another offer can be shown.
void OpportunityManager::AcceptOpportunityRequestCallback(int button) {
  const Opportunity* definition = GetOpportunityDefinition(m_pendingName);
  GameFlowService* flow = GetGameFlowService();
  if (button == 0 && definition != nullptr) {
    // Items are handed over before anything is activated. If that fails, no status, listener or
    // time-out has been created, and the giver's request stays open.
    if (!SetupOpportunityObjects(definition)) {
      const unsigned short* refusal =
          localization::GetLocalizedString("objects/global:wstringset_301[0]_40");
      EString2 text;
      if (refusal != nullptr) text = refusal;
      if (m_record != nullptr && m_record->GetSelector() != nullptr) {
        BString2 full;
        m_record->GetSelector()->GetUserFullName(full);
        UpdateOpportunityTextEntry(text, EString2(full.c_str()), EString2(kNeighborToken));
      }
      flow->ShowTutorialText(text);
    } else {
      const OpportunityNames name = m_pendingName;
      // try_emplace leaves an existing entry as it is, so an old one is removed first. Otherwise
      // its progress and prerequisites would carry over into the new attempt.
      m_active.erase(name);
      OpportunityStatus& status =
          m_active.try_emplace(name, name, kActive, static_cast<int8_t>(definition->GetTargetLength()),
                               definition->GetTargetType() != kTargetNone)
              .first->second;
      // The status is already kActive from construction; this call is what stamps the save time.
      SetOpportunityStatus(name, kActive);
      status.SetTexts(m_pendingTexts);
      // Both setup steps look the entry up in the active map and read the pending target, so they
      // must run after the insertion and before the pending members are cleared below.
      SetupOpportunityTarget(definition);
      SetupOpportunityEvents(definition);
      if (m_pendingGiver != nullptr) {
        if (OpportunityManager* giver = m_pendingGiver->GetOpportunityManager()) {
          // Marking the giver's request active hides it from HasOpportunityRequest and protects it
          // from ClearInActiveOpportunities.
          giver->SetOpportunityRequestStatus(name, kActive);
          giver->SetOpportunityRequestAssignmentNeighborGUID(
              name, m_record != nullptr ? m_record->GetGUID() : 0);
        }
        // Remembered by GUID rather than by pointer, so EndOpportunity can find the giver again
        // later, even after a load.
        status.SetNeighborGUID(m_pendingGiver->GetGUID());
      }
      // Accepting restarts the waiting time after which Update reshuffles the offers.
      m_lastRefresh = NowSeconds();
      if (!flow->IsTutorialPlayed(32)) flow->ShowTutorial(32, "opportunity.firsttutorial");
      flow->PlaySting("mu_sting_opp_presented01");
    }
  }
  m_pendingName = 0;
  m_pendingTarget = 0;
  m_pendingGiver = nullptr;
  smDialogueIsDisplayed = false;
  // Set for a refusal as well as an acceptance.
  cXObject::SetOverrideDialogReturnCode(kTreeTrue);
}

// Hands the owner the item the task needs. True also means that there was nothing to hand over;
// false means the inventory did not take the item, and the caller then turns the acceptance into a
// refusal message.
bool OpportunityManager::SetupOpportunityObjects(const Opportunity* definition) {
  const ObjectInfo* item = definition != nullptr ? definition->GetObjectData() : nullptr;
  if (item == nullptr || m_record == nullptr) return true;
  InventoryItems& inventory = m_record->GetInventory();
  switch (item->type) {
    case 3:
    case 4:
    case 5:
      return AddBookToTukInventory(m_record, static_cast<short>(item->typeId)) >= 0;
    case 1: {
      const int index = inventory.AddObjectItem(item->typeId, kQuality_Normal);
      InventoryItem* added = index >= 0 ? inventory.GetItem(index) : nullptr;
      if (added == nullptr) return false;
      // The mark stays until something sets the slot back to 0. Until then the object does not
      // satisfy completion state 1, so handing it straight back does not count.
      if (definition->GetObjectStateForCompletion() == 1) added->SetData(kChangedDataSlot, 1);
      return true;
    }
    case 7:
      // The item's data field is read as the token quality, the same reading
      // CheckObjectsInTukInventory uses when it looks for the token.
      return inventory.AddTokenItem(static_cast<short>(item->typeId), 1,
                                    static_cast<eToken_Quality>(item->data), 0) >= 0;
    // Other item types are not given out at the start: the owner has to come by them during the
    // task.
    default:
      return true;
  }
}

// Copies the pending target into the status. A target person who is present as a cXPerson is also
// told about the opportunity, and EndOpportunity takes that link back.
void OpportunityManager::SetupOpportunityTarget(const Opportunity* definition) {
  OpportunityStatus* status = FindActive(definition->GetOpportunityID());
  if (status == nullptr) return;
  if (definition->GetTargetType() == kTargetTuk) {
    if (Neighbor* target = RecordOf(m_pendingTarget))
      if (auto* person = dynamic_cast<cXPerson*>(target->GetPerson()))
        person->AddRelatedActiveOpportunity(static_cast<uint32_t>(definition->GetOpportunityID()));
    // Stored even if the person could not be found at this moment, because events and interactions
    // are matched by GUID.
    status->SetTargetedGUID(m_pendingTarget);
  } else if (definition->GetTargetType() == kTargetRabbitHole) {
    status->SetTargetedGUID(definition->GetTargetData());
  }
}

// Arms the time-out and registers the listeners for the prerequisites and for completion. The
// active entry must already exist, otherwise nothing is set up.
void OpportunityManager::SetupOpportunityEvents(const Opportunity* definition) {
  const OpportunityNames name = definition->GetOpportunityID();
  OpportunityStatus* status = FindActive(name);
  if (status == nullptr) return;
  if (definition->GetTimoutEventType() == kTimeoutByAlarm) {
    GameTime deadline = GameTime::Now();
    deadline.AddTime(0, 0, definition->GetTimoutData(), 0, 0, 0);
    if (definition->GetTimoutTime() != 0) {
      // Moves the deadline to a fixed time on its day by going back to midnight and adding the
      // wanted seconds. A deadline 54000 seconds into its day with a time-out time of 64800
      // becomes 18:00 of that same day.
      deadline = deadline.GetSecondsSinceEpoch() - deadline.GetCurrentTimeInSeconds() +
                 definition->GetTimoutTime();
    }
    if (AlarmManager* alarms = GetAlarmManager()) {
      // The opportunity's name is passed as the event id, and OnAlarmReceive reads it back to find
      // the opportunity whose time has run out.
      const unsigned id = alarms->AddCodeAlarm(false, deadline, deadline, this,
                                               static_cast<unsigned>(name));
      if (id != AlarmManager::kNoAlarm) status->AddAlarmID(id);
    }
    // Kept apart from the alarm itself, so the remaining time can be shown without asking the
    // alarm manager.
    status->SetAlarmTime(deadline.GetSecondsSinceEpoch());
  }
  Events::EventManager* events = GetEventManager();
  for (const auto& event : definition->GetEventListeners()) {
    if (event == nullptr) continue;
    // Each attempt needs its own records: ProcessEvent counts them down and the key may be
    // replaced by the target, while the definition is shared by all managers.
    auto copy = std::make_unique<EventInfo>(*event);
    if (KeyedByTarget(event->eventId)) copy->typeKey = static_cast<uint32_t>(m_pendingTarget);
    if (events != nullptr) events->AddEvent(this, copy->eventId, copy->typeKey);
    // Appended in the definition's order, which ordered opportunities rely on when ProcessEvent
    // compares a match with the first remaining record.
    status->Prerequisites().push_back(std::move(copy));
  }
  RegisterCompletionEvent(definition, m_pendingTarget, true);
}

// ---- Events and completion --------------------------------------------------------------------

int OpportunityManager::ProcessEvent(Events::EventID id, unsigned int key,
                                     const Events::EventNotifyParams& params) {
  // The first parameter of the calling frame, or 0 without a frame. For events 28 and 321 it is
  // compared with the opportunity's name.
  const short p = params.stackElem != nullptr ? params.stackElem->GetParam(0) : 0;
  // An event about a different object is not for this owner. An event that names no object is let
  // through to every opportunity.
  if (params.object != nullptr && (m_record == nullptr || params.object != m_record->GetPerson()))
    return 1;
  Events::EventManager* events = GetEventManager();
  // The loop advances by hand, because finishing an opportunity erases its entry and moves the
  // iterator to the next one.
  for (auto it = m_active.begin(); it != m_active.end();) {
    const OpportunityNames c = it->first;
    OpportunityStatus& status = it->second;
    // Opportunities marked as failed or used up no longer react to events.
    if (status.GetStatus() == kFailed || status.GetStatus() == kRequestUsedUp) {
      ++it;
      continue;
    }
    const Opportunity* d = GetOpportunityDefinition(c);
    if (d == nullptr) {
      ++it;
      continue;
    }
    auto& list = status.Prerequisites();
    const IdsMatch match{id, key};
    auto f = std::find_if(list.begin(), list.end(), match);
    const auto& defined = d->GetEventListeners();
    auto h = std::find_if(defined.begin(), defined.end(), match);
    // The first remaining record, skipping empty entries.
    auto first = std::find_if(list.begin(), list.end(), [](const auto& e) { return e != nullptr; });
    // Events 28 and 321 must carry this opportunity's name. In an ordered opportunity the match
    // must also be the first remaining record, so a later step done too early is ignored.
    if (f != list.end() && (!NamesOpportunity((*f)->eventId) || p == c) &&
        (!d->IsOrdered() || f == first)) {
      // The count before this event is kept, as the progress message depends on it. A count of 0
      // is not decremented below zero and is treated as finished by this event.
      const uint16_t n = (*f)->count;
      if (n > 0) (*f)->count = static_cast<uint16_t>(n - 1);
      if (n > 1 && h != defined.end()) {
        // Progress: how many of the count are done now.
        EString2 progress = status.GetTexts().Text(OpportunityTextIndex::kProgress);
        // The definition holds the full count and the copy holds what was left before this event.
        // With 3 required, the first event gives 3 - 3 + 1 = 1 and the second 3 - 2 + 1 = 2. The
        // third shows no progress, since n is then 1.
        const int done = int((*h)->count) - int(n) + 1;
        unsigned short number[12];
        int len = 0;
        char digits[12];
        const int dl = std::snprintf(digits, sizeof digits, "%d", done);
        // Widens the ASCII digits to the 16-bit characters of the texts. Twelve slots hold the
        // longest 32-bit number, 11 characters with its sign, plus the terminator.
        for (len = 0; len < dl; ++len) number[len] = static_cast<unsigned short>(digits[len]);
        number[len] = 0;
        UpdateOpportunityTextEntry(progress, EString2(number),
                                   EString2(gszOpportunityTextToReplace[kPlaceholderNumber]));
        ShowOpportunityTNS(progress);
      }
      if ((*f)->count == 0) {
        if (events != nullptr) events->RemoveEvent(this, (*f)->eventId, (*f)->typeKey);
        list.erase(f);
      }
    }
    // Worked out after the countdown above, so an event that clears the last prerequisite can
    // finish the opportunity in the same call.
    const bool listEmpty =
        std::none_of(list.begin(), list.end(), [](const auto& e) { return e != nullptr; });
    const bool m = status.IsTargetInteractionDone() || !status.RequiresTargetInteractionForCompletion();
    if (const EventInfo* o = d->GetCompletionEvent()) {
      const bool flag = id == o->eventId && NamesOpportunity(id);
      const uint32_t expected = KeyedByTarget(o->eventId)
                                    ? static_cast<uint32_t>(status.GetTargetedGUID())
                                    : o->typeKey;
      // With an alarm time-out, the completion event is ignored while prerequisites remain, and
      // the owner can still finish them. Without one it ends the opportunity at once, and
      // unfinished prerequisites turn that into a failure. A first parameter of 0 is accepted for
      // any opportunity.
      if (id == o->eventId && key == expected &&
          (d->GetTimoutEventType() != kTimeoutByAlarm || listEmpty) && (!flag || p == c || p == 0)) {
        if (HandleCompletionEvent(d, o) && events != nullptr)
          events->RemoveEvent(this, o->eventId, expected);
        // The iterator already points at the next entry, so continue skips the increment.
        // Advancing again would pass over an opportunity.
        if (FinalizeOpportunityCommon(d, listEmpty && m, it)) continue;
      }
    } else if (listEmpty) {
      // Without a completion event, emptying the prerequisite list is what ends the opportunity.
      // It succeeds if the target interaction is done or was not required.
      if (FinalizeOpportunityCommon(d, m, it)) continue;
    }
    ++it;
  }
  return 1;
}

bool OpportunityManager::HandleCompletionEvent(const Opportunity* d, const EventInfo* o) {
  if (d == nullptr || o == nullptr) return false;
  switch (o->eventId) {
    case 28:
    case 29:
    case 30:
    case 321: {
      bool result = IsMeetingTargetObjectRequirement(d, true);
      const ObjectInfo* item = d->GetObjectData();
      if (item != nullptr && d->GetObjectRequiredOnCompletion())
        result = CheckObjectsInTukInventory(item, d->GetObjectStateForCompletion(), 1,
                                            d->ShouldDeleteObjectOnCompletion());
      if (item == nullptr || result) {
        const ObjectInfo* targetItem = d->GetTargetInteractionItem();
        result = targetItem != nullptr && d->GetTargetInteractionNumItemsReqd() > 0
                     ? CheckObjectsInTukInventory(targetItem, 0,
                                                  d->GetTargetInteractionNumItemsReqd(),
                                                  d->GetTargetInteractionItemsDeleted())
                     : true;
      }
      return result;
    }
    // These events involve no items, so there is nothing to check. Event ids outside both groups
    // return false.
    case 39:
    case 40:
    case 41:
      return true;
    default:
      return false;
  }
}

// Shows the closing message, settles success or failure and leaves the position on the entry after
// the erased one. False means that nothing was ended and the position is unchanged.
bool OpportunityManager::FinalizeOpportunityCommon(const Opportunity* d, bool success,
                                                   StatusMap::iterator& position) {
  if (d == nullptr || position == m_active.end()) return false;
  const OpportunityNames name = position->first;
  const OpportunityTexts texts = position->second.GetTexts();
  ShowOpportunityTNS(texts.GetLocString(success ? OpportunityTextIndex::kCompletion
                                                : OpportunityTextIndex::kFailure));
  if (success) {
    // Success rewards are given here, while failure rewards are given inside EndOpportunity.
    // Awarding failures here as well would pay them twice.
    AwardRewards(name, true);
    m_completed.erase(name);
    // The completed entry is what makes IsOpportunityDoable refuse this name to the owner from now
    // on.
    m_completed.try_emplace(name, name, kCompleted, int8_t{0}, false);
    GetGameFlowService()->PlaySting("mu_sting_opp_success01");
    position = EndOpportunity(name, kCompleted);
  } else {
    position = EndOpportunity(name, kFailed);
  }
  return true;
}

// The common exit for active opportunities: it undoes what acceptance set up, from the target's
// link to alarms, listeners and handed-out items, and returns the entry after the erased one.
// Rewards are given here for a failure alone, so ending with kRequestUsedUp is silent and pays
// nothing.
OpportunityManager::StatusMap::iterator OpportunityManager::EndOpportunity(
    OpportunityNames name, OpportunitiesStatus status) {
  auto it = m_active.find(name);
  if (it == m_active.end()) return m_active.end();
  // This reference is used by the steps below to find giver, target, alarms and listeners, so the
  // entry has to be erased last.
  OpportunityStatus& s = it->second;
  SetOpportunityStatus(name, status);
  if (status == kFailed) {
    AwardRewards(name, false);
    GetGameFlowService()->PlaySting("mu_sting_opp_fail01");
  }
  // The giver's request becomes used up whatever the outcome, so it can be offered again to
  // someone who is able to do it.
  if (Neighbor* giver = RecordOf(s.GetNeighborGUID()))
    if (OpportunityManager* manager = giver->GetOpportunityManager())
      manager->SetOpportunityRequestStatus(name, kRequestUsedUp);
  if (Neighbor* target = RecordOf(s.GetTargetedGUID()))
    if (auto* person = dynamic_cast<cXPerson*>(target->GetPerson()))
      person->RemoveRelatedActiveOpportunity(static_cast<uint32_t>(name));
  s.RemoveAllAlarms();
  // Prerequisites still in the list have live listeners. Records already counted down were
  // unregistered by ProcessEvent when they were erased.
  if (Events::EventManager* events = GetEventManager()) {
    for (const auto& event : s.Prerequisites())
      if (event != nullptr) events->RemoveEvent(this, event->eventId, event->typeKey);
    // The completion event goes with its opportunity.
    const Opportunity* definition = GetOpportunityDefinition(name);
    const EventInfo* completion = definition != nullptr ? definition->GetCompletionEvent() : nullptr;
    if (completion != nullptr)
      events->RemoveEvent(this, completion->eventId,
                          KeyedByTarget(completion->eventId)
                              ? static_cast<uint32_t>(s.GetTargetedGUID())
                              : completion->typeKey);
  }
  ClearOpportunityItemsInInventory(name);
  return m_active.erase(it);
}

// Serves two kinds of alarm, told apart by the event id: the daily refresh and the time-outs,
// whose id is the opportunity's name.
void OpportunityManager::OnAlarmReceive(Alarm* alarm) {
  if (alarm == nullptr) return;
  if (alarm->GetEventId() == kDailyAlarmEvent) {
    UpdateOpportunities();
    return;
  }
  const auto name = static_cast<OpportunityNames>(alarm->GetEventId());
  OpportunityStatus* status = FindActive(name);
  if (status == nullptr) return;
  // The alarm has fired, so its id is dropped first. EndOpportunity would otherwise try to cancel
  // an alarm that is already spent.
  status->RemoveAlarmID(alarm->GetId());
  if (status->GetStatus() != kActive) return;
  if (Events::EventManager* events = GetEventManager())
    for (const auto& event : status->Prerequisites())
      if (event != nullptr) events->RemoveEvent(this, event->eventId, event->typeKey);
  // Cleared after the listeners are gone, so EndOpportunity does not remove the same ones again.
  status->Prerequisites().clear();
  // The message has to come before EndOpportunity, which erases the status that holds the text.
  ShowOpportunityTNS(status->GetTexts().GetLocString(OpportunityTextIndex::kFailure));
  EndOpportunity(name, kFailed);
}

// Gives the owner each reward of the chosen list. Without a definition or a reward manager nothing
// is given, and the caller is not told.
void OpportunityManager::AwardRewards(OpportunityNames name, bool success) {
  const Opportunity* definition = GetOpportunityDefinition(name);
  RewardManager* rewards = GetRewardManager();
  if (definition == nullptr || rewards == nullptr) return;
  const auto& list = success ? definition->GetCompletionRewards() : definition->GetFailureRewards();
  for (const auto& reward : list) {
    if (reward == nullptr) continue;
    // A reward for rabbit hole workers needs to know which place is meant, so the definition's
    // target data replaces the reward's own modifier.
    const int32_t modifier = reward->type == RewardType::kRelationshipWithRabbitHoleWorkers
                                 ? definition->GetTargetData()
                                 : reward->modifier;
    // The relationship with the target names the targeted person.
    rewards->AssignReward(reward->type, m_record, reward->value, modifier);
  }
}

// Changes active entries and stamps the time of the change. A name that is not active is ignored.
void OpportunityManager::SetOpportunityStatus(OpportunityNames name, OpportunitiesStatus status) {
  if (OpportunityStatus* s = FindActive(name)) {
    s->SetStatus(status);
    s->SetSaveTime(NowSeconds());
  }
}

// Called on the giver's manager by the accepter. A request that no longer exists is not created
// again.
void OpportunityManager::SetOpportunityRequestStatus(OpportunityNames name,
                                                     OpportunitiesStatus status) {
  auto it = m_requests.find(name);
  if (it == m_requests.end()) return;
  it->second.SetStatus(status);
  it->second.SetSaveTime(NowSeconds());
}

void OpportunityManager::SetOpportunityRequestAssignmentNeighborGUID(OpportunityNames name,
                                                                     int32_t guid) {
  auto it = m_requests.find(name);
  if (it != m_requests.end()) it->second.SetNeighborGUID(guid);
}

// For leaving a career: its active opportunities end as used up, without reward, penalty or sting,
// and its requests are dropped whatever their status.
void OpportunityManager::ClearCurrentCareerOpportunities(int careerId) {
  for (auto it = m_active.begin(); it != m_active.end();) {
    const Opportunity* d = GetOpportunityDefinition(it->first);
    if (d != nullptr && d->GetType() == kTypeCareer && d->GetCategory() == careerId)
      it = EndOpportunity(it->first, kRequestUsedUp);
    else
      ++it;
  }
  for (auto it = m_requests.begin(); it != m_requests.end();) {
    const Opportunity* d = GetOpportunityDefinition(it->first);
    const bool drop = d != nullptr && d->GetType() == kTypeCareer && d->GetCategory() == careerId;
    it = drop ? m_requests.erase(it) : std::next(it);
  }
}

// ---- Requirements -----------------------------------------------------------------------------

bool OpportunityManager::IsOpportunityDoable(OpportunityNames name) const {
  // A task that is under way or already completed is not offered to the same person again.
  if (m_active.count(name) != 0 || m_completed.count(name) != 0) return false;
  const Opportunity* definition = GetOpportunityDefinition(name);
  if (definition == nullptr) return false;
  // Career opportunities need the owner to be in that career right now, on top of the listed
  // requirements.
  if (definition->GetType() == kTypeCareer &&
      (m_record == nullptr ||
       m_record->GetNeighborPersonData(kCareerField) != definition->GetCategory()))
    return false;
  return IsMeetingOpportunityRequirement(definition);
}

// All requirements must hold, and the first failure ends the check. An opportunity without
// requirements passes.
bool OpportunityManager::IsMeetingOpportunityRequirement(const Opportunity* definition) const {
  for (const auto& requirement : definition->GetRequirements())
    if (requirement != nullptr && !IsMeetingRequirement(*requirement)) return false;
  return true;
}

// Returns -1 when there are no grades, which lies below any minimum of 0 or more, so someone
// without grades fails such a requirement. Grades 100, 90 and 80 give 270 / 3 = 90.
float OpportunityManager::MeanGrade(const std::vector<int8_t>& grades) {
  if (grades.empty()) return -1.0f;
  // Summed as whole numbers: a signed byte would wrap past 127.
  int sum = 0;
  for (int8_t g : grades) sum += g;
  return float(sum) / float(grades.size());
}

// Each kind of requirement reads data, minimum and maximum in its own way. Without an owner
// nothing can be met.
bool OpportunityManager::IsMeetingRequirement(const RequirementInfo& r) const {
  Neighbor* owner = m_record;
  if (owner == nullptr) return false;
  // Both limits are inclusive: with minimum 2 and maximum 5, levels 2 and 5 pass while 1 and 6
  // fail.
  const int min = r.minimum, max = r.maximum;
  switch (r.type) {
    case 1: {
      Skills::SkillManager* skills = owner->GetSkillManager();
      const int level =
          skills != nullptr ? skills->GetCurrentLevel(static_cast<Skills::SkillNames>(r.data)) : 0;
      return level >= min && level <= max;
    }
    case 2: {
      ObjectModule* objects = GetObjectModule();
      return objects != nullptr && objects->GetObjectByGUID(r.data) != nullptr;
    }
    case 3:
    case 4: {
      // Kind 3 counts people the owner has a relationship record with, kind 4 those without one.
      // The scan stops as soon as the wanted number is reached.
      const bool wantRecord = r.type == 3;
      int count = 0;
      for (Neighbor* other : AllPeople()) {
        if (other->GetGUID() == owner->GetGUID()) continue;
        if ((FindRelationship(owner, other) != nullptr) != wantRecord) continue;
        if (++count >= r.data) return true;
      }
      return false;
    }
    case 5: {
      const Careers::CareerManager* career = owner->GetCareerManager();
      const float mean = MeanGrade(career != nullptr ? career->GetSchoolGrades()
                                                     : std::vector<int8_t>{});
      return mean >= float(min) && mean <= float(max);
    }
    case 6:
      // One coworker who is neither friend nor romantic is enough. GetTargetedTukGuid applies the
      // same test for target kind 4, so the two should change together.
      for (int32_t guid : FullTimeCoworkers(owner))
        if (Neighbor* other = RecordOf(guid))
          if (NotFriendNorRomantic(FindRelationship(owner, other))) return true;
      return false;
    case 7:
      return gOpportunityWorldHooks.homeLotHasObject != nullptr &&
             gOpportunityWorldHooks.homeLotHasObject(owner, static_cast<uint32_t>(r.data));
    case 8:
      return owner->HasRecipe(static_cast<short>(r.data));
    case 9:
      return !owner->HasLearnedAllRecipes();
    case 10:
      // Met when the owner is not in the given career, the reverse of what a career opportunity
      // asks for.
      return owner->GetNeighborPersonData(kCareerField) != r.data;
    case 11:
      return gOpportunityWorldHooks.townHasLotKind != nullptr &&
             gOpportunityWorldHooks.townHasLotKind(r.data);
    case 12: {
      ObjectFolder* folder = GetObjectFolder();
      return folder != nullptr && folder->GuidAlreadyExists(r.data);
    }
    case 13:
    case 14:
      for (Neighbor* other : AllPeople())
        if (other != owner && other->GetCareerManager() != nullptr &&
            other->GetCareerManager()->IsInCareer(static_cast<short>(r.data)))
          return true;
      return false;
    case 15:
      for (Neighbor* other : AllPeople())
        if (other != owner && other->GetGUID() == r.data) return true;
      return false;
    case 16:
      for (Neighbor* other : AllPeople())
        if (other != owner && other->IsPregnant()) return true;
      return false;
    case 17:
      // The same filter selects the candidates for target kind 6: the other person has a family,
      // the owner is not in it, and the kind field is above 3. Keep both in step, so that a met
      // requirement also yields a target.
      for (Neighbor* other : AllPeople())
        if (other != owner && other->GetFamily() != nullptr && !FamilyHolds(other, owner) &&
            other->GetNeighborPersonData(kTukKindField) > 3)
          return true;
      return false;
    case 18:
      for (int32_t guid : FullTimeCoworkers(owner))
        if (Neighbor* other = RecordOf(guid))
          if (FindRelationship(owner, other) != nullptr) return true;
      return false;
    default:
      // A kind this game does not know never blocks an opportunity.
      return true;
  }
}

// ---- Targets ----------------------------------------------------------------------------------

int32_t OpportunityManager::GetTargetedTukGuid(OpportunityTargetType type,
                                               OpportunityTargetTuk kind) const {
  // 0 means that there is no target: wrong target type, no owner, unknown kind or no candidate.
  if (type != kTargetTuk || m_record == nullptr) return 0;
  Neighbor* owner = m_record;
  std::vector<int32_t> candidates;
  switch (kind) {
    case 1:
    case 2:
    case 3:
      for (Neighbor* other : AllPeople()) {
        if (other == owner) continue;
        const bool hasRecord = FindRelationship(owner, other) != nullptr;
        // Kind 1 wants people without a relationship record, kinds 2 and 3 want people with one.
        // The comparison drops whoever is on the wrong side.
        if (hasRecord != (kind != 1)) continue;
        const int tukKind = other->GetNeighborPersonData(kTukKindField);
        // Kind 3 narrows the people with a record down to those whose kind field is 1 or 2.
        if (kind == 3 && tukKind != 1 && tukKind != 2) continue;
        candidates.push_back(other->GetGUID());
      }
      break;
    case 4:
    case 5:
      for (int32_t guid : FullTimeCoworkers(owner)) {
        Neighbor* other = RecordOf(guid);
        if (other == nullptr || other == owner) continue;
        Socializing::Relationship* r = FindRelationship(owner, other);
        // Kind 4 takes coworkers who are neither friends nor romantic, including those without a
        // record. Kind 5 needs a record that has gone beyond strangers.
        if (kind == 4 ? NotFriendNorRomantic(r) : r != nullptr && !r->GetLTR()->AreStrangers())
          candidates.push_back(guid);
      }
      break;
    case 6:
      for (Neighbor* other : AllPeople())
        if (other != owner && other->GetFamily() != nullptr && !FamilyHolds(other, owner) &&
            other->GetNeighborPersonData(kTukKindField) > 3)
          candidates.push_back(other->GetGUID());
      break;
    case 7:
      for (Neighbor* other : AllPeople())
        if (other != owner && other->IsPregnant()) candidates.push_back(other->GetGUID());
      break;
    case 8:
      for (Neighbor* other : AllPeople())
        if (other != owner && other->GetCareerManager() != nullptr &&
            other->GetCareerManager()->IsInCareer(6))
          candidates.push_back(other->GetGUID());
      break;
    default:
      return 0;
  }
  if (candidates.empty()) return 0;
  // The empty list is handled above, because a random index needs at least one candidate to choose
  // from.
  return candidates[SRand(static_cast<unsigned>(candidates.size()))];
}

// Tells whether this target belongs to an active opportunity and may be used now. The kind must
// match the definition, and the time window applies to places and people alike.
bool OpportunityManager::IsMeetingTargetInterfaceRequirements(OpportunityTargetType kind,
                                                              unsigned char data, cXObject* object,
                                                              const Opportunity* definition) const {
  if (definition == nullptr) return false;
  const OpportunityStatus* status = GetActiveStatus(definition->GetOpportunityID());
  if (status == nullptr || kind != definition->GetTargetType()) return false;
  if (kind == kTargetRabbitHole)
    return data == definition->GetTargetData() && IsMeetingTargetTimeRequirement(definition);
  if (kind == kTargetTuk) {
    // An object that is not a person has no usable record here, so it fails the test below.
    Neighbor* record = object != nullptr && object->IsPerson() ? object->GetNeighbor() : nullptr;
    return record != nullptr && record->GetGUID() == status->GetTargetedGUID() &&
           IsMeetingTargetTimeRequirement(definition);
  }
  return false;
}

// Judges the day first, then the time of day in seconds. Setting 2 allows days 0 to 4, setting 1
// allows days 5 and up, and other settings allow every day. The current day counts, so the part of
// a window after midnight is judged by the new day.
bool OpportunityManager::IsInTargetTimeWindow(const Opportunity* definition, int day,
                                              int seconds) {
  if (definition->GetTargetDays() == 2 && day > 4) return false;
  if (definition->GetTargetDays() == 1 && day < 5) return false;
  const int start = definition->GetTargetStartTime();
  const int end = definition->GetTargetEndTime();
  // Start 0 means from the beginning of the day. A start equal to a full day's seconds is treated
  // as not started at any hour.
  const bool afterStart = start == 0 || (start != GameTime::SecondsInADay && seconds >= start);
  // End 0 is "no window end": the window runs from its start to the end of the day.
  if (end == 0) return afterStart;
  const bool beforeEnd = seconds <= end;
  // A window whose end lies before its start runs over midnight, so being on either side is
  // enough. From 79200 (22:00) to 7200 (02:00), 82800 and 3600 are inside while 43200 is outside.
  // A window within one day needs both conditions.
  return end >= start ? afterStart && beforeEnd : afterStart || beforeEnd;
}

// Without a household service the day is taken as 0, which the setting for days 5 and up rejects.
bool OpportunityManager::IsMeetingTargetTimeRequirement(const Opportunity* definition) const {
  if (definition == nullptr) return false;
  HouseholdService* household = GetHouseholdService();
  const int day = household != nullptr ? household->GetDayOfWeek() : 0;
  return IsInTargetTimeWindow(definition, day, GameTime::Now().GetCurrentTimeInSeconds());
}

// Checks the item handed out and the items the target asks for. With allowTake false it is a pure
// query. With true, items leave the inventory if the definition says they are used up.
bool OpportunityManager::IsMeetingTargetObjectRequirement(const Opportunity* definition,
                                                          bool allowTake) {
  if (definition == nullptr) return false;
  const ObjectInfo* item = definition->GetObjectData();
  const bool itemRequired = item != nullptr && definition->GetObjectRequiredOnCompletion();
  const ObjectInfo* targetItem = definition->GetTargetInteractionItem();
  const int needed = definition->GetTargetInteractionNumItemsReqd();
  // Nothing is required for completion, so an empty inventory passes as well.
  if (!itemRequired && needed == 0) return true;
  if (itemRequired &&
      !CheckObjectsInTukInventory(item, definition->GetObjectStateForCompletion(), 1,
                                  allowTake && definition->ShouldDeleteObjectOnCompletion()))
    return false;
  if (targetItem != nullptr && needed > 0)
    return CheckObjectsInTukInventory(targetItem, 0, needed,
                                      allowTake && definition->GetTargetInteractionItemsDeleted());
  return true;
}

// ---- Items ------------------------------------------------------------------------------------

bool OpportunityManager::CheckObjectsInTukInventory(const ObjectInfo* item,
                                                    OpportunityObjectStateForCompletion state,
                                                    int number, bool take) {
  // One routine both checks and takes, controlled by the take argument, so what is removed follows
  // the same matching rules as what is accepted.
  if (item == nullptr || m_record == nullptr) return false;
  InventoryItems& inventory = m_record->GetInventory();
  switch (item->type) {
    case 1: {
      const int index = inventory.GetObjectItemIndex(item->typeId);
      InventoryItem* found = index >= 0 ? inventory.GetItem(index) : nullptr;
      if (found == nullptr) return false;
      // State 0 accepts the object as it is. State 1 needs the slot that was set to 1 at hand-over
      // to have gone back to 0. Other states fail.
      bool pass = state == 0 || (state == 1 && found->GetData(kChangedDataSlot) == 0);
      if (pass && take) inventory.RemoveItem(index, 1);
      return pass;
    }
    case 3: {
      std::vector<const InventoryItem*> books;
      inventory.GetBookItems(books);
      for (const InventoryItem* book : books) {
        if (!book->IsBook() || book->GetAttribute(0) != item->typeId) continue;
        // Returns straight after the removal, since the collected pointers refer to the inventory
        // that has just changed.
        if (take) inventory.RemoveItemByInstanceID(book->GetInstanceID(), 1);
        return true;
      }
      return false;
    }
    case 6: {
      // The category picks an inclusive range of kPaintingIdToGuid: 0 covers all nine, and 1 to 3
      // cover three each. For category 2, entries 3, 4 and 5 are searched. The item's type id
      // serves as the lowest accepted value.
      const int category = item->data;
      int first = 0, last = 0;
      switch (category) {
        case 0: first = 0, last = 8; break;
        case 1: first = 0, last = 2; break;
        case 2: first = 3, last = 5; break;
        case 3: first = 6, last = 8; break;
        default: first = 0, last = 0; break;
      }
      int found = 0;
      for (int i = first; i <= last; ++i)
        CheckPaintingInTukInventory(static_cast<int32_t>(kPaintingIdToGuid[i]), take, found, number,
                                    item->typeId);
      return found >= number;
    }
    case 7: {
      const auto quality = static_cast<eToken_Quality>(item->data);
      const short id = static_cast<short>(item->typeId);
      // Counted before anything is removed, so a shortfall leaves the tokens untouched.
      if (inventory.GetTokenItemCount(id, quality) < number) return false;
      if (take) inventory.RemoveTokenItem(id, number, quality);
      return true;
    }
    case 8: {
      bool pass = false;
      // The search starts at the first recipe object, as nothing before it can match. Without one
      // there is no recipe to find.
      int index = inventory.GetObjectItemIndex(kRecipeGuid);
      if (index < 0) return false;
      while (index < inventory.CountItems()) {
        InventoryItem* recipe = inventory.GetItem(index);
        if (recipe == nullptr) break;
        // Recipes share one object GUID, so the attribute is what tells which recipe an entry
        // holds.
        if (recipe->IsRecipe() && recipe->GetAttribute(kRecipeAttribute) == item->typeId) {
          pass = true;
          if (take) {
            // A whole item leaves its index to the next one; a counted one stays.
            const bool whole = recipe->GetCount() <= 1;
            inventory.RemoveItem(index, 1);
            if (!whole) ++index;
            continue;
          }
        }
        ++index;
      }
      return pass;
    }
    default:
      return false;
  }
}

// The found counter is passed by reference and carries on from one painting object to the next, so
// a whole category adds up toward one needed number.
void OpportunityManager::CheckPaintingInTukInventory(int32_t guid, bool take, int& found,
                                                     int needed, int minimum) {
  // Paintings are looked for in the family's inventory, unlike the other items, which come from
  // the person's own. An owner without a family has none.
  Family* family = m_record != nullptr ? m_record->GetFamily() : nullptr;
  InventoryItems* inventory = family != nullptr ? family->GetInventory() : nullptr;
  if (inventory == nullptr) return;
  int start = 0;
  for (int examined = 0; examined < needed - found;) {
    const int index = inventory->GetObjectItemIndex(guid, take ? 0 : start);
    if (index < 0) return;
    ++examined;
    InventoryItem* painting = inventory->GetItem(index);
    // The minimum is inclusive: a painting worth exactly that much counts.
    if (painting != nullptr && painting->GetSemiAttribute(kPaintingValueAttribute) >= minimum) {
      ++found;
      if (take) inventory->RemoveItem(index, 1);
    }
    start = index + 1;
  }
}

// Takes back the item tied to an opportunity when it ends, whatever the outcome. State 0 is passed
// so that the object goes whether or not it was changed, and finding nothing to take is fine.
void OpportunityManager::ClearOpportunityItemsInInventory(OpportunityNames name) {
  const Opportunity* definition = GetOpportunityDefinition(name);
  if (definition != nullptr && definition->GetObjectData() != nullptr)
    CheckObjectsInTukInventory(definition->GetObjectData(), 0, 1, true);
}

// ---- Queries ----------------------------------------------------------------------------------

short OpportunityManager::HasOpportunityTargetInteraction(OpportunityTargetType type,
                                                          unsigned char data,
                                                          cXObject* object) const {
  // Counts the open interactions for this target by kind, target and time. Items are not looked
  // at, so GetOpportunityTargetInteraction, which also wants the items, may find fewer.
  short count = 0;
  for (const auto& [name, status] : m_active) {
    if (status.IsTargetInteractionDone()) continue;
    if (IsMeetingTargetInterfaceRequirements(type, data, object, GetOpportunityDefinition(name)))
      ++count;
  }
  return count;
}

OpportunityNames OpportunityManager::GetOpportunityTargetInteraction(OpportunityTargetType type,
                                                                     unsigned char data,
                                                                     cXObject* object,
                                                                     unsigned char index) {
  // The index counts from 1 over the matches in map order: 2 returns the second match. Index 0, or
  // one beyond the last match, gives 0.
  int seen = 0;
  for (auto& [name, status] : m_active) {
    if (status.IsTargetInteractionDone()) continue;
    const Opportunity* definition = GetOpportunityDefinition(name);
    // Taking is switched off here, so asking for an interaction does not remove anything from the
    // inventory.
    if (!IsMeetingTargetInterfaceRequirements(type, data, object, definition) ||
        !IsMeetingTargetObjectRequirement(definition, false))
      continue;
    if (++seen == index) return name;
  }
  return 0;
}

// 0 stands both for an interaction not yet begun and for a name that is not active.
uint8_t OpportunityManager::GetTargetInteractionTime(OpportunityNames name) const {
  const OpportunityStatus* status = GetActiveStatus(name);
  return status != nullptr ? status->GetTargetInteractionTime() : 0;
}

// Ignored for a name that is not active, so a late report from an interaction cannot bring back an
// ended opportunity.
void OpportunityManager::SetTargetInteractionTime(OpportunityNames name, unsigned char time) {
  if (OpportunityStatus* status = FindActive(name)) status->SetTargetInteractionTime(time);
}

bool OpportunityManager::IsTargetInteractionDone(OpportunityNames name) const {
  const OpportunityStatus* status = GetActiveStatus(name);
  return status != nullptr && status->IsTargetInteractionDone();
}

// ProcessEvent reads this flag when it decides on success, so it must be set before the event that
// completes the opportunity arrives.
void OpportunityManager::SetTargetInteractionDone(OpportunityNames name, bool done) {
  if (OpportunityStatus* status = FindActive(name)) status->SetTargetInteractionStatus(done);
}

// The pointers lead into the active map and become invalid once their opportunity ends, so the
// list should be used at once and not stored.
void OpportunityManager::GetActiveOpportunities(std::vector<OpportunityStatus*>& out) {
  out.clear();
  for (auto& [name, status] : m_active)
    if (status.GetStatus() == kCountedActive || status.GetStatus() == kActive)
      out.push_back(&status);
}

int OpportunityManager::GetTimeRemainingBeforeTimeOutInMinutes(OpportunityNames name) const {
  const Opportunity* definition = GetOpportunityDefinition(name);
  const OpportunityStatus* status = GetActiveStatus(name);
  if (definition == nullptr || status == nullptr ||
      definition->GetTimoutEventType() != kTimeoutByAlarm)
    return 0;
  // Time already past is reported as 0, the same answer as for an opportunity without an alarm.
  // Started minutes are dropped: 119 seconds give 1.
  const int32_t left = status->GetAlarmTime() - NowSeconds();
  return left >= 0 ? left / GameTime::SecondsInAMinute : 0;
}

int OpportunityManager::GetTimeRemainingBeforeTimeOutInHours(OpportunityNames name) const {
  const int minutes = GetTimeRemainingBeforeTimeOutInMinutes(name);
  // Rounds up, so the last partial hour still shows as 1: 61 minutes give 120 / 60 = 2, and 0
  // minutes give 59 / 60 = 0.
  return (minutes + GameTime::MinutesInAnHour - 1) / GameTime::MinutesInAnHour;
}

void OpportunityManager::ShowOpportunityTNS(const unsigned short* text) {
  LiveModeHUD* hud = GetLiveModeHUD();
  // Without a HUD the message is dropped; nothing is queued for later.
  if (hud == nullptr) return;
  UI::stTNSParams params;
  params.kind = UI::kTNSOpportunity;
  params.rawText = text;
  hud->AddNotification(params);
}

// True when the owner could be a giver for the selected person, meaning both exist and do not
// share a household. UpdateSpritesUI uses this to leave the slots of the selected household alone.
bool OpportunityManager::OwnerIsGiverSide() const {
  Neighbor* selected = SelectedRecord();
  return selected != nullptr && m_record != nullptr && !SameHousehold(m_record, selected);
}

void OpportunityManager::UpdateSpritesUI() {
  if (!OwnerIsGiverSide()) return;
  Neighbor* selected = SelectedRecord();
  cXObject* person = m_record->GetPerson();
  SpriteSlot* slot = person != nullptr ? person->GetSpriteSlot(0) : nullptr;
  // The balloon appears only if the selected person could take up one of the offers and is older
  // than a teen.
  const bool show = HasOpportunityRequest(selected) != 0 && !selected->IsTeenOrBelow();
  // Recorded before the slot is checked, so the state is right even for a person who has no sprite
  // slot at the moment.
  m_balloonShown = show;
  if (slot == nullptr) return;
  if (show) {
    // Update calls this again and again. Leaving a balloon that is already showing avoids
    // resetting it and playing its pop anew each time.
    if (slot->IsActive() && slot->GetThoughtBalloonData() == &sOpportunityBalloon) return;
    slot->Reset();
    slot->SetPriority(1);
    slot->SetOptions(SpriteSlot::kPop);
    // Added to the options set one line above, so the pop option is kept along with this flag.
    slot->SetOptions(slot->GetOptions() | kBalloonShownFlag);
    slot->SetPopSize(1.2f);
    slot->SetThoughtBalloonData(&sOpportunityBalloon);
    slot->SetSprite(0, 1, false);
    slot->UseBalloonSprite(IconGroup::GetBalloonSpriteID(IconGroup::kBalloonType0));
    slot->UseOverlaySprite(0);
    slot->SetShowOverInactivePeople(false);
    slot->ActivateForTicks(-1);
  } else if (slot->IsActive() && slot->GetThoughtBalloonData() == &sOpportunityBalloon) {
    // Reached just when the slot shows this module's own balloon, so a balloon put there by other
    // code is not wiped.
    slot->Reset();
  }
}

// ---- Save stream --------------------------------------------------------------------------------

namespace {

// Version gates of the opportunities' stream.
constexpr int kOppStreamFirst = 160;
// From this version on the type key takes 32 bits in the stream; before it, a single byte.
constexpr int kOppStreamWideTypeKey = 186;
constexpr int kOppStreamLastRefresh = 201;
// From this version on a status also stores its target and whether the target interaction is
// required.
constexpr int kOppStreamTarget = 205;

// Reads or writes a presence word; a stored value other than 0 or 1 fails the stream.
bool OppStreamPresence(ReconBuffer* stream, bool* present) {
  int flag = *present ? 1 : 0;
  stream->Recon32(&flag);
  if (stream->Failed()) return false;
  // A value other than 0 or 1 shows that reading has lost its place in the data, so the stream is
  // failed here instead of misreading everything after it.
  if (flag != 0 && flag != 1) {
    stream->Fail();
    return false;
  }
  *present = flag == 1;
  return true;
}

// A 32-bit count the data must be able to hold.
bool OppStreamCount(ReconBuffer* stream, int* count) {
  stream->Recon32(count);
  if (!stream->IsReading()) return !stream->Failed();
  // Checked before any container is resized: a damaged count would otherwise ask for a huge
  // allocation or a nearly endless loop.
  if (*count < 0 || !stream->CountFits(*count)) {
    stream->Fail();
    return false;
  }
  return true;
}

}  // namespace

// One routine reads and writes, so the order of the calls is the stream format. Reordering them
// would break existing saves.
void EventInfo::DoStream(ReconBuffer* stream, int version) {
  if (version < kOppStreamFirst) return;
  stream->Recon32(&eventId);
  if (version >= kOppStreamWideTypeKey) {
    stream->Recon32(&typeKey);
  } else {
    // The older format holds the low 8 bits alone: a key of 300 is written as 44. On reading, the
    // byte is widened back into the field.
    unsigned char key = static_cast<unsigned char>(typeKey);
    stream->Recon8(&key);
    if (stream->IsReading()) typeKey = key;
  }
  stream->Recon32(&countType);
  // The count travels as a signed 16-bit value with the same bits: 40000 is stored as -25536 and
  // becomes 40000 again through the cast.
  short value = static_cast<short>(count);
  stream->Recon16(&value);
  if (stream->IsReading()) count = static_cast<uint16_t>(value);
}

// Streams a status without its texts, which Update builds again after a load. Each version test
// must match on reading and writing, or the fields that follow would shift.
void OpportunityStatus::DoStream(ReconBuffer* stream, int version) {
  if (version < kOppStreamFirst) return;
  const bool reading = stream->IsReading();
  // Name and status pass through 32-bit locals, which fixes their width in the stream whatever
  // type the members have.
  int32_t name = m_name;
  int32_t status = m_status;
  stream->Recon32(&name);
  stream->Recon32(&status);
  stream->Recon32(&m_neighborGuid);
  stream->Recon32(&m_saveTime);
  stream->Recon32(&m_alarmTime);
  stream->Recon8(&m_targetInteractionTime);
  stream->ReconBool(&m_targetInteractionDone);
  if (reading) {
    m_name = name;
    m_status = static_cast<OpportunitiesStatus>(status);
  }
  int alarms = static_cast<int>(m_alarmIds.size());
  if (!OppStreamCount(stream, &alarms)) return;
  if (reading) {
    for (int i = 0; i < alarms && !stream->Failed(); ++i) {
      uint32_t id = 0;
      stream->Recon32(&id);
      // Each id goes to the front, so ids stored as 5, 7, 9 end up as 9, 7, 5. The users of the
      // list do not depend on its order.
      m_alarmIds.insert(m_alarmIds.begin(), id);
    }
  } else if (alarms > 0) {
    stream->Recon32(m_alarmIds.data(), alarms);
  }
  int events = static_cast<int>(m_prerequisites.size());
  if (!OppStreamCount(stream, &events)) return;
  // New places start out as null pointers and are filled in the loop below. Places that already
  // hold a record reuse it.
  if (reading) m_prerequisites.resize(static_cast<size_t>(events));
  for (std::unique_ptr<EventInfo>& event : m_prerequisites) {
    bool present = event != nullptr;
    if (!OppStreamPresence(stream, &present)) return;
    if (reading) {
      // A null prerequisite is kept as an empty entry, so the positions match the saved list.
      // ProcessEvent skips such entries.
      if (!present) event.reset();
      if (present && event == nullptr) event = std::make_unique<EventInfo>();
    }
    if (present) event->DoStream(stream, version);
  }
  if (version >= kOppStreamTarget) {
    stream->Recon32(&m_targetedGuid);
    stream->ReconBool(&m_requiresTarget);
  }
}

// Writes a count followed by a presence word, key and status for each entry. On reading, any
// failure stops the map at once, and the failed state of the stream tells the caller.
void OpportunityManager::StreamMap(StatusMap& map, ReconBuffer* stream, int version) {
  int count = static_cast<int>(map.size());
  if (!OppStreamCount(stream, &count)) return;
  if (!stream->IsReading()) {
    for (auto& [name, status] : map) {
      bool present = true;
      int32_t id = name;
      OppStreamPresence(stream, &present);
      stream->Recon32(&id);
      status.DoStream(stream, version);
    }
    return;
  }
  // A map holding more than the stream names is emptied first.
  if (map.size() > static_cast<size_t>(count)) map.clear();
  for (int i = 0; i < count; ++i) {
    bool present = false;
    int32_t id = 0;
    if (!OppStreamPresence(stream, &present)) return;
    stream->Recon32(&id);
    if (stream->Failed()) return;
    if (!present) {
      // No status: the entry is gone.
      map.erase(id);
      continue;
    }
    // An entry that already exists is filled in place, otherwise a default one is created first,
    // so reading into a map that is not empty updates it.
    map.try_emplace(id).first->second.DoStream(stream, version);
    if (stream->Failed()) return;
  }
}

// The three maps and the owner's GUID follow each other in a fixed order that must be the same for
// reading and writing.
void OpportunityManager::DoStream(ReconBuffer* stream, int version) {
  if (version >= kOppStreamFirst) {
    StreamMap(m_active, stream, version);
    StreamMap(m_completed, stream, version);
    StreamMap(m_requests, stream, version);
    int32_t owner = m_record != nullptr ? m_record->GetGUID() : 0;
    stream->Recon32(&owner);
    if (stream->IsReading() && !stream->Failed()) {
      // Event listeners are not part of the stream. The flag makes the next Update register them
      // from the loaded statuses and rebuild the texts.
      m_reRegister = true;
      // The saved owner wins if the current record is a different person, but the record changes
      // only when that person is found. Otherwise the manager keeps the one it has.
      if (m_record == nullptr || m_record->GetGUID() != owner) {
        Neighborhood* town = GetNeighborhood();
        if (Neighbor* found = town != nullptr ? town->FindNeighborByGUID(owner) : nullptr)
          m_record = found;
      }
    }
  }
  // Older saves lack this value, so the refresh time set by the constructor stays in force for
  // them.
  if (version >= kOppStreamLastRefresh) stream->Recon32(&m_lastRefresh);
}

}  // namespace Simulation::Opportunities
