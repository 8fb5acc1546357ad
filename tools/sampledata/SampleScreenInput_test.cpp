// The sample screens take the player's keys only while the game lets them: the game switches a
// screen's "inputOn" through the root movie (off while a system message or another window stands
// over it), and a key that reaches the screen's movie while it is off does nothing there.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/sampledata/SampleCareerScreens.h"
#include "tools/sampledata/SamplePieMenu.h"
#include "tools/sampledata/SampleScreenTestBits.h"
#include "tools/sampledata/SampleShoppingScreens.h"
#include "tools/sampledata/SampleTownScreens.h"
#include "tools/sampledata/SampleTukMenu.h"
#include "ui/core/UIObjectBase.h"
#include "ui/player/KelUserFunctions.h"

namespace {

// A screen as the sample movies see it.
struct ScreenCase {
  const char* code;          // the movie, and the clip "_root.<code>" it makes itself
  UIScreenID screen;         // the screen manager's screen that loads it
  const char* ready;         // what the movie reports once up
  const char* show;          // the game's call that puts the screen where it takes keys, or null
  const char* showArgument;  // its one argument, or null for none
  int key;                   // a key that acts there (player input types: 120 A, 116 B)
  const char* acted;         // what the screen then tells the game
};

// The game's side of one screen, as far as the test needs it: the movie finds itself expected
// ("<code>_exists" answers "loaded"), its ready report is taken, and what it tells the game of the
// player's choice is kept.
class ScreenStandIn : public UIObjectBase {
 public:
  explicit ScreenStandIn(const ScreenCase& c)
      : m_case(c),
        m_path(std::string("_root.") + c.code),
        m_exists(std::string(c.code) + "_exists"),
        m_choice(std::string(c.code) + "_Choice") {
    BindDefaultFunctors();
    m_name = "ScreenStandIn";
    m_moviePath = m_path.c_str();
    UIObjectBaseInit();
    InstallGetVariableCommand(m_exists.c_str());
    InstallSetVariableCommand(c.ready);
    InstallSetVariableCommand(m_choice.c_str());
  }
  ~ScreenStandIn() override { UIObjectBaseClean(); }
  char* GetVariable(const char* name) override {
    char* answer = static_cast<char*>(TuksKelMalloc(32));
    std::memset(answer, 0, 32);
    std::strcpy(answer, m_exists == name ? "loaded" : "0");
    return answer;
  }
  void SetVariable(const char* name, const char* value) override {
    if (std::strcmp(name, m_case.ready) == 0) {
      SetFlashReady(m_case.screen);
      return;
    }
    heard.push_back(std::string(name) + "=" + (value ? value : ""));
  }
  // Calls the movie's function with at most one argument.
  void Call(const char* function, const char* argument) {
    const char* args[1] = {argument};
    KelViewer_CallFunction(function, nullptr, m_path.c_str(), argument != nullptr ? 1 : 0, args);
  }
  std::vector<std::string> heard;

 private:
  ScreenCase m_case;
  std::string m_path, m_exists, m_choice;
};

class SampleScreenInputTest : public SampleScreenFixture {
 protected:
  void SetUp() override {
    SampleScreenFixture::SetUp();
    m_bundles.Add("TV1", SampleTownViewMovieSource());
    m_bundles.Add("TVW", SampleTownViewWindowMovieSource());
    m_bundles.Add("SSW", SampleTukSwitcherMovieSource());
    m_bundles.Add("HPW", SampleLifetimeHappinessMovieSource());
    m_bundles.Add("PM1", SamplePieMenuMovieSource());
    m_bundles.Add("SM1", SampleTukMenuMovieSource());
    m_bundles.Add("PHO", SamplePhoneMovieSource());
    m_bundles.Add("KO1", SampleKickOutMovieSource());
    m_bundles.Add("SHP", SampleShoppingMovieSource());
    m_bundles.Add("CA1", SampleCareerActionMovieSource());
    m_bundles.Add("PPC", SampleCareerSelectionMovieSource());
  }
};

// Each screen, up and ready for the key: with its input off the key does nothing; given back, the
// input holds from the root movie's next frame and the same key acts.
TEST_F(SampleScreenInputTest, AKeyActsOnlyWhileTheScreenTakesInput) {
  const ScreenCase cases[] = {
      {"TV1", 7, "pvn7_town_view_ready", nullptr, nullptr, kKeyB, "TV1_Choice=-1"},
      {"TVW", 8, "pvn7_town_view_window_ready", "Engine_showInformationWindow_Flash", nullptr,
       kKeyA, "TVW_Choice=choice_0"},
      {"SSW", 17, "pvn7_tuk_switcher_ready", "Engine_init_Flash", nullptr, kKeyB, "SSW_Choice=-1"},
      {"HPW", 23, "pvn7_hapiness_point_window_ready", nullptr, nullptr, kKeyA, "HPW_Choice=1"},
      {"PM1", 24, "pvn7_pie_menu_ready", "Engine_ShowPieMenu_Flash", "2", kKeyB, "PM1_Choice=-1"},
      {"SM1", 25, "pvn7_main_tuk_menu_ready", nullptr, nullptr, kKeyB, "SM1_Choice=-1"},
      {"PHO", 16, "pvn7_phone_ready", "Engine_updatePhoneList_Flash", nullptr, kKeyB,
       "PHO_Choice=-1"},
      {"KO1", 22, "pvn7_kickout_ready", "Engine_updateTukList_Flash", nullptr, kKeyB,
       "KO1_Choice=-1"},
      {"SHP", 13, "pvn7_shopping_ready", nullptr, nullptr, kKeyB, "SHP_Choice=-1"},
      {"CA1", 10, "pvn7_career_action_ready", nullptr, nullptr, kKeyB, "CA1_Choice=-1"},
      {"PPC", 11, "pvn7_popup_career_ready", nullptr, nullptr, kKeyB, "PPC_Choice=-1"},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.code);
    ScreenStandIn screen(c);
    ASSERT_TRUE(m_screens->LoadUIScreen(c.screen));
    ASSERT_TRUE(WaitReady(screen)) << "the screen never came up";
    if (c.show != nullptr) screen.Call(c.show, c.showArgument);
    // A menu takes no key on the frame it came up nor the next.
    Frames(3);
    m_screens->SetHandlesInput(c.screen, false);
    Press(c.key);
    Frames(2);
    EXPECT_EQ(screen.heard, std::vector<std::string>{}) << "a key reached the screen without input";
    m_screens->SetHandlesInput(c.screen, true);
    Frames(1);
    Press(c.key);
    Frames(2);
    EXPECT_EQ(screen.heard, std::vector<std::string>{c.acted});
    m_screens->UnloadUIScreen(c.screen);
    Frames(5);
  }
}

}  // namespace
