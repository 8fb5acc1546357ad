// The named tests that social data refers to (a rule's condition, an action's availability): each
// name maps, by its plain CRC-32 (case-sensitive), to a test of the actor, the target, the
// conversation's topic (may be empty) and whether autonomy (not the player) picked the action. A
// game singleton (GetSocialTests). An empty or unregistered name passes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class AbstractLot;
class Neighbor;

namespace Simulation::Socializing {

class ActiveTopic;

class SocialTests {
 public:
  using Test = std::function<bool(Neighbor* actor, Neighbor* target,
                                  const std::shared_ptr<ActiveTopic>& topic, bool isAutonomous)>;

  // Registers the game's tests.
  SocialTests();
  SocialTests(const SocialTests&) = delete;
  SocialTests& operator=(const SocialTests&) = delete;

  void Register(const char* name, Test test);
  bool IsRegistered(const char* name) const;
  size_t GetCount() const { return m_tests.size(); }
  // Whether the named test passes for the actor and the target (with the conversation's topic).
  bool SpecificActionTest(const char* testName, Neighbor* actor, Neighbor* target,
                          const std::shared_ptr<ActiveTopic>& topic, bool isAutonomous) const;
  // The test the action's row names, for the owner and the target, with the topic the action is
  // offered for (0 for none); false for an action without a row.
  bool SpecificActionTest(int action, Neighbor* actor, Neighbor* target, int topic,
                          bool isAutonomous) const;

 private:
  void Initialize();
  std::unordered_map<uint32_t, Test> m_tests;
};

// Shared by several tests.
// The lot where the person's object is; null without a record or an object.
AbstractLot* GetCurrentLot(const Neighbor* person);
// Not autonomous; otherwise the target is the actor's partner or the actor is a flirt or a hopeless
// romantic.
bool TestKissBase(Neighbor* actor, Neighbor* target, const std::shared_ptr<ActiveTopic>& topic,
                  bool isAutonomous);
// The pair has kissed (flag 0x2000), and TestKissBase.
bool TestKiss2(Neighbor* actor, Neighbor* target, const std::shared_ptr<ActiveTopic>& topic,
               bool isAutonomous);
// Same home, blood relatives, or a liking above the family-oriented minimum (60).
bool IsActorInSameHouseholdOrHasLikingWithaudience(Neighbor* actor, Neighbor* target);
constexpr float gkMinimumLikingForFamilyOrientedSocials = 60.0f;

// The registered tests, each under its own name.
#define TUKS_SOCIAL_TESTS(X)                                                                     \
  X(FamilyOrientedTukWithFamilyMember) X(HasWorriesToShare) X(IsPartnerOfActor)                 \
  X(IsTargetPartnerOfActor) X(IsTargetSelectableWithPartnerAndNotRomanticInterestOfActor)       \
  X(IsWeddingCongratulationsAvailable) X(MilitarySaluteImpressedCheck) X(MoochLargeMoneyCheck)   \
  X(MoochSmallMoneyCheck) X(RandomFiftyPercentChance) X(RequestAccepted)                        \
  X(ShouldReceivePromotion) X(ShouldReceiveRaise) X(TargetHasBFF) X(TargetHasBusinessCareer)    \
  X(TargetHasCriminalCareer) X(TargetHasCulinaryCareer) X(TargetHasJournalismCareer)            \
  X(TargetHasLawEnforcementCareer) X(TargetHasMedicalCareer) X(TargetHasMilitaryCareer)         \
  X(TargetHasMusicalCareer) X(TargetHasPoliticalCareer) X(TargetHasScienceCareer)               \
  X(TargetHatesTopic) X(TargetIsUnemployed) X(TestAccuseOfCheating)                             \
  X(TestActorAndTargetHasWork) X(TestActorHasWork) X(TestActorOrTargetIsChild)                  \
  X(TestAnnounceEngagement) X(TestAnnouncePromotion) X(TestApologize)                           \
  X(TestAskAboutMissingWork) X(TestAskAboutOccupation) X(TestAskAboutPartner)                   \
  X(TestAskAboutRecentAction) X(TestAskEveryoneToLeave) X(TestAskForFood)                       \
  X(TestAskForPromotion) X(TestAskForRaise) X(TestAskForRecipe) X(TestAskNPCToStayOver)         \
  X(TestAskToBreakUpWith) X(TestAskToGoInside) X(TestAskToHangOut) X(TestAskToLeave)            \
  X(TestAskToMoveIn) X(TestAskToStayOver) X(TestBFF) X(TestBabyGender) X(TestBegForJobBack)     \
  X(TestBoastAboutBicycle) X(TestBoastAboutCar) X(TestBoastAboutPool) X(TestCampaignDonation)   \
  X(TestCharmingIntro) X(TestComplainAboutAllThePeople) X(TestComplainAboutArt)                 \
  X(TestComplainAboutBeingALoser) X(TestComplainAboutBrokenBathtub)                             \
  X(TestComplainAboutBrokenToilet) X(TestComplainAboutChildren)                                 \
  X(TestComplainAboutDirtyBathtub) X(TestComplainAboutDirtyDishes)                              \
  X(TestComplainAboutDirtyToilet) X(TestComplainAboutOutdoors) X(TestComplainAboutWork)         \
  X(TestComplimentGarden) X(TestComplimentHome) X(TestConfessCheating) X(TestCooOverChildren)   \
  X(TestCriticizeFamily) X(TestDeclareNemesis) X(TestDismiss) X(TestEnthuseAboutFishing)        \
  X(TestEnthuseAboutOutdoors) X(TestExpressCondolencesToVictim) X(TestExpressFearOfSwimming)    \
  X(TestExpressNeedForExercise) X(TestExpressSympathyForVictim) X(TestFamilyHug) X(TestFight)   \
  X(TestFire) X(TestFirstKiss) X(TestFriendlyHug) X(TestGetMarried) X(TestGossipAboutOther)     \
  X(TestHasBeenFired) X(TestHavePrivateWedding) X(TestINamedAStarAfterYou) X(TestInterview)     \
  X(TestInviteEveryoneIn) X(TestInviteIn) X(TestInviteOver) X(TestKiss) X(TestKissOnCheek)      \
  X(TestLectureTeen) X(TestMakeFunOf) X(TestMakeOut) X(TestMedicalAdvice) X(TestMoochFood)      \
  X(TestMoochMoney) X(TestOrganizeWeddingParty) X(TestPlayCatch) X(TestPlayTag)                 \
  X(TestPracticeYourSkills) X(TestProposeGoingSteady) X(TestProposeMarriage)                    \
  X(TestProposeToMoveInWith) X(TestProposeTruce) X(TestQuitJob) X(TestRequestCleanUp)           \
  X(TestRequestDoYourHomework) X(TestRequestGoToBed) X(TestRequestGoToSchool)                   \
  X(TestRequestOpportunity) X(TestRequestTakeOutTheTrash) X(TestSalute) X(TestSetBurglarFree)   \
  X(TestShoo) X(TestSignAutograph) X(TestSlap) X(TestSmoothRecovery) X(TestSpeakAboutOther)     \
  X(TestTalkAboutCelestialObject) X(TestTalkAboutFamily) X(TestTalkAboutNewJob)                 \
  X(TestTalkAboutOutdoors) X(TestTalkAboutTukInRoom) X(TestTargetHasWork) X(TestTeenInsult)     \
  X(TestThankForCleaning) X(TestThankForCooking) X(TestThankForPromotion)                       \
  X(TestThankForTutoring) X(TestTrainTuk) X(TestTryForBaby) X(TestTutorTuk) X(TestWatchThis)    \
  X(TestWhineAboutBrokenComputer) X(TestWhineAboutBrokenTV) X(TestWoo) X(TestWooHoo)            \
  X(TestWorryAboutGrades) X(TestWorryAboutRelationship) X(TestYellAt)

#define TUKS_DECLARE_SOCIAL_TEST(name)                                                  \
  bool name(Neighbor* actor, Neighbor* target, const std::shared_ptr<ActiveTopic>& topic, \
            bool isAutonomous);
TUKS_SOCIAL_TESTS(TUKS_DECLARE_SOCIAL_TEST)
#undef TUKS_DECLARE_SOCIAL_TEST

}  // namespace Simulation::Socializing

// The game's social tests (Globs); null outside a game.
Simulation::Socializing::SocialTests* GetSocialTests();
