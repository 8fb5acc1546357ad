/*
 * Keeps moodlet nodes in a deque that owns them: a node accepted by Add is freed by Delete or
 * Clear. Ids are unique, and a lookup by id is a linear search. Positions follow the shown order
 * only after Sort, so call it before using GetNthMoodlet or IndexOf for display.
 */
#include "ui/targets/livemode/MoodletList.h"

#include <algorithm>
#include <cstdlib>

namespace UI {

MoodletNode::MoodletNode(uint32_t id, uint32_t shader, int change, uint32_t period,
                         const unsigned short* text, bool positive)
    : id(id), shader(shader), change(change), period(period), positive(positive) {
  int n = 0;
  if (text != nullptr)
    for (; n < kNameSize - 1 && text[n] != 0; ++n) name[n] = text[n];
  name[n] = 0;
}

bool MoodletList::Add(MoodletNode* node) {
  if (node == nullptr || IsMoodletExist(node->id)) return false;
  // Places an earlier addition first, so that at most the last node is out of order.
  Sort();
  m_nodes.push_back(node);
  m_sorted = false;
  return true;
}

bool MoodletList::Delete(uint32_t id) {
  const auto found = std::find_if(m_nodes.begin(), m_nodes.end(), CompareMoodletID{id});
  if (found == m_nodes.end()) return false;
  delete *found;
  m_nodes.erase(found);
  return true;
}

// Changes of 5, 20 and -20 come out as -20, 20, 5.
bool MoodletList::CompareMoodChange(const MoodletNode* a, const MoodletNode* b) {
  const int magnitudeA = std::abs(a->change), magnitudeB = std::abs(b->change);
  if (magnitudeA != magnitudeB) return magnitudeA > magnitudeB;
  return a->change < b->change;
}

void MoodletList::Sort() {
  if (m_sorted) return;
  // The stable sort keeps moodlets of equal change in the order they were added.
  std::stable_sort(m_nodes.begin(), m_nodes.end(), CompareMoodChange);
  m_sorted = true;
}

MoodletNode* MoodletList::FindMoodlet(uint32_t id) const {
  const auto found = std::find_if(m_nodes.begin(), m_nodes.end(), CompareMoodletID{id});
  return found != m_nodes.end() ? *found : nullptr;
}

MoodletNode* MoodletList::GetNthMoodlet(int n) const {
  return n >= 0 && n < Size() ? m_nodes[size_t(n)] : nullptr;
}

int MoodletList::IndexOf(const MoodletNode* node) const {
  const auto found = std::find(m_nodes.begin(), m_nodes.end(), node);
  return found != m_nodes.end() ? int(found - m_nodes.begin()) : -1;
}

void MoodletList::Clear() {
  for (MoodletNode* node : m_nodes) delete node;
  m_nodes.clear();
}

}  // namespace UI
