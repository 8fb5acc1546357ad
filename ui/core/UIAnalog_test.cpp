// The analog target through the get-variable table, as a movie asks: its presence answer, player
// 0's sticks through the viewer's filter, and the answers without a controller.
#include "ui/core/UIAnalog.h"

#include <gtest/gtest.h>

#include <string>

#include "base/memory/FPHeap.h"
#include "base/memory/HeapLayout.h"
#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/UIUserDrawCBTable.h"
#include "ui/host/KelViewer.h"

namespace {

class AnalogTestController : public EController {
 public:
  AnalogTestController() { m_status = 0x7; }
  void Sticks(float lx, float ly, float rx, float ry) {
    ResetControllerData(true);
    UpdateStickData(0, 0, lx);
    UpdateStickData(0, 1, ly);
    UpdateStickData(1, 0, rx);
    UpdateStickData(1, 1, ry);
    Update();
  }
};

class UIAnalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    for (int i = 0; i < 4; ++i) m_savedPads[i] = EControllerManager::_ctrlPads[i];
    m_savedManager = _pCtrlMan;
    m_savedViewer = _gpKelViewer;
    _gpKelViewer = nullptr;
  }
  void TearDown() override {
    _pCtrlMan = m_savedManager;
    for (int i = 0; i < 4; ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
    _gpKelViewer = m_savedViewer;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI3D::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    UIUserDrawCBTable::Shutdown();
    UIAUDIO::Shutdown();
  }
  void UseController() {
    EControllerManager::_ctrlPads[0] = &m_controller;
    _pCtrlMan = &m_manager;
    m_manager.Init();
  }
  // The movie's question through the table: the answer, which the host frees.
  static std::string Ask(const char* name) {
    char* answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
    if (!answer) return "(null)";
    std::string text = answer;
    TuksKelFreeFunc(answer);
    return text;
  }

  EControllerManager m_manager;
  AnalogTestController m_controller;
  EController* m_savedPads[4] = {};
  EControllerManager* m_savedManager = nullptr;
  KelViewer* m_savedViewer = nullptr;
};

TEST_F(UIAnalogTest, ExistsAnswersLoadedAndOtherNamesAreEmpty) {
  _pCtrlMan = nullptr;
  UIAnalog analog;
  EXPECT_STREQ(analog.GetName(), "UIAnalog");
  EXPECT_EQ(Ask("UIAnalog_exists"), "loaded");
  // Names the target did not register reach nobody; asked directly they are empty.
  EXPECT_EQ(Ask("UIAnalog_missing"), "(null)");
  for (const char* name : {"UIAnalog", "leftanalog_x", "LeftAnalog_Z", ""}) {
    char* answer = analog.GetVariable(name);
    ASSERT_NE(answer, nullptr) << name;
    EXPECT_STREQ(answer, "") << name;
    TuksKelFreeFunc(answer);
  }
}

TEST_F(UIAnalogTest, SticksOfPlayerZerosController) {
  UseController();
  m_controller.Sticks(0.25f, -0.5f, 0.75f, -1.0f);
  UIAnalog analog;
  EXPECT_EQ(Ask("LeftAnalog_X"), "0.250000");
  EXPECT_EQ(Ask("LeftAnalog_Y"), "-0.500000");
  EXPECT_EQ(Ask("RightAnalog_X"), "0.750000");
  EXPECT_EQ(Ask("RightAnalog_Y"), "-1.000000");
  // With the viewer's button filters switched off, nothing is masked either.
  KelViewer viewer;
  viewer.SetUseButtonFilters(false);
  _gpKelViewer = &viewer;
  EXPECT_EQ(Ask("LeftAnalog_Y"), "-0.500000");
  _gpKelViewer = nullptr;
}

TEST_F(UIAnalogTest, WithoutAControllerTheSticksReadAsMasked) {
  // No manager, and a manager whose player 0 has no controller in its slot.
  _pCtrlMan = nullptr;
  {
    UIAnalog analog;
    EXPECT_EQ(Ask("LeftAnalog_X"), "0.000000");
  }
  UseController();
  EControllerManager::_ctrlPads[0] = nullptr;
  UIAnalog analog;
  EXPECT_EQ(Ask("RightAnalog_Y"), "0.000000");
}

TEST_F(UIAnalogTest, TheDestructorTakesItsNamesBack) {
  _pCtrlMan = nullptr;
  {
    UIAnalog analog;
    EXPECT_EQ(Ask("UIAnalog_exists"), "loaded");
  }
  EXPECT_EQ(Ask("UIAnalog_exists"), "(null)");
}

}  // namespace
