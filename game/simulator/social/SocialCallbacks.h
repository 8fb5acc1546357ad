// The named callbacks that a social rule's outcome row runs before and after its social action:
// each name maps, by its plain CRC-32 (case-sensitive), to a function of the actor, the target and
// the conversation's topic (may be empty). They carry what the tables cannot say: break-ups,
// marriages, fights, visitors leaving or staying, moving in, careers, opportunities, learning about
// the other person, notices, music stings, events and wishes. A game singleton
// (GetSocialCallbacks). An empty or unregistered name does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class BString2;
class Neighbor;

namespace Simulation::Socializing {

class ActiveTopic;

class SocialCallbacks {
 public:
  using Callback =
      std::function<void(Neighbor* actor, Neighbor* target, const std::shared_ptr<ActiveTopic>&)>;

  // Registers the game's callbacks.
  SocialCallbacks();
  SocialCallbacks(const SocialCallbacks&) = delete;
  SocialCallbacks& operator=(const SocialCallbacks&) = delete;

  // Registers (or replaces) the callback of the name.
  void Register(const char* name, Callback callback);
  bool IsRegistered(const char* name) const;
  size_t GetCount() const { return m_callbacks.size(); }
  // Runs the named callback with a copy of the topic reference; false when the name is empty or
  // not registered (nothing runs).
  bool ActionCallback(const char* name, Neighbor* actor, Neighbor* target,
                      const std::shared_ptr<ActiveTopic>& topic) const;

 private:
  void Initialize();
  std::unordered_map<uint32_t, Callback> m_callbacks;
};

// The notices the social callbacks show through the notice tree.
enum SocialTNSIndices : int16_t {
  kTNSAskAboutDayNegative = 16,
  kTNSStayOverAccepted = 17,
  kTNSStayOverRejected = 18,
  kTNSLearnedRecipe = 19,
  kTNSBreakUpRequestSucceeded = 20,
  kTNSBreakUpRequestFailed = 21,
  kTNSAskToStayOverAccepted = 22,
  kTNSAskToStayOverRejected = 23,
  kTNSLostBestFriend = 24,
  kTNSBabyIsBoy = 25,
  kTNSBabyIsGirl = 26,
  kTNSInvitedOverNeutral = 27,
  kTNSProposalRejected = 28,
  kTNSMovedIn = 58,
  kTNSMovedInWithChildren = 59,
};

// The tree that shows a social notice.
constexpr const char* gkSocialTNSTree = "TNS Social Action";
constexpr const char* gkCareerJoinTree = "Career - Join";
constexpr const char* gkCareerQuitTree = "Career - Quit";
constexpr const char* gkOrganizeWeddingPartyTree = "Function - Organize Wedding Party";

// Shared by several callbacks (and, for MakeVisitorGoHome, by other parts of the game).
// Runs the notice tree on the object of the GUID with the index and three values.
void DisplayTNS(int personGuid, SocialTNSIndices index, short a, short b, short c);
// The visitor loses its lot restriction, wants to go (motives) and, unless it is the selected
// person, queues going home.
void MakeVisitorGoHome(Neighbor* person);
// The person (and its unmarried children of the same household) take the last name.
void ChangeLastName(Neighbor* person, const BString2& name);
void RemoveRomanceMoodletsOnBreakUp(Neighbor* person);
void BreakUpDescriptions(Neighbor* x, Neighbor* y);
// Takes the best-friend mark from the first of x's relationships that carries it, unless that one
// is with the new best friend.
void FindAndRemoveBFF(Neighbor* x, Neighbor* newBff);
void FinishOpportunityInteractionCommon(Neighbor* actor, Neighbor* target,
                                        const std::shared_ptr<ActiveTopic>& topic, int eventId);
void AddParentsMoodletsForWedding(Neighbor* parent, Neighbor* child);
// The actor's chance to win a fight against the target (before the draw); the trait that decides
// a fight outright is left to DecideWinnerOfFight.
float GetChanceToWinFight(const Neighbor* actor, const Neighbor* target);

// The registered callbacks, each under its own name.
#define TUKS_SOCIAL_CALLBACKS(X)                                                                 \
  X(AddAwesomeParty) X(AddHeartBroken) X(AddMassageDestress) X(AddRejectedByEx)                 \
  X(AddRejectedProposal) X(AfterBoreToDeath) X(AfterConsoled) X(AfterDeclareNemesis)            \
  X(AfterFight) X(AfterMoochFood) X(AfterMoochLargeMoney) X(AfterMoochSmallMoney)               \
  X(AfterPlayCatch) X(AfterPlayTag) X(AfterSignAutograph) X(AfterSlap) X(AllowedIn)             \
  X(BeInspirational) X(BeforeBoreToDeath) X(BeforeFirstKiss) X(BeforePlayTag)                   \
  X(BeforeSignAutograph) X(BeforeTutoredTukInSkill) X(BeggedForJobBack) X(BeginMarriage)        \
  X(BeginPropose) X(BreakUp) X(BreakUpRequestFailed) X(BreakUpRequestSucceded)                  \
  X(CampaignDonation) X(CharmingIntroduction) X(Chatted) X(DaredevilWatchThis)                  \
  X(DecideWinnerOfFight) X(DetermineGenderOfBaby) X(EveryoneGoHome)                             \
  X(FinishDeliverOpportunity) X(FinishGenericOpportunity) X(FinishRequestOpportunity)           \
  X(GetToKnow) X(Goodbye) X(InviteEveryoneIn) X(InviteIn) X(JobPromotion) X(LearnCareer)        \
  X(LearnRecipe) X(LearnTargetOccupation) X(LearnTargetPartner) X(OnAnnouncePregnancy)          \
  X(OnApologize) X(OnAskAboutDay) X(OnAskAboutWork) X(OnAskForFoodAccepted)                     \
  X(OnAskNPCToStayOverAccepted) X(OnAskNPCToStayOverRejected) X(OnAskToMoveInAccepted)          \
  X(OnAskToStayOverAccepted) X(OnAskToStayOverRejected) X(OnAskedToHangOut) X(OnBFFAccepted)    \
  X(OnCleanUpAccepted) X(OnComplimented) X(OnDoYourHomeworkAccepted)                            \
  X(OnExpressSympathyForVictim) X(OnFire) X(OnGettingMarried) X(OnGettingMarriedAccepted)       \
  X(OnGoToBedAccepted) X(OnGoToSchoolAccepted) X(OnGossip) X(OnGossipAboutOther)                \
  X(OnGotMassage) X(OnInterviewAccepted) X(OnInvitedOver) X(OnInvitedOverNeutral) X(OnKiss)     \
  X(OnMarriageProposalAccepted) X(OnMarried) X(OnMoveInWith) X(OnPracticeYourSkillsAccepted)    \
  X(OnQuestionAccepted) X(OnRequestFeelTummyAccepted) X(OnServiceWorkerDismissed)               \
  X(OnSetBurglarFree) X(OnTakeOutTheTrashAccepted) X(OnTalkAboutCelestialObject)                \
  X(OnTeenInsulted) X(OnTeenLectured) X(OnTraitIncompatibility) X(OnTrainingAccepted)           \
  X(OnTryForBaby) X(OnTutorTuk) X(OnTutoredTukInSkill) X(OnWooHoo) X(OrganizeWeddingParty)      \
  X(PayRise) X(PregnancyMedicalAdvice) X(QuitsWork) X(RemoveStolenObjects) X(RemoveStressBuff)  \
  X(Shoo) X(SmoothRecovery) X(TargetAskedToLeave) X(TargetGoHome) X(TargetLearnsUnfaithfulness)

#define TUKS_DECLARE_SOCIAL_CALLBACK(name) \
  void name(Neighbor* actor, Neighbor* target, const std::shared_ptr<ActiveTopic>& topic);
TUKS_SOCIAL_CALLBACKS(TUKS_DECLARE_SOCIAL_CALLBACK)
#undef TUKS_DECLARE_SOCIAL_CALLBACK

}  // namespace Simulation::Socializing

// The game's social callbacks (Globs); null outside a game.
Simulation::Socializing::SocialCallbacks* GetSocialCallbacks();
