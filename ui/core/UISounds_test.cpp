// The UI sound player, the ambient player and the movies' audio target over a recording audio
// device and resident samples.
#include <gtest/gtest.h>

#include <cstring>

#include "base/memory/FPHeap.h"
#include "engine/core/EEngine.h"
#include "game/app/EGlobal.h"
#include "platform/libc/libc.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIAMBIENT.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIAUDIOTarget.h"
#include "ui/core/UIAudioTestBits.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/UIUserDrawCBTable.h"

namespace {

// The players are singletons that outlive a test, while the recording device and the samples
// belong to the fixture. TearDown shuts the players down while those members still exist, and
// switches sound back on because one test leaves it off.
class UISoundsTest : public ::testing::Test {
 protected:
  // The players are made afresh with this test's audio device.
  void SetUp() override {
    UIAMBIENT::Shutdown();
    UIAUDIO::Shutdown();
  }
  void TearDown() override {
    UIAMBIENT::Shutdown();
    UIAUDIO::Shutdown();
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI3D::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    UIUserDrawCBTable::Shutdown();
    _globals.GetCheatRecord().enable_sound = true;
  }
  UIRecordingAudio m_audio;
  UITestSamples m_samples;
};

// Voices 0 to 3 are used in turn. The fourth sound goes to voice 3 and stops voice 0, and the
// fifth goes to voice 0 and stops voice 1, so the next voice in line is always free and at most
// three sounds overlap.
TEST_F(UISoundsTest, FourVoicesRotateAndTheNextOneIsStoppedAfterEachSound) {
  for (uint32_t id = 11; id <= 15; ++id) m_samples.Add(id);
  UIAUDIO* audio = UIAUDIO::Instance();
  for (uint32_t id = 11; id <= 15; ++id) audio->PlaySound(id);
  EXPECT_EQ(m_audio.Events("bind"),
            (std::vector<std::string>{"0:11", "1:12", "2:13", "3:14", "0:15"}));
  // Each play stops the voice after it: 1, 2, 3 and 0 were still silent; the fifth stops voice 1.
  EXPECT_EQ(m_audio.Events("unbind"), (std::vector<std::string>{"0:0", "1:0"}));
  // The current voice is the one the next sound will take, already silenced by the fifth play.
  EXPECT_EQ(audio->GetCurrentVoice(), 1);
  EXPECT_EQ(audio->GetVoiceSound(1), 0u);
  EXPECT_FALSE(audio->IsVoicePlaying(1));
  EXPECT_EQ(m_samples.Refs(12), 1) << "the stopped voice gave its request back";
  // One reference belongs to the test's samples and the other to voice 0, which is still playing
  // 15.
  EXPECT_EQ(m_samples.Refs(15), 2);
  // Full volume without a sound player; the looping flag comes from the sample.
  ASSERT_GE(m_audio.m_events.size(), 2u);
  // The size check above matters because size() - 2 is unsigned and would wrap with fewer than two
  // events.
  const auto& state = m_audio.m_events[m_audio.m_events.size() - 2];  // before voice 1's unbind
  EXPECT_EQ(state.what, "state");
  EXPECT_EQ(state.voice, 0);
  EXPECT_FLOAT_EQ(state.left, 1.0f);
  EXPECT_FLOAT_EQ(state.right, 1.0f);
}

// Looping sounds have voice 4 to themselves, outside the rotation of 0 to 3. The second loop
// unbinds the first and gives back its reference, which leaves sample 21 with just the test's own.
TEST_F(UISoundsTest, LoopVoiceReplacesItsSoundAndSoundOffChangesNothing) {
  m_samples.Add(21, true);
  m_samples.Add(22, true);
  UIAUDIO* audio = UIAUDIO::Instance();
  audio->PlayLoopSound(21);
  audio->PlayLoopSound(22);
  EXPECT_EQ(m_audio.Events("bind"), (std::vector<std::string>{"4:21", "4:22"}));
  EXPECT_EQ(m_audio.Events("unbind"), (std::vector<std::string>{"4:0"}));
  EXPECT_EQ(m_audio.Events("state"), (std::vector<std::string>{"4:1", "4:1"})) << "looping";
  EXPECT_EQ(m_samples.Refs(21), 1);
  // With sound off, a stop is ignored as well as a play: the loop goes on and the number of binds
  // stays at 2.
  _globals.GetCheatRecord().enable_sound = false;
  audio->StopLoopSound();
  audio->PlaySound(21);
  EXPECT_TRUE(audio->IsVoicePlaying(UIAUDIO::kLoopVoice));
  EXPECT_EQ(m_audio.Events("bind").size(), 2u);
  EXPECT_FALSE(audio->Play(21, 5));
}

TEST_F(UISoundsTest, SoundsStartOnceTheirSampleIsResident) {
  UIAUDIO* audio = UIAUDIO::Instance();
  audio->PlaySound(31);  // not resident: the voice waits
  EXPECT_TRUE(m_audio.Events("bind").empty());
  m_samples.Add(31);
  // The waiting request is kept by the voice and tried again on Update, so the caller does not
  // have to ask a second time.
  audio->Update();
  EXPECT_EQ(m_audio.Events("bind"), (std::vector<std::string>{"0:31"}));
  // Once started, the sound must not be bound again, or it would restart on every update.
  audio->Update();
  EXPECT_EQ(m_audio.Events("bind").size(), 1u);
}

TEST_F(UISoundsTest, RegistrationsReplaceByNameAndLeaveWithTheirOwner) {
  UIAUDIO* audio = UIAUDIO::Instance();
  static const char kOwner[] = "Owner";
  // The same letters at another address, to show that the text of the owner is not what is
  // compared.
  char sameText[] = "Owner";
  EXPECT_TRUE(audio->InstallEntry("DEF_Click", 1, kOwner));
  EXPECT_TRUE(audio->InstallEntry("DEF_Open", 2, kOwner));
  // Installing a known name overwrites its sound, so DEF_Click answers 3 and no longer 1.
  EXPECT_TRUE(audio->InstallEntry("DEF_Click", 3, kOwner));
  EXPECT_EQ(audio->GetSound("DEF_Click"), 3u);
  EXPECT_FALSE(audio->UnInstallAllEntries(sameText)) << "owners compare by pointer";
  // This also empties the table, which the loop below relies on to fit exactly kRecords entries.
  EXPECT_TRUE(audio->UnInstallAllEntries(kOwner));
  EXPECT_EQ(audio->GetSound("DEF_Open"), 0u);
  static char names[UIAUDIO::kRecords + 1][8];
  for (int i = 0; i < UIAUDIO::kRecords; ++i) {
    // Sounds are numbered from 1 because 0 is the answer for an unknown name. "s69" therefore
    // holds 70.
    std::snprintf(names[i], sizeof names[i], "s%d", i);
    ASSERT_TRUE(audio->InstallEntry(names[i], uint32_t(i + 1), kOwner)) << i;
  }
  EXPECT_FALSE(audio->InstallEntry("one more", 99, kOwner));
  EXPECT_FALSE(audio->InstallEntry("s0", 99, kOwner)) << "full: not even a replacement";
  EXPECT_EQ(audio->GetSound("s69"), 70u);
}

TEST_F(UISoundsTest, AmbientSoundsStopFourUpdatesAfterTheLastRequest) {
  UIAMBIENT* ambient = UIAMBIENT::Instance();
  // A screen number without a list of sounds leaves the player inactive with a count of 0.
  ambient->InitAmbientSounds(static_cast<UIAMBIENT::eUIAMBIENT_screen>(5));
  EXPECT_FALSE(ambient->IsActive());
  EXPECT_EQ(ambient->GetCount(), 0u);
  ambient->Update();  // an empty list takes no remainder by 0

  ambient->InitAmbientSounds(UIAMBIENT::kPersonCreation);
  EXPECT_TRUE(ambient->IsActive());
  EXPECT_EQ(ambient->GetCount(), 24u);
  for (int i = 0; i < 3; ++i) ambient->Update();
  EXPECT_TRUE(ambient->IsActive());
  // The request starts the countdown again. Six updates after the init the player is still active,
  // because only three of them follow this request; the fourth stops it.
  ambient->UpdateAmbientSounds();
  for (int i = 0; i < 3; ++i) ambient->Update();
  EXPECT_TRUE(ambient->IsActive());
  ambient->Update();
  EXPECT_FALSE(ambient->IsActive());

  // Another init brings a stopped player back, now with the list of the new screen.
  ambient->InitAmbientSounds(UIAMBIENT::kFrontEnd);
  EXPECT_TRUE(ambient->IsActive());
  EXPECT_EQ(ambient->GetCount(), 47u);
}

TEST_F(UISoundsTest, AmbientSoundPlaysFromItsListAfterTheFirstHalfSecond) {
  for (uint32_t id : UIAMBIENT::UIAMBIENT_ruq) m_samples.Add(id);
  // A fixed seed makes the drawn index, wait and volume the same on each run.
  clib::srand(7);
  const float savedDt = _dt;
  // The first wait is 0.5 seconds. Steps of 0.2 leave 0.3, then 0.1, then -0.1, so the sound falls
  // due on the third update and not before. The requests in between keep the player active.
  _dt = 0.2f;
  UIAMBIENT* ambient = UIAMBIENT::Instance();
  ambient->InitAmbientSounds(UIAMBIENT::kPersonCreation);
  ambient->Update();
  ambient->UpdateAmbientSounds();
  ambient->Update();
  EXPECT_TRUE(m_audio.Events("bind").empty());
  ambient->UpdateAmbientSounds();
  ambient->Update();  // 0.5 - 0.6: the first sound
  ASSERT_EQ(m_audio.Events("bind").size(), 1u);
  EXPECT_EQ(ambient->GetVoiceSound(0), UIAMBIENT::UIAMBIENT_ruq[ambient->GetLastIndex()]);
  // The last index starts at 0 and the draw avoids repeating it, so the first sound cannot be
  // entry 0.
  EXPECT_NE(ambient->GetLastIndex(), 0u) << "drawn away from the last index";
  // Playing a sound draws the wait for the next one, from 5 up to but not including 10 seconds.
  EXPECT_GE(ambient->GetTimer(), 5.0f);
  EXPECT_LT(ambient->GetTimer(), 10.0f);
  // One side lowered to between a quarter and all of the level.
  ASSERT_FALSE(m_audio.m_events.empty());
  const auto& state = m_audio.m_events.back();
  EXPECT_EQ(state.what, "state");
  // Taken together, the two alternatives mean that at least one side is at full level.
  EXPECT_TRUE((state.left == 1.0f) != (state.right == 1.0f) ||
              (state.left == 1.0f && state.right == 1.0f));
  EXPECT_GE(std::min(state.left, state.right), 0.25f);
  _dt = savedDt;
}

TEST_F(UISoundsTest, MoviesPlayRegisteredSoundsByNameAndAskForPendingLoads) {
  m_samples.Add(41);
  UIAUDIOTarget target;
  static const char kScreen[] = "Screen";
  UIAUDIO::Instance()->InstallEntry("DEF_Click", 41, kScreen);
  // The command reaches the target through the table, and the part after "audio:" is the
  // registered name. An empty value is enough to play it.
  SetVariableCommandTable::Instance()->ExecuteCommand("audio:", "audio:DEF_Click", "");
  EXPECT_EQ(m_audio.Events("bind"), (std::vector<std::string>{"0:41"}));
  // An unknown name and a null value are both ignored, so the number of binds stays at 1.
  target.SetVariable("audio:DEF_Nothing", "1");
  target.SetVariable("audio:DEF_Click", nullptr);
  EXPECT_EQ(m_audio.Events("bind").size(), 1u);
  // The answer is a string the caller has to free. "0" means that no load is pending.
  char* pending = GetVariableCommandTable::Instance()->ExecuteCommand("ALP_async_pending",
                                                                      "ALP_async_pending");
  ASSERT_NE(pending, nullptr);
  EXPECT_STREQ(pending, "0");
  TuksKelFreeFunc(pending);
  // Sounds cannot be read back: the answer is an empty string, but still an allocated one that
  // must be freed.
  char* other = target.GetVariable("audio:DEF_Click");
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(other, "");
  TuksKelFreeFunc(other);
}

}  // namespace
