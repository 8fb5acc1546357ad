// What the player does with a resolved movie at run time: frame controls on display lists, frame
// actions, the pseudo display list of a jump's target frame, init actions and class definitions.
#include <cstring>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelDisplayList.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelUserFunctions.h"

// Latch for the background colour: the first background control that runs takes it, even when the
// host has no colour callback, and later ones are ignored while it stays true.
bool gbBackgroundColorSet = false;

// The stream is an offset into this movie's image. Zero and offsets past the end run nothing, so
// callers can pass on the word they read from a control.
void KelCharacterAnimation::RunStream(uint32_t stream, KelCIH* instance) {
  if (!stream || stream >= m_imageSize) return;
  gKelActionInterpreter.runStream(&m_actions, m_image + stream, instance, -1);
  // A stream can run inside another one whose values are still on the interpreter's stack, so the
  // queued values are released only once that stack is empty.
  if (gpValuesToRelease && gKelActionInterpreter.stackSize() == 0) {
    gpValuesToRelease->ReleaseValues();
  }
}

// Makes two passes over the frame: first the init actions, then the colour, place and remove
// controls in stored order. Init code of a frame has therefore run before the same frame places
// anything.
void KelMovie::doFrameControls(KelDisplayList* list, KelCIH* owner, int frame) const {
  KelCharacterAnimation& movie = *m_owner;
  const int count = GetControlCount(frame);
  for (int i = 0; i < count; ++i) {
    const uint32_t control = GetControl(frame, i);
    if (int32_t(movie.Word(control)) != kKelControlInitAction) continue;
    const int32_t id = int32_t(movie.Word(control + 4));
    // A negative id marks an init action that has already run: the control for sprite 3 holds -3
    // afterwards.
    if (id < 0) continue;
    movie.SetWord(control + 4, uint32_t(-int64_t(id)));  // before it runs: it runs once
    movie.RunStream(movie.Word(control + 8), owner);
  }
  for (int i = 0; i < count; ++i) {
    const uint32_t control = GetControl(frame, i);
    switch (int32_t(movie.Word(control))) {
      case kKelControlBackgroundColour:
        if (!gbBackgroundColorSet) {
          gbBackgroundColorSet = true;
          if (gKelFuncs.backgroundColour) gKelFuncs.backgroundColour(movie.Word(control + 4));
        }
        break;
      case kKelControlPlaceObject: {
        const KelCharacter* ownerCharacter = owner ? owner->GetCharacter() : nullptr;
        // Init actions are looked up in the movie that defines the owner's character, or in this
        // one without an owner. The control itself lies in this movie's image, so placeObject
        // still gets this movie.
        KelCharacterAnimation* animation = ownerCharacter ? ownerCharacter->movie : &movie;
        animation->ExecuteInitActions(owner, int32_t(movie.Word(control + kKelPlaceCharacterId)));
        list->placeObject(&movie, control, owner);
        break;
      }
      case kKelControlRemoveObject:
        list->removeObject(int32_t(movie.Word(control + 4)));
        break;
      default:
        break;
    }
  }
}

// Only appends the streams to the stage's queue, in control order; runFrameActions runs them on
// the spot instead.
void KelMovie::queueFrameActions(KelCIH* owner, int frame) const {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (!stage) return;
  for (int i = 0, n = GetControlCount(frame); i < n; ++i) {
    const uint32_t control = GetControl(frame, i);
    if (int32_t(m_owner->Word(control)) == kKelControlFrameAction) {
      // The action image travels with the offset, which means nothing without it once the entry is
      // queued.
      stage->AddActionBack(m_owner->GetActionImage(), m_owner->Word(control + 4), owner);
    }
  }
}

void KelMovie::runFrameActions(KelCIH* owner, int frame) const {
  for (int i = 0, n = GetControlCount(frame); i < n; ++i) {
    const uint32_t control = GetControl(frame, i);
    if (int32_t(m_owner->Word(control)) == kKelControlFrameAction) {
      m_owner->RunStream(m_owner->Word(control + 4), owner);
    }
  }
}

// Replays one frame's place and remove controls into the pseudo list without touching any
// instance. Calls for successive frames accumulate, because later changes are merged into the
// items already there.
void KelMovie::DoTemporaryFrameControls(KelPseudoDisplayList* list, int frame) const {
  if (frame < 0) return;
  KelCharacterAnimation& movie = *m_owner;
  for (int i = 0, n = GetControlCount(frame); i < n; ++i) {
    const uint32_t control = GetControl(frame, i);
    const int32_t type = int32_t(movie.Word(control));
    // Only place controls use this depth; a remove control has its depth in the word at +4.
    const int32_t depth = int32_t(movie.Word(control + kKelPlaceDepth));
    if (type == kKelControlRemoveObject) {
      list->Insert(control, frame, int32_t(movie.Word(control + 4)), nullptr);
      continue;
    }
    if (type != kKelControlPlaceObject) continue;
    const int32_t id = int32_t(movie.Word(control + kKelPlaceCharacterId));
    const uint32_t flags = movie.Word(control + kKelPlaceFlags);
    KelPseudoCIH_t* item = list->Find(depth);
    // An id of -1 changes what an earlier control put at this depth. Only flagged fields are
    // overwritten: after a placement with a matrix, a change that carries just a colour transform
    // leaves that matrix in force.
    if (item && item->data && id == -1) {
      KelPseudoData_t& data = *item->data;
      // Matrix and colour transform are kept as offsets into the image, while the ratio below is
      // copied out by value.
      if (flags & kKelPlaceHasMatrix) data.matrix = control + kKelPlaceMatrix;
      if (flags & kKelPlaceHasCXForm) data.cxform = control + kKelPlaceCXForm;
      if (flags & kKelPlaceHasClipActions)
        data.clipActions = movie.Word(control + kKelPlaceClipActions);
      if (flags & kKelPlaceHasRatio) {
        const uint32_t bits = movie.Word(control + kKelPlaceRatio);
        std::memcpy(&data.ratio, &bits, 4);
      }
      data.flags |= flags;
    } else {
      // Either a new character, or a change at a depth with no recorded data, which is entered
      // without a character.
      list->Insert(control, frame, depth, id == -1 ? nullptr : movie.GetCharacter(id));
    }
  }
}

// Goes one level deep: the frame 0 placements first, then the character itself. If the parent
// places sprites 2 and 3 on frame 0, a call for 2 tries 2, 3 and 2 again; tries that find no armed
// init action do nothing.
void KelCharacterAnimation::ExecuteInitActions(KelCIH* parent, int characterId) {
  // A local character: the characters the parent's own timeline places on its frame 0. An
  // imported one: those its exported character places on its frame 0, in the movie that
  // defines it.
  KelCharacterAnimation* animation = this;
  const KelCharacter* parentCharacter = parent ? parent->GetCharacter() : nullptr;
  const KelMovie* timeline = parentCharacter ? parentCharacter->timeline : nullptr;
  const int import = IsImport(characterId);
  if (import >= 0) {
    const int exported = GetIDFromImportFile(import);
    KelFile* file = GetImportFile(import);
    if (exported != -1 && file && file->GetMainCharacter()) {
      animation = file->GetMainCharacter();
      characterId = exported;
      const KelCharacter* placed = animation->GetCharacter(exported);
      timeline = placed ? placed->timeline : nullptr;
    } else {
      // An import that cannot be resolved leaves no character to run, but the parent's own
      // timeline is still scanned below.
      characterId = -1;
    }
  }
  if (timeline && timeline->GetFrameCount() > 0) {
    // The controls are read from the image that holds the timeline.
    const KelCharacterAnimation* holder = timeline->GetOwner();
    for (int i = 0, n = timeline->GetControlCount(0); i < n; ++i) {
      const uint32_t control = timeline->GetControl(0, i);
      if (int32_t(holder->Word(control)) != kKelControlPlaceObject) continue;
      const int32_t id = int32_t(holder->Word(control + kKelPlaceCharacterId));
      if (id != -1) animation->ExecuteInitAction(parent, id);
    }
  }
  if (characterId != -1) animation->ExecuteInitAction(parent, characterId);
}

// Scans frame 0 of this movie's timeline for the sprite's init control, runs the first match and
// stops. One that has run holds the negated id and no longer matches.
void KelCharacterAnimation::ExecuteInitAction(KelCIH* instance, int spriteId) {
  const KelMovie* timeline = GetTimeline();
  for (int i = 0, n = timeline ? timeline->GetControlCount(0) : 0; i < n; ++i) {
    const uint32_t control = timeline->GetControl(0, i);
    if (int32_t(Word(control)) != kKelControlInitAction) continue;
    if (int32_t(Word(control + 4)) != spriteId) continue;
    // Class packages go first, so that the classes they define exist when the init action runs.
    ExportClassDefinitionAssets(instance);
    SetWord(control + 4, uint32_t(-int64_t(spriteId)));
    RunStream(Word(control + 8), instance);
    return;
  }
}

void KelCharacterAnimation::ExportClassDefinitionAssets(KelCIH* instance) {
  const KelMovie* timeline = GetTimeline();
  for (int e = 0; e < m_exportCount; ++e) {
    const int32_t id = GetExportId(e);
    // Ids are negated in table order as class exports are handled, so a negative one means a pass
    // has finished or is still running further up the stack; either way this call has nothing to
    // add.
    if (id < 0) return;
    if (!std::strstr(GetExportName(e), "__Packages.")) continue;
    SetExportId(e, -id);
    for (int i = 0, n = timeline ? timeline->GetControlCount(0) : 0; i < n; ++i) {
      const uint32_t control = timeline->GetControl(0, i);
      if (int32_t(Word(control)) == kKelControlInitAction && int32_t(Word(control + 4)) == id) {
        RunStream(Word(control + 8), instance);
        break;
      }
    }
  }
}

// Undoes the negated ids in init controls and in the export table, so that init actions and class
// packages can run again.
void KelCharacterAnimation::ResetInitIndicators() {
  for (int id = 0; id < m_characterCount; ++id) {
    const KelCharacter* c = m_table[id];
    // Word and SetWord work on this movie's image, so characters defined by another movie are
    // passed over.
    if (!c || c->movie != this || !c->timeline || c->timeline->GetFrameCount() < 1) continue;
    for (int i = 0, n = c->timeline->GetControlCount(0); i < n; ++i) {
      const uint32_t control = c->timeline->GetControl(0, i);
      if (int32_t(Word(control)) != kKelControlInitAction) continue;
      const int32_t sprite = int32_t(Word(control + 4));
      if (sprite < 0) {
        // Negating in 64 bits keeps the lowest 32-bit value from overflowing.
        SetWord(control + 4, uint32_t(-int64_t(sprite)));
        break;
      }
    }
  }
  for (int e = 0; e < m_exportCount; ++e) {
    const int32_t id = GetExportId(e);
    if (id < 0) SetExportId(e, int32_t(0u - uint32_t(id)));
  }
}
