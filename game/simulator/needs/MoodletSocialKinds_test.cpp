// The social moodlet kinds and the instance kinds: the betrayed person's desire to talk with the
// betrayers, consoling once, the enemy's trait, topics on new instances only, the instance effect
// rules, the remembered fields through a save and their defaults in a clone, and the factory's
// class for each name.
#include "game/simulator/needs/MoodletSocialKinds.h"

#include <gtest/gtest.h>

#include <set>
#include <typeinfo>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/MoodletInstanceKinds.h"
#include "game/simulator/needs/MoodletKindsTestBits.h"
#include "game/simulator/needs/MoodletMotiveKinds.h"
#include "game/simulator/needs/MoodletSituationKinds.h"
#include "game/simulator/persons/LifeEventsTestBits.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"

namespace social_moodlet_kinds_test {

using namespace Simulation::Moodlets;
using Simulation::Socializing::RelationshipManager;

// These codes must equal the MoodletNames values, because the tests use both forms for the same
// moodlet, such as kHeartBroken with Add and kMoodletHeartBroken with GetElement.
constexpr int kBetrayed = 17, kHeartBroken = 88, kMourning = 122, kEnemy = 53, kWinner = 204,
              kGreatest = 96, kEngaged = 129, kEngagedFollow = 149, kRude = 153, kOnFire = 136,
              kSmelly = 165, kComfy = 32, kCreeped = 36, kHorrified = 91, kCryingBaby = 38,
              kFirstRomance = 73;

class SocialMoodletsTest : public MoodletKindsTest {
 protected:
  SocialMoodletsTest() {
    // The first list asks for rows by name only. The second spells out the effect for the kinds
    // whose numbers the tests check, such as -35 for the heart break and -20 for the enemy.
    LoadTable({kBetrayed, kMourning, kWinner, kGreatest, kEngaged, kEngagedFollow, kRude, kCreeped,
               kHorrified, kCryingBaby, kFirstRomance},
              {{uint8_t(kHeartBroken), -35, 600},
               {uint8_t(kEnemy), -20, 60},
               {uint8_t(kOnFire), -60, 60},
               {uint8_t(kSmelly), -25, 60},
               {uint8_t(kComfy), 7, 60}});
    // A GUID of its own keeps the tested person apart from the others in the relationship maps.
    record.SetGUID(100);
  }
  int Topics(int topic) {
    int count = 0;
    // Adds one for each topic with this code, whoever it is about, so a doubled topic would show
    // up as 2.
    for (const auto& [code, about] : record.GetSocialManager()->GetTopics()) count += code == topic;
    return count;
  }

  // The tests fill this manager directly, while the betrayed kind finds relationships through
  // GetRelationshipManager().
  RelationshipManager m_relationships;
};

// A heart-broken person who is betrayed wants to talk with each betrayer of the last 48 hours;
// the desire goes with the betrayed moodlet.
TEST_F(SocialMoodletsTest, TheBetrayedWantToTalkWithRecentBetrayers) {
  // Hour 200 leaves room to go back 48 hours and still have a time above zero, as zero would read
  // as no betrayal.
  world.simulator.SetGameTime(GameTime(200 * GameTime::SecondsInAnHour));
  Neighbor recent, old, friendly;
  recent.SetGUID(201);
  old.SetGUID(202);
  friendly.SetGUID(203);
  // One second short of 48 hours, the latest age that still counts: 172799 seconds are 47 whole
  // hours.
  m_relationships.GetRelationship(&record, &recent, true)
      ->GetLTR()
      ->SetBetrayalTime(&record, GameTime::Now() - (48 * GameTime::SecondsInAnHour - 1));
  // Exactly 48 hours back, the first age that no longer counts.
  m_relationships.GetRelationship(&record, &old, true)
      ->GetLTR()
      ->SetBetrayalTime(&record, GameTime::Now() - 48 * GameTime::SecondsInAnHour);
  // A relationship without any betrayal, made with the tested person in second place, so that
  // merely knowing someone must not give the desire.
  m_relationships.GetRelationship(&friendly, &record, true);
  Simulation::Socializing::SocialManager* social = record.GetSocialManager();

  ASSERT_TRUE(Add(kBetrayed));
  // A recent betrayal alone isn't enough on arrival; the heart-broken moodlet has to be there as
  // well.
  EXPECT_EQ(social->GetShortTermDesireToSocializeWith(&recent), 0.0f) << "not heart broken";
  Remove(kBetrayed);

  ASSERT_TRUE(Add(kHeartBroken));
  ASSERT_TRUE(Add(kBetrayed));
  EXPECT_EQ(social->GetShortTermDesireToSocializeWith(&recent), 3000.0f);
  EXPECT_EQ(social->GetShortTermDesireToSocializeWith(&old), 0.0f);
  EXPECT_EQ(social->GetShortTermDesireToSocializeWith(&friendly), 0.0f);
  ASSERT_TRUE(Add(kBetrayed));  // a refresh adds nothing
  EXPECT_EQ(social->GetShortTermDesireToSocializeWith(&recent), 3000.0f);
  // The heart break goes first on purpose. The removal of the betrayed moodlet must then find the
  // betrayer by the time of the betrayal, or the desire of 3000 would stay behind.
  Remove(kHeartBroken);
  Remove(kBetrayed);
  EXPECT_EQ(social->GetShortTermDesireToSocializeWith(&recent), 0.0f);
}

TEST_F(SocialMoodletsTest, APersonWithoutRelationshipsIsBetrayedWithoutDesires) {
  // With the heart break in place, the missing relationships are the only reason why no desire can
  // arise, and the moodlet must still be accepted.
  ASSERT_TRUE(Add(kHeartBroken));
  EXPECT_TRUE(Add(kBetrayed));
}

// Consoling halves the heart-broken moodlet's applied effect once per instance.
TEST_F(SocialMoodletsTest, ConsolingSoftensAHeartBreakOnce) {
  ASSERT_TRUE(Add(kHeartBroken));
  // Plays the part of the consoling interaction: test the flag, set it, then scale the applied
  // effect by the kind's multiplier.
  auto console = [&] {
    auto* instance = static_cast<MoodletHeartBroken::MoodletInstanceHeartBroken*>(
        Moodlets().GetElement(kMoodletHeartBroken));
    const auto* kind = static_cast<const MoodletHeartBroken*>(instance->GetMoodlet());
    // Without this check the second call would soften again, from -17 to int(-8.5), which is -8.
    if (instance->HasBeenConsoled()) return;
    instance->SetHasBeenConsoled(true);
    Moodlets().ChangeMoodValue(kMoodletHeartBroken, int(float(instance->AppliedEffect()) *
                                                        kind->GetConsoleSocialEffectMultiplier()));
  };
  EXPECT_EQ(Moodlets().GetElement(kMoodletHeartBroken)->AppliedEffect(), -35);
  console();
  // -35 times 0.5 is -17.5, and the cast to int drops the fraction towards zero, giving -17 and
  // not -18.
  EXPECT_EQ(Moodlets().GetElement(kMoodletHeartBroken)->AppliedEffect(), -17);
  console();
  EXPECT_EQ(Moodlets().GetElement(kMoodletHeartBroken)->AppliedEffect(), -17);
}

TEST_F(SocialMoodletsTest, EnemiesPleaseThoseWhoLikeThem) {
  ASSERT_TRUE(Add(kEnemy));
  EXPECT_EQ(Moodlets().GetElement(kMoodletEnemy)->EffectValue(), -20);
  // Removed so that the next Add makes a new instance; the trait is looked at only on arrival.
  Remove(kEnemy);
  AddTrait(0x11000022);
  ASSERT_TRUE(Add(kEnemy));
  EXPECT_EQ(Moodlets().GetElement(kMoodletEnemy)->EffectValue(), 20);
}

TEST_F(SocialMoodletsTest, TopicsComeWithNewInstancesOnly) {
  ASSERT_TRUE(Add(kWinner));
  // Without the trait the winner moodlet is accepted but gives nothing to talk about.
  EXPECT_EQ(Topics(47), 0);
  Remove(kWinner);
  AddTrait(0x1100001E);
  ASSERT_TRUE(Add(kWinner));
  // The second Add refreshes the moodlet already there and must leave the topic count at one.
  ASSERT_TRUE(Add(kWinner));
  EXPECT_EQ(Topics(47), 1);
  // A different moodlet that inherits the winner's arrival step, so it brings the same topic code
  // again.
  ASSERT_TRUE(Add(kGreatest));
  EXPECT_EQ(Topics(47), 1) << "the same topic about the same person is refreshed, not doubled";
  ASSERT_TRUE(Add(kRude));
  EXPECT_EQ(Topics(228), 1);
  // The follow-up moodlet is put in place first, so that the engagement has something to remove.
  ASSERT_TRUE(Add(kEngagedFollow));
  ASSERT_TRUE(Add(kEngaged));
  EXPECT_FALSE(Has(kEngagedFollow));
}

TEST_F(SocialMoodletsTest, InstanceEffectRulesFollowTheTraits) {
  // Each row gives a moodlet, the person's traits, the effect going in and the one expected out.
  // The fourth row shows that 50 wins over the -75 of the other trait. The last gives 24, more
  // than the 20 of doubling alone, so both traits act together.
  const struct {
    MoodletNames name;
    std::vector<uint32_t> traits;
    int effect;
    int expected;
  } cases[] = {
      {kMoodletOnFire, {}, -60, -60},
      {kMoodletOnFire, {0x11000028}, -60, -75},
      {kMoodletOnFire, {0x11000007}, -60, 50},
      {kMoodletOnFire, {0x11000007, 0x11000028}, -60, 50},
      {kMoodletSmelly, {0x1100002F}, -25, 0},
      {kMoodletSmelly, {}, -25, -25},
      {kMoodletComfy, {0x1100002D}, 7, 14},
      {kMoodletComfy, {0x11000008}, 7, 14},
      {kMoodletComfy, {}, 7, 7},
      {kMoodletComfy, {0x11000028, 0x11000008}, 10, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " from " << c.effect);
    // A new person for each row, so that traits of an earlier row can't leak into the next.
    Neighbor person;
    for (uint32_t trait : c.traits) AddTrait(trait, &person);
    // The rule takes the effect and the person as arguments, so the shared prototype is enough and
    // no moodlet has to be added.
    const MoodletInstance* prototype = Manager::FindPrototype(c.name);
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->ComputeEffectValueForTuk(c.effect, &person), c.expected);
  }
}

// A romance moodlet keeps partners who both have it in romantic contact, at most once an hour.
TEST_F(SocialMoodletsTest, RomanceMoodletsKeepPartnersInRomanticContact) {
  Neighborhood town;
  LifeEventsTukKind kindA(301), kindB(302);
  Neighbor* a = town.AddNewNeighbor(&kindA.selector);
  Neighbor* b = town.AddNewNeighbor(&kindB.selector);
  b->SetNeighborPersonData(PersistentData::kGender, 1);
  a->InitDefaultValues();
  b->InitDefaultValues();
  a->SetPartner(b);
  // Read straight after SetPartner, which must already have made the relationship, as the result
  // is used without a null check.
  auto* stc = m_relationships.GetRelationship(a, b, false)->GetSTC();
  const int now = 10 * GameTime::SecondsInAnHour;
  world.simulator.SetGameTime(GameTime(now));

  ASSERT_TRUE(MoodletsOf(*b).AddElement(kMoodletFirstRomance, Origin(138)));
  EXPECT_EQ(stc->GetCurrentCommodity(), 5) << "the partner lacks the moodlet";
  // The time is noted even though the context did not change, so a try without a matching partner
  // also starts the hour.
  EXPECT_EQ(MoodletsOf(*b).GetLastRomanceUpdateTime().GetSecondsSinceEpoch(), now);

  // Sets the time on the person about to receive the moodlet: 59 minutes fall short of the
  // interval of 60, so the context has to stay as it was.
  MoodletsOf(*a).SetLastRomanceUpdateTime(GameTime(now - 59 * 60));
  ASSERT_TRUE(MoodletsOf(*a).AddElement(kMoodletFirstRomance, Origin(138)));
  EXPECT_EQ(stc->GetCurrentCommodity(), 5) << "within the hour";
  // Adding it again while it is present would only be a refresh, so it is taken away to make the
  // arrival step run once more.
  MoodletsOf(*a).RemoveElement(kMoodletFirstRomance);
  // Now 61 minutes have passed for this person. The partner's own time is still the present one,
  // yet the update goes through, so only the receiver's time counts.
  MoodletsOf(*a).SetLastRomanceUpdateTime(GameTime(now - 61 * 60));
  ASSERT_TRUE(MoodletsOf(*a).AddElement(kMoodletFirstRomance, Origin(138)));
  EXPECT_EQ(stc->GetCurrentCommodity(), 7);
  EXPECT_FLOAT_EQ(stc->GetSTC(Simulation::Socializing::Commodity::kAmorous, a), 201.0f);
  EXPECT_FLOAT_EQ(static_cast<const MoodletFirstRomance*>(
                      Manager::FindPrototype(kMoodletFirstRomance)->GetMoodlet())
                      ->FirstRomanceBuffMultiplierForRomance(),
                  2.0f);
}

// Streams twice through the same code: a buffer without storage first counts the bytes, then a
// buffer of just that size takes them. Both passes must see the same moodlets and version.
std::vector<uint8_t> SaveMoodlets(MoodletManager& manager, int version) {
  ReconBuffer counter;
  manager.DoStream(&counter, version);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  manager.DoStream(&writer, version);
  // EXPECT is used because ASSERT returns without a value, which a function returning bytes does
  // not allow.
  EXPECT_FALSE(writer.Failed());
  return bytes;
}

// The remembered fields travel with the save record: the betrayer, the consoled flag and the
// stored numbers and flags come back as they were.
TEST_F(SocialMoodletsTest, RememberedFieldsSurviveASaveAndAreNotCloned) {
  ASSERT_TRUE(Add(kBetrayed));
  ASSERT_TRUE(Add(kHeartBroken));
  ASSERT_TRUE(Add(kCreeped));
  // This kind and the crying baby have tails of other sizes, one and four bytes, so a misread tail
  // would upset the records that follow.
  ASSERT_TRUE(Add(kHorrified));
  ASSERT_TRUE(Add(kCryingBaby));
  auto* betrayed = dynamic_cast<MoodletBetrayed::MoodletInstanceBetrayed*>(
      Moodlets().GetElement(kMoodletBetrayed));
  ASSERT_NE(betrayed, nullptr);
  betrayed->SetBetrayingTukGuid(4242);
  static_cast<MoodletHeartBroken::MoodletInstanceHeartBroken*>(
      Moodlets().GetElement(kMoodletHeartBroken))
      ->SetHasBeenConsoled(true);
  static_cast<MoodletCreepedOut::MoodletInstanceCreepedOut*>(
      Moodlets().GetElement(kMoodletCreepedOut))
      ->SetCreepyTukGuid(77);

  // The clone belongs to the caller, hence the unique_ptr. Its effect matches the source, while
  // the betrayer 4242 is back at 0.
  std::unique_ptr<MoodletInstance> clone(betrayed->Clone());
  EXPECT_EQ(
      static_cast<MoodletBetrayed::MoodletInstanceBetrayed*>(clone.get())->GetBetrayingTukGuid(),
      0);
  EXPECT_EQ(clone->EffectValue(), betrayed->EffectValue());

  const std::vector<uint8_t> bytes = SaveMoodlets(Moodlets(), 200);
  Neighbor loaded;
  // The buffer takes a plain pointer for all its modes; in read mode the bytes are only looked at,
  // so the cast does not alter them.
  ReconBuffer reader(const_cast<uint8_t*>(bytes.data()), int(bytes.size()), ReconBuffer::kRead);
  MoodletsOf(loaded).DoStream(&reader, 200);
  ASSERT_FALSE(reader.Failed());
  // Every byte must be used up: a tail read shorter than it was written would leave the position
  // before the end.
  EXPECT_EQ(reader.GetPosition(), int(bytes.size()));
  // The dynamic cast shows that loading builds the betrayed kind's own instance class, without
  // which there would be no place for the GUID.
  auto* back = dynamic_cast<MoodletBetrayed::MoodletInstanceBetrayed*>(
      MoodletsOf(loaded).GetElement(kMoodletBetrayed));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetBetrayingTukGuid(), 4242);
  auto* broken = dynamic_cast<MoodletHeartBroken::MoodletInstanceHeartBroken*>(
      MoodletsOf(loaded).GetElement(kMoodletHeartBroken));
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(broken->HasBeenConsoled());
  EXPECT_EQ(static_cast<MoodletCreepedOut::MoodletInstanceCreepedOut*>(
                MoodletsOf(loaded).GetElement(kMoodletCreepedOut))
                ->GetCreepyTukGuid(),
            77);
  // Writing the loaded moodlets again gives the same bytes.
  EXPECT_EQ(SaveMoodlets(MoodletsOf(loaded), 200), bytes);
}

// The tails: a betrayer GUID, 4 + 1 + 1 bytes for a heart break, one byte for horror.
TEST_F(SocialMoodletsTest, InstanceTailsHaveTheirSizes) {
  // DoStream isn't const because it also reads into the instance; with a counting buffer it only
  // adds up the size.
  auto recordSize = [](const MoodletInstance& instance) {
    ReconBuffer counter;
    const_cast<MoodletInstance&>(instance).DoStream(&counter, 200);
    return counter.GetPosition();
  };
  const MoodletInstance* plain = Manager::FindPrototype(kMoodletMourning);
  ASSERT_NE(plain, nullptr);
  // The size of a record without a tail, measured from a bare MoodletInstance, so the checks below
  // hold even if the base record grows.
  const int base = [&] {
    MoodletInstance bare(nullptr, kMoodletMourning, 0, 0);
    ReconBuffer counter;
    bare.DoStream(&counter, 200);
    return counter.GetPosition();
  }();
  EXPECT_EQ(recordSize(*Manager::FindPrototype(kMoodletBetrayed)), base + 4);
  EXPECT_EQ(recordSize(*Manager::FindPrototype(kMoodletHeartBroken)), base + 6);
  EXPECT_EQ(recordSize(*Manager::FindPrototype(kMoodletMourning)), base + 6);
  EXPECT_EQ(recordSize(*Manager::FindPrototype(kMoodletHorrified)), base + 1);
  EXPECT_EQ(recordSize(*Manager::FindPrototype(kMoodletCryingBaby)), base + 4);
  // A kind without remembered fields must add no bytes at all.
  EXPECT_EQ(recordSize(*Manager::FindPrototype(kMoodletWinner)), base);
}

// Every one of the 102 names gets a class of its own, the five derived ones inherit their
// parent's, and every other name is a plain type.
TEST(MoodletFactoryTest, EachNameGetsItsKind) {
  const std::set<int> kinds = {
      1,   2,   5,   10,  13,  14,  15,  17,  18,  21,  22,  28,  30,  31,  32,  33,  35,
      36,  38,  40,  42,  44,  46,  48,  49,  52,  53,  54,  55,  56,  57,  64,  65,  67,
      68,  72,  73,  74,  77,  78,  79,  80,  85,  86,  87,  88,  91,  93,  96,  99,  107,
      111, 112, 115, 122, 123, 124, 125, 126, 128, 129, 130, 131, 134, 135, 136, 139, 140,
      141, 144, 146, 147, 148, 150, 153, 161, 162, 164, 165, 169, 170, 172, 173, 174, 175,
      176, 177, 183, 184, 188, 189, 190, 191, 192, 193, 195, 198, 199, 200, 203, 204, 206};
  // A set drops repeated numbers, so this count also catches a code listed twice above.
  ASSERT_EQ(kinds.size(), 102u);
  for (int code = 0; code < kMoodletCount; ++code) {
    std::unique_ptr<Moodlet> kind(MoodletManager::MoodletFactory(MoodletNames(code)));
    // On a polymorphic object typeid gives the class actually built. The comparison works both
    // ways: a listed name must not be a plain Moodlet, and an unlisted one must be.
    EXPECT_EQ(typeid(*kind) != typeid(Moodlet), kinds.count(code) == 1) << code;
  }
  // The pointer argument is never used as a value; the null passed in only carries the parent type
  // for the cast.
  auto is = [](int code, auto* parent) {
    std::unique_ptr<Moodlet> kind(MoodletManager::MoodletFactory(MoodletNames(code)));
    return dynamic_cast<decltype(parent)>(kind.get()) != nullptr;
  };
  // The loop above can't see which parent a class has, so the five derived names are checked one
  // by one.
  EXPECT_TRUE(is(198, (MoodletNauseous*)nullptr));
  EXPECT_TRUE(is(96, (MoodletWinner*)nullptr));
  EXPECT_TRUE(is(199, (MoodletWinner*)nullptr));
  EXPECT_TRUE(is(33, (MoodletTranquil*)nullptr));
  EXPECT_TRUE(is(150, (MoodletTranquil*)nullptr));
  // A kind outside the tranquil family, to show that the cast check can also fail.
  EXPECT_FALSE(is(204, (MoodletTranquil*)nullptr));
  std::unique_ptr<Moodlet> offended(MoodletManager::MoodletFactory(kMoodletOffended));
  // Called by hand because the constructor leaves the multiplier at 0, and 1.5 appears only once
  // the tunables are set.
  offended->SetTunables();
  EXPECT_FLOAT_EQ(
      static_cast<MoodletOffended*>(offended.get())->OffendedBuffNegativeSocialMultiplier(), 1.5f);
}

}  // namespace social_moodlet_kinds_test
