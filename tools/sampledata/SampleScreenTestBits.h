// Test fixture of the tests that play the sample screens' movies under the sample root movie: the
// UI viewer with its router, the screen manager, a simulator for the screens' targets, and the
// root movie loaded and up. A test adds the movies of its screens to `m_bundles`.
#pragma once

#include <gtest/gtest.h>

#include "base/memory/HeapLayout.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"

class SampleScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    Frames(3);
  }
  void TearDown() override {
    delete m_screens;
    delete m_router;
    delete m_viewer;
    _gpKelViewer = m_savedViewer;
    KelAuxSetMovieBundles(nullptr);
    gKelFuncs = m_savedTable;
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    Globs::pSimulator = m_savedSimulator;
  }
  // UI frames of 33 ms: loads completing first, the UI's updates around the player's frame.
  static void Frames(int count) { UIRootMovieFrames(count); }
  // Frames until the screen's movie reported ready (at most 30).
  static bool WaitReady(const UIObjectBase& screen) {
    for (int i = 0; i < 30 && !screen.IsFlashReady(); ++i) Frames(1);
    return screen.IsFlashReady();
  }
  // The player presses a key (player input types: 1 left, 2 right, 14 up, 15 down, 120 A, 116 B);
  // the player takes it in at the end of a frame and runs the movie's handler in the next.
  static constexpr int kKeyLeft = 1, kKeyRight = 2, kKeyUp = 14, kKeyDown = 15, kKeyA = 120,
                       kKeyB = 116;
  static void Press(int type) {
    KelAddToInputQueue(type, 0, 2, 0);
    Frames(2);
  }

  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  KelUserFunctions m_savedTable;
  UIRootMovieBundles m_bundles;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
};
