// Parsing of input scripts: every action with its values, and errors that name the line.
#include "platform/wpad/WPADInputScript.h"

#include <gtest/gtest.h>

#include "platform/wpad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

using A = WPADScriptAction;

// Runs one script through each action and compares the events first by frame, line, device and
// action, then by the values the action carries. Mixed case, a trailing comment and a frame above
// the signed 32-bit range are part of the same text.
TEST(WPADInputScript, ParsesEveryActionOfRemotesAndPads) {
  const std::string text =
      "# a comment line\n"
      "\n"
      "0 remote0 connect\n"
      "0 REMOTE1 Disconnect   # trailing comment\n"
      "2 remote0 down A b 1 2 plus MINUS home up down left right c z\n"
      "2 remote0 up HOME\n"
      "3 remote2 pointer -1 0.25\n"
      "3 remote2 pointer off\n"
      "4 remote3 stick 0.6 -0.2\n"
      "4 remote3 accel 0 -1 8\n"
      "5 remote0 attach classic\n"
      "5 remote0 battery 1\n"
      "5 remote0 error transfer\n"
      "6 pad1 connect\n"
      "6 pad1 down a b x y z l r start up down left right\n"
      "7 pad1 stick -128 127\n"
      "7 pad1 cstick 5 -6\n"
      "7 pad1 triggers 0 255\n"
      "4000000000 pad3 disconnect\n";
  WPADInputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(text, &error)) << error;
  const auto& e = script.Events();
  // The text has 19 lines, and the comment and the blank line give no event. This is an ASSERT
  // because the code below indexes e and expect by position, which is only valid when the sizes
  // agree.
  ASSERT_EQ(e.size(), 17u);

  // The fields common to all events. Values differ by action and are checked one by one after the
  // loop.
  struct Expect {
    uint32_t frame;
    int line;
    bool pad;
    int channel;
    A action;
  };
  // One row per event in script order. Line numbers start at 3 because the skipped first two lines
  // still count.
  const Expect expect[] = {
      {0, 3, false, 0, A::Connect},
      {0, 4, false, 1, A::Disconnect},
      {2, 5, false, 0, A::Down},
      {2, 6, false, 0, A::Up},
      {3, 7, false, 2, A::Pointer},
      {3, 8, false, 2, A::PointerOff},
      {4, 9, false, 3, A::Stick},
      {4, 10, false, 3, A::Accel},
      {5, 11, false, 0, A::Attach},
      {5, 12, false, 0, A::Battery},
      {5, 13, false, 0, A::Error},
      {6, 14, true, 1, A::Connect},
      {6, 15, true, 1, A::Down},
      {7, 16, true, 1, A::Stick},
      {7, 17, true, 1, A::CStick},
      {7, 18, true, 1, A::Triggers},
      {4000000000u, 19, true, 3, A::Disconnect},
  };
  for (size_t i = 0; i < e.size(); ++i) {
    // Adds the event's index to a failure message, since the same five checks run for every row.
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(e[i].frame, expect[i].frame);
    EXPECT_EQ(e[i].line, expect[i].line);
    EXPECT_EQ(e[i].pad, expect[i].pad);
    EXPECT_EQ(e[i].channel, expect[i].channel);
    EXPECT_EQ(e[i].action, expect[i].action);
  }
  // 0xFF1F has 13 bits set, one for each name in kRemoteButtons. A name mapped to the wrong bit,
  // or two sharing one, would change the mask.
  EXPECT_EQ(e[2].buttons, 0xFF1Fu);  // every remote button
  EXPECT_EQ(e[3].buttons, uint32_t(WPAD_BUTTON_HOME));
  EXPECT_FLOAT_EQ(e[4].x, -1.0f);
  EXPECT_FLOAT_EQ(e[4].y, 0.25f);
  EXPECT_FLOAT_EQ(e[6].x, 0.6f);
  EXPECT_FLOAT_EQ(e[6].y, -0.2f);
  // 8 is the upper bound for accel, so this also shows that the bounds are included, as the -1 of
  // the pointer does.
  EXPECT_FLOAT_EQ(e[7].z, 8.0f);
  EXPECT_EQ(e[8].value, WPAD_DEV_CLASSIC);
  EXPECT_EQ(e[9].value, 1);
  EXPECT_EQ(e[10].value, WPAD_ERR_TRANSFER);
  // 0x1F7F has 12 bits set, matching the 12 names in kPadButtons.
  EXPECT_EQ(e[12].buttons, 0x1F7Fu);  // every pad button
  // The stick line uses both ends of its range, -128 and 127, and the triggers line does so with 0
  // and 255.
  EXPECT_EQ(e[13].ix, -128);
  EXPECT_EQ(e[13].iy, 127);
  EXPECT_EQ(e[14].ix, 5);
  EXPECT_EQ(e[14].iy, -6);
  EXPECT_EQ(e[15].iy, 255);
}

// Each case is a short script with one mistake, compared with the complete message. Rewording a
// message in the parser means changing it here too.
TEST(WPADInputScript, ErrorsNameTheLineAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"x remote0 connect", "line 1: 'x' is not a frame number"},
      {"-1 remote0 connect", "line 1: '-1' is not a frame number"},
      {"4294967296 remote0 connect", "line 1: '4294967296' is not a frame number"},
      {"5 remote0 connect\n4 remote0 connect", "line 2: frame 4 comes after frame 5"},
      {"1", "line 1: missing device after the frame"},
      {"\n\n1 remote4 connect",
       "line 3: unknown device 'remote4' (remote0 to remote3, pad0 to pad3)"},
      {"1 pad connect", "line 1: unknown device 'pad' (remote0 to remote3, pad0 to pad3)"},
      {"1 remote0", "line 1: missing action after 'remote0'"},
      {"1 remote0 jump", "line 1: unknown action 'jump' for a remote"},
      {"1 pad0 pointer 0 0", "line 1: unknown action 'pointer' for a pad"},
      {"1 remote0 connect now", "line 1: 'connect' takes 0 values, not 1"},
      {"1 remote0 down", "line 1: 'down' needs at least one button"},
      {"1 remote0 down A START", "line 1: unknown button 'START' for a remote"},
      {"1 pad0 up HOME", "line 1: unknown button 'HOME' for a pad"},
      {"1 remote0 pointer 0", "line 1: 'pointer' takes X Y (each -1 to 1) or 'off'"},
      {"1 remote0 pointer 0 1.5", "line 1: '1.5' is not a number from -1 to 1"},
      {"1 remote0 pointer nan 0", "line 1: 'nan' is not a number from -1 to 1"},
      {"1 remote0 stick 0,5 0", "line 1: '0,5' is not a number from -1 to 1"},
      {"1 remote0 accel 0 0", "line 1: 'accel' takes 3 values, not 2"},
      {"1 remote0 accel 0 0 9", "line 1: '9' is not a number from -8 to 8"},
      {"1 remote0 attach motionplus", "line 1: unknown attachment 'motionplus'"},
      {"1 remote0 battery 5", "line 1: battery level '5' is not 0 to 4"},
      {"1 remote0 error lost", "line 1: unknown error 'lost'"},
      {"1 pad0 stick 0 128", "line 1: '128' is not a whole number from -128 to 127"},
      {"1 pad0 cstick 0.5 0", "line 1: '0.5' is not a whole number from -128 to 127"},
      {"1 pad0 triggers -1 0", "line 1: '-1' is not a whole number from 0 to 255"},
      {"1 pad0 triggers 1", "line 1: 'triggers' takes 2 values, not 1"},
  };
  for (const Case& c : cases) {
    // A new script and error string for every case, so no message or event can carry over from the
    // one before.
    WPADInputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(script.Events().empty()) << c.text;
  }
}

// Uses one parser object several times, to show that Parse starts from nothing each time. The null
// error pointer checks that a caller may go without the message.
TEST(WPADInputScript, AFailedParseDropsTheEventsOfAnEarlierOne) {
  WPADInputScript script;
  ASSERT_TRUE(script.Parse("1 remote0 connect\n", nullptr));
  ASSERT_EQ(script.Events().size(), 1u);
  // The first line is valid and only the second fails, so the empty list afterwards proves two
  // things: the event of the earlier parse is gone, and the good line of this one was not kept.
  EXPECT_FALSE(script.Parse("1 remote0 connect\n2 remote9 connect\n", nullptr));
  EXPECT_TRUE(script.Events().empty());
  // An empty text is a valid script without events, not an error.
  EXPECT_TRUE(script.Parse("", nullptr));
  EXPECT_TRUE(script.Events().empty());
}

}  // namespace
