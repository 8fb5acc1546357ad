/*
 * Runs chains over small IFF files that IffWriter builds into an in-memory device. One group of
 * tests joins members the test opened itself and checks lookup order, counting, type routing and
 * the limit of eight. Another lets SeqResFile open its members from a base name and checks what it
 * finds and that it lets go of them again. The rest covers extension fitting and the behaviour
 * file's ".xml" companion.
 */
#include "game/simulator/files/ChainResFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/MemFileTestDevice.h"
#include "tools/iff/IffWriter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's count of host memory in use.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
// Tells the ninth-member test that the sanitizer runtime is present and its byte counter can be
// called.
#define CHAIN_TEST_HOST_BYTES 1
#else
#define CHAIN_TEST_HOST_BYTES 0
#endif

namespace {

using ChainBytes = std::vector<uint8_t>;

// A chain over members the test opens itself.
class ChainTestFile : public ChainResFile {
 public:
  // ChainResFile leaves these four to its derived classes. Whole-file creation and opening have no
  // meaning here, because the members come in through AddFile.
  int Create(const StringBuffer&) override { return kErrNotSupported; }
  int Delete(const StringBuffer&) override { return kErrNotSupported; }
  int Open(const StringBuffer&) override { return kErrNotSupported; }
  int GetFileName(StringBuffer& name) override {
    name.erase();
    return kErrNone;
  }
};

// Copies the bytes out, so that resources can be compared by content.
ChainBytes ChainHandleBytes(Memory::HandleNode* handle) {
  const uint8_t* data = static_cast<uint8_t*>(Memory::HLock(handle));
  return ChainBytes(data, data + Memory::HGetSize(handle));
}

struct ChainFixture : ::testing::Test {
  MemFileTestDevice device;
  const uint32_t kStr = IffType("STR#");

  // STR# 1 is in both files with different bytes, 1 and 11, which shows the member that answered.
  // first.bhv has the content of first.iff as version 2.0, for which no map offset is read, so
  // opening it walks the blocks.
  void SetUp() override {
    IffWriter first;
    first.AddResource(kStr, 1, "one", {1});
    first.AddResource(kStr, 2, "two", {2});
    first.AddResource(IffType("BHAV"), 4096, "main", {7});
    device.files["first.iff"] = first.Build();
    IffWriter second;
    second.AddResource(kStr, 1, "other one", {11});
    second.AddResource(kStr, 3, "three", {3});
    device.files["second.iff"] = second.Build();
    device.files["first.bhv"] = first.Build(IffWriter::kVersion20);
  }
  void OpenMember(IFFResFile2& file, const char* name) {
    // A failed ASSERT_EQ leaves just this helper; the calling test runs on.
    ASSERT_EQ(0, file.Open(StackString<64>(name)));
  }
};

TEST_F(ChainFixture, EmptyChain) {
  ChainTestFile chain;
  // Without members the loops do not run and the preset errors remain: kErrNoResource for lookups,
  // kErrNoName for questions about a handle.
  EXPECT_EQ(nullptr, chain.GetByID(kStr, 1, nullptr));
  EXPECT_EQ(iResFile::kErrNoResource, chain.GetError());
  char text[8];
  StringBuffer name(text, 8);
  chain.GetName(nullptr, name);
  EXPECT_EQ(iResFile::kErrNoName, chain.GetError());
  EXPECT_EQ(0, chain.CountTypes());
  EXPECT_FALSE(chain.Writable());
  EXPECT_EQ(&chain, chain._dyncastimpl(ChainResFile::kSCID));
  EXPECT_EQ(&chain, chain._dyncastimpl(iResFile::kSCID));
  EXPECT_EQ(nullptr, chain._dyncastimpl(SeqResFile::kSCID));
}

TEST_F(ChainFixture, MembersAnswerInOrder) {
  IFFResFile2 first, second;
  OpenMember(first, "first.iff");
  OpenMember(second, "second.iff");
  ChainTestFile chain;
  chain.AddFile(&first);
  chain.AddFile(&second);
  EXPECT_EQ((ChainBytes{1}), ChainHandleBytes(chain.GetByID(kStr, 1, nullptr)));
  // Two in each member. STR# 1 counts twice, although a lookup by id reaches just the first
  // member's.
  EXPECT_EQ(4, chain.Count(kStr));
  EXPECT_EQ((ChainBytes{11}), ChainHandleBytes(chain.GetByIndex(kStr, 3, nullptr)));
  // Found in the second member, with case ignored.
  EXPECT_EQ((ChainBytes{3}), ChainHandleBytes(chain.GetByName(kStr, "THREE", nullptr)));
  Memory::HandleNode* three = chain.GetByID(kStr, 3, nullptr);
  short id = 0;
  chain.GetID(three, &id);
  EXPECT_EQ(0, chain.GetError());
  EXPECT_EQ(3, id);
  // The plain IFF member hides BHAV, which leaves STR# as the one distinct type.
  EXPECT_EQ(1, chain.CountTypes());
  EXPECT_EQ(kStr, chain.GetIndType(1));

  // Behaviour types are routed away from a member that refuses them.
  chain.RemoveFile(&second);
  for (const char* t : {"BHAV", "TREE", "POSI", "TPRP"})
    chain.AddProhibitedType(&first, IffType(t));
  Memory::HandleNode* tree = Memory::HAlloc_nodbg(MainHeap(), 1);
  chain.Add(tree, IffType("BHAV"), 1, "", false);
  EXPECT_EQ(iResFile::kErrNoAcceptingMember, chain.GetError());
  EXPECT_FALSE(chain.TypeWritable(IffType("BHAV")));
  EXPECT_TRUE(chain.TypeWritable(kStr));
  // The failed Add did not take the handle, so the test still has to free it.
  Memory::HFree(tree);

  // A ninth member is not taken.
  IFFResFile2 extra[8];
  // One record is already in use, so seven of these go in and extra[7] is left out.
  for (IFFResFile2& e : extra) chain.AddFile(&e);
  EXPECT_EQ(8, chain.CountFiles());
  EXPECT_EQ(&first, chain.GetFile(0));
  EXPECT_EQ(nullptr, chain.GetFile(8));
  chain.RemoveFile(&extra[0]);
  // extra[1] has moved up into the record that extra[0] gave back.
  EXPECT_EQ(&extra[1], chain.GetFile(1));
  // The chain does not own these stack objects. Removing extra[0] and extra[7], which it does not
  // hold, changes nothing.
  for (IFFResFile2& e : extra) chain.RemoveFile(&e);
}

TEST_F(ChainFixture, SequentialFileFindsWhatItsMembersHold) {
  SeqResFile seq;
  seq.GetMemberList()[0] = {2, ".iff"};
  seq.GetMemberList()[1] = {3, ".bhv"};
  ASSERT_EQ(0, seq.Open(StackString<64>("first")));
  EXPECT_EQ(2, seq.CountFiles());
  IFFResFile2 plain;
  OpenMember(plain, "first.iff");
  for (short id : {1, 2}) {
    // The two files load separate handles, so the bytes are compared and not the pointers.
    EXPECT_EQ(ChainHandleBytes(plain.GetByID(kStr, id, nullptr)),
              ChainHandleBytes(seq.GetByID(kStr, id, nullptr)));
  }
  // The behaviour member shows the behaviour type that the plain member hides.
  EXPECT_EQ((ChainBytes{7}), ChainHandleBytes(seq.GetByID(IffType("BHAV"), 4096, nullptr)));
  EXPECT_EQ(nullptr, plain.GetByID(IffType("BHAV"), 4096, nullptr));
  char text[64];
  StringBuffer name(text, 64);
  seq.GetFileName(name);
  EXPECT_STREQ("first", name.c_str());
  EXPECT_EQ(&seq, seq._dyncastimpl(SeqResFile::kSCID));
  EXPECT_EQ(0, seq.Close());
  EXPECT_EQ(0, seq.CountFiles());
  // The member list is empty, so no entry is tried and the preset error comes back.
  EXPECT_EQ(SeqResFile::kErrNoMemberFile, SeqResFile().Open(StackString<64>("first")));
}

// Nine member specifications whose files all open: the chain holds eight, and the ninth member is
// closed and destroyed again rather than left open outside the chain. A leaked member would stay
// reachable through stale words of the heaps' global ranges, out of the leak check's sight, so the
// test counts the host memory in use around a second open and close (the first one warms up).
TEST_F(ChainFixture, ANinthMemberThatOpensIsClosedAgain) {
  SeqResFile seq;
  for (int s = 0; s < SeqResFile::kMemberListSize; ++s) {
    const std::string extension = ".m" + std::to_string(s + 1);
    IffWriter member;
    // Member s holds id 10 + s with the byte s. Ids 10 to 17 are in the chain, with byte 7 under
    // id 17, and id 18 belongs to the ninth member.
    member.AddResource(kStr, int16_t(10 + s), "member", {uint8_t(s)});
    device.files["sofa" + extension] = member.Build();
    seq.GetMemberList()[s].kind = 2;
    // At most 8 characters go into the zeroed 9-byte array, so the text stays terminated.
    std::strncpy(seq.GetMemberList()[s].extension, extension.c_str(), 8);
  }
  ASSERT_EQ(0, seq.Open(StackString<64>("sofa")));
  EXPECT_EQ(8, seq.CountFiles());
  EXPECT_EQ((ChainBytes{7}), ChainHandleBytes(seq.GetByID(kStr, 17, nullptr)));
  EXPECT_EQ(nullptr, seq.GetByID(kStr, 18, nullptr));
  EXPECT_EQ(0, seq.Close());
  EXPECT_EQ(0, seq.CountFiles());
#if CHAIN_TEST_HOST_BYTES
  const size_t before = __sanitizer_get_current_allocated_bytes();
  ASSERT_EQ(0, seq.Open(StackString<64>("sofa")));
  EXPECT_EQ(0, seq.Close());
  EXPECT_EQ(__sanitizer_get_current_allocated_bytes(), before);
#endif
}

TEST_F(ChainFixture, FittingExtensions) {
  SeqResFile::OpenSpec iff{2, ".iff"};
  StackString<1024> bare("objects/chair");
  EXPECT_TRUE(TryCatExtension(bare, &iff));
  EXPECT_STREQ("objects/chair.iff", bare.c_str());
  StackString<1024> upper("chair.IFF");
  EXPECT_TRUE(TryCatExtension(upper, &iff));
  EXPECT_STREQ("chair.IFF", upper.c_str());
  StackString<1024> other("chair.bhv");
  // A name with another extension is a mismatch; the entry's extension is not appended to it.
  EXPECT_FALSE(TryCatExtension(other, &iff));
  StackString<1024> folder("objects/");
  EXPECT_FALSE(TryCatExtension(folder, &iff));
  SeqResFile::OpenSpec none{0, ".iff"}, dot{2, "."};
  StackString<1024> name("chair");
  // Kind 0 fails whatever the extension, and a lone dot is too short to be one.
  EXPECT_FALSE(TryCatExtension(name, &none));
  EXPECT_FALSE(TryCatExtension(name, &dot));
}

// A missing behaviour file opens its ".xml" companion as it is: the companion is not rewritten.
TEST_F(ChainFixture, BehaviourFileReadsItsCompanionUntouched) {
  const ChainBytes companion = device.files["first.bhv"];
  device.files["chair.xml"] = companion;
  IFFBehResFile file;
  ASSERT_EQ(0, file.Open(StackString<64>("chair.bhv")));
  EXPECT_NE(nullptr, file.GetByID(IffType("BHAV"), 4096, nullptr));
  EXPECT_NE(nullptr, file.GetByID(kStr, 1, nullptr));
  EXPECT_EQ(0, file.Close());
  // Nothing was changed through the file, so Close had neither resources nor a map to write.
  EXPECT_EQ(companion, device.files["chair.xml"]);
  EXPECT_EQ(0u, device.files.count("chair.bhv"));
}

}  // namespace
