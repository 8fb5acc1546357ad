/*
 * Keeps a deque of owned wish nodes together with an iterator to the current one. Inserting into
 * or erasing from a deque can invalidate that iterator, so each method here that does either
 * assigns m_current again before it returns. Nodes leave singly through Remove, on which the
 * Delete overloads build, while Clear frees the whole list at once.
 */
#include "ui/targets/livemode/WishList.h"

#include <algorithm>

namespace UI {

bool WishList::Add2Front(WishNode* node) {
  if (node == nullptr || IsWishExist(node->identifier)) return false;
  m_nodes.push_front(node);
  m_current = m_nodes.begin();
  return true;
}

bool WishList::Add2Back(WishNode* node) {
  if (node == nullptr || IsWishExist(node->identifier)) return false;
  m_nodes.push_back(node);
  m_current = m_nodes.end();
  return true;
}

bool WishList::Remove(Iterator position) {
  if (m_nodes.empty() || position == m_nodes.end()) return false;
  // The identifier is copied before the erase, because m_current may be invalid afterwards and the
  // node then has to be searched for again.
  const bool hadCurrent = m_current != m_nodes.end();
  const bool wasCurrent = hadCurrent && position == m_current;
  const Wishes::NodeIdentifier current = hadCurrent ? (*m_current)->identifier : Wishes::NodeIdentifier();
  // With A, B, C and B current, removing B (index 1) leaves two nodes, and 1 < 2 selects C. Had C
  // been current and removed, index 2 would wrap to A.
  const auto index = position - m_nodes.begin();
  m_nodes.erase(position);
  if (!hadCurrent) {
    m_current = m_nodes.end();
  } else if (wasCurrent) {
    // The following node, or the first when the removed one was the last.
    m_current = index < Iterator::difference_type(m_nodes.size()) ? m_nodes.begin() + index
                                                                  : m_nodes.begin();
  } else {
    m_current = std::find_if(m_nodes.begin(), m_nodes.end(), CompareWishID{current});
    if (m_current == m_nodes.end()) m_current = m_nodes.begin();
  }
  return true;
}

bool WishList::Delete(Iterator position) {
  if (m_nodes.empty() || position == m_nodes.end()) return false;
  // The pointer is read first, since the position no longer refers to this node once Remove has
  // erased it.
  WishNode* node = *position;
  const bool removed = Remove(position);
  if (removed) delete node;
  return removed;
}

bool WishList::Delete(const Wishes::NodeIdentifier& identifier) {
  // An unlisted identifier gives the end position, which the iterator overload refuses.
  return Delete(FindWish(identifier));
}

bool WishList::DeleteAt(int index) {
  if (index < 0 || index >= Size()) return false;
  return Delete(m_nodes.begin() + index);
}

// Only flags the node, which stays listed and owned until one of the Delete methods or Clear frees
// it.
bool WishList::MarkToDelete(const Wishes::NodeIdentifier& identifier, uint32_t animation) {
  const Iterator found = FindWish(identifier);
  if (found == m_nodes.end()) return false;
  (*found)->markedToDelete = true;
  (*found)->deleteAnimation = animation;
  return true;
}

WishNode* WishList::GetCurrent() const {
  return m_nodes.empty() || m_current == m_nodes.end() ? nullptr : *m_current;
}

void WishList::Next() {
  if (m_nodes.empty() || m_current == m_nodes.end()) return;
  if (++m_current == m_nodes.end()) m_current = m_nodes.begin();
}

void WishList::SetCurrentIteratorTo(Iterator position) {
  // The end position becomes the first node unless the list is empty, so setting no current node
  // takes SetCurrentIteratorInvalid.
  m_current = position == m_nodes.end() && !m_nodes.empty() ? m_nodes.begin() : position;
}

WishList::Iterator WishList::FindWish(const Wishes::NodeIdentifier& identifier) {
  return std::find_if(m_nodes.begin(), m_nodes.end(), CompareWishID{identifier});
}

WishNode* WishList::GetNthWish(int n) const {
  return n >= 0 && n < Size() ? m_nodes[size_t(n)] : nullptr;
}

void WishList::Clear() {
  for (WishNode* node : m_nodes) delete node;
  m_nodes.clear();
  m_current = m_nodes.end();
}

}  // namespace UI
