// The household implementation. Members are person GUIDs; their records are found through the
// neighbourhood, and walks over the members skip GUIDs without a record. Funds and pet points are
// capped at 9,999,999 without notice.
//
// 'FAMI' payload (DoStream), in order: house number, creation order, funds, pet points (version
// above 101), house value, friend count, flags (32-bit each); the member count (32-bit) and each
// member's GUID; the name; from version 102 the household inventory, from 135 the fridge and the
// crafting inventories; from 221 the owned objects (32-bit count, 16-bit ids). A member or owned
// object count that is negative or more than the remaining data can hold fails the stream.
// Reading replaces the name: the neighbourhood family name on a freeplay lot, else empty; a
// family older than version 115 has finished family creation.
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/InventoryItems.h"

// One member of a household: the person's GUID.
struct FamilyMember {
  int32_t guid = 0;
};

class FamilyImpl : public Family {
 public:
  static constexpr uint32_t kFamilyResourceType = MakeReconTag('F', 'A', 'M', 'I');
  // Funds and pet points never exceed this.
  static constexpr int kMaxFunds = 9999999;
  // Below this the household talks about money (topic 247); at or above the other the town hears.
  static constexpr int kLowFunds = 500;
  static constexpr int kTownProgressionFunds = 500000;
  static constexpr int kRichNetWorth = 50000;
  // Flag bits.
  enum : uint32_t {
    kFlagHasPhone = 1,
    kFlagHasBaby = 2,
    kFlagJustMovedIn = 4,
    kFlagIsFreeplay = 8,
    kFlagHasFinishedCaf = 16
  };

  explicit FamilyImpl(int number);
  // Copies the numbers, funds, values, flags, members and name; the friend count is dirty, the
  // inventories and owned objects empty, the move-in time the epoch.
  explicit FamilyImpl(FamilyImpl* other);
  ~FamilyImpl() override = default;
  FamilyImpl(const FamilyImpl&) = delete;
  FamilyImpl& operator=(const FamilyImpl&) = delete;

  // Members.
  void CreateFamilyInLot() override;
  void RemoveFamilyFromLot() override;
  void AddMember(int guid) override;
  void RemoveMember(int guid) override;
  void RemoveAllMembers() override;
  // Leaves the lot, then the neighbourhood (which destroys the family unless it lives in a house).
  void DestroyFamily() override;
  int MyDoCommand(short command, int argument) override;
  int CountMembers() const override { return static_cast<int>(m_members.size()); }
  int CountMembersIncludingPregnancy() const override;
  int CountNumKidsWithSingleParent() const override;
  const std::vector<FamilyMember>& GetFamilyMemberList() const { return m_members; }
  const FamilyMember* GetIndexedMember(int index) const override;
  int GetResfileStorageId(short id) const override { return id; }
  const FamilyMember* GetMemberByGUID(int guid) const override;
  bool TestMember(const cXPerson* person) const override;
  bool TestMember(int guid) const override { return GetMemberByGUID(guid) != nullptr; }
  short FindInstancedFamilyMember() const override;
  bool IsUnusableFamily() const override;
  bool HasAdult() const override;
  void AddMoodlet(Simulation::Moodlets::MoodletNames name,
                  Simulation::Moodlets::Origin origin) override;
  void AddTopic(Simulation::Socializing::ActiveTopics::Names topic) override;
  void RemoveTopic(Simulation::Socializing::ActiveTopics::Names topic) override;
  // For every baby member, UpdateCaregivers(baby, true).
  void RefreshCaregivers();
  // A baby gets or loses every teen-or-older member as carer; a teen or older takes or drops every
  // baby member. Nothing for null or a child.
  void UpdateCaregivers(Neighbor* person, bool add);

  // Persistence.
  bool LoadFamily(iResFile* file, int number) override;
  bool SaveFamily(iResFile* file, int version) override;
  void ClearFamily() override;
  void DoStream(ReconBuffer* b, int version) override;

  // Name and numbers.
  void GetName(StringBuffer2* out) const override;
  void SetName(const StringBuffer2* name) override;
  // The name, "_" and the family number.
  void GetExportName(StringBuffer2* out) const override;
  const BString2& GetNameString() const { return m_name; }
  int GetNumber() const override { return m_number; }
  void SetNumber(int number) override { m_number = number; }
  int GetHouseNumber() const override { return m_houseNumber; }
  // Also writes the house number into person-data field 47 of every member record.
  void SetHouseNumber(int house) override;
  int GetCreationOrder() const override { return m_creationOrder; }
  void SetCreationOrder(int order) override { m_creationOrder = order; }

  // Money.
  int GetFunds() const override { return m_funds; }
  void SetFunds(int amount, Neighbor* earner) override;
  // 33,000 plus an amount per member by age type; set without SetFunds's side effects.
  void SetInitialFunds() override;
  int GetHouseValue() const override { return m_houseValue; }
  void SetHouseValue(int value) override { m_houseValue = value; }
  int GetNetWorth() override;
  int GetMergedFamiliesLiquidities(Family* a, Family* b) override;
  int GetPetPoints() const override { return m_petPoints; }
  void SetPetPoints(int points) override;
  bool IsRich() override { return GetNetWorth() >= kRichNetWorth; }

  // Friends and flags.
  int GetFriendCount() override;
  void SetFriendCount(int count) override;
  void SetFriendCountDirty(bool dirty) override { m_friendCountDirty = dirty ? 1 : 0; }
  bool IsFriendCountDirty() const { return m_friendCountDirty != 0; }
  int GetStoredFriendCount() const { return m_friendCount; }
  void SetHasPhone(bool on) override { SetFlag(kFlagHasPhone, on); }
  bool GetHasPhone() const override { return Flag(kFlagHasPhone); }
  void SetHasBaby(bool on) override { SetFlag(kFlagHasBaby, on); }
  bool GetHasBaby() const override { return Flag(kFlagHasBaby); }
  void SetJustMovedIn(bool on) override { SetFlag(kFlagJustMovedIn, on); }
  bool GetJustMovedIn() const override { return Flag(kFlagJustMovedIn); }
  void SetIsFreeplay(bool on) override { SetFlag(kFlagIsFreeplay, on); }
  bool GetIsFreeplay() const override { return Flag(kFlagIsFreeplay); }
  void SetHasFinishedCaf(bool on) override { SetFlag(kFlagHasFinishedCaf, on); }
  bool GetHasFinishedCaf() const override { return Flag(kFlagHasFinishedCaf); }
  uint32_t GetFlags() const { return m_flags; }
  void UpdateMoveInTime() override { m_moveInTime = GameTime::Now(); }
  int GetMoveInTime() const override { return m_moveInTime; }

  InventoryItems* GetInventory() override { return &m_inventory; }
  InventoryItems* GetFridgeInventory() override { return &m_fridge; }
  InventoryItems* GetCraftingInventory() override { return &m_crafting; }

  // Player statistics: none here.
  short GetStatValue(int index) const override;
  bool GetStatRef(int index, const short** ref) override;
  bool ShouldSerializeMotives() const override { return false; }

  // Owned objects.
  bool CheckForOwnedObject(short id) const override;
  void AddOwnedObject(short id) override;
  void RemoveOwnedObject(short id) override;
  const std::vector<short>& GetOwnedObjects() const { return m_ownedObjects; }

  // The objects of the family's lot.
  bool CanCopyLotObjectsToInventory(int& count, int& fit) override;
  void CopyLotObjectsToInventory() override;
  void SellObject(cXObject* object) override;
  void AddMoneyForLotObjects() override;

  // Totals over the members and the player's dead.
  int GetCompletedWishesTotalCount() const override;
  int GetCompletedOpportunityTotalCount() const override;
  int GetCompletedLifetimeWishCount() const override;
  float GetCompletedLifetimeHappinessPointsTotalCount() const override;

 protected:
  // The record of each member that has one, in member order.
  std::vector<Neighbor*> MemberRecords() const;

 private:
  bool Flag(uint32_t bit) const { return (m_flags & bit) != 0; }
  void SetFlag(uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
  // Whether this is the player's selected family.
  bool IsSelectedFamily() const;

  BString2 m_name;
  int32_t m_number;
  int32_t m_houseNumber = 0;
  int32_t m_creationOrder = -1;
  int32_t m_funds = 0;
  int32_t m_petPoints = 0;
  int32_t m_houseValue = 0;
  int32_t m_friendCount = 0;
  uint8_t m_friendCountDirty = 1;
  uint32_t m_flags = 0;
  InventoryItems m_inventory;
  std::vector<FamilyMember> m_members;
  InventoryItems m_fridge;
  InventoryItems m_crafting;
  std::vector<short> m_ownedObjects;
  GameTime m_moveInTime;
};
