// The object-type test (opcode 32), the portal-area test (19), the balloons and icons shown over an
// object in its first sprite slot, and the requests to change house or lot.
#include <cmath>
#include <cstdint>

#include "game/simulator/files/IconGroup.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/cXPortal.h"
#include "game/simulator/vm/TreeStack.h"
#include "platform/libc/libc.h"

namespace {

// Reads two bytes with the high byte first. The cast to short keeps the sign, so FF FF gives -1,
// which ShowBalloon takes as a duration without end.
short BalloonWord(const uint8_t* bytes, int offset) {
  return static_cast<short>((bytes[offset] << 8) | bytes[offset + 1]);
}

// Object-type test record.
constexpr int kTypeTestData = 4;
constexpr int kTypeTestOwner = 6;
constexpr int kTypeTestFlags = 7;
// More than one of these bits may be set in a record. TryTestObjectType tests 0x4 first, then 0x1,
// then 0x2, so 0x6 compares with the temps and stores nothing.
constexpr uint8_t kTypeTestSameFamily = 0x1;
constexpr uint8_t kTypeTestStoreGUID = 0x2;
constexpr uint8_t kTypeTestCompareTemps = 0x4;

// Portal-area test.
constexpr short kPortalType = 8;
// Used when temp 0 is 0. It is in raw location units, of which a tile has 16, so 28 reaches one
// and three quarter tiles from the doorway's centre.
constexpr short kPortalDefaultRadius = 28;
// The filter byte of the area test. Just 1, 2 and 3 are compared, so another value lets everyone
// through, as 0 does.
enum : uint8_t {
  kAreaEveryone = 0,
  kAreaAllButPrimary = 1,
  kAreaOnlyPrimary = 2,
  kAreaDirectControl = 3,
};
constexpr float kAreaCos30 = 0.866f;
constexpr float kAreaPi = 3.14159265f;

// Balloon record: group and index (bytes 2, 3), duration (4-5), type and options (6-7).
constexpr int kBalloonGroup = 2;
constexpr int kBalloonIndex = 3;
constexpr int kBalloonDuration = 4;
constexpr int kBalloonFlags = 6;
// The low byte of the flags word is the balloon type and the bits above it are options: 0x1001 is
// type 1 with the index offset by temp 0.
constexpr uint16_t kBalloonTypeMask = 0xFF;
constexpr uint16_t kBalloonShowWhenInactive = 1u << 8;
constexpr uint16_t kBalloonShowNotSign = 1u << 9;
constexpr uint16_t kBalloonReverse = 1u << 10;
constexpr uint16_t kBalloonDurationInLoops = 1u << 11;
constexpr uint16_t kBalloonOffsetByTemp0 = 1u << 12;
constexpr uint16_t kBalloonBlink = 1u << 13;
// Added to a showing balloon's options when a hide of lower priority arrives, in place of
// deactivating the slot.
constexpr uint32_t kBalloonHiddenOptions = 0x28;
constexpr uint32_t kBalloonPopOptions = 4;
constexpr uint32_t kBalloonConversationOption = 0x100;
constexpr uint32_t kBalloonRiseOptions = 13;
constexpr uint32_t kBalloonMeterOptions = 16;
constexpr float kBalloonPopSize = 1.2f;
constexpr float kBalloonBigPopSize = 1.5f;
constexpr int kBalloonBlinkTicks = 500;
constexpr int kBalloonNotSignIcon = 3;
enum : int {
  kGroupPicture = 7,
  kGroupMeter = 9,
  kGroupConversation = 14,
};
// In group 9 an index below this is itself the sprite number; from 20 on it is looked up in the
// icon group like the others.
constexpr int kMeterIcons = 20;
constexpr int kConversationBalloonTicks = 10000;
constexpr int kSocialActionCount = 362;
constexpr int kSocialActionDraws = 11;

// A higher number wins. ShowBalloon refuses a record when the active balloon's priority is
// strictly greater, so equal priorities replace each other.
int BalloonPriority(int group) {
  switch (group) {
    case 10:
      return 0;
    case 4:
      return 2;
    case 9:
      return 3;
    default:
      return 1;
  }
}

// Lot transitions.
constexpr int kTravelField = 43;
constexpr int kTravellerTemps = 6;

}  // namespace

// Resolves the object from the owner and data in bytes 4 to 6, then lets the flags choose one of
// four tests. The GUID in bytes 0 to 3 is used by each of them except the comparison with the
// temps.
int cXObject::TryTestObjectType(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  short id = 0;
  if (InterpValue(static_cast<short>(operands[kTypeTestOwner]),
                  BalloonWord(operands, kTypeTestData), nullptr, nullptr, &id, nullptr) != 1)
    return kTreeError;
  cXObject* object = GetObjectFromID(id);
  if (object == nullptr) {
    RaiseError(kErrNoTargetObject);
    return kTreeError;
  }
  ObjSelector* selector = object->GetSelector();
  // An object without a selector has no GUID to compare, so the answer is false and no error is
  // raised.
  if (selector == nullptr) return kTreeFalse;
  const uint32_t guid = (static_cast<uint32_t>(operands[0]) << 24) |
                        (static_cast<uint32_t>(operands[1]) << 16) |
                        (static_cast<uint32_t>(operands[2]) << 8) | operands[3];
  const uint8_t flags = operands[kTypeTestFlags];
  const uint32_t objectGUID = static_cast<uint32_t>(selector->GetGUID());
  if ((flags & kTypeTestCompareTemps) != 0) {
    // The temps are signed, so each half goes through uint16_t first. Without that a low half of
    // 0x8000 or more would be sign-extended and overwrite the high half with ones.
    const uint32_t held = (static_cast<uint32_t>(static_cast<uint16_t>(m_temps[1])) << 16) |
                          static_cast<uint16_t>(m_temps[2]);
    return held == objectGUID ? kTreeTrue : kTreeFalse;
  }
  // Two definitions are of one family when their selectors have the same semi namespace ID. An
  // unknown GUID gives false.
  if ((flags & kTypeTestSameFamily) != 0) {
    ObjectFolder* folder = GetFolder();
    ObjSelector* named =
        folder != nullptr ? folder->GetSelectorByGUID(static_cast<int>(guid)) : nullptr;
    return named != nullptr && named->GetSemiNamespaceID() == selector->GetSemiNamespaceID()
               ? kTreeTrue
               : kTreeFalse;
  }
  // Stores the record's GUID, not the object's, for a later test with flag 0x4: 0x12345678 leaves
  // 0x1234 in temp 1 and 0x5678 in temp 2. The object still had to exist to get this far.
  if ((flags & kTypeTestStoreGUID) != 0) {
    m_temps[1] = static_cast<short>(guid >> 16);
    m_temps[2] = static_cast<short>(guid & 0xFFFF);
    return kTreeTrue;
  }
  // The plain test also accepts the GUID of the object's master, so a part of a larger object
  // matches the GUID of the whole.
  ObjSelector* master = selector->GetMasterSelector();
  const bool same =
      objectGUID == guid || (master != nullptr && static_cast<uint32_t>(master->GetGUID()) == guid);
  return same ? kTreeTrue : kTreeFalse;
}

// Looks for the first person who stands in or before a portal's doorway and faces it. Temp 0 is
// the radius on the way in and the person's ID, or 0, on the way out, so a caller must set the
// radius again before each test.
int cXObject::TryIsPersonInArea(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  short id = 0;
  if (InterpValue(static_cast<int8_t>(operands[2]), BalloonWord(operands, 0), nullptr, nullptr, &id,
                  nullptr) != 1)
    return kTreeError;
  cXObject* portal = GetObjectFromID(id);
  if (portal == nullptr) return kTreeError;
  // Returns before temp 0 is written, so the radius is still there after a test on an object that
  // is no portal.
  if (portal->GetType() != kPortalType) return kTreeFalse;
  const PresentationHooks& hooks = sPresentationHooks;
  // A negative radius is kept as it is and matches nobody, since no distance is below zero.
  const short radius = m_temps[0] != 0 ? m_temps[0] : kPortalDefaultRadius;
  const uint8_t filter = operands[3];
  // The other side and the centre are worked out once, when the first person passes the filter,
  // and are kept for the rest of the walk.
  bool sidesKnown = false;
  float centreX = 0.0f;
  float centreY = 0.0f;
  int roomA = 0;
  int roomB = 0;
  // The portal's facing as a unit vector.
  const int facing = ((portal->GetDirection() % 8) + 8) % 8;
  float dirX = static_cast<float>(sXDirTable[facing]);
  float dirY = static_cast<float>(sYDirTable[facing]);
  // Dividing by the length makes the product with the person's offset below a plain cosine,
  // whatever the length of the table's step.
  const float dirLength = std::sqrt(dirX * dirX + dirY * dirY);
  dirX /= dirLength;
  dirY /= dirLength;
  short (*const next)(short) = sPrimitiveHooks.nextSpawnerTukID;
  short found = 0;
  int walked = 0;
  // The walk starts with next(0) and ends at ID 0. The count stops it if the hook's chain never
  // comes back to 0.
  for (short personID = next != nullptr ? next(0) : 0; personID != 0 && walked < 0x8000;
       personID = next(personID), ++walked) {
    cXObject* person = GetObjectFromID(personID);
    // A ghost is passed over as the person filters pass persons over: a real person after it may
    // still stand in the doorway.
    if (person == nullptr || person->IsGhost()) continue;
    const bool selected = hooks.isSelectedPerson != nullptr && hooks.isSelectedPerson(person);
    if (filter == kAreaAllButPrimary && selected) continue;
    if (filter == kAreaOnlyPrimary && !selected) continue;
    if (filter == kAreaDirectControl &&
        (!selected || hooks.directInteractor == nullptr ||
         hooks.directInteractor(0) != PresentationHooks::kDirectManual))
      continue;
    if (!sidesKnown) {
      cXPortal* door = dynamic_cast<cXPortal*>(portal);
      cXObject* other = door != nullptr ? door->GetOtherSide() : nullptr;
      // Without a second side there is no doorway to measure from, so the walk ends and the result
      // is false with temp 0 cleared.
      if (other == nullptr) break;
      // The centre lies midway between the two halves: y values of 168 and 184 give 176.
      centreX = (portal->GetLocation().x.Raw() + other->GetLocation().x.Raw()) / 2.0f;
      centreY = (portal->GetLocation().y.Raw() + other->GetLocation().y.Raw()) / 2.0f;
      roomA = portal->GetRoom();
      roomB = other->GetRoom();
      sidesKnown = true;
    }
    if (person->GetLevel() != portal->GetLevel()) continue;
    // A person on either side of the door counts, so the room may be that of either half.
    if (person->GetRoom() != roomA && person->GetRoom() != roomB) continue;
    const float dx = person->GetLocation().x.Raw() - centreX;
    const float dy = person->GetLocation().y.Raw() - centreY;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (dist > radius) continue;
    // So close to the centre the facing does not matter. With a positive gPersonWidth this also
    // keeps a distance of 0 away from the divisions below.
    if (dist < gPersonWidth) {
      found = personID;
      break;
    }
    // The person must be within 30 degrees of the line through the door. The absolute value admits
    // both sides; someone straight beside the door gets a cosine of 0 and is passed over.
    if (std::fabs((dx * dirX + dy * dirY) / dist) < kAreaCos30) continue;
    // Without the hook the angle comes from the eight directions. Direction 0 gives -pi, and the
    // quarter turn added below makes it the vector (0, -1), so it faces -y.
    const float angle =
        hooks.facingAngle != nullptr
            ? hooks.facingAngle(person)
            : static_cast<float>(person->GetDirection() % 8) * (kAreaPi / 4.0f) - kAreaPi;
    const float faceX = std::cos(angle + kAreaPi / 2.0f);
    const float faceY = std::sin(angle + kAreaPi / 2.0f);
    // The offset is negated to point from the person to the centre. Someone 20 units away on the
    // +y side who faces -y gets 20 / 20 = 1 and passes; facing +y gives -1.
    if ((faceX * -dx + faceY * -dy) / dist < kAreaCos30) continue;
    found = personID;
    break;
  }
  m_temps[0] = found;
  return found != 0 ? kTreeTrue : kTreeFalse;
}

// Shows, replaces or hides the balloon in the object's first sprite slot as the record asks. An
// object without a slot, a refused record and a missing picture all return true, so they do not
// fail the calling tree; just the conversation group can return an error.
int cXObject::ShowBalloon(const uint8_t* record, cXObject* iconObject) {
  SpriteSlot* slot = GetSpriteSlot();
  if (slot == nullptr) return kTreeTrue;
  const int group = record[kBalloonGroup];
  int index = record[kBalloonIndex];
  const short duration = BalloonWord(record, kBalloonDuration);
  const uint16_t flags = static_cast<uint16_t>(BalloonWord(record, kBalloonFlags));
  const int priority = BalloonPriority(group);
  // The active balloon outranks this record and stays. A hide, which is a duration of 0, still
  // leaves its mark in the options.
  if (slot->IsActive() && slot->GetPriority() > priority) {
    if (duration == 0) slot->SetOptions(slot->GetOptions() | kBalloonHiddenOptions);
    return kTreeTrue;
  }
  slot->SetPriority(priority);
  if (duration == 0) {
    slot->Deactivate();
    return kTreeTrue;
  }
  // Added before the switch, so the shifted index also decides the options and the pop size.
  if ((flags & kBalloonOffsetByTemp0) != 0) index += m_temps[0];
  // From here the old balloon is gone. The returns below that come before an Activate call leave
  // the slot showing nothing.
  slot->Reset();
  uint32_t options = kBalloonPopOptions;
  float popSize = kBalloonPopSize;
  switch (group) {
    case kGroupConversation: {
      options |= kBalloonConversationOption;
      if (!IsPerson()) {
        RaiseError(kErrNotAPerson);
        return kTreeError;
      }
      const PresentationHooks& hooks = sPresentationHooks;
      if (hooks.inConversation == nullptr || !hooks.inConversation(this)) {
        RaiseError(kErrNoConversation);
        return kTreeError;
      }
      // Having no data for the moment is not an error: the slot is left empty and the tree goes
      // on.
      void* data = hooks.conversationBalloon != nullptr ? hooks.conversationBalloon(this) : nullptr;
      if (data == nullptr) {
        slot->Reset();
        return kTreeTrue;
      }
      slot->SetThoughtBalloonData(data);
      break;
    }
    case 6:
      if (index >= 15 && index <= 18) options = kBalloonRiseOptions, popSize = kBalloonBigPopSize;
      break;
    case 2:
      if (index == 70 || index == 71) options = kBalloonRiseOptions, popSize = kBalloonBigPopSize;
      break;
    case kGroupMeter:
      options = index < kMeterIcons ? kBalloonMeterOptions : kBalloonRiseOptions;
      break;
    case 10:
    // These groups drop even the pop option that the others start with.
    case 11:
      options = 0;
      break;
    case 13:
      options = kBalloonRiseOptions;
      popSize = kBalloonBigPopSize;
      break;
    default:
      break;
  }
  slot->SetOptions(options);
  slot->SetPopSize(popSize);
  if (group == kGroupPicture) {
    ObjSelector* picture = nullptr;
    // Indexes 0 and 2 show the master of the icon object, and 1 shows this object's own selector.
    // Another index, or no icon object, finds no picture and nothing is shown.
    if (index == 0 || index == 2) {
      ObjSelector* selector = iconObject != nullptr ? iconObject->GetSelector() : nullptr;
      picture = selector != nullptr ? selector->GetMasterSelector() : nullptr;
    } else if (index == 1) {
      picture = GetSelector();
    }
    if (picture == nullptr) return kTreeTrue;
    slot->SetSprite(picture);
  } else {
    int sprite = 0;
    if (group == kGroupMeter && index < kMeterIcons) {
      sprite = index;
    } else if (group != kGroupConversation) {
      // An index (with temp 0 added) outside the group's icons names no sprite.
      sprite = IconGroup(group).GetSpriteID(index);
      if (sprite == 0) return kTreeTrue;
    }
    // For a conversation the sprite number is still 0; what is shown comes from the data handed to
    // the slot above.
    slot->SetSprite(sprite, 1, (flags & kBalloonReverse) != 0);
  }
  // A positive temp 0 is the blink period in ticks. The same temp shifts the index when that
  // option is set too, so one value then serves both.
  if ((flags & kBalloonBlink) != 0)
    slot->AlternateWithSprite(0, m_temps[0] > 0 ? m_temps[0] : kBalloonBlinkTicks);
  // Only types 0 to 2 have a balloon sprite.
  const int type = flags & kBalloonTypeMask;
  slot->UseBalloonSprite(
      type <= IconGroup::kBalloonType2
          ? IconGroup::GetBalloonSpriteID(static_cast<IconGroup::BalloonType>(type))
          : 0);
  slot->UseOverlaySprite(
      (flags & kBalloonShowNotSign) != 0 ? IconGroup(1).GetSpriteID(kBalloonNotSignIcon) : -1);
  slot->SetShowOverInactivePeople((flags & kBalloonShowWhenInactive) != 0);
  // Tested before the loops option, so -1 means without end even when the duration is counted in
  // loops.
  if (duration == -1) {
    slot->ActivateForTicks(-1);
  } else if ((flags & kBalloonDurationInLoops) != 0) {
    slot->ActivateForLoops(duration);
  } else {
    slot->ActivateForTicks(duration);
  }
  ClearIdleStatus();
  return kTreeTrue;
}

// Shows the balloon of a randomly drawn social action for 10000 ticks. Unlike ShowBalloon it
// compares no priorities, so it replaces whatever the slot holds, and it does not ask whether the
// person is in a conversation.
int cXObject::ShowRandomConversationBalloon() {
  SpriteSlot* slot = GetSpriteSlot();
  if (slot == nullptr) return kTreeTrue;
  slot->Reset();
  slot->SetPriority(1);
  slot->SetOptions(kBalloonPopOptions | kBalloonConversationOption);
  slot->SetPopSize(kBalloonPopSize);
  if (!IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  void* data = nullptr;
  for (int draw = 0; draw < kSocialActionDraws && data == nullptr; ++draw) {
    // The remainder is 0 to 361, so the action is 1 to 362.
    const int action = 1 + clib::rand() % kSocialActionCount;
    if (sPresentationHooks.socialActionBalloon != nullptr)
      data = sPresentationHooks.socialActionBalloon(action);
  }
  // The draws may all hit actions without a balloon; the slot is then switched off and the call
  // still succeeds.
  if (data == nullptr) {
    slot->Deactivate();
    return kTreeTrue;
  }
  slot->SetThoughtBalloonData(data);
  slot->UseOverlaySprite(-1);
  slot->ActivateForTicks(kConversationBalloonTicks);
  ClearIdleStatus();
  return kTreeTrue;
}

// Turns a kind into a transition request. Kind 2 goes to the main menu, 3 changes house without
// naming one, 5 goes to the given house, and other kinds ask for a new house with 1 as the target.
void cXObject::TransitionToNewHouse(short house, short ignored, short kind) {
  (void)ignored;
  const PresentationHooks& hooks = sPresentationHooks;
  PresentationHooks::TransitionRequest request;
  using R = PresentationHooks::TransitionRequest;
  // The request is handed over before the main menu is opened.
  if (kind == 2) {
    request.sets = R::kMainMenu;
    if (hooks.requestTransition != nullptr) hooks.requestTransition(request);
    if (hooks.gotoMainMenu != nullptr) hooks.gotoMainMenu();
    return;
  }
  if (kind == 3) {
    request.sets = R::kChangeHouse;
    if (hooks.requestTransition != nullptr) hooks.requestTransition(request);
    short* variable = sOperandHooks.neighborhoodVariable != nullptr
                          ? sOperandHooks.neighborhoodVariable(1)
                          : nullptr;
    // Just a value of 1 is cleared; other values of this variable are left alone.
    if (variable != nullptr && *variable == 1) *variable = 0;
    return;
  }
  // The bits in sets tell the receiver which parts of the request count, so a field must be filled
  // together with its bit.
  request.sets = R::kPending | R::kTargetHouse;
  if (kind == 5) {
    request.targetHouse = house;
    request.sets |= R::kChangeHouse;
  } else {
    request.targetHouse = 1;
    request.sets |= R::kNewHouse;
  }
  if (hooks.requestTransition != nullptr) hooks.requestTransition(request);
}

// Marks who travels, then requests the change to the lot and selects it as the family's house.
// Kinds other than 5 change nothing.
void cXObject::TransitionToLot(short house, short kind, short transition) {
  if (kind != 5) return;
  const PresentationHooks& hooks = sPresentationHooks;
  short* (*personData)(short) = sOperandHooks.neighborPersonData;
  if (personData != nullptr && sPrimitiveHooks.nextNeighborID != nullptr) {
    int walked = 0;
    // Clears the travel field of every neighbour first. Otherwise those marked for an earlier trip
    // would seem to travel again.
    for (short id = sPrimitiveHooks.nextNeighborID(0); id != 0 && walked < 0x8000;
         id = sPrimitiveHooks.nextNeighborID(id), ++walked) {
      if (short* fields = personData(id)) fields[kTravelField] = 0;
    }
  }
  // The persons named in temps 0 to 5 travel along: they are marked with the current lot.
  const short lot = hooks.currentLotNumber != nullptr ? hooks.currentLotNumber() : 0;
  for (int t = 0; t < kTravellerTemps && personData != nullptr; ++t) {
    // Zero and negative temps name nobody. They are skipped one by one, so gaps between the
    // travellers are allowed.
    if (m_temps[t] <= 0) continue;
    if (short* fields = personData(m_temps[t])) fields[kTravelField] = lot;
  }
  using R = PresentationHooks::TransitionRequest;
  PresentationHooks::TransitionRequest request;
  request.sets = R::kPending | R::kTargetHouse | R::kChangeHouse | R::kTransitionID;
  request.targetHouse = house;
  request.transitionID = transition;
  if (hooks.requestTransition != nullptr) hooks.requestTransition(request);
  if (hooks.setSelectedFamilyHouse != nullptr) hooks.setSelectedFamilyHouse(house);
}
