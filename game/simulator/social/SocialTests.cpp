/*
 * Answers whether a social action is allowed between an actor a and a target t. Each test is a
 * yes-or-no function of the two persons, an optional topic and whether the choice is autonomous,
 * built on small helpers that turn a missing person, manager or lot into a plain result.
 * SocialTests keeps the tests in a map under the checksum of their name; SpecificActionTest finds
 * one by that name, or by the name in an action's data row, and calls it. A missing or
 * unregistered name passes, while an action without a row fails. Tests that look for a person in
 * the room also write that person into the topic.
 */
#include "game/simulator/social/SocialTests.h"

#include "base/EChecksum.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/PartyManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/ActiveTopics.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

// The file's own names (the registered tests' bodies live here too, so that they find them).
namespace SocialTestsDetail {

using TopicRef = const std::shared_ptr<ActiveTopic>&;

// Traits.
constexpr uint32_t kTraitAthletic = 0x11000002;
constexpr uint32_t kTraitBrave = 0x11000007;
constexpr uint32_t kTraitFamilyOriented = 0x1100000A;
constexpr uint32_t kTraitFlirt = 0x1100001A;
constexpr uint32_t kTraitHopelessRomantic = 0x1100001B;
constexpr uint32_t kTraitHotHeaded = 0x11000022;
// Moodlets.
constexpr int kMoodletAwesomeParty = 8;
constexpr int kMoodletFired = 71;
constexpr int kMoodletPumped = 133;
constexpr int kMoodletWinner = 204;
// Careers.
constexpr short kCareerLawEnforcement = 1, kCareerCriminal = 2, kCareerSchool = 4,
                kCareerCulinary = 6, kCareerMusic = 7, kCareerMedical = 8, kCareerScience = 9;
// Relationship flags.
constexpr uint32_t kFlagRomanticInterest = 0x2;
constexpr uint32_t kFlagEngaged = 0x8;
// One bit serves two opposite tests: TestDeclareNemesis needs it clear and TestProposeTruce needs
// it set.
constexpr uint32_t kFlagBrokenUp = 0x800;
// Splits first kisses from later ones: TestFirstKiss needs the bit clear, TestKiss2 needs it set.
constexpr uint32_t kFlagKissed = 0x2000;
constexpr uint32_t kFlagBestFriend = 0x8000;
// Person data and object attributes of burglars and visitors.
constexpr int kServiceBabysitter = 5;
constexpr int kServiceBurglar = 6;
constexpr int kPersonDataBurglarLot = 47;
constexpr int kBurglarStateAttribute = 35;
// In this state TestFight leaves liking aside and asks for bravery or the pumped moodlet; in the
// held state below, TestSetBurglarFree passes instead.
constexpr int kBurglarCaught = 0;
constexpr int kBurglarHeld = 7;
constexpr short kVisitorOutside = 2;
constexpr short kVisitorStaying = 4;
// Object categories and lot kinds.
constexpr int kCategoryToilet = 5, kCategoryBathtub = 7, kCategoryComputer = 18, kCategoryCar = 21,
              kCategoryTV = 52;
constexpr int kLotKindPark = 1, kLotKindBeach = 15;
constexpr int kOutdoorRoom = 0;
constexpr int kHoursBetweenWatchThis = 24;

// Gives null when the manager or either person is missing, so callers check the result before they
// read liking or flags from it.
Relationship* Rel(Neighbor* a, Neighbor* b) {
  RelationshipManager* relationships = GetRelationshipManager();
  return relationships != nullptr && a != nullptr && b != nullptr
             ? relationships->GetRelationship(a, b, false)
             : nullptr;
}
// No relationship reads as a clear flag. A test that wants the flag clear must therefore check the
// relationship itself first, as TestBFF and TestFirstKiss do, or two persons without a
// relationship would pass.
bool RelFlag(Relationship* rel, uint32_t flag) {
  return rel != nullptr && rel->GetLTR()->HasInteractionFlag(flag);
}
// The function has the same name as the namespace. This works because a name in front of :: is
// never looked up as a function, so Careers::CareerManager still means the namespace even where
// the function is visible.
const Careers::CareerManager* Careers(const Neighbor* p) {
  return p != nullptr ? p->GetCareerManager() : nullptr;
}
bool Employed(const Neighbor* p) {
  const Careers::CareerManager* c = Careers(p);
  return c != nullptr && !c->IsUnemployed();
}
bool InCareer(const Neighbor* p, short career) {
  const Careers::CareerManager* c = Careers(p);
  return c != nullptr && c->IsInCareer(career);
}
// A person without a career manager counts as level 0, which fails the callers' "greater than"
// checks: TestMedicalAdvice needs level 3 or more, TestBabyGender level 4 or more.
short JobLevelIn(const Neighbor* p, short career) {
  const Careers::CareerManager* c = Careers(p);
  return c != nullptr ? c->GetCareerJobLevel(career) : 0;
}
// The first person is the boss of the second in either of the second's jobs.
bool IsBossOf(const Neighbor* boss, const Neighbor* other) {
  const Careers::CareerManager* c = Careers(boss);
  return c != nullptr && other != nullptr && c->IsBossOf(other);
}
// Reads the partner GUID of the second person's record alone, so the order of the arguments
// matters. If a names GUID 7 as partner and t has GUID 7, IsPartnerOf(t, a) holds whatever t's own
// record says. GUID 0 stands for no partner and must not match a person whose GUID is 0.
bool IsPartnerOf(const Neighbor* partner, const Neighbor* of) {
  return partner != nullptr && of != nullptr && of->GetPartnerGUID() != 0 &&
         of->GetPartnerGUID() == partner->GetGUID();
}
bool HasPartner(const Neighbor* p) { return p != nullptr && p->GetPartnerGUID() != 0; }
bool HasTrait(const Neighbor* p, uint32_t trait) { return p != nullptr && p->HasTrait(trait); }
bool HasMoodlet(const Neighbor* p, int moodlet) {
  const Moodlets::MoodletManager* m = p != nullptr ? p->GetMoodletManager() : nullptr;
  return m != nullptr && m->HasElement(Moodlets::MoodletNames(moodlet));
}
int SkillLevel(const Neighbor* p, Skills::SkillNames skill) {
  const Skills::SkillManager* s = p != nullptr ? p->GetSkillManager() : nullptr;
  return s != nullptr ? s->GetCurrentLevel(skill) : 0;
}
// Lot, room and home are read from the live object, not from the record, so tests about places go
// through here and must cope with null.
cXPerson* Live(const Neighbor* p) { return p != nullptr ? p->GetLivePerson() : nullptr; }
AbstractLot* HomeLot(const Neighbor* p) {
  const cXPerson* live = Live(p);
  return live != nullptr ? live->GetHomeLot() : nullptr;
}
// The null check on the home matters: a person without a live object has neither a home lot nor a
// current lot here, and two null pointers would compare equal. A true result also means HomeLot(p)
// is not null, which TestBoastAboutCar and TestAskToStayOver rely on when they use it unchecked.
bool AtHome(const Neighbor* p) {
  AbstractLot* home = HomeLot(p);
  return home != nullptr && GetCurrentLot(p) == home;
}
bool Outdoors(const Neighbor* p) {
  const cXPerson* live = Live(p);
  return live != nullptr && live->GetRoom() == kOutdoorRoom;
}
bool SameHome(const Neighbor* a, const Neighbor* b) {
  return a != nullptr && b != nullptr && a->LivesInSameHome(b);
}
bool Blood(const Neighbor* a, const Neighbor* b) {
  return a != nullptr && b != nullptr && a->IsBloodRelated(b);
}
bool ActiveService(const Neighbor* p) { return p != nullptr && p->IsActiveServiceNPC(); }
bool HasPoolOnLot(const AbstractLot* lot) {
  const LogicalLot* logical = lot != nullptr ? lot->GetLogicalLot() : nullptr;
  return logical != nullptr && logical->GetSwimmingPool() != nullptr;
}
// Looks at the lot the person stands on now, be it their home or not, and one broken object of the
// category is enough.
bool BrokenOnCurrentLot(const Neighbor* p, int category) {
  const AbstractLot* lot = GetCurrentLot(p);
  return lot != nullptr && lot->CountBrokenObjectsInCategory(category) > 0;
}
bool DirtyOnCurrentLot(const Neighbor* p, int category) {
  const AbstractLot* lot = GetCurrentLot(p);
  return lot != nullptr && lot->CountDirtyObjectsInCategory(category) > 0;
}
// What the actor has learned about the target through their relationship.
InformationLearnedAboutTuk* Knows(Relationship* rel, const Neighbor* about) {
  return rel != nullptr ? rel->GetInformationAbout(about) : nullptr;
}
// The person of the topic's parameter; null without a topic or a person of that GUID.
Neighbor* TopicPerson(TopicRef topic) {
  Neighborhood* town = GetNeighborhood();
  // GUID 0 means the topic names nobody, so it is turned away before the town is searched.
  if (topic == nullptr || town == nullptr || topic->GetParameterGUID() == 0) return nullptr;
  return town->FindNeighborByGUID(topic->GetParameterGUID());
}
// Without the null check a topic that names nobody would match a null person.
bool TopicPersonIs(TopicRef topic, const Neighbor* p) {
  const Neighbor* about = TopicPerson(topic);
  return about != nullptr && about == p;
}
// A topic that names nobody fails here instead of counting as "someone else", so gossip needs a
// real third person.
bool TopicPersonIsNeither(TopicRef topic, const Neighbor* a, const Neighbor* b) {
  const Neighbor* about = TopicPerson(topic);
  return about != nullptr && about != a && about != b;
}
// A child goes with a child, a teen with a teen, a young adult or older with a young adult or
// older; any other actor passes.
bool AgePairingHolds(const Neighbor* a, const Neighbor* t) {
  // The actor's age picks the rule, so swapping the two can change the answer: an actor outside
  // the three groups passes with a teen target, but a teen actor fails with that same person as
  // target.
  if (a == nullptr || t == nullptr) return false;
  if (a->IsChild()) return t->IsChild();
  if (a->IsTeen()) return t->IsTeen();
  if (a->IsYoungAdultOrAbove()) return t->IsYoungAdultOrAbove();
  return true;
}
// The burglar assigned to the lot the actor guards, with a person object in that state.
bool IsBurglarOfActorInState(const Neighbor* a, const Neighbor* t, int state) {
  if (a == nullptr || t == nullptr || t->GetServiceNPCType() != kServiceBurglar) return false;
  // Being a burglar is not enough: the lot the burglar was sent to must be the one stored in the
  // actor's person data.
  if (t->GetServiceNPCAssignedLotID() != a->GetNeighborPersonData(kPersonDataBurglarLot))
    return false;
  // The state is an attribute of the person object, not of the record, so a burglar without an
  // object is in no state and fails for every value asked.
  const cXObject* object = t->GetPersonObject();
  return object != nullptr && object->GetAttr(kBurglarStateAttribute) == state;
}
// The hot-headed and liking part shared by "TestFight" and "TestSlap".
bool AngryEnoughToHit(Neighbor* a, Neighbor* t, float likingLimit) {
  Relationship* rel = Rel(a, t);
  const bool parent = a != nullptr && a->IsParentTo(t);
  if (HasTrait(a, kTraitHotHeaded) && rel != nullptr) {
    if (rel->GetLTR()->AreFriends() || rel->GetLTR()->AreRomantic()) return false;
    if (SameHome(a, t) && rel->GetLTR()->GetLiking() >= 0.0f) return false;
    if (parent) return false;
  }
  // The liking must be strictly below the limit. A liking of -15 passes for TestSlap, whose limit
  // is -10, but fails for TestFight, whose limit is -20; exactly -10 fails for both. Without a
  // relationship there is no liking to judge and just the parent check below remains.
  if (rel != nullptr && rel->GetLTR()->GetLiking() >= likingLimit) return false;
  return !parent;
}
// The first person other than the actor and the target on the actor's lot who is in the actor's
// room; its GUID becomes the topic's parameter when there is a topic.
bool FindTukInRoom(Neighbor* a, Neighbor* t, TopicRef topic) {
  const cXPerson* own = Live(a);
  AbstractLot* lot = GetCurrentLot(a);
  if (own == nullptr || lot == nullptr) return false;
  for (cXObject* other : lot->GetTuks()) {
    // An object on the lot may have no record, and is then skipped.
    const Neighbor* record = other != nullptr ? other->GetNeighbor() : nullptr;
    if (record == nullptr || record == a || record == t || other->GetRoom() != own->GetRoom())
      continue;
    // This changes the caller's topic object, so a test that reaches this point is not a pure
    // query: the topic afterwards names the person found, whoever it named before. The order of
    // the lot's list decides who that is.
    if (topic != nullptr) topic->SetParameterGUID(record->GetGUID());
    return true;
  }
  return false;
}
// The test holds for the target and for at least one other person on the actor's lot.
template <typename Test>
bool ForTargetAndAnotherOnLot(Neighbor* a, Neighbor* t, TopicRef topic, Test test) {
  // The test runs with isAutonomous set to true whatever the outer test was given. The two tests
  // passed in, TestAskToLeave and TestInviteIn, don't read that flag; one that did would be judged
  // as autonomous here.
  if (!test(a, t, topic, true)) return false;
  AbstractLot* lot = GetCurrentLot(a);
  if (lot == nullptr) return false;
  for (cXObject* other : lot->GetTuks()) {
    Neighbor* record = other != nullptr ? other->GetNeighbor() : nullptr;
    // The other person takes the target's place in the call, so the same condition is asked of
    // both, always against the same actor.
    if (record != nullptr && record != a && record != t && test(a, record, topic, true))
      return true;
  }
  return false;
}
// Tests that can't pass are still registered with this fixed answer. Leaving one out would turn
// its meaning round, because SpecificActionTest lets an action through when its test name is not
// registered.
bool Never() { return false; }

}  // namespace SocialTestsDetail

AbstractLot* GetCurrentLot(const Neighbor* person) {
  const cXPerson* live = SocialTestsDetail::Live(person);
  return live != nullptr ? live->GetCurrentLot() : nullptr;
}

// A kiss the player chooses passes at once; a person acting autonomously needs the target as
// partner or one of the two romantic traits. Whether the two have kissed before is left to the
// callers.
bool TestKissBase(Neighbor* a, Neighbor* t, const std::shared_ptr<ActiveTopic>&,
                  bool isAutonomous) {
  if (!isAutonomous) return true;
  return SocialTestsDetail::IsPartnerOf(t, a) ||
         SocialTestsDetail::HasTrait(a, SocialTestsDetail::kTraitFlirt) ||
         SocialTestsDetail::HasTrait(a, SocialTestsDetail::kTraitHopelessRomantic);
}

bool TestKiss2(Neighbor* a, Neighbor* t, const std::shared_ptr<ActiveTopic>& topic,
               bool isAutonomous) {
  return SocialTestsDetail::RelFlag(SocialTestsDetail::Rel(a, t), SocialTestsDetail::kFlagKissed) &&
         TestKissBase(a, t, topic, isAutonomous);
}

// Household or blood is enough whatever the liking. For others the liking must be strictly above
// the limit, and having no relationship fails.
bool IsActorInSameHouseholdOrHasLikingWithaudience(Neighbor* a, Neighbor* t) {
  if (SocialTestsDetail::SameHome(a, t) || SocialTestsDetail::Blood(a, t)) return true;
  Relationship* rel = SocialTestsDetail::Rel(a, t);
  return rel != nullptr && rel->GetLTR()->GetLiking() > gkMinimumLikingForFamilyOrientedSocials;
}

// Each registered test forwards to its body in the file's own namespace.
#define TUKS_SOCIAL_TEST(name)                                                   \
  namespace SocialTestsDetail {                                                  \
  bool name(Neighbor* a, Neighbor* t, const std::shared_ptr<ActiveTopic>& topic, \
            bool isAutonomous);                                                  \
  }                                                                              \
  bool name(Neighbor* a, Neighbor* t, const std::shared_ptr<ActiveTopic>& topic, \
            bool isAutonomous) {                                                 \
    return SocialTestsDetail::name(a, t, topic, isAutonomous);                   \
  }                                                                              \
  bool SocialTestsDetail::name(Neighbor* a, Neighbor* t,                         \
                               const std::shared_ptr<ActiveTopic>& topic, bool isAutonomous)

// The braces after the macro are the body of the function inside SocialTestsDetail, which is why
// the helpers need no qualifier and a, t, topic and isAutonomous are in scope. It is the target
// who needs the trait here. A blood relative passes even without a relationship to the actor.
TUKS_SOCIAL_TEST(FamilyOrientedTukWithFamilyMember) {
  if (!HasTrait(t, kTraitFamilyOriented)) return false;
  Relationship* rel = Rel(a, t);
  const LTR::Names state = rel != nullptr ? rel->GetLTR()->GetCurrentLTR() : LTR::kNone;
  return state == LTR::kFiancee || state == LTR::kSpouse || Blood(a, t);
}
TUKS_SOCIAL_TEST(HasWorriesToShare) {
  const Moodlets::MoodletManager* m = a != nullptr ? a->GetMoodletManager() : nullptr;
  return m != nullptr && m->HasBadMoodletOfAxis(2);
}
TUKS_SOCIAL_TEST(IsPartnerOfActor) { return IsPartnerOf(t, a); }
// Reads the target's record, while IsPartnerOfActor reads the actor's, so the two differ when just
// one record names the other person.
TUKS_SOCIAL_TEST(IsTargetPartnerOfActor) { return IsPartnerOf(a, t); }
// Meant for an actor the player can't select facing a target the player can. The target's partner
// must be someone other than the actor, and a relationship without the romantic flag must already
// exist.
TUKS_SOCIAL_TEST(IsTargetSelectableWithPartnerAndNotRomanticInterestOfActor) {
  const cXPerson* own = Live(a);
  const cXPerson* other = Live(t);
  if (own == nullptr || other == nullptr || own->IsSelectableByPlayer() ||
      !other->IsSelectableByPlayer())
    return false;
  if (!HasPartner(t) || IsPartnerOf(a, t)) return false;
  Relationship* rel = Rel(a, t);
  return rel != nullptr && !RelFlag(rel, kFlagRomanticInterest);
}
TUKS_SOCIAL_TEST(IsWeddingCongratulationsAvailable) { return HasPartner(t) && !IsPartnerOf(t, a); }
TUKS_SOCIAL_TEST(MilitarySaluteImpressedCheck) { return Never(); }
// Each call draws afresh, so asking twice about the same pair may give two answers; a caller that
// needs one decision has to keep the first result.
TUKS_SOCIAL_TEST(MoochLargeMoneyCheck) { return RandomUtil::RandomChance01(0.5f); }
TUKS_SOCIAL_TEST(MoochSmallMoneyCheck) { return RandomUtil::RandomChance01(0.7f); }
TUKS_SOCIAL_TEST(RandomFiftyPercentChance) { return RandomUtil::RandomChance(50.0f); }
// Children and younger accept before mood or relationship is looked at. Anyone older needs both to
// exist, and a mood strictly above the threshold their relationship sets.
TUKS_SOCIAL_TEST(RequestAccepted) {
  if (t == nullptr) return false;
  if (t->IsChildOrBelow()) return true;
  Relationship* rel = Rel(a, t);
  const Mood::MoodManager* mood = t->GetMoodManager();
  return rel != nullptr && mood != nullptr &&
         float(mood->GetMoodValue()) > rel->GetMoodThresholdToAcceptRequest(t);
}
TUKS_SOCIAL_TEST(ShouldReceivePromotion) { return Never(); }
TUKS_SOCIAL_TEST(ShouldReceiveRaise) {
  // This check must come first: it holds only if both persons have a career manager, which lets
  // the lines below use boss and own without a null check. The body of TestAskForRaise comes
  // later, so the plain name finds the forwarding function.
  if (!TestAskForRaise(a, t, topic, isAutonomous)) return false;
  const Careers::CareerManager* boss = Careers(t);
  const Careers::CareerManager* own = Careers(a);
  // Both conditions must hold for the same job. If the target is the boss of the full-time job but
  // a raise is open just in the part-time one, neither round passes.
  for (bool partTime : {false, true})
    if (boss->IsBossOf(a->GetGUID(), partTime) && own->IsRaiseAvailableWhenAskedFor(partTime))
      return true;
  return false;
}
// Goes through the target's relationships with everybody; the actor plays no part, so the best
// friend found may be the actor or someone else.
TUKS_SOCIAL_TEST(TargetHasBFF) {
  RelationshipManager* relationships = GetRelationshipManager();
  const TukRelationships* all =
      relationships != nullptr && t != nullptr ? relationships->GetTukRelationships(t) : nullptr;
  if (all == nullptr) return false;
  for (const auto& entry : *all)
    if (RelFlag(entry.second, kFlagBestFriend)) return true;
  return false;
}
TUKS_SOCIAL_TEST(TargetHasBusinessCareer) { return Never(); }
TUKS_SOCIAL_TEST(TargetHasCriminalCareer) { return InCareer(t, kCareerCriminal); }
TUKS_SOCIAL_TEST(TargetHasCulinaryCareer) { return InCareer(t, kCareerCulinary); }
TUKS_SOCIAL_TEST(TargetHasJournalismCareer) { return Never(); }
TUKS_SOCIAL_TEST(TargetHasLawEnforcementCareer) { return InCareer(t, kCareerLawEnforcement); }
TUKS_SOCIAL_TEST(TargetHasMedicalCareer) { return InCareer(t, kCareerMedical); }
TUKS_SOCIAL_TEST(TargetHasMilitaryCareer) { return Never(); }
TUKS_SOCIAL_TEST(TargetHasMusicalCareer) { return InCareer(t, kCareerMusic); }
TUKS_SOCIAL_TEST(TargetHasPoliticalCareer) { return Never(); }
TUKS_SOCIAL_TEST(TargetHasScienceCareer) { return InCareer(t, kCareerScience); }
// A relationship between the target and the topic's person that is not a friendship is enough, so
// a neutral acquaintance counts too. Someone the target has no relationship with fails.
TUKS_SOCIAL_TEST(TargetHatesTopic) {
  Neighbor* about = TopicPerson(topic);
  Relationship* rel = about != nullptr ? Rel(t, about) : nullptr;
  return rel != nullptr && !rel->GetLTR()->AreFriends();
}
TUKS_SOCIAL_TEST(TargetIsUnemployed) {
  // As the data names it: an employed target who is not a service person.
  return t != nullptr && !t->IsServiceNPC() && Employed(t);
}
// Either half is enough: a topic that names the target passes even when the two are not partners.
TUKS_SOCIAL_TEST(TestAccuseOfCheating) { return TopicPersonIs(topic, t) || IsPartnerOf(t, a); }
TUKS_SOCIAL_TEST(TestActorAndTargetHasWork) { return Employed(a) && Employed(t); }
TUKS_SOCIAL_TEST(TestActorHasWork) { return Employed(a); }
TUKS_SOCIAL_TEST(TestActorOrTargetIsChild) {
  return (a != nullptr && a->IsChildOrBelow()) || (t != nullptr && t->IsChildOrBelow());
}
// The engagement must be to somebody else, since the actor's own partner is not told the news.
TUKS_SOCIAL_TEST(TestAnnounceEngagement) {
  return a != nullptr && !IsPartnerOf(t, a) && a->IsEngaged();
}
TUKS_SOCIAL_TEST(TestAnnouncePromotion) { return Employed(a) && !IsBossOf(t, a); }
TUKS_SOCIAL_TEST(TestApologize) {
  if (HasTrait(a, kTraitFlirt)) return false;
  Relationship* rel = Rel(a, t);
  const SocialManagerData* data = GetSocialManagerData();
  if (rel == nullptr || data == nullptr) return false;
  const ShortTermContext* stc = rel->GetSTC();
  const SocialCommodityDefData* row =
      data->GetCommodityDefQuickData().GetSocialCommodityDef(stc->GetCurrentCommodity());
  // There is something to apologize for when the current context is a negative one. A shared one,
  // such as Awkward in the test tables, lets either person apologize; otherwise the actor must be
  // the one perceived that way.
  return row != nullptr && row->isPositive == 0 &&
         (row->isShared != 0 || stc->GetPerceivedTuk() == a);
}
TUKS_SOCIAL_TEST(TestAskAboutMissingWork) { return TestTargetHasWork(a, t, topic, isAutonomous); }
// Having learned nothing about the target counts as not knowing the career, so strangers may ask.
// The question closes once the career is known.
TUKS_SOCIAL_TEST(TestAskAboutOccupation) {
  if (t == nullptr || t->IsServiceNPC()) return false;
  InformationLearnedAboutTuk* known = Knows(Rel(a, t), t);
  return known == nullptr || !known->IsCareerKnown();
}
TUKS_SOCIAL_TEST(TestAskAboutPartner) {
  if (t == nullptr || IsPartnerOf(t, a)) return false;
  InformationLearnedAboutTuk* known = Knows(Rel(a, t), t);
  return known == nullptr || !known->IsPartnerKnown();
}
TUKS_SOCIAL_TEST(TestAskAboutRecentAction) {
  if (SameHome(a, t)) return true;
  Relationship* rel = Rel(a, t);
  return rel != nullptr && (rel->GetLTR()->AreFriends() || rel->GetLTR()->AreRomantic());
}
TUKS_SOCIAL_TEST(TestAskEveryoneToLeave) {
  return ForTargetAndAnotherOnLot(a, t, topic, &TestAskToLeave);
}
TUKS_SOCIAL_TEST(TestAskForFood) {
  return a != nullptr && t != nullptr && a->IsTeenOrBelow() && t->IsYoungAdultOrAbove() &&
         SkillLevel(t, Skills::kCooking) > 0 && AtHome(t);
}
TUKS_SOCIAL_TEST(TestAskForPromotion) { return Never(); }
TUKS_SOCIAL_TEST(TestAskForRaise) { return Employed(a) && IsBossOf(t, a); }
TUKS_SOCIAL_TEST(TestAskForRecipe) {
  return a != nullptr && t != nullptr && !SameHome(a, t) && t->HasRecipeForOtherTukToLearn(a);
}
// The target is a guest at the actor's home here, while in TestAskToStayOver the actor is the
// guest. A guest still outside or already staying can't be asked, and neither request is ever made
// autonomously.
TUKS_SOCIAL_TEST(TestAskNPCToStayOver) {
  if (isAutonomous || t == nullptr || !t->IsVisitingAtTargetHome(a)) return false;
  const short status = t->GetRestrictedLotStatus();
  return status != kVisitorOutside && status != kVisitorStaying && AgePairingHolds(a, t);
}
// The target's partner must be someone else, and the actor must have learned of that partner. A
// liking of exactly 70 is enough.
TUKS_SOCIAL_TEST(TestAskToBreakUpWith) {
  if (!HasPartner(t) || IsPartnerOf(a, t)) return false;
  Relationship* rel = Rel(a, t);
  InformationLearnedAboutTuk* known = Knows(rel, t);
  return rel != nullptr && rel->GetLTR()->GetLiking() >= 70.0f && known != nullptr &&
         known->IsPartnerKnown();
}
TUKS_SOCIAL_TEST(TestAskToGoInside) { return Outdoors(t); }
TUKS_SOCIAL_TEST(TestAskToHangOut) { return Never(); }
TUKS_SOCIAL_TEST(TestAskToLeave) { return t != nullptr && t->IsVisitingAtTargetHome(a); }
TUKS_SOCIAL_TEST(TestAskToMoveIn) {
  const cXPerson* own = Live(a);
  if (a == nullptr || t == nullptr || own == nullptr || own->GetHomeLot() == nullptr) return false;
  if (SameHome(a, t) || !a->IsSelectedPerson()) return false;
  // A ghost must live with the selected person, who is the actor here: a ghost actor needs a
  // household, and a ghost target (who does not live with the actor) never qualifies.
  if ((a->IsGhost() && !SameHome(a, a)) || t->IsGhost()) return false;
  Relationship* rel = Rel(a, t);
  // A liking of exactly 50 is enough; the last word is with the target's own check against the
  // actor.
  return rel != nullptr && rel->GetLTR()->GetLiking() >= 50.0f && t->CanMoveInWith(a);
}
TUKS_SOCIAL_TEST(TestAskToStayOver) {
  if (isAutonomous || a == nullptr || !AtHome(t)) return false;
  // AtHome(t) passed above, so this lot is not null.
  const AbstractLot* lot = HomeLot(t);
  // Refuses an actor who is already staying on this very lot; the staying status on its own could
  // belong to a visit elsewhere.
  if (a->IsAVisitorToLot(lot->GetLotID()) && a->GetRestrictedLotStatus() == kVisitorStaying)
    return false;
  return AgePairingHolds(a, t);
}
TUKS_SOCIAL_TEST(TestBFF) {
  Relationship* rel = Rel(a, t);
  return rel != nullptr && !RelFlag(rel, kFlagBestFriend);
}
TUKS_SOCIAL_TEST(TestBabyGender) {
  return t != nullptr && t->IsPregnant() && JobLevelIn(a, kCareerMedical) > 3;
}
TUKS_SOCIAL_TEST(TestBegForJobBack) {
  const Careers::CareerManager* own = Careers(a);
  if (own == nullptr || t == nullptr) return false;
  // The lost job and the boss must belong to the same slot: losing the part-time job does not let
  // the actor beg the boss of the full-time one.
  for (bool partTime : {false, true})
    if (own->IsUnemployed(partTime) && own->IsAudienceTheBossOfLostJob(t->GetGUID(), partTime))
      return true;
  return false;
}
TUKS_SOCIAL_TEST(TestBoastAboutBicycle) { return Never(); }
TUKS_SOCIAL_TEST(TestBoastAboutCar) {
  return AtHome(a) && HomeLot(a)->CountObjectsInCategory(kCategoryCar) > 0;
}
TUKS_SOCIAL_TEST(TestBoastAboutPool) { return AtHome(a) && HasPoolOnLot(HomeLot(a)); }
TUKS_SOCIAL_TEST(TestCampaignDonation) { return Never(); }
TUKS_SOCIAL_TEST(TestCharmingIntro) {
  RelationshipManager* relationships = GetRelationshipManager();
  return relationships != nullptr && a != nullptr && t != nullptr &&
         relationships->AreStrangers(a->GetGUID(), t->GetGUID()) &&
         SkillLevel(a, Skills::kCharisma) > 0;
}
TUKS_SOCIAL_TEST(TestComplainAboutAllThePeople) {
  const AbstractLot* lot = GetCurrentLot(a);
  Neighborhood* town = GetNeighborhood();
  // Five persons is the least that counts as a crowd, and they must also outnumber the household.
  // Five present in a household of five fails, six pass; four present in a household of two
  // already fail here.
  if (lot == nullptr || town == nullptr || lot->GetCurrentPopulation() < 5) return false;
  const Family* household = town->GetFamilyInHouse(lot->GetLogicalLotID());
  return household != nullptr && lot->GetCurrentPopulation() > household->CountMembers();
}
TUKS_SOCIAL_TEST(TestComplainAboutArt) { return Never(); }
// The null check is needed because HasMoodlet gives false for a missing person, which the negation
// would turn into a pass.
TUKS_SOCIAL_TEST(TestComplainAboutBeingALoser) {
  return a != nullptr && !HasMoodlet(a, kMoodletWinner);
}
TUKS_SOCIAL_TEST(TestComplainAboutBrokenBathtub) { return BrokenOnCurrentLot(a, kCategoryBathtub); }
TUKS_SOCIAL_TEST(TestComplainAboutBrokenToilet) { return BrokenOnCurrentLot(a, kCategoryToilet); }
TUKS_SOCIAL_TEST(TestComplainAboutChildren) { return a != nullptr && a->IsInSameRoomWithAChild(); }
TUKS_SOCIAL_TEST(TestComplainAboutDirtyBathtub) { return DirtyOnCurrentLot(a, kCategoryBathtub); }
TUKS_SOCIAL_TEST(TestComplainAboutDirtyDishes) {
  const AbstractLot* lot = GetCurrentLot(a);
  return lot != nullptr && !lot->IsPublic();
}
TUKS_SOCIAL_TEST(TestComplainAboutDirtyToilet) { return DirtyOnCurrentLot(a, kCategoryToilet); }
TUKS_SOCIAL_TEST(TestComplainAboutOutdoors) {
  const AbstractLot* lot = GetCurrentLot(a);
  return lot != nullptr &&
         (lot->GetLotKind() == kLotKindPark || lot->GetLotKind() == kLotKindBeach);
}
// The second half lets in a person who has just been fired and so may no longer be employed.
TUKS_SOCIAL_TEST(TestComplainAboutWork) { return Employed(a) || HasMoodlet(a, kMoodletFired); }
TUKS_SOCIAL_TEST(TestComplimentGarden) { return Never(); }
// The actor must stand on the target's home lot; where the target is does not matter.
TUKS_SOCIAL_TEST(TestComplimentHome) {
  const AbstractLot* home = HomeLot(t);
  return home != nullptr && GetCurrentLot(a) == home;
}
TUKS_SOCIAL_TEST(TestConfessCheating) { return IsPartnerOf(t, a); }
TUKS_SOCIAL_TEST(TestCooOverChildren) {
  // The qualifier is needed. The body of TestComplainAboutChildren already stands above in this
  // namespace, and a plain call would also find the forwarding function of the same name through
  // the type of the topic argument, which makes it ambiguous. TestFriendlyHug does the same, and
  // moving tests around can make it necessary elsewhere.
  return SocialTestsDetail::TestComplainAboutChildren(a, t, topic, isAutonomous);
}
TUKS_SOCIAL_TEST(TestCriticizeFamily) { return a != nullptr && t != nullptr && !Blood(a, t); }
// Two persons without a relationship may become enemies at once; otherwise the liking must be
// below zero and the flag still clear.
TUKS_SOCIAL_TEST(TestDeclareNemesis) {
  if (a == nullptr || t == nullptr) return false;
  Relationship* rel = Rel(a, t);
  return rel == nullptr || (!RelFlag(rel, kFlagBrokenUp) && rel->GetLTR()->GetLiking() < 0.0f);
}
// A child, or anyone younger, can send away other service persons but not the babysitter.
TUKS_SOCIAL_TEST(TestDismiss) {
  return ActiveService(t) && a != nullptr &&
         (a->GetAgeType() > Neighbor::kAgeChild || t->GetServiceNPCType() != kServiceBabysitter);
}
TUKS_SOCIAL_TEST(TestEnthuseAboutFishing) { return Never(); }
TUKS_SOCIAL_TEST(TestEnthuseAboutOutdoors) { return Outdoors(a); }
TUKS_SOCIAL_TEST(TestExpressCondolencesToVictim) { return TopicPersonIs(topic, t); }
TUKS_SOCIAL_TEST(TestExpressFearOfSwimming) {
  const AbstractLot* lot = GetCurrentLot(a);
  return lot != nullptr && (lot->GetLotKind() == kLotKindBeach || HasPoolOnLot(lot));
}
TUKS_SOCIAL_TEST(TestExpressNeedForExercise) { return HasTrait(a, kTraitAthletic); }
// Differs from TestExpressCondolencesToVictim in whom the topic names: there the target, here
// someone else. Both fail when it names nobody.
TUKS_SOCIAL_TEST(TestExpressSympathyForVictim) {
  const Neighbor* about = TopicPerson(topic);
  return about != nullptr && about != t;
}
TUKS_SOCIAL_TEST(TestFamilyHug) {
  return a != nullptr && t != nullptr && (Blood(a, t) || a->IsMarriedTo(t) || a->IsEngagedTo(t));
}
TUKS_SOCIAL_TEST(TestFight) {
  if (a == nullptr || t == nullptr) return false;
  const bool teens = a->IsTeen() && t->IsTeen();
  const bool grownUps = a->IsYoungAdultOrAbove() && t->IsYoungAdultOrAbove();
  if (!teens && !grownUps) return false;
  // A caught burglar is decided here and now, so friendship, liking and kinship are not asked. The
  // ages were checked before, so a child can't fight even a burglar.
  if (IsBurglarOfActorInState(a, t, kBurglarCaught))
    return HasTrait(a, kTraitBrave) || HasMoodlet(a, kMoodletPumped);
  return AngryEnoughToHit(a, t, -20.0f);
}
TUKS_SOCIAL_TEST(TestFire) { return Never(); }
TUKS_SOCIAL_TEST(TestFirstKiss) {
  Relationship* rel = Rel(a, t);
  return rel != nullptr && !RelFlag(rel, kFlagKissed) && TestKissBase(a, t, topic, isAutonomous);
}
TUKS_SOCIAL_TEST(TestFriendlyHug) {
  return !SocialTestsDetail::TestFamilyHug(a, t, topic, isAutonomous);
}
TUKS_SOCIAL_TEST(TestGetMarried) { return a != nullptr && a->CanGetMarriedWith(t, true); }
TUKS_SOCIAL_TEST(TestGossipAboutOther) { return TopicPersonIsNeither(topic, a, t); }
TUKS_SOCIAL_TEST(TestHasBeenFired) { return HasMoodlet(a, kMoodletFired); }
TUKS_SOCIAL_TEST(TestHavePrivateWedding) {
  constexpr int kWeddingParty = 2;
  if (a == nullptr || !IsPartnerOf(t, a)) return false;
  const PartyManager* parties = PartyManager::GetInstance();
  if (parties->IsTukHostOfAParty(a, kWeddingParty) || parties->IsTukHostOfAParty(t, kWeddingParty))
    return false;
  return a->CanGetMarriedWith(t, false);
}
TUKS_SOCIAL_TEST(TestINamedAStarAfterYou) { return Never(); }
TUKS_SOCIAL_TEST(TestInterview) { return Never(); }
TUKS_SOCIAL_TEST(TestInviteEveryoneIn) {
  return ForTargetAndAnotherOnLot(a, t, topic, &TestInviteIn);
}
TUKS_SOCIAL_TEST(TestInviteIn) {
  return t != nullptr && t->IsVisitingAtTargetHome(a) &&
         t->GetRestrictedLotStatus() == kVisitorOutside;
}
// Covers a person who stands on the actor's home lot without living there or being a guest yet.
// Relatives pass at any age; others must both be children or younger, or both be older. A child
// actor with an unrelated teen fails.
TUKS_SOCIAL_TEST(TestInviteOver) {
  if (a == nullptr || t == nullptr || ActiveService(t)) return false;
  const AbstractLot* home = HomeLot(a);
  if (home == nullptr || GetCurrentLot(t) != home) return false;
  if (SameHome(a, t) || t->IsVisitingAtTargetHome(a)) return false;
  if (Blood(a, t)) return true;
  return a->IsChildOrBelow() == t->IsChildOrBelow();
}
// A flirt needs no earlier kiss and also meets the autonomous condition of TestKissBase, so for a
// flirt this always passes.
TUKS_SOCIAL_TEST(TestKiss) {
  return (HasTrait(a, kTraitFlirt) || RelFlag(Rel(a, t), kFlagKissed)) &&
         TestKissBase(a, t, topic, isAutonomous);
}
TUKS_SOCIAL_TEST(TestKissOnCheek) { return TestKiss2(a, t, topic, isAutonomous); }
TUKS_SOCIAL_TEST(TestLectureTeen) { return SameHome(a, t); }
// Passes for a third person in the actor's room and, like the test it calls, writes that person
// into the topic.
TUKS_SOCIAL_TEST(TestMakeFunOf) { return TestTalkAboutTukInRoom(a, t, topic, isAutonomous); }
TUKS_SOCIAL_TEST(TestMakeOut) { return TestKiss2(a, t, topic, isAutonomous); }
TUKS_SOCIAL_TEST(TestMedicalAdvice) {
  return t != nullptr && t->IsPregnant() && JobLevelIn(a, kCareerMedical) > 2;
}
TUKS_SOCIAL_TEST(TestMoochFood) { return Never(); }
TUKS_SOCIAL_TEST(TestMoochMoney) { return Never(); }
TUKS_SOCIAL_TEST(TestOrganizeWeddingParty) { return Never(); }
TUKS_SOCIAL_TEST(TestPlayCatch) { return Never(); }
TUKS_SOCIAL_TEST(TestPlayTag) { return a != nullptr && a->GetAgeType() < Neighbor::kAgeTeen; }
TUKS_SOCIAL_TEST(TestPracticeYourSkills) {
  const Skills::SkillManager* skills = t != nullptr ? t->GetSkillManager() : nullptr;
  return skills != nullptr && skills->GetNumberOfSkillsPocessed() > 0 &&
         IsActorInSameHouseholdOrHasLikingWithaudience(a, t);
}
TUKS_SOCIAL_TEST(TestProposeGoingSteady) {
  return a != nullptr && t != nullptr && !HasPartner(a) && !HasPartner(t);
}
TUKS_SOCIAL_TEST(TestProposeMarriage) {
  if (isAutonomous) return false;
  Relationship* rel = Rel(a, t);
  if (rel == nullptr) return false;
  // The flirt trait waives the liking of 80, but not the need for a relationship checked above.
  if (!HasTrait(a, kTraitFlirt) && rel->GetLTR()->GetLiking() < 80.0f) return false;
  return !RelFlag(rel, kFlagEngaged) && a->CanGetEngagedWith(t);
}
TUKS_SOCIAL_TEST(TestProposeToMoveInWith) { return Never(); }
TUKS_SOCIAL_TEST(TestProposeTruce) { return RelFlag(Rel(a, t), kFlagBrokenUp); }
TUKS_SOCIAL_TEST(TestQuitJob) { return Employed(a) && IsBossOf(t, a); }
TUKS_SOCIAL_TEST(TestRequestCleanUp) { return Never(); }
TUKS_SOCIAL_TEST(TestRequestDoYourHomework) { return Never(); }
TUKS_SOCIAL_TEST(TestRequestGoToBed) { return Never(); }
TUKS_SOCIAL_TEST(TestRequestGoToSchool) { return Never(); }
TUKS_SOCIAL_TEST(TestRequestOpportunity) { return a != nullptr && t != nullptr && !SameHome(a, t); }
TUKS_SOCIAL_TEST(TestRequestTakeOutTheTrash) { return Never(); }
TUKS_SOCIAL_TEST(TestSalute) { return Never(); }
TUKS_SOCIAL_TEST(TestSetBurglarFree) { return IsBurglarOfActorInState(a, t, kBurglarHeld); }
TUKS_SOCIAL_TEST(TestShoo) { return t != nullptr && !ActiveService(t); }
TUKS_SOCIAL_TEST(TestSignAutograph) { return Never(); }
TUKS_SOCIAL_TEST(TestSlap) {
  if (a == nullptr || t == nullptr) return false;
  return AngryEnoughToHit(a, t, -10.0f);
}
TUKS_SOCIAL_TEST(TestSmoothRecovery) {
  Relationship* rel = Rel(a, t);
  return rel != nullptr && !rel->GetPrevRelationRef().GetWasPositive();
}
TUKS_SOCIAL_TEST(TestSpeakAboutOther) { return TopicPersonIsNeither(topic, a, t); }
TUKS_SOCIAL_TEST(TestTalkAboutCelestialObject) { return Never(); }
TUKS_SOCIAL_TEST(TestTalkAboutFamily) { return a != nullptr && t != nullptr && !SameHome(a, t); }
TUKS_SOCIAL_TEST(TestTalkAboutNewJob) { return Employed(a); }
TUKS_SOCIAL_TEST(TestTalkAboutOutdoors) { return Outdoors(a); }
TUKS_SOCIAL_TEST(TestTalkAboutTukInRoom) { return FindTukInRoom(a, t, topic); }
TUKS_SOCIAL_TEST(TestTargetHasWork) {
  InformationLearnedAboutTuk* known = Knows(Rel(a, t), t);
  return known != nullptr && known->IsCareerKnown() && Employed(a);
}
TUKS_SOCIAL_TEST(TestTeenInsult) {
  return a != nullptr && t != nullptr && a->IsTeen() && t->IsTeen();
}
TUKS_SOCIAL_TEST(TestThankForCleaning) { return AtHome(a); }
TUKS_SOCIAL_TEST(TestThankForCooking) { return TopicPersonIs(topic, t); }
TUKS_SOCIAL_TEST(TestThankForPromotion) { return TopicPersonIs(topic, t) && Employed(a); }
TUKS_SOCIAL_TEST(TestThankForTutoring) { return TopicPersonIs(topic, t); }
TUKS_SOCIAL_TEST(TestTrainTuk) { return Never(); }
// Adds a shared home and one man and one woman to what TestWooHoo asks, which is a bed the actor's
// social manager can find.
TUKS_SOCIAL_TEST(TestTryForBaby) {
  if (a == nullptr || t == nullptr || a->IsMale() == t->IsMale() || !SameHome(a, t)) return false;
  SocialManager* social = a->GetSocialManager();
  return social != nullptr && social->FindABedForWooHoo() != 0;
}
// The age limits overlap at teen, so one teen can tutor another. The skill must be at least 5.
TUKS_SOCIAL_TEST(TestTutorTuk) {
  return a != nullptr && t != nullptr && a->IsTeenOrAbove() && t->IsTeenOrBelow() &&
         InCareer(t, kCareerSchool) && SkillLevel(a, Skills::kLogic) > 4;
}
TUKS_SOCIAL_TEST(TestWatchThis) {
  const SocialManager* social = a != nullptr ? a->GetSocialManager() : nullptr;
  if (social == nullptr) return false;
  const int64_t since =
      int64_t(GameTime::Now().GetSecondsSinceEpoch()) - social->GetDaredevilWatchThisTime();
  // The hours are whole numbers and the comparison is strict: 24 hours and 59 minutes count as 24
  // and fail, so the wait is really 25 hours.
  return since / GameTime::SecondsInAnHour > kHoursBetweenWatchThis;
}
TUKS_SOCIAL_TEST(TestWhineAboutBrokenComputer) { return BrokenOnCurrentLot(a, kCategoryComputer); }
TUKS_SOCIAL_TEST(TestWhineAboutBrokenTV) { return BrokenOnCurrentLot(a, kCategoryTV); }
TUKS_SOCIAL_TEST(TestWoo) { return t != nullptr && !HasMoodlet(t, kMoodletAwesomeParty); }
TUKS_SOCIAL_TEST(TestWooHoo) {
  SocialManager* social = a != nullptr ? a->GetSocialManager() : nullptr;
  return social != nullptr && social->FindABedForWooHoo() != 0;
}
TUKS_SOCIAL_TEST(TestWorryAboutGrades) { return TopicPersonIs(topic, t); }
TUKS_SOCIAL_TEST(TestWorryAboutRelationship) { return IsPartnerOf(t, a); }
// A hot-headed actor may yell at anyone, friends included. Others need a liking below zero or no
// relationship at all; a liking of exactly 0 fails.
TUKS_SOCIAL_TEST(TestYellAt) {
  if (HasTrait(a, kTraitHotHeaded)) return true;
  Relationship* rel = Rel(a, t);
  return rel == nullptr || rel->GetLTR()->GetLiking() < 0.0f;
}

#undef TUKS_SOCIAL_TEST

SocialTests::SocialTests() { Initialize(); }

void SocialTests::Initialize() {
// The list macro calls this for each name, so the function's own name, as text, becomes the key.
// Renaming a test cuts it off from data that still uses the old name, and the lookup then lets
// those actions pass.
#define TUKS_REGISTER_SOCIAL_TEST(name) Register(#name, &name);
  TUKS_SOCIAL_TESTS(TUKS_REGISTER_SOCIAL_TEST)
#undef TUKS_REGISTER_SOCIAL_TEST
}

// The map holds checksums, not names, so registering a name again replaces its test, and two names
// with the same checksum would share one entry. A null or empty name is ignored.
void SocialTests::Register(const char* name, Test test) {
  if (name != nullptr && name[0] != '\0') m_tests[EChecksum::Compute(name)] = std::move(test);
}

// Tells an unknown name from a test that passed, which SpecificActionTest can't, as it returns
// true for both.
bool SocialTests::IsRegistered(const char* name) const {
  return name != nullptr && name[0] != '\0' && m_tests.count(EChecksum::Compute(name)) != 0;
}

bool SocialTests::SpecificActionTest(const char* testName, Neighbor* actor, Neighbor* target,
                                     const std::shared_ptr<ActiveTopic>& topic,
                                     bool isAutonomous) const {
  // An action that names no test has no extra condition, so it passes.
  if (testName == nullptr || testName[0] == '\0') return true;
  const auto found = m_tests.find(EChecksum::Compute(testName));
  // An unregistered name passes too, as does an entry that holds no function, which must not be
  // called.
  if (found == m_tests.end() || !found->second) return true;
  return found->second(actor, target, topic, isAutonomous);
}

bool SocialTests::SpecificActionTest(int action, Neighbor* actor, Neighbor* target, int topic,
                                     bool isAutonomous) const {
  const SocialManagerData* data = GetSocialManagerData();
  const SocialActionData* row =
      data != nullptr ? data->GetActionQuickData().GetSocialAction(action) : nullptr;
  // An unknown action, or no social data at all, fails, unlike an action whose row merely has no
  // test name.
  if (row == nullptr) return false;
  const char* name = row->testName.get();
  if (name == nullptr || name[0] == '\0') return true;
  std::shared_ptr<ActiveTopic> about;
  // An invalid topic number leaves the pointer null, so tests that need the topic's person fail,
  // while the search for a person in the room still works. The topic made here is not handed back,
  // so a person such a test writes into it does not reach the caller.
  if (ActiveTopics::IsValidTopic(topic))
    about = std::make_shared<ActiveTopic>(topic, 0, actor != nullptr ? actor->GetGUID() : 0);
  return SpecificActionTest(name, actor, target, about, isAutonomous);
}

}  // namespace Simulation::Socializing
