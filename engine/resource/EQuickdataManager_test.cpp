#include "engine/resource/EQuickdataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ResourceTypeTable.h"
#include "platform/os/os.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

using restest::Id;
using restest::RunWithLoader;
using restest::TestResource;
using restest::TestResourceFile;
using restest::TestResourceManager;

struct GreetingRow {
  BE<uint32_t> code;
  RelPtr<const RelPtr<const char>> text;
};
static_assert(sizeof(GreetingRow) == 8);

QuickdataImageBuilder Greetings(uint32_t buildAddress) {
  QuickdataImageBuilder b(buildAddress);
  b.SetName("greetings");
  b.AddTable("Greetings", 8,
             {{"Hello", ByteWriter().U32(1).U32(0).take(), {{4, QdTarget::LanguageSlot(0)}}},
              {"Bye", ByteWriter().U32(2).U32(0).take(), {{4, QdTarget::LanguageSlot(1)}}}});
  b.AddLanguage({"Hello", "Goodbye"});
  b.AddLanguage({"Bonjour", "Au revoir"});
  b.AddLanguage({"Hallo", "Tschuess"});
  return b;
}

// A table of plain strings (each row one pointer) beside the greetings: five rows make long runs of
// pointer words and a blob a run of two, so the image's fix-up list holds every kind.
QuickdataImageBuilder Numbers() {
  QuickdataImageBuilder b = Greetings(0x80600000);
  std::vector<QdRow> rows;
  for (const char* n : {"one", "two", "three", "four", "five"}) {
    rows.push_back({n, std::vector<uint8_t>(4, 0), {{0, QdTarget::String(std::string(n) + "!")}}});
  }
  b.AddTable("Numbers", 4, rows);
  // Two pointers with a plain word after them: a run of exactly two.
  b.AddBlob(std::vector<uint8_t>(12, 0), {{0, QdTarget::String("x")}, {4, QdTarget::String("y")}});
  return b;
}

// The text of a row of a loaded greetings image, "?" when it cannot be read.
std::string Text(EResource* resource, const char* row) {
  auto* qd = static_cast<ERQuickdata*>(resource);
  const ERQTable<GreetingRow>* table = nullptr;
  const GreetingRow* found = nullptr;
  if (qd == nullptr || !qd->GetTable("Greetings", &table) || !qd->GetRow(table, row, &found))
    return "?";
  return found->text->get();
}

class QuickdataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResource::s_live = 0;
    QuickdataImageBuilder broken = Greetings(0x80700000);
    broken.Build();
    QuickdataFile damaged = broken.GetFile();
    damaged.image.fixups.push_back(0x4000);  // a word far outside the image
    m_files.AddType("quickdatas", {{"GREETINGS", Greetings(0x80500000).Build()},
                                   {"NUMBERS", Numbers().Build()},
                                   {"OTHER", Greetings(0x90000000).Build()},
                                   {"BROKEN", WriteQuickdata(damaged)}});
    m_files.AddType("testres", {{"SLOW", TestResourceFile("SLOW", 5)}});
  }
  void TearDown() override { _quickdataman.SetCurrentLanguage(0); }

  void Run(const std::function<void()>& body) {
    ASSERT_TRUE(m_files.WriteIndex());
    EXPECT_EQ(RunWithLoader([&] {
                restest::ManagerScope quickdatas(_quickdataman, "quickdatas");
                body();
                _quickdataman.Shutdown();
              }),
              0);
  }
  DataResourceTestFiles m_files;
};

TEST_F(QuickdataManagerTest, ImagesLoadFromTheArchiveWithTheCurrentLanguage) {
  Run([&] {
    EXPECT_EQ(_quickdataman.GetTypeId(), kQuickdatasTypeId);
    EResource* greetings = _quickdataman.AddRef("GREETINGS", nullptr, 0);
    ASSERT_NE(greetings, nullptr);
    EXPECT_EQ(Text(greetings, "Hello"), "Hello");
    EXPECT_EQ(greetings->GetResSize(), static_cast<ERQuickdata*>(greetings)->GetImageSize());

    // A new language applies to images loaded afterwards; loaded ones keep theirs until reloaded.
    _quickdataman.SetCurrentLanguage(2);
    EXPECT_EQ(_quickdataman.GetCurrentLanguage(), 2);
    EResource* other = _quickdataman.AddRef("OTHER", nullptr, 0);
    EXPECT_EQ(Text(other, "Bye"), "Tschuess");
    EXPECT_EQ(Text(greetings, "Bye"), "Goodbye");
    _quickdataman.Reload(Id("GREETINGS"));
    EXPECT_EQ(Text(greetings, "Bye"), "Tschuess");
    // A language past the blocks loads the first.
    _quickdataman.SetCurrentLanguage(7);
    _quickdataman.Reload(Id("OTHER"));
    EXPECT_EQ(Text(other, "Hello"), "Hello");
    // Not loaded: nothing happens.
    _quickdataman.Reload(Id("BROKEN"));
    EXPECT_FALSE(_quickdataman.IsLoaded(Id("BROKEN")));

    _quickdataman.DelRef(greetings, EResourceManager::kDelRefNormal);
    _quickdataman.DelRef(other, EResourceManager::kDelRefNormal);
  });
}

TEST_F(QuickdataManagerTest, AnImageBuiltElsewhereRelocatesWithEveryFixupKind) {
  QuickdataImageBuilder numbers = Numbers();
  numbers.Build();
  const std::vector<uint32_t>& list = numbers.GetFile().image.fixups;
  bool kinds[4] = {};
  for (size_t i = 0; i < list.size(); ++i) {
    kinds[list[i] & 3] = true;
    if ((list[i] & 3) == 1) ++i;  // the run's start entry
  }
  ASSERT_TRUE(kinds[0] && kinds[1] && kinds[2] && kinds[3]);
  Run([&] {
    auto* qd = static_cast<ERQuickdata*>(_quickdataman.AddRef("NUMBERS", nullptr, 0));
    ASSERT_NE(qd, nullptr);
    const ERQTable<RelPtr<const char>>* table = nullptr;
    ASSERT_TRUE(qd->GetTable("Numbers", &table));
    // Rows are stored by name: five, four, one, three, two.
    const char* expected[] = {"five!", "four!", "one!", "three!", "two!"};
    for (unsigned int i = 0; i < 5; ++i) {
      const RelPtr<const char>* row = table->rows.get() + i;
      EXPECT_STREQ(row->get(), expected[i]);
      const ERQTable<RelPtr<const char>>* found = nullptr;
      const char* name = nullptr;
      unsigned int index = 99;
      ASSERT_TRUE(qd->FindRow(row, &found, &name, &index));
      EXPECT_EQ(found, table);
      EXPECT_EQ(index, i);
      EXPECT_EQ(std::string(name) + "!", expected[i]);
    }
    const RelPtr<const char>* three = nullptr;
    ASSERT_TRUE(qd->GetRow(table, "three", &three));
    EXPECT_STREQ(three->get(), "three!");
    EXPECT_EQ(Text(qd, "Bye"), "Goodbye");
    _quickdataman.DelRef(qd, EResourceManager::kDelRefNormal);
  });
}

TEST_F(QuickdataManagerTest, AFixupOutsideTheImageFailsTheLoadCleanly) {
  Run([&] {
    auto* broken = static_cast<ERQuickdata*>(_quickdataman.AddRef("BROKEN", nullptr, 0));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetImage(), nullptr);
    EXPECT_FALSE(broken->GetTable<GreetingRow>("Greetings", nullptr));
    EXPECT_EQ(Text(broken, "Hello"), "?");
    // The archive is still read correctly afterwards.
    EResource* greetings = _quickdataman.AddRef("GREETINGS", nullptr, 0);
    EXPECT_EQ(Text(greetings, "Hello"), "Hello");
    _quickdataman.DelRef(broken, EResourceManager::kDelRefNormal);
    _quickdataman.DelRef(greetings, EResourceManager::kDelRefNormal);
  });
}

TEST_F(QuickdataManagerTest, ReloadWaitsForTheLoadInProgress) {
  Run([&] {
    TestResourceManager testman;
    testman.Init("testres");
    bool loadDone = false;
    testman.m_beforeBuild = [&](uint32_t) {
      OSSleepMilliseconds(50);  // the loader thread is in the middle of a load meanwhile
      loadDone = true;
    };
    EResource* greetings = _quickdataman.AddRef("GREETINGS", nullptr, 0);
    _quickdataman.SetCurrentLanguage(1);
    EXPECT_EQ(testman.AddRefAsync("SLOW"), nullptr);
    OSSleepMilliseconds(1);  // the loader takes the command and sleeps inside it
    EXPECT_FALSE(loadDone);
    _quickdataman.Reload(Id("GREETINGS"));
    EXPECT_TRUE(loadDone) << "the reload ran while the loader was reading";
    EXPECT_EQ(Text(greetings, "Hello"), "Bonjour");
    EXPECT_FALSE(_pResLoader->AreLoadsPaused());
    _pResLoader->FlushCommandQueue();
    testman.DelRef(Id("SLOW"), EResourceManager::kDelRefNormal);
    _quickdataman.DelRef(greetings, EResourceManager::kDelRefNormal);
    testman.Shutdown();
  });
}

TEST_F(QuickdataManagerTest, BuildingAResourceLeavesTheFileAtItsEnd) {
  const std::vector<uint8_t> bytes = Greetings(0x80500000).Build();
  std::vector<uint8_t> withTail = bytes;
  withTail.resize(bytes.size() + 40, 0x77);
  EFile* file = m_files.Open(withTail);
  // A length beyond what the image reads: the file still ends up at the resource's end.
  EResource* resource =
      _quickdataman.AllocateAndLoadResource(file, static_cast<unsigned int>(bytes.size() + 16), 42);
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->GetResId(), 42u);
  EXPECT_EQ(file->Tell(), DataResourceTestFiles::kLead + bytes.size() + 16);
  EXPECT_EQ(Text(resource, "Bye"), "Goodbye");
  resource->DelRef();
}

class QuickdataEntryBoundTest : public ::testing::Test {
 protected:
  void TearDown() override { _quickdataman.SetCurrentLanguage(0); }
};

// An image whose entry ends before its last bytes (the last language's fix-up list), with those
// bytes as the start of the next entry of the archive: the entry's length bounds the load, so it
// fails rather than reading on.
TEST_F(QuickdataEntryBoundTest, AnImageLongerThanItsEntryDoesNotLoad) {
  const std::vector<uint8_t> whole = Greetings(0x80500000).Build();
  const struct {
    const char* name;
    const char* next;
    size_t dropped;  // bytes of the image moved into the next entry
  } cases[] = {{"DROP1", "TAIL1", 1}, {"DROP4", "TAIL4", 4}, {"DROP40", "TAIL40", 40}};
  std::vector<DataResourceTestFiles::Resource> entries = {{"WHOLE", whole}};
  for (const auto& c : cases) {
    ASSERT_LT(c.dropped, whole.size());
    const auto cut = whole.end() - static_cast<std::ptrdiff_t>(c.dropped);
    entries.push_back({c.name, std::vector<uint8_t>(whole.begin(), cut)});
    entries.push_back({c.next, std::vector<uint8_t>(cut, whole.end())});
  }
  DataResourceTestFiles files;
  files.AddType("quickdatas", entries);
  ASSERT_TRUE(files.WriteIndex());
  EXPECT_EQ(RunWithLoader([&] {
              restest::ManagerScope quickdatas(_quickdataman, "quickdatas");
              _quickdataman.SetCurrentLanguage(2);
              EResource* complete = _quickdataman.AddRef("WHOLE", nullptr, 0);
              EXPECT_EQ(Text(complete, "Hello"), "Hallo");
              for (const auto& c : cases) {
                SCOPED_TRACE(c.name);
                EResource* resource = _quickdataman.AddRef(c.name, nullptr, 0);
                EXPECT_EQ(Text(resource, "Hello"), "?");
                if (resource != nullptr) {
                  EXPECT_EQ(static_cast<ERQuickdata*>(resource)->GetImage(), nullptr);
                  _quickdataman.DelRef(resource, EResourceManager::kDelRefNormal);
                }
              }
              // Bounded by its own entry, a whole image reloads.
              _quickdataman.Reload(Id("WHOLE"));
              EXPECT_EQ(Text(complete, "Hello"), "Hallo");
              _quickdataman.DelRef(complete, EResourceManager::kDelRefNormal);
              _quickdataman.Shutdown();
            }),
            0);
}

}  // namespace
