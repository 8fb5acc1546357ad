// The interactor input sessions fed by the Wii remote through the input script: the stick, button,
// pointer and latched-command rules that turn the controller into interactor command calls, the
// filters the sessions install, the idle time, and the sorted command map.
#include "game/interactor/InteractorInputManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EEngine.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcController.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/EWiiController.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "game/app/EGlobal.h"
#include "game/interactor/InteractorTestBits.h"
#include "platform/dvd/DVDHost.h"
#include "platform/vi/VIHost.h"
#include "platform/wpad/WPADHost.h"

namespace InteractorModule {
namespace {

constexpr float kInputTestDt = 0.05f;

// Remote buttons: B 0x10 and the nunchuk's C 0x200 and Z 0x400 stay down while held.
EBtnToCmdAssoc g_inputTestCommands[] = {
    {5, 0x10},    // B
    {9, 0x200},   // C
    {32, 0x400},  // Z
    {79, 0x200},  // C, through the shared latch
};

using Button = InteractorInputManager::ButtonSemantic;
using Stick = InteractorInputManager::StickSemantic;

class InteractorInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VIHostReset();
    WPADHostReset();
    DVDHostReset();
    EWiiController::bWasInError = false;
    ENgcController::bWasInError = false;
    m_savedDt = _dt;
    m_savedManager = _pCtrlMan;
    EController::ResetControllerCount();
    m_controllers = std::make_unique<EWiiControllerManager>();
    ASSERT_TRUE(m_controllers->Init());
    m_controllers->MapControllerCommands(g_inputTestCommands, 4);
    m_first.SetLogCommands(true);
    m_second.SetLogCommands(true);
  }
  void TearDown() override {
    m_input.reset();
    m_controllers.reset();
    _pCtrlMan = m_savedManager;
    _dt = m_savedDt;
    s_bShuttingDown = false;
    InteractorInputManager::ResetCommandLatch();
    DVDHostReset();
    WPADHostReset();
    VIHostReset();
  }
  void Load(const std::string& text) {
    std::string error;
    ASSERT_TRUE(WPADHostLoadScript(text, &error)) << error;
  }
  // One frame: the remotes take their sample, the game reads it and the sessions are fed. Gives
  // the commands the interactors received.
  std::string Frame() {
    m_log.clear();
    WPADHostAdvance(++m_frame);
    m_controllers->Update();
    m_input->Update(kInputTestDt);
    return m_log;
  }
  EController& Remote() { return *m_controllers->GetController(0); }

  std::string m_log;
  RecordingInteractor m_first{&m_log, 1, 0};
  RecordingInteractor m_second{&m_log, 2, 0};
  std::unique_ptr<EWiiControllerManager> m_controllers;
  std::unique_ptr<InteractorInputManager> m_input = std::make_unique<InteractorInputManager>(1);
  EControllerManager* m_savedManager = nullptr;
  float m_savedDt = 0;
  uint32_t m_frame = 0;
};

TEST_F(InteractorInputTest, StickPressUpdateAndReleaseAroundTheDeadZone) {
  const Stick sticks[] = {{0, 0, 7}};
  ASSERT_TRUE(m_input->OpenSession(0, &m_first, 0, nullptr, 1, sticks, "RayInteractor", 100));
  Load(
      "2 remote0 stick 0.5 0\n3 remote0 stick 0.6 0\n4 remote0 stick 0.12 0\n"
      "5 remote0 stick 0.05 0\n7 remote0 stick 0.7 0\n7 remote0 down Z\n8 remote0 up Z\n");
  EXPECT_EQ(Frame(), "R7(0) ");
  EXPECT_EQ(Frame(), "P7(0.5) ");
  EXPECT_EQ(Frame(), "U7(0.6) ");
  EXPECT_EQ(Frame(), "U7(0.12) ");  // a big change that stays outside the dead zone
  EXPECT_EQ(Frame(), "R7(0) ");     // back inside the dead zone
  EXPECT_EQ(Frame(), "R7(0) ");
  EXPECT_EQ(Frame(), "R7(0) ");  // pushed while Z is held: the stick reads as at rest
  EXPECT_EQ(Frame(), "U7(0.7) ");
}

TEST_F(InteractorInputTest, ButtonsPressRepeatAndReleaseAndThePointerEveryFrame) {
  const Button buttons[] = {{5, 0}, {80, 29}, {81, 30}};
  ASSERT_TRUE(m_input->OpenSession(0, &m_first, 3, buttons, 0, nullptr, nullptr, 100));
  Load("0 remote0 pointer 0.5 -0.25\n2 remote0 down B\n17 remote0 up B\n");
  std::string all;
  for (int frame = 1; frame <= 18; ++frame) all += std::to_string(frame) + ": " + Frame();
  // Commands go in ascending order; the pointer is sent every frame.
  EXPECT_EQ(all,
            "1: U29(0.5) U30(-0.25) 2: P0(1) U29(0.5) U30(-0.25) 3: U29(0.5) U30(-0.25) "
            "4: U29(0.5) U30(-0.25) 5: U29(0.5) U30(-0.25) 6: U29(0.5) U30(-0.25) "
            "7: U29(0.5) U30(-0.25) 8: U29(0.5) U30(-0.25) 9: U29(0.5) U30(-0.25) "
            "10: U29(0.5) U30(-0.25) 11: U29(0.5) U30(-0.25) "
            "12: T0(1) U29(0.5) U30(-0.25) 13: U29(0.5) U30(-0.25) 14: U29(0.5) U30(-0.25) "
            "15: T0(1) U29(0.5) U30(-0.25) 16: U29(0.5) U30(-0.25) "
            "17: R0(0) U29(0.5) U30(-0.25) 18: U29(0.5) U30(-0.25) ");
  EXPECT_EQ(m_first.GetPointer(), EVec2(0.5f, -0.25f));
}

TEST_F(InteractorInputTest, LatchedCommandReachesANewSessionOnlyAfterItWasSeenUp) {
  const Button buttons[] = {{79, 5}};
  ASSERT_TRUE(m_input->OpenSession(0, &m_first, 1, buttons, 0, nullptr, "GrabManipulator", 100));
  Load("2 remote0 down C\n4 remote0 up C\n5 remote0 down C\n");
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "P5(1) ");
  // The tool changes while C is held.
  m_input->CloseSession(0);
  ASSERT_TRUE(m_input->OpenSession(0, &m_second, 1, buttons, 0, nullptr, "PlaceManipulator", 100));
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(Frame(), "R5(0) ");
  EXPECT_EQ(Frame(), "P5(1) ");
}

TEST_F(InteractorInputTest, SessionsInstallTheirFilterAndKeepTheLastMappingOfACommand) {
  const Button buttons[] = {{5, 0}, {9, 0}};
  const Stick sticks[] = {{0, 0, 7}, {1, 1, 18}};
  const int filtersBefore = Remote().GetFilterCount();
  ASSERT_TRUE(m_input->OpenSession(0, &m_first, 2, buttons, 2, sticks, "TukInteractor", 100));
  InteractorInputManager::InstanceData* session = m_input->GetSessionData(0);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(Remote().GetFilterCount(), filtersBefore + 1);
  const uint32_t filter = uint32_t(session->GetControllerFilterId());
  EXPECT_EQ(Remote().GetFilterIndex(filter), filtersBefore);
  // The filter hides every button of the table from queries below it, though the map keeps only
  // the last mapping of command 0.
  EXPECT_EQ(Remote().GetFilterMask(0xFFFFFFF0u) & 0x210u, 0x210u);
  // One entry per interactor command, sorted, the second mapping of command 0 kept.
  std::string map;
  for (const auto& [command, mapping] : session->GetCommandMap()) {
    map += std::to_string(command) + (mapping.first ? "s" : "b") + std::to_string(mapping.second) +
           " ";
  }
  EXPECT_EQ(map, "0b9 7s0 18s65537 ");
  int stick = -1;
  int axis = -1;
  InteractorInputManager::UnpackStickCommand(InteractorInputManager::PackStickCommand(1, 1), &stick,
                                             &axis);
  EXPECT_EQ(stick, 1);
  EXPECT_EQ(axis, 1);

  // A second open keeps the first session.
  EXPECT_FALSE(m_input->OpenSession(0, &m_second, 0, nullptr, 0, nullptr, "Other", 90));
  EXPECT_EQ(session->GetInteractor(), &m_first);
  EXPECT_EQ(Remote().GetFilterCount(), filtersBefore + 1);
  m_input->CloseSession(0);
  EXPECT_EQ(Remote().GetFilterCount(), filtersBefore);
  EXPECT_EQ(session->GetControllerFilterId(), -1);
  EXPECT_TRUE(session->GetCommandMap().empty());
  EXPECT_EQ(Frame(), "");  // a closed session feeds nobody
}

TEST_F(InteractorInputTest, IdleTimeGrowsWithoutInputAndStopsWhenDisabled) {
  ASSERT_TRUE(m_input->OpenSession(0, &m_first, 0, nullptr, 0, nullptr, "DirectInteractor", 90));
  Load("3 remote0 down B\n4 remote0 up B\n");
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(m_first.GetIdleTime(), 2 * kInputTestDt);
  Frame();  // a held button resets it
  EXPECT_FLOAT_EQ(m_first.GetIdleTime(), 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(m_first.GetIdleTime(), kInputTestDt);
  m_input->SetEnable(false);
  Frame();
  EXPECT_FLOAT_EQ(m_first.GetIdleTime(), kInputTestDt);
  m_input->SetEnable(true);

  // With "sequence_lots" on, even held buttons let the idle time grow.
  ZEMCheats& cheats = _globals.GetCheatRecord();
  const bool saved = cheats.sequence_lots;
  cheats.sequence_lots = true;
  Load("0 remote0 down B\n");
  Frame();
  cheats.sequence_lots = saved;
  EXPECT_FLOAT_EQ(m_first.GetIdleTime(), 2 * kInputTestDt);
}

// The manager feeds the sessions of the active interactors before their update, and a change of
// tool while the latched command is held gives the new tool no press until it is seen up.
TEST_F(InteractorInputTest, ManagerFeedsTheActiveToolsSessionBeforeItsUpdate) {
  std::string log;
  RecordingInteractorGuard guard(&log);
  const Button buttons[] = {{79, 5}, {5, 0}};
  RecordingInteractor::s_sessionButtons = buttons;
  RecordingInteractor::s_sessionButtonCount = 2;
  InteractorManager& manager = InteractorManager::GetSingleton();
  InteractorManager::InteractorParams numbers;
  numbers.numPlayers = 1;
  numbers.maxPlayers = 2;
  manager.Initialize(numbers);
  Interactor::InteractorParams request;
  request.type = kGrabManipulator;
  request.playerId = 0;
  ASSERT_TRUE(manager.ChangeActiveInteractor(request));
  Load("2 remote0 down C B\n3 remote0 up B\n4 remote0 up C\n5 remote0 down C\n");
  const auto managerFrame = [&] {
    log.clear();
    WPADHostAdvance(++m_frame);
    m_controllers->Update();
    manager.Update(kInputTestDt);
    return log;
  };
  EXPECT_EQ(managerFrame(), "0:3 start; 0:3 update; ");  // the session opens after the feeding
  EXPECT_EQ(managerFrame(), "P0(1) P5(1) 0:3 update; ");
  request.type = kPlaceManipulator;
  ASSERT_TRUE(manager.ChangeActiveInteractor(request));
  EXPECT_EQ(managerFrame(), "R0(0) 0:3 stop; 0:7 start; 0:7 update; ");
  EXPECT_EQ(managerFrame(), "R5(0) 0:7 update; ");
  EXPECT_EQ(managerFrame(), "P5(1) 0:7 update; ");
}

TEST(InteractorCompactMap, KeepsKeysSortedOverwritesAndErases) {
  tukstd::compact_map<int, char> map;
  EXPECT_EQ(map.find(3), map.end());
  EXPECT_TRUE(map.insert({5, 'a'}).second);
  EXPECT_TRUE(map.insert({9, 'b'}).second);  // appended
  EXPECT_TRUE(map.insert({1, 'c'}).second);  // before the lower bound
  EXPECT_TRUE(map.insert({7, 'd'}).second);
  const auto again = map.insert({5, 'e'});
  EXPECT_FALSE(again.second);
  EXPECT_EQ(again.first->second, 'e');
  std::string order;
  for (const auto& [key, value] : map) order += std::to_string(key) + value;
  EXPECT_EQ(order, "1c5e7d9b");
  EXPECT_EQ(map.find(6), map.end());
  EXPECT_EQ(map.find(7)->second, 'd');
  EXPECT_EQ(map.erase(6), 0u);
  EXPECT_EQ(map.erase(1), 1u);
  EXPECT_EQ(map.find(1), map.end());
  EXPECT_EQ(map.size(), 3u);
  map.clear();
  EXPECT_TRUE(map.empty());
}

}  // namespace
}  // namespace InteractorModule
