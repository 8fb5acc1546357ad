#include "game/app/ECheats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "base/file/ETaskivoFile.h"
#include "engine/core/EApp.h"
#include "engine/utility/CheatMenuParams.h"
#include "game/app/EGlobal.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/vm/TreeTuk.h"

namespace {

// The golden folder beside this file; a relative __FILE__ (a compiler cache may give one) is looked
// for from the working folder upwards.
std::string CheatsGoldenPath(const char* name) {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(__FILE__).parent_path() / "golden";
  if (beside.is_absolute()) return (beside / name).string();
  std::error_code error;
  for (fs::path dir = fs::current_path(error); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / beside, error)) return (dir / beside / name).string();
    if (dir == dir.root_path()) break;
  }
  return (beside / name).string();
}

std::string CheatsReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects what the host-output channel emits and gives back, per file opened under a name, the
// bytes written to it (the channel's line markers taken out).
class CheatsDumpCapture {
 public:
  CheatsDumpCapture() { ETaskivoFile::SetHostSink(&Take, this); }
  ~CheatsDumpCapture() { ETaskivoFile::SetHostSink(nullptr, nullptr); }

  // The contents of every file opened with a path ending in `name`, in opening order.
  std::vector<std::string> Files(const std::string& name) const {
    std::vector<std::string> files;
    size_t at = 0;
    while ((at = m_text.find("|open|", at)) != std::string::npos) {
      const size_t start = m_text.rfind("<~{", at) + 3;
      const std::string channel = m_text.substr(start, at - start);
      const size_t end = m_text.find('}', at);
      const std::string path = m_text.substr(at + 6, end - at - 6);
      at = end;
      if (path.size() < name.size() || path.compare(path.size() - name.size(), name.size(), name))
        continue;
      std::string bytes;
      const std::string marker = "<~{" + channel + "}~{";
      for (size_t line = m_text.find(marker, at); line != std::string::npos;
           line = m_text.find(marker, line + 1)) {
        const size_t from = line + marker.size();
        const size_t to = m_text.find("}~>\n", from);
        bytes += m_text.substr(from, to - from);
      }
      files.push_back(bytes);
    }
    return files;
  }

 private:
  static void Take(const char* text, uint32_t length, void* context) {
    static_cast<CheatsDumpCapture*>(context)->m_text.append(text, length);
  }
  std::string m_text;
};

// The arguments of a command line, kept alive for the application object.
struct CheatsArgs {
  explicit CheatsArgs(std::vector<std::string> args) : m_storage(std::move(args)) {
    for (std::string& arg : m_storage) m_argv.push_back(arg.data());
  }
  std::vector<std::string> m_storage;
  std::vector<char*> m_argv;
};

class ECheatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _zemFileSys.Init(EFile::kDeviceAny);
    m_menuCountBefore = CheatMenuParams::s_cheatMenuParams.GetCount();
  }
  int MenuItemsAdded() const {
    return CheatMenuParams::s_cheatMenuParams.GetCount() - m_menuCountBefore;
  }
  // The row's line as the dump writes it (without the line end).
  static std::string Line(const ECheats& cheats, const char* name) {
    char line[ECheatLookup::kLineBufferSize];
    const ECheatLookup* row = cheats.FindByName(name);
    if (row == nullptr) return "(none)";
    row->FormatLine(line, sizeof line - 2);
    return line;
  }
  int m_menuCountBefore = 0;
};

TEST_F(ECheatsTest, FreshStartDumpsTheDefaultsEqualToTheGoldenFileWith114MenuItems) {
  CheatsDumpCapture capture;
  {
    EGlobal globals;
    globals.LoadPreGlobalRequirements();
    ASSERT_NE(globals.GetCheats(), nullptr);
    EXPECT_EQ(GetZEMCheats(), &globals.GetCheatRecord());
    EXPECT_EQ(globals.GetCheats()->GetRowCount(), 129);
    EXPECT_EQ(MenuItemsAdded(), 114);
    EXPECT_EQ(globals.GetCheats()->FindByName("BOOT2")->GetDebugMenuItem(), nullptr);
    globals.Reset();
    EXPECT_EQ(globals.GetCheats(), nullptr);
    EXPECT_EQ(MenuItemsAdded(), 0);
  }
  const std::vector<std::string> dumps = capture.Files("SYSTEM.CNF");
  ASSERT_EQ(dumps.size(), 2u);
  const std::string golden = CheatsReadFile(CheatsGoldenPath("SYSTEM.CNF"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dumps[0], golden);
  EXPECT_EQ(dumps[1], golden);  // nothing changed in between

  // A line with its tabs before the comment, lines without a comment, and a group's blank line.
  EXPECT_NE(golden.find("sku = 0" + std::string(11, '\t') + "// At game start"), std::string::npos);
  EXPECT_NE(golden.find("\r\nVER = 1.00\r\nVMODE = NTSC\r\n\r\ncheat_version"), std::string::npos);
}

// The game-wide cheat record answers autonomy's question about the selected person.
TEST(ZEMCheatsAutonomy, TheStressTestOptionKeepsTheSelectedPersonInAutonomy) {
  ZEMCheats* previous = GetZEMCheats();
  ZEMCheats record{};
  SetZEMCheats(&record);
  ASSERT_NE(FBA::s_stressTestAutonomy, nullptr);
  EXPECT_FALSE(FBA::s_stressTestAutonomy());
  record.stress_test_app_autonomy = true;
  EXPECT_TRUE(FBA::s_stressTestAutonomy());
  SetZEMCheats(nullptr);
  EXPECT_EQ(FBA::s_stressTestAutonomy, nullptr);
  SetZEMCheats(previous);
}

// A person record made for a new person starts with the option's lifetime happiness (500 by
// default); a record read back from a save (made without id and selector) starts with none, and
// without the game-wide record nobody starts with any.
TEST_F(ECheatsTest, NewPersonRecordsStartWithTheLifetimeHappinessOption) {
  ZEMCheats* previous = GetZEMCheats();
  {
    CheatsDumpCapture capture;  // the option dumps go nowhere
    EGlobal globals;
    globals.LoadPreGlobalRequirements();
    EXPECT_FLOAT_EQ(Neighbor(7, nullptr).GetLifetimeHappinessScore(), 500.0f);
    globals.GetCheatRecord().start_with_lifetime_hapiness_point = -3;
    EXPECT_FLOAT_EQ(Neighbor(8, nullptr).GetLifetimeHappinessScore(), -3.0f);
    globals.GetCheatRecord().start_with_lifetime_hapiness_point = 32767;
    EXPECT_FLOAT_EQ(Neighbor(9, nullptr).GetLifetimeHappinessScore(), 32767.0f);
    EXPECT_FLOAT_EQ(Neighbor(Neighbor::kAdult).GetLifetimeHappinessScore(), 0.0f);
    globals.Reset();
  }
  SetZEMCheats(nullptr);
  EXPECT_EQ(Neighbor::s_startingLifetimeHappiness, nullptr);
  EXPECT_FLOAT_EQ(Neighbor(10, nullptr).GetLifetimeHappinessScore(), 0.0f);
  SetZEMCheats(previous);
}

TEST_F(ECheatsTest, CommandLineSwitchesShowInTheSecondDumpOnly) {
  const std::string golden = CheatsReadFile(CheatsGoldenPath("SYSTEM.CNF"));
  const char* const skips[] = {"skip_startup_movies", "skip_intro_movie", "skip_vorlo_logo",
                               "skip_start_screen"};
  const struct {
    const char* arg;
    bool skips;
    bool timeout;
  } cases[] = {
      {"-nomovies", true, false},
      {"-test_NGC", true, true},
      {"-enable_dialog_timeout", false, true},
      {"-other", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    CheatsArgs args({"tuks", c.arg});
    EApp app;
    app.SetArgs(static_cast<int>(args.m_argv.size()), args.m_argv.data());
    CheatsDumpCapture capture;
    EGlobal globals;
    globals.LoadPreGlobalRequirements();
    const ZEMCheats& z = globals.GetCheatRecord();
    EXPECT_EQ(z.skip_startup_movies, c.skips);
    EXPECT_EQ(z.skip_vorlo_logo, c.skips);
    EXPECT_EQ(z.skip_intro_movie, true);  // on by default
    EXPECT_EQ(z.enable_modal_dialog_timeout, c.timeout);
    globals.Reset();
    const std::vector<std::string> dumps = capture.Files("SYSTEM.CNF");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0], golden);
    std::string expected = golden;
    auto set = [&](const char* name) {
      const std::string off = std::string("\n") + name + " = 0";
      const size_t at = expected.find(off);
      ASSERT_NE(at, std::string::npos) << name;
      expected[at + off.size() - 1] = '1';
    };
    if (c.skips) {
      for (const char* name : skips) {
        if (std::strcmp(name, "skip_intro_movie") != 0) set(name);
      }
    }
    if (c.timeout) set("enable_modal_dialog_timeout");
    EXPECT_EQ(dumps[1], expected);
  }
}

TEST_F(ECheatsTest, MenuItemsShowAndStepTheirValues) {
  EGlobal globals;
  globals.LoadPreGlobalRequirements();
  ECheats& cheats = *globals.GetCheats();
  auto item = [&](const char* name) {
    ECheatDMI* found = cheats.FindByName(name)->GetDebugMenuItem();
    EXPECT_NE(found, nullptr) << name;
    return found;
  };
  auto value = [&](const char* name) {
    char text[ECheatDMI::kValueSize] = "unchanged";
    item(name)->GetValue(text);
    return std::string(text);
  };
  const EDebugMenuButton down = kDebugMenuButtonDecrease, up = kDebugMenuButtonIncrease;
  const struct {
    const char* name;
    bool analog;
    EDebugMenuButton button;
    float amount;
    const char* before;
    const char* after;
  } cases[] = {
      {"skip_to_lot", false, up, 0, "255", "0"},  // wraps
      {"skip_to_lot", false, down, 0, "0", "255"},
      {"skip_to_lot", true, down, 0.05f, "255", "254"},  // at least 1
      {"skip_to_lot", true, down, 3.0f, "254", "244"},   // at most 10
      {"skip_to_lot", true, up, 3.0f, "244", "254"},
      {"skip_to_lot", true, up, 3.0f, "254", "255"},  // stops at the end
      {"starting_hour", true, up, 1.0f, "-1", "9"},
      {"starting_hour", false, EDebugMenuButton(7), 0, "9", "9"},  // other buttons do nothing
      {"add_opportunity", false, down, 0, "0", "-1"},
      {"add_opportunity", true, down, 0.5f, "-1", "-6"},
      {"sku", true, down, 0.5f, "0", "0"},
      {"ignore_damage", false, up, 0, "false", "true"},
      {"ignore_damage", false, down, 0, "true", "false"},
      {"ignore_damage", true, up, 1.0f, "false", "false"},  // no analog step for bools
      {"streaming_radius", true, up, 1.0f, "64.000000", "64.000000"},
      {"VER", false, up, 0, "", ""},  // texts show nothing and do not change
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.before);
    EXPECT_EQ(value(c.name), c.before);
    if (c.analog) {
      item(c.name)->ButtonPress(c.button, c.amount);
    } else {
      item(c.name)->ButtonPress(c.button);
    }
    EXPECT_EQ(value(c.name), c.after);
  }
  // Signed bytes wrap at 127 with the digital button and stop there with the analog one.
  ZEMCheats& z = globals.GetCheatRecord();
  z.starting_hour = 127;
  item("starting_hour")->ButtonPress(up);
  EXPECT_EQ(z.starting_hour, -128);
  z.starting_hour = 127;
  item("starting_hour")->ButtonPress(up, 1.0f);
  EXPECT_EQ(z.starting_hour, 127);
  EXPECT_STREQ(z.VER, "1.00");
  // Floats step by 0.1 either way, also below zero.
  z.sequence_lots_min_sec = 0.05f;
  item("sequence_lots_min_sec")->ButtonPress(down);
  EXPECT_FLOAT_EQ(z.sequence_lots_min_sec, 0.05f - 0.1f);
  item("sequence_lots_min_sec")->ButtonPress(down);
  EXPECT_FLOAT_EQ(z.sequence_lots_min_sec, 0.05f - 0.1f - 0.1f);
  // Class statics are reached the same way: the step option is the interpreter's step limit.
  const short stepLimit = TreeTuk::sMaxIterations;
  EXPECT_EQ(item("number_prims_per_tick_before_error")->GetVariable(), &TreeTuk::sMaxIterations);
  item("number_prims_per_tick_before_error")->ButtonPress(down);
  EXPECT_EQ(TreeTuk::sMaxIterations, stepLimit - 1);
  TreeTuk::sMaxIterations = stepLimit;
  EXPECT_EQ(item("tree_tuk_prim_threshhold")->GetType(), kCheatFloat);
  // So are the four primitive profiling options, from their first values.
  const struct {
    const char* name;
    const void* variable;
  } profiling[] = {{"tree_tuk_prim_profiling_on", &TreeTuk::sTestingTooLongInPrim},
                   {"tree_tuk_prim_threshhold", &TreeTuk::sTooLongInPrimTime},
                   {"tree_tuk_tick_threshold", &TreeTuk::sTooLongInTickTime},
                   {"tree_tuk_prim_trace_only", &TreeTuk::sTraceOnlyOnPrimBreak}};
  for (const auto& option : profiling)
    EXPECT_EQ(item(option.name)->GetVariable(), option.variable) << option.name;
  EXPECT_FALSE(TreeTuk::sTestingTooLongInPrim);
  EXPECT_EQ(TreeTuk::sTooLongInPrimTime, 20.0f);
  EXPECT_EQ(TreeTuk::sTooLongInTickTime, 50.0f);
  EXPECT_TRUE(TreeTuk::sTraceOnlyOnPrimBreak);
  // The scaled interaction choices are the person class's own switch, on until turned off.
  EXPECT_EQ(item("use_scaled_interaction_choices")->GetVariable(),
            &cXPerson::sUseScalingInteractionRange);
  EXPECT_TRUE(cXPerson::sUseScalingInteractionRange);

  // The label is the name, cut to the buffer and terminated in its last position.
  char label[8];
  std::memset(label, 'x', sizeof label);
  item("skip_to_lot")->GetDescription(label, sizeof label);
  EXPECT_STREQ(label, "skip_to");
}

TEST_F(ECheatsTest, InitTwiceKeepsOneRowAndOneMenuItemPerOption) {
  EGlobal globals;
  globals.LoadPreGlobalRequirements();
  globals.GetCheats()->Init(globals);
  EXPECT_EQ(globals.GetCheats()->GetRowCount(), 129);
  EXPECT_EQ(MenuItemsAdded(), 114);
  for (int index = 0; index < 129; ++index) {
    ASSERT_NE(globals.GetCheats()->FindByIndex(index), nullptr) << index;
  }
}

// The starting hour applies from 1 up; -1 (the default) and 0 leave the game's start hour alone.
TEST_F(ECheatsTest, AStartingHourOfOneOrMoreBecomesTheGameStartHour) {
  const short savedHour = GameTime::GameStartHour;
  EGlobal globals;
  globals.LoadPreGlobalRequirements();
  EXPECT_EQ(globals.GetCheatRecord().starting_hour, -1);
  EXPECT_EQ(GameTime::GameStartHour, 6);
  const struct {
    int8_t option;
    short expected;
  } cases[] = {{-1, 6}, {0, 6}, {1, 1}, {23, 23}, {9, 9}, {-1, 9}};
  GameTime::GameStartHour = 6;
  for (const auto& c : cases) {
    globals.GetCheatRecord().starting_hour = c.option;
    globals.GetCheats()->Init(globals);
    EXPECT_EQ(GameTime::GameStartHour, c.expected) << int(c.option);
  }
  EXPECT_EQ(GameTime::GetGameStartTime().GetSecondsSinceEpoch(), 3 * GameTime::SecondsInAnHour);
  GameTime::GameStartHour = savedHour;
}

TEST_F(ECheatsTest, DumpLinesAreBoundedAndLongOnesStillGetOneTab) {
  EGlobal globals;
  globals.LoadPreGlobalRequirements();
  const ECheats& cheats = *globals.GetCheats();
  ZEMCheats& z = globals.GetCheatRecord();

  // A line of 52 or more characters before its comment gets one tab.
  const std::string longName = Line(cheats, "enable_allow_piemenu_for_object_in_other_room");
  EXPECT_EQ(longName.substr(0, 52), "enable_allow_piemenu_for_object_in_other_room = 0\t//");

  // A text option filled to its 255 characters makes a line longer than the 256-character buffer:
  // the line is cut and still ends with its line end.
  std::memset(z.TEXT_TEST_STRING, 'x', sizeof z.TEXT_TEST_STRING - 1);
  z.TEXT_TEST_STRING[sizeof z.TEXT_TEST_STRING - 1] = 0;
  CheatsDumpCapture capture;
  globals.Reset();
  const std::vector<std::string> dumps = capture.Files("SYSTEM.CNF");
  ASSERT_EQ(dumps.size(), 1u);
  const size_t start = dumps[0].find("TEXT_TEST_STRING = ");
  ASSERT_NE(start, std::string::npos);
  const size_t end = dumps[0].find("\r\n", start);
  EXPECT_EQ(end - start, size_t(ECheatLookup::kLineBufferSize - 3));
  EXPECT_EQ(dumps[0].substr(start, 19 + 234), "TEXT_TEST_STRING = " + std::string(234, 'x'));
  // The rows after it are complete.
  EXPECT_NE(dumps[0].find("\r\n\r\nskip_assert_waitforbutton = 0\t"), std::string::npos);
}

TEST_F(ECheatsTest, NoDumpWithoutTheFileFlagAndDescriptionsAndNamesAreBounded) {
  CheatsDumpCapture capture;
  ECheats cheats;
  cheats.WriteCheatsFile();
  EXPECT_TRUE(capture.Files("SYSTEM.CNF").empty());

  uint8_t value = 3;
  const std::string longName(80, 'n');
  const std::string description(350, 'd');
  ECheatLookup tooLong(0, longName.c_str(), kCheatUChar, &value, description.c_str(), false, true);
  EXPECT_EQ(std::strlen(tooLong.GetName()), 63u);
  EXPECT_STREQ(tooLong.GetDescription(), "");
  ECheatLookup fits(0, "n", kCheatUChar, &value, description.c_str() + 1, false, true);
  EXPECT_EQ(std::strlen(fits.GetDescription()), 349u);
}

}  // namespace

// The persons' motive values obey the game-wide record: "always_good_motive_on_selected_tuk" keeps
// the player's selected person from going below 80 (from a value under 80), and "stress_test_app"
// lifts anyone's value from under -80 to 80.
TEST(ZEMCheatsMotives, TheMotiveOptionsHoldTheSelectedPersonAndTheStressTest) {
  ZEMCheats* previous = GetZEMCheats();
  ZEMCheats record{};
  SetZEMCheats(&record);
  static Neighbor* s_selected = nullptr;
  const HouseholdServices saved = GetHouseholdServices();
  HouseholdServices services = saved;
  services.selectedNeighbor = [] { return s_selected; };
  SetHouseholdServices(&services);
  Neighbor selected, other;
  s_selected = &selected;
  const auto hunger = Simulation::CommodityKind(0x01000001);
  // From `from`, moved to `to`: what the person's hunger becomes.
  auto move = [&](Neighbor& who, float from, float to) {
    Simulation::CommodityManager& m = *who.GetCommodityManager();
    m.SetCommodity(hunger, from);
    return m.UpdateCommodity(hunger, to, false);
  };
  EXPECT_FLOAT_EQ(move(selected, 50.0f, 40.0f), 40.0f) << "options off";
  record.always_good_motive_on_selected_tuk = true;
  EXPECT_FLOAT_EQ(move(selected, 79.5f, 40.0f), 80.0f);
  EXPECT_FLOAT_EQ(move(selected, 80.0f, 40.0f), 40.0f) << "from 80 itself the value falls";
  EXPECT_FLOAT_EQ(move(other, 50.0f, 40.0f), 40.0f) << "not the selected person";
  record.always_good_motive_on_selected_tuk = false;
  record.stress_test_app = true;
  EXPECT_FLOAT_EQ(move(other, -80.5f, -90.0f), 80.0f);
  EXPECT_FLOAT_EQ(move(other, -80.0f, -90.0f), -90.0f) << "from -80 itself the value falls";
  SetHouseholdServices(&saved);
  s_selected = nullptr;
  SetZEMCheats(previous);
}
