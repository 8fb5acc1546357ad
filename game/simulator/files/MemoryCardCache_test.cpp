// The card cache: buffer capacities, reads past a stored section, the checks of sections read from
// the card, the validation block, and saves to the internal memory that leave the previous save
// whole whenever they are cut off (power lost or a write failing at any step).
#include "game/simulator/files/MemoryCardCache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/SharedOptionsManager.h"
#include "platform/nand/NANDHost.h"
#include "platform/nand/nand.h"
#include "tools/savefile/SaveFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using savefile::Tag;

constexpr MemoryDevicePort_t kCachePort = {2, 0x80};

// The save device with a fault armed before its n-th writing operation (from 1).
class FaultingCard : public EWiiMemoryCard {
 public:
  // kCutPower stops the host part-way through a write, as when the console loses power; kFailWrite
  // lets the call return an error instead. A save meets the two differently, so the cut-off test
  // runs both.
  enum Fault { kNone, kCutPower, kFailWrite };
  // Resets the count as well, so n is counted from the next writing operation and not from the
  // start of the test. A target of 0 never fires, because Step raises the count to 1 before it
  // compares.
  void Arm(int n, Fault fault) {
    m_target = n;
    m_fault = fault;
    m_count = 0;
  }
  int Count() const { return m_count; }
  // The three overrides call Step before the base class, so the fault is already armed in the host
  // when the real operation reaches it. Reads are not overridden and therefore are not counted.
  EMC_OpStatus SaveDataChunkS(const char* name, const MemoryDevicePort_t& port, uint32_t offset,
                              uint32_t size, const void* data) override {
    Step(false);
    return EWiiMemoryCard::SaveDataChunkS(name, port, offset, size, data);
  }
  EMC_OpStatus CreateFileS(const char* name, const MemoryDevicePort_t& port,
                           uint32_t size) override {
    Step(false);
    return EWiiMemoryCard::CreateFileS(name, port, size);
  }
  EMC_OpStatus MoveFileToHomeS(const char* name, const MemoryDevicePort_t& port) override {
    Step(true);
    return EWiiMemoryCard::MoveFileToHomeS(name, port);
  }

 private:
  // Counts one operation and, when it is the n-th since Arm, arms the matching host fault. With n
  // = 3 the first two calls return at once, the third arms the fault, and later calls pass through
  // because the count has gone beyond the target.
  void Step(bool move) {
    if (++m_count != m_target) return;
    if (move) {
      // A move has no partial write: power lost before it, or the move failing.
      if (m_fault == kCutPower) {
        // The power cut is set for the next write, which a move does not make, so the move itself
        // is also told to fail. The pair stands for power lost just before the file is put in
        // place.
        NANDHostCutPowerDuringNextWrite(0);
        NANDHostFailNextCall(NANDHostCall::Move, NAND_RESULT_FATAL_ERROR);
      } else {
        NANDHostFailNextCall(NANDHostCall::Move, NAND_RESULT_ECC_CRIT);
      }
      return;
    }
    if (m_fault == kCutPower) NANDHostCutPowerDuringNextWrite(100);
    if (m_fault == kFailWrite) NANDHostFailNextCall(NANDHostCall::Write, NAND_RESULT_ECC_CRIT);
  }
  int m_target = 0;
  int m_count = 0;
  Fault m_fault = kNone;
};

// Gives each test its own temporary directory as the root of the simulated internal memory, a
// counting card and an empty m_file installed as the global file. Tests fill the lists and the
// cache through FillAndCache, save through the cache, then judge the result from the raw bytes
// (ReadHome) or from a fresh load (LoadsSeed).
class MemoryCardCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six trailing X characters and overwrites them in place, which is why the
    // string is passed through its mutable data() and read back as the directory name.
    std::string pattern = ::testing::TempDir() + "card_cache_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    // The old root must be read before it is replaced, since TearDown puts it back for tests that
    // run later in the same process.
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    NANDHostSetHomeLimits(4096, 32);
    // The card is initialised only after root, reset and limits are set, so that it starts on this
    // test's own directory.
    ASSERT_TRUE(m_card.InitMemoryCard());
    SetNghResFile(&m_file);
  }
  void TearDown() override {
    // The global pointer is cleared first because m_file is destroyed with the fixture, right
    // after TearDown.
    SetNghResFile(nullptr);
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    std::filesystem::remove_all(m_base, ec);
  }
  // A file that does not exist gives an empty vector, so callers check the size before they index
  // into the result.
  Bytes ReadHome(const char* name) {
    std::ifstream in(m_base + "/home/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Fills the file's lists with a neighbourhood made from seed and saves it into the cache.
  void FillAndCache(NghResFile& file, uint8_t seed) {
    // The lists are emptied first, so a file filled twice holds only the resources of the last
    // seed.
    file.reset();
    const uint32_t types[] = {Tag("TATT"), Tag("TUKI"), Tag("HOUS"), Tag("NGBH"), Tag("NBRS"),
                              Tag("FAMI"), Tag("User"), Tag("Arry"), Tag("objt"), Tag("ObjM")};
    for (uint32_t type : types) {
      // Both length and content depend on the seed: seed 1 gives 3010 for the size argument and
      // seed 2 gives 3020. The old and the new save can thus be told apart. LoadsSeed must build
      // its resources with the same formula.
      const savefile::Resource r = savefile::MakeResource(type, 1, 3000 + seed * 10u, seed);
      Memory::HandleNode* h = Memory::HAlloc_nodbg(AudioHeap(), int(r.bytes.size()));
      std::memcpy(Memory::HLock(h), r.bytes.data(), r.bytes.size());
      file.Add(h, type, 1, "", false);
    }
    // A failed ASSERT here leaves only this helper, not the test that called it; the test then
    // goes on with an incomplete cache.
    ASSERT_EQ(file.SaveToMemoryCardCache(), 1);
    // Every config byte is the seed, which lets LoadsSeed recognise the block by its first and
    // last byte.
    Bytes config(MemoryCardCache::kConfigSize, seed);
    ASSERT_TRUE(file.GetMemoryCardCache()->PutConfig(config.data(), uint32_t(config.size())));
  }
  // Loads the card into a new file: whether every resource made from seed came back.
  bool LoadsSeed(uint8_t seed) {
    // A new file has its own empty cache, so what is found below can only have come from the card
    // and not from what m_file still holds. It also becomes the global file while the load runs.
    NghResFile file;
    SetNghResFile(&file);
    bool ok = file.GetMemoryCardCache()->LoadCacheFromMemoryCard(kCachePort, &file) ==
                  EMC_OPSTATUS_SUCCESS &&
              file.LoadFromMemoryCardCache() == 1 && file.LoadHouseContents(1, nullptr, true) == 1;
    // Compares four of the ten types stored by FillAndCache, by size and content. Once ok is false
    // the remaining steps are skipped, so a failed load is never looked into.
    for (uint32_t type : {Tag("TATT"), Tag("NGBH"), Tag("User"), Tag("ObjM")}) {
      Memory::HandleNode* h = ok ? file.GetByID(type, 1, nullptr) : nullptr;
      const savefile::Resource r = savefile::MakeResource(type, 1, 3000 + seed * 10u, seed);
      ok = ok && h != nullptr && Memory::HGetSize(h) == r.bytes.size() &&
           std::memcmp(Memory::HLock(h), r.bytes.data(), r.bytes.size()) == 0;
    }
    Bytes config(MemoryCardCache::kConfigSize);
    ok = ok &&
         file.GetMemoryCardCache()->GetConfig(config.data(), uint32_t(config.size()), kCachePort,
                                              false) &&
         config[0] == seed && config.back() == seed;
    // Starts false and is set only by the validation call, so a skipped or failed check cannot
    // count as valid.
    bool valid = false;
    ok = ok &&
         file.IsSaveGameValid(NghResFile::s_saveFileName, kCachePort, &valid) ==
             EMC_OPSTATUS_SUCCESS &&
         valid;
    // Must run before the local file goes out of scope, or the global pointer would be left
    // dangling. This is why the function gathers its result in ok and has no early return.
    SetNghResFile(&m_file);
    return ok;
  }

  std::string m_base;
  std::string m_savedRoot;
  FaultingCard m_card;
  NghResFile m_file;
};

// Sections 3 and 5 round the length up to a multiple of 8192, section 2 gets its full sub-section
// size whatever the length, and sections 1 and 4 keep the length as given. In section 3, 16384
// bytes fit two steps exactly while 16385 need a third, giving 24576.
TEST_F(MemoryCardCacheTest, CapacitiesFollowTheSectionAndBuffersAreReused) {
  MemoryCardCache* cache = m_file.GetMemoryCardCache();
  const NghLayout* l = &NghResFile::s_nghLayout17;
  const uint32_t both = l->GetSectionOffset(3);
  struct Case {
    uint32_t offset;
    uint32_t length;
    uint32_t capacity;
  };
  // The order matters for the first five rows, which put to the same offset: after 20000 bytes
  // gave 24576, a put of 16384 brings the capacity back to 16384. The reported value follows the
  // latest put, not the largest.
  const Case cases[] = {
      {both, 9000, 16384},
      {both, 15000, 16384},
      {both, 20000, 24576},
      {both, 16384, 16384},
      {both, 16385, 24576},
      {l->GetSectionOffset(2), 10000, 262144},
      {l->GetSectionOffset(4) + 6144, 5162, 5162},
      {l->GetSectionOffset(5), 1, 8192},
      {l->GetSectionOffset(1), 8192, 8192},
  };
  // Plain filler without a section header: PutSection takes it, so the header and checksum tests
  // belong to CacheNghSection. It must be at least as long as the longest row, 20000 bytes.
  Bytes data(24576, 7);
  for (const Case& c : cases) {
    ASSERT_TRUE(cache->PutSection(l, data.data(), c.offset, c.length)) << c.length;
    EXPECT_EQ(cache->GetCapacity(l, c.offset), c.capacity) << c.length;
  }
  // A section longer than its sub-section is refused.
  Bytes huge(6145, 1);
  // Sub-sections of section 4 hold 6144 bytes, so one byte more would run into the next one.
  EXPECT_FALSE(cache->PutSection(l, huge.data(), l->GetSectionOffset(4), 6145));
  EXPECT_EQ(cache->GetLastStatus(), MemoryCardCache::kStatusBadSection);
}

TEST_F(MemoryCardCacheTest, GetSectionZeroFillsPastTheStoredSection) {
  MemoryCardCache* cache = m_file.GetMemoryCardCache();
  const NghLayout* l = &NghResFile::s_nghLayout17;
  // Filled with 0xEE so that the zeros expected later must have been written by GetSection.
  Bytes dst(98304, 0xEE);
  EXPECT_FALSE(cache->GetSection(l, dst.data(), l->GetSectionOffset(3), 98304));
  EXPECT_EQ(cache->GetLastStatus(), MemoryCardCache::kStatusNotReady);
  Bytes section(7000, 0x33);
  NghResFileSectionHeader h;
  // GetSection learns the stored length from the header: 28 header bytes plus 6972 make the 7000
  // bytes put below.
  h.compressedSize = 7000 - 28;
  h.Store(section.data(), true);
  ASSERT_TRUE(cache->PutSection(l, section.data(), l->GetSectionOffset(3), 7000));
  ASSERT_TRUE(cache->GetSection(l, dst.data(), l->GetSectionOffset(3), 98304));
  EXPECT_TRUE(std::equal(section.begin(), section.end(), dst.begin()));
  EXPECT_TRUE(std::all_of(dst.begin() + 7000, dst.end(), [](uint8_t b) { return b == 0; }));
  // Something is cached by now, so the status names the missing sub-section; the first read, on an
  // empty cache, reported kStatusNotReady.
  EXPECT_FALSE(cache->GetSection(l, dst.data(), l->GetSectionOffset(2), 100));
  EXPECT_EQ(cache->GetLastStatus(), MemoryCardCache::kStatusNotCached);
}

TEST_F(MemoryCardCacheTest, SectionsReadFromTheCardAreChecked) {
  MemoryCardCache* cache = m_file.GetMemoryCardCache();
  const NghLayout* l = &NghResFile::s_nghLayout17;
  // A well-formed section with one small resource, placed at the start of a full 98,304-byte
  // sub-section as a read from the card would deliver it.
  const Bytes good =
      savefile::WriteSection(1, 17, {savefile::MakeResource(Tag("NGBH"), 1, 99, 1)}, true);
  Bytes sub(98304, 0);
  std::memcpy(sub.data(), good.data(), good.size());
  EXPECT_TRUE(cache->CacheNghSection(l, sub.data(), l->GetSectionOffset(3), 98304, true));
  // The buffer is sized from the stored section, not from the 98,304 bytes read, so one step of
  // 8192 is enough.
  EXPECT_EQ(cache->GetCapacity(l, l->GetSectionOffset(3)), 8192u);
  Bytes bad = sub;
  // Byte 40 lies after the 28-byte header, so the header still reads correctly and only the
  // checksum can reveal the change.
  bad[40] ^= 1;  // checksum
  EXPECT_FALSE(cache->CacheNghSection(l, bad.data(), l->GetSectionOffset(3), 98304, true));
  EXPECT_EQ(cache->GetLastStatus(), MemoryCardCache::kStatusBadSection);
  EXPECT_FALSE(cache->CacheNghSection(l, sub.data(), l->GetSectionOffset(3),
                                      uint32_t(good.size() - 1), true));  // longer than read
  const Bytes zero(98304, 0);
  // The same zeros are refused as a container section here and accepted at section 1 below: the
  // section the offset falls in decides whether the content is checked.
  EXPECT_FALSE(cache->CacheNghSection(l, zero.data(), l->GetSectionOffset(3), 98304, true));
  // The config and validation blocks are taken whole, unchecked.
  EXPECT_TRUE(cache->CacheNghSection(l, zero.data(), l->GetSectionOffset(1), 8192, true));
}

TEST_F(MemoryCardCacheTest, SaveNeedsSectionsAndConfigAndWritesNothingWithout) {
  MemoryCardCache* cache = m_file.GetMemoryCardCache();
  EXPECT_EQ(cache->SaveAllToMemoryCard(kCachePort), EMC_OPSTATUS_FAILED);
  EXPECT_EQ(cache->GetLastStatus(), MemoryCardCache::kStatusNotReady);
  EXPECT_EQ(m_card.Count(), 0);
  // Fills the owner's lists and the owner's cache. The cache tried next is a separate object, so
  // it still has no sections and the refusal cannot be blamed on an empty owner.
  FillAndCache(m_file, 1);
  MemoryCardCache fresh(&m_file);
  fresh.Init(&NghResFile::s_nghLayout17);
  Bytes config(10, 1);
  // With a config in place, the missing sections are the only thing left to stop this save.
  fresh.PutConfig(config.data(), 10);
  EXPECT_EQ(fresh.SaveAllToMemoryCard(kCachePort), EMC_OPSTATUS_FAILED);  // no sections
  EXPECT_EQ(m_card.Count(), 0);
}

TEST_F(MemoryCardCacheTest, FullSaveLaysOutTheFileAndLoadsBack) {
  FillAndCache(m_file, 4);
  ASSERT_EQ(m_file.GetMemoryCardCache()->SaveAllToMemoryCard(kCachePort), EMC_OPSTATUS_SUCCESS);
  const Bytes file = ReadHome("SaveGame");
  ASSERT_EQ(file.size(), 1337344u);
  // The text has 15 characters; comparing 16 bytes includes its terminating zero. The block starts
  // at 40,960, right after the config block, and is zero from there to 49,152.
  EXPECT_EQ(std::memcmp(file.data() + 40960, "VALID SAVE GAME", 16), 0);
  EXPECT_TRUE(std::all_of(file.begin() + 40960 + 16, file.begin() + 49152,
                          [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(file[0], 4);  // the config block
  // The host section is written with its stored size at its offset.
  const NghResFileSectionHeader host = NghResFileSectionHeader::Load(file.data() + 49152, true);
  EXPECT_EQ(host.kind, 0u);
  Bytes cached(262144);
  ASSERT_TRUE(m_file.GetMemoryCardCache()->GetSection(&NghResFile::s_nghLayout17, cached.data(),
                                                      49152, 262144));
  // Only the stored size is compared, since the bytes that follow it in the file are not part of
  // the section.
  EXPECT_TRUE(std::equal(file.begin() + 49152, file.begin() + 49152 + long(host.GetSize()),
                         cached.begin()));
  // Nothing is left under "/tmp"; the options file was saved with the unlocks.
  EXPECT_FALSE(std::filesystem::exists(NANDHostPathOf("/tmp/SaveGame")));
  const Bytes options = ReadHome("options.ini");
  ASSERT_EQ(options.size(), 1024u);
  // Builds the string up to the first zero byte, so the text in the 1024-byte file has to end
  // before the file does.
  const std::string text(reinterpret_cast<const char*>(options.data()));
  EXPECT_NE(text.find("MPGhost=true\n"), std::string::npos);
  EXPECT_NE(text.find("MPGhostNotified=true\n"), std::string::npos);
  EXPECT_TRUE(LoadsSeed(4));
  // A flipped byte in a section on the card fails the whole load.
  ASSERT_TRUE(NANDHostCorruptByte("SaveGame", 311296 + 40, 0x10));
  NghResFile other;
  EXPECT_NE(other.GetMemoryCardCache()->LoadCacheFromMemoryCard(kCachePort, &other),
            EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(other.GetMemoryCardCache()->GetLastStatus(), MemoryCardCache::kStatusNotCached);
}

TEST_F(MemoryCardCacheTest, ValidationProbesLayout16ThenLayout17) {
  // Starts true, so the false below must have been written by the call. A missing file still
  // returns success: the status tells whether the check ran, and valid holds its answer.
  bool valid = true;
  EXPECT_EQ(m_file.IsSaveGameValid("SaveGame", kCachePort, &valid), EMC_OPSTATUS_SUCCESS);
  EXPECT_FALSE(valid);  // no file: the reads fail
  FillAndCache(m_file, 2);
  ASSERT_EQ(m_file.GetMemoryCardCache()->SaveAllToMemoryCard(kCachePort), EMC_OPSTATUS_SUCCESS);
  // This overload tries the given layout only; the one without a layout accepts a match at either
  // layout's validation offset.
  EXPECT_EQ(m_file.IsSaveGameValid("SaveGame", kCachePort, &NghResFile::s_nghLayout16, &valid),
            EMC_OPSTATUS_SUCCESS);
  EXPECT_FALSE(valid);  // offset 16,384 lies in the config block
  EXPECT_EQ(m_file.IsSaveGameValid("SaveGame", kCachePort, &valid), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(valid);
  // The text decides, not what follows it; the 15th byte counts.
  ASSERT_TRUE(NANDHostCorruptByte("SaveGame", 40960 + 15, 0xFF));
  EXPECT_EQ(m_file.IsSaveGameValid("SaveGame", kCachePort, &valid), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(valid);
  // Byte 14 is the last letter of the text, while byte 15, changed above and still changed, is its
  // terminating zero.
  ASSERT_TRUE(NANDHostCorruptByte("SaveGame", 40960 + 14, 0x01));
  EXPECT_EQ(m_file.IsSaveGameValid("SaveGame", kCachePort, &valid), EMC_OPSTATUS_SUCCESS);
  EXPECT_FALSE(valid);
  // A layout-16 file is recognised at 16,384.
  savefile::Contents c;
  const Bytes old = savefile::WriteSaveFile(c, 16, true);
  {
    // The inner scope closes the stream, and so flushes the file, before the check reads it.
    std::ofstream out(m_base + "/home/SaveGame", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
  }
  EXPECT_EQ(m_file.IsSaveGameValid("SaveGame", kCachePort, &valid), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(valid);
}

// Saves seed 1, then tries to save seed 2 over it with a fault at every writing operation in turn.
// After each attempt the card must load as a whole old save or a whole new one, never as a
// mixture.
TEST_F(MemoryCardCacheTest, ASaveCutAtAnyWriteLeavesThePreviousSaveWhole) {
  FillAndCache(m_file, 1);
  ASSERT_EQ(m_file.GetMemoryCardCache()->SaveAllToMemoryCard(kCachePort), EMC_OPSTATUS_SUCCESS);
  // The counter has run since the fixture was built, and only the save has written to the card so
  // far. The nine sections are the layout's eleven sub-sections without the config and validation
  // blocks.
  const int writes = m_card.Count();
  // Create, invalidate, 9 sections, config, validate, move; the options file: create, write, move.
  ASSERT_EQ(writes, 17);
  for (FaultingCard::Fault fault : {FaultingCard::kCutPower, FaultingCard::kFailWrite}) {
    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE(testing::Message() << "fault " << fault << " at write " << n);
      FillAndCache(m_file, 2);
      m_card.Arm(n, fault);
      // Once the new file is moved into place the game is saved, whatever the options file does.
      const EMC_OpStatus status = m_file.GetMemoryCardCache()->SaveAllToMemoryCard(kCachePort);
      // Steps 1 to 14 end with the move of the game file; 15 to 17 belong to the options file. A
      // fault at step 14 hits the move itself, so it still counts as a failed save.
      if (n <= writes - 3) {
        EXPECT_NE(status, EMC_OPSTATUS_SUCCESS);
      } else {
        EXPECT_EQ(status, EMC_OPSTATUS_SUCCESS);
      }
      // Disarmed before anything else is written, so the repair save further down runs without a
      // fault.
      m_card.Arm(0, FaultingCard::kNone);
      NANDHostReset();
      NANDHostSetHomeLimits(4096, 32);
      ASSERT_TRUE(m_card.InitMemoryCard());  // the console starts again
      if (n <= writes - 3) {
        EXPECT_TRUE(LoadsSeed(1));  // cut before the move: the old save
      } else {
        // Cut at the options file, after the move: the new save is whole.
        EXPECT_TRUE(LoadsSeed(2));
        // The card now holds seed 2. Seed 1 is saved again because the next round expects it as
        // the previous save.
        FillAndCache(m_file, 1);
        ASSERT_EQ(m_file.GetMemoryCardCache()->SaveAllToMemoryCard(kCachePort),
                  EMC_OPSTATUS_SUCCESS);
      }
    }
  }
  // A save that finishes loads the new one.
  FillAndCache(m_file, 3);
  ASSERT_EQ(m_file.GetMemoryCardCache()->SaveAllToMemoryCard(kCachePort), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(LoadsSeed(3));
}

TEST(MemoryCardCacheStatics, BuildVersionNumberPacksFourBytes) {
  EXPECT_EQ(MemoryCardCache::GetCurrentBuildVerNum(1, 2, 3, 4), 0x01020304u);
  // Arguments are cut to their low 8 bits: 0x1FF leaves 0xFF in the top byte and 0x100 leaves 0 in
  // the lowest, so nothing spills into a neighbouring byte.
  EXPECT_EQ(MemoryCardCache::GetCurrentBuildVerNum(0x1FF, 0, 0, 0x100), 0xFF000000u);
  EXPECT_EQ(MemoryCardCache::GetTotalSaveGameSize(), 1337344u);
}

}  // namespace
