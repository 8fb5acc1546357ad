/*
 * Checks sample loading against resources built in memory and written to a test disc. The
 * fixture's Load helper writes the bytes, runs the manager on them and reports where the file
 * ended up, so the tests can check both the sample and the file position. The cases cover mono and
 * stereo data, odd nibble counts, looping and damaged headers.
 */
#include "engine/ngc/ENgcAudioSampleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "base/file/ENgcFile.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/adpcm/DspAdpcmWriter.h"

namespace {

// Loads one sample resource from a file on a throw-away disc, placed after 8 unrelated bytes.
class SampleLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { _ngcAudioSampleMan.Init("samples"); }
  void TearDown() override { _ngcAudioSampleMan.Shutdown(); }
  // The size is passed apart from the bytes, as an archive would state it. The 8 bytes in front
  // make the start non-zero, which exposes offsets not measured from it, and the 64 bytes behind
  // let a read past the resource succeed instead of hitting the end of the file.
  EResource* Load(const std::vector<uint8_t>& resource, uint32_t size, uint32_t* endPosition) {
    std::vector<uint8_t> file(8, 0xEE);
    file.insert(file.end(), resource.begin(), resource.end());
    file.resize(file.size() + 64, 0xEE);
    const std::string name = "sample" + std::to_string(m_count++) + ".bin";
    m_disc.Write(name, file);
    EFile* f =
        ENgcFile::Creator(nullptr, name.c_str(), "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    f->Seek(8, EFile::kSeekStart);
    EResource* r = _ngcAudioSampleMan.AllocateAndLoadResource(f, size, 77);
    *endPosition = f->Tell();
    f->Destroy();
    return r;
  }

  DVDTestDisc m_disc;
  int m_count = 0;
};

// Takes the reserved looping word and the header's own loop flag separately, since only the first
// should make a sample loop.
std::vector<uint8_t> SampleHeaderBytes(uint32_t nibbles, uint16_t looping, uint16_t loopFlag) {
  DspAdpcmChannel c;
  c.nibbleCount = nibbles;
  c.looping = looping;
  c.loopFlag = loopFlag;
  return WriteDspHeader(c);
}

TEST_F(SampleLoadTest, BlocksAreWholeEightKilobytesAndMonoDataAreRead) {
  struct Case {
    uint32_t dataBytes;
    uint32_t blockBytes;
  };
  // The sizes lie below, on and just above one 8 KB block.
  for (Case k : {Case{4000, 8192}, Case{8192, 8192}, Case{8193, 16384}}) {
    SCOPED_TRACE(k.dataBytes);
    std::vector<uint8_t> r = SampleHeaderBytes(k.dataBytes * 2, 0, 0);
    // Consecutive bytes differ, so the check on the last byte also catches data read from a
    // shifted position.
    for (uint32_t i = 0; i < k.dataBytes; ++i) r.push_back(static_cast<uint8_t>(i * 7));
    uint32_t end = 0;
    auto* s = static_cast<ERSampledata*>(Load(r, 96 + k.dataBytes, &end));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(end, 8 + 96 + k.dataBytes);
    EXPECT_EQ(s->GetResId(), 77u);
    EXPECT_EQ(s->GetRightHeader(), nullptr);
    EXPECT_EQ(s->GetData()[k.dataBytes - 1], static_cast<uint8_t>((k.dataBytes - 1) * 7));
    // The block is the manager's: its usable size covers the rounded size.
    EXPECT_TRUE(_ngcAudioSampleMan.CanCache(s));
    delete s;
  }
}

TEST_F(SampleLoadTest, StereoHalvesOddNibblesAndTheLoopingWord) {
  // Two halves of 96 + 2000 bytes: the right header at 2096, its data at block offset 2000.
  std::vector<uint8_t> r = SampleHeaderBytes(4000, 0, 1);
  // Different fill bytes tell the halves apart: reading index 1999 of each shows that the left
  // data was not overwritten at its end and the right was read in full.
  r.resize(96 + 2000, 0x11);
  std::vector<uint8_t> right = SampleHeaderBytes(4000, 0, 0);
  right.resize(96 + 2000, 0x22);
  r.insert(r.end(), right.begin(), right.end());
  uint32_t end = 0;
  auto* s = static_cast<ERSampledata*>(Load(r, 4192, &end));
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->GetRightHeader(), nullptr);
  EXPECT_EQ(s->GetRightData(), s->GetData() + 2000);
  EXPECT_EQ(s->GetData()[1999], 0x11);
  EXPECT_EQ(s->GetRightData()[1999], 0x22);
  EXPECT_FALSE(s->IsLooping());  // the header's own loop flag is not the sample's
  EXPECT_EQ(end, 8 + 4192u);
  delete s;

  // An odd count is raised by one and its bytes read; the reserved word makes it loop.
  r = SampleHeaderBytes(1001, 1, 0);
  // 501 bytes hold the 1002 nibbles left after rounding; nothing remains behind them, so the
  // sample loads as mono.
  r.resize(96 + 501, 0x33);
  s = static_cast<ERSampledata*>(Load(r, 96 + 501, &end));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(LoadBE32(s->GetLeftHeader() + kDspNibbleCount), 1002u);
  EXPECT_EQ(s->GetData()[500], 0x33);
  EXPECT_TRUE(s->IsLooping());
  delete s;
}

TEST_F(SampleLoadTest, DamagedResourcesFailAndSkipTheirBytes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t size;
  };
  // Claims 5000 bytes where the resource has 400.
  std::vector<uint8_t> tooLong = SampleHeaderBytes(2 * 5000, 0, 0);
  tooLong.resize(96 + 400, 0);
  // A count of 0 is under the minimum of 3.
  std::vector<uint8_t> empty = SampleHeaderBytes(0, 0, 0);
  empty.resize(96 + 32, 0);
  // This count is not rounded up, and half of it is far more than the 32 bytes present.
  std::vector<uint8_t> huge = SampleHeaderBytes(0xFFFFFFFFu, 0, 0);
  huge.resize(96 + 32, 0);
  // A stereo pair whose right header claims more than its half holds.
  std::vector<uint8_t> badRight = SampleHeaderBytes(200, 0, 0);
  badRight.resize(96 + 100, 0);
  // The left half is valid and leaves enough room to be taken as stereo. The right one claims 4000
  // bytes, but 392 - 196 - 96 leaves it 100.
  std::vector<uint8_t> right = SampleHeaderBytes(2 * 4000, 0, 0);
  right.resize(96 + 100, 0);
  badRight.insert(badRight.end(), right.begin(), right.end());
  for (const Case& k :
       {Case{"short", std::vector<uint8_t>(50, 0), 50},
        Case{"data past the resource", tooLong, 96 + 400}, Case{"no samples", empty, 96 + 32},
        Case{"huge count", huge, 96 + 32}, Case{"right channel too long", badRight, 392}}) {
    SCOPED_TRACE(k.what);
    uint32_t end = 0;
    EXPECT_EQ(Load(k.bytes, k.size, &end), nullptr);
    // The position must be just past the resource even for the 50-byte case, which is rejected
    // before its header is read.
    EXPECT_EQ(end, 8 + k.size);
  }
}

}  // namespace
