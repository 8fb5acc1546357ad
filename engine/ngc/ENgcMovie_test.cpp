#include "engine/ngc/ENgcMovie.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/EDL.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/ENgcAudio.h"
#include "engine/ngc/ENgcRenderer.h"
#include "platform/ax/AXHost.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSTestSupport.h"
#include "platform/sc/SCHost.h"
#include "platform/vi/VIHost.h"
#include "platform/vi/vi.h"
#include "tools/movie/MovieWriter.h"

namespace {

constexpr uint32_t kMovieAt = 64;

// A movie archive: 64 bytes of something else, then the movie.
class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AXHostReset();
    SCHostReset();
    // No graphics object: a load without a render mode does not set the real display up, and the
    // standard 640 x 480 mode places the picture.
    m_savedGfx = _pGfx;
    _pGfx = nullptr;
    gAudioEnabled = 1;
    bPausedDueToDiskError = false;
    gIsSoundPaused = false;
  }
  void TearDown() override {
    AXHostReset();
    VIHostReset();
    gIsSoundPaused = false;
    _pGfx = m_savedGfx;
  }
  void WriteArchive(const std::vector<uint8_t>& movie) {
    std::vector<uint8_t> bytes(kMovieAt, 0x44);
    bytes.insert(bytes.end(), movie.begin(), movie.end());
    m_disc.Write("data/movies.arc", bytes);
  }

  // An archive whose movie is one frame of 608 x 448, 16 pixels inside the standard mode each way.
  void WriteSmallMovieArchive() {
    MovieFile m;
    m.width = 608;
    m.height = 448;
    m.frames.push_back(MakeMovieFrame(608, 448, 0));
    WriteArchive(WriteMovie(m));
  }

  DVDTestDisc m_disc;
  EGraphics* m_savedGfx = nullptr;
};

template <typename F>
int MovieRun(F body) {
  static F* s_body;
  s_body = &body;
  return ostest::RunBody(
      [] {
        VIInit();
        (*s_body)();
        _ngcAudio.Shutdown();
      },
      OSSecondsToTicks(20));
}

// 30 frames at 30 per second with mono sound whose level gives the frame: 1000 (k + 1).
MovieFile CountingMovie() {
  MovieFile m;
  m.width = 64;
  m.height = 32;
  m.frameRate = 30.0f;
  m.channels = 1;
  m.frequency = 32000;
  for (uint32_t k = 0; k < 30; ++k) {
    m.frames.push_back(MakeMovieFrame(64, 32, k));
    const uint32_t from = k * 32000 / 30;
    const uint32_t to = (k + 1) * 32000 / 30;
    m.audio.insert(m.audio.end(), to - from, static_cast<int16_t>(1000 * (k + 1)));
  }
  return m;
}

TEST_F(MoviePlayerTest, FramesFollowTheClockAndTheSoundStaysInStep) {
  const MovieFile m = CountingMovie();
  WriteArchive(WriteMovie(m));
  std::vector<int> shown;
  bool loaded = false, finishedAtEnd = false, finishedBefore = true;
  std::vector<int16_t> out;
  ASSERT_EQ(MovieRun([&] {
              ENgcMovie movie;
              loaded = movie.Load(nullptr, kMovieAt, 0, 0);
              if (!loaded) return;
              AXHostSetCapture(true);
              movie.Start(-1, -1);
              finishedBefore = movie.IsFinished();
              for (int n = 0; n < 64; ++n) {
                movie.GetNextFrame();
                shown.push_back(movie.GetLastFrame());
                VIWaitForRetrace();
              }
              finishedAtEnd = movie.IsFinished();
              out = AXHostTakeCapture();
              movie.Stop();
            }),
            0);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(finishedBefore);
  EXPECT_TRUE(finishedAtEnd);
  // Before the n-th retrace after the start, frame floor(n / 2) is on the screen.
  for (int n = 0; n < 60; ++n) EXPECT_EQ(shown[n], n / 2) << n;
  EXPECT_EQ(shown[63], 29);  // played out: the last frame stays
  // The sound from the first audio frame after the start, sample for sample: the frame on the
  // screen at time t and the sound at time t carry the same number.
  ASSERT_GE(out.size() / 2, m.audio.size());
  for (size_t i = 0; i < m.audio.size(); ++i) {
    ASSERT_EQ(out[2 * i], m.audio[i]) << i;
    ASSERT_EQ(out[2 * i + 1], m.audio[i]) << i;
  }
}

TEST_F(MoviePlayerTest, PauseSoundSilencesTheMovieWithoutLosingStep) {
  const MovieFile m = CountingMovie();
  WriteArchive(WriteMovie(m));
  bool first = true, second = false;
  std::vector<int16_t> out;
  MovieRun([&] {
    ENgcMovie movie;
    ASSERT_TRUE(movie.Load(nullptr, kMovieAt, 0, 0));
    AXHostSetCapture(true);
    movie.Start(-1, -1);
    for (int n = 0; n < 10; ++n) {
      movie.GetNextFrame();
      VIWaitForRetrace();
    }
    first = ENgcMovie::PauseSound(true);
    second = ENgcMovie::PauseSound(true);
    for (int n = 0; n < 10; ++n) {
      movie.GetNextFrame();
      VIWaitForRetrace();
    }
    ENgcMovie::PauseSound(false);
    for (int n = 0; n < 10; ++n) {
      movie.GetNextFrame();
      VIWaitForRetrace();
    }
    out = AXHostTakeCapture();
    movie.Stop();
  });
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  // 10 retraces of 533.33 samples each: sound, silence, then sound at the level of its time.
  EXPECT_EQ(out[2 * 100], m.audio[100]);
  EXPECT_EQ(out[2 * 8000], 0);
  EXPECT_EQ(out[2 * 12000], m.audio[12000]);
}

TEST_F(MoviePlayerTest, CoverOpenPausesThePictureAndClosingResumesIt) {
  WriteArchive(WriteMovie(CountingMovie()));
  bool drawn = true, finished = true;
  int before = -1, after = -1;
  MovieRun([&] {
    ENgcMovie movie;
    ASSERT_TRUE(movie.Load(nullptr, kMovieAt, 0, 0));
    movie.Start(-1, -1);
    for (int n = 0; n < 10; ++n) {
      movie.GetNextFrame();
      VIWaitForRetrace();
    }
    before = movie.GetLastFrame();
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    drawn = movie.GetNextFrame();
    for (int n = 0; n < 20; ++n) VIWaitForRetrace();
    finished = movie.IsFinished();
    // The drive reports the cover closed (any status but idle, waiting or pausing): play on. The
    // reads wait until the drive is idle again, 5 ms later.
    DVDHostSetDriveStatus(DVD_STATE_COVER_CLOSED);
    DVDHostScheduleDriveStatus(OSGetTime() + OSMillisecondsToTicks(5), DVD_STATE_END);
    movie.GetNextFrame();
    VIWaitForRetrace();
    movie.GetNextFrame();
    after = movie.GetLastFrame();
    movie.Stop();
  });
  EXPECT_EQ(before, 4);
  EXPECT_FALSE(drawn);
  EXPECT_FALSE(finished);
  EXPECT_EQ(after, 5);  // the picture held while the cover was open
}

// Through the renderer's movie-frame entry: the frame due is drawn between the entry's set-up and
// put-back; with the cover open the entry draws nothing and the player's playback pauses too (the
// entry stops before the movie would look at the drive), then both go on where they stopped.
TEST_F(MoviePlayerTest, MovieFrameEntryDrawsAndPausesThePlayerWithTheDisc) {
  WriteArchive(WriteMovie(CountingMovie()));
  int before = -1, after = -1;
  int32_t stateWhileOpen = -1, stateAfter = -1;
  std::vector<uint8_t> centre;
  MovieRun([&] {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    ENgcMovie movie;
    ASSERT_TRUE(movie.Load(nullptr, kMovieAt, 0, 0));
    movie.Start(-1, -1);
    EDLEntry entry[2] = {};
    entry[0].m_op = uint8_t(EDLOp::MovieFrame);
    EDLEntry::SetWord(entry, 1, reinterpret_cast<uintptr_t>(&movie));
    entry[1].m_op = uint8_t(EDLOp::End);
    for (int n = 0; n < 10; ++n) {
      _ngcRenderer.Execute(entry);
      VIWaitForRetrace();
    }
    before = movie.GetLastFrame();
    GXDrawDone();
    GXHostReadEfb(int(movie.GetDrawX()) + 32, int(movie.GetDrawY()) + 16, 1, 1, centre);
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    _ngcRenderer.Execute(entry);
    stateWhileOpen = movie.PlayerGetState();
    for (int n = 0; n < 20; ++n) VIWaitForRetrace();
    DVDHostSetDriveStatus(DVD_STATE_COVER_CLOSED);
    DVDHostScheduleDriveStatus(OSGetTime() + OSMillisecondsToTicks(5), DVD_STATE_END);
    _ngcRenderer.Execute(entry);
    VIWaitForRetrace();
    _ngcRenderer.Execute(entry);
    after = movie.GetLastFrame();
    stateAfter = movie.PlayerGetState();
    movie.Stop();
  });
  EXPECT_EQ(before, 4);
  ASSERT_EQ(centre.size(), 3u);
  EXPECT_GT(int(centre[0]) + centre[1] + centre[2], 0) << "the frame reached the frame buffer";
  EXPECT_EQ(stateWhileOpen, 4);  // paused with the disc
  EXPECT_EQ(stateAfter, 2);
  EXPECT_EQ(after, 5);
}

TEST_F(MoviePlayerTest, CentresThePicture) {
  WriteSmallMovieArchive();
  uint32_t x = 0, y = 0;
  MovieRun([&] {
    ENgcMovie movie;
    ASSERT_TRUE(movie.Load(nullptr, kMovieAt, 0, 0));
    movie.Start(-1, -1);
    x = movie.GetDrawX();
    y = movie.GetDrawY();
    movie.Stop();
  });
  EXPECT_EQ(x, 16u);
  EXPECT_EQ(y, 16u);
}

// A graphics object that only counts how often it is asked to set the display up.
class DisplaySetUpCounter : public TestGraphics {
 public:
  bool Init() override {
    ++m_inits;
    return true;
  }
  int m_inits = 0;
};

// Before the display is set up the renderer has no render mode: the load asks the graphics object
// to set it up, once per load, and asks for the mode again; when the display still has none, the
// standard 640 x 480 mode places the picture. Without a graphics object the load still places it.
TEST_F(MoviePlayerTest, WithoutARenderModeTheGraphicsObjectSetsTheDisplayUp) {
  WriteSmallMovieArchive();
  ASSERT_EQ(_ngcRenderer.GetRenderMode(), nullptr);
  int inits = 0;
  uint32_t x = 0, y = 0, bareX = 0, bareY = 0;
  MovieRun([&] {
    {
      DisplaySetUpCounter graphics;
      _pGfx = &graphics;
      ENgcMovie movie;
      ASSERT_TRUE(movie.Load(nullptr, kMovieAt, 0, 0));
      inits = graphics.m_inits;
      x = movie.GetDrawX();
      y = movie.GetDrawY();
      _pGfx = nullptr;
    }
    ENgcMovie movie;
    ASSERT_TRUE(movie.Load(nullptr, kMovieAt, 0, 0));
    bareX = movie.GetDrawX();
    bareY = movie.GetDrawY();
  });
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(x, 16u);
  EXPECT_EQ(y, 16u);
  EXPECT_EQ(bareX, 16u);
  EXPECT_EQ(bareY, 16u);
}

TEST_F(MoviePlayerTest, DamagedMoviesDoNotLoad) {
  const std::vector<uint8_t> good = WriteMovie(CountingMovie());
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    size_t cut;
  };
  for (Case k : {Case{"version 0x00010000", 6, 0x00, 0}, Case{"magic", 0, 'X', 0},
                 Case{"component type", 64 + 4, 5, 0}, Case{"width", 64 + 20 + 2, 0x7F, 0},
                 Case{"largest frame", 8, 0x7F, 0}, Case{"first frame offset", 40, 0x7F, 0},
                 Case{"cut short", 0, 'T', good.size() / 2}}) {
    SCOPED_TRACE(k.what);
    std::vector<uint8_t> bad = good;
    bad[k.at] = k.value;
    if (k.cut != 0) bad.resize(k.cut);
    WriteArchive(bad);
    bool loaded = true;
    MovieRun([&] {
      ENgcMovie movie;
      loaded = movie.Load(nullptr, kMovieAt, 0, 0);
      EXPECT_TRUE(movie.IsFinished());
    });
    EXPECT_FALSE(loaded);
  }
  // A movie whose frame sizes lie: it loads, then stops drawing instead of reading past its data.
  std::vector<uint8_t> lying = good;
  const uint32_t first = 64 + 64 + 128;  // header, components, offset table
  lying[first + 0] = 0x7F;               // the next frame's size
  WriteArchive(lying);
  int drawnFrames = 0;
  MovieRun([&] {
    ENgcMovie movie;
    if (!movie.Load(nullptr, kMovieAt, 0, 0)) return;
    movie.Start(-1, -1);
    for (int n = 0; n < 64; ++n) {
      drawnFrames += movie.GetNextFrame();
      VIWaitForRetrace();
    }
    movie.Stop();
  });
  EXPECT_LT(drawnFrames, 64);
}

// A movie without sound still gives the largest sound of a frame in its header, and the work
// buffer is sized from it: a field past a second of sound at the highest rate fails the open
// (0x40000001 x 4 bytes would wrap to 4 in 32 bits).
TEST_F(MoviePlayerTest, ASoundlessMovieWithAHugeSoundFieldDoesNotLoad) {
  MovieFile silent = CountingMovie();
  silent.channels = 0;
  silent.audio.clear();
  const std::vector<uint8_t> good = WriteMovie(silent);
  struct Case {
    uint32_t maxSamples;
    bool loads;
  };
  for (Case k : {Case{0, true}, Case{48000, true}, Case{48001, false}, Case{0x40000001, false},
                 Case{0xFFFFFFFF, false}}) {
    SCOPED_TRACE(k.maxSamples);
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[12 + i] = uint8_t(k.maxSamples >> (24 - 8 * i));
    WriteArchive(bytes);
    bool loaded = false, buffers = false;
    MovieRun([&] {
      ENgcMovie movie;
      loaded = movie.Load(nullptr, kMovieAt, 0, 0);
      if (loaded) {
        movie.Start(-1, -1);
        buffers = !movie.IsFinished();
        movie.Stop();
      }
    });
    EXPECT_EQ(loaded, k.loads);
    if (k.loads) {
      EXPECT_TRUE(buffers);
    }
  }
}

}  // namespace
