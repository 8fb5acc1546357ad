#include "game/audio/cTrack.h"

#include "game/audio/SoundTestBits.h"

namespace {

class TrackTest : public SoundSceneTest {};

TEST_F(TrackTest, ATrackPlaysThePatchItsProgramChooses) {
  const uint32_t low = AddToneSample("TONE_400", 400.0);
  const uint32_t high = AddToneSample("TONE_1000", 1000.0);
  // Row 0 holds the low tone, row 1 the high one; the program picks row 1.
  ERSoundEvent* event = AddEvent("BELL", EventSettings({{low}, {high}}),
                                 "  list r1, 1\n"
                                 "  hitlist r1\n"
                                 "  choose patch\n"
                                 "  noteon\n"
                                 "  waitnote\n"
                                 "  end\n");
  Frame(2);
  const double silence = SideDb(AXHostTakeCapture(), 0);
  ASSERT_TRUE(m_player->PlayBySource("BELL", 0, cSoundPlayer::kDelayAtOnce, false));
  Frame(12);
  ASSERT_NE(TrackOf(event), nullptr);
  EXPECT_TRUE(TrackOf(event)->IsPlaying());
  const std::vector<int16_t> out = AXHostTakeCapture();
  // Skip the first frames, in which the note starts and its volume lands.
  EXPECT_NEAR(SideHz(std::vector<int16_t>(out.begin() + 2 * 4 * 1056, out.end()), 0), 1000.0, 30.0);
  EXPECT_GT(SideDb(out, 0, 4 * 1056), silence + 40.0);
  // Centred: both sides alike.
  EXPECT_NEAR(SideDb(out, 0, 4 * 1056), SideDb(out, 1, 4 * 1056), 0.5);
}

// Each program leaves its result in r1 and then waits, so that the registers can be read.
TEST_F(TrackTest, ArithmeticComparesAndJumps) {
  const struct {
    const char* listing;
    int32_t r1;
  } cases[] = {
      {"set r1, 7\nset r2, 3\ndiv r1, r2\n", 2},
      {"set r1, 7\nset r2, 3\nsub r2, r1\nmove r1, r2\n", -4},
      {"set r1, 6\nset r2, 7\nmul r1, r2\nadd r1, r1\n", 84},
      // Jumps on the compare flags: 5 > 3 takes jgt and not jlt.
      {"set r1, 5\nset r2, 3\ncmp r1, r2\njlt no\njgt yes\nno:\nset r1, 0\nyes:\n", 5},
      {"set r1, 0\ntest r1\njne no\njeq yes\nno:\nset r1, 99\nyes:\nset r1, 1\n", 1},
      // rand draws within [r2, r3).
      {"set r2, 10\nset r3, 11\nrand r1, r2, r3\n", 10},
      // Registers outside 1..17 read as 1.
      {"move r1, r0\n", 1},
      {"move r1, r40\nadd r1, r1\n", 2},
      // The hit-list number is clamped to the event's rows: 9 is the last of two.
      {"list r1, 9\n", cTrack::kListRefTag | 1},
      // N is unsigned: "set" gives 65531 here, and a negative number needs arithmetic.
      {"set r2, -5\nlistof r1, r2\n", cTrack::kListRefTag | 1},
      {"set r2, 0\nset r3, 5\nsub r2, r3\nlistof r1, r2\n", cTrack::kListRefTag | 0},
  };
  const uint32_t tone = AddToneSample("TONE_A", 500.0);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listing);
    const std::string name = "SUM" + std::to_string(n++);
    ERSoundEvent* event = AddEvent(name.c_str(), EventSettings({{tone}, {tone}}),
                                   std::string(c.listing) + "set r8, 1000\nwait r8\n");
    ASSERT_TRUE(m_player->PlayBySource(name.c_str(), 0, cSoundPlayer::kDelayAtOnce, false));
    Frame(2);
    ASSERT_NE(TrackOf(event), nullptr);
    EXPECT_TRUE(TrackOf(event)->IsPlaying());
    EXPECT_EQ(TrackOf(event)->RegisterVal(1), c.r1);
  }
}

TEST_F(TrackTest, FaultyProgramsStopTheirTrackWithTheReason) {
  const uint32_t tone = AddToneSample("TONE_B", 500.0);
  const struct {
    const char* listing;
    const char* error;
  } cases[] = {
      // A division by zero stops the track instead of the console.
      {"set r1, 5\nset r2, 0\ndiv r1, r2\nset r8, 1000\nwait r8\n", "Division by zero"},
      {"mark\nnop\nback\n", "Too many instructions executed without wait (infinite loop?)"},
      {"op 1, 0, 0, 0\n", "Illegal Instruction"},
      {"op -3, 0, 0, 0\n", "Illegal Instruction"},
      {"set r1, 3\nhitlist r1\n", "Undefined Hit List"},
      {"set r1, 2000\nsequence r1\n", "Bad group pSndEvent"},
      {"set r2, 0\nset r3, 40\nsource r1, r2, r3\n", "Illegal source parameter request"},
      {"set patch, 77\n", "Could not set register"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listing);
    cTrack::s_lastFlowError = nullptr;
    const std::string name = "BAD" + std::to_string(n++);
    ERSoundEvent* event = AddEvent(name.c_str(), EventSettings({{tone}}), c.listing);
    ASSERT_TRUE(m_player->PlayBySource(name.c_str(), 0, cSoundPlayer::kDelayAtOnce, false));
    Frame(2);
    ASSERT_NE(cTrack::s_lastFlowError, nullptr);
    EXPECT_STREQ(cTrack::s_lastFlowError, c.error);
    // Stopped: the cache lets it go at the next mixer event.
    EXPECT_TRUE(TrackOf(event) == nullptr || !TrackOf(event)->IsPlaying());
  }
}

TEST_F(TrackTest, EndStopsOrLoopsAndStopFadesOut) {
  const uint32_t tone = AddToneSample("TONE_C", 500.0);
  SoundEventFile looping = EventSettings({{tone}});
  looping.a5 = 1;  // the loop bit
  // Only an end: without the loop bit the track stops in its first tick; with it the track
  // restarts in the same tick until the instruction limit stops it.
  cTrack::s_lastFlowError = nullptr;
  ERSoundEvent* once = AddEvent("ONCE", EventSettings({{tone}}), "end\n");
  ASSERT_TRUE(m_player->PlayBySource("ONCE", 0, cSoundPlayer::kDelayAtOnce, false));
  Frame(2);
  EXPECT_TRUE(TrackOf(once) == nullptr || !TrackOf(once)->IsPlaying());
  EXPECT_EQ(cTrack::s_lastFlowError, nullptr);
  AddEvent("FOREVER", looping, "end\n");
  ASSERT_TRUE(m_player->PlayBySource("FOREVER", 0, cSoundPlayer::kDelayAtOnce, false));
  Frame(2);
  EXPECT_STREQ(cTrack::s_lastFlowError,
               "Too many instructions executed without wait (infinite loop?)");

  // Stop while the note sounds: the volume drops by 100 a tick and the track goes at 0.
  ERSoundEvent* held = AddEvent("HELD", EventSettings({{tone}}), "noteon\nset r8, 1000\nwait r8\n");
  ASSERT_TRUE(m_player->PlayBySource("HELD", 0, cSoundPlayer::kDelayAtOnce, false));
  Frame(3);
  cTrack* track = TrackOf(held);
  ASSERT_NE(track, nullptr);
  track->SetVolume(250);
  track->Stop();
  std::vector<int> volumes;
  for (int i = 0; i < 4 && track->IsPlaying(); ++i) {
    Frame();
    volumes.push_back(track->IsPlaying() ? track->RegisterVal(9) : -1);
  }
  EXPECT_EQ(volumes, (std::vector<int>{150, 50, -1}));
}

TEST_F(TrackTest, ChoosingNeverRepeatsThePreviousPatchOfAPair) {
  const uint32_t a = AddToneSample("TONE_D", 300.0);
  const uint32_t b = AddToneSample("TONE_E", 600.0);
  ERSoundEvent* event =
      AddEvent("PAIR", EventSettings({{a, b}}), "mark\nchoose r1\nset r2, 1\nwait r2\nback\n");
  ASSERT_TRUE(m_player->PlayBySource("PAIR", 0, cSoundPlayer::kDelayAtOnce, false));
  Frame();
  std::vector<int32_t> chosen;
  for (int i = 0; i < 40; ++i) {
    Frame();
    chosen.push_back(TrackOf(event)->RegisterVal(1));
  }
  int repeats = 0;
  for (size_t i = 1; i < chosen.size(); ++i) repeats += chosen[i] == chosen[i - 1];
  // A repeat needs five equal draws in a row: rare, never most of the time.
  EXPECT_LT(repeats, 4);
  EXPECT_EQ(chosen[0] & ~0xFFFF, cTrack::kPatchRefTag);
}

TEST_F(TrackTest, ProbabilityZeroNeverStartsAndNoRestartIgnoresASecondPlay) {
  const uint32_t tone = AddToneSample("TONE_F", 500.0);
  SoundEventFile never = EventSettings({{tone}});
  never.b1 = 0;
  ERSoundEvent* silent = AddEvent("NEVER", never, "noteon\nset r8, 1000\nwait r8\n");
  SoundEventFile single = EventSettings({{tone}});
  single.a6 = 1;  // no restart
  ERSoundEvent* once = AddEvent("SINGLE", single, "set r1, 1\nadd r4, r1\nset r8, 1000\nwait r8\n");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(m_player->PlayBySource("NEVER", 0, -400, false));
  ASSERT_TRUE(m_player->PlayBySource("SINGLE", 0, -400, false));
  Frame(2);
  EXPECT_TRUE(TrackOf(silent) == nullptr || !TrackOf(silent)->IsPlaying());
  ASSERT_NE(TrackOf(once), nullptr);
  ASSERT_TRUE(m_player->PlayBySource("SINGLE", 0, -400, false));
  Frame(2);
  // Not restarted: the program did not run a second time from the start.
  EXPECT_EQ(TrackOf(once)->RegisterVal(4), 1);
}

TEST_F(TrackTest, ASequenceGroupFadesOutTheEventThatHadIt) {
  const uint32_t a = AddToneSample("TONE_G", 400.0);
  const uint32_t b = AddToneSample("TONE_H", 800.0);
  const char* program = "set r1, 5\nsequence r1\nnoteon\nset r8, 30000\nwait r8\n";
  ERSoundEvent* first = AddEvent("RADIO_SONG", EventSettings({{a}}), program);
  ERSoundEvent* second = AddEvent("RADIO_NEWS", EventSettings({{b}}), program);
  ASSERT_TRUE(m_player->PlayBySource("RADIO_SONG", 0, -400, false));
  Frame(3);
  ASSERT_TRUE(TrackOf(first)->IsPlaying());
  ASSERT_TRUE(m_player->PlayBySource("RADIO_NEWS", 0, -400, false));
  Frame(2);
  // The song fades by 200 a tick (the step turned towards the target of 0); the news plays on.
  EXPECT_EQ(TrackOf(first)->RegisterVal(14), 9);
  EXPECT_EQ(TrackOf(first)->RegisterVal(16), -200);
  EXPECT_LT(TrackOf(first)->RegisterVal(9), 1024);
  // Faded to silence; the song's own program decides when it ends.
  Frame(8);
  EXPECT_EQ(TrackOf(first)->RegisterVal(9), 0);
  EXPECT_EQ(TrackOf(first)->RegisterVal(12), 0);
  EXPECT_TRUE(TrackOf(second)->IsPlaying());
  AXHostTakeCapture();
  Frame(4);
  EXPECT_NEAR(SideHz(AXHostTakeCapture(), 0), 800.0, 30.0);
}

}  // namespace
