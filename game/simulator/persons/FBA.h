// A person's autonomy ("find best action"): for a person the player does not steer at the moment it
// picks the need to serve next, the interaction on an object of a usable lot that serves it, and
// whether a more urgent need justifies dropping the running action. It also answers bedtime, the
// best bed, and the lot the autonomy is bound to.
//
// Interactions are gathered per need into a score sorter of the five best (keyed by object ID << 8
// + tree-table entry index); the pick is a weighted random draw among them with the C library's
// generator (clib::rand).
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/objects/FloatConstants.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/ScoreSorter.h"

class AbstractLot;
class Interaction;
class StackElem;
class cXObject;
class cXPerson;

// Named tuning of autonomy: constants group 2.
class AutonomyConstantsClient : public GlobalConstantsClient {
 public:
  AutonomyConstantsClient() : GlobalConstantsClient(2) {}
  ~AutonomyConstantsClient() override = default;
  void UpdateConstants() override;
};
AutonomyConstantsClient& GetAutonomyConstantsClient();

// The attenuation levels it also sets are declared with the tree tables.
extern float gMinAutonomyFamilyScore;
extern float gMinAutonomyVisitorScore;
extern float gMinAutonomySittingScore;
extern int gInteractionRandCount;
extern float gFunctionalScoreDistanceAttenuation;

class FBA {
 public:
  typedef ScoreSorter<unsigned int, float> Sorter;
  static constexpr unsigned kSorterCapacity = 5;

  // Commodity kinds autonomy treats specially.
  enum : uint32_t {
    kBladder = 0x01000000,
    kHunger = 0x01000001,
    kEnergy = 0x01000002,
    kHygiene = 0x01000003,
    kDirtiness = 0x01000005,
    kWork = 0x01000008,
    kBeAtHome = 0x01000009,
    kSocial = 0x0100000B,
    kVisiting = 0x0100000F,
    kLotInvitation = 0x01000016,
    kLastMotive = 0x01000017,
    kFirstSkill = 0x10000000,
    kLastSkill = 0x1000000C,
  };
  // Object attribute 59 (object kind) of beds and sofas; attribute 20 holds the loaded entry.
  static constexpr int kObjectKindAttribute = 59;
  static constexpr int kFoundEntryAttribute = 20;
  static constexpr short kBedKind = 4, kSofaKind = 46;

  // A person autonomy may talk to, with how much the person wants to.
  struct SocialCandidate {
    cXPerson* person = nullptr;
    float desire = 0.0f;
  };
  // Candidates by falling desire; equal desires keep the order in which they came.
  static void SortSocialCandidates(std::vector<SocialCandidate>& candidates);

  // A job's hours for bedtime (start hour and length in hours).
  struct JobHours {
    int start = 0;
    int length = 0;
  };
  // The facts of one bed or sofa that rank it for the person.
  struct BedFacts {
    bool sofa = false;
    bool hasFreePart = true;
    bool servesSleep = true;
    int freePlaces = 1;
    int totalPlaces = 1;
    bool partnerInIt = false;
    bool ownBed = false;
    bool partnered = false;
  };

  FBA();
  FBA(const FBA&) = delete;
  FBA& operator=(const FBA&) = delete;
  void Bind(cXObject* person) { m_person = person; }
  cXObject* GetPerson() const { return m_person; }

  uint32_t GetCurrentCommodity() const { return m_currentCommodity; }
  void SetCurrentCommodity(uint32_t kind) { m_currentCommodity = kind; }
  bool WantToWork() const { return m_currentCommodity == kWork; }
  // The interaction of the person's workplace when the career sends the person there now.
  bool FindWorkInteraction(Interaction& found);
  bool WantToDoSocial() const { return m_currentCommodity == kSocial; }
  static bool IsBasicMotive(uint32_t kind);

  // --- Timers.
  void SetNextAutonomyUpdate() { m_nextAutonomyUpdate = GameTime::Now() + 10 * 60; }
  void SetNextAutonomyChangeCheck();
  GameTime GetNextAutonomyUpdate() const { return m_nextAutonomyUpdate; }
  GameTime GetNextAutonomyChangeCheck() const { return m_nextChangeCheck; }
  int GetChangeCheckCounter() const { return m_changeCheckCounter; }
  void SetNextMetaAutonomyUpdate() { ++m_metaUpdatesAsked; }
  int DoMetaAutonomy() {
    ++m_metaRuns;
    return 2;
  }
  int GetMetaAutonomyRuns() const { return m_metaRuns; }

  // --- The gate and the choice of need.
  // Whether autonomy may run now (ok) and the result code the primitive passes on when not.
  int TestAutonomy(bool& ok);
  // The debug option that lets the selected person run autonomy (installed by the game-wide
  // state); null: off.
  static bool (*s_stressTestAutonomy)();
  // Whether the interactor manager is initialised (installed by the interactors); null: not.
  static bool (*s_interactorsReady)();
  void ComputeNeeds();
  float ComputeScore(float value, uint32_t kind, int tukType) const;
  void ComputeDirtinessNeed();
  // Every baby motive of every baby the person is responsible for, scored as a baby's.
  void GetBabiesNeeds(Sorter& needs) const;

  // --- Finding an interaction.
  // The find-best-action primitive: 1 when an interaction was found and loaded into the frame
  // (its object as the stack object, its entry index in the person's attribute 20, its stack
  // variables as the frame's four parameters), 0 when none, 2 to wait; the gate's code when it
  // refuses. The gate runs only on a fresh visit of the node (primitive state 0).
  int TryFindBestAction(StackElem* frame);
  bool FindBestInteraction(Interaction& found);
  // The social search: a target among the persons within reach (by desire, the player's person
  // only when this person may approach it) and the social manager's action with it (entry 25), or
  // the approach of the player's person (entry 4). Without a target the social need is served.
  bool FindBestSocialInteraction(Interaction& found);
  // The player's selected person is among the first `count` candidates and this person's liking
  // of it beats a random percentage.
  bool PreSelectPlayerFromCandidateList(const std::vector<SocialCandidate>& candidates, int count);
  static constexpr float kSocialReach = 32.0f;
  static constexpr int kSocialEntry = 25;
  static constexpr int kApproachPlayerEntry = 4;
  // Pools the usable lots for the current need: a restricted lot alone; the home lot alone for a
  // person out past curfew; otherwise the given lot when it is enterable and, unless local only,
  // the local autonomy lot, the home lot and the selected person's public lot, each once. True
  // when anything was pooled.
  bool GatherInteractions(const AbstractLot* lot, bool localOnly);
  // The lot autonomy looks to for the current need: the restricted lot's owner (null for an
  // invalid ID), else the best lot of the town's lot tree. Clears person-data field 36.
  AbstractLot* FindLocalAutonomyLot();
  // A member of the player's household in its first 20 game minutes on its home lot explores it:
  // the person's own entry 5 is loaded into the frame (the person as the stack object) with a
  // random object of the lot as the first parameter. False when the person does not explore.
  bool ExploreHome(StackElem* frame);
  // Whether a logical lot owns the lot (a lot persons enter).
  static bool IsEnterableLot(const AbstractLot* lot);
  // Lets the lot's objects pool their interactions for the need into the sorter.
  void PoolLot(const AbstractLot* lot, uint32_t need);
  // Whether the object added interactions for the person and the need.
  bool PoolObject(cXObject* object, uint32_t need);
  int GetRestrictedLotID() const;
  const Sorter& GetSorter() const { return m_sorter; }
  Sorter& GetSorter() { return m_sorter; }
  short GetLastObject() const { return m_lastObject; }
  uint32_t GetLotID() const { return m_lotID; }

  // Called while objects pool.
  void AddInteraction(unsigned int objectID, unsigned int index, float score) {
    m_sorter.Add((objectID << 8) + index, score);
  }
  static unsigned GetObjectIDFromInteractionKey(unsigned key) { return key >> 8; }
  static unsigned GetIndexFromInteractionKey(unsigned key) { return key & 0xFF; }
  float ApplyBeAtHomeMod(cXObject* object) const;
  float ApplyBeVisitingMod(cXObject* object) const;
  float ApplyReusedObjectMod(cXObject* object) const;

  // An object of the lot that serves a random motive (each of three drawn motives tried once);
  // 0 when none.
  short FindRandomObjectOnLot(const AbstractLot* lot);
  // Three different motives of the first five, in drawing order.
  static void DrawExploreMotives(uint32_t drawn[3]);
  cXObject* GetObjectToSolveNeeds(const AbstractLot* lot);

  // --- Changing action.
  // Whether a more urgent need than the current one justifies a new action (then in *found).
  bool ShouldChangeAction(Interaction* found);

  // --- Bedtime and beds.
  // Wake and bed hours for the jobs held and the person kind.
  static void ComputeSleepTime(const std::vector<JobHours>& jobs, int tukType, uint8_t& wake,
                               uint8_t& bed);
  void GetSleepTime(uint8_t& wake, uint8_t& bed) const;
  // Hours since bedtime for the hour of the day, or -1 outside the sleeping hours.
  static int SleepHoursSince(int hour, int wake, int bed);
  int ShouldBeInBedSinceWhen() const;
  bool ShouldBeInBed() const { return ShouldBeInBedSinceWhen() >= 0; }
  static bool MustBeHomeAt(int hour, int wake, int bed);
  bool NeedToReturnHome() const;
  // Rank 0 to 8 of a bed or sofa for the person.
  static int RankBedOrSofa(const BedFacts& facts);
  int ScoreBedOrSofa(cXObject*& object);
  cXObject* GetBestBedOrSofa();

 private:
  cXPerson* Person() const;
  // The frame takes the stack object and the four parameters, keeping its locals.
  static bool LoadFrame(StackElem* frame, short stackObject, const short params[4]);
  float Motive(uint32_t kind) const;
  const cXObject* LastObject() const;
  // Whether the object stands on the lot.
  bool StandsOn(cXObject* object, const AbstractLot* lot) const;

  // What a lot's pooling looks up once for all its objects.
  struct PoolingState {
    const AbstractLot* lot = nullptr;
    bool lastKnown = false;
    bool lastExists = false;
    short lastKind = 0;
  };

  GameTime m_nextAutonomyUpdate;
  GameTime m_nextChangeCheck;
  uint32_t m_lotID = 0;
  uint8_t m_changeCheckCounter = 0;
  cXObject* m_person = nullptr;
  uint32_t m_currentCommodity = 0;
  Sorter m_sorter{kSorterCapacity};
  short m_lastObject = 0;
  PoolingState m_pooling;
  int m_metaUpdatesAsked = 0;
  int m_metaRuns = 0;
};
