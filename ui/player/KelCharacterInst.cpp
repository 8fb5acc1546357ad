/*
 * Builds and runs the instances behind placed characters, each pairing a character with the render
 * item that draws it and, for sprites, a table of script members. Sprite instances move their
 * display list along a timeline, stepping one frame directly or merging a replayed list for longer
 * jumps. Text instances keep the field's text in step with a script variable found on the nearest
 * enclosing sprite.
 */
#include "ui/player/KelCharacterInst.h"

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelString.h"
#include "ui/player/StringPool.h"

// Callers must expect null for kinds not listed here.
KelCharacterInst* KelCharacterInst::CreateCharacterInst(KelCharacter* character) {
  if (!character) return new KelCharacterInst(nullptr);  // a level
  switch (character->type) {
    case kKelCharShape:
    case kKelCharStaticText:
      return new KelCharacterInst(character);
    case kKelCharDynamicText:
      return new KelCharacterTextInst(character);
    case kKelCharMorph:
      return new KelCharacterMorphInst(character);
    default:
      return nullptr;  // sprites need their owner: KelCIH makes them
  }
}

KelCharacterInst::KelCharacterInst(KelCharacter* character)
    : m_character(character),
      m_type(character ? (character->type & 0x3F) : kKelLevelType),
      m_item(KelRenderItem::Manager_CreateItem(character, gnCurrUpdateTick)) {
  // Instances exist only for the kinds that have items; anything else draws as an empty level.
  if (!m_item) {
    // The other methods use m_item without a check, so a missing item is replaced at once.
    m_item = new KelRenderItemLevel(gnCurrUpdateTick);
    m_item->SetCharacter(character);
  }
}

KelCharacterInst::~KelCharacterInst() {
  KelRenderItem::ReleaseReference(m_item);
  if (m_members) {
    m_members->DestroyGCPointers();
    delete m_members;
  }
}

// Character, masked type and item change together; the existing item is kept, not rebuilt for the
// new kind.
void KelCharacterInst::SetCharacter(KelCharacter* character) {
  m_character = character;
  m_type = character ? (character->type & 0x3F) : kKelLevelType;
  m_item->SetCharacter(character);
}

void KelCharacterInst::CopyRenderDataFrom(const KelCharacterInst* other) {
  const KelRenderItem* source = other->m_item;
  m_item->CopyRenderDataFrom(source);
  m_item->SetDepth(source->GetDepth());
  m_item->SetRatio(source->GetRatio());
  m_item->SetCreatedDynamic(source->GetCreatedDynamic());
}

// Takes over the other instance's member table as well as its render data. If the other has none,
// this one keeps its own.
void KelCharacterInst::MoveRenderDataFrom(KelCharacterInst* other) {
  CopyRenderDataFrom(other);
  if (other->m_members) {
    if (m_members) {
      m_members->DestroyGCPointers();
      delete m_members;
    }
    m_members = other->m_members;
    // The table now has one owner; otherwise both destructors would delete it.
    other->m_members = nullptr;
  }
}

KelCharacterSpriteInstBase::KelCharacterSpriteInstBase(KelCharacter* character, KelCIH* owner)
    : KelCharacterInst(character), m_displayList(owner) {
  m_members = new KelNativeHash(8);
  // Sprites inherit from the movie-clip class.
  const QvStringC* movieclip = StringPool::GetString(48);
  KelValue* clipClass =
      gpGlobalGlobalObject && movieclip ? gpGlobalGlobalObject->Lookup(movieclip) : nullptr;
  KelNativeHash* classMembers = clipClass ? clipClass->GetNativeHashVirtual() : nullptr;
  // Without the global object or the class, the table simply gets no prototype here.
  if (m_members && classMembers && classMembers->GetPrototype()) {
    m_members->Set__Proto__(classMembers->GetPrototype());
  }
}

KelCharacterSpriteInstBase::~KelCharacterSpriteInstBase() = default;

KelMovie* KelCharacterSpriteInstBase::GetTimeline() const {
  return m_character ? m_character->timeline : nullptr;
}

void KelCharacterSpriteInstBase::GotoFrame(KelCIH* owner, int frame) {
  KelMovie* timeline = GetTimeline();
  // A frame outside the timeline, or the one already showing, changes nothing and queues no
  // actions.
  if (!timeline || frame < 0 || frame >= timeline->GetFrameCount() || frame == m_currentFrame) {
    return;
  }
  if (frame == m_currentFrame + 1) {
    m_currentFrame = frame;
    timeline->doFrameControls(&m_displayList, owner, frame);
  } else {
    // Any other jump replays the frames' placements into a pseudo list and merges it: from frame
    // 0 backwards (and before the first tick), from the current frame forwards.
    const bool forward = m_currentFrame >= 0 && frame > m_currentFrame;
    // Going from frame 4 to 7 replays 4 to 7; going from 7 to 4 replays 0 to 4. A pending first
    // tick also forces a start at 0, but the merge is still told the jump is forward.
    const bool fromStart = !forward || (GetSpriteFlags() & kKelSpriteFirstTick);
    KelPseudoDisplayList pseudo(owner, timeline->GetOwner());
    for (int f = fromStart ? 0 : m_currentFrame; f <= frame; ++f) {
      timeline->DoTemporaryFrameControls(&pseudo, f);
      m_currentFrame = f;
    }
    m_currentFrame = frame;
    m_displayList.mergeState(&pseudo, m_members, forward);
  }
  m_frameStamp = frame;
  // Queued once the display list has reached the target, and for that frame only.
  timeline->queueFrameActions(owner, frame);
}

KelCharacterAnimationInst::KelCharacterAnimationInst(KelCharacter* mainCharacter,
                                                     const KelSharedPtr<KelFile>& file,
                                                     KelCIH* owner)
    : KelCharacterSpriteInstBase(mainCharacter, owner), m_file(file) {}

KelCharacterAnimationInst::~KelCharacterAnimationInst() {
  if (m_character && m_character->movie) m_character->movie->ResetInitIndicators();
  // The list is cleared while the character and file are still held; the file reference goes last.
  GetDisplayList().clear(false);
  m_character = nullptr;
  m_file.Reset();
}

int KelCharacterAnimationInst::GetSwfVersion() const {
  const KelFile* file = m_file.Get();
  return file && file->GetMainCharacter() ? file->GetMainCharacter()->GetSwfVersion() : 6;
}

namespace {
// The scope of a text field's variable: the first sprite-based instance up from the owner.
KelCIH* KelTextScope(KelCIH* owner) {
  KelCIH* scope = owner;
  // Stops at the topmost object even if it is no sprite, so the result is null only for a null
  // owner.
  while (scope && !scope->IsSpriteInstBase() && scope->GetDisplayListParent()) {
    scope = scope->GetDisplayListParent();
  }
  return scope;
}
}  // namespace

// Fills the field from its variable. A name starting with '$' is shown literally, and a defined
// variable supplies its value. Otherwise the character's initial text is shown and also stored in
// the variable, so scripts read what the field displays.
void KelCharacterTextInst::SetText(KelCIH* owner) {
  KelRenderItemDynamicText* field = GetTextItem();
  QvStringC& fieldText = field->m_text;
  const QvStringC& variable = field->m_variable;
  if (variable.IsEmpty()) return;
  if (variable.c_str()[0] == '$') {
    fieldText = variable;
    return;
  }
  KelCIH* scope = KelTextScope(owner);
  KelValue* value = scope ? gKelActionInterpreter.getVariable(scope, scope, &variable) : nullptr;
  if (value && !value->isUndefined()) {
    value->toString(fieldText);
    return;
  }
  const char* initial = m_character ? m_character->movie->Text(m_character->Word(52)) : "";
  fieldText = initial;
  if (scope) {
    gKelActionInterpreter.setVariable(scope, scope, &variable, KelString::Create(initial), true);
  }
}

// Refreshes the text from the variable and returns true only when it changed. Unlike SetText, it
// falls back to the initial text without writing it to the variable.
bool KelCharacterTextInst::UpdateText(KelCIH* owner) {
  KelRenderItemDynamicText* field = GetTextItem();
  QvStringC& fieldText = field->m_text;
  const QvStringC& variable = field->m_variable;
  if (variable.IsEmpty() || variable.c_str()[0] == '$') return false;
  KelCIH* scope = KelTextScope(owner);
  KelValue* value = scope ? gKelActionInterpreter.getVariable(scope, scope, &variable) : nullptr;
  // Built apart from the field so that the old text survives for the comparison below.
  QvStringC candidate;
  if (value && !value->isUndefined()) {
    value->toString(candidate);
  } else {
    candidate = m_character ? m_character->movie->Text(m_character->Word(52)) : "";
  }
  if (candidate == fieldText) return false;
  fieldText = candidate;
  // Clears bit 0 and sets bit 1, leaving the rest: 0x5 becomes 0x6. Unchanged text returns earlier
  // and leaves the flags alone.
  field->m_stateFlags = (field->m_stateFlags & ~1u) | 2u;
  return true;
}
