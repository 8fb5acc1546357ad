/*
 * Checks the file of a build-file entry in three ways: string lookup by set and index, its
 * behaviour as a resource file with and without an entry, and its sharing through the allocator.
 * The tests use one "lamp" namespace, set up afresh for each of them.
 */
#include "game/simulator/files/QuickResFile.h"

#include <gtest/gtest.h>

#include "engine/utility/StackString.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

class QuickResFileTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    m_db.Namespace("lamp")
        .AddStrings(5, {"on", "off", "broken"})
        .AddStrings(2, {"Lamp"})
        .AddStrings(9, {});
    ASSERT_TRUE(Start(m_db));
  }
  ObjectDatabaseWriter m_db;
};

TEST_F(QuickResFileTest, GetStringGivesTheStringBeforeTheIndexOrNothing) {
  auto* file = static_cast<QuickResFile*>(m_folder->GetFileByID(Namespace("lamp")));
  ASSERT_NE(file, nullptr);
  // Set 5 holds three strings, so 1 and 3 succeed while 0, 4 and -1 miss. Set 9 exists but is
  // empty; sets 7 and -5 don't exist.
  const struct {
    short set, index;
    const char* text;
  } cases[] = {{5, 1, "on"}, {5, 3, "broken"}, {2, 1, "Lamp"}, {5, 0, ""}, {5, 4, ""},
               {5, -1, ""},  {9, 1, ""},       {7, 1, ""},     {-5, 1, ""}};
  for (const auto& c : cases) {
    // The old text shows that a failed lookup clears the output instead of leaving it alone.
    StackString<64> out("stale");
    file->GetString(out, c.set, c.index);
    EXPECT_STREQ(out.c_str(), c.text) << c.set << " " << c.index;
  }
}

TEST_F(QuickResFileTest, AQuickFileIsItsEntryAndHasNoMemberFiles) {
  auto* file = static_cast<QuickResFile*>(m_folder->GetFileByID(Namespace("lamp")));
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->ValidFile());
  StackString<64> name;
  file->GetFileName(name);
  EXPECT_STREQ(name.c_str(), "lamp");
  EXPECT_EQ(file->Open(name), 0);
  EXPECT_EQ(file->CountFiles(), 0);
  EXPECT_EQ(file->GetByID(0x42484156, 4096, nullptr), nullptr);
  EXPECT_EQ(file->GetError(), iResFile::kErrNoResource);

  // The result is a void pointer, so it must already be the address of the requested base; the
  // casts give that address for comparison.
  EXPECT_EQ(file->_dyncastimpl(QuickResFile::kSCID), file);
  EXPECT_EQ(file->_dyncastimpl(SeqResFile::kSCID), static_cast<SeqResFile*>(file));
  EXPECT_EQ(file->_dyncastimpl(iResFile::kSCID), static_cast<iResFile*>(file));
  EXPECT_EQ(file->_dyncastimpl(99), nullptr);

  QuickResFile bare;
  EXPECT_FALSE(bare.ValidFile());
  name.copy("stale");
  bare.GetFileName(name);
  EXPECT_STREQ(name.c_str(), "");
  bare.GetString(name, 5, 1);
  EXPECT_STREQ(name.c_str(), "");
}

TEST_F(QuickResFileTest, TheAllocatorOpensOneFilePerEntryAndClosesItWithTheLastReference) {
  // The entry was added as "lamp": the lookup ignores case.
  const ResFile* lamp = m_folder->FindResFileByString("LAMP");
  ASSERT_NE(lamp, nullptr);
  QuickFileAllocator allocator;
  iResFile* first = allocator.Get(lamp);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(allocator.Get(lamp), first);
  EXPECT_EQ(first->GetResFileData(), lamp);
  // Two Get calls took two references, so the first Release returns false and the file can still
  // be found. The second returns true and ends it; first must not be used after that.
  EXPECT_FALSE(allocator.Release(first));
  EXPECT_EQ(allocator.Find(lamp), first);
  EXPECT_TRUE(allocator.Release(first));
  EXPECT_EQ(allocator.Find(lamp), nullptr);
  // A file without entry is not valid and is not kept.
  EXPECT_EQ(allocator.Get(nullptr), nullptr);
}

}  // namespace
