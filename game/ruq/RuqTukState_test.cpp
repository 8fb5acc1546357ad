// The edited person's state: the edited and stored descriptions through init, store and reset, the
// changes with the set each next or previous answers with, their wrap at the ends of a range, and
// the morph regions.
#include "game/ruq/RuqTukState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ruq/MorphTargetParam.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqMediator.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/RuqTukDescription.h"

namespace {

// Notes the set changes and the redraws the state posts.
class Recorder : public RuqListener {
 public:
  // The recorder hears every change posted through the mediator, the test's own as well as those
  // the state posts in answer, so next and previous changes are filtered out here. Sets posted by
  // a test are recorded too, which is why the tests clear the list before they count.
  void HandleEventChangeCharacter(const RuqEventChangeCharacter& e) override {
    if (e.GetChangeType() == RuqEventChangeCharacter::kSet)
      sets.push_back({e.GetPart(), int(e.GetNewIndex()), int(e.GetPreviousIndex())});
  }
  // Keeps one entry per redraw in order of arrival, true where the species changed.
  void HandleEventResetCharacterDraw(const RuqEventResetCharacterDraw& e) override {
    redraws.push_back(e.DidSpeciesChange());
  }
  struct Set {
    int part, next, previous;
    bool operator==(const Set&) const = default;
  };
  std::vector<Set> sets;
  std::vector<bool> redraws;
};

// Joins the state and the recorder to one mediator, so that a test posts events as the screens do.
// The tables are declared first and are therefore built before the state and destroyed after it.
class RuqTukStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without its tables.
    ASSERT_TRUE(m_tables.Loaded());
    m_mediator.AddListener(&m_state);
    m_mediator.AddListener(&m_recorder);
  }
  // Unhooks the state and the recorder while both still exist.
  void TearDown() override { m_mediator.RemoveAllListeners(); }
  RuqTukDescription& Edited() { return *m_state.GetTukDescription(); }
  RuqTukDescription& Stored() { return *m_state.GetStoredTukDescription(); }

  RuqTestTables m_tables;
  RuqTukState m_state;
  Recorder m_recorder;
  RuqMediator m_mediator;
};

TEST_F(RuqTukStateTest, InitOfItsOwnIdStoreAndResetMoveBetweenTheTwoDescriptions) {
  m_state.SetCharId(2);
  RuqTukDescription woman(Character::kAdultFemale);
  woman.SetFirstName("Mira");
  // The event carries id 1 while the state holds 2, so it must leave the default adult male in
  // place.
  m_mediator.PostEvent(RuqEventInitCharacter(woman, true, 1, false));  // another person's
  EXPECT_EQ(Edited().GetSpecies(), Character::kAdultMale);
  m_mediator.PostEvent(RuqEventInitCharacter(woman, true, 2, false));
  EXPECT_EQ(Edited().GetSpecies(), Character::kAdultFemale);
  EXPECT_EQ(Stored().GetSpecies(), Character::kAdultFemale);

  // Part 60 is the skin colour, as the reads below show. Only the edited description may change
  // until a store.
  m_mediator.PostEvent(RuqEventChangeCharacter(60, RuqEventChangeCharacter::kSet, 2, 0, false));
  EXPECT_EQ(Edited().GetSkinColor(), 2);
  EXPECT_NE(Stored().GetSkinColor(), 2);
  m_mediator.PostEvent(RuqEventStoreCharacter());
  EXPECT_EQ(Stored().GetSkinColor(), 2);
  // Moves the edited colour to 3 while 2 is stored, so that the reset has something to undo.
  m_mediator.PostEvent(RuqEventChangeCharacter(60, RuqEventChangeCharacter::kSet, 3, 0, false));
  // A reset of the same species returns to the stored state.
  m_mediator.PostEvent(RuqEventResetCharacter(Character::kAdultFemale));
  EXPECT_EQ(Edited().GetSkinColor(), 2);
  EXPECT_EQ(m_recorder.redraws, std::vector<bool>{false});
  // Another species clears the stored person to it, keeping its names.
  m_mediator.PostEvent(RuqEventResetCharacter(Character::kElderFemale));
  EXPECT_EQ(Edited().GetSpecies(), Character::kElderFemale);
  EXPECT_EQ(Stored().GetSpecies(), Character::kElderFemale);
  // The first and last letters of "Mira" show that the name outlived the change of species.
  EXPECT_EQ(Edited().GetFirstName()[0], 'M');
  EXPECT_EQ(Edited().GetFirstName()[3], 'a');
  EXPECT_EQ(m_recorder.redraws, (std::vector<bool>{false, true}));
}

// Checks the new value and the answering set together. The next and previous events carry index 0,
// so the result has to come from the current value: 2 goes to 3, and 3 wraps to 0.
TEST_F(RuqTukStateTest, NextAndPreviousWrapAtTheEndsAndAnswerWithASet) {
  struct Case {
    int part;
    RuqEventChangeCharacter::ChangeType type;
    int from;
    int expected;
  } cases[] = {
      {60, RuqEventChangeCharacter::kNext, 2, 3},      // skin colours 0 to 3
      {60, RuqEventChangeCharacter::kNext, 3, 0},
      {60, RuqEventChangeCharacter::kPrevious, 0, 3},
      {61, RuqEventChangeCharacter::kNext, 4, 5},      // skin tones 0 to 5
      {61, RuqEventChangeCharacter::kNext, 5, 0},
      {61, RuqEventChangeCharacter::kPrevious, 0, 5},
  };
  for (const Case& c : cases) {
    m_mediator.PostEvent(RuqEventChangeCharacter(c.part, RuqEventChangeCharacter::kSet, unsigned(c.from), 0, false));
    // Drops the set that established the starting value, leaving only the answer to be recorded.
    m_recorder.sets.clear();
    m_mediator.PostEvent(RuqEventChangeCharacter(c.part, c.type, 0, 0, false));
    const int now = c.part == 60 ? Edited().GetSkinColor() : Edited().GetSkinTone();
    EXPECT_EQ(now, c.expected) << c.part << " from " << c.from;
    // Exactly one set is expected, with the new and the old value: next from 3 on part 60 answers
    // {60, 0, 3}.
    EXPECT_EQ(m_recorder.sets, (std::vector<Recorder::Set>{{c.part, c.expected, c.from}}));
  }
  // A clothing set: the hair's next set, then back again.
  const int sets = Edited().GetBodyPart(Character::kHair)->GetNumPossibleClothingSets();
  // With a single set, next would land on the same index and the checks below would prove nothing.
  ASSERT_GT(sets, 1);
  const int hair = Edited().GetClothingSetIndex(Character::kHair);
  // The part numbers of change events are not body-part indexes: the hair is part 2 here, but
  // index 3 in Character::eBodyPart.
  m_mediator.PostEvent(RuqEventChangeCharacter(2, RuqEventChangeCharacter::kNext, 0, 0, false));
  EXPECT_EQ(Edited().GetClothingSetIndex(Character::kHair), (hair + 1) % sets);
  m_mediator.PostEvent(RuqEventChangeCharacter(2, RuqEventChangeCharacter::kPrevious, 0, 0, false));
  EXPECT_EQ(Edited().GetClothingSetIndex(Character::kHair), hair);
  // A set answers with nothing further.
  m_recorder.sets.clear();
  m_mediator.PostEvent(RuqEventChangeCharacter(60, RuqEventChangeCharacter::kSet, 1, 0, false));
  EXPECT_EQ(m_recorder.sets.size(), 1u);  // the posted set itself
}

TEST_F(RuqTukStateTest, MorphsReachTheirRegionsAndOnlyRegionsZeroToSix) {
  for (int region = 0; region <= 6; ++region) {
    // Each region gets its own value, from 0.25 for region 0 to 0.85 for region 6, so a value left
    // by an earlier pass cannot be taken for the right one.
    m_mediator.PostEvent(RuqEventMorphCharacter(region, 0.25f + 0.1f * float(region)));
    EXPECT_FLOAT_EQ(Edited().GetMorphTargetValue(MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(region)),
                    0.25f + 0.1f * float(region));
  }
  // Takes a copy of all regions, because a stray write from the two events below could land in any
  // of them. 7 and -1 are the nearest values outside the accepted range.
  float before[Tuk::kMorphRegionCount];
  for (int i = 0; i < Tuk::kMorphRegionCount; ++i) before[i] = Edited().GetMorphTargetValue(i);
  m_mediator.PostEvent(RuqEventMorphCharacter(7, 0.9f));
  m_mediator.PostEvent(RuqEventMorphCharacter(-1, 0.9f));
  for (int i = 0; i < Tuk::kMorphRegionCount; ++i) EXPECT_EQ(Edited().GetMorphTargetValue(i), before[i]);
}

}  // namespace
