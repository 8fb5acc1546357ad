/*
 * Builds tree set images with TreeSetWriter and checks what ERQueltTreeSet makes of them. The
 * fixture's Load opens the bytes as a file and passes their size as the length; the tests then ask
 * for trees by id, index and name. Chunks lie end to end without padding, so the number of data
 * bytes given to one chunk decides whether the next tree lies at an even offset, which a new case
 * must take into account. The stream tests at the end use no file: a set named in a stream makes
 * the read fail, and writing one halts.
 */
#include "engine/resource/ERQueltTreeSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stream/EMemoryReadStream.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ResourceTypeTable.h"
#include "tools/dataresources/TreeSetWriter.h"

namespace {

class TreeSetTest : public ::testing::Test {
 protected:
  // Loads the file; the loaded set.
  void Load(ERQueltTreeSet& set, const std::vector<uint8_t>& file) {
    set.Load(m_files.Open(file), static_cast<unsigned int>(file.size()));
  }
  DataResourceTestFiles m_files;
};

TEST_F(TreeSetTest, TreesAreFoundByIdIndexAndNameWhateverTheirCase) {
  TreeSetWriter w;
  // The odd chunks pair up: 76 + 3 bytes here and 76 + 1 for the next make 156, so the tree with
  // id 5 lies at an even offset and the set is not refused. Ids are added out of order to show
  // that the table is sorted.
  w.AddTree(300, "Wander", {3, 0, 0});
  w.AddChunk("BCON", 1, "constants", {0xC0});
  w.AddTree(5, "Main", {5, 5});
  w.AddChunk("STR#", 2, "strings", {});
  w.AddTree(42, "eat_MEAL", {42, 0});
  // Ids are unsigned 16-bit values in the image, so this one sorts last and is not taken for -1.
  w.AddTree(65535, "Last", {0xFF});
  ERQueltTreeSet set;
  Load(set, w.Write("objects"));
  ASSERT_EQ(set.GetTreeCount(), 4);

  const struct {
    int id;
    int firstByte;  // -1: no tree
  } lookups[] = {{5, 5},  {42, 42}, {300, 3},   {65535, 0xFF}, {1, -1},
                 {4, -1}, {43, -1}, {1000, -1}, {-5, -1}};
  for (const auto& l : lookups) {
    const unsigned char* data = set.GetBehaviorTree(l.id);
    if (l.firstByte < 0) {
      EXPECT_EQ(data, nullptr) << l.id;
    } else {
      ASSERT_NE(data, nullptr) << l.id;
      EXPECT_EQ(data[0], l.firstByte) << l.id;
    }
  }
  // Four trees answer to 1 to 4; 0 and 5 lie just outside on either side.
  const int byIndex[] = {0, 5, 42, 300, 65535, 0};  // indexes 0 .. 5
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(set.GetTreeIDByIndex(i), byIndex[i]) << i;
  EXPECT_EQ(set.GetTreeIDByIndex(-1), 0);

  const struct {
    const char* name;
    int id;
  } names[] = {{"MAIN", 5},     {"main", 5},      {"Main", 5}, {"EAT_meal", 42},
               {"wander", 300}, {"constants", 0}, {"", 0}};
  for (const auto& n : names) EXPECT_EQ(set.GetTreeIDByName(n.name), n.id) << n.name;
  EXPECT_EQ(set.GetTreeIDByName(nullptr), 0);
}

TEST_F(TreeSetTest, SetsWithoutTreesAnswerNothing) {
  TreeSetWriter onlyOthers;
  onlyOthers.AddChunk("BCON", 1, "constants", {1, 2});
  // Holds a tree but is written as version 7 below, so only the refused header explains the empty
  // result.
  TreeSetWriter withTree;
  withTree.AddTree(7, "Main", {1});
  TreeSetWriter shortTail;
  shortTail.AddTree(7, "Main", {1});
  shortTail.AddTail(std::vector<uint8_t>(75, 0x42));  // less than a chunk header: ignored

  const struct {
    const char* what;
    std::vector<uint8_t> file;
    int trees;
  } cases[] = {
      {"only the file header", TreeSetWriter().Write("none"), 0},
      {"only other chunks", onlyOthers.Write("consts"), 0},
      {"wrong version", withTree.Write("old", 7), 0},
      {"short tail", shortTail.Write("tail"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ERQueltTreeSet set;
    Load(set, c.file);
    EXPECT_EQ(set.GetTreeCount(), c.trees);
    if (c.trees == 0) {
      EXPECT_EQ(set.GetBehaviorTree(7), nullptr);
      EXPECT_EQ(set.GetTreeIDByIndex(1), 0);
      EXPECT_EQ(set.GetTreeIDByName("main"), 0);
    }
  }
}

TEST_F(TreeSetTest, BadChunkSizesEndTheWalk) {
  // From the bad chunk to the end of the body are 80 + 77 = 157 bytes, so 158 is the smallest size
  // that does not fit. 0xFFFFFFF0 added to the chunk's offset, 141, would wrap round to 125;
  // WalkChunks compares the size with the bytes left instead.
  const struct {
    const char* what;
    uint32_t sizeWord;
  } cases[] = {
      {"size 0", 0},
      {"size below the chunk header", 75},
      {"size past the body", 76 + 4 + 76 + 2},
      {"size near 4 GiB", 0xFFFFFFF0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TreeSetWriter w;
    // One data byte puts the next chunk at 64 + 77 = 141 and its data at an odd offset. The set
    // still loads, because the walk ends before that chunk is visited and the parity check sees
    // visited chunks only.
    w.AddTree(1, "first", {1});
    w.AddChunk("BHAV", 2, "bad", {2, 2, 2, 2}, c.sizeWord);
    w.AddTree(3, "after", {3});
    ERQueltTreeSet set;
    Load(set, w.Write("bad"));
    // The trees before the bad chunk stay; the walk stops there.
    EXPECT_EQ(set.GetTreeCount(), 1);
    EXPECT_NE(set.GetBehaviorTree(1), nullptr);
    EXPECT_EQ(set.GetBehaviorTree(2), nullptr);
    EXPECT_EQ(set.GetBehaviorTree(3), nullptr);
  }
}

// Trees are used in place as records of 16-bit fields. A record one byte longer than its nodes
// puts the next tree at an odd offset, as does any chunk of odd size: the set is refused. A last
// chunk of odd size leaves every tree at an even offset, and the set loads.
TEST_F(TreeSetTest, SetsThatPutATreeAtAnOddOffsetAreRefused) {
  const std::vector<uint8_t> tree(12 + 20, 0x11);  // a header and one node
  std::vector<uint8_t> longer = tree;
  // With this record second, its chunk runs from 172 for 76 + 33 bytes, so the third starts at 281
  // and its data at 357, which is odd. With it last, the third tree's data lies at 356.
  longer.push_back(0);
  const struct {
    const char* what;
    std::vector<std::vector<uint8_t>> chunks;  // "BHAV" chunks, but an empty entry is an odd BCON
    int trees;
  } cases[] = {
      {"even records", {tree, tree, tree}, 3},
      {"the last record odd", {tree, tree, longer}, 3},
      {"a record one byte longer before another tree", {tree, longer, tree}, 0},
      {"an odd chunk that is no tree before a tree", {tree, {}, tree}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TreeSetWriter w;
    uint16_t id = 1;
    for (const std::vector<uint8_t>& chunk : c.chunks) {
      if (chunk.empty()) {
        w.AddChunk("BCON", id++, "constants", {1, 2, 3});
      } else {
        w.AddTree(id++, "tree", chunk);
      }
    }
    ERQueltTreeSet set;
    Load(set, w.Write("trees"));
    EXPECT_EQ(set.GetTreeCount(), c.trees);
    for (int i = 1; i <= c.trees; ++i) {
      const unsigned char* data = set.GetBehaviorTree(set.GetTreeIDByIndex(i));
      ASSERT_NE(data, nullptr);
      // Load tests the offset from the image's start, this tests the pointer itself; the two agree
      // as long as the image starts at an even address.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 2, 0u);
    }
    if (c.trees == 0) {
      EXPECT_EQ(set.GetBehaviorTree(1), nullptr);
    }
  }
}

TEST_F(TreeSetTest, NameFillingItsFieldIsCutInsideIt) {
  TreeSetWriter w;
  // Fills the 64-byte name field and leaves no room for a terminator. Load overwrites the last
  // letter with 0, so 63 letters remain to be found.
  const std::string longName(64, 'N');
  w.AddTree(9, longName, {0x77});
  ERQueltTreeSet set;
  Load(set, w.Write("long"));
  ASSERT_EQ(set.GetTreeCount(), 1);
  EXPECT_EQ(set.GetTreeIDByName(std::string(63, 'n').c_str()), 9);
  // The data follows the name field directly, so a terminator written one byte too far would show
  // here.
  EXPECT_EQ(set.GetBehaviorTree(9)[0], 0x77);
}

TEST_F(TreeSetTest, TruncatedFilesLoadNothing) {
  TreeSetWriter w;
  w.AddTree(1, "one", {1, 2, 3});
  w.AddTree(2, "two", {4});
  const std::vector<uint8_t> file = w.Write("trees");
  // The cuts run from an empty file to one byte missing. Even a cut that leaves the first tree
  // whole gives no trees, since Load needs the whole body before it walks the chunks.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    ERQueltTreeSet set;
    Load(set, std::vector<uint8_t>(file.begin(), file.begin() + cut));
    EXPECT_EQ(set.GetTreeCount(), 0) << cut;
  }
}

TEST_F(TreeSetTest, LoadReplacesWhatWasLoaded) {
  TreeSetWriter a;
  a.AddTree(1, "one", {1});
  TreeSetWriter b;
  b.AddTree(2, "two", {2, 0});
  b.AddTree(3, "three", {3});
  ERQueltTreeSet set;
  Load(set, a.Write("a"));
  Load(set, b.Write("b"));
  EXPECT_EQ(set.GetTreeCount(), 2);
  EXPECT_EQ(set.GetBehaviorTree(1), nullptr);
  // Load frees the old set before it reads the header, so the refused version 9 leaves the set
  // empty and trees 2 and 3 are gone.
  Load(set, a.Write("a", 9));
  EXPECT_EQ(set.GetTreeCount(), 0);
}

TEST_F(TreeSetTest, SetsLoadFromTheArchiveAndBadOnesStayEmpty) {
  TreeSetWriter good;
  good.AddTree(12, "Idle", {0x12, 0});
  good.AddTree(4, "Main", {0x04});
  TreeSetWriter looping;
  looping.AddTree(1, "first", {1});
  looping.AddChunk("BHAV", 2, "zero", {}, 0u);
  const std::vector<uint8_t> goodFile = good.Write("OBJECTS");
  m_files.AddType("quelttreesets",
                  {{"OBJECTS", goodFile},
                   {"LOOPING", looping.Write("LOOPING")},
                   {"CUT", std::vector<uint8_t>(goodFile.begin(), goodFile.end() - 1)}});
  ASSERT_TRUE(m_files.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope quelttreesets(_quelttreesetman, "quelttreesets");
    EXPECT_EQ(_quelttreesetman.GetTypeId(), kQueltTreeSetsTypeId);
    auto* objects = static_cast<ERQueltTreeSet*>(_quelttreesetman.AddRef("OBJECTS", nullptr, 0));
    auto* looped = static_cast<ERQueltTreeSet*>(_quelttreesetman.AddRef("LOOPING", nullptr, 0));
    auto* cut = static_cast<ERQueltTreeSet*>(_quelttreesetman.AddRef("CUT", nullptr, 0));
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(looped, nullptr);
    // Load returns no result, so a cut set still becomes a resource, only one without trees; a
    // damaged note track gives null instead.
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(objects->GetTreeIDByIndex(1), 4);
    EXPECT_EQ(objects->GetBehaviorTree(12)[0], 0x12);
    EXPECT_EQ(looped->GetTreeCount(), 1);
    EXPECT_EQ(cut->GetTreeCount(), 0);
    for (EResource* r : {static_cast<EResource*>(objects), static_cast<EResource*>(looped),
                         static_cast<EResource*>(cut)}) {
      _quelttreesetman.DelRef(r, EResourceManager::kDelRefNormal);
    }
    _quelttreesetman.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

TEST(TreeSetOrderTest, CompareIsSignedOnTheFirstWord) {
  // Load fills the table from 16-bit ids, so -1 and 70000 do not come from an image; they pin down
  // that the whole 32-bit word is compared, and as signed.
  const ERQueltTreeSet::TreeEntry entries[] = {
      {-1, nullptr, nullptr}, {0, nullptr, nullptr}, {70000, nullptr, nullptr}};
  EXPECT_EQ(ERQueltTreeSet::IffMapCompare(&entries[0], &entries[1]), -1);
  EXPECT_EQ(ERQueltTreeSet::IffMapCompare(&entries[2], &entries[1]), 1);
  EXPECT_EQ(ERQueltTreeSet::IffMapCompare(&entries[1], &entries[1]), 0);
}

// A structure of `objects` (type keys, one group each) whose root is the first object.
std::vector<uint8_t> Structure(const std::vector<uint32_t>& keys) {
  std::vector<uint8_t> bytes;
  auto word = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
  };
  // The words are big-endian: the number of keys, then per key the key, a two-byte version and a
  // count of 1, then one byte per object and the root's index.
  word(static_cast<uint32_t>(keys.size()));
  for (uint32_t key : keys) {
    word(key);
    bytes.push_back(0);  // version
    bytes.push_back(8);
    word(1);
  }
  for (size_t i = 0; i < keys.size(); ++i) bytes.push_back(0xB7);
  word(0);
  return bytes;
}

TEST(TreeSetStreamTest, StructuresNamingASetFailAndFreeWhatWasBuilt) {
  const uint32_t set = gpTypeInfo_ERQueltTreeSet->GetKey();
  const uint32_t plain = EStorable::m_typeInfo.GetKey();
  // The place of the set does not matter: in the third case the root is the plain storable, which
  // comes first, yet the read still gives null.
  const struct {
    const char* what;
    std::vector<uint32_t> keys;
    bool reads;
  } cases[] = {
      {"a plain storable", {plain}, true},
      {"a set alone", {set}, false},
      {"a set after a storable", {plain, set}, false},
      {"a set before a storable", {set, plain}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = Structure(c.keys);
    EMemoryReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EStorable* root = nullptr;
    stream >> root;
    // The objects made before the failure are deleted; the leak checker sees any that are not.
    EXPECT_EQ(root != nullptr, c.reads);
    EXPECT_EQ(stream.ReadFailed(), !c.reads);
    EStorable::SafeDelete(root);
  }
}

TEST(TreeSetDeathTest, WritingToAStreamIsNotSupported) {
  // This style starts the test program anew for the child process, so the child does not inherit
  // the state of threads running here.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  unsigned char bytes[4] = {};
  // The pattern follows the three arguments that Write gives to OSPanic. Write halts without
  // touching the stream, so a read stream serves as the argument.
  EXPECT_DEATH(
      {
        ERQueltTreeSet set;
        EMemoryReadStream stream(bytes, sizeof bytes);
        set.Write(stream);
      },
      "e_rquelttreeset.*63.*QV_DEBUG_BREAK");
}

}  // namespace
