// Timed events in game time. An alarm is due once the current game time has reached its time; the
// simulator fires due alarms once per unpaused tick, so nothing fires while the game is paused and
// an alarm fires late by at most one tick. A code alarm calls back an AlarmListener, a tree alarm
// runs a behaviour tree of an object, an interaction alarm queues an interaction for a person.
// Alarms live only in memory: their owners register them again when they are made or loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "game/simulator/persons/GameTime.h"

enum AlarmType { kCodeAlarm = 0, kTreeAlarm = 1, kInteractionAlarm = 2 };

class Alarm {
 public:
  Alarm(AlarmType kind, const GameTime& alarmTime, const GameTime& repeatInterval, bool repeating,
        unsigned int eventId);
  virtual ~Alarm() = default;
  Alarm(const Alarm&) = delete;
  Alarm& operator=(const Alarm&) = delete;

  virtual void SendAlarm() = 0;

  // The kind in the low 2 bits, a running number above: unique within a program run.
  unsigned int GetId() const { return m_alarmId; }
  unsigned int GetEventId() const { return m_eventId; }
  GameTime GetAlarmTime() const { return m_alarmTime; }
  bool IsRepeating() const { return m_repeating; }
  GameTime GetRepeatInterval() const { return m_repeatInterval; }
  void AddRepeatAlarmTime() { m_alarmTime += m_repeatInterval.GetSecondsSinceEpoch(); }

  // Takes the next running number for an alarm of the kind.
  void SetNewAlarmId(AlarmType kind);
  static unsigned int smAlarmIdCounter;

 private:
  bool m_repeating;
  GameTime m_repeatInterval;
  GameTime m_alarmTime;
  unsigned int m_alarmId = 0;
  unsigned int m_eventId;
};

class AlarmListener {
 public:
  virtual ~AlarmListener();
  virtual void OnAlarmReceive(Alarm* alarm) = 0;
};

class CodeAlarm : public Alarm {
 public:
  CodeAlarm(const GameTime& alarmTime, const GameTime& repeatInterval, bool repeating,
            AlarmListener* listener, unsigned int eventId)
      : Alarm(kCodeAlarm, alarmTime, repeatInterval, repeating, eventId), m_listener(listener) {}
  void SendAlarm() override;
  AlarmListener* GetAlarmListener() const { return m_listener; }

 private:
  AlarmListener* m_listener;
};

class QueltAlarm : public Alarm {
 public:
  QueltAlarm(const GameTime& alarmTime, const GameTime& repeatInterval, bool repeating,
             short objectId, short treeId)
      : Alarm(kTreeAlarm, alarmTime, repeatInterval, repeating, 0xFFFFFFFFu),
        m_objectId(objectId),
        m_treeId(treeId) {}
  void SendAlarm() override;
  short GetObjectId() const { return m_objectId; }
  short GetTreeId() const { return m_treeId; }

 private:
  short m_objectId;
  short m_treeId;
};

struct InteractionAlarmParam {
  short personId = 0;
  short entryIndex = 0;
  short objectId = 0;
  short priority = 1;
  short iconObjectId = 0;
  bool continuation = false;
  bool pushToHead = false;
  bool runAsSub = false;
  bool carryNameOver = false;
};

class InteractionAlarm : public Alarm {
 public:
  InteractionAlarm(const GameTime& alarmTime, const GameTime& repeatInterval, bool repeating)
      : Alarm(kInteractionAlarm, alarmTime, repeatInterval, repeating, 0xFFFFFFFFu) {}
  void SetInteraction(short personId, short entryIndex, short objectId, short priority,
                      short iconObjectId, bool continuation, bool pushToHead, bool runAsSub,
                      bool carryNameOver);
  void SendAlarm() override;
  const InteractionAlarmParam& GetInteraction() const { return m_param; }

 private:
  InteractionAlarmParam m_param;
};

class AlarmManager {
 public:
  AlarmManager() = default;
  virtual ~AlarmManager();
  AlarmManager(const AlarmManager&) = delete;
  AlarmManager& operator=(const AlarmManager&) = delete;

  // Each makes the alarm and adds it; the result is the new alarm's id, or kNoAlarm for a
  // repeating alarm whose interval is not positive (it would be re-armed at or before the current
  // time for ever).
  unsigned int AddCodeAlarm(bool repeating, const GameTime& alarmTime,
                            const GameTime& repeatInterval, AlarmListener* listener,
                            unsigned int eventId);
  unsigned int AddTreeAlarm(bool repeating, const GameTime& alarmTime,
                            const GameTime& repeatInterval, short objectId, short treeId);
  unsigned int AddInteractionAlarm(bool repeating, const GameTime& alarmTime,
                                   const GameTime& repeatInterval,
                                   const InteractionAlarmParam& param);
  // Takes ownership; kNoAlarm (and the alarm deleted) for a repeating alarm without a positive
  // interval.
  unsigned int AddAlarm(Alarm* alarm);
  bool RemoveAlarm(unsigned int id);
  // Removes every code alarm of the listener.
  bool RemoveAlarm(AlarmListener* listener);
  // Fires every due alarm, earliest first (newest first among equal times).
  void UpdateAlarmManager();

  size_t GetAlarmCount() const { return m_alarms.size(); }
  const Alarm* FindAlarm(unsigned int id) const;

  // The repeat interval of alarms that do not repeat.
  static const GameTime NullRepeatLength;
  static constexpr unsigned int kNoAlarm = 0xFFFFFFFFu;

 private:
  // Alarms in ascending time, the newest first among equal times: a new alarm goes before every
  // alarm whose time is not earlier than its own. Kept as an ordered tree, so that adding and
  // re-arming cost a logarithmic search instead of a walk of every pending alarm.
  typedef std::multimap<int, Alarm*> AlarmList;
  void InternalAddSortedAlarm(Alarm* alarm);

  AlarmList m_alarms;
  std::map<unsigned int, AlarmList::iterator> m_ids;
};
