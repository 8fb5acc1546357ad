// Family ties, partners, romance, gender preference, moving in and relationship levels.
#include <gtest/gtest.h>

#include <vector>

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/persons/LifeEventsTestBits.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/objects/RelMatrix.h"

namespace neighbor_relationships_test {

// Adds nothing to its base and only gives these tests their own suite name. The tests build
// persons with Tuk(age, male): leaving out the second argument gives a male, passing false a
// female.
class NeighborTiesTest : public LifeEventsTest {};

TEST_F(NeighborTiesTest, TheSamePartnerTwiceSendsOneNotice) {
  Neighbor* a = Tuk(Neighbor::kAdult);
  Neighbor* b = Tuk(Neighbor::kAdult, false);
  a->SetPartner(b);
  a->SetPartner(b);
  // The tie already exists from b's side too, because the first call linked both persons, so
  // neither the repeat nor the reversed call may count as a new partnership.
  b->SetPartner(a);
  EXPECT_EQ(a->GetPartnerGUID(), b->GetGUID());
  EXPECT_EQ(b->GetPartnerGUID(), a->GetGUID());
  EXPECT_EQ(a->GetWishesManager()->GetPartnerNotices(), 1);
  EXPECT_EQ(b->GetWishesManager()->GetPartnerNotices(), 1);
  // a male turned towards a female: +2 females, -1 males.
  EXPECT_EQ(a->GetNeighborPersonData(PersistentData::kAttractionToFemales), 3);
  // The results 3 and -1 are one shift from a start of 1 and 0. The same shift applied twice would
  // lead to 5 and -2, so these values also show that the repeat calls moved nothing.
  EXPECT_EQ(a->GetNeighborPersonData(PersistentData::kAttractionToMales), -1);
}

// A new partner ends both earlier partnerships; clearing one side clears the other.
TEST_F(NeighborTiesTest, PartnershipsAreAlwaysTwoSided) {
  Neighbor* a = Tuk(Neighbor::kAdult);
  Neighbor* b = Tuk(Neighbor::kAdult, false);
  Neighbor* c = Tuk(Neighbor::kAdult, false);
  Neighbor* d = Tuk(Neighbor::kAdult);
  a->SetPartner(b);
  d->SetPartner(c);
  // The pairs are now a with b and d with c, so this one call has to release two persons it is not
  // given: b through a's old tie and d through c's.
  a->SetPartner(c);
  EXPECT_EQ(b->GetPartnerGUID(), 0);
  EXPECT_EQ(d->GetPartnerGUID(), 0);
  EXPECT_EQ(c->GetPartnerGUID(), a->GetGUID());
  c->ClearPartner();
  EXPECT_EQ(a->GetPartnerGUID(), 0);
  EXPECT_EQ(c->GetPartnerGUID(), 0);
  a->SetPartner(b);
  // A null partner works as a clear, and b must lose its side just as with ClearPartner.
  a->SetPartner(nullptr);
  EXPECT_EQ(b->GetPartnerGUID(), 0);
}

// Teens match only teens, while the grown ages mix freely from young adult to elder; a child or
// baby matches nobody. Each pair is asked from both sides, since the answer has to be symmetric.
TEST_F(NeighborTiesTest, RomanceNeedsMatchingAgesAndNoBloodTies) {
  const struct {
    int a, b;
    bool romance;
  } cases[] = {
      {Neighbor::kTeen, Neighbor::kTeen, true},
      {Neighbor::kTeen, Neighbor::kYoungAdult, false},
      {Neighbor::kYoungAdult, Neighbor::kTeen, false},
      {Neighbor::kYoungAdult, Neighbor::kElder, true},
      {Neighbor::kAdult, Neighbor::kAdult, true},
      {Neighbor::kChild, Neighbor::kChild, false},
      {Neighbor::kBaby, Neighbor::kAdult, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " with " << c.b);
    Neighbor* a = Tuk(c.a);
    Neighbor* b = Tuk(c.b, false);
    // Whatever their preferences.
    for (int i = 0; i < 3; ++i) a->IncreaseGenderPreference(false);
    EXPECT_EQ(a->CanHaveRomanceWith(b), c.romance);
    EXPECT_EQ(b->CanHaveRomanceWith(a), c.romance);
  }
  Neighbor* mother = Tuk(Neighbor::kAdult, false);
  Neighbor* son = Tuk(Neighbor::kAdult);
  // The female parent fills the mother field. Both are adults, a pairing the table above allows,
  // so only the blood tie can turn the answers below to false.
  mother->SetParentTo(son);
  EXPECT_EQ(son->GetMotherGUID(), mother->GetGUID());
  EXPECT_FALSE(son->CanHaveRomanceWith(mother));
  EXPECT_FALSE(mother->CanHaveRomanceWith(son));
}

TEST_F(NeighborTiesTest, EqualAttractionsPreferTheOtherSex) {
  Neighbor* man = Tuk(Neighbor::kAdult);
  Neighbor* woman = Tuk(Neighbor::kAdult, false);
  for (Neighbor* tuk : {man, woman}) {
    tuk->SetNeighborPersonData(PersistentData::kAttractionToMales, 1);
    tuk->SetNeighborPersonData(PersistentData::kAttractionToFemales, 1);
  }
  EXPECT_EQ(man->GetGenderPreference(), PersistentData::kAttractionToFemales);
  EXPECT_EQ(woman->GetGenderPreference(), PersistentData::kAttractionToMales);
  EXPECT_TRUE(man->IsPreferedGender(false));
  // A lead of one, 2 against 1, is enough to outweigh the tie rule.
  man->SetNeighborPersonData(PersistentData::kAttractionToMales, 2);
  EXPECT_EQ(man->GetGenderPreference(), PersistentData::kAttractionToMales);
}

// Same-sex preferences are allowed to autonomy once the player made persons prefer their own sex
// more than twice.
TEST_F(NeighborTiesTest, SameSexAutonomyWaitsForThePlayersThirdChoice) {
  Neighbor* a = Tuk(Neighbor::kAdult);
  Neighbor* b = Tuk(Neighbor::kAdult);
  // With no attraction to males on either side, the first answer is false. Nothing on a or b
  // changes before the last check, so its true answer can only come from the choices made through
  // c.
  a->SetNeighborPersonData(PersistentData::kAttractionToMales, 0);
  b->SetNeighborPersonData(PersistentData::kAttractionToMales, 0);
  EXPECT_FALSE(a->CheckAutonomousGenderPreference(b));
  Neighbor* c = Tuk(Neighbor::kAdult);
  for (int i = 0; i < 2; ++i) c->IncreaseGenderPreference(true);
  EXPECT_FALSE(relationships.AllowSameSexGenderPreferences());
  c->IncreaseGenderPreference(true);
  EXPECT_TRUE(relationships.AllowSameSexGenderPreferences());
  EXPECT_TRUE(a->CheckAutonomousGenderPreference(b));
}

// A set above 127 cannot be written as a signed byte count; a negative count fails the load; a
// child listed twice is kept once.
TEST(FamilyRelationshipsStreamTest, CountsFitASignedByteAndDuplicatesAreKeptOnce) {
  FamilyRelationships ties;
  ties.partner = 7;
  ties.mother = 8;
  ties.father = 9;
  ties.children = {30, 20};
  ties.siblings = {40};
  ReconBuffer counter;
  // A buffer without data only counts bytes, so this pass gives the exact size for the real write.
  ties.DoStream(&counter, 200);
  // Three 32-bit GUIDs, a count byte, two children of 4 bytes each, another count byte and one
  // sibling of 4 bytes: 26 bytes.
  EXPECT_EQ(counter.GetPosition(), 12 + 1 + 8 + 1 + 4);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  ties.DoStream(&writer, 200);
  ASSERT_FALSE(writer.Failed());
  // Byte 12 follows the three GUIDs and holds the child count. The children take bytes 13 to 16
  // and 17 to 20, lowest byte first; the edits further down rely on these offsets.
  EXPECT_EQ(bytes[12], 2);
  EXPECT_EQ(bytes[13], 20) << "ascending order";
  FamilyRelationships back;
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  back.DoStream(&reader, 200);
  ASSERT_FALSE(reader.Failed());
  EXPECT_EQ(back.partner, 7);
  EXPECT_EQ(back.children, (std::set<int32_t>{20, 30}));
  EXPECT_EQ(back.siblings, std::set<int32_t>{40});

  // The same child twice.
  std::vector<uint8_t> twice = bytes;
  // Turns the second child from 30 into 20 by setting its low byte and zeroing the other three.
  // The count byte still says 2, so the reader has to consume both entries to stay aligned with
  // the siblings.
  twice[17] = 20;
  for (int i = 18; i < 21; ++i) twice[size_t(i)] = 0;
  FamilyRelationships deduped;
  ReconBuffer twiceReader(twice.data(), int(twice.size()), ReconBuffer::kRead);
  deduped.DoStream(&twiceReader, 200);
  ASSERT_FALSE(twiceReader.Failed());
  EXPECT_EQ(deduped.children, std::set<int32_t>{20});

  std::vector<uint8_t> negative = bytes;
  // As a signed byte 0xFF is -1.
  negative[12] = 0xFF;
  FamilyRelationships refused;
  ReconBuffer negativeReader(negative.data(), int(negative.size()), ReconBuffer::kRead);
  refused.DoStream(&negativeReader, 200);
  EXPECT_TRUE(negativeReader.Failed());

  for (int count : {127, 128}) {
    FamilyRelationships many;
    for (int i = 0; i < count; ++i) many.siblings.insert(1000 + i);
    // Sized exactly for each count, 522 bytes for 127 siblings and 526 for 128, so the second
    // write fails because of its count and not for lack of room.
    std::vector<uint8_t> out(size_t(12 + 1 + 1 + 4 * count));
    ReconBuffer manyWriter(out.data(), int(out.size()), ReconBuffer::kWrite);
    many.DoStream(&manyWriter, 200);
    EXPECT_EQ(manyWriter.Failed(), count > 127) << count;
  }
}

// A single parent moving in counts its kids against the household limit; with one kid it moves
// alone, with two or more they all come along.
TEST_F(NeighborTiesTest, ASingleParentsKidsCountAndMoveAsTheyShould) {
  for (int kids : {1, 2}) {
    SCOPED_TRACE(kids);
    Neighbor* parent = Tuk(Neighbor::kAdult, false);
    std::vector<Neighbor*> children;
    Family* old = Household({parent});
    for (int i = 0; i < kids; ++i) {
      children.push_back(Tuk(Neighbor::kChild));
      ASSERT_EQ(town.AddToFamily(children.back(), old), 0);
    }
    Neighbor* host = Tuk(Neighbor::kAdult);
    Family* home = Household({host});
    // Fill the new home so that exactly the parent and its kids fit.
    const int room = int(NghResFile::GetNumTuksPerFamily()) - 1 - kids;
    // Starts at 1 because the host already takes a place. With one kid the home ends two below the
    // limit, with two kids three below.
    for (int i = 1; i < room; ++i) ASSERT_EQ(town.AddToFamily(Tuk(Neighbor::kAdult), home), 0);
    EXPECT_TRUE(parent->CanMoveInWith(host));
    Neighbor* extra = Tuk(Neighbor::kAdult);
    // With one kid this leaves a single free place. The parent alone would fit, yet the move is
    // refused: the kid counts even though it would stay behind.
    ASSERT_EQ(town.AddToFamily(extra, home), 0);
    EXPECT_FALSE(parent->CanMoveInWith(host)) << "the kids count";
    ASSERT_EQ(town.RemoveFromFamily(extra, false), 0);

    // Starts at -1 so that the 0 expected for one kid must have been written by MoveInWith. The
    // number covers the kids that came along, not the parent.
    int moved = -1;
    ASSERT_TRUE(parent->MoveInWith(host, moved));
    EXPECT_EQ(parent->GetFamily(), home);
    EXPECT_EQ(moved, kids > 1 ? kids : 0);
    for (Neighbor* child : children) EXPECT_EQ(child->GetFamily(), kids > 1 ? home : old);
  }
}

// Gives one person a parent, a sibling, a child and a partner. The GUID ties are checked from the
// far side as well, since a one-sided removal would leave others pointing at me; the relation
// matrix is checked only on me.
TEST_F(NeighborTiesTest, RemovingAllRelationshipsUndoesBothSidesOfEveryTie) {
  Neighbor* mother = Tuk(Neighbor::kAdult, false);
  Neighbor* me = Tuk(Neighbor::kAdult, false);
  Neighbor* sister = Tuk(Neighbor::kAdult, false);
  Neighbor* daughter = Tuk(Neighbor::kChild, false);
  Neighbor* partner = Tuk(Neighbor::kAdult);
  mother->SetParentTo(me);
  me->SetSiblingTo(sister);
  me->SetParentTo(daughter);
  me->SetPartner(partner);
  me->GetRelations()->SetValue(sister->GetID(), 0, 50);
  me->RemoveAllRelationships();
  EXPECT_TRUE(mother->GetChildrenGUIDs().empty());
  EXPECT_TRUE(sister->GetSiblingsGUIDs().empty());
  EXPECT_EQ(daughter->GetMotherGUID(), 0);
  EXPECT_EQ(partner->GetPartnerGUID(), 0);
  EXPECT_EQ(me->GetMotherGUID(), 0);
  EXPECT_TRUE(me->GetChildrenGUIDs().empty());
  EXPECT_EQ(me->GetRelations()->CountKeys(), 0);
}

// The levels of the relation matrix's values, with the bounds of table 306 (levels 7 and 8
// swapped) and thresholds above 0, so that levels 8 and 9 are never reached.
TEST_F(NeighborTiesTest, RelationshipLevelsAndCounts) {
  const short constants[20] = {-100, -61, -60, -21, -20, 20,  0,  0,   21, 40,
                               41,   60,  61,  80,  81,  100, 90, 100, 1,  1};
  Neighbor::GatherRelationshipLevelValues(constants, 20);
  // Bounds are inclusive at both ends: -60 and -21 give level 2, while -20 and 20 give 3. Values
  // from 61 to 80 fall inside a pair of the table but still come out as the neutral 4, as does 101
  // beyond the last pair.
  const struct {
    int value, level;
  } cases[] = {{-100, 4}, {-61, 4}, {-60, 2}, {-21, 2}, {-20, 3}, {20, 3},  {21, 4}, {40, 4},
               {41, 6},   {60, 6},  {61, 4},  {80, 4},  {81, 7},  {100, 7}, {101, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(Neighbor::CalculateRelationshipLevel(c.value, 0), c.level) << c.value;
  // A high level also counts as a lower friendly one, 9 as 6, and a level counts as itself, but 2
  // does not count as 1.
  EXPECT_TRUE(Neighbor::RelCountsAsRel(9, 6));
  EXPECT_FALSE(Neighbor::RelCountsAsRel(2, 1));
  EXPECT_TRUE(Neighbor::RelCountsAsRel(3, 3));

  Neighbor* me = Tuk(Neighbor::kAdult);
  Neighbor* other = Tuk(Neighbor::kAdult);
  // Without a stored value the level is the neutral 4, not the 3 that a stored 0 would get from
  // the range -20 to 20.
  EXPECT_EQ(me->CalculateRelationshipLevel(other), 4);
  me->GetRelations()->SetValue(other->GetID(), 0, 50);
  // Key 7 belongs to no person; -40 lies between -60 and -21, so it is the one entry of level 2.
  me->GetRelations()->SetValue(7, 0, -40);
  EXPECT_EQ(me->CalculateRelationshipLevel(other), 6);
  int value = 0;
  EXPECT_TRUE(me->GetRelationshipById(other->GetID(), value));
  EXPECT_EQ(value, 50);
  EXPECT_FALSE(me->GetRelationshipById(99, value));
  EXPECT_EQ(me->CountRelationshipsOfType(6, false), 1);
  EXPECT_EQ(me->CountRelationshipsOfType(2, false), 1);
  EXPECT_EQ(me->CountRelationshipsOfType(2, true), 0) << "key 7 names no record";
  // Only a record whose selector holds a person description counts as a character.
  EXPECT_EQ(me->CountRelationshipsOfType(6, true), 0);
  RuqTukDescription look;
  other->GetSelector()->SetTukDescription(&look);
  EXPECT_EQ(me->CountRelationshipsOfType(6, true), 1);
  // The description is a local of this test, so it is taken off the selector before it goes out of
  // scope.
  other->GetSelector()->SetTukDescription(nullptr);
  // A loaded record recounts on its first friend-count query.
  Neighbor loaded;
  // 50 and 45 both lie between 41 and 60, which makes two friends. The third value set after the
  // first query leaves the answer at 2, because the count is kept and not worked out on each call.
  loaded.GetRelations()->SetValue(other->GetID(), 0, 50);
  loaded.GetRelations()->SetValue(8, 0, 45);
  EXPECT_EQ(loaded.GetFriendCount(), 2);
  loaded.GetRelations()->SetValue(9, 0, 45);
  EXPECT_EQ(loaded.GetFriendCount(), 2) << "until the counts are stale again";
  // Bounds and flag are static and outlive the test. Both are reset so that the next
  // classification gathers its own table instead of using these constants.
  Neighbor::GatherRelationshipLevelValues(nullptr, 0);
  Neighbor::sRelationshipLevelsGathered = false;
}

// The first classification reads the bounds from the global namespace's table 306; without the
// table every bound and threshold is 0, so only a value of 0 has a level of its own (the first
// checked, 9) and every other value is neutral.
class RelationshipLevelTableTest : public ObjectDataTest {
 protected:
  void TearDown() override {
    Neighbor::GatherRelationshipLevelValues(nullptr, 0);
    Neighbor::sRelationshipLevelsGathered = false;
    ObjectDataTest::TearDown();
  }
};

TEST_F(RelationshipLevelTableTest, TheFirstClassificationReadsTheGlobalTable) {
  struct Case {
    int value, withTable, withoutTable;
  };
  const Case cases[] = {{-61, 4, 4}, {-60, 2, 4}, {-21, 2, 4}, {-20, 3, 4}, {0, 3, 9},
                        {20, 3, 4},  {21, 4, 4},  {41, 6, 4},  {60, 6, 4},  {81, 7, 4},
                        {100, 7, 4}, {101, 4, 4}};
  for (const bool table : {true, false}) {
    ObjectDatabaseWriter db;
    AddRequiredNamespaces(db);
    if (table)
      db.Namespace("global").AddConstants(306, {-100, -61, -60, -21, -20, 20, 0, 0, 21, 40, 41,
                                                60, 61, 80, 81, 100, 90, 100, 1, 1});
    ASSERT_TRUE(Start(db));
    // Without this reset the second round would keep the bounds gathered in the first and never
    // notice that the table is gone.
    Neighbor::sRelationshipLevelsGathered = false;
    for (const Case& c : cases)
      EXPECT_EQ(Neighbor::CalculateRelationshipLevel(c.value, 0),
                table ? c.withTable : c.withoutTable)
          << c.value << (table ? " with the table" : " without it");
    // Holds in both rounds: a missing table also counts as gathered.
    EXPECT_TRUE(Neighbor::sRelationshipLevelsGathered);
    // Ends this round's database before the next Start. The fixture's own TearDown calls the base
    // version once more afterwards, so it has to bear repeated calls.
    ObjectDataTest::TearDown();
  }
}

}  // namespace neighbor_relationships_test
