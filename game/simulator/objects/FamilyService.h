// What a birth asks of the neighbourhood, its families and person records, the moods of those
// records, their wishes and the screens that announce it. The persons layer answers through
// PrimitiveHooks::families.
#pragma once

#include <cstdint>

class Neighbor;
class cXObject;

class FamilyService {
 public:
  virtual ~FamilyService() = default;
  // Neighborhood::AddToFamily: the record joins the family of the other record.
  virtual void AddToFamily(Neighbor* record, Neighbor* familyOf) = 0;
  // The record's mother (or father) description becomes a copy of the other record's person
  // description.
  virtual void CopyMotherDescription(Neighbor* baby, Neighbor* from) = 0;
  virtual void CopyFatherDescription(Neighbor* baby, Neighbor* from) = 0;
  // The person-data fields of a live person.
  virtual short GetPersonData(cXObject* person, int field) = 0;
  virtual void SetPersonData(cXObject* person, int field, short value) = 0;
  // MoodletManager::RemoveElement and AddElement (with its origin) on the record's moods.
  virtual void RemoveMoodlet(Neighbor* record, int32_t name) = 0;
  virtual void AddMoodlet(Neighbor* record, int32_t name, int32_t origin) = 0;
  // Neighbor::GetBabyBiologicalFatherGuid and GetPartnerGUID; Neighborhood::FindNeighborByGUID
  // (null for none); whether the record is male.
  virtual int32_t GetBabyBiologicalFatherGuid(Neighbor* record) = 0;
  virtual int32_t GetPartnerGUID(Neighbor* record) = 0;
  virtual Neighbor* FindNeighborByGUID(int32_t guid) = 0;
  virtual bool IsMale(Neighbor* record) = 0;
  // Neighbor::ManageBabyToChildTransition: the child record that follows the baby record.
  virtual Neighbor* ManageBabyToChildTransition(Neighbor* baby) = 0;
  // cXPerson::FlagNewFamilyMember of the record's live person.
  virtual void FlagNewFamilyMember(Neighbor* record) = 0;
  // The parent (sibling) relation of a to b.
  virtual void SetParentTo(Neighbor* parent, Neighbor* child) = 0;
  virtual void SetSiblingTo(Neighbor* sibling, Neighbor* child) = 0;
  virtual bool IsParentTo(Neighbor* parent, Neighbor* child) = 0;
  // Neighborhood::DeleteCharacter.
  virtual void DeleteCharacter(Neighbor* record) = 0;
  // Neighborhood::GetNextNeighborID (0 after the last) and the record of an ID (null for none).
  virtual short GetNextNeighborID(short current) = 0;
  virtual Neighbor* FindNeighborByID(short id) = 0;
  // WishesManager::NotifyJustBorn of the record's wishes.
  virtual void NotifyJustBorn(Neighbor* child) = 0;
  // The screens: UI::NewTrcTarget::ShowTutorialWindow(text, 1, no callback),
  // KBXTarget::SetNeighborToBeNamed and GameData::CustomUiMode.
  virtual void ShowTutorialWindow(const char* text) = 0;
  virtual void SetNeighborToBeNamed(Neighbor* child) = 0;
  virtual void CustomUiMode(int mode) = 0;
};
