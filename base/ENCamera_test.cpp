/*
 * Builds node and light records byte by byte in memory and checks what the readers make of them.
 * NodeRecordBytes supplies the bytes, which go to the stream and buffer forms directly and to the
 * file form through the fixture's test disc. Point values depend on the point's index, so a wrong
 * offset or stride shows up as a wrong number. Other cases write records and read them back, reuse
 * one camera for good and bad records, and compare copies.
 */
#include "base/ENCamera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ENDummy.h"
#include "base/MdfData.h"
#include "base/TuksLightInfo.h"
#include "base/file/ENgcFile.h"
#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// One node record: version, 64 name bytes, value, count, then the points (value, vector, transform
// 0..15 offset by the point's index, and for cameras fov and three floats).
std::vector<uint8_t> NodeRecordBytes(int32_t version, const std::string& name, int32_t value,
                                     int32_t count, int points, bool camera) {
  // count is what the header claims and points is how many are really appended, so a caller can
  // build a record that promises more than it holds, such as 5 against 2.
  ByteWriter w;
  w.I32(version);
  std::string padded = name;
  // Zero padding brings a short name to its fixed 64 bytes, making the header 4 + 64 + 4 + 4 = 76
  // bytes.
  padded.resize(64, '\0');
  for (char c : padded) w.U8(uint8_t(c));
  w.I32(value).I32(count);
  for (int p = 0; p < points; ++p) {
    w.I32(100 + p).F32(1.0f + p).F32(2.0f).F32(3.0f);
    // Element i of point p is i + 0.5p, so both the element and the point it came from can be told
    // from the number.
    for (int i = 0; i < 16; ++i) w.F32(float(i) + 0.5f * p);
    if (camera) w.F32(0.75f).F32(-1.0f).F32(-2.0f).F32(-3.0f);
  }
  return w.take();
}

// Each case gets a disc of its own. OpenFile rewrites the same node.bin every time, and the caller
// must Destroy the file it returns.
class NodeRecordTest : public ::testing::Test {
 protected:
  EFile* OpenFile(const std::vector<uint8_t>& bytes) {
    m_disc.Write("node.bin", bytes);
    return ENgcFile::Creator(nullptr, "node.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  }
  DVDTestDisc m_disc;
};

// Each of the three forms reads the same record the same way.
TEST_F(NodeRecordTest, CameraReadsAlikeFromStreamFileAndBuffer) {
  const std::vector<uint8_t> bytes = NodeRecordBytes(0, "main cam 01", -7, 2, 2, true);
  ASSERT_EQ(76u + 2 * 96u, bytes.size());
  // Form 0 is the stream, 1 the file and 2 the buffer. The first two report success as true, while
  // the buffer form returns the number of bytes consumed.
  for (int form = 0; form < 3; ++form) {
    ENCamera cam;
    if (form == 0) {
      EMemoryReadStream stream(bytes.data(), uint32_t(bytes.size()));
      ASSERT_TRUE(cam.Read(stream));
    } else if (form == 1) {
      EFile* file = OpenFile(bytes);
      ASSERT_TRUE(cam.Read(file));
      // The file must be left exactly at the record's end, where a following record would begin.
      EXPECT_EQ(bytes.size(), file->Tell());
      file->Destroy();
    } else {
      ASSERT_EQ(int(bytes.size()), cam.Read(bytes.data(), uint32_t(bytes.size())));
    }
    // Spaces are removed from a camera's name, the other characters closed up.
    EXPECT_STREQ("maincam01", cam.name) << form;
    EXPECT_EQ(-7, cam.value);
    ASSERT_EQ(2, cam.count);
    ASSERT_EQ(2, cam.points.GetSize());
    const ENCameraPoint& p = cam.points[1];
    EXPECT_EQ(101, p.value);
    EXPECT_EQ(EVec3(2.0f, 2.0f, 3.0f), p.vector);
    EXPECT_EQ(0.5f, p.transform[0][0]);
    // Row 1, column 2 is element 1 * 4 + 2 = 6, and point 1 adds 0.5.
    EXPECT_EQ(6.5f, p.transform[1][2]);  // row by row
    EXPECT_EQ(15.5f, p.transform[3][3]);
    EXPECT_EQ(0.75f, p.fov);
    EXPECT_EQ(-3.0f, p.extra[2]);
  }
}

TEST_F(NodeRecordTest, DummyKeepsItsSpacesAndHasShorterPoints) {
  const std::vector<uint8_t> bytes = NodeRecordBytes(0, "hand  left", 3, 3, 3, false);
  // Without fov and the three extra floats a point is 96 - 16 = 80 bytes.
  ASSERT_EQ(76u + 3 * 80u, bytes.size());
  ENDummy dummy;
  ASSERT_EQ(int(bytes.size()), dummy.Read(bytes.data(), uint32_t(bytes.size())));
  EXPECT_STREQ("hand  left", dummy.name);
  ASSERT_EQ(3, dummy.points.GetSize());
  EXPECT_EQ(102, dummy.points[2].value);
  // Element 15 of point 2 is 15 + 0.5 * 2 = 16.
  EXPECT_EQ(16.0f, dummy.points[2].transform[3][3]);
  EFile* file = OpenFile(bytes);
  ENDummy fromFile;
  EXPECT_TRUE(fromFile.Read(file));
  file->Destroy();
  EXPECT_STREQ("hand  left", fromFile.name);
  EXPECT_EQ(1.0f, fromFile.points[0].vector.x);
}

TEST_F(NodeRecordTest, WrittenRecordsReadBack) {
  ENCamera cam;
  std::strcpy(cam.name, "orbit");
  cam.value = 42;
  // count and the size of the points array are separate, so a record filled by hand has to set
  // both alike.
  cam.count = 1;
  ASSERT_TRUE(cam.points.SetSize(1, 0));
  ENCameraPoint& p = cam.points[0];
  p.value = -1;
  p.vector.Set(1.0f, 2.0f, 3.0f);
  p.transform.Id();
  p.transform[3][0] = 9.0f;
  p.fov = 0.0f;
  p.extra[0] = p.extra[1] = p.extra[2] = 0.25f;
  EMemoryWriteStream out;
  cam.Write(out);
  ASSERT_EQ(76u + 96u, out.GetPos());
  unsigned char* bytes = out.AllocAndCopyToBuffer();
  ENCamera back;
  // 172 is the 76-byte header plus one 96-byte point, so the whole record is consumed.
  EXPECT_EQ(172, back.Read(bytes, 172));
  EMemoryWriteStream::FreeBuffer(bytes);
  EXPECT_STREQ("orbit", back.name);
  EXPECT_EQ(42, back.value);
  ASSERT_EQ(1, back.points.GetSize());
  EXPECT_EQ(9.0f, back.points[0].transform[3][0]);
  EXPECT_EQ(0.25f, back.points[0].extra[1]);

  ENDummy dummy;
  std::strcpy(dummy.name, "tip");
  // With no keys only the 76-byte header is written.
  dummy.count = 0;
  EMemoryWriteStream dummyOut;
  dummy.Write(dummyOut);
  EXPECT_EQ(76u, dummyOut.GetPos());
}

TEST_F(NodeRecordTest, CountsShrinkAndBadRecordsChangeNothing) {
  // One camera serves the whole case, so every read has to replace what the previous one left:
  // three points, then one, then none.
  ENCamera cam;
  const std::vector<uint8_t> three = NodeRecordBytes(0, "a", 1, 3, 3, true);
  ASSERT_GT(cam.Read(three.data(), uint32_t(three.size())), 0);
  const std::vector<uint8_t> one = NodeRecordBytes(0, "b", 2, 1, 1, true);
  ASSERT_GT(cam.Read(one.data(), uint32_t(one.size())), 0);
  EXPECT_EQ(1, cam.points.GetSize());
  const std::vector<uint8_t> none = NodeRecordBytes(0, "c", 3, 0, 0, true);
  // A count of zero is a valid record: the header is consumed, the old points go and the new name
  // is taken.
  EXPECT_EQ(76, cam.Read(none.data(), uint32_t(none.size())));
  EXPECT_EQ(0, cam.points.GetSize());
  EXPECT_STREQ("c", cam.name);

  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    // What the buffer form returns: 4 when the version is refused, just the version word, and 0
    // for the other failures.
    int consumed;
  } bad[] = {
      {"version 1", NodeRecordBytes(1, "x", 9, 1, 1, true), 4},
      {"count beyond the data", NodeRecordBytes(0, "x", 9, 5, 2, true), 0},
      {"huge count", NodeRecordBytes(0, "x", 9, 0x7FFFFFFF, 0, true), 0},
      {"negative count", NodeRecordBytes(0, "x", 9, -1, 0, true), 0},
      {"cut in the name", std::vector<uint8_t>(20, 0), 0},
  };
  // The camera still holds "c" and 3 from the last good read. Four of the bad records carry the
  // name "x" and the value 9, so a reader that stored fields before checking the record would be
  // caught here.
  for (const auto& c : bad) {
    EXPECT_EQ(c.consumed, cam.Read(c.bytes.data(), uint32_t(c.bytes.size()))) << c.what;
    EXPECT_STREQ("c", cam.name) << c.what;
    EXPECT_EQ(3, cam.value) << c.what;
    EMemoryReadStream stream(c.bytes.data(), uint32_t(c.bytes.size()));
    EXPECT_FALSE(cam.Read(stream)) << c.what;
    EFile* file = OpenFile(c.bytes);
    EXPECT_FALSE(cam.Read(file)) << c.what;
    file->Destroy();
    EXPECT_EQ(3, cam.value) << c.what;
  }
  EXPECT_EQ(0, cam.Read(nullptr, 100));
}

TEST_F(NodeRecordTest, AssignmentCopiesEveryField) {
  const std::vector<uint8_t> bytes = NodeRecordBytes(0, "x y", 5, 2, 2, true);
  ENCamera a;
  ASSERT_GT(a.Read(bytes.data(), uint32_t(bytes.size())), 0);
  ENCamera b(a);
  ENCamera c;
  c = a;
  for (const ENCamera* cam : {&b, &c}) {
    EXPECT_STREQ("xy", cam->name);
    EXPECT_EQ(5, cam->value);
    EXPECT_EQ(2, cam->count);
    ASSERT_EQ(2, cam->points.GetSize());
    EXPECT_EQ(101, cam->points[1].value);
    // Different addresses show that each copy has its own point array.
    EXPECT_NE(&a.points[0], &cam->points[0]);
  }
}

TEST_F(NodeRecordTest, LightRecordsReadTheirPackedLayout) {
  ByteWriter w;
  w.U16(uint16_t(int16_t(-2)))
      .U16(0xBEEF)
      .U32(0x01020304)
      .F32(0.1f)
      .F32(0.2f)
      .F32(0.3f)
      .F32(5.0f)
      .F32(6.0f);
  for (int i = 0; i < 16; ++i) w.F32(float(i));
  // The single byte lies at offset 64 + 32 = 96, so the floats after it start at the odd offset 97
  // and the layout has no padding.
  w.F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).F32(8).U8(0xA5).F32(9).F32(10).F32(11);
  w.F32(12).F32(13).F32(14).F32(15);
  // 28 is 2 + 2 + 4 + 5 * 4, and 125 is 64 + 32 + 1 + 12 + 16.
  ASSERT_EQ(28u + 125u, w.size());
  EFile* file = OpenFile(w.bytes());
  TuksLightInfo light;
  ASSERT_TRUE(light.Read(file));
  EXPECT_EQ(-2, light.type);
  EXPECT_EQ(0xBEEF, light.value16);
  EXPECT_EQ(0x01020304u, light.value32);
  EXPECT_EQ(EVec3(0.1f, 0.2f, 0.3f), light.color);
  EXPECT_EQ(5.0f, light.intensity);
  EXPECT_EQ(6.0f, light.value2);
  TuksLightInfoEx ex;
  // This read continues in the same file at byte 28, where the first record ended.
  ASSERT_TRUE(ex.Read(file));
  EXPECT_EQ(7.0f, ex.transform[1][3]);
  EXPECT_EQ(4.0f, ex.vector1.w);
  EXPECT_EQ(8.0f, ex.vector2.w);
  EXPECT_EQ(0xA5, ex.byteValue);
  EXPECT_EQ(EVec3(9.0f, 10.0f, 11.0f), ex.vector3);
  EXPECT_EQ(15.0f, ex.values[3]);
  // Nothing left: a further read fails and changes nothing.
  EXPECT_FALSE(light.Read(file));
  EXPECT_EQ(-2, light.type);
  file->Destroy();

  MdfData mdf;
  for (uint8_t s : mdf.settings) EXPECT_EQ(0, s);
}

}  // namespace
