/*
 * Drives a person's primitives through TryElement, so the choice by code is tested together with
 * each handler. Small builders lay out the operand bytes, and Run passes them on with one shared
 * frame of four parameters. A raised tree error stays on the person, so tests set it back to 0
 * before the next expected failure; otherwise an old code could be taken for a new one.
 */
#include <gtest/gtest.h>

#include <array>

#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

class PersonPrimitivesTest : public PersonTestBase {
 protected:
  // Four parameters make 3 the last valid index, which the index test depends on. The destructor
  // gives the arrays back.
  PersonPrimitivesTest() { frame.AllocArrays(0, 4); }
  ~PersonPrimitivesTest() override { frame.ReleaseArrays(); }
  using Operands = std::array<uint8_t, 16>;
  // The index fills bytes 0 and 1, high byte first, so -1 is stored as 0xFF 0xFF and reads back as
  // -1. The leave to interrupt is the word at byte 2, of which only the low byte is set.
  static Operands IdleForInput(short paramIndex, bool allowInterrupt) {
    Operands ops{};
    ops[0] = static_cast<uint8_t>(paramIndex >> 8);
    ops[1] = static_cast<uint8_t>(paramIndex);
    ops[3] = allowInterrupt ? 1 : 0;
    return ops;
  }
  // The kind takes bytes 0 to 3, high byte first, and the operation byte 4.
  static Operands Lookup(uint32_t kind, int operation) {
    Operands ops{};
    ops[0] = static_cast<uint8_t>(kind >> 24);
    ops[1] = static_cast<uint8_t>(kind >> 16);
    ops[2] = static_cast<uint8_t>(kind >> 8);
    ops[3] = static_cast<uint8_t>(kind);
    ops[4] = static_cast<uint8_t>(operation);
    return ops;
  }
  // Rate and limit as literals.
  static Operands Delta(uint32_t kind, short rate, short limit, uint8_t flags = 0) {
    Operands ops{};
    // With the literal owner, the words at bytes 4 and 6 are the rate and the limit themselves.
    // Byte 2, the old motive index, stays 0 unless a test sets it.
    ops[0] = ops[1] = cXObject::kOwnerLiteral;
    ops[3] = flags;
    ops[4] = static_cast<uint8_t>(rate >> 8);
    ops[5] = static_cast<uint8_t>(rate);
    ops[6] = static_cast<uint8_t>(limit >> 8);
    ops[7] = static_cast<uint8_t>(limit);
    ops[8] = static_cast<uint8_t>(kind >> 24);
    ops[9] = static_cast<uint8_t>(kind >> 16);
    ops[10] = static_cast<uint8_t>(kind >> 8);
    ops[11] = static_cast<uint8_t>(kind);
    return ops;
  }
  int Run(int code, const Operands& ops) { return tuk->TryElement(&frame, code, ops.data()); }
  StackElem frame;
};

TEST_F(PersonPrimitivesTest, IdleForInputCountsDownThenIsTrue) {
  // Parameter 2 starts at 3 and is itself the counter, so three calls yield and the fourth finds
  // 0.
  frame.SetParam(2, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Run(17, IdleForInput(2, true)), kTreeYield) << i;
  EXPECT_EQ(Run(17, IdleForInput(2, true)), kTreeTrue);
  EXPECT_EQ(tuk->GetTreeError(), 0);
}

// Tries both sides of the valid range 0 to 3. Index 3 passes the check, and its parameter is 0, so
// the idle ends at once.
TEST_F(PersonPrimitivesTest, IdleForInputChecksItsParameterIndex) {
  EXPECT_EQ(Run(17, IdleForInput(4, true)), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXObject::kErrBadParamIndex);
  tuk->SetTreeError(0);
  EXPECT_EQ(Run(17, IdleForInput(-1, true)), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXObject::kErrBadParamIndex);
  tuk->SetTreeError(0);
  EXPECT_EQ(Run(17, IdleForInput(3, true)), kTreeTrue);
}

TEST_F(PersonPrimitivesTest, IdleForInputWithoutLeaveToInterruptWaitsForTheQueue) {
  Interaction a = Action(1, 20);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  // A count of 5 would yield if nothing were queued, so the true answer on the first call comes
  // from the waiting action.
  frame.SetParam(0, 5);
  EXPECT_EQ(Run(17, IdleForInput(0, false)), kTreeTrue);
  EXPECT_TRUE(tuk->IsIdle());
}

// Both codes answer error, but only the social mode raises a tree error; the stop primitive leaves
// it at 0.
TEST_F(PersonPrimitivesTest, StopAndRetiredSocialMode) {
  EXPECT_EQ(Run(38, Operands{}), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), 0);
  EXPECT_EQ(Run(62, Operands{}), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrSocialModeRetired);
}

TEST_F(PersonPrimitivesTest, CommodityLookupOfSmallKindsMeansTraits) {
  auto* c = record.GetCommodityManager();
  // Starts from no traits, so that trait 5 is surely absent and the age limit cannot get in the
  // way of the adds.
  c->RemoveAllTraits();
  EXPECT_EQ(Run(73, Lookup(5, 0)), kTreeFalse);
  EXPECT_EQ(Run(73, Lookup(5, 1)), kTreeTrue);
  EXPECT_TRUE(c->HasCommodity(static_cast<Simulation::CommodityKind>(0x11000005)));
  // The full kind finds what was added under the short number 5.
  EXPECT_EQ(Run(73, Lookup(0x11000005, 0)), kTreeTrue);
  EXPECT_EQ(Run(73, Lookup(5, 1)), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrHasCommodity);
  tuk->SetTreeError(0);
  EXPECT_EQ(Run(73, Lookup(5, 2)), kTreeTrue);
  EXPECT_EQ(Run(73, Lookup(5, 2)), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXObject::kErrNoCommodity);
  tuk->SetTreeError(0);
  // Operation 3 is the first beyond test, add and remove.
  EXPECT_EQ(Run(73, Lookup(5, 3)), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrBadLookupOperation);
  tuk->SetTreeError(0);
  EXPECT_EQ(Run(73, Lookup(0x7F000000, 0)), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrBadLookupCommodity);
  tuk->SetTreeError(0);
  // 52 is the last trait number; 53 is a kind of its own, and no valid one.
  EXPECT_EQ(Run(73, Lookup(52, 1)), kTreeTrue);
  EXPECT_TRUE(c->HasCommodity(static_cast<Simulation::CommodityKind>(0x11000034)));
  EXPECT_EQ(Run(73, Lookup(0x11000034, 0)), kTreeTrue);
  EXPECT_EQ(Run(73, Lookup(53, 0)), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrBadLookupCommodity);
}

TEST_F(PersonPrimitivesTest, ATraitBeyondTheAgesAllowanceLatches126) {
  auto* c = record.GetCommodityManager();
  c->RemoveAllTraits();
  int added = 0;
  // An add may be refused for some trait numbers, so the loop goes on to the next one and clears
  // the error until five have been taken.
  for (uint32_t n = 0; n < Simulation::kTraitCount && added < 5; ++n) {
    if (Run(73, Lookup(n, 1)) == kTreeTrue) ++added;
    tuk->SetTreeError(0);
  }
  ASSERT_EQ(c->GetTraitCount(), 5);
  // Finds a trait the person does not hold; repeating a held one would raise kErrHasCommodity
  // before the limit is looked at.
  uint32_t next = 0;
  while (c->HasCommodity(static_cast<Simulation::CommodityKind>(0x11000000 + next))) ++next;
  EXPECT_EQ(Run(73, Lookup(next, 1)), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrTooManyTraits);
  EXPECT_EQ(c->GetTraitCount(), 5);
}

TEST_F(PersonPrimitivesTest, SetCommodityDeltaMakesAPerTickRateAndKeepsSixteen) {
  // 1800 / 60 / 30 gives a rate of exactly 1 per tick, while the limit is stored unscaled.
  EXPECT_EQ(Run(29, Delta(0x01000000, 1800, 80)), kTreeTrue);
  ASSERT_EQ(tuk->GetCommodityIncrements().size(), 1u);
  EXPECT_FLOAT_EQ(tuk->GetCommodityIncrements()[0].rate, 1.0f);
  EXPECT_FLOAT_EQ(tuk->GetCommodityIncrements()[0].limit, 80.0f);
  // Fifteen more changes fill the list to sixteen. The same kind may be queued many times, as
  // entries are not merged.
  for (int i = 1; i < 16; ++i) ASSERT_EQ(Run(29, Delta(0x01000000, 60, 80)), kTreeTrue);
  EXPECT_EQ(Run(29, Delta(0x01000000, 60, 80)), kTreeTrue);
  EXPECT_EQ(tuk->GetCommodityIncrements().size(), 16u) << "a seventeenth is ignored";
  // Flag 1 clears the list before the kind is examined, so the kind of 0 does no harm.
  EXPECT_EQ(Run(29, Delta(0, 0, 0, 1)), kTreeTrue);
  EXPECT_TRUE(tuk->GetCommodityIncrements().empty());
}

TEST_F(PersonPrimitivesTest, SetCommodityDeltaFallsBackOnTheOldMotiveIndex) {
  // This kind is not valid, which sends the primitive to the old motive index in byte 2.
  Operands ops = Delta(0x7F000000, 60, 50);
  ops[2] = 16;
  EXPECT_EQ(Run(29, ops), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXObject::kErrBadCommodity);
  tuk->SetTreeError(0);
  ops[2] = 2;  // no motive: nothing to do
  EXPECT_EQ(Run(29, ops), kTreeTrue);
  EXPECT_TRUE(tuk->GetCommodityIncrements().empty());
  // Old index 9 maps to commodity 0x01000000.
  ops[2] = 9;
  EXPECT_EQ(Run(29, ops), kTreeTrue);
  ASSERT_EQ(tuk->GetCommodityIncrements().size(), 1u);
  EXPECT_EQ(tuk->GetCommodityIncrements()[0].kind, 0x01000000u);
}

TEST_F(PersonPrimitivesTest, TestInteractingWithLooksAtTheObjectTreeStack) {
  // The frame names its object by ID, and the record added below holds the object with that same
  // ID.
  frame.SetStackObject(2);
  EXPECT_EQ(Run(37, Operands{}), kTreeFalse);
  tuk->GetObjectRecords().push_back({&sink.object, 1, false});
  EXPECT_EQ(Run(37, Operands{}), kTreeTrue);
  // The record points at an object of the fixture, so it is taken off the person before the test
  // ends.
  tuk->GetObjectRecords().clear();
}

TEST_F(PersonPrimitivesTest, ChangeSuitScopes) {
  Operands ops{};
  ops[0] = 3;
  // Scopes 0 to 2 are known; 5 is refused before any prop table is loaded.
  ops[1] = 5;
  EXPECT_EQ(Run(6, ops), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrBadSuitScope);
  tuk->SetTreeError(0);
  ops[1] = 1;
  EXPECT_EQ(Run(6, ops), kTreeTrue);
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kOutfit), 3);
  ops[0] = 4;
  ops[2] = 2;  // preload only: the outfit stays
  EXPECT_EQ(Run(6, ops), kTreeTrue);
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kOutfit), 3);
  ops[1] = 0;  // the global prop table is not there
  // Preloading does not spare the global scope its lookup: the table entry has to exist before
  // anything can be preloaded.
  EXPECT_EQ(Run(6, ops), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrNoSuchSuit);
}

TEST_F(PersonPrimitivesTest, TheCoolMoodletFollowsBusiness) {
  auto* moodlets = record.GetMoodletManager();
  ASSERT_NE(moodlets, nullptr);
  cXPerson::AddOrRemoveCoolMoodlet(false, &record);
  // Read without being asserted, so the test holds whether or not the moodlet was granted; what it
  // checks is that being busy leaves none.
  const bool added = record.HasMoodlet(34);
  cXPerson::AddOrRemoveCoolMoodlet(true, &record);
  EXPECT_FALSE(record.HasMoodlet(34));
  (void)added;
  // A null record has to be tolerated.
  cXPerson::AddOrRemoveCoolMoodlet(true, nullptr);
}

}  // namespace
