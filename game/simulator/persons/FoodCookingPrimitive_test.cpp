#include <array>
#include <string>

#include "game/simulator/persons/InventoryPrimitivesTestBits.h"
#include "game/simulator/persons/TokenItem.h"

namespace {

using namespace InvTest;

// The cooking operand, field by field.
struct CookOp {
  int operation = 0;
  int kind = 0;  // 0 own, 1 family, 2 fridge, 3 none
  int id = 0;
  int quantity = 0;
  int quality = 0;  // stored plus 4
  int target = 0;
  int start = 0;
  int end = 0;
  bool idInTemp0 = false;
  bool qualityInTemp1 = false;
  bool lowestFirst = false;
  bool removeAll = false;
  bool useRecord = false;
  std::array<uint8_t, 16> Bytes() const {
    std::array<uint8_t, 16> ops{};
    ops[0] = static_cast<uint8_t>(target);
    ops[1] = static_cast<uint8_t>(operation);
    const uint16_t flags = static_cast<uint16_t>((lowestFirst ? 1 : 0) | (qualityInTemp1 ? 2 : 0) |
                                                 ((quantity & 0xfff) << 4));
    ops[2] = static_cast<uint8_t>(flags >> 8);
    ops[3] = static_cast<uint8_t>(flags);
    const uint32_t word = uint32_t(kind & 3) | (uint32_t(id & 0x3f) << 2) |
                          (useRecord ? 1u << 8 : 0u) | (uint32_t(start & 0x7f) << 9) |
                          (uint32_t(end & 0x7f) << 16) | (idInTemp0 ? 1u << 23 : 0u) |
                          (uint32_t((quality + 4) & 0xf) << 24) | (removeAll ? 1u << 28 : 0u);
    for (int i = 0; i < 4; ++i) ops[4 + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
    return ops;
  }
};

// Recipe 100 in temp 0: flour (price 7), a token of type 2 (egg, 3), a token of type 6 (pepper 9,
// salt 4), an empty slot. Recipe 101: flour twice.
class FoodCookingTest : public InventoryPrimTest {
 protected:
  void SetUp() override {
    InventoryPrimTest::SetUp();
    record->AddRecipe(100);
    record->AddRecipe(101);
  }
  int TakeIngredients(short recipe, int kind = 0) {
    runner->SetTemp(0, recipe);
    CookOp op;
    op.kind = kind;
    op.idInTemp0 = true;
    return Cook(op.Bytes());
  }
  std::array<short, 5> Temps() const {
    return {runner->GetTemp(0), runner->GetTemp(1), runner->GetTemp(2), runner->GetTemp(3),
            runner->GetTemp(4)};
  }
  // The tokens of the stack of exactly that quality.
  static int Count(InventoryItems& inventory, short token, int quality) {
    const InventoryItem* stack =
        inventory.GetItem(inventory.GetTokenItemIndex(token, static_cast<eToken_Quality>(quality)));
    return stack != nullptr ? stack->GetCount() : 0;
  }
};

TEST_F(FoodCookingTest, EverythingAtHandIsTakenOneTokenPerSlot) {
  Own().AddTokenItem(kFlour, 2, kQuality_VeryNice, 0);
  Shared().AddTokenItem(kEgg, 1, kQuality_Outstanding, 0);
  Fridge().AddTokenItem(kSalt, 3, kQuality_Nice, 0);
  EXPECT_EQ(TakeIngredients(100), kTreeTrue) << runner->GetTreeError();
  EXPECT_EQ(Temps(), (std::array<short, 5>{2, 5, 1, -1, 0}));
  EXPECT_EQ(Count(Own(), kFlour, kQuality_VeryNice), 1);
  EXPECT_EQ(Shared().CountItems(), 0);
  EXPECT_EQ(Count(Fridge(), kSalt, kQuality_Nice), 2);
}

TEST_F(FoodCookingTest, MissingIngredientsAreBoughtAtTheirPriceWhenTheFundsReach) {
  struct Case {
    std::string name;
    int funds;
    int flour;  // flour tokens held
    int result;
    std::array<short, 5> temps;
    int flourLeft;
  };
  const Case cases[] = {
      // One token for two flour slots: the first slot uses it, the second buys at 7.
      {"one token for two slots", 1000, 1, kTreeFalse, {3, 0, -1, -1, 7}, 0},
      {"funds equal to the cost", 7, 1, kTreeFalse, {3, 0, -1, -1, 7}, 0},
      {"funds below the cost", 6, 1, kTreeFalse, {3, 0, -1, -1, -1}, 1},
      {"two tokens", 0, 2, kTreeTrue, {3, 3, -1, -1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Own().Clear();
    Own().AddTokenItem(kFlour, c.flour, kQuality_Great, 0);
    family->SetFunds(c.funds, nullptr);
    EXPECT_EQ(TakeIngredients(101), c.result);
    EXPECT_EQ(Temps(), c.temps);
    EXPECT_EQ(Count(Own(), kFlour, kQuality_Great), c.flourLeft);
  }
}

TEST_F(FoodCookingTest, TheCheapestTokenOfATypeIsBoughtAndNothingIsKeptWhenFundsFail) {
  // Nothing held: flour 7, egg 3, salt 4 (the cheaper of type 6).
  family->SetFunds(14, nullptr);
  EXPECT_EQ(TakeIngredients(100), kTreeFalse);
  EXPECT_EQ(Temps(), (std::array<short, 5>{0, 0, 0, -1, 14}));
  // Pepper held in the fridge, the rest bought: too dear by one, pepper goes back.
  Fridge().AddTokenItem(kPepper, 1, kQuality_Perfect, 0);
  family->SetFunds(9, nullptr);
  EXPECT_EQ(TakeIngredients(100), kTreeFalse);
  EXPECT_EQ(Temps(), (std::array<short, 5>{0, 0, 6, -1, -1}));
  EXPECT_EQ(Count(Fridge(), kPepper, kQuality_Perfect), 1);
  family->SetFunds(10, nullptr);
  EXPECT_EQ(TakeIngredients(100), kTreeFalse);
  EXPECT_EQ(runner->GetTemp(4), 10);
  EXPECT_EQ(Fridge().CountItems(), 0);
}

// A record without a family has no money: any cost cannot be paid, no cost needs none.
TEST_F(FoodCookingTest, ARecordWithoutAFamilyCannotBuy) {
  record->SetFamily(nullptr);
  Own().AddTokenItem(kFlour, 1, kQuality_Normal, 0);
  EXPECT_EQ(TakeIngredients(101), kTreeFalse);
  EXPECT_EQ(runner->GetTemp(4), -1);
  EXPECT_EQ(Count(Own(), kFlour, kQuality_Normal), 1);
  Own().AddTokenItem(kFlour, 1, kQuality_Normal, 0);
  EXPECT_EQ(TakeIngredients(101), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(4), 0);
  EXPECT_EQ(Own().CountItems(), 0);
}

// With the person's own inventory first: a named token comes from the first inventory that holds
// it, a type-only slot from the last one searched first.
TEST_F(FoodCookingTest, InventoryPreferenceOfNamedAndTypeOnlySlots) {
  Own().AddTokenItem(kFlour, 1, kQuality_Nice, 0);
  Fridge().AddTokenItem(kFlour, 1, kQuality_Perfect, 0);
  Own().AddTokenItem(kEgg, 1, kQuality_Normal, 0);
  Fridge().AddTokenItem(kEgg, 1, kQuality_Great, 0);
  Own().AddTokenItem(kSalt, 1, kQuality_Normal, 0);
  EXPECT_EQ(TakeIngredients(100), kTreeTrue);
  EXPECT_EQ(Temps(), (std::array<short, 5>{1, 3, 0, -1, 0}));
  EXPECT_EQ(Count(Own(), kFlour, kQuality_Nice), 0);
  EXPECT_EQ(Count(Fridge(), kFlour, kQuality_Perfect), 1);
  EXPECT_EQ(Count(Own(), kEgg, kQuality_Normal), 1);
  EXPECT_EQ(Count(Fridge(), kEgg, kQuality_Great), 0);
  // With the fridge first the named flour comes from the fridge.
  Own().AddTokenItem(kSalt, 1, kQuality_Normal, 0);
  EXPECT_EQ(TakeIngredients(100, 2), kTreeTrue);
  EXPECT_EQ(Count(Fridge(), kFlour, kQuality_Perfect), 0);
  EXPECT_EQ(runner->GetTemp(0), 6);
}

TEST_F(FoodCookingTest, TheCostLeavesTheInventoriesAsTheyWere) {
  Own().AddTokenItem(kFlour, 1, kQuality_Great, 0);
  CookOp cost;
  cost.operation = 8;
  cost.id = 101;  // beyond the six bits: taken from temp 0
  cost.idInTemp0 = true;
  runner->SetTemp(0, 101);
  EXPECT_EQ(Cook(cost.Bytes()), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(0), 7) << "the second flour is bought";
  EXPECT_EQ(Count(Own(), kFlour, kQuality_Great), 1);
  runner->SetTemp(0, 100);
  EXPECT_EQ(Cook(cost.Bytes()), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(0), 3 + 4);
  EXPECT_EQ(Count(Own(), kFlour, kQuality_Great), 1);
  runner->SetTemp(0, 55);
  EXPECT_EQ(Cook(cost.Bytes()), kTreeFalse);
}

TEST_F(FoodCookingTest, RecipesKnownLearnedAndForgotten) {
  runner->SetTemp(0, 102);
  CookOp op;
  op.idInTemp0 = true;
  op.operation = 1;
  EXPECT_EQ(Cook(op.Bytes()), kTreeFalse);
  op.operation = 2;
  EXPECT_EQ(Cook(op.Bytes()), kTreeTrue);
  op.operation = 1;
  EXPECT_EQ(Cook(op.Bytes()), kTreeTrue);
  op.operation = 3;
  EXPECT_EQ(Cook(op.Bytes()), kTreeTrue);
  EXPECT_FALSE(record->HasRecipe(102));
  // Taking the ingredients of an unknown recipe.
  op.operation = 0;
  EXPECT_EQ(Cook(op.Bytes()), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoSuchRecipe);
  // A record named by ID, and none.
  op.operation = 1;
  op.useRecord = true;
  runner->SetTemp(0, 100);
  frame.SetStackObject(recordID);
  EXPECT_EQ(Cook(op.Bytes()), kTreeError) << "no object of that ID";
  frame.SetStackObject(kTukObjectID);
  EXPECT_EQ(Cook(op.Bytes()), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoSuchNeighbor);
  op.useRecord = false;
  frame.SetStackObject(kRunnerID);
  EXPECT_EQ(Cook(op.Bytes()), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNotAPerson);
}

TEST_F(FoodCookingTest, FoodTokensAddedAndRemovedByQuality) {
  CookOp add;
  add.operation = 6;
  add.id = kFlour;
  add.quantity = 3;
  add.quality = 5;
  EXPECT_EQ(Cook(add.Bytes()), kTreeTrue);
  add.quality = 1;
  EXPECT_EQ(Cook(add.Bytes()), kTreeTrue);
  add.quality = 3;
  EXPECT_EQ(Cook(add.Bytes()), kTreeTrue);
  CookOp take;
  take.operation = 7;
  take.id = kFlour;
  take.quantity = 2;
  take.quality = 7;  // any: the best stack
  EXPECT_EQ(Cook(take.Bytes()), kTreeTrue);
  EXPECT_EQ(Count(Own(), kFlour, 5), 1);
  take.lowestFirst = true;
  EXPECT_EQ(Cook(take.Bytes()), kTreeTrue);
  EXPECT_EQ(Count(Own(), kFlour, 1), 1);
  // The quality from temp 1 (low four bits, minus 4): 7 is quality 3.
  take.lowestFirst = false;
  take.quality = 0;
  take.qualityInTemp1 = true;
  take.removeAll = true;
  runner->SetTemp(1, 0x17);
  EXPECT_EQ(Cook(take.Bytes()), kTreeTrue);
  EXPECT_EQ(Count(Own(), kFlour, 3), 0);
  EXPECT_EQ(Own().CountItems(), 2);
  runner->SetTemp(1, 6);  // quality 2: none held
  EXPECT_EQ(Cook(take.Bytes()), kTreeFalse);
  // A field of 11 is any quality: with remove-all the whole best stack goes.
  take.qualityInTemp1 = false;
  take.quality = 7;
  EXPECT_EQ(Cook(take.Bytes()), kTreeTrue);
  EXPECT_EQ(Own().CountItems(), 1);
  EXPECT_EQ(Count(Own(), kFlour, 1), 1);
  // A full inventory refuses; the fridge of the lot without a record; none without a family.
  Own().SetMaxItems(1);
  add.quality = 0;
  EXPECT_EQ(Cook(add.Bytes()), kTreeFalse);
  add.kind = 2;
  frame.SetStackObject(kRunnerID);
  EXPECT_EQ(Cook(add.Bytes()), kTreeTrue);
  EXPECT_EQ(Count(Fridge(), kFlour, 0), 3);
  s_lotOfTiles = false;
  EXPECT_EQ(Cook(add.Bytes()), kTreeFalse);
  EXPECT_EQ(runner->GetTreeError(), 0);
  add.kind = 3;
  frame.SetStackObject(kTukObjectID);
  EXPECT_EQ(Cook(add.Bytes()), kTreeFalse);
}

// The four recipe values of row 9 copied to four destinations from the start index: the end
// bound and every destination written must lie inside.
TEST_F(FoodCookingTest, RecipeValuesGoToLocalsAttributesOrTemps) {
  cXObject* big = Make(9, 42);  // an object of the default attribute count
  const int bigCount = big->GetNumAttr();
  ASSERT_GE(bigCount, 8);
  struct Case {
    std::string name;
    int target;
    int start;
    int end;
    short stackObject;
    int result;
    short error;
    int firstWritten;  // -1: nothing written
  };
  const Case cases[] = {
      {"locals", 0, 0, 4, kTukObjectID, kTreeTrue, 0, 0},
      {"locals past the end bound", 0, 0, 5, kTukObjectID, kTreeError, cXObject::kErrBadOwner, -1},
      {"locals past the start", 0, 1, 4, kTukObjectID, kTreeError, cXObject::kErrBadOwner, -1},
      {"attributes", 1, 2, 6, 42, kTreeTrue, 0, 2},
      {"attributes past the end", 1, bigCount - 3, 0, 42, kTreeError,
       cXObject::kErrBadAttributeIndex, -1},
      {"temps at the end", 2, 4, 8, kTukObjectID, kTreeTrue, 0, 4},
      {"temps past the end", 2, 5, 8, kTukObjectID, kTreeError, cXObject::kErrBadTempIndex, -1},
      {"temps past the end bound", 2, 0, 9, kTukObjectID, kTreeError, cXObject::kErrBadTempIndex,
       -1},
      {"no such destination", 3, 0, 0, kTukObjectID, kTreeError, cXObject::kErrBadFoodTarget, -1},
      {"negative destination", -1, 0, 0, kTukObjectID, kTreeError, cXObject::kErrBadFoodTarget,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runner->SetTreeError(0);
    for (int i = 0; i < 8; ++i) runner->SetTemp(i, 77);
    for (int i = 0; i < 4; ++i) frame.SetLocal(i, 77);
    for (int i = 0; i < bigCount; ++i) big->SetAttr(i, 77);
    frame.SetStackObject(c.stackObject);
    CookOp op;
    op.operation = 4;
    op.id = 9;
    op.target = c.target;
    op.start = c.start;
    op.end = c.end;
    EXPECT_EQ(Cook(op.Bytes()), c.result);
    EXPECT_EQ(runner->GetTreeError(), c.error);
    std::vector<short> values;
    if (c.target == 0) for (int i = 0; i < 4; ++i) values.push_back(frame.GetLocal(i));
    if (c.target == 1) for (int i = 0; i < bigCount; ++i) values.push_back(big->GetAttr(i));
    if (c.target == 2) for (int i = 0; i < 8; ++i) values.push_back(runner->GetTemp(i));
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
      const bool written = c.firstWritten >= 0 && i >= c.firstWritten && i < c.firstWritten + 4;
      EXPECT_EQ(values[static_cast<size_t>(i)], written ? 11 + i - c.firstWritten : 77) << i;
    }
  }
  // A key without a row writes nothing and goes true.
  CookOp none;
  none.operation = 4;
  none.id = 10;
  none.target = 3;
  EXPECT_EQ(Cook(none.Bytes()), kTreeTrue);
}

TEST_F(FoodCookingTest, RowNumbersIntoTempsAndAttributes) {
  CookOp op;
  op.idInTemp0 = true;
  runner->SetTemp(0, 100);
  op.operation = 9;
  EXPECT_EQ(Cook(op.Bytes()), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(0), 6);
  EXPECT_EQ(runner->GetTemp(1), 7);
  runner->SetTemp(0, 100);
  op.operation = 10;
  EXPECT_EQ(Cook(op.Bytes()), kTreeTrue);
  op.operation = 11;
  EXPECT_EQ(Cook(op.Bytes()), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(0), 2) << "5, -1, 0, -1";
  runner->SetTemp(0, 101);
  op.operation = 10;
  EXPECT_EQ(Cook(op.Bytes()), kTreeFalse);
  // No row: 9 false, 10 and 11 raise 120; 10 needs no stack object.
  frame.SetStackObject(99);
  runner->SetTemp(0, 55);
  EXPECT_EQ(Cook(op.Bytes()), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoSuchRecipe);
  frame.SetStackObject(kTukObjectID);
  op.operation = 11;
  EXPECT_EQ(Cook(op.Bytes()), kTreeError);
  op.operation = 9;
  EXPECT_EQ(Cook(op.Bytes()), kTreeFalse);
  // The fill of the stack object's attributes: a vase keeps only its three.
  frame.SetStackObject(kRunnerID);
  op.operation = 5;
  runner->SetTemp(0, 100);
  EXPECT_EQ(Cook(op.Bytes()), kTreeTrue);
  EXPECT_EQ(runner->GetNumAttr(), 3);
  EXPECT_EQ(runner->GetAttr(0), 5);
  EXPECT_EQ(runner->GetAttr(1), -1);
  EXPECT_EQ(runner->GetAttr(2), 0);
  // An object with every attribute up to 45.
  cXObject* dish = Make(10, 43);
  ASSERT_GE(dish->GetNumAttr(), 46);
  for (int i = 0; i < 46; ++i) dish->SetAttr(i, 77);
  frame.SetStackObject(43);
  runner->SetTemp(0, 9);
  EXPECT_EQ(Cook(op.Bytes()), kTreeTrue);
  std::vector<short> expected(46, 77);
  for (int i = 0; i < 4; ++i) expected[static_cast<size_t>(i)] = static_cast<short>(11 + i);
  for (int k = 0; k <= 8; ++k) {
    expected[static_cast<size_t>(14 + 2 * k)] = static_cast<short>(k);
    expected[static_cast<size_t>(15 + 2 * k)] = static_cast<short>(20 + k);
  }
  expected[40] = 29;
  expected[41] = 9;
  expected[44] = 30;
  expected[45] = 10;
  expected[32] = -2;  // the egg type, no token
  expected[34] = 14;  // type 6 named as salt
  expected[36] = 9;
  expected[37] = 0;
  expected[38] = 4;
  expected[43] = -2;
  for (int i = 0; i < 46; ++i) EXPECT_EQ(dish->GetAttr(i), expected[static_cast<size_t>(i)]) << i;
  op.idInTemp0 = false;
  EXPECT_EQ(Cook(op.Bytes()), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoSuchRecipe);
}

TEST_F(FoodCookingTest, StagesAndOperationsPastTheTable) {
  CookOp op;
  op.operation = 12;
  const std::pair<short, short> stages[] = {{2, -1}, {3, 2}, {4, 3}, {5, 4}, {6, -1}, {-3, -1}};
  for (auto [before, after] : stages) {
    runner->SetTemp(0, before);
    EXPECT_EQ(Cook(op.Bytes()), kTreeTrue);
    EXPECT_EQ(runner->GetTemp(0), after) << before;
  }
  for (int operation : {13, 255}) {
    op.operation = operation;
    runner->SetTreeError(0);
    EXPECT_EQ(Cook(op.Bytes()), kTreeError);
    EXPECT_EQ(runner->GetTreeError(), cXObject::kErrBadFoodOperation);
  }
  frame.SetStackObject(99);
  op.operation = 12;
  EXPECT_EQ(Cook(op.Bytes()), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoStackObject);
}

}  // namespace
