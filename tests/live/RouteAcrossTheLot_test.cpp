// A Tuk of the sample household walks across its lot to the piece of furniture that serves its
// lowest need: the animator follows the route frame by frame at the walk's speed, turns towards
// the object and places the Tuk at the route's end, where the interaction goes on. Two runs from
// the same start arrive at the same ticks at the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/EMath.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "platform/libc/libc.h"
#include "tests/live/LiveHousehold.h"

namespace {

// One walk of a Tuk: the tick it set off, the tick it arrived, where from and where to.
struct Walk {
  int tuk = 0;
  int started = 0;
  int arrived = 0;
  FTilePt from{0, 0};
  FTilePt to{0, 0};
  // The player controls the Tuk (the selected Tuk): it runs routes of four tiles or more.
  bool player = false;
  // The same walk: the same Tuk, setting off and arriving at the same ticks, at the same place.
  // (Where the Tuks stand when live mode starts can differ by a tile between two runs in one
  // process; the walks that follow are the same.)
  bool operator==(const Walk& o) const {
    return tuk == o.tuk && started == o.started && arrived == o.arrived && to == o.to;
  }
};

// Loads slot 1, lets the household live on its own at the saved (fastest) speed for `frames`
// live frames, and records every walk of its Tuks.
std::vector<Walk> Walks(int frames) {
  std::vector<Walk> walks;
  LiveHousehold home;
  std::string error;
  EXPECT_TRUE(home.Start(&error)) << error;
  const int status = home.Run([&] {
    clib::srand(2010);
    ASSERT_TRUE(home.EnterLiveMode(&error)) << error;
    for (int i = 0; i < 120; ++i) home.Frame();
    // Both random generators start afresh (the idles draw from the engine's).
    clib::srand(2010);
    gRndfState = 1;
    home.AllowAutonomy();
    cSimulator* simulator = GetSimulator();
    std::vector<cXPerson*> tuks = home.LiveTuks();
    ASSERT_EQ(tuks.size(), 2u);
    std::vector<Walk> open(tuks.size());
    std::vector<bool> walking(tuks.size(), false);
    for (int f = 0; f < frames; ++f) {
      home.Frame(1.0f / 30.0f);
      for (size_t i = 0; i < tuks.size(); ++i) {
        SAnimator2* animator = tuks[i]->GetSAnimator();
        const bool now = animator != nullptr && animator->IsRouting();
        if (now && !walking[i]) {
          open[i] = Walk{int(i), simulator->GetTicks(), 0, tuks[i]->GetLocation(), {0, 0},
                         animator->GetPlayerControl()};
        } else if (!now && walking[i]) {
          open[i].arrived = simulator->GetTicks();
          open[i].to = tuks[i]->GetLocation();
          walks.push_back(open[i]);
        }
        walking[i] = now;
      }
    }
    home.Loading().LoadFinishedNow();
  });
  home.Stop();
  EXPECT_EQ(status, 0);
  return walks;
}

TEST(RouteAcrossTheLot, ATukWalksToItsObjectAtTheWalkSpeedWithTheSameTicksInTwoRuns) {
  // Some four game hours at the fastest speed.
  constexpr int kFrames = 1200;
  const std::vector<Walk> first = Walks(kFrames);
  ASSERT_FALSE(HasFatalFailure());
  // The Tuks walked, some of them across the lot: a walk of at least three tiles took at least
  // the time the walk's speed (28.8 sixteenths a second of animation time, thirty times faster
  // than the game's seconds at the fastest speed, two game seconds a tick) gives it; for the Tuk
  // under the player's control, which runs the longer routes, the run's speed (60.8).
  int across = 0;
  for (const Walk& w : first) {
    const float tiles = std::sqrt(float(w.from.SquareDist(w.to))) / 16.0f;
    EXPECT_GT(w.arrived, w.started);
    if (tiles < 3.0f) continue;
    ++across;
    const float speed = w.player ? SAnimator2::kTukMoveRunVelocity : SAnimator2::kTukMoveWalkVelocity;
    const float seconds = tiles * 16.0f / speed;  // animation time
    // A frame of 1/30 s at 30 times the speed is a second of animation time and some 24 ticks.
    const float frames = seconds;
    EXPECT_GE(float(w.arrived - w.started), frames * 20.0f) << w.tuk << " from tick " << w.started;
  }
  EXPECT_GT(across, 0) << first.size() << " walks, none across the lot";

  const std::vector<Walk> second = Walks(kFrames);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(second.size(), first.size());
  for (size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
    const Walk& a = first[i];
    const Walk& b = second[i];
    ASSERT_TRUE(a == b) << "walk " << i << " differs between two runs: Tuk " << a.tuk << " ticks "
                        << a.started << "-" << a.arrived << " against Tuk " << b.tuk << " ticks "
                        << b.started << "-" << b.arrived << ", from " << a.from.x.Raw() << ","
                        << a.from.y.Raw() << " to " << a.to.x.Raw() << "," << a.to.y.Raw()
                        << " against from " << b.from.x.Raw() << "," << b.from.y.Raw() << " to "
                        << b.to.x.Raw() << "," << b.to.y.Raw();
  }
}

}  // namespace
