/*
 * Drives the keyboard mostly through the named variables a movie would use, then checks the texts,
 * sounds and completion values that result. Start points the orders at buffers owned by the
 * fixture, starts editing, sets the completion command and discards the sounds so far, so a test
 * compares just what its own steps caused. AskUnregistered bypasses the registered names and calls
 * the object directly. Tests that replace controllers or UI hooks save the old ones and put them
 * back at the end.
 */
#include "ui/targets/K2YTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/EVibrate.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/objects/UIStringParser.h"
#include "ui/core/UIQDTarget.h"
#include "ui/host/KelAuxPCZemGL.h"
#include "ui/targets/GameHooks.h"
#include "ui/targets/KeyboardTestBits.h"

namespace {

using Strings = std::vector<std::string>;

// Holds the orders and destination buffers as members so that they outlive the keyboards, which
// are locals of the test bodies.
class K2YTargetTest : public KeyboardTest {
 protected:
  // Starts the keyboard on `count` texts that begin empty, with the completion command
  // "kbtest_done".
  void Start(K2YTarget& keyboard, int count, K2YTarget::K2Y_INPUT_MAXIMUM maximum) {
    for (int i = 0; i < count; ++i) m_orders[i].Initialize("kb_title_first", m_empty, m_dest[i]);
    keyboard.StartUp(m_orders, count, maximum);
    keyboard.SetRouterCompletionString("kbtest_done");
    TakeSounds();
  }
  // A name the keyboard answers only when asked directly.
  static std::string AskUnregistered(K2YTarget& keyboard, const char* name) {
    // The answer belongs to the asker, so it is copied into a string before being freed.
    char* answer = keyboard.GetVariable(name);
    std::string text = answer ? answer : "(null)";
    TuksKelFreeFunc(answer);
    return text;
  }
  static void Type(const char* key, int times) {
    for (int i = 0; i < times; ++i) Set("K2Y_add", key);
  }

  const unsigned short m_empty[1] = {0};
  K2YTarget::KeyboardWorkOrder m_orders[K2YTarget::kMaxItems];
  // Sized to the full edit buffer, so a starting text of 18 units plus its terminator fits when it
  // is copied back.
  unsigned short m_dest[K2YTarget::kMaxItems][K2YTarget::kTextUnits] = {};
};

// Language 2 gives the first text a maximum of 10 under the language rule; the second takes the
// default of 8 whatever the language.
TEST_F(K2YTargetTest, TwoFrenchTextsTakeTenThenEightAndCopyBackOnTheLastEnter) {
  _quickdataman.SetCurrentLanguage(2);
  KeyboardTestRecorder done("kbtest_done");
  K2YTarget keyboard;
  Start(keyboard, 2, K2YTarget::K2Y_INPUT_MAXIMUM_BY_LANGUAGE);
  EXPECT_TRUE(keyboard.IsScreenLoaded());
  EXPECT_EQ("10", Ask("K2Y_get_max_length"));
  // One press more than fits: the eleventh is refused and ten letters remain. The nine presses on
  // the second text do the same against 8.
  Type("k2y_0000", 11);
  EXPECT_EQ("AAAAAAAAAA", Narrow(K2YTarget::GetCurrentEntry()));
  Set("K2Y_enter");
  EXPECT_EQ(1, keyboard.GetCurrentItem());
  EXPECT_EQ("", Narrow(m_dest[0])) << "moving on copies nothing";
  EXPECT_TRUE(done.values.empty());
  EXPECT_EQ("8", Ask("K2Y_get_max_length"));
  Type("k2y_0001", 9);
  EXPECT_EQ("8", Ask("K2Y_name_length"));
  Set("K2Y_enter");
  EXPECT_EQ("AAAAAAAAAA", Narrow(m_dest[0]));
  EXPECT_EQ("BBBBBBBB", Narrow(m_dest[1]));
  EXPECT_EQ(Strings{"next"}, done.values);
  EXPECT_FALSE(keyboard.IsActive());
  EXPECT_EQ("", Ask("K2Y_name_length")) << "an inactive keyboard answers nothing";
  EXPECT_EQ("loaded", Ask("K2Y_exists"));
}

TEST_F(K2YTargetTest, MaximumLengthFollowsTheRuleAndTheLanguage) {
  struct Case {
    K2YTarget::K2Y_INPUT_MAXIMUM maximum;
    int language;
    int expected;
  };
  // The languages sit on both sides of the edges of the accepted ranges, 2 to 7 and 9 to 10, so an
  // off-by-one at either end shows up.
  const Case cases[] = {
      {K2YTarget::K2Y_INPUT_MAXIMUM_SHORT, 2, 8},
      {K2YTarget::K2Y_INPUT_MAXIMUM_DEFAULT, 2, 8},
      {K2YTarget::K2Y_INPUT_MAXIMUM_BY_LANGUAGE, 1, 8},
      {K2YTarget::K2Y_INPUT_MAXIMUM_BY_LANGUAGE, 2, 10},
      {K2YTarget::K2Y_INPUT_MAXIMUM_BY_LANGUAGE, 7, 10},
      {K2YTarget::K2Y_INPUT_MAXIMUM_BY_LANGUAGE, 8, 8},
      {K2YTarget::K2Y_INPUT_MAXIMUM_BY_LANGUAGE, 9, 10},
      {K2YTarget::K2Y_INPUT_MAXIMUM_BY_LANGUAGE, 10, 10},
      {K2YTarget::K2Y_INPUT_MAXIMUM_BY_LANGUAGE, 11, 8},
  };
  for (const Case& c : cases) {
    _quickdataman.SetCurrentLanguage(c.language);
    EXPECT_EQ(c.expected, K2YTarget::CalculateMaxLengthFromEnum(c.maximum))
        << c.maximum << " in language " << c.language;
  }
}

TEST_F(K2YTargetTest, ExitOnTheFirstTextCancelsOnlyInTheCreationStates) {
  KeyboardTestRecorder done("kbtest_done");
  {
    K2YTarget keyboard;
    Start(keyboard, 2, K2YTarget::K2Y_INPUT_MAXIMUM_SHORT);
    Type("k2y_0000", 1);
    // Drops the sound of the typed letter, so the next check sees only what exit caused, which is
    // nothing in this state.
    TakeSounds();
    StateMachineFlow::m_stateCurrent = StateMachineFlow::GAMESTATE_LIVE;
    Set("K2Y_exit");
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_TRUE(done.values.empty());
    EXPECT_TRUE(keyboard.IsActive());
    // On the second text "exit" goes back to the first.
    Set("K2Y_enter");
    Set("K2Y_exit");
    EXPECT_EQ(0, keyboard.GetCurrentItem());
    // One sound for the enter that moved on and one for the exit that moved back.
    EXPECT_EQ((Strings{"UI_SELECT", "UI_SELECT"}), TakeSounds());
  }
  for (StateMachineFlow::eGameState state :
       {StateMachineFlow::GAMESTATE_CREATE_FAMILY, StateMachineFlow::GAMESTATE_WARDROBE}) {
    // A new keyboard for each state, because cancelling leaves the previous one inactive and deaf
    // to further input.
    K2YTarget again;
    Start(again, 1, K2YTarget::K2Y_INPUT_MAXIMUM_SHORT);
    Type("k2y_0000", 1);
    TakeSounds();
    StateMachineFlow::m_stateCurrent = state;
    Set("K2Y_exit");
    EXPECT_EQ(Strings{"UI_SELECT"}, TakeSounds());
    EXPECT_FALSE(again.IsActive());
    EXPECT_EQ("", Narrow(m_dest[0])) << "cancelling copies nothing back";
  }
  // One "prev" for each of the two states; the first keyboard contributed none, since its exits
  // either did nothing or went back a text.
  EXPECT_EQ((Strings{"prev", "prev"}), done.values);
}

TEST_F(K2YTargetTest, RowMapsMarkTheSingleCharacterKeys) {
  K2YTarget keyboard;
  Start(keyboard, 1, K2YTarget::K2Y_INPUT_MAXIMUM_SHORT);
  // Position in the string is the key number, so keys 2 and 3 have labels that do not count as
  // characters.
  EXPECT_EQ("110011111111", Ask("K2Y_kb0_row0"));
  // Here just keys 7, 10 and 11 carry a single accepted character.
  EXPECT_EQ("000000010011", Ask("K2Y_kb1_row2"));
  EXPECT_EQ("000000000000", Ask("K2Y_kb2_row3")) << "keys without labels";
}

TEST_F(K2YTargetTest, EditingAddsDeletesAndRefusesWhatDoesNotFit) {
  K2YTarget keyboard;
  Start(keyboard, 1, K2YTarget::K2Y_INPUT_MAXIMUM_SHORT);
  Set("K2Y_add", "k2y_0000");
  Set("K2Y_add", "k2y_0001");
  Set("K2Y_back");
  EXPECT_EQ("1", Ask("K2Y_name_length"));
  EXPECT_EQ((Strings{"UI_SELECT", "UI_SELECT", "UI_BACK"}), TakeSounds());
  Set("K2Y_back");
  Set("K2Y_back");
  // One letter was left, so the first back removes it and the second finds the text empty and
  // plays the error.
  EXPECT_EQ((Strings{"UI_BACK", "UI_ERROR"}), TakeSounds());
  // Seven characters of eight: a five-letter label does not fit, one letter does.
  Type("k2y_0004", 6);
  Set("K2Y_space");
  EXPECT_EQ("CCCCCC ", Narrow(K2YTarget::GetCurrentEntry()));
  // Seven units are not yet full, as 7 + 1 > 8 is false; after the next letter 8 + 1 > 8 holds.
  EXPECT_EQ("0", AskUnregistered(keyboard, "K2Y_at_maximum_length"));
  TakeSounds();
  Set("K2Y_add", "kb_five");
  EXPECT_EQ("7", Ask("K2Y_name_length"));
  EXPECT_TRUE(TakeSounds().empty());
  Set("K2Y_add", "k2y_0000");
  EXPECT_EQ("CCCCCC A", Narrow(K2YTarget::GetCurrentEntry()));
  EXPECT_EQ("1", AskUnregistered(keyboard, "K2Y_at_maximum_length"));
  Set("K2Y_space");
  Set("K2Y_add", "k2y_0000");
  EXPECT_EQ("8", Ask("K2Y_name_length"));
  // The single sound belongs to the letter that filled the text. The space and the letter after it
  // were refused silently.
  EXPECT_EQ(Strings{"UI_SELECT"}, TakeSounds());
}

TEST_F(K2YTargetTest, StartingTextsOfNineteenUnitsStartEmpty) {
  // Eighteen is the longest starting text taken and nineteen the first one dropped. A char16_t
  // string has the 16-bit units of the keyboard's texts, hence the casts below.
  const std::u16string eighteen(18, u'x');
  const std::u16string nineteen(19, u'y');
  K2YTarget keyboard;
  m_orders[0].Initialize("kb_title_first",
                         reinterpret_cast<const unsigned short*>(eighteen.c_str()), m_dest[0]);
  m_orders[1].Initialize("kb_title_first",
                         reinterpret_cast<const unsigned short*>(nineteen.c_str()), m_dest[1]);
  // Called directly, not through Start, so that no completion command is set; the last check of
  // this test depends on it.
  keyboard.StartUp(m_orders, 2, K2YTarget::K2Y_INPUT_MAXIMUM_SHORT);
  EXPECT_EQ("18", Ask("K2Y_name_length"));
  Set("K2Y_enter");
  EXPECT_EQ("0", Ask("K2Y_name_length"));
  // Without a completion command the last enter copies back and stays active.
  Set("K2Y_enter");
  EXPECT_EQ(std::string(18, 'x'), Narrow(m_dest[0]));
  EXPECT_TRUE(keyboard.IsActive());
}

TEST_F(K2YTargetTest, CountsOutsideOneToTenAreRefusedOrCut) {
  K2YTarget keyboard;
  // A count of 0 returns before anything is set up, so even the screen stays unloaded.
  keyboard.StartUp(m_orders, 0, K2YTarget::K2Y_INPUT_MAXIMUM_SHORT);
  EXPECT_FALSE(keyboard.IsActive());
  EXPECT_FALSE(keyboard.IsScreenLoaded());
  for (auto& order : m_orders) order.Initialize("kb_title_first", m_empty, nullptr);
  // The array has ten orders, yet passing 11 stays within it because StartUp cuts the count before
  // reading them.
  keyboard.StartUp(m_orders, 11, K2YTarget::K2Y_INPUT_MAXIMUM_SHORT);
  EXPECT_EQ(10, keyboard.GetItemCount());
  EXPECT_TRUE(keyboard.IsActive());
}

TEST_F(K2YTargetTest, TitlesAndKeyGridFollowTheMovieOnlyWhileActive) {
  K2YTarget keyboard;
  EXPECT_EQ("", Text("K2Y_title")) << "not active yet";
  EXPECT_EQ("", Ask("K2Y_mode"));
  Start(keyboard, 1, K2YTarget::K2Y_INPUT_MAXIMUM_SHORT);
  EXPECT_EQ("First name", Text("K2Y_title"));
  EXPECT_EQ("0", Ask("K2Y_mode"));
  // The expected values show that a key may come with six fields, the fifth being its width of 30,
  // or with two, the first being its x of 50.
  Set("K2Y_rgKey", "10:20:1:2:30:40");
  Set("K2Y_rgKey", "50:20");
  Set("K2Y_rgOffSetX", "7");
  ASSERT_EQ(2, keyboard.GetKeyGrid().GetKeyCount());
  EXPECT_EQ(30, keyboard.GetKeyGrid().GetKey(0).width);
  // Still 50 after an X offset of 7 was set, so the offset is not added to the stored key.
  EXPECT_EQ(50, keyboard.GetKeyGrid().GetKey(1).x);
}

// A stable controller with a motor.
class K2YMotorController : public EController {
 public:
  K2YMotorController() { m_status = 0x7; }
  bool HasVibration() override { return true; }
  // Resets the recorded rumble, so a pass that should cause none cannot read the values of the
  // pass before it.
  void ClearRumble() { m_vibrate = {}; }
};

TEST_F(K2YTargetTest, ARolloverRumblesControllerZeroOnlyWhenTheOptionsAllowIt) {
  EControllerManager manager;
  EControllerManager* savedManager = _pCtrlMan;
  // The manager and pads are locals of this test, so the saved pointers must go back before it
  // ends or the globals would point at dead objects.
  _pCtrlMan = &manager;
  K2YMotorController controllers[2];
  EController* saved[2] = {EControllerManager::_ctrlPads[0], EControllerManager::_ctrlPads[1]};
  for (int i = 0; i < 2; ++i) EControllerManager::_ctrlPads[i] = &controllers[i];
  _globals.LoadIntroRequirements();
  _globals.SetDefaults();  // the game's rumble, on for ports 0 and 1
  ASSERT_NE(_globals.GetVibrate(), nullptr);
  OptionsRecon* options = _globals.GetOptions();
  ASSERT_NE(options, nullptr);
  K2YTarget keyboard;
  Start(keyboard, 1, K2YTarget::K2Y_INPUT_MAXIMUM_DEFAULT);
  // The keyboard's rollover and a movie's "_vibrate" ask for the same rumble.
  for (bool fromMovie : {false, true}) {
    for (bool rumble : {false, true}) {
      controllers[0].ClearRumble();
      options->SetRumble(rumble);
      if (fromMovie) {
        setExternVariable("_vibrate", "1");
      } else {
        Set("K2Y_Rollover");
      }
      const EVibrateState& state = controllers[0].GetVibrateState();
      // The intensity of 1 and time of 0.05 are the arguments the keyboard passes to
      // VibrateMotorOne; with the option off, the cleared zeros remain.
      EXPECT_FLOAT_EQ(state.motorOneIntensity, rumble ? 1.0f : 0.0f) << rumble << fromMovie;
      EXPECT_FLOAT_EQ(state.motorOneTime, rumble ? 0.05f : 0.0f) << rumble << fromMovie;
    }
  }
  // The request names controller 0, so the second pad must stay still through all four passes.
  EXPECT_FLOAT_EQ(controllers[1].GetVibrateState().motorOneTime, 0.0f);
  options->SetRumble(false);
  for (int i = 0; i < 2; ++i) EControllerManager::_ctrlPads[i] = saved[i];
  _pCtrlMan = savedManager;
}

// Once the screens are installed, the quick-data texts' keyboard tokens put in the keyboard's
// current text as it is typed, and nothing while no text is edited.
TEST_F(K2YTargetTest, TheKeyboardTokensOfTheQuickDataTextsReadTheCurrentEntry) {
  const GameUi saved = GetGameUi();
  const UIStringHooks savedStrings = gUIStringHooks;
  InstallGameUi();
  // The zeroed buffer ends the text, and going through unsigned char keeps a byte above 127 from
  // widening to a wrong unit.
  const auto substitute = [](const char* text) {
    unsigned short units[UIQDTarget::kTextSize] = {};
    for (int i = 0; text[i] != 0; ++i) units[i] = static_cast<unsigned char>(text[i]);
    UIQDTarget::UIQDSubstitutionStrings(units, nullptr, nullptr);
    return Narrow(units);
  };
  // With no keyboard alive the token is replaced by nothing, which leaves "Hello " and "!".
  EXPECT_EQ("Hello !", substitute("Hello <kb_first_name>!"));
  K2YTarget keyboard;
  Start(keyboard, 1, K2YTarget::K2Y_INPUT_MAXIMUM_BY_LANGUAGE);
  Type("k2y_0000", 3);
  EXPECT_EQ("Hello AAA!", substitute("Hello <kb_first_name>!"));
  EXPECT_EQ("[AAA]", substitute("[<kb_current>]"));
  // Undoes the installation, so later tests do not look for a keyboard entry through hooks left
  // behind here.
  UIQDTarget::SetKeyboardEntrySource(nullptr);
  gUIStringHooks = savedStrings;
  SetGameUi(saved);
  SetUIMessageQueueService(nullptr);
}

}  // namespace
