// The window's controls: the default bindings, a controls file over them, and its mistakes.
#include "platform/host/HostControls.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/wpad/pad.h"
#include "platform/wpad/wpad.h"

namespace {

// Find returns null for a source with no binding. That records a test failure but does not stop
// the test, so the helper still needs a value to return: an empty action, whose target is
// RemoteButton (the enum's first value) with bits 0. A binding of none gives the same value
// without a failure, so compare against non-zero bits or another target.
HostControlAction FirstAction(const HostControls& controls, HostControlSource source, int code) {
  const HostControlBinding* b = controls.Find(source, code);
  EXPECT_NE(b, nullptr);
  return b != nullptr && b->count > 0 ? b->actions[0] : HostControlAction{};
}

TEST(HostControlsTest, DefaultsBindKeysMouseAndControllerToTheRemoteNunchukAndPad) {
  const HostControls controls;
  using T = HostControlTarget;
  EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_SPACE).bits,
            uint32_t(WPAD_BUTTON_A));
  EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_EQUALS).bits,
            uint32_t(WPAD_BUTTON_PLUS));
  EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_W).target, T::NunchukUp);
  EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_Z).bits,
            uint32_t(WPAD_BUTTON_Z));
  EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_TAB).target, T::Shake);
  EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_F11).target, T::Fullscreen);
  EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_F12).target, T::Screenshot);
  EXPECT_EQ(FirstAction(controls, HostControlSource::Mouse, SDL_BUTTON_RIGHT).bits,
            uint32_t(WPAD_BUTTON_B));
  // This button drives the remote and the pad at once, so the whole binding is looked at. The
  // asserts end the test before a null pointer or a missing second action is read.
  const HostControlBinding* a = controls.Find(HostControlSource::Button, SDL_CONTROLLER_BUTTON_A);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->count, 2);
  EXPECT_EQ(a->actions[1].target, T::PadButton);
  EXPECT_EQ(a->actions[1].bits, uint32_t(PAD_BUTTON_A));
  EXPECT_EQ(FirstAction(controls, HostControlSource::Axis, SDL_CONTROLLER_AXIS_LEFTX).target,
            T::NunchukStickX);
  EXPECT_EQ(FirstAction(controls, HostControlSource::Axis, SDL_CONTROLLER_AXIS_RIGHTY).target,
            T::PointerY);
}

TEST(HostControlsTest, AFileReplacesTheBindingsOfItsSourcesOnly) {
  HostControls controls;
  std::string error;
  // One text tries several rules together: a comment line and a trailing comment, runs of spaces,
  // two targets, none, "_" for the space in Left Shift, and target names in either case
  // (PAD:start).
  ASSERT_TRUE(
      controls.Apply("# my keys\n"
                     "key:Return   remote:A nunchuk:Z   # two targets\n"
                     "key:Space    none\n"
                     "key:Left_Shift PAD:start\n"
                     "axis:lefttrigger pad:TRIGGER-L\n",
                     &error))
      << error;
  const HostControlBinding* ret = controls.Find(HostControlSource::Key, SDL_SCANCODE_RETURN);
  ASSERT_NE(ret, nullptr);
  EXPECT_EQ(ret->count, 2);
  EXPECT_EQ(ret->actions[1].bits, uint32_t(WPAD_BUTTON_Z));
  // A source set to none keeps a binding with a count of 0, so Find does not return null for it.
  const HostControlBinding* space = controls.Find(HostControlSource::Key, SDL_SCANCODE_SPACE);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->count, 0);
  EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_LSHIFT).bits,
            uint32_t(PAD_BUTTON_START));
  // A count of 1 shows that the file's target stands alone and is not added to any bound before.
  const HostControlBinding* trigger =
      controls.Find(HostControlSource::Axis, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->count, 1);
  // Untouched sources keep their default.
  EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_BACKSPACE).bits,
            uint32_t(WPAD_BUTTON_B));
}

TEST(HostControlsTest, MistakesNameTheLineAndChangeNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Messages are compared whole. The second text starts with an empty line to show that empty
  // lines count, and the last has five targets, one over kMaxActions.
  const Case cases[] = {
      {"key:Nokey remote:A\n", "line 1: unknown key 'Nokey'"},
      {"\nmouse:side remote:A\n", "line 2: unknown mouse button 'side' (left, middle or right)"},
      {"button:zz remote:A\n", "line 1: unknown game controller button 'zz'"},
      {"axis:leftz nunchuk:STICK-X\n", "line 1: unknown game controller axis 'leftz'"},
      {"key:A remote:jump\n", "line 1: unknown target 'remote:jump'"},
      {"key:A nunchuk:STICK-X\n", "line 1: 'nunchuk:STICK-X' needs an axis to drive it"},
      {"key:A\n", "line 1: missing target after 'key:A' (or none)"},
      {"A remote:A\n",
       "line 1: a source is key:NAME, mouse:NAME, button:NAME or axis:NAME, not 'A'"},
      {"key:A remote:A remote:B remote:1 remote:2 remote:HOME\n", "line 1: more than 4 targets"},
  };
  for (const Case& c : cases) {
    // Fresh default bindings for each case, so no case can hide what another changed.
    HostControls controls;
    std::string error;
    EXPECT_FALSE(controls.Apply(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    // In the last case four valid targets come before the fifth fails. Had they been stored on the
    // way, key A would now give RemoteButton instead of NunchukLeft.
    EXPECT_EQ(FirstAction(controls, HostControlSource::Key, SDL_SCANCODE_A).target,
              HostControlTarget::NunchukLeft);
  }
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tuks-controls-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before ApplyFile reads it.
  std::ofstream(dir / "keys.txt") << "key:A remote:jump\n";
  HostControls controls;
  std::string error;
  EXPECT_FALSE(controls.ApplyFile((dir / "keys.txt").c_str(), &error));
  EXPECT_EQ(error, (dir / "keys.txt").string() + ": line 1: unknown target 'remote:jump'");
  // A folder stands in for a path that is not a regular file. The message must replace the one
  // left in error by the call before.
  EXPECT_FALSE(controls.ApplyFile(dir.c_str(), &error));
  EXPECT_EQ(error, "the controls file " + dir.string() + " is not a regular file");
  std::filesystem::remove_all(dir);
}

}  // namespace
