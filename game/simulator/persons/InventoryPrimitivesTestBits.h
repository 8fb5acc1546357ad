// Test fixture of the inventory, ownership and cooking primitives (used only by *_test.cpp files):
// the inventory tables, a town whose record has a family living in house 7, a person of that
// record standing on lot 7, and a vase that runs the primitives; the household links reach the
// real inventories.
#pragma once

#include <array>
#include <memory>

#include "game/level/lots/AbstractLot.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdLinks.h"
#include "game/simulator/persons/InventoryTestBits.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/vm/TreeStack.h"

class InventoryPrimTest : public InventoryTest {
 protected:
  static constexpr short kHouse = 7;
  static constexpr short kTukObjectID = 20;
  static constexpr short kRunnerID = 30;

  void SetUp() override {
    InventoryTest::SetUp();
    m_previousService = SetHouseholdService(&links);
    s_lot = std::make_unique<AbstractLot>(kHouse);
    s_lotOfTiles = true;
    cXObject::sWorldHooks.lotAtTile = [](const CTilePt&) -> AbstractLot* {
      return s_lotOfTiles ? s_lot.get() : nullptr;
    };
    town = std::make_unique<Neighborhood>();
    record = new Neighbor;
    town->GetNeighborList().Slots().push_back(record);
    recordID = static_cast<short>(town->GetSlotCount());
    record->SetID(recordID);
    family = static_cast<FamilyImpl*>(town->MakeNewFamily());
    ASSERT_NE(family, nullptr);
    family->SetHouseNumber(kHouse);
    family->SetFunds(1000, nullptr);
    record->SetFamily(family);
    tuk = Make<cXPerson>(9, kTukObjectID);
    tuk->SetNeighbor(record);
    runner = Make(1, kRunnerID);
    ASSERT_TRUE(frame.AllocArrays(4, 0));
    frame.SetStackObject(kTukObjectID);
  }
  void TearDown() override {
    frame.ReleaseArrays();
    tuk->SetNeighbor(nullptr);
    record->SetFamily(nullptr);
    InventoryTest::TearDown();
    town.reset();
    cXObject::sWorldHooks.lotAtTile = nullptr;
    s_lot.reset();
    SetHouseholdService(m_previousService);
  }

  // Recipe 9, whose key fits the six bits of the cooking operand: values 11 to 14, an egg-type
  // slot 0 and salt in slot 2.
  std::vector<QdRow> MoreRecipes() const override {
    using namespace InvTest;
    return {{"f3", CookedRecipeRow(9, 0, 4, {11, 12, 13, 14}, 0, 0, -2),
             {RecipeType(0, 2), RecipeType(2, 3), RecipeToken(2, "d")}}};
  }

  InventoryItems& Own() { return record->GetInventory(); }
  InventoryItems& Shared() { return *family->GetInventory(); }
  InventoryItems& Fridge() { return *family->GetFridgeInventory(); }
  InventoryItems& Crafting() { return *family->GetCraftingInventory(); }

  int Inventory(std::array<uint8_t, 16> ops) { return runner->TryInventory(&frame, ops.data()); }
  int Ownership(std::array<uint8_t, 16> ops) { return runner->TryOwnership(&frame, ops.data()); }
  int Cook(std::array<uint8_t, 16> ops) { return runner->TryFoodCooking(&frame, ops.data()); }

  // Packed operand bytes: temp n, local n, a literal.
  static constexpr uint8_t Temp(int n) { return static_cast<uint8_t>(2 + n); }
  static constexpr uint8_t Local(int n) { return static_cast<uint8_t>(10 + n); }
  static constexpr uint8_t Literal(int v) { return static_cast<uint8_t>(126 + v); }

  static inline std::unique_ptr<AbstractLot> s_lot;
  static inline bool s_lotOfTiles = true;
  HouseholdLinks links;
  HouseholdService* m_previousService = nullptr;
  std::unique_ptr<Neighborhood> town;
  Neighbor* record = nullptr;
  short recordID = 0;
  FamilyImpl* family = nullptr;
  cXPerson* tuk = nullptr;
  cXObject* runner = nullptr;
  StackElem frame;
};
