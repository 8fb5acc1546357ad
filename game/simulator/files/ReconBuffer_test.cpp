#include "game/simulator/files/ReconBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/utility/StringBuffer.h"
#include "game/simulator/files/BString.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/files/StringBuffer2.h"

namespace {

using ReconBytes = std::vector<unsigned char>;

// Runs the same streaming function in count mode, then in write mode over a buffer of exactly the
// counted size; the written bytes. Fails the test when the two passes disagree.
template <class Fn>
ReconBytes ReconWriteAll(Fn fn) {
  ReconBuffer counter;
  fn(&counter);
  EXPECT_FALSE(counter.Failed());
  ReconBytes bytes(size_t(counter.GetPosition()) + 1, 0xCD);  // one guard byte
  ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWrite);
  fn(&writer);
  EXPECT_FALSE(writer.Failed());
  EXPECT_EQ(counter.GetPosition(), writer.GetPosition());
  EXPECT_EQ(0xCD, bytes.back()) << "written past the size";
  bytes.pop_back();
  return bytes;
}

// A read stream over a heap copy of exactly these bytes, so that any read beyond them is caught.
struct ReconReader {
  explicit ReconReader(const ReconBytes& bytes, size_t length)
      : copy(new unsigned char[length ? length : 1]),
        stream((std::memcpy(copy.get(), bytes.data(), length), copy.get()), int(length),
               ReconBuffer::kRead) {}
  explicit ReconReader(const ReconBytes& bytes) : ReconReader(bytes, bytes.size()) {}
  std::unique_ptr<unsigned char[]> copy;
  ReconBuffer stream;
};

TEST(ReconBuffer, PlainNumbersAreLeastSignificantByteFirst) {
  const ReconBytes bytes = ReconWriteAll([](ReconBuffer* s) {
    unsigned int word = 0x12345678;
    unsigned short half = 0x1234;
    signed char byte = -2;
    float one = 1.0f;
    s->Recon32(&word);
    s->Recon16(&half);
    s->Recon8(&byte);
    s->ReconFloat(&one);
  });
  EXPECT_EQ((ReconBytes{0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0xFE, 0x00, 0x00, 0x80, 0x3F}), bytes);

  ReconReader r(bytes);
  unsigned int word = 0;
  unsigned short half = 0;
  signed char byte = 0;
  float one = 0;
  r.stream.Recon32(&word);
  r.stream.Recon16(&half);
  r.stream.Recon8(&byte);
  r.stream.ReconFloat(&one);
  EXPECT_EQ(0x12345678u, word);
  EXPECT_EQ(0x1234, half);
  EXPECT_EQ(-2, byte);
  EXPECT_EQ(1.0f, one);
  EXPECT_FALSE(r.stream.Failed());
  EXPECT_EQ(11, r.stream.GetPosition());
}

// The compressed forms of the documented examples, bit for bit.
TEST(ReconBuffer, CompressedIntegerExamples) {
  struct Case {
    int scheme;  // 0: Recon8, 1: Recon16, 2: Recon32
    int value;
    ReconBytes bytes;
  } cases[] = {
      {1, 1, {0x81}},           // 1 00 00001
      {1, -1, {0x9F}},          // 1 00 11111
      {1, 300, {0xC1, 0x2C}},   // 1 10 0000100101100
      {2, 1000, {0xAF, 0xA0}},  // 1 01 01111101000, padded
      {2, 0, {0x00}},           // one bit
      {0, -2, {0x90}},          // 1 00 10
      {0, 127, {0xEF, 0xE0}},   // 1 11 01111111
      {2, int(0x80000000), {0xF0, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto fn = [&](ReconBuffer* s) {
      s->EnableCompression();
      signed char v8 = static_cast<signed char>(c.value);
      short v16 = static_cast<short>(c.value);
      int v32 = c.value;
      if (c.scheme == 0) s->Recon8(&v8);
      if (c.scheme == 1) s->Recon16(&v16);
      if (c.scheme == 2) s->Recon32(&v32);
    };
    EXPECT_EQ(c.bytes, ReconWriteAll(fn));
  }
}

// Every precision boundary of every scheme, signed and unsigned, comes back unchanged, and the
// count pass matches the write pass.
TEST(ReconBuffer, CompressedRoundTripAtPrecisionBoundaries) {
  const std::vector<int> values = {
      0,     1,      -1,   -2,    2,    -8,      7,        8,       -9,         31,
      -32,   32,     127,  -128,  -16,  15,      16,       4095,    -4096,      4096,
      32767, -32768, 1023, -1024, 1024, 1048575, -1048576, 1048576, 0x7FFFFFFF, int(0x80000000)};
  auto fn = [&](ReconBuffer* s, std::vector<int>* back) {
    s->EnableCompression();
    for (int v : values) {
      signed char a = static_cast<signed char>(v);
      unsigned char b = static_cast<unsigned char>(v);
      short c = static_cast<short>(v);
      unsigned short d = static_cast<unsigned short>(v);
      int e = v;
      unsigned int f = unsigned(v);
      float g = float(v) * 0.5f;
      s->Recon8(&a);
      s->Recon8(&b);
      s->Recon16(&c);
      s->Recon16(&d);
      s->Recon32(&e);
      s->Recon32(&f);
      s->ReconFloat(&g);
      if (back) {
        EXPECT_EQ(static_cast<signed char>(v), a);
        EXPECT_EQ(static_cast<unsigned char>(v), b);
        EXPECT_EQ(static_cast<short>(v), c);
        EXPECT_EQ(static_cast<unsigned short>(v), d);
        EXPECT_EQ(v, e);
        EXPECT_EQ(unsigned(v), f);
        EXPECT_EQ(float(v) * 0.5f, g);
      }
    }
  };
  const ReconBytes bytes = ReconWriteAll([&](ReconBuffer* s) { fn(s, nullptr); });
  ReconReader r(bytes);
  std::vector<int> unused;
  fn(&r.stream, &unused);
  EXPECT_FALSE(r.stream.Failed());
  EXPECT_EQ(int(bytes.size()), r.stream.GetPosition());
}

TEST(ReconBuffer, CompressedZerosTakeABitAndPaddingStartsANewByte) {
  // Eight zero bytes fill one byte; after PadBits the next value starts the second byte.
  const ReconBytes bytes = ReconWriteAll([](ReconBuffer* s) {
    s->EnableCompression();
    unsigned char zeros[8] = {};
    s->Recon8(zeros, 8);
    unsigned char zero = 0;
    s->Recon8(&zero);  // one bit of the second byte
    s->PadBits();
    short one = 1;
    s->Recon16(&one);  // the third byte
  });
  EXPECT_EQ((ReconBytes{0x00, 0x00, 0x81}), bytes);
}

TEST(ReconBuffer, BoolReadsAnyNonZeroByteAsTrue) {
  const ReconBytes bytes = {0x02, 0x00};
  ReconReader r(bytes);
  bool a = false, b = true;
  r.stream.ReconBool(&a);
  r.stream.ReconBool(&b);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
}

TEST(ReconBuffer, EightBitStringsEndOnAnEvenOffset) {
  struct Case {
    int leading;  // bytes before the string
    const char* text;
    ReconBytes bytes;
  } cases[] = {
      {0, "", {0x00, 0x00}},
      {0, "ab", {'a', 'b', 0x00, 0x00}},
      {0, "abc", {'a', 'b', 'c', 0x00}},
      {1, "", {0x07, 0x00}},  // odd start: no alignment before, none needed after
      {1, "a", {0x07, 'a', 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto fn = [&](ReconBuffer* s, BString* text) {
      unsigned char lead = 7;
      if (c.leading) s->Recon8(&lead);
      s->ReconString(*text);
    };
    BString text(c.text);
    EXPECT_EQ(c.bytes, ReconWriteAll([&](ReconBuffer* s) { fn(s, &text); }));
    ReconReader r(c.bytes);
    BString back("old");
    fn(&r.stream, &back);
    EXPECT_FALSE(r.stream.Failed());
    EXPECT_STREQ(c.text, back.c_str());
    EXPECT_EQ(int(c.bytes.size()), r.stream.GetPosition());
  }
}

TEST(ReconBuffer, SixteenBitStringsCarryAMarker) {
  const unsigned short tuk[] = {'T', 0x263A, 'k', 0};
  BString2 text(tuk);
  const ReconBytes bytes = ReconWriteAll([&](ReconBuffer* s) {
    unsigned char lead = 1;
    s->Recon8(&lead);  // the string aligns to an even offset first
    s->ReconString(text);
  });
  EXPECT_EQ((ReconBytes{0x01, 0x00, 0xFF, 0xFE, 0x00, 'T', 0x26, 0x3A, 0x00, 'k', 0x00, 0x00}),
            bytes);

  // The same characters stored least significant byte first behind FE FF, and plain 8-bit text.
  const ReconBytes swapped = {0xFE, 0xFF, 'T', 0x00, 0x3A, 0x26, 'k', 0x00, 0x00, 0x00};
  const ReconBytes narrow = {'T', 'u', 'k', 0x00, 0x05};
  for (const ReconBytes& stored : {swapped, narrow}) {
    ReconReader r(stored);
    BString2 back;
    r.stream.ReconString(back);
    EXPECT_FALSE(r.stream.Failed());
    EXPECT_EQ(3u, back.length());
    EXPECT_EQ('T', back[0]);
    EXPECT_EQ(stored == narrow ? 'u' : 0x263A, back[1]);
    EXPECT_EQ(stored == narrow ? 4 : 10, r.stream.GetPosition());
  }

  ReconReader r(bytes);
  unsigned char lead = 0;
  r.stream.Recon8(&lead);
  BString2 back;
  r.stream.ReconString(back);
  EXPECT_TRUE(back == text);

  // An empty 16-bit string takes four bytes.
  BString2 empty;
  EXPECT_EQ((ReconBytes{0xFF, 0xFE, 0x00, 0x00}),
            ReconWriteAll([&](ReconBuffer* s) { s->ReconString(empty); }));
}

// A fixed buffer that cannot hold the stored text keeps what fits, and the stream still continues
// with the field behind the whole stored string.
TEST(ReconBuffer, ShortFixedBuffersKeepTheStreamInStep) {
  BString longText("household");
  const unsigned short wide[] = {'F', 'a', 'm', 'i', 'l', 'y', 0};
  BString2 longWide(wide);
  const ReconBytes bytes = ReconWriteAll([&](ReconBuffer* s) {
    int after = 0x55;
    s->ReconString(longText);
    s->Recon32(&after);
    s->ReconString(longWide);
    s->Recon32(&after);
  });
  ReconReader r(bytes);
  char narrow[5];
  StringBuffer small(narrow, sizeof narrow);
  unsigned short wideChars[4];
  StringBuffer2 smallWide(wideChars, 4);
  int first = 0, second = 0;
  r.stream.ReconString(small);
  r.stream.Recon32(&first);
  r.stream.ReconString(smallWide);
  r.stream.Recon32(&second);
  EXPECT_FALSE(r.stream.Failed());
  EXPECT_STREQ("hous", small.c_str());
  EXPECT_EQ(3u, smallWide.length());
  EXPECT_EQ('m', smallWide.charAt(2));
  EXPECT_EQ(0x55, first);
  EXPECT_EQ(0x55, second);
}

TEST(ReconBuffer, MarksChainForwardAndLetAReaderSkip) {
  auto fn = [](ReconBuffer* s) {
    int lead = 9, a = 1, b = 2, c = 3;
    s->Recon32(&lead);
    s->ReconMark();
    s->Recon32(&a);
    s->Recon32(&b);
    s->ReconMark();
    s->Recon32(&c);
    s->ReconMark();
  };
  const ReconBytes bytes = ReconWriteAll(fn);
  ASSERT_EQ(28u, bytes.size());
  EXPECT_EQ((ReconBytes{16, 0, 0, 0}), ReconBytes(bytes.begin() + 4, bytes.begin() + 8));
  EXPECT_EQ((ReconBytes{24, 0, 0, 0}), ReconBytes(bytes.begin() + 16, bytes.begin() + 20));
  EXPECT_EQ((ReconBytes{0, 0, 0, 0}), ReconBytes(bytes.begin() + 24, bytes.end()));

  // A reader that knows only the first field of the first block skips to the next mark.
  ReconReader r(bytes);
  int lead = 0, a = 0, c = 0;
  r.stream.Recon32(&lead);
  EXPECT_EQ(4, r.stream.ReconMark());
  r.stream.Recon32(&a);
  r.stream.ReadToNextMark();
  EXPECT_EQ(16, r.stream.GetPosition());
  r.stream.ReconMark();
  r.stream.Recon32(&c);
  EXPECT_EQ(3, c);
  r.stream.ReconMark();  // the last one: 0, stay
  r.stream.ReadToNextMark();
  EXPECT_EQ(28, r.stream.GetPosition());
  EXPECT_FALSE(r.stream.Failed());

  // A mark that points back to itself or past the data fails instead of looping or jumping out.
  for (uint32_t bad : {4u, 2u, 26u, 1000u}) {
    ReconBytes broken = bytes;
    broken[4] = static_cast<unsigned char>(bad);
    broken[5] = static_cast<unsigned char>(bad >> 8);
    ReconReader rb(broken);
    rb.stream.Recon32(&lead);
    rb.stream.ReconMark();
    rb.stream.ReadToNextMark();
    EXPECT_TRUE(rb.stream.Failed()) << bad;
  }
}

TEST(ReconBuffer, LegacyPlanRecord) {
  EXPECT_EQ((ReconBytes{0, 0}),
            ReconWriteAll([](ReconBuffer* s) { PlanManager_DoStream(s, 209); }));
  EXPECT_EQ(ReconBytes{}, ReconWriteAll([](ReconBuffer* s) { PlanManager_DoStream(s, 210); }));
  const ReconBytes old = {2, 0, 0x11, 0x11, 0x22, 0x22, 0x2A, 0x00};
  ReconReader r(old);
  PlanManager_DoStream(&r.stream, 100);
  short tail = 0;
  r.stream.Recon16(&tail);
  EXPECT_EQ(42, tail);
  EXPECT_FALSE(r.stream.Failed());
}

// A record of every form, as later saved records mix them.
struct ReconMixItem {
  int id = 0;
  short weight = 0;
  void DoStream(ReconBuffer* s, int) {
    s->Recon32(&id);
    s->Recon16(&weight);
  }
};

struct ReconMixRecord {
  bool compressed = false;
  signed char a = -5;
  unsigned char b = 200;
  short c = -300;
  unsigned short d = 60000;
  int e = -100000;
  unsigned int f = 0xDEADBEEF;
  float g = 3.25f;
  bool h = true;
  BString name{"Tuk"};
  BString2 wide;
  std::vector<ReconMixItem> items{{1, 2}, {3, 4}, {-5, 600}};
  std::vector<ReconMixItem*> owned;
  std::map<short, ReconMixItem*> byRoom;

  ~ReconMixRecord() {
    for (ReconMixItem* item : owned) delete item;
    for (auto& [room, item] : byRoom) delete item;
  }
  void DoStream(ReconBuffer* s, int version) {
    s->ReconBool(&compressed);
    if (compressed) s->EnableCompression();
    s->Recon8(&a);
    s->Recon8(&b);
    s->Recon16(&c);
    s->Recon16(&d);
    s->ReconMark();
    s->Recon32(&e);
    s->Recon32(&f);
    s->ReconFloat(&g);
    s->ReconBool(&h);
    s->ReconString(name);
    s->ReconString(wide);
    DoContainerStream(items, static_cast<ReconMixItem*>(nullptr), s, version);
    DoPtrVectorStream(owned, s, version);
    DoPtrMapStream(byRoom, s, version);
    s->ReconMark();
  }
};

void FillMixRecord(ReconMixRecord& record, bool compressed) {
  record.compressed = compressed;
  const unsigned short wide[] = {'L', 'o', 't', 0};
  record.wide = wide;
  record.owned = {new ReconMixItem{7, 8}, nullptr, new ReconMixItem{9, 10}};
  record.byRoom = {{-3, new ReconMixItem{11, 12}}, {40, nullptr}};
}

// Every stream form, cut at every length, fails cleanly on reading (no read beyond the cut: the
// reader's buffer is exactly the cut length) and on writing (no write beyond the size).
TEST(ReconBuffer, EveryFormCutAtEveryLengthFailsCleanly) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    ReconMixRecord source;
    FillMixRecord(source, compressed);
    const ReconBytes bytes = ReconWriteAll([&](ReconBuffer* s) { source.DoStream(s, 1); });
    {
      ReconReader whole(bytes);
      ReconMixRecord back;
      back.DoStream(&whole.stream, 1);
      EXPECT_FALSE(whole.stream.Failed());
      EXPECT_EQ(source.f, back.f);
      EXPECT_TRUE(source.name == back.name);
      EXPECT_TRUE(source.wide == back.wide);
      ASSERT_EQ(3u, back.owned.size());
      EXPECT_EQ(nullptr, back.owned[1]);
      EXPECT_EQ(10, back.owned[2]->weight);
      EXPECT_EQ(600, back.items[2].weight);
      ASSERT_EQ(2u, back.byRoom.size());
      EXPECT_EQ(12, back.byRoom[-3]->weight);
      EXPECT_EQ(nullptr, back.byRoom[40]);
    }
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      ReconReader r(bytes, cut);
      ReconMixRecord back;
      back.DoStream(&r.stream, 1);
      EXPECT_TRUE(r.stream.Failed());
      EXPECT_LE(r.stream.GetPosition(), int(cut));

      ReconBytes out(cut + 1, 0xCD);
      ReconBuffer writer(out.data(), int(cut), ReconBuffer::kWrite);
      source.DoStream(&writer, 1);
      EXPECT_TRUE(writer.Failed());
      EXPECT_EQ(0xCD, out[cut]);
    }
  }
}

// Counts read from the data are bounded by what is left: a huge count neither allocates nor
// reads beyond the data.
TEST(ReconBuffer, CountsBeyondTheDataFail) {
  struct Case {
    bool compressed;
    ReconBytes bytes;
  } cases[] = {
      {false, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
      {false, {0xFF, 0xFF, 0xFF, 0xFF}},  // negative
      {false, {0x03, 0x00, 0x00, 0x00, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ReconReader r(c.bytes);
    std::vector<ReconMixItem> items;
    DoContainerStream(items, static_cast<ReconMixItem*>(nullptr), &r.stream, 0);
    EXPECT_TRUE(r.stream.Failed());
    EXPECT_LE(items.size(), 3u);
    ReconReader rp(c.bytes);
    std::vector<ReconMixItem*> owned;
    DoPtrVectorStream(owned, &rp.stream, 0);
    EXPECT_TRUE(rp.stream.Failed());
    for (ReconMixItem* item : owned) delete item;
  }
  // A presence flag other than 0 or 1 is corrupt data.
  const ReconBytes badFlag = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ReconReader r(badFlag);
  std::vector<ReconMixItem*> owned;
  DoPtrVectorStream(owned, &r.stream, 0);
  EXPECT_TRUE(r.stream.Failed());
  ASSERT_EQ(1u, owned.size());
  EXPECT_EQ(nullptr, owned[0]);
}

// A container's count is checked against what the stream still holds: bytes when plain, bits when
// compressed, counting the free bits of a partly read byte.
TEST(ReconBuffer, CountFitsExactlyWhatIsLeft) {
  struct Case {
    const char* what;
    bool compressed;
    int bitsRead;  // compressed zeros (one bit each) read first
    int count;
    bool fits;
  } cases[] = {
      {"plain, two bytes", false, 0, 2, true},
      {"plain, three", false, 0, 3, false},
      {"compressed, aligned, 16 bits", true, 0, 16, true},
      {"compressed, aligned, 17", true, 0, 17, false},
      {"compressed, 3 bits read: 5 free + 8", true, 3, 13, true},
      {"compressed, 3 bits read: 14", true, 3, 14, false},
      {"compressed, 7 bits read: 1 free + 8", true, 7, 9, true},
      {"compressed, 7 bits read: 10", true, 7, 10, false},
      {"negative", true, 0, -1, false},
  };
  for (const Case& c : cases) {
    const ReconBytes bytes = {0x00, 0x00};
    ReconReader r(bytes);
    if (c.compressed) r.stream.EnableCompression();
    std::vector<unsigned char> zeros(size_t(c.bitsRead) + 1);
    if (c.bitsRead > 0) r.stream.Recon8(zeros.data(), c.bitsRead);
    ASSERT_FALSE(r.stream.Failed()) << c.what;
    EXPECT_EQ(c.fits, r.stream.CountFits(c.count)) << c.what;
    EXPECT_EQ(!c.fits, r.stream.Failed()) << c.what;
  }
}

}  // namespace
