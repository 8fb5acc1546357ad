/*
 * Collects pixels in a colour tree, folds the tree down to the wanted size and answers
 * nearest-colour queries from what remains. AddPixel counts repeats in a small cache, and a
 * displaced or final count goes through FlushAdd and Transform into Classify. Compute empties the
 * cache, runs Reduction if needed and lets MColormap number the surviving colours; the same cache
 * then holds query results. m_state is 1 while pixels are accepted and 2 once the palette can be
 * queried. m_colours is first a running count of deepest-level nodes and ends as the palette size.
 */
#include "base/ERTQuantize.h"

#include <algorithm>

#include "base/EVec3.h"
#include "base/memory/QvHeap.h"

namespace {

// The root's centre of the four-component tree, and the half-size of its cube.
constexpr float kQuantize4DRootMid = 255.9969940185547f;
constexpr float kQuantizeFarAway = 3.4028234663852886e+38f;

float QuantizeClamp(float v) { return v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v); }

}  // namespace

template <int N>
void* TRTQuantize<N>::operator new(size_t size) {
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

template <int N>
void TRTQuantize<N>::operator delete(void* p) {
  MainHeap()->Free(p);
}

template <int N>
void* TRTQuantize<N>::DefaultAlloc(unsigned bytes) {
  return MainHeap()->MallocWrapper(bytes, 0);
}

template <int N>
void TRTQuantize<N>::DefaultFree(void* block) {
  MainHeap()->Free(block);
}

template <int N>
int TRTQuantize<N>::Init(unsigned maxColours, unsigned nodeBytes, AllocFn alloc, FreeFn free,
                         bool useYuv) {
  // An earlier node array must be released before m_free is replaced, so that it goes back through
  // the function paired with its allocator. For the same reason the hooks below are taken as a
  // pair or not at all.
  Deallocate();
  if (alloc != nullptr && free != nullptr) {
    m_alloc = alloc;
    m_free = free;
  } else {
    m_alloc = DefaultAlloc;
    m_free = DefaultFree;
  }
  // At least one colour: with none the reduction could never reach its goal.
  m_maxColours = std::clamp(maxColours, 1u, unsigned(kMaxPalette));
  uint32_t capacity = nodeBytes / kNodeRecordBytes;
  // One record is held back: a budget of 40 records gives a capacity of 39, and since index 0 is
  // never handed out, 38 usable nodes.
  capacity = capacity > 0 ? capacity - 1 : 0;
  // Indices are 16-bit; a budget for more nodes than they can name gets only as many as they can.
  capacity = std::min<uint32_t>(capacity, kMaxNodes);
  // The root, one full descent of ten nodes and the node it folds into: fewer cannot classify.
  if (capacity < 12) return 0;
  m_nodes = static_cast<Node*>(m_alloc(unsigned(capacity * sizeof(Node))));
  if (m_nodes == nullptr) return 0;
  m_nodeCapacity = capacity;
  // Free list over nodes 1 to capacity - 1, in order; a free node keeps the next one's index.
  for (uint32_t i = 1; i < capacity; ++i)
    m_nodes[i].parent = uint16_t(i + 1 < capacity ? i + 1 : 0);
  m_freeList = 1;
  m_nodesInUse = 0;

  m_toYuv.Id();
  // Rows are the input channels and columns the outputs, as Transform multiplies a row vector by
  // the matrix. Each chroma column sums to zero (-0.1474 - 0.2895 + 0.4369), so greys carry no
  // chroma before the shift.
  const float coefficients[3][3] = {
      {0.299f, -0.1474f, 0.615f}, {0.587f, -0.2895f, -0.515f}, {0.114f, 0.4369f, -0.1f}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m_toYuv.m(i, j) = coefficients[i][j];
  m_toYuv.PostTranslate(0.0f, 127.5f, 127.5f);
  m_toYuv.PostScale(1.0f, 0.3333333432674408f, 0.3333333432674408f);
  m_fromYuv.Invert(m_toYuv);

  InitializeCube();
  for (ERTQCacheNode& slot : m_cache) slot.value = 0;
  m_useYuv = useYuv;
  m_state = 1;
  return 1;
}

template <int N>
void TRTQuantize<N>::Deallocate() {
  if (m_nodes != nullptr && m_free != nullptr) m_free(m_nodes);
  m_nodes = nullptr;
  m_freeList = 1;
}

template <int N>
void TRTQuantize<N>::InitializeCube() {
  m_depth = 10;
  const uint32_t shifts[11] = {8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0};
  std::copy(shifts, shifts + 11, m_shift);
  float mid[N];
  // The root cube spans 0 to 512 per axis, so byte values fall in its lower half and level 1 is
  // centred on 128. Ten levels are what it takes to part 0 from 1, since a value equal to a centre
  // goes to the lower side.
  for (int c = 0; c < N; ++c) mid[c] = N == 3 ? 256.0f : float(uint32_t(kQuantize4DRootMid * 256));
  m_root = InitializeNode(0, 0, 0, mid);
  Node* root = IndexToNode(m_root);
  // The root is its own parent, so GetClosestColor can step up from any node without a special
  // case.
  root->parent = m_root;
  root->error = 0xFFFFFFFFu;
  m_colours = 0;
}

template <int N>
uint16_t TRTQuantize<N>::AllocNode() {
  // There is no test for an empty list (index 0); Classify keeps enough nodes free before it
  // descends.
  const uint16_t index = m_freeList;
  m_freeList = m_nodes[index].parent;
  return index;
}

template <int N>
void TRTQuantize<N>::FreeNode(uint16_t index) {
  m_nodes[index].parent = m_freeList;
  m_freeList = index;
}

template <int N>
uint16_t TRTQuantize<N>::InitializeNode(uint16_t parent, int id, int level, const float* mid) {
  // A recycled node still holds its old counts and a free-list link, so it is cleared in full. The
  // caller must store the returned index in the parent's child slot.
  const uint16_t index = AllocNode();
  Node* node = IndexToNode(index);
  *node = Node{};
  node->parent = parent;
  node->id = uint8_t(id);
  node->level = uint8_t(level);
  for (int c = 0; c < N; ++c) node->mid[c] = mid[c];
  ++m_nodesInUse;
  return index;
}

template <int N>
uint32_t TRTQuantize<N>::Key(const unsigned char* pixel) const {
  uint32_t key = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
  if (N == 4) key |= uint32_t(pixel[3]) << 24;
  return key;
}

template <int N>
void TRTQuantize<N>::Transform(const unsigned char* pixel, float* out) const {
  EVec3 v{float(pixel[0]), float(pixel[1]), float(pixel[2])};
  if (m_useYuv) {
    v = v * m_toYuv;
    for (int c = 0; c < 3; ++c) v[c] = QuantizeClamp(v[c]);
  }
  for (int c = 0; c < 3; ++c) out[c] = v[c];
  if (N == 4) out[3] = float(pixel[3]) * 0.25f;
}

template <int N>
void TRTQuantize<N>::TransformBack(const float* in, unsigned char* out) const {
  EVec3 v(in[0], in[1], in[2]);
  if (m_useYuv) v = v * m_fromYuv;
  for (int c = 0; c < 3; ++c) out[c] = (unsigned char)(QuantizeClamp(v[c]));
  if (N == 4) out[3] = (unsigned char)(QuantizeClamp(in[3] * 4.0f));
}

template <int N>
int TRTQuantize<N>::ChildId(const Node& node, const float* colour) const {
  int id = 0;
  for (int c = 0; c < N; ++c) {
    // Strictly above sets the bit: with a centre of 128 on each axis, (200, 100, 128) gives child
    // 1. Adding and querying share this test, so a colour follows the same path both times.
    const bool above =
        N == 3 ? colour[c] > node.mid[c] : float(uint32_t(colour[c] * 256.0f)) > node.mid[c];
    id |= int(above) << c;
  }
  return id;
}

template <int N>
void TRTQuantize<N>::FlushAdd(uint32_t key, uint32_t count) {
  unsigned char pixel[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16),
                            uint8_t(key >> 24)};
  float colour[N];
  Transform(pixel, colour);
  Classify(colour, count);
}

template <int N>
void TRTQuantize<N>::AddPixel(const unsigned char* pixel) {
  if (m_state != 1) return;
  const uint32_t key = Key(pixel);
  // Each key has just one possible slot: (1, 0, 0) has key 1 and (0, 2, 0) has key 512, and both
  // land in slot 1. A zero value marks a free slot, because key 0 is a real colour.
  ERTQCacheNode& slot = m_cache[key % kCacheSize];
  if (slot.key == key && slot.value != 0) {
    ++slot.value;
    return;
  }
  if (slot.value != 0) FlushAdd(slot.key, uint32_t(slot.value));
  slot.key = key;
  slot.value = 1;
}

template <int N>
void TRTQuantize<N>::Classify(const float* colour, uint32_t count) {
  // Capacity - 1 nodes are usable, so leaving this loop with at most capacity - 11 in use
  // guarantees ten free ones, enough for a full descent. PruneLevel compares levels with m_depth,
  // so the depth drops only afterwards. At depth 0 every further pixel is added to the root.
  while (m_nodesInUse >= m_nodeCapacity - 10 && m_depth > 0) {
    PruneLevel(m_root);
    --m_depth;
  }
  uint16_t index = m_root;
  for (uint32_t level = 1; level <= m_depth; ++level) {
    Node* node = IndexToNode(index);
    const int id = ChildId(*node, colour);
    if (node->child[id] == 0) {
      float mid[N];
      for (int c = 0; c < N; ++c) {
        const bool up = (id >> c) & 1;
        if (N == 3) {
          // Each step moves the centre by half the previous distance: red 200 passes centres 128,
          // 192, 224 and 208 on levels 1 to 4.
          const float b = 256.0f / float(1u << level);
          mid[c] = node->mid[c] + (up ? b : -b);
        } else {
          const float b = kQuantize4DRootMid / float(1u << level);
          mid[c] = float(uint32_t((node->mid[c] / 256.0f + (up ? b : -b)) * 256.0f));
        }
      }
      node->census = uint16_t(node->census | (1u << id));
      const uint16_t child = InitializeNode(index, id, int(level), mid);
      IndexToNode(index)->child[id] = child;
      if (level == m_depth) ++m_colours;
    }
    index = IndexToNode(index)->child[id];
    // Error is the pixel count weighted by cube size: 10 pixels add 1280 at level 1 but 10 at
    // level 8 and below. Small, rarely hit cubes therefore fold first.
    IndexToNode(index)->error += count << m_shift[level];
  }
  Node* last = IndexToNode(index);
  last->count += count;
  for (int c = 0; c < N; ++c) last->sum[c] += colour[c] * float(count);
}

template <int N>
void TRTQuantize<N>::PruneLevel(uint16_t index) {
  for (int id = 0; id < kChildren; ++id) {
    const uint16_t child = IndexToNode(index)->child[id];
    if (child != 0) PruneLevel(child);
  }
  if (IndexToNode(index)->level == m_depth) PruneChild(index);
}

template <int N>
void TRTQuantize<N>::PruneChild(uint16_t index) {
  Node* node = IndexToNode(index);
  if (index == m_root) return;  // the root has no parent to fold into
  Node* parent = IndexToNode(node->parent);
  parent->census = uint16_t(parent->census & ~(1u << node->id));
  parent->child[node->id] = 0;
  // Counts and sums move up together, so the parent's mean covers the folded pixels as well.
  parent->count += node->count;
  for (int c = 0; c < N; ++c) parent->sum[c] += node->sum[c];
  --m_nodesInUse;
  FreeNode(index);
}

template <int N>
void TRTQuantize<N>::Reduction() {
  m_nextThreshold = 1;
  // Each pass folds nodes up to the threshold and finds the next larger error for the following
  // pass. In the worst case just the root is left, which counts as one colour and meets the
  // minimum goal of one.
  while (m_maxColours < m_colours) {
    m_pruningThreshold = m_nextThreshold;
    m_nextThreshold = 0xFFFFFFFFu;
    m_colours = 0;
    Reduce(m_root);
  }
}

template <int N>
void TRTQuantize<N>::Reduce(uint16_t index) {
  for (int id = 0; id < kChildren; ++id) {
    const uint16_t child = IndexToNode(index)->child[id];
    if (child != 0) Reduce(child);
  }
  Node* node = IndexToNode(index);
  // Counted before the fold below, so a node folded in this pass and the parent that absorbs it
  // both count. The total is an upper bound, and MColormap later recounts exactly.
  if (node->count != 0) ++m_colours;
  if (m_pruningThreshold < node->error && node->error < m_nextThreshold)
    m_nextThreshold = node->error;
  if (node->error <= m_pruningThreshold) PruneChild(index);
}

// Children are numbered before their parent. An inner node that absorbed some children while
// others survived has pixels of its own and gets its own entry.
template <int N>
void TRTQuantize<N>::MColormap(uint16_t index) {
  for (int id = 0; id < kChildren; ++id) {
    const uint16_t child = IndexToNode(index)->child[id];
    if (child != 0) MColormap(child);
  }
  Node* node = IndexToNode(index);
  if (node->count == 0) return;
  // The palette holds 256 entries; should the tree hold more coloured nodes, the extra ones share
  // the last entry.
  if (m_colours >= kMaxPalette) {
    node->colourIndex = uint8_t(kMaxPalette - 1);
    return;
  }
  for (int c = 0; c < N; ++c) m_palette[m_colours][c] = node->sum[c] / float(node->count);
  node->colourIndex = uint8_t(m_colours);
  ++m_colours;
}

template <int N>
void TRTQuantize<N>::Compute() {
  if (m_state != 1) return;
  for (ERTQCacheNode& slot : m_cache) {
    if (slot.value != 0) FlushAdd(slot.key, uint32_t(slot.value));
    // Pending counts must not be read as palette indices later, and 0 is a valid index, so -1
    // marks an empty slot.
    slot.value = -1;
  }
  if (m_colours > m_maxColours) Reduction();
  m_colours = 0;
  MColormap(m_root);
  m_state = 2;
}

template <int N>
void TRTQuantize<N>::GetPaletteEntry(int i, unsigned char* out) {
  // The clamp is to the array, not to the number of entries in use.
  const int entry = std::clamp(i, 0, kMaxPalette - 1);
  TransformBack(m_palette[entry], out);
}

template <int N>
void TRTQuantize<N>::ClosestColor(uint16_t index) {
  for (int id = 0; id < kChildren; ++id) {
    const uint16_t child = IndexToNode(index)->child[id];
    if (child != 0) ClosestColor(child);
  }
  const Node* node = IndexToNode(index);
  if (node->count == 0) return;
  float distance = 0.0f;
  for (int c = 0; c < N; ++c) {
    const float d = m_palette[node->colourIndex][c] - m_target[c];
    distance += d * d;
  }
  // Strict comparison keeps the first of equally near entries. GetClosestColor must set m_target
  // and m_bestDistance before the walk.
  if (distance < m_bestDistance) {
    m_bestDistance = distance;
    m_closestIndex = node->colourIndex;
  }
}

template <int N>
int TRTQuantize<N>::GetClosestColor(const unsigned char* pixel) {
  if (m_state != 2) return 0;
  const uint32_t key = Key(pixel);
  ERTQCacheNode& slot = m_cache[key % kCacheSize];
  if (slot.key == key && slot.value != -1) return slot.value;
  float colour[N];
  Transform(pixel, colour);
  m_closestIndex = 0;
  // Up to 16 entries are all compared. Beyond that the colour descends as far as nodes exist, and
  // the search covers the subtree of the last node's parent, so siblings compete too; the answer
  // is the nearest within that subtree, not the whole palette.
  if (m_colours > 16) {
    uint16_t index = m_root;
    for (;;) {
      const uint16_t child = IndexToNode(index)->child[ChildId(*IndexToNode(index), colour)];
      if (child == 0) break;
      index = child;
    }
    for (int c = 0; c < N; ++c) m_target[c] = colour[c];
    m_bestDistance = kQuantizeFarAway;
    ClosestColor(IndexToNode(index)->parent);
  } else {
    float best = kQuantizeFarAway;
    for (uint32_t i = 0; i < m_colours; ++i) {
      float distance = 0.0f;
      for (int c = 0; c < N; ++c) {
        const float d = m_palette[i][c] - colour[c];
        distance += d * d;
      }
      if (distance < best) {
        best = distance;
        m_closestIndex = int32_t(i);
      }
    }
  }
  slot.key = key;
  slot.value = m_closestIndex;
  return m_closestIndex;
}

template class TRTQuantize<3>;
template class TRTQuantize<4>;

void ERTQuantize::GetPaletteEntry(int i, unsigned char* out) {
  // The sign is tested first, since the cast would turn a negative index into a huge one.
  if (i < 0 || uint32_t(i) >= m_colours) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  TransformBack(m_palette[i], out);
}
