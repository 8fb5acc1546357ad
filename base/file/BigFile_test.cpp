/*
 * Builds archives in memory with BigFileWriter, reads them back through the BIG_ functions and
 * compares the results with what was written. The parameterised tests repeat this for each header
 * form in kForms, and the plain tests pin single rules with fixed numbers. Archives go into a
 * Block before most lookups, so that its size is also the blockSize the reader is given. Damage is
 * made by cutting the block short or by overwriting header bytes after the writer has finished.
 */
#include "base/file/BigFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/bigfile/BigFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A copy of the bytes in a block of exactly their size, so that the sanitizer reports any read past
// the block's end.
class Block {
 public:
  // The size may be smaller than the bytes, which gives a truncated archive. Size 0 still
  // allocates one byte, while size() reports 0.
  explicit Block(const Bytes& bytes, size_t size)
      : m_size(static_cast<uint32_t>(size)), m_data(new uint8_t[size == 0 ? 1 : size]) {
    // An empty vector may return a null data pointer, which memcpy must not be given even for a
    // length of 0.
    if (!bytes.empty()) std::memcpy(m_data.get(), bytes.data(), std::min(size, bytes.size()));
  }
  explicit Block(const Bytes& bytes) : Block(bytes, bytes.size()) {}
  const uint8_t* data() const { return m_data.get(); }
  uint8_t* data() { return m_data.get(); }
  uint32_t size() const { return m_size; }

 private:
  uint32_t m_size;
  std::unique_ptr<uint8_t[]> m_data;
};

// The digit counts only for form 3, where it is the width of the offsets in bytes.
struct FormCase {
  int form;
  int digit;
};

// Digits 2 to 4 give sizes as wide as the offsets. With 5 and 8 the sizes stay at 4 bytes and the
// offsets take the two-part path of getm64.
const FormCase kForms[] = {{1, 0}, {2, 0}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 8}};

// The digit is part of the name because gtest needs a unique name for each parameter, and form 3
// occurs five times: digit 5 gives "form3_5".
std::string FormName(const testing::TestParamInfo<FormCase>& info) {
  return "form" + std::to_string(info.param.form) +
         (info.param.form == 3 ? "_" + std::to_string(info.param.digit) : "");
}

struct Item {
  std::string name;
  Bytes data;
};

// The first two names share the prefix "menu.", so a compare that stopped early would mix them up.
// The 300 bytes need more than one byte of the size field, and the last item has size 0, which is
// not the same as having no data.
const std::vector<Item> kItems = {
    {"menu.kel", Text("movie image")},
    {"menu.const", Text("constants")},
    {"Textures/001.TGQ", Bytes(300, 0x5A)},
    {"empty", {}},
};

// The write is checked with EXPECT_TRUE because the ASSERT macros return without a value and so
// cannot stand in a function that returns Bytes.
Bytes Archive(const FormCase& f, bool debug) {
  BigFileWriter w(f.form, f.digit);
  for (const Item& i : kItems) w.Add(i.name, i.data);
  if (debug) w.SetDebugBlock('V', 123, 0xDEADBEEF);
  Bytes out;
  EXPECT_TRUE(w.Write(out));
  return out;
}

class BigFileForms : public testing::TestWithParam<FormCase> {};

TEST_P(BigFileForms, ListsAndFindsEveryEntryWithoutRegardToCase) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "with debug block" : "without debug block");
    Block a(Archive(GetParam(), debug));
    EXPECT_EQ(BIG_typeofheader(a.data(), a.size()), GetParam().form);
    EXPECT_EQ(BIG_count(a.data(), a.size()), kItems.size());
    uint32_t header = BIG_sizeofheader(a.data(), a.size());
    ASSERT_GT(header, 0u);
    ASSERT_LE(header, a.size());

    for (size_t k = 0; k < kItems.size(); ++k) {
      const Item& item = kItems[k];
      // By index: the entries in the order they were written, with their data where they point.
      int index = static_cast<int>(k);
      // Neither output can rightly be -7, so a lookup that left one of them unwritten would fail
      // the checks below.
      int offset = -7;
      int size = -7;
      const char* name = BIG_locateentry(a.data(), a.size(), nullptr, &index, &offset, &size);
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(std::string(name), item.name);
      // This and the two range checks must stop the test on failure, because the last line of the
      // group builds a vector from a.data() + offset and would read outside the block.
      ASSERT_EQ(size, static_cast<int>(item.data.size()));
      ASSERT_GE(offset, static_cast<int>(header));
      // Equality is allowed: an item of size 0 written last may point just at the archive's end.
      ASSERT_LE(static_cast<uint32_t>(offset + size), a.size());
      EXPECT_EQ(Bytes(a.data() + offset, a.data() + offset + size), item.data);

      // By name in other cases: the same entry, and its position.
      for (bool upper : {false, true}) {
        std::string query = item.name;
        for (char& c : query) c = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
        int found = -1;
        int foundOffset = 0;
        int foundSize = 0;
        // Both sides are const char*, so the addresses are compared: the lookup must return the
        // very name inside the block that the lookup by index gave, not just equal text.
        EXPECT_EQ(
            BIG_locateentryz(a.data(), a.size(), query.c_str(), &found, &foundOffset, &foundSize),
            name)
            << query;
        EXPECT_EQ(found, static_cast<int>(k));
        EXPECT_EQ(foundOffset, offset);
        EXPECT_EQ(foundSize, size);
      }
    }

    // Past the last entry and unknown names: nothing, and zeros in the outputs. With a debug block
    // the walk stops before it, so its 8 bytes never show as an extra entry.
    int index = static_cast<int>(kItems.size());
    // Starting from 1 shows that a failed lookup writes the zeros itself.
    int offset = 1;
    int size = 1;
    EXPECT_EQ(BIG_locateentry(a.data(), a.size(), nullptr, &index, &offset, &size), nullptr);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(size, 0);
    index = -1;
    EXPECT_EQ(BIG_locateentry(a.data(), a.size(), nullptr, &index, nullptr, nullptr), nullptr);
    // One query is longer than a stored name and the other is only the start of one. Both must
    // miss, since BIG_stricmp ends only at a difference or at a terminator common to both strings.
    EXPECT_EQ(BIG_locateentry(a.data(), a.size(), "menu.kel2", nullptr, &offset, &size), nullptr);
    EXPECT_EQ(BIG_locateentry(a.data(), a.size(), "menu", nullptr, nullptr, nullptr), nullptr);

    int version = -1;
    unsigned int value = 0;
    EXPECT_EQ(BIG_debuginfo(a.data(), a.size(), &version, &value), debug ? 8 : 0);
    if (debug) {
      EXPECT_EQ(version, 123);
      EXPECT_EQ(value, 0xDEADBEEFu);
    }
  }
}

// The listing gives every entry as located by index, and tells an entry without data (its size
// field all ones in the form's width) from one of size 0; an archive of no entries lists 0, not -1.
TEST_P(BigFileForms, EntriesListTheDirectoryInOrder) {
  const FormCase f = GetParam();
  // Repeats the reader's rule for the width of the size field, since the value that means "no
  // data" depends on it.
  const int sizeWidth = f.form == 1 ? 3 : f.form == 2 ? 4 : std::min(f.digit, 4);
  BigFileWriter w(f.form, f.digit);
  for (const Item& i : kItems) w.Add(i.name, i.data);
  // All ones in the field's width: 0xFFFF for 2 bytes, 0xFFFFFF for 3. The shift is done in 64
  // bits because a width of 4 shifts by 32.
  w.AddReference("elsewhere", 7, uint32_t((uint64_t(1) << (8 * sizeWidth)) - 1));
  Bytes bytes;
  ASSERT_TRUE(w.Write(bytes));
  Block a(bytes);
  // Two slots more than the five entries, so the result must come from the directory and not from
  // the capacity.
  std::vector<BIG_entry> listed(kItems.size() + 3);
  ASSERT_EQ(BIG_entries(a.data(), a.size(), listed.data(), uint32_t(listed.size())),
            int(kItems.size()) + 1);
  for (int n = 0; n <= int(kItems.size()); ++n) {
    int index = n, offset = 0, size = 0;
    const char* name = BIG_locateentryz(a.data(), a.size(), nullptr, &index, &offset, &size);
    EXPECT_EQ(listed[size_t(n)].name, name);
    EXPECT_EQ(listed[size_t(n)].offset, uint32_t(offset));
    EXPECT_EQ(listed[size_t(n)].size, uint32_t(size));
    // True for the four items, the one of size 0 included, and false only for the reference added
    // last.
    EXPECT_EQ(listed[size_t(n)].hasData, n < int(kItems.size())) << n;
  }
  EXPECT_EQ(BIG_entries(a.data(), a.size(), listed.data(), 2), 2) << "at most the capacity";

  BigFileWriter none(f.form, f.digit);
  Bytes empty;
  ASSERT_TRUE(none.Write(empty));
  Block e(empty);
  // A null output is allowed here because the loop ends on its count before anything is stored.
  EXPECT_EQ(BIG_entries(e.data(), e.size(), nullptr, 0), 0);
}

TEST_P(BigFileForms, HeaderSizeComesFromTheFirstBytesAloneButEntriesNeedTheWholeHeader) {
  Bytes bytes = Archive(GetParam(), false);
  Block whole(bytes);
  uint32_t header = BIG_sizeofheader(whole.data(), whole.size());
  // 16 bytes hold the fixed fields of forms 2 and 3; form 1 needs only 6.
  Block first(bytes, 16);
  EXPECT_EQ(BIG_sizeofheader(first.data(), first.size()), header);
  EXPECT_EQ(BIG_typeofheader(first.data(), first.size()), GetParam().form);

  // Exactly the header is enough to list the entries; one byte less is a truncated header, in which
  // nothing is found.
  Block exact(bytes, header);
  EXPECT_EQ(BIG_count(exact.data(), exact.size()), kItems.size());
  EXPECT_NE(BIG_locateentry(exact.data(), exact.size(), "empty", nullptr, nullptr, nullptr),
            nullptr);
  // The stored header size is now one more than blockSize, so HeaderInBlock refuses the directory
  // before any entry is walked.
  Block cut(bytes, header - 1);
  EXPECT_EQ(BIG_count(cut.data(), cut.size()), 0u);
  int offset = 5;
  EXPECT_EQ(BIG_locateentry(cut.data(), cut.size(), "menu.kel", nullptr, &offset, nullptr),
            nullptr);
  EXPECT_EQ(offset, 0);
}

TEST_P(BigFileForms, EveryTruncationAndEveryByteFlipReadsOnlyInsideTheBlock) {
  // The sanitizer watches the exact-size blocks; the results only have to stay consistent.
  Bytes bytes = Archive(GetParam(), true);
  uint32_t header = BIG_sizeofheader(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // A failed ASSERT leaves only this lambda, so the loops below go on with the next block.
  auto probe = [](const Block& b) {
    uint32_t count = BIG_count(b.data(), b.size());
    // Runs one position past the count. That lookup has no expected result, because
    // BIG_locateentryz walks to the end of the directory and a changed count may be lower than the
    // entries present.
    for (uint32_t i = 0; i <= count; ++i) {
      int index = static_cast<int>(i);
      const char* name = BIG_locateentry(b.data(), b.size(), nullptr, &index, nullptr, nullptr);
      if (i < count) {
        ASSERT_NE(name, nullptr);
        ASSERT_GE(reinterpret_cast<const uint8_t*>(name), b.data());
        // The name plus its length is the address of its terminator, which must lie inside the
        // block too.
        ASSERT_LT(reinterpret_cast<const uint8_t*>(name) + std::strlen(name), b.data() + b.size());
      }
    }
    BIG_locateentry(b.data(), b.size(), "menu.const", nullptr, nullptr, nullptr);
    BIG_debuginfo(b.data(), b.size(), nullptr, nullptr);
  };
  for (uint32_t n = 0; n <= header; ++n) {
    SCOPED_TRACE(n);
    probe(Block(bytes, n));
  }
  for (uint32_t at = 0; at < header; ++at) {
    // Zero can end a name early, 0xFF makes a field huge, and '9' can change the form: at byte 3
    // it turns "BIGF" into "BIG9", a form 3 header with 9-byte offsets.
    for (uint8_t v : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{'9'}}) {
      SCOPED_TRACE(at);
      // Only the header is kept, so a step past its end leaves the block as well.
      Bytes flipped(bytes.begin(), bytes.begin() + header);
      flipped[at] = v;
      probe(Block(flipped));
    }
  }
}

// The TEST_P bodies above get their parameters here; a form added to kForms is run through all of
// them.
INSTANTIATE_TEST_SUITE_P(AllForms, BigFileForms, testing::ValuesIn(kForms), FormName);

TEST(BigFile, ShortFormHeaderSizeIsItsFieldPlusFour) {
  // Two entries of names "a.b" and "c.d": 6 + 2 x (3 + 3 + 4) = 26 bytes, field 22.
  BigFileWriter w(1);
  w.Add("a.b", Text("xy"));
  w.Add("c.d", Text("z"));
  Bytes out;
  ASSERT_TRUE(w.Write(out));
  Block a(out);
  EXPECT_EQ(BIG_sizeofheader(a.data(), a.size()), 26u);
  EXPECT_EQ(getm(a.data() + 2, 2), 22u);
  int index = 0;
  const char* first = BIG_locateentry(a.data(), a.size(), nullptr, &index, nullptr, nullptr);
  // The first name follows the 6 fixed bytes and its own 3-byte offset and 3-byte size, so it
  // starts at byte 12.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(first), a.data() + 6 + 6);
}

TEST(BigFile, FiveDigitOffsetsKeepTheirLowHalf) {
  BigFileWriter w(3, 5);
  // Stored as 01 23 45 67 89. getm64 reads 01 as the high half and 23456789 as the low half, and
  // the lookup returns only the low half.
  w.AddReference("far.bin", 0x123456789ull, 64);
  w.AddReference("none.bin", 0, 0xFFFFFFFFu);
  Bytes out;
  ASSERT_TRUE(w.Write(out));
  Block a(out);
  int offset = 0;
  int size = 0;
  ASSERT_NE(BIG_locateentry(a.data(), a.size(), "FAR.BIN", nullptr, &offset, &size), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(offset), 0x23456789u);
  EXPECT_EQ(size, 64);
  ASSERT_NE(BIG_locateentry(a.data(), a.size(), "none.bin", nullptr, &offset, &size), nullptr);
  EXPECT_EQ(size, -1);  // an entry without data
}

TEST(BigFile, ForeignOrDamagedHeadersHaveNoEntries) {
  BigFileWriter w(2);
  w.Add("one", Text("1"));
  w.Add("two", Text("22"));
  Bytes good;
  ASSERT_TRUE(w.Write(good));

  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  // Each case overwrites bytes at one place of a valid form 2 archive. With a count of 3 the walk
  // finds two entries and stops; the huge count ends just as soon, since the walk is bounded by
  // the header and not by the count.
  const Case cases[] = {
      {"other magic", 0, {'R', 'I', 'F', 'F'}},
      {"form 3 with a letter for its digit", 3, {'x'}},
      {"count larger than the entries", 8, {0, 0, 0, 3}},
      {"count far beyond the block", 8, {0x7F, 0xFF, 0xFF, 0xFF}},
      {"header size beyond the block", 12, {0x7F, 0xFF, 0xFF, 0xFF}},
      {"header size inside the fixed fields", 12, {0, 0, 0, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<long>(c.at));
    Block a(bad);
    EXPECT_EQ(BIG_count(a.data(), a.size()), 0u);
    BIG_entry listed[4];
    EXPECT_EQ(BIG_entries(a.data(), a.size(), listed, 4), -1) << "damaged, not empty";
    int index = 0;
    EXPECT_EQ(BIG_locateentry(a.data(), a.size(), nullptr, &index, nullptr, nullptr), nullptr);
    EXPECT_EQ(BIG_locateentry(a.data(), a.size(), "one", nullptr, nullptr, nullptr), nullptr);
  }

  // A last name whose terminator is missing (the header ends inside it): the directory no longer
  // holds its count, and nothing is found, not even the intact first entry.
  Bytes open = good;
  uint32_t header = BIG_sizeofheader(good.data(), static_cast<uint32_t>(good.size()));
  // The header's last byte is the terminator of "two", so memchr finds no zero before the header
  // end and the walk stops with one entry of two.
  open[header - 1] = 'x';
  Block a(open);
  EXPECT_EQ(BIG_count(a.data(), a.size()), 0u);
  EXPECT_EQ(BIG_locateentry(a.data(), a.size(), "one", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(BIG_locateentry(a.data(), a.size(), "twox", nullptr, nullptr, nullptr), nullptr);

  // Blocks too short for any form's fixed fields.
  for (const Bytes& tiny : {Bytes{0xC0, 0xFB, 0, 2, 0}, Text("BIGF"), Bytes{}}) {
    // The first block is one byte short of the 6 that form 1 needs; the others are below the 16 of
    // forms 2 and 3.
    Block b(tiny);
    EXPECT_EQ(BIG_typeofheader(b.data(), b.size()), 0);
    EXPECT_EQ(BIG_sizeofheader(b.data(), b.size()), 0u);
  }
  EXPECT_EQ(BIG_typeofheader(nullptr, 100), 0);
}

TEST(BigFile, DebugBlockNeedsALetterAndThreeDigits) {
  BigFileWriter w(2);
  w.Add("entry", Text("data"));
  w.SetDebugBlock('z', 7, 42);
  Bytes good;
  ASSERT_TRUE(w.Write(good));
  uint32_t header = BIG_sizeofheader(good.data(), static_cast<uint32_t>(good.size()));
  struct Case {
    uint8_t b0, b1, b2, b3;
    int expected;
  };
  // '[' comes right after 'Z' and '/' right before '0', so these cases test the edges of the
  // letter and digit ranges.
  const Case cases[] = {{'z', '0', '0', '7', 8}, {'A', '9', '9', '9', 8}, {'1', '0', '0', '7', 0},
                        {'z', '0', 'x', '7', 0}, {'[', '1', '2', '3', 0}, {'z', '1', '2', '/', 0}};
  for (const Case& c : cases) {
    Bytes b = good;
    // Overwrites the first four bytes of the debug block, which start 8 before the header end; the
    // 32-bit value behind them stays.
    b[header - 8] = c.b0;
    b[header - 7] = c.b1;
    b[header - 6] = c.b2;
    b[header - 5] = c.b3;
    Block a(b);
    int version = -1;
    EXPECT_EQ(BIG_debuginfo(a.data(), a.size(), &version, nullptr), c.expected)
        << c.b0 << c.b1 << c.b2 << c.b3;
    if (c.expected != 0) {
      EXPECT_EQ(version, (c.b1 - '0') * 100 + (c.b2 - '0') * 10 + (c.b3 - '0'));
    }
  }
}

TEST(BigFile, CaseFoldingCompare) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // '[' and '{' differ by 0x20 just as 'A' and 'a' do, so folding by that bit alone would wrongly
  // make them equal.
  const Case cases[] = {
      {"abc", "ABC", 0},    {"Menu.KEL", "menu.kel", 0},
      {"abc", "abd", -1},   {"abd", "ABC", 1},
      {"ab", "abc", -1},    {"abc", "ab", 1},
      {"", "", 0},          {"[", "{", -1},
      {"\xC4", "\xE4", -1},  // only A to Z fold
  };
  for (const Case& c : cases) {
    int r = BIG_stricmp(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
  }
  // The result is the difference itself, here -1, and not only its sign.
  EXPECT_EQ(BIG_stricmp("abc", "abd"), 'c' - 'd');
}

TEST(BigFile, BigEndianFields) {
  const uint8_t b[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
  struct Case {
    int width;
    uint64_t value;
  };
  // Width 5 splits into 01 and 02030405. Width 9 asks getm for a 5-byte high half, gets 0, and
  // keeps the last four bytes, 06 to 09.
  const Case cases[] = {{0, 0},
                        {1, 0x01},
                        {2, 0x0102},
                        {3, 0x010203},
                        {4, 0x01020304},
                        {5, 0x0102030405ull},
                        {8, 0x0102030405060708ull},
                        {9, 0x06070809ull},  // a high half of more than 4 bytes reads as 0
                        {-1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(getm64(b, c.width), c.value) << c.width;
    EXPECT_EQ(getm(b, c.width), c.width >= 1 && c.width <= 4 ? c.value : 0u) << c.width;
  }
}

}  // namespace
