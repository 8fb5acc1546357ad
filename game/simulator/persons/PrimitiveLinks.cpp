#include "game/simulator/persons/PrimitiveLinks.h"

#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/ObjTestTuk.h"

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

}  // namespace

PrimitiveLinks::PrimitiveLinks() : m_previousHooks(cXObject::sPrimitiveHooks) {
  // PENDING(Neighborhood): SavePersistentData; PENDING(House): ComputeAndStoreLotData; the level
  // layer adds the logical lots.
  // PENDING(cXPerson): the pushed action becomes an Interaction(person, target, entry, priority)
  // with its stack variables, flags and icon object, added with cXPerson::AddAction; the person's
  // autonomy, current interaction, idle loop count and current action text join it.
  PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  hooks.addTreeAlarm = &AddPrimitiveTreeAlarm;
  hooks.addInteractionAlarm = &AddPrimitiveInteractionAlarm;
  hooks.menuInProgress = &ObjTestTuk::IsMenuInProgress;
  hooks.makeNewMenuItem = &AddPrimitiveMenuItem;
}

PrimitiveLinks::~PrimitiveLinks() { cXObject::sPrimitiveHooks = m_previousHooks; }
