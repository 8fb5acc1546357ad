// Decoder of a compressed rotation channel: keys of bit-packed quaternions (x, y and z of width Wc,
// the sign of w; w is rebuilt from the unit length), interpolated by nested normalised lerps
// between each key and its two controls.
//
// Channel layout, bit offsets from the channel position (the bit after the rotation's encoding
// selector): 0 N (20 bits), 20 Wt (5), 25 Ws (5), 30 Wc (5, 0 means 32), 35 the N records of
// R = Wt + Ws + 3 Wc + 2 bits each: t (frames from the previous key minus 1), the bias s, the
// smooth flag, x, y, z, the sign of w.
//
// The decoder keeps a cursor on one segment (two consecutive keys) and the last four decoded keys,
// so that playing forwards or backwards decodes only the records it passes. Decoders come from a
// pool of 1,050 blocks ("RotAnimDeComp") and fall back to MainHeap when it is empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EQuat.h"

class EBitArray;

namespace AnimChannel {
struct Cursor;
}  // namespace AnimChannel
class ProtectedAllocPool;

struct ERotKeyframe {
  EQuat q;
  int32_t frame;
  float bias;
  uint8_t smooth;  // 0 or 1
};

struct CachedKeyFrame {
  ERotKeyframe key;  // unset while the entry is empty
  int32_t index;     // the key held, -1 when empty
  CachedKeyFrame() : index(-1) {}
};

class ERotDecomp {
 public:
  static constexpr int kPoolBlocks = 1050;
  static constexpr int kCacheSize = 4;

  // A pool block when the size is one decoder's and the pool has one; otherwise MainHeap, 16-byte
  // aligned.
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  ERotDecomp();

  // Reads the header at the bit position, counts the frames and puts the cursor on the first
  // segment. A channel whose records do not fit in the array (or with no keys) leaves the decoder
  // without data: it then answers the identity.
  void Init(EBitArray* bits, int position);
  // The rotation at time t in frames; the identity before frame 0, after the last frame and without
  // data.
  EQuat GetFrame(float t);

  void Reset();
  void ResetEnd();
  void NextSegment(float t);
  void LastSegment(float t);

  // Key k's frame, bias, flag and quaternion (through the four-entry cache).
  void GetKeyframe(int k, ERotKeyframe& key);
  // Loads the cursor's segment: both keys and their controls.
  void ReadAllQs();
  // The control of key k: leaving it (outgoing 1) or arriving at it (outgoing 0).
  void GetQ(int outgoing, int k, EQuat& q);
  // The quaternion whose x component starts at the bit position.
  void GetQuatVal(int pos, EQuat& q) const;
  // Key k's quaternion and flag, from the cache when there, else from its record without caching.
  EQuat GetQ(int k, bool& smooth);
  const ERotKeyframe* GetCachedKeyFrame(int k) const;
  void CacheKeyFrame(const ERotKeyframe& key, int k);

  bool HasData() const { return m_bits != nullptr; }
  int GetTotalFrames() const { return m_totalFrames; }
  int GetKeyCount() const { return m_keyCount; }
  int GetCurrentKey() const { return m_currentKey; }

  static ProtectedAllocPool& Pool();

 private:
  friend struct AnimChannel::Cursor;

  int RecordPos(int k) const { return m_firstRecord + k * int(m_recordBits); }
  int ReadT(int k) const;
  // Walks from the cursor's start key to key k: its frame and record position.
  void FindKey(int k, int& frame, int& pos) const;
  void DecodeKey(int pos, int frame, ERotKeyframe& key) const;
  EQuat Evaluate(float u) const;

  EQuat m_q0;
  EQuat m_out0;
  EQuat m_in1;
  EQuat m_q1;
  EBitArray* m_bits;
  int32_t m_firstRecord;
  int32_t m_startFrame;
  int32_t m_endFrame;
  int32_t m_totalFrames;
  int32_t m_currentKey;
  int32_t m_keyCount;
  uint16_t m_recordBits;
  uint8_t m_tBits;
  uint8_t m_componentBits;
  uint8_t m_biasBits;
  float m_componentScale;
  float m_biasScale;
  float m_lastTime;
  uint8_t m_smooth0;
  uint8_t m_smooth1;
  CachedKeyFrame m_cache[kCacheSize];
  int32_t m_cacheSlot;
};

// The pool the rotation decoders are placed in.
extern ProtectedAllocPool g_poolRotAnimDecompObjects;
