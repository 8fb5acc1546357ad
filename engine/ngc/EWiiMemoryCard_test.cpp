// The save device on the internal memory: status codes, slot suffixes, reserving space with zeros,
// chunked loads and saves (a short transfer is a failure), the space checks, the save banner made
// through "/tmp" and checked against the disc's, the count of operations in progress, and the
// internal memory's injected faults.
#include "engine/ngc/EWiiMemoryCard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dvd/DVDHost.h"
#include "platform/nand/NANDHost.h"
#include "platform/nand/nand.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fixes the device to 2, the number that the port test below finds valid; the same slots on device
// 1 or 444 are refused.
constexpr MemoryDevicePort_t Slot(int slot) { return MemoryDevicePort_t{2, slot}; }

// The product i * 13 repeats every 256 bytes, so the (i >> 9) term adds one more for each 512
// bytes. With seed 3, byte 0 is 3, byte 1 is 16 and byte 512 is 4, so data that lands 512 bytes
// off does not compare equal.
Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 13 + (i >> 9));
  return b;
}

// A file that cannot be opened yields an empty vector, not an error, so callers compare the size
// or the whole contents and a missing file cannot pass as a match.
Bytes ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncation makes a short pattern replace a longer file completely. The folder must exist
// already, because ofstream creates no directories.
void WriteHost(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An empty buffer counts as all zeros, so the size has to be checked separately wherever a file
// might be missing or short.
bool AllZero(const Bytes& b) {
  for (uint8_t v : b) {
    if (v != 0) return false;
  }
  return true;
}

TEST(EWiiMemoryCardStatus, NandResultsMapToOperationStatuses) {
  struct Case {
    int32_t nand;
    EMC_OpStatus status;
  };
  // Positive results such as 17 and a negative value outside the known errors, here -99, both
  // count as success; only the recognised error codes map to something else.
  const Case cases[] = {
      {NAND_RESULT_OK, EMC_OPSTATUS_SUCCESS},
      {17, EMC_OPSTATUS_SUCCESS},
      {-99, EMC_OPSTATUS_SUCCESS},
      {NAND_RESULT_ALLOC_FAILED, EMC_OPSTATUS_BUSY},
      {NAND_RESULT_BUSY, EMC_OPSTATUS_BUSY},
      {NAND_RESULT_ACCESS, EMC_OPSTATUS_FAILED},
      {NAND_RESULT_EXISTS, EMC_OPSTATUS_FAILED},
      {NAND_RESULT_INVALID, EMC_OPSTATUS_FAILED},
      {NAND_RESULT_OPENFD, EMC_OPSTATUS_FAILED},
      {NAND_RESULT_AUTHENTICATION, EMC_OPSTATUS_FAILED},
      {NAND_RESULT_UNKNOWN, EMC_OPSTATUS_FAILED},
      {NAND_RESULT_FATAL_ERROR, EMC_OPSTATUS_FATAL},
      {NAND_RESULT_MAXBLOCKS, EMC_OPSTATUS_FULL},
      {NAND_RESULT_MAXFD, EMC_OPSTATUS_FULL},
      {NAND_RESULT_MAXFILES, EMC_OPSTATUS_FULL},
      {NAND_RESULT_NOEXISTS, EMC_OPSTATUS_NOT_FOUND},
      {NAND_RESULT_CORRUPT, EMC_OPSTATUS_CORRUPT},
      {NAND_RESULT_ECC_CRIT, EMC_OPSTATUS_CORRUPT},
  };
  for (const Case& k : cases) EXPECT_EQ(NandResultToOpStatus(k.nand), k.status) << k.nand;
  // The two results that map to BUSY are also the ones NandIsBusy accepts. ACCESS is a plain
  // failure and must not be taken for one worth repeating.
  EXPECT_TRUE(NandIsBusy(NAND_RESULT_BUSY));
  EXPECT_TRUE(NandIsBusy(NAND_RESULT_ALLOC_FAILED));
  EXPECT_FALSE(NandIsBusy(NAND_RESULT_ACCESS));
}

TEST(EWiiMemoryCardNames, SlotsBelowThreeGetASuffix) {
  struct Case {
    int slot;
    const char* name;
  };
  // Slots 0 to 2 name separate files, while 128 and 333 share the bare name. The later tests rely
  // on this: slot 1 of "name" is looked up as "name-1", slot 128 of "odd" as "odd".
  const Case cases[] = {{0, "SaveGame-0"},
                        {1, "SaveGame-1"},
                        {2, "SaveGame-2"},
                        {128, "SaveGame"},
                        {333, "SaveGame"}};
  for (const Case& k : cases) {
    char out[EWiiMemoryCard::kPathSize];
    EWiiMemoryCard::AppendSuffixForMultipleSaveGame(out, sizeof out, Slot(k.slot), "SaveGame");
    EXPECT_STREQ(out, k.name);
  }
  // Six bytes hold five characters and the terminator, so "SaveGame-1" is cut to "SaveG" and the
  // suffix is lost with the rest.
  char small[6];
  EWiiMemoryCard::AppendSuffixForMultipleSaveGame(small, sizeof small, Slot(1), "SaveGame");
  EXPECT_STREQ(small, "SaveG");  // cut, never overrun
}

TEST(EWiiMemoryCardNames, PortsAndDevices) {
  EWiiMemoryCard card;
  struct Case {
    MemoryDevicePort_t port;
    bool valid;
  };
  // A port needs both the right device and a known slot: 0 to 2, 128 and 333 pass on device 2,
  // while 3 and -1 fall outside, and slot 0 on device 1 fails for its device.
  const Case cases[] = {{Slot(0), true},   {Slot(2), true},    {Slot(128), true},
                        {Slot(333), true}, {Slot(3), false},   {Slot(-1), false},
                        {{1, 0}, false},   {{444, 333}, false}};
  for (const Case& k : cases)
    EXPECT_EQ(card.ValidatePort(k.port), k.valid) << k.port.device << "/" << k.port.slot;
  bool formatted = false;
  EXPECT_EQ(card.IsCardFormated(2, formatted), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(formatted);
  EXPECT_EQ(card.IsCardFormated(1, formatted), EMC_OPSTATUS_FAILED);
  EXPECT_TRUE(card.IsCardAvailable(2));
  EXPECT_FALSE(card.IsCardAvailable(0));
  uint32_t sector = 0;
  // The sector size is answered even for device 0, which IsCardAvailable has just refused.
  EXPECT_EQ(card.GetSectorSize(0, sector), EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(sector, 16384u);
  // Sizes round up to whole blocks of 16384 bytes: one byte over a block takes a second one, and
  // an exact multiple stays as it is.
  EXPECT_EQ(EWiiMemoryCard::RoundUpNandBlockSize(16385), 32768u);
  EXPECT_EQ(EWiiMemoryCard::RoundUpNandBlockSize(16384), 16384u);
  // One entry more than the number of files is needed, so 3 files ask for 4. The IsEnoughFiles
  // checks below depend on the same extra entry.
  EXPECT_EQ(EWiiMemoryCard::GetINodeNeeded(3), 4u);
  EXPECT_EQ(card.GetBannerBinSize(), 65536u);
  EXPECT_EQ(_pMemoryCard, &card);
}

// A card over a fresh internal-memory folder and a disc folder with the banners.
class EWiiMemoryCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "memcard_test_XXXXXX";
    // mkdtemp replaces the X characters inside the string itself, so pattern holds the real folder
    // name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_nand = m_base + "/nand";
    m_disc = m_base + "/disc";
    std::filesystem::create_directories(m_disc);
    NANDHostReset();
    NANDHostSetRoot(m_nand.c_str());
    DVDHostReset();
    // The disc root is process-wide, so it is read before being replaced and TearDown can put it
    // back for other tests.
    m_savedDiscRoot = DVDHostGetRoot();
    DVDHostSetRoot(m_disc.c_str());
    // Both banners fill the buffer exactly, and their seeds differ by 87, so they differ in each
    // byte and cannot be mistaken for one another.
    m_english = Pattern(EWiiMemoryCard::kBannerBufferSize, 3);
    m_french = Pattern(EWiiMemoryCard::kBannerBufferSize, 90);
    WriteHost(m_disc + "/banner_ENG.bin", m_english);
    WriteHost(m_disc + "/banner_FRE.bin", m_french);
    // The expected banner is held in static state and would outlive the card of an earlier test,
    // so it is dropped before this card starts.
    EWiiMemoryCard::ForgetExpectedBanner();
    ASSERT_TRUE(m_card.InitMemoryCard());
    // Language 1 selects "/banner_ENG.bin", which is why the tests compare against m_english
    // unless they change the language.
    m_card.SetLanguage(1);
  }
  void TearDown() override {
    EWiiMemoryCard::ForgetExpectedBanner();
    NANDHostReset();
    DVDHostReset();
    DVDHostSetRoot(m_savedDiscRoot.c_str());
    std::filesystem::remove_all(m_base);
    // Runs after every test of the fixture, so an operation that returns without ending its count
    // fails the test that caused it. The card is still alive here, as members are destroyed only
    // after TearDown.
    EXPECT_FALSE(m_card.IsNandOperationInProgress());
  }
  // Gives the host path of a file in the home directory, so tests can look at or alter the stored
  // bytes without going through the card.
  std::string Home(const std::string& name) const { return m_nand + "/" + name; }
  std::string Tmp(const std::string& name) const {
    return m_nand + "/" + kNANDHostTmpFolder + "/" + name;
  }

  EWiiMemoryCard m_card;
  std::string m_base, m_nand, m_disc, m_savedDiscRoot;
  Bytes m_english, m_french;
};

TEST_F(EWiiMemoryCardTest, ReservedFileHoldsZerosRoundedTo32Bytes) {
  ASSERT_EQ(m_card.CreateFileS("name", Slot(1), 40000), EMC_OPSTATUS_SUCCESS);
  const Bytes reserved = ReadHost(Home("name-1"));
  // The size is checked before AllZero, which would also accept an empty buffer. 40000 is 1250
  // times 32, so no rounding shows here.
  EXPECT_EQ(reserved.size(), 40000u);
  EXPECT_TRUE(AllZero(reserved));
  bool isReserved = false;
  EXPECT_EQ(m_card.CheckIfSpaceIsReservedS("name", Slot(1), 40000, isReserved),
            EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(isReserved);

  ASSERT_EQ(m_card.CreateFileS("odd", Slot(128), 40001), EMC_OPSTATUS_SUCCESS);
  // 40001 bytes do not fill a whole number of 32-byte units, so the file grows to 1251 units,
  // which is 40032 bytes.
  EXPECT_EQ(ReadHost(Home("odd")).size(), 40032u);

  bool exists = false;
  EXPECT_EQ(m_card.DoesFileExist("name", Slot(1), exists), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(exists);
  // Only slot 1 was reserved; slot 2 is another file, "name-2", and the successful call has to
  // turn exists back to false.
  EXPECT_EQ(m_card.DoesFileExist("name", Slot(2), exists), EMC_OPSTATUS_SUCCESS);
  EXPECT_FALSE(exists);
}

TEST_F(EWiiMemoryCardTest, ReservingAFileThatExistsLeavesEveryByte) {
  // A save in slot 1, shorter and longer than the reservation asked for.
  for (uint32_t size : {4000u, 40000u, 80000u}) {
    // The size cut to a byte seeds the pattern: 160, 64 and 128 for the three rounds. Bytes left
    // over from an earlier round would therefore show.
    const Bytes save = Pattern(size, uint8_t(size));
    WriteHost(Home("game-1"), save);
    EXPECT_EQ(m_card.CreateFileS("game", Slot(1), 40000), EMC_OPSTATUS_SUCCESS) << size;
    EXPECT_EQ(ReadHost(Home("game-1")), save) << size;
  }
  // A deletion still overwrites it with zeros.
  ASSERT_EQ(m_card.DeleteDataS("game", Slot(1), 80000), EMC_OPSTATUS_SUCCESS);
  const Bytes deleted = ReadHost(Home("game-1"));
  // The zeros cover all 80000 bytes and the file is neither removed nor shortened, which keeps its
  // space taken.
  EXPECT_EQ(deleted.size(), 80000u);
  EXPECT_TRUE(AllZero(deleted));
  // Deleting a file that is not there reserves it.
  ASSERT_EQ(m_card.DeleteDataS("game", Slot(2), 64), EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(ReadHost(Home("game-2")), Bytes(64, 0));
}

TEST_F(EWiiMemoryCardTest, AWriteProtectedBannerStillExists) {
  EXPECT_EQ(m_card.HasABannerFileS(), EMC_OPSTATUS_NOT_FOUND);
  WriteHost(Home("banner.bin"), m_english);
  // The banner alone, then the whole memory, may be read and not written.
  for (const char* protect : {"banner.bin", "*"}) {
    NANDHostSetWriteProtected(protect);
    // Looking for the banner and checking it need only read access. If either one opened the file
    // for writing, a protected banner would be reported as missing or broken.
    EXPECT_EQ(m_card.HasABannerFileS(), EMC_OPSTATUS_SUCCESS) << protect;
    EXPECT_EQ(m_card.CheckForValidBannerFileS(), EMC_OPSTATUS_SUCCESS) << protect;
    // Creation does need to write, so it fails, and the next line shows that the failed attempt
    // leaves the old banner whole.
    EXPECT_EQ(m_card.CreateBannerFileS(), EMC_OPSTATUS_FAILED) << protect;
    EXPECT_EQ(ReadHost(Home("banner.bin")), m_english) << protect;
    NANDHostSetWriteProtected(nullptr);
  }
  // A banner that cannot be opened even for reading (a folder under its name) is no banner.
  std::filesystem::remove(Home("banner.bin"));
  std::filesystem::create_directory(Home("banner.bin"));
  // Only success is ruled out; which error a folder under this name produces is left open.
  EXPECT_NE(m_card.HasABannerFileS(), EMC_OPSTATUS_SUCCESS);
}

TEST_F(EWiiMemoryCardTest, SavesAndLoadsChunksOfAnExistingFile) {
  const Bytes data = Pattern(3000, 7);
  // Saving never creates a file. The space must be reserved with CreateFileS first, and a caller
  // that skips this gets NOT_FOUND.
  EXPECT_EQ(m_card.SaveDataS("game", Slot(0), 3000, data.data()),
            EMC_OPSTATUS_NOT_FOUND);  // not created
  ASSERT_EQ(m_card.CreateFileS("game", Slot(0), 8192), EMC_OPSTATUS_SUCCESS);
  // The chunk covers bytes 4096 to 7095 of 8192, leaving reserved zeros on both sides of it.
  ASSERT_EQ(m_card.SaveDataChunkS("game", Slot(0), 4096, 3000, data.data()), EMC_OPSTATUS_SUCCESS);
  Bytes back(3000);
  ASSERT_EQ(m_card.LoadDataChunkS("game", Slot(0), 4096, 3000, back.data()), EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(back, data);
  // The 0xEE filling makes sure that the zeros found afterwards came from the load and were not in
  // the buffer before.
  Bytes head(4096, 0xEE);
  ASSERT_EQ(m_card.LoadDataS("game", Slot(0), 4096, head.data()), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(AllZero(head));
  // Writing into the middle neither cuts the file at the end of the chunk nor extends it.
  EXPECT_EQ(ReadHost(Home("game-0")).size(), 8192u);

  Bytes none(16);
  EXPECT_EQ(m_card.LoadDataS("missing", Slot(0), 16, none.data()), EMC_OPSTATUS_NOT_FOUND);

  // Deleting overwrites the file with zeros and keeps its space.
  bool reserved = true;
  // A file that holds data is an answer and not an error: the status is SUCCESS and only the flag
  // says that the space is not merely reserved.
  ASSERT_EQ(m_card.CheckIfSpaceIsReservedS("game", Slot(0), 8192, reserved), EMC_OPSTATUS_SUCCESS);
  EXPECT_FALSE(reserved);
  ASSERT_EQ(m_card.DeleteDataS("game", Slot(0), 8192), EMC_OPSTATUS_SUCCESS);
  ASSERT_EQ(m_card.CheckIfSpaceIsReservedS("game", Slot(0), 8192, reserved), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(reserved);
  EXPECT_EQ(ReadHost(Home("game-0")).size(), 8192u);
}

TEST_F(EWiiMemoryCardTest, AShortReadIsAFailureNotASuccess) {
  ASSERT_EQ(m_card.CreateFileS("short", Slot(128), 96), EMC_OPSTATUS_SUCCESS);
  struct Case {
    uint32_t offset, size;
    EMC_OpStatus status;
  };
  // The file holds 96 bytes. 64 + 32 ends exactly there and succeeds, 64 + 33 would need byte 96
  // and fails. Offset 200 lies past the end and fails as well, while a transfer of no bytes at
  // offset 96 succeeds.
  const Case cases[] = {
      {0, 96, EMC_OPSTATUS_SUCCESS}, {0, 97, EMC_OPSTATUS_FAILED}, {64, 32, EMC_OPSTATUS_SUCCESS},
      {64, 33, EMC_OPSTATUS_FAILED}, {96, 1, EMC_OPSTATUS_FAILED}, {200, 1, EMC_OPSTATUS_FAILED},
      {96, 0, EMC_OPSTATUS_SUCCESS},
  };
  // Larger than the biggest request of 97 bytes, so a wrong length in the card cannot write past
  // it in these cases.
  Bytes buffer(256);
  for (const Case& k : cases) {
    EXPECT_EQ(m_card.LoadDataChunkS("short", Slot(128), k.offset, k.size, buffer.data()), k.status)
        << k.offset << "+" << k.size;
  }
  // A reservation check over more than the file holds finds it not reserved.
  bool reserved = true;
  EXPECT_EQ(m_card.CheckIfSpaceIsReservedS("short", Slot(128), 2000, reserved),
            EMC_OPSTATUS_FAILED);
  EXPECT_FALSE(reserved);
  // With nothing to compare, the answer is yes, provided the file exists. The same zero length on
  // a missing file gives NOT_FOUND and clears the flag.
  EXPECT_EQ(m_card.CheckIfSpaceIsReservedS("short", Slot(128), 0, reserved), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(reserved);
  EXPECT_EQ(m_card.CheckIfSpaceIsReservedS("absent", Slot(128), 0, reserved),
            EMC_OPSTATUS_NOT_FOUND);
  EXPECT_FALSE(reserved);
}

TEST_F(EWiiMemoryCardTest, SpaceChecksCountBlocksAndEntries) {
  // Allows two blocks and three entries in the home directory, so 32768 bytes just fit and 32769
  // need a third block.
  NANDHostSetHomeLimits(2, 3);
  struct Case {
    uint32_t bytes;
    bool ok;
  };
  const Case space[] = {{16384, true}, {16385, true}, {32768, true}, {32769, false}};
  for (const Case& k : space) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
    // fails the check.
    bool ok = !k.ok;
    EXPECT_EQ(m_card.IsSpaceAvailable(2, k.bytes, ok), EMC_OPSTATUS_SUCCESS);
    EXPECT_EQ(ok, k.ok) << k.bytes;
  }
  NANDHostSetHomeLimits(1, 3);
  bool ok = true;
  m_card.IsSpaceAvailable(2, 16385u, ok);  // two blocks
  EXPECT_FALSE(ok);
  m_card.IsSpaceAvailable(2, EMC_SaveType(0), ok);
  EXPECT_FALSE(ok);

  NANDHostSetHomeLimits(100, 3);
  EXPECT_EQ(m_card.IsEnoughFiles(2, 2, ok), EMC_OPSTATUS_SUCCESS);  // three entries
  EXPECT_TRUE(ok);
  // Three files need four entries, one over the limit of three, although blocks are plentiful.
  m_card.IsEnoughFiles(2, 3, ok);
  EXPECT_FALSE(ok);

  // A file too large for the free blocks is refused before anything is created.
  NANDHostSetHomeLimits(2, 3);
  // 40000 bytes take three blocks of 16384, one more than the limit allows.
  EXPECT_EQ(m_card.CreateFileS("big", Slot(0), 40000), EMC_OPSTATUS_FAILED);
  EXPECT_FALSE(std::filesystem::exists(Home("big-0")));
  // 100 bytes need a single block, which the home limit of two would still allow, so this refusal
  // comes from the space of the device as a whole.
  NANDHostSetDeviceSpace(0, 0);
  EXPECT_EQ(m_card.CreateFileS("small", Slot(0), 100), EMC_OPSTATUS_FAILED);
  EXPECT_FALSE(std::filesystem::exists(Home("small-0")));
}

TEST_F(EWiiMemoryCardTest, InjectedFaultsReachTheCallerAsStatuses) {
  ASSERT_EQ(m_card.CreateFileS("save", Slot(1), 4096), EMC_OPSTATUS_SUCCESS);
  const Bytes data = Pattern(2048, 11);
  Bytes back(2048);

  // Busy results are repeated until they stop.
  NANDHostFailNextCall(NANDHostCall::Open, NAND_RESULT_BUSY);
  // ALLOC_FAILED counts as busy too. Each injected fault hits one call, so the repeated open and
  // the repeated write both go through within the single SaveDataS.
  NANDHostFailNextCall(NANDHostCall::Write, NAND_RESULT_ALLOC_FAILED);
  EXPECT_EQ(m_card.SaveDataS("save", Slot(1), 2048, data.data()), EMC_OPSTATUS_SUCCESS);
  NANDHostFailNextCall(NANDHostCall::Read, NAND_RESULT_BUSY);
  EXPECT_EQ(m_card.LoadDataS("save", Slot(1), 2048, back.data()), EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(back, data);

  struct Case {
    NANDHostCall call;
    int32_t result;
    EMC_OpStatus status;
  };
  const Case cases[] = {
      {NANDHostCall::Write, NAND_RESULT_ECC_CRIT, EMC_OPSTATUS_CORRUPT},
      {NANDHostCall::Write, NAND_RESULT_MAXBLOCKS, EMC_OPSTATUS_FULL},
      {NANDHostCall::Open, NAND_RESULT_AUTHENTICATION, EMC_OPSTATUS_FAILED},
      {NANDHostCall::Seek, NAND_RESULT_INVALID, EMC_OPSTATUS_FAILED},
  };
  // Each attempt would put the start of the pattern at offset 32. Byte 32 of the file is 171 (11 +
  // 32 * 13, cut to a byte) and would become 11 if any of the data arrived.
  for (const Case& k : cases) {
    NANDHostFailNextCall(k.call, k.result);
    EXPECT_EQ(m_card.SaveDataChunkS("save", Slot(1), 32, 64, data.data()), k.status) << k.result;
  }
  // The first 2048 bytes come from the save that succeeded above, and the other 2048 are still the
  // zeros of the reservation.
  EXPECT_EQ(ReadHost(Home("save-1")), [&] {
    Bytes expected(4096, 0);
    std::copy(data.begin(), data.end(), expected.begin());
    return expected;
  }());  // nothing of the failed writes arrived

  NANDHostFailNextCall(NANDHostCall::Check, NAND_RESULT_UNKNOWN);
  bool ok = true;
  // A failed query also clears the flag, so a caller that looks only at the flag does not go on to
  // save.
  EXPECT_EQ(m_card.IsSpaceAvailable(2, 100u, ok), EMC_OPSTATUS_FAILED);
  EXPECT_FALSE(ok);
}

TEST_F(EWiiMemoryCardTest, PowerLostDuringAWriteIsFatalAndKeepsWhatWasWritten) {
  ASSERT_EQ(m_card.CreateFileS("save", Slot(2), 2048), EMC_OPSTATUS_SUCCESS);
  const Bytes data = Pattern(2048, 5);
  // Only the first 500 of the 2048 bytes get through before the power goes; the other 1548 keep
  // the zeros of the reservation.
  NANDHostCutPowerDuringNextWrite(500);
  EXPECT_EQ(m_card.SaveDataS("save", Slot(2), 2048, data.data()), EMC_OPSTATUS_FATAL);
  // The count must come back to zero on the fatal path as well, since a shutdown is refused while
  // an operation is in progress.
  EXPECT_FALSE(m_card.IsNandOperationInProgress());
  Bytes back(2048);
  // No new fault is set for this load. The fatal state lasts until InitMemoryCard is called again.
  EXPECT_EQ(m_card.LoadDataS("save", Slot(2), 2048, back.data()),
            EMC_OPSTATUS_FATAL);         // still dark
  ASSERT_TRUE(m_card.InitMemoryCard());  // the console starts again
  ASSERT_EQ(m_card.LoadDataS("save", Slot(2), 2048, back.data()), EMC_OPSTATUS_SUCCESS);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 500, back.begin()));
  EXPECT_TRUE(AllZero(Bytes(back.begin() + 500, back.end())));
}

TEST_F(EWiiMemoryCardTest, OperationLocksNestAndEveryOperationEndsItsOwn) {
  EXPECT_FALSE(m_card.IsNandOperationInProgress());
  {
    EWiiMemoryCard::OperationLock outer(m_card);
    EXPECT_TRUE(m_card.IsNandOperationInProgress());
    {
      EWiiMemoryCard::OperationLock inner(m_card);
      // An operation inside another keeps the count up when it ends.
      ASSERT_EQ(m_card.CreateFileS("x", Slot(0), 32), EMC_OPSTATUS_SUCCESS);
    }
    // The inner lock and the count taken by CreateFileS have both ended, and the outer lock alone
    // must keep the operation in progress.
    EXPECT_TRUE(m_card.IsNandOperationInProgress());
  }
  EXPECT_FALSE(m_card.IsNandOperationInProgress());
  // Early returns of failed operations end their count too.
  Bytes b(8);
  // The statuses are ignored because only the count matters here: one call fails on a missing
  // file, the other on missing space.
  m_card.LoadDataS("absent", Slot(0), 8, b.data());
  NANDHostSetDeviceSpace(0, 0);
  m_card.CreateFileS("y", Slot(0), 8);
  EXPECT_FALSE(m_card.IsNandOperationInProgress());
}

// ---- Save banner -------------------------------------------------------------------------------

TEST_F(EWiiMemoryCardTest, BannerIsWrittenThroughTmpAndArrivesOnlyComplete) {
  // Texts are 16-bit units ended by a zero. Both are shorter than their 32-unit fields, so the
  // padding after the end is tested too.
  const uint16_t title[] = {'T', 'u', 'k', 's', 0};
  const uint16_t subtitle[] = {'S', 'a', 'v', 'e', 0x00E9, 0};
  m_card.SetComments(title, subtitle);  // kept until the banner is loaded

  // The move into the home directory fails: the whole banner waits under /tmp, none is at home.
  NANDHostFailNextCall(NANDHostCall::Move, NAND_RESULT_UNKNOWN);
  EXPECT_EQ(m_card.CreateBannerFileS(), EMC_OPSTATUS_FAILED);
  EXPECT_FALSE(std::filesystem::exists(Home("banner.bin")));
  EXPECT_EQ(ReadHost(Tmp("banner.bin")).size(), EWiiMemoryCard::kBannerBufferSize);

  // The copy left under "/tmp" by the failed move does not hinder a second attempt, and after the
  // move nothing remains there.
  ASSERT_EQ(m_card.CreateBannerFileS(), EMC_OPSTATUS_SUCCESS);
  const Bytes stored = ReadHost(Home("banner.bin"));
  ASSERT_EQ(stored.size(), EWiiMemoryCard::kBannerBufferSize);
  EXPECT_FALSE(std::filesystem::exists(Tmp("banner.bin")));

  // The texts are big-endian 16-bit units at 0x20 and 0x60, the rest is the disc's banner.
  Bytes expected = m_english;
  const uint16_t* texts[2] = {title, subtitle};
  const uint32_t offsets[2] = {0x20, 0x60};
  for (int t = 0; t < 2; ++t) {
    bool ended = false;
    // Each field is 32 units or 64 bytes, so the title fills 0x20 to 0x5F and the subtitle 0x60 to
    // 0x9F. 'T' becomes the bytes 0x00 0x54.
    for (uint32_t i = 0; i < 32; ++i) {
      // Once the terminator is seen, the short-circuit stops any further read of the text, since
      // the arrays hold only 5 and 6 units. The rest of the field becomes zero and covers the
      // disc's bytes.
      ended = ended || texts[t][i] == 0;
      const uint16_t unit = ended ? 0 : texts[t][i];
      expected[offsets[t] + 2 * i] = uint8_t(unit >> 8);
      expected[offsets[t] + 2 * i + 1] = uint8_t(unit);
    }
  }
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(m_card.HasABannerFileS(), EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(m_card.CheckForValidBannerFileS(), EMC_OPSTATUS_SUCCESS);

  // Comments set once the banner is loaded go straight into it.
  const uint16_t other[] = {'X', 0};
  m_card.SetComments(other, other);
  // Offset 0x21 is the low byte of the first title unit, as the high byte comes first at 0x20.
  EXPECT_EQ(EWiiMemoryCard::GetExpectedBanner()[0x21], 'X');
  // The check compares the stored file with the banner in memory, so changing the comments makes a
  // stored banner invalid until it is written again.
  EXPECT_EQ(m_card.CheckForValidBannerFileS(), EMC_OPSTATUS_FAILED);
}

TEST_F(EWiiMemoryCardTest, BannerOfAnotherLanguageIsInvalidAndReplaced) {
  EXPECT_EQ(m_card.HasABannerFileS(), EMC_OPSTATUS_NOT_FOUND);
  EXPECT_EQ(m_card.CheckForValidBannerFileS(), EMC_OPSTATUS_NOT_FOUND);
  WriteHost(Home("banner.bin"), m_french);
  // A wrong banner gives FAILED and a missing one NOT_FOUND, so callers can tell the two apart.
  EXPECT_EQ(m_card.CheckForValidBannerFileS(), EMC_OPSTATUS_FAILED);
  ASSERT_EQ(m_card.CreateBannerFileS(), EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(ReadHost(Home("banner.bin")), m_english);
  EXPECT_EQ(m_card.CheckForValidBannerFileS(), EMC_OPSTATUS_SUCCESS);

  // A changed byte, or a banner of the wrong length, is not valid.
  ASSERT_TRUE(NANDHostCorruptByte("banner.bin", 1000, 0x10));
  EXPECT_EQ(m_card.CheckForValidBannerFileS(), EMC_OPSTATUS_FAILED);
  // These 4096 bytes match the start of the right banner, so only the length can make the check
  // fail.
  WriteHost(Home("banner.bin"), Bytes(m_english.begin(), m_english.begin() + 4096));
  EXPECT_EQ(m_card.CheckForValidBannerFileS(), EMC_OPSTATUS_FAILED);

  // The French card reads the French banner.
  EWiiMemoryCard::ForgetExpectedBanner();
  m_card.SetLanguage(2);
  ASSERT_EQ(m_card.CreateBannerFileS(), EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(ReadHost(Home("banner.bin")), m_french);
}

TEST_F(EWiiMemoryCardTest, BannerReadsAreBoundedByTheBannerBuffer) {
  WriteHost(m_disc + "/banner_ENG.bin", Pattern(EWiiMemoryCard::kBannerBufferSize + 32, 1));
  m_card.LoadExpectedNandBanner();
  // A banner 32 bytes too large is refused outright and not cut to fit; the size of 0 then makes
  // creation fail before anything appears at home.
  EXPECT_EQ(EWiiMemoryCard::GetExpectedBannerSize(), 0u);
  EXPECT_EQ(m_card.CreateBannerFileS(), EMC_OPSTATUS_FAILED);
  EXPECT_FALSE(std::filesystem::exists(Home("banner.bin")));

  // A banner smaller than the buffer loads; it is not a valid save banner for the check.
  const Bytes small = Pattern(1000, 4);
  WriteHost(m_disc + "/banner_ENG.bin", small);
  m_card.LoadExpectedNandBanner();
  ASSERT_EQ(EWiiMemoryCard::GetExpectedBannerSize(), 1000u);
  ASSERT_EQ(m_card.CreateBannerFileS(), EMC_OPSTATUS_SUCCESS);
  // The banner is stored at its exact 1000 bytes, unlike a reserved file, whose size is rounded up
  // to 32.
  EXPECT_EQ(ReadHost(Home("banner.bin")), small);
  EXPECT_EQ(m_card.CheckForValidBannerFileS(), EMC_OPSTATUS_FAILED);

  // No banner on the disc: nothing to write.
  EWiiMemoryCard::ForgetExpectedBanner();
  // Language 5 asks for "/banner_SPA.bin", which the fixture never writes, and the English file is
  // removed too, so neither can supply a banner.
  m_card.SetLanguage(5);
  std::filesystem::remove(m_disc + "/banner_ENG.bin");
  EXPECT_EQ(m_card.CreateBannerFileS(), EMC_OPSTATUS_FAILED);
}

TEST(EWiiMemoryCardBanner, LanguagesChooseTheirDiscFiles) {
  struct Case {
    int language;
    const char* file;
  };
  // Languages 1 to 6 have files of their own; the values tried outside that range, 0, 13 and 14,
  // get the English one.
  const Case cases[] = {{1, "/banner_ENG.bin"}, {2, "/banner_FRE.bin"},  {3, "/banner_GER.bin"},
                        {4, "/banner_ITA.bin"}, {5, "/banner_SPA.bin"},  {6, "/banner_DUT.bin"},
                        {0, "/banner_ENG.bin"}, {13, "/banner_ENG.bin"}, {14, "/banner_ENG.bin"}};
  for (const Case& k : cases) EXPECT_STREQ(EWiiMemoryCard::BannerFileNameFor(k.language), k.file);
}

}  // namespace
