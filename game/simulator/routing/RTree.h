// An R-tree (Guttman) of boxes with a data value each: insertion descends by the least enlargement
// of a branch's box (ties to the smaller box), a full node is split by the quadratic method into
// two groups of at least kMinNodes, the split propagates upward and grows a new root when needed.
// The measure of a box is the volume of its circumscribed sphere. A search visits the branches in
// node order and reports every entry whose box overlaps the query box (touching counts) until the
// callback answers false.
#pragma once

#include <cmath>

template <class DATATYPE, class ELEMTYPE, int NUMDIMS, class ELEMTYPEREAL = ELEMTYPE,
          int TMAXNODES = 8, int TMINNODES = TMAXNODES / 2>
class RTree {
  static_assert(TMINNODES > 0 && TMINNODES <= TMAXNODES / 2);

 public:
  static constexpr int kMaxNodes = TMAXNODES;
  static constexpr int kMinNodes = TMINNODES;
  using Callback = bool (*)(DATATYPE data, void* context);

  RTree() : m_root(NewNode(0)) {}
  ~RTree() { RemoveAllRec(m_root); }
  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;

  void Insert(const ELEMTYPE min[NUMDIMS], const ELEMTYPE max[NUMDIMS], const DATATYPE& data) {
    Branch branch;
    for (int d = 0; d < NUMDIMS; ++d) branch.rect.min[d] = min[d], branch.rect.max[d] = max[d];
    branch.child = nullptr;
    branch.data = data;
    Node* split = nullptr;
    if (InsertRec(branch, m_root, &split, 0)) {
      Node* root = NewNode(m_root->level + 1);
      Branch a, b;
      a.rect = NodeCover(m_root), a.child = m_root;
      b.rect = NodeCover(split), b.child = split;
      root->branch[root->count++] = a;
      root->branch[root->count++] = b;
      m_root = root;
    }
  }

  // The number of entries counted (every entry met whose box overlaps, including the one whose
  // callback ended the search).
  int Search(const ELEMTYPE min[NUMDIMS], const ELEMTYPE max[NUMDIMS], Callback callback,
             void* context) const {
    Rect query;
    for (int d = 0; d < NUMDIMS; ++d) query.min[d] = min[d], query.max[d] = max[d];
    int found = 0;
    SearchRec(m_root, query, found, callback, context);
    return found;
  }

  // Frees every node; the tree is empty again.
  void Reset() {
    RemoveAllRec(m_root);
    m_root = NewNode(0);
  }
  int Count() const { return CountRec(m_root); }
  // The depth of the tree's leaves below the root (0 while everything fits in one node).
  int GetRootLevel() const { return m_root->level; }

 private:
  struct Rect {
    ELEMTYPE min[NUMDIMS];
    ELEMTYPE max[NUMDIMS];
  };
  struct Node;
  struct Branch {
    Rect rect;
    Node* child;    // inner nodes
    DATATYPE data;  // leaves
  };
  struct Node {
    int count;
    int level;  // 0 for leaves
    Branch branch[TMAXNODES];
  };

  static Node* NewNode(int level) {
    Node* n = new Node;
    n->count = 0;
    n->level = level;
    return n;
  }

  static void RemoveAllRec(Node* node) {
    if (node->level > 0)
      for (int i = 0; i < node->count; ++i) RemoveAllRec(node->branch[i].child);
    delete node;
  }

  static int CountRec(const Node* node) {
    if (node->level == 0) return node->count;
    int n = 0;
    for (int i = 0; i < node->count; ++i) n += CountRec(node->branch[i].child);
    return n;
  }

  // A coordinate that is not a number (bad data) takes no part in a cover, so that it never hides
  // the boxes beside it.
  static ELEMTYPE Lesser(ELEMTYPE a, ELEMTYPE b) { return (b < a || a != a) ? b : a; }
  static ELEMTYPE Greater(ELEMTYPE a, ELEMTYPE b) { return (b > a || a != a) ? b : a; }
  static Rect Combine(const Rect& a, const Rect& b) {
    Rect r;
    for (int d = 0; d < NUMDIMS; ++d) {
      r.min[d] = Lesser(a.min[d], b.min[d]);
      r.max[d] = Greater(a.max[d], b.max[d]);
    }
    return r;
  }

  static bool Overlap(const Rect& a, const Rect& b) {
    for (int d = 0; d < NUMDIMS; ++d)
      if (a.min[d] > b.max[d] || b.min[d] > a.max[d]) return false;
    return true;
  }

  // The volume of the sphere around the box: radius half the box's diagonal.
  static ELEMTYPEREAL Volume(const Rect& r) {
    ELEMTYPEREAL sumSq = 0;
    for (int d = 0; d < NUMDIMS; ++d) {
      const ELEMTYPEREAL half =
          (ELEMTYPEREAL(r.max[d]) - ELEMTYPEREAL(r.min[d])) * ELEMTYPEREAL(0.5);
      sumSq += half * half;
    }
    const ELEMTYPEREAL radius = std::sqrt(sumSq);
    ELEMTYPEREAL v = UnitSphereVolume();
    for (int d = 0; d < NUMDIMS; ++d) v *= radius;
    return v;
  }
  static constexpr ELEMTYPEREAL UnitSphereVolume() {
    constexpr ELEMTYPEREAL kVolumes[] = {ELEMTYPEREAL(0.0),      ELEMTYPEREAL(2.0),
                                         ELEMTYPEREAL(3.141593), ELEMTYPEREAL(4.18879),
                                         ELEMTYPEREAL(4.934802), ELEMTYPEREAL(5.263789)};
    return kVolumes[NUMDIMS < 6 ? NUMDIMS : 5];
  }

  static Rect NodeCover(const Node* node) {
    Rect r = node->branch[0].rect;
    for (int i = 1; i < node->count; ++i) r = Combine(r, node->branch[i].rect);
    return r;
  }

  // The branch whose box grows least to take the box; ties to the smaller box.
  static int PickBranch(const Rect& rect, const Node* node) {
    int best = 0;
    ELEMTYPEREAL bestIncrease = 0, bestArea = 0;
    for (int i = 0; i < node->count; ++i) {
      const ELEMTYPEREAL area = Volume(node->branch[i].rect);
      const ELEMTYPEREAL increase = Volume(Combine(rect, node->branch[i].rect)) - area;
      if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
        best = i, bestIncrease = increase, bestArea = area;
      }
    }
    return best;
  }

  // Adds the branch to the node, or splits it: *split is then the new node and true is returned.
  static bool AddBranch(const Branch& branch, Node* node, Node** split) {
    if (node->count < TMAXNODES) {
      node->branch[node->count++] = branch;
      return false;
    }
    SplitNode(node, branch, split);
    return true;
  }

  // Inserts into the subtree; true when the node was split into *split.
  static bool InsertRec(const Branch& branch, Node* node, Node** split, int level) {
    if (node->level > level) {
      Node* other = nullptr;
      const int i = PickBranch(branch.rect, node);
      if (!InsertRec(branch, node->branch[i].child, &other, level)) {
        node->branch[i].rect = Combine(branch.rect, node->branch[i].rect);
        return false;
      }
      node->branch[i].rect = NodeCover(node->branch[i].child);
      Branch added;
      added.rect = NodeCover(other);
      added.child = other;
      return AddBranch(added, node, split);
    }
    return AddBranch(branch, node, split);
  }

  // Quadratic split of the full node and the extra branch into the node and a new one.
  static void SplitNode(Node* node, const Branch& extra, Node** split) {
    constexpr int kTotal = TMAXNODES + 1;
    Branch all[kTotal];
    for (int i = 0; i < TMAXNODES; ++i) all[i] = node->branch[i];
    all[TMAXNODES] = extra;
    ELEMTYPEREAL areas[kTotal];
    for (int i = 0; i < kTotal; ++i) areas[i] = Volume(all[i].rect);

    int group[kTotal];
    for (int i = 0; i < kTotal; ++i) group[i] = -1;
    int counts[2] = {0, 0};
    Rect covers[2];
    ELEMTYPEREAL coverAreas[2];

    // Seeds: the pair that wastes the most.
    int seed0 = 0, seed1 = 1;
    ELEMTYPEREAL worst = 0;
    bool first = true;
    for (int a = 0; a < kTotal - 1; ++a)
      for (int b = a + 1; b < kTotal; ++b) {
        const ELEMTYPEREAL waste = Volume(Combine(all[a].rect, all[b].rect)) - areas[a] - areas[b];
        if (first || waste > worst) worst = waste, seed0 = a, seed1 = b, first = false;
      }
    auto classify = [&](int i, int g) {
      group[i] = g;
      covers[g] = counts[g] == 0 ? all[i].rect : Combine(all[i].rect, covers[g]);
      coverAreas[g] = Volume(covers[g]);
      ++counts[g];
    };
    classify(seed0, 0);
    classify(seed1, 1);

    while (counts[0] + counts[1] < kTotal && counts[0] < kTotal - TMINNODES &&
           counts[1] < kTotal - TMINNODES) {
      // The unclassified branch with the greatest preference for one group.
      // (The first unclassified one when no measure compares, as with coordinates that are not
      // numbers.)
      int chosen = -1, chosenGroup = 0;
      ELEMTYPEREAL biggestDiff = 0;
      for (int i = 0; i < kTotal; ++i) {
        if (group[i] != -1) continue;
        const ELEMTYPEREAL grow0 = Volume(Combine(all[i].rect, covers[0])) - coverAreas[0];
        const ELEMTYPEREAL grow1 = Volume(Combine(all[i].rect, covers[1])) - coverAreas[1];
        ELEMTYPEREAL diff = grow1 - grow0;
        int g = 0;
        if (diff < 0) {
          diff = -diff, g = 1;
        } else if (diff == 0) {
          // Equal growth: the group with the smaller box, then the one with fewer entries.
          if (coverAreas[1] < coverAreas[0] ||
              (coverAreas[1] == coverAreas[0] && counts[1] < counts[0]))
            g = 1;
        }
        if (chosen == -1 || diff > biggestDiff) biggestDiff = diff, chosen = i, chosenGroup = g;
      }
      classify(chosen, chosenGroup);
    }
    // The rest goes to the group that still needs entries.
    if (counts[0] + counts[1] < kTotal) {
      const int g = counts[0] >= kTotal - TMINNODES ? 1 : 0;
      for (int i = 0; i < kTotal; ++i)
        if (group[i] == -1) classify(i, g);
    }

    Node* other = NewNode(node->level);
    node->count = 0;
    for (int i = 0; i < kTotal; ++i) {
      Node* into = group[i] == 0 ? node : other;
      into->branch[into->count++] = all[i];
    }
    *split = other;
  }

  static bool SearchRec(const Node* node, const Rect& query, int& found, Callback callback,
                        void* context) {
    for (int i = 0; i < node->count; ++i) {
      if (!Overlap(query, node->branch[i].rect)) continue;
      if (node->level > 0) {
        if (!SearchRec(node->branch[i].child, query, found, callback, context)) return false;
      } else {
        ++found;
        if (callback != nullptr && !callback(node->branch[i].data, context)) return false;
      }
    }
    return true;
  }

  Node* m_root;
};
