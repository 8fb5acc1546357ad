/*
 * Carries out what a social action does to its actor and target: relationship flags and liking,
 * moodlets, motives, topics, wishes, lot restrictions and on-screen messages. SocialCallbacks
 * keeps the functions in a map keyed by the checksum of their name; the constructor fills it, and
 * ActionCallback looks a name up and runs what it finds with actor, target and topic. Each
 * callback is a public function that forwards to a body in the inner namespace, where small
 * null-tolerant helpers reach the managers of a person. The callbacks keep no state of their own,
 * so results pass between them through those managers, as the fight result does from
 * DecideWinnerOfFight to AfterFight.
 */
#include "game/simulator/social/SocialCallbacks.h"

#include <algorithm>

#include "base/EChecksum.h"
#include "engine/ngc/EAudio.h"
#include "game/level/lots/AbstractLot.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/SharedOptionsManager.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/MoodletSocialKinds.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/ActiveTopics.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialTests.h"

namespace Simulation::Socializing {

// The file's own names (the registered callbacks' bodies live here too, so that they find them).
namespace SocialCallbacksDetail {

using TopicRef = const std::shared_ptr<ActiveTopic>&;
using Moodlets::MoodletNames;
using Moodlets::Origin;

// Motives.
constexpr uint32_t kMotiveEnergy = 0x01000000;
constexpr uint32_t kMotiveStayOnLot = 0x01000009;
constexpr uint32_t kMotiveGoHome = 0x0100000F;
// Traits.
constexpr uint32_t kTraitAthletic = 0x11000009;
constexpr uint32_t kTraitBrave = 0x11000007;
constexpr uint32_t kTraitCharismatic = 0x11000004;
constexpr uint32_t kTraitFightDecider = 0x1100001E;
constexpr uint32_t kTraitGoodKisser = 0x11000012;
constexpr uint32_t kTraitHotHeaded = 0x11000022;
constexpr uint32_t kTraitInsecure = 0x11000006;
constexpr uint32_t kTraitNemesisFainter = 0x1100002E;
// Moodlets.
constexpr int kMoodletAwesomeParty = 8;
constexpr int kMoodletBetrayed = 17;
constexpr int kMoodletKissed = 84;
constexpr int kMoodletHeartBroken = 88;
constexpr int kMoodletLoser = 92;
constexpr int kMoodletJustMarried = 107;
constexpr int kMoodletPreWedding = 117;
constexpr int kMoodletMourning = 122;
constexpr int kMoodletNewlyEngaged = 129;
constexpr int kMoodletPumped = 133;
constexpr int kMoodletRejectedByEx = 147;
constexpr int kMoodletRejectedProposal = 149;
constexpr int kMoodletWinner = 204;
constexpr int kMoodletFamilyShame = 206;
constexpr int kMoodletLectured = 25;
// The value RemoveStressBuff compares with to see that no moodlet was picked.
constexpr int kMoodletNone = 208;
// Relationship flags.
constexpr uint32_t kFlagEngaged = 0x8;
constexpr uint32_t kFlagMarried = 0x10;
constexpr uint32_t kFlagBrokeUp = 0x20;
constexpr uint32_t kFlagDivorced = 0x40;
constexpr uint32_t kFlagGoingSteady = 0x100;
constexpr uint32_t kFlagEnemies = 0x800;
constexpr uint32_t kFlagBestFriend = 0x8000;
// Persons.
constexpr int kServiceBurglar = 6;
constexpr int kServicePolice = 7;
constexpr int kPersonDataBurglarLot = 47;
constexpr int kPersonDataAssignedLot = 95;
constexpr int kPersonDataBabyGender = 97;
constexpr int kBurglarStateAttribute = 35;
// This status and the next are handed to RestrictToLot by way of StayOnHostLot.
constexpr short kVisitorInside = 3;
constexpr short kVisitorStaying = 4;
constexpr int kInsultingCommodity = 4;
// Compared with a squared length, which saves the square root; it stands for a distance of about
// 2.83.
constexpr float kNearbySquaredDistance = 8.0f;

// Gives null for a missing person, for a missing manager and for a person paired with itself.
// Callers therefore test the result even when they pass true for create, and a non-null result
// proves that both persons exist.
Relationship* Rel(Neighbor* a, Neighbor* b, bool create) {
  RelationshipManager* relationships = GetRelationshipManager();
  return relationships != nullptr && a != nullptr && b != nullptr && a != b
             ? relationships->GetRelationship(a, b, create)
             : nullptr;
}
cXPerson* Live(const Neighbor* p) { return p != nullptr ? p->GetLivePerson() : nullptr; }
bool IsSelected(const Neighbor* p) {
  const cXPerson* live = Live(p);
  return live != nullptr && live->IsSelected();
}
bool IsSelectable(const Neighbor* p) {
  const cXPerson* live = Live(p);
  return live != nullptr && live->IsSelectableByPlayer();
}
// Objects are given to trees by this number; 0 stands for a person without an object.
short ObjectID(const Neighbor* p) {
  const cXObject* object = p != nullptr ? p->GetPersonObject() : nullptr;
  return object != nullptr ? object->GetObjectID() : 0;
}
short RecordID(const Neighbor* p) { return p != nullptr ? p->GetID() : 0; }
// GUID 0 means nobody and is not looked up, so a person without a partner gives null in PartnerOf.
Neighbor* FindPerson(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr && guid != 0 ? town->FindNeighborByGUID(guid) : nullptr;
}
Neighbor* PartnerOf(const Neighbor* p) {
  return p != nullptr ? FindPerson(p->GetPartnerGUID()) : nullptr;
}
Moodlets::MoodletManager* MoodletsOf(const Neighbor* p) {
  return p != nullptr ? p->GetMoodletManager() : nullptr;
}
// A person without a moodlet manager is passed over silently, which lets callbacks hand in an
// actor or target they have not tested.
void AddMoodlet(const Neighbor* p, int moodlet, int origin) {
  if (Moodlets::MoodletManager* m = MoodletsOf(p))
    m->AddElement(MoodletNames(moodlet), Origin(origin));
}
void RemoveMoodlet(const Neighbor* p, int moodlet) {
  if (Moodlets::MoodletManager* m = MoodletsOf(p)) m->RemoveElement(MoodletNames(moodlet));
}
bool HasMoodlet(const Neighbor* p, int moodlet) {
  const Moodlets::MoodletManager* m = MoodletsOf(p);
  return m != nullptr && m->HasElement(MoodletNames(moodlet));
}
bool HasTrait(const Neighbor* p, uint32_t trait) { return p != nullptr && p->HasTrait(trait); }
// Tells the wishes of p that something happened with the other person, who is named by record ID.
// Nothing is sent when either is missing, so callers need no tests of their own.
void Wish(Neighbor* p, uint32_t wish, const Neighbor* other) {
  WishesManager* wishes = p != nullptr ? p->GetWishesManager() : nullptr;
  if (wishes != nullptr && other != nullptr) wishes->Notify(wish, other->GetID());
}
void RaiseEvent(int event, int32_t parameter, cXObject* object) {
  if (Events::EventManager* bus = GetEventManager())
    bus->Notify(event, static_cast<unsigned int>(parameter), object);
}
// Motives are reached through the live person; for someone who has none the call has no effect.
void SetMotive(const Neighbor* p, uint32_t motive, float value) {
  cXPerson* live = Live(p);
  CommodityManager* motives = live != nullptr ? live->GetCommodityManager() : nullptr;
  if (motives != nullptr) motives->SetCommodity(CommodityKind(motive), value);
}
AbstractLot* HomeLot(const Neighbor* p) {
  const cXPerson* live = Live(p);
  return live != nullptr ? live->GetHomeLot() : nullptr;
}
void AddTopic(Neighbor* p, uint16_t topic, Neighbor* subject, Neighbor* holder) {
  if (SocialManager* social = p != nullptr ? p->GetSocialManager() : nullptr)
    social->AddTopic(topic, subject, holder);
}
// Knowledge about the target is kept in the relationship of the two, so this asks for that
// relationship to be created. The result is still null when actor and target are the same person.
InformationLearnedAboutTuk* WhatActorKnows(Neighbor* a, Neighbor* t) {
  Relationship* rel = Rel(a, t, true);
  return rel != nullptr ? rel->GetInformationAbout(t) : nullptr;
}
// The persons whose objects are on the person's current lot.
std::vector<Neighbor*> PersonsOnLotOf(const Neighbor* p) {
  // The persons are gathered in a separate list, so a caller can send them off the lot while
  // walking it. The person asked about may be in it too, which is why callers skip that one.
  std::vector<Neighbor*> out;
  AbstractLot* lot = GetCurrentLot(p);
  if (lot == nullptr) return out;
  for (cXObject* object : lot->GetTuks())
    if (Neighbor* record = object != nullptr ? object->GetNeighbor() : nullptr)
      out.push_back(record);
  return out;
}
void RunTreeOn(const Neighbor* p, const char* tree, short stackObject, short a, short b, short c,
               short d) {
  cXPerson* live = Live(p);
  if (live == nullptr) return;
  // The stack object travels on its own; these four values are the tree's parameters, in this
  // order.
  short args[4] = {a, b, c, d};
  live->RunTree(live->GetBehavior(), stackObject, tree, args);
}
void PlaySting(const char* sting) {
  if (_pActualAudio == nullptr) return;
  _pActualAudio->PlayMusic(EPMDesc(sting, false));
  // The option is divided by 100, so a setting of 50 is passed as 0.5. Without options the volume
  // is left as it was.
  const SharedOptionsManager* options = SharedOptionsManager::GetInstance();
  if (options != nullptr) _pActualAudio->SetMusicVolume(float(options->GetMusicVolume()) / 100.0f);
}
// Restricts the visitor to the host's home lot with the status, when the host has a home.
void StayOnHostLot(const Neighbor* host, Neighbor* visitor, short status, bool wantToStay) {
  AbstractLot* home = HomeLot(host);
  if (home == nullptr || visitor == nullptr) return;
  // The motive makes the visitor want to stay, while the restriction below ties the visitor to the
  // lot. OnAskedToHangOut passes false and sets only the restriction.
  if (wantToStay) SetMotive(visitor, kMotiveStayOnLot, 100.0f);
  visitor->RestrictToLot(home->GetLotID(), status);
}
// A heart-broken or mourning moodlet not consoled yet: marked consoled and its mood value scaled
// by the moodlet's console multiplier.
template <typename Kind, typename Instance>
void Console(Neighbor* p, int moodlet) {
  Moodlets::MoodletManager* m = MoodletsOf(p);
  Moodlets::MoodletInstance* held = m != nullptr ? m->GetElement(MoodletNames(moodlet)) : nullptr;
  auto* instance = dynamic_cast<Instance*>(held);
  const auto* kind = held != nullptr ? dynamic_cast<const Kind*>(held->GetMoodlet()) : nullptr;
  // A cast from null gives null, so a moodlet that is not held ends here, as does one whose
  // instance or kind is of another type. The consoled mark makes the scaling happen once: without
  // it each consoling would shrink the value again.
  if (instance == nullptr || kind == nullptr || instance->HasBeenConsoled()) return;
  instance->SetHasBeenConsoled(true);
  // The product is cut toward zero: an effect of -15 with a multiplier of 0.5 gives -7.5 and is
  // stored as -7.
  m->ChangeMoodValue(MoodletNames(moodlet),
                     int(float(held->EffectValue()) * kind->GetConsoleSocialEffectMultiplier()));
}
// The burglar with a person object.
cXObject* BurglarObject(const Neighbor* t) {
  return t != nullptr && t->GetServiceNPCType() == kServiceBurglar ? t->GetPersonObject() : nullptr;
}
// The body of callbacks that have no effect here. A registered one still counts as found, so
// ActionCallback returns true for it.
void Nothing() {}
// The topic of talking about a career.
int32_t CareerTopic(const Careers::Career& career) { return career.activeTopic; }

}  // namespace SocialCallbacksDetail

namespace SocialCallbacksDetail {

// ---- Shared helpers -----------------------------------------------------------------------------

void DisplayTNSBody(int personGuid, SocialTNSIndices index, short a, short b, short c) {
  // The message is shown by running a tree on the object of the person with this GUID. The message
  // index goes in the first parameter and the three values after it; without such an object
  // nothing is shown.
  ObjectModule* objects = GetObjectModule();
  cXObject* object = objects != nullptr ? objects->GetObjectByGUID(personGuid) : nullptr;
  if (object == nullptr) return;
  short args[4] = {short(index), a, b, c};
  object->RunTree(object->GetBehavior(), 0, gkSocialTNSTree, args);
}

void MakeVisitorGoHomeBody(Neighbor* p) {
  if (p == nullptr) return;
  // The restriction that StayOnHostLot may have set is replaced first, and the two motives are
  // then turned from staying to going home. This much is done even when the early return below
  // leaves out the interaction.
  p->RestrictToLot(0, 0);
  SetMotive(p, kMotiveStayOnLot, -100.0f);
  SetMotive(p, kMotiveGoHome, 100.0f);
  const HouseholdServices& services = GetHouseholdServices();
  const Neighbor* selected =
      services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  cXPerson* live = Live(p);
  // The go-home interaction is queued only while some other person is selected. The selected
  // person gets the changed motives but no queued action.
  if (selected == nullptr || selected == p || live == nullptr) return;
  constexpr int kGoHomeEntry = 1, kGoHomePriority = 100;
  Interaction goHome(live, live, kGoHomeEntry, kGoHomePriority);
  // The first value is 1 for a person without a family and 0 for one with a family.
  const short stack[4] = {short(p->GetFamily() == nullptr ? 1 : 0), 0, 1, 1};
  goHome.SetStackVars(stack);
  live->AddAction(&goHome, false);
}

// The selector's user last name and at most 31 characters and a terminating zero of the person
// description's last name.
void SetLastNameOf(Neighbor* p, const BString2& name) {
  // The person is used without a null test, so callers must pass an existing one.
  if (ObjSelector* selector = p->GetSelector()) selector->SetUserLastName(name);
  const cXPerson* live = Live(p);
  RuqTukDescription* description = live != nullptr ? live->GetTukDescription() : nullptr;
  if (description == nullptr) return;
  unsigned short* text = description->GetLastName();
  // One place is kept back for the terminating zero. A name that is too long is cut to kNameLength
  // - 1 characters, so the zero lands on the last element and not behind the buffer.
  const uint32_t count =
      std::min<uint32_t>(name.length(), uint32_t(RuqTukDescription::kNameLength - 1));
  for (uint32_t i = 0; i < count; ++i) text[i] = name[i];
  text[count] = 0;
}

void ChangeLastNameBody(Neighbor* p, const BString2& name) {
  // Renames the person and then the children who live in the same household. It does not go on to
  // the children's own children.
  if (p == nullptr) return;
  SetLastNameOf(p, name);
  const Family* household = p->GetFamily();
  if (household == nullptr) return;
  for (int32_t guid : p->GetChildrenGUIDs()) {
    Neighbor* child = FindPerson(guid);
    // A child with no person object, no family or another house number keeps its name.
    if (child == nullptr || child->GetPersonObject() == nullptr || child->GetFamily() == nullptr ||
        child->GetFamily()->GetHouseNumber() != household->GetHouseNumber())
      continue;
    Neighbor* partner = PartnerOf(child);
    Relationship* rel = partner != nullptr ? Rel(child, partner, false) : nullptr;
    // A married child keeps the name it has. One whose partner is not yet a spouse is renamed like
    // the others.
    if (rel != nullptr && rel->GetLTR()->GetCurrentLTR() == LTR::kSpouse) continue;
    SetLastNameOf(child, name);
  }
}

void RemoveRomanceMoodletsOnBreakUpBody(Neighbor* p) {
  // The same list is taken from both sides by BreakUpDescriptions, so neither keeps an engagement
  // or just-married moodlet.
  for (int moodlet : {kMoodletNewlyEngaged, 72, 73, kMoodletJustMarried, 202})
    RemoveMoodlet(p, moodlet);
}

// Callers that turn a marriage into a divorce must set the divorced flag before this call, as
// BreakUpRequestSucceded does. The flag is read here to decide whether the relatives are ashamed.
void BreakUpDescriptionsBody(Neighbor* x, Neighbor* y) {
  RemoveRomanceMoodletsOnBreakUp(x);
  RemoveRomanceMoodletsOnBreakUp(y);
  Relationship* rel = Rel(x, y, false);
  if (rel == nullptr) return;
  // The two arguments are not interchangeable: y is the one passed on as the betrayed person, and
  // the relatives are looked for on the lot of x.
  rel->GetLTR()->OnHaveBeenBetrayed(y);
  if (!rel->GetLTR()->HasInteractionFlag(kFlagDivorced)) return;
  // Being related to one of the two is enough, and someone related to both gets the moodlet once,
  // since each person is visited one time.
  for (Neighbor* other : PersonsOnLotOf(x))
    if (other != x && other != y && (other->IsBloodRelated(x) || other->IsBloodRelated(y)))
      AddMoodlet(other, kMoodletFamilyShame, 55);
}

// Ends the best friendship that x had before newBff. It looks at the relationships of x in map
// order and stops at the first one that has the best-friend flag.
void FindAndRemoveBFFBody(Neighbor* x, Neighbor* newBff) {
  RelationshipManager* relationships = GetRelationshipManager();
  const TukRelationships* all =
      relationships != nullptr && x != nullptr ? relationships->GetTukRelationships(x) : nullptr;
  if (all == nullptr) return;
  for (const auto& [guid, rel] : *all) {
    if (rel == nullptr || !rel->GetLTR()->HasInteractionFlag(kFlagBestFriend)) continue;
    Neighbor* former = rel->GetOtherTuk(x);
    // The flag found belongs to the new best friend, so it has to stay and nothing is taken away.
    if (former == newBff) return;
    rel->GetLTR()->RemoveInteractionFlag(kFlagBestFriend);
    rel->GetLTR()->UpdateLiking(-20.0f);
    rel->GetSTC()->Update(x, former, Commodity::Names(kInsultingCommodity), 50.0f);
    // Only the player's selected person gets the message; the loss of liking and the insult above
    // apply to everybody.
    if (IsSelected(x))
      DisplayTNS(x->GetGUID(), kTNSLostBestFriend, RecordID(newBff), ObjectID(former), 0);
    const cXObject* own = x->GetPersonObject();
    const cXObject* theirs = former != nullptr ? former->GetPersonObject() : nullptr;
    if (own != nullptr && theirs != nullptr) {
      const EVec3 d = own->GetLocationVec() - theirs->GetLocationVec();
      // The former friend feels betrayed only when close by. An offset of (2, 0, 2) gives 8 and
      // still counts, while (3, 0, 0) gives 9 and does not.
      if (d.x * d.x + d.y * d.y + d.z * d.z <= kNearbySquaredDistance)
        AddMoodlet(former, kMoodletBetrayed, 20);
    }
    return;
  }
}

// Marks the target interaction of the actor's current opportunity as done and then raises the
// event, so the mark is in place when the event goes out. The event is raised even when one of the
// two managers is missing.
void FinishOpportunityInteractionCommonBody(Neighbor* a, Neighbor* t, TopicRef topic, int eventId) {
  if (a == nullptr) return;
  Opportunities::OpportunityManager* opportunities = a->GetOpportunityManager();
  const SocialManager* social = a->GetSocialManager();
  if (opportunities != nullptr && social != nullptr)
    opportunities->SetTargetInteractionDone(
        Opportunities::OpportunityNames(social->GetOpportunityID()), true);
  // A missing target is reported as GUID 0.
  RaiseEvent(eventId, t != nullptr ? t->GetGUID() : 0, a->GetPersonObject());
}

// The moodlet depends on which parent this is and on the child's sex: the father of a son gets 63,
// the mother of a daughter gets 120. Somebody who is neither parent gets none.
void AddParentsMoodletsForWeddingBody(Neighbor* parent, Neighbor* child) {
  if (parent == nullptr || child == nullptr) return;
  constexpr int kOrigin = 163;
  if (child->GetFatherGUID() == parent->GetGUID())
    AddMoodlet(parent, child->IsMale() ? 63 : 62, kOrigin);
  else if (child->GetMotherGUID() == parent->GetGUID())
    AddMoodlet(parent, child->IsMale() ? 121 : 120, kOrigin);
}

// Starts from an even chance and moves it by 0.08 for each athletic level between the two. An
// actor at level 5 against a target at level 2 has 0.5 + 0.24 = 0.74, and 1.14 if only the actor
// is fierce. The sum is not limited to the range 0 to 1.
float GetChanceToWinFightBody(const Neighbor* a, const Neighbor* t) {
  auto athletic = [](const Neighbor* p) {
    const Skills::SkillManager* s = p != nullptr ? p->GetSkillManager() : nullptr;
    return s != nullptr ? s->GetCurrentLevel(Skills::kAthletic) : 0;
  };
  // One of the four is enough and several do not add up, so each side moves the chance by 0.4 at
  // most once. Two fierce persons cancel each other out.
  auto fierce = [](const Neighbor* p) {
    return HasTrait(p, kTraitBrave) || HasTrait(p, kTraitHotHeaded) ||
           HasTrait(p, kTraitAthletic) || HasMoodlet(p, kMoodletPumped);
  };
  float chance = 0.5f + 0.08f * float(athletic(a) - athletic(t));
  if (fierce(a)) chance += 0.4f;
  if (fierce(t)) chance -= 0.4f;
  if (a != nullptr && a->GetServiceNPCType() == kServicePolice) chance += 0.25f;
  return chance;
}

}  // namespace SocialCallbacksDetail

// The shared helpers named in the header forward to their bodies above.
void DisplayTNS(int personGuid, SocialTNSIndices index, short a, short b, short c) {
  // The bodies carry the suffix Body, so an unqualified call from the inner namespace, such as
  // DisplayTNS, reaches these outer functions.
  SocialCallbacksDetail::DisplayTNSBody(personGuid, index, a, b, c);
}
void MakeVisitorGoHome(Neighbor* p) { SocialCallbacksDetail::MakeVisitorGoHomeBody(p); }
void ChangeLastName(Neighbor* p, const BString2& name) {
  SocialCallbacksDetail::ChangeLastNameBody(p, name);
}
void RemoveRomanceMoodletsOnBreakUp(Neighbor* p) {
  SocialCallbacksDetail::RemoveRomanceMoodletsOnBreakUpBody(p);
}
void BreakUpDescriptions(Neighbor* x, Neighbor* y) {
  SocialCallbacksDetail::BreakUpDescriptionsBody(x, y);
}
void FindAndRemoveBFF(Neighbor* x, Neighbor* newBff) {
  SocialCallbacksDetail::FindAndRemoveBFFBody(x, newBff);
}
void FinishOpportunityInteractionCommon(Neighbor* a, Neighbor* t,
                                        const std::shared_ptr<ActiveTopic>& topic, int eventId) {
  SocialCallbacksDetail::FinishOpportunityInteractionCommonBody(a, t, topic, eventId);
}
void AddParentsMoodletsForWedding(Neighbor* parent, Neighbor* child) {
  SocialCallbacksDetail::AddParentsMoodletsForWeddingBody(parent, child);
}
float GetChanceToWinFight(const Neighbor* a, const Neighbor* t) {
  return SocialCallbacksDetail::GetChanceToWinFightBody(a, t);
}

// ---- The registered callbacks -------------------------------------------------------------------

// Each registered callback forwards to its body in the file's own namespace.
#define TUKS_SOCIAL_CALLBACK(name)                                                 \
  namespace SocialCallbacksDetail {                                                \
  void name(Neighbor* a, Neighbor* t, const std::shared_ptr<ActiveTopic>& topic);  \
  }                                                                                \
  void name(Neighbor* a, Neighbor* t, const std::shared_ptr<ActiveTopic>& topic) { \
    SocialCallbacksDetail::name(a, t, topic);                                      \
  }                                                                                \
  void SocialCallbacksDetail::name(Neighbor* a, Neighbor* t,                       \
                                   const std::shared_ptr<ActiveTopic>& topic)

// The moodlet is added through the paused variant, unlike those that go through AddMoodlet. The
// target is then handed to the actor's social manager on its own, whether or not a moodlet manager
// was there.
TUKS_SOCIAL_CALLBACK(AddAwesomeParty) {
  if (Moodlets::MoodletManager* m = MoodletsOf(a))
    m->AddElementPaused(MoodletNames(kMoodletAwesomeParty), Origin(115));
  if (SocialManager* social = a != nullptr ? a->GetSocialManager() : nullptr)
    social->AddPartyWoo(t);
}
// The target is the one who gets the moodlet, and only if the two are romantic at the moment of
// the call. A change that ends the romance must therefore come after it.
TUKS_SOCIAL_CALLBACK(AddHeartBroken) {
  Relationship* rel = Rel(a, t, true);
  if (rel != nullptr && rel->GetLTR()->AreRomantic()) AddMoodlet(t, kMoodletHeartBroken, 25);
}
TUKS_SOCIAL_CALLBACK(AddMassageDestress) { Nothing(); }
TUKS_SOCIAL_CALLBACK(AddRejectedByEx) {
  Relationship* rel = Rel(a, t, true);
  // Without a relationship the state is kNone, which fails the test below.
  const LTR::Names state = rel != nullptr ? rel->GetLTR()->GetCurrentLTR() : LTR::kNone;
  if (state == LTR::kExSpouse || state == LTR::kEx) AddMoodlet(a, kMoodletRejectedByEx, 138);
}
// The rejected actor gets the moodlet only when the two are partners at this moment.
TUKS_SOCIAL_CALLBACK(AddRejectedProposal) {
  Relationship* rel = Rel(a, t, true);
  if (rel == nullptr || rel->GetLTR()->GetCurrentLTR() != LTR::kPartner) return;
  AddMoodlet(a, kMoodletRejectedProposal, 138);
  // The actor is known to exist here because the relationship was found. Either side being
  // playable is enough for the message, but it is shown on the actor.
  if (IsSelectable(a) || IsSelectable(t))
    DisplayTNS(a->GetGUID(), kTNSProposalRejected, RecordID(t), 0, 0);
}
TUKS_SOCIAL_CALLBACK(AfterBoreToDeath) { Nothing(); }
// Both kinds are tried, since the target may be heart-broken and mourning together. Console passes
// over a kind that is not held or was consoled before.
TUKS_SOCIAL_CALLBACK(AfterConsoled) {
  using Moodlets::MoodletHeartBroken;
  using Moodlets::MoodletMourning;
  Console<MoodletHeartBroken, MoodletHeartBroken::MoodletInstanceHeartBroken>(t,
                                                                              kMoodletHeartBroken);
  Console<MoodletMourning, MoodletMourning::MoodletInstanceMourning>(t, kMoodletMourning);
}
// The trait test is false for a missing person, so the target can be used after it without a test
// of its own.
TUKS_SOCIAL_CALLBACK(AfterDeclareNemesis) {
  if (HasTrait(t, kTraitNemesisFainter) && t->GetPersonObject() != nullptr)
    SetMotive(t, kMotiveEnergy, -100.0f);
}
// Reads the fight result from the actor's social manager, so DecideWinnerOfFight must have run for
// this fight before. Otherwise an older or initial value decides who is treated as the winner.
TUKS_SOCIAL_CALLBACK(AfterFight) {
  const SocialManager* social = a != nullptr ? a->GetSocialManager() : nullptr;
  if (social == nullptr || t == nullptr) return;
  const bool won = social->GetHasWonFight();
  Neighbor* winner = won ? a : t;
  Neighbor* loser = won ? t : a;
  // The opposite moodlet from an earlier fight goes first, so nobody holds winner and loser
  // together.
  RemoveMoodlet(loser, kMoodletWinner);
  AddMoodlet(loser, kMoodletLoser, 92);
  RemoveMoodlet(winner, kMoodletLoser);
  AddMoodlet(winner, kMoodletWinner, 164);
  // This wish is for having fought at all and goes to the actor whatever the result; the next two
  // depend on who won.
  Wish(a, 19569, t);
  Wish(loser, 53892, winner);
  Wish(winner, 33917, loser);
  a->GetSocialManager()->SetLeaveConversationAfterSocialAction(true);
  // Only a burglar target has its state changed: 9 when the actor won, 2 when the burglar did.
  // OnSetBurglarFree sets the same 2.
  if (cXObject* burglar = BurglarObject(t)) burglar->SetAttr(kBurglarStateAttribute, won ? 9 : 2);
}
TUKS_SOCIAL_CALLBACK(AfterMoochFood) { Nothing(); }
TUKS_SOCIAL_CALLBACK(AfterMoochLargeMoney) { Nothing(); }
TUKS_SOCIAL_CALLBACK(AfterMoochSmallMoney) { Nothing(); }
TUKS_SOCIAL_CALLBACK(AfterPlayCatch) { Nothing(); }
TUKS_SOCIAL_CALLBACK(AfterPlayTag) { Nothing(); }
TUKS_SOCIAL_CALLBACK(AfterSignAutograph) { Nothing(); }
TUKS_SOCIAL_CALLBACK(AfterSlap) { Nothing(); }
TUKS_SOCIAL_CALLBACK(AllowedIn) { Nothing(); }
TUKS_SOCIAL_CALLBACK(BeInspirational) { Nothing(); }
TUKS_SOCIAL_CALLBACK(BeforeBoreToDeath) { Nothing(); }
TUKS_SOCIAL_CALLBACK(BeforeFirstKiss) { PlaySting("mu_sting_first_kiss01"); }
TUKS_SOCIAL_CALLBACK(BeforePlayTag) { Nothing(); }
TUKS_SOCIAL_CALLBACK(BeforeSignAutograph) { Nothing(); }
TUKS_SOCIAL_CALLBACK(BeforeTutoredTukInSkill) { Nothing(); }
// Looks at the full-time job first and the part-time job second, and may start the join tree for
// both.
TUKS_SOCIAL_CALLBACK(BeggedForJobBack) {
  const Careers::CareerManager* careers = a != nullptr ? a->GetCareerManager() : nullptr;
  if (careers == nullptr || t == nullptr) return;
  for (bool partTime : {false, true}) {
    short career = 0;
    // The slot must be empty, the target must be the boss of the job lost from it, and the actor
    // must not already hold that career in another way. The second test fills in the career that
    // the third test and the tree use, so their order matters.
    if (careers->IsUnemployed(partTime) &&
        careers->IsAudienceTheBossOfLostJob(t->GetGUID(), partTime, &career) &&
        !careers->IsInCareer(career))
      RunTreeOn(a, gkCareerJoinTree, ObjectID(t), career, 0, 0, 0);
  }
}
TUKS_SOCIAL_CALLBACK(BeginMarriage) { Nothing(); }
TUKS_SOCIAL_CALLBACK(BeginPropose) { PlaySting("mu_sting_propose01"); }
// Sets no break-up flag itself, so relatives are ashamed only if the relationship already carries
// the divorced flag at this point.
TUKS_SOCIAL_CALLBACK(BreakUp) {
  BreakUpDescriptions(a, t);
  Wish(a, 56466, t);
}
TUKS_SOCIAL_CALLBACK(BreakUpRequestFailed) {
  Neighbor* partner = PartnerOf(t);
  // The partner is needed for the message text, so a target without one gives no message.
  if (IsSelected(a) && partner != nullptr)
    DisplayTNS(a->GetGUID(), kTNSBreakUpRequestFailed, RecordID(t), ObjectID(partner), 0);
}
// The actor has talked the target into leaving a partner. Two relationships change: that of the
// couple, which ends, and that of the actor and the partner, which turns hostile.
TUKS_SOCIAL_CALLBACK(BreakUpRequestSucceded) {
  Neighbor* partner = PartnerOf(t);
  Relationship* couple = Rel(t, partner, true);
  Relationship* asker = Rel(a, partner, true);
  // A target without a partner ends here, and so does an actor who is that partner, because a
  // person has no relationship with itself.
  if (couple == nullptr || asker == nullptr) return;
  LongTermRelationship* ltr = couple->GetLTR();
  // Read before the flags are cleared, since it decides below between a divorce and a plain
  // break-up.
  const bool married = ltr->HasInteractionFlag(kFlagMarried);
  ltr->RemoveInteractionFlag(kFlagEngaged | kFlagGoingSteady | kFlagMarried);
  // Both keep the last names they have: a divorce does not rename anybody.
  ltr->AddInteractionFlag(married ? kFlagDivorced : kFlagBrokeUp);
  ltr->SetLiking(ltr->GetLiking() - 20.0f);
  // Called after the new flag is set, so that a divorce is seen as one and the relatives on the
  // lot get their moodlet.
  BreakUpDescriptions(t, partner);
  AddMoodlet(partner, kMoodletBetrayed, 25);
  // The partner now counts the actor as an enemy. Liking is set to -100 outright and not lowered
  // step by step, whatever it was before.
  asker->GetLTR()->AddInteractionFlag(kFlagEnemies);
  asker->GetLTR()->SetLiking(-100.0f);
  asker->GetLTR()->OnHaveBeenBetrayed(partner);
  if (IsSelected(a))
    DisplayTNS(a->GetGUID(), kTNSBreakUpRequestSucceeded, RecordID(t), ObjectID(partner), 0);
}
TUKS_SOCIAL_CALLBACK(CampaignDonation) { Nothing(); }
TUKS_SOCIAL_CALLBACK(CharmingIntroduction) {
  RaiseEvent(39, 0, a != nullptr ? a->GetPersonObject() : nullptr);
  Wish(a, 40167, t);
}
TUKS_SOCIAL_CALLBACK(Chatted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(DaredevilWatchThis) { Nothing(); }
// Stores the result in both social managers, each from its own side, for AfterFight to read.
TUKS_SOCIAL_CALLBACK(DecideWinnerOfFight) {
  if (a == nullptr || t == nullptr) return;
  bool won;
  const bool actorDecides = HasTrait(a, kTraitFightDecider);
  const bool targetDecides = HasTrait(t, kTraitFightDecider);
  // If exactly one has the trait, no dice are rolled: with the trait on the actor alone
  // targetDecides is false and the actor loses. If both or neither have it, the chance decides.
  if (actorDecides != targetDecides)
    won = targetDecides;  // the one with the trait loses
  else
    won = RandomUtil::RandomChance01(GetChanceToWinFight(a, t));
  if (SocialManager* social = a->GetSocialManager()) social->SetHasWonFight(won);
  if (SocialManager* social = t->GetSocialManager()) social->SetHasWonFight(!won);
}
// Chooses nothing at random: the value already stored with the target is read, and anything but 0
// is announced as a girl. The event goes out for every actor, the message only for a selected one.
TUKS_SOCIAL_CALLBACK(DetermineGenderOfBaby) {
  if (a == nullptr || t == nullptr) return;
  RaiseEvent(35, t->GetGUID(), a->GetPersonObject());
  if (IsSelected(a))
    DisplayTNS(
        a->GetGUID(),
        t->GetNeighborPersonData(kPersonDataBabyGender) != 0 ? kTNSBabyIsGirl : kTNSBabyIsBoy,
        RecordID(t), 0, 0);
}
TUKS_SOCIAL_CALLBACK(EveryoneGoHome) {
  // Only those visiting the actor are sent away; others who live there or are there for another
  // reason stay.
  for (Neighbor* other : PersonsOnLotOf(a))
    if (other != a && other->IsVisitingAtTargetHome(a)) MakeVisitorGoHome(other);
}
TUKS_SOCIAL_CALLBACK(FinishDeliverOpportunity) {
  FinishOpportunityInteractionCommon(a, t, topic, 28);
}
TUKS_SOCIAL_CALLBACK(FinishGenericOpportunity) {
  FinishOpportunityInteractionCommon(a, t, topic, 321);
}
TUKS_SOCIAL_CALLBACK(FinishRequestOpportunity) {
  const SocialManager* social = a != nullptr ? a->GetSocialManager() : nullptr;
  Opportunities::OpportunityManager* opportunities =
      a != nullptr ? a->GetOpportunityManager() : nullptr;
  // Opportunity ID 0 means that the actor has none, so no window is opened.
  if (social != nullptr && opportunities != nullptr && social->GetOpportunityID() != 0)
    opportunities->ShowOpportunityUI(t,
                                     Opportunities::OpportunityNames(social->GetOpportunityID()));
}
TUKS_SOCIAL_CALLBACK(GetToKnow) {
  const Skills::SkillManager* skills = a != nullptr ? a->GetSkillManager() : nullptr;
  // The random draw comes last, so it is made only for a charismatic actor whose skill level is 4
  // or lower. Half of these talks teach the actor one trait of the target.
  if (HasTrait(a, kTraitCharismatic) && skills != nullptr &&
      skills->GetCurrentLevel(Skills::kCharisma) <= 4 && RandomUtil::RandomChance01(0.5f)) {
    if (InformationLearnedAboutTuk* known = WhatActorKnows(a, t)) known->LearnOneTrait();
  }
  // Raised for every actor, whether or not a trait was learned.
  RaiseEvent(40, 0, a != nullptr ? a->GetPersonObject() : nullptr);
}
TUKS_SOCIAL_CALLBACK(Goodbye) {
  if (a == nullptr || t == nullptr) return;
  // Whichever of the two is visiting the other leaves. If neither is, nobody is sent away.
  if (a->IsVisitingAtTargetHome(t))
    MakeVisitorGoHome(a);
  else if (t->IsVisitingAtTargetHome(a))
    MakeVisitorGoHome(t);
}
TUKS_SOCIAL_CALLBACK(InviteEveryoneIn) {
  // Each visitor is handled as if invited alone, and someone who is on the lot without visiting
  // the actor is left out.
  for (Neighbor* other : PersonsOnLotOf(a))
    if (other != a && other->IsVisitingAtTargetHome(a)) InviteIn(a, other, topic);
}
// The actor is the host, so the target is tied to the actor's home. Nothing happens if the actor
// has none.
TUKS_SOCIAL_CALLBACK(InviteIn) { StayOnHostLot(a, t, kVisitorInside, true); }
TUKS_SOCIAL_CALLBACK(JobPromotion) { Nothing(); }
TUKS_SOCIAL_CALLBACK(LearnCareer) { LearnTargetOccupation(a, t, topic); }
TUKS_SOCIAL_CALLBACK(LearnRecipe) {
  short recipe = 0;
  // The target picks the recipe and fills in its number; false means there is nothing to teach
  // this actor.
  if (a == nullptr || t == nullptr || !t->GetRecipeForOtherTukToLearn(a, recipe)) return;
  a->AddRecipe(recipe);
  DisplayTNS(a->GetGUID(), kTNSLearnedRecipe, RecordID(t), 0, 0);
}
TUKS_SOCIAL_CALLBACK(LearnTargetOccupation) {
  if (InformationLearnedAboutTuk* known = WhatActorKnows(a, t)) known->SetCareerKnown(true);
}
TUKS_SOCIAL_CALLBACK(LearnTargetPartner) {
  if (InformationLearnedAboutTuk* known = WhatActorKnows(a, t)) known->SetPartnerKnown(true);
}
TUKS_SOCIAL_CALLBACK(OnAnnouncePregnancy) {
  constexpr uint16_t kPregnancyNews = 238;
  // Both get the topic with the actor as its subject, so the target can bring up the actor's news
  // as well.
  AddTopic(a, kPregnancyNews, a, nullptr);
  AddTopic(t, kPregnancyNews, a, nullptr);
}
TUKS_SOCIAL_CALLBACK(OnApologize) {
  if (Relationship* rel = Rel(a, t, true)) rel->GetSTC()->UpdateOnApologize(a, t);
}
TUKS_SOCIAL_CALLBACK(OnAskAboutDay) {
  const Mood::MoodManager* mood = t != nullptr ? t->GetMoodManager() : nullptr;
  const bool negative = mood != nullptr && mood->IsInNegativeMood();
  // Balloon and message are for the selected person only, but the topic below is given to the
  // target in any case.
  if (a != nullptr && a->IsSelectedPerson()) {
    if (cXPerson* live = Live(a)) live->ShowRandomConversationBalloon();
    if (negative && IsSelected(a))
      DisplayTNS(a->GetGUID(), kTNSAskAboutDayNegative, RecordID(t), 0, 0);
  }
  constexpr uint16_t kBadDay = 126;
  if (negative) AddTopic(t, kBadDay, a, nullptr);
}
TUKS_SOCIAL_CALLBACK(OnAskAboutWork) {
  // Named with its namespace, so that the call means the body declared above and not the public
  // function of the same name.
  SocialCallbacksDetail::LearnTargetOccupation(a, t, topic);
  const Careers::CareerManager* careers = t != nullptr ? t->GetCareerManager() : nullptr;
  const Careers::CareerDataManager* data = GetCareerDataManager();
  if (careers == nullptr || data == nullptr || careers->IsUnemployed()) return;
  int32_t kind = 0;
  for (bool partTime : {false, true}) {
    const Careers::Career* career = data->GetCareerByID(careers->GetCareerID(partTime));
    // The full-time job comes first in the loop; the part-time one supplies the topic only when
    // the first has no career or a topic of 0.
    if (kind == 0 && career != nullptr) kind = CareerTopic(*career);
  }
  // Checked before the narrowing to 16 bits, so a value that is no topic is not turned into one.
  if (ActiveTopics::IsValidTopic(kind)) AddTopic(a, uint16_t(kind), nullptr, nullptr);
}
TUKS_SOCIAL_CALLBACK(OnAskForFoodAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnAskNPCToStayOverAccepted) {
  // StayOnHostLot makes the same test, but it is repeated here because otherwise the message would
  // announce a stay that was not arranged.
  if (HomeLot(a) == nullptr) return;
  StayOnHostLot(a, t, kVisitorStaying, true);
  if (IsSelectable(a)) DisplayTNS(a->GetGUID(), kTNSStayOverAccepted, RecordID(t), 0, 0);
}
TUKS_SOCIAL_CALLBACK(OnAskNPCToStayOverRejected) {
  if (IsSelected(a)) DisplayTNS(a->GetGUID(), kTNSStayOverRejected, RecordID(t), 0, 0);
}
TUKS_SOCIAL_CALLBACK(OnAskToMoveInAccepted) { OnMoveInWith(a, t, topic); }
TUKS_SOCIAL_CALLBACK(OnAskToStayOverAccepted) {
  // The roles are turned round here: the target is the host and the actor is the one who stays.
  if (HomeLot(t) == nullptr) return;
  StayOnHostLot(t, a, kVisitorStaying, true);
  if (IsSelectable(a)) DisplayTNS(a->GetGUID(), kTNSAskToStayOverAccepted, RecordID(t), 0, 0);
}
TUKS_SOCIAL_CALLBACK(OnAskToStayOverRejected) {
  if (IsSelected(a)) DisplayTNS(a->GetGUID(), kTNSAskToStayOverRejected, RecordID(t), 0, 0);
}
TUKS_SOCIAL_CALLBACK(OnAskedToHangOut) {
  // Only a service person on duty is tied to the lot, and without the motive to stay.
  if (t != nullptr && t->IsActiveServiceNPC()) StayOnHostLot(a, t, kVisitorInside, false);
}
TUKS_SOCIAL_CALLBACK(OnBFFAccepted) {
  // Run for both sides, because each of the two may have had another best friend before.
  FindAndRemoveBFF(a, t);
  FindAndRemoveBFF(t, a);
}
TUKS_SOCIAL_CALLBACK(OnCleanUpAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnComplimented) {
  // The compliment has this extra effect only on an insecure target. The actor notices the trait
  // by the reaction and knows it from then on.
  if (!HasTrait(t, kTraitInsecure)) return;
  Relationship* rel = Rel(a, t, true);
  if (rel == nullptr) return;
  rel->GetLTR()->UpdateLiking(5.0f);
  if (InformationLearnedAboutTuk* known = rel->GetInformationAbout(t))
    known->LearnTrait(kTraitInsecure);
}
TUKS_SOCIAL_CALLBACK(OnDoYourHomeworkAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnExpressSympathyForVictim) {
  Neighbor* about = topic != nullptr ? FindPerson(topic->GetParameterGUID()) : nullptr;
  // The person the topic is about is passed both as subject and as holder; the target receives the
  // topic.
  if (about != nullptr) AddTopic(t, ActiveTopics::kPartnerCheatedOnA, about, about);
}
TUKS_SOCIAL_CALLBACK(OnFire) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnGettingMarried) {
  // The wedding guests' parent moodlets come from the actor's party, and no party is ever made
  // (cXPerson::GetPartyEvent is always none): the marriage itself follows.
  OnMarried(a, t, topic);
}
TUKS_SOCIAL_CALLBACK(OnGettingMarriedAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnGoToBedAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnGoToSchoolAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnGossip) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnGossipAboutOther) {
  // The actor passes on what it has learned about the person gossiped about (kept in the actor's
  // own relationship with that person): the target learns the first of those traits it does not
  // know yet. Nothing without such knowledge.
  Neighbor* about = topic != nullptr ? FindPerson(topic->GetParameterGUID()) : nullptr;
  // Gossip needs a third person, so a topic about the actor or the target teaches nothing.
  if (a == nullptr || t == nullptr || about == nullptr || about == t || about == a) return;
  // Not created when missing: an actor without a relationship to that person has learned nothing
  // to pass on. The target's relationship below is created, because the target may be hearing of
  // the person for the first time.
  Relationship* known = Rel(a, about, false);
  InformationLearnedAboutTuk* info = known != nullptr ? known->GetInformationAbout(about) : nullptr;
  if (info == nullptr || !info->HasLearnedTrait()) return;
  Relationship* heard = Rel(t, about, true);
  InformationLearnedAboutTuk* learner =
      heard != nullptr ? heard->GetInformationAbout(about) : nullptr;
  if (learner == nullptr) return;
  for (uint32_t trait : info->GetTraitsKnown())
    if (!learner->KnowsTrait(trait)) {
      // One trait for each piece of gossip: the return keeps the rest for later talks.
      learner->LearnTrait(trait);
      return;
    }
}
TUKS_SOCIAL_CALLBACK(OnGotMassage) {
  if (a == nullptr) return;
  // Raised on the target's object with the actor as parameter, the other way round from
  // OnInvitedOver.
  RaiseEvent(235, a->GetGUID(), t != nullptr ? t->GetPersonObject() : nullptr);
  Wish(a, 50008, t);
  Wish(t, 41684, a);
}
TUKS_SOCIAL_CALLBACK(OnInterviewAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnInvitedOver) {
  // Ties the target to the actor's home first; the call names the inner body explicitly. The actor
  // then leaves the conversation once the action is over.
  SocialCallbacksDetail::InviteIn(a, t, topic);
  if (SocialManager* social = a != nullptr ? a->GetSocialManager() : nullptr)
    social->SetLeaveConversationAfterSocialAction(true);
  RaiseEvent(182, t != nullptr ? t->GetGUID() : 0, a != nullptr ? a->GetPersonObject() : nullptr);
  Wish(a, 65435, t);
  Wish(t, 58028, a);
}
TUKS_SOCIAL_CALLBACK(OnInvitedOverNeutral) {
  if (IsSelected(a)) DisplayTNS(a->GetGUID(), kTNSInvitedOverNeutral, RecordID(t), 0, 0);
}
TUKS_SOCIAL_CALLBACK(OnKiss) {
  Wish(a, 44656, t);
  Wish(t, 44656, a);
  // One good kisser is enough for both of them to get the moodlet.
  if (HasTrait(a, kTraitGoodKisser) || HasTrait(t, kTraitGoodKisser)) {
    AddMoodlet(a, kMoodletKissed, 138);
    AddMoodlet(t, kMoodletKissed, 138);
  }
}
TUKS_SOCIAL_CALLBACK(OnMarriageProposalAccepted) {
  AddMoodlet(a, kMoodletNewlyEngaged, 138);
  AddMoodlet(t, kMoodletNewlyEngaged, 138);
}
// Also does the work for OnGettingMarried. Moodlets and flags are changed first, then the name,
// then the home.
TUKS_SOCIAL_CALLBACK(OnMarried) {
  if (a == nullptr || t == nullptr) return;
  constexpr uint16_t kJustMarriedTopic = 236;
  for (Neighbor* p : {a, t}) {
    AddMoodlet(p, kMoodletJustMarried, 138);
    RemoveMoodlet(p, kMoodletNewlyEngaged);
    AddTopic(p, kJustMarriedTopic, nullptr, nullptr);
  }
  if (Relationship* rel = Rel(a, t, true)) {
    // A couple that marries again must lose the old flag, or BreakUpDescriptions would later take
    // them for divorced.
    rel->GetLTR()->RemoveInteractionFlag(kFlagDivorced);
    rel->GetLTR()->AddInteractionFlag(kFlagMarried);
  }
  // The selected person's last name is kept; when neither is selected, it is the actor's. With the
  // target selected, the actor is the one renamed.
  Neighbor* keeper = IsSelected(t) ? t : a;
  Neighbor* other = keeper == t ? a : t;
  // Comes before the move, so the children renamed along with this person are picked by the
  // household the person has up to now.
  if (const ObjSelector* selector = keeper->GetSelector())
    ChangeLastName(other, selector->GetUserLastName());
  // A couple that already shares a home skips the move and its message.
  if (!a->LivesInSameHome(t)) OnMoveInWith(a, t, topic);
  RemoveMoodlet(a, kMoodletPreWedding);
  RemoveMoodlet(t, kMoodletPreWedding);
}
TUKS_SOCIAL_CALLBACK(OnMoveInWith) {
  if (a == nullptr || t == nullptr) return;
  int movedKids = 0;
  // The target moves to the actor. If the move is refused, nothing below happens and the target
  // keeps its service role and lot restriction.
  if (!t->MoveInWith(a, movedKids)) return;
  // Now a member of the household, the target stops being a service person and is no longer held
  // to a lot.
  t->SetServiceNPCType(0);
  t->RestrictToLot(0, 0);
  DisplayTNS(a->GetGUID(), movedKids != 0 ? kTNSMovedInWithChildren : kTNSMovedIn, RecordID(t), 0,
             0);
}
TUKS_SOCIAL_CALLBACK(OnPracticeYourSkillsAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnQuestionAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnRequestFeelTummyAccepted) {
  constexpr int kFeelTummy = 171;
  // Makes the target start the answering action toward the actor, so the two change roles.
  if (SocialManager* social = t != nullptr ? t->GetSocialManager() : nullptr)
    social->ForceSocialAction(kFeelTummy, a, false);
}
TUKS_SOCIAL_CALLBACK(OnServiceWorkerDismissed) {
  // The restriction is lifted only for a service person on duty; another target keeps the one it
  // has.
  if (t != nullptr && t->IsActiveServiceNPC()) t->RestrictToLot(0, 0);
}
// Lets the burglar go and makes the police officer angry with the actor. The burglar is released
// even when no officer is found.
TUKS_SOCIAL_CALLBACK(OnSetBurglarFree) {
  cXObject* burglar = BurglarObject(t);
  if (burglar == nullptr || a == nullptr) return;
  burglar->SetAttr(kBurglarStateAttribute, 2);
  SpawnerManager* spawner = GetSpawnerManager();
  if (spawner == nullptr) return;
  std::vector<cXObject*> spawned;
  spawner->GetSpawnedPeople(spawned);
  for (cXObject* object : spawned) {
    Neighbor* police = object != nullptr ? object->GetNeighbor() : nullptr;
    // The right officer is the one whose assigned lot equals the lot stored with the actor for the
    // burglary; officers sent elsewhere are passed over.
    if (police == nullptr || police->GetServiceNPCType() != kServicePolice ||
        police->GetNeighborPersonData(kPersonDataAssignedLot) !=
            a->GetNeighborPersonData(kPersonDataBurglarLot))
      continue;
    if (Relationship* rel = Rel(police, a, true))
      rel->GetSTC()->SetSTC(Commodity::kSteamed, a, 1.0f);
    // Only the first matching officer reacts.
    return;
  }
}
TUKS_SOCIAL_CALLBACK(OnTakeOutTheTrashAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnTalkAboutCelestialObject) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnTeenInsulted) {
  if (a == nullptr || t == nullptr) return;
  for (Neighbor* s : PersonsOnLotOf(a)) {
    // Teens who watch take sides; the two in the argument do not count as onlookers.
    if (s == a || s == t || !s->IsTeen()) continue;
    Relationship* withA = Rel(s, a, false);
    Relationship* withT = Rel(s, t, false);
    // A teen must already know both, as there is nothing to compare otherwise and no relationship
    // is made for it.
    if (withA == nullptr || withT == nullptr) continue;
    // The teen turns against whoever it likes less. With 10 for the actor and 30 for the target
    // the actor loses 20; at equal liking it is the target.
    const bool actorLessLiked = withA->GetLTR()->GetLiking() < withT->GetLTR()->GetLiking();
    Relationship* loser = actorLessLiked ? withA : withT;
    Neighbor* person = actorLessLiked ? a : t;
    loser->GetLTR()->UpdateLiking(-20.0f);
    loser->GetSTC()->Update(person, s, Commodity::Names(kInsultingCommodity), 50.0f);
  }
  RaiseEvent(269, t->GetGUID(), a->GetPersonObject());
  Wish(a, 42446, t);
  Wish(t, 51912, a);
}
TUKS_SOCIAL_CALLBACK(OnTeenLectured) {
  AddMoodlet(t, kMoodletLectured, 14);
  // The lowered motive works against staying where the teen is, as it does for visitors sent home.
  SetMotive(t, kMotiveStayOnLot, -100.0f);
}
TUKS_SOCIAL_CALLBACK(OnTraitIncompatibility) {
  Relationship* rel = Rel(a, t, false);
  // Only a good mood between the two is reset; a neutral or bad one stays as it is, and no
  // relationship is made for the test.
  if (rel != nullptr && rel->GetSTC()->IsPositive())
    rel->GetSTC()->SetSTC(Commodity::kFriendly, t, 1.0f);
}
TUKS_SOCIAL_CALLBACK(OnTrainingAccepted) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnTryForBaby) {
  // Differs from OnWooHoo only in the flag, which is true for trying for a baby.
  if (SocialManager* social = a != nullptr ? a->GetSocialManager() : nullptr)
    social->DoWooHoo(t, true);
}
TUKS_SOCIAL_CALLBACK(OnTutorTuk) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnTutoredTukInSkill) { Nothing(); }
TUKS_SOCIAL_CALLBACK(OnWooHoo) {
  if (SocialManager* social = a != nullptr ? a->GetSocialManager() : nullptr)
    social->DoWooHoo(t, false);
}
TUKS_SOCIAL_CALLBACK(OrganizeWeddingParty) {
  // The actor's own object serves as the stack object, since no second person takes part.
  RunTreeOn(a, gkOrganizeWeddingPartyTree, ObjectID(a), 0, 0, 0, 0);
}
// The actor is the worker and the target the boss. The work is left to a tree on the job
// controller object, with the actor as stack object, so nothing happens without that controller.
TUKS_SOCIAL_CALLBACK(PayRise) {
  ObjectModule* objects = GetObjectModule();
  cXObject* controller =
      objects != nullptr
          ? objects->GetObjectByGUID(int(Careers::CareerDataManager::cJobControllerGUID))
          : nullptr;
  const Careers::CareerManager* boss = t != nullptr ? t->GetCareerManager() : nullptr;
  const Careers::CareerManager* own = a != nullptr ? a->GetCareerManager() : nullptr;
  if (controller == nullptr || boss == nullptr || own == nullptr) return;
  // The boss's record tells which job is meant; if it is not the part-time one, the full-time
  // salary is used.
  const bool partTime = boss->IsBossOf(a->GetGUID(), true);
  const short salary = short(own->GetTotalHourlySalary(partTime));
  // The fraction is dropped: at 10 percent a salary of 45 would give 4.5 and a raise of 4.
  const short raise = short(
      float(salary) * float(Careers::CareerDataManager::cRaisePercentOfTotalCurrentSalary) * 0.01f);
  // The order is what the tree reads: the raise comes before the salary it was worked out from.
  short args[4] = {0, raise, salary, short(partTime ? 1 : 0)};
  controller->RunTree(controller->GetBehavior(), ObjectID(a),
                      Careers::CareerDataManager::cRaiseTreeName, args);
}
TUKS_SOCIAL_CALLBACK(PregnancyMedicalAdvice) { Nothing(); }
TUKS_SOCIAL_CALLBACK(QuitsWork) {
  const Careers::CareerManager* own = a != nullptr ? a->GetCareerManager() : nullptr;
  if (own == nullptr || own->IsUnemployed()) return;
  const Careers::CareerManager* boss = t != nullptr ? t->GetCareerManager() : nullptr;
  // Quitting needs no boss present: without one, or with a target who is not the part-time boss,
  // the full-time job is given up.
  const short partTime = boss != nullptr && boss->IsBossOf(a->GetGUID(), true) ? 1 : 0;
  RunTreeOn(a, gkCareerQuitTree, ObjectID(t), partTime, 0, 0, 0);
}
TUKS_SOCIAL_CALLBACK(RemoveStolenObjects) { Nothing(); }
TUKS_SOCIAL_CALLBACK(RemoveStressBuff) {
  Moodlets::MoodletManager* m = MoodletsOf(a);
  if (m == nullptr) return;
  const MoodletNames bad = m->RandomBadMoodletOfAxis(2);
  // The pick may find nothing, and that answer must not be passed on as a moodlet to remove.
  if (bad != MoodletNames(kMoodletNone)) m->RemoveElement(bad);
}
TUKS_SOCIAL_CALLBACK(Shoo) { Nothing(); }
TUKS_SOCIAL_CALLBACK(SmoothRecovery) {
  RaiseEvent(41, 0, a != nullptr ? a->GetPersonObject() : nullptr);
}
TUKS_SOCIAL_CALLBACK(TargetAskedToLeave) { MakeVisitorGoHome(t); }
TUKS_SOCIAL_CALLBACK(TargetGoHome) { MakeVisitorGoHome(t); }
TUKS_SOCIAL_CALLBACK(TargetLearnsUnfaithfulness) {
  Neighbor* partner = PartnerOf(t);
  SocialManager* social = t != nullptr ? t->GetSocialManager() : nullptr;
  // The target learns about its own partner, and no third person is named. A target without a
  // partner has nobody to be told about.
  if (partner != nullptr && social != nullptr) social->OnIWasCheatedOn(partner, nullptr, 3);
}

#undef TUKS_SOCIAL_CALLBACK

SocialCallbacks::SocialCallbacks() { Initialize(); }

void SocialCallbacks::Initialize() {
// The registered string is the function's own name, so renaming a callback also changes the name
// that ActionCallback must be given. A name in the list needs a definition above, or the program
// does not link.
#define TUKS_REGISTER_SOCIAL_CALLBACK(name) Register(#name, &name);
  TUKS_SOCIAL_CALLBACKS(TUKS_REGISTER_SOCIAL_CALLBACK)
#undef TUKS_REGISTER_SOCIAL_CALLBACK
}

void SocialCallbacks::Register(const char* name, Callback callback) {
  // Registering a name again replaces the earlier function. Names are kept only as checksums, so
  // the map cannot give them back.
  if (name != nullptr && name[0] != '\0')
    m_callbacks[EChecksum::Compute(name)] = std::move(callback);
}

bool SocialCallbacks::IsRegistered(const char* name) const {
  // Says only that an entry exists; ActionCallback also needs the stored function to be non-empty.
  return name != nullptr && name[0] != '\0' && m_callbacks.count(EChecksum::Compute(name)) != 0;
}

bool SocialCallbacks::ActionCallback(const char* name, Neighbor* actor, Neighbor* target,
                                     const std::shared_ptr<ActiveTopic>& topic) const {
  if (name == nullptr || name[0] == '\0') return false;
  const auto found = m_callbacks.find(EChecksum::Compute(name));
  if (found == m_callbacks.end() || !found->second) return false;
  // The extra reference keeps the topic alive during the call, even if the callback makes the
  // caller's own pointer change or drop it.
  const std::shared_ptr<ActiveTopic> copy = topic;
  found->second(actor, target, copy);
  // True means that the callback was run, not that it changed anything.
  return true;
}

}  // namespace Simulation::Socializing
