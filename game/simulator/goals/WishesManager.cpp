/*
 * Runs the wishes of one person. A walk over the wish trees collects the open nodes as bookmarks,
 * sorted into candidates, hidden wishes, timers and conditions, and a weighted draw moves
 * candidates into the pending slots. Accepting a wish makes an entry of m_active point at its
 * slot, so that entry must be set to null when the slot is cleared. Notify tests slots and hidden
 * wishes against a game event and turns the fulfilled ones into inactive records, which the next
 * walk reads to go on to a node's children. Update drives the timed parts, and DoStream saves and
 * restores the state.
 */
#include "game/simulator/goals/WishesManager.h"

#include <algorithm>
#include <functional>

#include "engine/resource/EResourceManager.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/WishPanelService.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/libc/libc.h"

namespace {

// Held but not owned: nothing here deletes it, and it is null until a panel is set.
WishPanelService* s_panel = nullptr;

// Gives read-only access to the current database. It can be null, so each caller checks before a
// lookup.
const WishesDatabase* Database() { return GetWishesDatabase(); }

// Stream versions of the wishes' record.
constexpr int kWishesFirst = 160, kWishesCompleted = 218, kWishesNumber = 104,
              kWishesCountdown = 96, kWishesActiveIndices = 179, kWishesFloat = 182,
              kWishesLifetime = 163, kWishesFamily = 169, kWishesRaising = 206,
              kWishesRaisedCount = 208, kWishesGoldDigger = 170, kWishesLotKind = 190,
              kWishesAlone = 193, kWishesWork = 195;

// Moodlets and their origins the wishes give.
constexpr int kWishFulfilledMoodlet = 79, kWishFulfilledOrigin = 45, kLifetimeOrigin = 91;
// Used by NotifyAvoidTukWishes, which gives this moodlet after two hours alone and takes it away
// once company arrives.
constexpr int kAloneMoodlet = 54, kAloneOrigin = 15;

// The short-term context "Hot".
constexpr auto kHotContext = Simulation::Socializing::STC::Names(20);

// Event ids the manager itself knows.
constexpr uint16_t kWishToBeAlone = 21864, kChessEventA = 45825, kChessEventB = 60950;

// Waiting times here are differences of these seconds: 3600 is an hour of game time and 86400 a
// day.
int32_t Seconds(GameTime t) { return t.GetSecondsSinceEpoch(); }

// Goes through a local of the type Recon16 takes. The one call serves both directions, so the same
// code describes the record for saving and for loading.
void Stream16(ReconBuffer* stream, int16_t* value) {
  short v = *value;
  stream->Recon16(&v);
  *value = v;
}

void Stream32(ReconBuffer* stream, int32_t* value) {
  int v = *value;
  stream->Recon32(&v);
  *value = v;
}

// Stores the time as whole seconds in 32 bits. The time is assigned on reading only, so saving
// leaves the caller's value untouched.
void StreamTime(ReconBuffer* stream, GameTime* time) {
  int v = time->GetSecondsSinceEpoch();
  stream->Recon32(&v);
  if (stream->IsReading()) *time = GameTime(v);
}

// The node of a tree by id; null when the tree or the node does not exist.
const Wishes::Node* LookUpNode(uint16_t treeId, int16_t nodeId) {
  const WishesDatabase* db = Database();
  const Wishes::Tree* tree = db != nullptr ? db->GetTree(treeId) : nullptr;
  // GetNodeById refuses numbers outside the tree, so the -1 that stands for no node in a record
  // comes back as null.
  return tree != nullptr ? tree->GetNodeById(nodeId) : nullptr;
}

// Gives the number under which a node is saved, since a pointer means nothing in the next session.
// LookUpNode is the way back.
int16_t NodeIdOf(const Wishes::Node* node) { return node != nullptr ? int16_t(node->GetNodeId()) : -1; }

// A missing person has no traits, so callers need not test for null first.
bool HasTrait(const Neighbor* person, uint32_t kind) {
  return person != nullptr && person->HasTrait(kind);
}

}  // namespace

WishPanelService* GetWishPanelService() { return s_panel; }

// Returns the panel that was set before, so a caller can put it back later.
WishPanelService* SetWishPanelService(WishPanelService* service) {
  WishPanelService* old = s_panel;
  s_panel = service;
  return old;
}

namespace Wishes {

// ---- Node identifiers.

bool NodeIdentifier::IsDuplicate(const NodeIdentifier& other) const {
  // Two identifiers of one node differ only if the node inherits its target. Targets 12 and 15
  // make two wishes on an inheriting node, but the same wish on a node that uses its default
  // target. The tree id need not be compared, as a node pointer belongs to one place in the node
  // array.
  if (node != other.node) return false;
  return node == nullptr || !node->InheritsTarget() || target == other.target;
}

// The stored target counts for inheriting nodes, and for an identifier without a node; other nodes
// answer with their default. Code that reads the target field directly sees 0 where this would
// give the default.
int16_t NodeIdentifier::GetTarget() const {
  if (node == nullptr) return target;
  return node->InheritsTarget() ? target : node->GetDefaultTarget();
}

// Compares events, not nodes, so nodes of different trees that name the same event match. A target
// of 0 accepts any target. If either side has no node, both must lack one and the targets must be
// equal.
bool NodeIdentifier::CanBeSatisfiedBy(const NodeIdentifier& other) const {
  if (node == nullptr || other.node == nullptr) return node == other.node && target == other.target;
  return node->GetEventID() == other.node->GetEventID() &&
         (target == 0 || target == other.target);
}

// The order is tree, target, node number. The node can be looked up only after both numbers are
// read, and it becomes null if the data no longer has it.
void NodeIdentifier::DoStream(ReconBuffer* stream) {
  unsigned short tree = treeId;
  stream->Recon16(&tree);
  Stream16(stream, &target);
  int16_t nodeId = NodeIdOf(node);
  Stream16(stream, &nodeId);
  if (stream->IsReading()) {
    treeId = tree;
    node = LookUpNode(treeId, nodeId);
  }
}

// ---- Bookmarks.

const Event* Bookmark::GetEvent() const {
  return identifier.node != nullptr ? identifier.node->GetEvent() : nullptr;
}

// A bookmark without an event gives type 0, which IsCondition counts as a wish and not as a
// condition.
int Bookmark::GetType() const {
  const Event* event = GetEvent();
  return event != nullptr ? event->GetEventType() : 0;
}

bool Bookmark::IsConditionType() const { return IsCondition(GetType()); }

bool Bookmark::IsHidden() const { return identifier.node != nullptr && identifier.node->IsHidden(); }

int Bookmark::GetNumBranches() const {
  return identifier.node != nullptr ? identifier.node->GetNumChildren() : 0;
}

// As with the target, the stored number counts only for a node that inherits its number or a
// bookmark without a node.
uint16_t Bookmark::GetNumber() const {
  if (identifier.node == nullptr) return number;
  return identifier.node->InheritsNumber() ? number : identifier.node->GetDefaultNumber();
}

// Turns a special number into the amount it stands for; the 16-bit field holds 65001 where 100000
// is meant.
int32_t Bookmark::GetAmount() const { return SpecialValue(GetNumber()); }

// Only counting events have something to count down; for the others 0 is stored, and SatisfiedBy
// does not read it.
void Bookmark::ResetCountdown() {
  const Event* event = GetEvent();
  countdown = event != nullptr && event->GetNumberType() == kNumberCounting ? GetAmount() : 0;
}

// The target is a person's id only when the event's target type says so. Without that test an
// object or career with the same number would be taken for the person.
bool Bookmark::DoesReferenceNeighbor(int id) const {
  const Event* event = GetEvent();
  return event != nullptr && identifier.target != 0 && event->GetTargetType() == kTargetTuk &&
         identifier.target == id;
}

// Makes the bookmark of child n and hands down the target and the number, each only if the child
// inherits it. The parent's own value goes first and its default fills in for 0: with a default
// target of 7, an own target of 12 gives 12 and an own target of 0 gives 7. An empty bookmark
// comes back when there is no such child.
Bookmark Bookmark::GetNextBookmarkAlongBranch(int n) const {
  Bookmark child;
  const WishesDatabase* db = Database();
  const Tree* tree = db != nullptr ? db->GetTree(identifier.treeId) : nullptr;
  const Node* parent = identifier.node;
  const Node* node = tree != nullptr ? tree->GetNthChildOfNode(parent, n) : nullptr;
  if (node == nullptr) return child;
  child.identifier.treeId = identifier.treeId;
  child.identifier.node = node;
  if (node->InheritsTarget())
    child.identifier.target = identifier.target != 0 ? identifier.target : parent->GetDefaultTarget();
  if (node->InheritsNumber()) child.number = number != 0 ? number : parent->GetDefaultNumber();
  const Event* event = node->GetEvent();
  // A first value from the node's default. AddPendingWishIcon sets the countdown again through
  // ResetCountdown, which takes inherited numbers and special amounts into account.
  if (event != nullptr && event->GetNumberType() == kNumberCounting)
    child.countdown = node->GetDefaultNumber();
  return child;
}

// Returns whether the event and target match, and puts into the score whether the number does too.
// A number that fails the comparison still returns true but leaves the score at two thirds, and
// the caller fulfils a wish only at exactly 1.
bool Bookmark::SatisfiedBy(const Notification& notification, float* score) const {
  *score = 0.0f;
  if (identifier.node == nullptr || identifier.node->GetEventID() != uint16_t(notification.type))
    return false;
  *score = 1.0f;
  // Targets are 16 bits wide, so the parameter is cut to the same width before they are compared.
  int16_t t = int16_t(notification.param);
  const uint16_t id = identifier.node->GetEventID();
  // For these three events the notification carries a career id while the wish's target uses
  // another numbering. TransformWishCareerIdToNormalCareerId holds the same pairs the other way
  // round, so the two tables must change together. Without this step a wish with target 20 would
  // not match a notification for career 7.
  if (id == 50318 || id == 63116 || id == 22087) {
    switch (t) {
      case 4: t = 18; break;
      case 5: t = 19; break;
      case 6: t = 27; break;
      case 7: t = 20; break;
      case 8: t = 21; break;
      case 9: t = 28; break;
      default: break;
    }
  }
  // A target of 0 accepts whomever or whatever the notification names.
  if (identifier.target != 0 && identifier.target != t) {
    *score -= 1.0f / 3.0f;
    return false;
  }
  const Event* event = GetEvent();
  // A counting wish is measured against what is left of its countdown, the others against their
  // full amount.
  const int32_t amount =
      event != nullptr && event->GetNumberType() == kNumberCounting ? countdown : GetAmount();
  // No amount means no condition on the number, so the full score of 1 stands.
  if (amount == 0) return true;
  const int32_t p = notification.param2;
  bool holds = false;
  // The comparison reads with the notification's number on the left: with code 4 and an amount of
  // 3, a notification of 5 holds and one of 2 does not. An unknown code does not hold.
  switch (identifier.node->GetComparison()) {
    case 0: holds = true; break;
    case 1: holds = p < amount; break;
    case 2: holds = p <= amount; break;
    case 3: holds = p == amount; break;
    case 4: holds = p >= amount; break;
    case 5: holds = p > amount; break;
    default: break;
  }
  if (!holds) *score -= 1.0f / 3.0f;
  return true;
}

// Answers a condition node by its event type. It is not const because some conditions look for a
// fitting person or object and store the id in the bookmark, where the child nodes pick it up by
// inheriting. A wish type or a missing person gives false.
bool Bookmark::IsConditionSatisfied(Neighbor* person) {
  const int type = GetType();
  if (!IsCondition(type) || person == nullptr) return false;
  const uint32_t age = person->GetAgeType();
  Family* family = person->GetFamily();
  Neighborhood* town = GetNeighborhood();
  const Neighbor* target = nullptr;
  const Event* event = GetEvent();
  // The target is looked up only if it names a person. It stays null if that person no longer
  // exists, and the conditions that need a target then fail.
  if (identifier.target != 0 && event != nullptr && event->GetTargetType() == kTargetTuk &&
      town != nullptr)
    target = town->FindNeighborByID(identifier.target);
  const Simulation::WishesManager* wishes = person->GetWishesManager();
  namespace LTR = Simulation::Socializing::LTR;
  using Simulation::Socializing::RelationshipManager;
  const RelationshipManager* relations = RelationshipManager::GetCurrent();
  const auto* relationships =
      relations != nullptr ? relations->GetTukRelationships(person) : nullptr;
  // Two runs of types map onto trait numbers with a gap between them: type 41 gives 0x11000012 and
  // type 42 gives 0x11000014, so 0x11000013 has no type.
  if (type >= 23 && type <= 41) return HasTrait(person, 0x11000000u + uint32_t(type - 23));
  if (type >= 42 && type <= 74) return HasTrait(person, 0x11000000u + uint32_t(type - 22));
  // The types from 100 to 122 ask for one particular lifetime wish each. The table needs one event
  // id for each type, in this order, because the type minus 100 is its index: type 101 asks for
  // 38523.
  if (type >= 100 && type <= 122) {
    static constexpr uint16_t kOrder[] = {58412, 38523, 56923, 1362,  48943, 4446,  27701, 45656,
                                          2049,  54431, 63157, 39186, 65417, 62374, 5074,  38410,
                                          27429, 63992, 57844, 38192, 8666,  6315,  19708};
    return wishes != nullptr && wishes->GetLifetimeWish().GetEventId() == kOrder[type - 100];
  }
  // Holds when the person has the commodity and its value is at or below the limit; a person
  // without it does not meet the condition.
  auto motive = [&](uint32_t kind, float limit) {
    Simulation::CommodityManager* c = person->GetCommodityManager();
    return c != nullptr && c->HasCommodity(Simulation::CommodityKind(kind)) &&
           c->GetCommodity(Simulation::CommodityKind(kind)) <= limit;
  };
  switch (type) {
    case 5: return target != nullptr && person->GetPerson() != nullptr && target->GetPerson() != nullptr;
    case 6: return family != nullptr && family->GetFunds() <= 0;
    case 7: return family != nullptr && family->GetFunds() >= 0;
    case 8: return family != nullptr && family->GetNetWorth() >= 0;
    case 11: return true;
    // The types 12 to 16 test the person's own age and 17 to 20 the target's. The comparisons with
    // >= rely on the age values rising from baby to elder.
    case 12: return age >= Neighbor::kAgeTeen;
    case 13: return age >= Neighbor::kAgeYoungAdult;
    case 14: return age == Neighbor::kAgeBaby;
    case 15: return age == Neighbor::kAgeChild;
    case 16: return age == Neighbor::kAgeTeen;
    case 17: return target != nullptr && target->GetAgeType() == Neighbor::kAgeBaby;
    case 18: return target != nullptr && target->GetAgeType() == Neighbor::kAgeChild;
    case 19: return target != nullptr && target->GetAgeType() == Neighbor::kAgeTeen;
    case 20: return target != nullptr && target->GetAgeType() >= Neighbor::kAgeYoungAdult;
    case 75: return target != nullptr && person->LivesInSameHome(target);
    case 76: return person->GetMotherGUID() != 0 || person->GetFatherGUID() != 0;
    case 77: return !person->GetSiblingsGUIDs().empty();
    case 86: return target != nullptr && person->GetPartnerGUID() == target->GetGUID();
    case 93: return motive(0x01000002, -50.0f);
    case 94: return motive(0x01000005, 0.0f);
    case 95: return motive(0x01000001, -30.0f);
    case 96: return motive(0x01000004, -50.0f);
    case 97: return motive(0x01000004, 0.0f);
    case 98: return motive(0x01000003, -30.0f);
    case 99: return wishes != nullptr && wishes->IsLifetimeWishChosen() &&
                    wishes->IsLifetimeWishCompleted();
    // With a target set, the question is whether that one person is in sight. Without one, whoever
    // the town finds in sight becomes the target. Type 4 does the same for ghosts.
    case 3:
      if (identifier.target != 0) return target != nullptr && person->CanSeeTuk(target);
      return FindsTarget(town != nullptr ? town->CanNeighborSeeOtherNeighbor(person, false)
                                         : nullptr);
    case 4:
      if (identifier.target != 0)
        return target != nullptr && target->IsGhost() && person->CanSeeTuk(target);
      return FindsTarget(town != nullptr ? town->CanNeighborSeeOtherNeighbor(person, true)
                                         : nullptr);
    // Type 10 is the exact opposite of type 9, so a person on no lot meets type 10. GetTarget is
    // used here so that the node's default can name the furniture group.
    case 9:
    case 10: {
      const cXPerson* live = person->GetLivePerson();
      const AbstractLot* lot = live != nullptr ? live->GetCurrentLot() : nullptr;
      const bool holds =
          lot != nullptr && lot->GetCountOfFurnitureObjectsFromGroup(identifier.GetTarget()) > 0;
      return type == 9 ? holds : !holds;
    }
    // A person without a career manager counts as unemployed here, and as not at work for the next
    // type.
    case 21: {
      const Simulation::Careers::CareerManager* career = person->GetCareerManager();
      return career == nullptr || career->IsUnemployed();
    }
    case 22: {
      const Simulation::Careers::CareerManager* career = person->GetCareerManager();
      return career == nullptr || !career->IsAtWork();
    }
    // Types 78 and 79 both fail for a person without a relationship map, so one failing does not
    // mean that the other holds.
    case 78: return relationships != nullptr && !RelationshipManager::IsInRomanticRelationship(relationships);
    case 79: return relationships != nullptr && RelationshipManager::IsInRomanticRelationship(relationships);
    case 80: return HasSTCWithTuk(person, target, kHotContext);
    case 81: return HasLTRWithTuk(person, target, LTR::kFiancee);
    case 82: return HasLTRWithTuk(person, target, LTR::kSpouse);
    // Without a target each call searches for a person and stores the one it finds. The || stops
    // at the first hit, so a later state cannot replace that person.
    case 83:
      return HasLTRWithTuk(person, target, LTR::kFriend) ||
             HasLTRWithTuk(person, target, LTR::kOldFriend) ||
             HasLTRWithTuk(person, target, LTR::kDistantFriend);
    case 84: return HasLTRWithTuk(person, target, LTR::kGoodFriend);
    case 85: return HasLTRWithTuk(person, target, LTR::kBestFriend);
    case 87:
      return relationships != nullptr && RelationshipManager::GetNumberOfFriends(relationships) >= 0;
    case 88: return target != nullptr && target->IsPreferedGender(person->IsMale());
    case 89: return FindsSeenObject(person, [](cXObject* o) { return o->IsBroken(); });
    case 90: return FindsSeenObject(person, [](cXObject* o) { return o->IsDirty(); });
    case 91: return FindsSeenObject(person, [](cXObject* o) { return o->IsPuddleOrAshPileObject(); });
    case 92: return FindsSeenObject(person, [](cXObject* o) { return o->IsTrashPile(); });
    default:
      // Type 2, the types above 122 and any other outside the table never hold.
      return false;
  }
}

// Stores the person found as the target, so that inheriting children speak of the same person.
bool Bookmark::FindsTarget(const Neighbor* found) {
  if (found == nullptr) return false;
  identifier.target = int16_t(found->GetID());
  return true;
}

// Searches the lot the person is on right now for an object that it can see and that passes the
// test, and stores the object's id as the target. It fails for a person who is not live or is on
// no lot.
bool Bookmark::FindsSeenObject(const Neighbor* person,
                               const std::function<bool(cXObject*)>& test) {
  const cXPerson* live = person->GetLivePerson();
  const AbstractLot* lot = live != nullptr ? live->GetCurrentLot() : nullptr;
  cXObject* object = lot != nullptr ? lot->CanSeeObject(person, test) : nullptr;
  if (object == nullptr) return false;
  identifier.target = object->GetObjectID();
  return true;
}

// Handles three situations: a target that exists is checked for the state, a target id whose
// person is gone fails, and without a target anyone in that state is looked up and becomes the
// target.
bool Bookmark::HasLTRWithTuk(const Neighbor* person, const Neighbor* target,
                             Simulation::Socializing::LTR::Names state) {
  using Simulation::Socializing::RelationshipManager;
  const RelationshipManager* manager = RelationshipManager::GetCurrent();
  const auto* relationships = manager != nullptr ? manager->GetTukRelationships(person) : nullptr;
  if (relationships == nullptr) return false;
  if (target != nullptr) return RelationshipManager::GetCurrentLTR(relationships, target) == state;
  if (identifier.target != 0) return false;  // the named person is gone
  return FindsTarget(manager->GetTukWithLTR(person, state));
}

// Works like HasLTRWithTuk for the short-term state, except for where the person found is stored.
bool Bookmark::HasSTCWithTuk(const Neighbor* person, const Neighbor* target,
                             Simulation::Socializing::STC::Names stc) {
  using Simulation::Socializing::RelationshipManager;
  const RelationshipManager* manager = RelationshipManager::GetCurrent();
  const auto* relationships = manager != nullptr ? manager->GetTukRelationships(person) : nullptr;
  if (relationships == nullptr) return false;
  if (target != nullptr) return RelationshipManager::GetCurrentSTC(relationships, target) == stc;
  if (identifier.target != 0) return false;
  // The person found goes into the number, not the target.
  const Neighbor* found = manager->GetTukWithSTC(person, stc);
  if (found == nullptr) return false;
  number = uint16_t(found->GetID());
  return true;
}

// Reads or writes one bookmark; the order of the calls is the record's layout, so new fields
// belong behind a version test. The node is resolved last, once its tree and number are both
// known.
void Bookmark::DoStream(ReconBuffer* stream, int version) {
  const bool reading = stream->IsReading();
  unsigned short tree = identifier.treeId;
  stream->Recon16(&tree);
  Stream16(stream, &identifier.target);
  // A record from before this version has no number, and the bookmark keeps the one it had.
  if (version >= kWishesNumber) {
    unsigned short n = number;
    stream->Recon16(&n);
    number = n;
  }
  if (version >= kWishesCountdown) {
    // The record keeps the countdown in 16 bits: it is clamped to that range, so that a positive
    // countdown stays positive (an amount of 100,000 would otherwise wrap below 0 and let the next
    // notification complete the wish).
    short field = short(std::clamp<int32_t>(countdown, -32768, 32767));
    stream->Recon16(&field);
    countdown = field;
  } else if (reading) {
    countdown = 0;
  }
  int16_t nodeId = NodeIdOf(identifier.node);
  Stream16(stream, &nodeId);
  if (version >= kWishesFirst) {
    stream->ReconBool(&invalid);
    StreamTime(stream, &startTime);
  }
  if (version >= kWishesCompleted) stream->ReconBool(&completed);
  // The ids become a node only on reading. If the wish data no longer has that node, the whole
  // bookmark is cleared, which leaves an empty slot instead of one with a target and times but no
  // wish.
  if (reading) {
    identifier.treeId = tree;
    identifier.node = LookUpNode(tree, nodeId);
    if (identifier.node == nullptr) Clear();
  }
}

// Picks the text variant. The start is 1, or 3 for a male and 5 for a female target; a person or
// object in the number adds 6, and a female person there another 6; the short form adds 1. A
// female target with a female person as number in short form gives 5 + 6 + 6 + 1 = 18, a male
// target with an object in long form 3 + 6 = 9. Long forms are therefore odd and short forms even.
int Bookmark::GetStringIndexToUse(const Event* event, bool shortForm) const {
  int index = 1;
  if (event == nullptr) return index + (shortForm ? 1 : 0);
  Neighborhood* town = GetNeighborhood();
  if (identifier.target != 0 && event->GetTargetType() == kTargetTuk && town != nullptr)
    if (const Neighbor* person = town->FindNeighborByID(identifier.target))
      index = person->IsMale() ? 3 : 5;
  const uint16_t n = GetNumber();
  // For these two number types the number is an id and not an amount, and 0 means that none is
  // set.
  if ((event->GetNumberType() == kNumberTuk || event->GetNumberType() == kNumberObject) && n != 0) {
    index += 6;
    if (event->GetNumberType() == kNumberTuk && town != nullptr)
      if (const Neighbor* person = town->FindNeighborByID(int16_t(n)); person != nullptr &&
                                                                    !person->IsMale())
        index += 6;
  }
  return index + (shortForm ? 1 : 0);
}

// Gives the event's own icon, with the placeholder named "UNDEFINED" replaced by "WF_INVALID", and
// 0 when there is no event.
uint32_t Bookmark::GetBaseShader() const {
  const Event* event = GetEvent();
  if (event == nullptr) return 0;
  // Computed on the first call and kept, since the name does not change.
  static const uint32_t kUndefined = EResourceManager::CalcId("UNDEFINED", true);
  return event->GetShaderIdBase() == kUndefined ? EResourceManager::CalcId("WF_INVALID", true)
                                                : event->GetShaderIdBase();
}

// Finds the selector whose icon can replace the event's: an object target is a 16-bit id that the
// object folder turns into a full GUID first, a person target leads to that person's selector.
// Other target types give null.
ObjSelector* Bookmark::GetSelectorForAlternateShader() const {
  const Event* event = GetEvent();
  if (event == nullptr) return nullptr;
  const int16_t target = identifier.GetTarget();
  if (event->GetTargetType() == kTargetObject) {
    ObjectFolder* folder = GetObjectFolder();
    const int guid = folder != nullptr ? folder->GetGuidFromGuid16(target) : 0;
    // A GUID other than 0 also proves that the folder exists, so it can be used here without a
    // second test.
    return guid != 0 ? folder->GetSelectorByGUID(guid) : nullptr;
  }
  if (event->GetTargetType() == kTargetTuk) {
    Neighborhood* town = GetNeighborhood();
    const Neighbor* person = town != nullptr && target != 0 ? town->FindNeighborByID(target) : nullptr;
    return person != nullptr ? person->GetSelector() : nullptr;
  }
  return nullptr;
}

// Tries the icons from the most particular to the most general: the target's own picture if the
// event asks for one, then the event's base icon, then the icon of the target's category. Each
// step that finds nothing falls through to the next.
uint32_t Bookmark::GetShader() const {
  const Event* event = GetEvent();
  if (event == nullptr) return 0;
  // An event with its own icon shows the target object's or person's icon, as the screens know it.
  if (event->UsesSpecificShader())
    if (ObjSelector* selector = GetSelectorForAlternateShader())
      if (WishPanelService* panel = GetWishPanelService())
        if (const uint32_t icon = panel->ObjectIcon(selector); icon != 0) return icon;
  const int type = event->GetTargetType();
  const int16_t target = identifier.GetTarget();
  // The category table needs a category and a value in it. Events without a target, with a person
  // as target or with target 0 have none, and event 33721 keeps its base icon even with a target.
  if (type == kTargetNone || type == kTargetTuk || target == 0 || event->GetEventId() == 33721)
    return GetBaseShader();
  const WishesDatabase* db = Database();
  return db != nullptr ? db->GetCategoryShader(type, target)
                       : EResourceManager::CalcId("WF_INVALID", true);
}

// ---- Inactive wishes.

void InactiveWish::DoStream(ReconBuffer* stream) {
  // This record has no version tests of its own, so a change of these fields changes the format
  // for each version that holds inactive wishes.
  identifier.DoStream(stream);
  StreamTime(stream, &time);
  unsigned short d = declines;
  stream->Recon16(&d);
  declines = d;
  Stream32(stream, &type);
  Stream32(stream, &state);
}

// ---- Lifetime wishes.

uint16_t LifetimeWish::GetEventId() const { return m_event != nullptr ? m_event->GetEventId() : 0; }

uint16_t LifetimeWish::GetScore() const { return m_event != nullptr ? m_event->GetScore() : 0; }

// Replaces the placeholder icon in the same way as Bookmark::GetBaseShader.
uint32_t LifetimeWish::GetShader() const {
  if (m_event == nullptr) return 0;
  static const uint32_t kUndefined = EResourceManager::CalcId("UNDEFINED", true);
  return m_event->GetShaderIdBase() == kUndefined ? EResourceManager::CalcId("WF_INVALID", true)
                                                  : m_event->GetShaderIdBase();
}

// A flag comes first, so that no id follows when there is no wish. The id is looked up among the
// lifetime wishes and not among the ordinary events; an id missing there leaves no wish.
void LifetimeWish::DoStream(ReconBuffer* stream) {
  int present = m_event != nullptr ? 1 : 0;
  stream->Recon32(&present);
  if (present == 0) return;
  unsigned short id = GetEventId();
  stream->Recon16(&id);
  if (stream->IsReading()) {
    const WishesDatabase* db = Database();
    m_event = db != nullptr ? db->GetLifetimeWish(id) : nullptr;
  }
}

}  // namespace Wishes

namespace Simulation {

using Wishes::Bookmark;
using Wishes::InactiveWish;
using Wishes::NodeIdentifier;

WishesManager::WishesManager() { Init(); }

// Copies the slots, the active entries, the inactive records, the owner and the lifetime wish. The
// candidates, timers, conditions and hidden wishes stay as they were in this object.
WishesManager& WishesManager::operator=(const WishesManager& other) {
  if (this == &other) return *this;
  for (int i = 0; i < kSlots; ++i) m_slots[i] = other.m_slots[i];
  // The active entries point into the other manager's slots, so each is moved to the slot at the
  // same index here. Copying the pointers as they are would tie this manager to the other one's
  // memory.
  for (int a = 0; a < kActive; ++a) {
    m_active[a] = nullptr;
    for (int i = 0; i < kSlots; ++i)
      if (other.m_active[a] == &other.m_slots[i]) m_active[a] = &m_slots[i];
  }
  m_reservedTime = other.m_reservedTime;
  m_inactive = other.m_inactive;
  m_owner = other.m_owner;
  SetLifetimeWish(other.m_lifetimeWish);
  return *this;
}

// Brings the manager back to the state before its first update. With m_loaded false and
// m_firstUpdatePending true, FirstUpdate later draws fresh wishes unless a load comes in between.
void WishesManager::Init() {
  m_reservedTime = 0;
  m_owner = nullptr;
  m_inactive.clear();
  m_updateRequested = false;
  m_firstUpdatePending = true;
  m_loaded = false;
  m_checkCompletability = false;
  m_reloadPanel = true;
  m_aloneHours = 0;
  m_lastLotKind = 0;
  m_sleeping = m_workdayOver = m_workExpected = m_atWorkSeen = false;
  m_lifetimeWishCompleted = false;
  const GameTime now = GameTime::Now();
  m_firstUpdate = m_aloneSince = m_aloneCheck = m_lastNewWish = now;
  ResetAllWishes();
  std::fill(std::begin(m_heartbreak), std::end(m_heartbreak), 0);
  std::fill(std::begin(m_raising), std::end(m_raising), 0);
  m_raisedChildren = 0;
}

// Empties the slots, the active entries and the four bookmark lists together, so no active entry
// is left pointing at an emptied slot. The inactive records are not touched; Init and Load clear
// those themselves.
void WishesManager::ResetAllWishes() {
  for (Bookmark& slot : m_slots) slot.Clear();
  for (Bookmark& old : m_oldActive) old.Clear();
  for (Bookmark*& entry : m_active) entry = nullptr;
  m_candidates.clear();
  m_hidden.clear();
  m_timers.clear();
  m_conditions.clear();
}

// ---- Queries.

int WishesManager::GetCompletedWishesCount() const {
  // Counts fulfilled records only, leaving out hidden wishes and timers, which the player does not
  // see as wishes. A repeatable wish leaves the count when UpdateInactiveBookmark removes its
  // record.
  int count = 0;
  for (const InactiveWish& w : m_inactive)
    if (w.state == InactiveWish::kFulfilled && w.identifier.node != nullptr &&
        !w.identifier.node->IsHidden() && !w.identifier.node->IsTimerNode())
      ++count;
  return count;
}

// Compares addresses, not contents: the argument must be the slot itself, and a copy of an active
// bookmark gives -1.
int WishesManager::IsWishActive(const Bookmark* bookmark) const {
  for (int a = 0; a < kActive; ++a)
    if (m_active[a] != nullptr && m_active[a] == bookmark) return a;
  return -1;
}

int WishesManager::FindActiveSlotIndex(const Bookmark* bookmark) const {
  return bookmark != nullptr && bookmark->IsAssigned() ? IsWishActive(bookmark) : -1;
}

int WishesManager::ActiveIndexOfSlot(int slot) const { return IsWishActive(&m_slots[slot]); }

Bookmark* WishesManager::FirstFreeSlot() {
  for (Bookmark& slot : m_slots)
    if (!slot.IsAssigned()) return &slot;
  return nullptr;
}

// Looks for the event and not the node, so two trees that lead to the same event cannot both bring
// it into the slots by way of the walk.
bool WishesManager::SlotHoldsEvent(uint16_t eventId) const {
  for (const Bookmark& slot : m_slots)
    if (slot.IsAssigned() && slot.identifier.node->GetEventID() == eventId) return true;
  return false;
}

// The target matters here only where the node inherits it. The pointer leads into m_inactive and
// is valid until a record is added or removed.
InactiveWish* WishesManager::FindInactive(const NodeIdentifier& identifier) {
  for (InactiveWish& w : m_inactive)
    if (w.identifier.IsDuplicate(identifier)) return &w;
  return nullptr;
}

// Ignores the target. The walk uses it while a bookmark has no target yet and so takes the first
// record of that node, whoever it was about.
InactiveWish* WishesManager::FindInactiveByTreeAndNode(const NodeIdentifier& identifier) {
  for (InactiveWish& w : m_inactive)
    if (w.identifier.treeId == identifier.treeId && w.identifier.node == identifier.node) return &w;
  return nullptr;
}

// Appends without looking for an older record of the same wish; DeleteFromActiveBookmark removes
// that one itself first. Appending can move the vector, so pointers and references into it must
// not be used afterwards.
void WishesManager::AddInactive(const NodeIdentifier& identifier, uint16_t declines, int32_t type,
                                int32_t state) {
  InactiveWish w;
  w.identifier = identifier;
  w.time = GameTime::Now();
  w.declines = declines;
  w.type = type;
  w.state = state;
  m_inactive.push_back(w);
}

// ---- The walk and the weights.

void WishesManager::AdvanceBookmark() {
  // The candidates are built anew on each walk, because what is open depends on the present state.
  // The other three lists stay, and AddToList turns away the entries they already hold.
  m_candidates.clear();
  AddOpenNodesToCandidateBookmarks();
}

// Starts one walk at the root of each tree. A tree without nodes has no root and is skipped.
void WishesManager::AddOpenNodesToCandidateBookmarks() {
  const WishesDatabase* db = Database();
  if (db == nullptr) return;
  for (int i = 0; i < db->GetNumTrees(); ++i) {
    const Wishes::Tree* tree = db->GetTreeByIndex(i);
    if (tree->GetRoot() == nullptr) continue;
    Bookmark root;
    root.identifier.treeId = tree->GetId();
    root.identifier.node = tree->GetRoot();
    AddBookmarkIfAvailable(root, 0);
  }
}

// Goes down one path of a tree. A node that is done hands over to its children; a node that is not
// is where the path stops, and it is collected if it can be completed and no slot has its event.
void WishesManager::AddBookmarkIfAvailable(const Bookmark& given, int depth) {
  // A child list may lead back up its tree: the walk goes no deeper than a tree has nodes.
  const WishesDatabase* db = Database();
  const Wishes::Tree* tree = db != nullptr ? db->GetTree(given.identifier.treeId) : nullptr;
  if (tree == nullptr || depth > tree->GetNodeCount()) return;
  // A copy, since the test below may fill in a target, which the children then inherit.
  Bookmark bookmark = given;
  bool completable = true;
  if (ShouldProgressOnNode(bookmark, &completable)) {
    for (int n = 0; n < bookmark.GetNumBranches(); ++n)
      AddBookmarkIfAvailable(bookmark.GetNextBookmarkAlongBranch(n), depth + 1);
    return;
  }
  // An unmet condition gets here with completable still true, so AddBookmark can put it on the
  // list of conditions to be checked on each update.
  if (completable && !SlotHoldsEvent(bookmark.identifier.node->GetEventID()))
    AddBookmark(bookmark, false);
}

// Decides whether the walk passes this node. It does so when a condition holds, when a record says
// the wish was fulfilled, or when the wish cannot be completed because its goal is already
// reached. A wish that was set aside does not let the walk pass.
bool WishesManager::ShouldProgressOnNode(Bookmark& bookmark, bool* completable) {
  *completable = true;
  if (bookmark.IsConditionType()) return bookmark.IsConditionSatisfied(m_owner);
  // Without a target the record can be found by its node alone; with one, it must be about the
  // same target if the node inherits it.
  const InactiveWish* record = bookmark.identifier.target != 0
                                   ? FindInactive(bookmark.identifier)
                                   : FindInactiveByTreeAndNode(bookmark.identifier);
  if (record != nullptr && record->state == InactiveWish::kFulfilled) {
    // The children should speak of the person or thing that fulfilled this wish, so its target is
    // taken over from the record.
    bookmark.SetInheritedTarget(record->identifier.target);
    return true;
  }
  bool alreadyDone = false;
  *completable = IsWishCompletable(bookmark, &alreadyDone);
  // A wish that is out of reach for another reason, such as age, stops the path here instead of
  // opening the children.
  return !*completable && alreadyDone;
}

// Adds to the timers, conditions or hidden wishes. Refusing a duplicate matters for timers above
// all: each walk finds the same timer node again, and the first entry with its start time has to
// stay or the time would start over.
bool WishesManager::AddToList(std::vector<Bookmark>& list, const Bookmark& bookmark) {
  for (const Bookmark& b : list)
    if (b.IsDuplicateNode(bookmark)) return false;
  Bookmark added = bookmark;
  added.SetWishInvalid(true);
  added.startTime = GameTime::Now();
  list.push_back(added);
  return true;
}

bool WishesManager::AddCandidateBookmark(const Bookmark& bookmark) {
  for (const Bookmark& b : m_candidates)
    if (b.IsDuplicateNode(bookmark)) return false;
  m_candidates.push_back(bookmark);
  m_updateRequested = true;
  return true;
}

// Sorts a bookmark by kind. Timers go first, then conditions, then hidden wishes, so these do not
// reach the slots. With priority the result is true only if the bookmark went to a list or
// straight into a slot; falling back to the candidates gives false, which lets
// AddNewPendingWishFromBookmark try the next child.
bool WishesManager::AddBookmark(const Bookmark& bookmark, bool priority) {
  const Wishes::Node* node = bookmark.identifier.node;
  if (node == nullptr) return false;
  if (node->IsTimerNode()) return AddToList(m_timers, bookmark);
  if (bookmark.IsConditionType()) return AddToList(m_conditions, bookmark);
  if (node->IsHidden()) return AddToList(m_hidden, bookmark);
  if (priority && AddPriorityBookmark(bookmark)) return true;
  const bool added = AddCandidateBookmark(bookmark);
  return !priority && added;
}

// Puts a wish straight into a slot without the draw. Any inactive record rules it out, even one
// that was merely set aside, and so does an event that already has a slot.
bool WishesManager::AddPriorityBookmark(const Bookmark& bookmark) {
  if (FindInactive(bookmark.identifier) != nullptr) return false;
  bool alreadyDone = false;
  if (!IsWishCompletable(bookmark, &alreadyDone)) return false;
  if (SlotHoldsEvent(bookmark.identifier.node->GetEventID())) return false;
  Bookmark* slot = FirstFreeSlot();
  if (slot == nullptr) return false;
  *slot = bookmark;
  if (!AddPendingWishIcon(*slot)) return false;
  OnWishPending();
  return true;
}

// Maps a value to 0 at one end of a range and 1 at the other, clamped outside it: 5 in the range 0
// to 10 gives 0.5. If a is above b the scale runs backwards, so 2.5 in the range 10 to 0 gives
// 0.75. Equal ends never reach the division, as each value is then either at most a or at least b.
float WishesManager::CalcAdMultiplier(float value, float a, float b) {
  const bool swapped = a > b;
  if (swapped) std::swap(a, b);
  float result = value <= a ? 0.0f : value >= b ? 1.0f : (value - a) / (b - a);
  return swapped ? 1.0f - result : result;
}

// Gives the weight of a candidate in the draw, from the node's advertisement data and the owner's
// skills, relationship, mood and traits. A weight of 0 means that the wish is not drawn.
unsigned WishesManager::CalculateBookmarkAd(const Bookmark& bookmark) const {
  const Wishes::Node* node = bookmark.identifier.node;
  if (node == nullptr) return 0;
  const Wishes::AdData& ad = node->GetAdData();
  // An age mask of 0 fits all ages. The test works on bits, so each age value must be a bit of its
  // own.
  if (ad.ageMask != 0 && (m_owner == nullptr || (ad.ageMask & m_owner->GetAgeType()) == 0))
    return 0;
  float sum = 0.0f;
  if (m_owner != nullptr) {
    if (const Skills::SkillManager* skills = m_owner->GetSkillManager()) {
      // Only the first skill that is in the mask and within the range counts; further ones add
      // nothing.
      for (int s = 0; s < 10; ++s) {
        if ((uint32_t(ad.skillMask) & (1u << s)) == 0) continue;
        const int level = skills->GetCurrentLevel(Skills::SkillNames(s));
        if (level >= ad.skillMin && level <= ad.skillMax) {
          sum += float(ad.skillWeight);
          break;
        }
      }
    }
    const int16_t target = bookmark.identifier.GetTarget();
    int relationship = 0;
    // The lowest seven bits are the weight and the top bit switches this part off. Both the target
    // and the relationship must exist, and the value has to lie inside the range.
    if ((ad.relationshipWeight & 0x7F) != 0 && (ad.relationshipWeight & 0x80) == 0 &&
        target != 0 && m_owner->GetRelationshipById(target, relationship) &&
        relationship >= ad.relationshipMin && relationship <= ad.relationshipMax) {
      const float part = CalcAdMultiplier(float(relationship), ad.relationshipMin,
                                          ad.relationshipMax) *
                         float(ad.relationshipWeight & 0x7F);
      if (part > 0.0f) sum += part;
    }
    if (const Mood::MoodManager* mood = m_owner->GetMoodManager(); mood != nullptr &&
                                                                     ad.moodWeight != 0) {
      sum += CalcAdMultiplier(float(mood->GetMoodValue()), ad.moodMin, ad.moodMax) *
             float(ad.moodWeight & 0x7F);
    }
  }
  // The traits in the order of the mask's bits: 0-18, 20-23, 25 (bit 24) before 24 (bit 25),
  // 26-30, then 31-52 at bits 32-53.
  const uint64_t mask = ad.GetTraitMask();
  // Set by the first trait that matches, so the trait weight is added once at most. This makes the
  // order of the tests irrelevant to the sum.
  bool matched = false;
  auto test = [&](int trait, int bit) {
    // Skips traits that the node does not list, and all the rest once one has matched.
    if (matched || (mask & (uint64_t{1} << bit)) == 0) return;
    if (HasTrait(m_owner, 0x11000000u + uint32_t(trait))) {
      sum += float(ad.traitWeight & 0x7F);
      matched = true;
    }
  };
  for (int t = 0; t <= 18; ++t) test(t, t);
  for (int t = 20; t <= 23; ++t) test(t, t);
  test(25, 24);
  test(24, 25);
  for (int t = 26; t <= 30; ++t) test(t, t);
  for (int t = 31; t <= 52; ++t) test(t, t + 1);
  // A trait weight of 100 or more makes the trait a requirement: without a match the weight is the
  // minimum, whatever the other parts add up to.
  if (!matched && ad.traitWeight >= 100) return unsigned(int(ad.adMin));
  // Scales the sum between the minimum and the maximum, with 127 as full measure: a minimum of 10,
  // a maximum of 30 and a sum of 63.5 give 10 + 10 + 1 = 21. The 1 at the end keeps a wish with
  // minimum 0 and sum 0 in the draw.
  return unsigned(float(ad.adMin) + sum / 127.0f * float(ad.adMax - ad.adMin)) + 1;
}

const Bookmark* WishesManager::GetRandomCandidateBookmark() const {
  float total = 0.0f;
  std::vector<float> weights;
  for (const Bookmark& b : m_candidates) {
    weights.push_back(float(CalculateBookmarkAd(b)));
    total += weights.back();
  }
  // No candidates, or only weights of 0, end here, before the division by the total. The pointer
  // returned below leads into m_candidates and is valid until that list changes.
  if (!(total > 0.0f)) return nullptr;
  float share = 0.0f;
  for (size_t i = 0; i < m_candidates.size(); ++i) {
    share += weights[i] / total;
    const float r = float(RangedRandInt(10000)) / 10000.0f;
    if (r < share) return &m_candidates[i];
  }
  return nullptr;
}

// Draws one wish and shows it as pending. It returns false when the slots are full, when nothing
// is open, or when the panel does not take the wish, so a call is an attempt and no promise.
bool WishesManager::AddNewPendingWish() {
  Bookmark* slot = FirstFreeSlot();
  if (slot == nullptr) return false;
  // Walks the trees just before the draw, so that wishes opened by the latest events take part in
  // it.
  AdvanceBookmark();
  const Bookmark* chosen = GetRandomCandidateBookmark();
  if (chosen == nullptr) return false;
  *slot = *chosen;
  // A copy, because chosen points into the list that the next statement changes.
  const Bookmark picked = *chosen;
  m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                    [&](const Bookmark& b) { return b.IsDuplicateNode(picked); }),
                     m_candidates.end());
  if (!AddPendingWishIcon(*slot)) return false;
  OnWishPending();
  // Set only after success, so the wait in UpdatePendingBookmark runs from the last wish that was
  // really shown.
  m_lastNewWish = GameTime::Now();
  return true;
}

// Follows a timer that ran out or a condition that came true. The children are tried in order, and
// the first one that AddBookmark places ends the loop; the candidates passed over on the way can
// still be drawn later.
void WishesManager::AddNewPendingWishFromBookmark(const Bookmark& bookmark) {
  for (int n = 0; n < bookmark.GetNumBranches(); ++n) {
    Bookmark child = bookmark.GetNextBookmarkAlongBranch(n);
    child.SetInheritedTarget(bookmark.identifier.target);
    if (AddBookmark(child, true)) break;
  }
}

// ---- The panel.

bool WishesManager::ShowsPanel() const {
  // There is one panel and it shows the selected person, so the managers of all other persons must
  // not write to it.
  return GetWishPanelService() != nullptr && m_owner != nullptr && m_owner->IsSelectedPerson();
}

// Hands a filled slot to the panel and, once the panel has taken it, starts its timeout and its
// countdown. The slot must therefore be filled before the call.
bool WishesManager::AddPendingWishIcon(Bookmark& slot) {
  if (!ShowsPanel() || !slot.IsAssigned()) return false;
  BString2 name;
  slot.GetShortText(name, m_owner);
  if (!GetWishPanelService()->AddPendingWish(slot.identifier, slot.GetShader(),
                                             uint32_t(slot.identifier.node->GetHappinessPoints()),
                                             name))
    return false;
  slot.SetWishInvalid(true);
  slot.startTime = GameTime::Now();
  slot.ResetCountdown();
  return true;
}

void WishesManager::ShowDelayedTutorials(int tutorial, const char* key) {
  GameFlowService* flow = GetGameFlowService();
  if (flow == nullptr || flow->IsTutorialPlayed(tutorial)) return;
  // Not in the first ten minutes of play.
  if (Seconds(GameTime::Now()) - Seconds(m_firstUpdate) < 600) return;
  flow->ShowTutorial(tutorial, key);
}

// This tutorial waits until tutorial 33 has been played and comes once, as IsTutorialPlayed(5)
// then stops it.
void WishesManager::OnWishPending() {
  GameFlowService* flow = GetGameFlowService();
  if (flow != nullptr && flow->IsTutorialPlayed(33) && !flow->IsTutorialPlayed(5))
    ShowDelayedTutorials(5, "Tutorial_WishFirstPending");
}

void WishesManager::DeletePendingWishIcon(const NodeIdentifier& identifier) {
  if (ShowsPanel()) GetWishPanelService()->DeletePendingWish(identifier);
}

// The callers here pass reason 0 for a fulfilled wish and 2 for one that is removed because it
// cannot be completed or its person goes.
void WishesManager::DeleteActiveWishIcon(const NodeIdentifier& identifier, uint32_t reason) {
  if (ShowsPanel()) GetWishPanelService()->DeleteCurrentWish(identifier, reason);
}

// Sends the active wishes to the panel again. The flag m_reloadPanel is cleared only when the
// panel really shows this person, so a call made too early is repeated later.
void WishesManager::ReloadUI() {
  if (!ShowsPanel()) return;
  for (Bookmark* active : m_active) {
    if (active == nullptr || !active->IsAssigned()) continue;
    BString2 name;
    active->GetShortText(name, m_owner);
    GetWishPanelService()->AddToCurrentWishList(
        active->identifier, active->GetShader(),
        uint32_t(active->identifier.node->GetHappinessPoints()), name);
  }
  m_reloadPanel = false;
}

// Gives the pending slots their icons. Active ones are left out, since they belong to the panel's
// other list. AddPendingWishIcon also restarts the clock, so each wish shown again gets its full
// timeout.
void WishesManager::ShowAllWishes() {
  for (int i = 0; i < kSlots; ++i)
    if (m_slots[i].IsAssigned() && ActiveIndexOfSlot(i) < 0) AddPendingWishIcon(m_slots[i]);
  if (ShowsPanel()) GetWishPanelService()->ResetAllCurrentWishes();
}

// ---- Player actions.

Bookmark* WishesManager::GetSelectedActiveBookmark(const NodeIdentifier& identifier) {
  // Matches by IsDuplicate, so on an inheriting node the target must be the same as well.
  for (Bookmark* active : m_active)
    if (active != nullptr && active->identifier.IsDuplicate(identifier)) return active;
  return nullptr;
}

Bookmark* WishesManager::GetSelectedBookmarkByIdentifier(const NodeIdentifier& identifier) {
  // An empty slot has no node either, so an identifier without one could otherwise be matched with
  // an unused slot.
  if (identifier.node == nullptr) return nullptr;
  for (Bookmark& slot : m_slots)
    if (slot.identifier.IsSameNode(identifier)) return &slot;
  return nullptr;
}

// Accepts a pending wish. The bookmark stays in its slot and the active entry just points to it,
// so the slot remains taken. It fails if the wish has no slot or the active entries are all in
// use.
bool WishesManager::Add2ActiveBookmark(const NodeIdentifier& identifier) {
  Bookmark* slot = GetSelectedBookmarkByIdentifier(identifier);
  if (slot == nullptr) return false;
  Bookmark** entry = std::find(std::begin(m_active), std::end(m_active), nullptr);
  if (entry == std::end(m_active)) return false;
  *entry = slot;
  ShowDelayedTutorials(6, "Tutorial_WishFirstAccept");
  // The hours for the wish to be alone count from its acceptance, so time spent alone before that
  // does not help.
  if (slot->identifier.node->GetEventID() == kWishToBeAlone) {
    m_aloneCheck = GameTime::Now();
    m_aloneHours = 0;
  }
  return true;
}

// Sets an accepted wish aside and remembers how often that has happened. UpdateInactiveBookmark
// waits that many days before it offers something again.
bool WishesManager::DeleteFromActiveBookmark(const NodeIdentifier& identifier) {
  Bookmark* active = GetSelectedActiveBookmark(identifier);
  if (active == nullptr) return false;
  uint16_t declines = 1;
  const auto old = std::find_if(m_inactive.begin(), m_inactive.end(), [&](const InactiveWish& w) {
    return w.identifier.IsDuplicate(identifier);
  });
  // The old count is added and the old record removed, so one record holds the total: a second
  // refusal gives 2.
  if (old != m_inactive.end()) {
    declines = uint16_t(declines + old->declines);
    m_inactive.erase(old);
  }
  // The record is made before the slot is cleared, because the type is read from the slot's node.
  AddInactive(identifier, declines, active->GetType(), InactiveWish::kSetAside);
  for (Bookmark*& entry : m_active)
    if (entry == active) entry = nullptr;
  active->Clear();
  return true;
}

// ---- Notifications.

Wishes::tNotifyResult WishesManager::IsBookmarkSatisfiedByNotification(
    const Wishes::Notification& n, Bookmark& bookmark) {
  // Tests one bookmark and carries out its fulfilment. A hidden wish is recorded and left for the
  // caller to remove, an active one is recorded, rewarded and cleared, and a pending one that was
  // not accepted just gives kNotifySatisfied.
  float score = 0.0f;
  if (!bookmark.SatisfiedBy(n, &score)) return Wishes::kNotifyNothing;
  const Wishes::Event* event = bookmark.GetEvent();
  // SatisfiedBy compared against the countdown as it was before this subtraction. With 3 left, a
  // notification of 3 and the comparison "at least", the score is 1 and the countdown drops to 0,
  // so the wish is fulfilled; with a notification of 2 one is left and the wish waits.
  if (event != nullptr && event->GetNumberType() == Wishes::kNumberCounting) {
    bookmark.countdown -= n.param2;
    if (bookmark.countdown > 0) return Wishes::kNotifyNothing;
  }
  // This turns away a wish whose event and target match but whose number does not.
  if (score != 1.0f) return Wishes::kNotifyNothing;
  if (WishesDatabase* db = GetWishesDatabase()) db->SetSatisfiedThisTick(true);
  bookmark.SetInheritedTarget(int16_t(n.param));
  if (bookmark.IsHidden()) {
    AddInactive(bookmark.identifier, 1, bookmark.GetType(), InactiveWish::kFulfilled);
    return Wishes::kNotifyFulfilled;
  }
  // Works by address, so the bookmark must be the slot itself for the active case to be found.
  const int active = IsWishActive(&bookmark);
  if (active < 0) return Wishes::kNotifySatisfied;
  DeleteActiveWishIcon(bookmark.identifier, 0);
  // The record gets the target from the notification, so the children of this node can name the
  // one who fulfilled the wish.
  NodeIdentifier done = bookmark.identifier;
  done.target = int16_t(n.param);
  AddInactive(done, 1, bookmark.GetType(), InactiveWish::kFulfilled);
  // Read before the slot is cleared, as Clear takes the node away. The active entry is set to null
  // first for the same reason.
  const int points = bookmark.identifier.node->GetHappinessPoints();
  m_active[active] = nullptr;
  bookmark.Clear();
  ApplyReward(float(points) * score);
  // The reward goes to each owner, the moodlet and the music only to the selected person.
  if (m_owner != nullptr && m_owner->IsSelectedPerson()) OnWishCompletion();
  return Wishes::kNotifyFulfilled;
}

void WishesManager::ApplyReward(float points) {
  if (m_owner != nullptr)
    m_owner->SetLifetimeHappinessScore(m_owner->GetLifetimeHappinessScore() + points);
}

// Needs an owner; its caller has tested for one.
void WishesManager::OnWishCompletion() {
  if (Moodlets::MoodletManager* moodlets = m_owner->GetMoodletManager())
    moodlets->AddElement(Moodlets::MoodletNames(kWishFulfilledMoodlet),
                         Moodlets::Origin(kWishFulfilledOrigin));
  if (GameFlowService* flow = GetGameFlowService()) flow->PlaySting("mu_sting_dream_fullfill01");
}

Wishes::tNotifyResult WishesManager::Notify(const Wishes::Notification& notification) {
  // Recorded before the tests below, so notifications that are then ignored are counted too.
  m_last = notification;
  ++m_heard;
  // Ghosts and babies have no running wishes; Update leaves them out in the same way.
  if (m_owner != nullptr && (m_owner->IsGhost() || m_owner->GetAgeType() == Neighbor::kAgeBaby))
    return Wishes::kNotifyNothing;
  if (GetHouseholdServices().isAuthorMode != nullptr && GetHouseholdServices().isAuthorMode())
    return Wishes::kNotifyNothing;
  const uint16_t id = uint16_t(notification.type);
  // Both chess flags last until the end of the next full Update, where the lifetime wish is
  // checked before they are cleared. The second one also needs skill 7 at level 10.
  if (id == kChessEventA) m_chessA = true;
  if (id == kChessEventB && m_owner != nullptr && m_owner->GetSkillManager() != nullptr &&
      m_owner->GetSkillManager()->GetCurrentLevel(Skills::SkillNames(7)) == 10)
    m_chessB = true;
  // The value returned is the result for the bookmark tested last. Whether any wish was fulfilled
  // is kept apart in fulfilled, so a later bookmark that does not match cannot hide it.
  Wishes::tNotifyResult result = Wishes::kNotifyNothing;
  bool fulfilled = false;
  for (Bookmark& slot : m_slots) {
    if (!slot.IsAssigned()) continue;
    result = IsBookmarkSatisfiedByNotification(notification, slot);
    if (result == Wishes::kNotifyFulfilled) {
      slot.completed = true;
      fulfilled = true;
    }
  }
  // The index moves on only if nothing was erased, since erasing brings the next entry to the same
  // position.
  for (size_t i = 0; i < m_hidden.size();) {
    Bookmark copy = m_hidden[i];
    if (!copy.IsAssigned()) {
      m_hidden.erase(m_hidden.begin() + long(i));
      continue;
    }
    result = IsBookmarkSatisfiedByNotification(notification, copy);
    if (result == Wishes::kNotifyFulfilled) {
      fulfilled = true;
      m_hidden.erase(m_hidden.begin() + long(i));
      continue;
    }
    ++i;
  }
  // The event may have put other wishes out of reach, for instance by a marriage or a birth, so
  // the next Update checks the slots again.
  m_checkCompletability = true;
  // One new wish is drawn after the loops, however many were fulfilled, so the slots do not change
  // while they are being tested.
  if (fulfilled) AddNewPendingWish();
  return result;
}

// Sends the same purchase as three events, with the object's kind as target and its value as
// number.
void WishesManager::NotifyBuyObject(int kind, int value) {
  for (uint32_t id : {44297u, 52266u, 17910u}) Notify(id, kind, value);
  // The first object of its kind on the selected person's home lot.
  const HouseholdServices& services = GetHouseholdServices();
  Neighbor* selected = services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  cXPerson* person = selected != nullptr ? selected->GetLivePerson() : nullptr;
  AbstractLot* home = person != nullptr ? person->GetHomeLot() : nullptr;
  // A count of 1 means the first of its kind only if the bought object already stands on the lot,
  // so this must be called after it has been placed.
  if (home != nullptr && home->GetCountOfFurnitureObjectsFromGroup(short(kind)) == 1)
    Notify(m_owner != nullptr && m_owner->IsTeenOrBelow() ? 7655u : 6740u, kind, 0);
}

// Acts on the change between awake and asleep, not on each update. Falling asleep sends 32027;
// waking after at least 18000 seconds, which is five hours, sends 24855. The state and the start
// time are saved, so a load in the middle of the night does not break the count.
void WishesManager::NotifySleepRelatedWishes() {
  if (m_owner == nullptr) return;
  const bool asleep = m_owner->IsSleeping();
  if (asleep && !m_sleeping) {
    m_sleeping = true;
    m_sleepStart = GameTime::Now();
    Notify(32027);
  } else if (!asleep && m_sleeping) {
    m_sleeping = false;
    if (Seconds(GameTime::Now()) - Seconds(m_sleepStart) >= 18000) Notify(24855);
  }
}

// Keeps two clocks while the person is alone: m_aloneCheck moves on hour by hour for the wish, and
// m_aloneSince stays at the beginning for the moodlet.
void WishesManager::NotifyAvoidTukWishes() {
  cXPerson* person = m_owner != nullptr ? m_owner->GetLivePerson() : nullptr;
  AbstractLot* lot = person != nullptr ? person->GetCurrentLot() : nullptr;
  if (lot == nullptr) return;
  Moodlets::MoodletManager* moodlets = m_owner->GetMoodletManager();
  const GameTime now = GameTime::Now();
  // Room 0 does not count as being alone, even on an empty lot.
  const bool alone = person->GetRoom() != 0 && lot->GetCurrentPopulation() <= 1;
  if (!alone) {
    // Company sets both clocks and the hours back, so only an unbroken stretch counts.
    m_aloneSince = m_aloneCheck = now;
    m_aloneHours = 0;
    if (moodlets != nullptr) moodlets->RemoveElement(Moodlets::MoodletNames(kAloneMoodlet));
    return;
  }
  // Sends the total of hours so far, not 1 each time. Hours 1, 2 and 3 arrive as those numbers, to
  // be compared with the amount of the wish.
  if (Seconds(now) - Seconds(m_aloneCheck) >= 3600) {
    m_aloneCheck = now;
    ++m_aloneHours;
    // Once for each active wish to be alone.
    for (const Bookmark* active : m_active)
      if (active != nullptr && active->IsAssigned() &&
          active->identifier.node->GetEventID() == kWishToBeAlone)
        Notify(kWishToBeAlone, 0, m_aloneHours);
  }
  // Two hours alone earn the moodlet, and the test for it keeps each further update from adding it
  // again.
  if (Seconds(now) - Seconds(m_aloneSince) >= 7200 && moodlets != nullptr &&
      !m_owner->HasMoodlet(kAloneMoodlet))
    moodlets->AddElement(Moodlets::MoodletNames(kAloneMoodlet), Moodlets::Origin(kAloneOrigin));
}

// Notifies on the change of lot kind, so staying on a lot sends nothing more. Being on no lot
// counts as kind 0, which means that leaving and coming back notifies again.
void WishesManager::NotifyLotRelatedWishes() {
  cXPerson* person = m_owner != nullptr ? m_owner->GetLivePerson() : nullptr;
  AbstractLot* lot = person != nullptr ? person->GetCurrentLot() : nullptr;
  const int kind = lot != nullptr ? lot->GetLotKind() : 0;
  if (kind == m_lastLotKind) return;
  switch (kind) {
    case 14: Notify(46804); break;
    case 15: Notify(41267); break;
    case 7: Notify(62986); break;
    case 13: Notify(5090); break;
    default: break;
  }
  m_lastLotKind = kind;
}

void WishesManager::NotifyWorkRelatedWishes() {
  cXPerson* person = m_owner != nullptr ? m_owner->GetLivePerson() : nullptr;
  // Waits for the person to be back on the home lot, sends the event once and clears the flag.
  if (m_workdayOver && person != nullptr && person->GetCurrentLot() != nullptr &&
      person->GetCurrentLot() == person->GetHomeLot()) {
    Notify(m_owner->IsTeenOrBelow() ? 19113u : 23520u);
    m_workdayOver = false;
  }
  if (m_owner == nullptr) return;
  // Follows the hours in which the person should be at work: m_workExpected is set while they
  // last, and m_atWorkSeen as soon as the person is seen there. Once they are over both are
  // cleared, so the missed event is sent at most once for each shift.
  const Careers::CareerDataManager* careers = GetCareerDataManager();
  if (careers != nullptr && careers->ShouldBeAtWork(m_owner)) {
    m_workExpected = true;
    const Careers::CareerManager* career = m_owner->GetCareerManager();
    if (career != nullptr && career->IsAtWork()) m_atWorkSeen = true;
  } else if (m_workExpected) {
    // The time at work or school is over: missed when the person was never seen there.
    if (!m_atWorkSeen) Notify(m_owner->IsTeenOrBelow() ? 25376u : 6176u);
    m_workExpected = m_atWorkSeen = false;
  }
}

// Called on the manager of a parent; m_owner is that parent and baby is the new child. It sends
// the events for the child itself, for its sex and for the number of children, and then tells the
// parent's relatives.
void WishesManager::NotifyNewBaby(Neighbor* baby, Neighbor* otherParent) {
  if (baby == nullptr || m_owner == nullptr) return;
  const int id = baby->GetID();
  Notify(37699, id);
  // The baby must already be in the parent's list of children, as a count of 1 is taken to mean
  // the first child.
  const int children = int(m_owner->GetChildrenGUIDs().size());
  if (children == 1) Notify(11340, id);
  if (children > 0) Notify(56613, 0, children);
  Notify(baby->IsMale() ? 14636u : 45564u, id);
  if (otherParent != nullptr) Notify(53804, otherParent->GetID());
  // The parent's own parents have a grandchild, its siblings a niece or nephew.
  if (Neighborhood* town = GetNeighborhood()) {
    // A GUID of 0 means that this parent is not known, so no lookup is made for it.
    for (int32_t guid : {m_owner->GetMotherGUID(), m_owner->GetFatherGUID()})
      if (Neighbor* grandparent = guid != 0 ? town->FindNeighborByGUID(guid) : nullptr)
        if (WishesManager* wishes = grandparent->GetWishesManager()) wishes->Notify(56555, id);
    for (int32_t guid : m_owner->GetSiblingsGUIDs())
      if (Neighbor* sibling = town->FindNeighborByGUID(guid))
        if (WishesManager* wishes = sibling->GetWishesManager())
          wishes->Notify(sibling->IsMale() ? 63803u : 3303u, id);
  }
  // Puts the baby on the list of children being raised, from which GetRaisedChildrenCount later
  // counts those that grew up. The list has three places.
  if (m_lifetimeWish.GetEventId() == Wishes::kSurroundedByFamily && !m_lifetimeWishCompleted)
    NotifyNewGeneric(baby->GetGUID(), m_raising, 3);
}

// Called on the manager of the baby, which passes the news to the parents and siblings. The father
// hears of it only if he lives in the same home, the mother wherever she lives.
void WishesManager::NotifyJustBorn() {
  Neighbor* baby = m_owner;
  Neighborhood* town = GetNeighborhood();
  if (baby == nullptr || town == nullptr) return;
  Neighbor* mother = baby->GetMotherGUID() != 0 ? town->FindNeighborByGUID(baby->GetMotherGUID())
                                                : nullptr;
  Neighbor* father = baby->GetFatherGUID() != 0 ? town->FindNeighborByGUID(baby->GetFatherGUID())
                                                : nullptr;
  if (mother != nullptr && mother->GetWishesManager() != nullptr)
    mother->GetWishesManager()->NotifyNewBaby(baby, father);
  if (father != nullptr && father->GetWishesManager() != nullptr && father->LivesInSameHome(baby))
    father->GetWishesManager()->NotifyNewBaby(baby, mother);
  for (int32_t guid : baby->GetSiblingsGUIDs())
    if (Neighbor* sibling = town->FindNeighborByGUID(guid))
      if (WishesManager* wishes = sibling->GetWishesManager()) wishes->Notify(43176, baby->GetID());
}

// Handles both a marriage and its end. For the gold digger wish it remembers a rich spouse, so
// that NotifySpouseDead can recognise that person later; if the marriage ends first, the GUID is
// forgotten and a later death does not count.
void WishesManager::NotifySpouseChange(Neighbor* spouse, bool married) {
  ++(married ? m_spouseGained : m_spouseLost);
  if (spouse == nullptr) return;
  Family* family = spouse->GetFamily();
  const bool rich = family != nullptr && family->IsRich();
  if (married) {
    Notify(46575, spouse->GetID());
    if (rich) Notify(64020, spouse->GetID());
    // Tells the whole town, with the id of this owner, so that wishes of others about this
    // person's wedding can be fulfilled.
    if (Neighborhood* town = GetNeighborhood(); town != nullptr && m_owner != nullptr) {
      Wishes::Notification wedding;
      wedding.type = 37330;
      wedding.param = m_owner->GetID();
      town->NotifyAllNeighbors(wedding);
    }
    if (m_lifetimeWish.GetEventId() == Wishes::kGoldDigger && !m_lifetimeWishCompleted && rich)
      m_goldDiggerSpouse = spouse->GetGUID();
  } else if (m_goldDiggerSpouse == spouse->GetGUID()) {
    m_goldDiggerSpouse = 0;
  }
}

// ---- Update.

void WishesManager::Update() {
  // Babies and ghosts are left out entirely, so their timers and timeouts are not looked at
  // either.
  if (m_owner != nullptr && (m_owner->GetAgeType() == Neighbor::kAgeBaby || m_owner->IsGhost()))
    return;
  // While this flag stands, an update does nothing else. ReloadUI clears it once the panel shows
  // this person, and the steps below run from the next update on.
  if (m_reloadPanel) {
    ReloadUI();
    return;
  }
  // The first update has a turn of its own, so the regular steps find the slots already set up.
  if (m_firstUpdatePending) {
    FirstUpdate();
    return;
  }
  UpdatePendingBookmark();
  NotifySleepRelatedWishes();
  NotifyAvoidTukWishes();
  NotifyLotRelatedWishes();
  NotifyWorkRelatedWishes();
  UpdateTimerBookmarks();
  UpdateConditionBookmarks();
  UpdateInactiveBookmark();
  // Comes after the steps that send notifications, so progress made in this update counts at once,
  // and before the chess flags are cleared, because the chess wish reads them.
  CheckLifetimeWishCompletion();
  m_chessA = m_chessB = false;
  // Placed last so that one check covers the notifications sent during this update too.
  if (m_checkCompletability) {
    RemoveUncompletableWishes();
    m_checkCompletability = false;
  }
}

void WishesManager::FirstUpdate() {
  // The wait for new wishes counts from here: the time the manager was made (before a load set
  // the game clock) says nothing about the game.
  m_lastNewWish = GameTime::Now();
  // A loaded person keeps the saved wishes and only needs the icons. A new one gets a first walk
  // and three attempts at a wish.
  if (m_loaded) {
    ShowAllWishes();
  } else {
    InitCandidateBookmarks();
    for (int i = 0; i < 3; ++i) AddNewPendingWish();
  }
  // Also reached by loaded persons, so one who is old enough but was saved without a lifetime wish
  // receives one here.
  if (!IsLifetimeWishChosen() && m_owner != nullptr && m_owner->IsYoungAdultOrAbove()) {
    SetRandomLifetimeWish();
    if (ShowsPanel()) GetWishPanelService()->NotifyLTWishChanged();
  }
  // The ten minutes before the delayed tutorials are counted from here.
  m_firstUpdate = GameTime::Now();
  m_firstUpdatePending = false;
  m_chessA = m_chessB = false;
}

// Lets pending wishes run out and brings new ones when none are left.
void WishesManager::UpdatePendingBookmark() {
  const int32_t now = Seconds(GameTime::Now());
  bool found = false, anyActive = false;
  for (int i = 0; i < kSlots; ++i) {
    Bookmark& slot = m_slots[i];
    if (!slot.IsAssigned()) continue;
    // An accepted wish has no timeout, but it lengthens the wait for new ones below.
    if (ActiveIndexOfSlot(i) >= 0) {
      anyActive = true;
      continue;
    }
    found = true;
    if (now - Seconds(slot.startTime) >= slot.identifier.node->GetTimeOut()) {
      // Running out is recorded with 0 declines, as the player did not refuse the wish. The record
      // is made and the icon removed before Clear takes the identifier away.
      AddInactive(slot.identifier, 0, slot.GetType(), InactiveWish::kSetAside);
      DeletePendingWishIcon(slot.identifier);
      slot.Clear();
    }
  }
  // A wish that ran out just now still counts as found, so new ones come with a later update at
  // the earliest.
  if (found) return;
  // Four hours while an accepted wish is open, one hour when there is none.
  const int32_t wait = anyActive ? 14400 : 3600;
  if (now - Seconds(m_lastNewWish) < wait) return;
  const unsigned tries = 2 + RangedRandInt(2);
  for (unsigned i = 0; i < tries; ++i) AddNewPendingWish();
}

// Treats a timer that has run out as a fulfilled wish, so that later walks pass its node, and then
// offers its children.
void WishesManager::UpdateTimerBookmarks() {
  const int32_t now = Seconds(GameTime::Now());
  // The children are added after the loop, because they may be timers themselves and adding one
  // would change m_timers while it is being read.
  std::vector<Bookmark> done;
  for (size_t i = 0; i < m_timers.size();) {
    const Bookmark& b = m_timers[i];
    if (now - Seconds(b.startTime) >= b.identifier.node->GetTimeOut()) {
      AddInactive(b.identifier, 1, b.GetType(), InactiveWish::kFulfilled);
      // Copied before the erase, since b refers to the entry that goes.
      done.push_back(b);
      m_timers.erase(m_timers.begin() + long(i));
    } else {
      ++i;
    }
  }
  for (const Bookmark& b : done) AddNewPendingWishFromBookmark(b);
}

// A condition that has come true is taken off the list and its children are offered. No record is
// written, so each walk asks the condition again and its branch can close when it no longer holds.
void WishesManager::UpdateConditionBookmarks() {
  std::vector<Bookmark> done;
  for (size_t i = 0; i < m_conditions.size();) {
    // Tested on the entry itself, not on a copy, so that a person or object found by the test is
    // still in the bookmark when it is copied to done.
    if (m_conditions[i].IsConditionSatisfied(m_owner)) {
      done.push_back(m_conditions[i]);
      m_conditions.erase(m_conditions.begin() + long(i));
    } else {
      ++i;
    }
  }
  for (const Bookmark& b : done) AddNewPendingWishFromBookmark(b);
}

// Ages the records of past wishes: fulfilled ones that repeat are dropped after their time, and
// those set aside lead to a new offer.
void WishesManager::UpdateInactiveBookmark() {
  const int32_t now = Seconds(GameTime::Now());
  for (size_t i = 0; i < m_inactive.size();) {
    InactiveWish& w = m_inactive[i];
    const Wishes::Node* node = w.identifier.node;
    // Without its record the node counts as not fulfilled, so the next walk stops at it and can
    // offer it again. A frequency of 24 means 86400 seconds, and 0 means that the wish does not
    // come back.
    if (w.state == InactiveWish::kFulfilled && node != nullptr && node->IsRepeatable() &&
        node->GetRepetitionFrequency() != 0 &&
        now - Seconds(w.time) >= int32_t(node->GetRepetitionFrequency()) * 3600) {
      m_inactive.erase(m_inactive.begin() + long(i));
      continue;
    }
    // The wait is one day for 0 or 1 declines, two days for 2 and three for 3. After more than
    // three the record stays as it is and brings no new offer.
    if (w.state == InactiveWish::kSetAside && w.declines <= 3 &&
        uint32_t(now - Seconds(w.time)) >= uint32_t(std::max<int>(1, w.declines)) * 86400u) {
      // The change of state makes this happen once for each record. The draw that follows is an
      // ordinary one and need not bring the same wish.
      w.state = InactiveWish::kOfferedAgain;
      AddNewPendingWish();
    }
    ++i;
  }
}

// Empties slots whose wishes can no longer be completed. No inactive record is made, so unlike a
// refused wish these leave no trace and can be offered again when they become possible.
void WishesManager::RemoveUncompletableWishes() {
  for (int i = 0; i < kSlots; ++i) {
    Bookmark& slot = m_slots[i];
    if (!slot.IsAssigned()) continue;
    bool alreadyDone = false;
    if (IsWishCompletable(slot, &alreadyDone)) continue;
    const int active = ActiveIndexOfSlot(i);
    if (active < 0) {
      DeletePendingWishIcon(slot.identifier);
    } else {
      DeleteActiveWishIcon(slot.identifier, 2);
      // The active entry goes first, so that it does not point at an empty slot.
      m_active[active] = nullptr;
    }
    slot.Clear();
  }
}

// Removes what refers to a person who is leaving the game, from the slots, the four lists and the
// records. If a record stayed, a later walk would hand the id of that person down to new wishes.
void WishesManager::CleanUpWishesReferencingNeighbor(int id) {
  for (int i = 0; i < kSlots; ++i) {
    Bookmark& slot = m_slots[i];
    if (!slot.DoesReferenceNeighbor(id)) continue;
    const int active = ActiveIndexOfSlot(i);
    if (active >= 0) {
      DeleteActiveWishIcon(slot.identifier, 2);
      m_active[active] = nullptr;
    }
    slot.Clear();
  }
  for (std::vector<Bookmark>* list : {&m_candidates, &m_hidden, &m_timers, &m_conditions})
    list->erase(std::remove_if(list->begin(), list->end(),
                               [id](const Bookmark& b) { return b.DoesReferenceNeighbor(id); }),
                list->end());
  m_inactive.erase(std::remove_if(m_inactive.begin(), m_inactive.end(),
                                  [id](const InactiveWish& w) {
                                    // A record has no test of its own for this, so its identifier
                                    // is put into a bookmark to use the same rule.
                                    Bookmark b;
                                    b.identifier = w.identifier;
                                    return b.DoesReferenceNeighbor(id);
                                  }),
                   m_inactive.end());
  m_checkCompletability = true;
}

// ---- Completability.

bool WishesManager::IsWishCompletable(const Bookmark& bookmark, bool* alreadyDone) const {
  *alreadyDone = false;
  // Gives two answers: the return value says whether the wish can be fulfilled from here, and
  // alreadyDone whether its goal is reached. The walk uses both and goes on to the children if the
  // first is false and the second true.
  const Wishes::Event* event = bookmark.GetEvent();
  const int16_t target = bookmark.identifier.target;
  const Neighbor* owner = m_owner;
  Neighborhood* town = GetNeighborhood();
  // A wish about a person fails if that person is the owner, no longer exists or is dying. None of
  // these sets alreadyDone, so the path ends here.
  if (target != 0 && event != nullptr && event->GetTargetType() == Wishes::kTargetTuk) {
    const Neighbor* person = town != nullptr ? town->FindNeighborByID(target) : nullptr;
    if ((owner != nullptr && target == owner->GetID()) || person == nullptr) return false;
    const cXPerson* live = person->GetLivePerson();
    if (live != nullptr && live->IsPersonDying()) return false;
  }
  if (bookmark.completed) {
    *alreadyDone = true;
    return false;
  }
  // Without a node or an owner there is nothing to test, and the wish is kept.
  if (bookmark.identifier.node == nullptr || owner == nullptr) return true;
  const uint32_t age = owner->GetAgeType();
  const bool teenUp = age >= Neighbor::kAgeTeen, adultUp = age >= Neighbor::kAgeYoungAdult;
  // The events with simple rules on age, traits and children are decided here; all others go on to
  // IsWishCompletableByRule.
  switch (bookmark.identifier.node->GetEventID()) {
    case 6820: case 19220: case 38212: case 39026: case 55742:
      return teenUp && !HasTrait(owner, 0x1100000F);
    case 9521: case 18395:
      return HasTrait(owner, 0x1100000F) && adultUp;
    case 17655: case 50916:
      return HasTrait(owner, 0x11000009) && adultUp;
    case 46515:
      return teenUp && HasTrait(owner, 0x11000023);
    case 20125:
      return teenUp && age <= Neighbor::kAgeAdult && !HasTrait(owner, 0x1100000F);
    case 20587:
      return !HasTrait(owner, 0x11000018);
    case 10447: case 40167: case 61644: case 64460:
      return teenUp;
    case 22087: case 37287:
      return adultUp;
    case 41663: case 64873:
      return age <= Neighbor::kAgeTeen;
    case 54533:
      return age == Neighbor::kAgeTeen;
    // For a first child the goal is reached as soon as there is any child, so the walk can go on
    // to the next wishes.
    case 11340: {
      const bool hasChildren = !owner->GetChildrenGUIDs().empty();
      *alreadyDone = hasChildren;
      return adultUp && !hasChildren;
    }
    // With a number of 3, two children leave the wish open and three make it done. Female elders
    // are ruled out whatever the count.
    case 56613: {
      const int children = int(owner->GetChildrenGUIDs().size());
      *alreadyDone = children >= bookmark.GetNumber();
      return adultUp && !(age == Neighbor::kAgeElder && !owner->IsMale()) &&
             children < bookmark.GetNumber();
    }
    // These events do not become pending wishes, and as alreadyDone stays false the walk does not
    // pass them either.
    case 7655: case 43570: case 44042: case 61861: case 65254:
      return false;
    default:
      return IsWishCompletableByRule(bookmark, alreadyDone);
  }
}

namespace {

bool IsDeprecatedOrHiddenSkill(int skill) { return skill == 4 || (skill >= 9 && skill <= 13); }

bool DoesRelatedSkillBookExist(int skill) {
  return skill == 1 || skill == 2 || skill == 6 || skill == 7;
}

// Tells whether the owner can have the skill at all and can reach the level; a level of 0 asks
// only for the first. Children and younger persons are kept from skills 0, 1, 5 and 6.
bool IsSkillEnabledForTuk(const Neighbor* owner, int skill, int level) {
  if (skill < 0 || skill >= Simulation::Skills::kSkillCount || IsDeprecatedOrHiddenSkill(skill))
    return false;
  if ((skill == 0 || skill == 1 || skill == 5 || skill == 6) &&
      owner->GetAgeType() <= Neighbor::kAgeChild)
    return false;
  const Simulation::Skills::SkillManager* skills = owner->GetSkillManager();
  return skills != nullptr &&
         skills->GetMaximumLevel(Simulation::Skills::SkillNames(skill)) >= level;
}

// Without a skill manager the level is 0, and so is the maximum below, so a comparison of the two
// treats such a skill as finished.
int SkillLevel(const Neighbor* owner, int skill) {
  const Simulation::Skills::SkillManager* skills = owner->GetSkillManager();
  return skills != nullptr ? skills->GetCurrentLevel(Simulation::Skills::SkillNames(skill)) : 0;
}

int SkillMaximum(const Neighbor* owner, int skill) {
  const Simulation::Skills::SkillManager* skills = owner->GetSkillManager();
  return skills != nullptr ? skills->GetMaximumLevel(Simulation::Skills::SkillNames(skill)) : 0;
}

// Turns the career number used as a wish's target into the one the career manager knows, for
// instance 20 into 7. Numbers not listed are the same in both. Bookmark::SatisfiedBy converts the
// other way, so the pairs must stay in step.
short TransformWishCareerIdToNormalCareerId(int id) {
  switch (id) {
    case 18: return 4;
    case 19: return 5;
    case 20: return 7;
    case 21: return 8;
    case 27: return 6;
    case 28: return 9;
    default: return short(id);
  }
}

// Leaves out elders, unlike the tests with >= young adult elsewhere.
bool IsYoungAdultOrAdult(const Neighbor* person) {
  return person->GetAgeType() == Neighbor::kAgeYoungAdult ||
         person->GetAgeType() == Neighbor::kAgeAdult;
}

}  // namespace

namespace {

// An object's kind is its object data 59, saved with an object item in the inventory.
constexpr int kObjectKindData = 59;

// Looks for an item whose saved object data gives the kind. Other categories are skipped, as the
// data at that index says nothing about a kind for them, and empty places are passed over.
bool FoundObjectInInventory(const InventoryItems* inventory, int kind) {
  if (inventory == nullptr) return false;
  for (auto it = inventory->Begin(); it != inventory->End(); ++it) {
    const InventoryItem* item = *it;
    if (item == nullptr) continue;
    const int category = item->GetCategory();
    if ((category == InventoryItem::kObjectItem || category == InventoryItem::kMTObjectItem) &&
        item->GetData(kObjectKindData) == kind)
      return true;
  }
  return false;
}

// The person holds an object of the kind in one of its hands or at its feet (its first three
// containment slots).
bool FoundObjectInNeighborsHandsOrFeet(const cXPerson* person, int kind) {
  if (person == nullptr) return false;
  for (int slot = 0; slot < 3; ++slot) {
    const cXObject* held = person->GetContainedObject(slot);
    if (held != nullptr && held->GetData(kObjectKindData) == kind) return true;
  }
  return false;
}

}  // namespace

// Looks on the home lot of the selected person first, then in the owner's own inventory, the
// family's, and at what the owner holds. The home is found by way of the selected person, so that
// part works without an owner.
bool WishesManager::AlreadyOwnsDesiredObject(int kind) const {
  const HouseholdServices& services = GetHouseholdServices();
  Neighbor* selected = services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
  const cXPerson* person = selected != nullptr ? selected->GetLivePerson() : nullptr;
  const AbstractLot* home = person != nullptr ? person->GetHomeLot() : nullptr;
  if (home != nullptr && home->GetCountOfFurnitureObjectsFromGroup(short(kind)) > 0) return true;
  if (m_owner == nullptr) return false;
  Family* family = m_owner->GetFamily();
  if (FoundObjectInInventory(&m_owner->GetInventory(), kind) ||
      (family != nullptr && FoundObjectInInventory(family->GetInventory(), kind)))
    return true;
  return FoundObjectInNeighborsHandsOrFeet(m_owner->GetLivePerson(), kind);
}

bool WishesManager::IsWishCompletableByRule(const Bookmark& bookmark, bool* alreadyDone) const {
  const Neighbor* owner = m_owner;
  const int16_t target = bookmark.identifier.target;
  // Targets count from 1 so that 0 can mean no target: target 1 is skill 0 and target 8 is skill
  // 7.
  const int t = target - 1;  // the skill (or recipe) a target names
  const int n = bookmark.GetNumber();
  const uint32_t age = owner->GetAgeType();
  const bool teenUp = age >= Neighbor::kAgeTeen, adultUp = age >= Neighbor::kAgeYoungAdult;
  Neighborhood* town = GetNeighborhood();
  Neighbor* other = target != 0 && town != nullptr ? town->FindNeighborByID(target) : nullptr;
  const Careers::CareerManager* career = owner->GetCareerManager();
  const bool employed = career != nullptr && !career->IsUnemployed();
  // A skill with a level between 0 and its maximum (done at the maximum).
  auto skillInProgress = [&](int skill) {
    // A skill still at level 0 is not in progress: it is neither completable nor done.
    if (!IsSkillEnabledForTuk(owner, skill, 0)) return false;
    const int level = SkillLevel(owner, skill), maximum = SkillMaximum(owner, skill);
    if (level >= maximum) *alreadyDone = true;
    return level > 0 && level < maximum;
  };
  switch (bookmark.identifier.node->GetEventID()) {
    case 2110: case 4954: case 11757: case 23666: case 36096: case 42375:
      return IsSkillEnabledForTuk(owner, 5, 0);
    case 7578: case 19318: case 25050: case 50509: case 56996: case 61991:
      return IsSkillEnabledForTuk(owner, 6, 0);
    case 11309: case 19537: case 39991: case 46910:
      return IsSkillEnabledForTuk(owner, 0, 0);
    case 7809: case 63582:
      return IsSkillEnabledForTuk(owner, 2, 0) && teenUp;
    case 11235: case 24784:
      if (target != 0) return skillInProgress(t);
      {
        // Each skill is asked, with the call placed before any in the ||, so that alreadyDone is
        // set for a finished skill even after another is found in progress. It can therefore be
        // true together with a result of true; the walk looks at it only when the result is false.
        bool any = false;
        for (int skill = 0; skill < Simulation::Skills::kSkillCount; ++skill)
          any = skillInProgress(skill) || any;
        return any;
      }
    case 45135:
      return target != 0 && skillInProgress(t);
    // The wish is to learn a skill, so it is open at level 0 and done from level 1 on.
    case 23847:
      if (target == 0 || !IsSkillEnabledForTuk(owner, t, 0) || owner->GetSkillManager() == nullptr ||
          owner->GetSkillManager()->GetSkill(Simulation::Skills::SkillNames(t)) == nullptr)
        return false;
      if (SkillLevel(owner, t) == 0) return true;
      *alreadyDone = true;
      return false;
    case 60623: {
      // The last level below the maximum already counts as done: with a maximum of 10 the wish is
      // open up to level 8.
      auto belowTop = [&](int skill) {
        if (SkillLevel(owner, skill) >= SkillMaximum(owner, skill) - 1) {
          *alreadyDone = true;
          return false;
        }
        return true;
      };
      if (target != 0)
        return IsSkillEnabledForTuk(owner, t, 0) && DoesRelatedSkillBookExist(t) && belowTop(t);
      bool any = false;
      for (int skill = 0; skill < Simulation::Skills::kSkillCount; ++skill)
        if (IsSkillEnabledForTuk(owner, skill, 0) && !DoesRelatedSkillBookExist(skill))
          any = belowTop(skill) || any;
      return any;
    }
    // Not completable in any case, so it is not shown as a wish. Its node works as a gate that the
    // walk passes once the skill has reached level n.
    case 62317:
      if (target != 0 && IsSkillEnabledForTuk(owner, t, n) && SkillLevel(owner, t) >= n)
        *alreadyDone = true;
      return false;
    // Without a particular object the wish stays open. With one, the selected person needs a home
    // lot, and the wish is done if an object of that kind is already owned.
    case 6740: {
      if (target == 0) return true;
      const HouseholdServices& services = GetHouseholdServices();
      Neighbor* selected =
          services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
      const cXPerson* live = selected != nullptr ? selected->GetLivePerson() : nullptr;
      if (live == nullptr || live->GetHomeLot() == nullptr) return false;
      if (AlreadyOwnsDesiredObject(target)) {
        *alreadyDone = true;
        return false;
      }
      return true;
    }
    // These wishes are about the owner's own child, so the target must be one.
    case 7208: case 14187: case 16210: case 16918: case 16990: case 21587: case 37330:
    case 41002: case 51821: case 62993: case 64354: case 64419:
      return other != nullptr && owner->IsParentTo(other);
    // With a target the two must be able to have a romance; without one it is enough that the
    // owner is a teen or older.
    case 13031: case 14193: case 17678: case 22394: case 24157: case 26772: case 38701:
    case 42492: case 44656: case 50008: case 50388: case 56466: case 59667: case 60144:
    case 60456: case 64598:
      if (target != 0) return other != nullptr && owner->CanHaveRomanceWith(other);
      return teenUp;
    case 2528: case 40029:
      return other != nullptr && adultUp && other->GetAgeType() >= Neighbor::kAgeYoungAdult &&
             !owner->IsBloodRelated(other);
    case 46575:
      if (other == nullptr || !adultUp || other->GetAgeType() < Neighbor::kAgeYoungAdult ||
          owner->IsBloodRelated(other))
        return false;
      // The cast is needed because IsMarriedTo is not const.
      if (const_cast<Neighbor*>(owner)->IsMarriedTo(other)) {
        *alreadyDone = true;
        return false;
      }
      return true;
    // Being married to the target is not enough to be done: the target's family must be rich too.
    // With a partner who is not rich the wish stays open.
    case 64020: {
      if (other == nullptr || !adultUp || other->GetAgeType() < Neighbor::kAgeYoungAdult ||
          owner->IsBloodRelated(other))
        return false;
      Family* family = other->GetFamily();
      if (family == nullptr || !family->IsRich() || owner->GetPartnerGUID() != other->GetGUID())
        return true;
      *alreadyDone = true;
      return false;
    }
    case 20670:
      return other != nullptr && !owner->IsBloodRelated(other) &&
             owner->GetPartnerGUID() != other->GetGUID();
    // The target must be younger by a step: a child for a teen or older, or a teen for a young
    // adult or older.
    case 5914:
      if (other == nullptr) return false;
      return (other->GetAgeType() == Neighbor::kAgeChild && teenUp) ||
             (other->GetAgeType() == Neighbor::kAgeTeen && adultUp);
    // Both must be children or both teens.
    case 14851:
      return other != nullptr &&
             ((age == Neighbor::kAgeChild && other->GetAgeType() == Neighbor::kAgeChild) ||
              (age == Neighbor::kAgeTeen && other->GetAgeType() == Neighbor::kAgeTeen));
    case 41648:
      return other != nullptr && other->GetAgeType() > Neighbor::kAgeChild &&
             age > Neighbor::kAgeChild;
    // Without a target the wish stays open to young adults and adults even if they have children,
    // and alreadyDone tells that they do. With a target the other person must be of the other sex
    // and of fitting age, and a child the two share sets alreadyDone.
    case 14636: case 37699: case 45564: case 53804: {
      if (target == 0) {
        *alreadyDone = !owner->GetChildrenGUIDs().empty();
        return IsYoungAdultOrAdult(owner);
      }
      if (other == nullptr || other->IsMale() == owner->IsMale() || !IsYoungAdultOrAdult(other))
        return false;
      if (town != nullptr)
        for (int32_t guid : owner->GetChildrenGUIDs())
          if (const Neighbor* child = town->FindNeighborByGUID(guid);
              child != nullptr && other->IsParentTo(child))
            *alreadyDone = true;
      return IsYoungAdultOrAdult(owner);
    }
    case 16647:
      *alreadyDone = owner->HasLearnedAllRecipes();
      return teenUp && !owner->HasLearnedAllRecipes();
    // A target names one recipe, counted from 1 as with the skills; without one the wish is open
    // until all recipes are known.
    case 19698:
      return teenUp && (target != 0 ? !owner->HasRecipe(short(t)) : !owner->HasLearnedAllRecipes());
    case 33721:
      return employed && adultUp;
    // Without a target any job is meant, so having one makes the wish done. With a target only
    // that career counts, and a person employed elsewhere can still wish for it.
    case 50318: {
      if (target == 0) {
        *alreadyDone = employed;
        return adultUp && !employed;
      }
      const short id = TransformWishCareerIdToNormalCareerId(target);
      if (id == 0 || !adultUp) return false;
      if (career != nullptr && career->IsInCareer(id)) {
        *alreadyDone = true;
        return false;
      }
      return true;
    }
    // A wish for a level in a career, which is open only to someone who already works in it.
    case 63116: {
      if (target == 0) return true;
      const short id = TransformWishCareerIdToNormalCareerId(target);
      if (!adultUp || career == nullptr || !career->IsInCareer(id)) return false;
      // Already at the level: done, and still completable.
      if (career->GetCareerJobLevel(id) >= n) *alreadyDone = true;
      return true;
    }
    case 50803:
      return age <= Neighbor::kAgeTeen && career != nullptr && career->IsInCareer(4);
    // Events without a rule are taken as completable, so a new event in the data works without a
    // change here.
    default:
      return true;
  }
}

// ---- Lifetime wish.

void WishesManager::SetRandomLifetimeWish() {
  // An empty list must end here, as the remainder below would divide by 0. The unsigned types keep
  // the index from being negative.
  const WishesDatabase* db = Database();
  if (db == nullptr || db->GetNumLifetimeWish() == 0) return;
  const int i = int(unsigned(clib::rand()) % unsigned(db->GetNumLifetimeWish()));
  SetLifetimeWish(Wishes::LifetimeWish(db->GetLifetimeWishEventByIndex(i)));
}

// Gives the progress of the lifetime wish, with 1 as complete. It can go above 1, since funds have
// no upper end here, and CalculateLifetimeWishPercentage limits it. known is false for an event id
// without a rule.
float WishesManager::LifetimeWishFraction(bool* known) const {
  *known = true;
  const Neighbor* owner = m_owner;
  const Skills::SkillManager* skills = owner != nullptr ? owner->GetSkillManager() : nullptr;
  auto level = [&](int s) {
    return skills != nullptr ? float(skills->GetCurrentLevel(Skills::SkillNames(s))) : 0.0f;
  };
  Family* family = owner != nullptr ? owner->GetFamily() : nullptr;
  switch (m_lifetimeWish.GetEventId()) {
    case Wishes::kCulinaryLibrarian: {
      // With no recipes in the data the progress is 0, not a division by 0.
      const int maximum = Neighbor::GetMaxNumberOfRecipe();
      return maximum > 0 && owner != nullptr
                 ? float(owner->GetNumberOfKnownRecipes()) / float(maximum)
                 : 0.0f;
    }
    // The list is filled from the front, so the first 0 marks how many partners there were.
    case Wishes::kHeartBreaker: {
      int n = 0;
      while (n < 10 && m_heartbreak[n] != 0) ++n;
      return float(n) / 10.0f;
    }
    // Two skills with ten levels each make 20: levels 10 and 5 give 0.75.
    case Wishes::kGoldenTongueNFingers: return (level(1) + level(5)) / 20.0f;
    case Wishes::kPerfectMindNBody: return (level(7) + level(0)) / 20.0f;
    case Wishes::kMasterOfTheArts: return (level(8) + level(5)) / 20.0f;
    case Wishes::kTinkerer: return (level(7) + level(6)) / 20.0f;
    case Wishes::kCash: return family != nullptr ? float(family->GetFunds()) / 200000.0f : 0.0f;
    case Wishes::kLuxury: return family != nullptr ? float(family->GetNetWorth()) / 500000.0f : 0.0f;
    case Wishes::kSurroundedByFamily: return float(m_raisedChildren) / 3.0f;
    // Eleven steps: ten levels of skill 7 and one more for both chess events. Level 10 alone gives
    // 10/11, so the events are needed to complete it.
    case Wishes::kChessLegend: {
      float step = level(7);
      if (step == 10.0f && m_chessA) step += m_chessB ? 1.0f : 0.0f;
      return step / 11.0f;
    }
    // Half way while a rich spouse is remembered; the other half comes with NotifySpouseDead.
    case Wishes::kGoldDigger:
      return m_lifetimeWishCompleted ? 1.0f : m_goldDiggerSpouse != 0 ? 0.5f : 0.0f;
    // Counts skills at level 10 and stops at three, so more than three do not raise the progress
    // above 1.
    case Wishes::kRenaissanceTuk: {
      int maxed = 0;
      for (int s = 0; s <= 8 && maxed < 3; ++s) maxed += level(s) >= 10.0f;
      return float(maxed) / 3.0f;
    }
    // The second argument is the number of levels that makes the career complete, 9 for two of
    // them and 10 for the others.
    case Wishes::kEmperorEvil: return CareerFraction(2, 10.0f);
    case Wishes::kSuperSpy: return CareerFraction(1, 10.0f);
    case Wishes::kExtremeAthlete: return CareerFraction(5, 9.0f);
    case Wishes::kBeachTycoon: return CareerFraction(3, 9.0f);
    case Wishes::kCelebratedChef: return CareerFraction(6, 10.0f);
    case Wishes::kRockStar: return CareerFraction(7, 10.0f);
    case Wishes::kCommanderNemo: return CareerFraction(9, 10.0f);
    case Wishes::kRenownedSurgeon: return CareerFraction(8, 10.0f);
    case Wishes::kJackOfAllTrades: return float(GetNumberOfCareersLevel5AndOver()) / 5.0f;
    case Wishes::kPerfectAquarium: return float(GetNumberOfPerfectFish()) / 13.0f;
    case Wishes::kSuperPopular: {
      using Simulation::Socializing::RelationshipManager;
      const RelationshipManager* relations = RelationshipManager::GetCurrent();
      const auto* map = relations != nullptr && owner != nullptr
                            ? relations->GetTukRelationships(owner)
                            : nullptr;
      return map != nullptr ? float(RelationshipManager::GetNumberOfFriends(map)) / 20.0f : 0.0f;
    }
    default:
      *known = false;
      return 0.0f;
  }
}

// A completed wish stays at 100 even if the state behind it falls again, such as funds that are
// spent.
float WishesManager::CalculateLifetimeWishPercentage() const {
  if (!m_lifetimeWish.IsValid()) return 0.0f;
  if (m_lifetimeWishCompleted) return 100.0f;
  bool known = false;
  return 100.0f * std::clamp(LifetimeWishFraction(&known), 0.0f, 1.0f);
}

// Runs on each full update until the wish is completed; m_lifetimeWishCompleted then keeps it from
// rewarding twice.
void WishesManager::CheckLifetimeWishCompletion() {
  if (!m_lifetimeWish.IsValid() || m_lifetimeWishCompleted) return;
  const uint16_t id = m_lifetimeWish.GetEventId();
  // The fraction reads m_raisedChildren, which this call brings up to date, so it has to come
  // first.
  if (id == Wishes::kSurroundedByFamily) GetRaisedChildrenCount();
  bool known = false;
  const float fraction = LifetimeWishFraction(&known);
  // An event id without a rule could not be completed, so the wish is dropped.
  if (!known) {
    m_lifetimeWish = Wishes::LifetimeWish();
    return;
  }
  // The heartbreaker and the gold digger complete by their events, not here.
  if (id == Wishes::kHeartBreaker || id == Wishes::kGoldDigger) return;
  // Four careers at level 5 complete the jack of all trades, though its progress counts to five.
  if (fraction >= 1.0f ||
      (id == Wishes::kJackOfAllTrades && GetNumberOfCareersLevel5AndOver() >= 4))
    CompleteWish();
}

// Job levels count from 0, so level 9 with a top of 10 gives 1. A person who has left the career
// falls back to 0.
float WishesManager::CareerFraction(short careerId, float topLevel) const {
  const Careers::CareerManager* career = m_owner != nullptr ? m_owner->GetCareerManager() : nullptr;
  if (career == nullptr || !career->IsInCareer(careerId)) return 0.0f;
  return float(career->GetCareerJobLevel(careerId) + 1) / topLevel;
}

// Level 4 is the fifth level when counted from 0. Past jobs come from the history, without
// part-time ones, and the present job is added separately.
int WishesManager::GetNumberOfCareersLevel5AndOver() const {
  const Careers::CareerManager* career = m_owner != nullptr ? m_owner->GetCareerManager() : nullptr;
  if (career == nullptr) return 0;
  int count = 0;
  for (const Careers::JobHistory& job : career->GetJobHistory())
    if (job.jobLevel >= 4 && !job.partTime) ++count;
  if (!career->IsUnemployed(false) && career->GetJobLevel(false) >= 4) ++count;
  return count;
}

// Stops counting at 13, the number the progress is divided by, so more fish do not raise it above
// 1.
int WishesManager::GetNumberOfPerfectFish() const {
  if (m_owner == nullptr) return 0;
  std::vector<const InventoryItem*> fish;
  m_owner->GetInventory().GetFishItems(fish);
  int count = 0;
  for (const InventoryItem* item : fish)
    if (count < 13 && item != nullptr && item->GetQuality() == 6) ++count;
  return count;
}

// The flag is set before everything else, and also without an owner, so the reward below is given
// once.
void WishesManager::CompleteWish() {
  m_lifetimeWishCompleted = true;
  if (m_owner == nullptr) return;
  if (Moodlets::MoodletManager* moodlets = m_owner->GetMoodletManager())
    moodlets->AddElement(Moodlets::MoodletNames(kWishFulfilledMoodlet),
                         Moodlets::Origin(kLifetimeOrigin));
  m_owner->SetLifetimeHappinessScore(m_owner->GetLifetimeHappinessScore() +
                                     float(m_lifetimeWish.GetScore()));
  if (GameFlowService* flow = GetGameFlowService())
    flow->PlaySting("mu_sting_lifetime_achievement01");
  if (ShowsPanel()) GetWishPanelService()->NotifyLTWishCompleted();
}

// Adds a value to a list in which 0 marks a free place, and returns true only when this fills the
// last place. In a list of three, the third new value gives true; a value already there, a 0 or a
// value for a full list gives false and changes nothing.
bool WishesManager::NotifyNewGeneric(int32_t value, int32_t* list, int count) {
  for (int i = 0; i < count; ++i) {
    if (list[i] == value) return false;
    if (list[i] == 0) {
      list[i] = value;
      return i == count - 1;
    }
  }
  return false;
}

// The heartbreaker is completed here and not in the regular check, at the moment the tenth
// different partner is entered.
void WishesManager::NotifyNewPartner(int32_t partnerGuid) {
  if (m_lifetimeWish.GetEventId() != Wishes::kHeartBreaker || m_lifetimeWishCompleted) return;
  if (NotifyNewGeneric(partnerGuid, m_heartbreak, 10)) CompleteWish();
}

void WishesManager::OnNewPartner(Neighbor* partner) {
  ++m_partnerNotices;
  if (partner != nullptr) NotifyNewPartner(partner->GetGUID());
}

// The test against 0 matters because 0 also means that no spouse is remembered; two zeros would
// otherwise complete the wish.
void WishesManager::NotifySpouseDead(int32_t spouseGuid) {
  if (m_lifetimeWish.GetEventId() == Wishes::kGoldDigger && !m_lifetimeWishCompleted &&
      spouseGuid != 0 && spouseGuid == m_goldDiggerSpouse)
    CompleteWish();
}

// Goes through the children being raised and counts those that have become teens. Each is taken
// off the list when counted, so none counts twice, and one who no longer exists is removed without
// being counted.
int WishesManager::GetRaisedChildrenCount() {
  Neighborhood* town = GetNeighborhood();
  for (int i = 0; i < 3; ++i) {
    if (m_raising[i] == 0) continue;
    const Neighbor* child = town != nullptr ? town->FindNeighborByGUID(m_raising[i]) : nullptr;
    const bool grown = child != nullptr && child->IsTeenOrAbove();
    if (child != nullptr && !grown) continue;
    m_raising[i] = 0;
    if (grown) ++m_raisedChildren;
    // Moves the next child into the free place and looks at this position again, as that child may
    // have grown up too.
    if (i < 2) {
      m_raising[i] = m_raising[i + 1];
      m_raising[i + 1] = 0;
      --i;  // the same position once more
    }
  }
  return m_raisedChildren;
}

// ---- The save record.

void WishesManager::DoStream(ReconBuffer* stream, int version) {
  // Older records hold no wishes in this form, so nothing is read and the stream stays where it
  // is.
  if (version < kWishesFirst) return;
  if (stream->IsReading())
    Load(stream, version);
  else
    Save(stream, version);
}

void WishesManager::Save(ReconBuffer* stream, int version) { StreamBody(stream, version); }

void WishesManager::Load(ReconBuffer* stream, int version) {
  // The body appends to its lists, so what was there before must go first or it would mix with the
  // loaded wishes.
  ResetAllWishes();
  m_inactive.clear();
  StreamBody(stream, version);
  // After a failed read the manager does not count as loaded, and FirstUpdate draws new wishes.
  if (!stream->Failed()) m_loaded = true;
}

// One function for both directions, so the order of calls is the file format and cannot differ
// between saving and loading. New fields go in behind a version test.
void WishesManager::StreamBody(ReconBuffer* stream, int version) {
  const bool reading = stream->IsReading();
  // The slots come first because the active entries below refer to them.
  for (Bookmark& slot : m_slots) slot.DoStream(stream, version);
  if (version >= kWishesActiveIndices) {
    // Saved as the index of a slot, with -1 for none, since pointers do not survive a save. An
    // index out of range from the file becomes null.
    for (Bookmark*& entry : m_active) {
      int index = -1;
      for (int i = 0; i < kSlots; ++i)
        if (entry == &m_slots[i]) index = i;
      stream->Recon32(&index);
      if (reading) entry = index >= 0 && index < kSlots ? &m_slots[index] : nullptr;
    }
  } else {
    // The older form keeps each active wish as a full bookmark of its own instead of an index. On
    // reading, m_oldActive gives these bookmarks a place to live, as m_active holds pointers only.
    for (int a = 0; a < kActive; ++a) {
      int present = m_active[a] != nullptr ? 1 : 0;
      stream->Recon32(&present);
      if (present == 0) continue;
      Bookmark& held = reading ? m_oldActive[a] : *m_active[a];
      held.DoStream(stream, version);
      // An entry whose node is gone was cleared by the bookmark's DoStream and must not count as
      // active.
      if (reading) m_active[a] = held.IsAssigned() ? &held : nullptr;
    }
  }
  // Each list entry and inactive record takes several bytes: a count the data cannot hold fails.
  for (std::vector<Bookmark>* list : {&m_candidates, &m_hidden, &m_timers, &m_conditions}) {
    int count = int(list->size());
    stream->Recon32(&count);
    if (reading) {
      if (!stream->CountFits(count)) return;
      for (int i = 0; i < count && !stream->Failed(); ++i) {
        Bookmark b;
        b.DoStream(stream, version);
        list->push_back(b);
      }
    } else {
      for (Bookmark& b : *list) b.DoStream(stream, version);
    }
  }
  // Older records have a float here that is no longer used; it must still be read, or all that
  // follows would be read from the wrong place.
  if (version < kWishesFloat) {
    float dropped = 0.0f;
    stream->ReconFloat(&dropped);
  }
  StreamTime(stream, &m_reservedTime);
  int inactive = int(m_inactive.size());
  stream->Recon32(&inactive);
  if (reading) {
    if (!stream->CountFits(inactive)) return;
    for (int i = 0; i < inactive && !stream->Failed(); ++i) {
      InactiveWish w;
      w.DoStream(stream);
      m_inactive.push_back(w);
    }
  } else {
    for (InactiveWish& w : m_inactive) w.DoStream(stream);
  }
  StreamTime(stream, &m_sleepStart);
  stream->ReconBool(&m_sleeping);
  stream->ReconBool(&m_workdayOver);
  // Versions before this one keep the lifetime wish and its flag as they were set up by Init.
  if (version >= kWishesLifetime) {
    m_lifetimeWish.DoStream(stream);
    stream->ReconBool(&m_lifetimeWishCompleted);
  }
  if (version >= kWishesFamily) {
    stream->Recon32(reinterpret_cast<int*>(m_heartbreak), 10);
    // Before version 206 the children, their count and the spouse were stored together as five
    // numbers. From 206 on there are just the three children, and the count follows on its own
    // from 208.
    if (version >= kWishesRaising) {
      stream->Recon32(reinterpret_cast<int*>(m_raising), 3);
    } else {
      int five[5] = {m_raising[0], m_raising[1], m_raising[2], m_raisedChildren, m_goldDiggerSpouse};
      stream->Recon32(five, 5);
      if (reading) {
        std::copy(five, five + 3, m_raising);
        m_raisedChildren = five[3];
        m_goldDiggerSpouse = five[4];
      }
    }
    if (version >= kWishesRaisedCount) Stream32(stream, &m_raisedChildren);
  }
  // Versions from 170 up to 205 hold the spouse twice; the value read here comes last and is the
  // one that stays.
  if (version >= kWishesGoldDigger) Stream32(stream, &m_goldDiggerSpouse);
  // Without the saved kind, a person loaded on a special lot would send the notification for
  // arriving there again.
  if (version >= kWishesLotKind) Stream32(stream, &m_lastLotKind);
  if (version >= kWishesAlone) {
    StreamTime(stream, &m_aloneSince);
    StreamTime(stream, &m_aloneCheck);
    Stream32(stream, &m_aloneHours);
  }
  // Keeps a shift that was under way, so that a load in the middle of it does not lose whether the
  // person was seen at work.
  if (version >= kWishesWork) {
    stream->ReconBool(&m_workExpected);
    stream->ReconBool(&m_atWorkSeen);
  }
}

}  // namespace Simulation
