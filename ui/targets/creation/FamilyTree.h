// The small family tree behind the relations screen: one FamilyNode per person of the household,
// with father, mother and partner links and two shared lists. A couple and their children point to
// one children list, and each child's siblings list is that same list (a node is a member of its
// own siblings list), so making two persons siblings or giving a person a parent keeps the whole
// household consistent. Every change is made relative to the current node (the highlighted
// person); the tree owns the lists it makes, the screen owns the nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/ruq/RuqUtils.h"

namespace UI {

class FamilyList;

struct FamilyNode {
  // The person's position in the screen's list (the family slot), 0 to 5.
  int32_t identifier = 0;
  // The household member this node stands for (the relation editor lists only members with a
  // record and a thumbnail, so positions and member indices can differ); -1 for none.
  int32_t memberIndex = -1;
  const unsigned short* firstName = nullptr;
  const unsigned short* lastName = nullptr;
  Character::eSpecies species = Character::kSpeciesNone;
  // The age bits of the description; a larger value is older.
  uint32_t ageFlags = 0;
  FamilyNode* father = nullptr;
  FamilyNode* mother = nullptr;
  FamilyNode* partner = nullptr;
  FamilyList* siblings = nullptr;
  FamilyList* children = nullptr;

  bool CanBeFather() const { return species == Character::kAdultMale || species == Character::kElderMale; }
  bool CanBeMother() const { return species == Character::kAdultFemale || species == Character::kElderFemale; }
  bool CanBeParent() const { return CanBeFather() || CanBeMother(); }
  bool CanBePartner() const { return CanBeParent(); }
  bool IsMale() const { return species < Character::kAdultFemale; }
};

// An ordered list of node pointers, at most one per identifier. It never owns its nodes.
class FamilyList {
 public:
  using const_iterator = std::vector<FamilyNode*>::const_iterator;

  bool Add(FamilyNode* node);
  bool Remove(int32_t identifier);
  FamilyNode* FindFamilyNode(int32_t identifier) const;
  bool IsFamilyNodeExist(int32_t identifier) const { return FindFamilyNode(identifier) != nullptr; }
  FamilyNode* GetNthNode(size_t n) const { return n < m_nodes.size() ? m_nodes[n] : nullptr; }
  size_t Size() const { return m_nodes.size(); }
  bool Empty() const { return m_nodes.empty(); }
  const_iterator Begin() const { return m_nodes.begin(); }
  const_iterator End() const { return m_nodes.end(); }
  void Clear() { m_nodes.clear(); }
  // A copy of the members, for walks that change the list.
  std::vector<FamilyNode*> Members() const { return m_nodes; }

 private:
  std::vector<FamilyNode*> m_nodes;
};

// True when the node has the identifier.
struct CompareIdentifier {
  int32_t identifier;
  bool operator()(const FamilyNode* node) const { return node != nullptr && node->identifier == identifier; }
};

class FamilyTree {
 public:
  enum eParentType : int32_t { kFather = 0, kMother = 1 };
  // What the removals of one operation may do and whom they must spare.
  struct stFamilyTreeStatus {
    static constexpr uint32_t kRemoveOnlyThatChild = 1u << 0;
    static constexpr uint32_t kDetachFromSiblings = 1u << 1;
    static constexpr uint32_t kClearBothParents = 1u << 2;
    static constexpr uint32_t kKeepPartners = 1u << 3;
    static constexpr uint32_t kKeepParents = 1u << 4;
    uint32_t bits = 0;
    FamilyNode* partnerA = nullptr;
    FamilyNode* partnerB = nullptr;
    FamilyNode* parentA = nullptr;
    FamilyNode* parentB = nullptr;
    void Reset() { *this = stFamilyTreeStatus(); }
  };

  FamilyTree() = default;
  ~FamilyTree() { DestroyAllFamilyList(); }
  FamilyTree(const FamilyTree&) = delete;
  FamilyTree& operator=(const FamilyTree&) = delete;

  void SetCurrentNode(FamilyNode* node) {
    if (node != nullptr) m_current = node;
  }
  FamilyNode* GetCurrentNode() const { return m_current; }
  // For a screen that destroys its nodes.
  void ClearCurrentNode() { m_current = nullptr; }
  FamilyList* CreateNewFamilyList();
  void DestroyAllFamilyList();
  const stFamilyTreeStatus& GetStatus() const { return m_status; }

  // Relations of the current node with `node`.
  bool AddPartner(FamilyNode* node);
  bool AddParent(FamilyNode* node);
  bool AddChild(FamilyNode* node);
  bool AddSibling(FamilyNode* node);
  bool RemoveParent(FamilyNode* node);
  bool RemoveChild(FamilyNode* node);
  bool RemovePartner(FamilyNode* node);
  bool RemoveSibling(FamilyNode* node);

  // The parent type a node can take, and the other one; false for a child or teen.
  static bool GetParentType(const FamilyNode* node, eParentType& type, eParentType& other);
  static FamilyNode* GetParent(const FamilyNode* child, eParentType type) {
    return child == nullptr ? nullptr : (type == kFather ? child->father : child->mother);
  }

 private:
  bool SetupParent(FamilyNode* parent, FamilyNode* child);
  bool SetupChild(FamilyNode* parent, FamilyNode* child);
  void SetupSiblings(FamilyList* list, eParentType typeA, FamilyNode* a, eParentType typeB, FamilyNode* b);
  void SetParent(FamilyNode* child, FamilyNode* parent, eParentType type);
  bool ResetParent(FamilyNode* parent, FamilyNode* child);
  void ResetChild(FamilyNode* parent, FamilyNode* child);
  bool ResetParentsOfChild(FamilyNode* parent, FamilyNode* child);
  void ResetPartner(FamilyNode* a, FamilyNode* b);
  void ResetSibling(FamilyNode* a, FamilyNode* b);
  void RemovePrevParent(FamilyNode* child, eParentType type);
  void RemovePrevChildren(FamilyNode* parent);
  void RemovePrevRelations(FamilyNode* a, FamilyNode* b);
  void RemovePrevRelations(const FamilyList* list, FamilyNode* b);
  void RemoveAllPreviousRelations(FamilyNode* a, FamilyNode* b);
  void RemoveAllRelativesPreviousRelations(FamilyNode* a, FamilyNode* b);
  void RemoveEachOtherPreviousRelations(FamilyNode* a, FamilyNode* b);
  void SetPartnersToKeep(FamilyNode* a, FamilyNode* b);
  void SetParentsToKeep(FamilyNode* a, FamilyNode* b);
  bool IsPartnerToKeep(const FamilyNode* node) const;
  bool IsParentToKeep(const FamilyNode* node) const;

  FamilyNode* m_current = nullptr;
  std::vector<std::unique_ptr<FamilyList>> m_lists;
  stFamilyTreeStatus m_status;
};

}  // namespace UI
