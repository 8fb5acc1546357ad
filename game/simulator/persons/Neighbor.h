// The persistent record of one person of the town. Every person the neighbourhood knows has one,
// whether or not a live person exists for it on the loaded lot; it holds what must survive lot
// changes and saving: the 109 signed 16-bit person-data fields, the family ties, the inventory,
// what the person knows, the managers of motives, moodlets, mood, wishes, skills, social state,
// opportunities, careers and lifetime rewards, and the pregnancy and ageing bookkeeping.
// The record's save stream, ageing, pregnancy, romance and routines grow here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <set>
#include <vector>

#include "game/simulator/persons/FamilyRelationships.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/InventoryItems.h"

class AbstractLot;
struct BooksData;
class ENeighborhoodCustomChar;
class Family;
struct FoodResult;
struct IngredientToken;
class ObjSelector;
class ReconBuffer;
class RelMatrix;
class RuqTukDescription;
class cXObject;
class cXPerson;
namespace Simulation {
class CommodityManager;
class LifetimeRewardManager;
class WishesManager;
}  // namespace Simulation
namespace Simulation::Careers {
class CareerManager;
}
namespace Simulation::Mood {
class MoodManager;
}
namespace Simulation::Moodlets {
class MoodletManager;
}
namespace Simulation::Opportunities {
class OpportunityManager;
}
namespace Simulation::Skills {
class SkillManager;
}
namespace Simulation::Socializing {
class SocialManager;
}

namespace PersistentData {
// Indices of the person-data array read or written by constant.
enum ePersistentNeighborData {
  kAgeInDays = 37,
  kGender = 39,
  kFamilyNumber = 40,
  kFlags = 42,
  kCurrentLot = 43,
  kTukType = 44,
  kHouseNumber = 47,
  kPregnant = 64,
  kMaternityLeaveHours = 65,
  kGoingToHospital = 66,
  kInDetention = 67,
  kServiceNPCType = 72,
  kFirstRomance = 73,
  kAttractionToMales = 74,
  kAttractionToFemales = 75,
  kRestrictedLotID = 77,
  kRestrictedLotStatus = 78,
  kRabbitHole = 80,
  kMaximumAge = 93,
  kWeight = 94,
  kServiceNPCAssignedLot = 95,
  kBusy = 101,
  kDying = 107,
  kNumNeighborData = 109,
};
// Person kinds.
enum tTukType { kBaby = 0, kChild, kTeen, kYoungAdult, kAdult, kElder, kTukBuddy, kNoTukType };
enum tRestrictedLotStatus { kDismissed = 0, kActiveOnLot = 1 };
}  // namespace PersistentData

// The first of the carer's babies (a baby record whose commodities hold the kind), with that
// commodity's value; null for none.
Neighbor* FindBabyFromCommodity(const Neighbor* carer, unsigned kind, float& value);

// The moment a person of the age type is taken to have had its last birthday: now for a baby,
// else a random whole number of seconds up to a day less one hour before now.
GameTime InitTimeOfBirth(uint32_t ageType);

class Neighbor {
 public:
  // Person kinds (tTukType) and age-type bits; kAgeNone follows the elder.
  enum { kBaby = 0, kChild = 1, kTeen = 2, kYoungAdult = 3, kAdult = 4, kElder = 5, kTukBuddy = 6 };
  enum : uint32_t {
    kAgeBaby = 1,
    kAgeChild = 2,
    kAgeTeen = 4,
    kAgeYoungAdult = 8,
    kAgeAdult = 16,
    kAgeElder = 32,
    kAgeNone = 33
  };
  // Flag bits of index 42.
  enum : uint16_t {
    kFlagInvisible = 1,
    kFlagGreen = 2,
    kFlagGhost = 4,
    kFlagInMotiveFailure = 16,
    kFlagNeedsWishesShuffle = 32,
    kFlagJustCreated = 64,
    kFlagSleeping = 512
  };
  static constexpr int kInventorySlots = 25;
  // The lifetime happiness score a record made for a person starts with: the game-wide debug
  // option "start_with_lifetime_hapiness_point", installed with the debug-option record; without
  // the record a person starts with none.
  static float (*s_startingLifetimeHappiness)();
  static constexpr int kLatestPersDataVersion = 9;
  // The older numbering of person-data fields that behaviour data uses: 0 to 79.
  static constexpr int kNumOldPersonDataIndices = 80;

  struct BookData {
    int16_t progress = 0;
    uint8_t readOnce = 0;
  };

  // A record of the person kind, aged at the start of its age type, with its managers.
  // Until the record's stream gives a loaded record its managers, records made this way (loading
  // and tests) make them at once.
  explicit Neighbor(int tukType = kAdult);
  // The neighbourhood's record for a new or story-made person: the id and the object definition;
  // the managers come with InitializeManagers.
  Neighbor(short id, ObjSelector* selector);
  virtual ~Neighbor();
  Neighbor(const Neighbor&) = delete;
  Neighbor& operator=(const Neighbor&) = delete;

  // Creates each missing manager: commodity, mood, moodlet, opportunity, wishes, skill, career,
  // social, lifetime reward.
  void InitializeManagers();
  // Forgets the managers without destroying them.
  void ClearManagers();
  // Defaults of a newly made person.
  void InitDefaultValues();

  // The record's save stream in any mode: the person data (as many fields as the version held),
  // the identity, the managers' streams, the family ties, the inventory, what the person knows
  // and the ageing bookkeeping, each behind its version gate. After reading, an age outside the
  // person kind's range is mended.
  void DoStream(ReconBuffer* buffer, int version);
  // How many person-data fields a save of the version holds.
  static int GetPersonDataCountForVersion(int version);
  // The record's field for an old person-data index, -1 when the record has none (also outside
  // 0-79); the flag is not used.
  static int TranslasteToNewNeighborPersonDataIndex(int oldIndex, bool unused = false);
  static bool isValidNeighborPersonDataField(short oldIndex) {
    return TranslasteToNewNeighborPersonDataIndex(oldIndex) != -1;
  }
  static const int8_t sOldNeighborPersondataIndexArray[kNumOldPersonDataIndices];
  // Fills a creation-screen character from this record: person-data ranges 0-2, 4-6, 8-17,
  // 32-35, 37 and 48, the names, the description and the thumbnail of the selector.
  void SaveToCharacter(ENeighborhoodCustomChar& character);

  // The person-data array. An index outside 0-108 reads 0 and takes no writes. Writing index 37
  // (age) re-derives the person kind and age type, and moves the last age update when it changes.
  short GetNeighborPersonData(int index) const;
  void SetNeighborPersonData(int index, short value);
  short* GetNeighborPersonDataArray() { return m_personData; }
  void SetPersonDataVersion(int version) { m_personDataVersion = version; }
  int GetPersonDataVersion() const { return m_personDataVersion; }
  static int GetLatestPersDataVersion() { return kLatestPersDataVersion; }

  // Kinds and ages.
  int GetTukType() const { return m_personData[PersistentData::kTukType]; }
  // Stores the person kind and resets the live person's flammability.
  void SetTukType(int tukType);
  bool IsBaby() const { return GetTukType() == kBaby; }
  bool IsChild() const { return GetTukType() == kChild; }
  bool IsTeen() const { return GetTukType() == kTeen; }
  bool IsYoungAdult() const { return GetTukType() == kYoungAdult; }
  bool IsAdult() const { return GetTukType() == kAdult; }
  bool IsElder() const { return GetTukType() == kElder; }
  bool IsTukBuddy() const { return GetTukType() == kTukBuddy; }
  // The age type of the age in days (index 37) under the life-span setting.
  uint32_t GetAgeType() const;
  static uint32_t GetAgeType(unsigned days);
  bool IsChildOrBelow() const { return GetAgeType() <= kAgeChild; }
  bool IsTeenOrBelow() const { return GetAgeType() <= kAgeTeen; }
  bool IsAdultOrBelow() const { return GetAgeType() <= kAgeAdult; }
  bool IsChildOrAbove() const { return GetAgeType() >= kAgeChild; }
  bool IsTeenOrAbove() const { return GetAgeType() >= kAgeTeen; }
  bool IsYoungAdultOrAbove() const { return GetAgeType() >= kAgeYoungAdult; }
  // Young adults count as adults here.
  bool IsAdultOrAbove() const { return GetAgeType() >= kAgeYoungAdult; }
  bool IsMale() const { return m_personData[PersistentData::kGender] == 0; }
  static int GetTukTypeFromAgeType(uint32_t ageType);
  static int GetAgeTypeFromTukType(int tukType);
  // The effects of a new age type, when it differs from the current one.
  void ChangeAgeType(uint32_t ageType);
  GameTime GetLastAgeUpdate() const { return m_lastAgeUpdate; }
  void SetLastAgeUpdate(GameTime time) { m_lastAgeUpdate = time; }
  bool IsAgeInitialised() const { return m_ageInitialised != 0; }
  void SetAgeInitialised(bool on) { m_ageInitialised = on ? 1 : 0; }

  // Ageing, birthdays and death.
  // 1, 2, 4, 8, 16, 32 in turn; 33 after the elder and for anything else.
  static uint32_t GetNextAgeType(uint32_t ageType);
  // The first day of the age type and the first day of the next one (the maximum age for the
  // elder); -1 for type 33.
  static short GetStartingAge(uint32_t ageType);
  static short GetEndingAge(uint32_t ageType);
  // One ageing step from the live person's tick: whole days since the last step, into at most one
  // new age type per step.
  void UpdateAge();
  // The record's part of midnight: the pension, the traits' midnight chances and the countdown to
  // the next age type sent to the family.
  void DayPassed();
  // The baby's record is replaced by a new child record, which is returned; null (nothing
  // changed) when no new record can be made.
  Neighbor* ManageBabyToChildTransition();
  void ManageTeenToYoungAdultTransition();
  void ShowAgedUpTutorial(uint32_t ageType);
  // Answers of the aged-up tutorials, for the record the last tutorial was shown for.
  static void TutorialAgedUpCallback(int answer);
  static void TutorialAgedUpTraitsCallback(int answer);
  // The wishes are updated only for the player's selected person.
  void UpdateWishes();
  void SetLifetimeHappinessScore(float value);
  void OnDeath();
  // The live person, when it is a person.
  cXPerson* GetLivePerson() const;
  // The player's selected person is this record.
  bool IsSelectedPerson() const;
  // This record belongs to the player's selected family.
  bool IsInPlayerHousehold() const;

  // Flags of index 42; each setter changes only its own bit.
  // Ghosts get no moodlets. (Virtual for the needs tests, which set the answer directly.)
  virtual bool IsGhost() const { return Flag(kFlagGhost); }
  void SetIsGhost(bool on);
  bool IsGreen() const { return Flag(kFlagGreen); }
  bool IsInvisible() const { return Flag(kFlagInvisible); }
  bool IsInMotiveFailure() const { return Flag(kFlagInMotiveFailure); }
  bool NeedsWishesShuffle() const { return Flag(kFlagNeedsWishesShuffle); }
  void SetNeedsWishesShuffle(bool on) { SetFlag(kFlagNeedsWishesShuffle, on); }
  bool IsJustCreated() const { return Flag(kFlagJustCreated); }
  void SetJustCreated(bool on) { SetFlag(kFlagJustCreated, on); }
  bool IsSleeping() const { return Flag(kFlagSleeping); }
  // Also sets the busy field (101): 1 while sleeping, 0 otherwise.
  void SetIsSleeping(bool on);
  bool IsInRabbitHole() const { return m_personData[PersistentData::kRabbitHole] != 0; }
  virtual bool IsPregnant() const { return m_personData[PersistentData::kPregnant] == 1; }
  bool IsOnMaternityLeave() const { return m_personData[PersistentData::kMaternityLeaveHours] > 0; }
  bool IsFat() const { return m_personData[PersistentData::kWeight] >= 50; }

  // Service persons and lots.
  void SetServiceNPCType(int type);
  int GetServiceNPCType() const { return m_personData[PersistentData::kServiceNPCType]; }
  bool IsServiceNPC() const { return GetServiceNPCType() != 0; }
  bool IsActiveServiceNPC() const {
    return IsServiceNPC() && GetRestrictedLotStatus() == PersistentData::kActiveOnLot;
  }
  bool IsDismissedServiceNPC() const {
    return IsServiceNPC() && GetRestrictedLotStatus() == PersistentData::kDismissed;
  }
  short GetServiceNPCAssignedLotID() const {
    return m_personData[PersistentData::kServiceNPCAssignedLot];
  }
  void SetServiceNPCAssignedLotID(short lot) {
    m_personData[PersistentData::kServiceNPCAssignedLot] = lot;
  }
  void RestrictToLot(short lot, short status);
  short GetRestrictedLotID() const { return m_personData[PersistentData::kRestrictedLotID]; }
  short GetRestrictedLotStatus() const {
    return m_personData[PersistentData::kRestrictedLotStatus];
  }
  void SetRestrictedLotStatus(short status) {
    m_personData[PersistentData::kRestrictedLotStatus] = status;
  }
  bool IsAVisitor() const;
  bool IsAVisitorToLot(short lot) const { return IsAVisitor() && GetRestrictedLotID() == lot; }
  // The live person may burn unless it is a service person, a child or below, or pregnant.
  void ResetFlammability();

  // Traits.
  bool HasTrait(uint32_t trait) const;
  void GetTraits(std::vector<uint32_t>& out) const;
  void CopyTraitsFromTraitList(const std::vector<uint32_t>& traits);
  // The record takes the description's traits, its lifetime wish, the age of its life stage (as
  // the description gives it) and the life span's maximum age.
  void CopyDataFromTukDescription(RuqTukDescription* description);

  // Plain fields.
  short GetID() const { return m_id; }
  void SetID(short id) { m_id = id; }
  int32_t GetGUID() const { return m_guid; }
  void SetGUID(int32_t guid) { m_guid = guid; }
  short GetFriendCount();
  ObjSelector* GetSelector() const { return m_selector; }
  void SetSelector(ObjSelector* selector) { m_selector = selector; }
  // The selector's short file name the record keeps: at most this many characters.
  static constexpr int kShortFileNameLength = 64;
  const std::string& GetShortFileName() const { return m_shortFileName; }
  void SetShortFileName(const std::string& name) { m_shortFileName = name; }
  int32_t GetPersistentWord() const { return m_persistentWord; }
  void SetPersistentWord(int32_t word) { m_persistentWord = word; }
  // The live person, or null while the person is not on the lot.
  cXObject* GetPersonObject() const { return m_person; }
  void SetPersonObject(cXObject* person) { m_person = person; }
  cXObject* GetPerson() const { return m_person; }
  void SetPerson(cXObject* person) { m_person = person; }
  Family* GetFamily() const { return m_family; }
  void SetFamily(Family* family) { m_family = family; }
  RelMatrix* GetRelations() const { return m_relations.get(); }
  InventoryItems& GetInventory() { return m_inventory; }
  std::vector<int16_t>& KnownRecipes() { return m_knownRecipes; }
  std::map<int16_t, BookData>& Books() { return m_books; }
  std::vector<int16_t>& KnownCompositions() { return m_knownCompositions; }

  // The owned managers.
  Simulation::CommodityManager* GetCommodityManager() const { return m_commodities.get(); }
  Simulation::Mood::MoodManager* GetMoodManager() const { return m_mood.get(); }
  Simulation::Moodlets::MoodletManager* GetMoodletManager() const { return m_moodlets.get(); }
  Simulation::WishesManager* GetWishesManager() const { return m_wishes.get(); }
  Simulation::Skills::SkillManager* GetSkillManager() const { return m_skills.get(); }
  Simulation::Socializing::SocialManager* GetSocialManager() const { return m_social.get(); }
  Simulation::Opportunities::OpportunityManager* GetOpportunityManager() const {
    return m_opportunities.get();
  }
  Simulation::Careers::CareerManager* GetCareerManager() const { return m_career.get(); }
  Simulation::LifetimeRewardManager* GetLifetimeRewardManager() const {
    return m_lifetimeRewards.get();
  }

  // Family ties.
  int32_t GetMotherGUID() const { return m_familyTies.mother; }
  int32_t GetFatherGUID() const { return m_familyTies.father; }
  int32_t GetPartnerGUID() const { return m_familyTies.partner; }
  void SetMotherGUID(int32_t guid) { m_familyTies.mother = guid; }
  void SetFatherGUID(int32_t guid) { m_familyTies.father = guid; }
  void SetPartnerGUID(int32_t guid) { m_familyTies.partner = guid; }
  const std::set<int32_t>& GetChildrenGUIDs() const { return m_familyTies.children; }
  const std::set<int32_t>& GetSiblingsGUIDs() const { return m_familyTies.siblings; }
  std::set<int32_t>& ChildrenGUIDs() { return m_familyTies.children; }
  std::set<int32_t>& SiblingsGUIDs() { return m_familyTies.siblings; }
  // Replace the owned parent descriptions, destroying the previous ones.
  void SetMotherDescription(RuqTukDescription* description);
  void SetFatherDescription(RuqTukDescription* description);
  RuqTukDescription* GetMotherDescription() const { return m_motherDescription.get(); }
  RuqTukDescription* GetFatherDescription() const { return m_fatherDescription.get(); }
  int32_t GetBabyBiologicalFatherGuid() const { return m_babyFather; }
  void SetBabyBiologicalFatherGuid(int32_t guid) { m_babyFather = guid; }
  std::set<int32_t>& BabiesUnderCare() { return m_babiesUnderCare; }
  const std::set<int32_t>& GetBabiesUnderCare() const { return m_babiesUnderCare; }
  const FamilyRelationships& GetFamilyRelationships() const { return m_familyTies; }
  FamilyRelationships& GetFamilyRelationships() { return m_familyTies; }
  // This record is other's mother or father (a record without GUID is nobody's parent); other is
  // among this record's siblings; either, or other is a parent of this record. False for a null
  // other.
  bool IsParentTo(const Neighbor* other) const {
    return other != nullptr && m_guid != 0 &&
           (other->GetMotherGUID() == m_guid || other->GetFatherGUID() == m_guid);
  }
  bool IsSiblingTo(const Neighbor* other) const {
    return other != nullptr && m_familyTies.siblings.count(other->GetGUID()) != 0;
  }
  bool IsBloodRelated(const Neighbor* other) const {
    return IsSiblingTo(other) || IsParentTo(other) || (other != nullptr && other->IsParentTo(this));
  }

  // Family ties, partners and romance.
  void SetParentTo(Neighbor* child);
  void SetSiblingTo(Neighbor* sibling);
  void AddChildGUID(int32_t guid) { m_familyTies.children.insert(guid); }
  void AddSiblingGUID(int32_t guid) { m_familyTies.siblings.insert(guid); }
  void RemoveAllRelationships();
  void ResetFamilyRelationships() { m_familyTies.Reset(); }
  int GetNumberOfChildren() const { return static_cast<int>(m_familyTies.children.size()); }
  bool IsSingleParent() const;
  void AddTopicToParent(int topic);
  void SetPartner(Neighbor* other);
  void ClearPartner();
  bool IsEngagedTo(Neighbor* other);
  bool IsMarriedTo(Neighbor* other);
  bool IsEngaged();
  bool IsMarried();
  bool CanGetEngagedWith(Neighbor* other);
  bool CanGetMarriedWith(Neighbor* other, bool atParty);
  void SetFirstRomance(Neighbor* other);
  bool HadFirstRomance() const { return m_personData[PersistentData::kFirstRomance] == 1; }
  bool CanHaveRomanceWith(const Neighbor* other) const;
  bool CanHaveAutonomousRomance(const Neighbor* other) const;
  // 74 (males) or 75 (females).
  int GetGenderPreference() const;
  bool IsPreferedGender(bool male) const;
  void IncreaseGenderPreference(bool towardsMale);
  bool CanAutonomouslyBeRomanticWithGender(bool male) const;
  bool NotOpposedToRomanceWithGender(bool male) const;
  bool CheckAutonomousGenderPreference(const Neighbor* other) const;
  bool LivesInSameHome(const Neighbor* other) const;
  bool CanMoveInWith(const Neighbor* other) const;
  bool MoveInWith(Neighbor* other, int& movedKids);
  bool IsVisitingAtTargetHome(const Neighbor* other) const;

  // Pregnancy and babies under care.
  bool MakePregnant(int fatherGUID);
  void UpdatePregnancy();
  void UpdatePregnancyHourly(int hours);
  int32_t GetTimeSinceConception() const;
  bool ShouldWearPregnancyClothes() const;
  bool ShouldUsePregnantWalk() const;
  void WearRandomPregnancyClothes();
  void SetPregnancyMorphValue(float value);
  int32_t GetConceptionTime() const { return m_conceptionTime; }
  void SetConceptionTime(int32_t seconds) { m_conceptionTime = seconds; }
  int32_t GetPregnancyHourMark() const { return m_pregnancyHourMark; }
  int32_t GetPregnancyMinuteMark() const { return m_pregnancyMinuteMark; }
  void SetPregnancyMarks(int32_t hours, int32_t minutes) {
    m_pregnancyHourMark = hours;
    m_pregnancyMinuteMark = minutes;
  }
  float GetPregnancyMorphValue() const { return m_pregnancyMorph; }
  int GetPregnancyClothesChanges() const { return m_pregnancyClothesChanges; }
  void AddBabyUnderCare(Neighbor* baby);
  void RemoveBabyUnderCare(Neighbor* baby);
  void ClearBabiesUnderCare();
  void GetBabiesIAmCurrentlyResponsibleFor(std::vector<Neighbor*>& out) const;
  bool IsToddlerDependingOnMe(bool skipHeld, bool excludeSelf) const;
  bool PutInCareholderArms() { return true; }

  float GetLifetimeHappinessScore() const { return m_lifetimeHappiness; }
  // Relationship levels and counts, from the record's relation matrix.
  static int CalculateRelationshipLevel(int value, int memory);
  int CalculateRelationshipLevel(const Neighbor* other) const;
  static bool RelCountsAsRel(int level, int type);
  int CountRelationshipsOfType(int type, bool charactersOnly) const;
  void RecalculateRelationshipData();
  bool GetRelationshipById(int id, int& value) const;
  static int sRelationshipLevelMin[10];
  static int sRelationshipLevelMax[10];
  static int sCrushMemoryThreshold;
  static int sLoverMemoryThreshold;
  static bool sRelationshipLevelsGathered;
  // The bounds from the behaviour constants of the global namespace's table 306 (at least 20
  // values): level L from 1 to 9 has min = value 2(L-1) and max = value 2(L-1)+1, the crush and
  // lover memory thresholds are values 18 and 19, and the bounds of levels 7 and 8 are swapped.
  // The first classification gathers them from the global namespace's table 306.
  static void GatherRelationshipLevelValues(const short* constants, int count);
  float GetLifetimeHappiness() const { return m_lifetimeHappiness; }
  void AddLifetimeHappiness(float amount) { m_lifetimeHappiness += amount; }

  // Knowledge, possessions and daily routines.
  // Recipes (cooking skill): rows of "FoodResult".
  void AddRecipe(short id);
  void RemoveRecipe(short id);
  bool HasRecipe(short id) const;
  int GetNumberOfKnownRecipes() const { return static_cast<int>(m_knownRecipes.size()); }
  static const FoodResult* GetRecipeData(short id);
  static int GetMaxNumberOfRecipe();
  bool HasLearnedAllRecipes() const;
  bool GetRecipeForOtherTukToLearn(const Neighbor* other, short& id) const;
  bool HasRecipeForOtherTukToLearn(const Neighbor* other) const;
  void UpdateRecipeKnowledge();
  // Compositions (composing skill), named by their ID in "CompositionsData".
  bool KnowsComposition(int id) const;
  void AddComposition(int id);
  void UpdateCompositionKnowledge();
  // Books by book ID (the "BooksData" row index).
  short GetBookProgress(short id) const;
  void SetBookProgress(short id, short progress);
  bool HasReadOnce(short id) const;
  void SetReadOnce(short id);
  bool IsReadSkillBook(short id) const;
  // The number of skill books of "BooksData", counted once (again while it is 0).
  static int GetNbSkillBookAvailable();
  static void ResetNbSkillBookAvailable();
  // Buying, selling and moving items.
  InventoryItems* GetFamilyInventory() const;
  bool BuyBook(const BooksData* row, int price);
  bool BuyIngredient(const IngredientToken* token, int count, int price, eToken_Quality quality);
  bool BuySupermarketExtraItem(int objectKind, int price, int unused);
  void SellInventoryItemByInstanceID(short id);
  void SellIngredient(const InventoryItem* item);
  bool TakeOutIngredientFromFridge(short id, int count, eToken_Quality quality);
  bool PutIngredientIntoFridge(const InventoryItem* item, short id, eToken_Quality quality);
  // Books between the person's inventory and a bookshelf object's (by the item's instance ID).
  bool TakeOutBookFromBookshelf(short objectID, short instanceID);
  bool PutBookIntoBookshelf(short objectID, short instanceID);
  // Queues the live person's own interaction 27 that puts the item at the index in its hand.
  bool SpawnInventoryItemInHand(int index);
  // Sight: the other's live person, an object, a child in the person's room.
  bool CanSeeTuk(const Neighbor* other) const;
  bool CanSeeObject(const cXObject* object) const;
  bool IsInSameRoomWithAChild() const;
  void OnStartSwimming();
  // Drinking alone at a rabbit hole's bar: result 0 nothing, 1 a known person was met, 2 a
  // stranger flirted with, 3 a stranger befriended; personId the other's live object ID.
  void SocializeWhileDrinkingAlone(short& result, short& personId);
  // The live person's lot holds furniture of the group.
  bool PossessObjectCategory(short group) const;
  // Interests, traits at midnight and milestones.
  void ResetInterests();
  void UpdateTraitAtMidnight(uint32_t kind);
  void IncreaseNbTimeMarried();
  short GetNbTimeMarried() const { return m_personData[99]; }
  void AddKiteSurfMilage(short distance);
  short GetNbKiteSurfMilage() const { return m_personData[100]; }
  // Curfew of children and teens (hours; both 0 for others).
  int GetCurfewStartTime() const;
  int GetCurfewEndTime() const;
  bool IsTimeViolatingCurfew(int hour) const;
  bool IsAboutToViolateCurfew() const;
  bool IsViolatingCurfew(const AbstractLot* lot) const;
  void ApplyCurfew();

  // The person's situation as the needs read it.
  // Asleep is the record's sleeping flag, at work its career's at-work state, at home the live
  // person's being home (false without a live person).
  virtual bool IsAsleep() const { return IsSleeping(); }
  virtual bool IsAtWork() const;
  virtual bool IsAtHome() const;
  virtual bool ShouldDecayHungerAndBladderFasterForPregnancy() const;
  // Whether the person has an active instance of the moodlet now.
  virtual bool HasMoodlet(int moodletName) const;

 private:
  bool Flag(uint16_t bit) const {
    return (static_cast<uint16_t>(m_personData[PersistentData::kFlags]) & bit) != 0;
  }
  void SetFlag(uint16_t bit, bool on);
  // What both constructors set up.
  void SetUpRecord();

  std::vector<int16_t> m_knownRecipes;
  std::map<int16_t, BookData> m_books;
  std::vector<int16_t> m_knownCompositions;
  InventoryItems m_inventory;
  std::unique_ptr<Simulation::Moodlets::MoodletManager> m_moodlets;
  std::unique_ptr<Simulation::Mood::MoodManager> m_mood;
  std::unique_ptr<Simulation::WishesManager> m_wishes;
  std::unique_ptr<Simulation::Skills::SkillManager> m_skills;
  std::unique_ptr<Simulation::Socializing::SocialManager> m_social;
  std::unique_ptr<Simulation::Opportunities::OpportunityManager> m_opportunities;
  std::unique_ptr<Simulation::Careers::CareerManager> m_career;
  std::unique_ptr<Simulation::CommodityManager> m_commodities;
  FamilyRelationships m_familyTies;
  Family* m_family = nullptr;
  int32_t m_personDataVersion = 0;
  // The (id, selector) constructor starts it at s_startingLifetimeHappiness.
  float m_lifetimeHappiness = 0.0f;
  short m_id = 0;
  int32_t m_guid = 0;
  ObjSelector* m_selector = nullptr;
  std::unique_ptr<RelMatrix> m_relations;
  int32_t m_persistentWord = 0;
  cXObject* m_person = nullptr;
  short m_friendCount = 0;
  short m_level2Count = 0;
  int32_t m_conceptionTime = 0;
  int32_t m_pregnancyHourMark = 0;
  int32_t m_pregnancyMinuteMark = 0;
  uint8_t m_relationshipCountsStale = 0;
  std::string m_shortFileName;
  short m_personData[PersistentData::kNumNeighborData] = {};
  std::set<int32_t> m_babiesUnderCare;
  float m_pregnancyMorph = 0.0f;
  int m_pregnancyClothesChanges = 0;
  int32_t m_babyFather = 0;
  std::unique_ptr<RuqTukDescription> m_motherDescription;
  std::unique_ptr<RuqTukDescription> m_fatherDescription;
  uint8_t m_ageInitialised = 0;
  GameTime m_lastAgeUpdate;
  std::unique_ptr<Simulation::LifetimeRewardManager> m_lifetimeRewards;
};
