// The live-mode panel's wishes: a list of wish nodes (the pending wishes offered, or the current
// wishes accepted) with a current position that the pending list cycles through.
#pragma once

#include <cstdint>
#include <deque>

#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/WishesManager.h"

namespace UI {

struct WishNode {
  WishNode(const Wishes::NodeIdentifier& identifier, uint32_t shader, uint32_t points,
           const BString2& name)
      : identifier(identifier), shader(shader), points(points), name(name) {}
  Wishes::NodeIdentifier identifier;
  uint32_t shader;
  uint32_t points;
  BString2 name;
  bool markedToDelete = false;
  uint32_t deleteAnimation = 0;
};

// Matches a node whose identifier is the same node.
struct CompareWishID {
  Wishes::NodeIdentifier identifier;
  bool operator()(const WishNode* node) const {
    return node != nullptr && node->identifier.IsSameNode(identifier);
  }
};

class WishList {
 public:
  using Iterator = std::deque<WishNode*>::iterator;
  WishList() : m_current(m_nodes.end()) {}
  ~WishList() { Clear(); }
  WishList(const WishList&) = delete;
  WishList& operator=(const WishList&) = delete;

  // Take the node; false for a null node or a listed identifier (the caller deletes it). At the
  // front the node becomes the current one; at the back the current position becomes none.
  bool Add2Front(WishNode* node);
  bool Add2Back(WishNode* node);
  // Takes the node out without deleting it.
  bool Remove(Iterator position);
  bool RemoveCurrent() { return Remove(m_current); }
  bool Delete(const Wishes::NodeIdentifier& identifier);
  bool Delete(Iterator position);
  bool DeleteAt(int index);
  bool MarkToDelete(const Wishes::NodeIdentifier& identifier, uint32_t animation);
  WishNode* GetCurrent() const;
  void Next();
  void ResetCurrentIterator() { m_current = m_nodes.begin(); }
  void SetCurrentIteratorInvalid() { m_current = m_nodes.end(); }
  bool IsCurrentIteratorValid() const { return m_current != m_nodes.end(); }
  void SetCurrentIteratorTo(Iterator position);
  Iterator FindWish(const Wishes::NodeIdentifier& identifier);
  bool IsWishExist(const Wishes::NodeIdentifier& identifier) { return FindWish(identifier) != End(); }
  WishNode* GetNthWish(int n) const;
  WishNode* GetWishFromIndex(int n) const { return GetNthWish(n); }
  int Size() const { return int(m_nodes.size()); }
  bool Empty() const { return m_nodes.empty(); }
  Iterator Begin() { return m_nodes.begin(); }
  Iterator End() { return m_nodes.end(); }
  void Clear();

 private:
  std::deque<WishNode*> m_nodes;
  Iterator m_current;
};

}  // namespace UI
