// The neighbourhood: the save game's world. It owns every person record (one per slot of the
// person list: a record's neighbour ID is its slot number, from 1, and a null slot is a free ID),
// every household, the 36 neighbourhood variables that behaviour trees read and write, the dead
// persons, and which lot is current and which lots surround it. One exists per game, made with
// the game singletons and reached through GetNeighborhood().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/StackString2.h"
#include "game/simulator/objects/FloatConstants.h"
#include "game/simulator/persons/DeadNeighborInfo.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/LotHelper.h"
#include "game/simulator/persons/TukCache.h"

class Family;
class FamilyImpl;
class NghResFile;
class Neighbor;
class ObjSelector;
class ReconBuffer;
class cSimulator;
class cXPerson;
namespace Wishes {
struct Notification;
}

// The person records by slot; a null slot is a free neighbour ID. Every loop over the persons
// skips null slots.
class NeighborList {
 public:
  NeighborList() = default;
  ~NeighborList() { DeleteAll(); }
  NeighborList(const NeighborList&) = delete;
  NeighborList& operator=(const NeighborList&) = delete;

  // Destroys every record, nulls each slot and releases the storage: the list becomes empty.
  void DeleteAll();
  std::vector<Neighbor*>::iterator NeighborsBegin() { return m_slots.begin(); }
  std::vector<Neighbor*>::iterator NeighborsEnd() { return m_slots.end(); }
  std::vector<Neighbor*>::const_iterator NeighborsBegin() const { return m_slots.begin(); }
  std::vector<Neighbor*>::const_iterator NeighborsEnd() const { return m_slots.end(); }
  std::vector<Neighbor*>& Slots() { return m_slots; }
  const std::vector<Neighbor*>& Slots() const { return m_slots; }

 private:
  std::vector<Neighbor*> m_slots;
};

// The neighbourhood's tuning (global constants table 4), read by the first load of a run.
class NeighborhoodConstants : public GlobalConstantsClient {
 public:
  NeighborhoodConstants();
  void UpdateConstants() override;

  static float sArchitectureValueMultiplier;
  static int sNewFamilyStartHour;
  static float sPerfectFamilyFriendCount;
  static float sWeightOfHouseSizeInOverallScore;
  static int sMoneyForNewFamily;
  static float sYardScoreMultiplier;
};
NeighborhoodConstants& NeighborhoodConstants_sTheClient();

// What GetFamilyInfo tells of a family.
struct FamilyInfo {
  StackString2<128> name;
  int netWorth = 0;
  int friendCount = 0;
  int houseNumber = 0;
};

// What GetHouseInfo tells of a house of the save file.
struct HouseInfo {
  uint8_t flagC = 0;
  uint8_t flagA = 0;
  uint8_t flagB = 0;
  int price = 0;
  int familyNumber = -1;
  FamilyInfo family;
  int houseNumber = 0;
};

class Neighborhood {
 public:
  static constexpr int kNumVariables = 36;
  static constexpr int kMaxHouse = 75;
  static constexpr int kNumLots = 9;
  // Variables with a meaning in code.
  enum Variable {
    kVarPrimaryPerson = 4,
    kVarHouseEntered = 7,
    kVarAlwaysOne = 18,
    kVarClearedAfterLoad = 19,
    kVarStoredSeparately = 35
  };
  // The global sent when a person record leaves the list (its ID).
  static constexpr short kCmdNeighborRemoved = 145;
  static constexpr int kLargestFamilyNumber = 32767;

  Neighborhood();
  virtual ~Neighborhood();
  Neighborhood(const Neighborhood&) = delete;
  Neighborhood& operator=(const Neighborhood&) = delete;

  // Data queries and notifications for the behaviour machine and the wishes.
  // A 16-bit fact of the kind about the record with the ID; ref, when given, becomes null.
  virtual short GetNeighborData(short id, short kind, const short** ref);
  virtual int NotifyAllNeighbors(Wishes::Notification& n);
  virtual int NotifyFamily(const Family* family, Wishes::Notification& n);
  virtual int NotifyAllResidents(Wishes::Notification& n);
  virtual int NotifyAllPersons(Wishes::Notification& n);
  void NotifyBuyObject(short kind, int value);

  // Persons.
  Neighbor* FindNeighborByID(int id) const;
  Neighbor* FindNeighborByGUID(int guid) const;
  Neighbor* FindNeighborByType(const ObjSelector* selector) const;
  ObjSelector* GetNeighborSelector(int id) const;
  short GetNextNeighborID(short id) const;
  // A record for the selector in the last free slot, or a new slot at the end; null for null.
  Neighbor* AddNewNeighbor(ObjSelector* selector);
  // Sends command 145 with the ID, frees the slot and removes the relationships; the record
  // survives.
  void RemoveNeighbor(Neighbor* record);
  // Destroys a record whose slot is free; a record the list still holds is left alone.
  void DeleteNeighbor(Neighbor* record);
  void RemoveNeighborRelationships(Neighbor* record);
  // Whether a slot holds the record.
  bool Lists(const Neighbor* record) const;
  int GetSlotCount() const { return static_cast<int>(m_neighbors.Slots().size()); }
  NeighborList& GetNeighborList() { return m_neighbors; }
  // Binds a live person to its record (the record of its selector, else a new one); the person
  // gets the record and its ID (person-data field 12).
  static void LoadPersistentData(cXPerson* person);
  // Stamps the person's record with the latest person-data version.
  static void SavePersistentData(cXPerson* person);
  // A user-made person: 0 with the record in out, or -1.
  int AddNewCharacter(Neighbor** out, bool baby);
  int DeleteCharacter(Neighbor* record);
  const Neighbor* CanNeighborSeeOtherNeighbor(const Neighbor* record, bool ghost) const;

  // Families.
  Family* GetFamily(int number) const;
  Family* GetFamilyInHouse(int house) const;
  int GetNumFamilies() const { return static_cast<int>(m_families.size()); }
  // Null outside 0 to GetNumFamilies() - 1.
  Family* GetFamilyByIndex(int index) const;
  const std::vector<FamilyImpl*>& GetFamilyList() const { return m_families; }
  int GetNextUnusedFamilyNum() const;
  Family* MakeNewFamily();
  Family* MakeNewFreePlayFamily(int number);
  Family* BaseMakeNewFamily(bool player, int number);
  // The families' order: newest first, higher numbers first among equals.
  static bool SortFamilyByCreation(const FamilyImpl* a, const FamilyImpl* b);
  int RemoveFamily(Family* family);
  int AddToFamily(Neighbor* record, Family* family);
  int RemoveFromFamily(Neighbor* record, bool destroyIfEmpty);
  void UpdateFamilyNumbers();
  int GetFamilyNetWorth(Family* family);
  int GetHousePrice(cSimulator* simulator) const;
  int GetFamilyFriendsCount(Family* family);
  void UpdateFamilyFriendsCount(Family* family);
  bool GetFamilyInfo(Family* family, FamilyInfo* info, bool withFriends);
  bool GetFamilyInfo(int number, FamilyInfo* info);
  int MoveIn(Family* family, int house, bool justMovedIn);
  void MoveFamilyOutOfTown(Family* family);
  void TeleportFamilyMemberToTheirHomeLot(Family* family);

  // Houses.
  int GetNumNeighborHouses() const { return static_cast<int>(m_neighborHouses.size()); }
  // Past the end: the last entry; 0 while the list is empty.
  int GetNeighborHouseByIndex(int index) const;
  std::vector<int>& GetNeighborHouses() { return m_neighborHouses; }
  bool compareHouses(const int& a, const int& b) const;
  bool GetHouseInfo(NghResFile* file, int house, HouseInfo* info);
  bool GetHouseInfo(NghResFile* file, HouseInfo* info);
  bool GetHouseFileInfo(NghResFile* file, int* price, bool* flagA, bool* flagB, bool* flagC);
  static void GetLotPosition(int lot, int* x, int* y);
  int GetHouseNumber() const { return m_houseNumber; }
  void SetHouseNum(int house) { m_houseNumber = house; }
  void FlagDatasetForLot(unsigned int datasetId, int lot, bool on) {
    m_lotHelper.FlagDatasetForLot(datasetId, lot, on);
  }
  void ResetFlagsForLot(int lot) { m_lotHelper.ResetFlagsForLot(lot); }
  void AddRefObjectsInLot(int lot) { m_lotHelper.AddRefObjectsInLot(lot); }
  void DelRefObjectsInLot(int lot) { m_lotHelper.DelRefObjectsInLot(lot); }
  LotHelper& GetLotHelper() { return m_lotHelper; }
  // The person model cache, made and destroyed with the neighbourhood.
  TukCache* GetTukCache() { return &m_tukCache; }
  static bool IsFreeplayLot(int lot) { return (void)lot, true; }
  bool IsEndSlideShowUp() const { return false; }
  void PostTuk() {}

  // Variables 0 to 35: outside them a read gives 0, a write is dropped and the reference is null.
  short GetNeighborhoodVar(int index) const;
  void SetNeighborhoodVar(int index, short value);
  short* GetNeighborhoodVarRef(int index);
  bool ShouldCheckRelationshipConsistency() const { return m_checkRelationshipConsistency; }
  void SetShouldCheckRelationshipConsistency(bool on) { m_checkRelationshipConsistency = on; }
  StackString2<32>& GetName() { return m_name; }
  GameTime GetLastTransitionSimulatorTime() const { return m_lastTransitionTime; }

  // Dead persons.
  void AddDeadNeighborInfo(const Neighbor* record);
  const DeadNeighborInfo* GetDeadNeighbor(short key) const;
  const std::vector<PlayerDeadTukInfo>& GetPlayerDeadTukVector() const { return m_playerDead; }

  // Deletes the records, the families and the dead persons; the variables, name and neighbour
  // houses stay.
  void Unload();

  // ---- Load and save.
  // Resources of the save file.
  static constexpr uint32_t kNeighborhoodResourceType = MakeReconTag('N', 'G', 'B', 'H');
  static constexpr uint32_t kNeighborsResourceType = MakeReconTag('N', 'B', 'R', 'S');
  static constexpr uint32_t kFamilyResourceType = MakeReconTag('F', 'A', 'M', 'I');
  static constexpr short kNeighborhoodResourceID = 1;
  static constexpr short kNeighborsResourceID = 1;
  // A 'FAMI' resource ID with this bit is a player family.
  static constexpr int kPlayerFamilyIdBit = 0x4000;
  // The resource file's answer for a resource that is not there; a load takes it as success.
  static constexpr int kResourceNotFound = -98;
  // The result of a person list whose records do not sit in their own slots.
  static constexpr int kBadNeighborList = -1;
  // At most this many records with a selector survive a load.
  static constexpr int kMaxLoadedNeighbors = 106;

  // The neighbourhood record ('NGBH'), then the person records ('NBRS'), the object folder's
  // catalogue and the families ('FAMI'): 0, or the first failure of the two records (a missing
  // resource counts as success). The families and the default family are built either way.
  int Load(NghResFile* file);
  // Writes the neighbourhood record, the person records (only after the first succeeded), every
  // family and the object folder: 0 or the first failure.
  int Save(NghResFile* file, int version);
  // The neighbourhood record's payload in any stream mode.
  void DoStream(ReconBuffer* buffer, int version);
  // Loads house number house of the file with the clock of the transition; 0 or the house file's
  // error (the clock and the day/night shaders are set either way).
  int LoadHouse(NghResFile* file, int house, Globs::TransitionType transition);
  // Writes the current house and, when that succeeded, the neighbourhood: 0 or the first failure.
  int SaveHouse(NghResFile* file);
  short GetStoredVariable35() const { return m_storedVariable35; }
  void SetStoredVariable35(short value) { m_storedVariable35 = value; }
  uint32_t GetFlagWord(int index) const { return index >= 0 && index < 2 ? m_flags[index] : 0; }
  void SetFlagWord(int index, uint32_t value) {
    if (index >= 0 && index < 2) m_flags[index] = value;
  }
  void SetLastTransitionSimulatorTime(GameTime time) { m_lastTransitionTime = time; }
  const std::map<short, std::shared_ptr<DeadNeighborInfo>>& GetDeadNeighbors() const {
    return m_dead;
  }

 private:
  void AppendFamily(FamilyImpl* family);
  // The house value of the lot in play.
  int CurrentHouseValue(const cSimulator* simulator) const;

  NeighborList m_neighbors;
  short m_variables[kNumVariables] = {};
  bool m_checkRelationshipConsistency = true;
  StackString2<32> m_name;
  std::vector<int> m_neighborHouses;
  std::vector<FamilyImpl*> m_families;
  int m_houseNumber = 0;
  uint32_t m_flags[2] = {};
  short m_storedVariable35 = 0;
  LotHelper m_lotHelper;
  TukCache m_tukCache;
  GameTime m_lastTransitionTime;
  std::map<short, std::shared_ptr<DeadNeighborInfo>> m_dead;
  std::vector<PlayerDeadTukInfo> m_playerDead;
};

// The neighbourhood of the game, or null.
Neighborhood* GetNeighborhood();
