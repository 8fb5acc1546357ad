// Movie frames: Y'CbCr planes made here from known colours come out of the texture-environment
// stages as those colours (measured in the frame buffer); the frame sits where it is asked to; the
// state is put back; the drive states that stop and restart the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/ETexture.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcTestSupport.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/GXHost.h"

namespace {

struct MovieRgb {
  int r, g, b;
};

uint8_t MovieClampByte(double v) {
  const long n = std::lround(v);
  return uint8_t(n < 0 ? 0 : (n > 255 ? 255 : n));
}

// A frame of vertical bars, 16 pixels wide each, 16 pixels high, in full-range Y'CbCr.
struct MovieBarsFrame {
  static constexpr int kBarWidth = 16;
  static constexpr int kHeight = 16;
  int width = 0;
  std::vector<uint8_t> y, cb, cr;
  explicit MovieBarsFrame(const std::vector<MovieRgb>& bars) {
    width = kBarWidth * int(bars.size());
    y.resize(size_t(width) * kHeight);
    cb.resize(size_t(width / 2) * (kHeight / 2));
    cr.resize(cb.size());
    for (int row = 0; row < kHeight; ++row)
      for (int x = 0; x < width; ++x) {
        const MovieRgb& c = bars[size_t(x / kBarWidth)];
        y[size_t(row) * width + x] = MovieClampByte(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
        if ((row & 1) == 0 && (x & 1) == 0) {
          const size_t i = size_t(row / 2) * (width / 2) + size_t(x / 2);
          cb[i] = MovieClampByte(128.0 - 0.168736 * c.r - 0.331264 * c.g + 0.5 * c.b);
          cr[i] = MovieClampByte(128.0 + 0.5 * c.r - 0.418688 * c.g - 0.081312 * c.b);
        }
      }
  }
};

// The frame buffer keeps 6 bits a channel: the value it holds for v, and one of its steps.
int MovieEfbLevel(int v) { return (v >> 2) << 2 | v >> 6; }
constexpr int kMovieEfbStep = 4;

class NgcMovieFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
  }
  void TearDown() override {
    GXHostRecordCalls(false);
    GXHostClearRecordedCalls();
  }
};

TEST_F(NgcMovieFrameTest, KnownColoursComeOutOfTheStagesWithinOneStep) {
  const std::vector<MovieRgb> bars = {{255, 0, 0}, {0, 255, 0},     {0, 0, 255},    {255, 255, 255},
                                      {0, 0, 0},   {128, 128, 128}, {200, 120, 40}, {30, 160, 210}};
  const MovieBarsFrame frame(bars);
  _ngcRenderer.DrawYCbCrFrame(frame.y.data(), frame.cb.data(), frame.cr.data(), frame.width,
                              MovieBarsFrame::kHeight, 24, 40);
  GXDrawDone();
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < bars.size(); ++i) {
    SCOPED_TRACE(i);
    const int x = 24 + int(i) * MovieBarsFrame::kBarWidth + MovieBarsFrame::kBarWidth / 2;
    ASSERT_TRUE(GXHostReadEfb(x, 48, 1, 1, rgb));
    EXPECT_NEAR(rgb[0], MovieEfbLevel(bars[i].r), kMovieEfbStep);
    EXPECT_NEAR(rgb[1], MovieEfbLevel(bars[i].g), kMovieEfbStep);
    EXPECT_NEAR(rgb[2], MovieEfbLevel(bars[i].b), kMovieEfbStep);
  }
  // Outside the frame nothing is drawn.
  ASSERT_TRUE(GXHostReadEfb(23, 48, 1, 1, rgb));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 0}));
  ASSERT_TRUE(GXHostReadEfb(24, 39, 1, 1, rgb));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 0}));
}

// A texture that notes the maps it is selected at and its unlocks (u) and locks (l).
class MovieCountingTexture : public ETexture {
 public:
  void Select(int map) override { selected.push_back(map); }
  bool Lock() override {
    locks += 'l';
    return true;
  }
  void Unlock() override { locks += 'u'; }
  void UpdateBegin(ETextureUpdateType) override {}
  void UpdateEnd() override {}
  std::vector<int> selected;
  std::string locks;
};

// The state calls of a recording, one send each: a stage's five calls and the vertex
// descriptors' clear and declarations count as one send of their group. Calls whose values the
// recorder does not show (matrices, pointers) are left out; calls of one kind that address a stage,
// channel, coordinate or register are told apart by that first argument.
struct MovieStateSend {
  std::string key, text;
};

std::vector<MovieStateSend> MovieStateSends(const std::vector<std::string>& calls) {
  static const char* const kIndexed[] = {
      "GXSetTevSwapMode",  "GXSetChanCtrl",     "GXSetTexCoordGen2",
      "GXSetTevKColorSel", "GXSetTevKAlphaSel", "GXSetTevKColor",
      "GXSetTevColorS10",  "GXSetChanAmbColor", "GXSetChanMatColor"};
  std::vector<MovieStateSend> out;
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::string& c = calls[i];
    if (c.rfind("GXSet", 0) != 0 && c.rfind("GXLoad", 0) != 0 && c != "GXClearVtxDesc()") continue;
    if (c.find("mtx") != std::string::npos || c.find("ptr") != std::string::npos) continue;
    const std::string name = c.substr(0, c.find('('));
    const std::string first = c.substr(name.size() + 1, c.find_first_of(",)") - name.size() - 1);
    if (name == "GXSetTevOrder") {
      std::string block = c;
      for (size_t j = 1; j < 5 && i + 1 < calls.size(); ++j) block += " " + calls[++i];
      out.push_back({"stage " + first, block});
    } else if (name == "GXClearVtxDesc") {
      std::string block = c;
      while (i + 1 < calls.size() && calls[i + 1].rfind("GXSetVtxDesc", 0) == 0)
        block += " " + calls[++i];
      out.push_back({"vertex descriptors", block});
    } else {
      bool indexed = false;
      for (const char* k : kIndexed) indexed |= name == k;
      out.push_back({indexed ? name + " " + first : name, c});
    }
  }
  return out;
}

// A frame goes through the render state cache: from a GPU that holds all the cache holds, the
// frame and the next apply send no state that the GPU already has, and afterwards the GPU holds
// what the cache holds (a full send of the cache changes nothing), with alpha updates and one
// colour channel. The requested viewport and drawing matrix are back; the textures of stages 0
// and 1 are unlocked while the planes draw, then selected again at their stages and locked.
TEST_F(NgcMovieFrameTest, FrameSendsItsStateOnceThroughTheCacheAndLeavesTheGpuAsTheCacheHolds) {
  _ngcRenderer.SetViewport(10.0f, 20.0f, 300.0f, 200.0f);
  MovieCountingTexture first, second;
  _ngcRenderer.SetTexture(&first, 0);
  _ngcRenderer.SetTexture(&second, 1);
  // Binding locked them: only what the frame does counts.
  for (MovieCountingTexture* t : {&first, &second}) {
    t->selected.clear();
    t->locks.clear();
  }
  ENgcRenderStateCache& cache = _ngcRenderer.GetStateCache();
  const MovieBarsFrame frame({{10, 20, 30}});
  const auto calls = ngctest::Recorded([&] {
    cache.Invalidate();
    _ngcRenderer.ApplyRenderStates();
    _ngcRenderer.DrawYCbCrFrame(frame.y.data(), frame.cb.data(), frame.cr.data(), frame.width,
                                MovieBarsFrame::kHeight, 0, 0);
    _ngcRenderer.ApplyRenderStates();
  });
  std::map<std::string, std::string> held;
  for (const MovieStateSend& send : MovieStateSends(calls)) {
    auto it = held.find(send.key);
    EXPECT_TRUE(it == held.end() || it->second != send.text) << "sent again: " << send.text;
    held[send.key] = send.text;
  }
  const auto full = ngctest::Recorded([&] {
    cache.Invalidate();
    _ngcRenderer.ApplyRenderStates();
  });
  for (const MovieStateSend& send : MovieStateSends(full)) {
    SCOPED_TRACE(send.key);
    EXPECT_EQ(held[send.key], send.text);
  }
  EXPECT_EQ(held["GXSetViewport"], "GXSetViewport(10, 20, 300, 200, 0, 1)");
  EXPECT_EQ(held["GXSetCurrentMtx"], "GXSetCurrentMtx(12)");
  EXPECT_EQ(held["GXSetNumTexGens"], "GXSetNumTexGens(1)");
  EXPECT_EQ(held["GXSetAlphaUpdate"], "GXSetAlphaUpdate(1)");
  EXPECT_TRUE(_ngcRenderer.IsStagesModified());
  EXPECT_EQ(first.selected, std::vector<int>{0});
  EXPECT_EQ(second.selected, std::vector<int>{1});
  EXPECT_EQ(first.locks, "ul");
  EXPECT_EQ(second.locks, "ul");
  _ngcRenderer.SetTexture(nullptr, 0);
  _ngcRenderer.SetTexture(nullptr, 1);
}

// The drive states through the movie-frame entry: no disc, cover open, wrong disc and retry stop
// the drawing; idle and pausing keep what was; any other state lets it go on.
TEST_F(NgcMovieFrameTest, DriveStatesStopAndRestartTheFrames) {
  DVDHostReset();
  struct Step {
    int32_t status;
    bool paused;
  };
  const Step steps[] = {{DVD_STATE_END, false},
                        {DVD_STATE_COVER_OPEN, true},
                        {DVD_STATE_END, true},
                        {DVD_STATE_PAUSING, true},
                        {DVD_STATE_BUSY, false},
                        {DVD_STATE_NO_DISK, true},
                        {DVD_STATE_COVER_CLOSED, false},
                        {DVD_STATE_WRONG_DISK, true},
                        {DVD_STATE_MOTOR_STOPPED, false},
                        {DVD_STATE_RETRY, true},
                        {DVD_STATE_CANCELED, false}};
  EDLEntry entry[2] = {};
  entry[0].m_op = uint8_t(EDLOp::MovieFrame);
  entry[1].m_op = uint8_t(EDLOp::End);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.status);
    DVDHostSetDriveStatus(step.status);
    _ngcRenderer.Execute(entry);
    EXPECT_EQ(ENgcRenderer::IsMovieFramePaused(), step.paused);
  }
  DVDHostReset();
  _ngcRenderer.Execute(entry);
}

}  // namespace
