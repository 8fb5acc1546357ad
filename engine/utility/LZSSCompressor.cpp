/*
 * Encode slides the input through a ring window, finds the longest earlier match for the string at
 * the write position with binary search trees, and emits literals or matches in groups of eight.
 * Decode rebuilds the same window from the stream and needs no trees. Matches name window
 * positions, not distances, so both sides must begin with a zeroed window and the same write
 * position. All output passes through a Sink, whose overflow mark becomes the -1 result.
 */
#include "engine/utility/LZSSCompressor.h"

#include <cstdint>
#include <cstring>

#include "base/memory/QvHeap.h"

namespace {

constexpr int kWindow = 4096;                          // N: window size
constexpr int kMaxMatch = 18;                          // F: longest match
constexpr int kMinMatch = 3;                           // shorter matches are sent as literals
constexpr int kStart = kWindow - kMaxMatch;            // first write position, 4078
constexpr int kNil = kWindow;                          // "no node" in the match tree
// A compare starting at 4095 reads up to 4095 + 17 = 4112, the last index of this size.
constexpr int kWindowBytes = kWindow + kMaxMatch - 1;  // the copy past the end lets compares run on

// Output cursor that drops what does not fit and remembers that it did.
struct Sink {
  unsigned char* at;
  unsigned char* end;
  bool full;

  void Put(unsigned char c) {
    if (at < end) {
      *at++ = c;
    } else {
      full = true;
    }
  }
};

// A null buffer or negative capacity counts as no room, so the first byte put makes the result -1.
Sink MakeSink(unsigned char* out, int capacity) {
  if (out == nullptr || capacity < 0) capacity = 0;
  return Sink{out, out + capacity, false};
}

int Result(const Sink& sink, const unsigned char* out) {
  return sink.full ? -1 : static_cast<int>(sink.at - out);
}

// The window and the binary search tree over the strings that start in it. Node numbers are window
// positions; 4097 to 4352 are the roots, one per first byte; kNil is the empty link (its parent
// slot is scratch space written by the unlink steps).
struct EncodeWork {
  uint8_t window[kWindowBytes];
  uint16_t left[kWindow + 1];
  uint16_t right[kWindow + 1 + 256];
  uint16_t parent[kWindow + 1];
};

class Encoder {
 public:
  explicit Encoder(EncodeWork& w) : m_work(w) {
    // The work memory arrives uninitialised. Links of ordinary nodes are left alone because Insert
    // sets them before they are read; a parent of kNil means the position is not in a tree.
    std::memset(m_work.window, 0, sizeof m_work.window);
    for (int i = kWindow + 1; i <= kWindow + 256; ++i) m_work.right[i] = kNil;
    for (int i = 0; i < kWindow; ++i) m_work.parent[i] = kNil;
  }

  // Set by Insert, but the encode loop also shortens the length or sets it to 1 for a literal.
  int m_matchPosition = 0;
  int m_matchLength = 0;

  // Inserts the string at r and leaves the longest earlier match in m_matchPosition/m_matchLength;
  // a string equal over all 18 bytes takes the older node's place.
  void Insert(int r) {
    uint8_t* window = m_work.window;
    const uint8_t* key = &window[r];
    int p = kWindow + 1 + key[0];
    // Roots have no left link, so the first step must go right.
    int cmp = 1;
    m_work.right[r] = m_work.left[r] = kNil;
    m_matchLength = 0;
    for (;;) {
      if (cmp >= 0) {
        if (m_work.right[p] == kNil) {
          m_work.right[p] = static_cast<uint16_t>(r);
          m_work.parent[r] = static_cast<uint16_t>(p);
          return;
        }
        p = m_work.right[p];
      } else {
        if (m_work.left[p] == kNil) {
          m_work.left[p] = static_cast<uint16_t>(r);
          m_work.parent[r] = static_cast<uint16_t>(p);
          return;
        }
        p = m_work.left[p];
      }
      // Every string under this root shares its first byte, so comparing starts at the second.
      int i = 1;
      for (; i < kMaxMatch; ++i) {
        cmp = key[i] - window[p + i];
        if (cmp != 0) break;
      }
      if (i > m_matchLength) {
        m_matchPosition = p;
        m_matchLength = i;
        // Keeping both equal strings would gain nothing, and the newer one stays in the window
        // longer.
        if (i >= kMaxMatch) break;
      }
    }
    // r replaces p.
    m_work.parent[r] = m_work.parent[p];
    m_work.left[r] = m_work.left[p];
    m_work.right[r] = m_work.right[p];
    m_work.parent[m_work.left[p]] = static_cast<uint16_t>(r);
    m_work.parent[m_work.right[p]] = static_cast<uint16_t>(r);
    // The right link is tested first because a root's child hangs there; the left array has no
    // entries for roots.
    if (m_work.right[m_work.parent[p]] == p) {
      m_work.right[m_work.parent[p]] = static_cast<uint16_t>(r);
    } else {
      m_work.left[m_work.parent[p]] = static_cast<uint16_t>(r);
    }
    // Marks p as absent, so the later Delete of this position returns at once.
    m_work.parent[p] = kNil;
  }

  // Positions never inserted or already replaced are skipped, as happens when the ring first
  // reaches position 0.
  void Delete(int p) {
    if (m_work.parent[p] == kNil) return;
    int q;
    if (m_work.right[p] == kNil) {
      q = m_work.left[p];
    } else if (m_work.left[p] == kNil) {
      q = m_work.right[p];
    } else {
      // The rightmost node of the left subtree takes p's place.
      q = m_work.left[p];
      // If the left child has no right child, it moves up itself and keeps its own left subtree.
      if (m_work.right[q] != kNil) {
        do {
          q = m_work.right[q];
        } while (m_work.right[q] != kNil);
        // q has no right child, so its left subtree can fill the gap it leaves.
        m_work.right[m_work.parent[q]] = m_work.left[q];
        m_work.parent[m_work.left[q]] = m_work.parent[q];
        m_work.left[q] = m_work.left[p];
        m_work.parent[m_work.left[p]] = static_cast<uint16_t>(q);
      }
      m_work.right[q] = m_work.right[p];
      m_work.parent[m_work.right[p]] = static_cast<uint16_t>(q);
    }
    m_work.parent[q] = m_work.parent[p];
    if (m_work.right[m_work.parent[p]] == p) {
      m_work.right[m_work.parent[p]] = static_cast<uint16_t>(q);
    } else {
      m_work.left[m_work.parent[p]] = static_cast<uint16_t>(q);
    }
    m_work.parent[p] = kNil;
  }

  // Stores a byte at window position s, and in the copy past the window's end for the first 17.
  void Store(int s, uint8_t c) {
    m_work.window[s] = c;
    if (s < kMaxMatch - 1) m_work.window[s + kWindow] = c;
  }

  uint8_t At(int r) const { return m_work.window[r]; }

 private:
  EncodeWork& m_work;
};

int EncodeWith(EncodeWork& work, const unsigned char* in, int inSize, unsigned char* out,
               int outCapacity) {
  Encoder enc(work);
  Sink sink = MakeSink(out, outCapacity);
  const unsigned char* inEnd = in + inSize;

  // s is where the next input byte goes and r is the string being coded. s stays 18 ahead of r in
  // the ring: 4078 + 18 wraps to 0. len counts the input bytes still waiting from r on.
  int s = 0;
  int r = kStart;
  int len = 0;
  while (len < kMaxMatch && in < inEnd) enc.Store(r + len++, *in++);
  // These strings begin in the initial zeros, which lets leading zeros match at once. The string
  // at r goes in last because the loop starts from its match.
  for (int i = 1; i <= kMaxMatch; ++i) enc.Insert(r - i);
  enc.Insert(r);

  // Items are held back because their flag byte precedes them and is complete only after the
  // eighth; the largest group is 1 + 8 * 2 = 17 bytes.
  unsigned char group[1 + 8 * 2];
  group[0] = 0;
  int groupSize = 1;
  unsigned mask = 1;
  do {
    // Near the end, a match can run on into bytes that are not input; 100 zeros end with a match
    // cut to the 10 bytes left.
    if (enc.m_matchLength > len) enc.m_matchLength = len;
    if (enc.m_matchLength < kMinMatch) {
      enc.m_matchLength = 1;
      group[0] |= static_cast<unsigned char>(mask);
      group[groupSize++] = enc.At(r);
    } else {
      // Position 4078 (0xFEE) with length 3 becomes 0xEE, 0xF0.
      group[groupSize++] = static_cast<unsigned char>(enc.m_matchPosition);
      group[groupSize++] = static_cast<unsigned char>(((enc.m_matchPosition >> 4) & 0xF0) |
                                                      (enc.m_matchLength - kMinMatch));
    }
    mask <<= 1;
    if (mask == 0x100) {
      for (int i = 0; i < groupSize; ++i) sink.Put(group[i]);
      group[0] = 0;
      groupSize = 1;
      mask = 1;
    }
    // Saved first, because each Insert below overwrites m_matchLength.
    int consumed = enc.m_matchLength;
    int i = 0;
    for (; i < consumed && in < inEnd; ++i) {
      // The store changes the string at s, so its node must be gone before the next Insert
      // searches. The new byte is also the 18th of the string at r + 1, so it is stored before
      // that Insert.
      enc.Delete(s);
      enc.Store(s, *in++);
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      enc.Insert(r);
    }
    // With the input used up, nothing is stored and the waiting bytes run down to 0, which ends
    // the outer loop.
    for (; i < consumed; ++i) {
      enc.Delete(s);
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      if (--len != 0) enc.Insert(r);
    }
  } while (len > 0);
  // After a full group groupSize is back at 1, so eight literals add no stray flag byte.
  if (groupSize > 1) {
    for (int i = 0; i < groupSize; ++i) sink.Put(group[i]);
  }
  return Result(sink, out);
}

int DecodeWith(uint8_t* window, const unsigned char* in, int inSize, unsigned char* out,
               int outCapacity) {
  Sink sink = MakeSink(out, outCapacity);
  const unsigned char* inEnd = in + inSize;
  std::memset(window, 0, kWindow);
  int r = kStart;
  unsigned flags = 0;
  for (;;) {
    // The ones set above the flag byte count its bits: bit 8 survives seven shifts and is clear
    // after the eighth, which calls for a new flag byte. Starting at 0 forces the first read.
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= inEnd) break;
      flags = *in++ | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= inEnd) break;
      unsigned char c = *in++;
      sink.Put(c);
      // The window is updated even when the sink is full, so later matches still copy the right
      // bytes.
      window[r] = c;
      r = (r + 1) & (kWindow - 1);
    } else {
      if (inEnd - in < 2) break;
      int b0 = in[0];
      int b1 = in[1];
      in += 2;
      int position = b0 | ((b1 & 0xF0) << 4);
      int length = (b1 & 0x0F) + kMinMatch;
      for (int k = 0; k < length; ++k) {
        // Reading one byte per step picks up bytes just written: after a first 'a' at 4078, a
        // match at 4078 of length 3 gives "aaa".
        unsigned char c = window[(position + k) & (kWindow - 1)];
        sink.Put(c);
        window[r] = c;
        r = (r + 1) & (kWindow - 1);
      }
    }
  }
  return Result(sink, out);
}

}  // namespace

int LZSSCompressor::Encode(unsigned char* in, int inSize, unsigned char* out, int outCapacity) {
  if (in == nullptr || inSize <= 0) return 0;
  // EncodeWork holds plain arrays only, which the Encoder constructor prepares, so raw heap memory
  // will do.
  void* memory = AudioHeap()->MallocWrapper(sizeof(EncodeWork), 0);
  int result = EncodeWith(*static_cast<EncodeWork*>(memory), in, inSize, out, outCapacity);
  AudioHeap()->Free(memory);
  return result;
}

int LZSSCompressor::Decode(unsigned char* in, int inSize, unsigned char* out, int outCapacity) {
  if (in == nullptr || inSize <= 0) return 0;
  void* memory = AudioHeap()->MallocWrapper(kWindowBytes, 0);
  int result = DecodeWith(static_cast<uint8_t*>(memory), in, inSize, out, outCapacity);
  AudioHeap()->Free(memory);
  return result;
}
