#include "game/simulator/persons/PrimitiveLinks.h"

#include "game/simulator/objects/cXObject.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/animation/SAnimator2.h"

namespace {

// Now plus the offset.
GameTime AlarmTimeFromNow(const PrimitiveHooks::TimeOffset& offset) {
  GameTime when = GameTime::Now();
  when.AddTime(0, offset.months, offset.days, offset.hours, offset.minutes, offset.seconds);
  return when;
}

void AddPrimitiveTreeAlarm(const PrimitiveHooks::TimeOffset& offset, short objectId, short treeId) {
  AlarmManager* alarms = GetAlarmManager();
  if (alarms == nullptr) return;
  const GameTime when = AlarmTimeFromNow(offset);
  alarms->AddTreeAlarm(false, when, when, objectId, treeId);
}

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
                          short menuState) {
  ObjTestTuk::MakeNewMenuItem(text, args, frame, menuState, 0, false);
}

cXPerson* AsPerson(cXObject* object) { return dynamic_cast<cXPerson*>(object); }

// A person acts on its own unless it is the selected person.
// PENDING(DirectInteractor): the selected person is autonomous while the player's direct
// interactor exists and reports autonomous.
bool PrimitivePersonIsAutonomous(cXObject* object) {
  cXPerson* person = AsPerson(object);
  return person != nullptr && !person->IsSelected();
}

bool PrimitivePersonHasCurrentInteraction(cXObject* object) {
  cXPerson* person = AsPerson(object);
  return person != nullptr && !person->IsIdle();
}

// The pushed action as an interaction of the person on the target, queued by the person.
bool AddPrimitiveAction(const PrimitiveHooks::PushedAction& pushed) {
  cXPerson* person = AsPerson(pushed.person);
  if (person == nullptr || pushed.target == nullptr) return false;
  Interaction action(person, pushed.target, pushed.entryIndex, pushed.priority);
  if (pushed.useStackVars) action.SetStackVars(pushed.stackVars);
  action.SetCarryNameOver(pushed.carryNameOver);
  if (pushed.iconObject != nullptr) action.SetIconObject(pushed.iconObject);
  action.SetContinuation(pushed.continuation);
  action.SetPushToHead(pushed.pushToHead);
  action.SetRunAsSub(pushed.runAsSub);
  return person->AddAction(&action, false);
}

void ResetPrimitiveIdleLoopCount(cXObject* object) {
  if (cXPerson* person = AsPerson(object)) person->SetIdleLoopCount(0);
}

void SetPrimitiveActionText(cXObject* object, const BString2& text) {
  if (cXPerson* person = AsPerson(object)) person->SetCurrentActionText(text);
}

// A moodlet request on the moodlet manager of the person's record.
bool PrimitiveMoodlet(cXObject* person, const PrimitiveHooks::MoodletRequest& request) {
  using namespace Simulation::Moodlets;
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  MoodletManager* moodlets = record != nullptr ? record->GetMoodletManager() : nullptr;
  if (moodlets == nullptr) return false;
  const auto name = static_cast<MoodletNames>(request.name);
  switch (request.operation) {
    case PrimitiveHooks::MoodletRequest::kAdd:
      return moodlets->AddElement(name, request.first, request.second, request.axis,
                                  static_cast<Origin>(request.origin));
    case PrimitiveHooks::MoodletRequest::kRemove:
      moodlets->RemoveElement(name);
      return true;
    case PrimitiveHooks::MoodletRequest::kTest:
      return moodlets->HasElement(name);
    case PrimitiveHooks::MoodletRequest::kAdjustTimeout:
      return moodlets->AdjustTimeout(name, request.factor);
  }
  return false;
}

bool PrimitivePersonIsVisitor(cXObject* object) {
  cXPerson* person = AsPerson(object);
  return person != nullptr && person->IsVisitor(nullptr);
}

bool PrimitiveMoveOutOfWay(cXObject* blocker, cXObject* asker) {
  cXPerson* person = AsPerson(blocker);
  cXPerson* asking = AsPerson(asker);
  if (person == nullptr || asking == nullptr) return false;
  return person->MoveOutOfWay(asking->GetPersonData(cXPerson::kPriority));
}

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

void PrimitiveAnimDirectionToPersonDirection(cXObject* object) {
  if (SAnimator2* animator = PrimitiveAnimator(object))
    animator->setAnimationDirectionToPersonDirection();
}

}  // namespace

PrimitiveLinks::PrimitiveLinks() : m_previousHooks(cXObject::sPrimitiveHooks) {
  // PENDING(Neighborhood): SavePersistentData; PENDING(House): ComputeAndStoreLotData; the level
  // layer adds the logical lots.
  // PENDING(FamilyImpl): the family funds of a record (GetFunds, SetFunds(value, record)) for the
  // budget primitive. PENDING(PassiveInfluenceSystem): AddObjectToMap and RemoveObjectFromMap.
  // PENDING(CareerManager): personGoals and neighborGoals answer with the record's career,
  // opportunity and lifetime-reward managers once they do careers, opportunities and rewards.
  // PENDING(SocialManager): personSocial answers with the record's social manager and its
  // conversation; PENDING(GameData): authorMode.
  // PENDING(RelationshipManager): relations answers with the neighbourhood's records and their
  // relationships. PENDING(WishesDatabase): wishes answers with the wish events, the
  // neighbourhood's notifications and the records' wishes managers.
  PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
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
  // PENDING(Neighborhood): families (the records and families a birth changes) and
  // neighborSelector. PENDING(cXPerson): surfaceType (GetCurrentSurfaceType) and
  // cleanupKeepingCostume (the costume kept through a cleanup).
  hooks.isVisitor = &PrimitivePersonIsVisitor;
  hooks.moveOutOfWay = &PrimitiveMoveOutOfWay;
  hooks.setAnimDisplacements = &PrimitiveSetAnimDisplacements;
  hooks.snapToGrid = &PrimitiveSnapToGrid;
  hooks.animDirectionToPersonDirection = &PrimitiveAnimDirectionToPersonDirection;
}

PrimitiveLinks::~PrimitiveLinks() { cXObject::sPrimitiveHooks = m_previousHooks; }
