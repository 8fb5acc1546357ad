// Decoder of a visibility channel: one bit per frame from the channel position on, no header.
#pragma once

class EBitArray;

class EVisInfoDecomp {
 public:
  EVisInfoDecomp() : m_bits(nullptr), m_position(0) {}

  void Init(EBitArray* bits, int position) {
    m_bits = bits;
    m_position = position;
  }
  // The bit of frame t (truncated toward zero); false past the array and without data.
  bool GetFrame(float t) const;

 private:
  EBitArray* m_bits;
  int m_position;
};
