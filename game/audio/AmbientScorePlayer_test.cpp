/*
 * Checks how a score player chooses, filters and times ambient sounds: the weighted draw, hour
 * ranges, weather and hearing limits, listener rooms, and the selection that Update makes while
 * the player is playing. A test registers a score by name with AddScore, loads it through
 * LoadedPlayer and then calls the player directly or through Start and Update. Draws are steered
 * by seeding first, time by sleeping inside an OS test body. The loaded player stays in m_player,
 * so a test that deletes it also clears that pointer.
 */
#include "game/audio/AmbientScorePlayer.h"

#include "engine/utility/TimeShims.h"
#include "game/audio/AmbientTestBits.h"
#include "platform/os/OSTestSupport.h"

namespace {

using ScoreTest = AmbientTest;

// The weights give running sums of 30 and 50, and a draw goes to the first sound whose sum is not
// below it. So 30 still takes the first sound, 31 and 50 take the second, and 51 exceeds the total
// and starts nothing.
TEST_F(ScoreTest, TheDrawChoosesByWeightAndTheBoundaryGoesToTheEarlierSound) {
  AddScore("weights", {Sound(1, 30), Sound(3, 20)});
  AmbientScorePlayer& player = LoadedPlayer("weights");
  ERAmbientScore& score = *player.GetAmbientScore();
  const std::vector<const ERAmbientSound*> list = {&score.m_sounds[0], &score.m_sounds[1]};
  const struct {
    unsigned int r;
    int chosen;  // -1: nothing
  } cases[] = {{0, 0}, {30, 0}, {31, 1}, {50, 1}, {51, -1}, {99, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    SeedFor(100, c.r);  // with nothing playing and a minimum of 0 the draw is below 100
    AmbientSoundPlayer* given = player.AddSoundBasedOnProbability(list, 50, false);
    if (c.chosen < 0) {
      EXPECT_EQ(given, nullptr);
      EXPECT_EQ(player.GetPlayingCount(), 0);
    } else {
      ASSERT_NE(given, nullptr);
      EXPECT_EQ(given->GetAmbientSound(), list[c.chosen]);
      EXPECT_EQ(player.GetPlayingCount(), 1);
    }
    // A sound left playing would spoil the next case, both its count and its draw range.
    player.KillAllAmbientSounds(false);
  }
  // Below the minimum, or with weights of 100 or more, the draw is below the sum: always a sound.
  for (unsigned int seed = 1; seed <= 200; ++seed) {
    SetSRandSeed(seed);
    EXPECT_NE(player.AddSoundBasedOnProbability(list, 50, true), nullptr) << seed;
    player.KillAllAmbientSounds(false);
  }
}

TEST_F(ScoreTest, HourRanges) {
  AddScore("hours", {Sound(1, 10)});
  AmbientScorePlayer& player = LoadedPlayer("hours");
  const struct {
    uint8_t first, last;
    float t;
    bool covered;
  } cases[] = {
      {22, 6, 23.5f, true},  {22, 6, 3.0f, true}, {22, 6, 12.0f, false}, {22, 6, 22.0f, true},
      {22, 6, 6.0f, false},  {8, 8, 0.0f, true},  {8, 8, 12.0f, true},   {8, 8, 23.99f, true},
      {8, 20, 20.0f, false}, {8, 20, 8.0f, true}, {8, 20, 19.99f, true}, {8, 20, 7.99f, false},
  };
  for (const auto& c : cases) {
    ERAmbientSound s = Sound(1, 10);
    s.bytes[5] = c.first;
    s.bytes[6] = c.last;
    player.SetTime(c.t);
    EXPECT_EQ(player.SoundRangeCoversCurTime(s), c.covered)
        << int(c.first) << "-" << int(c.last) << " at " << c.t;
  }
}

TEST_F(ScoreTest, WeatherKindsNeedTheirExactLevelAndFlagsRefuseRainAndStrongWind) {
  // The check is static and takes no weather argument, so this local manager reaches it through
  // shared state and has to outlive the calls.
  WeatherManager weather;
  // Kind 7 wants wind level 2 exactly and kind 11 rain level 2 exactly. For kind 2 the flags
  // decide: 0x10 refuses rain 1 but not wind 4, and 0x20 refuses wind 3 but not wind 2.
  const struct {
    uint8_t kind, flags;
    int wind, rain;
    bool allowed;
  } cases[] = {
      {7, 0, 2, 0, true},     {7, 0, 1, 0, false},   {7, 0, 3, 0, false},
      {7, 0x30, 2, 4, true},  // the flags do not count for the weather kinds
      {7, 0, 0, 0, false},    {11, 0, 0, 2, true},   {11, 0, 0, 3, false},
      {2, 0x10, 0, 1, false}, {2, 0x10, 4, 0, true}, {2, 0x20, 3, 0, false},
      {2, 0x20, 2, 4, true},  {2, 0, 4, 4, true},
  };
  for (const auto& c : cases) {
    weather.SetWindLevel(c.wind);
    weather.SetRainLevel(c.rain);
    EXPECT_EQ(AmbientScorePlayer::SoundAllowedByWeatherState(Sound(c.kind, 10, c.flags)), c.allowed)
        << "kind " << int(c.kind) << " flags " << int(c.flags) << " wind " << c.wind << " rain "
        << c.rain;
  }
  // A suspended weather has no wind.
  weather.SetWindLevel(2);
  // Level 2 is just what kind 7 asks for, so only the suspension can cause the refusal.
  weather.Suspend();
  EXPECT_FALSE(AmbientScorePlayer::SoundAllowedByWeatherState(Sound(7, 10)));
}

TEST_F(ScoreTest, HearingByKindAtTheBoundaries) {
  AddScore("hear", {Sound(1, 10)});
  AmbientScorePlayer& player = LoadedPlayer("hear");
  // Radius 5 around (10, 10). The listeners below stand at height 100, so height does not count:
  // (13, 13.9) gives 9 + 15.21 = 24.21, below 25, while (13, 14) gives exactly 25 and is refused.
  ERAmbientSound point = Sound(0, 10, 0, 5);
  point.floats[0] = 10.0f;
  point.floats[1] = 10.0f;
  ERAmbientSound box = Sound(2, 10, 0, 2);
  Box(box, 0.0f, 0.0f, 0.0f, 10.0f, 20.0f, 5.0f);
  // Radius 2 shrinks the box to x 2 to 8 and y 2 to 18, and the sound is heard beyond that: y =
  // 18.1 is out, but the corner (2, 2) still counts as inside.
  ERAmbientSound outside = box;
  outside.bytes[1] = AmbientFields::kHeardOutside;
  ERAmbientSound never = Sound(14, 10);
  // No listener: only kinds 1, 3 and 5.
  for (uint8_t kind = 0; kind <= 14; ++kind) {
    ERAmbientSound s = Sound(kind, 10);
    EXPECT_EQ(player.SoundInHearingDistance(s), kind == 1 || kind == 3 || kind == 5) << int(kind);
  }
  const struct {
    const ERAmbientSound* sound;
    float x, y;
    bool heard;
  } cases[] = {
      {&point, 14.9f, 10.0f, true},  {&point, 15.0f, 10.0f, false},  // squared distance below r^2
      {&point, 13.0f, 14.0f, false}, {&point, 13.0f, 13.9f, true},  {&box, -1.9f, 5.0f, true},
      {&box, -2.0f, 5.0f, false},  // the box grown by r, strictly
      {&box, 11.9f, 21.9f, true},    {&box, 12.0f, 5.0f, false},    {&outside, 5.0f, 10.0f, false},
      {&outside, 1.9f, 10.0f, true},  // outside the shrunk box
      {&outside, 5.0f, 18.1f, true}, {&outside, 2.0f, 2.0f, false}, {&never, 0.0f, 0.0f, false},
  };
  for (const auto& c : cases) {
    player.UpdateListener(0, EVec3(c.x, c.y, 100.0f), EVec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(player.SoundInHearingDistance(*c.sound), c.heard)
        << "kind " << int(c.sound->bytes[2]) << " at " << c.x << ", " << c.y;
  }
}

TEST_F(ScoreTest, ListenerRooms) {
  AmbientScorePlayer player;
  // Updating index 2 of an empty list grows it to three entries, so 0 and 1 exist without having
  // been set.
  player.UpdateListener(2, EVec3(3.0f, 4.0f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
  ASSERT_EQ(player.GetListenerInfos().size(), 3u);
  EXPECT_EQ(player.GetListenerInfos()[0].room, -1);  // new entries
  EXPECT_EQ(player.GetListenerInfos()[2].room, -1);  // no world
  MakeWorld(40, 30);
  // Once a world exists, room 0 is given inside it and past its edges alike. The 40 by 30 world
  // spans 30 in x and 40 in y, so (29.9, 39.9) is near its far corner and x = 30 lies outside.
  const struct {
    float x, y;
    int room;
  } cases[] = {
      {-0.5f, 4.0f, 0}, {3.0f, 4.0f, 0}, {29.9f, 39.9f, 0}, {30.0f, 4.0f, 0}, {3.0f, -0.01f, 0}};
  for (const auto& c : cases) {
    player.UpdateListener(0, EVec3(c.x, c.y, 0.0f), EVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(player.GetListenerInfos()[0].room, c.room) << c.x << ", " << c.y;
    EXPECT_EQ(player.GetListenerInfos()[0].position.x, c.x);
  }
  player.SetListenerCount(1);
  EXPECT_EQ(player.GetListenerInfos().size(), 1u);
}

TEST_F(ScoreTest, AScoreThatDoesNotLoadLeavesThePlayerUninitialised) {
  AmbientScorePlayer player;
  // Load returns true even for a missing score, so a caller has to ask Initialized whether there
  // is anything to play.
  EXPECT_TRUE(player.Load("missing"));
  EXPECT_FALSE(player.Initialized());
  EXPECT_FALSE(player.Start());
  player.Update();
  EXPECT_EQ(player.GetState(), AmbientScorePlayer::kUninitialized);
}

// Two sounds heard everywhere of weight 100 each: every selection with a free slot starts one.
class ScoreSelectionTest : public ScoreTest {
 protected:
  void SetUp() override {
    ScoreTest::SetUp();
    AddScore("pair", {Sound(1, 100), Sound(3, 100)}, 0, 2, 100);
  }
};

TEST_F(ScoreSelectionTest, SelectionRunsOnceASecondAndInTheSameMillisecond) {
  int status = ostest::RunBody(
      [&] {
        AmbientScorePlayer& player = LoadedPlayer("pair");
        ASSERT_TRUE(player.Start());
        player.Update();  // the same millisecond as Start: a selection
        EXPECT_EQ(player.GetPlayingCount(), 1);
        OSSleepMilliseconds(1);
        // The updates at 1 ms and 999 ms must both be refused; a selection in either would fill
        // the second slot too early and break the count of 1.
        player.Update();
        OSSleepMilliseconds(998);  // 999 ms after the selection
        player.Update();
        EXPECT_EQ(player.GetPlayingCount(), 1);
        OSSleepMilliseconds(1);  // 1000 ms
        player.Update();
        EXPECT_EQ(player.GetPlayingCount(), 2);
        EXPECT_EQ(m_sndSys.m_made.size(), 2u);
        // The clock is read afresh: an update 1000 ms later selects again (nothing is free).
        OSSleepMilliseconds(1000);
        player.Update();
        EXPECT_EQ(player.GetPlayingCount(), 2);
        // The player was made inside the body and is deleted there too; clearing the pointer keeps
        // the fixture from using it afterwards.
        delete m_player;
        m_player = nullptr;
      },
      OSSecondsToTicks(5));
  EXPECT_EQ(status, 0);
}

// The once-a-second selection reads the time shims' millisecond clock, the one the game's other
// PC-style time users share, which counts from its first reading: a player made before anything
// else read it starts it.
TEST_F(ScoreSelectionTest, TheSelectionClockIsTheTimeShimsClock) {
  int status = ostest::RunBody(
      [&] {
        ResetTimeShims();
        OSSleepMilliseconds(700);
        LoadedPlayer("pair");
        OSSleepMilliseconds(250);
        // Making the player read the clock and so set its zero point. Counted from the reset the
        // value would be 950, and without an earlier reading this call would be the first and
        // return 0.
        EXPECT_EQ(timeGetTime(), 250u);
        delete m_player;
        m_player = nullptr;
        ResetTimeShims();
      },
      OSSecondsToTicks(5));
  EXPECT_EQ(status, 0);
}

TEST_F(ScoreSelectionTest, PauseStopAndUnpauseOfAStoppedPlayer) {
  AmbientScorePlayer& player = LoadedPlayer("pair");
  EXPECT_EQ(player.GetState(), AmbientScorePlayer::kStopped);
  player.Update();  // stopped: nothing is chosen
  EXPECT_EQ(player.GetPlayingCount(), 0);
  ASSERT_TRUE(player.Start());
  player.Update();
  ASSERT_EQ(player.GetPlayingCount(), 1);
  auto* effect = static_cast<AmbientTestSnd*>(player.GetSoundPlayer(0)->GetEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->m_playing);
  player.SetPause(true);
  EXPECT_EQ(player.GetState(), AmbientScorePlayer::kPaused);
  EXPECT_TRUE(effect->m_paused);
  player.Update();  // paused: nothing new
  EXPECT_EQ(player.GetPlayingCount(), 1);
  EXPECT_TRUE(player.Stop(false));
  EXPECT_EQ(player.GetState(), AmbientScorePlayer::kStopped);
  EXPECT_EQ(player.GetPlayingCount(), 0);
  player.SetPause(false);  // unpausing a stopped player makes it play
  EXPECT_EQ(player.GetState(), AmbientScorePlayer::kPlaying);
  player.Update();
  EXPECT_EQ(player.GetPlayingCount(), 1);
  EXPECT_TRUE(player.Shutdown());
  EXPECT_EQ(player.GetState(), AmbientScorePlayer::kUninitialized);
  EXPECT_EQ(player.GetAmbientScore(), nullptr);
}

TEST_F(ScoreSelectionTest, SoundsThatMayNoLongerBeHeardAreStoppedAtTheNextSelection) {
  WeatherManager weather;
  ERAmbientSound windy = Sound(6, 100);  // wind level 1 only, heard in its box
  Box(windy, 0.0f, 0.0f, 0.0f, 100.0f, 100.0f, 10.0f);
  AddScore("windy", {windy}, 0, 1);
  AmbientScorePlayer& player = LoadedPlayer("windy");
  // A box sound is not heard without a listener. This one stays in the middle of the box
  // throughout, so only the weather can silence the sound later.
  player.UpdateListener(0, EVec3(50.0f, 50.0f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
  weather.SetWindLevel(1);
  ASSERT_TRUE(player.Start());
  player.Update();
  ASSERT_EQ(player.GetPlayingCount(), 1);
  weather.SetWindLevel(2);
  player.Update();
  EXPECT_EQ(player.GetPlayingCount(), 0);
  // The slot itself stays and only its sound is cleared, which leaves it free for another
  // selection.
  EXPECT_EQ(player.GetSoundPlayer(0)->GetAmbientSound(), nullptr);
}

}  // namespace
