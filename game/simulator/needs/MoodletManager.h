// The moodlets of one person: the active instances, the moodlets still waiting for their delay,
// the sources that keep a moodlet alive (an identifier of the caller's, with a flag for inventory
// items) and the moodlets passive influence gives at present. Every add, refresh and removal of a
// moodlet goes through here, and every instance's effect enters the person's mood when it comes and
// leaves it when it goes.
//
// The class also holds the moodlet table shared by all persons: one type and one prototype
// instance per name, built from the objects database's "MoodletsData".
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/simulator/needs/Moodlet.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/GameTime.h"

class ERQuickdata;
class Neighbor;
class ReconBuffer;

namespace Simulation::Moodlets {

class MoodletManager : public AlarmListener {
 public:
  typedef std::map<MoodletNames, MoodletInstance*> MoodletDictionary;

  // The source id that means no source object.
  static constexpr unsigned kInvalidObjectGuid = 0;
  // Passed as an effect or a timeout: the prototype's own.
  static constexpr int kDefaultValue = 0x7FFFFFFF;

  // One source of a moodlet.
  class MoodletSourceInfo {
   public:
    MoodletSourceInfo() = default;
    MoodletSourceInfo(unsigned id, int moodEffect, Origin origin, bool inInventory, int timeLeft)
        : m_id(id),
          m_inInventory(inInventory),
          m_moodEffect(moodEffect),
          m_origin(origin),
          m_timeLeft(timeLeft) {}
    unsigned Id() const { return m_id; }
    bool InInventory() const { return m_inInventory; }
    int MoodEffect() const { return m_moodEffect; }
    Origin SourceOrigin() const { return m_origin; }
    int Timeleft() const { return m_timeLeft; }
    void Timeleft(int seconds) { m_timeLeft = seconds; }
    void DecreaseTimeleft(int seconds) { m_timeLeft -= seconds; }
    // Id, in inventory, origin, time left (the effect is not saved).
    void DoStream(ReconBuffer* stream, int version);

   private:
    uint32_t m_id = 0;
    bool m_inInventory = false;
    int32_t m_moodEffect = 0;
    Origin m_origin = kOriginUnspecified;
    int32_t m_timeLeft = 0;  // -1: lasts while the source is present
  };

  // All sources of one moodlet name, with the effect and origin of the strongest and the longest
  // time left.
  class MoodletSourcesList {
   public:
    MoodletSourcesList() = default;
    ~MoodletSourcesList();
    MoodletSourcesList(const MoodletSourcesList&) = delete;
    MoodletSourcesList& operator=(const MoodletSourcesList&) = delete;

    // Appends a source (taking it); it sets the list's mood when it is stronger.
    void AddOther(MoodletSourceInfo* source);
    bool Contains(unsigned id, bool inInventory) const {
      return FindSource(id, inInventory) != nullptr;
    }
    MoodletSourceInfo* FindSource(unsigned id, bool inInventory) const;
    int Count() const { return int(m_firstSources.size() + m_otherSources.size()); }
    int CountOther() const { return int(m_otherSources.size()); }
    // Destroys the matching source; the strongest is found again unless the list's mood stays
    // above the removed effect. False when no source matches.
    bool Remove(unsigned id, bool inInventory);
    void FindMaxMood();
    // Ages the other sources, dropping those whose time ran out, and recomputes the max timeout.
    void TimeoutSources(int seconds);
    int Mood() const { return m_mood; }
    Origin SourceOrigin() const { return m_origin; }
    int MaxTimeout() const { return m_maxTimeout; }
    const std::vector<MoodletSourceInfo*>& OtherSources() const { return m_otherSources; }
    const std::vector<MoodletSourceInfo*>& FirstSources() const { return m_firstSources; }
    // Mood, origin, max timeout, name, the other sources, the first sources.
    void DoStream(ReconBuffer* stream, int version);

   private:
    std::vector<MoodletSourceInfo*> m_firstSources;  // searched first; nothing adds to it
    std::vector<MoodletSourceInfo*> m_otherSources;
    int32_t m_mood = 0;
    Origin m_origin = kOriginUnspecified;
    int32_t m_maxTimeout = 0;
    MoodletNames m_name = kNoMoodlet;
  };
  typedef std::map<MoodletNames, MoodletSourcesList*> SourcesMap;

  explicit MoodletManager(Neighbor* actor);
  ~MoodletManager() override;
  MoodletManager(const MoodletManager&) = delete;
  MoodletManager& operator=(const MoodletManager&) = delete;

  // Interval of the moodlet list's remaining-time refreshes, in game seconds.
  static constexpr int32_t smUPDATE_UI_FREQ = GameTime::SecondsInAMinute;
  static constexpr uint32_t kMinimumOutdoorDurationInSeconds = 15 * GameTime::SecondsInAMinute;
  static constexpr uint32_t kMinimumMissingWaterDurationInSeconds = 12 * GameTime::SecondsInAnHour;
  // Event ids of the manager's code alarms.
  enum AlarmEvent : unsigned int { kWeddingDayAlarm = 0, kTutorialAlarm = 1, kFiendishAlarm = 2 };

  // Wedding day, tutorial activation, fiendish delight.
  void OnAlarmReceive(Alarm* alarm) override;
  void AddTutorialActivationAlarm();
  void RemoveTutorialActivationAlarm();
  void AddFiendishDelightPassiveInfluenceAlarm();
  void RemoveFiendishDelightPassiveInfluenceAlarm();
  void RemoveWeddingDayAlarm();
  // The wedding moodlet, lasting to the end of the day.
  void AddWeddingMoodlet();
  unsigned int TutorialAlarm() const { return m_tutorialAlarm; }
  unsigned int FiendishDelightAlarm() const { return m_fiendishDelightAlarm; }
  bool IsMoodletTutorialPending() const { return m_moodletTutorialPending; }

  // Once per tick with the game seconds since the person's previous update: delayed moodlets come
  // due, sources age, instances run out, and the moodlets that follow from the person's motives,
  // situation and romance come and go.
  void UpdateMoodlets(int elapsedSeconds);
  // The motive ladder.
  void UpdateWithCurrentMotives();
  // The situation moodlets (only for a record with a live person).
  void UpdateWithCurrentTukContext();
  // A trait's moodlet given once the condition has held for the minimum time since the marker.
  void UpdateDelayedPermanentMoodlet(uint32_t trait, MoodletNames name, Origin origin,
                                     GameTime& marker, uint32_t minimumSeconds, bool condition);
  void UpdateRomanticMoodlets();
  void SetLastRomanceUpdateTime(GameTime time) { m_lastRomanceUpdate = time; }
  GameTime GetLastRomanceUpdateTime() const { return m_lastRomanceUpdate; }
  // Passive influence's current moodlets: those gone from the list go, the list's are (re)added.
  void HandlePassiveMoodlets(const std::vector<MoodletWithOrigin>& moodlets);

  // The moodlet table.
  static void CreateMoodletTable(const ERQuickdata* objectsDatabase);
  static void DestroyMoodletTable();
  static void ParseMoodletData(const ERQuickdata* objectsDatabase);
  // A new type for the name, with new empty data.
  static Moodlet* MoodletFactory(MoodletNames name);
  static const MoodletDictionary* GetMoodletDictionary() { return smDictionary; }
  static bool IsMoodletTableBuilt() { return mDataInitialized; }
  // The table's prototype of the name, or null.
  static const MoodletInstance* FindPrototype(MoodletNames name);

  Neighbor* Actor() const { return m_actor; }
  const std::vector<MoodletInstance*>& Moodlets() const { return m_moodlets; }
  const std::vector<MoodletInstance*>& GetCurrentMoodlets() const { return m_moodlets; }
  const std::vector<MoodletTimer*>& Timers() const { return m_timers; }
  const SourcesMap& Sources() const { return m_sources; }
  const std::vector<MoodletWithOrigin>& PassiveMoodlets() const { return m_passiveMoodlets; }
  const GameTime& LastRomanceUpdate() const { return m_lastRomanceUpdate; }
  const GameTime& OutdoorMarker() const { return m_outdoorMarker; }
  const GameTime& WaterMarker() const { return m_waterMarker; }

  // Each returns true when an instance was made or refreshed or a delayed moodlet was queued.
  bool AddElement(MoodletNames name, Origin origin);
  bool AddElement(MoodletNames name, int effect, int timeout, Origin origin);
  bool AddElement(MoodletNames name, int effect, int timeout, MoodAxis axis, Origin origin);
  bool AddElementPaused(MoodletNames name, Origin origin);
  bool AddElementPaused(MoodletNames name, Origin origin, int timeout);
  bool AddElementIgnoreDelay(MoodletNames name, int effect, int timeout, Origin origin);
  bool AddDelayedElement(MoodletNames name, int effect, int timeout, bool paused, MoodAxis axis,
                         Origin origin);
  // Records the source (or renews its time) and adds the moodlet.
  bool AddElement(MoodletNames name, int effect, Origin origin, unsigned sourceId,
                  bool inInventory);
  bool AddElement(MoodletNames name, Origin origin, unsigned sourceId);
  bool AddMoodlet(MoodletNames name, int effect, int timeout, bool paused, MoodAxis axis,
                  Origin origin, bool useDelay);
  bool AddMoodlet(const MoodletInstance* prototype, MoodletNames name, int effect, int timeout,
                  bool paused, MoodAxis axis, Origin origin, bool useDelay);
  bool AddElementFromList(MoodletNames name);

  void RemoveElement(MoodletNames name) { RemoveElement(name, true); }
  // Cancels a waiting delayed moodlet of the name if there is one, else removes the active
  // instance; the name's sources go too when asked.
  void RemoveElement(MoodletNames name, bool withSources);
  void RemoveElementAndSources(MoodletNames name, unsigned sourceId) {
    RemoveElementAndSources(name, sourceId, false);
  }
  // Removes one source; the moodlet stays on with what the remaining sources give.
  void RemoveElementAndSources(MoodletNames name, unsigned sourceId, bool inInventory);
  void RemoveAllNegativeMoodlets();

  void ChangeMoodValue(MoodletNames name, int effect);
  bool AdjustTimeout(MoodletNames name, float factor);
  MoodletInstance* GetElement(MoodletNames name) const;
  bool HasElement(MoodletNames name) const { return GetElement(name) != nullptr; }
  int MoodletActiveCount(MoodletNames name) const;
  bool HasBadMoodletOfAxis(MoodAxis axis) const;
  MoodletNames RandomBadMoodletOfAxis(MoodAxis axis) const;
  MoodletInstance* GetRandomMoodlet() const;
  void AddSocialEffectiveness(uint16_t& increased, uint16_t& reduced) const;
  // Game hours left, rounded up; 0 for null.
  int GetExactTimeLeft(const MoodletInstance* instance) const;

  // The person is the selected one and its live-mode panel takes moodlets.
  bool IsShownInUI() const;
  void AddMoodletToUI(MoodletInstance* instance);
  void UpdateUI(const MoodletInstance* instance) const;
  void UpdateUIWithLoadedMoodlets();
  // Takes the instance's effect out of the mood and tells its type.
  void OnRemoved(MoodletInstance* instance);

  // The person's moodlets in the save stream. A saved name without a type in the moodlet table
  // fails the stream.
  void DoStream(ReconBuffer* stream, int version);
  void MoodletsDoStream(ReconBuffer* stream, int version);

 private:
  MoodletTimer* FindTimer(MoodletNames name) const;
  MoodletSourcesList* FindSources(MoodletNames name) const;
  // Takes one instance out of the list, its effect out of the mood, and destroys it.
  void RemoveInstance(MoodletInstance* instance);
  void OldFormMoodletsDoStream(ReconBuffer* stream, int version);
  void SourcesDoStream(ReconBuffer* stream, int version);
  void RemoveAlarmId(unsigned int& id);

  static MoodletDictionary* smDictionary;
  static bool mDataInitialized;

  std::vector<MoodletTimer*> m_timers;
  SourcesMap m_sources;
  Neighbor* m_actor;
  std::vector<MoodletInstance*> m_moodlets;
  std::vector<MoodletWithOrigin> m_passiveMoodlets;
  bool m_firstUpdatePending = true;
  int32_t m_listRefreshClock = GameTime::SecondsInAYear;
  GameTime m_lastRomanceUpdate;
  // The alarm manager's ids start at 0: none is its kNoAlarm.
  unsigned int m_weddingDayAlarm = AlarmManager::kNoAlarm;
  unsigned int m_tutorialAlarm = AlarmManager::kNoAlarm;
  unsigned int m_fiendishDelightAlarm = AlarmManager::kNoAlarm;
  bool m_moodletTutorialPending = false;
  GameTime m_outdoorMarker;
  GameTime m_waterMarker;
  // Loaded instances whose effects the first update still has to put into the mood.
  std::vector<const MoodletInstance*> m_effectsToApply;
};

// A romance moodlet's warming of the partners' relationship, at most once per interval.
void UpdateRomanticSTC(MoodletManager* manager, MoodletNames name, int amount, int minutes);

}  // namespace Simulation::Moodlets
