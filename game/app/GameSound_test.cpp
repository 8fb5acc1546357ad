#include "game/app/GameSound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resource/EResourceManager.h"
#include "game/app/BG.h"
#include "game/app/EGlobal.h"

namespace {

// A sound side that writes down what it is asked, in order.
std::vector<std::string> s_soundCalls;
bool s_soundSystemExists = true;

std::string SoundName(uint32_t id) {
  for (const char* name : {"UI_ASPIRATION_WHEEL", "UI_SHIMMER", "UI_NEMESIS_LOSE"}) {
    if (EResourceManager::CalcId(name, true) == id) return name;
  }
  return "?";
}

class GameSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = GetGameSound();
    m_savedCheats = _globals.GetPlayerCheats();
    s_soundCalls.clear();
    s_soundSystemExists = true;
    GameSound sound;
    sound.setGameMode = [](int32_t mode) {
      s_soundCalls.push_back("mode " + std::to_string(mode));
    };
    sound.resumeSounds = [] { s_soundCalls.push_back("resume"); };
    sound.soundSystemExists = [] { return s_soundSystemExists; };
    sound.playUISound = [](uint32_t id) { s_soundCalls.push_back(SoundName(id)); };
    SetGameSound(sound);
  }
  void TearDown() override {
    SetGameSound(m_saved);
    for (int n = 0; n < 32; ++n) {
      if (_globals.IsPlayerCheatOn(n) != ((m_savedCheats >> n) & 1)) _globals.TogglePlayerCheat(n);
    }
  }
  // The sounds of toggling cheat n (once).
  std::vector<std::string> Toggle(int n) {
    s_soundCalls.clear();
    _globals.TogglePlayerCheat(n);
    return s_soundCalls;
  }

  GameSound m_saved;
  uint32_t m_savedCheats = 0;
};

using Sounds = std::vector<std::string>;

TEST_F(GameSoundTest, TheEndOfALoadPutsTheSoundInLiveModeThenResumesIt) {
  BGCall_SetGameModeAndResumeSounds();
  EXPECT_EQ(s_soundCalls, (Sounds{"mode 1", "resume"}));
  // Without a sound side installed nothing happens.
  SetGameSound(GameSound());
  BGCall_SetGameModeAndResumeSounds();
  EXPECT_EQ(s_soundCalls.size(), 2u);
}

// On: a shimmer; off: the nemesis sound; cheats 5 to 8 sound the nemesis sound both ways.
TEST_F(GameSoundTest, TogglingACheatPlaysItsSound) {
  for (int n : {4, 5, 8, 9}) {
    ASSERT_FALSE(_globals.IsPlayerCheatOn(n)) << n;
    const bool sameBothWays = n >= 5 && n <= 8;
    EXPECT_EQ(Toggle(n), (Sounds{sameBothWays ? "UI_NEMESIS_LOSE" : "UI_SHIMMER"})) << n;
    EXPECT_TRUE(_globals.IsPlayerCheatOn(n));
    EXPECT_EQ(Toggle(n), (Sounds{"UI_NEMESIS_LOSE"})) << n;
    EXPECT_FALSE(_globals.IsPlayerCheatOn(n));
  }
}

// Without the sound system a cheat still toggles, silently; cheat 23 changes nothing but always
// plays its sound.
TEST_F(GameSoundTest, CheatTwentyThreeOnlySoundsAndTheOthersNeedTheSoundSystem) {
  const uint32_t before = _globals.GetPlayerCheats();
  EXPECT_EQ(Toggle(EGlobal::kSoundOnlyCheat), (Sounds{"UI_ASPIRATION_WHEEL"}));
  EXPECT_EQ(_globals.GetPlayerCheats(), before);
  s_soundSystemExists = false;
  EXPECT_EQ(Toggle(3), Sounds{});
  EXPECT_NE(_globals.GetPlayerCheats(), before);
  EXPECT_EQ(Toggle(EGlobal::kSoundOnlyCheat), (Sounds{"UI_ASPIRATION_WHEEL"}));
}

}  // namespace
