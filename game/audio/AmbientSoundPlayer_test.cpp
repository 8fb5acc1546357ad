#include "game/audio/AmbientSoundPlayer.h"

#include "game/app/GameSound.h"
#include "game/audio/AmbientTestBits.h"
#include "game/audio/GameSoundHooks.h"
#include "game/audio/cAudioInfo.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/persons/Globs.h"

namespace {

class SoundPlayerTest : public AmbientTest {
 protected:
  // A player of one score holding the sound, with one listener at the position.
  AmbientSoundPlayer& Slot(const ERAmbientSound& sound, const EVec3& listener, int volume = 100) {
    AddScore("one", {sound}, 0, 1, volume);
    AmbientScorePlayer& player = LoadedPlayer("one");
    player.UpdateListener(0, listener, EVec3(0.0f, 1.0f, 0.0f));
    AmbientSoundPlayer& slot = *player.GetSoundPlayer(0);
    slot.SetAmbientSound(&player.GetAmbientScore()->m_sounds[0]);
    return slot;
  }
  AmbientTestSnd* Effect(AmbientSoundPlayer& slot) {
    return static_cast<AmbientTestSnd*>(slot.GetEffect());
  }
};

TEST_F(SoundPlayerTest, HeadingSixtyFourTravelsAlongPlusY) {
  ERAmbientSound s = Sound(0, 10);
  s.bytes[7] = 64;  // trunc(64 * 360 / 255) = 90 degrees
  s.bytes[8] = 0;
  s.bytes[9] = 10;  // 1.0 unit a second
  s.floats[0] = 4.0f;
  s.floats[1] = 5.0f;
  AmbientSoundPlayer& slot = Slot(s, EVec3(4.0f, 5.0f, 0.0f));
  ASSERT_TRUE(slot.Start());
  EXPECT_NEAR(slot.GetVelocityX(), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(slot.GetVelocityY(), 1.0f);
  _dt = 0.5f;
  slot.UpdateSoundPosition();
  slot.UpdateSoundPosition();
  EXPECT_NEAR(slot.GetPosition().x, 4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(slot.GetPosition().y, 6.0f);
  ASSERT_NE(Effect(slot), nullptr);
  EXPECT_TRUE(Effect(slot)->m_playing);
  EXPECT_EQ(Effect(slot)->m_sample, 1000u);
}

TEST_F(SoundPlayerTest, AFollowingBoxSoundSitsAtTheListenerOrOnTheNearestWall) {
  ERAmbientSound s = Sound(2, 10, AmbientFields::kFollowsListener);
  Box(s, 10.0f, 10.0f, 0.0f, 20.0f, 30.0f, 8.0f);
  AmbientSoundPlayer& slot = Slot(s, EVec3(12.0f, 25.0f, 1.0f));
  ASSERT_TRUE(slot.Start());
  EXPECT_TRUE(SamePoint(slot.GetPosition(), EVec3(12.0f, 25.0f, 1.0f)));  // inside: at the listener
  m_player->UpdateListener(0, EVec3(7.0f, 15.0f, 1.0f), EVec3(0.0f, 1.0f, 0.0f));
  slot.UpdateLoopingSoundPosition();
  EXPECT_TRUE(
      SamePoint(slot.GetPosition(), EVec3(10.0f, 15.0f, 1.0f)));  // 3 to the left: the left wall
}

TEST_F(SoundPlayerTest, ASoundOfTheOutsideSitsAtAListenerOutsideOrOnTheNearestWall) {
  ERAmbientSound s = Sound(2, 10, AmbientFields::kFollowsListener | AmbientFields::kHeardOutside);
  Box(s, 10.0f, 10.0f, 0.0f, 20.0f, 30.0f, 8.0f);
  const struct {
    EVec3 listener;
    EVec3 at;
  } cases[] = {
      {EVec3(5.0f, 12.0f, 1.0f), EVec3(5.0f, 12.0f, 1.0f)},    // outside: at the listener
      {EVec3(11.0f, 20.0f, 4.0f), EVec3(10.0f, 20.0f, 4.0f)},  // 1 from the low x wall
      {EVec3(15.0f, 29.5f, 4.0f), EVec3(15.0f, 30.0f, 4.0f)},  // 0.5 from the high y wall
      {EVec3(15.0f, 20.0f, 6.5f), EVec3(15.0f, 20.0f, 8.0f)},  // 1.5 from the top
      {EVec3(14.0f, 20.0f, 0.5f), EVec3(10.0f, 20.0f, 0.5f)},  // no lower z wall at z0 = 0
  };
  AmbientSoundPlayer& slot = Slot(s, cases[0].listener);
  for (const auto& c : cases) {
    m_player->UpdateListener(0, c.listener, EVec3(0.0f, 1.0f, 0.0f));
    slot.UpdateLoopingSoundPosition();
    EXPECT_TRUE(SamePoint(slot.GetPosition(), c.at)) << c.listener.x << ", " << c.listener.y;
  }
}

TEST_F(SoundPlayerTest, ARoomBoundSoundNobodyIsInPlaysAtFortyFivePercent) {
  // At the listener the surround volume is full (1024); the sound's room is 0 (outdoors) and
  // without a world the listener's is -1.
  ERAmbientSound s = Sound(1, 10, AmbientFields::kFollowsListener | AmbientFields::kRoomBound);
  AmbientSoundPlayer& slot = Slot(s, EVec3(3.0f, 3.0f, 0.0f));
  ASSERT_TRUE(slot.Start());
  EXPECT_EQ(slot.GetRoom(), 0);
  slot.Update();                               // a following sound moves to the listener
  EXPECT_EQ(slot.GetPositionalVolume(), 460);  // trunc(0.45 * 1024)
  // With the listener in the sound's room it plays in full.
  MakeWorld(64, 64);
  m_player->UpdateListener(0, EVec3(3.0f, 3.0f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
  slot.Update();
  EXPECT_EQ(slot.GetPositionalVolume(), 1024);
}

TEST_F(SoundPlayerTest, AFollowingSoundFadesInAndOutAtTheEndsOfItsHours) {
  ERAmbientSound s = Sound(1, 10, AmbientFields::kFollowsListener);
  s.bytes[5] = 6;
  s.bytes[6] = 20;
  AmbientSoundPlayer& slot = Slot(s, EVec3(3.0f, 3.0f, 0.0f));
  ASSERT_TRUE(slot.Start());
  const struct {
    float t;
    int volume;
  } cases[] = {
      {6.1f, 409},                    // 40 % of 1024
      {19.95f, 204},                  // 20 % (the float hour 19.95 lies just above)
      {6.25f, 1024},                  // the fade is a quarter hour long
      {12.0f, 1024}, {19.75f, 1024},  // 0.25 before the end: no fade yet
  };
  for (const auto& c : cases) {
    m_player->SetTime(c.t);
    slot.Update();
    EXPECT_EQ(slot.GetPositionalVolume(), c.volume) << c.t;
  }
  // Flag 0x08 turns the fades off.
  s.bytes[1] |= AmbientFields::kNoHourFade;
  slot.SetAmbientSound(&s);
  m_player->SetTime(6.1f);
  slot.Update();
  EXPECT_EQ(slot.GetPositionalVolume(), 1024);
  slot.SetAmbientSound(&m_player->GetAmbientScore()->m_sounds[0]);
}

TEST_F(SoundPlayerTest, TheEffectVolumeScalesBySoundScoreAndOwner) {
  ERAmbientSound s = Sound(1, 10);
  s.bytes[0] = 50;
  AmbientSoundPlayer& slot = Slot(s, EVec3(0.0f, 0.0f, 0.0f), 80);
  ASSERT_TRUE(slot.Start());
  m_player->SetVolume(512);
  slot.SetPositionalVolume(1000);
  slot.UpdateSoundVolume();
  EXPECT_EQ(Effect(slot)->m_volume, 200);
}

TEST_F(SoundPlayerTest, PanAndSpanFollowTheSideAndWithoutASoundSystemNothingPlays) {
  ERAmbientSound s = Sound(0, 10, 0, 20);
  s.floats[0] = 8.0f;  // to the right of a listener looking along +y
  s.floats[1] = 0.0f;
  AmbientSoundPlayer& slot = Slot(s, EVec3(0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(slot.Start());
  EXPECT_GT(slot.GetPan(), 512);
  EXPECT_EQ(Effect(slot)->m_pan, slot.GetPan());
  EXPECT_GT(slot.GetPositionalVolume(), 0);
  slot.Stop(false);
  EXPECT_EQ(slot.GetEffect(), nullptr);
  EXPECT_TRUE(slot.IsFinished());
  g_pSndSys = nullptr;
  ASSERT_TRUE(slot.Start());
  EXPECT_EQ(slot.GetEffect(), nullptr);
  EXPECT_TRUE(slot.IsFinished());
  EXPECT_TRUE(SamePoint(slot.GetPosition(), EVec3(8.0f, 0.0f, 0.0f)));
  // No samples: no start.
  ERAmbientSound empty;
  slot.SetAmbientSound(&empty);
  EXPECT_FALSE(slot.Start());
}

// Trees (definition 1, a tree type) and a bench (definition 2) in the live objects.
class TreeSoundTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(1, 0x1001, LiveDefinition({{ObjDefFields::kObjectType, 1}, {156, 3}}))
        .AddObject(2, 0x1002, LiveDefinition({{ObjDefFields::kObjectType, 1}}));
    StartThings();
    m_savedModule = Globs::pObjectModule;
    Globs::pObjectModule = m_objects.get();
  }
  void TearDown() override {
    Globs::pObjectModule = m_savedModule;
    LiveObjectTest::TearDown();
  }
  // An object of the definition on the tile (x, y): world position (y, x).
  void At(int16_t definition, short id, int x, int y) {
    Make(definition, id)->SetLocation(FTilePt(x, y), 1);
  }
  ObjectModule* m_savedModule = nullptr;
};

TEST_F(TreeSoundTest, AKindFiveSoundStartsAtTheTreeNearestToAListener) {
  At(1, 10, 2, 9);    // a tree at (9, 2)
  At(1, 11, 11, 12);  // a tree at (12, 11)
  At(2, 12, 10, 10);  // a bench right at the listener
  AmbientScorePlayer owner;
  owner.UpdateListener(0, EVec3(10.0f, 10.0f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
  ERAmbientSound bird;
  bird.bytes[2] = 5;
  AmbientSoundPlayer slot;
  slot.SetScorePlayer(&owner);
  slot.SetAmbientSound(&bird);
  slot.SetInitialSoundPosition();
  EXPECT_EQ(slot.GetPosition().x, 12.0f);
  EXPECT_EQ(slot.GetPosition().y, 11.0f);
  // A second listener beside the other tree brings that one nearer.
  owner.UpdateListener(1, EVec3(9.0f, 2.5f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
  slot.SetInitialSoundPosition();
  EXPECT_EQ(slot.GetPosition().x, 9.0f);
  EXPECT_EQ(slot.GetPosition().y, 2.0f);
  // Trees about 940 units or more from every listener are never taken: the sound stays put.
  owner.SetListenerCount(0);
  owner.UpdateListener(0, EVec3(-700.0f, -700.0f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
  slot.SetPosition(EVec3(1.0f, 2.0f, 3.0f));
  slot.SetInitialSoundPosition();
  EXPECT_TRUE(SamePoint(slot.GetPosition(), EVec3(1.0f, 2.0f, 3.0f)));
}

// The game's audio world finds a live object's position by its identifier: world x from the
// tile's second axis, y from its first; an identifier without an object has none, and an object
// that is not a person gives no person facts.
TEST_F(TreeSoundTest, TheGameAnswersTheMixerWithTheLiveObjectsPositions) {
  const GameSound savedSound = GetGameSound();
  const PresentationHooks savedPresentation = cXObject::sPresentationHooks;
  InstallGameSound();
  At(2, 12, 3, 7);
  EVec3 position;
  ASSERT_TRUE(cAudioInfo::GetObjectPosition(12, position));
  EXPECT_TRUE(SamePoint(position, EVec3(7.0f, 3.0f, 0.0f)));
  EXPECT_FALSE(cAudioInfo::GetObjectPosition(13, position));
  EXPECT_FALSE(cAudioInfo::World().IsPerson(12));
  EXPECT_EQ(0, cAudioInfo::GetObjectData(12, 0));
  cAudioInfo::SetWorld(nullptr);
  SetGameSound(savedSound);
  cXObject::sPresentationHooks = savedPresentation;
}

}  // namespace
