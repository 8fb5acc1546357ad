#include "game/statemachine/MUStateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EEngine.h"
#include "engine/ngc/EMemoryCard.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/NghResFile.h"
#include "game/statemachine/StateMachineManager.h"
#include "game/statemachine/TheTuksStateMachine.h"
#include "game/world/EHouse.h"

namespace {

// A save device that answers success and logs every call that reads or changes it.
class MuLoggingCard : public EMemoryCard {
 public:
  std::vector<std::string> log;
  bool InitMemoryCard() override { return true; }
  bool UnInitMemoryCard() override { return true; }
  EMC_OpStatus LoadDataS(const char* name, const MemoryDevicePort_t&, uint32_t, void*) override {
    return Log(std::string("load ") + name);
  }
  EMC_OpStatus SaveDataS(const char* name, const MemoryDevicePort_t&, uint32_t,
                         const void*) override {
    return Log(std::string("save ") + name);
  }
  EMC_OpStatus SaveDataChunkS(const char* name, const MemoryDevicePort_t&, uint32_t, uint32_t,
                              const void*) override {
    return Log(std::string("chunk ") + name);
  }
  EMC_OpStatus DeleteDataS(const char* name, const MemoryDevicePort_t&, uint32_t) override {
    return Log(std::string("delete ") + name);
  }
  EMC_OpStatus FormatCardS(MemoryDevice_t) override { return Log("format"); }
  EMC_OpStatus UnFormatCardS(MemoryDevice_t) override { return Log("unformat"); }
  EMC_OpStatus IsSpaceAvailable(MemoryDevice_t, uint32_t, bool& ok) override {
    ok = true;
    return EMC_OPSTATUS_SUCCESS;
  }
  EMC_OpStatus IsSpaceAvailable(MemoryDevice_t, EMC_SaveType, bool& ok) override {
    ok = true;
    return EMC_OPSTATUS_SUCCESS;
  }
  bool IsCardAvailable(MemoryDevice_t) override { return true; }
  EMC_OpStatus IsCardFormated(MemoryDevice_t, bool& formatted) override {
    formatted = true;
    return EMC_OPSTATUS_SUCCESS;
  }
  void SetupSaveTypes(EMC_SaveType type, uint32_t size) override {
    Log("type " + std::to_string(type) + " " + std::to_string(size));
  }
  void SetGameCode(const char* code) override { Log(std::string("code ") + code); }
  EMC_OpStatus DoesFileExist(const char*, const MemoryDevicePort_t&, bool& exists) override {
    exists = false;
    return EMC_OPSTATUS_SUCCESS;
  }
  bool ValidatePort(const MemoryDevicePort_t&) override { return true; }
  bool ValidateDevice(MemoryDevice_t) override { return true; }
  EMC_OpStatus GetSectorSize(uint32_t, uint32_t& size) override {
    size = 16384;
    return EMC_OPSTATUS_SUCCESS;
  }

 private:
  EMC_OpStatus Log(const std::string& what) {
    log.push_back(what);
    return EMC_OPSTATUS_SUCCESS;
  }
};

// The save/load-request machine after the game flow, as the application adds them, with an engine
// whose reset permission shows when the house load ran.
class MUStateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MUStateMachine::m_pendingRequest = 0;
    MUStateMachine::m_resultRequest = 0;
    MUStateMachine::m_result = 0;
    MUStateMachine::m_resultStatus = 0;
    m_savedEngine = _pEngine;
    _pEngine = &m_engine;
    m_engine.SetResetAllowed(false);
    m_savedCard = _pMemoryCard;
    _pMemoryCard = &m_card;
    StateMachineManager::Startup();
    StateMachineManager::AddMachine(&m_flow);
    StateMachineManager::AddMachine(&m_mu);
    m_mu.Update(kFrame);  // state 0 current
  }
  void TearDown() override {
    m_mu.Shutdown();
    StateMachineManager::Shutdown();
    _globals.ForgetCurHouse();
    _pMemoryCard = m_savedCard;
    _pEngine = m_savedEngine;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  MuLoggingCard m_card;
  EMemoryCard* m_savedCard = nullptr;
  EEngine m_engine;
  EEngine* m_savedEngine = nullptr;
  // Stands for the game flow: only its pause matters here.
  StateMachine m_flow{0, TheTuksStateMachine::kMachineId};
  MUStateMachine m_mu;
};

TEST_F(MUStateMachineTest, StartupGivesTheDeviceTheGameCodeAndTheConfigSaveType) {
  ASSERT_GE(m_card.log.size(), 2u);
  EXPECT_EQ(m_card.log[0], "code BEQKMR-61728");
  EXPECT_EQ(m_card.log[1], "type 1 40960");
  EXPECT_EQ(m_mu.GetCurStateId(), MUStateMachine::kProcessRequests);
}

TEST_F(MUStateMachineTest, OnlyLoadHouseAndAutoSaveAreTakenAndOnlyOneAtATime) {
  struct Case {
    int32_t request;
    int32_t answer;
  };
  for (const Case& c : {Case{3, 0}, Case{0, 0}, Case{-1, 0}}) {
    EXPECT_EQ(MUStateMachine::MURequest(MUStateMachine::eMURequest(c.request)), c.answer)
        << c.request;
    EXPECT_EQ(MUStateMachine::m_pendingRequest, 0) << c.request;
  }
  EXPECT_EQ(MUStateMachine::MURequest(MUStateMachine::kMURequestAutoSaveExisting), 2);
  EXPECT_EQ(MUStateMachine::MURequest(MUStateMachine::kMURequestLoadHouse), 0);
  EXPECT_EQ(MUStateMachine::m_pendingRequest, 2);
}

// The load runs on the fourth update after the request (two updates of delay), the result comes
// two updates later; the game flow stands still from the taking of the request to the result.
TEST_F(MUStateMachineTest, HouseLoadRunsOnTheFourthUpdateAndPausesTheGameFlowUntilItsResult) {
  EHouse house;
  house.SetLotNum(3);
  _globals.SetCurHouseRoot(&house);
  ASSERT_EQ(MUStateMachine::MURequest(MUStateMachine::kMURequestLoadHouse), 1);

  std::vector<int> loadedAt;
  int resultAt = 0;
  for (int update = 1; update <= 8 && resultAt == 0; ++update) {
    m_mu.Update(kFrame);
    if (m_engine.CanReset()) loadedAt.push_back(update);
    m_engine.SetResetAllowed(false);
    if (MUStateMachine::MUPollForResult(MUStateMachine::kMURequestLoadHouse) == 1) {
      resultAt = update;
    } else {
      EXPECT_TRUE(m_flow.IsPausedUpdate()) << update;
    }
    EXPECT_EQ(MUStateMachine::MUPollForResult(MUStateMachine::kMURequestAutoSaveExisting), 0);
  }
  EXPECT_EQ(loadedAt, std::vector<int>{4});
  EXPECT_EQ(resultAt, 6);
  EXPECT_FALSE(m_flow.IsPausedUpdate());
  // No application, so nothing was loaded: the result is done, the status says so.
  EXPECT_EQ(MUStateMachine::MUGetResultStatus(MUStateMachine::kMURequestLoadHouse), 0);
  // Polling does not clear the result.
  EXPECT_EQ(MUStateMachine::MUPollForResult(MUStateMachine::kMURequestLoadHouse), 1);
  EXPECT_EQ(MUStateMachine::m_pendingRequest, 0);
}

// The delay ends when the timer reaches 0.005 s: with a 0.005 s frame the load follows the first
// timer step, with a slightly shorter one it waits one more update.
TEST_F(MUStateMachineTest, TheLoadDelayEndsAtExactlyTheThreshold) {
  EHouse house;
  _globals.SetCurHouseRoot(&house);
  for (float dt : {0.005f, 0.0049f}) {
    MUStateMachine::m_pendingRequest = 0;
    ASSERT_EQ(MUStateMachine::MURequest(MUStateMachine::kMURequestLoadHouse), 1);
    int loadedAt = 0;
    for (int update = 1; update <= 8 && loadedAt == 0; ++update) {
      m_mu.Update(dt);
      if (m_engine.CanReset()) loadedAt = update;
    }
    EXPECT_EQ(loadedAt, dt == 0.005f ? 4 : 5) << dt;
    m_engine.SetResetAllowed(false);
    for (int i = 0; i < 6; ++i) m_mu.Update(dt);
    EXPECT_EQ(MUStateMachine::MUPollForResult(MUStateMachine::kMURequestLoadHouse), 1) << dt;
  }
}

// Without a current house there is no lot to load: nothing is loaded, the request still finishes
// and its status tells the failure.
TEST_F(MUStateMachineTest, WithoutACurrentHouseNothingLoadsAndTheStatusIsAFailure) {
  _globals.ForgetCurHouse();
  MUStateMachine::m_resultStatus = 1;
  ASSERT_EQ(MUStateMachine::MURequest(MUStateMachine::kMURequestLoadHouse), 1);
  for (int i = 0; i < 6; ++i) m_mu.Update(kFrame);
  EXPECT_FALSE(m_engine.CanReset());
  EXPECT_EQ(MUStateMachine::MUPollForResult(MUStateMachine::kMURequestLoadHouse), 1);
  EXPECT_EQ(MUStateMachine::MUGetResultStatus(MUStateMachine::kMURequestLoadHouse),
            MUStateMachine::kStatusNoHouse);
}

// The auto-save keeps the game flow running, fills the memory-card cache with the options record
// and leaves the device untouched (the memory-only port); its status is the options write's.
TEST_F(MUStateMachineTest, AutoSaveGoesToTheMemoryOnlyPortAndLeavesTheDeviceAlone) {
  NghResFile file;
  SetNghResFile(&file);
  _globals.LoadIntroRequirements();
  m_card.log.clear();
  ASSERT_EQ(MUStateMachine::MURequest(MUStateMachine::kMURequestAutoSaveExisting), 2);
  int resultAt = 0;
  for (int update = 1; update <= 8 && resultAt == 0; ++update) {
    m_mu.Update(kFrame);
    EXPECT_FALSE(m_flow.IsPausedUpdate()) << update;
    if (MUStateMachine::MUPollForResult(MUStateMachine::kMURequestAutoSaveExisting) == 1)
      resultAt = update;
    EXPECT_EQ(MUStateMachine::MUPollForResult(MUStateMachine::kMURequestLoadHouse), 0);
  }
  EXPECT_GT(resultAt, 0);
  EXPECT_TRUE(m_card.log.empty()) << m_card.log.front();
  // The status is the save's own: the same save of a like file answers the same.
  NghResFile probe;
  SetNghResFile(&probe);
  const int expected = TuksMemCardWrap::SaveGame({TuksMemCardWrap::kMemoryOnlyDevice,
                                                  TuksMemCardWrap::kMemoryOnlySaveNum}, false);
  SetNghResFile(nullptr);
  EXPECT_EQ(MUStateMachine::MUGetResultStatus(MUStateMachine::kMURequestAutoSaveExisting),
            expected);
  EXPECT_EQ(m_mu.GetCurStateId(), MUStateMachine::kProcessRequests);
  EXPECT_EQ(m_mu.GetCallDepth(), 0u);
}

// A failed save reports done with the failing status: no save file, no save.
TEST_F(MUStateMachineTest, AFailedSaveIsDoneWithItsFailingStatus) {
  SetNghResFile(nullptr);
  ASSERT_EQ(MUStateMachine::MURequest(MUStateMachine::kMURequestAutoSaveExisting), 2);
  for (int i = 0; i < 8; ++i) m_mu.Update(kFrame);
  EXPECT_EQ(MUStateMachine::MUPollForResult(MUStateMachine::kMURequestAutoSaveExisting), 1);
  EXPECT_EQ(MUStateMachine::MUGetResultStatus(MUStateMachine::kMURequestAutoSaveExisting), 0);
}

// The machine draws only on frames that the game flow drew.
class MuDrawProbe : public StateMachineState {
 public:
  explicit MuDrawProbe(int* draws) : StateMachineState(9), m_draws(draws) {}
  void Draw(ERC*) override { ++*m_draws; }

 private:
  int* m_draws;
};

TEST_F(MUStateMachineTest, DrawsOnlyOnFramesTheGameFlowDrew) {
  int draws = 0;
  m_mu.AddState(new MuDrawProbe(&draws));
  m_mu.SetNextState(9, 0.0f);
  m_mu.Update(kFrame);
  const bool saved = _gd.IsFrameDrawn();
  _gd.SetFrameDrawn(false);
  m_mu.Draw(nullptr);
  EXPECT_EQ(draws, 0);
  _gd.SetFrameDrawn(true);
  m_mu.Draw(nullptr);
  EXPECT_EQ(draws, 1);
  _gd.SetFrameDrawn(saved);
}

}  // namespace
