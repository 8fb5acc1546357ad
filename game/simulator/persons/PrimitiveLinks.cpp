/*
 * Connects the behaviour primitives and UI text parser, which know only objects and IDs, to
 * persons, their records and the town. The functions here resolve an object or ID to its record,
 * then to the manager that holds the answer, and give a neutral result when a step of that path is
 * missing. PrimitiveLinks saves the hook tables, puts these functions into them when constructed,
 * and restores the saved entries when destroyed. The small service classes do the same work for
 * calls that go through an interface instead of a function pointer.
 */
#include "game/simulator/persons/PrimitiveLinks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "engine/utility/Localization.h"
#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/objects/FamilyService.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/PersonGoals.h"
#include "game/simulator/objects/PersonRelations.h"
#include "game/simulator/objects/PersonSocial.h"
#include "game/simulator/objects/PersonWishes.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"

namespace {

// Social actions are numbered 1 to 362.
constexpr int kSocialActionBalloons = 363;

// Now plus the offset.
GameTime AlarmTimeFromNow(const PrimitiveHooks::TimeOffset& offset) {
  // The offset is added to the game time at the moment of the call, so the result is a fixed point
  // in time and not a delay that is counted later.
  GameTime when = GameTime::Now();
  when.AddTime(0, offset.months, offset.days, offset.hours, offset.minutes, offset.seconds);
  return when;
}

// The same moment is given for both of the alarm's times. Without an alarm manager the request is
// dropped, and the primitive is not told.
void AddPrimitiveTreeAlarm(const PrimitiveHooks::TimeOffset& offset, short objectId, short treeId) {
  AlarmManager* alarms = GetAlarmManager();
  if (alarms == nullptr) return;
  const GameTime when = AlarmTimeFromNow(offset);
  alarms->AddTreeAlarm(false, when, when, objectId, treeId);
}

// The queued interaction is copied field by field into the alarm's own parameter type. A field
// added to the record therefore reaches the alarm only when it is also copied here.
void AddPrimitiveInteractionAlarm(const PrimitiveHooks::TimeOffset& offset,
                                  const PrimitiveHooks::QueuedInteraction& record) {
  AlarmManager* alarms = GetAlarmManager();
  if (alarms == nullptr) return;
  const GameTime when = AlarmTimeFromNow(offset);
  InteractionAlarmParam param;
  param.personId = record.personId;
  param.entryIndex = record.entryIndex;
  param.objectId = record.objectId;
  param.priority = record.priority;
  param.iconObjectId = record.iconObjectId;
  param.continuation = record.continuation;
  param.pushToHead = record.pushToHead;
  param.runAsSub = record.runAsSub;
  param.carryNameOver = record.carryNameOver;
  alarms->AddInteractionAlarm(false, when, when, param);
}

void AddPrimitiveMenuItem(const unsigned short* text, const short* args, StackElem* frame,
                          short menuState, unsigned int shaderIcon, bool iconHidden) {
  ObjTestTuk::MakeNewMenuItem(text, args, frame, menuState, shaderIcon, iconHidden);
}

// The cast gives null both for a null object and for an object that is no person, so the callers
// need a single test to cover the two cases.
cXPerson* AsPerson(cXObject* object) { return dynamic_cast<cXPerson*>(object); }

bool PrimitivePersonIsAutonomous(cXObject* object) {
  cXPerson* person = AsPerson(object);
  return person != nullptr && person->IsAutonomous();
}

// An object that is no person answers false, the same as an idle person.
bool PrimitivePersonHasCurrentInteraction(cXObject* object) {
  cXPerson* person = AsPerson(object);
  return person != nullptr && !person->IsIdle();
}

// The pushed action as an interaction of the person on the target, queued by the person.
bool AddPrimitiveAction(const PrimitiveHooks::PushedAction& pushed) {
  // Both the person and the target are needed; without either nothing is queued and the answer is
  // false.
  cXPerson* person = AsPerson(pushed.person);
  if (person == nullptr || pushed.target == nullptr) return false;
  Interaction action(person, pushed.target, pushed.entryIndex, pushed.priority);
  // The stack variables are copied over only on request; otherwise the interaction keeps the ones
  // it was constructed with. The icon object below is handled the same way.
  if (pushed.useStackVars) action.SetStackVars(pushed.stackVars);
  action.SetCarryNameOver(pushed.carryNameOver);
  if (pushed.iconObject != nullptr) action.SetIconObject(pushed.iconObject);
  action.SetContinuation(pushed.continuation);
  action.SetPushToHead(pushed.pushToHead);
  action.SetRunAsSub(pushed.runAsSub);
  // The interaction is a local passed by address, so the person must take what it wants to keep
  // before this call returns.
  return person->AddAction(&action, false);
}

void ResetPrimitiveIdleLoopCount(cXObject* object) {
  if (cXPerson* person = AsPerson(object)) person->SetIdleLoopCount(0);
}

// Changes the text of the person's current action; an object that is no person is left alone
// without an error.
void SetPrimitiveActionText(cXObject* object, const BString2& text) {
  if (cXPerson* person = AsPerson(object)) person->SetCurrentActionText(text);
}

// A moodlet request on the moodlet manager of the person's record.
bool PrimitiveMoodlet(cXObject* person, const PrimitiveHooks::MoodletRequest& request) {
  using namespace Simulation::Moodlets;
  // The path runs from the person to its record and on to the record's moodlet manager. A gap
  // anywhere in it answers false, which the caller cannot tell from a request that was refused.
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  MoodletManager* moodlets = record != nullptr ? record->GetMoodletManager() : nullptr;
  if (moodlets == nullptr) return false;
  const auto name = static_cast<MoodletNames>(request.name);
  switch (request.operation) {
    case PrimitiveHooks::MoodletRequest::kAdd:
      return moodlets->AddElement(name, request.first, request.second, request.axis,
                                  static_cast<Origin>(request.origin));
    case PrimitiveHooks::MoodletRequest::kRemove:
      // Removing answers true whether or not the person had the moodlet; a caller that needs to
      // know must use the test operation first.
      moodlets->RemoveElement(name);
      return true;
    case PrimitiveHooks::MoodletRequest::kTest:
      return moodlets->HasElement(name);
    case PrimitiveHooks::MoodletRequest::kAdjustTimeout:
      return moodlets->AdjustTimeout(name, request.factor);
  }
  // Reached for an operation number outside the four cases.
  return false;
}

// --- Passive influence: the simulator's system.

PassiveInfluenceSystem* CurrentInfluenceSystem() {
  // The simulator's own system comes first. The static one is the fallback when there is no
  // simulator or the simulator has no system, and it may be null too, so callers still have to
  // test the result.
  cSimulator* simulator = GetSimulator();
  PassiveInfluenceSystem* system =
      simulator != nullptr ? simulator->GetPassiveInfluenceSystem() : nullptr;
  return system != nullptr ? system : PassiveInfluenceSystem::s_passiveInfluenceSystem;
}

// The reach is clamped before it is narrowed to a signed byte, because a plain cast would wrap:
// 200 would turn into -56, while the clamp gives 127. A reach of -5 passes through unchanged.
void AddPrimitiveInfluence(const PrimitiveHooks::InfluenceRecord& record) {
  PassiveInfluenceSystem* system = CurrentInfluenceSystem();
  if (system == nullptr) return;
  // The reach is at most 32; a negative one stays negative in the map's signed byte.
  system->AddObjectToMap(record.object, record.firstCode, record.secondCode,
                         static_cast<int8_t>(std::clamp<short>(record.reach, -128, 127)),
                         static_cast<int8_t>(record.flags), record.trigger, record.lockout,
                         InfluenceMoodlet{record.moodletName, record.moodletOrigin},
                         record.templateIndex,
                         static_cast<PassiveInfluencePerson::RoomLotLimitation>(record.limitation));
}

void RemovePrimitiveInfluence(cXObject* object) {
  if (PassiveInfluenceSystem* system = CurrentInfluenceSystem())
    system->RemoveObjectFromMap(object);
}

// --- Family funds.

// The record of the person, or of the record ID when there is no person.
Neighbor* FundsRecord(cXObject* person, short recordID) {
  // A given person decides alone: if it has no record the answer is null, and the record ID is not
  // tried instead.
  if (person != nullptr) return person->GetNeighbor();
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->FindNeighborByID(recordID) : nullptr;
}

// The two failures are told apart so that the caller can react to each. `funds` is written only
// together with kFundsFound and keeps its old value otherwise.
PrimitiveHooks::FundsAnswer PrimitiveFamilyFunds(cXObject* person, short recordID, int32_t* funds) {
  Neighbor* record = FundsRecord(person, recordID);
  if (record == nullptr) return PrimitiveHooks::kFundsNoRecord;
  if (record->GetFamily() == nullptr) return PrimitiveHooks::kFundsNoFamily;
  *funds = record->GetFamily()->GetFunds();
  return PrimitiveHooks::kFundsFound;
}

// Finds the record as the reading side does, but drops the change silently when there is no record
// or no family. The record goes along to the family with the new amount.
void SetPrimitiveFamilyFunds(cXObject* person, short recordID, int32_t funds) {
  Neighbor* record = FundsRecord(person, recordID);
  if (record == nullptr || record->GetFamily() == nullptr) return;
  record->GetFamily()->SetFunds(funds, record);
}

// Without a simulator there is no mode to ask for, and the answer is false.
bool PrimitiveAuthorMode() {
  cSimulator* simulator = GetSimulator();
  return simulator != nullptr && simulator->GetMode() == cSimulator::kModeAuthor;
}

// --- The career, opportunity and lifetime-reward managers of one record.
class RecordGoals : public PersonGoals {
 public:
  // Holds the record and nothing else. The methods use the record's managers without testing them,
  // so a view must come from GoalsOfRecord, which refuses a record that lacks one of the three.
  explicit RecordGoals(Neighbor* record) : m_record(record) {}
  void SelectCareer() override { Career()->SelectCareer(); }
  void SelectCareer(short career) override { Career()->SelectCareer(career); }
  short GetCareerIDSelected() override { return Career()->GetCareerIDSelected(); }
  short GetJobLevelSelected() override { return Career()->GetJobLevelSelected(); }
  // The primitives work with shorts, so the manager's answer is turned into 1 or 0.
  short GetPartTimeSelected() override { return Career()->GetPartTimeSelected() ? 1 : 0; }
  void LeaveCareer(int leaveType, bool flag) override { Career()->LeaveCareer(leaveType, flag); }
  int AtWorkUpdate() override { return Career()->AtWorkUpdate(); }
  void UpdateJobLevel(short level, bool flag) override { Career()->UpdateJobLevel(level, flag); }
  void AddSchoolGrade(uint8_t grade) override { Career()->AddSchoolGrade(grade); }
  short GetCareerID(bool flag) override { return Career()->GetCareerID(flag); }
  void JoinCareer(short career, short level, bool flag) override {
    Career()->JoinCareer(career, level, flag);
  }
  // The asker's opportunity request of this person: asked of this record's manager with the
  // asker's record.
  short HasOpportunityRequest(cXObject* asker) override {
    return static_cast<short>(
        Opportunities()->HasOpportunityRequest(asker != nullptr ? asker->GetNeighbor() : nullptr));
  }
  short HasOpportunityTargetInteraction(int targetType, uint8_t value, cXObject* target) override {
    return Opportunities()->HasOpportunityTargetInteraction(targetType, value, target);
  }
  short GetOpportunityTargetInteraction(int targetType, uint8_t value, cXObject* target,
                                        uint8_t extra) override {
    return static_cast<short>(
        Opportunities()->GetOpportunityTargetInteraction(targetType, value, target, extra));
  }
  uint8_t GetTargetInteractionTime(int opportunity) override {
    return Opportunities()->GetTargetInteractionTime(opportunity);
  }
  void SetTargetInteractionTime(int opportunity, uint8_t time) override {
    Opportunities()->SetTargetInteractionTime(opportunity, time);
  }
  bool IsTargetInteractionDone(int opportunity) override {
    return Opportunities()->IsTargetInteractionDone(opportunity);
  }
  void SetTargetInteractionDone(int opportunity, bool done) override {
    Opportunities()->SetTargetInteractionDone(opportunity, done);
  }
  bool HasLifetimeReward(int reward) override {
    return m_record->GetLifetimeRewardManager()->HasLifetimeReward(reward);
  }

 private:
  // Fetched from the record on each call and not stored, so a manager that the record replaces is
  // picked up by views that already exist.
  Simulation::Careers::CareerManager* Career() { return m_record->GetCareerManager(); }
  Simulation::Opportunities::OpportunityManager* Opportunities() {
    return m_record->GetOpportunityManager();
  }
  Neighbor* m_record;
};

// --- The social manager and conversation of one record.
class RecordSocial : public PersonSocial {
 public:
  // The social manager is used untested, so views are made through PrimitivePersonSocial, which
  // checks for it first. Partners arrive as objects and are turned into records before the manager
  // sees them.
  explicit RecordSocial(Neighbor* record) : m_record(record) {}
  int GenerateActionMenus(cXObject* partner) override {
    return Social()->GenerateActionMenus(RecordOf(partner));
  }
  int StartSocializingWith(cXObject* partner, short action, short topic, uint16_t value,
                           short opportunity) override {
    return Social()->StartSocializingWith(RecordOf(partner), action, topic, value, opportunity);
  }
  int PreActionUpdate(cXObject* partner) override {
    return Social()->PreActionUpdate(RecordOf(partner));
  }
  int PostActionUpdate(cXObject* partner) override {
    return Social()->PostActionUpdate(RecordOf(partner));
  }
  void SocialActionDone(cXObject* partner, short returnCode) override {
    Social()->SocialActionDone(RecordOf(partner), returnCode);
  }
  void LeaveConversation(bool flag) override { Social()->LeaveConversation(flag); }
  short GetSocialFeedback(cXObject* partner) override {
    return static_cast<short>(Social()->GetSocialFeedback(RecordOf(partner)));
  }
  bool IsActionAvailable(short action, cXObject* partner) override {
    return Social()->IsActionAvailable(action, RecordOf(partner));
  }
  bool IsActionAccepted(short action, cXObject* partner) override {
    return Social()->IsActionAccepted(action, RecordOf(partner));
  }
  int SetRandomAnimLoopIndex(cXObject* partner) override {
    return Social()->SetRandomAnimLoopIndex(RecordOf(partner));
  }
  void ResetSocialAnimRefID() override { Social()->ResetSocialAnimRefID(); }
  int IsReservingOtherTuk(cXObject* partner) override {
    return Social()->IsReservingOtherTuk(RecordOf(partner));
  }
  bool IsReservedByATuk() override { return Social()->IsReservedByATuk(); }
  int CanStartSocialWithReservedTuk(cXObject* partner) override {
    return Social()->CanStartSocialWithReservedTuk(RecordOf(partner));
  }
  void AddTopic(uint16_t topic, cXObject* subject) override {
    Social()->AddTopic(topic, RecordOf(subject));
  }
  bool IsInConversationWith(cXObject* partner) override {
    // Without a conversation the answer is false. With one, a partner lacking a record is compared
    // as null.
    const Simulation::Socializing::Conversation* c = Social()->GetConversation();
    return c != nullptr && c->IsInProgressWith(RecordOf(partner));
  }
  short GetAnimLoopCount() override {
    const Simulation::Socializing::Conversation* c = Social()->GetConversation();
    return c != nullptr ? c->GetAnimLoopCount() : 0;
  }
  // Byte 77 (leaveAfter) of the conversation's current action's row; false without a row.
  bool CurrentActionRowByte77IsZero() override {
    // The row is found in two steps: the conversation gives the current action's number, and the
    // social data gives that action's row. Either source may be absent, which leaves the row null.
    const Simulation::Socializing::Conversation* c = Social()->GetConversation();
    const Simulation::Socializing::SocialManagerData* data = GetSocialManagerData();
    const Simulation::Socializing::SocialActionData* row =
        c != nullptr && data != nullptr
            ? data->GetActionQuickData().GetSocialAction(c->GetCurrentAction())
            : nullptr;
    // A missing row and a row with a nonzero leaveAfter both answer false, so false alone does not
    // prove that a row was found.
    return row != nullptr && row->leaveAfter == 0;
  }
  // The opening (pair 0) or closing (pair 1) animation name of the current effect's outcome row,
  // the actor's when the tested person acts.
  bool HasRuleText(int pair, bool testPartner) override {
    const Simulation::Socializing::Conversation* c = Social()->GetConversation();
    // This test must come before the effect is used, since the outcome row is read below without a
    // null check.
    if (c == nullptr || !c->HasValidEffect()) return false;
    const Simulation::Socializing::SocialRHSData* rhs = c->GetCurrentEffect().GetRHS();
    // The record tested is this view's own or its partner in the conversation. The actor test that
    // follows is made for that record, so testing the partner of an actor reads the target's
    // animation names.
    const Neighbor* tested = testPartner ? c->GetConversationPartnerOf(m_record) : m_record;
    const bool actor = c->IsActor(tested);
    // Only pair 0 selects the opening names; any other number selects the closing ones. `get`
    // yields the plain character pointer, which can be null.
    const char* text = pair == 0 ? (actor ? rhs->actorIntroAnim : rhs->targetIntroAnim).get()
                                 : (actor ? rhs->actorOutroAnim : rhs->targetOutroAnim).get();
    // An empty name counts as no text, just like a null one.
    return text != nullptr && text[0] != '\0';
  }

 private:
  // Gives null for no person and for a person without a record; that null is passed on to the
  // social manager as the partner.
  static Neighbor* RecordOf(cXObject* person) {
    return person != nullptr ? person->GetNeighbor() : nullptr;
  }
  Simulation::Socializing::SocialManager* Social() { return m_record->GetSocialManager(); }
  Neighbor* m_record;
};

// --- The neighbourhood's records and their relationships.
class TownRelations : public PersonRelations {
 public:
  Neighbor* FindNeighborByID(short id) override {
    Neighborhood* town = GetNeighborhood();
    return town != nullptr ? town->FindNeighborByID(id) : nullptr;
  }
  // The one method here that lets the caller ask for a missing relationship to be created. The
  // others look up with create set to false, so that asking a question about two persons does not
  // bring a relationship into being.
  bool GetRelationship(Neighbor* a, Neighbor* b, bool create) override {
    return Find(a, b, create) != nullptr;
  }
  // Two records without a relationship read as state 0.
  int GetCurrentLTR(Neighbor* a, Neighbor* b) override {
    const auto* r = Find(a, b, false);
    return r != nullptr ? r->GetLTR()->GetCurrentLTR() : 0;
  }
  // The type numbers are translated here, 1 for enemies to 5 for blood relatives. A pair without a
  // relationship, or a number outside 1 to 5, answers false.
  bool IsRelationshipOfType(Neighbor* a, Neighbor* b, int type) override {
    const auto* r = Find(a, b, false);
    if (r == nullptr) return false;
    const auto* ltr = r->GetLTR();
    switch (type) {
      case 1:
        return ltr->AreEnemies();
      case 2:
        return ltr->AreFriends();
      case 3:
        return ltr->AreRomantic();
      case 4:
        return ltr->AreExes();
      case 5:
        return ltr->AreBloodRelated();
      default:
        return false;
    }
  }
  // The order of the arguments matters: `a` is the caregiver, and the GUID of `b` is looked for
  // among the babies under its care. Swapping them asks a different question.
  bool IsCaregiverOf(Neighbor* a, Neighbor* b) override {
    return a != nullptr && b != nullptr && a->BabiesUnderCare().count(b->GetGUID()) != 0;
  }
  bool IsParentTo(Neighbor* a, Neighbor* b) override { return a != nullptr && a->IsParentTo(b); }
  bool IsSiblingTo(Neighbor* a, Neighbor* b) override { return a != nullptr && a->IsSiblingTo(b); }
  // Strangers have a liking of their own, the default constant, and not 0. UpdateLiking does not
  // start from that value: without a relationship it drops the change.
  float GetLiking(Neighbor* a, Neighbor* b) override {
    const auto* r = Find(a, b, false);
    return r != nullptr ? r->GetLTR()->GetLiking()
                        : Simulation::Socializing::LongTermRelationship::skDefaultStrangerLiking;
  }
  void UpdateLiking(Neighbor* a, Neighbor* b, float change) override {
    if (auto* r = Find(a, b, false)) r->GetLTR()->UpdateLiking(change);
  }
  int CountRelationshipsOfType(Neighbor* person, int type) override {
    return person != nullptr ? person->CountRelationshipsOfType(type, false) : 0;
  }

 private:
  // The single place where the relationship manager is reached. Without a manager it gives null,
  // which the methods above treat like a pair that has no relationship.
  static Simulation::Socializing::Relationship* Find(Neighbor* a, Neighbor* b, bool create) {
    auto* relationships = GetRelationshipManager();
    return relationships != nullptr ? relationships->GetRelationship(a, b, create) : nullptr;
  }
};

// --- The wish events, the neighbourhood's notifications and the records' wishes.
class TownWishes : public PersonWishes {
 public:
  // Both outputs are written only when the event is found; on false they keep what the caller had
  // in them. A type of 0 means that the event has no target, or no number.
  bool GetEvent(uint16_t event, bool* hasTarget, bool* hasNumber) override {
    WishesDatabase* database = GetWishesDatabase();
    const Wishes::Event* found = database != nullptr ? database->GetEvent(event) : nullptr;
    if (found == nullptr) return false;
    *hasTarget = found->GetTargetType() != 0;
    *hasNumber = found->GetNumberType() != 0;
    return true;
  }
  // The neighbourhood tells them: the residents (the selected household) answer 0; the persons
  // (every live person the spawner knows) and the neighbours (every record) the greatest answer
  // of their wishes.
  short NotifyAll(int which, const Notification& notification) override {
    // The primitives' notification is converted once, and the same converted object then goes to
    // whichever group is chosen.
    Wishes::Notification sent = ToWishes(notification);
    Neighborhood* town = GetNeighborhood();
    if (town == nullptr) return 0;
    // Only the three negative group numbers are handled here. A record ID such as 12 falls to the
    // default and answers 0; single records go through NotifyRecord.
    switch (which) {
      case kAllPersons:
        return short(town->NotifyAllPersons(sent));
      case kAllNeighbors:
        return short(town->NotifyAllNeighbors(sent));
      case kAllResidents:
        return short(town->NotifyAllResidents(sent));
      default:
        return 0;
    }
  }
  // The return value says whether the record exists, and not whether a wish reacted. A record
  // without a wishes manager gives true with a result of 0; an unknown record gives false and
  // leaves the result untouched.
  bool NotifyRecord(short recordID, const Notification& notification, short* result) override {
    Neighbor* record = Find(recordID);
    if (record == nullptr) return false;
    Simulation::WishesManager* wishes = record->GetWishesManager();
    *result = wishes != nullptr ? wishes->Notify(ToWishes(notification)) : 0;
    return true;
  }
  // Follows the same rule as NotifyRecord: false only for an unknown record, and true with 0 for a
  // record that has no wishes manager.
  bool ForceNewTree(short recordID, short tree, int* result) override {
    Neighbor* record = Find(recordID);
    if (record == nullptr) return false;
    Simulation::WishesManager* wishes = record->GetWishesManager();
    *result = wishes != nullptr ? wishes->ForceNewTree(tree) : 0;
    return true;
  }

 private:
  enum { kAllResidents = -3, kAllPersons = -2, kAllNeighbors = -1 };
  static Neighbor* Find(short recordID) {
    Neighborhood* town = GetNeighborhood();
    return town != nullptr ? town->FindNeighborByID(recordID) : nullptr;
  }
  static Wishes::Notification ToWishes(const Notification& n) {
    return Wishes::Notification{n.event, n.target, n.number};
  }
};

// These two declare no fields of their own and look up the town or manager on each call, so one
// instance of each can serve one simulator after another. As statics they outlive the hook tables'
// use of them.
TownRelations s_townRelations;
TownWishes s_townWishes;

// The managers of a record as the primitives see them: one view of each kind per record, made
// on first use and kept for the program's run (a view reads its record afresh on every call).
PersonGoals* GoalsOfRecord(Neighbor* record) {
  static std::map<const Neighbor*, std::unique_ptr<PersonGoals>> views;
  // The managers are tested on every request, also for a record that already has a view, because
  // the view itself calls them untested. The test stands before the map access, so a refused
  // record gets no entry.
  if (record == nullptr || record->GetCareerManager() == nullptr ||
      record->GetOpportunityManager() == nullptr || record->GetLifetimeRewardManager() == nullptr)
    return nullptr;
  // For a new record the map inserts an empty pointer, which the next line fills. The view lives
  // on the heap, so the pointer handed out stays good while further records are added.
  auto& view = views[record];
  if (view == nullptr) view = std::make_unique<RecordGoals>(record);
  return view.get();
}

PersonGoals* PrimitivePersonGoals(cXObject* person) {
  return GoalsOfRecord(person != nullptr ? person->GetNeighbor() : nullptr);
}

// Unlike the lookup by person, this one needs no live person: the record ID is enough, so goals
// can be asked for a resident who is not on the lot.
PersonGoals* PrimitiveNeighborGoals(short recordID) {
  Neighborhood* town = GetNeighborhood();
  return GoalsOfRecord(town != nullptr ? town->FindNeighborByID(recordID) : nullptr);
}

PersonSocial* PrimitivePersonSocial(cXObject* person) {
  static std::map<const Neighbor*, std::unique_ptr<PersonSocial>> views;
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  // Kept like the goals views but in a map of its own, and with only the social manager required.
  // A record can therefore have a social view while its goals view is refused.
  if (record == nullptr || record->GetSocialManager() == nullptr) return nullptr;
  auto& view = views[record];
  if (view == nullptr) view = std::make_unique<RecordSocial>(record);
  return view.get();
}

bool PrimitivePersonIsVisitor(cXObject* object) {
  cXPerson* person = AsPerson(object);
  return person != nullptr && person->IsVisitor(nullptr);
}

// Both must be persons, because what the blocker is given to judge by is the asker's priority from
// its person data. False means that it was not asked or did not agree.
bool PrimitiveMoveOutOfWay(cXObject* blocker, cXObject* asker) {
  cXPerson* person = AsPerson(blocker);
  cXPerson* asking = AsPerson(asker);
  if (person == nullptr || asking == nullptr) return false;
  return person->MoveOutOfWay(asking->GetPersonData(cXPerson::kPriority));
}

// The filter shared by the animation hooks below: an object that is no person, or a person without
// an animator, gives null, and those hooks then do nothing.
SAnimator2* PrimitiveAnimator(cXObject* object) {
  cXPerson* person = AsPerson(object);
  return person != nullptr ? person->GetSAnimator() : nullptr;
}

void PrimitiveSetAnimDisplacements(cXObject* object, int dx, int dy, int dd) {
  if (SAnimator2* animator = PrimitiveAnimator(object)) animator->SetAnimDisplacements(dx, dy, dd);
}

void PrimitiveSnapToGrid(cXObject* object) {
  if (SAnimator2* animator = PrimitiveAnimator(object)) animator->SnapToGrid();
}

void PrimitiveStartCarry(cXObject* object) {
  if (SAnimator2* animator = PrimitiveAnimator(object)) animator->startCarry();
}

void PrimitiveAnimDirectionToPersonDirection(cXObject* object) {
  if (SAnimator2* animator = PrimitiveAnimator(object))
    animator->setAnimationDirectionToPersonDirection();
}

// The presentation primitives' person side.
bool PresentationIsSelectedPerson(const cXObject* object) {
  // Casts for itself because AsPerson takes an object that is not const.
  const cXPerson* person = dynamic_cast<const cXPerson*>(object);
  return person != nullptr && person->IsSelected();
}

bool PresentationInConversation(cXObject* object) {
  cXPerson* person = AsPerson(object);
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  Simulation::Socializing::SocialManager* social =
      record != nullptr ? record->GetSocialManager() : nullptr;
  // Being in a conversation means here that the social manager has a conversation object; its
  // state is not examined.
  return social != nullptr && social->GetConversation() != nullptr;
}

// The thought-balloon data of a social action (null without its row of the social data): the
// row's balloon shader, floating where the conversation balloons float. One record an action,
// kept for the slots that point at it.
void* PresentationSocialActionBalloon(int action) {
  static const ThoughtBalloonSprite kConversationSprite = {0.25f, 0.25f, 0.0f, 0.0f, 0.55f};
  // One entry for each number from 0 to 362, so an action can be used directly as the index. The
  // array is static because callers keep the returned address after this function has returned.
  static ThoughtBalloonData balloons[kSocialActionBalloons];
  const Simulation::Socializing::SocialManagerData* data = GetSocialManagerData();
  const Simulation::Socializing::SocialActionData* row =
      data != nullptr ? data->GetActionQuickData().GetSocialAction(action) : nullptr;
  // Action 362 is the last with an entry; 363 and negative numbers give null, as does an action
  // without a row.
  if (row == nullptr || action < 0 || action >= kSocialActionBalloons) return nullptr;
  ThoughtBalloonData& balloon = balloons[action];
  // The entry is filled again on every request. Two persons showing the same action share one
  // record, which is harmless because its content depends on the action alone.
  balloon.shaderId = row->balloon;
  balloon.sprite = &kConversationSprite;
  return &balloon;
}

// That of the person's conversation's current social action.
void* PresentationConversationBalloon(cXObject* object) {
  // Walks from the person to its conversation, then leaves the choice of the balloon to the
  // function above with the conversation's current action. Null means no conversation or no row
  // for that action.
  cXPerson* person = AsPerson(object);
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  Simulation::Socializing::SocialManager* social =
      record != nullptr ? record->GetSocialManager() : nullptr;
  const Simulation::Socializing::Conversation* c =
      social != nullptr ? social->GetConversation() : nullptr;
  return c != nullptr ? PresentationSocialActionBalloon(c->GetCurrentAction()) : nullptr;
}

// The stock animation tables looked up without a person (nothing is reported for a miss).
int PresentationStockAnimRef(int source, int index, uint32_t* animation) {
  // The source picks one of three tables, 1 global, 2 person stock and 3 miscellaneous; any other
  // source leaves the result at -1. `animation` is written in every case, so it is the return
  // value that tells a hit from a miss.
  AnimRef reference;
  int found = -1;
  switch (source) {
    case 1:
      found = GetGlobalAnimRef(nullptr, index, reference);
      break;
    case 2:
      found = GetPersonStockAnimRef(nullptr, index, reference);
      break;
    case 3:
      found = GetMiscAnimRef(nullptr, index, reference);
      break;
    default:
      break;
  }
  *animation = reference.id;
  return found;
}

// The name of an inventory token: its display record's name key, localized by the UI; without a
// display record, the catalogue name of the token's object.
bool PrimitiveTokenName(short tokenID, BString2* out) {
  const InventoryTokens* token = InventoryItems::GetTokenFromID(tokenID);
  if (token == nullptr) return false;
  uint32_t key = 0;
  // Once the token has a name key, that path is final: without a localizing hook, or without text
  // for the key, the answer is false, and the catalogue name is not tried.
  if (token->GetNameKey(key))
    return gUIStringHooks.localizedText != nullptr && gUIStringHooks.localizedText(key, out);
  const unsigned short* name = token->GetCatalogName();
  if (name == nullptr) return false;
  *out = name;
  return true;
}

// The texts' person tokens: a dead person's full name by its record ID, the selected person's
// user name, the funds of a person's family and the persons' sex.
bool UIStringDeadNeighborName(short recordID, BString2* out) {
  // Only the town's dead are searched, so the ID of a living resident gives false unless the town
  // also lists it there.
  const Neighborhood* town = GetNeighborhood();
  const DeadNeighborInfo* dead = town != nullptr ? town->GetDeadNeighbor(recordID) : nullptr;
  if (dead == nullptr) return false;
  *out = dead->GetFullName();
  return true;
}

// The localized text of a string key into `out`; false for key 0 or a key without text.
bool UIStringKeyText(uint32_t key, BString2* out) {
  // Key 0 stands for no text and is not looked up. On false `out` is left as it was; a caller that
  // wants it emptied uses UIStringKeyTextOrEmpty.
  const unsigned short* text = key != 0 ? localization::GetLocalizedString(int(key)) : nullptr;
  if (text == nullptr) return false;
  *out = text;
  return true;
}

// The name of the book of the books table with the ID.
bool UIStringBookName(short book, BString2* out) {
  // False has two causes, a book that is not in the table and a name key without text. The skill,
  // trait and relationship names behave alike.
  const BooksData* row = GetBookDataFromID(book);
  return row != nullptr && UIStringKeyText(row->nameKey.Get(), out);
}

// The name of the skill of the skills table with the number.
bool UIStringSkillName(short skill, BString2* out) {
  using Simulation::Skills::SkillManager;
  const Simulation::Skills::SkillsData* row =
      SkillManager::GetSkillQData(static_cast<Simulation::Skills::SkillNames>(skill));
  return row != nullptr && UIStringKeyText(row->nameKey.Get(), out);
}

// The name of the trait of the kind; a kind the trait table lacks has none.
bool UIStringTraitName(uint32_t kind, BString2* out) {
  const Simulation::TraitManager::Dictionary& traits = Simulation::TraitManager::GetDictionary();
  // Searched with `find` so that an unknown kind adds nothing and ends as false.
  const auto found = traits.find(kind);
  return found != traits.end() && UIStringKeyText(found->second.GetName(), out);
}

// The masculine or feminine name of the long-term relationship state.
bool UIStringRelationshipName(short state, bool male, BString2* out) {
  using Simulation::Socializing::LongTermRelationshipQuickData;
  using Simulation::Socializing::SocialLTRData;
  // The rows belong to the relationship manager, so there are no state names while no manager
  // exists.
  const auto* manager = GetRelationshipManager();
  const LongTermRelationshipQuickData* rows =
      manager != nullptr ? manager->GetLongTermRelationshipQuickData() : nullptr;
  const SocialLTRData* row =
      rows != nullptr ? rows->GetLTRData(static_cast<Simulation::Socializing::LTR::Names>(state)) : nullptr;
  if (row == nullptr) return false;
  // The sex only picks the key. If the feminine key has no text the answer is false, with no
  // attempt at the masculine one.
  return UIStringKeyText(male ? row->maleNameKey.Get() : row->femaleNameKey.Get(), out);
}

bool UIStringOpportunityInteractionName(short opportunity, BString2* out) {
  const Simulation::Opportunities::Opportunity* definition =
      Simulation::Opportunities::OpportunityManager::GetOpportunityDefinition(opportunity);
  if (definition == nullptr) return false;
  *out = definition->GetTargetInteractionName().c_str();
  return true;
}

bool UIStringSelectedNeighborName(BString2* out) {
  // The name comes from the selected object's selector, so no person record is needed. With nobody
  // selected the answer is false.
  const cXObject* selected = GetGameFlowService()->GetSelectedPerson();
  const ObjSelector* selector = selected != nullptr ? selected->GetSelector() : nullptr;
  if (selector == nullptr) return false;
  *out = selector->GetUserName();
  return true;
}

bool UIStringFamilyFunds(cXObject* person, int* funds) {
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  const Family* family = record != nullptr ? record->GetFamily() : nullptr;
  if (family == nullptr) return false;
  *funds = family->GetFunds();
  return true;
}

bool UIStringPersonIsMale(cXObject* person) {
  // Male is the default: no person, or an object that is not one, answers true, so texts always
  // have a form to use. The person test must come before the static cast.
  return person == nullptr || !person->IsPerson() || !static_cast<cXPerson*>(person)->IsFemale();
}

bool UIStringSelectedPersonIsMale() {
  return UIStringPersonIsMale(GetGameFlowService()->GetSelectedPerson());
}

// The spawner's persons in its table's order: 0 gives the first ID, any other the ID that
// follows it, 0 after the last or for an ID not in the table. Until the spawner spawns persons of
// its own, its spawned persons are all of its persons.
short PrimitiveNextSpawnerTukID(short current) {
  // The ID is widened with its sign before it becomes unsigned, so -1 turns into 0xFFFFFFFF and
  // not 65535. Without a spawner the answer is 0, which also marks the end of the walk, so a loop
  // stops at once.
  const SpawnerManager* spawner = GetSpawnerManager();
  return spawner != nullptr
             ? short(spawner->GetNextTukID(static_cast<uint32_t>(static_cast<int>(current))))
             : short(0);
}

short PrimitiveNextSpawnedTukID(short current) {
  const SpawnerManager* spawner = GetSpawnerManager();
  return spawner != nullptr
             ? short(spawner->GetNextSpawnedTukID(static_cast<uint32_t>(static_cast<int>(current))))
             : short(0);
}

// The town's record IDs in order (0 after the last), the live person of a record, and the
// neighbourhood's houses by index (false past the last).
short PrimitiveNextNeighborID(short current) {
  // Without a town the walk ends at once with 0, the same value that follows the last record.
  const Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->GetNextNeighborID(current) : 0;
}

// A known record may have no live person, so null does not mean that the record is missing.
cXObject* PrimitiveNeighborPerson(short recordID) {
  const Neighborhood* town = GetNeighborhood();
  const Neighbor* record = town != nullptr ? town->FindNeighborByID(recordID) : nullptr;
  return record != nullptr ? record->GetPerson() : nullptr;
}

bool PrimitiveNeighborHouseByIndex(int index, short* house) {
  const Neighborhood* town = GetNeighborhood();
  // Valid indices run from 0 to one below the number of houses; outside them `house` is not
  // written.
  if (town == nullptr || index < 0 || index >= town->GetNumNeighborHouses()) return false;
  *house = static_cast<short>(town->GetNeighborHouseByIndex(index));
  return true;
}

// The level's logical lots, as the world's town layout serves them (none without a layout). A
// lot's ID is its place in the layout's list counted from 1.
bool PrimitiveIsValidLot(int id) {
  // With 3 lots the IDs 1, 2 and 3 are valid, while 0 and 4 are not.
  const TileWorldServices* lots = cFixedWorld::GetServices();
  return lots != nullptr && id >= 1 && id <= lots->GetNumLogicalLots();
}
LogicalLot* PrimitiveLotFromID(int id) {
  // The layout's list counts from 0, so ID 3 is index 2. The validity test has also shown that
  // there is a layout, which is why it is used here without another check.
  return PrimitiveIsValidLot(id) ? cFixedWorld::GetServices()->GetLogicalLotFromIndex(id - 1)
                                 : nullptr;
}
LogicalLot* PrimitiveLotAt(const cXObject* object) {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr || object == nullptr) return nullptr;
  const EVec3 at = object->GetLocationVec();
  // The lot is found from the ground position alone; the object's height is left out.
  return lots->GetLogicalLotPtrFromPosition(EVec2(at.x, at.y));
}
// The logical lot of the house the person's family lives in.
LogicalLot* PrimitiveFamilyHomeLot(cXObject* person) {
  const TileWorldServices* lots = cFixedWorld::GetServices();
  if (lots == nullptr || person == nullptr || !person->IsPerson()) return nullptr;
  // The person knows its home as an abstract lot, while the caller needs the logical one. The loop
  // below finds the first logical lot whose owner is that very object, compared by address.
  const AbstractLot* home = static_cast<cXPerson*>(person)->GetHomeLot();
  if (home == nullptr) return nullptr;
  for (int i = 0; i < lots->GetNumLogicalLots(); ++i) {
    LogicalLot* lot = lots->GetLogicalLotFromIndex(i);
    if (lot != nullptr && lot->GetOwner() == home) return lot;
  }
  return nullptr;
}
// The objects registered on the lot that owns the logical lot, in the order they were added.
void PrimitiveLotObjects(LogicalLot* lot, std::vector<cXObject*>* out) {
  const AbstractLot* owner = lot != nullptr ? lot->GetOwner() : nullptr;
  if (owner == nullptr || out == nullptr) return;
  // Appends, so what the caller already has in the vector stays in front.
  out->insert(out->end(), owner->GetObjects().begin(), owner->GetObjects().end());
}

// The inventory the search primitive walks: 0 the stack-object person's own (any other object's
// own), 1 its record's family's, 2 the fridge and 3 the crafting inventory of the family living
// where the stack object stands.
PrimitiveHooks::InventoryAnswer PrimitiveInventoryItemIndex(cXObject* stackObject, int selection,
                                                            int32_t guid, int from, int* index) {
  *index = -1;
  const InventoryItems* inventory = nullptr;
  // Only a person's record is taken. For any other object it stays null, which selection 0 uses to
  // turn to the object's own inventory. The stack object itself must not be null.
  Neighbor* record = stackObject->IsPerson() ? stackObject->GetNeighbor() : nullptr;
  switch (selection) {
    case 0:
      // A person without a record is an error here; without this test the next line would quietly
      // search the inventory of the object instead.
      if (stackObject->IsPerson() && record == nullptr) return PrimitiveHooks::kInventoryNoRecord;
      inventory = record != nullptr ? &record->GetInventory() : stackObject->GetInventory();
      break;
    case 1: {
      if (record == nullptr) return PrimitiveHooks::kInventoryNoRecord;
      Family* family = record->GetFamily();
      if (family == nullptr) return PrimitiveHooks::kInventoryNoFamily;
      inventory = family->GetInventory();
      break;
    }
    default: {
      // Asks for the family by where the object stands, so this also works for objects that are no
      // persons. Selection 2 takes the fridge, and anything else that gets here takes the crafting
      // inventory.
      Family* family = GetHouseholdService()->FamilyOfObject(stackObject);
      if (family == nullptr) return PrimitiveHooks::kInventoryNoFamily;
      inventory = selection == 2 ? family->GetFridgeInventory() : family->GetCraftingInventory();
      break;
    }
  }
  // Reported apart from the family errors: the owner was found but has no such inventory.
  if (inventory == nullptr) return PrimitiveHooks::kInventoryMissing;
  *index = inventory->GetObjectItemIndex(guid, from);
  // Found refers to the inventory. Whether it holds the item is told by the index, which comes
  // from the search starting at `from`.
  return PrimitiveHooks::kInventoryFound;
}

void PrimitiveComputeLotData() {
  if (House* house = GetHouse()) house->ComputeAndStoreLotData();
}

void PrimitiveSavePersistentData(cXObject* person) {
  if (person != nullptr && person->IsPerson())
    Neighborhood::SavePersistentData(static_cast<cXPerson*>(person));
}

bool PrimitiveIsObjectReachable(LogicalLot* lot, cXObject* person, cXObject* object) {
  // Without a lot there is nothing to limit the person, and the object counts as reachable.
  return lot == nullptr || lot->IsObjectReachable(person, object);
}

// What a birth changes in the town: its families and records, their moods and the screens.
class TownFamilies : public FamilyService {
 public:
  // All three are needed: the town makes the change, and the second record serves only to name the
  // family that the first one joins.
  void AddToFamily(Neighbor* record, Neighbor* familyOf) override {
    Neighborhood* town = GetNeighborhood();
    if (town != nullptr && record != nullptr && familyOf != nullptr)
      town->AddToFamily(record, familyOf->GetFamily());
  }
  // The baby gets a separate copy and not the parent's own description object. If the parent has
  // none, null is set.
  void CopyMotherDescription(Neighbor* baby, Neighbor* from) override {
    if (baby != nullptr) baby->SetMotherDescription(CopyDescription(from));
  }
  void CopyFatherDescription(Neighbor* baby, Neighbor* from) override {
    if (baby != nullptr) baby->SetFatherDescription(CopyDescription(from));
  }
  // A missing person, or an object that is none, reads as 0, which cannot be told from a field
  // that holds 0.
  short GetPersonData(cXObject* person, int field) override {
    return person != nullptr && person->IsPerson()
               ? static_cast<cXPerson*>(person)->GetPersonData(field)
               : short(0);
  }
  void SetPersonData(cXObject* person, int field, short value) override {
    if (person != nullptr && person->IsPerson())
      static_cast<cXPerson*>(person)->SetPersonData(field, value);
  }
  void RemoveMoodlet(Neighbor* record, int32_t name) override {
    if (auto* moodlets = record != nullptr ? record->GetMoodletManager() : nullptr)
      moodlets->RemoveElement(static_cast<Simulation::Moodlets::MoodletNames>(name));
  }
  void AddMoodlet(Neighbor* record, int32_t name, int32_t origin) override {
    if (auto* moodlets = record != nullptr ? record->GetMoodletManager() : nullptr)
      moodlets->AddElement(static_cast<Simulation::Moodlets::MoodletNames>(name),
                           static_cast<Simulation::Moodlets::Origin>(origin));
  }
  int32_t GetBabyBiologicalFatherGuid(Neighbor* record) override {
    return record != nullptr ? record->GetBabyBiologicalFatherGuid() : 0;
  }
  int32_t GetPartnerGUID(Neighbor* record) override {
    return record != nullptr ? record->GetPartnerGUID() : 0;
  }
  Neighbor* FindNeighborByGUID(int32_t guid) override {
    const Neighborhood* town = GetNeighborhood();
    return town != nullptr ? town->FindNeighborByGUID(guid) : nullptr;
  }
  // No record answers false here, unlike the texts' question about a person's sex, where a missing
  // person counts as male.
  bool IsMale(Neighbor* record) override { return record != nullptr && record->IsMale(); }
  Neighbor* ManageBabyToChildTransition(Neighbor* baby) override {
    return baby != nullptr ? baby->ManageBabyToChildTransition() : nullptr;
  }
  void FlagNewFamilyMember(Neighbor* record) override {
    // The flag is set on the live person, so a record whose person is not present is passed over.
    cXObject* person = record != nullptr ? record->GetPerson() : nullptr;
    if (person != nullptr && person->IsPerson())
      static_cast<cXPerson*>(person)->FlagNewFamilyMember();
  }
  void SetParentTo(Neighbor* parent, Neighbor* child) override {
    if (parent != nullptr) parent->SetParentTo(child);
  }
  void SetSiblingTo(Neighbor* sibling, Neighbor* child) override {
    if (sibling != nullptr) sibling->SetSiblingTo(child);
  }
  bool IsParentTo(Neighbor* parent, Neighbor* child) override {
    return parent != nullptr && parent->IsParentTo(child);
  }
  void DeleteCharacter(Neighbor* record) override {
    if (Neighborhood* town = GetNeighborhood(); town != nullptr && record != nullptr)
      town->DeleteCharacter(record);
  }
  short GetNextNeighborID(short current) override {
    const Neighborhood* town = GetNeighborhood();
    return town != nullptr ? town->GetNextNeighborID(current) : short(0);
  }
  Neighbor* FindNeighborByID(short id) override {
    const Neighborhood* town = GetNeighborhood();
    return town != nullptr ? town->FindNeighborByID(id) : nullptr;
  }
  void NotifyJustBorn(Neighbor* child) override {
    if (child != nullptr && child->GetWishesManager() != nullptr)
      child->GetWishesManager()->NotifyJustBorn();
  }
  void ShowTutorialWindow(const char* text) override {
    // The screen's function may not be installed, in which case the birth goes on without the
    // window.
    if (GetLifeEventScreens().showTutorialWindow != nullptr)
      GetLifeEventScreens().showTutorialWindow(text, nullptr);
  }
  void SetNeighborToBeNamed(Neighbor* child) override {
    if (child != nullptr) GetGameFlowService()->SetNeighborToBeNamed(child->GetID());
  }
  void CustomUiMode(int mode) override { GetGameFlowService()->CustomUiMode(mode); }

 private:
  // A copy of the person description of the record's selector; null without one.
  static RuqTukDescription* CopyDescription(const Neighbor* from) {
    const ObjSelector* selector = from != nullptr ? from->GetSelector() : nullptr;
    const RuqTukDescription* source = selector != nullptr ? selector->GetTukDescription() : nullptr;
    if (source == nullptr) return nullptr;
    // Allocates a new description on each call and hands out the bare pointer, so the receiver has
    // to take it over. The null tests above make sure that nothing is allocated when there is no
    // source.
    auto* copy = new RuqTukDescription();
    copy->CopyFrom(*source);
    return copy;
  }
};
TownFamilies s_townFamilies;

// The ID of the career at the index of the town's career table; false past the last.
bool PrimitiveCareerIDByIndex(int index, short* id) {
  const Simulation::Careers::CareerDataManager* careers = GetCareerDataManager();
  // Tests everything before the write, so a caller can count the index up from 0 until the answer
  // is false.
  if (careers == nullptr || id == nullptr || index < 0 || index >= careers->GetNumCareers())
    return false;
  *id = careers->GetCareerIDByIndex(index);
  return true;
}

// The work days of a career's job, one flag a day of the week; false for an unknown career or a
// level the career lacks.
bool PrimitiveJobDays(short careerId, short level, uint8_t* days, int capacity, int* count) {
  const Simulation::Careers::CareerDataManager* careers = GetCareerDataManager();
  const Simulation::Careers::Job* job =
      careers != nullptr ? careers->GetJob(careerId, level) : nullptr;
  if (job == nullptr || days == nullptr || count == nullptr) return false;
  *count = 0;
  for (unsigned char day : job->workDays) {
    // Stops at the caller's capacity: with room for 5, a longer list gives its first 5 flags and a
    // count of 5. The answer is still true, so the caller should offer enough room.
    if (*count >= capacity) break;
    days[(*count)++] = day;
  }
  return true;
}

// A key's text into `out`, or an empty text for key 0 or a key without text.
void UIStringKeyTextOrEmpty(uint32_t key, BString2* out) {
  // Clears `out` on a miss, so that text left from an earlier use does not show up in its place.
  if (!UIStringKeyText(key, out)) *out = BString2();
}

// The title of a career's job (the feminine one when asked and the job has one); false for an
// unknown career or a level the career lacks.
bool UIStringJobTitle(short careerId, short level, bool feminine, BString2* out) {
  const Simulation::Careers::CareerDataManager* careers = GetCareerDataManager();
  const Simulation::Careers::Job* job =
      careers != nullptr ? careers->GetJob(careerId, level) : nullptr;
  if (job == nullptr) return false;
  const uint32_t female = job->femaleNameKey.Get();
  // The feminine key is used only when asked for and not 0. If it is used but has no text, the
  // title is empty; the other title is not tried.
  UIStringKeyTextOrEmpty(feminine && female != 0 ? female : job->nameKey.Get(), out);
  // True means that the job exists, even if its title came out empty. The description and the
  // career name follow the same rule.
  return true;
}

bool UIStringJobDesc(short careerId, short level, BString2* out) {
  const Simulation::Careers::CareerDataManager* careers = GetCareerDataManager();
  const Simulation::Careers::Job* job =
      careers != nullptr ? careers->GetJob(careerId, level) : nullptr;
  if (job == nullptr) return false;
  UIStringKeyTextOrEmpty(job->descriptionKey.Get(), out);
  return true;
}

bool UIStringCareerName(short careerId, BString2* out) {
  const Simulation::Careers::CareerDataManager* careers = GetCareerDataManager();
  const Simulation::Careers::Career* career =
      careers != nullptr ? careers->GetCareerByID(careerId) : nullptr;
  if (career == nullptr) return false;
  // Uses only the first of the career's name keys, since no level is given to choose by.
  UIStringKeyTextOrEmpty(career->nameKey[0].Get(), out);
  return true;
}

}  // namespace

// The initializer list copies both object tables before the body changes them; taken any later,
// the copies would hold this file's functions and nothing could be restored.
PrimitiveLinks::PrimitiveLinks()
    : m_previousHooks(cXObject::sPrimitiveHooks),
      m_previousPresentation(cXObject::sPresentationHooks) {
  // Installing returns the service that was there before, which is kept for the destructor.
  m_previousHouseholds = SetHouseholdService(&m_households);
  // The whole UI table must be saved before the first assignment below. Entries not assigned here
  // keep what others have installed.
  m_previousUIStrings = gUIStringHooks;
  gUIStringHooks.tokenName = &PrimitiveTokenName;
  gUIStringHooks.deadNeighborName = &UIStringDeadNeighborName;
  gUIStringHooks.selectedNeighborName = &UIStringSelectedNeighborName;
  gUIStringHooks.opportunityInteractionName = &UIStringOpportunityInteractionName;
  gUIStringHooks.familyFunds = &UIStringFamilyFunds;
  gUIStringHooks.personIsMale = &UIStringPersonIsMale;
  gUIStringHooks.selectedPersonIsMale = &UIStringSelectedPersonIsMale;
  gUIStringHooks.jobDays = &PrimitiveJobDays;
  gUIStringHooks.jobTitle = &UIStringJobTitle;
  gUIStringHooks.jobDesc = &UIStringJobDesc;
  gUIStringHooks.careerName = &UIStringCareerName;
  gUIStringHooks.bookName = &UIStringBookName;
  gUIStringHooks.skillName = &UIStringSkillName;
  gUIStringHooks.traitName = &UIStringTraitName;
  gUIStringHooks.relationshipName = &UIStringRelationshipName;
  // (The player's direct interactor is installed by the interactor module.)
  PresentationHooks& presentation = cXObject::sPresentationHooks;
  presentation.isSelectedPerson = &PresentationIsSelectedPerson;
  presentation.startParticleEffect = [](cXObject* person, uint32_t first, uint32_t second) {
    // The effect is started by the person's animator; without one the answer is 0.
    SAnimator2* animator = PrimitiveAnimator(person);
    return animator != nullptr ? animator->StartParticleEffectFromQueltPrimitive(first, second) : 0;
  };
  presentation.inConversation = &PresentationInConversation;
  presentation.conversationBalloon = &PresentationConversationBalloon;
  presentation.socialActionBalloon = &PresentationSocialActionBalloon;
  presentation.stockAnimRef = &PresentationStockAnimRef;

  // A reference to the live table, so each assignment takes effect at once and entries that are
  // not named keep their earlier value.
  PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  hooks.savePersistentData = &PrimitiveSavePersistentData;
  hooks.computeLotData = &PrimitiveComputeLotData;
  hooks.isObjectReachable = &PrimitiveIsObjectReachable;
  hooks.inventoryItemIndex = &PrimitiveInventoryItemIndex;
  hooks.families = &s_townFamilies;
  hooks.addTreeAlarm = &AddPrimitiveTreeAlarm;
  hooks.addInteractionAlarm = &AddPrimitiveInteractionAlarm;
  hooks.menuInProgress = &ObjTestTuk::IsMenuInProgress;
  hooks.makeNewMenuItem = &AddPrimitiveMenuItem;
  hooks.isAutonomous = &PrimitivePersonIsAutonomous;
  hooks.hasCurrentInteraction = &PrimitivePersonHasCurrentInteraction;
  hooks.addAction = &AddPrimitiveAction;
  hooks.resetIdleLoopCount = &ResetPrimitiveIdleLoopCount;
  hooks.setCurrentActionText = &SetPrimitiveActionText;
  hooks.moodlet = &PrimitiveMoodlet;
  hooks.addInfluence = &AddPrimitiveInfluence;
  hooks.removeInfluence = &RemovePrimitiveInfluence;
  hooks.familyFunds = &PrimitiveFamilyFunds;
  hooks.setFamilyFunds = &SetPrimitiveFamilyFunds;
  hooks.personGoals = &PrimitivePersonGoals;
  hooks.neighborGoals = &PrimitiveNeighborGoals;
  hooks.personSocial = &PrimitivePersonSocial;
  hooks.authorMode = &PrimitiveAuthorMode;
  hooks.relations = &s_townRelations;
  hooks.wishes = &s_townWishes;
  // The surface under a person: that of its animator's last accepted ground hit.
  hooks.surfaceType = [](cXObject* person) {
    // An object that is no person has no animator to ask, and reads as surface 0.
    return person != nullptr && person->IsPerson()
               ? static_cast<cXPerson*>(person)->GetCurrentSurfaceType()
               : 0;
  };
  // A person about to burn is reset keeping the costume it wears: the animator's last costume is
  // put back after the reset.
  hooks.cleanupKeepingCostume = [](cXObject* object) {
    if (object == nullptr) return;
    // The costume has to be read before the cleanup. The animator is fetched again afterwards,
    // since the earlier pointer should not be relied on across a reset.
    SAnimator2* before =
        object->IsPerson() ? static_cast<cXPerson*>(object)->GetSAnimator() : nullptr;
    const int costume = before != nullptr ? before->GetLastCostume() : 0;
    object->Cleanup(nullptr);
    SAnimator2* after =
        object->IsPerson() ? static_cast<cXPerson*>(object)->GetSAnimator() : nullptr;
    // Restored only if there was an animator before as well; otherwise the costume is just the
    // placeholder 0 and would overwrite the one that the reset left.
    if (before != nullptr && after != nullptr) after->SetLastCostume(costume);
  };
  hooks.isVisitor = &PrimitivePersonIsVisitor;
  // A visitor the spawner brought onto the lot: its record visits a lot (the household's own
  // persons are spawned too, but are residents).
  hooks.isSpawnedVisitor = [](const cXObject* person) {
    const SpawnerManager* spawner = GetSpawnerManager();
    // GetNeighbor cannot be called on a const object, hence the cast; it is used here only to read
    // the record.
    const Neighbor* record = const_cast<cXObject*>(person)->GetNeighbor();
    return spawner != nullptr && record != nullptr && spawner->IsTukSpawned(person) &&
           record->IsAVisitor();
  };
  hooks.moveOutOfWay = &PrimitiveMoveOutOfWay;
  hooks.setAnimDisplacements = &PrimitiveSetAnimDisplacements;
  hooks.snapToGrid = &PrimitiveSnapToGrid;
  hooks.startCarry = &PrimitiveStartCarry;
  hooks.animDirectionToPersonDirection = &PrimitiveAnimDirectionToPersonDirection;
  hooks.isValidLot = &PrimitiveIsValidLot;
  hooks.lotFromID = &PrimitiveLotFromID;
  hooks.lotAt = &PrimitiveLotAt;
  hooks.familyHomeLot = &PrimitiveFamilyHomeLot;
  hooks.lotObjects = &PrimitiveLotObjects;
  hooks.careerIDByIndex = &PrimitiveCareerIDByIndex;
  hooks.teleportPerson = [](cXObject* person, const EVec3& position) {
    if (person != nullptr && person->IsPerson())
      static_cast<cXPerson*>(person)->Teleport(position, true, true, true, false, nullptr, false);
  };
  hooks.despawnTuk = [](cXObject* person) {
    SpawnerManager* spawner = GetSpawnerManager();
    if (spawner == nullptr || person == nullptr) return;
    // The object ID is widened with its sign and then made unsigned, the same conversion as in the
    // spawner walks above, so both address the spawner's table alike.
    const auto id = static_cast<uint32_t>(static_cast<int>(person->GetObjectID()));
    // A persistent person is unassigned before it is despawned; the other persons go straight to
    // the despawn.
    if (spawner->IsPersistent(id)) spawner->UnassignTuk(id, true);
    spawner->DespawnTuk(id, true);
  };
  hooks.nextSpawnerTukID = &PrimitiveNextSpawnerTukID;
  hooks.nextSpawnedTukID = &PrimitiveNextSpawnedTukID;
  hooks.nextNeighborID = &PrimitiveNextNeighborID;
  hooks.neighborPerson = &PrimitiveNeighborPerson;
  hooks.neighborHouseByIndex = &PrimitiveNeighborHouseByIndex;
}

// Undoes the constructor from the saved copies. Since they hold what was installed at that time,
// nested links have to go in the reverse order of their making, or an older table would replace a
// newer one.
PrimitiveLinks::~PrimitiveLinks() {
  SetHouseholdService(m_previousHouseholds);
  // Only the answers installed here go back; others may have been installed since.
  gUIStringHooks.tokenName = m_previousUIStrings.tokenName;
  gUIStringHooks.deadNeighborName = m_previousUIStrings.deadNeighborName;
  gUIStringHooks.selectedNeighborName = m_previousUIStrings.selectedNeighborName;
  gUIStringHooks.familyFunds = m_previousUIStrings.familyFunds;
  gUIStringHooks.personIsMale = m_previousUIStrings.personIsMale;
  gUIStringHooks.selectedPersonIsMale = m_previousUIStrings.selectedPersonIsMale;
  gUIStringHooks.jobDays = m_previousUIStrings.jobDays;
  gUIStringHooks.jobTitle = m_previousUIStrings.jobTitle;
  gUIStringHooks.jobDesc = m_previousUIStrings.jobDesc;
  gUIStringHooks.careerName = m_previousUIStrings.careerName;
  gUIStringHooks.bookName = m_previousUIStrings.bookName;
  gUIStringHooks.skillName = m_previousUIStrings.skillName;
  gUIStringHooks.traitName = m_previousUIStrings.traitName;
  gUIStringHooks.relationshipName = m_previousUIStrings.relationshipName;
  // These two tables go back whole, so entries that others changed in them since the constructor
  // are undone too, unlike the UI strings, which are restored entry by entry.
  cXObject::sPrimitiveHooks = m_previousHooks;
  cXObject::sPresentationHooks = m_previousPresentation;
}
