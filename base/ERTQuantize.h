// The colour quantiser: reduces a true-colour image to a palette of at most 256 entries and maps
// colours to palette indices. A colour tree (8-way nodes over red, green and blue, or 16-way nodes
// over red, green, blue and alpha) is built from the pixels, pruned to the requested number of
// colours, and each remaining leaf's mean colour becomes a palette entry. Colours are classified in
// a perceptual space by default: luma and two chroma axes, the chroma at a third of the weight and
// alpha at a quarter.
//
// Calling order: Init, AddPixel for every pixel, Compute, then GetPaletteSize / GetPaletteEntry and
// GetClosestColor. All nodes come from one array sized by the byte budget given to Init, so the
// quantiser allocates nothing else; when the tree nears the end of its nodes, its deepest level is
// folded into its parents instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EMat4.h"

class IRTQuantize {
 public:
  using AllocFn = void* (*)(unsigned bytes);
  using FreeFn = void (*)(void* block);

  virtual ~IRTQuantize() = default;
  // 1, or 0 when the node array cannot be allocated or holds too few nodes for one descent.
  virtual int Init(unsigned maxColours, unsigned nodeBytes, AllocFn alloc, FreeFn free,
                   bool useYuv) = 0;
  // Counts one pixel (three or four bytes).
  virtual void AddPixel(const unsigned char* pixel) = 0;
  virtual void Compute() = 0;
  virtual int GetPaletteSize() = 0;
  virtual void GetPaletteEntry(int i, unsigned char* out) = 0;
  virtual int GetClosestColor(const unsigned char* pixel) = 0;
  virtual void Deallocate() = 0;
};

// The tree and palette shared by both pixel sizes; N is 3 (RGB) or 4 (RGBA).
template <int N>
class TRTQuantize : public IRTQuantize {
 public:
  static constexpr int kChildren = 1 << N;
  static constexpr int kCacheSize = 511;
  static constexpr int kMaxPalette = 256;
  // The size of one node in the caller's byte budget.
  static constexpr unsigned kNodeRecordBytes = N == 3 ? 56 : 72;
  // Node indices are 16-bit; index 0 is never a node.
  static constexpr unsigned kMaxNodes = 65535;

  struct Node {
    float sum[N];
    uint32_t error;
    uint32_t count;
    uint16_t parent;
    uint16_t child[kChildren];
    uint16_t census;
    // The cube's centre: floats for three components, 8.8 fixed point for four.
    float mid[N];
    uint8_t level;
    uint8_t colourIndex;
    uint8_t id;
  };
  struct ERTQCacheNode {
    uint32_t key;
    int32_t value;  // pending count while adding; palette index (-1: none) after Compute
  };

  static void* operator new(size_t size);
  static void operator delete(void* p);

  TRTQuantize() = default;
  ~TRTQuantize() override { Deallocate(); }
  TRTQuantize(const TRTQuantize&) = delete;
  TRTQuantize& operator=(const TRTQuantize&) = delete;

  int Init(unsigned maxColours, unsigned nodeBytes, AllocFn alloc, FreeFn free,
           bool useYuv) override;
  void AddPixel(const unsigned char* pixel) override;
  void Compute() override;
  int GetPaletteSize() override { return int(m_colours); }
  void GetPaletteEntry(int i, unsigned char* out) override;
  int GetClosestColor(const unsigned char* pixel) override;
  void Deallocate() override;

  int GetState() const { return int(m_state); }
  unsigned GetDepth() const { return m_depth; }
  unsigned GetNodeCapacity() const { return m_nodeCapacity; }

 protected:
  static void* DefaultAlloc(unsigned bytes);
  static void DefaultFree(void* block);

  void InitializeCube();
  uint16_t InitializeNode(uint16_t parent, int id, int level, const float* mid);
  uint16_t AllocNode();
  void FreeNode(uint16_t index);
  Node* IndexToNode(uint16_t index) { return &m_nodes[index]; }
  uint16_t NodeToIndex(const Node* node) const { return uint16_t(node - m_nodes); }
  void FlushAdd(uint32_t key, uint32_t count);
  void Transform(const unsigned char* pixel, float* out) const;
  void TransformBack(const float* in, unsigned char* out) const;
  int ChildId(const Node& node, const float* colour) const;
  void Classify(const float* colour, uint32_t count);
  void PruneLevel(uint16_t node);
  void PruneChild(uint16_t node);
  void Reduction();
  void Reduce(uint16_t node);
  void MColormap(uint16_t node);
  void ClosestColor(uint16_t node);
  uint32_t Key(const unsigned char* pixel) const;

  EMat4 m_toYuv;
  EMat4 m_fromYuv;
  ERTQCacheNode m_cache[kCacheSize] = {};
  AllocFn m_alloc = nullptr;
  FreeFn m_free = nullptr;
  uint16_t m_root = 0;
  uint16_t m_freeList = 1;
  Node* m_nodes = nullptr;
  uint32_t m_state = 0;
  uint32_t m_nodesInUse = 0;
  uint32_t m_maxColours = 0;
  uint32_t m_nodeCapacity = 0;
  uint32_t m_depth = 0;
  uint32_t m_colours = 0;
  uint32_t m_pruningThreshold = 0;
  uint32_t m_nextThreshold = 0;
  uint32_t m_shift[11] = {};
  int32_t m_closestIndex = 0;
  float m_palette[kMaxPalette][N] = {};
  float m_target[N] = {};
  float m_bestDistance = 0.0f;
  bool m_useYuv = false;
};

// RGB pixels.
class ERTQuantize : public TRTQuantize<3> {
 public:
  // Entries at or past the palette size read as black.
  void GetPaletteEntry(int i, unsigned char* out) override;
  int GetFullPaletteSize() const { return int(m_maxColours); }
};

// RGBA pixels.
class ERTQuantize4D : public TRTQuantize<4> {};
