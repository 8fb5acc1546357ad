// Arithmetic shared by the decoders of compressed animation channels: the cubic Hermite curve, the
// reduction of an angle to within half a turn of another, the check that a channel's records lie
// inside its bit array, and the walk of a decoder's cursor over its keys.
//
// The cursor walks are templates over the decoder, which befriends Cursor: each decoder keeps the
// same cursor fields (m_bits, m_currentKey, m_startFrame, m_endFrame, m_keyCount, m_totalFrames,
// m_lastTime) and gives RecordPos, ReadT (a key's frame gap minus one), Reset, ResetEnd,
// NextSegment and LastSegment.
#pragma once

#include <cstdint>

class EBitArray;

namespace AnimChannel {

// The largest float: the "last time" of a cursor just put on the first (+) or last (-) segment.
constexpr float kLargestTime = 3.4028234663852886e+38f;
constexpr float kPi = 3.1415927410125732f;
constexpr float kTwoPi = 6.2831854820251465f;

// a0 (2u^3 - 3u^2 + 1) + a1 (-2u^3 + 3u^2) + m0 (u^3 - 2u^2 + u) + m1 (u^3 - u^2).
float Hermite(float a0, float a1, float m0, float m1, float u);

// Subtracts 2 pi while a - ref > pi, then adds 2 pi while a - ref < -pi. Values more than a few
// thousand turns apart are first brought near with a remainder, and infinite or NaN differences are
// left alone, and the steps are counted, so that damaged data cannot keep the loop going for ever.
void BringWithin180(float& a, float ref);

// True when the array holds `records` records of `recordBits` bits from bit `first` on, and `first`
// is not negative.
bool RecordsFit(const EBitArray* bits, int64_t first, int64_t records, int64_t recordBits);

// The cursor walks, one friend of each decoder.
struct Cursor {
  // Key k's start frame, counted from the cursor's key, and its record's bit position.
  template <typename Decoder>
  static void FindKey(const Decoder& d, int k, int& frame, int& pos) {
    int index = d.m_currentKey;
    frame = d.m_startFrame;
    while (index > k) {
      frame -= d.ReadT(index) + 1;
      --index;
    }
    while (index < k) {
      ++index;
      frame += d.ReadT(index) + 1;
    }
    pos = d.RecordPos(k);
  }

  // The cursor on the first segment (just the key when there is one), as if coming from past the
  // end.
  template <typename Decoder>
  static void ToStart(Decoder& d) {
    d.m_currentKey = 0;
    d.m_startFrame = 0;
    // With a single key there is no record after it to read: the segment is the key alone.
    d.m_endFrame = d.m_keyCount > 1 ? d.ReadT(1) + 1 : 0;
    d.m_lastTime = kLargestTime;
  }

  // The cursor on the last segment (with a single key, on the first), its values read by readAll,
  // as if coming from before the start. Nothing happens before the channel has data.
  template <typename Decoder>
  static void ResetEnd(Decoder& d, void (Decoder::*readAll)()) {
    if (d.m_bits == nullptr) return;
    if (d.m_keyCount < 2) {
      d.Reset();
    } else {
      d.m_currentKey = d.m_keyCount - 2;
      d.m_endFrame = d.m_totalFrames - 1;
      d.m_startFrame = d.m_totalFrames - 1 - (d.ReadT(d.m_keyCount - 1) + 1);
      (d.*readAll)();
    }
    d.m_lastTime = -kLargestTime;
  }

  // The cursor one segment on; false, and nothing changes, on the last segment.
  template <typename Decoder>
  static bool Forward(Decoder& d) {
    if (d.m_currentKey >= d.m_keyCount - 2) return false;
    ++d.m_currentKey;
    d.m_startFrame = d.m_endFrame;
    d.m_endFrame += d.ReadT(d.m_currentKey + 1) + 1;
    return true;
  }

  // The cursor one segment back, `left` the key it left; false, and nothing changes, on the first.
  template <typename Decoder>
  static bool Back(Decoder& d, int& left) {
    if (d.m_currentKey <= 0) return false;
    left = d.m_currentKey;
    --d.m_currentKey;
    d.m_endFrame = d.m_startFrame;
    d.m_startFrame -= d.ReadT(left) + 1;
    return true;
  }

  // Moves the cursor (two keys or more, 0 <= t <= the last frame) to the segment holding t: step by
  // step from where it is, or from the nearer end of the channel when that is closer.
  template <typename Decoder>
  static void MoveToSegment(Decoder& d, float t) {
    const float last = float(d.m_totalFrames - 1);
    if (t > float(d.m_endFrame)) {
      if (t - float(d.m_endFrame) <= last - t) {
        while (float(d.m_endFrame) < t && d.m_currentKey < d.m_keyCount - 2) d.NextSegment(t);
      } else {
        d.ResetEnd();
        while (float(d.m_startFrame) > t && d.m_currentKey > 0) d.LastSegment(t);
      }
    } else if (t < float(d.m_startFrame)) {
      if (float(d.m_startFrame) - t <= t) {
        while (float(d.m_startFrame) > t && d.m_currentKey > 0) d.LastSegment(t);
      } else {
        d.Reset();
        while (float(d.m_endFrame) < t && d.m_currentKey < d.m_keyCount - 2) d.NextSegment(t);
      }
    }
  }
};

}  // namespace AnimChannel
