#include <gtest/gtest.h>

#include "game/simulator/objects/GenericCallTestSupport.h"

namespace {

// The base set-up and StartGc run before the objects are made. Object 5 is no person; object 8 is
// a person whose record is m_record.
class BookCallsTest : public GenericCallTest {
 protected:
  void SetUp() override {
    GenericCallTest::SetUp();
    StartGc();
    m_me = MakeGc(5);
    m_reader = MakeGc(8, true, &m_record);
  }
  GcRecord m_record;
  GcObject* m_me = nullptr;
  GcObject* m_reader = nullptr;
};

TEST_F(BookCallsTest, SkillOutsideTheRangeRaises115EvenForAnObject) {
  // 14 is the first value above the range, -1 the first below it, and -32768 the lowest a short
  // can hold. The error is cleared on each pass so that every value has to raise its own.
  for (short skill : {short{14}, short{-1}, short{-32768}}) {
    m_me->SetTreeError(0);
    m_me->SetTemp(0, skill);
    EXPECT_EQ(Call(m_me, 67), kTreeError) << skill;
    EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrBadSkill) << skill;
  }
  m_me->SetTemp(0, 13);  // a good skill: now the person test
  EXPECT_EQ(Call(m_me, 67), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNotAPerson);
  // Neither the bad skills nor the failed person test got as far as the service.
  EXPECT_TRUE(m_households.skillPoints.empty());
}

TEST_F(BookCallsTest, SkillPointsAreAddedAsFloatsWithProgressShownOnlyFor67) {
  m_reader->SetTemp(0, 13);
  m_reader->SetTemp(1, -5);
  EXPECT_EQ(Call(m_reader, 67), kTreeTrue);
  m_reader->SetTemp(0, 0);
  m_reader->SetTemp(1, 30);
  EXPECT_EQ(Call(m_reader, 68), kTreeTrue);
  ASSERT_EQ(m_households.skillPoints.size(), 2u);
  EXPECT_EQ(m_households.skillPoints[0], (std::pair<int, float>{13, -5.0f}));
  EXPECT_EQ(m_households.skillPoints[1], (std::pair<int, float>{0, 30.0f}));
  EXPECT_EQ(m_households.skillShown, (std::vector<bool>{true, false}));
  // A person made without a record passes the person test and fails at the record lookup.
  GcObject* noRecord = MakeGc(9, true);
  EXPECT_EQ(Call(noRecord, 68), kTreeError);
  EXPECT_EQ(noRecord->GetTreeError(), cXObject::kErrNoSuchNeighbor);
}

TEST_F(BookCallsTest, ReadOnceMarkSendsEvent24AndIsReadBack) {
  m_reader->SetTemp(0, 3);
  EXPECT_EQ(Call(m_reader, 76), kTreeFalse);
  EXPECT_EQ(Call(m_reader, 77), kTreeTrue);
  EXPECT_EQ(Call(m_reader, 76), kTreeTrue);
  // Three calls but one event: asking for the mark sends nothing.
  ASSERT_EQ(m_households.events.size(), 1u);
  EXPECT_EQ(m_households.events[0], (std::pair<int32_t, uint32_t>{24, 3}));
  m_reader->SetTemp(0, 4);
  EXPECT_EQ(Call(m_reader, 76), kTreeFalse);  // another book
}

TEST_F(BookCallsTest, ProgressAndCompositions) {
  m_reader->SetTemp(0, 2);
  m_reader->SetTemp(1, 40);
  EXPECT_EQ(Call(m_reader, 75), kTreeTrue);
  // Temp 1 is cleared so that the 40 read back must come from the stored progress and not from the
  // value left by the set call.
  m_reader->SetTemp(1, 0);
  EXPECT_EQ(Call(m_reader, 74), kTreeTrue);
  EXPECT_EQ(m_reader->GetTemp(1), 40);
  m_reader->SetTemp(0, 9);
  EXPECT_EQ(Call(m_reader, 97), kTreeFalse);
  EXPECT_EQ(Call(m_reader, 96), kTreeTrue);
  EXPECT_EQ(Call(m_reader, 97), kTreeTrue);
  for (short code : {short{74}, short{75}, short{76}, short{77}, short{92}, short{96}, short{97}}) {
    m_me->SetTreeError(0);
    EXPECT_EQ(Call(m_me, code), kTreeError) << code;
    EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNotAPerson) << code;
  }
}

TEST_F(BookCallsTest, BookAttributesComeFromTheRowOnlyForABook) {
  m_households.bookGuid = 0x3001;
  // The bytes used, 4 and 8 to 11, all differ, so a swapped offset would show: byte 9 holds 12 and
  // must reach attribute 3, byte 10 holds 13 and must reach attribute 2.
  m_households.bookRow = {0, 0, 0, 0, 200, 0, 0, 0, 11, 12, 13, 14};
  GcObject* book = MakeGc(6);
  // A marker value: while it stays 77, the failed calls below have written nothing to attribute 0.
  book->SetAttr(0, 77);
  m_me->SetTemp(0, 7);
  m_households.bookGuid = 0x9999;  // not a book
  EXPECT_EQ(Call(m_me, 100, 6), kTreeFalse);
  EXPECT_EQ(book->GetAttr(0), 77);
  m_households.bookGuid = 0x3001;
  EXPECT_EQ(Call(m_me, 100, 0), kTreeFalse);  // no book object
  m_me->SetTemp(0, 8);                        // no row
  EXPECT_EQ(Call(m_me, 100, 6), kTreeFalse);
  EXPECT_EQ(book->GetAttr(0), 77);
  m_me->SetTemp(0, 7);
  EXPECT_EQ(Call(m_me, 100, 6), kTreeTrue);
  EXPECT_EQ(book->GetAttr(0), 200);  // unsigned
  EXPECT_EQ(book->GetAttr(1), 11);
  EXPECT_EQ(book->GetAttr(2), 13);
  EXPECT_EQ(book->GetAttr(3), 12);
  EXPECT_EQ(book->GetAttr(4), 14);
}

TEST_F(BookCallsTest, SkillIconGoesToThePanelOnlyForTheSelectedPerson) {
  // 0xABC is 2748 in decimal, the form in which the calls are logged.
  m_households.skillIcons[4] = 0xABC;
  m_flow.upperLeft = true;
  m_reader->SetTemp(0, 4);
  EXPECT_EQ(Call(m_reader, 20), kTreeTrue);
  EXPECT_TRUE(m_flow.calls.empty());  // not selected: the queue icon only
  EXPECT_EQ(m_households.calls, std::vector<std::string>{"queue icon 2748"});
  m_flow.selected = m_reader;
  EXPECT_EQ(Call(m_reader, 20), kTreeTrue);
  EXPECT_EQ(m_flow.calls, std::vector<std::string>{"panel 2748"});
  m_reader->SetTemp(0, 5);  // no tuning data: nothing
  EXPECT_EQ(Call(m_reader, 20), kTreeTrue);
  // Both entries come from the two earlier runs with skill 4; skill 5 added none.
  EXPECT_EQ(m_households.calls.size(), 2u);
  EXPECT_EQ(Call(m_me, 20), kTreeError);
  EXPECT_EQ(m_me->GetTreeError(), cXObject::kErrNotAPerson);
}

}  // namespace
