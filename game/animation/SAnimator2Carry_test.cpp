// What a person carries and wears: the outfit categories, costumes kept over the own description,
// job uniforms, the censor, slots and carrying under player control.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/animation/IBaseETuk.h"
#include "game/animation/TukAnimators.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/persons/InventoryPrimitivesTestBits.h"

namespace {

// A render instance that counts its model rebuilds and keeps its censor, its model's state, its
// clothing change and the marks the animator gives it.
class CarryInstance : public IBaseETuk {
 public:
  void UpdateTukModel() override { ++rebuilds; }
  void SetTukIsHidden(bool on) override { hidden = on; }
  bool GetIsModelLoaded() const override { return loaded; }
  bool GetIsChangingOutfit() const override { return changing; }
  void SetIsChangingOutfit(bool on) override { changingMarks.push_back(on); }
  void SetDontDrawCurtainWhenChangingSkin(bool on) override { noCurtain = on; }
  int rebuilds = 0;
  bool hidden = true;
  bool loaded = true;
  bool changing = false;
  std::vector<bool> changingMarks;
  bool noCurtain = false;
};

// An animator whose carry flags the test may set.
class CarryAnimator : public AdultFemaleTukAnimator {
 public:
  void Set(uint32_t bit, bool on) { SetFlag(bit, on); }
};

// The costume of the tests: any known costume sets a mark bit among the description's flags.
constexpr int kCostumeMark = 30;
std::string s_carryLastCostume;
bool CarryDressInCostume(RuqTukDescription& description, const char* costume) {
  s_carryLastCostume = costume;
  if (std::strcmp(costume, "unknown") == 0 || std::strcmp(costume, "yeti") == 0) return false;
  description.SetFlag(kCostumeMark, true);
  return true;
}

int s_carryHeldKind = 0;
int CarryHeldKind(cXObject*) { return s_carryHeldKind; }

class CarryTest : public InventoryPrimTest {
 protected:
  void SetUp() override {
    InventoryPrimTest::SetUp();
    SAnimator2::Services() = AnimatorServices();
    SAnimator2::Services().changeToCostume = &CarryDressInCostume;
    SAnimator2::Services().carriedObjectKind = &CarryHeldKind;
    tuk->SetTukDescription(&description);
    tuk->SetTukInstance(&instance);
    animatorOwner = std::make_unique<CarryAnimator>();
    animatorOwner->Initialize(tuk);
  }
  void TearDown() override {
    animatorOwner.reset();
    SAnimator2::Services() = AnimatorServices();
    tuk->SetTukInstance(nullptr);
    tuk->SetTukDescription(nullptr);
    InventoryPrimTest::TearDown();
  }
  void Wear(int category) {
    tuk->SetPersonData(cXPerson::kOutfit, static_cast<short>(category));
    animator().updateRenderModels();
  }

  RuqTukDescription description;
  CarryInstance instance;
  std::unique_ptr<CarryAnimator> animatorOwner;
  CarryAnimator& animator() { return *animatorOwner; }
};

TEST_F(CarryTest, DressSetCategoriesWearTheirSetAndOthersKeepTheCurrentOne) {
  const struct {
    int category;
    int set;
  } cases[] = {{2, 4}, {4, 1}, {5, 2}, {6, 3}, {12, 3}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    const int rebuilds = instance.rebuilds;
    Wear(c.category);
    EXPECT_EQ(description.GetCurrentDressSet(), c.set);
    EXPECT_EQ(instance.rebuilds, rebuilds + 1);
    EXPECT_EQ(animator().GetLastCostume(), c.category);
  }
  const int rebuilds = instance.rebuilds;
  Wear(0);
  EXPECT_EQ(instance.rebuilds, rebuilds) << "the category already worn is not worn again";
  EXPECT_EQ(animator().GetNonCostumedTukDescription(), nullptr) << "no costume for the swim set";
}

TEST_F(CarryTest, ACostumeKeepsTheOwnDescriptionUntilTheCasualSetComesBack) {
  description.SetCurrentDressSet(1);
  Wear(7);
  EXPECT_EQ(s_carryLastCostume, "sci_fi_jumpsuit");
  EXPECT_EQ(description.GetFlag(kCostumeMark), true);
  ASSERT_NE(animator().GetNonCostumedTukDescription(), nullptr);
  EXPECT_EQ(animator().GetNonCostumedTukDescription()->GetFlag(kCostumeMark), false);
  Wear(10);
  EXPECT_EQ(s_carryLastCostume, "robot");
  EXPECT_EQ(animator().GetNonCostumedTukDescription()->GetFlag(kCostumeMark), false)
      << "a second costume keeps the first saved description";
  Wear(0);
  EXPECT_EQ(animator().GetNonCostumedTukDescription(), nullptr);
  EXPECT_EQ(description.GetFlag(kCostumeMark), false) << "the own description is back";
  EXPECT_EQ(description.GetCurrentDressSet(), 0);
}

TEST_F(CarryTest, AnUnknownCostumeChangesNothingAndIsTriedAgain) {
  Wear(8);  // the yeti is not known here
  EXPECT_EQ(s_carryLastCostume, "yeti");
  EXPECT_EQ(animator().GetNonCostumedTukDescription(), nullptr);
  EXPECT_NE(animator().GetLastCostume(), 8);
  s_carryLastCostume.clear();
  animator().updateRenderModels();
  EXPECT_EQ(s_carryLastCostume, "yeti") << "tried again on the next frame";
}

TEST_F(CarryTest, AJobUniformWithoutAJobWearsTheCasualSet) {
  description.SetCurrentDressSet(2);
  Wear(3);
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kOutfit), 0);
  EXPECT_EQ(description.GetCurrentDressSet(), 0);
  EXPECT_EQ(animator().GetLastCostume(), 3);
}

TEST_F(CarryTest, NoOutfitChangeWhileTheModelIsBusyOrForAServicePerson) {
  description.SetCurrentDressSet(1);
  instance.m_pendingCommands = 1;
  Wear(5);
  EXPECT_EQ(description.GetCurrentDressSet(), 1) << "a queued model operation waits";
  instance.m_pendingCommands = 0;
  animator().updateRenderModels();
  EXPECT_EQ(description.GetCurrentDressSet(), 2);
  record->SetNeighborPersonData(PersistentData::kServiceNPCType, 1);
  Wear(6);
  EXPECT_EQ(description.GetCurrentDressSet(), 2);
  record->SetNeighborPersonData(PersistentData::kServiceNPCType, 0);
}

// The change-outfit primitive answers 2 (wait) while the model is not loaded, while the outfit
// asked differs from the one last put on, while a model operation is queued and while the instance
// is changing clothes; then 1. Its waiting mark is the animator's: the instance's changing flag is
// never set by it (the outfit update would wait for that flag for ever).
TEST_F(CarryTest, TheChangeOutfitPrimitiveWaitsForTheNewOutfit) {
  Wear(5);
  ASSERT_EQ(animator().GetLastCostume(), 5);
  struct Case {
    bool loaded;
    short outfit;
    int16_t pending;
    bool changing;
    int result;
  };
  const Case cases[] = {
      {true, 5, 0, false, 1}, {false, 5, 0, false, 2}, {true, 6, 0, false, 2},
      {true, 5, 1, false, 2}, {true, 5, 0, true, 2},   {true, 5, 0, false, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    instance.loaded = c.loaded;
    tuk->SetPersonData(cXPerson::kOutfit, c.outfit);
    instance.m_pendingCommands = c.pending;
    instance.changing = c.changing;
    EXPECT_EQ(animator().TryChangeSuit(), c.result) << n;
    if (c.loaded) {
      EXPECT_EQ(animator().GetChangingOutfitMark(), c.result == 2) << n;
    }
    ++n;
  }
  instance.m_pendingCommands = 0;
  EXPECT_TRUE(instance.changingMarks.empty());
  // Without a render instance there is nothing to wait for.
  tuk->SetTukInstance(nullptr);
  tuk->SetPersonData(cXPerson::kOutfit, 7);
  EXPECT_EQ(animator().TryChangeSuit(), 1);
  tuk->SetTukInstance(&instance);
}

// After a load, a person in an outfit other than 0 has the outfit-change curtain turned off, once;
// outfit 0 leaves the curtain as it is.
TEST_F(CarryTest, AfterALoadASpecialOutfitShowsNoCurtain) {
  struct Case {
    short outfit;
    bool check;
    bool noCurtain;
  };
  const Case cases[] = {{5, true, true}, {5, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    instance.noCurtain = false;
    tuk->SetPersonData(cXPerson::kOutfit, c.outfit);
    if (c.check) animator().SetCheckDrawCurtain();
    animator().UpdateCheckDrawCurtain();
    EXPECT_EQ(instance.noCurtain, c.noCurtain) << c.outfit << " " << c.check;
  }
}

TEST_F(CarryTest, CostumeNamesByCategory) {
  EXPECT_STREQ(SAnimator2::GetCostumeName(1), "naked");
  EXPECT_STREQ(SAnimator2::GetCostumeName(5), "PJ");
  EXPECT_STREQ(SAnimator2::GetCostumeName(10), "robot");
  for (int none : {0, 3, 11, -1}) EXPECT_EQ(SAnimator2::GetCostumeName(none), nullptr) << none;
  const std::string swim = SAnimator2::GetCostumeName(2);
  EXPECT_EQ(swim.rfind("swimsuit", 0), 0u);
}

TEST_F(CarryTest, ASlotOutsideZeroToTwoLeavesTheMatrixAsItIs) {
  EMat4 m;
  m.Id();
  m.m(3, 0) = 7.0f;
  EXPECT_FALSE(animator().GetSlotOrient(m, 5));
  EXPECT_EQ(m.m(3, 0), 7.0f);
  EXPECT_EQ(m.m(0, 0), 1.0f);
}

TEST_F(CarryTest, ADirectControlObjectOfKind109HasNoAnimationYetCountsAsOne) {
  cXObject* held = Make(1, 40);
  held->Place(FTilePt(0, 0), 1, tuk, 0);
  ASSERT_EQ(tuk->GetContainedObject(0), held);
  s_carryHeldKind = 109;
  animator().Set(SAnimator2::kFlagCarrying, true);
  animator().updateCarryAnimation();
  EXPECT_EQ(animator().GetFlags() & SAnimator2::kFlagCarryAnimation, 0u) << "not under player control";
  animator().SetPlayerControl(true);
  animator().updateCarryAnimation();
  EXPECT_NE(animator().GetFlags() & SAnimator2::kFlagCarryAnimation, 0u);
  EXPECT_NE(animator().GetFlags() & SAnimator2::kFlagCarrying, 0u);
  // Put down: the carry stops.
  held->Place(FTilePt(5, 5), 1, nullptr, 0);
  animator().updateCarryAnimation();
  EXPECT_EQ(animator().GetFlags() & SAnimator2::kFlagCarrying, 0u);
  s_carryHeldKind = 0;
}

TEST_F(CarryTest, TheCensorFollowsTheFlagsOfPersonData11) {
  // A person whose skeleton has 64 nodes or fewer is never censored.
  tuk->SetPersonData(cXPerson::kCensor, 0x4);
  animator().updateCensor();
  EXPECT_EQ(animator().GetCensored(), 0);
  EXPECT_EQ(instance.GetCensorLevel(), 1);
}

}  // namespace
