/*
 * Links people as partners, parents, children and siblings around the current node. A parent's
 * children and those children's siblings are meant to be one shared list, owned by the tree, so a
 * change to it shows on both sides. The public operations first reset the status, then check their
 * nodes. The adding ones undo relations that would clash before they link, and the removing ones
 * set status bits that tell the reset helpers how far to go. Nodes are only pointed to here and
 * are not freed.
 */
#include "ui/targets/creation/FamilyTree.h"

#include <algorithm>

namespace UI {

// ---- FamilyList ----

bool FamilyList::Add(FamilyNode* node) {
  // Duplicates are judged by identifier, not by address. Callers rely on this refusal when they
  // add a node that may already be in the list.
  if (node == nullptr || IsFamilyNodeExist(node->identifier)) return false;
  m_nodes.push_back(node);
  return true;
}

bool FamilyList::Remove(int32_t identifier) {
  const auto it = std::find_if(m_nodes.begin(), m_nodes.end(), CompareIdentifier{identifier});
  if (it == m_nodes.end()) return false;
  m_nodes.erase(it);
  return true;
}

FamilyNode* FamilyList::FindFamilyNode(int32_t identifier) const {
  const auto it = std::find_if(m_nodes.begin(), m_nodes.end(), CompareIdentifier{identifier});
  return it == m_nodes.end() ? nullptr : *it;
}

// ---- FamilyTree: lists and status ----

FamilyList* FamilyTree::CreateNewFamilyList() {
  // The tree owns the list and the returned pointer is a plain reference to it. Its address stays
  // the same when m_lists grows, since the vector holds pointers to the lists.
  m_lists.push_back(std::make_unique<FamilyList>());
  return m_lists.back().get();
}

// The nodes' children and siblings pointers are not cleared here, so they must not be followed
// afterwards until they are set again.
void FamilyTree::DestroyAllFamilyList() { m_lists.clear(); }

void FamilyTree::SetPartnersToKeep(FamilyNode* a, FamilyNode* b) {
  // A kept partner is passed over by RemovePrevParent. Either pointer may be null, as when a child
  // has no second parent yet; the query never matches null.
  m_status.bits |= stFamilyTreeStatus::kKeepPartners;
  m_status.partnerA = a;
  m_status.partnerB = b;
}

void FamilyTree::SetParentsToKeep(FamilyNode* a, FamilyNode* b) {
  m_status.bits |= stFamilyTreeStatus::kKeepParents;
  m_status.parentA = a;
  m_status.parentB = b;
}

bool FamilyTree::IsPartnerToKeep(const FamilyNode* node) const {
  return (m_status.bits & stFamilyTreeStatus::kKeepPartners) != 0 && node != nullptr &&
         (node == m_status.partnerA || node == m_status.partnerB);
}

bool FamilyTree::IsParentToKeep(const FamilyNode* node) const {
  return (m_status.bits & stFamilyTreeStatus::kKeepParents) != 0 && node != nullptr &&
         (node == m_status.parentA || node == m_status.parentB);
}

bool FamilyTree::GetParentType(const FamilyNode* node, eParentType& type, eParentType& other) {
  if (node == nullptr) return false;
  // Father is tried first. When the node can be neither, both outputs stay unset, so callers must
  // check the result before using them.
  if (node->CanBeFather()) {
    type = kFather;
    other = kMother;
    return true;
  }
  if (node->CanBeMother()) {
    type = kMother;
    other = kFather;
    return true;
  }
  return false;
}

// ---- Public operations ----

bool FamilyTree::AddPartner(FamilyNode* node) {
  m_status.Reset();
  FamilyNode* current = m_current;
  if (current == nullptr || node == nullptr || !node->CanBePartner()) return false;
  // Protects the couple's own children: if the two already share a child, the clean-up below would
  // otherwise strip one of them from it as a parent.
  SetParentsToKeep(current, node);
  RemoveAllPreviousRelations(current, node);
  // Former partners are released before the new link is made. With A-B and C-D, joining A and C
  // leaves B and D without a partner.
  if (node->partner != nullptr) node->partner->partner = nullptr;
  if (current->partner != nullptr) current->partner->partner = nullptr;
  current->partner = node;
  node->partner = current;
  return true;
}

bool FamilyTree::AddParent(FamilyNode* node) {
  m_status.Reset();
  if (m_current == nullptr || node == nullptr) return false;
  // The order matters: SetupParent gives the parent a children list, and SetupChild then uses that
  // list for a child that has no siblings yet.
  return SetupParent(node, m_current) && SetupChild(node, m_current);
}

bool FamilyTree::AddChild(FamilyNode* node) {
  m_status.Reset();
  if (m_current == nullptr || node == nullptr || !m_current->CanBeParent()) return false;
  return SetupParent(m_current, node) && SetupChild(m_current, node);
}

bool FamilyTree::AddSibling(FamilyNode* node) {
  m_status.Reset();
  FamilyNode* current = m_current;
  if (current == nullptr || node == nullptr || current == node) return false;
  // When both have a list, the node leaves its own alone and drops its parents; the two sibling
  // groups are not merged, and its former siblings stay together.
  if (current->siblings != nullptr && node->siblings != nullptr) {
    node->father = nullptr;
    node->mother = nullptr;
    node->siblings->Remove(node->identifier);
    node->siblings = nullptr;
  }
  RemoveAllPreviousRelations(current, node);
  // An existing list is reused, so the one without siblings joins the other's group. If A is alone
  // and C is in {C, D}, the result is {C, D, A}.
  FamilyList* list = current->siblings != nullptr ? current->siblings
                     : node->siblings != nullptr  ? node->siblings
                                                  : CreateNewFamilyList();
  current->siblings = list;
  node->siblings = list;
  list->Add(current);
  list->Add(node);
  // The current node's parents win and the node's fill the gaps. If A has no father and C has F,
  // then F becomes the father of the whole group.
  FamilyNode* father = current->father != nullptr ? current->father : node->father;
  FamilyNode* mother = current->mother != nullptr ? current->mother : node->mother;
  SetupSiblings(list, kFather, father, kMother, mother);
  return true;
}

bool FamilyTree::RemoveParent(FamilyNode* node) {
  m_status.Reset();
  if (m_current == nullptr || node == nullptr) return false;
  // With this bit off, ResetParent drops the parent's whole children list. Together with the
  // sibling bit set below, the parent is removed from all brothers and sisters, not just from the
  // current node.
  m_status.bits &= ~stFamilyTreeStatus::kRemoveOnlyThatChild;
  if (!ResetParent(node, m_current)) return false;
  m_status.bits |= stFamilyTreeStatus::kDetachFromSiblings;
  ResetChild(node, m_current);
  return true;
}

bool FamilyTree::RemoveChild(FamilyNode* node) {
  m_status.Reset();
  if (m_current == nullptr || node == nullptr) return false;
  // Here just one child leaves the shared list; its brothers and sisters keep their parents.
  m_status.bits |= stFamilyTreeStatus::kRemoveOnlyThatChild;
  if (!ResetParent(m_current, node)) return false;
  // The child has left the list that the other parent shares too, so both of its parent links are
  // cleared.
  m_status.bits |= stFamilyTreeStatus::kClearBothParents;
  ResetChild(m_current, node);
  return true;
}

bool FamilyTree::RemovePartner(FamilyNode* node) {
  m_status.Reset();
  if (m_current == nullptr || node == nullptr) return false;
  // Only the partner links go; children keep both parents. The result is true even if the two were
  // not partners.
  ResetPartner(m_current, node);
  return true;
}

bool FamilyTree::RemoveSibling(FamilyNode* node) {
  m_status.Reset();
  if (m_current == nullptr || node == nullptr) return false;
  node->father = nullptr;
  node->mother = nullptr;
  // A list of the node's own is left here and the list shared with the current node two lines
  // below. Since that one is also the parents' children list, the node disappears there as well.
  if (node->siblings != nullptr && node->siblings != m_current->siblings) node->siblings->Remove(node->identifier);
  node->siblings = nullptr;
  if (m_current->siblings != nullptr) m_current->siblings->Remove(node->identifier);
  return true;
}

// ---- Building blocks ----

bool FamilyTree::SetupParent(FamilyNode* parent, FamilyNode* child) {
  eParentType type, other;
  if (parent == nullptr || child == nullptr || !GetParentType(parent, type, other)) return false;
  FamilyNode* coParent = GetParent(child, other);
  // Shields the new parent and the child's other parent, so the clean-up that follows does not
  // separate the child from either.
  SetPartnersToKeep(parent, coParent);
  RemoveEachOtherPreviousRelations(parent, child);
  RemoveAllRelativesPreviousRelations(parent, coParent);
  // A parent who already has children takes the child into that list, after the child has left any
  // earlier parent of the same kind.
  if (parent->children != nullptr) {
    RemovePrevParent(child, type);
    const FamilyNode* first = parent->children->GetNthNode(0);
    if (coParent != nullptr && first != nullptr && GetParent(first, other) != nullptr) RemovePrevParent(child, other);
    if (parent->children != nullptr) {
      parent->children->Add(child);
      return true;
    }
  }
  bool tookCoParents = false;
  // The other parent's list is shared, not copied, so that both parents see the same children from
  // now on.
  if (coParent != nullptr && coParent->children != nullptr) {
    RemovePrevChildren(parent);
    parent->children = coParent->children;
    tookCoParents = true;
  }
  // A child with siblings brings them along: if A belongs to {A, B}, a new father F takes over
  // that very list, and SetupChild then makes him the father of both.
  if (child->siblings != nullptr) {
    parent->children = child->siblings;
  } else if (!tookCoParents) {
    parent->children = CreateNewFamilyList();
    parent->children->Add(child);
  } else {
    // The co-parent's children take the child in too, so that it shares their parents.
    parent->children->Add(child);
  }
  return true;
}

bool FamilyTree::SetupChild(FamilyNode* parent, FamilyNode* child) {
  if (parent == nullptr || child == nullptr) return false;
  if (child->siblings == nullptr) {
    if (parent->children == nullptr) return false;
    child->siblings = parent->children;
  }
  eParentType type, other;
  if (!GetParentType(parent, type, other)) return false;
  FamilyNode* coParent = nullptr;
  // The first member with a parent of the other kind supplies that parent for all. If mother M has
  // A by father F and B joins her children, B gets F as father too.
  for (FamilyNode* member : child->siblings->Members()) {
    if ((coParent = GetParent(member, other)) != nullptr) break;
  }
  SetupSiblings(child->siblings, type, parent, other, coParent);
  return true;
}

void FamilyTree::SetupSiblings(FamilyList* list, eParentType typeA, FamilyNode* a, eParentType typeB,
                               FamilyNode* b) {
  if (list == nullptr) return;
  for (FamilyNode* member : list->Members()) {
    // The member leaves any earlier list before it switches, so it does not stay behind in two
    // sibling groups.
    if (member->siblings != list) {
      if (member->siblings != nullptr) member->siblings->Remove(member->identifier);
      member->siblings = list;
    }
    // A null parent means nothing to set: the members keep what they have. A different earlier
    // parent is unlinked before the new one is written.
    if (a != nullptr) {
      if (GetParent(member, typeA) != a) RemovePrevParent(member, typeA);
      SetParent(member, a, typeA);
    }
    if (b != nullptr) {
      if (GetParent(member, typeB) != b) RemovePrevParent(member, typeB);
      SetParent(member, b, typeB);
    }
  }
}

void FamilyTree::SetParent(FamilyNode* child, FamilyNode* parent, eParentType type) {
  if (child == nullptr || parent == nullptr) return;
  (type == kFather ? child->father : child->mother) = parent;
  // This keeps the children and siblings lists one and the same object. The child's siblings
  // pointer must therefore be set before the call, as SetupSiblings does.
  parent->children = child->siblings;
}

bool FamilyTree::ResetParent(FamilyNode* parent, FamilyNode* child) {
  if (parent == nullptr || parent->children == nullptr) return false;
  // With the bit set the child is taken out of the shared list, which the other parent notices
  // too. Without it only this parent's pointer is dropped, and the list and its members stay as
  // they are.
  if ((m_status.bits & stFamilyTreeStatus::kRemoveOnlyThatChild) != 0) {
    if (child != nullptr) parent->children->Remove(child->identifier);
    if (parent->children->Empty()) parent->children = nullptr;
  } else {
    parent->children = nullptr;
  }
  return true;
}

void FamilyTree::ResetChild(FamilyNode* parent, FamilyNode* child) {
  // Nothing further happens when the given node is not a parent of this child.
  if (!ResetParentsOfChild(parent, child)) return;
  // A child that ResetParent took out of the list must not go on pointing to it, or it would still
  // count the others as siblings.
  if (child->siblings != nullptr && !child->siblings->IsFamilyNodeExist(child->identifier)) child->siblings = nullptr;
  if ((m_status.bits & stFamilyTreeStatus::kDetachFromSiblings) != 0 && child->siblings != nullptr) {
    // The walk changes parent links but not the list, so the iteration stays valid.
    for (FamilyNode* member : child->siblings->Members())
      if (member != child) ResetParentsOfChild(parent, member);
  }
}

bool FamilyTree::ResetParentsOfChild(FamilyNode* parent, FamilyNode* child) {
  if (parent == nullptr || child == nullptr) return false;
  const bool clearBoth = (m_status.bits & stFamilyTreeStatus::kClearBothParents) != 0;
  if (child->father == parent) {
    child->father = nullptr;
    if (clearBoth) child->mother = nullptr;
    return true;
  }
  if (child->mother == parent) {
    child->mother = nullptr;
    if (clearBoth) child->father = nullptr;
    return true;
  }
  return false;
}

void FamilyTree::ResetPartner(FamilyNode* a, FamilyNode* b) {
  // Each side is cleared only if it still points at the other, so a link to a newer partner
  // survives.
  if (a != nullptr && a->partner == b) a->partner = nullptr;
  if (b != nullptr && b->partner == a) b->partner = nullptr;
}

void FamilyTree::ResetSibling(FamilyNode* a, FamilyNode* b) {
  if (a == nullptr || b == nullptr || a->siblings == nullptr) return;
  // One-sided on purpose of the argument order: b leaves the group and loses its parents, while a
  // stays with both.
  a->siblings->Remove(b->identifier);
  b->siblings = nullptr;
  b->father = nullptr;
  b->mother = nullptr;
}

void FamilyTree::RemovePrevParent(FamilyNode* child, eParentType type) {
  FamilyNode* parent = GetParent(child, type);
  if (parent == nullptr || IsPartnerToKeep(parent)) return;
  // The parent's side goes first, because ResetChild then checks whether the child is still in its
  // list.
  ResetParent(parent, child);
  ResetChild(parent, child);
}

void FamilyTree::RemovePrevChildren(FamilyNode* parent) {
  // The emptiness check is needed for front() below.
  if (parent == nullptr || parent->children == nullptr || parent->children->Empty()) return;
  // The members are copied first, since the next reset clears parent->children and the loop still
  // needs each former child.
  const std::vector<FamilyNode*> members = parent->children->Members();
  m_status.bits &= ~stFamilyTreeStatus::kRemoveOnlyThatChild;
  ResetParent(parent, members.front());
  for (FamilyNode* member : members) ResetChild(parent, member);
}

void FamilyTree::RemovePrevRelations(FamilyNode* a, FamilyNode* b) {
  if (a == nullptr || b == nullptr || a == b) return;
  // The saved bits are put back at the end, so the sibling bit set in the branches does not leak
  // into the caller's later steps.
  const uint32_t saved = m_status.bits;
  eParentType type, other;
  // One call undoes at most one relation, the first that matches: b as father, mother or partner
  // of a, then a as parent of b, then siblings. Kept nodes fall through to the later tests.
  if (a->father == b && !IsParentToKeep(b)) {
    m_status.bits |= stFamilyTreeStatus::kDetachFromSiblings;
    RemovePrevParent(a, kFather);
  } else if (a->mother == b && !IsParentToKeep(b)) {
    m_status.bits |= stFamilyTreeStatus::kDetachFromSiblings;
    RemovePrevParent(a, kMother);
  } else if (a->partner == b && !(IsPartnerToKeep(a) && IsPartnerToKeep(b))) {
    ResetPartner(a, b);
  } else if (!IsParentToKeep(a) && a->children != nullptr && a->children->IsFamilyNodeExist(b->identifier) &&
             GetParentType(a, type, other)) {
    m_status.bits |= stFamilyTreeStatus::kDetachFromSiblings;
    RemovePrevParent(b, type);
  } else if (a->siblings != nullptr && a->siblings->IsFamilyNodeExist(b->identifier)) {
    ResetSibling(a, b);
  }
  m_status.bits = saved;
}

void FamilyTree::RemovePrevRelations(const FamilyList* list, FamilyNode* b) {
  if (list == nullptr) return;
  for (FamilyNode* member : list->Members()) RemovePrevRelations(member, b);
}

void FamilyTree::RemoveAllPreviousRelations(FamilyNode* a, FamilyNode* b) {
  // The relatives come first because they are reached through the links of a and b, which the
  // direct clean-up may clear.
  RemoveAllRelativesPreviousRelations(a, b);
  RemoveEachOtherPreviousRelations(a, b);
}

void FamilyTree::RemoveEachOtherPreviousRelations(FamilyNode* a, FamilyNode* b) {
  // Both directions are needed: a link may be recorded on one side only, and a single pass stops
  // after the first relation it finds.
  RemovePrevRelations(a, b);
  RemovePrevRelations(b, a);
}

void FamilyTree::RemoveAllRelativesPreviousRelations(FamilyNode* a, FamilyNode* b) {
  // A missing node means there is nothing to clear; SetupParent counts on this when the child has
  // no other parent.
  if (a == nullptr || b == nullptr) return;
  const auto partners = [this](FamilyNode* x, FamilyNode* y) { RemovePrevRelations(x->partner, y); };
  const auto parents = [this](FamilyNode* x, FamilyNode* y) {
    RemovePrevRelations(x->father, y);
    RemovePrevRelations(x->mother, y);
    // The check is needed for reading the siblings list. The calls above need none, since a null
    // relative is ignored.
    if (x->father != nullptr) RemovePrevRelations(x->father->siblings, y);
    if (x->mother != nullptr) RemovePrevRelations(x->mother->siblings, y);
  };
  // The members of a list and each member's children.
  const auto generation = [this](const FamilyList* list, FamilyNode* y) {
    if (list == nullptr) return;
    for (FamilyNode* member : list->Members()) {
      RemovePrevRelations(member, y);
      // This reaches one step further down: grandchildren for a children list, nieces and nephews
      // for a siblings list.
      RemovePrevRelations(member->children, y);
    }
  };
  // Cuts links between each node and the other's relatives. If b was the partner of a's brother,
  // the walk over a's siblings finds that link and ends it.
  partners(a, b);
  partners(b, a);
  parents(a, b);
  parents(b, a);
  generation(a->children, b);
  generation(b->children, a);
  generation(a->siblings, b);
  generation(b->siblings, a);
}

}  // namespace UI
