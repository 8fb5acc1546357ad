/*
 * Checks the answers given to the track programs, first by direct calls with a test world and
 * simulator, then through a playing track. The last test runs a program that picks its sample by
 * the sex of its source and measures the pitch that comes out.
 */
#include "game/audio/cAudioInfo.h"

#include "game/audio/SoundTestBits.h"

namespace {

// A person whose data field n holds 10 n + 7 (so that tenths truncate), in a room of 42.
class AudioInfoWorld : public SoundTestWorld {
 public:
  AudioInfoWorld() {
    // Runs to field 21, so the partner field is filled too.
    for (int n = 0; n < 22; ++n) m_personData[5][n] = 10 * n + 7;
    m_female[5] = true;
    m_simulator.SetGlobal(cSimulator::kHour, 14);
  }
  bool IsAdult(int instance) override { return instance == 5; }
  bool GetRoomArea(int instance, int& area) override {
    area = 42;
    return instance == 5 && m_inRoom;
  }
  // Negative and not a multiple of ten, to show truncation toward zero: field 14 must read -5, not
  // -6.
  int GetMoodValue(int) override { return -57; }
  bool IsInPersonCreation() override { return m_creating; }
  bool IsCreatedPersonFemale() override { return true; }

  bool m_inRoom = true;
  bool m_creating = false;
};

TEST(AudioInfo, PersonFieldsAsTheTracksReadThem) {
  AudioInfoWorld world;
  cAudioInfo::SetWorld(&world);
  const struct {
    int field;
    int value;
  } cases[] = {
      {0, 1},  {1, 1},  {2, 9},   {3, 8},   {4, 14},  {5, 14},  {6, 10},  {7, 11},
      {8, 12}, {9, 13}, {10, 15}, {11, 16}, {12, 17}, {13, 42}, {14, -5}, {15, 1},
      {16, 2}, {17, 3}, {18, 4},  {19, 5},  {20, 6},  {21, 0},  {-1, 0},
  };
  // Field 5, for example, reads data field 14, which holds 147, and gives 14. Field 4 gives 14
  // too, but from the hour set in the constructor. Fields -1 and 21 lie outside the table and give
  // 0.
  for (const auto& c : cases) EXPECT_EQ(cAudioInfo::GetObjectData(5, c.field), c.value) << c.field;
  // Not a person: nothing. Out of a room: an area of 100.
  EXPECT_EQ(cAudioInfo::GetObjectData(6, 0), 0);
  world.m_inRoom = false;
  EXPECT_EQ(cAudioInfo::GetObjectData(5, 13), 100);
  // In person creation only the created person's sex is known, whatever the instance.
  world.m_creating = true;
  // Instance 0 is not asked about at all here, and the sex still comes back.
  EXPECT_EQ(cAudioInfo::GetObjectData(0, 0), 1);
  EXPECT_EQ(cAudioInfo::GetObjectData(5, 2), 0);
  // The source-data handler refuses fields from 21 on.
  int value = -1;
  EXPECT_FALSE(cBoxX::BoxxGlobalGetSourceParamValue(5, 21, &value));
  EXPECT_TRUE(cBoxX::BoxxGlobalGetSourceParamValue(5, 0, &value));
  EXPECT_EQ(value, 1);
  // The world is a local object, so the pointer to it must be dropped before it is destroyed.
  cAudioInfo::SetWorld(nullptr);
}

// The speed is the game's simulator's, whatever world is installed: without one nothing moves.
TEST(AudioInfo, SpeedAndClockComeFromTheSimulator) {
  ASSERT_EQ(GetSimulator(), nullptr);
  EXPECT_EQ(cAudioInfo::SpeedMultiplier(), 0.0f);
  EXPECT_EQ(cAudioInfo::CurrentTukSpeed(), 0);
  EXPECT_EQ(cAudioInfo::SimulatorGlobal(cSimulator::kHour), 0);
  {
    // The simulator exists only while this object does, which is why the check after the block
    // finds none again.
    SoundTestWorld world;
    world.m_simulator.SetGlobal(cSimulator::kMinute, 25);
    EXPECT_EQ(cAudioInfo::SimulatorGlobal(cSimulator::kMinute), 25);
    const struct {
      cSimulator::TukSpeed speed;
      float multiplier;
    } cases[] = {{cSimulator::kSpeedNormal, 1.0f},
                 {cSimulator::kSpeedSlow, 0.5f},
                 {cSimulator::kSpeedFast, 5.0f},
                 {cSimulator::kSpeedFastest, 30.0f}};
    for (const auto& c : cases) {
      world.m_simulator.SetSpeed(c.speed);
      EXPECT_EQ(cAudioInfo::CurrentTukSpeed(), c.speed);
      EXPECT_EQ(cAudioInfo::SpeedMultiplier(), c.multiplier);
    }
    world.m_simulator.SetSpeed(cSimulator::kSpeedNormal);
    world.m_simulator.Pause();
    // Pausing brings the multiplier to 0 although the speed was just set to normal.
    EXPECT_EQ(cAudioInfo::SpeedMultiplier(), 0.0f);
  }
  EXPECT_EQ(GetSimulator(), nullptr);
}

class AudioInfoTrackTest : public SoundSceneTest {};

TEST_F(AudioInfoTrackTest, AProgramBranchesOnItsSourcesSex) {
  const uint32_t low = AddToneSample("MALE_VOICE", 300.0);
  const uint32_t high = AddToneSample("FEMALE_VOICE", 700.0);
  // Row 0 for field 0 = 0 (not female), row 1 for 1; the instance is r1.
  SoundEventFile e = EventSettings({{low}, {high}});
  e.a2 = 1;
  e.c3 = 80;
  ERSoundEvent* event = AddEvent("GREETING", e,
                                 "sexlist r2\nhitlist r2\nchoose patch\n"
                                 "set r3, 1\nsource r4, r1, r3\n"
                                 "noteon\nset r8, 30000\nwait r8\n");
  m_world.m_positions[5] = EVec3(0.0f, 4.0f, 0.0f);
  m_world.m_positions[6] = EVec3(0.0f, 4.0f, 0.0f);
  m_world.m_personData[5][9] = 0;
  m_world.m_personData[6][9] = 0;
  // Only person 6 is female, so the same event must choose row 0 for person 5 and row 1 for person
  // 6.
  m_world.m_female[6] = true;
  for (int person : {5, 6}) {
    SCOPED_TRACE(person);
    ASSERT_TRUE(m_player->PlayBySource("GREETING", static_cast<short>(person), -400, false));
    Frame(4);
    // The sound of the first four frames is thrown away, and the pitch is measured on the next
    // four.
    AXHostTakeCapture();
    Frame(4);
    // The tones lie 400 Hz apart, so a tolerance of 30 cannot confuse them.
    EXPECT_NEAR(SideHz(AXHostTakeCapture(), 0), person == 6 ? 700.0 : 300.0, 30.0);
    // Register 2 holds the chosen row together with the list tag, which confirms the choice apart
    // from the sound.
    EXPECT_EQ(TrackOf(event)->RegisterVal(2), cTrack::kListRefTag | (person == 6 ? 1 : 0));
    m_player->QuietBySourceID(person);
    // Gives the stopped track time to end before the next person's sound is captured.
    Frame(12);
  }
}

}  // namespace
