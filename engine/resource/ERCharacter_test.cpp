/*
 * Tests the character reader by writing small skeletons with the tools' writer and loading them
 * back, directly from a test disc or through the character manager. TwoBones supplies the common
 * skeleton, which single tests then damage, extend or strip of its header. Direct loads leave the
 * mirror map empty, so the pairing tests call InitializeMirrorBones themselves, while the manager
 * test expects the map to be there already. Failed direct loads are checked for leaving no nodes
 * behind.
 */
#include "engine/resource/ERCharacter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resource/ECharacterManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ResourceTypeTable.h"
#include "tools/animation/CharacterWriter.h"

namespace {

// The default parent of -1 makes the bone a root, which is valid at any index.
CharacterFile::Node Bone(const std::string& name, int32_t parent = -1) {
  CharacterFile::Node n;
  n.name = name;
  n.firstWord = parent;
  return n;
}

// The values differ from field to field, so a swapped or skipped read shows up. The index list
// holds a negative number to check that the words are read as signed.
CharacterFile TwoBones() {
  CharacterFile c;
  c.name = "stick";
  CharacterFile::Node root = Bone("root");
  root.indexes = {1, 7, -3};
  root.position = EVec3(1, 2, 3);
  root.orientation = EQuat(0.1f, 0.2f, 0.3f, 0.9f);
  root.flag = true;
  // Each element holds its flat position, so row and column can be checked: [1][2] is 1 * 4 + 2 =
  // 6 in matrix1, and [3][3] is -15 in matrix2.
  for (int i = 0; i < 16; ++i) root.matrix1[i] = float(i), root.matrix2[i] = float(-i);
  c.nodes = {root, Bone("l_hand", 0)};
  c.boundsCentre = EVec3(0, 1, 0);
  c.boundsRadius = 2.5f;
  c.extraFloat = 0.125f;
  return c;
}

class CharacterTest : public ::testing::Test {
 protected:
  ResourceArchiveTestDisc m_disc;
};

TEST_F(CharacterTest, ReadsNodesWithAndWithoutTheFileHeader) {
  for (bool withHeader : {true, false}) {
    CharacterFile file = TwoBones();
    file.withHeader = withHeader;
    const std::vector<uint8_t> bytes = WriteCharacterFile(file);
    EFile* f = m_disc.Open(bytes);
    ERCharacter c;
    ASSERT_TRUE(c.Load(*f, 0)) << withHeader;
    // The reader stops right after the character.
    EXPECT_EQ(ResourceArchiveTestDisc::kLead + bytes.size(), f->Tell());
    ASSERT_EQ(2, c.GetNodeCount());
    const ECharacterNode& root = c.GetNode(0);
    EXPECT_EQ(-1, root.firstWord);
    ASSERT_EQ(3, root.indexes.GetSize());
    EXPECT_EQ(-3, root.indexes[2]);
    EXPECT_EQ(EVec3(1, 2, 3), root.position);
    EXPECT_EQ(0.9f, root.orientation.w);
    EXPECT_TRUE(root.flag);
    EXPECT_EQ(6.0f, root.matrix1[1][2]);
    EXPECT_EQ(-15.0f, root.matrix2[3][3]);
    EXPECT_STREQ("root", root.GetNodeName());
    EXPECT_STREQ("l_hand", c.GetNode(1).GetNodeName());
    EXPECT_EQ(0, c.GetNode(1).firstWord);
    EXPECT_FALSE(c.GetNode(1).flag);
    EXPECT_EQ(EVec3(0, 1, 0), c.GetBounds().centre);
    EXPECT_EQ(2.5f, c.GetBounds().radius);
    EXPECT_EQ(0.125f, c.GetExtraFloat());
  }
}

// Covers both prefix pairs, names that consist of the prefix alone ("l_" and "r_"), a left bone
// without a partner, and capitals, which match no rule.
TEST_F(CharacterTest, MirrorBonesPairLeftAndRightByPrefix) {
  const std::vector<std::string> names = {"l_hand", "r_hand", "lefthand", "righthand",
                                          "l_foot", "spine",  "L_arm",    "R_arm",
                                          "l_",     "r_",     "leftx",    "rightx"};
  CharacterFile file;
  for (const std::string& n : names) file.nodes.push_back(Bone(n));
  ERCharacter c;
  ASSERT_TRUE(c.Load(*m_disc.Open(WriteCharacterFile(file)), 0));
  // Any axis other than the default will do here; it shows that InitializeMirrorBones resets it.
  c.SetMirrorAxis(eAnimMirrorAxis(2));
  c.InitializeMirrorBones();
  EXPECT_EQ(kAnimMirrorAxisDefault, c.GetMirrorAxis());
  // The entry at i is the partner of node i. "l_foot" (4) has no "r_foot", so it maps to itself,
  // as do "spine" (5) and the capitalised arms (6 and 7).
  const uint32_t expected[] = {1, 0, 3, 2, 4, 5, 6, 7, 9, 8, 11, 10};
  ASSERT_EQ(names.size(), c.GetMirrorMap().size());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(expected[i], c.GetMirrorMap().at(uint32_t(i))) << names[i];
  // A node that already has a partner keeps it.
  c.AddMirrorBonePair(5, 0);
  EXPECT_EQ(5u, c.GetMirrorMap().at(5));
}

// The name lookup keeps the last "r_leg", so node 0 maps to 2. Nodes 1 and 2 both map back to 0,
// which means the mirror map need not be symmetric.
TEST_F(CharacterTest, DuplicateNamesPairWithTheLaterNode) {
  CharacterFile file;
  file.nodes = {Bone("l_leg"), Bone("r_leg"), Bone("r_leg")};
  ERCharacter c;
  ASSERT_TRUE(c.Load(*m_disc.Open(WriteCharacterFile(file)), 0));
  c.InitializeMirrorBones();
  EXPECT_EQ(2u, c.GetMirrorMap().at(0));
  EXPECT_EQ(0u, c.GetMirrorMap().at(2));
}

TEST_F(CharacterTest, DamagedFilesFailCleanly) {
  const std::vector<uint8_t> good = WriteCharacterFile(TwoBones());
  // The body ends the file, so the difference in size is the offset of its first word, the node
  // count. The first node's index count lies 8 bytes further on, after the node count and the
  // parent.
  const size_t body = good.size() - WriteCharacterBody(TwoBones()).size();
  // Three nodes need at least 498 bytes, but only 374 follow the count. 0x40000000 indexes of 4
  // bytes make 2^32, a product that would wrap to 0 in 32 bits and slip past a careless size
  // check.
  const struct {
    const char* what;
    size_t offset;
    uint32_t value;
  } damage[] = {{"node count", body, 0x01000000},
                {"node count", body, 3},
                {"index count", body + 8, 0x40000000}};
  for (const auto& d : damage) {
    std::vector<uint8_t> bad = good;
    // Writes the value big-endian, highest byte first, as the body stores it.
    for (int i = 0; i < 4; ++i) bad[d.offset + i] = uint8_t(d.value >> (24 - 8 * i));
    ERCharacter c;
    EXPECT_FALSE(c.Load(*m_disc.Open(bad), 0)) << d.what;
    EXPECT_EQ(0, c.GetNodeCount());
  }
  // Cut anywhere: the header is no longer accepted, and the bytes read as a headerless character
  // fail too.
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    ERCharacter c;
    EXPECT_FALSE(c.Load(*m_disc.Open(std::vector<uint8_t>(good.begin(), good.begin() + cut)), 0))
        << cut;
    EXPECT_EQ(0, c.GetNodeCount());
  }
  // A headerless name without its zero.
  ERCharacter c;
  EXPECT_FALSE(c.Load(*m_disc.Open({'a', 'b', 'c'}), 0));
}

// A bone may not be its own parent (0 for the root, 1 for the hand) nor name a later index (2).
// Any negative number marks a root, so -5 loads as well as -1.
TEST_F(CharacterTest, AParentMustComeBeforeItsNode) {
  const struct {
    int32_t rootParent;
    int32_t handParent;
    bool loads;
  } cases[] = {{-1, 0, true}, {-1, -1, true}, {-1, 1, false}, {-1, 2, false}, {0, 0, false},
               {-5, 0, true}};
  for (const auto& k : cases) {
    CharacterFile file = TwoBones();
    file.nodes[0].firstWord = k.rootParent;
    file.nodes[1].firstWord = k.handParent;
    ERCharacter c;
    EXPECT_EQ(k.loads, c.Load(*m_disc.Open(WriteCharacterFile(file)), 0))
        << k.rootParent << " " << k.handParent;
    EXPECT_EQ(k.loads ? 2 : 0, c.GetNodeCount());
  }
}

TEST_F(CharacterTest, TheManagerBuildsTheMirrorMapAndBoundsEachCharacter) {
  CharacterFile tukFile = TwoBones();
  // The added bone gets index 2 and is the partner of "l_hand" at 1.
  tukFile.nodes.push_back(Bone("r_hand", 0));
  CharacterFile old = TwoBones();
  old.withHeader = false;
  // The headerless character's archive entry is cut short: its length bounds the read.
  std::vector<uint8_t> cut = WriteCharacterFile(old);
  // Takes three of the four bytes of the last float, so everything before it still reads well and
  // only the end of the body fails.
  cut.resize(cut.size() - 3);
  // NEXT is not requested below; it keeps CUT from being the last entry listed, so the entry's
  // length has to stop the read.
  m_disc.AddType("characters", {{"TUK", WriteCharacterFile(tukFile)},
                                {"OLD", WriteCharacterFile(old)},
                                {"CUT", cut},
                                {"NEXT", WriteCharacterFile(old)}});
  ASSERT_TRUE(m_disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope characters(_characterman, "characters");
    EXPECT_EQ(kCharactersTypeId, _characterman.GetTypeId());
    auto* tuk = static_cast<ERCharacter*>(_characterman.AddRef("TUK", nullptr, 0));
    ASSERT_NE(nullptr, tuk);
    EXPECT_EQ(2u, tuk->GetMirrorMap().at(1));
    EXPECT_EQ(1u, tuk->GetMirrorMap().at(2));
    auto* headerless = static_cast<ERCharacter*>(_characterman.AddRef("OLD", nullptr, 0));
    ASSERT_NE(nullptr, headerless);
    EXPECT_EQ(2, headerless->GetNodeCount());
    // No reference is returned, so there is nothing to release for CUT.
    EXPECT_EQ(nullptr, _characterman.AddRef("CUT", nullptr, 0));
    _characterman.DelRef(tuk, EResourceManager::kDelRefNormal);
    _characterman.DelRef(headerless, EResourceManager::kDelRefNormal);
    _characterman.Shutdown();
  });
  EXPECT_EQ(0, status);
}

}  // namespace
