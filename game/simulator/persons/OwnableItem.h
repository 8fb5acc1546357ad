// An object item that remembers who owns it: the persons of the object's relationship matrix with
// their ownership points, highest first.
//
// Payload: the object item's, then the s16 owner count and per owner { s16 person, s16 points }.
#pragma once

#include <vector>

#include "game/simulator/persons/ObjectItem.h"

class RelMatrix;

class OwnableItem : public ObjectItem {
 public:
  struct OwnerInfo {
    short person = 0;  // the key of the object's relationship matrix
    short points = 0;
  };

  OwnableItem() = default;
  // The object's item with every person whose matrix value is above 0 as an owner.
  explicit OwnableItem(cXObject* object);

  int GetCategory() const override { return kOwnableItem; }
  // The first owner's person; 0 when none.
  short GetOwnerID() const override;
  // The person's points; 0 when the person owns nothing.
  short GetOwnershipPoints(short person) const override;
  void DoStream(ReconBuffer* b, int version) override;
  cXObject* MakeObject(Neighbor* record, short n) override;
  void SetupOwnershipInfo(cXObject* object) override;
  void LoadItemInfo(cXObject* object, Neighbor* record, short n) override;

  // Inserts before the first owner with fewer points.
  void AddOwner(const OwnerInfo& info);
  const std::vector<OwnerInfo>& GetOwners() const { return m_owners; }

 private:
  std::vector<OwnerInfo> m_owners;
};
