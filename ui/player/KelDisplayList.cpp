/*
 * Keeps the clip instances of a sprite or stage in a doubly linked list sorted by depth, and
 * applies the movie's placement records to it. A record read from the movie's words becomes a
 * KelPlacement, which placeObject turns into a new, revived or moved instance; a jump is first
 * collected as a pseudo list and then merged into the real one. Removal unhooks the parent's named
 * member, unlinks the instance and parks it with the stage while others still hold it. Linking
 * takes one reference for the list but unlinking does not give it back, so each caller of
 * removeItem must settle it. Changes at the head of the list and removals are reported to the
 * render tree with the current update tick.
 */
#include "ui/player/KelDisplayList.h"

#include <strings.h>

#include <cstring>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelTargetManagers.h"

namespace {

// A character instance for a character shown by `cih` (sprites own a display list).
KelCharacterInst* KelMakeCharacterInst(KelCharacter* character, KelCIH* cih) {
  if (character && (character->type == kKelCharSprite || character->type == kKelCharAnimation)) {
    return new KelCharacterSpriteInst(character, cih);
  }
  return KelCharacterInst::CreateCharacterInst(character);
}

// Null without a parent or without a character on it; callers then skip whatever has to be read
// from the movie.
KelCharacterAnimation* KelTimelineMovie(KelCIH* parent) {
  const KelCharacter* c = parent ? parent->GetCharacter() : nullptr;
  return c ? c->movie : nullptr;
}

// The six values are stored as consecutive 4-byte words holding float bit patterns, so the bits
// are copied rather than converted: the word 0x3F800000 becomes 1.0f. The last one, ty, is read at
// `at` + 20.
void KelReadMatrix(const KelCharacterAnimation* movie, uint32_t at, KelMatrix* m) {
  float* const fields[6] = {&m->a, &m->b, &m->c, &m->d, &m->tx, &m->ty};
  for (int i = 0; i < 6; ++i) {
    const uint32_t bits = movie->Word(at + 4 * uint32_t(i));
    std::memcpy(fields[i], &bits, 4);
  }
}

void KelReadCXForm(const KelCharacterAnimation* movie, uint32_t at, KelCXForm* cx) {
  const KelUint32CXForm words{movie->Word(at), movie->Word(at + 4)};
  cx->KelUint32CXFormCopy(&words);
}

}  // namespace

// ---- KelDisplayListState ----

namespace {

// The render tree manager the display lists keep informed (none without a player target).
KelBCRenderTreeManager* KelListTree() {
  KelTarget* target = GetTarget();
  return target ? target->GetRenderManager() : nullptr;
}

// Tells the render tree how the neighbourhood of an instance that leaves its place changed: the
// previous item's next sibling, or the parent's first child, or (at the root) the next item as a
// root item.
void KelTellUnlinked(KelCIH* prev, KelCIH* next, KelCIH* parent, bool wasFirst) {
  // Without a player target there is no tree to inform, and the list change stands on its own.
  KelBCRenderTreeManager* tree = KelListTree();
  if (!tree) return;
  if (prev) {
    tree->Update_ItemNextSiblingChanged(prev, gnCurrUpdateTick);
  } else if (wasFirst && parent) {
    tree->Update_ItemFirstChildChanged(parent, gnCurrUpdateTick);
  } else if (wasFirst && next) {
    tree->Update_SetRootItem(next, gnCurrUpdateTick);
  }
}

}  // namespace

// The name is tried first and matches, ignoring case, only instances no longer defined, so a live
// clip of that name is never returned through it. Otherwise the depth decides. The list is
// ascending, so the walk stops at the first item not below `depth`; `prev` is then the insertion
// point even when nothing is found. With depths 1, 4, 9 and a request for 6, `prev` is the item at
// 4 and `found` is null.
void KelDisplayListState::findInst(int depth, const QvStringC* name, KelCIH** prev,
                                   KelCIH** found) const {
  if (name && !name->IsEmpty()) {
    KelCIH* before = nullptr;
    for (KelCIH* at = m_first; at; before = at, at = at->GetDisplayListNext()) {
      if (!at->getIsDefined() && at->GetInstanceName().EqualNoCase(*name)) {
        *prev = before;
        *found = at;
        return;
      }
    }
  }
  KelCIH* before = nullptr;
  KelCIH* at = m_first;
  while (at && at->GetDepth() < depth) {
    before = at;
    at = at->GetDisplayListNext();
  }
  *prev = before;
  *found = at && at->GetDepth() == depth ? at : nullptr;
}

KelCIH* KelDisplayListState::findInst(int depth, const QvStringC* name) const {
  KelCIH* prev = nullptr;
  KelCIH* found = nullptr;
  findInst(depth, name, &prev, &found);
  return found;
}

// Links `cih` after `prev`, or at the head when `prev` is null, and takes the list's reference.
// Depth is not checked here: the caller must pass a `prev` that keeps the list ascending.
void KelDisplayListState::insert(KelCIH* prev, KelCIH* cih) {
  KelCIH* next = prev ? prev->GetDisplayListNext() : m_first;
  cih->SetDisplayListPrevious(prev);
  cih->SetDisplayListNext(next);
  if (next) next->SetDisplayListPrevious(cih);
  if (prev) {
    prev->SetDisplayListNext(cih);
  } else {
    m_first = cih;
    KelBCRenderTreeManager* tree = KelListTree();
    if (tree && cih->GetDisplayListParent()) {
      tree->Update_ItemFirstChildChanged(cih->GetDisplayListParent(), gnCurrUpdateTick);
    }
  }
  cih->AddRef();
  cih->SetIsInserted();
}

KelCIH* KelDisplayListState::insert(int depth, KelCharacter* character, KelCIH* parent) {
  auto* cih = new KelCIH(character, parent);
  if (!cih) return nullptr;
  cih->SetDepth(depth);
  insert(depth, cih);
  return cih;
}

// If the depth is already taken, the new item goes in front of the one there, because findInst
// stops before the first item of equal depth.
void KelDisplayListState::insert(int depth, KelCIH* cih) {
  KelCIH* prev = nullptr;
  KelCIH* found = nullptr;
  findInst(depth, nullptr, &prev, &found);
  insert(prev, cih);
  cih->SetDepth(depth);
}

// Only unlinks; the list's reference stays with the instance and becomes the caller's to release
// or reuse. The neighbours are joined before the tree is told, so it sees the new order.
void KelDisplayListState::removeItem(KelCIH* cih) {
  KelCIH* prev = cih->GetDisplayListPrevious();
  KelCIH* next = cih->GetDisplayListNext();
  // An item with no predecessor that is not the head either is not linked here, and m_first must
  // then stay as it is.
  const bool wasFirst = !prev && m_first == cih;
  if (prev) {
    prev->SetDisplayListNext(next);
  } else if (wasFirst) {
    m_first = next;
  }
  if (next) next->SetDisplayListPrevious(prev);
  KelTellUnlinked(prev, next, cih->GetDisplayListParent(), wasFirst);
  cih->SetDisplayListNext(nullptr);
  cih->SetDisplayListPrevious(nullptr);
  if (KelBCRenderTreeManager* tree = KelListTree()) {
    tree->Update_ItemNextSiblingChanged(cih, gnCurrUpdateTick);
  }
}

// The item is taken out before the search, so its old depth cannot influence the place found for
// the new one.
void KelDisplayListState::ChangeDepth(int newDepth, KelCIH* cih) {
  removeItem(cih);
  KelCIH* prev = nullptr;
  for (KelCIH* at = m_first; at && at->GetDepth() < newDepth; at = at->GetDisplayListNext()) {
    prev = at;
  }
  insert(prev, cih);
  cih->Release();  // insert took a second reference
  cih->SetDepth(newDepth);
}

// Both items leave the list before either returns, so each place is found among the other items.
// With `a` at 3 and `b` at 7, `a` ends at 7 and `b` at 3. Each count goes from the list's 1 to 2
// by AddRef and 3 by insert, and the two Releases bring it back to 1. Equal arguments return
// early, since linking one item twice would make it its own neighbour.
void KelDisplayListState::swapDepths(KelCIH* a, KelCIH* b) {
  if (a == b) return;
  const int depthA = a->GetDepth();
  const int depthB = b->GetDepth();
  a->AddRef();
  b->AddRef();
  removeItem(a);
  removeItem(b);
  insert(depthB, a);
  insert(depthA, b);
  a->Release();
  b->Release();
  a->Release();
  b->Release();
}

// The reference taken first keeps the instance alive through the unlinking and Remove. A count
// above 1 afterwards means somebody besides this method holds it, and the stage's list then keeps
// it findable by name. With one script reference the count runs 2, 3, 2 and the instance is
// parked; with the list's alone it runs 1, 2, 1 and the last Release lets it go, provided Remove
// leaves the count unchanged.
void KelDisplayListState::AddToDelayReleaseList(KelCIH* cih, bool runRemove) {
  cih->AddRef();
  removeItem(cih);
  // The instance leaves its list for good: its render item is marked for deletion (an instance
  // placed again is inserted anew, which clears the mark).
  if (KelBCRenderTreeManager* tree = KelListTree(); tree && cih->GetCharacterInst()) {
    tree->Update_ItemRemoved(cih->GetCharacterInst()->GetRenderItem(), gnCurrUpdateTick);
  }
  cih->Release();  // the list's reference
  cih->Remove(runRemove);
  if (cih->getRefCount() > 1) {
    if (KelAnimationTarget* stage = KelGetAnimationTarget()) stage->AddToRemList(cih);
  }
  cih->Release();
}

void KelDisplayListState::RegisterReferences(const KelValue* owner) {
  for (KelCIH* at = m_first; at; at = at->GetDisplayListNext()) {
    KelValue* slot = at;
    if (KelValue::sReferenceRegistrationCb) {
      // Kind 2: the list's links are not slots a replacement could rewrite.
      KelValue::sReferenceRegistrationCb(owner, slot, "KelDisplayListState::DisplayListItem", 2);
    }
  }
}

// ---- KelPseudoDisplayList ----

KelPseudoCIH_t* KelPseudoDisplayList::Find(int depth) const {
  // Items are in ascending depth, so the first deeper one ends the search.
  for (KelPseudoCIH_t* q = m_head.next; q; q = q->next) {
    if (q->depth == depth) return q;
    if (q->depth > depth) break;
  }
  return nullptr;
}

// Keeps the pseudo list ascending with at most one item per depth, so the last control replayed
// for a depth wins. m_head is a sentinel that holds no placement, which spares a special case for
// the first item.
KelPseudoCIH_t* KelPseudoDisplayList::Insert(uint32_t control, int frame, int depth,
                                             KelCharacter* character) {
  // A removal or a new placement replaces what the depth held.
  KelPseudoCIH_t* prev = &m_head;
  while (prev->next && prev->next->depth < depth) prev = prev->next;
  if (prev->next && prev->next->depth == depth) {
    KelPseudoCIH_t* old = prev->next;
    prev->next = old->next;
    if (old->next) old->next->previous = prev;
    delete old->data;
    delete old;
  }
  auto* q = new KelPseudoCIH_t;
  if (!q) return nullptr;
  q->control = control;
  q->depth = depth;
  // Only a placement gets data. An item with null data stands for a removal, and mergeState relies
  // on that to tell the two apart.
  if (m_movie && int32_t(m_movie->Word(control)) == kKelControlPlaceObject) {
    q->data = new KelPseudoData_t;
    if (q->data) {
      const uint32_t flags = m_movie->Word(control + kKelPlaceFlags);
      q->data->character = character;
      q->data->flags = flags;
      // Matrix and colour are kept as positions in the movie, with 0 meaning none, and are decoded
      // only when the placement is applied.
      if (flags & kKelPlaceHasMatrix) q->data->matrix = control + kKelPlaceMatrix;
      if (flags & kKelPlaceHasCXForm) q->data->cxform = control + kKelPlaceCXForm;
      if (flags & kKelPlaceHasClipActions) {
        q->data->clipActions = m_movie->Word(control + kKelPlaceClipActions);
      }
      if (flags & kKelPlaceHasRatio) {
        const uint32_t bits = m_movie->Word(control + kKelPlaceRatio);
        std::memcpy(&q->data->ratio, &bits, 4);
      }
      const int32_t clipDepth = int32_t(m_movie->Word(control + kKelPlaceClipDepth));
      // The frame sits in the upper 16 bits and the clip depth in the lower 16. Frame 5 with clip
      // depth -1 gives 0x0005FFFF; shifting right by 16 returns 5, and reading the low half as
      // int16_t returns -1. Both values must therefore fit a signed 16-bit number.
      q->data->frameAndClipDepth =
          int32_t((uint32_t(frame) << 16) | (uint32_t(clipDepth) & 0xFFFF));
    }
  }
  q->previous = prev;
  q->next = prev->next;
  if (prev->next) prev->next->previous = q;
  prev->next = q;
  return q;
}

void KelPseudoDisplayList::ClearList() {
  while (KelPseudoCIH_t* q = m_head.next) {
    m_head.next = q->next;
    delete q->data;
    delete q;
  }
}

// ---- KelDisplayList ----

KelDisplayList::KelDisplayList(KelCIH* owner) : m_state(new KelDisplayListState) {
  if (m_state) m_state->m_owner = owner;
}

KelDisplayList::~KelDisplayList() {
  if (!m_state) return;
  clear(false);
  delete m_state;
}

// Clearing m_state makes the later destructor call return at once and turns the methods that test
// it into no-ops, so the state is freed once.
void KelDisplayList::PreDestroy() {
  if (!m_state) return;
  clear(false);
  delete m_state;
  m_state = nullptr;
}

// Returns the instance for a placement and sets `created` when it is new or revived. A removed
// instance of the name is reused, either still listed or parked with the stage; a live one at the
// depth is kept unless `replace` is set; otherwise a new one is inserted. Only a created instance
// gets its name, creation frame and text set up.
KelCIH* KelDisplayList::instantiateCharacter(int depth, KelCharacter* character,
                                             const QvStringC* name, KelCIH* parent, int replace,
                                             int clipDepth, int* created) {
  *created = 0;
  if (!m_state) return nullptr;
  KelCIH* cih = m_state->findInst(depth, name);
  // A removed instance leaves the list at once and waits in the delayed-release list while
  // script still holds it (until the end of the step): a placement of its name finds it there.
  bool parked = false;
  if (!replace && name && !(cih && !cih->getIsDefined())) {
    if (KelCIH* removed = KelAnimationTarget::TakeFromRemList(parent, *name)) {
      cih = removed;
      parked = true;
    }
  }
  if (cih && replace) {
    removeObject(cih);
    cih = nullptr;
  }
  if (cih && !cih->getIsDefined()) {
    // A removed instance of that name comes back at the depth with a new character instance.
    if (!parked) m_state->removeItem(cih);  // its list reference is held below
    cih->setIsDefined(true);
    *created = 1;
    cih->SetCharacterInst(KelMakeCharacterInst(character, cih), true);
    m_state->insert(depth, cih);
    // The reference left over from the old list or the parking list is dropped here, because
    // insert has just taken a new one; releasing it earlier could destroy the instance.
    cih->Release();  // the reference held while it was out of the list
  } else if (!cih) {
    cih = m_state->insert(depth, character, parent);
    if (!cih) return nullptr;
    *created = 1;
  } else {
    // The instance at this depth lives on: it gets the new parent, and a new character instance
    // only if the character differs. `created` stays 0, so no init events are queued for it again.
    if (cih->GetDisplayListParent() != parent) cih->SetDisplayListParent(parent);
    if (cih->GetCharacter() != character) {
      const int keepDepth = cih->GetDepth();
      cih->SetCharacterInst(KelMakeCharacterInst(character, cih), true);
      cih->SetDepth(keepDepth);
    }
  }
  if (*created) {
    KelCharacterSpriteInstBase* parentSprite = parent ? parent->GetSpriteInstBase() : nullptr;
    // mergeState compares this frame with that of a placement record to recognise an instance it
    // already shows; -1 stands for a parent without a timeline.
    cih->SetCreatedOnFrame(parentSprite ? parentSprite->GetCurrentFrame() : -1);
    if (name) {
      cih->SetInstanceName(*name);
      KelNativeHash* members = parent ? parent->GetNativeHashVirtual() : nullptr;
      if (members && !name->IsEmpty()) {
        // A clip already registered under the name keeps it; a missing member or one of another
        // kind is overwritten.
        KelValue* named = members->Lookup(name);
        if (!named || !named->isCIH(true)) members->Set(name, cih);
      }
    }
    if (cih->IsSpriteInstBase()) KelAnimationTarget::AddNewInst(cih);
    if (KelCharacterTextInst* text = cih->GetDynamicTextInst()) {
      const KelCharacterAnimation* movie = character->movie;
      KelRenderItemDynamicText* field = text->GetTextItem();
      // Text and variable name must be in place before SetText below, which binds the field to
      // that variable.
      field->m_text = movie->Text(character->Word(52));  // the initial text, "" when none
      field->m_variable = movie->Text(character->Word(56));
      field->SetAlignment(int(character->Word(28) & 0xF));
      field->m_borderWord = (field->m_borderWord & ~0x3Cu) | (3u << 2);  // no auto-size
      // Multi-line and word wrap when the character's fields are positive.
      if (int32_t(character->Word(44)) > 0) field->m_borderWord |= 0x1u;
      if (int32_t(character->Word(48)) > 0) field->m_borderWord |= 0x2u;
      text->SetText(parent);
      field->m_stateFlags = (field->m_stateFlags & ~1u) | 6u;
    }
  }
  // Also applied to an instance that was merely found, so a repeated placement updates the clip
  // depth.
  if (cih->GetCharacterInst()) cih->GetCharacterInst()->SetClipDepth(clipDepth);
  return cih;
}

// Applies a placement to `existing`, or to the instance instantiateCharacter supplies. Parts the
// placement does not carry are left untouched, so a pure move keeps the colour, ratio and events
// it does not mention. The init object, the event sets and the class association are for newly
// created instances only.
KelCIH* KelDisplayList::placeObject(KelCIH* existing, int depth, KelCharacter* character,
                                    const QvStringC* name, KelCIH* parent, int replace,
                                    int clipDepth, const KelPlacement& placement,
                                    KelValue* initObject) {
  int created = 0;
  KelCIH* cih = existing;
  if (!cih)
    cih = instantiateCharacter(depth, character, name, parent, replace, clipDepth, &created);
  if (!cih || !cih->GetCharacterInst()) return cih;
  KelRenderItem* render = cih->GetCharacterInst()->GetRenderItem();
  if (placement.cxform) render->GetColorMatrixWritable()->KelCXFormCopy(placement.cxform);
  if (placement.matrix) *render->GetPositionMatrixWritable() = *placement.matrix;
  // Must precede _addToSetCaches below, which reads this event set to build the clip's action
  // mask.
  if (placement.clipActions) {
    if (KelCharacterSpriteInstBase* sprite = cih->GetSpriteInstBase()) {
      sprite->SetClipEventSet(placement.movie, placement.clipActions);
    }
  }
  if (placement.hasRatio) render->SetRatio(placement.ratio);
  if (created && initObject && cih->IsSpriteInstBase()) {
    // The init object's members (not its prototype links) become members of the new clip.
    KelNativeHash* members = initObject->GetNativeHashVirtual();
    for (KelHashItem* item = members ? members->GetFirstItem() : nullptr; item;
         item = members->GetNextItem(item)) {
      if (strcasecmp(item->key.c_str(), "__proto__") == 0 ||
          strcasecmp(item->key.c_str(), "prototype") == 0) {
        continue;
      }
      const QvStringC name = item->key;
      gKelActionInterpreter.setVariable(cih, nullptr, &name, item->value, true, true);
    }
  }
  if (created) _addToSetCaches(cih, true);
  if (created && cih->IsSpriteInstBase()) cih->AssociateInstToClass();
  return cih;
}

// Carries out one placement control during normal playback. With a character it places that
// character, keeping a live instance at the depth; without one it needs the move flag and an
// instance already at the depth. Null means nothing was placed or moved.
KelCIH* KelDisplayList::placeObject(KelCharacterAnimation* movie, uint32_t control,
                                    KelCIH* parent) {
  const uint32_t flags = movie->Word(control + kKelPlaceFlags);
  const int depth = int32_t(movie->Word(control + kKelPlaceDepth));
  // The placement only points at these two locals, so they have to live until placeObject has
  // copied them.
  KelMatrix matrix;
  KelCXForm cxform;
  KelPlacement placement;
  placement.movie = movie;
  if (flags & kKelPlaceHasMatrix) {
    KelReadMatrix(movie, control + kKelPlaceMatrix, &matrix);
    placement.matrix = &matrix;
  }
  if (flags & kKelPlaceHasCXForm) {
    KelReadCXForm(movie, control + kKelPlaceCXForm, &cxform);
    placement.cxform = &cxform;
  }
  if (flags & kKelPlaceHasClipActions) {
    placement.clipActions = movie->Word(control + kKelPlaceClipActions);
  }
  if (flags & kKelPlaceHasRatio) {
    const uint32_t bits = movie->Word(control + kKelPlaceRatio);
    std::memcpy(&placement.ratio, &bits, 4);
    placement.hasRatio = true;
  }
  const QvStringC name(movie->Text(movie->Word(control + kKelPlaceName)));
  const int clipDepth = int32_t(movie->Word(control + kKelPlaceClipDepth));
  KelCharacter* character =
      movie->GetCharacter(int32_t(movie->Word(control + kKelPlaceCharacterId)));
  if (flags & kKelPlaceHasCharacter) {
    if (!character) return nullptr;
    return placeObject(nullptr, depth, character, (flags & kKelPlaceHasName) ? &name : nullptr,
                       parent, 0, clipDepth, placement, nullptr);
  }
  if (!(flags & kKelPlaceMove) || !m_state) return nullptr;
  KelCIH* found = m_state->findInst(depth, nullptr);
  if (!found) return nullptr;  // nothing to move, and no character to place
  // Once script has changed the instance, the timeline no longer moves it; it is returned as it
  // is.
  if (found->GetASChanged()) return found;
  return placeObject(found, depth, nullptr, nullptr, parent, 0, clipDepth, placement, nullptr);
}

// Places a replayed item after a jump. Unlike the playback path it passes `replace` as 1, so a
// live instance at the depth is removed first. Removals and moves without a character yield null.
KelCIH* KelDisplayList::placeObject(const KelPseudoCIH_t* q, KelCIH* parent) {
  KelCharacterAnimation* movie = KelTimelineMovie(parent);
  if (!q->data || !movie || !q->data->character) return nullptr;
  const KelPseudoData_t& data = *q->data;
  KelMatrix matrix;
  KelCXForm cxform;
  KelPlacement placement;
  placement.movie = movie;
  if (data.matrix) {
    KelReadMatrix(movie, data.matrix, &matrix);
    placement.matrix = &matrix;
  }
  if (data.cxform) {
    KelReadCXForm(movie, data.cxform, &cxform);
    placement.cxform = &cxform;
  }
  placement.clipActions = data.clipActions;
  placement.hasRatio = (data.flags & kKelPlaceHasRatio) != 0;
  placement.ratio = data.ratio;
  const QvStringC name(movie->Text(movie->Word(q->control + kKelPlaceName)));
  KelCIH* cih = placeObject(nullptr, q->depth, data.character,
                            (data.flags & kKelPlaceHasName) ? &name : nullptr, parent, 1,
                            int16_t(data.frameAndClipDepth & 0xFFFF), placement, nullptr);
  // The record's own frame replaces the parent's current frame stored during creation, so a later
  // merge can match the instance to its placement.
  if (cih) cih->SetCreatedOnFrame(data.frameAndClipDepth >> 16);
  return cih;
}

// Does nothing for an instance already removed, so repeated calls do no harm.
void KelDisplayList::removeObject(KelCIH* cih) {
  if (!cih || !cih->getIsDefined() || !m_state) return;
  KelCIH* parent = cih->GetDisplayListParent();
  KelNativeHash* members = parent ? parent->GetNativeHashVirtual() : nullptr;
  const QvStringC& name = cih->GetInstanceName();
  // The member goes only if it still refers to this instance; another clip that has taken over the
  // name keeps it. This comes before the unlinking, which may free the instance and its name with
  // it.
  if (members && !name.IsEmpty() && members->Lookup(&name) == cih) members->Unset(&name);
  m_state->AddToDelayReleaseList(cih, true);
}

void KelDisplayList::removeObject(int depth) {
  if (m_state) removeObject(m_state->findInst(depth, nullptr));
}

void KelDisplayList::removeClonedObject(KelCIH* cih) {
  if (cih) removeObject(cih->GetDepth());
}

// Counts the root passes of tick. It rises before any instance is visited, so everything ticked in
// one pass sees the same number.
uint32_t gnKelStageSteps = 0;

// At the root, `levels` selects by depth: 0x5 ticks depths 0 and 2. The range test comes before
// the shift, which is defined only for 0 to 31. In other lists instances in the waiting state are
// skipped. The result is true if any visited instance reported a change.
bool KelDisplayList::tick(uint32_t levels, bool isRoot) {
  if (isRoot) ++gnKelStageSteps;
  bool changed = false;
  KelCIH* at = First();
  while (at) {
    // Fetched before the tick, which may take the current instance out of the list and clear its
    // links.
    KelCIH* next = at->GetDisplayListNext();
    const int depth = at->GetDepth();
    const bool visit = isRoot ? (depth >= 0 && depth < 32 && ((levels >> depth) & 1))
                              : at->GetCIHState() != KelCIH::kWaiting;
    const KelCharacterInst* inst = at->GetCharacterInst();
    const bool ticks = at->IsSpriteInstBase() || (inst && inst->GetCharacterType() == 4);
    if (visit && ticks) changed |= at->tick();
    at = next;
  }
  return changed;
}

// Empties the list one instance at a time. Both the current item and its successor are held by
// extra references, since removing one may drop the last other reference to either. With `destroy`
// the instance is also emptied, even if something outside still holds it.
void KelDisplayList::clear(bool destroy) {
  if (!m_state) return;
  KelCIH* at = m_state->m_first;
  while (at) {
    KelCIH* next = at->GetDisplayListNext();
    if (next) next->AddRef();
    at->AddRef();
    if (at->getIsDefined()) {
      removeObject(at);
    } else {
      m_state->removeItem(at);  // a removed instance still listed: only its link goes
      at->Release();
    }
    if (destroy) {
      at->setGCRoot(0);
      at->ClearCIH(true);
    }
    at->Release();
    // Deferred values are released only while the interpreter's stack is empty, so none that a
    // running script still has on it is freed.
    if (gpValuesToRelease && gpValuesToRelease->GetNumValues() > 0 &&
        gKelActionInterpreter.stackSize() == 0) {
      gpValuesToRelease->ReleaseValues();
    }
    if (next) next->Release();
    at = next;
  }
  m_state->m_first = nullptr;
}

void KelDisplayList::AddToDisplayList(KelNativeHash* members, const KelPseudoCIH_t* q,
                                      KelCIH* parent) {
  KelCharacterAnimation* movie = KelTimelineMovie(parent);
  if (movie) {
    const KelCharacter* c = parent->GetCharacter();
    KelCharacterAnimation* animation = c ? c->movie : movie;
    // The character's init actions run before its instance exists, so a class they register is
    // there when placeObject associates the clip with its class.
    animation->ExecuteInitActions(parent, int32_t(movie->Word(q->control + kKelPlaceCharacterId)));
  }
  KelCIH* cih = placeObject(q, parent);
  if (!cih) return;
  const QvStringC& name = cih->GetInstanceName();
  // Here the new clip takes the name even if another clip held it, unlike in instantiateCharacter.
  if (members && !name.IsEmpty()) members->Set(&name, cih);
}

// An item with a character swaps the instance for a new one. An item without one is only a move:
// it updates colour and position, and leaves an instance changed by script alone.
void KelDisplayList::ReplaceDisplyListItem(KelNativeHash* members, KelCIH* r,
                                           const KelPseudoCIH_t* q, KelCIH* parent) {
  if (q->data && q->data->character) {
    removeObject(r);
    AddToDisplayList(members, q, parent);
    return;
  }
  if (r->GetASChanged() || !q->data || !r->GetCharacterInst()) return;
  KelCharacterAnimation* movie = KelTimelineMovie(parent);
  KelRenderItem* render = r->GetCharacterInst()->GetRenderItem();
  if (movie && q->data->cxform) {
    KelReadCXForm(movie, q->data->cxform, render->GetColorMatrixWritable());
  }
  if (movie && q->data->matrix) {
    KelReadMatrix(movie, q->data->matrix, render->GetPositionMatrixWritable());
  }
}

// Walks the real and the pseudo list side by side by depth, so that the real one ends up as the
// target frame shows it. Take timeline instances at 1, 4 and 6, and pseudo items placing at 2 and
// removing at 4: 1 is unmatched and goes, 2 is added before 4, 4 is removed, and 6 goes as well,
// leaving only 2. With `keepUnmatched`, 1 and 6 stay.
void KelDisplayList::mergeState(KelPseudoDisplayList* pseudo, KelNativeHash* members,
                                bool keepUnmatched) {
  if (!m_state) return;
  KelCIH* parent = pseudo->GetParentSprite();
  KelCharacterAnimation* movie = pseudo->GetMovie();
  auto isPlace = [&](const KelPseudoCIH_t* q) { return q->data != nullptr; };
  const KelPseudoCIH_t* q = pseudo->First();
  KelCIH* r = m_state->m_first;
  while (r) {
    KelCIH* nextR = r->GetDisplayListNext();
    const int depth = r->GetDepth();
    // Instances from this depth up belong to script and are not merged. Pending placements below
    // them are added first; the loop after the walk takes the rest.
    if (depth >= kKelScriptDepthBase) {
      for (; q && q->depth < depth; q = q->next) {
        if (isPlace(q)) AddToDisplayList(members, q, parent);
      }
      break;
    }
    if (q && q->depth < depth) {
      for (; q && q->depth < depth; q = q->next) {
        if (isPlace(q)) AddToDisplayList(members, q, parent);
      }
      continue;  // r again, against the pseudo item at or after its depth
    }
    if (q && q->depth == depth) {
      const KelPseudoData_t* data = q->data;
      KelRenderItem* render = r->GetCharacterInst() ? r->GetCharacterInst()->GetRenderItem() : nullptr;
      if (render && render->GetCreatedDynamic() && r->IsSpriteInstBase()) {
        // a sprite made by script stays
      } else if (!isPlace(q)) {
        removeObject(r);
      } else if (r->GetCreatedOnFrame() != (data->frameAndClipDepth >> 16) &&
                 !r->IsAnimationInst()) {
        // A different creation frame means another placement, even of the same character: an
        // instance made on frame 3 does not stand for a record of frame 7.
        ReplaceDisplyListItem(members, r, q, parent);
      } else if (data->character) {
        if ((r->GetCharacter() != data->character ||
             r->GetCreatedOnFrame() != (data->frameAndClipDepth >> 16)) &&
            !r->IsAnimationInst()) {
          ReplaceDisplyListItem(members, r, q, parent);
        } else if (!r->GetASChanged() && render) {
          // The same placement is still showing, so its look returns to what the record says. A
          // record without a colour means identity; comparing addresses first avoids asking for a
          // writable colour when the item already uses the shared identity.
          if (data->cxform && movie) {
            KelReadCXForm(movie, data->cxform, render->GetColorMatrixWritable());
          } else if (render->GetColorMatrixConst() != &gIdentityCXForm) {
            render->GetColorMatrixWritable()->KelCXFormCopy(&gIdentityCXForm);
          }
          if (data->matrix && movie) {
            KelReadMatrix(movie, data->matrix, render->GetPositionMatrixWritable());
          }
        }
      } else if (!r->GetASChanged() && render && movie) {
        // A move without a character changes only what it carries and resets nothing to identity.
        if (data->cxform) KelReadCXForm(movie, data->cxform, render->GetColorMatrixWritable());
        if (data->matrix) KelReadMatrix(movie, data->matrix, render->GetPositionMatrixWritable());
      }
      q = q->next;
      r = nextR;
      continue;
    }
    if (!keepUnmatched) removeObject(r);
    r = nextR;
  }
  // Whatever lies deeper than the last instance walked has no counterpart and is simply added.
  for (; q; q = q->next) {
    if (isPlace(q)) AddToDisplayList(members, q, parent);
  }
}

// Registers an instance for the events it handles: a sprite gets an action mask gathered from its
// event blocks and joins the input set if one of them needs input. With `runInitEvents` the
// initialize and construct events are queued too, whether or not the sprite has event blocks.
void _addToSetCaches(KelCIH* cih, bool runInitEvents) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (KelCharacterSpriteInstBase* sprite = cih->GetSpriteInstBase()) {
    if (sprite->GetClipEventSet()) {
      KelCharacterAnimation* movie = sprite->GetClipEventMovie();
      uint32_t table = 0;
      const int count = movie->Table(sprite->GetClipEventSet(), kKelEventActionBlockSize, &table);
      bool input = false;
      for (int i = 0; i < count; ++i) {
        const uint32_t events = movie->Word(table + kKelEventActionBlockSize * uint32_t(i));
        // Initialize and construct are kept out of the lasting mask: a block with 0x40202
        // contributes only 0x2, the enter-frame event. That bit is not an input event either, so
        // such a block alone does not put the clip into the input set.
        sprite->SetClipAction(events & kKelEventsNotInit);
        input |= (events & kKelEventsInput) != 0;
      }
      if (input && stage && !stage->GetInputSet()->has(cih)) stage->GetInputSet()->add(cih);
    }
    if (runInitEvents) {
      // These two bits are set only while their events are queued and are taken off again right
      // after, so they do not remain in the clip's mask.
      sprite->SetClipAction(kKelEventInitialize | kKelEventConstruct);
      cih->queueClipEvents(kKelEventInitialize);
      cih->queueClipEvents(kKelEventConstruct);
      sprite->RemoveClipAction(kKelEventInitialize | kKelEventConstruct);
    }
  }
  // With the default mouse-wheel option, text fields listen to the mouse (its wheel scrolls them).
  if (bDefaultMouseWheel && cih->IsDynamicTextInst() && stage) {
    if (!stage->GetMouseListenerSet()->has(cih)) stage->GetMouseListenerSet()->add(cih);
    if (!stage->GetInputSet()->has(cih)) stage->GetInputSet()->add(cih);
  }
}
