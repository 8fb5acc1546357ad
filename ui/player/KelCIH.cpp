#include "ui/player/KelCIH.h"

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAllocateStringParameters.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelRenderingContext.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/TAVRA_PoolManager.h"
#include "ui/player/TextFormat.h"

KelCIHNone* gpUndefinedCIH = nullptr;

KelCIHNone::KelCIHNone() : KelCIH(kKelTypeCIHNone, nullptr, nullptr) {
  SetInstanceName(QvStringC("EmptyCIH"));
  setRefCount(4095);
}

void* KelCIHNone::operator new(size_t size) noexcept {
  return gpNonGCPoolManager ? gpNonGCPoolManager->Allocate(uint32_t(size)) : nullptr;
}

void KelCIHNone::operator delete(void* p, size_t size) {
  if (gpNonGCPoolManager) gpNonGCPoolManager->Deallocate(p, uint32_t(size));
}

KelCIH::KelCIH(KelCharacter* character, KelCIH* parent) : KelCIH(kKelTypeCIH, character, parent) {}

KelCIH::KelCIH(int tag, KelCharacter* character, KelCIH* parent)
    : KelValueGC(tag, DisplayObjectForm{}), m_parent(parent) {
  setIsDefined(true);
  if (character && (character->type == kKelCharSprite || character->type == kKelCharAnimation)) {
    m_characterInst = new KelCharacterSpriteInst(character, this);
  } else {
    m_characterInst = KelCharacterInst::CreateCharacterInst(character);
  }
  MarkDirtyIfAnimates();
}

void KelCIH::MarkDirtyIfAnimates() {
  // Whatever can animate (buttons, sprites, morphs, movies, custom controls, levels) is dirty.
  const int type = m_characterInst ? m_characterInst->GetCharacterType() : kKelLevelType;
  const bool animates = type == kKelLevelType || type == 4 || type == kKelCharSprite ||
                        type == 8 || type == kKelCharAnimation || type == 16;
  SetDirtyState(animates, animates);
}

void KelCIH::SetDirtyState(bool dirty, bool propagate) {
  const int type = m_characterInst ? m_characterInst->GetCharacterType() : -1;
  if (!dirty || type == 1 || type == kKelCharDynamicText || type == 10 || IsNone()) {
    m_dirty = false;
    return;
  }
  m_dirty = true;
  if (!propagate) return;
  for (KelCIH* at = m_parent; at && !at->m_dirty; at = at->m_parent) at->m_dirty = true;
}

KelCIH::~KelCIH() {
  if (m_characterInst) m_characterInst->PreDestroy();
  delete m_characterInst;
}

KelNativeHash* KelCIH::GetNativeHashVirtual() {
  return m_characterInst ? m_characterInst->GetNativeHash() : nullptr;
}

void KelCIH::PreDestroy() {
  if (m_characterInst) m_characterInst->PreDestroy();
}

void KelCIH::DestroyGCPointers() {
  if (KelNativeHash* members = GetNativeHashVirtual()) members->DestroyGCPointers();
}

void KelCIH::RegisterReferences() {
  if (m_parent && sReferenceRegistrationCb) {
    // Marked, but never rewritten by reference replacement (kind 2): the link stays a clip.
    KelValue* parent = m_parent;
    sReferenceRegistrationCb(this, parent, "Parent", 2);
  }
  if (KelNativeHash* members = GetNativeHashVirtual()) members->RegisterReferences(this);
  if (KelCharacterSpriteInstBase* sprite = GetSpriteInstBase()) {
    if (sprite->GetDisplayList().getState()) {
      sprite->GetDisplayList().getState()->RegisterReferences(this);
    }
  }
}

KelCIH* KelCIH::GetFirstChild() const {
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  return sprite ? sprite->GetDisplayList().First() : nullptr;
}

int KelCIH::GetDepth() const {
  return m_characterInst ? m_characterInst->GetRenderItem()->GetDepth() : 0;
}

void KelCIH::SetDepth(int depth) {
  if (m_characterInst) m_characterInst->GetRenderItem()->SetDepth(int16_t(depth));
}

void KelCIH::SetCharacterInst(KelCharacterInst* inst, bool destroyOld) {
  if (inst == m_characterInst) return;
  KelCharacterInst* old = m_characterInst;
  m_characterInst = inst;
  if (old && destroyOld) {
    old->PreDestroy();
    delete old;
  }
  // A clip coming back with a new character instance ticks again (its removal cleared the bit).
  MarkDirtyIfAnimates();
  // The instance shows another render item now.
  KelTarget* target = m_characterInst && m_inserted ? GetTarget() : nullptr;
  if (KelBCRenderTreeManager* tree = target ? target->GetRenderManager() : nullptr) {
    tree->Update_ItemMoved(this, gnCurrUpdateTick);
  }
}

KelCharacter* KelCIH::GetCharacter() const {
  return m_characterInst ? m_characterInst->GetCharacter() : nullptr;
}

bool KelCIH::IsSpriteInstBase() const { return m_characterInst && m_characterInst->IsSpriteBase(); }
bool KelCIH::IsLevelInst() const {
  return m_characterInst && m_characterInst->GetCharacterType() == kKelLevelType;
}
bool KelCIH::IsAnimationInst() const { return m_characterInst && m_characterInst->IsAnimation(); }
bool KelCIH::IsDynamicTextInst() const {
  return m_characterInst && m_characterInst->GetCharacterType() == kKelCharDynamicText;
}
KelCharacterSpriteInstBase* KelCIH::GetSpriteInstBase() const {
  return IsSpriteInstBase() ? static_cast<KelCharacterSpriteInstBase*>(m_characterInst) : nullptr;
}
KelCharacterAnimationInst* KelCIH::GetAnimationInst() const {
  return IsAnimationInst() ? static_cast<KelCharacterAnimationInst*>(m_characterInst) : nullptr;
}
KelCharacterTextInst* KelCIH::GetDynamicTextInst() const {
  return IsDynamicTextInst() ? static_cast<KelCharacterTextInst*>(m_characterInst) : nullptr;
}

KelCharacterAnimationInst* KelCIH::GetRootAnimation() const {
  if (IsNone()) {
    KelCIH* level = KelLevelClip(0);
    return level ? level->GetAnimationInst() : nullptr;
  }
  for (const KelCIH* at = this; at; at = at->m_parent) {
    if (KelCharacterAnimationInst* movie = at->GetAnimationInst()) return movie;
  }
  return nullptr;
}

KelCIH* KelCIH::RootAnimationOf(KelValue* target) {
  if (!target || target->getVtblIndex() != kKelTypeCIH) return KelLevelClip(0);
  for (KelCIH* at = static_cast<KelCIH*>(target); at; at = at->m_parent) {
    if (at->IsAnimationInst()) return at;
  }
  return nullptr;
}

KelCIH* KelCIH::GetRootInstance() {
  KelCIH* at = this;
  while (at->m_parent) at = at->m_parent;
  return at;
}

bool KelCIH::tick() {
  if (!m_dirty) {
    ProcessCustomControls(this, nullptr);
    return false;
  }
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  if (!sprite) return m_dirty;
  AddRef();  // frame controls run placed actions, which may remove the instance
  sprite->SetFrameStamp(0);
  const uint32_t flags = sprite->GetSpriteFlags();
  const bool firstTick = (flags & kKelSpriteFirstTick) != 0;
  KelMovie* timeline = sprite->GetTimeline();
  const int frames = timeline ? timeline->GetFrameCount() : 0;
  const bool classFirst = gKelInitParms.flags[KelInitParmsT::kFlagClipTickOrder] != 0;
  // A clip advances once a frame step, though it may be ticked twice in the step that made it
  // (tied to its class before its parent's display list ticks it).
  const bool advancedNow = sprite->GetAdvancedStep() == int64_t(gnKelStageSteps);
  if (((flags & kKelSpritePlaying) || (firstTick && classFirst)) && !advancedNow) {
    sprite->SetAdvancedStep(gnKelStageSteps);
    // A clip made by script (and a clip without frames) stays on frame 0.
    const bool stays = m_characterInst->GetRenderItem()->GetCreatedDynamic() || frames == 0;
    const int frame = stays ? 0 : sprite->GetCurrentFrame() + 1;
    sprite->SetCurrentFrame(frame);
    if (frames == 1 && frame == 1) {
      sprite->SetCurrentFrame(0);  // a single frame stays, its actions queued once
    } else if (frame >= frames) {
      jumpToFrame(0);
    } else {
      timeline->doFrameControls(&sprite->GetDisplayList(), this, frame);
      sprite->SetFrameStamp(-frame);
      timeline->queueFrameActions(this, frame);
      sprite->SetFrameStamp(frame);
    }
  }
  // A clip's first tick queues Load but not EnterFrame; a loaded movie's queues both.
  if (HasEvent(kKelEventEnterFrame) && (!firstTick || IsAnimationInst())) {
    queueClipEvents(kKelEventEnterFrame, gNullInput, 1);
  }
  if (firstTick) {
    if (HasEvent(kKelEventLoad)) queueClipEvents(kKelEventLoad, gNullInput, 1);
    sprite = GetSpriteInstBase();
    if (sprite) sprite->SetSpriteFlags(sprite->GetSpriteFlags() & ~uint32_t(kKelSpriteFirstTick));
  }
  sprite = GetSpriteInstBase();
  const bool below = sprite && sprite->GetDisplayList().tick(0xFFFFFFFFu, false);
  if (HasEvent(kKelEventEnterFrame)) {
    m_dirty = true;
  } else if (!(IsPlaying() && frames != 1)) {
    m_dirty = below;
  }
  ProcessCustomControls(this, nullptr);
  const bool dirty = m_dirty;
  Release();
  return dirty;
}

void KelCIH::jumpToFrame(int frame) {
  if (IsNone()) return;
  if (KelCharacterSpriteInstBase* sprite = GetSpriteInstBase()) sprite->GotoFrame(this, frame);
}

bool KelCIH::IsPlaying() const {
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  return sprite && (sprite->GetSpriteFlags() & kKelSpritePlaying) != 0;
}

void KelCIH::SetIsPlaying(bool playing) {
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  if (!sprite) return;
  const uint32_t flags = sprite->GetSpriteFlags();
  sprite->SetSpriteFlags(playing ? flags | kKelSpritePlaying
                                 : flags & ~uint32_t(kKelSpritePlaying));
  if (playing) SetDirtyState(true, true);
}

void KelCIH::Remove(bool) {
  if (m_removing) return;
  m_removing = true;
  AddRef();  // the unload scripts may let go of the last other reference
  if (KelAnimationTarget* stage = KelGetAnimationTarget()) {
    stage->GetActionPool()->RemoveActionFor(this);
    stage->RemoveTimerFunctions(this);
  }
  LeaveStage();
  DropMaskRelations();
  m_scriptChanged = false;  // a clip placed again under its name follows the timeline again
  if (GetTarget() && GetTarget()->GetLinker()) GetTarget()->GetLinker()->CancelLoad(this);
  RunUnloadEvent();
  setIsDefined(false);
  if (KelCharacterSpriteInstBase* sprite = GetSpriteInstBase())
    sprite->GetDisplayList().clear(false);
  // Held beyond this call and its caller: the render tree learns the item's links changed.
  KelTarget* target = getRefCount() > 2 ? GetTarget() : nullptr;
  if (KelBCRenderTreeManager* tree = target ? target->GetRenderManager() : nullptr) {
    tree->Update_ItemNextSiblingChanged(this, gnCurrUpdateTick);
    tree->Update_ItemFirstChildChanged(this, gnCurrUpdateTick);
  }
  m_removing = false;
  Release();
}

void KelCIH::RunUnloadEvent() {
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  if (!sprite || gbKelShuttingDown || !gKelActionInterpreter.IsInitialized()) return;
  KelActionInterpreter& in = gKelActionInterpreter;
  const int base = in.stackSize();
  // Placed Unload actions run at once (the first of them only).
  if (HasClipEvent(kKelEventUnload)) queueClipEvents(kKelEventUnload, gNullInput, 0);
  // An "onUnload" member runs once, here (a queued call would find the instance removed).
  const QvStringC name("onUnload");
  KelValue* handler = findChild(&name, nullptr);
  if (!handler || !handler->isScriptFunction()) return;
  handler->AddRef();
  in.callFunction(this, handler, 0);
  if (in.stackSize() > base) in.stackPop(in.stackSize() - base);
  handler->Release();
}

void KelCIH::RunPlacedActionsNow(KelActionImage* image, uint32_t stream) {
  KelActionInterpreter& in = gKelActionInterpreter;
  if (!image || stream >= image->size || !in.IsInitialized()) return;
  const int base = in.stackSize();
  AddRef();
  in.runStream(image, image->base + stream, this, -1);
  if (in.stackSize() > base) in.stackPop(in.stackSize() - base);
  Release();
}

void KelCIH::LeaveStage() {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (!stage) return;
  stage->GetInputSet()->remove(this);
  for (int player = 0; player < KelAnimationTarget::kPlayers; ++player) {
    if (stage->GetOnPressObject(player) == this) stage->SetOnPressObject(nullptr, player);
    if (stage->GetOnRollOverObject(player) == this) stage->SetOnRollOverObject(nullptr, player);
  }
  stage->GetListenerSet()->remove(this);
  stage->GetMouseListenerSet()->remove(this);
  for (int i = 0; i < KelAnimationTarget::snNewInsts; ++i) {
    if (KelAnimationTarget::sapNewInsts[i] != this) continue;
    KelAnimationTarget::sapNewInsts[i] = nullptr;
    Release();
  }
  if (IsAnimationInst()) stage->RemoveTimerFunctions(this);
}

void KelCIH::ClearCIH(bool destroy) {
  LeaveStage();
  DropMaskRelations();
  m_dirty = false;
  if (KelCharacterSpriteInstBase* sprite = GetSpriteInstBase()) {
    sprite->GetDisplayList().clear(destroy);
  }
  if (KelNativeHash* members = GetNativeHashVirtual()) members->DestroyGCPointers();
  m_scriptChanged = false;
  m_hasClass = false;
  // Script functions defined in a loaded movie hold its zombie count.
  if (m_zombieCount <= 0 || gbKelShuttingDown || !IsAnimationInst()) return;
  if (!m_parent && GetDepth() == 0) return;  // level 0's movie never lingers
  if (m_state == kWaiting) return;           // the linker is replacing the movie: it stays
  // Functions the member table held may wait on the release list: when they go, so does their
  // hold on the movie.
  if (gpValuesToRelease && gKelActionInterpreter.stackSize() == 0) {
    gpValuesToRelease->ReleaseValues();
    if (m_zombieCount <= 0) return;
  }
  if (m_state != kReferenced && !KelAddZombie(this)) {
    m_state = kCleared;
    return;
  }
  m_state = kReferenced;
  if (KelFile* file = GetAnimationInst()->GetFile()) file->setState(KelFile::kHeldByZombies);
  KelPartialGarbageCollection();
}

void KelCIH::DecZombieCount() {
  if (--m_zombieCount == 0) KelUpdateZombieVector(false);
}

namespace {

// The event handlers by name, with their event flags.
const struct {
  uint32_t flag;
  const char* name;
} kKelClipEventHandlers[] = {
    {0x2, "onEnterFrame"},     {0x400, "onPress"},
    {0x800, "onRelease"},      {0x1000, "onReleaseOutside"},
    {0x10, "onMouseDown"},     {0x20, "onMouseUp"},
    {0x8, "onMouseMove"},      {0x80, "onKeyUp"},
    {0x40, "onKeyDown"},       {0x1, "onLoad"},
    {0x4, "onUnload"},         {0x100, "onData"},
    {0x2000, "onRollOver"},    {0x4000, "onRollOut"},
    {0x8000, "onDragOver"},    {0x10000, "onDragOut"},
    {0x80000, "onMouseWheel"},
};

}  // namespace

void KelCIH::AssociateInstToClass() {
  KelNativeHash* members = GetNativeHashVirtual();
  KelCharacter* character = GetCharacter();
  if (!IsSpriteInstBase() || !members || !character ||
      m_characterInst->GetRenderItem()->GetCreatedDynamic()) {
    return;
  }
  if (auto* prototype = new KelPrototype()) members->SetPrototype(prototype);
  if (gpGlobalMovieclipPrototype) members->Set__Proto__(gpGlobalMovieclipPrototype);
  // The first export of the character in the movie that defines it names the class.
  const KelCharacterAnimation* movie = character->movie;
  const char* exportName = nullptr;
  for (int i = 0; movie && i < movie->GetExportCount(); ++i) {
    const int64_t id = movie->GetExportId(i);  // negated once its class definition ran
    if (movie->GetCharacter(int(id < 0 ? -id : id)) == character) {
      exportName = movie->GetExportName(i);
      break;
    }
  }
  if (!exportName || !*exportName || !gpObjRegistrationHash) return;
  const QvStringC name(exportName);
  KelValue* classFunction = gpObjRegistrationHash->Lookup(&name);
  if (!classFunction || classFunction->isUndefined() || classFunction->isNone()) return;
  classFunction->AddRef();  // the constructor may register another class under the name
  KelNativeHash* classMembers = classFunction->GetNativeHashVirtual();
  KelValue* classPrototype = classMembers ? classMembers->GetPrototype() : nullptr;
  if (classPrototype && !classPrototype->isUndefined()) members->Set__Proto__(classPrototype);
  AddRef();  // the first frame or the constructor may remove the instance
  if (gKelInitParms.flags[KelInitParmsT::kFlagClipTickOrder] == 0) tick();
  gKelActionInterpreter.RunClassConstructor(this, classFunction);
  classFunction->Release();
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (getIsDefined() && FindAndSetEvents() && stage && !stage->GetInputSet()->has(this)) {
    stage->GetInputSet()->add(this);
  }
  Release();
}

bool KelCIH::FindAndSetEvents() {
  KelNativeHash* members = GetNativeHashVirtual();
  if (!members) return false;
  bool input = false;
  for (const auto& handler : kKelClipEventHandlers) {
    if (members->HasEventHandler(int(handler.flag))) continue;
    const QvStringC name(handler.name);
    KelValue* found = findChild(&name, nullptr);
    if (!found || found->isUndefined()) continue;
    members->SetEventHandler(int(handler.flag));
    input |= (handler.flag & kKelEventsInput) != 0;
  }
  return input;
}

bool KelCIH::HasClipEvent(uint32_t mask) const {
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  return sprite && (sprite->GetClipActionMask() & mask) != 0;
}

bool KelCIH::HasEvent(uint32_t mask) {
  return HasClipEvent(mask) || HasEventMember(mask);
}

bool KelCIH::HasEventMember(uint32_t mask) {
  KelNativeHash* members = GetNativeHashVirtual();
  // A prototype chain made into a loop by script ends after a bounded walk.
  for (int step = 0; members && step < KelValue::kMaxProtoChain; ++step) {
    if (members->HasEventHandler(int(mask))) return true;
    KelValue* proto = members->Get__Proto__();
    members = proto ? proto->GetNativeHashVirtual() : nullptr;
  }
  return false;
}

bool KelCIH::queueClipEvents(uint32_t events) { return queueClipEvents(events, KelInput{}, 0); }

bool KelCIH::queueClipEvents(uint32_t events, const KelInput& input, int alsoMembers) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (!stage || IsDynamicTextInst() || !HasEvent(events)) return false;
  bool queued = false;
  KelCharacterSpriteInstBase* sprite = GetSpriteInstBase();
  if (sprite && sprite->GetClipEventSet()) {
    KelCharacterAnimation* movie = sprite->GetClipEventMovie();
    KelActionImage* image = movie->GetActionImage();
    uint32_t table = 0;
    const int count = movie->Table(sprite->GetClipEventSet(), kKelEventActionBlockSize, &table);
    for (int i = 0; i < count; ++i) {
      const uint32_t block = table + kKelEventActionBlockSize * uint32_t(i);
      if (!(movie->Word(block) & events)) continue;
      const uint32_t stream = movie->Word(block + 8);
      if (events & kKelEventEnterFrame) {
        queued |= stage->AddActionFront(image, stream, this, gNullInput);
      } else if (events & kKelEventKeyPress) {
        // Only the key the entry names (the upper 15 bits of the input's code word).
        if (movie->Word(block + 4) == (input.words[0] >> 17)) {
          queued |= stage->AddActionFront(image, stream, this, input);
        }
      } else if (events & (kKelEventInitialize | kKelEventConstruct | kKelEventUnload)) {
        // These run at once, and the entries after the first are not visited.
        RunPlacedActionsNow(image, stream);
        return true;
      } else {
        queued |= stage->AddActionBack(image, stream, this, input);
      }
    }
  }
  if (!alsoMembers || !HasEventMember(events)) return queued;
  const char* handlerName = nullptr;
  for (const auto& handler : kKelClipEventHandlers) {
    if (handler.flag & events) {
      handlerName = handler.name;
      break;
    }
  }
  if (!handlerName) return queued;
  const QvStringC name(handlerName);
  // Roll-overs and roll-outs keep their order with the other input; the rest go first.
  const bool atBack = (events & (kKelEventRollOver | kKelEventRollOut)) != 0;
  KelValue* own = GetNativeHashVirtual() ? GetNativeHashVirtual()->Lookup(&name) : nullptr;
  if (own) {
    return (atBack ? stage->AddFunctionBack(this, own, 0, input)
                   : stage->AddFunctionFront(this, own, 0, input)) ||
           queued;
  }
  KelValue* found = findChild(&name, nullptr);
  if (!found || !(found->isScriptFunction() || found->isNativeFunction())) return queued;
  // A function bound to another clip runs as a duplicate bound to this one, which keeps the
  // found function's movie alive; the queue's reference keeps the duplicate until it has run.
  KelScriptFunction* copy = nullptr;
  if (found->isScriptFunction()) {
    auto* function = static_cast<KelScriptFunction*>(found);
    if (function->GetOwner() != this && (copy = function->Duplicate(this))) {
      copy->AddRef();
      copy->SetRootAnimation(function->GetRootAnimation());
    }
  }
  KelValue* handler = copy ? copy : found;
  const bool late = atBack || (events & kKelEventLoad) != 0;
  const bool added = late ? stage->AddFunctionBack(this, handler, 0, input)
                          : stage->AddFunctionFront(this, handler, 0, input);
  if (copy) copy->Release();
  return added || queued;
}

// ---- render state ----

KelRenderItem* KelCIH::GetRenderItem() const {
  return m_characterInst ? m_characterInst->GetRenderItem() : nullptr;
}

bool KelCIH::IsVisible() const {
  const KelRenderItem* item = GetRenderItem();
  return item && item->GetIsVisible();
}

bool KelCIH::IsMask() const {
  const KelRenderItem* item = GetRenderItem();
  return item && item->GetIsMask();
}

bool KelCIH::HasMask() const {
  const KelRenderItem* item = GetRenderItem();
  return item && item->GetHasMask();
}

namespace {
// Made per use: strings live in the player's pools, which end before static storage does.
QvStringC KelMaskMasterName() { return QvStringC("#!MASKMASTER!#"); }
QvStringC KelMaskSlaveName() { return QvStringC("#!MASKSLAVE!#"); }
}  // namespace

KelCIH* KelCIH::GetMask() const {
  KelNativeHash* members = m_characterInst ? m_characterInst->GetNativeHash() : nullptr;
  if (!HasMask() || !members) return nullptr;  // a masked instance has its table already
  const QvStringC master = KelMaskMasterName();
  KelValue* mask = members->Lookup(&master);
  return mask && mask->isCIH(true) ? static_cast<KelCIH*>(mask) : nullptr;
}

namespace {
// Undoes the relation between a masked instance and its mask: the mask stops being a mask, both
// members go, and the masked instance loses its has-mask flag.
void KelUndoMaskRelation(KelCIH* masked, KelCIH* mask) {
  const QvStringC master = KelMaskMasterName();
  const QvStringC slave = KelMaskSlaveName();
  if (KelRenderItem* item = mask->GetRenderItem()) item->SetIsMask(false, nullptr);
  if (KelNativeHash* members = mask->GetNativeHashVirtual()) members->Unset(&slave);
  if (KelRenderItem* item = masked->GetRenderItem()) item->SetHasMask(false, nullptr);
  if (KelNativeHash* members = masked->GetNativeHashVirtual()) members->Unset(&master);
}

// The instance a mask masks, or null.
KelCIH* KelMaskedBy(KelCIH* mask) {
  KelNativeHash* members = mask && mask->IsMask() ? mask->GetNativeHashVirtual() : nullptr;
  if (!members) return nullptr;
  const QvStringC slave = KelMaskSlaveName();
  KelValue* masked = members->Lookup(&slave);
  return masked && masked->isCIH(true) ? static_cast<KelCIH*>(masked) : nullptr;
}
}  // namespace

KelCIH* KelCIH::GetMasked() const { return KelMaskedBy(const_cast<KelCIH*>(this)); }

void KelCIH::DropMaskRelations() {
  // A masked instance's mask becomes an ordinary instance; a mask's instance is unmasked.
  if (KelCIH* mask = GetMask()) KelUndoMaskRelation(this, mask);
  if (KelCIH* masked = GetMasked()) KelUndoMaskRelation(masked, this);
}

void KelCIH::SetMask(KelCIH* mask) {
  KelRenderItem* item = GetRenderItem();
  KelRenderItem* maskItem = mask ? mask->GetRenderItem() : nullptr;
  KelNativeHash* members = item ? GetNativeHashVirtual() : nullptr;
  KelNativeHash* maskMembers = maskItem ? mask->GetNativeHashVirtual() : nullptr;
  if (!item || !maskItem || !members || !maskMembers) return;
  // An earlier mask of this instance stops masking it.
  if (KelCIH* old = GetMask()) KelUndoMaskRelation(this, old);
  // The new mask stops masking whatever it masked.
  if (KelCIH* other = KelMaskedBy(mask)) KelUndoMaskRelation(other, mask);
  KelMatrix matrix = gIdentityMatrix;
  for (KelCIH* at = m_parent; at; at = at->m_parent) {
    if (const KelRenderItem* ancestor = at->GetRenderItem()) {
      KelRenderingContext::multMatrix(&matrix, ancestor->GetPositionMatrixConst(), &matrix);
    }
  }
  maskItem->SetIsMask(true, &matrix);
  const QvStringC master = KelMaskMasterName();
  const QvStringC slave = KelMaskSlaveName();
  members->Set(&master, mask);
  maskMembers->Set(&slave, this);
  item->SetHasMask(true, maskItem);
}

namespace {
// A text field's auto-size (0 left, 1 right, 2 center, 3 none): the signed 4 bits 0x3C of its
// frame word.
int KelFieldAutoSize(const KelRenderItemDynamicText* field) {
  const int bits = int((field->m_borderWord >> 2) & 0xFu);
  return bits >= 8 ? bits - 16 : bits;
}
}  // namespace

void KelCIH::SetIsInserted() {
  m_inserted = true;
  KelTarget* target = m_characterInst ? GetTarget() : nullptr;
  if (KelBCRenderTreeManager* tree = target ? target->GetRenderManager() : nullptr) {
    tree->Update_ItemInserted(this, gnCurrUpdateTick);
  }
}

const char* KelCIH::GetFieldFontName() const {
  KelCharacterTextInst* text = GetDynamicTextInst();
  const KelRenderItemDynamicText* field = text ? text->GetTextItem() : nullptr;
  const KelCharacter* character = GetCharacter();
  const KelCharacterAnimation* movie = character ? character->movie : nullptr;
  if (!field || !movie || field->m_fontId < 0 || field->m_fontId >= movie->GetCharacterCount()) {
    return "";
  }
  const KelCharacter* font = movie->GetCharacter(field->m_fontId);
  if (!font || font->type != kKelCharFont || !font->movie) return "";
  return font->movie->Text(font->Word(8));
}

// Brings a text field's host text object up to date: the binding is refreshed, the old object
// released, and a layout request with the field's bounds, flags, colours, size and text handed to
// the host, whose object and bounds the field takes.
void KelCIH::EnsureStringAllocated(KelCIH* parent) {
  KelCharacterTextInst* text = GetDynamicTextInst();
  KelRenderItemDynamicText* field = text ? text->GetTextItem() : nullptr;
  if (!field) return;
  text->UpdateText(parent);
  if (field->m_stateFlags & KelRenderItemDynamicText::kStringUpToDate) return;
  field->SetZID(nullptr);
  const int autoSize = KelFieldAutoSize(field);
  if (field->m_text.IsEmpty()) {
    // An auto-sized field shrinks to a 4-unit box from its top-left corner.
    field->SetZID(gKelEmptyAssetString);
    if (autoSize != 3) {
      if (!((field->m_borderWord >> 1) & 1u)) field->m_bounds[2] = field->m_bounds[0] + 4.0f;
      field->m_bounds[3] = field->m_bounds[1] + 4.0f;
    }
    text->SetTextWidth(0.0f);
    text->SetTextHeight(0.0f);
    text->SetMaxScroll(1);
    field->m_stateFlags |= KelRenderItemDynamicText::kStringUpToDate;
    return;
  }
  KelAllocateStringParameters params;
  const TextFormat* format = field->GetTextFormat();
  const char* fontName = GetFieldFontName();
  if (format && !format->m_font.IsEmpty()) {
    params.fontName = format->m_font.c_str();
  } else if (*fontName) {
    params.fontName = fontName;
  }
  params.left = field->m_bounds[0];
  params.top = field->m_bounds[1];
  params.right = field->m_bounds[2];
  params.bottom = field->m_bounds[3];
  params.alignment = field->GetAlignment();
  params.autoSize = autoSize;
  params.multiline = int32_t(field->m_borderWord & 1u);
  params.wordWrap = int32_t((field->m_borderWord >> 1) & 1u);
  params.textColour = format && format->m_colour != 0xFFFFFFFFu ? format->m_colour | 0xFF000000u
                                                                : field->m_textColour;
  params.backgroundColour = (field->m_backgroundWord >> 8) | 0xFF000000u;
  params.borderColour = (field->m_borderWord >> 8) | 0xFF000000u;
  params.drawsBackground = int32_t((field->m_backgroundWord >> 7) & 1u);
  params.drawsBorder = int32_t((field->m_borderWord >> 7) & 1u);
  params.fontSize = field->m_fontSize;
  params.scroll = field->m_scroll;
  params.text = field->m_text.c_str();
  params.stateFlags = field->m_stateFlags;
  if (format) {
    params.style = format->m_style == TextFormat::kNoStyle ? 0 : int32_t(format->m_style);
    params.indent = format->m_indent;
    params.leftMargin = format->m_leftMargin;
    params.rightMargin = format->m_rightMargin;
  }
  void* object = gKelFuncs.allocateString ? gKelFuncs.allocateString(&params) : nullptr;
  field->SetZID(object);
  if (autoSize != 3) {
    // An auto-sized field keeps its anchor: a centred one moves by half the change of width, a
    // right-aligned one by all of it.
    const float oldWidth = field->m_bounds[2] - field->m_bounds[0];
    const float newWidth = params.right - params.left;
    if (autoSize == 2 || autoSize == 1) {
      const float shift = autoSize == 2 ? -(newWidth - oldWidth) / 2.0f : oldWidth - newWidth;
      SetProceduralProperty(kPropertyX, GetProceduralProperty(kPropertyX) + shift, true);
    }
  }
  const float returned[4] = {params.left, params.top, params.right, params.bottom};
  for (int i = 0; i < 4; ++i) field->m_bounds[i] = returned[i];
  text->SetMaxScroll(uint32_t(params.maxScroll));
  text->SetTextWidth(params.textWidth);
  text->SetTextHeight(params.textHeight);
  text->SetLength(params.length);
  // Scrolling is 1-based: a host that measured no lines leaves the field on its first.
  const int32_t maxScroll = params.maxScroll > 1 ? params.maxScroll : 1;
  if (uint32_t(field->m_scroll) > uint32_t(maxScroll)) field->m_scroll = maxScroll;
  field->m_stateFlags |= KelRenderItemDynamicText::kStringUpToDate;
}
