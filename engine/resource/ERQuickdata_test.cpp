/*
 * Exercises the loading of quickdata resources: images of named tables whose rows hold pointers,
 * some of them into a language block chosen at load time. Most tests describe an image with a
 * builder, turn it into bytes, open those bytes through the fixture and load them into an
 * ERQuickdata, then look up tables and rows by name or by address. Others write the image by hand,
 * damage it or cut it short, to pin down which words are relocated and what is left after a
 * failure. The last two tests relocate an embedded image directly in a caller's buffer, with no
 * file involved.
 */
#include "engine/resource/ERQuickdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/VECTOR.h"
#include "base/file/ENgcFile.h"
#include "engine/resource/EQuickdataManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// A row as the game would declare one: big-endian numbers and pointers into the image.
struct SkillRow {
  BE<int32_t> level;
  RelPtr<const char> label;
  RelPtr<const RelPtr<const char>> title;  // a slot of the language block
  BE<float> weight;
};
// AddTable is told a row size of 16 for this type, and Skill() puts its pointers at byte offsets 4
// and 8, so the struct must have exactly this layout with no padding.
static_assert(sizeof(SkillRow) == 16);

struct MoodRow {
  BE<uint16_t> id;
  BE<int16_t> delta;
};
static_assert(sizeof(MoodRow) == 4);

// Builds the raw bytes of one SkillRow. The two zero words hold the places of label and title; the
// target list tells the builder what the words at offsets 4 and 8 must point to, so a change in
// the field order has to be made in both places.
QdRow Skill(const std::string& name, int32_t level, const std::string& label, uint32_t slot,
            float weight) {
  return {name,
          ByteWriter().I32(level).U32(0).U32(0).F32(weight).take(),
          {{4, QdTarget::String(label)}, {8, QdTarget::LanguageSlot(slot)}}};
}

// The cast keeps the two's complement bits of a negative delta: -3 is written as 0xFFFD and reads
// back as -3.
QdRow Mood(const std::string& name, uint16_t id, int16_t delta) {
  return {name, ByteWriter().U16(id).U16(static_cast<uint16_t>(delta)).take(), {}};
}

// The tuning image used by most tests: three tables (one without rows) and two languages.
QuickdataImageBuilder TuningBuilder() {
  QuickdataImageBuilder b(0x80A40000u);
  b.SetName("tuning");
  // The rows are given out of name order (Logic, Cooking, Painting), so the lookups by name don't
  // depend on the order in which they were added. Slot 0 is "Cook" and slot 1 is "Think" in the
  // first language.
  b.AddTable("Skills", 16,
             {Skill("Logic", 3, "brainy", 1, 0.5f), Skill("Cooking", 7, "chef", 0, 1.25f),
              Skill("Painting", 1, "artist", 1, 2.0f)});
  b.AddTable("Empty", 4, {});
  b.AddTable("Moods", 4, {Mood("Happy", 1, 5), Mood("Angry", 2, -3)});
  b.AddLanguage({"Cook", "Think"});
  // The longer words make this the larger language block, which the image size test relies on. The
  // slots must keep the order of the first language, because rows refer to them by number.
  b.AddLanguage({"Cuisiner", "Penser"});
  return b;
}

// Gives each test a disc of its own and keeps the opened files until TearDown, which runs after
// the objects local to the test body are gone.
class QuickdataTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The manager is global, so a language set by one test would otherwise carry over into the
    // next.
    _quickdataman.SetCurrentLanguage(0);
    for (EFile* f : m_files) f->Destroy();
  }
  // A file holding 5 unrelated bytes, then the resource; positioned at the resource.
  EFile* Open(const std::vector<uint8_t>& resource) {
    // With these bytes in front the resource starts at position 5, so a loader that took its
    // offsets from the start of the file, and not from the current position, would read the wrong
    // data.
    std::vector<uint8_t> all = {9, 9, 9, 9, 9};
    all.insert(all.end(), resource.begin(), resource.end());
    // The number of files opened so far makes each name new within a test, so a later Open does
    // not overwrite a file that is still in use.
    const std::string name = "qd" + std::to_string(m_files.size()) + ".bin";
    m_disc.Write(name, all);
    EFile* file =
        ENgcFile::Creator(nullptr, name.c_str(), "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    EXPECT_NE(file, nullptr);
    file->Seek(5, EFile::kSeekStart);
    m_files.push_back(file);
    return file;
  }
  DVDTestDisc m_disc;
  std::vector<EFile*> m_files;
};

TEST_F(QuickdataTest, TablesAndRowsAreFoundByNameAndReadInPlace) {
  QuickdataImageBuilder builder = TuningBuilder();
  ERQuickdata qd;
  ASSERT_TRUE(qd.Load(Open(builder.Build()), 0));
  EXPECT_EQ(qd.GetTableCount(), 3);
  EXPECT_EQ(qd.GetResSize(), qd.GetImageSize());
  // The block holds the image rounded to 4 and the larger language block.
  const uint32_t largest = static_cast<uint32_t>(builder.GetFile().languages[1].data.size());
  // Room is kept for the largest language although language 0 is loaded here. That lets a later
  // Reload switch to the longer language within the same block.
  EXPECT_EQ(qd.GetImageSize(), QuickdataLanguageBase(builder.GetLayout().imageSize) + largest);

  const ERQTable<SkillRow>* skills = nullptr;
  ASSERT_TRUE(qd.GetTable("Skills", &skills));
  EXPECT_STREQ(skills->name.get(), "Skills");
  EXPECT_EQ(skills->rowCount, 3);
  const struct {
    const char* row;
    int level;
    const char* label;
    const char* title;
    float weight;
  } rows[] = {
      {"Cooking", 7, "chef", "Cook", 1.25f},
      {"Logic", 3, "brainy", "Think", 0.5f},
      {"Painting", 1, "artist", "Think", 2.0f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const SkillRow* row = nullptr;
    ASSERT_TRUE(qd.GetRow(skills, r.row, &row));
    EXPECT_EQ(row->level, r.level);
    EXPECT_STREQ(row->label.get(), r.label);
    // There are two pointers to follow: title leads to a slot in the language block, and the slot
    // leads to the text. Both must have been relocated for the text to come out.
    EXPECT_STREQ(row->title->get(), r.title);
    // The weights 0.5, 1.25 and 2.0 have exact binary forms, so they can be compared without a
    // tolerance.
    EXPECT_EQ(row->weight, r.weight);
    EXPECT_STREQ(qd.GetRowName(row), r.row);
  }

  const ERQTable<MoodRow>* moods = nullptr;
  const MoodRow* angry = nullptr;
  ASSERT_TRUE(qd.GetTable("Moods", &moods));
  ASSERT_TRUE(qd.GetRow(moods, "Angry", &angry));
  EXPECT_EQ(angry->delta, -3);

  // Misses: unknown names, names between and around the stored ones, null names and tables.
  const SkillRow* none = reinterpret_cast<const SkillRow*>(1);
  // In name order these fall before Cooking, between Cooking and Logic, after Painting, and, for
  // the empty name, before everything. A search by halving ends at a different place for each.
  for (const char* name : {"Aardvark", "Dancing", "Zoology", ""}) {
    EXPECT_FALSE(qd.GetRow(skills, name, &none)) << name;
    EXPECT_EQ(none, nullptr);
  }
  EXPECT_FALSE(qd.GetRow(skills, nullptr, &none));
  EXPECT_FALSE(qd.GetRow<SkillRow>(nullptr, "Logic", &none));
  // "Absent" sorts before the first table, "Lots" between Empty and Moods, and "Zzz" after Skills.
  // "skills" shows that upper and lower case are told apart.
  for (const char* name : {"Absent", "Lots", "Zzz", "skills"})
    EXPECT_FALSE(qd.GetTable<SkillRow>(name, nullptr)) << name;
  EXPECT_FALSE(qd.GetTable<SkillRow>(nullptr, nullptr));
  // A null out pointer only reports whether the table exists.
  EXPECT_TRUE(qd.GetTable<MoodRow>("Empty", nullptr));
  const ERQTable<MoodRow>* empty = nullptr;
  ASSERT_TRUE(qd.GetTable("Empty", &empty));
  EXPECT_FALSE(qd.GetRow(empty, "Happy", &angry));
}

TEST_F(QuickdataTest, FindRowAnswersTheTableNameAndIndexOnlyAtRowStarts) {
  ERQuickdata qd;
  ASSERT_TRUE(qd.Load(Open(TuningBuilder().Build()), 0));
  const ERQTable<SkillRow>* skills = nullptr;
  const ERQTable<MoodRow>* moods = nullptr;
  ASSERT_TRUE(qd.GetTable("Skills", &skills));
  ASSERT_TRUE(qd.GetTable("Moods", &moods));

  for (unsigned int i = 0; i < 3; ++i) {
    const ERQTable<SkillRow>* table = nullptr;
    const char* name = nullptr;
    // 99 is no valid index here, so a call that left the index unwritten would fail the
    // comparison.
    unsigned int index = 99;
    // The typed pointer moves by 16 bytes for each i, which is the table's row size, so each
    // address is the start of a row.
    ASSERT_TRUE(qd.FindRow(skills->rows.get() + i, &table, &name, &index));
    EXPECT_EQ(table, skills);
    EXPECT_EQ(index, i);
    EXPECT_STREQ(name, skills->rowNames.get()[i].get());
  }
  const ERQTable<MoodRow>* table = nullptr;
  unsigned int index = 0;
  // The name pointer is null here: a caller may leave out the answers it does not need.
  ASSERT_TRUE(qd.FindRow<MoodRow>(moods->rows.get() + 1, &table, nullptr, &index));
  EXPECT_EQ(table, moods);
  EXPECT_EQ(index, 1u);

  // Inside a row but not at its start, just past the last row, before the first table, and outside
  // the image: not found, with null, null and -1 given back.
  const auto* skillBytes = reinterpret_cast<const unsigned char*>(skills->rows.get());
  // Skills is the last table in name order, so the address just past its third row cannot be the
  // first row of another table. The image start is its header, and the address of qd itself lies
  // outside the block.
  const SkillRow* misses[] = {
      reinterpret_cast<const SkillRow*>(skillBytes + 4),
      skills->rows.get() + 3,
      reinterpret_cast<const SkillRow*>(qd.GetImage()),
      reinterpret_cast<const SkillRow*>(&qd),
  };
  for (const SkillRow* miss : misses) {
    // The three answers start with values that differ from the expected ones, so each reset is
    // seen to happen.
    const ERQTable<SkillRow>* t = skills;
    const char* name = "x";
    unsigned int i = 0;
    EXPECT_FALSE(qd.FindRow(miss, &t, &name, &i));
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(i, static_cast<unsigned int>(-1));
    EXPECT_EQ(qd.GetRowName(miss), nullptr);
  }
  // The table without rows starts where the table before it ends.
  const ERQTable<MoodRow>* empty = nullptr;
  ASSERT_TRUE(qd.GetTable("Empty", &empty));
  // Empty comes first in name order, so there is no earlier table whose end could serve as its
  // start, and the answer is null.
  EXPECT_EQ(qd.getStartAddr(0), nullptr);
}

TEST_F(QuickdataTest, StartAddressOfATableWithoutRowsIsTheEndOfTheOneBefore) {
  QuickdataImageBuilder b;
  b.AddTable("A", 4, {Mood("x", 1, 1), Mood("y", 2, 2)});
  b.AddTable("B", 4, {});
  b.AddTable("C", 4, {Mood("z", 3, 3)});
  ERQuickdata qd;
  ASSERT_TRUE(qd.Load(Open(b.Build()), 0));
  const ERQTable<MoodRow>* a = nullptr;
  const ERQTable<MoodRow>* c = nullptr;
  ASSERT_TRUE(qd.GetTable("A", &a));
  ASSERT_TRUE(qd.GetTable("C", &c));
  EXPECT_EQ(qd.getStartAddr(0), a->rows.get());
  // A holds two rows, so its end, and with it the start address of B, is two rows past its first.
  EXPECT_EQ(qd.getStartAddr(1), a->rows.get() + 2);
  EXPECT_EQ(qd.getStartAddr(2), c->rows.get());
  // The image has tables 0 to 2; an index past the last gives null.
  EXPECT_EQ(qd.getStartAddr(3), nullptr);
  const ERQTable<MoodRow>* found = nullptr;
  // B has no rows, and its start address does not come after the first row of C. The search must
  // still answer C, the table that really holds the row.
  EXPECT_TRUE(qd.FindRow<MoodRow>(c->rows.get(), &found, nullptr, nullptr));
  EXPECT_EQ(found, c);
}

// The seven tables sort as A0 to A3, B, C, D. The four leading ones have no rows and no earlier
// table to take a start address from, and the middle index, 3, is one of them, so a search by
// halving meets a table without an address at once.
TEST_F(QuickdataTest, FindRowPassesOverLeadingTablesWithoutRows) {
  QuickdataImageBuilder b;
  for (const char* empty : {"A0", "A1", "A2", "A3"}) b.AddTable(empty, 4, {});
  b.AddTable("B", 4, {Mood("b0", 1, 0), Mood("b1", 2, 0)});
  b.AddTable("C", 4, {Mood("c0", 3, 0)});
  b.AddTable("D", 4, {});
  ERQuickdata qd;
  ASSERT_TRUE(qd.Load(Open(b.Build()), 0));
  for (const char* name : {"B", "C"}) {
    const ERQTable<MoodRow>* table = nullptr;
    ASSERT_TRUE(qd.GetTable(name, &table));
    for (int i = 0; i < table->rowCount; ++i) {
      const ERQTable<MoodRow>* found = nullptr;
      // Starts at a value that is not a row index here, so an index left unwritten is noticed.
      unsigned int index = 99;
      EXPECT_TRUE(qd.FindRow(table->rows.get() + i, &found, nullptr, &index)) << name << i;
      EXPECT_EQ(found, table);
      EXPECT_EQ(index, static_cast<unsigned int>(i));
    }
  }
}

// A stored row size of 0 must step by 1, both when a row's address is worked out from its index
// and when the index is worked out from the address; dividing by the stored size would divide by
// zero.
TEST_F(QuickdataTest, RowSizeZeroCountsAsOneByte) {
  QuickdataImageBuilder b;
  b.AddTable("Bytes", 0, {{"a", {0x41}, {}}, {"b", {0x42}, {}}, {"c", {0x43}, {}}});
  ERQuickdata qd;
  ASSERT_TRUE(qd.Load(Open(b.Build()), 0));
  const ERQTable<uint8_t>* table = nullptr;
  const uint8_t* row = nullptr;
  ASSERT_TRUE(qd.GetTable("Bytes", &table));
  ASSERT_TRUE(qd.GetRow(table, "c", &row));
  // Row "c" has index 2, so with a step of one byte it lies at rows + 2 and holds 0x43.
  EXPECT_EQ(row, table->rows.get() + 2);
  EXPECT_EQ(*row, 0x43);
  unsigned int index = 0;
  EXPECT_TRUE(qd.FindRow<uint8_t>(row, nullptr, nullptr, &index));
  EXPECT_EQ(index, 2u);
}

TEST_F(QuickdataTest, CountedArraysAndRowLinksRelocateLikeAnyPointer) {
  struct LotRow {
    VECTOR<BE<int32_t>> sizes;
    RelPtr<const MoodRow> mood;  // a row of another table
  };
  // Both members take four bytes. The array's count is not in the row but in the blob, in front of
  // the first element.
  static_assert(sizeof(LotRow) == 8);
  QuickdataImageBuilder b;
  // The blob is the count 3 followed by the three elements. The row's pointer is aimed 4 bytes
  // into it, past the count and at the first element.
  const uint32_t sizes = b.AddBlob(ByteWriter().U32(3).I32(10).I32(-20).I32(30).take());
  b.AddTable("Lots", 8,
             {{"Beach",
               std::vector<uint8_t>(8, 0),
               {{0, QdTarget::Blob(sizes, 4)}, {4, QdTarget::Row("Moods", "Calm")}}}});
  // Moods is added after the row that points into it: the link names its table and row, and is
  // worked out when the image is built.
  b.AddTable("Moods", 4, {Mood("Calm", 4, 0), Mood("Busy", 5, 1)});
  ERQuickdata qd;
  ASSERT_TRUE(qd.Load(Open(b.Build()), 0));
  const ERQTable<LotRow>* lots = nullptr;
  const LotRow* beach = nullptr;
  ASSERT_TRUE(qd.GetTable("Lots", &lots));
  ASSERT_TRUE(qd.GetRow(lots, "Beach", &beach));
  ASSERT_EQ(beach->sizes.size(), 3u);
  EXPECT_EQ(beach->sizes[1], -20);
  EXPECT_EQ(beach->mood->id, 4);
  // The link leads to the real row inside Moods and not to a copy, so its address can be turned
  // back into the row's name.
  EXPECT_STREQ(qd.GetRowName(beach->mood.get()), "Calm");

  // Rows too small for a record type are not given out as that type.
  struct Wide {
    BE<double> a, b;
  };
  // Wide takes 16 bytes and a row of Moods takes 4, so reading one as a Wide would run into the
  // rows behind it. The check works with a null out pointer too.
  EXPECT_FALSE(qd.GetTable<Wide>("Moods", nullptr));
  EXPECT_TRUE(qd.GetTable<MoodRow>("Moods", nullptr));
}

TEST_F(QuickdataTest, LanguageIndexSelectsTheBlockAndOutOfRangeSelectsTheFirst) {
  const std::vector<uint8_t> resource = TuningBuilder().Build();
  // With two languages, 2 is the first index out of range. It and 3 fall back to language 0, while
  // -1 asks for no language at all.
  const struct {
    int language;
    const char* title;
  } cases[] = {{0, "Cook"}, {1, "Cuisiner"}, {2, "Cook"}, {3, "Cook"}, {-1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ERQuickdata qd;
    const bool loaded = qd.Load(Open(resource), c.language);
    const ERQTable<SkillRow>* skills = nullptr;
    const SkillRow* cooking = nullptr;
    if (c.title == nullptr) {
      // Without a language the image's pointers into the language area have nowhere to point.
      EXPECT_FALSE(loaded);
      EXPECT_EQ(qd.GetImage(), nullptr);
      EXPECT_FALSE(qd.GetTable("Skills", &skills));
      continue;
    }
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(qd.GetTable("Skills", &skills));
    ASSERT_TRUE(qd.GetRow(skills, "Cooking", &cooking));
    EXPECT_STREQ(cooking->title->get(), c.title);
  }
}

TEST_F(QuickdataTest, ImageWithoutLanguagesLoadsAloneForAnyIndex) {
  QuickdataImageBuilder b;
  b.SetName("plain");
  b.AddTable("Moods", 4, {Mood("Calm", 9, 0)});
  const std::vector<uint8_t> resource = b.Build();
  // Nothing in this image points into a language area, so even -1 loads, unlike in the test above.
  for (int language : {-1, 0, 5}) {
    ERQuickdata qd;
    ASSERT_TRUE(qd.Load(Open(resource), language)) << language;
    // With no language block behind it, the block is exactly the image, with nothing added for a
    // language base.
    EXPECT_EQ(qd.GetImageSize(), b.GetLayout().imageSize);
    EXPECT_STREQ(static_cast<const ERQImageHeader*>(qd.GetImage())->name.get(), "plain");
  }
}

// An image written by hand, with a fix-up list in every kind: the run entry 13 (three pointers)
// followed by 256 relocates the words at 256, 260 and 264.
TEST_F(QuickdataTest, EveryFixupKindRelocatesItsWords) {
  // Pointers are stored as build address plus offset, and the loader has to take this address off
  // again: the word at 32 holds 0x80123400 + 280 = 0x80123518.
  constexpr uint32_t kBuild = 0x80123400u;
  QuickdataFile file;
  file.buildAddress = kBuild;
  std::vector<uint8_t>& image = file.image.data;
  image.assign(300, 0);
  // Writes a word in big-endian order, the byte order of the resource, whatever the host uses.
  auto put = [&](uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  // Targets are bytes 280 .. 291, each holding its own offset's low byte.
  for (uint32_t t = 280; t < 300; ++t) image[t] = static_cast<uint8_t>(t);
  const struct {
    uint32_t word;
    uint32_t target;
  } words[] = {{32, 280},  {40, 281},  {44, 282},  {64, 283},  {68, 284},  {72, 285}, {256, 286},
               {260, 287}, {264, 288}, {100, 289}, {104, 290}, {108, 291}, {112, 292}};
  for (const auto& w : words) put(w.word, kBuild + w.target);
  // Word offsets are multiples of 4, so the low two bits are free to tell the kind. 32 is one
  // word, 40 | 2 is the words 40 and 44, and 64 | 3 is 64, 68 and 72. A low value of 1 is a run
  // with its count in the upper bits: 13 >> 2 = 3 words from 256, and 17 >> 2 = 4 words from 100.
  // That makes the 13 words above.
  file.image.fixups = {32, 40 | 2, 64 | 3, 13, 256, (4 << 2) | 1, 100};
  ERQuickdata qd;
  ASSERT_TRUE(qd.Load(Open(WriteQuickdata(file)), 0));
  const auto* block = static_cast<const unsigned char*>(qd.GetImage());
  for (const auto& w : words) {
    const auto* field = reinterpret_cast<const RelPtr<const unsigned char>*>(block + w.word);
    ASSERT_EQ(field->get(), block + w.target) << w.word;
    EXPECT_EQ(*field->get(), static_cast<uint8_t>(w.target));
  }
  // Words not in the list keep their bytes.
  EXPECT_EQ(block[36], 0);
  // 268 comes right after the run of three that starts at 256, so a run that went one word too far
  // would show here.
  EXPECT_EQ(block[268], 0);
}

TEST_F(QuickdataTest, DamagedResourcesFailWithoutAnImage) {
  QuickdataImageBuilder builder = TuningBuilder();
  // The returned bytes are not needed. The call comes first because the parts and the layout read
  // below are those of the finished image.
  builder.Build();
  const QuickdataFile good = builder.GetFile();
  const auto& layout = builder.GetLayout();
  auto set32 = [](std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  const uint32_t build = builder.GetBuildAddress();
  // The records are in name order, so Skills is number 2 although it was added first. The cases
  // below use its name pointer at offset 0 and its row count at offset 12.
  const uint32_t skillsRecord = layout.tables[2].record;  // Empty, Moods, Skills

  // Damage to the parts is done before writing, so the directory still fits them and the fault
  // lies within the image or its list. Damage to the bytes is done afterwards and reaches the
  // directory words themselves.
  const struct {
    const char* what;
    std::function<void(QuickdataFile&)> damageParts;         // applied before writing
    std::function<void(std::vector<uint8_t>&)> damageBytes;  // applied to the written bytes
  } cases[] = {
      {"directory size word", nullptr, [&](std::vector<uint8_t>& b) { set32(b, 0, 28); }},
      {"image offset inside the directory", nullptr,
       [&](std::vector<uint8_t>& b) { set32(b, 4, 20); }},
      {"image larger than the file", nullptr,
       [&](std::vector<uint8_t>& b) { set32(b, 8, 0x7FFFFFF0); }},
      {"language block larger than the file", nullptr,
       [&](std::vector<uint8_t>& b) { set32(b, 24 + 8, 0x10000000); }},
      {"language directory size word", nullptr, [&](std::vector<uint8_t>& b) { set32(b, 48, 0); }},
      {"fix-up list offset past the file", nullptr,
       [&](std::vector<uint8_t>& b) { set32(b, 12, 0x00FFFFFF); }},
      {"fix-up list longer than the file", nullptr,
       [&](std::vector<uint8_t>& b) {
         // The length is in bytes, four for each entry; 64 more run past the end of the resource.
         set32(b, 16, static_cast<uint32_t>(4 * good.image.fixups.size() + 64));
       }},
      {"fix-up word outside the image",
       [&](QuickdataFile& f) { f.image.fixups.push_back(layout.imageSize + 8); }, nullptr},
      {"fix-up word straddling the image end",
       [&](QuickdataFile& f) { f.image.fixups.push_back((layout.imageSize & ~3u)); }, nullptr},
      {"run over words that are not pointers",
       [&](QuickdataFile& f) {
         // Placed in front of the real list, this run claims 1000 words from offset 0, so it
         // starts with the image header, which holds plain numbers too.
         f.image.fixups.insert(f.image.fixups.begin(), {(1000u << 2) | 1, 0});
       },
       nullptr},
      {"run without its start entry",
       [&](QuickdataFile& f) { f.image.fixups.push_back((2u << 2) | 1); }, nullptr},
      {"target outside the block",
       [&](QuickdataFile& f) { set32(f.image.data, skillsRecord, build + 0x100000); }, nullptr},
      {"target below the build address",
       [&](QuickdataFile& f) { set32(f.image.data, skillsRecord, build - 16); }, nullptr},
      {"language fix-up outside its block",
       [&](QuickdataFile& f) { f.languages[0].fixups.push_back(64); }, nullptr},
      {"table count too large", [&](QuickdataFile& f) { set32(f.image.data, 8, 1000); }, nullptr},
      {"negative table count", [&](QuickdataFile& f) { set32(f.image.data, 8, 0xFFFFFFFF); },
       nullptr},
      {"negative row count",
       [&](QuickdataFile& f) { set32(f.image.data, skillsRecord + 12, 0xFFFFFFFE); }, nullptr},
      {"rows running past the block",
       [&](QuickdataFile& f) { set32(f.image.data, skillsRecord + 12, 100000); }, nullptr},
      {"table name not relocated",
       [&](QuickdataFile& f) {
         // Encodes the pointer list again without the name word of Skills, so the loader leaves
         // that word as stored. The check has to come from reading the name, not from the fix-up
         // list.
         f.image.fixups = EncodeFixups([&] {
           std::vector<uint32_t> w = layout.imagePointerWords;
           w.erase(std::find(w.begin(), w.end(), skillsRecord));
           return w;
         }());
         // Read as a distance, these bytes point 2 GiB away.
         set32(f.image.data, skillsRecord, 0x00000080);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so damage does not add up from one case to the next.
    QuickdataFile parts = good;
    // A case gives one of the two functions; the other is null, which makes an empty std::function
    // that tests false.
    if (c.damageParts) c.damageParts(parts);
    std::vector<uint8_t> bytes = WriteQuickdata(parts);
    if (c.damageBytes) c.damageBytes(bytes);
    ERQuickdata qd;
    EXPECT_FALSE(qd.Load(Open(bytes), 0));
    EXPECT_EQ(qd.GetImage(), nullptr);
    EXPECT_EQ(qd.GetImageSize(), 0u);
    EXPECT_FALSE(qd.GetTable<SkillRow>("Skills", nullptr));
    // Address lookups must cope with an object that holds no image, just as the name lookups do.
    EXPECT_EQ(qd.findRow(&qd, nullptr), nullptr);
  }
}

// Cuts the resource at each length short of the whole and loads it for both languages, to find the
// exact length from which each one succeeds.
TEST_F(QuickdataTest, EveryTruncationFailsCleanly) {
  QuickdataImageBuilder builder = TuningBuilder();
  const std::vector<uint8_t> resource = builder.Build();
  // The second language's fix-up list ends the resource; only that language reads it.
  const size_t secondList = builder.GetLayout().file.languageFixupOffsets[1];
  // Makes sure that the second list is not empty; otherwise no cut would let the first language
  // load, and half of the comparison below would go untested.
  ASSERT_LT(secondList, resource.size());
  for (size_t cut = 0; cut < resource.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::vector<uint8_t> cutResource(resource.begin(), resource.begin() + cut);
    ERQuickdata second;
    EXPECT_FALSE(second.Load(Open(cutResource), 1));
    EXPECT_EQ(second.GetImage(), nullptr);
    ERQuickdata first;
    // Language 0 needs nothing from secondList onwards, so its load must turn from failure to
    // success at exactly that length.
    EXPECT_EQ(first.Load(Open(cutResource), 0), cut >= secondList);
  }
}

TEST_F(QuickdataTest, ReloadReadsInPlaceOnlyForTheSameSize) {
  QuickdataImageBuilder builder = TuningBuilder();
  const std::vector<uint8_t> resource = builder.Build();
  ERQuickdata qd;
  ASSERT_TRUE(qd.Load(Open(resource), 0));
  const void* image = qd.GetImage();
  const uint32_t size = qd.GetImageSize();
  // Looks up the table and the row anew on each call, because a reload may change or free what
  // earlier pointers led to. "?" stands for an image that can no longer answer.
  auto title = [&]() -> std::string {
    const ERQTable<SkillRow>* skills = nullptr;
    const SkillRow* row = nullptr;
    if (!qd.GetTable("Skills", &skills) || !qd.GetRow(skills, "Logic", &row)) return "?";
    return row->title->get();
  };
  EXPECT_EQ(title(), "Think");

  // The manager's language is used; the same block is reused.
  _quickdataman.SetCurrentLanguage(1);
  ASSERT_TRUE(qd.Reload(Open(resource)));
  EXPECT_EQ(qd.GetImage(), image);
  EXPECT_EQ(title(), "Penser");

  // Another total size: nothing changes.
  QuickdataImageBuilder bigger = TuningBuilder();
  // One more table makes the image larger, so the resource no longer fits the block and is refused
  // before anything is overwritten.
  bigger.AddTable("More", 4, {Mood("Sad", 3, -1)});
  EXPECT_FALSE(qd.Reload(Open(bigger.Build())));
  EXPECT_EQ(qd.GetImage(), image);
  EXPECT_EQ(qd.GetImageSize(), size);
  EXPECT_EQ(title(), "Penser");

  // A failure after the read has begun frees the image.
  QuickdataFile damaged = builder.GetFile();
  // An extra list entry changes neither the image nor the language sizes, so this resource passes
  // the size check and fails later, at a word far outside the image. By then the old contents are
  // overwritten and cannot be kept.
  damaged.image.fixups.push_back(0x7FFFFFF0);
  EXPECT_FALSE(qd.Reload(Open(WriteQuickdata(damaged))));
  EXPECT_EQ(qd.GetImage(), nullptr);
  EXPECT_EQ(title(), "?");
}

TEST(QuickdataFixupExTest, RelocatesAnEmbeddedImageOnce) {
  // Header, then a payload of a pointer to the string and a pointer back to the pointer, then the
  // table.
  alignas(8) unsigned char data[48] = {};
  auto put = [&](uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  put(4, 32);
  put(16, 24);  // -> "hi!"
  put(20, 16);  // -> the word at 16
  std::memcpy(data + 24, "hi!", 4);
  put(32, 2);
  put(36, 16);
  put(40, 20);

  void* payload = ERQuickdata::FixupExQuickdata(data, sizeof data);
  ASSERT_EQ(payload, data + 16);
  const auto* text = reinterpret_cast<const RelPtr<const char>*>(data + 16);
  const auto* back = reinterpret_cast<const RelPtr<const RelPtr<const char>>*>(data + 20);
  EXPECT_STREQ(text->get(), "hi!");
  // This target lies before its pointer, at 16 against 20, so relocation has to handle a distance
  // below zero.
  EXPECT_EQ(back->get(), text);
  // The table offset is cleared once the work is done. It marks the data as relocated, since a
  // second pass would take the finished pointers for offsets and spoil them.
  EXPECT_EQ(data[4] | data[5] | data[6] | data[7], 0);

  // A second call finds no table and changes nothing.
  unsigned char before[48];
  std::memcpy(before, data, sizeof data);
  EXPECT_EQ(ERQuickdata::FixupExQuickdata(data, sizeof data), data + 16);
  EXPECT_EQ(std::memcmp(before, data, sizeof data), 0);
  EXPECT_STREQ(text->get(), "hi!");
  EXPECT_EQ(ERQuickdata::FixupExQuickdata(nullptr, 64), nullptr);
}

TEST(QuickdataFixupExTest, BadTablesFailAndLeaveTheDataAlone) {
  // Each case breaks one bound of 48 bytes of data: a word at 46 would end at 50, and a target of
  // 48 is already one past the last byte. In the final case 12 bytes are fewer than the 16 in
  // front of the payload.
  const struct {
    const char* what;
    uint32_t tableOffset, count, entry, value;
    uint32_t size;
  } cases[] = {
      {"table past the data", 60, 1, 16, 24, 48},  {"count past the data", 32, 100, 16, 24, 48},
      {"word past the data", 32, 1, 46, 24, 48},   {"misaligned word", 32, 1, 18, 24, 48},
      {"target past the data", 32, 1, 16, 48, 48}, {"data shorter than its header", 0, 0, 0, 0, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer is larger than the size passed on, so the table at 60 can be written here and
    // must be refused because of the size alone.
    alignas(8) unsigned char data[64] = {};
    auto put = [&](uint32_t at, uint32_t v) {
      // For the table at 60 the entry would fall at 64, past the buffer, and is left out.
      if (at + 4 > sizeof data) return;
      for (int i = 0; i < 4; ++i) data[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    put(4, c.tableOffset);
    put(c.tableOffset, c.count);
    put(c.tableOffset + 4, c.entry);
    put(16, c.value);
    unsigned char before[64];
    std::memcpy(before, data, sizeof data);
    EXPECT_EQ(ERQuickdata::FixupExQuickdata(data, c.size), nullptr);
    // A refused table must leave the bytes as they were, so the checks have to come before the
    // first change.
    EXPECT_EQ(std::memcmp(before, data, sizeof data), 0);
  }
}

}  // namespace
