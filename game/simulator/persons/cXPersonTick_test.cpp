/*
 * Checks how a person takes, orders, interrupts, cancels and finishes queued actions, and what its
 * reset, motive increments and tick do. A test usually builds Interaction records against the
 * sink's entries, passes them to AddAction or starts one with RunHead, then reads the outcome from
 * the queue, the person data fields or the neighbour record. RunHead comes first wherever a test
 * needs a running action, because cancelling, sub-actions and reset act differently on a running
 * head than on waiting records. The immediate-action pointers and the world hooks are static, so
 * they reach beyond the person under test.
 */
#include <gtest/gtest.h>

#include "game/animation/SAnimator2.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/persons/cXPersonTestBits.h"

namespace {

class PersonActionsTest : public PersonTestBase {};

// Eight visible records make the queue full. With eight at priority 20, a 10 is refused, while a
// must-run 10 still gets in as a hidden ninth record, so the visible count stays at 8.
TEST_F(PersonActionsTest, AFullQueueAdmitsByPriorityAndMustRun) {
  // The entry number changes with i because two identical records in a row would be refused before
  // the queue could fill.
  for (int i = 0; i < 8; ++i) {
    Interaction a = Action(i, 20);
    ASSERT_TRUE(tuk->AddAction(&a, false)) << i;
  }
  ASSERT_EQ(tuk->GetActionQueue().CountVisible(), 8);
  Interaction low = Action(8, 10);
  EXPECT_FALSE(tuk->AddAction(&low, false));
  EXPECT_EQ(tuk->GetActionQueue().Count(), 8u);

  Interaction mustRun = Action(9, 10);
  mustRun.SetMustRun(true);
  ASSERT_TRUE(tuk->AddAction(&mustRun, false));
  EXPECT_TRUE(tuk->GetActionQueue().Peek(8).GetHidden());
  EXPECT_EQ(tuk->GetActionQueue().CountVisible(), 8);

  // Priority 50 outranks every visible record: they give way and it is queued.
  Interaction high = Action(10, 50);
  ASSERT_TRUE(tuk->AddAction(&high, false));
  // The hidden must-run record outlives the clearing of the eight visible ones. It keeps its place
  // at index 0, ahead of the 50, although its own priority is just 10.
  EXPECT_EQ(Priorities(), (std::vector<int>{10, 50}));
  EXPECT_TRUE(tuk->GetActionQueue().Peek(0).GetMustRun());
}

// One place below the limit, priority plays no part: a 10 joins seven records of 20 as the eighth,
// at index 7, and is visible.
TEST_F(PersonActionsTest, SevenVisibleLeaveRoomForAnyPriority) {
  for (int i = 0; i < 7; ++i) {
    Interaction a = Action(i, 20);
    ASSERT_TRUE(tuk->AddAction(&a, false));
  }
  Interaction low = Action(8, 10);
  EXPECT_TRUE(tuk->AddAction(&low, false));
  EXPECT_FALSE(tuk->GetActionQueue().Peek(7).GetHidden());
}

// The comparison is with the record just ahead in the queue, so a different entry is accepted
// straight after the refusal. Permission to repeat is a flag on the table entry, not on the
// Interaction, which is why entry 3 is changed before c and d are added.
TEST_F(PersonActionsTest, TwoIdenticalInARowAreRefusedUnlessConsecutiveUseIsAllowed) {
  Interaction a = Action(1, 20);
  Interaction b = Action(1, 20);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  EXPECT_FALSE(tuk->AddAction(&b, false));
  Interaction other = Action(2, 20);
  EXPECT_TRUE(tuk->AddAction(&other, false));

  sink.table.GetEntryByIndex(3)->SetAllowConsecutive(true);
  Interaction c = Action(3, 20), d = Action(3, 20);
  EXPECT_TRUE(tuk->AddAction(&c, false));
  EXPECT_TRUE(tuk->AddAction(&d, false));
}

TEST_F(PersonActionsTest, AnActionWithoutEntryIsRefused) {
  Interaction a = Action(40, 20);  // the sink has no entry 40
  EXPECT_FALSE(tuk->AddAction(&a, false));
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
}

// A running head is not taken out at once. RemoveAction marks it cancelled and queues an interrupt
// record behind it, and that waiting record is what makes ShouldInterrupt true.
TEST_F(PersonActionsTest, CancellingTheRunningHeadQueuesTheInterruptUnlessOneIsDue) {
  RunHead(Action(1, 20));
  const int id = tuk->GetActionQueue().Peek(0).GetID();
  ASSERT_TRUE(tuk->RemoveAction(id));
  ASSERT_EQ(tuk->GetActionQueue().Count(), 2u);
  EXPECT_TRUE(tuk->GetActionQueue().Peek(0).GetCancelled());
  const Interaction& stop = tuk->GetActionQueue().Peek(1);
  EXPECT_EQ(stop.GetTreeTabEntryIndex(), cXPerson::kInterruptEntry);
  EXPECT_EQ(stop.GetPriority(), cXPerson::kInterruptPriority);
  EXPECT_EQ(stop.GetStackObject(), tuk.get());
  EXPECT_EQ(stop.GetIconObject(), nullptr);
  EXPECT_TRUE(tuk->ShouldInterrupt());
}

TEST_F(PersonActionsTest, CancellingWhileAnInterruptIsDueQueuesNothingMore) {
  RunHead(Action(1, 20));
  Interaction urgent = Action(2, 60);
  // The waiting 60 already outranks the running 20, so ShouldInterrupt holds before the cancel and
  // no interrupt record is added: the queue stays at 20, 60.
  ASSERT_TRUE(tuk->AddAction(&urgent, false));
  ASSERT_TRUE(tuk->ShouldInterrupt());
  ASSERT_TRUE(tuk->RemoveAction(tuk->GetActionQueue().Peek(0).GetID()));
  EXPECT_EQ(Priorities(), (std::vector<int>{20, 60}));
}

// For a must-run head the cancel leaves just the mark, with no interrupt record, so the count
// stays at 1. An ID that no queued record has makes RemoveAction return false.
TEST_F(PersonActionsTest, AMustRunHeadOnlyMarksItselfCancelled) {
  Interaction head = Action(1, 20);
  head.SetMustRun(true);
  RunHead(head);
  ASSERT_TRUE(tuk->RemoveAction(tuk->GetActionQueue().Peek(0).GetID()));
  EXPECT_EQ(tuk->GetActionQueue().Count(), 1u);
  EXPECT_TRUE(tuk->GetActionQueue().Peek(0).GetCancelled());
  EXPECT_FALSE(tuk->RemoveAction(12345));
}

// Nothing waits behind the head, so a motive alone can cause the interrupt. The bound is strict:
// -99.01 interrupts and -99.0 does not. Motive 0x01000003 is not among those watched, so even -100
// there has no effect.
TEST_F(PersonActionsTest, AMotiveBelowMinus99InterruptsAndMinus99DoesNot) {
  RunHead(Action(1, 20));
  struct Case {
    uint32_t motive;
    float value;
    bool interrupts;
  };
  for (const Case& c : {Case{0x01000001, -99.5f, true}, Case{0x01000001, -99.0f, false},
                        Case{0x01000000, -99.5f, true}, Case{0x01000002, -99.01f, true},
                        Case{0x01000003, -100.0f, false}}) {
    // Clears the four motives first, so that a low value from the previous case cannot decide this
    // one.
    for (uint32_t m : {0x01000000u, 0x01000001u, 0x01000002u, 0x01000003u}) SetMotive(m, 0.0f);
    SetMotive(c.motive, c.value);
    EXPECT_EQ(tuk->ShouldInterrupt(), c.interrupts) << std::hex << c.motive << " " << c.value;
  }
}

TEST_F(PersonActionsTest, InterruptRules) {
  EXPECT_FALSE(tuk->ShouldInterrupt());
  Interaction waiting = Action(1, 5);
  ASSERT_TRUE(tuk->AddAction(&waiting, false));
  // Nothing runs: field 14 is 0 and the queued record's 5 is above it.
  EXPECT_TRUE(tuk->ShouldInterrupt());
  // The uninterruptible field wins over priority: the waiting 5 still beats 0, yet the answer
  // turns false.
  tuk->SetPersonData(cXPerson::kUninterruptible, 1);
  EXPECT_FALSE(tuk->ShouldInterrupt());
  tuk->SetPersonData(cXPerson::kUninterruptible, 0);
  tuk->SetPersonData(cXPerson::kPriority, 5);
  EXPECT_FALSE(tuk->ShouldInterrupt()) << "an equal priority does not interrupt";
}

// An immediate action is handled within AddAction instead of being queued. It is refused when it
// is disabled or when another immediate action is in progress, and a refusal must leave the
// priority field, the queue and the record's ID untouched.
TEST_F(PersonActionsTest, AnUnavailableOrNestedImmediateActionIsFalseAndChangesNothing) {
  sink.table.GetEntryByIndex(4)->SetImmediate(true);
  // A recognisable value, neither 0 nor the 30 of the actions, so that a priority left behind by
  // AddAction would show.
  tuk->SetPersonData(cXPerson::kPriority, 7);
  Interaction disabled = Action(4, 30);
  disabled.SetDisabled(true);
  EXPECT_FALSE(tuk->AddAction(&disabled, false));
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kPriority), 7);

  Interaction running = Action(5, 30);
  // Setting the two statics by hand stands for an immediate action in progress, which makes the
  // next one nested.
  cXPerson::sImmediateAction = &running;
  cXPerson::sImmediatePerson = tuk.get();
  Interaction nested = Action(4, 30);
  EXPECT_FALSE(tuk->AddAction(&nested, false));
  EXPECT_FALSE(nested.HasID());
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kPriority), 7);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
  // They must be cleared before the next AddAction, which would otherwise count as nested too, and
  // because running is a local of this test.
  cXPerson::sImmediateAction = nullptr;
  cXPerson::sImmediatePerson = nullptr;

  Interaction now = Action(4, 30);
  EXPECT_TRUE(tuk->AddAction(&now, false));
  EXPECT_TRUE(now.HasID());
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u) << "an immediate action is never queued";
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kPriority), 7);
  EXPECT_EQ(cXPerson::sImmediateAction, nullptr);
}

// The last record cannot be cancelled when the one directly ahead of it runs as a sub-action. With
// the queue head, sub, last, index 1 decides; once last is gone, index 0 does.
TEST_F(PersonActionsTest, CancelLastActionRefusesBehindASubAction) {
  RunHead(Action(1, 20));
  Interaction sub = Action(2, 20);
  sub.SetRunAsSub(false);
  Interaction last = Action(3, 20);
  ASSERT_TRUE(tuk->AddAction(&sub, false));
  ASSERT_TRUE(tuk->AddAction(&last, false));
  // The flag is set after queueing because a record added with it can go in front of the running
  // head, as the sub-action tests below show, and this test needs it in the middle.
  tuk->GetActionQueue().PeekNC(1).SetRunAsSub(true);
  EXPECT_FALSE(tuk->CancelLastAction());
  EXPECT_EQ(tuk->GetActionQueue().Count(), 3u);

  tuk->GetActionQueue().PeekNC(1).SetRunAsSub(false);
  EXPECT_TRUE(tuk->CancelLastAction());
  EXPECT_EQ(tuk->GetActionQueue().Count(), 2u);
  // One record behind a running head that runs as a sub-action.
  tuk->GetActionQueue().PeekNC(0).SetRunAsSub(true);
  EXPECT_FALSE(tuk->CancelLastAction());
}

TEST_F(PersonActionsTest, CancelAllActionsEmptiesTheQueueBehindTheHeadAndCancelsIt) {
  RunHead(Action(1, 20));
  for (int i = 2; i < 5; ++i) {
    Interaction a = Action(i, 10);
    ASSERT_TRUE(tuk->AddAction(&a, false));
  }
  EXPECT_TRUE(tuk->CancelAllActions());
  ASSERT_GE(tuk->GetActionQueue().Count(), 1u);
  EXPECT_TRUE(tuk->GetActionQueue().Peek(0).GetCancelled());
  // The loop accepts a head standing alone as well as one followed by interrupt records; what it
  // rules out is a survivor of the three waiting actions.
  for (unsigned i = 1; i < tuk->GetActionQueue().Count(); ++i)
    EXPECT_EQ(tuk->GetActionQueue().Peek(i).GetTreeTabEntryIndex(), cXPerson::kInterruptEntry);
}

// The sub-action goes ahead of its parent, giving 30, 20, 10. The reset drops the sub-action and
// the later record and leaves the parent as the pending action.
TEST_F(PersonActionsTest, AResetDuringASubActionLeavesNoRecordBehindTheHead) {
  Interaction parent = Action(1, 20);
  RunHead(parent);
  Interaction sub = Action(2, 30);
  sub.SetRunAsSub(true);
  ASSERT_TRUE(tuk->AddAction(&sub, false));
  Interaction later = Action(3, 10);
  ASSERT_TRUE(tuk->AddAction(&later, false));
  ASSERT_EQ(Priorities(), (std::vector<int>{30, 20, 10}));
  tuk->SetMiscFlag(0x40, true);  // no placement for a person out of the world
  tuk->Cleanup(nullptr);
  EXPECT_EQ(Priorities(), (std::vector<int>{20})) << "the parent resumes, alone";
  EXPECT_TRUE(tuk->GetPendingAction());
  EXPECT_FALSE(tuk->GetMiscFlag(cXPerson::kMiscCleaningUp));
}

// A reset puts out the person's first sprite (a thought balloon shown for a while).
TEST_F(PersonActionsTest, AResetDeactivatesTheFirstSprite) {
  tuk->AddSpriteSlot(SpriteSlot());
  tuk->AddSpriteSlot(SpriteSlot());
  // Both sprites get 100 ticks and no tick runs before the check, so neither can expire by itself
  // and the difference comes from Cleanup.
  tuk->GetSpriteSlot(0u)->ActivateForTicks(100);
  tuk->GetSpriteSlot(1u)->ActivateForTicks(100);
  tuk->SetMiscFlag(0x40, true);
  tuk->Cleanup(nullptr);
  EXPECT_FALSE(tuk->GetSpriteSlot(0u)->IsActive());
  EXPECT_TRUE(tuk->GetSpriteSlot(1u)->IsActive()) << "only the first";
}

// Both statics name an action in progress for this same person, and in that state the reset leaves
// a special marker in the priority field.
TEST_F(PersonActionsTest, AResetDuringAnImmediateActionMarksThePriority) {
  Interaction running = Action(5, 30);
  cXPerson::sImmediateAction = &running;
  cXPerson::sImmediatePerson = tuk.get();
  tuk->SetMiscFlag(0x40, true);
  tuk->Cleanup(nullptr);
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kPriority), cXPerson::kResetDuringImmediate);
}

// A reset person is put back on the tile it stood on (one outside the world goes to the world's
// centre tile), and a person it held in slot 0 is let go.
TEST_F(PersonActionsTest, AResetPersonIsPlacedAgainWhereItStood) {
  // The hooks are static, so they are saved here and put back at the end; otherwise later tests
  // would run with this 64 by 64 world.
  const ObjectWorldHooks savedHooks = cXObject::sWorldHooks;
  cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
  tuk->SetData(42, 3);  // any ground, any height
  tuk->SetData(4, -1);
  while (tuk->CountObjectSlots() < 1) tuk->AddObjectSlot(ObjectSlot());
  tuk->GetObjectSlot(0)->SetObjectID(9);
  tuk->SetLocation(FTilePt(10, 12), 1);
  tuk->Cleanup(nullptr);
  EXPECT_EQ(tuk->GetLocation().x.Integer(), 10);
  EXPECT_EQ(tuk->GetLocation().y.Integer(), 12);
  EXPECT_EQ(tuk->GetLevel(), 1);
  EXPECT_EQ(tuk->GetObjectSlot(0)->GetObjectID(), 0);
  tuk->Pickup();  // off the world
  ASSERT_FALSE(tuk->IsInWorld());
  tuk->Cleanup(nullptr);
  // The person has no tile after Pickup, so the centre is used: 64 / 2 = 32 on both axes.
  EXPECT_EQ(tuk->GetLocation().x.Integer(), 32);
  EXPECT_EQ(tuk->GetLocation().y.Integer(), 32);
  cXObject::sWorldHooks = savedHooks;
}

TEST_F(PersonActionsTest, CleanupAfterAnObjectDropsItsRecords) {
  TableObject chair(3);
  // The chair needs its own entry 1, since AddAction refuses a record whose entry does not exist.
  chair.table.Add(1, "sit");
  RunHead(Action(1, 20));
  Interaction sit(tuk.get(), &chair.object, 1, 10);
  sit.SetIconObject(&chair.object);
  ASSERT_TRUE(tuk->AddAction(&sit, false));
  Interaction wash = Action(2, 10);
  ASSERT_TRUE(tuk->AddAction(&wash, false));
  // Drops the waiting record aimed at the chair and leaves the running action alone. Both waiting
  // records have priority 10, so the stack object is checked to tell which one stayed.
  tuk->Cleanup(&chair.object);
  EXPECT_EQ(Priorities(), (std::vector<int>{20, 10}));
  EXPECT_EQ(tuk->GetActionQueue().Peek(1).GetStackObject(), &sink.object);
  // The running action's own object: it completes.
  tuk->Cleanup(&sink.object);
  // The wash record is aimed at the sink as well, so it goes together with the running action and
  // the queue ends empty.
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
  EXPECT_FALSE(tuk->GetPendingAction());
}

// The limit is a ceiling for a rising rate and a floor for a falling one: 79.8 + 0.5 stops at 80,
// and 10.2 - 0.5 stops at 10. A value already past its limit, such as 81 rising towards 80, is
// left alone and not pulled back.
TEST_F(PersonActionsTest, CommodityIncrementsStopAtTheirLimit) {
  // A person outside the world takes no increments, so without a location these cases would leave
  // the motive unchanged.
  tuk->SetLocation(FTilePt(5, 5), 1);
  ASSERT_TRUE(tuk->IsInWorld());
  struct Case {
    float start, rate, limit, end;
  };
  for (const Case& c : {Case{79.8f, 0.5f, 80.0f, 80.0f}, Case{50.0f, 0.5f, 80.0f, 50.5f},
                        Case{81.0f, 0.5f, 80.0f, 81.0f}, Case{10.2f, -0.5f, 10.0f, 10.0f},
                        Case{9.0f, -0.5f, 10.0f, 9.0f}, Case{30.0f, 0.0f, 80.0f, 30.0f}}) {
    SetMotive(0x01000000, c.start);
    tuk->GetCommodityIncrements() = {MotiveInc{0x01000000, c.rate, c.limit}};
    tuk->TukCommodities(0);
    EXPECT_FLOAT_EQ(Motive(0x01000000), c.end) << c.start << " " << c.rate << " " << c.limit;
  }
}

// Tries each barrier separately: first out of the world, then in the world but frozen. With both
// lifted, one call adds the rate of 1.0 and gives 11.
TEST_F(PersonActionsTest, FrozenMotivesAndPersonsOutOfTheWorldTakeNoIncrements) {
  SetMotive(0x01000000, 10.0f);
  tuk->GetCommodityIncrements() = {MotiveInc{0x01000000, 1.0f, 80.0f}};
  tuk->TukCommodities(0);
  EXPECT_FLOAT_EQ(Motive(0x01000000), 10.0f) << "out of the world";
  tuk->SetLocation(FTilePt(5, 5), 1);
  tuk->SetPersonData(cXPerson::kMotivesFrozen, 1);
  tuk->TukCommodities(0);
  EXPECT_FLOAT_EQ(Motive(0x01000000), 10.0f);
  tuk->SetPersonData(cXPerson::kMotivesFrozen, 0);
  tuk->TukCommodities(0);
  EXPECT_FLOAT_EQ(Motive(0x01000000), 11.0f);
}

TEST_F(PersonActionsTest, CompletingASubActionResumesItsParent) {
  RunHead(Action(1, 20));
  Interaction sub = Action(2, 30);
  sub.SetRunAsSub(true);
  ASSERT_TRUE(tuk->AddAction(&sub, false));
  ASSERT_EQ(Priorities(), (std::vector<int>{30, 20}));
  tuk->CompleteCurrentAction();
  EXPECT_TRUE(tuk->GetPendingAction());
  EXPECT_EQ(tuk->GetCurrentAction().GetPriority(), 20);
  tuk->CompleteCurrentAction();
  EXPECT_FALSE(tuk->GetPendingAction());
  // Compares addresses: with nothing pending, GetCurrentAction returns a reference to one shared
  // empty interaction, so the caller still has an object to read.
  EXPECT_EQ(&tuk->GetCurrentAction(), &s_emptyCurrentInteraction);
}

TEST_F(PersonActionsTest, TheTickCountsAndWrapsAndCapsTheRecordFields) {
  // One step below the largest short, so the first tick reaches 32767 and the second wraps to 0
  // instead of going negative.
  tuk->SetPersonData(cXPerson::kTickCounter, 32766);
  // Fields 8 to 17 are capped at 1000; their neighbours on either side are not.
  const struct {
    int field;
    short before, after;
  } kFields[] = {{7, 1500, 1500}, {8, 1001, 1000}, {9, 1500, 1000},
                 {16, 1000, 1000}, {17, 1500, 1000}, {18, 1500, 1500}};
  for (const auto& f : kFields) record.SetNeighborPersonData(f.field, f.before);
  tuk->SetPersonData(cXPerson::kMoneyBalloon, 3);
  tuk->Simulate(1);
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kTickCounter), 32767);
  for (const auto& f : kFields)
    EXPECT_EQ(record.GetNeighborPersonData(f.field), f.after) << "field " << f.field;
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kMoneyBalloon), 0);
  tuk->Simulate(2);
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kTickCounter), 0);
}

// ShouldDecay takes the neighbour record and depends on the state of the person linked to it, so
// SetPerson has to come first. The vehicle, a running increment and kite surfing are tried in
// turn.
TEST_F(PersonActionsTest, ThePersonHoldsSomeCommoditiesFromDecaying) {
  record.SetPerson(tuk.get());
  SetMotive(0x01000001, 10.0f);
  SetMotive(0x01000002, -95.0f);
  // These are references into the record's own commodities, so the later SetMotive calls show
  // through them without another lookup.
  const auto& all = record.GetCommodityManager()->GetCommodities();
  const Simulation::Commodity& hunger = all.at(0x01000001);
  const Simulation::Commodity& energy = all.at(0x01000002);
  EXPECT_TRUE(hunger.ShouldDecay(&record));
  EXPECT_TRUE(energy.ShouldDecay(&record));
  tuk->SetIsInVehicle(true);
  EXPECT_FALSE(hunger.ShouldDecay(&record)) << "in a vehicle";
  tuk->SetIsInVehicle(false);
  tuk->GetCommodityIncrements() = {MotiveInc{0x01000001, 0.5f, 80.0f}};
  EXPECT_FALSE(hunger.ShouldDecay(&record)) << "an increment changes it";
  EXPECT_TRUE(energy.ShouldDecay(&record));
  // The kite surfing flag is kept on the animator, so that has to be created before the flag can
  // be set.
  tuk->CreateSAnimator();
  tuk->GetSAnimator()->SetKiteSurfing(true);
  EXPECT_FALSE(energy.ShouldDecay(&record)) << "below -90 while kite surfing";
  SetMotive(0x01000002, -90.0f);
  EXPECT_TRUE(energy.ShouldDecay(&record)) << "-90 itself decays";
  // Unlinks the person so that the record does not keep pointing at it after the test.
  record.SetPerson(nullptr);
}

TEST_F(PersonActionsTest, ALoadedRecordWhoseObjectIsGoneIsPoppedSafely) {
  RunHead(Action(1, 20));
  // A null object stands for one that no longer exists. StackJustPopped must still remove the
  // record and, as it was the last, complete the running action.
  tuk->GetObjectRecords().push_back({nullptr, 2, true});
  tuk->StackJustPopped();
  EXPECT_TRUE(tuk->GetObjectRecords().empty());
  EXPECT_FALSE(tuk->GetPendingAction()) << "the last record left: the action is complete";
}

// The selector points to the person constructed most recently. A person that goes away clears that
// pointer just when it still names itself, so ending the first leaves the second in place.
TEST_F(PersonActionsTest, TheSelectorKnowsItsLivePersonUntilThePersonGoes) {
  EXPECT_EQ(m_tukSelector.GetSimulatorPerson(), tuk.get());
  // A second person of the same selector takes it over; the first one's end leaves it alone.
  auto second = std::make_unique<cXPerson>(&m_tukSelector);
  EXPECT_EQ(m_tukSelector.GetSimulatorPerson(), second.get());
  tuk.reset();
  EXPECT_EQ(m_tukSelector.GetSimulatorPerson(), second.get());
  second.reset();
  EXPECT_EQ(m_tukSelector.GetSimulatorPerson(), nullptr);
}

}  // namespace
