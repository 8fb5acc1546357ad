/*
 * Compares whole archives with bytes laid out by hand, then checks that impossible requests are
 * refused. The first test puts the same two entries through each form. The second uses references,
 * so an offset or size can overflow its field without data of that length, and ends with the debug
 * letter and the 16-bit header limit.
 */
#include "tools/bigfile/BigFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The entries stay the same, so the header sizes show the field widths: 6 + 8 + 9 = 23 for form 1,
// 16 + 10 + 11 = 37 for form 2, and 16 + 11 + 12 + 8 = 47 for form 3 with digit 5 and a debug
// block. The three data bytes follow.
TEST(BigFileWriter, WritesEachFormByteExact) {
  struct Case {
    const char* what;
    int form;
    int digit;
    bool debug;
    Bytes expected;
  };
  const Case cases[] = {
      {"short form", 1, 0, false, {0xC0, 0xFB, 0x00, 0x13,  // header size 23 - 4
                                   0x00, 0x02,              // count
                                   0x00, 0x00, 0x17, 0x00, 0x00,
                                   0x02, 'a',  0,  // offset 23, size 2, "a"
                                   0x00, 0x00, 0x19, 0x00, 0x00,
                                   0x01, 'B',  'c',  0,  // offset 25, size 1, "Bc"
                                   'x',  'y',  'z'}},
      {"BIGF", 2, 0, false, {'B', 'I',  'G', 'F',  0, 0, 0,   0x28,  // archive size 40
                             0,   0,    0,   2,    0, 0, 0,   0x25,  // count, header size 37
                             0,   0,    0,   0x25, 0, 0, 0,   2,    'a', 0,   0,   0,
                             0,   0x27, 0,   0,    0, 1, 'B', 'c',  0,   'x', 'y', 'z'}},
      {"five-digit form with a debug block", 3, 5, true, {'B',  'I',  'G',  '5', 0,    0,   0,
                                                          0x32,  // archive size 50
                                                          0,    0,    0,    2,   0,    0,   0,
                                                          0x2F,  // count, header size 47
                                                          0,    0,    0,    0,   0x2F, 0,   0,
                                                          0,    2,    'a',  0,   0,    0,   0,
                                                          0,    0x31, 0,    0,   0,    1,   'B',
                                                          'c',  0,    'Q',  '0', '4',  '2', 0x12,
                                                          0x34, 0x56, 0x78,  // debug block: version
                                                                             // 42, value
                                                          'x',  'y',  'z'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BigFileWriter w(c.form, c.digit);
    w.Add("a", Text("xy"));
    w.Add("Bc", Text("z"));
    if (c.debug) w.SetDebugBlock('Q', 42, 0x12345678);
    Bytes out;
    ASSERT_TRUE(w.Write(out));
    EXPECT_EQ(out, c.expected);
  }
}

// Each case breaks one rule. The powers of two are the first values past their fields: 2^24 for 3
// bytes, 2^16 for 2 and 2^32 for 4.
TEST(BigFileWriter, RefusesWhatItsFormCannotHold) {
  struct Case {
    const char* what;
    int form;
    int digit;
    std::string name;
    uint64_t offset;
    uint32_t size;
  };
  const Case cases[] = {
      {"unknown form", 4, 0, "a", 0, 0},
      {"digit 9", 3, 9, "a", 0, 0},
      {"digit 0", 3, 0, "a", 0, 0},
      {"name with a NUL", 2, 0, std::string("a\0b", 3), 0, 0},
      {"short form offset of 2^24", 1, 0, "a", 1u << 24, 0},
      {"short form size of 2^24", 1, 0, "a", 0, 1u << 24},
      {"two-digit offset of 2^16", 3, 2, "a", 1u << 16, 0},
      {"four-byte offset of 2^32", 2, 0, "a", 1ull << 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BigFileWriter w(c.form, c.digit);
    w.AddReference(c.name, c.offset, c.size);
    // Starts non-empty so that the check below proves a refusal clears old contents, even when it
    // comes before any output.
    Bytes out = {1, 2, 3};
    EXPECT_FALSE(w.Write(out));
    EXPECT_TRUE(out.empty());
  }

  BigFileWriter bad(2);
  // The version is in range; the digit '1' in place of a letter is what causes the refusal.
  bad.SetDebugBlock('1', 5, 0);
  Bytes out;
  EXPECT_FALSE(bad.Write(out));

  // The short form's header size field has 16 bits.
  BigFileWriter big(1);
  // Takes off the 6 fixed bytes and the entry's 7 (two 3-byte fields and the NUL), so the header
  // is 65533 bytes and the field holds 65529.
  big.AddReference(std::string(65533 - 6 - 7, 'n'), 0, 0);
  EXPECT_TRUE(big.Write(out));
  // Adds 6 + 1 + 1 = 8 bytes: the header becomes 65541 and the field would need 65537, past 65535.
  big.AddReference("m", 0, 0);
  EXPECT_FALSE(big.Write(out));
}

}  // namespace
