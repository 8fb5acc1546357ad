// The save stream. Every persistent class of the simulation streams itself with one
// DoStream(ReconBuffer*, int version) that calls the stream once per field with the field's
// address; the stream's mode decides whether the field is read from the buffer, written into it, or
// only counted (how many bytes a write would take). A class thus never has separate save and load
// code, and a count pass sizes a write buffer exactly.
//
// What each form stores:
//   - Plain numbers: 8-, 16- and 32-bit values and floats' bit patterns, least significant byte
//     first, at any offset (no alignment).
//   - Compressed numbers (after EnableCompression, for the rest of the stream): every element is a
//     bit string, most significant bit first: 0 for the value 0; otherwise 1, two bits choosing the
//     first precision of the element's scheme that holds the value, then the value's low bits of
//     that precision. 8-bit scheme 2/4/6/8 bits, 16-bit scheme 5/8/13/16, 32-bit scheme 6/11/21/32.
//     Bytes and 16-bit values are sign-extended first.
//   - 8-bit strings: the characters and a 0 byte, then a 0 padding byte when that ends at an odd
//     offset.
//   - 16-bit strings: at an even offset, the marker FF FE, the characters most significant byte
//     first and a 16-bit 0.
//   - Marks: a 32-bit word holding the offset of the next mark (0 in the last one), so a reader can
//     skip what it does not understand.
// Strings and marks start on a new byte in a compressed stream.
//
// Reading and writing are bounded by the buffer's size: a read or write that would pass the end,
// a count that the remaining data cannot hold, a string without its terminator or a mark pointing
// backwards or past the end fails the stream. The failure is sticky (Failed()); once failed, every
// further operation does nothing and reads give 0, so a load checks Failed() once at its end.
#pragma once

#include <cstdint>

class BString;
class BString2;
class StringBuffer;
class StringBuffer2;

class ReconBuffer {
 public:
  enum Mode { kRead = 0, kWrite = 1, kCount = 2 };

  // A counting stream.
  ReconBuffer();
  // A stream over the caller's buffer of size bytes. The flag is kept for the callers' sake: the
  // stream always stores numbers least significant byte first.
  ReconBuffer(void* buffer, int size, Mode mode, bool leastSignificantFirst = true);
  ReconBuffer(const ReconBuffer&) = delete;
  ReconBuffer& operator=(const ReconBuffer&) = delete;

  bool IsReading() const { return m_mode == kRead; }
  bool IsWriting() const { return m_mode == kWrite; }
  bool IsCounting() const { return m_mode == kCount; }
  Mode GetMode() const { return m_mode; }
  int GetPosition() const { return m_position; }
  int GetSize() const { return m_size; }

  // True once an operation found the buffer too short or the data inconsistent.
  bool Failed() const { return m_failed; }
  // For a DoStream that finds its data unusable (an unknown value, a count it cannot take).
  void Fail() { m_failed = true; }

  // Compressed numbers for the rest of the stream.
  void EnableCompression() { m_compressed = true; }
  bool IsCompressed() const { return m_compressed; }
  // The next bit starts a new byte; the partly filled byte keeps its bits (unused ones are 0).
  void PadBits() { m_bitCursor = 0; }

  void Recon8(signed char* values, int count = 1);
  void Recon8(unsigned char* values, int count = 1);
  // One byte; any non-zero byte reads as true.
  void ReconBool(bool* value);
  void Recon16(short* values, int count = 1);
  void Recon16(unsigned short* values, int count = 1);
  void Recon32(int* values, int count = 1);
  void Recon32(unsigned int* values, int count = 1);
  void ReconInt(int* values, int count = 1) { Recon32(values, count); }
  // The float's bit pattern, as Recon32.
  void ReconFloat(float* values, int count = 1);

  void ReconString(BString& text);
  // A string longer than the buffer's capacity is cut when read; the stream still moves past all
  // of it.
  void ReconString(StringBuffer& text);
  void ReconString(BString2& text);
  void ReconString(StringBuffer2& text);

  // Places (writing) or reads (reading) a mark word; its offset.
  int ReconMark();
  // Reading: continues at the next mark whatever was consumed since the last one (stays put after
  // the last mark). Other modes only pad.
  void ReadToNextMark();

  // For a container about to read count elements, each taking at least one bit (compressed) or
  // one byte: true when the remaining data can hold them, else the stream fails. Always true when
  // not reading.
  bool CountFits(int count);

  // The one compressed-number coder, exposed for the container helpers and tests: a value of the
  // 8-, 16- or 32-bit scheme (0, 1, 2).
  void ReconCompressed(int32_t* value, int scheme);

 private:
  // Every number form: plain little-endian elements of U's size, or compressed ones of a scheme.
  template <typename U>
  void ReconValues(U* values, int count, int scheme);
  bool Reserve(int64_t bytes);
  // The 8-bit string forms, for BString and StringBuffer.
  template <class Text>
  void ReconString8(
      Text& text);  // bounds a plain access of bytes at the position; fails the stream
  void PutBits(uint64_t bits, int count);
  uint32_t GetBits(int count);
  void AlignToEven();
  // Reads an 8-bit string at the position: its start and length, false (stream failed) when the
  // terminator is missing.
  bool FindString8(const char** text, uint32_t* length);
  void SkipString8(uint32_t length);
  void ReadString16(BString2* text, StringBuffer2* buffer);
  void WriteString16(const unsigned short* text, uint32_t length);

  unsigned char* m_buffer;
  int32_t m_size;
  int32_t m_position;
  Mode m_mode;
  bool m_compressed;
  bool m_failed;
  uint32_t
      m_bitCursor;  // the bit of the byte before the position that takes the next bit; 0 aligned
  int32_t m_markSlot;
  int32_t m_lastMark;  // offset of the mark word read last (reading), -1 before the first
};

// A legacy record of the neighbourhood stream: before version 210 a 16-bit count and that many
// 16-bit values (written as the count 0, read and dropped); nothing from version 210 on.
void PlanManager_DoStream(ReconBuffer* stream, int version);
