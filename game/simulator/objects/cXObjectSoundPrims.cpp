// The animate primitive of a world object (opcode 44: the animation becomes the skill the object
// teaches persons near it), the play-sound primitive (23) and the kill-sounds primitive (48).
#include <cstdint>

#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/IConsoleUnknown.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/SoundInfo.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// High byte first, and signed: 0xFF 0xFF gives -1.
short SoundPrimWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

// Animate record.
enum : int { kAnimateNumber = 0, kAnimateBehavior = 3, kAnimateSource = 4, kAnimateFlags = 5 };
constexpr uint8_t kAnimateBehaviorBits = 0x7F;
constexpr uint8_t kAnimateBehaviorBit0 = 0x01;
constexpr uint8_t kAnimateUsesStackVar = 0x04;
constexpr uint8_t kAnimateBehaviorBit1 = 0x10;
// Behaviors are compared after the record byte has had 3 added, so byte 4 means this object and
// byte 5 the stack object.
constexpr int kAnimateThisObject = 7;
constexpr int kAnimateStackObject = 8;
enum : int8_t {
  kAnimSourceObject = 0,
  kAnimSourceGlobal = 1,
  kAnimSourcePersonStock = 2,
  kAnimSourceMisc = 3,
};

// Play-sound record.
constexpr int kSoundFlags = 4;
constexpr uint8_t kSoundStackObjectSource = 0x02;
constexpr uint8_t kSoundSemiGlobal = 0x04;
constexpr uint8_t kSoundNumberInTemp0 = 0x80;
constexpr uint8_t kSoundAllFlags = 0xFF;  // this object is the source whatever bit 1 says
constexpr int kSoundDelay = -400;

// The sound information of the number in the namespace; null when the namespace has no selector
// or no such sound.
SoundInfo* SoundPrimInfo(uint32_t namespaceID, short number) {
  ObjectFolder* folder = GetObjectFolder();
  NamespaceSelector* selector =
      folder != nullptr ? folder->GetNamespaceSelector(namespaceID) : nullptr;
  return selector != nullptr ? selector->GetSoundInfo(number) : nullptr;
}

}  // namespace

// Picks the object, then the animation number, then looks up the animation's reference, and
// finally hands the reference to the influence system as the object's skill name. No animation is
// started here.
int cXObject::TryAnimate(StackElem* frame, const uint8_t* operands) {
  const uint8_t behaviorByte = operands[kAnimateBehavior] & kAnimateBehaviorBits;
  const uint8_t flags = operands[kAnimateFlags];
  // A zero byte falls back to the two flag bits, which give 0 to 3. None of those names an object,
  // so such a record raises the error below.
  const int behavior = behaviorByte != 0 ? behaviorByte + 3
                                         : ((flags & kAnimateBehaviorBit0) != 0 ? 1 : 0) |
                                               ((flags & kAnimateBehaviorBit1) != 0 ? 2 : 0);
  cXObject* object = nullptr;
  if (behavior == kAnimateThisObject) {
    object = this;
  } else if (behavior == kAnimateStackObject) {
    // May be null without an error at this point. With the object as source no reference is then
    // found and the result is kTreeError; the stock sources can still resolve.
    object = GetObjectFromID(frame->GetStackObject());
  } else {
    RaiseError(kErrUnknownPrimitive);
    return kTreeError;
  }
  short n = SoundPrimWord(operands, kAnimateNumber);
  if ((flags & kAnimateUsesStackVar) != 0) {
    // A parameter number outside the frame's parameters (negative ones too) is refused.
    if (n < 0 || n >= frame->GetNumParams()) {
      RaiseError(kErrBadParamIndex);
      return kTreeError;
    }
    // The number in the record was the parameter's position; from here on n is the animation
    // number itself.
    n = frame->GetParam(n);
  }
  uint32_t reference = 0;
  bool found = true;
  // Sources not listed in the switch leave the reference at 0 and found at true, so they set a
  // zero skill name and succeed.
  const int8_t source = static_cast<int8_t>(operands[kAnimateSource]);
  switch (source) {
    case kAnimSourceObject: {
      ObjSelector* selector = object != nullptr ? object->GetSelector() : nullptr;
      AnimTable* table = selector != nullptr ? selector->GetAnimTable(0) : nullptr;
      // The table answers a zero reference outside its entries.
      if (table != nullptr) reference = table->GetEntry(n).id;
      found = reference != 0;
      break;
    }
    case kAnimSourceGlobal:
    case kAnimSourcePersonStock:
    case kAnimSourceMisc:
      // Needs the hook to be set, to answer exactly 1 and to deliver a nonzero reference.
      found = sPresentationHooks.stockAnimRef != nullptr &&
              sPresentationHooks.stockAnimRef(source, n, &reference) == 1 && reference != 0;
      break;
    default:
      break;
  }
  // Runs whether or not the animation was found, so a failed table lookup hands over a reference
  // of 0.
  if (object != nullptr) {
    if (PassiveInfluenceSystem* system = PassiveInfluenceSystem::s_passiveInfluenceSystem)
      system->SetSkillNameID(object, reference);
  }
  return found ? kTreeTrue : kTreeError;
}

// Looks for the sound in the namespace of the running behavior first and in the global one second.
// An unknown sound is not an error: every path answers kTreeTrue.
int cXObject::TryPlaySound(StackElem* frame, const uint8_t* operands) {
  const uint8_t flags = operands[kSoundFlags];
  const short number = (flags & kSoundNumberInTemp0) != 0 ? m_temps[0] : SoundPrimWord(operands, 0);
  // Flags 0x02 or 0x82 make the stack object the source. 0xFF has the same bit set but stands for
  // this object, hence the separate test.
  const short source = flags != kSoundAllFlags && (flags & kSoundStackObjectSource) != 0
                           ? frame->GetStackObject()
                           : GetID();
  ConsoleAutoRefCount<SoundInfo> info;
  // A frame without a behavior goes straight to the global namespace.
  if (Behavior* behavior = frame->GetBehavior()) {
    const uint32_t namespaceID = (flags & kSoundSemiGlobal) != 0
                                     ? behavior->GetSemiGlobalNamespaceID()
                                     : behavior->GetNamespaceID();
    info = SoundPrimInfo(namespaceID, number);
  }
  // A number missing from the object's or semi-global namespace gets this second chance, so a
  // sound found there takes precedence over a global one of the same number.
  if (info.get() == nullptr) info = SoundPrimInfo(ObjectFolder::GetGlobNamespaceID(), number);
  if (info.get() == nullptr) return kTreeTrue;
  if (sPresentationHooks.playBySource != nullptr)
    sPresentationHooks.playBySource(info.get()->GetSoundID(), source, kSoundDelay, false, nullptr);
  return kTreeTrue;
}

int cXObject::TryKillSounds(StackElem* frame, const uint8_t* operands) {
  // Any nonzero word selects the stack object, whose ID is passed on as it stands in the frame,
  // without looking the object up.
  const short source = SoundPrimWord(operands, 0) != 0 ? frame->GetStackObject() : GetID();
  if (sPresentationHooks.quietBySourceID != nullptr) sPresentationHooks.quietBySourceID(source);
  return kTreeTrue;
}
