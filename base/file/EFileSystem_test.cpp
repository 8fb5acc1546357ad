/*
 * Checks how a request to open a file ends at a particular creator. The first tests work on a bare
 * EFileSystem with stub creators and cover mode parsing, scoring, ties and the halt when nothing
 * qualifies. The fixture tests then run ENgcFileSystem against a test disc holding one 100-byte
 * file, and follow real opens, failed opens, the implicit Init and the reset list.
 */
#include "base/file/EFileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "base/file/ENgcFileSystem.h"
#include "base/file/ETaskivoFile.h"
#include "platform/dvd/DVDTestDisc.h"

namespace {

constexpr uint32_t kAny = 0x80000000u;

// The three stubs are told apart by address alone; no test calls them, so returning null does no
// harm.
EFile* CreatorA(EFile*, const char*, const char*, EFile::DeviceType, EFile::AccessMode,
                unsigned int, unsigned int) {
  return nullptr;
}
EFile* CreatorB(EFile*, const char*, const char*, EFile::DeviceType, EFile::AccessMode,
                unsigned int, unsigned int) {
  return nullptr;
}
EFile* CreatorC(EFile*, const char*, const char*, EFile::DeviceType, EFile::AccessMode,
                unsigned int, unsigned int) {
  return nullptr;
}

TEST(EFileSystem, ParseModeSetsTheBitsOfEachLetter) {
  const struct {
    const char* mode;
    uint32_t expected;
  } cases[] = {
      {"", 0},   {"r", 1},   {"rb", 1},       {"w", 0x10002}, {"wb", 0x10002}, {"a", 6},
      {"r+", 3}, {"rb+", 3}, {"w+", 0x10003}, {"a+", 7},      {"br", 1},       {"x", 0},
  };
  for (const auto& c : cases) {
    // The nonzero start value shows that ParseMode overwrites the result instead of adding bits to
    // what the caller had there.
    uint32_t mode = 0xDEAD;
    EXPECT_TRUE(EFileSystem::ParseMode(c.mode, mode));
    EXPECT_EQ(c.expected, mode) << '"' << c.mode << '"';
  }
}

TEST(EFileSystem, CreatorScoresWeighDeviceIOAccessAndExtension) {
  // Builds an entry directly, without RegisterFileCreator, so the extension must be given without
  // a dot and the unused bytes zeroed here.
  auto make = [](uint32_t device, uint32_t io, uint32_t access, const char* ext) {
    EFileSystem::FileCreator c{};
    c.creator = CreatorA;
    c.device = device;
    c.ioMode = io;
    c.access = access;
    std::memset(c.extension, 0, sizeof c.extension);
    for (int i = 0; ext != nullptr && i < 3 && ext[i] != 0; ++i) c.extension[i] = ext[i];
    return c;
  };
  const struct {
    EFileSystem::FileCreator creator;
    uint32_t device, io, access;
    const char* ext;
    int expected;
  } cases[] = {
      {make(kAny, kAny, kAny, nullptr), 2, 1, kAny, "", 0},  // a creator's any scores nothing
      {make(kAny, kAny, kAny, nullptr), kAny, 1, 1, "", 0},
      {make(2, 1, kAny, nullptr), 2, 1, kAny, "", 12},  // the disc read of the console's creators
      {make(2, 1, kAny, nullptr), 2, 1, 0, "", 12},
      {make(2, 1, 0, nullptr), 2, 1, 0, "", 14},
      {make(2, 1, 5, nullptr), 2, 1, 0, "", 12},     // an access mismatch only scores nothing
      {make(3, 1, kAny, nullptr), 2, 1, 0, "", -1},  // device mismatch disqualifies
      {make(2, 2, kAny, nullptr), 2, 1, 0, "", -1},  // IO mismatch disqualifies
      {make(kAny, 2, kAny, nullptr), 2, 0x10002, 0, "", 4},  // only the IO mode's low byte counts
      {make(kAny, kAny, kAny, "ind"), 2, 1, 0, "ind", 1},
      {make(kAny, kAny, kAny, "ind"), 2, 1, 0, ".ind", 1},  // a leading dot is skipped
      {make(kAny, kAny, kAny, "ind"), 2, 1, 0, "indx", 1},  // three characters compared
      {make(kAny, kAny, kAny, "ind"), 2, 1, 0, "arc", 0},
      {make(kAny, kAny, kAny, nullptr), 2, 1, 0, "ind", 0},
  };
  for (const auto& c : cases) {
    // For example, device 2 and mode 1 against an entry with the same device, mode and access 0
    // add up to 8 + 4 + 2 = 14, while changing only the entry's access to 5 drops the 2.
    EXPECT_EQ(c.expected, c.creator.GetScore(c.device, c.io, c.access, c.ext))
        << "device " << c.creator.device << " io " << c.creator.ioMode << " ext " << c.ext;
  }
}

// Registers entries that differ in one respect at a time, then asks for creators. The order of
// registration matters, because CreatorA and CreatorB have equal catch-all entries and only their
// place in the table decides between them.
TEST(EFileSystem, FindCreatorTakesTheBestAndTheEarliestOnTies) {
  EFileSystem fs;
  EXPECT_TRUE(
      fs.RegisterFileCreator(EFile::kDeviceAny, kAny, EFile::kAccessAny, nullptr, CreatorA));
  EXPECT_TRUE(
      fs.RegisterFileCreator(EFile::kDeviceAny, kAny, EFile::kAccessAny, nullptr, CreatorA));
  EXPECT_TRUE(fs.RegisterFileCreator(EFile::kDeviceAny, kAny, EFile::kAccessAny, ".dat", CreatorA));
  EXPECT_EQ(2, fs.GetCreatorCount());  // the exact duplicate is kept once; another extension is new
  fs.RegisterFileCreator(EFile::kDeviceAny, kAny, EFile::kAccessAny, nullptr, CreatorB);
  fs.RegisterFileCreator(EFile::kDeviceDisc, EFile::kIORead, EFile::kAccessAny, nullptr, CreatorC);

  // CreatorC is out because device 7 is not the disc; the other three entries score 0.
  EXPECT_EQ(&CreatorA, fs.FindCreator(7, 2, 0, ""));      // ties at 0: the first registered
  EXPECT_EQ(&CreatorA, fs.FindCreator(7, 2, 0, "dat"));   // the extension adds 1
  EXPECT_EQ(&CreatorC, fs.FindCreator(2, 0x101, 0, ""));  // device and low IO byte: 12
  // Mode 2 differs from CreatorC's mode 1, which costs it the lookup even though the device
  // matches. The first catch-all wins with 0.
  EXPECT_EQ(&CreatorA,
            fs.FindCreator(2, 2, 0, ""));  // the disc creator is disqualified for writing
}

// The single entry takes only the disc, so a request for device 3 scores -1 and FindCreator
// reaches OSPanic. The threadsafe style runs the statement in a freshly started copy of the test
// program.
TEST(EFileSystemDeathTest, NoQualifyingCreatorHalts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        EFileSystem fs;
        fs.RegisterFileCreator(EFile::kDeviceDisc, EFile::kIORead, EFile::kAccessAny, nullptr,
                               CreatorA);
        fs.FindCreator(3, 1, 0, "");
      },
      "QV_DEBUG_BREAK");
}

// Files made by the console's file system after Init, by mode.
class NgcFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_disc.Write("data/index.ind", DVDTestDisc::Pattern(100));
    ASSERT_TRUE(m_fs.Init(EFile::kDeviceAny));
  }
  // Declared before the file system so that it is built first and destroyed last.
  DVDTestDisc m_disc;
  ENgcFileSystem m_fs;
};

// The three entries are the catch-all disc creator, the host-output creator and the disc read
// creator. On the second Init the base returns false, so the catch-all is skipped and the other
// two are found as duplicates.
TEST_F(NgcFileSystemTest, InitRegistersTheCreatorsOnce) {
  EXPECT_EQ(EFile::kDeviceDisc, m_fs.GetDefaultDevice());
  EXPECT_EQ(3, m_fs.GetCreatorCount());
  EXPECT_FALSE(m_fs.Init(EFile::kDeviceAny));  // already initialised
  EXPECT_EQ(3, m_fs.GetCreatorCount());        // the repeated registrations are duplicates
  ASSERT_NE(nullptr, m_fs.GetResetList());
}

// With the disc as default device, "r" scores 12 on the disc read creator. "w" and "a" both reduce
// to mode 2 and score 4 on the host-output creator, ahead of the catch-all's 0. "r+" asks for 3,
// which disqualifies both specific creators and leaves the catch-all.
TEST_F(NgcFileSystemTest, ModesChooseDiscOrHostOutput) {
  const struct {
    const char* path;
    const char* mode;
    bool disc;  // else the host-output channel
  } cases[] = {
      {"data/index.ind", "r", true},  {"DATA/INDEX.IND", "rb", true},
      {"data/index.ind", "r+", true},  // only the catch-all disc creator qualifies: read-only
      {"log.txt", "w", false},        {"log.txt", "a", false},
      {"log.txt", "wb", false},
  };
  for (const auto& c : cases) {
    EFile* file = nullptr;
    ASSERT_TRUE(m_fs.Create(file, c.path, c.mode, EFile::kDeviceAny, EFile::kAccessAny, 0, 0))
        << c.mode;
    // The concrete class shows which creator ran, and the two casts together make sure it is
    // exactly the expected one.
    EXPECT_EQ(c.disc, dynamic_cast<ENgcFile*>(file) != nullptr) << c.mode;
    EXPECT_EQ(!c.disc, dynamic_cast<ETaskivoFile*>(file) != nullptr) << c.mode;
    if (c.disc) {
      EXPECT_EQ(100u, file->GetLength());
    }
    m_fs.Destroy(file);
    EXPECT_EQ(nullptr, file);
  }
}

TEST_F(NgcFileSystemTest, MissingDiscFileGivesNoFile) {
  // Starts from a non-null value that is never dereferenced, so the null below must have been
  // written by Create.
  EFile* file = reinterpret_cast<EFile*>(&file);
  EXPECT_FALSE(m_fs.Create(file, "data/none.ind", "r", EFile::kDeviceAny, EFile::kAccessAny, 0, 0));
  EXPECT_EQ(nullptr, file);
  EXPECT_FALSE(m_fs.Access("data/none.ind", "r", EFile::kDeviceAny, EFile::kAccessAny));
  EXPECT_TRUE(m_fs.Access("data/index.ind", "r", EFile::kDeviceAny, EFile::kAccessAny));
}

// Uses a second, untouched system next to the fixture's. Its first Create has to run the derived
// Init, or there would be no creators to choose from, and the any device has to become the disc
// before the creator stores it in the file.
TEST_F(NgcFileSystemTest, CreateInitialisesAnUninitialisedSystem) {
  ENgcFileSystem fresh;
  EXPECT_FALSE(fresh.IsInitialized());
  EFile* file = nullptr;
  ASSERT_TRUE(
      fresh.Create(file, "data/index.ind", "rb", EFile::kDeviceAny, EFile::kAccessAny, 0, 0));
  EXPECT_TRUE(fresh.IsInitialized());
  EXPECT_EQ(EFile::kDeviceDisc, file->GetDeviceType());
  fresh.Destroy(file);
}

// Both opens give separate objects for the same path, so the list tells them apart by pointer.
// Taking a file off the list leaves it open, which is why the test still destroys a itself, while
// b is gone after ShutdownResetList and must not be used again.
TEST_F(NgcFileSystemTest, ResetListKeepsEachFileOnceAndClosesThemAll) {
  EFile* a = nullptr;
  EFile* b = nullptr;
  ASSERT_TRUE(m_fs.Create(a, "data/index.ind", "r", EFile::kDeviceAny, EFile::kAccessAny, 0, 0));
  ASSERT_TRUE(m_fs.Create(b, "data/index.ind", "r", EFile::kDeviceAny, EFile::kAccessAny, 0, 0));
  m_fs.AddFileToResetList(a);
  m_fs.AddFileToResetList(a);
  m_fs.AddFileToResetList(b);
  EXPECT_EQ(2, m_fs.GetResetList()->GetSize());
  m_fs.DeleteFileFromResetList(a);
  ASSERT_EQ(1, m_fs.GetResetList()->GetSize());
  EXPECT_EQ(b, (*m_fs.GetResetList())[0]);
  m_fs.ShutdownResetList();  // destroys b
  EXPECT_EQ(nullptr, m_fs.GetResetList());
  m_fs.AddFileToResetList(a);  // no list: nothing
  m_fs.Destroy(a);
}

// InitHDDFileSystem reports success without changing any state, so both readiness queries still
// answer false after it.
TEST_F(NgcFileSystemTest, HardDiskIsNeverReady) {
  EXPECT_FALSE(m_fs.InitHDD(true, "x"));
  EXPECT_TRUE(m_fs.InitHDDFileSystem());
  EXPECT_FALSE(m_fs.HDDIsUnformatted());
  EXPECT_FALSE(m_fs.HDDInitialized());
  EXPECT_FALSE(m_fs.HDDTmpInitialized());
}

}  // namespace
