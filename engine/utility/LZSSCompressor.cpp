#include "engine/utility/LZSSCompressor.h"

#include <cstdint>
#include <cstring>

#include "base/memory/QvHeap.h"

namespace {

constexpr int kWindow = 4096;                // N: window size
constexpr int kMaxMatch = 18;                // F: longest match
constexpr int kMinMatch = 3;                 // shorter matches are sent as literals
constexpr int kStart = kWindow - kMaxMatch;  // first write position, 4078
constexpr int kNil = kWindow;                // "no node" in the match tree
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

Sink MakeSink(unsigned char* out, int capacity) {
  if (out == nullptr || capacity < 0) capacity = 0;
  return Sink{out, out + capacity, false};
}

int Result(const Sink& sink, const unsigned char* out) {
  return sink.full ? -1 : static_cast<int>(sink.at - out);
}

// The window and the binary search tree over the strings that start in it. Node numbers are window
// positions; 4097 to 4352 are the roots, one per first byte; kNil is the empty link (its parent slot
// is scratch space written by the unlink steps).
struct EncodeWork {
  uint8_t window[kWindowBytes];
  uint16_t left[kWindow + 1];
  uint16_t right[kWindow + 1 + 256];
  uint16_t parent[kWindow + 1];
};

class Encoder {
 public:
  explicit Encoder(EncodeWork& w) : w_(w) {
    std::memset(w_.window, 0, sizeof w_.window);
    for (int i = kWindow + 1; i <= kWindow + 256; ++i) w_.right[i] = kNil;
    for (int i = 0; i < kWindow; ++i) w_.parent[i] = kNil;
  }

  int matchPosition = 0;
  int matchLength = 0;

  // Inserts the string at r and leaves the longest earlier match in matchPosition/matchLength; a
  // string equal over all 18 bytes takes the older node's place.
  void Insert(int r) {
    uint8_t* window = w_.window;
    const uint8_t* key = &window[r];
    int p = kWindow + 1 + key[0];
    int cmp = 1;
    w_.right[r] = w_.left[r] = kNil;
    matchLength = 0;
    for (;;) {
      if (cmp >= 0) {
        if (w_.right[p] == kNil) {
          w_.right[p] = static_cast<uint16_t>(r);
          w_.parent[r] = static_cast<uint16_t>(p);
          return;
        }
        p = w_.right[p];
      } else {
        if (w_.left[p] == kNil) {
          w_.left[p] = static_cast<uint16_t>(r);
          w_.parent[r] = static_cast<uint16_t>(p);
          return;
        }
        p = w_.left[p];
      }
      int i = 1;
      for (; i < kMaxMatch; ++i) {
        cmp = key[i] - window[p + i];
        if (cmp != 0) break;
      }
      if (i > matchLength) {
        matchPosition = p;
        matchLength = i;
        if (i >= kMaxMatch) break;
      }
    }
    // r replaces p.
    w_.parent[r] = w_.parent[p];
    w_.left[r] = w_.left[p];
    w_.right[r] = w_.right[p];
    w_.parent[w_.left[p]] = static_cast<uint16_t>(r);
    w_.parent[w_.right[p]] = static_cast<uint16_t>(r);
    if (w_.right[w_.parent[p]] == p) {
      w_.right[w_.parent[p]] = static_cast<uint16_t>(r);
    } else {
      w_.left[w_.parent[p]] = static_cast<uint16_t>(r);
    }
    w_.parent[p] = kNil;
  }

  void Delete(int p) {
    if (w_.parent[p] == kNil) return;
    int q;
    if (w_.right[p] == kNil) {
      q = w_.left[p];
    } else if (w_.left[p] == kNil) {
      q = w_.right[p];
    } else {
      // The rightmost node of the left subtree takes p's place.
      q = w_.left[p];
      if (w_.right[q] != kNil) {
        do {
          q = w_.right[q];
        } while (w_.right[q] != kNil);
        w_.right[w_.parent[q]] = w_.left[q];
        w_.parent[w_.left[q]] = w_.parent[q];
        w_.left[q] = w_.left[p];
        w_.parent[w_.left[p]] = static_cast<uint16_t>(q);
      }
      w_.right[q] = w_.right[p];
      w_.parent[w_.right[p]] = static_cast<uint16_t>(q);
    }
    w_.parent[q] = w_.parent[p];
    if (w_.right[w_.parent[p]] == p) {
      w_.right[w_.parent[p]] = static_cast<uint16_t>(q);
    } else {
      w_.left[w_.parent[p]] = static_cast<uint16_t>(q);
    }
    w_.parent[p] = kNil;
  }

  // Stores a byte at window position s, and in the copy past the window's end for the first 17.
  void Store(int s, uint8_t c) {
    w_.window[s] = c;
    if (s < kMaxMatch - 1) w_.window[s + kWindow] = c;
  }

  uint8_t At(int r) const { return w_.window[r]; }

 private:
  EncodeWork& w_;
};

int EncodeWith(EncodeWork& work, const unsigned char* in, int inSize, unsigned char* out,
               int outCapacity) {
  Encoder enc(work);
  Sink sink = MakeSink(out, outCapacity);
  const unsigned char* inEnd = in + inSize;

  int s = 0;
  int r = kStart;
  int len = 0;
  while (len < kMaxMatch && in < inEnd) enc.Store(r + len++, *in++);
  for (int i = 1; i <= kMaxMatch; ++i) enc.Insert(r - i);
  enc.Insert(r);

  unsigned char group[1 + 8 * 2];
  group[0] = 0;
  int groupSize = 1;
  unsigned mask = 1;
  do {
    if (enc.matchLength > len) enc.matchLength = len;
    if (enc.matchLength < kMinMatch) {
      enc.matchLength = 1;
      group[0] |= static_cast<unsigned char>(mask);
      group[groupSize++] = enc.At(r);
    } else {
      group[groupSize++] = static_cast<unsigned char>(enc.matchPosition);
      group[groupSize++] = static_cast<unsigned char>(((enc.matchPosition >> 4) & 0xF0) |
                                                      (enc.matchLength - kMinMatch));
    }
    mask <<= 1;
    if (mask == 0x100) {
      for (int i = 0; i < groupSize; ++i) sink.Put(group[i]);
      group[0] = 0;
      groupSize = 1;
      mask = 1;
    }
    int consumed = enc.matchLength;
    int i = 0;
    for (; i < consumed && in < inEnd; ++i) {
      enc.Delete(s);
      enc.Store(s, *in++);
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      enc.Insert(r);
    }
    for (; i < consumed; ++i) {
      enc.Delete(s);
      s = (s + 1) & (kWindow - 1);
      r = (r + 1) & (kWindow - 1);
      if (--len != 0) enc.Insert(r);
    }
  } while (len > 0);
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
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= inEnd) break;
      flags = *in++ | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= inEnd) break;
      unsigned char c = *in++;
      sink.Put(c);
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
