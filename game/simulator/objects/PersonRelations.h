// What the relationship primitive asks of the neighbourhood and its relationship manager. The
// persons layer answers through PrimitiveHooks::relations.
#pragma once

class Neighbor;

class PersonRelations {
 public:
  virtual ~PersonRelations() = default;
  // Neighborhood::FindNeighborByID; null for none.
  virtual Neighbor* FindNeighborByID(short id) = 0;
  // RelationshipManager::GetRelationship(a, b, create): whether a's relationship toward b exists
  // (made when create is set).
  virtual bool GetRelationship(Neighbor* a, Neighbor* b, bool create) = 0;
  // The long-term state of an existing relationship (LongTermRelationship::GetCurrentLTR).
  virtual int GetCurrentLTR(Neighbor* a, Neighbor* b) = 0;
  // Types 1 to 5 of an existing relationship: enemies, friends, romantic, exes, blood related.
  virtual bool IsRelationshipOfType(Neighbor* a, Neighbor* b, int type) = 0;
  // b is among the babies a is currently responsible for; a is parent of b; a is sibling of b.
  virtual bool IsCaregiverOf(Neighbor* a, Neighbor* b) = 0;
  virtual bool IsParentTo(Neighbor* a, Neighbor* b) = 0;
  virtual bool IsSiblingTo(Neighbor* a, Neighbor* b) = 0;
  // The liking of an existing relationship, and a change of it.
  virtual float GetLiking(Neighbor* a, Neighbor* b) = 0;
  virtual void UpdateLiking(Neighbor* a, Neighbor* b, float change) = 0;
  // Neighbor::CountRelationshipsOfType(type, false): how many relationships of the type (1 to 9)
  // the person's record has; without the persons layer, none.
  virtual int CountRelationshipsOfType(Neighbor* person, int type) {
    (void)person, (void)type;
    return 0;
  }
};
