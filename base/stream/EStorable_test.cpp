/*
 * Tests object graphs written to and read from memory streams and disc files. Write and ReadBack
 * turn a graph into bytes and bytes into a graph, while NodeData, LeafData and StructureWriter
 * build the expected or deliberately damaged bytes by hand. The fixture checks after a test that
 * no node is left alive, so a test has to delete the objects it reads back. The file tests put the
 * bytes on a test disc, open them through ENgcFile and read with the EFile operators.
 */
#include "base/stream/EStorable.h"
#include "base/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EString.h"
#include "base/file/ENgcFile.h"
#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "base/stream/TestStorables.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/StructureWriter.h"

namespace {

using teststorables::Leaf;
using teststorables::Node;

// The group records are expected to carry keys calculated from these names, which for the test
// classes differ from the C++ names Node and Leaf.
const uint32_t kStorableKey = ETypeInfo::CalcKey("EStorable");
const uint32_t kNodeKey = ETypeInfo::CalcKey("TestNode");
const uint32_t kLeafKey = ETypeInfo::CalcKey("TestLeaf");

std::vector<uint8_t> Write(EStorable* root) {
  EMemoryWriteStream s;
  s << root;
  return WrittenBytes(s);
}

EStorable* ReadBack(const std::vector<uint8_t>& bytes, bool* failed = nullptr) {
  EMemoryReadStream s(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // A non-null start value that is never dereferenced: a null result must then have been stored by
  // the operator.
  EStorable* object = reinterpret_cast<EStorable*>(&s);
  s >> object;
  if (failed != nullptr) *failed = s.ReadFailed();
  return object;
}

// The data of a node as Node::Write produces it: value, then the two reference words.
std::vector<uint8_t> NodeData(int value, uint32_t a, uint32_t b) {
  ByteWriter w;
  w.I32(value).U32(a).U32(b);
  return w.take();
}

// A leaf's data is a node's 12 bytes followed by the weight, 16 in all. Reference words are passed
// as stored: 0 for null, otherwise the target's index plus 1.
std::vector<uint8_t> LeafData(int value, uint32_t a, uint32_t b, float weight) {
  ByteWriter w;
  w.I32(value).U32(a).U32(b).F32(weight);
  return w.take();
}

class StructureTest : public ::testing::Test {
 protected:
  // Runs after the test body has returned and its local nodes are gone, so whatever is still
  // counted was created by reading and not deleted.
  void TearDown() override { EXPECT_EQ(0, Node::s_live) << "objects left alive"; }
};

TEST_F(StructureTest, NullIsOneZeroWord) {
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), Write(nullptr));
  EXPECT_EQ(nullptr, ReadBack({0, 0, 0, 0}));
}

TEST_F(StructureTest, GraphsAreWrittenAsTheFormatSays) {
  // Self reference: one object whose reference word is 1; root index 0.
  Node self;
  self.m_value = 7;
  self.m_a = &self;
  StructureWriter selfExpected;
  selfExpected.AddEmptyGroup(kStorableKey, 0);
  selfExpected.AddGroup(kNodeKey, Node::kVersion, {NodeData(7, 1, 0)});

  // Mutual references: each object once, each word the other's index plus 1.
  Node x, y;
  x.m_value = 1;
  x.m_a = &y;
  y.m_value = 2;
  y.m_b = &x;
  StructureWriter mutualExpected;
  mutualExpected.AddEmptyGroup(kStorableKey, 0);
  mutualExpected.AddGroup(kNodeKey, Node::kVersion, {NodeData(1, 2, 0), NodeData(2, 0, 1)});

  // Objects first met by an object are written right after it, ahead of those queued before:
  // r -> (p, q), p -> s gives r, p, s, q.
  Node r, p, q, s;
  r.m_value = 10, p.m_value = 11, q.m_value = 12, s.m_value = 13;
  r.m_a = &p, r.m_b = &q, p.m_a = &s, s.m_b = &r;
  // The final indices are r 0, p 1, s 2 and q 3. So r holds the words 2 and 4, p holds 3 for s,
  // and s holds 1 for r.
  StructureWriter orderExpected;
  orderExpected.AddEmptyGroup(kStorableKey, 0);
  orderExpected.AddGroup(
      kNodeKey, Node::kVersion,
      {NodeData(10, 2, 4), NodeData(11, 3, 0), NodeData(13, 0, 1), NodeData(12, 0, 0)});

  // Groups: the empty ones (base classes only announced) first, then those with objects, each
  // object numbered again in group order: the leaf written second becomes the last.
  Node root, second;
  Leaf leaf;
  root.m_value = 20, leaf.m_value = 21, second.m_value = 22, leaf.m_weight = 1.5f;
  root.m_a = &leaf, root.m_b = &second, leaf.m_a = &root;
  // The writing order is root, leaf, second, but Node's group was met first and takes both nodes:
  // root 0, second 1, leaf 2. That is why root refers to leaf as 3 and to second as 2.
  StructureWriter mixedExpected;
  mixedExpected.AddEmptyGroup(kStorableKey, 0);
  mixedExpected.AddGroup(kNodeKey, Node::kVersion, {NodeData(20, 3, 2), NodeData(22, 0, 0)});
  mixedExpected.AddGroup(kLeafKey, Leaf::kVersion, {LeafData(21, 1, 0, 1.5f)});

  // A root of a derived class alone: both bases are announced with 0 objects before it.
  Leaf lone;
  lone.m_value = 30;
  // The bases are added while walking up from Leaf, so Node is announced ahead of EStorable.
  StructureWriter loneExpected;
  loneExpected.AddEmptyGroup(kNodeKey, Node::kVersion);
  loneExpected.AddEmptyGroup(kStorableKey, 0);
  loneExpected.AddGroup(kLeafKey, Leaf::kVersion, {LeafData(30, 0, 0, 0.0f)});

  const struct {
    const char* name;
    EStorable* root;
    StructureWriter* expected;
  } cases[] = {
      {"self", &self, &selfExpected}, {"mutual", &x, &mutualExpected},
      {"order", &r, &orderExpected},  {"mixed", &root, &mixedExpected},
      {"lone", &lone, &loneExpected},
  };
  for (const auto& c : cases) {
    EMemoryWriteStream stream;
    stream << 0xAABBCCDDu;  // structures may follow other data
    // The returned length leaves out the 4 bytes written before. For "self" it is 41: 4 for the
    // count, 10 for each of two group records, 12 of data, 1 separator and 4 for the root index.
    const int written = stream.WriteStructure(c.root);
    std::vector<uint8_t> expected = {0xAA, 0xBB, 0xCC, 0xDD};
    const std::vector<uint8_t> structure = c.expected->Write();
    expected.insert(expected.end(), structure.begin(), structure.end());
    EXPECT_EQ(expected, WrittenBytes(stream)) << c.name;
    EXPECT_EQ(static_cast<int>(structure.size()), written) << c.name;
    EXPECT_FALSE(stream.IsStreamingStructure());
  }
}

TEST_F(StructureTest, GraphsRoundTripWithTheirShape) {
  {
    Node self;
    self.m_value = 7;
    self.m_a = &self;
    EStorable* read = ReadBack(Write(&self));
    ASSERT_TRUE(read != nullptr && read->IsExactType(&Node::m_typeInfo));
    Node* n = static_cast<Node*>(read);
    EXPECT_EQ(7, n->m_value);
    EXPECT_EQ(n, n->m_a);
    EXPECT_EQ(nullptr, n->m_b);
    delete n;
  }
  {
    Node root, second;
    Leaf leaf;
    root.m_value = 20, leaf.m_value = 21, second.m_value = 22, leaf.m_weight = -2.25f;
    root.m_a = &leaf, root.m_b = &second, leaf.m_a = &root, second.m_b = &leaf;
    // Starts as true so that the check below proves the flag was cleared by a good read.
    bool failed = true;
    EStorable* read = ReadBack(Write(&root), &failed);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(read != nullptr && read->IsExactType(&Node::m_typeInfo));
    Node* r = static_cast<Node*>(read);
    ASSERT_TRUE(r->m_a != nullptr && r->m_a->IsExactType(&Leaf::m_typeInfo));
    Leaf* l = static_cast<Leaf*>(r->m_a);
    Node* s = static_cast<Node*>(r->m_b);
    EXPECT_EQ(20, r->m_value);
    EXPECT_EQ(21, l->m_value);
    EXPECT_EQ(-2.25f, l->m_weight);
    EXPECT_EQ(22, s->m_value);
    EXPECT_EQ(r, l->m_a);
    EXPECT_EQ(l, s->m_b);
    EXPECT_EQ(Leaf::kVersion, Leaf::m_typeInfo.GetReadVersion());
    EXPECT_EQ(Node::kVersion, Node::m_typeInfo.GetReadVersion());
    // The graph has cycles, so the objects are deleted one by one through the pointers saved
    // above.
    delete r, delete l, delete s;
  }
}

TEST_F(StructureTest, CreateCopyIsADeepCopy) {
  Node a, b;
  a.m_value = 1, b.m_value = 2;
  // The cycle shows whether the copy is closed in itself: the copied b has to point to the copied
  // a, not to the original.
  a.m_a = &b, b.m_a = &a;
  EStorable* copy = a.CreateCopy();
  ASSERT_NE(nullptr, copy);
  Node* ca = static_cast<Node*>(copy);
  Node* cb = static_cast<Node*>(ca->m_a);
  EXPECT_NE(&a, ca);
  EXPECT_NE(&b, cb);
  EXPECT_EQ(2, cb->m_value);
  EXPECT_EQ(ca, cb->m_a);
  delete ca, delete cb;
}

TEST_F(StructureTest, DamagedStructuresReadAsNullAndLeaveNothingBehind) {
  auto three = [] {
    StructureWriter w;
    w.AddEmptyGroup(kStorableKey, 0);
    w.AddGroup(kNodeKey, Node::kVersion, {NodeData(1, 2, 3), NodeData(2, 3, 0), NodeData(3, 1, 0)});
    return w;
  };
  const std::vector<uint8_t> good = three().Write();
  {
    // The fixture itself reads: the root and its two references.
    Node* n = static_cast<Node*>(ReadBack(good));
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(3, Node::s_live);
    // The references are deleted first because their pointers are read from n.
    delete n->m_a;
    delete n->m_b;
    delete n;
  }

  StructureWriter unregistered;
  unregistered.AddGroup(0x12345678, 1, {NodeData(1, 0, 0)});
  StructureWriter countBeyondData = three();
  // Three objects follow, far fewer than the count announces.
  countBeyondData.SetCount(1000000);
  StructureWriter groupBeyondCount = three();
  // The group record still says 3 objects, one more than the total now allows.
  groupBeyondCount.SetCount(2);
  StructureWriter rootOutside = three();
  // Three objects have the indices 0 to 2, so 3 is the first one outside.
  rootOutside.SetRoot(3);
  StructureWriter referenceOutside;
  // The word 3 means index 2, but the two objects have only the indices 0 and 1.
  referenceOutside.AddGroup(kNodeKey, Node::kVersion, {NodeData(1, 2, 0), NodeData(2, 0, 3)});
  // Objects that the root does not reach could never be freed by whoever takes the root.
  StructureWriter unreached;
  // The root refers to index 1, and so does the third object, but nothing refers to the third
  // object itself.
  unreached.AddGroup(kNodeKey, Node::kVersion,
                     {NodeData(1, 2, 0), NodeData(2, 0, 0), NodeData(3, 2, 0)});
  StructureWriter unreachedCycle;
  // The root refers only to itself, while the other two refer to each other. Both of them have a
  // referrer, so looking for objects without one would not find this; it takes a walk from the
  // root.
  unreachedCycle.AddGroup(kNodeKey, Node::kVersion,
                          {NodeData(1, 0, 1), NodeData(2, 3, 0), NodeData(3, 2, 0)});
  // The patched word starts at offset 20: 4 bytes of object count, 10 of the first group record,
  // then 6 for the second group's key and version.
  std::vector<uint8_t> negativeGroup = three().Write();
  // The second group's count word (after the count and the first group) becomes -1.
  for (int i = 0; i < 4; ++i) negativeGroup[4 + 10 + 6 + i] = 0xFF;

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"unregistered key", unregistered.Write()},
      {"count beyond the data", countBeyondData.Write()},
      {"group beyond the count", groupBeyondCount.Write()},
      {"root index outside", rootOutside.Write()},
      {"reference outside", referenceOutside.Write()},
      {"negative group count", negativeGroup},
      {"an object the root does not reach", unreached.Write()},
      {"a cycle the root does not reach", unreachedCycle.Write()},
  };
  for (const auto& c : cases) {
    bool failed = false;
    EXPECT_EQ(nullptr, ReadBack(c.bytes, &failed)) << c.name;
    EXPECT_TRUE(failed) << c.name;
    EXPECT_EQ(0, Node::s_live) << c.name;
  }
  // Tries every length from 1 byte to one short of the whole, so the data ends once at each
  // position: inside the count, a group record, an object, a separator and the root index.
  for (size_t cut = 1; cut < good.size(); ++cut) {
    bool failed = false;
    EXPECT_EQ(nullptr,
              ReadBack(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)),
                       &failed))
        << cut;
    EXPECT_TRUE(failed) << cut;
    EXPECT_EQ(0, Node::s_live) << cut;
  }
}

// Structures and storables read from a disc file, each object through its Load.
class FileStructureTest : public StructureTest {
 protected:
  EFile* OpenWith(const std::vector<uint8_t>& bytes) {
    m_disc.Write("s.bin", bytes);
    return ENgcFile::Creator(nullptr, "s.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  }
  DVDTestDisc m_disc;
};

TEST_F(FileStructureTest, StructuresReadFromFiles) {
  std::vector<uint8_t> bytes;
  {
    Node root;
    Leaf leaf;
    root.m_value = 5, leaf.m_value = 6, leaf.m_weight = 0.5f;
    root.m_a = &leaf, leaf.m_b = &leaf;
    bytes = Write(&root);
  }
  bytes.push_back(0x42);  // what follows the structure stays in place
  EFile* file = OpenWith(bytes);
  EStorable* read = nullptr;
  *file >> read;
  ASSERT_NE(nullptr, read);
  Node* r = static_cast<Node*>(read);
  Leaf* l = static_cast<Leaf*>(r->m_a);
  ASSERT_TRUE(l->IsExactType(&Leaf::m_typeInfo));
  EXPECT_EQ(5, r->m_value);
  EXPECT_EQ(0.5f, l->m_weight);
  EXPECT_EQ(l, l->m_b);
  // The structure state must be off again, or the next storable word would be taken for a
  // reference.
  EXPECT_FALSE(file->IsStreamingStructure());
  unsigned char next = 0;
  EXPECT_EQ(1ul, file->Read(&next, 1));
  EXPECT_EQ(0x42, next);
  delete r, delete l;
  file->Destroy();

  // The cuts leave just the count word, a first group record one byte short of its 10, and data
  // that stops right after the last object. The last one drops 6 bytes: the separator, the 4-byte
  // root index and the extra 0x42.
  for (size_t cut : {4ul, 13ul, bytes.size() - 6}) {
    file = OpenWith(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    *file >> read;
    EXPECT_EQ(nullptr, read) << cut;
    EXPECT_EQ(0, Node::s_live) << cut;
    file->Destroy();
  }
}

TEST_F(FileStructureTest, AStorableReadsTheVersionOfEachClassThenLoads) {
  ByteWriter w;
  // Three different numbers, so a version given to the wrong class would show.
  w.U16(9).U16(8).U16(7);             // Leaf, Node, EStorable
  w.I32(-4).U32(0).U32(0).F32(3.0f);  // Leaf's Load
  EFile* file = OpenWith(w.bytes());
  Leaf leaf;
  *file >> leaf;
  EXPECT_EQ(9, Leaf::m_typeInfo.GetReadVersion());
  EXPECT_EQ(8, Node::m_typeInfo.GetReadVersion());
  EXPECT_EQ(7, EStorable::m_typeInfo.GetReadVersion());
  EXPECT_EQ(-4, leaf.m_value);
  EXPECT_EQ(3.0f, leaf.m_weight);
  file->Destroy();
}

TEST_F(FileStructureTest, StringsReadUpToTheirZero) {
  // Longer than two of the reader's 63-character pieces, so the text has to be joined from three.
  const std::string longText(150, 'q');
  ByteWriter w;
  w.String(longText).String("").String("tail");
  EFile* file = OpenWith(w.bytes());
  EString a, b, c, d("untouched");
  *file >> a >> b >> c;
  EXPECT_STREQ(longText.c_str(), a.c_str());
  EXPECT_STREQ("", b.c_str());
  EXPECT_STREQ("tail", c.c_str());
  *file >> d;  // nothing left
  // Reading at the end of the file still replaces the old text, with an empty one.
  EXPECT_STREQ("", d.c_str());
  file->Destroy();
}

}  // namespace
