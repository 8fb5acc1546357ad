// The live-mode road of direct control: A opens the pie menu of the objects next to the selected
// Tuk, nearest first, and the pick is queued on the Tuk.
#include <gtest/gtest.h>

#include <vector>

#include "game/interactor/DirectInteractor.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "ui/targets/livemode/PieMenuTestBits.h"

namespace {

using InteractorModule::DirectInteractor;

class PieMenuDirectControlTest : public PieMenuTest {
 protected:
  void SetUp() override {
    PieMenuTest::SetUp();
    // Player 0's interactor is the game's direct control.
    InteractorModule::InteractorManager& manager =
        InteractorModule::InteractorManager::GetSingleton();
    manager.Shutdown();
    InteractorModule::InteractorManager::SetInteractorFactory(&MakeDirect);
    InteractorModule::InteractorManager::InteractorParams players;
    players.numPlayers = 1;
    players.maxPlayers = 2;
    manager.Initialize(players);
    InteractorModule::Interactor::InteractorParams direct;
    direct.type = InteractorModule::kDirectInteractor;
    direct.playerId = 0;
    manager.ChangeActiveInteractor(direct);
    manager.Update(0.0f);
    m_direct = static_cast<DirectInteractor*>(
        manager.GetPlayerInteractor(0, InteractorModule::kDirectInteractor));
    ASSERT_NE(m_direct, nullptr);
    m_person->SetLocation(FTilePt(5, 5), 1);
  }
  static InteractorModule::Interactor* MakeDirect(InteractorModule::InteractorType type, int) {
    return type == InteractorModule::kDirectInteractor ? new DirectInteractor() : nullptr;
  }
  cXObject* Place(const std::vector<const char*>& names, int x, int y, short level = 1) {
    cXObject* object = Furniture(names);
    object->SetLocation(FTilePt(x, y), level);
    return object;
  }

  DirectInteractor* m_direct = nullptr;
};

// The objects that offer the Tuk interactions within two tiles (the boundary included), on its
// level, nearest first; neither a far one, one without interactions, one on another level nor the
// Tuk itself.
TEST_F(PieMenuDirectControlTest, TheObjectsNextToTheTukComeNearestFirst) {
  cXObject* fridge = Place({"Eat"}, 5, 7);  // 2 tiles: the boundary
  cXObject* sofa = Place({"Sit"}, 6, 5);
  Place({"Sleep"}, 8, 5);       // 3 tiles
  Place({}, 5, 6);              // nothing to do
  Place({"Sit"}, 5, 6, 2);      // upstairs
  EXPECT_EQ(DirectInteractor::GetInteractionMenuObjectList(m_person.get()),
            (std::vector<cXObject*>{sofa, fridge}));
  EXPECT_TRUE(DirectInteractor::GetInteractionMenuObjectList(nullptr).empty());
}

// A opens the menu on the next frame with a header per object; a pick in it is queued on the Tuk
// with the selection sound, and the A press that picked does not open the menu again.
TEST_F(PieMenuDirectControlTest, SelectOpensTheMenuAndThePickIsQueued) {
  cXObject* sofa = Place({"Sit", "Nap"}, 6, 5);
  cXObject* fridge = Place({"Eat"}, 5, 6);
  m_direct->Update(0.0f);
  m_direct->OnCommandPressed(DirectInteractor::kCommandSelect, 1.0f);
  EXPECT_TRUE(m_direct->IsSelectPending());
  m_direct->Update(0.0f);
  ASSERT_TRUE(Menu().IsMenuActive());
  EXPECT_TRUE(Menu().IsObjectInMenu(sofa));
  EXPECT_TRUE(Menu().IsObjectInMenu(fridge));
  EXPECT_EQ(Menu().GetCurrentLevelCount(), 2) << "a header per object";
  EXPECT_EQ(Menu().GetEntry(0)->GetObject(), sofa) << "the nearest first";
  m_direct->Update(0.0f);

  const int before = m_person->CountActions(true);
  Menu().OnMenuSelect(0);  // the sofa's header
  Menu().OnMenuSelect(1);  // "Nap"
  EXPECT_FALSE(Menu().IsMenuActive());
  EXPECT_EQ(m_person->CountActions(true), before + 1);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"UI_SELECT"}));
  // The same press reaches the interactor after the menu took it.
  m_direct->OnCommandPressed(DirectInteractor::kCommandSelect, 1.0f);
  m_direct->Update(0.0f);
  EXPECT_FALSE(Menu().IsMenuActive());
  // A later press opens it again.
  m_direct->OnCommandPressed(DirectInteractor::kCommandSelect, 1.0f);
  m_direct->Update(0.0f);
  EXPECT_TRUE(Menu().IsMenuActive());
}

// Without a selected Tuk or with nothing near, A opens nothing; a release takes the press back.
TEST_F(PieMenuDirectControlTest, NothingNearOrNoTukOpensNothing) {
  Place({"Sit"}, 9, 9);
  m_direct->Update(0.0f);
  m_direct->OnCommandPressed(DirectInteractor::kCommandSelect, 1.0f);
  m_direct->Update(0.0f);
  EXPECT_FALSE(Menu().IsMenuActive());
  Place({"Sit"}, 5, 6);
  m_direct->OnCommandPressed(DirectInteractor::kCommandSelect, 1.0f);
  m_direct->OnCommandReleased(DirectInteractor::kCommandSelect);
  m_direct->Update(0.0f);
  EXPECT_FALSE(Menu().IsMenuActive());
  _globals.SetSelectedPerson(nullptr);
  m_direct->OnCommandPressed(DirectInteractor::kCommandSelect, 1.0f);
  EXPECT_FALSE(m_direct->IsSelectPending());
  _globals.SetSelectedPerson(m_person.get());
}

}  // namespace
