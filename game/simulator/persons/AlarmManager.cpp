/*
 * Keeps pending alarms sorted by due time and delivers those that are due. The Add calls build an
 * alarm on the main heap and hand it to AddAlarm, which rejects or files it; from then on the
 * manager owns it and deletes it on removal, after a single delivery or in its own destructor.
 * m_alarms orders the alarms and m_ids finds an alarm's place in that order by id, so the two must
 * change together. A delivery may add or remove alarms, itself included, so UpdateAlarmManager
 * looks the alarm up again afterwards.
 */
#include "game/simulator/persons/AlarmManager.h"

#include "base/memory/QvHeap.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cXPerson.h"

unsigned int Alarm::smAlarmIdCounter = 0;
const GameTime AlarmManager::NullRepeatLength = GameTime(0);

Alarm::Alarm(AlarmType kind, const GameTime& alarmTime, const GameTime& repeatInterval,
             bool repeating, unsigned int eventId)
    : m_repeating(repeating),
      m_repeatInterval(repeatInterval),
      m_alarmTime(alarmTime),
      m_eventId(eventId) {
  SetNewAlarmId(kind);
}

// Counter 5 with kind 2 gives 5 * 4 + 2 = 22; the low two bits let RemoveAlarm tell an alarm's
// class before casting it.
void Alarm::SetNewAlarmId(AlarmType kind) {
  m_alarmId = (smAlarmIdCounter++ << 2) | static_cast<unsigned int>(kind);
}

AlarmListener::~AlarmListener() {
  // Pending alarms hold a plain pointer to the listener, so they must go with it.
  if (AlarmManager* manager = GetAlarmManager()) manager->RemoveAlarm(this);
}

void CodeAlarm::SendAlarm() {
  if (m_listener != nullptr) m_listener->OnAlarmReceive(this);
}

namespace {

// The live object with the ID, or null.
cXObject* FindAlarmObject(short id) {
  ObjectModule* objects = GetObjectModule();
  return objects != nullptr ? objects->Lookup(id) : nullptr;
}

}  // namespace

// The object is looked up by ID at delivery, so an alarm for one that is gone does nothing. The
// tree runs on the leader, but the ID passed along stays the one registered.
void QueltAlarm::SendAlarm() {
  cXObject* object = FindAlarmObject(m_objectId);
  if (object == nullptr) return;
  // A multi-tile object is replaced by its interaction leader.
  if (object->IsMultiTile()) object = object->GetInteractionLeader();
  if (object == nullptr) return;
  object->RunCheckTree(object->GetBehavior(), m_objectId, m_treeId, nullptr);
}

void InteractionAlarm::SetInteraction(short personId, short entryIndex, short objectId,
                                      short priority, short iconObjectId, bool continuation,
                                      bool pushToHead, bool runAsSub, bool carryNameOver) {
  // Filled by position, so the order must match the fields of InteractionAlarmParam.
  m_param = {personId,     entryIndex, objectId, priority,     iconObjectId,
             continuation, pushToHead, runAsSub, carryNameOver};
}

void InteractionAlarm::SendAlarm() {
  cXObject* person = FindAlarmObject(m_param.personId);
  // A multi-tile object is replaced by its interaction leader.
  if (person != nullptr && person->IsMultiTile()) person = person->GetInteractionLeader();
  cXObject* target = FindAlarmObject(m_param.objectId);
  // The IsPerson test is what makes the cast to cXPerson below valid.
  if (person == nullptr || target == nullptr || !person->IsPerson()) return;
  Interaction action(person, target, m_param.entryIndex, m_param.priority);
  // A missing icon object is no obstacle; the interaction is still queued.
  if (cXObject* icon = FindAlarmObject(m_param.iconObjectId)) action.SetIconObject(icon);
  action.SetCarryNameOver(m_param.carryNameOver);
  action.SetContinuation(m_param.continuation);
  action.SetPushToHead(m_param.pushToHead);
  action.SetRunAsSub(m_param.runAsSub);
  static_cast<cXPerson*>(person)->AddAction(&action, false);
}

AlarmManager::~AlarmManager() {
  for (auto& [time, alarm] : m_alarms) delete alarm;
  m_alarms.clear();
  m_ids.clear();
}

unsigned int AlarmManager::AddCodeAlarm(bool repeating, const GameTime& alarmTime,
                                        const GameTime& repeatInterval, AlarmListener* listener,
                                        unsigned int eventId) {
  return AddAlarm(new (MainHeap())
                      CodeAlarm(alarmTime, repeatInterval, repeating, listener, eventId));
}

unsigned int AlarmManager::AddTreeAlarm(bool repeating, const GameTime& alarmTime,
                                        const GameTime& repeatInterval, short objectId,
                                        short treeId) {
  return AddAlarm(new (MainHeap())
                      QueltAlarm(alarmTime, repeatInterval, repeating, objectId, treeId));
}

unsigned int AlarmManager::AddInteractionAlarm(bool repeating, const GameTime& alarmTime,
                                               const GameTime& repeatInterval,
                                               const InteractionAlarmParam& p) {
  auto* alarm = new (MainHeap()) InteractionAlarm(alarmTime, repeatInterval, repeating);
  alarm->SetInteraction(p.personId, p.entryIndex, p.objectId, p.priority, p.iconObjectId,
                        p.continuation, p.pushToHead, p.runAsSub, p.carryNameOver);
  return AddAlarm(alarm);
}

unsigned int AlarmManager::AddAlarm(Alarm* alarm) {
  if (alarm == nullptr) return kNoAlarm;
  if (alarm->IsRepeating() && alarm->GetRepeatInterval().GetSecondsSinceEpoch() <= 0) {
    delete alarm;
    return kNoAlarm;
  }
  InternalAddSortedAlarm(alarm);
  return alarm->GetId();
}

// The hint puts the new alarm before others of equal time. Assigning through m_ids[] also serves
// re-arming, where the id's entry exists and its old iterator must be replaced.
void AlarmManager::InternalAddSortedAlarm(Alarm* alarm) {
  const int time = alarm->GetAlarmTime();
  // Just before the first alarm whose time is not earlier.
  m_ids[alarm->GetId()] = m_alarms.emplace_hint(m_alarms.lower_bound(time), time, alarm);
}

bool AlarmManager::RemoveAlarm(unsigned int id) {
  auto found = m_ids.find(id);
  if (found == m_ids.end()) return false;
  Alarm* alarm = found->second->second;
  m_alarms.erase(found->second);
  m_ids.erase(found);
  delete alarm;
  return true;
}

bool AlarmManager::RemoveAlarm(AlarmListener* listener) {
  bool removed = false;
  for (auto it = m_alarms.begin(); it != m_alarms.end();) {
    Alarm* alarm = it->second;
    // The kind bits are tested first, as the cast is valid only for a code alarm.
    if ((alarm->GetId() & 3u) == kCodeAlarm &&
        static_cast<CodeAlarm*>(alarm)->GetAlarmListener() == listener) {
      it = m_alarms.erase(it);
      m_ids.erase(alarm->GetId());
      delete alarm;
      removed = true;
    } else {
      ++it;
    }
  }
  return removed;
}

const Alarm* AlarmManager::FindAlarm(unsigned int id) const {
  auto found = m_ids.find(id);
  return found == m_ids.end() ? nullptr : found->second->second;
}

void AlarmManager::UpdateAlarmManager() {
  // Read once per call. With now at 100, a repeating alarm at 70 with interval 10 fires for 70,
  // 80, 90 and 100 before it rests at 110.
  const int now = GameTime::Now();
  while (!m_alarms.empty() && m_alarms.begin()->first <= now) {
    Alarm* alarm = m_alarms.begin()->second;
    // Copied now because the delivery may delete the alarm.
    const unsigned int id = alarm->GetId();
    alarm->SendAlarm();
    // Searched by id since the delivery may have put another alarm at the front.
    auto found = m_ids.find(id);
    if (found == m_ids.end()) continue;  // removed and deleted by its own delivery
    m_alarms.erase(found->second);
    if (alarm->IsRepeating()) {
      alarm->AddRepeatAlarmTime();
      InternalAddSortedAlarm(alarm);
    } else {
      m_ids.erase(found);
      delete alarm;
    }
  }
}
