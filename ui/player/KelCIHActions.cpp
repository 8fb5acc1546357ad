/*
 * Carries out what script bytecode asks of clips: moving playheads, resolving targets and paths,
 * cloning, removing, dragging and loading movies. Operands arrive as script values, and the
 * operations narrow them with KelAsClip, some after the interpreter has resolved a path or a
 * variable. When no usable clip comes out, an operation does nothing or gives null or false. The
 * work itself is then handed to the clip, its parent's display list, its timeline, the stage or
 * the linker. Level clips end the parent chain, so walks up and path building stop there.
 */
#include "ui/player/KelCIHActions.h"

#include <cstdlib>
#include <cstring>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelTarget.h"

// The cast rests on the exact type code, so the empty display object, which has a code of its own,
// gives null. The defined flag is clear once a clip has been removed, so a value that script still
// holds to such a clip gives null too.
KelCIH* KelAsClip(KelValue* value) {
  return value && value->getVtblIndex() == kKelTypeCIH && value->getIsDefined()
             ? static_cast<KelCIH*>(value)
             : nullptr;
}

KelCIH* KelLevelClip(int level) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  KelDisplayListState* levels = stage ? stage->GetDisplayList()->getState() : nullptr;
  return levels ? levels->findInst(level, nullptr) : nullptr;
}

// Null means either that the name is not one of these special names or that it is one with no clip
// behind it; the result does not tell the two apart. The names are matched in exact case.
KelValue* KelFindClipName(KelValue* scope, const QvStringC* name) {
  const char* text = name ? name->c_str() : "";
  // All the names handled here start with an underscore, so an ordinary variable name leaves after
  // one character test.
  if (text[0] != '_') return nullptr;
  KelCIH* clip = scope ? KelAsClip(scope) : nullptr;
  if (std::strcmp(text, "_root") == 0) {
    if (!clip) {
      // Inside a script function, the root of the clip it was defined in.
      KelScriptFunction* running = gKelActionInterpreter.m_currentFunction;
      clip = running ? KelAsClip(running->GetOwner()) : nullptr;
    }
    // With neither a clip as scope nor a running function owned by one, the root falls back to the
    // movie on level 0.
    return clip ? clip->GetRootInstance() : KelLevelClip(0);
  }
  // A level has no display-list parent, so "_parent" gives null there.
  if (std::strcmp(text, "_parent") == 0) return clip ? clip->GetDisplayListParent() : nullptr;
  if (std::strncmp(text, "_level", 6) == 0 && text[6] >= '0' && text[6] <= '9') {
    const int level = std::atoi(text + 6);
    // Levels 0 to 24 are looked up: "_level24" can find a clip, while "_level25" gives null
    // without a search.
    return level <= 24 ? KelLevelClip(level) : nullptr;
  }
  return nullptr;
}

namespace {

// The name of `clip` in its parent; an unnamed instance gets "instance" and its depth, entered in
// the parent's members so that script can reach it under that name.
const QvStringC& KelClipPathName(KelCIH* clip, KelCIH* parent) {
  // Asking for a path can change the clip: an unnamed one at depth 5 becomes "instance5" for good,
  // so later paths give the same name.
  if (clip->GetInstanceName().IsEmpty()) {
    QvStringC name;
    name.Format("instance%ld", long(clip->GetDepth()));
    clip->SetInstanceName(name);
    if (KelNativeHash* members = parent->GetNativeHashVirtual()) members->Set(&name, clip);
  }
  return clip->GetInstanceName();
}

// Recurses to the level first and appends names on the way back, so the outermost name comes
// first. For clip b inside a on level 0 the dot form grows as "_level0", "_level0.a",
// "_level0.a.b", and the slash form as "", "/a", "/a/b".
void KelBuildClipPath(KelCIH* clip, QvStringC& out, bool slash, int steps) {
  KelCIH* parent = clip->GetDisplayListParent();
  // The step count bounds the recursion: past 256 parents, the ancestor reached is written as if
  // it were a level.
  if (!parent || steps > 256) {
    // In slash form level 0 adds nothing, which leaves the path starting with "/"; another level
    // still writes its name, as in "_level2/a".
    if (!slash || clip->GetDepth() != 0) {
      QvStringC level;
      level.Format("_level%d", clip->GetDepth());
      out += level;
    }
    return;
  }
  KelBuildClipPath(parent, out, slash, steps + 1);
  out += slash ? "/" : ".";
  out += KelClipPathName(clip, parent);
}

// The clip in the target slot, else the context clip.
KelCIH* KelTargetOrContext(KelValue* contextClip, KelValue* target) {
  // The target wins when it is a live clip; any other value there, null included, falls back to
  // the context clip.
  KelCIH* clip = KelAsClip(target);
  return clip ? clip : KelAsClip(contextClip);
}

KelMovie* KelClipTimeline(KelCIH* clip) {
  KelCharacterSpriteInstBase* sprite = clip ? clip->GetSpriteInstBase() : nullptr;
  return sprite ? sprite->GetTimeline() : nullptr;
}

// The frame an operand of CallFrame or GotoFrame2 names: an integer, or a "clip:label" path whose
// label is looked up in the clip's timeline. -1 when it names none; `clip` gets the path's clip.
int KelFrameOperand(KelValue* contextClip, KelValue* target, KelValue* frame, KelCIH** clip) {
  *clip = nullptr;
  // A plain number leaves `clip` null, which tells the caller that the operand chose no clip of
  // its own.
  if (frame->isInteger()) return frame->toInteger();
  if (!frame->isString()) return -1;
  QvStringC path;
  frame->toString(path);
  KelValue* object = nullptr;
  QvStringC label;
  if (!gKelActionInterpreter.getContext(contextClip, target, &path, &object, &label)) return -1;
  *clip = KelAsClip(object);
  // The path may resolve to something that is no clip or has no timeline; both end as -1, like a
  // path that does not resolve.
  KelMovie* timeline = KelClipTimeline(*clip);
  return timeline ? timeline->labelToFrame(&label) : -1;
}

}  // namespace

void KelGetClipName(KelCIH* clip, QvStringC& out) {
  out.Clear();
  if (clip) KelBuildClipPath(clip, out, false, 0);
}

void KelGetClipSlashName(KelCIH* clip, QvStringC& out) {
  out.Clear();
  if (clip) KelBuildClipPath(clip, out, true, 0);
  // Level 0 itself builds an empty slash path, and so does a null clip; both are reported as "/".
  if (out.IsEmpty()) out = "/";
}

void KelStartDrag(KelCIH* clip, bool keepOffset, const float* bounds) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (!clip || !clip->GetCharacterInst() || !stage) return;
  stage->SetDragMC(clip);
  KelDragRecord& drag = stage->GetDragRecord();
  // Resets the record so that no offset or bounds of an earlier drag carry over when this one
  // gives none.
  drag = KelDragRecord{};
  if (keepOffset) {
    const KelMatrix& matrix = *clip->GetCharacterInst()->GetRenderItem()->GetPositionMatrixConst();
    // The distance from the clip's position to the pointer at the start: with the pointer at x 120
    // and the clip at 100, offsetX is 20.
    drag.offsetX = float(stage->GetPointerX()) - matrix.tx;
    drag.offsetY = float(stage->GetPointerY()) - matrix.ty;
  }
  if (bounds) {
    drag.left = bounds[0];
    drag.top = bounds[1];
    drag.right = bounds[2];
    drag.bottom = bounds[3];
  }
}

// The clone goes into the original's own parent, so a clip without a sprite as parent, such as a
// level, cannot be cloned and gives null.
KelCIH* KelCloneSprite(KelValue* contextClip, KelValue* scope, KelValue* source,
                       const QvStringC& name, int depth, KelValue* initObject) {
  KelCIH* original = KelAsClip(gKelActionInterpreter.valueToObject(contextClip, scope, source));
  KelCIH* parent = original ? original->GetDisplayListParent() : nullptr;
  KelCharacterSpriteInstBase* parentSprite = parent ? parent->GetSpriteInstBase() : nullptr;
  if (!parentSprite || !original->GetCharacter()) return nullptr;
  KelPlacement placement;
  // A sprite's placed event actions belong to its placement rather than its character, so they are
  // passed on for the clone to answer the same events.
  if (KelCharacterSpriteInstBase* sprite = original->GetSpriteInstBase()) {
    placement.movie = sprite->GetClipEventMovie();
    placement.clipActions = sprite->GetClipEventSet();
  }
  KelCIH* clone = parentSprite->GetDisplayList().placeObject(
      nullptr, depth, original->GetCharacter(), &name, parent, 1, -1, placement, initObject);
  if (!clone || !clone->GetCharacterInst() || !original->GetCharacterInst()) return clone;
  KelCharacterInst* inst = clone->GetCharacterInst();
  // Copying the render data would leave the clone with the original's depth, so its own is saved
  // before and put back after.
  const int keepDepth = inst->GetRenderItem()->GetDepth();
  inst->CopyRenderDataFrom(original->GetCharacterInst());
  inst->GetRenderItem()->SetDepth(keepDepth);
  // Runs after the copy, so the new instance already has the original's render data when it gets
  // its first tick.
  KelAnimationTarget::TickNewInsts();
  return clone;
}

// ---- the clip operations of the byte-code ----

KelStageClipActions& KelStageClipActions::Instance() {
  static KelStageClipActions s_instance;
  return s_instance;
}

void KelStageClipActions::NextFrame(KelValue* contextClip) {
  KelCIH* clip = KelAsClip(contextClip);
  KelCharacterSpriteInstBase* sprite = clip ? clip->GetSpriteInstBase() : nullptr;
  if (!sprite) return;
  // On the last frame this asks for a frame outside the timeline, which jumpToFrame ignores; the
  // clip stays where it is but is still stopped.
  clip->jumpToFrame(sprite->GetCurrentFrame() + 1);
  clip->SetIsPlaying(false);
}

void KelStageClipActions::PrevFrame(KelValue* contextClip) {
  KelCIH* clip = KelAsClip(contextClip);
  KelCharacterSpriteInstBase* sprite = clip ? clip->GetSpriteInstBase() : nullptr;
  if (!sprite) return;
  // On frame 0 this asks for frame -1, which is ignored, and the clip is just stopped.
  clip->jumpToFrame(sprite->GetCurrentFrame() - 1);
  clip->SetIsPlaying(false);
}

void KelStageClipActions::Play(KelValue* contextClip, KelValue* target) {
  KelCIH* context = KelAsClip(contextClip);
  // The context is tested before the target is looked at, so an undefined context or a level as
  // context blocks the call even when the target names another clip.
  if (!contextClip || contextClip->isUndefined() || (context && context->IsLevelInst())) return;
  if (KelCIH* clip = KelTargetOrContext(contextClip, target)) clip->SetIsPlaying(true);
}

void KelStageClipActions::Stop(KelValue* contextClip) {
  KelCIH* clip = KelAsClip(contextClip);
  if (!clip || clip->IsLevelInst() || !clip->GetCharacterInst()) return;
  clip->SetIsPlaying(false);
}

void KelStageClipActions::GotoFrame(KelValue* contextClip, KelValue* target, int frame, bool play) {
  KelCIH* clip = KelTargetOrContext(contextClip, target);
  if (!clip) return;
  clip->jumpToFrame(frame);
  // Set even when the jump did nothing, as for the current frame, so the call can still start or
  // stop the clip.
  clip->SetIsPlaying(play);
}

void KelStageClipActions::GotoLabel(KelValue* contextClip, KelValue* target, const char* label) {
  KelCIH* clip = KelTargetOrContext(contextClip, target);
  KelMovie* timeline = KelClipTimeline(clip);
  if (!timeline) return;
  const QvStringC name(label);
  const int frame = timeline->labelToFrame(&name);
  // An unknown label leaves both the frame and the playing state alone.
  if (frame < 0) return;
  clip->jumpToFrame(frame);
  clip->SetIsPlaying(false);
}

void KelStageClipActions::CallFrame(KelValue* contextClip, KelValue* target, KelValue* frame) {
  KelCIH* named = nullptr;
  const int number = KelFrameOperand(contextClip, target, frame, &named);
  // The frame's actions run for the clip whose timeline holds the label.
  KelCIH* clip = named ? named : KelAsClip(contextClip);
  KelMovie* timeline = KelClipTimeline(clip);
  // The number may come straight from script, so it is checked against the timeline before its
  // actions run; the playhead does not move.
  if (!timeline || number < 0 || number >= timeline->GetFrameCount()) return;
  timeline->runFrameActions(clip, number);
}

void KelStageClipActions::GotoFrame2(KelValue* contextClip, KelValue* target, KelValue* frame,
                                     bool play) {
  KelCIH* named = nullptr;
  const int number = KelFrameOperand(contextClip, target, frame, &named);
  if (number < 0) return;
  // A "clip:label" operand moves the clip whose timeline holds the label.
  GotoFrame(named ? named : contextClip, named ? nullptr : target, number, play);
}

// A path starting with "." or "/" is walked from the context clip; any other is resolved as a
// variable. Null means an empty path or a variable that holds no object with members.
KelValue* KelStageClipActions::FindTarget(KelValue* contextClip, const char* path) {
  if (!path || !*path) return nullptr;
  if (path[0] == '.' || path[0] == '/') {
    // A walk up the parents: each ".." moves one up while there is a parent.
    KelCIH* clip = KelAsClip(contextClip);
    if (!clip) return contextClip;
    const char* at = path;
    while (at[0] == '.' && at[1] == '.' && clip->GetDisplayListParent()) {
      clip = clip->GetDisplayListParent();
      at += 2;
    }
    return clip;
  }
  QvStringC name(path);
  // Trailing slashes are dropped before the lookup, so "a/b/" is resolved as "a/b".
  unsigned length = name.GetLength();
  while (length > 0 && name.c_str()[length - 1] == '/') --length;
  QvStringC trimmed;
  trimmed.Append(name.c_str(), length);
  KelValue* found = gKelActionInterpreter.getVariable(contextClip, nullptr, &trimmed);
  return found && !found->isUndefined() && found->ContainsNativeHashVirtual() ? found : nullptr;
}

// On false `out` is left as it was.
bool KelStageClipActions::GetTargetPath(KelValue* clip, QvStringC& out) {
  KelCIH* instance = KelAsClip(clip);
  if (!instance) return false;
  KelGetClipName(instance, out);
  return true;
}

void KelStageClipActions::CloneSprite(KelValue* contextClip, KelValue* scope, KelValue* source,
                                      KelValue* name, int depth) {
  QvStringC text;
  name->toString(text);
  KelCloneSprite(contextClip, scope, source, text, depth, nullptr);
}

void KelStageClipActions::RemoveSprite(KelValue* contextClip, KelValue* scope, KelValue* target) {
  KelCIH* clip = KelAsClip(gKelActionInterpreter.valueToObject(contextClip, scope, target));
  KelCIH* parent = clip ? clip->GetDisplayListParent() : nullptr;
  KelCharacterSpriteInstBase* parentSprite = parent ? parent->GetSpriteInstBase() : nullptr;
  // Removal goes through the parent's display list, so a clip with no sprite as parent is left in
  // place.
  if (parentSprite) parentSprite->GetDisplayList().removeClonedObject(clip);
}

void KelStageClipActions::StartDrag(KelValue* contextClip, KelValue* target, bool keepOffset,
                                    const float* bounds) {
  KelValue* object = target;
  if (target->isString()) {
    QvStringC path;
    target->toString(path);
    object = gKelActionInterpreter.getVariable(contextClip, nullptr, &path);
  }
  // A target that resolves to no clip starts nothing and leaves a drag in progress running.
  KelStartDrag(KelAsClip(object), keepOffset, bounds);
}

void KelStageClipActions::StopDrag() {
  if (KelAnimationTarget* stage = KelGetAnimationTarget()) stage->SetDragMC(nullptr);
}

void KelStageClipActions::LoadMovie(KelValue* contextClip, const char* url, const char* target) {
  KelLinker* linker = GetTarget() ? GetTarget()->GetLinker() : nullptr;
  if (!linker) return;
  QvStringC movie(url ? url : "");
  // The linker gets the name without its extension, in whatever case it was written: "Menu.SWF"
  // becomes "Menu".
  movie.EndWithRemoveIgnoreCase(".swf");
  const QvStringC where(target ? target : "");
  if (std::strncmp(where.c_str(), "_level", 6) == 0) {
    char* end = nullptr;
    std::strtol(where.c_str() + 6, &end, 10);
    // The whole rest must be a number to mean a level: "_level3" loads into that level, while
    // "_level3.box" stops at the dot and is resolved as a path to a clip.
    if (end != where.c_str() + 6 && *end == 0) return linker->Load(movie, where);
  }
  // Any other target is a path from the clip the script runs for.
  KelValue* found = where.IsEmpty()
                        ? contextClip
                        : gKelActionInterpreter.getVariable(contextClip, nullptr, &where);
  if (KelCIH* clip = KelAsClip(found)) linker->Load(movie, clip);
}
