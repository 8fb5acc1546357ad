/*
 * Runs the generic household calls by code number through Call and checks the tree result, the
 * temps and the error code they leave. The fixture fills the fake household service with families
 * and records, and the fake logs requests as text, such as "create kind 1 lot 4", so that order
 * can be checked as well as outcome. Object 5 is the usual caller and is not a person. Temps,
 * memberships and the log carry over between calls within one test, so later steps often build on
 * what earlier ones left.
 */
#include <gtest/gtest.h>

#include "game/simulator/objects/GenericCallTestSupport.h"

namespace {

class HouseholdCallsTest : public GenericCallTest {
 protected:
  void SetUp() override {
    GenericCallTest::SetUp();
    StartGc();
    m_me = MakeGc(5);
  }
  // A family of the number with `members` records of its own.
  GcFamily* AddFamily(int number, int members) {
    // A second call with the same number adds members to the family that is already there. The
    // fillers get keys of number times ten plus i, so family 3 uses 30, 31 and on, and up to ten
    // members per family do not collide.
    GcFamily& f = m_families[number];
    f.number = number;
    for (int i = 0; i < members; ++i) f.members.push_back(AsRecord(&m_fillers[number * 10 + i]));
    m_households.families[number] = &f;
    return &f;
  }
  GcRecord* AddRecord(short id, GcFamily* family = nullptr) {
    GcRecord& r = m_records[id];
    r.id = id;
    r.guid = 1000 + id;
    m_households.records[id] = &r;
    // The member list, the family lookup and field 40 must agree, since the calls under test read
    // a record's family through all three.
    if (family != nullptr) {
      family->members.push_back(AsRecord(&r));
      m_households.familyOf[AsRecord(&r)] = family;
      r.fields[40] = static_cast<short>(family->number);
    }
    return &r;
  }

  GcObject* m_me = nullptr;
  // std::map keeps the address of an element when others are added, so the pointers handed to the
  // fakes stay good.
  std::map<int, GcFamily> m_families;
  std::map<short, GcRecord> m_records;
  std::map<int, GcRecord> m_fillers;
};

// ---- Family and money -------------------------------------------------------------------------

TEST_F(HouseholdCallsTest, NewPlayerFamilyTakesTheFirstEmptyFamily) {
  for (int n = 1; n <= 3; ++n) AddFamily(n, 1);
  AddFamily(4, 0);
  AddFamily(5, 2);
  GcRecord* r = AddRecord(30);
  m_me->SetTemp(0, 30);
  EXPECT_EQ(Call(m_me, 55), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(1), 4);
  EXPECT_EQ(m_households.familyOf[AsRecord(r)], &m_families[4]);
}

TEST_F(HouseholdCallsTest, NewPlayerFamilyMakesAMissingFamilyAndFailsWhenAllSixHaveMembers) {
  AddFamily(1, 1);
  AddRecord(30);
  m_me->SetTemp(0, 30);
  EXPECT_EQ(Call(m_me, 55), kTreeTrue);  // family 2 does not exist: made
  EXPECT_EQ(m_me->GetTemp(1), 2);
  EXPECT_EQ(m_households.calls.front(), "make family 2");

  // Families 1 to 6 now all have a member, so the scan runs out. The 99 in temp 1 is a marker that
  // must survive the failure.
  for (int n = 1; n <= 6; ++n) AddFamily(n, 1);
  m_me->SetTemp(1, 99);
  EXPECT_EQ(Call(m_me, 55), kTreeFalse);
  EXPECT_EQ(m_me->GetTemp(1), 99);
  m_me->SetTemp(0, 31);
  EXPECT_EQ(Call(m_me, 55), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNoSuchNeighbor);
}

TEST_F(HouseholdCallsTest, AddToFamilyMovesTheStackRecordAndRemembersItsOldFamily) {
  GcFamily* old = AddFamily(2, 0);
  GcFamily* to = AddFamily(3, 0);
  GcRecord* r = AddRecord(30, old);
  m_me->SetTemp(1, 3);
  EXPECT_EQ(Call(m_me, 4, 30), kTreeTrue);
  EXPECT_EQ(m_households.familyOf[AsRecord(r)], to);
  EXPECT_EQ(r->fields[45], 2);
  // Temp 1 below 1: the selected family.
  AddFamily(6, 0);
  m_flow.selectedFamily = 6;
  m_me->SetTemp(1, 0);
  EXPECT_EQ(Call(m_me, 4, 30), kTreeTrue);
  EXPECT_EQ(m_households.familyOf[AsRecord(r)], &m_families[6]);
  EXPECT_EQ(Call(m_me, 4, 77), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNoSuchNeighbor);
}

TEST_F(HouseholdCallsTest, AddToFamilyThatIsRefusedPutsTheRecordBackIntoItsOldFamily) {
  GcFamily* old = AddFamily(2, 0);
  AddFamily(3, 0);
  GcRecord* r = AddRecord(30, old);
  // Adds to family 3 fail while adds to family 2 still work, so the move breaks after the removal
  // and the way back can be seen.
  m_households.refuseAddsTo = 3;
  m_me->SetTemp(1, 3);
  EXPECT_EQ(Call(m_me, 4, 30), kTreeFalse);
  EXPECT_EQ(m_households.familyOf[AsRecord(r)], old);
  // One member means the record came back exactly once. Field 45 is then looked up with count,
  // because reading it with [] would create it.
  EXPECT_EQ(old->members.size(), 1u);
  EXPECT_EQ(r->fields.count(45), 0u);
}

TEST_F(HouseholdCallsTest, RemoveFromFamilyAnswersByTheNeighbourhood) {
  GcFamily* f = AddFamily(2, 0);
  AddRecord(30, f);
  AddRecord(31);
  EXPECT_EQ(Call(m_me, 6, 30), kTreeTrue);
  EXPECT_TRUE(f->members.empty());
  EXPECT_EQ(Call(m_me, 6, 31), kTreeFalse);  // in no family
  EXPECT_EQ(Call(m_me, 6, 32), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNoSuchNeighbor);
}

TEST_F(HouseholdCallsTest, CombineAssetsAddsTheOtherFamilysWorthAndMergesTheInventory) {
  GcFamily* a = AddFamily(2, 1);
  GcFamily* b = AddFamily(3, 1);
  a->netWorth = 700;
  b->funds = 50;
  m_flow.selectedFamily = 3;
  m_me->SetTemp(0, 2);
  EXPECT_EQ(Call(m_me, 5), kTreeTrue);
  EXPECT_EQ(b->funds, 750);
  EXPECT_EQ(m_households.calls.back(), "merge 2 into 3");
  m_households.mergeAnswer = false;
  EXPECT_EQ(Call(m_me, 5), kTreeFalse);
  m_me->SetTemp(0, 9);  // no such family
  EXPECT_EQ(Call(m_me, 5), kTreeFalse);
}

TEST_F(HouseholdCallsTest, CombineAssetsOfTheSelectedFamilyWithItselfChangesNothing) {
  GcFamily* b = AddFamily(3, 1);
  b->funds = 50;
  // Worth 400 on top of 50 would show as 450 if the family were merged into itself.
  b->netWorth = 400;
  m_flow.selectedFamily = 3;
  m_me->SetTemp(0, 3);
  EXPECT_EQ(Call(m_me, 5), kTreeFalse);
  EXPECT_EQ(b->funds, 50);
  EXPECT_TRUE(m_households.calls.empty());
}

TEST_F(HouseholdCallsTest, NextPartyGuestStepsThroughTheList) {
  // Each row gives temp 0 before the call, the answer and temp 0 after it. The last guest, 13, and
  // the stranger, 99, both end the walk and leave temp 0 as it was.
  struct Case {
    short temp0;
    int answer;
    short after;
  };
  m_flow.guests = {11, 12, 13};
  for (const Case& c : {Case{0, kTreeTrue, 11}, Case{11, kTreeTrue, 12}, Case{12, kTreeTrue, 13},
                        Case{13, kTreeFalse, 13}, Case{99, kTreeFalse, 99}}) {
    m_me->SetTemp(0, c.temp0);
    EXPECT_EQ(Call(m_me, 7), c.answer) << c.temp0;
    EXPECT_EQ(m_me->GetTemp(0), c.after) << c.temp0;
  }
  m_flow.guests.clear();
  m_me->SetTemp(0, 0);
  EXPECT_EQ(Call(m_me, 7), kTreeFalse);
}

// ---- Service persons ----------------------------------------------------------------------------

TEST_F(HouseholdCallsTest, ServicePersonKindsOutsideOneToEightRaise133) {
  MakeGc(9);
  // 0 and 9 lie just outside the range of 1 to 8, and -1 shows that the kind is compared as a
  // signed number.
  for (short kind : {short{0}, short{9}, short{-1}}) {
    m_me->SetTemp(0, kind);
    EXPECT_EQ(Call(m_me, 78, 9), kTreeError) << kind;
    EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrBadServiceType);
  }
  m_me->SetTemp(0, 1);
  EXPECT_EQ(Call(m_me, 78, 0), kTreeError);  // no target
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNoStackObject);
  m_me->SetTemp(0, 5);  // a babysitter needs a requesting person
  EXPECT_EQ(Call(m_me, 78, 9), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNoSuchNeighbor);
  EXPECT_TRUE(m_households.calls.empty());
}

TEST_F(HouseholdCallsTest, ServicePersonIsCalledToTheLotAndNotTwiceWhileSpawned) {
  MakeGc(9);
  m_households.validLots[4] = true;
  m_households.hasEntrance = true;
  // All three coordinates differ, so an exchange of x and y shows in the position sent.
  m_households.entrance = EVec3(1.0f, 2.0f, 3.0f);
  m_me->SetTemp(0, 1);
  m_me->SetTemp(1, 4);
  EXPECT_EQ(Call(m_me, 78, 9), kTreeTrue);
  ASSERT_EQ(m_households.calls.size(), 2u);
  EXPECT_EQ(m_households.calls[0], "create kind 1 lot 4");
  EXPECT_EQ(m_households.calls[1], "send 101 lot 4");
  EXPECT_EQ(m_households.madeServiceRecords[0].fields[81], 9);
  EXPECT_EQ(m_households.sentTo, EVec3(2.0f, 1.0f, 3.0f));  // x and y exchanged

  // The spawner now knows the maid on lot 4, spawned.
  m_households.servicePeople = {{AsRecord(&m_households.madeServiceRecords[0]), 1, 4, true, 0}};
  m_households.calls.clear();
  EXPECT_EQ(Call(m_me, 78, 9), kTreeTrue);
  EXPECT_TRUE(m_households.calls.empty());
}

TEST_F(HouseholdCallsTest, GrimReaperAlwaysGoesToLotZero) {
  MakeGc(9);
  // Lot 4 is valid, so the 0 in temp 1 comes from the reaper rule and not from the fallback for
  // bad lots.
  m_households.validLots[4] = true;
  m_me->SetTemp(0, 3);
  m_me->SetTemp(1, 4);
  EXPECT_EQ(Call(m_me, 78, 9), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(1), 0);
  EXPECT_EQ(m_households.calls[0], "create kind 3 lot 0");
}

TEST_F(HouseholdCallsTest, ServicePersonLotFallsBackToTheTargetsLotAndStaleRecordsAreReplaced) {
  MakeGc(9);
  m_households.lotAtTarget = 6;
  GcRecord stale;
  stale.id = 55;
  GcRecord idle;
  idle.id = 56;
  // Matches kind 2 on lot 6, is not spawned and has age type 32, so it must be deleted before a
  // new record is made. Lot 40 is replaced by 6 first, or the entry would not match.
  m_households.servicePeople = {{AsRecord(&stale), 2, 6, false, 32}};
  m_me->SetTemp(0, 2);
  m_me->SetTemp(1, 40);  // not a valid lot
  EXPECT_EQ(Call(m_me, 78, 9), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(1), 6);
  EXPECT_EQ(m_households.calls[0], "delete 55");
  EXPECT_EQ(m_households.calls[1], "create kind 2 lot 6");

  // A known one that is not spawned is sent again, none made.
  m_households.calls.clear();
  // Age type 8 is not the stale one, so record 56 is used again: one send and no create or delete.
  m_households.servicePeople = {{AsRecord(&idle), 2, 6, false, 8}};
  EXPECT_EQ(Call(m_me, 78, 9), kTreeTrue);
  ASSERT_EQ(m_households.calls.size(), 1u);
  EXPECT_EQ(m_households.calls[0], "send 56 lot 6");
}

// ---- Pregnancy, death, events, actions ---------------------------------------------------------

TEST_F(HouseholdCallsTest, PregnancyOfThisPersonOrOfTheStackPerson) {
  GcRecord* mother = AddRecord(30);
  GcRecord* father = AddRecord(31);
  GcObject* she = MakeGc(8, true, mother);
  MakeGc(9, true, father);
  // Temp 0 holds an object ID, 9, while the log shows the father by the GUID of its record, 1000 +
  // 31.
  she->SetTemp(0, 9);
  EXPECT_EQ(Call(she, 72), kTreeTrue);
  EXPECT_EQ(m_households.calls.back(), "pregnant 30 by 1031");
  m_me->SetTemp(0, 0);
  EXPECT_EQ(Call(m_me, 73, 8), kTreeTrue);  // code 73: the stack object, no father
  EXPECT_EQ(m_households.calls.back(), "pregnant 30 by 0");
  EXPECT_EQ(Call(m_me, 72), kTreeError);  // this object is no person
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNotAPerson);
  EXPECT_EQ(Call(m_me, 73, 0), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNoStackObject);
  // Object 5 exists but is no person; a nonzero temp 0 that leads to no father is an error, while
  // 0 is not.
  she->SetTemp(0, 5);  // names an object that is no person
  EXPECT_EQ(Call(she, 72), kTreeError);
  EXPECT_EQ(she->GetTreeError(), cXObject::kErrNoSuchNeighbor);
  m_households.pregnancyAnswer = false;
  she->SetTemp(0, 0);
  EXPECT_EQ(Call(she, 72), kTreeFalse);
}

TEST_F(HouseholdCallsTest, TombstonePostsTheFlowRequestOnlyForTheSelectedPerson) {
  GcObject* dead = MakeGc(8, true);
  EXPECT_EQ(Call(m_me, 3, 8), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrOperandOutOfRange);
  m_flow.selected = dead;
  EXPECT_EQ(Call(m_me, 3, 8), kTreeTrue);
  // One entry, although the call has run twice by now: the first, failed one posted nothing.
  EXPECT_EQ(m_flow.flowRequests, std::vector<int>{23});
  EXPECT_EQ(Call(m_me, 3, 5), kTreeError);  // the stack object is no person
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNotAPerson);
}

TEST_F(HouseholdCallsTest, EventListenersAnswerTrueForZeroAndPassOtherResultsOn) {
  m_me->SetTemp(0, 40);
  m_me->SetTemp(1, 3);
  m_households.notifyAnswer = 0;
  EXPECT_EQ(Call(m_me, 71), kTreeTrue);
  m_households.notifyAnswer = kTreeHalt;
  EXPECT_EQ(Call(m_me, 71), kTreeHalt);
  ASSERT_EQ(m_households.events.size(), 2u);
  EXPECT_EQ(m_households.events[0], (std::pair<int32_t, uint32_t>{40, 3}));
}

TEST_F(HouseholdCallsTest, CancelledMarkIsSetBy81AndClearedBy82) {
  GcObject* person = MakeGc(8, true);
  EXPECT_EQ(Call(person, 81), kTreeTrue);
  EXPECT_EQ(Call(person, 82), kTreeTrue);
  EXPECT_EQ(m_households.calls, (std::vector<std::string>{"cancelled", "not cancelled"}));
  EXPECT_EQ(Call(m_me, 82), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNotAPerson);
}

TEST_F(HouseholdCallsTest, PersonCallsOnAnObjectThatIsNoPerson) {
  struct Case {
    short code;
    short stack;
    int answer;
    short error;
  };
  MakeGc(8, true);  // a person without record
  // Code 99 looks at the stack object, so 0 and 5 give two different errors. Code 16 is the
  // exception in the table: it answers false and raises nothing.
  for (const Case& c :
       {Case{98, 0, kTreeError, 28}, Case{85, 0, kTreeError, 28}, Case{86, 0, kTreeError, 28},
        Case{104, 0, kTreeError, 28}, Case{99, 0, kTreeError, 21}, Case{99, 5, kTreeError, 28},
        Case{13, 0, kTreeError, 10}, Case{16, 0, kTreeFalse, 0}}) {
    // Cleared for each row, or the last row would still see the error of the one before it.
    m_me->SetTreeError(0);
    EXPECT_EQ(Call(m_me, c.code, c.stack), c.answer) << c.code;
    EXPECT_EQ(m_me->GetTreeError(), c.error) << c.code;
  }
  GcObject* noRecord = MakeGc(9, true);
  EXPECT_EQ(Call(noRecord, 98), kTreeError);
  EXPECT_EQ(noRecord->GetTreeError(), cXObject::kErrNoSuchNeighbor);
}

TEST_F(HouseholdCallsTest, InviteWithoutSelectedPersonIsAnErrorWithoutCode) {
  EXPECT_EQ(Call(m_me, 23), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), 0);
  // The selected person inviting: the guest comes from local 0, which names nobody here.
  GcObject* host = MakeGc(8, true);
  m_flow.selected = host;
  EXPECT_EQ(Call(host, 23), kTreeFalse);
  // Someone else is selected, so object 5 is itself the guest and goes through without the person
  // test that local 0 gets.
  EXPECT_EQ(Call(m_me, 23), kTreeTrue);
}

TEST_F(HouseholdCallsTest, BreedingClearsTemp2) {
  m_me->SetTemp(2, 7);
  EXPECT_EQ(Call(m_me, 52), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(2), 0);
}

}  // namespace
