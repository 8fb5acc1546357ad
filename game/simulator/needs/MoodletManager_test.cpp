/*
 * Tests how a person's moodlets are built from a data table, added, delayed, refreshed, removed,
 * aged and saved. The shared fixture writes a table image to a test disc, loads it through the
 * quickdata reader and builds the static moodlet table, which the manager of each person in a test
 * then draws its types from. Effects are checked at the far end, as the target values of the
 * person's mood axes, so an add and its removal have to cancel out. The table, the event bus
 * pointer and the presentation hooks are global state, which is why setup and teardown order
 * matters. The later tests stream managers to byte buffers at several versions and read them back,
 * including hand-built and damaged records.
 */
#include "game/simulator/needs/MoodletManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/utility/Localization.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/vm/TreeStack.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/quickdata/MoodletTableWriter.h"
#include "tools/resindex/ByteWriter.h"

namespace {

using namespace Simulation::Moodlets;
using Manager = MoodletManager;

// Names of the test rows (codes of the game's list).
constexpr MoodletNames kHungry = MoodletNames(93);
constexpr MoodletNames kWellRested = MoodletNames(203);
constexpr MoodletNames kExhausted = MoodletNames(57);
// The table gives delays in minutes, while a waiting timer counts seconds: 30 becomes a delay of
// 1800.
constexpr MoodletNames kSleepy = MoodletNames(164);  // has a 30-minute delay in the test table
constexpr MoodletNames kOnFire = MoodletNames(136);
constexpr MoodletNames kMourning = MoodletNames(122);
constexpr MoodletNames kTranquil = kMoodletTranquil;
// Must stay out of the rows below: the tests use it as the name that has no prototype and is
// refused by adds and loads.
constexpr MoodletNames kNotInTable = MoodletNames(7);

// Values in order are name, effect, timeout in minutes, axis, delay in minutes, permanent flag,
// polarity, another flag value and facial idle; left-out values take their defaults, which put
// kHungry on axis 1. The eight rows hold seven names, because kWellRested comes twice. Many
// expected numbers below derive from these rows, for example 90 minutes giving a timeout of 5400
// seconds.
const std::vector<MoodletRowSpec> kMoodletTestRows = {
    {kHungry, -10, 90},
    {kWellRested, 20, -1, 3, 0, 1, 0, 1, "smile"},
    {kExhausted, -30, 60, 4, 0, 2, 1, 2},
    {kSleepy, -5, 120, 1, 30},
    {kOnFire, -50, 10, 2},
    {kMourning, -20, 600, 2},
    {kTranquil, 15, 240, 5},
    {kWellRested, 25, 1000},  // a later row of the same name: replaces the first
};

// A person whose ghost state the test sets.
class MoodletTestTuk : public Neighbor {
 public:
  bool IsGhost() const override { return ghost; }
  // Read on each IsGhost call, so a test can switch it between two adds to the same person.
  bool ghost = false;
};

// Listener that keeps the id and type of each event it is sent, in order of arrival. For an added
// moodlet the type is the moodlet's name, which is what the tests look at in the second half of
// the pair.
struct MoodletEventCounter : Simulation::Events::EventListener {
  int ProcessEvent(Simulation::Events::EventID id, unsigned int type,
                   const Simulation::Events::EventNotifyParams&) override {
    heard.push_back({id, type});
    return 1;
  }
  std::vector<std::pair<int, unsigned>> heard;
};

// Fixture with a built moodlet table, an event bus and one person. The table is static, so it has
// to be torn down after each test for the next one to start from its own rows.
class MoodletsTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTable(MoodletsImage(kMoodletTestRows)); }
  // Replaces the table during a test as well as in SetUp. The old table is destroyed first because
  // CreateMoodletTable does nothing while one is built, and the old file is released before its
  // disc image is written again.
  void LoadTable(const std::vector<uint8_t>& image) {
    Manager::DestroyMoodletTable();
    if (m_file != nullptr) m_file->Destroy();
    m_disc.Write("moodlets.bin", image);
    m_file = ENgcFile::Creator(nullptr, "moodlets.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny,
                               0, 0);
    // Loading the database succeeds even when it holds no moodlet table. Only the build on the
    // next line then comes to nothing, which is what the test with the "OtherData" image relies
    // on.
    ASSERT_TRUE(m_file != nullptr && m_db.Load(m_file, 0));
    Manager::CreateMoodletTable(&m_db);
    Globs::pEventManager = &m_bus;
  }
  void TearDown() override {
    // The bus is a member of the fixture and dies with it, so the global pointer must not outlast
    // the test.
    Globs::pEventManager = nullptr;
    Manager::DestroyMoodletTable();
    if (m_file != nullptr) m_file->Destroy();
  }
  // Dereferences the prototype without a check, so the name must be in the table that is built
  // now; FindPrototype gives null for an unknown name or without a table.
  static const Moodlet& Type(MoodletNames name) {
    return *Manager::FindPrototype(name)->GetMoodlet();
  }
  // The mood manager's target for the axis, the sum the moodlets' effects are put into and taken
  // out of again. It starts at 0 for a new person.
  float Axis(int axis) const { return m_tuk.GetMoodManager()->GetAxisTarget(axis); }
  Manager& Moodlets() { return *m_tuk.GetMoodletManager(); }

  // Members are constructed in this order and destroyed in reverse, so the person is made after
  // the world and the bus and goes before them.
  SimulatorTestWorld m_world;
  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_db;
  Simulation::Events::EventManager m_bus;
  MoodletTestTuk m_tuk;
};

// The live person of a record, never placed.
class MoodletTestPersonObject : public cXObject {
 public:
  explicit MoodletTestPersonObject(Neighbor* record = nullptr)
      : cXObject(nullptr), m_record(record) {}
  bool IsPerson() const override { return true; }
  Neighbor* GetNeighbor() override { return m_record; }

 private:
  // May be null, as in the test of the radiated misery, where the link is made from the record's
  // side alone. This class does not delete it.
  Neighbor* m_record;
};

// The spawn-moodlet primitive of a person's tree adds, tests, re-times and removes a moodlet of
// the person's record through the simulator's links.
TEST_F(MoodletsTest, APersonsTreeSpawnsAMoodletOnItsRecord) {
  MoodletTestPersonObject person(&m_tuk);
  StackElem frame;
  // The first byte picks the operation: 0 adds, 1 removes, 2 tests for presence and 3 sets a new
  // time. The second is the moodlet's name, which fits a byte because kHungry is the constant 93.
  auto spawn = [&](uint8_t operation) {
    const uint8_t ops[16] = {operation, kHungry, 0, 1};
    return person.TrySpawnMoodlet(&frame, ops);
  };
  // The test operation answers false before the add and true after it, so the tree's result
  // follows the record's state and not merely the success of the call.
  EXPECT_EQ(spawn(2), kTreeFalse);
  EXPECT_EQ(spawn(0), kTreeTrue);
  EXPECT_TRUE(m_tuk.HasMoodlet(kHungry));
  EXPECT_EQ(Moodlets().GetElement(kHungry)->EffectValue(), -10) << "the type's own effect";
  EXPECT_EQ(spawn(2), kTreeTrue);
  person.SetTemp(0, 250);
  EXPECT_EQ(spawn(3), kTreeTrue);
  EXPECT_EQ(spawn(1), kTreeTrue);
  EXPECT_FALSE(m_tuk.HasMoodlet(kHungry));
  EXPECT_EQ(spawn(3), kTreeFalse) << "nothing to re-time";
  // A re-time of a missing moodlet ends in a false result, not in an error of the object.
  EXPECT_EQ(person.GetError(), 0);
}

// The live-mode panel as the moodlets reach it: each call as "add id change hours", "update id
// hours" or "delete id".
class MoodletTestPanel : public LiveModeHUD {
 public:
  void NotifySimulatorSpeedChanged(uint32_t) override {}
  // Lets the moodlets through, so what the tests see depends only on whether the person is the
  // selected one.
  bool CanShowMoodlets() override { return true; }
  bool AddMoodlet(uint32_t id, uint32_t, int change, uint32_t period, const unsigned short*,
                  bool) override {
    calls.push_back("add " + std::to_string(id) + " " + std::to_string(change) + " " +
                    std::to_string(period));
    return true;
  }
  void DeleteMoodlet(uint32_t id) override { calls.push_back("delete " + std::to_string(id)); }
  void UpdateMoodlet(uint32_t id, uint32_t period) override {
    calls.push_back("update " + std::to_string(id) + " " + std::to_string(period));
  }
  void AddNotification(const UI::stTNSParams&) override {}
  // Calls in the order they came, so one comparison checks their contents, their order and that
  // there were no others.
  std::vector<std::string> calls;
};

// The selected person's moodlets reach the live-mode panel as they come and go, with their whole
// hours left; another person's wait for the list until that person is the selected one.
TEST_F(MoodletsTest, TheSelectedPersonsMoodletsReachTheLiveModePanel) {
  MoodletTestPersonObject person(&m_tuk);
  m_tuk.SetPerson(&person);
  MoodletTestPanel panel;
  SetLiveModeHUD(&panel);
  // Static so that the lambda below can read it without a capture. It keeps its value after the
  // test, hence the reset at the end.
  static const cXObject* s_selected = nullptr;
  // The hooks belong to the class and not to an object, so the whole set is saved here and put
  // back at the end for the tests that follow.
  const PresentationHooks saved = cXObject::sPresentationHooks;
  cXObject::sPresentationHooks.isSelectedPerson = [](const cXObject* p) { return p == s_selected; };
  // The timeout is 7259 seconds. The panel is told 7259 / 3600 = 2 whole hours, with the odd 59
  // seconds dropped, unlike GetExactTimeLeft, which rounds a started hour up.
  ASSERT_TRUE(Moodlets().AddElement(kHungry, -10, 2 * 3600 + 59, kOriginUnspecified));
  EXPECT_TRUE(panel.calls.empty()) << "not the selected person";
  EXPECT_TRUE(Moodlets().GetElement(kHungry)->IsWaitingToAddToUI());
  s_selected = &person;
  // Selecting the person sends nothing by itself. This call passes on the moodlets that are still
  // marked as waiting and clears their mark.
  Moodlets().UpdateUIWithLoadedMoodlets();
  EXPECT_FALSE(Moodlets().GetElement(kHungry)->IsWaitingToAddToUI());
  Moodlets().RemoveElement(kHungry);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"add " + std::to_string(int(kHungry)) + " -10 2",
                                                   "delete " + std::to_string(int(kHungry))}));
  cXObject::sPresentationHooks = saved;
  // The panel and the person object are locals, so the global panel pointer and the record's link
  // are cleared before they go out of scope.
  SetLiveModeHUD(nullptr);
  s_selected = nullptr;
  m_tuk.SetPerson(nullptr);
}

// A moodlet's name and description are the texts of its keys in the console's language (the test
// rows' keys are 0x1000 and 0x2000 plus the code); a key without a text gives an empty name.
TEST_F(MoodletsTest, AMoodletIsNamedInTheConsolesLanguage) {
  LanguageFileWriter texts;
  // For kHungry, code 93 or 0x5D, the keys are 0x105D for the name and 0x205D for the description.
  // kWellRested gets no text, to show what a missing key gives.
  texts.Add(0x1000 + kHungry, "Hungry").Add(0x2000 + kHungry, "Time for a snack.");
  const std::vector<uint8_t> body = texts.TextBody(), keys = texts.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(body.data(), uint32_t(body.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  ASSERT_TRUE(Moodlets().AddElement(kHungry, kOriginUnspecified));
  ASSERT_TRUE(Moodlets().AddElement(kWellRested, kOriginUnspecified));
  // Narrows the wide text one character at a time, which is enough for the plain ASCII used here.
  // A null pointer gives an empty string, so the check below accepts null and empty text alike.
  auto text = [](const unsigned short* wide) {
    std::string out;
    for (; wide != nullptr && *wide != 0; ++wide) out += char(*wide);
    return out;
  };
  EXPECT_EQ(text(Moodlets().GetElement(kHungry)->MoodletName()), "Hungry");
  EXPECT_EQ(text(Moodlets().GetElement(kHungry)->Description()), "Time for a snack.");
  ASSERT_NE(Moodlets().GetElement(kWellRested), nullptr);
  EXPECT_EQ(text(Moodlets().GetElement(kWellRested)->MoodletName()), "") << "no text for its key";
  EXPECT_EQ(Type(kHungry).MoodletNameFemale(), 0x1000u + kHungry) << "no female form";
  // The language table is shared by the whole process, so it is taken down again before other
  // tests ask for names.
  localization::UnloadLanguageStrings();
}

// A moodlet that hurts makes the person's object radiate its misery (a moving source of tuning
// entry 1 in its room) until the alarm that follows takes it off again.
TEST_F(MoodletsTest, AHurtingMoodletMakesThePersonRadiateItsMisery) {
  PassiveInfluenceSystem* influences = m_world.simulator.GetPassiveInfluenceSystem();
  ASSERT_NE(influences, nullptr);
  // This object has no record; the manager finds it through the link set on m_tuk in the next
  // line.
  MoodletTestPersonObject person;
  m_tuk.SetPersonObject(&person);
  // The effect of kWellRested is 25 here and that of kHungry -10. Only the bad one registers a
  // movable source for the object.
  ASSERT_TRUE(Moodlets().AddElement(kWellRested, kOriginUnspecified));
  EXPECT_EQ(influences->GetMovable(&person), nullptr) << "a happy moodlet radiates nothing";
  ASSERT_TRUE(Moodlets().AddElement(kHungry, kOriginUnspecified));
  const PassiveInfluenceMovable* misery = influences->GetMovable(&person);
  ASSERT_NE(misery, nullptr);
  EXPECT_EQ(misery->GetEntryId(), 1);
  EXPECT_EQ(misery->GetRadius(), 10);
  EXPECT_EQ(misery->GetRoomLotLimitation(), PassiveInfluencePerson::kSameRoom);
  // One update of the alarms is enough to run the one that removes the source. The moodlet itself
  // is not removed by the test, so it is the alarm and not the end of the moodlet that stops the
  // influence.
  m_world.alarms.UpdateAlarmManager();
  EXPECT_EQ(influences->GetMovable(&person), nullptr);
  m_tuk.SetPersonObject(nullptr);
}

// Checks the conversion from row to type to prototype. Timeouts go from minutes to seconds, for
// example 60 to 3600 for kExhausted, while the delay stays in minutes in the type and is turned
// into seconds only when a timer is made.
TEST_F(MoodletsTest, TypesTakeTheirTuningFromTheRows) {
  ASSERT_TRUE(Manager::IsMoodletTableBuilt());
  // Eight rows give seven entries, as the second kWellRested row takes the place of the first.
  EXPECT_EQ(Manager::GetMoodletDictionary()->size(), 7u);
  // The single flags column stands for three getters, IsExtreme, ShowBalloon and AttemptAutoSolve,
  // which are expected to agree in these rows.
  const struct {
    MoodletNames name;
    int effect, timeout, axis;
    bool permanent, flags;
    Polarity polarity;
  } cases[] = {
      {kHungry, -10, 5400, 1, false, false, kPolarityFromEffect},
      {kExhausted, -30, 3600, 4, false, false, kPolarityNegative},     // bytes of 2 are not true
      {kWellRested, 25, 60000, 1, false, false, kPolarityFromEffect},  // the later row won
      {kMourning, -20, 36000, 2, false, false, kPolarityFromEffect},
  };
  for (const auto& c : cases) {
    const Moodlet& type = Type(c.name);
    EXPECT_EQ(type.MoodletGuid(), c.name);
    EXPECT_EQ(type.EffectValue(), c.effect) << c.name;
    EXPECT_EQ(type.TimeoutTukMinutes(), c.timeout) << c.name;
    EXPECT_EQ(type.AxisEffected(), c.axis) << c.name;
    EXPECT_EQ(type.PermaMoodlet(), c.permanent) << c.name;
    EXPECT_EQ(type.IsExtreme(), c.flags) << c.name;
    EXPECT_EQ(type.ShowBalloon(), c.flags) << c.name;
    EXPECT_EQ(type.AttemptAutoSolve(), c.flags) << c.name;
    EXPECT_EQ(type.PolarityOverride(), c.polarity) << c.name;
    EXPECT_EQ(type.MoodletNameKey(), 0x1000u + c.name);
    EXPECT_EQ(type.DescriptionKey(), 0x2000u + c.name);
    EXPECT_EQ(type.HelpTextKey(), 0x3000u + c.name);
    EXPECT_EQ(type.FirstPersonTextKey(), 0x4000u + c.name);
    // The rows above do not set these values; they are the same for each of the four cases. Those
    // that follow the code, such as the shader, differ only by the name added to a fixed base.
    EXPECT_EQ(type.GetMoodletCategory(), 5);
    EXPECT_EQ(type.SolveTime(), -7);
    EXPECT_EQ(type.GetIncreasedEffectiveness(), 0x0102);
    EXPECT_EQ(type.GetReducedEffectiveness(), 0x0400);
    EXPECT_EQ(type.Shader(), 0xABCD0000u + c.name);
    EXPECT_EQ(type.GetTopic(), 9);
    // The prototype carries the type's effect, timeout and axis.
    const MoodletInstance* prototype = Manager::FindPrototype(c.name);
    EXPECT_EQ(prototype->EffectValue(), c.effect);
    EXPECT_EQ(prototype->TimeoutCount(), c.timeout);
    EXPECT_EQ(prototype->Axis(), c.axis);
  }
  EXPECT_EQ(Type(kSleepy).DelayTimer(), 30);
  EXPECT_EQ(Manager::FindPrototype(kNotInTable), nullptr);
}

// Loads only the first kWellRested row, which the later row hides in the full table. Its polarity
// value 0 means positive, whereas a row without one, as in the test above, leaves the polarity to
// the sign of the effect.
TEST_F(MoodletsTest, FlagBytesOfOneAreTrueAndTheFacialIdleIsKept) {
  LoadTable(MoodletsImage({kMoodletTestRows[1]}));
  const Moodlet& type = Type(kWellRested);
  EXPECT_EQ(type.Data().timeout, -1);  // -1 minutes stays "never runs out"
  EXPECT_TRUE(type.PermaMoodlet());
  EXPECT_TRUE(type.IsExtreme());
  EXPECT_TRUE(type.AttemptAutoSolve());
  EXPECT_TRUE(type.ShowBalloon());
  EXPECT_EQ(type.PolarityOverride(), kPolarityPositive);
  EXPECT_EQ(type.AxisEffected(), 3);
  EXPECT_EQ(type.FacialIdle(), "smile");
  EXPECT_EQ(type.FacialIdleCount(), 1);
}

// Building is a no-op while a table exists, which the unchanged prototype pointer proves.
// Destroying it makes lookups give null and adds fail until it is built again.
TEST_F(MoodletsTest, TableBuildsOnceAndAgainAfterItWasDestroyed) {
  const MoodletInstance* first = Manager::FindPrototype(kHungry);
  Manager::CreateMoodletTable(&m_db);  // already built: nothing changes
  EXPECT_EQ(Manager::FindPrototype(kHungry), first);
  Manager::DestroyMoodletTable();
  EXPECT_FALSE(Manager::IsMoodletTableBuilt());
  EXPECT_EQ(Manager::FindPrototype(kHungry), nullptr);
  // The manager of the person still exists, but without a table there is no prototype to make an
  // instance from, so the add is refused.
  EXPECT_FALSE(Moodlets().AddElement(kHungry, kOriginUnspecified));
  Manager::CreateMoodletTable(&m_db);
  ASSERT_NE(Manager::FindPrototype(kHungry), nullptr);
  EXPECT_EQ(Manager::FindPrototype(kHungry)->EffectValue(), -10);

  // Without the table in the database the table stays empty and unbuilt.
  LoadTable(MoodletsImage(kMoodletTestRows, "OtherData"));
  EXPECT_FALSE(Manager::IsMoodletTableBuilt());
  EXPECT_TRUE(Manager::GetMoodletDictionary()->empty());
  EXPECT_FALSE(Moodlets().AddElement(kHungry, kOriginUnspecified));
}

TEST_F(MoodletsTest, InstancePolarityCloneAndPersonalEffect) {
  // This is the type held by the table, not a copy, so the polarity changes in the loop reach
  // whoever uses kHungry. That is why the override is put back after the loop.
  Moodlet& hungry = *Manager::FindPrototype(kHungry)->GetMoodlet();
  const struct {
    Polarity polarity;
    int effect;
    // Without an override only an effect above zero is positive, so 0 counts as not positive. With
    // an override the sign no longer matters: 20 marked negative is not positive, and -20 marked
    // positive is.
    bool positive;
  } cases[] = {{kPolarityFromEffect, 0, false},
               {kPolarityFromEffect, 1, true},
               {kPolarityFromEffect, -5, false},
               {kPolarityNegative, 20, false},
               {kPolarityPositive, -20, true}};
  for (const auto& c : cases) {
    hungry.PolarityOverride(c.polarity);
    EXPECT_EQ(MoodletInstance(&hungry, kHungry, c.effect, 10).IsPositive(), c.positive)
        << c.polarity << " " << c.effect;
  }
  hungry.PolarityOverride(kPolarityFromEffect);

  MoodletInstance original(&hungry, kHungry, -10, 300);
  original.MoodletOrigin(Origin(40));
  original.SetPaused(true);
  original.Axis(4);
  // The clone belongs to the caller. It takes over the type, effect and timeout; origin, pause and
  // axis start afresh, so the axis is 1 from the type although the original was moved to 4.
  std::unique_ptr<MoodletInstance> clone(original.Clone());
  EXPECT_EQ(clone->GetMoodlet(), &hungry);
  EXPECT_EQ(clone->EffectValue(), -10);
  EXPECT_EQ(clone->TimeoutCount(), 300);
  EXPECT_EQ(clone->Axis(), 1);  // a new instance's: the type's
  EXPECT_EQ(clone->MoodletOrigin(), kOriginUnspecified);
  EXPECT_FALSE(clone->IsPaused());

  const struct {
    // The stronger column fits the effect times 1.25 with the fraction dropped toward zero: -10
    // gives -12.5 and so -12, 20 gives 25, 3 gives 3.75 and so 3. 0x7FFFFF00 would overflow an int
    // and is held at 0x7FFFFFFE.
    int effect, plain, stronger;
  } effects[] = {
      {-10, -10, -12}, {20, 20, 25}, {3, 3, 3}, {-1, -1, -1}, {0x7FFFFF00, 0x7FFFFF00, 0x7FFFFFFE}};
  Neighbor stronger;
  // This commodity is the only difference between the two people, so it alone accounts for the
  // larger effects.
  ASSERT_TRUE(stronger.GetCommodityManager()->AddCommodity(Simulation::CommodityKind(0x11000028)));
  for (const auto& e : effects) {
    EXPECT_EQ(original.ComputeEffectValueForTuk(e.effect, &m_tuk), e.plain);
    EXPECT_EQ(original.ComputeEffectValueForTuk(e.effect, &stronger), e.stronger) << e.effect;
  }
}

// A second add of a present name refreshes the instance unless its effect is larger, which
// replaces it.
TEST_F(MoodletsTest, SecondAddRefreshesOrReplaces) {
  // The last four columns are the expected state. A refresh takes the new time and origin
  // together, and only when the time is longer, so the shorter 100 leaves both 300 and origin 1.
  // The pause state is taken over either way. A replacement takes all the new values, even a
  // shorter time, as 500 becoming 100 shows. A timeout of -1 counts as longer than 900.
  const struct {
    const char* what;
    int effect1, timeout1;
    int effect2, timeout2, origin2;
    bool paused2;
    int effect, timeout, origin;
    bool paused;
  } cases[] = {
      {"same effect, longer time", -10, 100, -10, 300, 9, false, -10, 300, 9, false},
      {"same effect, shorter time", -10, 300, -10, 100, 9, true, -10, 300, 1, true},
      {"weaker effect", 20, 100, 10, 500, 9, false, 20, 500, 9, false},
      {"stronger effect replaces", 10, 500, 20, 100, 9, false, 20, 100, 9, false},
      {"never runs out stays", 10, -1, 5, 900, 9, true, 10, -1, 1, true},
  };
  for (const auto& c : cases) {
    Manager& m = Moodlets();
    ASSERT_TRUE(m.AddElement(kHungry, c.effect1, c.timeout1, Origin(1)));
    if (c.paused2) {
      // AddElementPaused is given no effect, so effect2 of the paused cases is not passed on.
      ASSERT_TRUE(m.AddElementPaused(kHungry, Origin(c.origin2), c.timeout2));
    } else {
      ASSERT_TRUE(m.AddElement(kHungry, c.effect2, c.timeout2, Origin(c.origin2)));
    }
    ASSERT_EQ(m.Moodlets().size(), 1u) << c.what;
    const MoodletInstance& i = *m.GetElement(kHungry);
    EXPECT_EQ(i.EffectValue(), c.effect) << c.what;
    EXPECT_EQ(i.TimeoutCount(), c.timeout) << c.what;
    EXPECT_EQ(int(i.MoodletOrigin()), c.origin) << c.what;
    EXPECT_EQ(i.IsPaused(), c.paused) << c.what;
    // Two adds of -10 leave the axis at -10 and not at -20, and the removal brings it back to 0.
    // An instance's effect is therefore counted once and taken out in full.
    EXPECT_FLOAT_EQ(Axis(1), float(c.effect)) << c.what;  // only the live instance counts
    m.RemoveElement(kHungry);
    EXPECT_FLOAT_EQ(Axis(1), 0.0f) << c.what;
    EXPECT_TRUE(m.Moodlets().empty());
  }
}

// A type with a delay does not become an instance on a plain add. It waits as a timer that already
// holds what the instance will need, and the person does not count as having the moodlet
// meanwhile.
TEST_F(MoodletsTest, DelayedMoodletWaitsAsATimer) {
  Manager& m = Moodlets();
  ASSERT_TRUE(m.AddElement(kSleepy, Origin(4)));
  EXPECT_FALSE(m.HasElement(kSleepy));
  ASSERT_EQ(m.Timers().size(), 1u);
  const MoodletTimer& timer = *m.Timers()[0];
  EXPECT_EQ(timer.name, kSleepy);
  // Row values turned into seconds: a delay of 30 * 60 = 1800 and a timeout of 120 * 60 = 7200.
  EXPECT_EQ(timer.delay, 1800);
  EXPECT_EQ(timer.effect, -5);
  EXPECT_EQ(timer.timeout, 7200);
  EXPECT_EQ(timer.axis, 1);
  EXPECT_EQ(timer.origin, Origin(4));
  EXPECT_FALSE(m.AddElement(kSleepy, Origin(4)));  // one timer per name
  EXPECT_EQ(m.Timers().size(), 1u);

  // An add that ignores the delay makes the instance while the timer waits; removing the name
  // cancels the timer first and leaves the instance.
  ASSERT_TRUE(m.AddElementIgnoreDelay(kSleepy, -5, 100, kOriginUnspecified));
  ASSERT_TRUE(m.HasElement(kSleepy));
  // One call removes one thing: with a timer and an instance of the same name it takes two calls
  // to be rid of both.
  m.RemoveElement(kSleepy);
  EXPECT_TRUE(m.Timers().empty());
  EXPECT_TRUE(m.HasElement(kSleepy));
  m.RemoveElement(kSleepy);
  EXPECT_FALSE(m.HasElement(kSleepy));

  // A stronger add while a timer waits next to the instance replaces the instance: the name never
  // holds two, and the timer keeps waiting.
  ASSERT_TRUE(m.AddElement(kSleepy, Origin(4)));
  ASSERT_TRUE(m.AddElementIgnoreDelay(kSleepy, -5, 100, kOriginUnspecified));
  // 8 is larger than -5, so the instance is replaced. The axis shows 8 and not 3, so the old
  // effect was taken out before the new one went in.
  ASSERT_TRUE(m.AddElementIgnoreDelay(kSleepy, 8, 100, kOriginUnspecified));
  EXPECT_EQ(m.Moodlets().size(), 1u);
  EXPECT_EQ(m.GetElement(kSleepy)->EffectValue(), 8);
  EXPECT_EQ(m.Timers().size(), 1u);
  EXPECT_FLOAT_EQ(Axis(1), 8.0f);

  // A delayed add of its own makes the instance at once.
  ASSERT_TRUE(m.AddDelayedElement(kHungry, -3, 50, true, 2, Origin(6)));
  const MoodletInstance& hungry = *m.GetElement(kHungry);
  // The axis passed in wins over the type's axis 1, and the pause state is taken from the call
  // too.
  EXPECT_EQ(hungry.Axis(), 2);
  EXPECT_TRUE(hungry.IsPaused());
  EXPECT_FLOAT_EQ(Axis(2), -3.0f);
}

// The reasons for refusal are a name without a row, a person who is a ghost, and the tranquil
// moodlet standing against a bad one. Each refusal returns false and leaves no instance behind, as
// the final count shows.
TEST_F(MoodletsTest, AddsThatAreRefused) {
  Manager& m = Moodlets();
  EXPECT_FALSE(m.AddElement(kNotInTable, kOriginUnspecified));
  m_tuk.ghost = true;
  EXPECT_FALSE(m.AddElement(kHungry, kOriginUnspecified));
  m_tuk.ghost = false;
  // A tranquil person takes no bad moodlet on axis 2 or 4.
  ASSERT_TRUE(m.AddElement(kTranquil, kOriginUnspecified));
  EXPECT_FALSE(m.AddElement(kOnFire, kOriginUnspecified));                // axis 2
  EXPECT_FALSE(m.AddElement(kExhausted, kOriginUnspecified));             // axis 4
  // The check uses the axis the moodlet would land on, not the type's: kHungry is refused on axis
  // 4 here and accepted on its own axis 1 in the next line.
  EXPECT_FALSE(m.AddElement(kHungry, -10, 60, 4, kOriginUnspecified));    // asked for axis 4
  EXPECT_TRUE(m.AddElement(kHungry, kOriginUnspecified));                 // axis 1
  EXPECT_TRUE(m.AddElement(kWellRested, 10, 60, 2, kOriginUnspecified));  // good on axis 2
  // kTranquil, kHungry and kWellRested; the three refused adds left nothing.
  EXPECT_EQ(m.Moodlets().size(), 3u);
}

TEST_F(MoodletsTest, AddingNotifiesAndAppliesTheEffect) {
  MoodletEventCounter counter;
  // Must be registered before the add, as the event goes out during it. The listener asks for
  // event 43 with whatever type it carries.
  m_bus.AddEvent(&counter, 43, Simulation::Events::kAnyEventType);
  Manager& m = Moodlets();
  ASSERT_TRUE(m.AddElement(kMourning, Origin(3)));
  const MoodletInstance& mourning = *m.GetElement(kMourning);
  EXPECT_EQ(mourning.AppliedEffect(), -20);
  EXPECT_EQ(mourning.MoodletOrigin(), Origin(3));
  // The person has no selected live object here, so the moodlet stays marked for a later pass to
  // the panel.
  EXPECT_TRUE(mourning.IsWaitingToAddToUI());
  EXPECT_FLOAT_EQ(Axis(2), -20.0f);
  ASSERT_EQ(counter.heard.size(), 1u);
  EXPECT_EQ(counter.heard[0].second, unsigned(kMourning));
  EXPECT_TRUE(m_tuk.HasMoodlet(kMourning));
  EXPECT_FALSE(m_tuk.HasMoodlet(kHungry));

  // Traits 0x11000026 and 0x11000029 move bad moodlets to axis 2.
  for (uint32_t trait : {0x11000026u, 0x11000029u}) {
    Neighbor tuk;
    ASSERT_TRUE(tuk.GetCommodityManager()->AddCommodity(Simulation::CommodityKind(trait)));
    ASSERT_TRUE(tuk.GetMoodletManager()->AddElement(kHungry, kOriginUnspecified));
    ASSERT_TRUE(tuk.GetMoodletManager()->AddElement(kWellRested, kOriginUnspecified));
    // kHungry has axis 1 in its row and is moved because its effect is -10. kWellRested, with 25,
    // keeps axis 1.
    EXPECT_EQ(tuk.GetMoodletManager()->GetElement(kHungry)->Axis(), 2);
    EXPECT_EQ(tuk.GetMoodletManager()->GetElement(kWellRested)->Axis(), 1);
    EXPECT_FLOAT_EQ(tuk.GetMoodManager()->GetAxisTarget(2), -10.0f);
  }

  // The new value replaces the old one on the axis: the target becomes -40 and not -60, and the
  // applied effect is updated so that a later removal takes out the right amount.
  m.ChangeMoodValue(kMourning, -40);
  EXPECT_FLOAT_EQ(Axis(2), -40.0f);
  EXPECT_EQ(m.GetElement(kMourning)->AppliedEffect(), -40);
  m.ChangeMoodValue(kHungry, 5);  // not present: nothing
  EXPECT_FALSE(m.HasElement(kHungry));

  ASSERT_TRUE(m.AddElement(kHungry, kOriginUnspecified));
  ASSERT_TRUE(m.AddElement(kWellRested, kOriginUnspecified));
  // kMourning and kHungry go. The -40 leaves axis 2 at 0, and the -10 leaves axis 1, where only
  // the 25 of kWellRested remains.
  m.RemoveAllNegativeMoodlets();
  ASSERT_EQ(m.Moodlets().size(), 1u);
  EXPECT_TRUE(m.HasElement(kWellRested));
  EXPECT_FLOAT_EQ(Axis(1), 25.0f);
  EXPECT_FLOAT_EQ(Axis(2), 0.0f);
}

TEST_F(MoodletsTest, TimeLeftAndAdjustedTimeouts) {
  Manager& m = Moodlets();
  ASSERT_TRUE(m.AddElement(kHungry, -10, 1000, kOriginUnspecified));
  ASSERT_TRUE(m.AddElement(kWellRested, 20, -1, kOriginUnspecified));
  // The cases build on each other, so their order matters. kHungry goes from 1000 to 500, stays
  // there for the factors 0 and -2, then becomes 500 * 2.999 = 1499.5, cut to 1499, and is finally
  // held at 0x7FFFFFFE. A factor that is not above zero is refused without a change, and a timeout
  // of -1 is accepted and kept.
  const struct {
    MoodletNames name;
    float factor;
    bool result;
    int timeout;
  } cases[] = {{kHungry, 0.5f, true, 500},        {kHungry, 0.0f, false, 500},
               {kHungry, -2.0f, false, 500},      {kHungry, 2.999f, true, 1499},
               {kWellRested, 3.0f, true, -1},     {kMourning, 2.0f, false, 0},
               {kHungry, 1e30f, true, 0x7FFFFFFE}};
  for (const auto& c : cases) {
    EXPECT_EQ(m.AdjustTimeout(c.name, c.factor), c.result) << c.factor;
    // kMourning is not present: its case only checks the false result, and its timeout column is
    // not read.
    if (m.HasElement(c.name)) {
      EXPECT_EQ(m.GetElement(c.name)->TimeoutCount(), c.timeout);
    }
  }
  MoodletInstance& hungry = *m.GetElement(kHungry);
  // A started hour counts in full, so 3601 seconds give 2 and a single second gives 1. Zero and
  // the -1 of a moodlet that never runs out both give 0.
  const struct { int seconds, hours; } times[] = {{3601, 2}, {3600, 1}, {1, 1}, {0, 0}, {-1, 0}};
  for (const auto& t : times) {
    hungry.TimeoutCount(t.seconds);
    EXPECT_EQ(m.GetExactTimeLeft(&hungry), t.hours) << t.seconds;
  }
  EXPECT_EQ(m.GetExactTimeLeft(nullptr), 0);
}

// The pick by axis considers bad moodlets only and gives kNoMoodlet when there are none, while the
// general pick gives null. A good moodlet on the axis does not count.
TEST_F(MoodletsTest, BadMoodletsOfAnAxisAndRandomPicks) {
  Manager& m = Moodlets();
  EXPECT_EQ(m.RandomBadMoodletOfAxis(2), kNoMoodlet);
  EXPECT_EQ(m.GetRandomMoodlet(), nullptr);
  ASSERT_TRUE(m.AddElement(kWellRested, 20, 60, 2, kOriginUnspecified));
  EXPECT_FALSE(m.HasBadMoodletOfAxis(2));
  EXPECT_EQ(m.RandomBadMoodletOfAxis(2), kNoMoodlet);
  ASSERT_TRUE(m.AddElement(kMourning, kOriginUnspecified));
  ASSERT_TRUE(m.AddElement(kOnFire, kOriginUnspecified));
  ASSERT_TRUE(m.AddElement(kHungry, kOriginUnspecified));  // axis 1
  EXPECT_TRUE(m.HasBadMoodletOfAxis(2));
  EXPECT_FALSE(m.HasBadMoodletOfAxis(3));
  // The pick is random, so it is repeated to see that neither kHungry, bad but on axis 1, nor
  // kWellRested, on axis 2 but good, turns up.
  for (int i = 0; i < 20; ++i) {
    const MoodletNames picked = m.RandomBadMoodletOfAxis(2);
    EXPECT_TRUE(picked == kMourning || picked == kOnFire) << picked;
  }

  // A permanent moodlet is picked only when it is bad.
  LoadTable(MoodletsImage({{kWellRested, 20, -1, 1, 0, 1}, {kHungry, -10, -1, 1, 0, 1}}));
  // A new person, because the moodlets of m_tuk were made from the table that the line above
  // replaced.
  Neighbor tuk;
  ASSERT_TRUE(tuk.GetMoodletManager()->AddElement(kWellRested, kOriginUnspecified));
  EXPECT_EQ(tuk.GetMoodletManager()->GetRandomMoodlet(), nullptr);
  ASSERT_TRUE(tuk.GetMoodletManager()->AddElement(kHungry, kOriginUnspecified));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(tuk.GetMoodletManager()->GetRandomMoodlet()->MoodletGuid(), kHungry);
  }
  uint16_t increased = 0, reduced = 0;
  // Both moodlets' types carry 0x0102 and 0x0400. The results are these same values and not their
  // doubles, so the effectiveness of several moodlets is not summed.
  tuk.GetMoodletManager()->AddSocialEffectiveness(increased, reduced);
  EXPECT_EQ(increased, 0x0102);
  EXPECT_EQ(reduced, 0x0400);
}

// A moodlet can be held up by several sources, each with an id, effect, origin and time. The
// instance shows the strongest of them, and it goes only when its last source is gone or when it
// is removed together with its sources.
TEST_F(MoodletsTest, SourcesKeepAMoodletAlive) {
  Manager& m = Moodlets();
  // The refused add must not leave an empty source list under the unknown name.
  EXPECT_FALSE(m.AddElement(kNotInTable, 5, Origin(1), 11, false));
  EXPECT_TRUE(m.Sources().empty());
  ASSERT_TRUE(m.AddElement(kWellRested, 10, Origin(1), 11, false));
  ASSERT_TRUE(m.AddElement(kWellRested, 20, Origin(2), 12, false));
  // The id alone does not identify a source: 11 in the inventory and 11 outside it are two
  // sources, so the count becomes 3.
  ASSERT_TRUE(m.AddElement(kWellRested, 30, Origin(3), 11, true));  // an inventory item
  EXPECT_EQ(m.MoodletActiveCount(kWellRested), 3);
  EXPECT_EQ(m.GetElement(kWellRested)->EffectValue(), 30);
  // A reference into the manager's own list. It follows the changes below and must not be used
  // once the last source is removed, since the list goes with it.
  const Manager::MoodletSourcesList& list = *m.Sources().at(kWellRested);
  EXPECT_EQ(list.Mood(), 30);
  EXPECT_EQ(list.SourceOrigin(), Origin(3));
  EXPECT_EQ(list.OtherSources()[0]->Timeleft(), 60000);

  // Adding a present source again renews its time and adds no source.
  list.OtherSources()[0]->Timeleft(5);
  ASSERT_TRUE(m.AddElement(kWellRested, 10, Origin(1), 11, false));
  EXPECT_EQ(m.MoodletActiveCount(kWellRested), 3);
  EXPECT_EQ(list.OtherSources()[0]->Timeleft(), 60000);

  // Removing the strongest source brings the moodlet back with the strongest remaining one.
  m.RemoveElementAndSources(kWellRested, 11, true);
  EXPECT_EQ(m.MoodletActiveCount(kWellRested), 2);
  ASSERT_TRUE(m.HasElement(kWellRested));
  EXPECT_EQ(m.GetElement(kWellRested)->EffectValue(), 20);
  EXPECT_EQ(m.GetElement(kWellRested)->MoodletOrigin(), Origin(2));
  EXPECT_EQ(m.GetElement(kWellRested)->TimeoutCount(), 60000);
  EXPECT_FLOAT_EQ(Axis(1), 20.0f);
  m.RemoveElementAndSources(kWellRested, 99);  // no such source: the moodlet is re-added
  EXPECT_EQ(m.MoodletActiveCount(kWellRested), 2);
  EXPECT_EQ(m.GetElement(kWellRested)->EffectValue(), 20);
  // The flag is left out and the source outside the inventory is removed. With 20 gone, the 10 of
  // source 11 is what remains.
  m.RemoveElementAndSources(kWellRested, 12);
  EXPECT_EQ(m.GetElement(kWellRested)->EffectValue(), 10);
  m.RemoveElementAndSources(kWellRested, 11);  // the last source: moodlet and list go
  EXPECT_FALSE(m.HasElement(kWellRested));
  EXPECT_TRUE(m.Sources().empty());
  EXPECT_FLOAT_EQ(Axis(1), 0.0f);

  // From the list again, and removed with its sources.
  ASSERT_TRUE(m.AddElement(kHungry, -4, Origin(8), 21, false));
  // Passing false keeps the source list, so the moodlet can be made again from it with its origin.
  // The plain RemoveElement further down clears the sources as well.
  m.RemoveElement(kHungry, false);
  EXPECT_FALSE(m.HasElement(kHungry));
  ASSERT_TRUE(m.AddElementFromList(kHungry));
  EXPECT_EQ(m.GetElement(kHungry)->MoodletOrigin(), Origin(8));
  // kMourning has no source list to be made from.
  EXPECT_FALSE(m.AddElementFromList(kMourning));
  m.RemoveElement(kHungry);
  EXPECT_TRUE(m.Sources().empty());
  EXPECT_EQ(m.MoodletActiveCount(kHungry), 0);
}

TEST(MoodletSourcesListTest, StrongestSourceAndAgeing) {
  using Source = Manager::MoodletSourceInfo;
  Manager::MoodletSourcesList list;
  // The arguments are id, mood, origin, inventory flag and seconds left. The test does not delete
  // the sources, so ownership passes to the list here. Strength goes by size and not by sign,
  // which is why 10 ties with -10 instead of beating it.
  list.AddOther(new Source(1, -10, Origin(1), false, 100));
  list.AddOther(new Source(2, 10, Origin(2), false, 50));  // a tie keeps the earlier
  list.AddOther(new Source(3, 5, Origin(3), false, 300));
  EXPECT_EQ(list.Mood(), -10);
  EXPECT_EQ(list.SourceOrigin(), Origin(1));
  EXPECT_TRUE(list.Contains(2, false));
  EXPECT_FALSE(list.Contains(2, true));
  EXPECT_FALSE(list.Remove(2, true));

  // The list's mood -10 is not above the removed -10: the strongest is found again.
  ASSERT_TRUE(list.Remove(1, false));
  EXPECT_EQ(list.Mood(), 10);
  EXPECT_EQ(list.SourceOrigin(), Origin(2));
  // 10 is above the removed 5: the mood stays.
  ASSERT_TRUE(list.Remove(3, false));
  EXPECT_EQ(list.Mood(), 10);

  list.AddOther(new Source(4, 1, Origin(4), false, 200));
  // Source 2 goes to 50 - 60 = -10 and is dropped. Source 4 goes to 200 - 60 = 140, which becomes
  // the longest time left.
  list.TimeoutSources(60);  // source 2 (50 left) runs out
  EXPECT_EQ(list.CountOther(), 1);
  EXPECT_EQ(list.MaxTimeout(), 140);
  list.AddOther(new Source(5, 1, Origin(5), false, -1));
  // Ages nothing, but has the longest time worked out again with the new source in it. Its -1
  // means no limit and outranks the 140.
  list.TimeoutSources(0);
  EXPECT_EQ(list.MaxTimeout(), -1);
  ASSERT_TRUE(list.Remove(5, false));
  // The last source has 140 seconds left, so 500 ends it. An empty list reports -9999999, which
  // cannot be mistaken for the -1 of an unlimited source.
  list.TimeoutSources(500);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.MaxTimeout(), -9999999);
  list.FindMaxMood();
  EXPECT_EQ(list.Mood(), 0);
  EXPECT_EQ(list.SourceOrigin(), kOriginUnspecified);
}

// A source runs out when its time left falls below zero: at exactly zero it still holds the list's
// mood.
TEST(MoodletSourcesListTest, ASourceAtZeroTimeLeftStays) {
  using Source = Manager::MoodletSourceInfo;
  Manager::MoodletSourcesList list;
  list.AddOther(new Source(1, 7, Origin(1), false, 60));
  // Leaves 60 - 60 = 0 seconds, which is still enough to stay; the single second taken below
  // brings it to -1 and ends it.
  list.TimeoutSources(60);
  EXPECT_EQ(list.CountOther(), 1);
  EXPECT_EQ(list.MaxTimeout(), 0);
  EXPECT_EQ(list.Mood(), 7);
  list.TimeoutSources(1);
  EXPECT_EQ(list.CountOther(), 0);
  EXPECT_EQ(list.MaxTimeout(), -9999999);
}

// --- the save stream ---

std::vector<uint8_t> WriteMoodletRecord(Manager& m, int version) {
  // First pass of two: without storage the buffer only counts, which gives the exact size to
  // allocate. Both passes run the same DoStream, and the position check at the end confirms that
  // they agree on the length.
  ReconBuffer counter;
  m.DoStream(&counter, version);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  m.DoStream(&writer, version);
  EXPECT_FALSE(writer.Failed());
  EXPECT_EQ(writer.GetPosition(), int(bytes.size()));
  return bytes;
}

// Takes the bytes by value so that the buffer gets storage of its own to read from. Success needs
// more than the absence of an error: the load must use up the bytes exactly, so a record with a
// field too many or too few for its version counts as failed.
bool ReadMoodletRecord(Manager& m, std::vector<uint8_t> bytes, int version) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  m.DoStream(&reader, version);
  return !reader.Failed() && reader.GetPosition() == int(bytes.size());
}

// Fixture for the save tests, with the same table as its base. Records hold names and no type
// data, so the table must be built for a load to find the types again.
class MoodletStreamTest : public MoodletsTest {
 protected:
  // A person with instances (one paused and solvable, one that never runs out), a waiting
  // moodlet, a source list of two sources and passive moodlets.
  void FillSaved(Manager& m) {
    ASSERT_TRUE(m.AddElement(kHungry, -10, 700, 3, Origin(12)));
    ASSERT_TRUE(m.AddElementPaused(kWellRested, Origin(2), -1));
    m.GetElement(kWellRested)->SetSolvable(true);
    // The 30-minute delay puts this one among the timers, so the manager ends up with three
    // instances and one timer. The two adds of kMourning share one instance, whose effect ends at
    // -30.
    ASSERT_TRUE(m.AddElement(kSleepy, Origin(5)));
    ASSERT_TRUE(m.AddElement(kMourning, -20, Origin(7), 31, false));
    ASSERT_TRUE(m.AddElement(kMourning, -30, Origin(8), 32, true));
  }
};

TEST_F(MoodletStreamTest, RecordsRoundTripInEveryForm) {
  std::vector<MoodletWithOrigin> passive = {{kOnFire, Origin(68)}, {kTranquil, Origin(0)}};
  // Pairs on both sides of each change of format: 149 and 150, 164 and 165, 166 and 167, 199 and
  // 200, plus one later version.
  for (int version : {149, 150, 164, 165, 166, 167, 199, 200, 226}) {
    MoodletTestTuk saved;
    Manager& m = *saved.GetMoodletManager();
    FillSaved(m);
    const std::vector<uint8_t> bytes = WriteMoodletRecord(m, version);

    MoodletTestTuk loaded;
    Manager& l = *loaded.GetMoodletManager();
    ASSERT_TRUE(ReadMoodletRecord(l, bytes, version)) << version;
    ASSERT_EQ(l.Moodlets().size(), 3u) << version;
    for (size_t i = 0; i < 3; ++i) {
      const MoodletInstance& a = *m.Moodlets()[i];
      const MoodletInstance& b = *l.Moodlets()[i];
      EXPECT_EQ(b.MoodletGuid(), a.MoodletGuid()) << version;
      // The type is not in the record, so equal pointers show that the load looked it up by name
      // in the shared table.
      EXPECT_EQ(b.GetMoodlet(), a.GetMoodlet()) << version;
      EXPECT_EQ(b.EffectValue(), a.EffectValue()) << version;
      EXPECT_EQ(b.AppliedEffect(), a.AppliedEffect()) << version;
      EXPECT_EQ(b.TimeoutCount(), a.TimeoutCount()) << version;
      EXPECT_EQ(b.IsPaused(), a.IsPaused()) << version;
      EXPECT_EQ(b.IsSolvable(), a.IsSolvable()) << version;
      EXPECT_EQ(b.Axis(), a.Axis()) << version;
      EXPECT_EQ(b.MoodletOrigin(), a.MoodletOrigin()) << version;
      // The saved moodlets were waiting for the panel, but that mark is not carried over by the
      // load.
      EXPECT_FALSE(b.IsWaitingToAddToUI());
    }
    // The -1 must come back as it is, since it means that the moodlet never runs out.
    EXPECT_EQ(l.GetElement(kWellRested)->TimeoutCount(), -1);
    EXPECT_EQ(l.GetElement(kHungry)->EffectValue(), -10);
    ASSERT_EQ(l.Timers().size(), 1u);
    EXPECT_EQ(l.Timers()[0]->delay, 1800);
    EXPECT_EQ(l.Timers()[0]->origin, Origin(5));
    ASSERT_EQ(l.Sources().size(), 1u);
    const Manager::MoodletSourcesList& list = *l.Sources().at(kMourning);
    EXPECT_EQ(list.Mood(), -30);
    EXPECT_EQ(list.SourceOrigin(), Origin(8));
    ASSERT_EQ(list.OtherSources().size(), 2u);
    EXPECT_EQ(list.OtherSources()[0]->Id(), 31u);
    EXPECT_FALSE(list.OtherSources()[0]->InInventory());
    EXPECT_EQ(list.OtherSources()[1]->Id(), 32u);
    EXPECT_TRUE(list.OtherSources()[1]->InInventory());
    EXPECT_EQ(list.OtherSources()[1]->SourceOrigin(), Origin(8));
    EXPECT_EQ(list.OtherSources()[1]->Timeleft(), 36000);
    // Loading does not touch the mood; the first update puts the effects in.
    EXPECT_FLOAT_EQ(loaded.GetMoodManager()->GetAxisTarget(3), 0.0f);
    // Writing the loaded manager gives the same bytes.
    EXPECT_EQ(WriteMoodletRecord(l, version), bytes) << version;
  }

  // The gated fields: passive moodlets from 150, the romance time from 167, the markers from 200.
  const struct {
    int version;
    bool passive, romance, markers;
  } gates[] = {{149, false, false, false}, {150, true, false, false}, {166, true, false, false},
               {167, true, true, false},   {199, true, true, false},  {200, true, true, true}};
  // Builds each record by hand with the three main counts at zero, so only the gated tail varies.
  // The sizes are 12 bytes for 149, 32 from 150, 36 from 167 and 44 from 200, and the reader must
  // consume exactly that many.
  for (const auto& g : gates) {
    MoodletTestTuk saved;
    ByteWriter tail;  // little-endian words for the stream
    auto le = [&tail](uint32_t v) {
      tail.U8(v & 0xFF).U8(v >> 8 & 0xFF).U8(v >> 16 & 0xFF).U8(v >> 24);
    };
    le(0);  // instances
    le(0);  // timers
    le(0);  // sources
    if (g.passive) {
      le(2);
      for (const MoodletWithOrigin& p : passive) le(uint32_t(p.name)), le(uint32_t(p.origin));
    }
    if (g.romance) le(1234);
    if (g.markers) le(5678), le(91011);
    Manager& l = *saved.GetMoodletManager();
    // Taken before the load: below version 200 the markers are not in the record and must keep the
    // value they were constructed with.
    const GameTime constructed = l.OutdoorMarker();
    ASSERT_TRUE(ReadMoodletRecord(l, tail.take(), g.version)) << g.version;
    EXPECT_EQ(l.PassiveMoodlets(), g.passive ? passive : std::vector<MoodletWithOrigin>{});
    EXPECT_EQ(l.LastRomanceUpdate().GetSecondsSinceEpoch(), g.romance ? 1234 : 0);
    EXPECT_EQ(l.OutdoorMarker().GetSecondsSinceEpoch(),
              g.markers ? 5678 : constructed.GetSecondsSinceEpoch());
    EXPECT_EQ(l.WaterMarker().GetSecondsSinceEpoch(),
              g.markers ? 91011 : constructed.GetSecondsSinceEpoch());
  }
}

// The exact bytes of one instance in the new and the old form.
TEST_F(MoodletStreamTest, InstanceRecordLayout) {
  Manager& m = Moodlets();
  ASSERT_TRUE(m.AddElement(kHungry, -10, 700, 3, Origin(12)));
  m.GetElement(kHungry)->SetPaused(true);
  // 22 bytes in little-endian order, the same in both forms. The effect -10 is 0xFFFFFFF6 and the
  // timeout 700 is 0x02BC, hence the low byte first. The applied effect is stored apart from the
  // effect, though both are -10 here.
  const std::vector<uint8_t> record = {
      0xF6, 0xFF, 0xFF, 0xFF,  // effect -10
      0xF6, 0xFF, 0xFF, 0xFF,  // applied effect
      0xBC, 0x02, 0x00, 0x00,  // timeout 700
      0x01, 0x00,              // paused, solvable
      0x03, 0x00, 0x00, 0x00,  // axis
      0x0C, 0x00, 0x00, 0x00,  // origin
  };
  // From 165 an instance begins with its name; up to 164 a presence word comes before it. That
  // shifts the name from offset 4 to offset 8, which the test of damaged records relies on.
  std::vector<uint8_t> newForm = {1, 0, 0, 0, 93, 0, 0, 0};  // count, name
  newForm.insert(newForm.end(), record.begin(), record.end());
  std::vector<uint8_t> oldForm = {1, 0, 0, 0, 1, 0, 0, 0, 93, 0, 0, 0};  // count, present, name
  oldForm.insert(oldForm.end(), record.begin(), record.end());
  // No timers, no sources, no passive moodlets.
  const std::vector<uint8_t> empties(12, 0);
  newForm.insert(newForm.end(), empties.begin(), empties.end());
  oldForm.insert(oldForm.end(), empties.begin(), empties.end());
  EXPECT_EQ(WriteMoodletRecord(m, 165), newForm);
  EXPECT_EQ(WriteMoodletRecord(m, 164), oldForm);
}

// The exact bytes of a delayed moodlet and of a source list.
TEST(MoodletRecordTest, TimerAndSourceRecordLayout) {
  // Takes a non-const reference, as DoStream both reads and writes through the same call. The 64
  // bytes leave room for either record, 25 for the timer and 41 for the list, and are then cut to
  // what was written.
  auto written = [](auto& record) {
    std::vector<uint8_t> bytes(64);
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    record.DoStream(&writer, 200);
    bytes.resize(size_t(writer.GetPosition()));
    return bytes;
  };
  MoodletTimer timer(kSleepy, 1800, -5, 7200, true, 3, Origin(5));
  EXPECT_EQ(written(timer), (std::vector<uint8_t>{164,  0,    0,    0,     // name
                                                  3,    0,    0,    0,     // axis
                                                  0xFB, 0xFF, 0xFF, 0xFF,  // effect
                                                  0x20, 0x1C, 0,    0,     // timeout 7200
                                                  0x08, 0x07, 0,    0,     // delay 1800
                                                  5,    0,    0,    0,     // origin
                                                  1}));                    // paused
  Manager::MoodletSourcesList list;
  list.AddOther(new Manager::MoodletSourceInfo(0x01020304, -20, Origin(7), true, -1));
  // Takes no time away but brings the longest time left up to date, which is stored in the record
  // as -1 for unlimited.
  list.TimeoutSources(0);
  // The list was never given a name, and 208 is what it writes in that state. The source's fields
  // follow its presence word, with the id 0x01020304 stored low byte first.
  EXPECT_EQ(written(list), (std::vector<uint8_t>{0xEC, 0xFF, 0xFF, 0xFF,  // mood -20
                                                 7,    0,    0,    0,     // origin
                                                 0xFF, 0xFF, 0xFF, 0xFF,  // max timeout: unlimited
                                                 208,  0,    0,    0,     // name
                                                 1,    0,    0,    0,     // other sources: one
                                                 1,    0,    0,    0,     // present
                                                 4,    3,    2,    1,     // id
                                                 1,                       // in inventory
                                                 7,    0,    0,    0,     // origin
                                                 0xFF, 0xFF, 0xFF, 0xFF,  // time left
                                                 0,    0,    0,    0}));  // first sources: none
}

// A source list made for a name and then marked absent by a later entry of the same name is
// destroyed by the load (it leaked before: the leak checker of the sanitizer build sees it).
TEST_F(MoodletStreamTest, ASourceListMarkedAbsentAgainIsDestroyed) {
  Manager::MoodletSourcesList empty;
  std::vector<uint8_t> list(64);
  ReconBuffer writer(list.data(), int(list.size()), ReconBuffer::kWrite);
  // Written by the list itself, so the test needs no copy of the layout of an empty list.
  empty.DoStream(&writer, 200);
  list.resize(size_t(writer.GetPosition()));

  auto le = [](std::vector<uint8_t>& bytes, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
  };
  std::vector<uint8_t> bytes;
  le(bytes, 0);  // instances
  le(bytes, 0);  // timers
  le(bytes, 2);  // sources: two entries of one name
  // The first entry is present, so the list's body follows its name; the second is marked 0 and
  // has no body.
  le(bytes, 1), le(bytes, uint32_t(kHungry));
  bytes.insert(bytes.end(), list.begin(), list.end());
  le(bytes, 0), le(bytes, uint32_t(kHungry));
  le(bytes, 0);                              // passive moodlets
  le(bytes, 0), le(bytes, 0), le(bytes, 0);  // romance time, markers
  ASSERT_TRUE(ReadMoodletRecord(Moodlets(), bytes, 200));
  const auto found = Moodlets().Sources().find(kHungry);
  // Accepts both outcomes, the entry gone or still there with a null list; what matters is that no
  // list is left under the name.
  EXPECT_TRUE(found == Moodlets().Sources().end() || found->second == nullptr);
}

TEST_F(MoodletStreamTest, DamagedRecordsFailTheLoad) {
  Manager& m = Moodlets();
  FillSaved(m);
  const std::vector<uint8_t> good = WriteMoodletRecord(m, 200);
  const std::vector<uint8_t> oldGood = WriteMoodletRecord(m, 164);
  // Works on a copy and overwrites four bytes in little-endian order, so the good record stays
  // usable for the next case and for the final check.
  auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int version;
  } cases[] = {
      {"unknown name, new form", patched(good, 4, kNotInTable), 200},
      {"name out of range, new form", patched(good, 4, 0x80000000u), 200},
      {"unknown name, old form", patched(oldGood, 8, kNotInTable), 164},
      {"instance count beyond the data", patched(good, 0, 100000), 200},
      {"negative instance count", patched(good, 0, 0xFFFFFFFFu), 200},
      {"presence flag of 2", patched(oldGood, 4, 2), 164},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3), 200},
      {"cut inside the instances", std::vector<uint8_t>(good.begin(), good.begin() + 20), 200},
  };
  for (const auto& c : cases) {
    // A new person for each case, so what a failed load leaves behind cannot influence the next
    // one.
    MoodletTestTuk tuk;
    EXPECT_FALSE(ReadMoodletRecord(*tuk.GetMoodletManager(), c.bytes, c.version)) << c.what;
  }
  // The intact records load.
  MoodletTestTuk tuk;
  EXPECT_TRUE(ReadMoodletRecord(*tuk.GetMoodletManager(), good, 200));
}

// Reads one instance without a manager. Its saved applied effect is 0, so the mood gets its -10
// only from OnLoadFixup, which also binds the type.
TEST_F(MoodletStreamTest, LoadFixupBindsTheTypeAndAppliesTheEffect) {
  MoodletInstance loaded;
  // In order: name 93, effect -10, applied effect 0, timeout 10, the two flag bytes, axis 2 and
  // origin 255. The presence word is not part of it, as it stands before the instance in the old
  // form.
  std::vector<uint8_t> bytes = {93, 0, 0, 0, 0xF6, 0xFF, 0xFF, 0xFF, 0, 0,    0, 0, 10,
                                0,  0, 0, 0, 0,    2,    0,    0,    0, 0xFF, 0, 0, 0};
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  loaded.DoStream(&reader, 164);
  ASSERT_FALSE(reader.Failed());
  EXPECT_EQ(loaded.MoodletOrigin(), Origin(255));
  EXPECT_TRUE(loaded.OnLoadFixup(&m_tuk));
  EXPECT_EQ(loaded.MoodletOrigin(), kOriginUnspecified);  // above 208
  EXPECT_EQ(loaded.GetMoodlet(), Manager::FindPrototype(kHungry)->GetMoodlet());
  // The axis comes from the record, not from the type, whose axis is 1.
  EXPECT_FLOAT_EQ(Axis(2), -10.0f);

  // Without a row for its name there is no type to bind, so the fixup reports false and leaves the
  // type null.
  MoodletInstance unknown(nullptr, kNotInTable, 5, 5);
  EXPECT_FALSE(unknown.OnLoadFixup(&m_tuk));
  EXPECT_EQ(unknown.GetMoodlet(), nullptr);
}

}  // namespace
