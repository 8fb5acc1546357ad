/*
 * Drives ERMovie with a fake graphics device in place of the real one. The fixture points _pGfx at
 * the fake, so the constructor's request ends in AllocMovie and hands out a FakeMovie, which
 * writes its calls as text into the test's MovieLog. A test then compares that log, and the number
 * of living movies, with what it expects. The last test goes through the movie manager and an
 * archive made for it, to check that position and length come from the index.
 */
#include "engine/resource/ERMovie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/EFile.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EMovie.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EMovieMan.h"
#include "engine/resource/ResourceTestSupport.h"

namespace {

// The count stands apart from the texts: a movie adds 1 when made and takes 1 off when deleted, so
// a leak shows as a number above 0 even if the calls look right.
struct MovieLog {
  std::vector<std::string> calls;
  int live = 0;
};

class FakeMovie : public EMovie {
 public:
  FakeMovie(MovieLog& log, bool opens) : m_log(log), m_opens(opens) { ++m_log.live; }
  ~FakeMovie() override { --m_log.live; }
  bool Load(EFile* file, unsigned int position, unsigned int length, unsigned int option) override {
    m_log.calls.push_back("load " + std::to_string(position) + " " + std::to_string(length) + " " +
                          std::to_string(option) + (file != nullptr ? " file" : " nofile"));
    return m_opens;
  }
  void Start(int a, int b) override {
    m_log.calls.push_back("start " + std::to_string(a) + " " + std::to_string(b));
  }
  void Stop() override { m_log.calls.push_back("stop"); }
  void Update() override { m_log.calls.push_back("update"); }
  bool IsFinished() override { return m_finished; }
  bool m_finished = false;

 private:
  MovieLog& m_log;
  bool m_opens;
};

class FakeGraphics : public EGraphics {
 public:
  EMovie* AllocMovie() override { return new FakeMovie(*m_log, m_opens); }
  void FreeMovie(EMovie* movie) override {
    m_log->calls.push_back("free");
    delete movie;
  }
  MovieLog* m_log = nullptr;
  bool m_opens = true;
};

// One device for the whole program: a graphics device is a global manager client, and destroying
// one shuts every global manager down (the file system among them).
FakeGraphics& Graphics() {
  // Kept by pointer and not deleted, so its destructor does not run at program exit either.
  static FakeGraphics* graphics = new FakeGraphics;
  return *graphics;
}

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = _pGfx;
    // The device outlives the test, so the log pointer and m_opens still hold the last test's
    // values until they are set here.
    Graphics().m_log = &m_log;
    Graphics().m_opens = true;
    _pGfx = &Graphics();
  }
  void TearDown() override { _pGfx = m_saved; }
  MovieLog m_log;
  EGraphics* m_saved = nullptr;
  DataResourceTestFiles m_files;
};

TEST_F(MovieTest, OpenedMovieReceivesTheCallsAndGoesBackToTheDevice) {
  EFile* file = m_files.Open(std::vector<uint8_t>(64, 0));
  {
    ERMovie movie(file, 100, 500, 3);
    ASSERT_NE(movie.GetMovie(), nullptr);
    EXPECT_FALSE(movie.IsFinished());
    movie.Start(1, 2);
    movie.Update();
    movie.Stop();
    static_cast<FakeMovie*>(movie.GetMovie())->m_finished = true;
    EXPECT_TRUE(movie.IsFinished());
    EXPECT_EQ(m_log.live, 1);
  }
  // The log is compared after the block because "free" is written when the destructor of `movie`
  // runs.
  EXPECT_EQ(m_log.calls, (std::vector<std::string>{"load 100 500 3 file", "start 1 2", "update",
                                                   "stop", "free"}));
  EXPECT_EQ(m_log.live, 0);
}

TEST_F(MovieTest, AMovieThatCannotOpenOrNoDeviceLeavesItFinished) {
  Graphics().m_opens = false;
  ERMovie failed(nullptr, 0, 10, 0);
  EXPECT_EQ(failed.GetMovie(), nullptr);
  EXPECT_EQ(m_log.live, 0);
  // Both entries come from the constructor, which destroys the movie whose Load returned false.
  EXPECT_EQ(m_log.calls, (std::vector<std::string>{"load 0 10 0 nofile", "free"}));
  EXPECT_TRUE(failed.IsFinished());
  failed.Start(0, 0);
  failed.Update();
  failed.Stop();
  // Still the two entries from above: Start, Update and Stop reached no movie.
  EXPECT_EQ(m_log.calls.size(), 2u);

  _pGfx = nullptr;
  ERMovie headless(nullptr, 0, 10, 0);
  EXPECT_EQ(headless.GetMovie(), nullptr);
  EXPECT_TRUE(headless.IsFinished());
}

TEST_F(MovieTest, MoviesOfTheArchiveCoverTheirStretchAndLeaveTheArchiveAtItsEnd) {
  m_files.AddType(
      "movies", {{"INTRO", std::vector<uint8_t>(1000, 1)}, {"OUTRO", std::vector<uint8_t>(40, 2)}});
  ASSERT_TRUE(m_files.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope movies(_movieman, "movies");
    EXPECT_TRUE(_movieman.IsStreamedArchive());
    uint32_t position = 0;
    uint32_t length = 0;
    ASSERT_TRUE(_movieman.LookupId(EResourceManager::CalcId("INTRO"), position, length));
    auto* intro = static_cast<ERMovie*>(_movieman.AddRef("INTRO", nullptr, 0));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->GetPosition(), position);
    EXPECT_EQ(intro->GetLength(), 1000u);
    EXPECT_EQ(intro->GetOption(), 0u);
    EXPECT_EQ(intro->GetFile(), _movieman.GetArchiveFile());
    EXPECT_EQ(m_log.calls[0], "load " + std::to_string(position) + " 1000 0 file");
    EXPECT_EQ(EResourceManager::CalcId("INTRO"), intro->GetResId());

    // Building one directly: no data is read and the file ends up after the movie.
    EFile* archive = _movieman.GetArchiveFile();
    archive->Seek(3, EFile::kSeekStart);
    EResource* direct = _movieman.AllocateAndLoadResource(archive, 40, 7);
    // 3 + 40 = 43. Neither ERMovie nor FakeMovie moves the file, so the step past the movie is the
    // manager's.
    EXPECT_EQ(archive->Tell(), 43u);
    EXPECT_EQ(static_cast<ERMovie*>(direct)->GetPosition(), 3u);
    direct->DelRef();

    _movieman.DelRef(intro, EResourceManager::kDelRefNormal);
    EXPECT_EQ(m_log.live, 0);
    _movieman.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
