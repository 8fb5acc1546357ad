/*
 * Checks ENgcFile against files written to a test disc. The fixture writes a known pattern and
 * opens it through Creator, so each test can compare the bytes read with the pattern. TotalRead,
 * which is shared by all disc files, serves to show when a refill happened, so tests compare its
 * difference and not its value. Each opened file is released with Destroy.
 */
#include "base/file/ENgcFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dvd/DVDHost.h"
#include "platform/dvd/DVDTestDisc.h"

namespace {

class NgcFileTest : public ::testing::Test {
 protected:
  // Writes a pattern file of n bytes and opens it with the given buffer size (0: the default).
  ENgcFile* Open(uint32_t n, uint32_t bufferSize = 0) {
    // Writes the same path on each call, so a test that loops over sizes must destroy the previous
    // file before it opens the next.
    m_disc.Write("data/file.bin", DVDTestDisc::Pattern(n));
    EFile* file = ENgcFile::Creator(nullptr, "data/file.bin", "r", EFile::kDeviceDisc,
                                    EFile::kAccessAny, 0, bufferSize);
    return static_cast<ENgcFile*>(file);
  }
  // Reads until a short read. When the size is a multiple of the piece, that takes one more read,
  // which returns 0: a 2048-byte file read in pieces of 2048 gives 2048 and then 0.
  std::vector<uint8_t> ReadAll(EFile* file, uint32_t piece) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(piece);
    for (;;) {
      const unsigned long got = file->Read(buffer.data(), piece);
      out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(got));
      if (got < piece) return out;
    }
  }
  DVDTestDisc m_disc;
};

// The disc holds the path in mixed case and is asked for it in lower case, so the lookup ignores
// case, yet a longer extension does not match. The file keeps the path as it was asked for: the
// directory has both its slashes, the extension has no dot and the drive is empty.
TEST_F(NgcFileTest, CreatorOpensAndNamesTheFile) {
  m_disc.Write("Data/Sub/Name.Ext", DVDTestDisc::Pattern(10));
  const EFile::AccessMode access = static_cast<EFile::AccessMode>(1);
  EFile* file =
      ENgcFile::Creator(nullptr, "data/sub/name.extra", "r", EFile::kDeviceDisc, access, 0, 0);
  EXPECT_EQ(nullptr, file);
  file = ENgcFile::Creator(nullptr, "c:/data/sub/name.ext", "r", EFile::kDeviceDisc, access, 0, 0);
  EXPECT_EQ(nullptr, file);  // "c:" is a folder name on the disc, and there is none
  file = ENgcFile::Creator(nullptr, "/data/sub/name.ext", "r", EFile::kDeviceDisc, access, 0, 0);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(10u, file->GetLength());
  EXPECT_EQ(EFile::kDeviceDisc, file->GetDeviceType());
  EXPECT_EQ(1u, file->GetAccessMode());
  // Creator stores the any mode whatever the mode string says.
  EXPECT_EQ(EFile::kIOAny, file->GetIOMode());
  EXPECT_STREQ("", file->GetDrive());
  EXPECT_STREQ("/data/sub/", file->GetDirectory());
  EXPECT_STREQ("name", file->GetFileName());
  EXPECT_STREQ("ext", file->GetExtension());
  EXPECT_NE(nullptr, file->GetSystemHandle());
  EXPECT_EQ(0, file->GetLastError());
  EXPECT_TRUE(file->Flush());
  EXPECT_EQ(0ul, file->Write("x", 1));
  file->Destroy();
}

// Sizes are rounded up to 2048-byte blocks: 5000 needs three, or 6144, and 1 still gets a full
// block. A size of 0 never reaches the rounding, because Creator replaces it with 4096.
TEST_F(NgcFileTest, BufferSizesAreWholeBlocks) {
  const struct {
    uint32_t asked, used;
  } cases[] = {{0, 4096}, {4096, 4096}, {8192, 8192}, {5000, 6144}, {1024, 2048}, {1, 2048}};
  for (const auto& c : cases) {
    ENgcFile* file = Open(100, c.asked);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(c.used, file->GetBufferSize()) << c.asked;
    file->Destroy();
  }
}

// The sizes lie on and around the block and buffer limits. Pieces of 2048 use up a buffer exactly,
// so the next request copies nothing before the refill; 4097 crosses the default buffer by one
// byte, and 20000 is larger than any of the files.
TEST_F(NgcFileTest, ReadsInAnyPiecesGiveTheFile) {
  const uint32_t sizes[] = {0, 1, 31, 2048, 4096, 5000, 12345};
  const uint32_t buffers[] = {0, 2048, 6144};
  const uint32_t pieces[] = {1, 7, 100, 2048, 4097, 20000};
  for (uint32_t size : sizes) {
    for (uint32_t buffer : buffers) {
      for (uint32_t piece : pieces) {
        ENgcFile* file = Open(size, buffer);
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(DVDTestDisc::Pattern(size), ReadAll(file, piece))
            << size << " " << buffer << " " << piece;
        EXPECT_EQ(size, file->Tell());
        file->Destroy();
      }
    }
  }
}

TEST_F(NgcFileTest, RefillsReadWholeBuffersThenTheRoundedRest) {
  ENgcFile* file = Open(5000);
  std::vector<uint8_t> buffer(5000);
  const uint32_t before = ENgcFile::TotalRead();
  ASSERT_EQ(100ul, file->Read(buffer.data(), 100));
  EXPECT_EQ(4096u, ENgcFile::TotalRead() - before);
  // Takes the 3996 bytes still buffered, then refills for the remaining 904.
  ASSERT_EQ(4900ul, file->Read(buffer.data(), 4900));
  // The second refill reads from 4096: 904 bytes rounded up to 928.
  EXPECT_EQ(4096u + 928u, ENgcFile::TotalRead() - before);
  file->Destroy();
}

// The cases run in order on one open file, and each starts where the one-byte read of the previous
// case left off. After 2500 the position is 2501, so the relative -600 gives 1901.
TEST_F(NgcFileTest, SeeksInsideTheBufferReuseItAndOthersRefill) {
  ENgcFile* file = Open(10000);
  const std::vector<uint8_t> pattern = DVDTestDisc::Pattern(10000);
  uint8_t byte = 0;
  file->Seek(3000, EFile::kSeekStart);
  ASSERT_EQ(1ul, file->Read(&byte, 1));  // the buffer holds 2048 .. 6143
  const struct {
    uint32_t offset;
    EFile::SeekType type;
    uint32_t position;
    bool refills;
  } cases[] = {
      {2500, EFile::kSeekStart, 2500, false},
      {static_cast<uint32_t>(-600), EFile::kSeekCurrent, 1901,
       true},  // before the buffer: 0 .. 4095
      {4000, EFile::kSeekStart, 4000, false},
      {200, EFile::kSeekCurrent, 4201, true},  // past the buffer: 4096 .. 8191
      {3000, EFile::kSeekEnd, 7000, false},    // from the end: length - offset
      {0, EFile::kSeekEnd, 10000, false},      // at the end: nothing to read
      {100, EFile::kSeekEnd, 9900, true},
  };
  for (const auto& c : cases) {
    // Taken before the seek, so the check below covers the seek and the read together.
    const uint32_t before = ENgcFile::TotalRead();
    EXPECT_EQ(c.position, file->Seek(c.offset, c.type));
    EXPECT_EQ(c.position, file->Tell());
    const unsigned long got = file->Read(&byte, 1);
    if (c.position < 10000) {
      ASSERT_EQ(1ul, got) << c.position;
      EXPECT_EQ(pattern[c.position], byte) << c.position;
    } else {
      EXPECT_EQ(0ul, got);
    }
    EXPECT_EQ(c.refills, ENgcFile::TotalRead() != before) << c.position;
  }
  file->Destroy();
}

// The end is tested from both sides: a read that begins before it is cut to the 10 bytes left, and
// a seek beyond it is accepted but leaves nothing to read. The position stays at 6000, since Seek
// does not clamp.
TEST_F(NgcFileTest, ReadsStopAtTheEndOfTheFile) {
  ENgcFile* file = Open(5000);
  const std::vector<uint8_t> pattern = DVDTestDisc::Pattern(5000);
  std::vector<uint8_t> buffer(200, 0xEE);
  file->Seek(4990, EFile::kSeekStart);
  ASSERT_EQ(10ul, file->Read(buffer.data(), 200));
  EXPECT_EQ(std::vector<uint8_t>(pattern.end() - 10, pattern.end()),
            std::vector<uint8_t>(buffer.begin(), buffer.begin() + 10));
  EXPECT_EQ(0xEE, buffer[10]);  // nothing past the end is copied
  EXPECT_EQ(5000u, file->Tell());
  EXPECT_EQ(0ul, file->Read(buffer.data(), 1));
  file->Seek(6000, EFile::kSeekStart);
  EXPECT_EQ(0ul, file->Read(buffer.data(), 1));
  EXPECT_EQ(6000u, file->Tell());
  file->Destroy();
}

TEST_F(NgcFileTest, FailedDiscReadEndsTheReadWithWhatWasCopied) {
  ENgcFile* file = Open(10000);
  std::vector<uint8_t> buffer(10000);
  ASSERT_EQ(100ul, file->Read(buffer.data(), 100));
  // From here disc reads fail while buffered bytes can still be copied, which separates the two
  // sources inside one Read.
  DVDHostSetDriveStatus(DVD_STATE_FATAL_ERROR);
  // The buffer holds up to 4096; the refill after it fails.
  EXPECT_EQ(3996ul, file->Read(buffer.data(), 5000));
  EXPECT_EQ(4096u, file->Tell());
  EXPECT_EQ(0ul, file->Read(buffer.data(), 10));
  DVDHostSetDriveStatus(DVD_STATE_END);
  // Works without a seek or a new open, because the failed refill left both the position and the
  // refill request in place.
  ASSERT_EQ(10ul, file->Read(buffer.data(), 10));  // the drive recovered: reading goes on
  EXPECT_EQ(DVDTestDisc::Pattern(4106)[4096], buffer[0]);
  file->Destroy();
}

}  // namespace
