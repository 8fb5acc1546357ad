/*
 * Checks images built by ObjectDatabaseWriter, both intact and deliberately damaged, against the
 * image check and record lookup. Each direct test builds an image, relocates it in a
 * ResFileTestImage and then runs ResFile::CheckImage on the result. The damage test edits bytes
 * before relocation, using the offsets the writer put in its Layout. The last test sends a damaged
 * image through the catalogue start instead and expects no entry to survive.
 */
#include "game/simulator/objects/ResFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "base/ByteOrder.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

namespace {

// An image relocated in an 8-byte aligned buffer, as the binary manager loads it.
struct ResFileTestImage {
  // Rounds the byte count up to whole 64-bit words, so 13 bytes take two words, while size keeps
  // the unrounded 13 that the relocation and the check work with.
  explicit ResFileTestImage(const std::vector<uint8_t>& bytes)
      : words((bytes.size() + 7) / 8), size(static_cast<uint32_t>(bytes.size())) {
    std::memcpy(words.data(), bytes.data(), bytes.size());
    relocated = ERQuickdata::FixupExQuickdata(words.data(), size) != nullptr;
  }
  // An image that failed relocation is never handed to CheckImage. Callers keep the image object
  // alive while they read the entries they get back.
  bool Check(const ResFile** entries = nullptr, uint32_t* count = nullptr) const {
    return relocated && ResFile::CheckImage(words.data(), size, entries, count);
  }
  std::vector<uint64_t> words;
  uint32_t size;
  bool relocated;
};

// The tests index entries as global 0, chair 1 and seating 2. Objects 2 and 1 are added in
// descending order on purpose, so that a reader can see the writer sort them.
ObjectDatabaseWriter ResFileTestDatabase() {
  ObjectDatabaseWriter db;
  db.Namespace("global").AddConstants(256, {1, 2});
  db.Namespace("chair")
      .AddObject(2, 0x1002)
      .AddObject(1, 0x1001)
      .AddStrings(1, {"sit", "stand"})
      .AddFloatConstants(3, {{"low attenuation", 0.25f}})
      .AddTreeTable(1, 0, {{.index = 0, .checkTree = 4097, .actionTree = 4098, .ads = {{}}}})
      .AddSlotList(1, {{0, 0}})
      .AddAnimTable(1, {5, 6})
      .AddPropTable(1, {{1, 2, 3}})
      .AddLocStrings(1, {7})
      .AddSound(1, 99)
      .AddCatalog(1, 1, 2, 3)
      .AddFunctions(1, {256})
      .SemiGlobal("seating")
      .ServicePersonRow("Maid");
  db.Namespace("seating");
  return db;
}

TEST(ResFileTest, TheWritersImageChecksAndItsRecordsReadInPlace) {
  ObjectDatabaseWriter::Layout layout;
  const ResFileTestImage image(ResFileTestDatabase().BuildImage(&layout));
  const ResFile* entries = nullptr;
  uint32_t count = 0;
  ASSERT_TRUE(image.Check(&entries, &count));
  ASSERT_EQ(count, 3u);
  const ResFile& chair = entries[1];
  EXPECT_STREQ(chair.GetName(), "chair");
  EXPECT_EQ(chair.semiGlobal.get(), &entries[2]);
  EXPECT_STREQ(chair.servicePersonRow.get(), "Maid");
  ASSERT_EQ(chair.definitions.size(), 2u);
  EXPECT_EQ(chair.definitions[0].GetID(), 1);  // sorted by ID
  EXPECT_EQ(static_cast<int32_t>(chair.definitions[1].guid), 0x1002);
  EXPECT_STREQ(chair.stringSets[0].strings[1].get(), "stand");
  EXPECT_STREQ(chair.floatConstants[0].items[0].name.get(), "low attenuation");
  EXPECT_EQ(chair.treeTables[0].entries[0].actionTreeID, 4098);
  EXPECT_EQ(chair.functions[0].actionTrees[0], 256);
  EXPECT_EQ(static_cast<uint32_t>(chair.sounds[0].soundID), 99u);
  EXPECT_EQ(entries[0].constants[0].values[1].value, 2);
  EXPECT_EQ(entries[2].semiGlobal.get(), nullptr);
}

// The three namespaces hold six records, one and none, to cover the sizes where a search can go
// wrong at its ends. The IDs are added unsorted, and -7 shows that keys compare as signed numbers.
TEST(ResFileTest, FindResSearchesSortedRecordsByKey) {
  ObjectDatabaseWriter db;
  auto& ns = db.Namespace("sounds");
  for (int id : {40, 10, 30, 20, 50, -7}) ns.AddSound(id, static_cast<uint32_t>(id * 2));
  db.Namespace("one").AddSound(12, 1);
  db.Namespace("none");
  const ResFileTestImage image(db.BuildImage());
  const ResFile* entries = nullptr;
  ASSERT_TRUE(image.Check(&entries));
  for (int id : {-7, 10, 20, 30, 40, 50}) {
    const SndInfo* found = FindRes(entries[0].sounds, id);
    ASSERT_NE(found, nullptr) << id;
    EXPECT_EQ(found->GetID(), id);
  }
  // The misses lie below the lowest key (-8), between neighbours (0 and 15) and above the highest
  // (51).
  for (int id : {-8, 0, 15, 51}) EXPECT_EQ(FindRes(entries[0].sounds, id), nullptr) << id;
  EXPECT_NE(FindRes(entries[1].sounds, 12), nullptr);
  EXPECT_EQ(FindRes(entries[1].sounds, 13), nullptr);
  EXPECT_EQ(FindRes(entries[2].sounds, 0), nullptr);
}

// Changes the unrelocated image (pointer words hold offsets from its first byte).
using ResFileTestDamage =
    std::function<void(std::vector<uint8_t>&, const ObjectDatabaseWriter::Layout&)>;

TEST(ResFileTest, ImagesReachingOutsideThemselvesFail) {
  const ObjectDatabaseWriter db = ResFileTestDatabase();
  ObjectDatabaseWriter::Layout layout;
  const std::vector<uint8_t> good = db.BuildImage(&layout);
  const uint32_t chair = layout.entries.at("chair");
  // Follows one pointer of the unrelocated image, so nested calls walk several. The element count
  // of an array sits in the word before its first element: an array at offset 0x200 has its count
  // at 0x1FC, hence the "- 4" in the cases.
  auto word = [](std::vector<uint8_t>& b, uint32_t at) { return LoadBE32(&b[at]); };
  const struct {
    const char* what;
    ResFileTestDamage damage;
  } cases[] = {
      {"entry count past the image", [](auto& b, auto&) { StoreBE32(&b[12], 1000); }},
      {"definition count past the image",
       [&](auto& b, auto&) { StoreBE32(&b[word(b, chair) - 4], 0x01000000); }},
      {"string-set count past the image",
       [&](auto& b, auto&) { StoreBE32(&b[word(b, chair + 0x10) - 4], 0x7FFFFFFF); }},
      {"a string pointer at the last byte, with no terminator",
       [&](auto& b, auto&) {
         // Two hops: the chair's string-set array, then the first set's string array, whose first
         // pointer is replaced.
         const uint32_t set = word(b, chair + 0x10);
         StoreBE32(&b[word(b, set)], static_cast<uint32_t>(b.size() - 1));
         // The pointer stays inside the image, so only the missing zero byte can make this case
         // fail.
         b.back() = 'x';
       }},
      {"misaligned constants",
       [&](auto& b, auto&) { StoreBE32(&b[chair + 0x20], word(b, chair + 0x20) + 2); }},
      {"semi-global pointing inside an entry",
       [&](auto& b, auto&) { StoreBE32(&b[chair + 0x34], word(b, chair + 0x34) + 4); }},
      {"semi-global pointing past the entries",
       [&](auto& b, auto& l) { StoreBE32(&b[chair + 0x34], l.names.at("global")); }},
      {"tree-table advertisements past the image",
       [&](auto& b, auto&) {
         // Goes from the chair's tree tables to the first table's entries; the word at 4 in the
         // first entry points to its advertisements.
         const uint32_t entries = word(b, word(b, chair + 0x24));
         StoreBE32(&b[word(b, entries + 4) - 4], 100000);
       }},
      {"float-constant item count past the image",
       [&](auto& b, auto&) { StoreBE32(&b[word(b, word(b, chair + 0x30)) - 4], 5000); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps damage from adding up, so a failure belongs to the case
    // named in the trace.
    std::vector<uint8_t> bad = good;
    c.damage(bad, layout);
    // Refusal by either the relocation or the check satisfies a case.
    EXPECT_FALSE(ResFileTestImage(bad).Check());
  }
  // The undamaged image must still pass, or the failures above would prove nothing.
  EXPECT_TRUE(ResFileTestImage(good).Check());
}

// GoogleTest wants one fixture class per suite, and ResFileTest is already used with plain TEST.
class ResFileCatalogueTest : public ObjectDataTest {};

TEST_F(ResFileCatalogueTest, ABadBuildFileLeavesTheCatalogueEmpty) {
  ObjectDatabaseWriter db = ResFileTestDatabase();
  // Must come before BuildImage, so that the image and the database given to StartWith hold the
  // same namespaces.
  AddRequiredNamespaces(db);
  ObjectDatabaseWriter::Layout layout;
  std::vector<uint8_t> image = db.BuildImage(&layout);
  StoreBE32(&image[layout.entries.at("chair") + 0x10 - 0], 3);  // a string-set vector at offset 3
  // The start itself still succeeds; the bad file shows only in the empty catalogue.
  ASSERT_TRUE(StartWith(WriteBinaryResource("allobjects.odf", image), db));
  EXPECT_EQ(m_folder->CountEntries(), 0u);
  EXPECT_EQ(m_folder->FindResFileByString("chair"), nullptr);
  // Even the global namespace, whose own entry was not touched, is not registered: one bad entry
  // rejects the whole file.
  EXPECT_EQ(ObjectFolder::GetGlobNamespaceID(), ObjectFolder::kNoNamespace);
}

}  // namespace
