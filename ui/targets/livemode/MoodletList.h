// The live-mode panel's moodlets: the nodes the moodlet manager pushes for the selected Tuk, kept
// in the order the panel shows them (strongest mood change first, the negative one first at equal
// strength). A new moodlet is appended unsorted and sorted into place at the next sort.
#pragma once

#include <cstdint>
#include <deque>

namespace UI {

struct MoodletNode {
  static constexpr int kNameSize = 128;
  MoodletNode(uint32_t id, uint32_t shader, int change, uint32_t period, const unsigned short* name,
              bool positive);
  uint32_t id;
  uint32_t shader;
  int32_t change;
  uint32_t period;  // the hours left shown; 0: no time shown
  unsigned short name[kNameSize];  // cut to 127 characters
  bool positive;
};

// Matches a node with the moodlet id.
struct CompareMoodletID {
  uint32_t id;
  bool operator()(const MoodletNode* node) const { return node != nullptr && node->id == id; }
};

class MoodletList {
 public:
  using Iterator = std::deque<MoodletNode*>::iterator;
  MoodletList() = default;
  ~MoodletList() { Clear(); }
  MoodletList(const MoodletList&) = delete;
  MoodletList& operator=(const MoodletList&) = delete;

  // Takes the node; false for a null node or one whose id is listed (the caller deletes it).
  bool Add(MoodletNode* node);
  bool Delete(uint32_t id);
  void Sort();
  bool IsSorted() const { return m_sorted; }
  static bool CompareMoodChange(const MoodletNode* a, const MoodletNode* b);
  MoodletNode* FindMoodlet(uint32_t id) const;
  bool IsMoodletExist(uint32_t id) const { return FindMoodlet(id) != nullptr; }
  MoodletNode* GetNthMoodlet(int n) const;
  // The node's position, -1 when it is not listed.
  int IndexOf(const MoodletNode* node) const;
  int Size() const { return int(m_nodes.size()); }
  Iterator Begin() { return m_nodes.begin(); }
  Iterator End() { return m_nodes.end(); }
  void Clear();

 private:
  bool m_sorted = false;
  std::deque<MoodletNode*> m_nodes;
};

}  // namespace UI
