// The built-in members of display instances: their properties (position, scale, rotation, alpha,
// visibility, frames, names and paths), the global functions they hand out, the methods scripts
// call on them, and the event-handler members.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelString.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/TextFormat.h"

namespace {

// The values up to 29 are positions in kKelPropertyNames plus one, so "_x" is 1 and "_url",
// sixteenth in the table, is 16. Names without an enumerator, such as "_droptarget" at 15 or
// "extern" at 23, are still found by KelSpriteMembersIndex, but the lookup then matches no case or
// range and returns nullptr.
enum KelSpriteMember : int {
  kMemberX = 1,
  kMemberY = 2,
  kMemberXScale = 3,
  kMemberYScale = 4,
  kMemberCurrentFrame = 5,
  kMemberTotalFrames = 6,
  kMemberAlpha = 7,
  kMemberVisible = 8,
  kMemberWidth = 9,
  kMemberHeight = 10,
  kMemberRotation = 11,
  kMemberTarget = 12,
  kMemberFramesLoaded = 13,
  kMemberName = 14,
  kMemberUrl = 16,
  kMemberXMouse = 21,
  kMemberYMouse = 22,
  kMemberSetInterval = 24,
  kMemberBoolean = 29,
  kMemberFirstMethod = 100,
  kMemberLastMethod = 127,
  kMemberFirstHandler = 200,
  kMemberLastHandler = 218,
};

// 127 - 100 + 1 gives 28 slots, and the name table, the routine table and the cached function
// table are all sized by it. The extra names take 128 and up, so a further method would collide
// with them unless they move too.
constexpr int kMethodCount = kMemberLastMethod - kMemberFirstMethod + 1;
// Added to each depth a script passes in and taken off again by getDepth. A clip attached at
// script depth 3 is stored at 16387 and reports 3, while one stored at depth 5 reports -16379.
constexpr int kScriptDepth = 16384;

// The order is part of the contract: KelSpriteMembersIndex returns position plus one, which must
// match KelSpriteMember. Inserting a name in the middle shifts each later property onto the wrong
// case.
const char* const kKelPropertyNames[] = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
    "_xmouse",      "_ymouse",      "extern",        "setInterval",   "clearInterval",
    "isNaN",        "unescape",     "escape",        "Boolean"};
// Slot for slot parallel to kKelMethodRoutines. A name added or moved here must be moved there as
// well, or scripts would call a different method from the one they named.
const char* const kKelMethodNames[kMethodCount] = {"attachMovie",
                                                   "duplicateMovieClip",
                                                   "getURL",
                                                   "gotoAndPlay",
                                                   "gotoAndStop",
                                                   "loadMovie",
                                                   "loadVariables",
                                                   "play",
                                                   "prevFrame",
                                                   "removeMovieClip",
                                                   "stop",
                                                   "getBytesLoaded",
                                                   "getBytesTotal",
                                                   "nextFrame",
                                                   "createTextField",
                                                   "getDepth",
                                                   "createEmptyMovieClip",
                                                   "getBounds",
                                                   "hitTest",
                                                   "removeTextField",
                                                   "swapDepths",
                                                   "unloadMovie",
                                                   "setMask",
                                                   "getNewTextFormat",
                                                   "getTextFormat",
                                                   "setTextFormat",
                                                   "startDrag",
                                                   "localToGlobal"};
// These get indices 128 to 131, outside the method and handler ranges, so objectMemberLookup
// answers nullptr and objectMemberSet answers false for them.
const char* const kKelExtraNames[] = {"_z", "_xrotation", "_yrotation", "_renderflags"};
// Parallel to kKelHandlerFlags: objectMemberSet takes a handler's index less 200 as its position
// in the flag table. "onEnterFrame" is index 203, position 3, flag 0x2.
const char* const kKelHandlerNames[] = {
    "onData",     "onDragOut",   "onDragOver", "onEnterFrame",     "onKeyDown",
    "onKeyUp",    "onKillFocus", "onLoad",     "onMouseDown",      "onMouseMove",
    "onMouseUp",  "onPress",     "onRelease",  "onReleaseOutside", "onRollOut",
    "onRollOver", "onSetFocus",  "onUnload",   "onMouseWheel"};
// The event flag of each handler name (none: all bits set).
const uint32_t kKelHandlerFlags[] = {0x100,  0x10000, 0x8000, 0x2,  0x40,   0x80,  ~0u,
                                     0x1,    0x10,    0x8,    0x20, 0x400,  0x800, 0x1000,
                                     0x4000, 0x2000,  ~0u,    0x4,  0x80000};

// The index of a built-in member name (exact case), or 0.
int KelSpriteMembersIndex(const QvStringC* name) {
  // Built on the first call and kept from then on. The keys are views of string literals, which
  // live as long as the program, so no text is copied and no key can dangle.
  static const std::unordered_map<std::string_view, int> s_index = [] {
    std::unordered_map<std::string_view, int> index;
    for (int i = 0; i < int(std::size(kKelPropertyNames)); ++i) index[kKelPropertyNames[i]] = i + 1;
    for (int i = 0; i < kMethodCount; ++i) index[kKelMethodNames[i]] = kMemberFirstMethod + i;
    for (int i = 0; i < int(std::size(kKelExtraNames)); ++i) index[kKelExtraNames[i]] = 128 + i;
    for (int i = 0; i < int(std::size(kKelHandlerNames)); ++i) {
      index[kKelHandlerNames[i]] = kMemberFirstHandler + i;
    }
    return index;
  }();
  // A null name is looked up as the empty string, which none of the tables contains, so it gives 0
  // like any unknown name.
  const char* text = name ? name->c_str() : "";
  // Every built-in name starts with "_", "o", or a lower-case letter of a method or function.
  const auto it = s_index.find(std::string_view(text));
  return it == s_index.end() ? 0 : it->second;
}

// Argument 0 is the first one the script wrote, read in place from the interpreter's stack. No
// check is made here against the argument count, so a method must compare its `count` before
// asking for argument i.
KelValue* KelMethodArgument(int i) { return gKelActionInterpreter.stackAt(i); }

QvStringC KelArgumentText(int i) {
  QvStringC text;
  KelMethodArgument(i)->toString(text);
  return text;
}

KelValue* KelFloatValue(float value) { return KelFloat::Create(value); }

// ---- methods ----

KelValue* KelGoto(KelValue* self, int count, bool play) {
  KelCIH* clip = KelAsClip(self);
  if (count <= 0 || !clip || clip->IsLevelInst()) return gpUndefinedValue;
  KelValue* argument = KelMethodArgument(0);
  int frame = 0;
  if (argument->isString()) {
    KelCharacterSpriteInstBase* sprite = clip->GetSpriteInstBase();
    KelMovie* timeline = sprite ? sprite->GetTimeline() : nullptr;
    const QvStringC label = KelArgumentText(0);
    // The plus one puts a label on the same 1-based scale as a number. A result of -1 becomes 0
    // and is dropped by the check below, as is a label on a clip that has no timeline.
    frame = timeline ? timeline->labelToFrame(&label) + 1 : 0;
  } else {
    frame = argument->toInteger();
  }
  if (frame >= 1) {
    clip->jumpToFrame(frame - 1);
    clip->SetIsPlaying(play);
  }
  return gpUndefinedValue;
}
KelValue* KelGotoAndPlay(KelValue* self, int count) { return KelGoto(self, count, true); }
KelValue* KelGotoAndStop(KelValue* self, int count) { return KelGoto(self, count, false); }

KelValue* KelPlayMethod(KelValue* self, int) {
  if (KelCIH* clip = KelAsClip(self)) clip->SetIsPlaying(true);
  return gpUndefinedValue;
}
KelValue* KelStopMethod(KelValue* self, int) {
  if (KelCIH* clip = KelAsClip(self)) clip->SetIsPlaying(false);
  return gpUndefinedValue;
}
// Works on 0-based frames directly, unlike KelGoto, and stops the clip after the step, so
// nextFrame and prevFrame both end playback. A clip with no sprite instance is left alone.
KelValue* KelStepFrame(KelValue* self, int step) {
  KelCIH* clip = KelAsClip(self);
  KelCharacterSpriteInstBase* sprite = clip ? clip->GetSpriteInstBase() : nullptr;
  if (sprite) {
    clip->jumpToFrame(sprite->GetCurrentFrame() + step);
    clip->SetIsPlaying(false);
  }
  return gpUndefinedValue;
}
KelValue* KelNextFrameMethod(KelValue* self, int) { return KelStepFrame(self, 1); }
KelValue* KelPrevFrameMethod(KelValue* self, int) { return KelStepFrame(self, -1); }

// Takes name, depth and an optional object handed to KelCloneSprite as the initial object. With
// fewer than two arguments nothing is cloned and the script gets undefined.
KelValue* KelDuplicateMovieClip(KelValue* self, int count) {
  if (count < 2 || !KelAsClip(self)) return gpUndefinedValue;
  const QvStringC name = KelArgumentText(0);
  KelValue* initObject = count >= 3 ? KelMethodArgument(2) : nullptr;
  KelCIH* clone = KelCloneSprite(self, nullptr, self, name,
                                 KelMethodArgument(1)->toInteger() + kScriptDepth, initObject);
  return clone ? static_cast<KelValue*>(clone) : gpUndefinedValue;
}

KelValue* KelRemoveMovieClip(KelValue* self, int) {
  // The value is first resolved through the interpreter, and the result need not be a clip.
  // Removal goes through the parent's display list, so an instance without a sprite-based parent
  // stays where it is. The removeTextField slot uses this routine as well.
  KelCIH* clip = KelAsClip(gKelActionInterpreter.valueToObject(self, nullptr, self));
  KelCIH* parent = clip ? clip->GetDisplayListParent() : nullptr;
  if (KelCharacterSpriteInstBase* sprite = parent ? parent->GetSpriteInstBase() : nullptr) {
    sprite->GetDisplayList().removeClonedObject(clip);
  }
  return gpUndefinedValue;
}

KelValue* KelGetDepth(KelValue* self, int) {
  KelCIH* clip = KelAsClip(self);
  return clip ? static_cast<KelValue*>(KelInteger::Create(clip->GetDepth() - kScriptDepth))
              : gpUndefinedValue;
}

// The library character `id` names for `start`: its movie's exports, then its imports, then the
// same from its display-list parents (names compared without regard to case).
KelCharacter* KelFindCharacterInLibrary(KelCIH* start, const char* id) {
  // The climb is limited to 256 levels, so a looped parent chain still ends. At each level exports
  // are tried before imports, and the nearest level with a usable character wins.
  for (int steps = 0; start && steps < 256; ++steps, start = start->GetDisplayListParent()) {
    KelCharacter* own = start->GetCharacter();
    KelCharacterAnimation* movie = own ? own->movie : nullptr;
    if (!movie) continue;
    for (int i = 0; i < movie->GetExportCount(); ++i) {
      const char* name = movie->GetExportName(i);
      if (name && strcasecmp(name, id) == 0) {
        const int32_t stored = movie->GetExportId(i);
        // An export id may be stored negative, and its absolute value is the character's id. A
        // matching name whose character cannot be fetched does not end the search; the loop goes
        // on to later entries and then to the parents.
        if (KelCharacter* hit = movie->GetCharacter(stored < 0 ? -stored : stored)) return hit;
      }
    }
    for (int i = 0; i < movie->GetImportCount(); ++i) {
      const char* name = movie->GetImportExportName(i);
      if (name && strcasecmp(name, id) == 0) {
        if (KelCharacter* hit = movie->GetCharacter(movie->GetImportCharacterId(i))) return hit;
      }
    }
  }
  return nullptr;
}

// Takes a library id, an instance name, a depth and an optional initial object. An id found
// nowhere gives undefined and places nothing.
KelValue* KelAttachMovie(KelValue* self, int count) {
  KelCIH* clip = KelAsClip(self);
  KelCharacterSpriteInstBase* sprite = clip ? clip->GetSpriteInstBase() : nullptr;
  if (count < 3 || !sprite) return gpUndefinedValue;
  KelCIH* start = clip;
  // A clip made by createEmptyMovieClip is flagged as created dynamically and uses the helper's
  // empty movie character rather than one from the library. The search therefore begins at its
  // parent, whose movie may hold the exported id.
  if (clip->GetCharacterInst()->GetRenderItem()->GetCreatedDynamic() && clip->GetDisplayListParent()) {
    start = clip->GetDisplayListParent();
  }
  const QvStringC id = KelArgumentText(0);
  KelCharacter* character = KelFindCharacterInLibrary(start, id.c_str());
  if (!character) return gpUndefinedValue;
  const QvStringC name = KelArgumentText(1);
  // The new clip takes the event actions `this` was placed with.
  KelPlacement placement;
  placement.movie = sprite->GetClipEventMovie();
  placement.clipActions = sprite->GetClipEventSet();
  KelCIH* child = sprite->GetDisplayList().placeObject(
      nullptr, KelMethodArgument(2)->toInteger() + kScriptDepth, character, &name, clip, 1, -1,
      placement, count >= 4 ? KelMethodArgument(3) : nullptr);
  KelAnimationTarget::TickNewInsts();
  return child ? static_cast<KelValue*>(child) : gpUndefinedValue;
}

// Accepts exactly two arguments, name and depth. The child is placed with an empty placement, so
// unlike in attachMovie it takes over none of this clip's event actions.
KelValue* KelCreateEmptyMovieClip(KelValue* self, int count) {
  KelCIH* clip = KelAsClip(self);
  KelCharacterSpriteInstBase* sprite = clip ? clip->GetSpriteInstBase() : nullptr;
  KelCharacter* empty = KelCharacterHelper::GetKelMovieCharacter();
  if (count != 2 || !sprite || !clip->GetCharacter() || !empty) return gpUndefinedValue;
  const QvStringC name = KelArgumentText(0);
  KelCIH* child = sprite->GetDisplayList().placeObject(
      nullptr, KelMethodArgument(1)->toInteger() + kScriptDepth, empty, &name, clip, 1, -1,
      KelPlacement{}, nullptr);
  if (child && child->GetCharacterInst()) {
    // KelAttachMovie reads this flag later, to start its library search at the parent of such a
    // clip.
    child->GetCharacterInst()->GetRenderItem()->SetCreatedDynamic(true);
  }
  return child ? static_cast<KelValue*>(child) : gpUndefinedValue;
}

// Joins a text field to the mouse listeners and the input set (the player's default mouse-wheel
// option), once.
void KelJoinMouseWheel(KelCIH* field) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (!stage) return;
  if (!stage->GetMouseListenerSet()->has(field)) stage->GetMouseListenerSet()->add(field);
  if (!stage->GetInputSet()->has(field)) stage->GetInputSet()->add(field);
}

// Expects exactly name, depth, x, y, width and height. The result is undefined even when the field
// was made, so a script reaches the new field through the name it gave.
KelValue* KelCreateTextField(KelValue* self, int count) {
  KelCIH* clip = KelAsClip(self);
  KelCharacterSpriteInstBase* sprite = clip ? clip->GetSpriteInstBase() : nullptr;
  if (count != 6 || !sprite) return gpUndefinedValue;
  KelCharacter* character = KelCharacterHelper::GetKelTextCharacter();
  if (!character) return gpUndefinedValue;
  const QvStringC name = KelArgumentText(0);
  const int depth = KelMethodArgument(1)->toInteger() + kScriptDepth;
  const float x = KelMethodArgument(2)->toFloat();
  const float y = KelMethodArgument(3)->toFloat();
  const float width = KelMethodArgument(4)->toFloat();
  const float height = KelMethodArgument(5)->toFloat();
  // The arguments are all read into locals before the field is placed, so nothing below depends on
  // what the interpreter's stack holds after the placement.
  KelCIH* field = sprite->GetDisplayList().placeObject(nullptr, depth, character, &name, clip, 1,
                                                       -1, KelPlacement{}, nullptr);
  KelCharacterTextInst* text = field ? field->GetDynamicTextInst() : nullptr;
  if (!text) return gpUndefinedValue;
  KelRenderItemDynamicText* item = text->GetTextItem();
  item->SetCreatedDynamic(true);
  item->SetIsVisible(true);
  // Bit 4 of the state flags marks the layout as pending: the text members test it and call
  // EnsureStringAllocated before they report a size or a scroll limit.
  item->m_stateFlags |= 0x6u;
  // The 2 units match what objectMemberSet adds when a script assigns _x or _y to a text field.
  // The last argument is false, so this first placement does not count as a change made by a
  // script.
  field->SetProceduralProperty(KelCIH::kPropertyX, x + 2.0f, false);
  field->SetProceduralProperty(KelCIH::kPropertyY, y + 2.0f, false);
  // Width and height become the right and bottom edges, measured from the left and top the item
  // already has. No scale is involved, so the text is not stretched.
  item->m_bounds[2] = item->m_bounds[0] + width;
  item->m_bounds[3] = item->m_bounds[1] + height;
  if (bDefaultMouseWheel) KelJoinMouseWheel(field);
  return gpUndefinedValue;
}

// Takes a clip, a sibling's name or a depth number. A string is treated as a name even when it
// holds digits, and a name that matches no sibling changes nothing.
KelValue* KelSwapDepths(KelValue* self, int count) {
  KelCIH* clip = KelAsClip(self);
  KelCIH* parent = clip ? clip->GetDisplayListParent() : nullptr;
  KelCharacterSpriteInstBase* sprite = parent ? parent->GetSpriteInstBase() : nullptr;
  KelDisplayListState* state = sprite ? sprite->GetDisplayList().getState() : nullptr;
  if (count != 1 || !state) return gpUndefinedValue;
  KelValue* target = KelMethodArgument(0);
  KelCIH* other = KelAsClip(target);
  const bool byDepth = target->isInteger() || target->isFloat();
  int depth = 0;
  if (!other && target->isString()) {
    const QvStringC name = KelArgumentText(0);
    // Walks the siblings in display-list order and stops at the first defined one whose name
    // matches without regard to case, so with duplicate names the earlier one is swapped.
    for (KelCIH* at = state->m_first; at && !other; at = at->GetDisplayListNext()) {
      if (at->getIsDefined() && strcasecmp(at->GetInstanceName().c_str(), name.c_str()) == 0) {
        other = at;
      }
    }
  } else if (!other && byDepth) {
    // swapDepths(10) looks for stored depth 16394. If a sibling is there the two trade places; if
    // the depth is free, ChangeDepth moves this clip to it. Asking for the depth the clip already
    // has is a no-op.
    depth = target->toInteger() + kScriptDepth;
    if (depth == clip->GetDepth()) return gpUndefinedValue;
    other = state->findInst(depth, nullptr);
  }
  // Depths are compared within one display list, so an instance with another parent is refused.
  // Such an instance is non-null, which also keeps it out of the branch that moves the clip to a
  // free depth.
  if (other && other != clip && other->GetDisplayListParent() == parent) {
    state->swapDepths(clip, other);
  } else if (!other && byDepth) {
    state->ChangeDepth(depth, clip);
  }
  return gpUndefinedValue;
}

KelValue* KelLoadMovieMethod(KelValue* self, int count) {
  KelCIH* clip = KelAsClip(self);
  KelLinker* linker = GetTarget() ? GetTarget()->GetLinker() : nullptr;
  if (!clip || !linker) return gpUndefinedValue;
  // A missing or empty url passes the check and reaches Load as an empty string, which is the same
  // call unloadMovie makes. A non-empty url that fails the ".swf" test is dropped without a load.
  QvStringC url = count > 0 ? KelArgumentText(0) : QvStringC();
  if (!url.IsEmpty() && !url.EndWithRemoveIgnoreCase(".swf")) return gpUndefinedValue;
  linker->Load(url, clip);
  return gpUndefinedValue;
}

KelValue* KelUnloadMovie(KelValue* self, int) {
  KelCIH* clip = KelAsClip(self);
  KelLinker* linker = GetTarget() ? GetTarget()->GetLinker() : nullptr;
  if (clip && linker) linker->Load(QvStringC(), clip);
  return gpUndefinedValue;
}

KelValue* KelLoadVariablesMethod(KelValue* self, int count) {
  if (count >= 1) {
    const QvStringC url = KelArgumentText(0);
    gKelActionInterpreter.loadVariables(self, nullptr, url.c_str());
  }
  return gpUndefinedValue;
}

KelValue* KelStartDragMethod(KelValue* self, int count) {
  // Arguments: lock centre, then left, top, right and bottom (those not given are 0).
  float bounds[4] = {0, 0, 0, 0};
  // The bounds start at the second argument, hence i + 1. startDrag(true, 0, 10) gives {0, 10, 0,
  // 0}, while a call with just the first argument passes no bounds at all rather than an empty
  // box.
  for (int i = 0; i < 4 && i + 1 < count; ++i) bounds[i] = KelMethodArgument(i + 1)->toFloat();
  const bool lockCentre = count >= 1 && KelMethodArgument(0)->toInteger() != 0;
  KelStartDrag(KelAsClip(self), !lockCentre, count > 1 ? bounds : nullptr);
  return gpUndefinedValue;
}

// Converts the point in place: its x and y members are overwritten, and the method itself returns
// undefined. Both members must exist beforehand, or the object is left unchanged.
KelValue* KelLocalToGlobal(KelValue* self, int count) {
  KelCIH* clip = KelAsClip(self);
  KelValue* point = count >= 1 ? KelMethodArgument(0) : nullptr;
  KelNativeHash* members = point ? point->GetNativeHashVirtual() : nullptr;
  if (!clip || !members) return gpUndefinedValue;
  const QvStringC xName("x"), yName("y");
  KelValue* xValue = members->Lookup(&xName);
  KelValue* yValue = members->Lookup(&yName);
  if (!xValue || !yValue) return gpUndefinedValue;
  float x = xValue->toFloat();
  float y = yValue->toFloat();
  // The clip's own matrix is applied first and the outermost one last. With a clip at tx 10 inside
  // a parent scaled by 2 at tx 5, x = 1 becomes 11 and then 27. Instances without a character are
  // passed over but the climb goes on.
  for (KelCIH* at = clip; at; at = at->GetDisplayListParent()) {
    if (!at->GetCharacterInst()) continue;
    const KelMatrix& m = *at->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst();
    // Both results are worked out before either is stored, since the new y still needs the old x.
    const float nx = m.a * x + m.c * y + m.tx;
    const float ny = m.b * x + m.d * y + m.ty;
    x = nx;
    y = ny;
  }
  members->Set(&xName, KelFloatValue(x));
  members->Set(&yName, KelFloatValue(y));
  return gpUndefinedValue;
}

KelValue* KelGetBounds(KelValue* self, int count) {
  KelCIH* clip = KelAsClip(self);
  if (!clip || count > 1 || (count == 1 && KelMethodArgument(0)->isUndefined())) {
    return gpUndefinedValue;
  }
  // A single argument that is not a clip falls back to this clip, but an explicit undefined was
  // already answered with undefined above.
  KelCIH* reference = count == 1 ? KelAsClip(KelMethodArgument(0)) : clip;
  if (!reference) reference = clip;
  KelRect bounds;
  clip->GetBoundingRect(&bounds);
  float tx = 0.0f, ty = 0.0f;
  if (reference->GetCharacterInst()) {
    // GetBoundingRect includes the clip's own matrix, so the box is shifted back by the
    // reference's translation. A clip at tx 100 whose box runs from 100 to 150 reports xMin 0 and
    // xMax 50. Scale and rotation are not undone.
    tx = reference->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->tx;
    ty = reference->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst()->ty;
  }
  auto* result = new KelObject();
  KelNativeHash* members = result ? result->GetNativeHashVirtual() : nullptr;
  if (!members) return gpUndefinedValue;
  const struct {
    const char* name;
    float value;
  } edges[] = {{"xMax", bounds.right - tx},
               {"xMin", bounds.left - tx},
               {"yMax", bounds.bottom - ty},
               {"yMin", bounds.top - ty}};
  for (const auto& edge : edges) {
    const QvStringC name(edge.name);
    members->Set(&name, KelFloatValue(edge.value));
  }
  return result;
}

// Answers 0 or 1, and 0 instead of undefined when this is not a clip or there are no arguments.
// One argument tests box against box; two or more test a point, and a non-zero third asks the host
// for a shape test.
KelValue* KelHitTest(KelValue* self, int count) {
  KelCIH* clip = KelAsClip(self);
  bool hit = false;
  KelRect bounds;
  if (clip) clip->GetBoundingRect(&bounds);
  if (clip && count == 1) {
    if (KelCIH* other = KelAsClip(KelMethodArgument(0))) {
      KelRect o;
      other->GetBoundingRect(&o);
      // Edges are inclusive, so two boxes that merely touch count as a hit.
      hit = o.left <= bounds.right && o.right >= bounds.left && o.bottom >= bounds.top &&
            o.top <= bounds.bottom;
    }
  } else if (clip && count >= 2) {
    const float x = KelMethodArgument(0)->toFloat();
    const float y = KelMethodArgument(1)->toFloat();
    const bool shape = count >= 3 && KelMethodArgument(2)->toInteger() != 0;
    if (shape) {
      KelCharacter* character = clip->GetCharacter();
      // The host function is optional. Without it, or without a character, a shape test reports a
      // miss and does not fall back to the bounding box.
      hit = gKelFuncs.pointHitTest && character && gKelFuncs.pointHitTest(x, y, character->unit);
    } else {
      hit = bounds.left <= x && x <= bounds.right && bounds.top <= y && y <= bounds.bottom;
    }
  }
  return KelInteger::Create(hit ? 1 : 0);
}

KelValue* KelSetMaskMethod(KelValue* self, int count) {
  KelCIH* clip = KelAsClip(self);
  KelCIH* mask = count == 1 ? KelAsClip(KelMethodArgument(0)) : nullptr;
  if (clip && mask) clip->SetMask(mask);
  return gpUndefinedValue;
}

KelValue* KelGetBytesMethod(KelValue* self, bool loaded) {
  KelCIH* clip = KelAsClip(self);
  KelCharacterAnimationInst* movie = clip ? clip->GetAnimationInst() : nullptr;
  KelFile* file = movie ? movie->GetFile() : nullptr;
  // Both host callbacks have the same signature, so a single routine serves the loaded and the
  // total count. A clip that has no animation instance or file, or a host that supplies no
  // callback, gives 0.
  int (*host)(const char*, KelGetBytesEnum) = loaded ? gKelFuncs.bytesLoaded : gKelFuncs.bytesTotal;
  const int bytes = file && host ? host(file->GetName().c_str(), kKelGetBytesMovie) : 0;
  return KelFloatValue(float(bytes));
}
KelValue* KelGetBytesLoaded(KelValue* self, int) { return KelGetBytesMethod(self, true); }
KelValue* KelGetBytesTotal(KelValue* self, int) { return KelGetBytesMethod(self, false); }

// A text field's format record, made empty (specifying nothing) when it has none.
TextFormat* KelFieldFormat(KelRenderItemDynamicText* field) {
  // Reading can therefore change the field: getTextFormat and getNewTextFormat leave an empty
  // record attached to a field that had none, and later calls reuse it.
  if (!field->GetTextFormat()) field->SetTextFormat(new TextFormat(nullptr));
  return field->GetTextFormat();
}

// What the text format methods read of the field itself: its text colour for an unspecified
// colour, its font's name (or ""), its alignment and its font size.
void KelFillFieldFormat(const KelCIH* clip, const KelRenderItemDynamicText* field,
                        TextFormat* format) {
  // All bits set is the marker for an unspecified colour. The field's colour carries alpha in its
  // top byte, which is masked off so that scripts see a plain 24-bit value.
  if (format->m_colour == 0xFFFFFFFFu) format->m_colour = field->m_textColour & 0x00FFFFFFu;
  format->m_font = QvStringC(clip->GetFieldFontName());
  format->m_alignment = field->GetAlignment();
  format->m_size = field->m_fontSize;
}

KelRenderItemDynamicText* KelFieldOf(KelValue* self, KelCIH** clip) {
  *clip = KelAsClip(self);
  KelCharacterTextInst* text = *clip ? (*clip)->GetDynamicTextInst() : nullptr;
  return text ? text->GetTextItem() : nullptr;
}

// Accepts no arguments. The result starts as a copy of the field's record, so styles the record
// leaves unspecified are not forced to false as they are in KelGetTextFormat.
KelValue* KelGetNewTextFormat(KelValue* self, int count) {
  KelCIH* clip = nullptr;
  KelRenderItemDynamicText* field = KelFieldOf(self, &clip);
  if (count != 0 || !field) return gpUndefinedValue;
  auto* result = new KelTextFormat(*KelFieldFormat(field));
  if (!result) return gpUndefinedValue;
  KelFillFieldFormat(clip, field, &result->GetTextFormat());
  return result;
}

KelValue* KelGetTextFormat(KelValue* self, int count) {
  KelCIH* clip = nullptr;
  KelRenderItemDynamicText* field = KelFieldOf(self, &clip);
  if (count > 2 || !field) return gpUndefinedValue;
  constexpr uint32_t kStylesSpecified =
      TextFormat::kBoldSpecified | TextFormat::kItalicSpecified | TextFormat::kUnderlineSpecified;
  // Builds a base with definite values for what a script may read, so entries the field's record
  // leaves open come back as 0, left or false rather than as unspecified.
  TextFormat start(nullptr);
  start.m_size = 0.0f;
  start.m_style = kStylesSpecified;  // bold, italic and underline specified as false
  start.m_alignment = TextFormat::kLeft;
  start.m_indent = start.m_leftMargin = start.m_rightMargin = 0;
  auto* result = new KelTextFormat(start);
  if (!result) return gpUndefinedValue;
  TextFormat& format = result->GetTextFormat();
  format.copyTextFormatObj(KelFieldFormat(field));
  // Set again after the copy, so bold, italic and underline end up specified whatever the record's
  // own style word contributed.
  format.m_style |= kStylesSpecified;
  KelFillFieldFormat(clip, field, &format);
  return result;
}

// One to three arguments are accepted, but just the first is read and it must be the format
// object; a call that puts numbers first is ignored. Parts the format leaves unspecified keep
// their present values on the field.
KelValue* KelSetTextFormat(KelValue* self, int count) {
  KelCIH* clip = nullptr;
  KelRenderItemDynamicText* field = KelFieldOf(self, &clip);
  if (count > 3 || count < 1 || !field) return gpUndefinedValue;
  KelValue* argument = KelMethodArgument(0);
  // This test must come before the cast below, which would otherwise treat an unrelated value as a
  // KelTextFormat.
  if (!argument->getIsDefined() || !argument->isTextFormat()) return gpUndefinedValue;
  TextFormat& given = static_cast<KelTextFormat*>(argument)->GetTextFormat();
  // Clears the up-to-date bit and adds the given flags without dropping any set earlier, so the
  // marks for colour, size and alignment add up over one call.
  const auto mark = [field](uint32_t flags) {
    field->m_stateFlags &= ~KelRenderItemDynamicText::kStringUpToDate;
    field->m_stateFlags |= flags;
  };
  TextFormat* record = field->GetTextFormat();
  if (!record) {
    field->SetTextFormat(new TextFormat(&given));
    record = field->GetTextFormat();
    if (!record) return gpUndefinedValue;
  } else {
    record->copyTextFormatObj(&given);
  }
  // Style bits are added and not replaced, so specified marks already in the record stay set.
  record->m_style |= given.m_style;
  if (!given.m_font.IsEmpty()) record->m_font = given.m_font;
  if (given.m_colour != 0xFFFFFFFFu) mark(0x10400);
  // A size of -1 means unspecified and leaves the field's font size alone. A size of 0 or below is
  // raised to 1, and since `given` is a reference the script's own format object changes too.
  if (given.m_size != -1.0f) {
    if (given.m_size <= 0.0f) given.m_size = 1.0f;
    field->m_fontSize = given.m_size;
    mark(0x10004);
  }
  if (given.m_alignment != TextFormat::kUnspecified) {
    field->SetAlignment(given.m_alignment);
    mark(0x20004);
  }
  if (given.m_colour != 0xFFFFFFFFu) mark(0x400);
  return gpUndefinedValue;
}

// The routine of each method, by member index - 100 (null: not available).
const KelNativeRoutine kKelMethodRoutines[kMethodCount] = {KelAttachMovie,
                                                           KelDuplicateMovieClip,
                                                           nullptr,
                                                           KelGotoAndPlay,
                                                           KelGotoAndStop,
                                                           KelLoadMovieMethod,
                                                           KelLoadVariablesMethod,
                                                           KelPlayMethod,
                                                           KelPrevFrameMethod,
                                                           KelRemoveMovieClip,
                                                           KelStopMethod,
                                                           KelGetBytesLoaded,
                                                           KelGetBytesTotal,
                                                           KelNextFrameMethod,
                                                           KelCreateTextField,
                                                           KelGetDepth,
                                                           KelCreateEmptyMovieClip,
                                                           KelGetBounds,
                                                           KelHitTest,
                                                           KelRemoveMovieClip,
                                                           KelSwapDepths,
                                                           KelUnloadMovie,
                                                           KelSetMaskMethod,
                                                           KelGetNewTextFormat,
                                                           KelGetTextFormat,
                                                           KelSetTextFormat,
                                                           KelStartDragMethod,
                                                           KelLocalToGlobal};
// One function object per method, shared by all clips. objectMemberLookup passes a slot to
// KelNativeFunction::Method when a script first reads the name, and CleanNativeFunctions gives the
// slots up. The instance a call is made on arrives as `self`.
KelNativeFunction* s_kelMethods[kMethodCount] = {};

// The rotation angle's cosine from the x axis (1 when the matrix has no skew terms).
float KelCosTheta(const KelMatrix& m) {
  // This also covers mirrored but unrotated matrices: with a = -1 the result is 1, so
  // KelRotatedScales keeps the minus sign in the x scale.
  if (m.b == 0.0f && m.c == 0.0f) return 1.0f;
  const float length = std::sqrt(m.a * m.a + m.b * m.b);
  return length > 0.0f ? m.a / length : 1.0f;
}
// The tolerance absorbs rounding left by sine and cosine, so a matrix turned back to 0 degrees
// counts as unrotated again.
bool KelUnrotated(const KelMatrix& m) {
  return std::fabs(m.b) < 0.0001f && std::fabs(m.c) < 0.0001f;
}

// The x and y scales of a rotated matrix: each axis coefficient divided by the rotation's cosine.
// A matrix turned by exactly 90 degrees has a cosine of 0; its scales come from the sine instead
// (the x axis's length and the y axis's signed length), so they never become 0 / 0.
void KelRotatedScales(const KelMatrix& m, float* sx, float* sy) {
  // At 60 degrees with scales 2 and 3, a is 1 and d is 1.5; the cosine 0.5 gives back 2 and 3. At
  // exactly 90 degrees a and d are 0, b is 2 and c is -3, so the branch below takes 2 and 3 from
  // those.
  const float cosTheta = KelCosTheta(m);
  if (cosTheta != 0.0f) {
    *sx = m.a / cosTheta;
    *sy = m.d / cosTheta;
    return;
  }
  const float length = std::fabs(m.b);
  *sx = length;
  *sy = m.b > 0.0f ? -m.c : m.c;
}

uint32_t KelClampChannel(float value) {
  // Written as a negated test so that NaN also gives 0, since any comparison with NaN is false.
  // The cast below then sees just values above 0 and below 255.
  if (!(value > 0.0f)) return 0;
  return value >= 255.0f ? 255u : uint32_t(value);
}

}  // namespace

// Walks the slots by reference so that DropMethod can act on the table entry itself and not on a
// copy of the pointer.
void KelCIH::CleanNativeFunctions() {
  for (KelNativeFunction*& method : s_kelMethods) KelNativeFunction::DropMethod(method);
}

namespace {

// B applied first, then A.
KelMatrix KelMultMatrix(const KelMatrix& a, const KelMatrix& b) {
  return KelMatrix{a.a * b.a + a.c * b.b,          a.b * b.a + a.d * b.b,
                   a.a * b.c + a.c * b.d,          a.b * b.c + a.d * b.d,
                   a.a * b.tx + a.c * b.ty + a.tx, a.b * b.tx + a.d * b.ty + a.ty};
}

void KelExpandRect(KelRect* rect, float x, float y) {
  if (x < rect->left) rect->left = x;
  if (x > rect->right) rect->right = x;
  if (y < rect->top) rect->top = y;
  if (y > rect->bottom) rect->bottom = y;
}

// Reads a 32-bit word of the character's record as a float. The bytes are copied because reading
// an integer through a float pointer breaks the aliasing rules. Infinity and NaN become 0, so one
// bad edge cannot spoil the whole box.
float KelRecordFloat(const KelCharacter* character, uint32_t at) {
  const uint32_t bits = character->Word(at);
  float value = 0.0f;
  std::memcpy(&value, &bits, 4);
  return std::isfinite(value) ? value : 0.0f;
}

// Starting values for a box turned inside out: left and top begin huge, right and bottom hugely
// negative. The first point given to KelExpandRect then sets all four edges, and a box that
// received no point can be recognised because left is still greater than right.
constexpr float kKelEmptyEdge = 3.4028235e38f;

}  // namespace

// The box of the instance and its children in the parent's coordinates, since the instance's own
// matrix is included. With nothing to measure the result is all zeros and not the inside-out start
// value.
void KelCIH::GetBoundingRect(KelRect* rect) const {
  *rect = KelRect{kKelEmptyEdge, kKelEmptyEdge, -kKelEmptyEdge, -kKelEmptyEdge};
  GetBoundingRect(KelMatrix{1, 0, 0, 1, 0, 0}, rect);
  if (rect->left > rect->right || rect->top > rect->bottom) *rect = KelRect{0, 0, 0, 0};
}

// Grows `rect` and does not reset it, so the caller must start it inside out. `given` maps the
// parent's space to the space wanted. Each sprite combines it with its own matrix and hands the
// product to its children, so grandchildren end up in the same space. Levels add nothing.
void KelCIH::GetBoundingRect(const KelMatrix& given, KelRect* rect) const {
  if (!m_characterInst || IsLevelInst()) return;
  const KelMatrix m = KelMultMatrix(given, *m_characterInst->GetRenderItem()->GetPositionMatrixConst());
  if (KelCharacterSpriteInstBase* sprite = GetSpriteInstBase()) {
    int steps = 0;
    // The step limit ends the walk even if the sibling links should form a loop.
    for (KelCIH* at = sprite->GetDisplayList().First(); at && steps < 65536;
         at = at->GetDisplayListNext(), ++steps) {
      // A clip depth of 0 or more makes a clipping layer, which adds nothing to the bounds.
      if (at->getIsDefined() && !at->IsLevelInst() && at->GetCharacterInst() &&
          at->GetCharacterInst()->GetClipDepth() < 0) {
        at->GetBoundingRect(m, rect);
      }
    }
    return;
  }
  const KelCharacter* character = GetCharacter();
  const int type = m_characterInst->GetCharacterType();
  if (!character ||
      (type != kKelCharShape && type != kKelCharStaticText && type != kKelCharDynamicText)) {
    return;
  }
  // The outline sits in the character's record as four floats at byte offsets 8, 12, 16 and 20, in
  // the order left, top, right, bottom, before any matrix is applied.
  const float left = KelRecordFloat(character, 8), top = KelRecordFloat(character, 12);
  const float right = KelRecordFloat(character, 16), bottom = KelRecordFloat(character, 20);
  // All four corners are needed, since after a rotation any of them may be the outermost. A 10 by
  // 20 box at the origin turned by 90 degrees sends corner (10, 20) to (-20, 10), so it spans -20
  // to 0 across and 0 to 10 down.
  for (const float x : {left, right}) {
    for (const float y : {top, bottom}) {
      KelExpandRect(rect, m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
    }
  }
}

void KelCIH::GetGlobalBoundingRect(KelRect* rect) const {
  KelMatrix m{1, 0, 0, 1, 0, 0};
  int steps = 0;
  // Starts at the parent because GetBoundingRect multiplies in this instance's own matrix itself;
  // starting at `this` would apply it twice. Each ancestor goes on the left, so it acts after the
  // ones below it.
  for (const KelCIH* at = m_parent; at && steps < 65536; at = at->m_parent, ++steps) {
    if (at->m_characterInst) {
      m = KelMultMatrix(*at->m_characterInst->GetRenderItem()->GetPositionMatrixConst(), m);
    }
  }
  *rect = KelRect{kKelEmptyEdge, kKelEmptyEdge, -kKelEmptyEdge, -kKelEmptyEdge};
  GetBoundingRect(m, rect);
  if (rect->left > rect->right || rect->top > rect->bottom) *rect = KelRect{0, 0, 0, 0};
}

bool KelCIH::IsParent(const KelCIH* ancestor) const {
  if (!ancestor) return false;
  int steps = 0;
  // The instance is not counted as its own ancestor, because the walk begins at its parent. The
  // step limit ends the search if the chain should loop.
  for (const KelCIH* at = m_parent; at && steps < 65536; at = at->m_parent, ++steps) {
    if (at == ancestor) return true;
  }
  return false;
}

namespace {
// The depths from the root-most ancestor down to the instance itself (at most 64 levels).
int KelDepthPath(const KelCIH* cih, int (&depths)[64]) {
  const KelCIH* chain[64];
  int count = 0;
  // The chain can only be walked upwards, so it is collected leaf first and then reversed into
  // `depths`. CheckIfHigher needs the outermost depth first.
  for (const KelCIH* at = cih; at && count < 64; at = at->GetDisplayListParent()) chain[count++] = at;
  for (int i = 0; i < count; ++i) depths[i] = chain[count - 1 - i]->GetDepth();
  return count;
}
}  // namespace

// Compares the two depth paths from the outside in, and the first difference decides. {0, 6} is
// higher than {0, 5, 9} because 6 beats 5, however deep the other is nested. When one path is the
// beginning of the other, as for an ancestor and its child, neither is higher.
bool KelCIH::CheckIfHigher(const KelCIH* other) const {
  if (!other || other == this || !m_parent) return false;
  int mine[64], theirs[64];
  const int a = KelDepthPath(this, mine);
  const int b = KelDepthPath(other, theirs);
  for (int i = 0; i < a && i < b; ++i) {
    if (theirs[i] < mine[i]) return true;
    if (mine[i] < theirs[i]) return false;
  }
  return false;
}

// Bits 1 to 3 of the sprite flags hold a count of rollovers. The result is true just for the step
// from 0 to 1, so a caller can react to the first one. Flags 0x03 hold a count of 1 and become
// 0x05, with bit 0 untouched.
bool KelCIH::AddRollOver() {
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  if (!sprite) return false;
  const uint32_t flags = sprite->GetSpriteFlags();
  const uint32_t count = (flags >> 1) & 7;
  sprite->SetSpriteFlags((flags & ~0x0Eu) | (((count + 1) & 7) << 1));
  return count == 0;
}

// The counterpart of AddRollOver, true when the count falls from 1 to 0. The three bits wrap, so a
// call without a matching AddRollOver turns 0 into 7; the two must be paired, with at most seven
// outstanding.
bool KelCIH::SubRollOver() {
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  if (!sprite) return false;
  const uint32_t flags = sprite->GetSpriteFlags();
  const uint32_t count = (flags >> 1) & 7;
  sprite->SetSpriteFlags((flags & ~0x0Eu) | (((count - 1) & 7) << 1));
  return count == 1;
}

// Gives script units: percent for scales and alpha, degrees for rotation, 0 or 1 for visibility.
// An instance without a character, or an unknown property, gives -1, which position and scale can
// also return as genuine values.
float KelCIH::GetProceduralProperty(int property) const {
  if (!m_characterInst) return -1.0f;
  const KelRenderItem* render = m_characterInst->GetRenderItem();
  const KelMatrix& m = *render->GetPositionMatrixConst();
  switch (property) {
    case kPropertyX:
      return m.tx;
    case kPropertyY:
      return m.ty;
    case kPropertyXScale:
    case kPropertyYScale: {
      if (KelUnrotated(m)) return 100.0f * (property == kPropertyXScale ? m.a : m.d);
      float sx = 0.0f, sy = 0.0f;
      KelRotatedScales(m, &sx, &sy);
      return 100.0f * (property == kPropertyXScale ? sx : sy);
    }
    case kPropertyRotation: {
      // The angle last assigned is returned as stored, so a script reads back what it set without
      // the rounding of a trip through the matrix. Otherwise the angle is worked out below.
      if (m_hasRotation) return m_rotation;
      if (KelUnrotated(m)) return 0.0f;
      // The arc cosine covers just 0 to 180 degrees, so the sign of b supplies the direction. A
      // quarter turn with b = 1 gives 90 and with b = -1 gives -90.
      const float degrees = std::acos(KelCosTheta(m)) * 57.29578f;
      return m.b < 0.0f ? -degrees : degrees;
    }
    case kPropertyWidth:
    case kPropertyHeight: {
      KelRect bounds;
      GetBoundingRect(&bounds);
      const float size =
          property == kPropertyWidth ? bounds.right - bounds.left : bounds.bottom - bounds.top;
      return size > 0.0f ? size : 0.0f;
    }
    case kPropertyAlpha:
      // The stored channel runs from 0 to 255, so 255 reads as 100 and 127 as about 49.8. A script
      // that sets 50 reads back 49.8, because the setter truncates 127.5 to 127.
      return float(render->GetColorMatrixConst()->m_scale.GetValue(0)) * 100.0f / 255.0f;
    case kPropertyRedOffset:
    case kPropertyGreenOffset:
    case kPropertyBlueOffset:
      // The add colour's channels 1 to 3 (channel 0 is alpha).
      return float(render->GetColorMatrixConst()->m_translate.GetValue(
          property - kPropertyRedOffset + 1));
    case kPropertyVisible:
      return render->GetIsVisible() ? 1.0f : 0.0f;
    default:
      return -1.0f;
  }
}

// Edits the render item's matrices directly, in the units GetProceduralProperty reports.
// `scriptChanged` is recorded on the instance for everything but visibility. createTextField
// passes false for its initial placement and objectMemberSet passes true.
void KelCIH::SetProceduralProperty(int property, float value, bool scriptChanged) {
  if (!m_characterInst) return;
  KelRenderItem* render = m_characterInst->GetRenderItem();
  // Alpha, the colour offsets and visibility leave the transform alone (an item keeps the shared
  // identity until its transform is first written).
  const bool colourOrVisible = property == kPropertyAlpha || property == kPropertyVisible ||
                               (property >= kPropertyRedOffset && property <= kPropertyBlueOffset);
  KelMatrix unused = gIdentityMatrix;
  KelMatrix& m = colourOrVisible ? unused : *render->GetPositionMatrixWritable();
  if (property != kPropertyVisible) m_scriptChanged = scriptChanged;
  switch (property) {
    case kPropertyX:
      m.tx = value;
      break;
    case kPropertyY:
      m.ty = value;
      break;
    case kPropertyXScale:
    case kPropertyYScale: {
      float s = value / 100.0f;
      if (s == 0.0f) s = 0.0001f;
      const float length = std::sqrt(m.a * m.a + m.b * m.b);
      if (KelUnrotated(m) || length == 0.0f) {
        (property == kPropertyXScale ? m.a : m.d) = s;
      } else if (property == kPropertyXScale) {
        // Dividing by the length leaves just the direction of the x axis, which is then stretched
        // to the new scale, so the rotation survives.
        m.a = s * m.a / length;
        m.b = s * m.b / length;
      } else {
        // The y axis is rebuilt at a right angle to the x axis and not stretched from its old
        // value, so any skew is lost. With a = 0, b = 2 and a new scale of 300 percent, c becomes
        // -3 and d becomes 0.
        m.c = -s * m.b / length;
        m.d = s * m.a / length;
      }
      break;
    }
    case kPropertyWidth:
    case kPropertyHeight: {
      if (value < 0.0f) break;
      if (value == 0.0f) value = 0.0001f;
      const float size = GetProceduralProperty(property);
      // An instance whose box is empty has no size to scale from, so setting its width or height
      // does nothing, and the division below is avoided.
      if (size == 0.0f) break;
      const float ratio = std::max(value / size, 0.0001f);
      const bool width = property == kPropertyWidth;
      if (KelUnrotated(m)) {
        // Width 50 at 100 percent set to 100 has a ratio of 2 and asks for 200 percent. The floor
        // keeps the scale from collapsing, and the assignment then goes through the scale case
        // above. A negative width or height never gets this far.
        const float scale = std::max(100.0f * (width ? m.a : m.d) * ratio, 1.1322573f);
        SetProceduralProperty(width ? kPropertyXScale : kPropertyYScale, scale, true);
      } else if (width) {
        m.a *= ratio;
        m.b *= ratio;
      } else {
        m.c *= ratio;
        m.d *= ratio;
      }
      break;
    }
    case kPropertyRotation: {
      float degrees = value;
      // Brings the angle into -180 to 180: 270 becomes -90, -270 becomes 90 and 540 becomes 180.
      // That folded value is what a later read returns.
      if (degrees > 180.0f || degrees < -180.0f) {
        degrees = std::fmod(degrees, 360.0f);
        if (degrees > 180.0f) degrees -= 360.0f;
        if (degrees < -180.0f) degrees += 360.0f;
      }
      m_rotation = degrees;
      m_hasRotation = true;
      float sx = 0.0f, sy = 0.0f;
      // The scales must be taken from the old matrix before the four coefficients are overwritten.
      // With scales 2 and 3 and an angle of 90, a and d come out as about 0, b as 2 and c as -3.
      KelRotatedScales(m, &sx, &sy);
      const float r = degrees * 0.017453292f;
      m.a = sx * std::cos(r);
      m.b = sx * std::sin(r);
      m.c = -sy * std::sin(r);
      m.d = sy * std::cos(r);
      break;
    }
    case kPropertyAlpha: {
      // Percent becomes a byte by truncation: 50 gives 127, and 150 gives 382, which is clamped to
      // 255. The byte goes into the top eight bits of the word, so the three colour scales stay as
      // they were.
      const uint32_t alpha =
          value < 0.0f ? 0u : KelClampChannel(float(int(255.0f * (value / 100.0f))));
      KelColorHelperScale& scale = render->GetColorMatrixWritable()->m_scale;
      scale.SetValue((scale.GetWord() & 0x00FFFFFFu) | alpha << 24);
      break;
    }
    case kPropertyRedOffset:
    case kPropertyGreenOffset:
    case kPropertyBlueOffset: {
      // Truncated towards zero and kept within 0..255.
      const uint32_t offset = KelClampChannel(value);
      // Red lands at bit 16, green at bit 8 and blue at bit 0. This relies on the three property
      // numbers being consecutive, as the reading side does too.
      const int shift = 16 - 8 * (property - kPropertyRedOffset);
      KelColorHelperTranslate& translate = render->GetColorMatrixWritable()->m_translate;
      translate.SetValue((translate.GetWord() & ~(0xFFu << shift)) | offset << shift);
      break;
    }
    case kPropertyVisible:
      render->SetIsVisible(value > 0.5f);
      break;
    default:
      break;
  }
}

// ---- text field members ----

namespace {

// Each value is a position in kKelTextMemberNames plus one, so the enum and the table must be
// changed together. "_height" and "_width" are listed here so that a text field handles them
// itself, ahead of the sprite members with the same names.
enum KelTextMember : int {
  kTextAutoSize = 1,
  kTextBackground,
  kTextBackgroundColor,
  kTextBorder,
  kTextBorderColor,
  kTextHScroll,
  kTextLength,
  kTextMaxChars,
  kTextMaxScroll,
  kTextMultiline,
  kTextScroll,
  kTextText,
  kTextTextColor,
  kTextTextHeight,
  kTextTextWidth,
  kTextType,
  kTextVariable,
  kTextWordWrap,
  kTextHeight,
  kTextWidth,
  kTextMouseWheel,
};

const char* const kKelTextMemberNames[] = {
    "autoSize",  "background", "backgroundColor",  "border",    "borderColor", "hscroll",
    "length",    "maxChars",   "maxscroll",        "multiline", "scroll",      "text",
    "textColor", "textHeight", "textWidth",        "type",      "variable",    "wordWrap",
    "_height",   "_width",     "mouseWheelEnabled"};

// The index of a text member name (exact case), or 0.
int KelTextMembersIndex(const QvStringC* name) {
  const char* text = name ? name->c_str() : "";
  for (int i = 0; i < int(std::size(kKelTextMemberNames)); ++i) {
    if (std::strcmp(text, kKelTextMemberNames[i]) == 0) return i + 1;
  }
  return 0;
}

// The border word is packed: bit 0 multiline, bit 1 word wrap, bits 2 to 5 this mode, bit 6 mouse
// wheel, bit 7 border shown, and the colour from bit 8 up. The mode is a signed 4-bit number where
// 0 is left, 1 right, 2 center and 3 none; stored 0xF reads as -1.
int KelTextAutoSize(const KelRenderItemDynamicText* field) {
  const int bits = int((field->m_borderWord >> 2) & 0xFu);
  return bits >= 8 ? bits - 16 : bits;
}

// Marks a field changed: its host text object is no longer current.
void KelTextMark(KelRenderItemDynamicText* field, uint32_t flags) {
  field->m_stateFlags =
      (field->m_stateFlags & ~uint32_t(KelRenderItemDynamicText::kStringUpToDate)) | flags;
}

void KelTextSetBit(uint32_t* word, uint32_t bit, bool on) {
  *word = on ? *word | bit : *word & ~bit;
}

// The scope of a field's variable: the nearest sprite-based instance above it, or the topmost.
KelCIH* KelTextVariableScope(KelCIH* cih) {
  KelCIH* top = cih;
  for (KelCIH* at = cih->GetDisplayListParent(); at; at = at->GetDisplayListParent()) {
    if (at->IsSpriteInstBase()) return at;
    top = at;
  }
  return top;
}

}  // namespace

// A nullptr result means the name is not answered here, and objectMemberLookup then tries the
// sprite members. For that reason "maxChars" returns the undefined value and not nullptr: it is a
// known name that has nothing to report.
KelValue* KelCIH::TextMemberLookup(const QvStringC* name) {
  KelCharacterTextInst* text = GetDynamicTextInst();
  KelRenderItemDynamicText* field = text ? text->GetTextItem() : nullptr;
  const int index = field ? KelTextMembersIndex(name) : 0;
  if (!index || index == kTextHScroll) return nullptr;
  // Brings a pending layout up to date before anything that depends on it is read; without this,
  // scroll limits and text sizes could describe the previous text.
  const auto layout = [this, field] {
    if (field->m_stateFlags & 4u) EnsureStringAllocated(m_parent);
  };
  switch (index) {
    case kTextAutoSize: {
      static const char* const kWords[] = {"left", "right", "center", "none"};
      const int autoSize = KelTextAutoSize(field);
      return KelString::Create(autoSize >= 0 && autoSize <= 3 ? kWords[autoSize] : "none");
    }
    case kTextBackground:
      return KelBoolean::Create((field->m_backgroundWord >> 7) & 1u);
    case kTextBorder:
      return KelBoolean::Create((field->m_borderWord >> 7) & 1u);
    case kTextMultiline:
      return KelBoolean::Create(field->m_borderWord & 1u);
    case kTextWordWrap:
      return KelBoolean::Create((field->m_borderWord >> 1) & 1u);
    case kTextMouseWheel:
      return KelBoolean::Create((field->m_borderWord >> 6) & 1u);
    case kTextBackgroundColor:
      return KelInteger::Create(int((field->m_backgroundWord >> 8) & 0xFFFFFFu));
    case kTextBorderColor:
      return KelInteger::Create(int((field->m_borderWord >> 8) & 0xFFFFFFu));
    case kTextTextColor:
      return KelInteger::Create(int(field->m_textColour & 0xFFFFFFu));
    case kTextLength:
      text->UpdateText(m_parent);
      return KelInteger::Create(field->m_text.GetLength());
    case kTextMaxChars:
      return gpUndefinedValue;
    case kTextMaxScroll:
      layout();
      return KelInteger::Create(int(text->GetMaxScroll()));
    case kTextScroll:
      layout();
      return KelInteger::Create(field->m_scroll);
    case kTextText:
      text->UpdateText(m_parent);
      return KelString::Create(field->m_text.c_str());
    case kTextTextHeight:
    case kTextTextWidth:
      // An empty text measures 0 without running a layout.
      if (field->m_text.IsEmpty()) return KelFloatValue(0.0f);
      layout();
      return KelFloatValue(index == kTextTextWidth ? text->GetTextWidth() : text->GetTextHeight());
    case kTextType:
      return KelString::Create("dynamic");
    case kTextVariable:
      if (field->m_variable.IsEmpty()) return gpUndefinedValue;
      return KelString::Create(field->m_variable.c_str());
    case kTextHeight:
    case kTextWidth: {
      layout();
      const bool width = index == kTextWidth;
      // With a fixed or wrapped box the size comes from the bounding rectangle. Otherwise the box
      // follows the text, so its size is the measured text plus 4: a text 60 wide reports 64.
      if (KelTextAutoSize(field) == 3 || ((field->m_borderWord >> 1) & 1u)) {
        return KelFloatValue(GetProceduralProperty(width ? kPropertyWidth : kPropertyHeight));
      }
      return KelFloatValue((width ? text->GetTextWidth() : text->GetTextHeight()) + 4.0f);
    }
    default:
      return nullptr;
  }
}

// False does not always mean that nothing happened. "multiline", "scroll" and "mouseWheelEnabled"
// are stored and still return false; objectMemberSet then goes on, finds no sprite member of that
// name and returns false as well.
bool KelCIH::TextMemberSet(const QvStringC* name, KelValue* value) {
  KelCharacterTextInst* text = GetDynamicTextInst();
  KelRenderItemDynamicText* field = text ? text->GetTextItem() : nullptr;
  const int index = field ? KelTextMembersIndex(name) : 0;
  if (!index || !value) return false;
  switch (index) {
    case kTextAutoSize: {
      QvStringC word;
      value->toString(word);
      word.MakeLower();
      const bool off = word == QvStringC("false") || word == QvStringC("none");
      // Has to run before the mode is rewritten, because it compares the old mode with the new
      // word: turning sizing on from "none" sets a different flag from the other cases.
      KelTextMark(field, KelTextAutoSize(field) == 3 && !off ? 0x8u : 0x10u);
      int autoSize = -1;
      if (word == QvStringC("left") || word == QvStringC("true")) autoSize = 0;
      if (word == QvStringC("center")) autoSize = 2;
      if (word == QvStringC("right")) autoSize = 1;
      if (off) autoSize = 3;
      // An unrecognised word leaves -1 here, so the stored mode is kept although the field is
      // still marked changed. "true" counts as left and "false" as none, in any letter case.
      if (autoSize >= 0) {
        field->m_borderWord = (field->m_borderWord & ~0x3Cu) | (uint32_t(autoSize) << 2);
      }
      KelTextMark(field, 0x4u);
      return true;
    }
    case kTextBackground:
      KelTextSetBit(&field->m_backgroundWord, 0x80u, value->toBool());
      KelTextMark(field, 0x20u);
      return true;
    case kTextBorder:
      KelTextSetBit(&field->m_borderWord, 0x80u, value->toBool());
      KelTextMark(field, 0x80u);
      return true;
    case kTextBackgroundColor:
      // The shift pushes the colour's own top byte out and leaves the low byte for the flags, so
      // 0xFF112233 is stored as 0x112233 above the untouched flag bits.
      field->m_backgroundWord = (field->m_backgroundWord & 0xFFu) | uint32_t(value->toInteger())
                                                                        << 8;
      KelTextMark(field, 0x40u);
      return true;
    case kTextBorderColor:
      field->m_borderWord = (field->m_borderWord & 0xFFu) | uint32_t(value->toInteger()) << 8;
      KelTextMark(field, 0x100u);
      return true;
    case kTextHScroll:
    case kTextMaxChars:
    case kTextType:
      return true;
    case kTextMultiline:
      KelTextSetBit(&field->m_borderWord, 0x1u, value->toBool());
      return false;
    case kTextScroll: {
      uint32_t scroll = uint32_t(value->toInteger());
      // The largest scroll position depends on the layout, so a pending one is finished before the
      // clamp. Positions start at 1, and the lower limit is applied last so that a maximum of 0
      // still gives 1.
      if (field->m_stateFlags & 4u) EnsureStringAllocated(m_parent);
      if (scroll > text->GetMaxScroll()) scroll = text->GetMaxScroll();
      if (scroll < 1) scroll = 1;
      if (int32_t(scroll) != field->m_scroll) {
        field->m_scroll = int32_t(scroll);
        KelTextMark(field, 0x204u);
      }
      return false;
    }
    case kTextText: {
      QvStringC newText;
      value->toString(newText);
      // Assigning the same text stops here, so it neither marks the field changed nor writes the
      // bound variable again.
      if (newText == field->m_text) return true;
      field->m_text = newText;
      // A field bound to a variable passes its new text on to that variable, in the scope of the
      // nearest sprite above it. Names starting with "$" are left out of this.
      if (!field->m_variable.IsEmpty() && field->m_variable.c_str()[0] != '$') {
        KelCIH* scope = KelTextVariableScope(this);
        gKelActionInterpreter.setVariable(scope, scope, &field->m_variable,
                                          KelString::Create(newText.c_str()), true);
      }
      KelTextMark(field, 0x204u);
      return true;
    }
    case kTextTextColor:
      field->m_textColour = uint32_t(value->toInteger()) | 0xFF000000u;
      KelTextMark(field, 0x400u);
      // KelFillFieldFormat uses the record's colour whenever one is specified, so without this
      // update getTextFormat would go on reporting the old colour.
      if (TextFormat* format = field->GetTextFormat()) {
        format->m_colour = field->m_textColour & 0xFFFFFFu;
      }
      return true;
    case kTextVariable: {
      QvStringC variable;
      value->toString(variable);
      if (variable == field->m_variable) return true;
      field->m_variable = variable;
      text->SetText(this);
      KelTextMark(field, 0x204u);
      return true;
    }
    case kTextWordWrap:
      KelTextSetBit(&field->m_borderWord, 0x2u, value->toBool());
      KelTextMark(field, 0x1004u);
      return true;
    case kTextHeight:
    case kTextWidth: {
      if (value->isUndefined()) return false;
      // Moves the right or bottom edge of the field's own box and does not touch the matrix, so
      // the characters are not stretched as they would be by the width of a sprite. Negative sizes
      // are swallowed: nothing changes, yet the result is true.
      const float size = value->toFloat();
      if (size < 0.0f) return true;
      if (index == kTextWidth) {
        field->m_bounds[2] = field->m_bounds[0] + size;
        KelTextMark(field, 0x4004u);
      } else {
        field->m_bounds[3] = field->m_bounds[1] + size;
        KelTextMark(field, 0x2004u);
      }
      return true;
    }
    case kTextMouseWheel: {
      const bool on = value->toBool();
      KelTextSetBit(&field->m_borderWord, 0x40u, on);
      KelAnimationTarget* stage = KelGetAnimationTarget();
      if (on && stage && !stage->GetMouseListenerSet()->has(this)) {
        stage->GetMouseListenerSet()->add(this);
        if (!stage->GetInputSet()->has(this)) stage->GetInputSet()->add(this);
      }
      return false;
    }
    default:
      return false;
  }
}

// Answers built-in members in a fixed order: the field's text members, clip names that start with
// an underscore, then properties, global functions and methods. A nullptr result means none of
// these has the name, while the empty display object always gives undefined.
KelValue* KelCIH::objectMemberLookup(KelValue* context, const QvStringC* name) {
  if (IsNone()) return gpUndefinedValue;  // the empty display object has no members
  const int index = KelSpriteMembersIndex(name);
  if (!context || context->getVtblIndex() != kKelTypeCIH) return nullptr;
  // A text field's own members come first.
  if (IsDynamicTextInst()) {
    if (KelValue* value = TextMemberLookup(name)) return value;
  }
  // "_root", "_parent" and the levels answer member reads too (clip._parent).
  if (!index) return name && name->c_str()[0] == '_' ? KelFindClipName(this, name) : nullptr;
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  KelMovie* timeline = sprite ? sprite->GetTimeline() : nullptr;
  QvStringC text;
  switch (index) {
    case kMemberX:
    case kMemberY: {
      float edge = 0.0f;
      if (KelCharacterTextInst* text = GetDynamicTextInst()) {
        KelRenderItemDynamicText* field = text->GetTextItem();
        const int autoSize = KelTextAutoSize(field);
        // For right and center sizing the left edge depends on how wide the text is, so a pending
        // layout is finished before the edge is read.
        if (index == kMemberX && (autoSize == 1 || autoSize == 2) && (field->m_stateFlags & 4u)) {
          EnsureStringAllocated(m_parent);
        }
        edge = field->m_bounds[index == kMemberX ? 0 : 1];
      }
      return KelFloatValue(GetProceduralProperty(index == kMemberX ? kPropertyX : kPropertyY) +
                           edge);
    }
    case kMemberXScale:
      return KelFloatValue(GetProceduralProperty(kPropertyXScale));
    case kMemberYScale:
      return KelFloatValue(GetProceduralProperty(kPropertyYScale));
    case kMemberCurrentFrame:
      // Turns the 0-based frame into the 1-based number scripts use, the same scale KelGoto takes.
      // An instance that is not sprite based reports 0.
      return KelFloatValue(float(sprite ? sprite->GetCurrentFrame() + 1 : 0));
    case kMemberTotalFrames:
    case kMemberFramesLoaded:
      return KelFloatValue(float(timeline ? timeline->GetFrameCount() : 0));
    case kMemberAlpha:
      return KelFloatValue(GetProceduralProperty(kPropertyAlpha));
    case kMemberWidth:
      return KelFloatValue(GetProceduralProperty(kPropertyWidth));
    case kMemberHeight:
      return KelFloatValue(GetProceduralProperty(kPropertyHeight));
    case kMemberVisible:
      return KelBoolean::Create(GetProceduralProperty(kPropertyVisible) == 1.0f);
    case kMemberRotation:
      return KelFloatValue(GetProceduralProperty(kPropertyRotation));
    case kMemberTarget:
      KelGetClipSlashName(this, text);
      return KelString::Create(text.c_str());
    case kMemberName:
      return KelString::Create(m_name.c_str());
    case kMemberUrl:
      KelGetClipName(this, text);
      return KelString::Create(text.c_str());
    case kMemberXMouse:
    case kMemberYMouse: {
      // The pointer relative to the instance, through the product of the matrices up to the root.
      KelMatrix t = {1, 0, 0, 1, 0, 0};
      for (KelCIH* at = this; at; at = at->GetDisplayListParent()) {
        if (!at->GetCharacterInst()) continue;
        const KelMatrix& p = *at->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst();
        t = KelMatrix{t.a * p.a + t.c * p.b,          t.b * p.a + t.d * p.b,
                      t.a * p.c + t.c * p.d,          t.b * p.c + t.d * p.d,
                      t.a * p.tx + t.c * p.ty + t.tx, t.b * p.tx + t.d * p.ty + t.ty};
      }
      KelAnimationTarget* stage = KelGetAnimationTarget();
      const float dx = float(stage ? stage->GetPointerX() : 0) - t.tx;
      const float dy = float(stage ? stage->GetPointerY() : 0) - t.ty;
      return KelFloatValue(index == kMemberXMouse ? dx * t.a - dy * t.b : dx * t.c + dy * t.d);
    }
    default:
      break;
  }
  if (index >= kMemberSetInterval && index <= kMemberBoolean) {
    KelNativeFunction* const functions[] = {gpCBsetInterval, gpCBclearInterval, gpCBisNaN,
                                            gpCBunescape,    gpCBescape,        gpCBboolean};
    // The array has to follow the order of the names from "setInterval" (24) to "Boolean" (29) in
    // kKelPropertyNames, because the index less 24 picks the entry.
    return functions[index - kMemberSetInterval];
  }
  if (index >= kMemberFirstMethod && index <= kMemberLastMethod) {
    const int slot = index - kMemberFirstMethod;
    if (!kKelMethodRoutines[slot]) return nullptr;
    return KelNativeFunction::Method(s_kelMethods[slot], kKelMethodRoutines[slot]);
  }
  return nullptr;
}

// True means the assignment was handled. Text fields get the first try through TextMemberSet.
// Undefined values are refused for properties, yet for an event handler undefined is a valid way
// to clear it.
bool KelCIH::objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) {
  if (!context || context->getVtblIndex() != kKelTypeCIH || !m_characterInst) return false;
  if (IsDynamicTextInst() && TextMemberSet(name, value)) return true;
  const int type = m_characterInst->GetCharacterType();
  if (!IsSpriteInstBase() && type != 4 && type != kKelCharDynamicText && !IsLevelInst()) {
    return false;
  }
  const int index = KelSpriteMembersIndex(name);
  const bool undefined = !value || value->isUndefined();
  switch (index) {
    case kMemberX:
    case kMemberY:
      if (undefined) return false;
      SetProceduralProperty(index == kMemberX ? kPropertyX : kPropertyY,
                            value->toFloat() + (IsDynamicTextInst() ? 2.0f : 0.0f), true);
      return true;
    case kMemberXScale:
    case kMemberYScale:
    case kMemberRotation:
    case kMemberAlpha:
    case kMemberWidth:
    case kMemberHeight:
    case kMemberVisible: {
      if (undefined) return false;
      // Width and height arrive here for sprites; a text field's defined values were already taken
      // by TextMemberSet, so fields are resized and sprites are scaled.
      const int property = index == kMemberXScale     ? kPropertyXScale
                           : index == kMemberYScale   ? kPropertyYScale
                           : index == kMemberRotation ? kPropertyRotation
                           : index == kMemberAlpha    ? kPropertyAlpha
                           : index == kMemberWidth    ? kPropertyWidth
                           : index == kMemberHeight   ? kPropertyHeight
                                                      : kPropertyVisible;
      SetProceduralProperty(property, value->toFloat(), true);
      return true;
    }
    case kMemberName: {
      if (undefined) return false;
      QvStringC renamed;
      value->toString(renamed);
      // The parent's member table maps instance names to instances, so a rename must move the
      // entry as well. Without a parent table just the name changes.
      KelNativeHash* parentMembers = m_parent ? m_parent->GetNativeHashVirtual() : nullptr;
      if (!parentMembers) {
        m_name = renamed;
        return true;
      }
      // The parent's entry may hold the last reference to this instance, and Unset drops it before
      // Set adds the new one. The extra reference keeps the object alive in between, so Release
      // must stay after Set.
      AddRef();
      // With duplicate names the entry may belong to a sibling, so it is removed just when it
      // really points at this instance.
      if (!m_name.IsEmpty() && parentMembers->Lookup(&m_name) == this)
        parentMembers->Unset(&m_name);
      m_name = renamed;
      parentMembers->Set(&m_name, this);
      Release();
      return true;
    }
    default:
      break;
  }
  if (index < kMemberFirstHandler || index > kMemberLastHandler || IsDynamicTextInst()) {
    return false;
  }
  const uint32_t flag = kKelHandlerFlags[index - kMemberFirstHandler];
  KelNativeHash* members = GetNativeHashVirtual();
  // The two focus handlers, marked by all bits set, and the mouse wheel handler are turned away
  // before anything is stored. Passing all bits on would switch on every event at once.
  if (!members || flag == ~0u || flag == 0x80000) return false;
  members->Set(name, value ? value : gpUndefinedValue);
  // Undefined, none and a null pointer all clear the handler. The member itself is still written,
  // and the event bit decides whether the handler counts as present.
  const bool clearing = !value || value->isUndefined() || value->isNone();
  if (clearing) {
    members->RemoveEventHandler(int(flag));
  } else {
    members->SetEventHandler(int(flag));
  }
  // Flag 0x2 belongs to onEnterFrame, the one handler whose assignment or removal also marks the
  // instance dirty.
  if (flag == 0x2) SetDirtyState(true, true);
  // Input handlers keep the instance in the stage's input set: a sprite (a clip or a custom
  // control) or a loaded movie joins it with its first one; a sprite leaves it when its last one
  // is cleared.
  if (flag & kKelEventsInput) {
    KelAnimationTarget* stage = KelGetAnimationTarget();
    KelValueSet<KelCIH*>* inputs = stage ? stage->GetInputSet() : nullptr;
    // Character types of a sprite placed from the library and of a custom control.
    constexpr int kSpriteType = 5, kCustomControlType = 16;
    const int kind = m_characterInst ? m_characterInst->GetCharacterType() : -1;
    const bool sprite = kind == kSpriteType || kind == kCustomControlType;
    if (inputs && clearing) {
      // Works because RemoveEventHandler has already run above: HasEvent then reports just the
      // input handlers that remain. With two of them set, clearing one keeps the sprite in the set
      // and clearing the second takes it out.
      if (sprite && !HasEvent(kKelEventsInput)) inputs->remove(this);
    } else if (inputs && (sprite || IsAnimationInst()) && !inputs->has(this)) {
      inputs->add(this);
    }
  }
  return true;
}
