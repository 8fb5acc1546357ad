/*
 * Checks the exact text that debug files emit, by catching it in a string through the host sink.
 * The fixture sets the sink before each test and removes it afterwards; the tests make files
 * through the creator, take the text gathered after each step and compare it. Channel numbers run
 * on across the whole process, so expected markers are built from the file's own channel and not
 * from fixed numbers.
 */
#include "base/file/ETaskivoFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TaskivoFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ETaskivoFile::SetHostSink(Capture, &m_text); }
  // The sink is static and outlives the fixture; left set, later output would be appended to a
  // destroyed string.
  void TearDown() override { ETaskivoFile::SetHostSink(nullptr, nullptr); }
  static void Capture(const char* text, uint32_t length, void* context) {
    static_cast<std::string*>(context)->append(text, length);
  }
  ETaskivoFile* Make(const char* path) {
    return static_cast<ETaskivoFile*>(
        ETaskivoFile::Creator(nullptr, path, "w", EFile::kDeviceAny, EFile::kAccessAny, 0, 0));
  }
  // Swapping empties m_text, so each call returns only what was emitted since the last one.
  std::string Take() {
    std::string t;
    t.swap(m_text);
    return t;
  }
  std::string m_text;
};

TEST_F(TaskivoFileTest, ReadModeMakesNoChannel) {
  EXPECT_EQ(nullptr, ETaskivoFile::Creator(nullptr, "x.txt", "r", EFile::kDeviceAny,
                                           EFile::kAccessAny, 0, 0));
  EXPECT_EQ("", Take());
}

TEST_F(TaskivoFileTest, OpeningNumbersChannelsAndPrefixesRelativePaths) {
  // Tests run earlier in the same process may have made channels, so the close-all marker is
  // demanded only while the counter is untouched.
  const bool first = ETaskivoFile::m_channelCounter == 1;
  const struct {
    const char* path;
    std::string shown;
  } cases[] = {
      {"log.txt", "R:/output/disks/wii/log.txt"},
      {"sub/log.txt", "R:/output/disks/wii/sub/log.txt"},
      {"/abs/log.txt", "/abs/log.txt"},
      {"\\abs\\log.txt", "\\abs\\log.txt"},
      {"c:log.txt", "c:log.txt"},
  };
  std::string all;
  for (const auto& c : cases) {
    // Read before Make, because the creator hands out this value and then raises it.
    const int channel = ETaskivoFile::m_channelCounter;
    ETaskivoFile* file = Make(c.path);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(channel, file->GetChannel());
    const std::string text = Take();
    all += text;
    const std::string open = "\n<~{" + std::to_string(channel) + "|open|" + c.shown + "}~{}~>\n";
    ASSERT_GE(text.size(), open.size());
    // Compared from the back, since the close-all marker may stand in front of the first file's
    // opening text.
    EXPECT_EQ(open, text.substr(text.size() - open.size()));
    file->Destroy();
  }
  // The marker that closes every channel of an earlier session comes once, before the first channel
  // (the search for a second one starts past the whole first marker, whose own text names it).
  const std::string closeAll = "<~{all|closeall}~{}~>\n";
  const size_t marker = all.find(closeAll);
  if (first) {
    EXPECT_EQ(0u, marker);
  }
  const size_t afterMarker = marker == std::string::npos ? 0 : marker + closeAll.size();
  EXPECT_EQ(std::string::npos, all.find("closeall", afterMarker));
}

TEST_F(TaskivoFileTest, WritesAreWrappedLineByLine) {
  ETaskivoFile* file = Make("out.txt");
  const std::string c = std::to_string(file->GetChannel());
  Take();
  const struct {
    std::string written;
    std::string emitted;
  } steps[] = {
      {"one\ntwo", "<~{" + c + "}~{one\n}~>\n<~{" + c + "}~{two"},
      {" more", " more"},  // the open line goes on without a new opening marker
      {"\n", "\n}~>\n"},
      {"a\nb\n", "<~{" + c + "}~{a\n}~>\n<~{" + c + "}~{b\n}~>\n"},
      {"100% %s %d\n", "<~{" + c + "}~{100% %s %d\n}~>\n"},  // text is never a format
  };
  // The steps share one file and depend on their order: "two" leaves the line open, " more"
  // continues it and the lone newline closes it.
  for (const auto& s : steps) {
    EXPECT_EQ(s.written.size(), file->Write(s.written.data(), s.written.size()));
    EXPECT_EQ(s.emitted, Take()) << s.written;
  }
  file->Destroy();
}

TEST_F(TaskivoFileTest, LongLinesAreBroken) {
  ETaskivoFile* file = Make("out.txt");
  const std::string c = std::to_string(file->GetChannel());
  Take();
  // With its newline the line is 1501 long: 1000 characters go out first, then 501, which fit, so
  // the message appears once.
  const std::string line = std::string(1500, 'x') + "\n";
  EXPECT_EQ(line.size(), file->Write(line.data(), line.size()));
  const std::string expected =
      "Single line output to a Taskivo file is longer than the 1000 buffer. It is 1501 in length. "
      "Breaking the "
      "line.<~{" +
      c + "}~{" + std::string(1000, 'x') + "}~>\n<~{" + c + "}~{" + std::string(500, 'x') +
      "\n}~>\n";
  EXPECT_EQ(expected, Take());
  file->Destroy();
}

TEST_F(TaskivoFileTest, ReadingSeekingAndTellingAreRefused) {
  ETaskivoFile* file = Make("out.txt");
  Take();
  // Left uninitialised, as Read returns 0 without touching it.
  char buffer[4];
  EXPECT_EQ(0ul, file->Read(buffer, 4));
  EXPECT_EQ("Attempting to read from a TaskivoFile.  This is not possible", Take());
  EXPECT_EQ(0u, file->Seek(10, EFile::kSeekStart));
  EXPECT_EQ("Attempting to seek within a TaskivoFile.  This is not possible", Take());
  EXPECT_EQ(0u, file->Tell());
  EXPECT_EQ("Attempting to tell the position within a TaskivoFile.  This is not possible", Take());
  EXPECT_TRUE(file->Flush());
  EXPECT_EQ(0, file->GetLastError());
  EXPECT_EQ(nullptr, file->GetSystemHandle());
  file->Destroy();
}

}  // namespace
