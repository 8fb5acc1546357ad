// The sample person menu "SM1" under the real menu: the sample root movie loads it when the menu
// asks, it reports ready and shows the categories and the needs; a move to a grid category has the
// movie report its readiness on the next frame, and the panel's first page shows.
#include "tools/sampledata/SampleTukMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/memory/HeapLayout.h"
#include "engine/core/EEngine.h"
#include "game/app/EGlobal.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "tools/sampledata/SampleData.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIRootMovieTestBits.h"
#include "ui/core/UIRouter.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelViewer.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/targets/personmenu/TukMenu.h"

namespace {

// Comparing the error text with an empty string makes a failed assembly print its own message in
// the test log.
TEST(SampleTukMenuTest, TheMovieAssembles) {
  const KelMovieOutput movie = KelAssembleMovie(SampleTukMenuMovieSource());
  EXPECT_EQ(movie.error, "");
  EXPECT_FALSE(movie.image.empty());
}

// Runs the menu against a live viewer, router and screen manager, with a town, a neighbour record
// and a selected person behind it. SetUp replaces process-wide state, so TearDown has to undo each
// piece for the tests that follow.
class SampleTukMenuScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitHeapLayout();
    // The viewer pointer and the function table are globals; both are kept here so that TearDown
    // can put them back.
    m_savedViewer = _gpKelViewer;
    m_savedTable = gKelFuncs;
    m_viewer = new KelViewer();
    _gpKelViewer = m_viewer;
    m_router = new UIRouter();
    m_viewer->Init(m_router);
    m_screens = new UIScreenManager();
    // Both movies are registered before the root movie loads, because the loader gets them by name
    // from these bundles.
    m_bundles.Add("pvn7_root", SampleMovieSource("pvn7_root"));
    m_bundles.Add("SM1", SampleTukMenuMovieSource());
    KelAuxSetMovieBundles(&m_bundles);
    m_viewer->Load("pvn7_root", false);
    UIRootMovieFrames(3);
    Globs::pNeighborhood = &m_town;
    m_record = m_town.AddNewNeighbor(&m_selector);
    m_record->InitializeManagers();
    m_person = std::make_unique<cXPerson>(&m_selector);
    // The person gets its record before it becomes the selected one, and it is selected before the
    // menu is built, so the menu starts with a complete person.
    m_person->SetNeighbor(m_record);
    _globals.SetSelectedPerson(m_person.get());
    m_menu = std::make_unique<UI::TukMenu>(0, 0);
    // Loading takes frames, so this steps one at a time and stops as soon as the menu is ready.
    // After 30 frames it gives up without failing; the test itself checks readiness.
    for (int i = 0; i < 30 && !m_menu->IsFlashReady(); ++i) UIRootMovieFrames(1);
  }
  void TearDown() override {
    // The menu goes first, while the viewer, the screens and the selected person still exist.
    m_menu.reset();
    UIRootMovieFrames(3);
    _globals.SetSelectedPerson(nullptr);
    m_person->SetNeighbor(nullptr);
    m_person.reset();
    Globs::pNeighborhood = nullptr;
    // Deletion runs in the reverse order of creation, so the router that the viewer was
    // initialised with goes before the viewer.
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
  }
  static std::string Movie(const std::string& name) { return UIRootMovieVariable(name); }

  // Members are destroyed in reverse order of declaration, so the world, declared first, outlives
  // the town, the selector and the person.
  SimulatorTestWorld m_world;
  KelViewer* m_viewer = nullptr;
  KelViewer* m_savedViewer = nullptr;
  KelUserFunctions m_savedTable;
  UIRouter* m_router = nullptr;
  UIScreenManager* m_screens = nullptr;
  UIRootMovieBundles m_bundles;
  Neighborhood m_town;
  ObjSelector m_selector;
  Neighbor* m_record = nullptr;
  std::unique_ptr<cXPerson> m_person;
  std::unique_ptr<UI::TukMenu> m_menu;
};

TEST_F(SampleTukMenuScreenTest, TheMenuShowsTheNeedsThenAGridPanelsFirstPage) {
  ASSERT_TRUE(m_menu->IsFlashReady());
  UIRootMovieFrames(1);
  EXPECT_EQ(Movie("SM1.cat9.text"), "getloc:SM1_lvl0_title_9");
  EXPECT_EQ(Movie("SM1.row0.text"), "getloc:SM1_lvl1_title_0");
  EXPECT_EQ(Movie("SM1.menuType"), "1");
  EXPECT_EQ(Movie("SM1.need3.text"), "getloc:SM1_needsName3");
  // The relationships: a grid panel, filled once the movie has reported ready.
  m_menu->OnHighlight("lvl0_5");
  // No frame has run since the highlight, so the movie cannot have reported yet and the flag still
  // reads 0.
  EXPECT_EQ(Movie("SM1.gridReady"), "0");
  UIRootMovieFrames(2);
  EXPECT_EQ(Movie("SM1.gridReady"), "1");
  // The needs shown earlier must be cleared when the grid panel takes over.
  EXPECT_EQ(Movie("SM1.need3.text"), "");
  EXPECT_EQ(Movie("SM1.name0.text"), "getloc:SM1_grid1NoItem") << "no relationships";
}

}  // namespace
