/*
 * Checks the big-endian encoding of the typed stream operators, the string reader and the paged
 * memory stream. Expected bytes come from ByteWriter rather than from the operators under test, so
 * a mistake made alike in writing and reading cannot hide. Read tests feed such bytes to an
 * EMemoryReadStream and look at the position and failure mark as well as the values. Page
 * splitting is observed through a small stream that records the length of each Write it receives.
 */
#include "base/stream/EStream.h"
#include "base/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/EMat4.h"
#include "base/EString.h"
#include "base/EVec3.h"
#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "tools/resindex/ByteWriter.h"

namespace {

TEST(EStream, ValuesAreWrittenBigEndian) {
  EMemoryWriteStream s;
  // The casts choose the 16-bit and 8-bit overloads; without them both constants would be int and
  // take four bytes.
  s << 0x01020304u << -2 << static_cast<unsigned short>(0xA1B2) << static_cast<unsigned char>(0xC3)
    << 'z' << true << false << 1.0f;
  s << EVec3(1.0f, -1.0f, 0.5f);
  s << EBound3(EVec3(1.0f, 2.0f, 3.0f), EVec3(4.0f, 5.0f, 6.0f));
  s << EBoundSphere(EVec3(7.0f, 8.0f, 9.0f), 10.0f);
  EMat4 m;
  // Sixteen different values, so a transposed or shifted matrix would not compare equal.
  for (int i = 0; i < 16; ++i) static_cast<float*>(m)[i] = static_cast<float>(i);
  s << m;
  s << EString("hi");

  ByteWriter w;
  w.U32(0x01020304).I32(-2).U16(0xA1B2).U8(0xC3).U8('z').U8(1).U8(0).F32(1.0f);
  w.F32(1.0f).F32(-1.0f).F32(0.5f);
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}) w.F32(f);
  for (int i = 0; i < 16; ++i) w.F32(static_cast<float>(i));  // row by row
  w.String("hi");
  EXPECT_EQ(w.bytes(), WrittenBytes(s));
}

TEST(EStream, ValuesReadBackAndShortDataReadsAsZero) {
  ByteWriter w;
  w.U32(0xFEEDFACE).I32(-7).U16(0x1234).U8(0x80).U8('q').U8(2).F32(-0.25f);
  w.F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f);  // an EBoundSphere
  w.String("text");
  w.U8(0x11).U8(0x22);  // two bytes: too few for a word
  EMemoryReadStream s(w.bytes().data(), static_cast<uint32_t>(w.size()));
  unsigned int u = 0;
  int i = 0;
  unsigned short h = 0;
  unsigned char c = 0;
  char ch = 0;
  bool b = false;
  float f = 0;
  EBoundSphere sphere(0.0f);
  EString text;
  s >> u >> i >> h >> c >> ch >> b >> f >> sphere >> text;
  EXPECT_EQ(0xFEEDFACEu, u);
  EXPECT_EQ(-7, i);
  EXPECT_EQ(0x1234, h);
  EXPECT_EQ(0x80, c);
  EXPECT_EQ('q', ch);
  EXPECT_TRUE(b);  // any non-zero byte
  EXPECT_EQ(-0.25f, f);
  EXPECT_EQ(4.0f, sphere.radius);
  EXPECT_EQ(3.0f, sphere.centre.z);
  EXPECT_STREQ("text", text.c_str());
  EXPECT_FALSE(s.ReadFailed());
  EXPECT_EQ(2u, s.GetRemaining());
  // Two bytes cannot fill a word: u loses its earlier 0xFEEDFACE to zero, and the attempt uses up
  // the two bytes, so nothing remains.
  s >> u;
  EXPECT_EQ(0u, u);
  EXPECT_TRUE(s.ReadFailed());
  EXPECT_EQ(0u, s.GetRemaining());
  EXPECT_EQ(0, s.Read(nullptr, 1));
}

TEST(EMemoryReadStream, AStreamOverNoBufferReadsNothing) {
  EMemoryReadStream in(nullptr, 0);
  uint8_t byte = 0x5A;
  // A raw Read reports the shortage by its count and leaves the buffer alone, whereas the typed
  // operators zero their target.
  EXPECT_EQ(0, in.Read(&byte, 1));
  EXPECT_EQ(0x5A, byte);
}

TEST(EStream, ReadStringKeepsWhatFitsAndConsumesTheWholeText) {
  // With size 90 the cut falls at min(90, 80) - 1 = 79, not at 89; with 101 the 100 characters and
  // their zero fit, so nothing is cut.
  const struct {
    std::string text;  // written with its zero, then "!" follows
    int size;
    int consumed;
    std::string kept;
  } cases[] = {
      {"abcdef", 4, 7, "abc"},                                 // terminator put at index 3
      {"abc", 4, 4, "abc"},                                    // fits exactly with its zero
      {"abcd", 4, 5, "abc"},                                   // one over: cut at index 3
      {std::string(100, 'x'), 90, 101, std::string(79, 'x')},  // long texts are cut at 79
      {std::string(100, 'x'), 101, 101, std::string(100, 'x')},
      {"", 4, 1, ""},
  };
  for (const auto& c : cases) {
    ByteWriter w;
    w.String(c.text).U8('!');
    EMemoryReadStream s(w.bytes().data(), static_cast<uint32_t>(w.size()));
    // Eight spare '#' bytes; the one at index size shows a write past the end.
    std::vector<char> buffer(static_cast<size_t>(c.size) + 8, '#');
    EXPECT_EQ(c.consumed, s.ReadString(buffer.data(), c.size)) << c.text;
    EXPECT_STREQ(c.kept.c_str(), buffer.data()) << c.text;
    EXPECT_EQ('#', buffer[static_cast<size_t>(c.size)]) << "wrote past the buffer";
    // Getting '!' shows that the characters that did not fit were consumed too and that the next
    // value starts right after the zero.
    char next = 0;
    s >> next;
    EXPECT_EQ('!', next) << c.text;
  }
  // Data that ends inside the text: what was read, terminated.
  const char unterminated[] = {'a', 'b'};
  EMemoryReadStream s(unterminated, 2);
  char buffer[8];
  EXPECT_EQ(2, s.ReadString(buffer, sizeof buffer));
  EXPECT_STREQ("ab", buffer);
  EXPECT_TRUE(s.ReadFailed());
}

// Counts the Write calls it receives.
class CountingStream : public EStream {
 public:
  unsigned int GetPos() const override { return static_cast<unsigned int>(m_bytes.size()); }
  int Read(void*, int) override { return 0; }
  // Keeps the length of each call apart from the bytes, since the joined bytes alone would not
  // show where the pages were split.
  int Write(const void* data, int n) override {
    m_pieces.push_back(n);
    m_bytes.insert(m_bytes.end(), static_cast<const uint8_t*>(data),
                   static_cast<const uint8_t*>(data) + n);
    return n;
  }
  std::vector<int> m_pieces;
  std::vector<uint8_t> m_bytes;
};

TEST(EMemoryWriteStream, PagesHoldEveryByteAcrossTheirEdges) {
  EMemoryWriteStream s;
  std::vector<uint8_t> expected;
  // The total runs 1, 4095, 4098, 14098, 18194: the third chunk crosses the first 4096-byte edge
  // and the fourth spans several pages.
  for (int n : {1, 4094, 3, 10000, 4096}) {
    std::vector<uint8_t> chunk(static_cast<size_t>(n));
    // The pattern runs on from the chunk before, so a byte lost or doubled at an edge shifts what
    // follows and shows.
    for (int i = 0; i < n; ++i)
      chunk[static_cast<size_t>(i)] = static_cast<uint8_t>((expected.size() + i) * 7);
    EXPECT_EQ(n, s.Write(chunk.data(), n));
    expected.insert(expected.end(), chunk.begin(), chunk.end());
  }
  ASSERT_EQ(expected.size(), s.GetPos());
  EXPECT_EQ(expected, WrittenBytes(s));
  // Index 4095 is the last byte of the first page.
  s[4095] = 0x5A;
  expected[4095] = 0x5A;
  unsigned char* copy = s.AllocAndCopyToBuffer();
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(expected, std::vector<uint8_t>(copy, copy + expected.size()));
  EMemoryWriteStream::FreeBuffer(copy);

  CountingStream out;
  s.WriteToStream(out, 4000, 5000);  // one piece per page: 96, 4096, 808
  EXPECT_EQ((std::vector<int>{96, 4096, 808}), out.m_pieces);
  EXPECT_EQ(std::vector<uint8_t>(expected.begin() + 4000, expected.begin() + 9000), out.m_bytes);
  out.m_pieces.clear();
  s.WriteToStream(out, static_cast<uint32_t>(expected.size()) - 10,
                  100);  // cut to what was written
  EXPECT_EQ((std::vector<int>{10}), out.m_pieces);

  EXPECT_EQ(0, s.Read(copy, 1));
  EXPECT_EQ(0u, s.GetRemaining());
}

}  // namespace
