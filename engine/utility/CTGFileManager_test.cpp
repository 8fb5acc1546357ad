/*
 * Tests the file manager and its files against small images built in memory. Each test composes
 * bytes with a CTGFileWriter, has the fixture put them on a test disc and open them, and checks
 * results and position through the CTGFile interface. Files that open are handed back with
 * ReleaseFile at the end of the test. The cases cover number order, short reads, both string
 * length forms, rejected strings, refused writes and missing files.
 */
#include "engine/utility/CTGFileManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/file/EFile.h"
#include "base/file/ENgcFileSystem.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/ctgfile/CTGFileWriter.h"

namespace {

class CTGFileTest : public ::testing::Test {
 protected:
  // The file system is set up before the test body runs, since Open goes through the engine's file
  // functions.
  void SetUp() override { _zemFileSys.Init(EFile::kDeviceAny); }

  // Writes the bytes as data/file.bin and opens it for reading.
  CTGFile* Open(const CTGFileWriter& writer, bool writable = false) {
    // The same path is written on each call, so a test that opens several images must release one
    // before asking for the next.
    m_disc.Write("data/file.bin", writer.Bytes());
    return GetCTGFileManager()->OpenFile("data/file.bin", writable);
  }

  // googletest builds a new fixture for each test, so each has its own disc object.
  DVDTestDisc m_disc;
};

TEST_F(CTGFileTest, OpensReadsNumbersBigEndianAndReportsItsName) {
  CTGFileWriter writer;
  writer.Byte(0xAB).Integer(-2).Float(1.5f).Integer(0x12345678);
  CTGFile* file = Open(writer);
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->GetName(), "data/file.bin");
  // One byte and three 4-byte numbers: 1 + 3 * 4 = 13.
  EXPECT_EQ(file->GetSize(), 13);
  unsigned char byte = 0;
  int value = 0;
  float number = 0;
  EXPECT_TRUE(file->ReadByte(&byte));
  EXPECT_EQ(byte, 0xAB);
  EXPECT_EQ(file->GetSize(), 13);  // the size leaves the position alone
  EXPECT_EQ(file->Tell(), 1);
  EXPECT_TRUE(file->ReadInteger(&value));
  EXPECT_EQ(value, -2);
  EXPECT_TRUE(file->ReadFloat(&number));
  EXPECT_EQ(number, 1.5f);
  // Offset 9 skips the byte, the integer and the float (1 + 4 + 4) and lands on the last integer.
  EXPECT_TRUE(file->Seek(9));
  EXPECT_TRUE(file->ReadInteger(&value));
  EXPECT_EQ(value, 0x12345678);
  EXPECT_FALSE(file->ReadByte(&byte));  // nothing left
  GetCTGFileManager()->ReleaseFile(file);
  GetCTGFileManager()->ReleaseFile(nullptr);
}

TEST_F(CTGFileTest, AShortReadStillCountsAsSuccess) {
  CTGFileWriter writer;
  writer.Byte(0x12).Byte(0x34);
  CTGFile* file = Open(writer);
  ASSERT_NE(file, nullptr);
  // Filled with 9 so that the count returned by Read, not the buffer, tells how much arrived.
  unsigned char bytes[4] = {9, 9, 9, 9};
  EXPECT_EQ(file->Read(bytes, 4), 2);
  file->Seek(0);
  EXPECT_TRUE(file->ReadBytes(bytes, 4));
  file->Seek(0);
  int value = 0;
  EXPECT_TRUE(file->ReadInteger(&value));
  // The two missing low bytes read as zero.
  EXPECT_EQ(value, 0x12340000);
  EXPECT_FALSE(file->ReadBytes(bytes, 4));  // at the end nothing is read
  GetCTGFileManager()->ReleaseFile(file);
}

TEST_F(CTGFileTest, StringLengthsOfOneAndFiveBytes) {
  const std::string s254(254, 'a');
  const std::string s255(255, 'b');
  CTGFileWriter writer;
  writer.String(s254).String(s255).String("").String("Tuk");
  // The writer's forms: 254 in one byte, 255 as 0xFF and four bytes.
  ASSERT_EQ(writer.Bytes()[0], 254);
  // The first string takes offsets 0 to 254, so the second starts at 255 with its marker, and its
  // length fills 256 to 259.
  ASSERT_EQ(writer.Bytes()[255], 0xFF);
  ASSERT_EQ(writer.Bytes()[259], 0xFF);  // the low byte of the length 255
  CTGFile* file = Open(writer);
  ASSERT_NE(file, nullptr);
  char buffer[300];
  ASSERT_TRUE(file->ReadString(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), s254);
  ASSERT_TRUE(file->ReadString(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), s255);
  ASSERT_TRUE(file->ReadString(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), "");
  ASSERT_TRUE(file->ReadString(buffer, 4));  // exactly fits with its terminator
  EXPECT_STREQ(buffer, "Tuk");
  EXPECT_FALSE(file->ReadString(buffer, sizeof buffer));  // no length left
  GetCTGFileManager()->ReleaseFile(file);
}

// Each case stops at a different check in ReadString, before the first character is stored.
TEST_F(CTGFileTest, StringsThatDoNotFitOrRunPastTheFileFailWithoutWriting) {
  struct Case {
    const char* what;
    CTGFileWriter bytes;
    int size;
  };
  // "Tuktuk" needs 7 characters with its terminator, but the size is 6. The length 1000 is paired
  // with a size of 2000 so that it passes the buffer check and fails on the 3 bytes left. The cut
  // length has one byte after the marker instead of four, and the empty file fails on the first
  // byte.
  Case cases[] = {
      {"longer than the buffer", CTGFileWriter().String("Tuktuk"), 6},
      {"negative long length", CTGFileWriter().LongLength(-1).Raw("abc"), 64},
      {"long length past the file", CTGFileWriter().LongLength(1000).Raw("abc"), 2000},
      {"short length past the file", CTGFileWriter().Byte(10).Raw("abc"), 64},
      {"long length cut", CTGFileWriter().Byte(0xFF).Byte(0), 64},
      {"empty file", CTGFileWriter(), 64},
  };
  for (Case& c : cases) {
    CTGFile* file = Open(c.bytes);
    ASSERT_NE(file, nullptr) << c.what;
    // Larger than the biggest size passed, 2000, so each case states a size the buffer really has.
    char buffer[2048];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_FALSE(file->ReadString(buffer, c.size)) << c.what;
    EXPECT_EQ(buffer[0], '#') << c.what;  // nothing stored
    GetCTGFileManager()->ReleaseFile(file);
  }
}

// Opened with `writable` set, to show that the refusal comes from the file object and not from the
// open mode.
TEST_F(CTGFileTest, WritingNeverHappens) {
  CTGFileWriter writer;
  writer.Integer(7);
  CTGFile* file = Open(writer, true);
  ASSERT_NE(file, nullptr);
  unsigned char byte = 1;
  EXPECT_EQ(file->Write(&byte, 1), 0);
  EXPECT_FALSE(file->WriteBytes(&byte, 1));
  EXPECT_FALSE(file->WriteByte(1));
  EXPECT_FALSE(file->WriteInteger(1));
  EXPECT_FALSE(file->WriteFloat(1.0f));
  EXPECT_FALSE(file->WriteString("x"));
  EXPECT_FALSE(file->IsWritable());
  EXPECT_FALSE(file->SetSize(0));
  EXPECT_FALSE(file->Flush());
  EXPECT_TRUE(file->FlushCache());
  int value = 0;
  // The refused writes moved neither the position nor the data: the first integer is still read
  // whole.
  EXPECT_TRUE(file->ReadInteger(&value));
  EXPECT_EQ(value, 7);
  GetCTGFileManager()->ReleaseFile(file);
}

TEST_F(CTGFileTest, MissingFilesGiveNullAndFalse) {
  m_disc.Write("data/there.bin", {1});
  CTGFileManager* manager = GetCTGFileManager();
  EXPECT_EQ(manager->OpenFile("data/missing.bin", false), nullptr);
  EXPECT_FALSE(manager->FileExists("data/missing.bin"));
  // The name differs in case from the one written, so this lookup must ignore case.
  EXPECT_TRUE(manager->FileExists("DATA/THERE.BIN"));
  EXPECT_TRUE(manager->CreateFile("data/new.bin"));
  EXPECT_TRUE(manager->DeleteFile("data/there.bin"));
  // DeleteFile returned true but removed nothing, so the file still opens.
  EXPECT_TRUE(manager->FileExists("data/there.bin"));
  // A file without a handle reads nothing.
  CTGFileImpl none("none", nullptr);
  // With a null handle, Read returns 0 before touching the buffer, and ReadByte turns that 0 into
  // false.
  unsigned char byte = 0;
  EXPECT_EQ(none.Read(&byte, 1), 0);
  EXPECT_EQ(none.Tell(), 0);
  EXPECT_EQ(none.GetSize(), 0);
  EXPECT_FALSE(none.ReadByte(&byte));
}

}  // namespace
