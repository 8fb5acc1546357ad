/*
 * Runs byte-code action streams against a value stack, a register file and a chain of variable
 * scopes, and holds the script function objects that carry the bodies. runStream is the loop: it
 * dispatches opcodes through a handler table, and callFunction re-enters it for a script body
 * after binding the arguments and swapping in the callee's constant pool, scope and register
 * window. Names are resolved by getVariable and setVariable, which split paths with getContext and
 * then try the running function's scopes, the given objects and the movie the function came from.
 * A thrown value or a fault is kept as interpreter state, so nested streams unwind one by one
 * until the outermost runStream clears it. initialize must have succeeded before anything can run;
 * without a value stack runStream returns at once.
 */
#include "ui/player/KelActionInterpreter.h"

#include <cstdio>
#include <cstring>

#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/StringPool.h"
#include "ui/player/TAVRA_PoolManager.h"

KelActionInterpreter gKelActionInterpreter;

namespace {

// Returns null for a count of zero or less and when there is no pool manager, so initialize needs
// just one null test per stack.
KelValue** KelAllocateSlots(int count) {
  if (count <= 0 || !gpNonGCPoolManager) return nullptr;
  return static_cast<KelValue**>(gpNonGCPoolManager->Allocate(uint32_t(count) * sizeof(KelValue*)));
}

// The count must be the one used for the allocation, because the pool is given the byte size back.
// That is why shutdown zeroes the capacities after freeing and not before.
void KelFreeSlots(KelValue** slots, int count) {
  if (slots && gpNonGCPoolManager) {
    gpNonGCPoolManager->Deallocate(slots, uint32_t(count) * sizeof(KelValue*));
  }
}

// A missing parameter block and a word that is zero or negative both select the fallback.
int KelParamOr(const KelInitParmsT* params, int word, int fallback) {
  return params && params->words[word] > 0 ? params->words[word] : fallback;
}

}  // namespace

// ---- frame stacks and script functions ----

KelFrameStack::KelFrameStack(KelFrameStack* parent)
    : KelObject(kKelTypeFrameStack), m_parent(parent) {
  // The counted reference keeps the enclosing scope alive as long as this one; DestroyGCPointers
  // gives it back.
  if (m_parent) m_parent->AddRef();
}

void KelFrameStack::RegisterReferences() {
  KelObject::RegisterReferences();
  // The callback may replace the pointer it is handed, so it gets a local of the base type and the
  // result is cast back into the member.
  if (m_parent && sReferenceRegistrationCb) {
    KelValue* slot = m_parent;
    sReferenceRegistrationCb(this, slot, "ParentScope", 0);
    m_parent = static_cast<KelFrameStack*>(slot);
  }
}

void KelFrameStack::DestroyGCPointers() {
  // The member is cleared before the release, so code that runs during the release no longer finds
  // the parent here.
  if (KelFrameStack* parent = m_parent) {
    m_parent = nullptr;
    parent->Release();
  }
  KelObject::DestroyGCPointers();
}

// Reads the function's header in place from the byte-code. Both forms have the name offset at 0
// and the parameter count at 4. The first form then has the parameter array offset at 8 and the
// body length at 12; the second has flags at 10, the array offset at 12 and the length at 16. The
// body follows the record directly.
KelScriptFunction::KelScriptFunction(bool secondForm, KelActionImage* image, const uint8_t* record,
                                     KelConstantPool pool, KelValue* owner, KelFrameStack* scope)
    : KelObject(secondForm ? kKelTypeScriptFunction2 : kKelTypeScriptFunction1),
      m_image(image),
      m_record(record),
      m_body(record + (secondForm ? kKelFunction2RecordSize : kKelFunctionRecordSize)),
      m_length(KelReadU32(record + (secondForm ? 16 : 12))),
      m_name(nullptr),
      m_pool(pool),
      m_owner(owner),
      m_scope(scope),
      m_rootAnimation(KelCIH::RootAnimationOf(owner)) {
  HoldOwnerAndScope();
  // Its instances' prototype, which inherits from the object prototype.
  if (auto* prototype = new KelPrototype()) {
    m_hash->SetPrototype(prototype);
    if (gpObjectPrototype) prototype->GetNativeHash()->Set__Proto__(gpObjectPrototype);
  }
}

// A block has no record, so it reports no parameters and no flags, and its name comes from the
// given pointer. It also gets no prototype object of its own here.
KelScriptFunction::KelScriptFunction(KelActionImage* image, const uint8_t* body, uint32_t length,
                                     KelConstantPool pool, const char* name, KelValue* owner,
                                     KelFrameStack* scope)
    : KelObject(kKelTypeScriptFunctionBlock),
      m_image(image),
      m_record(nullptr),
      m_body(body),
      m_length(length),
      m_name(name),
      m_pool(pool),
      m_owner(owner),
      m_scope(scope),
      m_rootAnimation(KelCIH::RootAnimationOf(owner)) {
  HoldOwnerAndScope();
}

// Makes a second function over the same byte-code and the same scope but with another owner. The
// root movie is worked out afresh from the new owner, not copied, so the copy keeps its own movie
// alive.
KelScriptFunction::KelScriptFunction(const KelScriptFunction& source, KelValue* owner)
    : KelObject(source.getVtblIndex()),
      m_image(source.m_image),
      m_record(source.m_record),
      m_body(source.m_body),
      m_length(source.m_length),
      m_name(source.m_name),
      m_pool(source.m_pool),
      m_owner(owner),
      m_scope(source.m_scope),
      m_rootAnimation(KelCIH::RootAnimationOf(owner)) {
  HoldOwnerAndScope();
  // The same prototype object (and the same link of the function's own table) as the source.
  const KelNativeHash* members = source.m_hash;
  if (m_hash && members && members->GetPrototype()) m_hash->SetPrototype(members->GetPrototype());
  if (m_hash && members && members->Get__Proto__()) m_hash->Set__Proto__(members->Get__Proto__());
}

void KelScriptFunction::HoldOwnerAndScope() {
  // These references, and the zombie count below, are what DestroyGCPointers undoes. A constructor
  // must call this exactly once, after the three members are set.
  if (m_owner) m_owner->AddRef();
  if (m_scope) m_scope->AddRef();
  // The movie stays (as a zombie once unloaded) while a function defined in it lives.
  if (m_rootAnimation) {
    m_rootAnimation->AddRef();
    m_rootAnimation->IncZombieCount();
  }
}

void KelScriptFunction::SetRootAnimation(KelCIH* root) {
  if (root == m_rootAnimation) return;
  // The new movie is held before the old one is let go, and the member already points to the new
  // one when the old is released.
  if (root) {
    root->AddRef();
    root->IncZombieCount();
  }
  KelCIH* previous = m_rootAnimation;
  m_rootAnimation = root;
  if (previous) {
    // The zombie count goes down while the reference still guarantees that the clip exists; after
    // Release it may be gone.
    previous->DecZombieCount();
    previous->Release();
  }
}

KelScriptFunction* KelScriptFunction::Duplicate(KelValue* target) const {
  // Callers must expect null here: blocks are not duplicated.
  if (getVtblIndex() == kKelTypeScriptFunctionBlock) return nullptr;
  return new KelScriptFunction(*this, target);
}

const char* KelScriptFunction::GetName() const {
  if (!m_record) return m_name ? m_name : "";
  const uint32_t name = KelReadU32(m_record);
  const uint32_t size = m_image->size;
  // The name is an offset from the image base, and 0 means unnamed. The search for a terminating
  // zero stays inside the image: with a size of 100 and an offset of 96, just the last 4 bytes are
  // searched. Without a terminator the name counts as empty.
  if (name == 0 || name >= size || !std::memchr(m_image->base + name, 0, size - name)) return "";
  return reinterpret_cast<const char*>(m_image->base + name);
}

void KelScriptFunction::RegisterReferences() {
  KelObject::RegisterReferences();
  if (!sReferenceRegistrationCb) return;
  if (m_scope) {
    KelValue* slot = m_scope;
    sReferenceRegistrationCb(this, slot, "ParentScope", 0);
    m_scope = static_cast<KelFrameStack*>(slot);
  }
  // m_owner already has the callback's pointer type, so it can be passed directly and replaced in
  // place, unlike the scope and the movie.
  if (m_owner) sReferenceRegistrationCb(this, m_owner, "CIH", 0);
  if (m_rootAnimation) {
    // Reference replacement gives this slot a clip or null.
    KelValue* slot = m_rootAnimation;
    sReferenceRegistrationCb(this, slot, "ParentAnim", 0);
    m_rootAnimation = static_cast<KelCIH*>(slot);
  }
}

void KelScriptFunction::DestroyGCPointers() {
  // Same pattern for all three references: clear the member, then release. The base class part
  // goes last, after this object has let go of its own links.
  if (KelValue* scope = m_scope) {
    m_scope = nullptr;
    scope->Release();
  }
  if (KelValue* owner = m_owner) {
    m_owner = nullptr;
    owner->Release();
  }
  if (KelCIH* root = m_rootAnimation) {
    m_rootAnimation = nullptr;
    root->DecZombieCount();
    root->Release();
  }
  KelObject::DestroyGCPointers();
}

// The count is read straight from the record and is not checked against the size of the parameter
// array, so users must bound their loops and let the accessors below reject an index that is out
// of range.
uint32_t KelScriptFunction::GetParameterCount() const {
  return m_record ? KelReadU32(m_record + 4) : 0;
}
uint16_t KelScriptFunction::GetFlags() const {
  return IsSecondForm() ? KelReadU16(m_record + 10) : 0;
}

// Returns the register that takes parameter i, or 0 when the parameter is to be stored by name.
// First-form functions and indexes outside the image also give 0.
uint32_t KelScriptFunction::GetParameterRegister(uint32_t i) const {
  if (!IsSecondForm()) return 0;
  const uint32_t array = KelReadU32(m_record + 12);
  const uint32_t size = m_image->size;
  // Counts the whole 8-byte entries that fit behind the array offset. With a size of 100 and an
  // array at 80, 20 / 8 gives 2, so indexes 0 and 1 pass and 2 is refused.
  if (array == 0 || array > size || (size - array) / 8 <= i) return 0;
  return KelReadU32(m_image->base + array + 8 * i);
}

const char* KelScriptFunction::GetParameter(uint32_t i, uint32_t* reg) const {
  *reg = 0;
  if (!m_record) return nullptr;
  // First-form entries are a 4-byte name offset; second-form entries are a 4-byte register
  // followed by a 4-byte name offset. Reading the name at stride - 4 therefore finds the last word
  // in both.
  const uint32_t stride = IsSecondForm() ? 8 : 4;
  const uint32_t array = KelReadU32(m_record + (IsSecondForm() ? 12 : 8));
  const uint32_t size = m_image->size;
  if (array == 0 || array > size || (size - array) / stride <= i) return nullptr;
  const uint8_t* entry = m_image->base + array + stride * i;
  // The register is filled in before the name is checked, so a caller may receive a register
  // together with a null name.
  if (IsSecondForm()) *reg = KelReadU32(entry);
  const uint32_t name = KelReadU32(entry + stride - 4);
  if (name == 0 || name >= size || !std::memchr(m_image->base + name, 0, size - name)) {
    return nullptr;
  }
  return reinterpret_cast<const char*>(m_image->base + name);
}

// ---- set-up ----

KelValue* KelActionInterpreter::Undefined() { return gpUndefinedValue; }

void KelActionInterpreter::initialize(const KelInitParmsT* params) {
  // Starting from shutdown lets this be called again with other sizes, without leaking the earlier
  // stacks or the references in them.
  shutdown();
  // The kBasePointerStack word sizes the value stack, while kValueStacks sizes the three smaller
  // stacks for this objects, class instances and constructions.
  m_capacity = KelParamOr(params, KelInitParmsT::kBasePointerStack, kDefaultValueStack);
  m_thisCapacity = KelParamOr(params, KelInitParmsT::kValueStacks, kDefaultPointerStack);
  m_registerCount = KelParamOr(params, KelInitParmsT::kRegisters, kDefaultRegisters);
  m_stack = KelAllocateSlots(m_capacity);
  m_thisStack = KelAllocateSlots(m_thisCapacity);
  m_instanceStack = KelAllocateSlots(m_thisCapacity);
  m_constructStack = KelAllocateSlots(m_thisCapacity);
  m_registers = KelAllocateSlots(m_registerCount);
  if (!m_stack || !m_thisStack || !m_instanceStack || !m_constructStack || !m_registers) {
    // If one allocation fails, all are freed, so m_stack alone tells later calls whether the
    // interpreter is usable.
    shutdown();
    return;
  }
  // An unused register holds gpUndefinedValue without a counted reference. shutdown and
  // RegisterReferences compare with that pointer and skip it.
  for (int i = 0; i < m_registerCount; ++i) m_registers[i] = gpUndefinedValue;
  m_count = m_frameBase = m_thisCount = m_registerBase = m_registerFrameCount = m_depth = 0;
  m_pool = {};
  m_currentFunction = nullptr;
  m_currentScope = nullptr;
  m_fault = false;
  UpdateStop();
}

void KelActionInterpreter::shutdown() {
  if (m_stack) {
    m_frameBase = 0;
    while (m_count > 0) m_stack[--m_count]->Release();
  }
  while (m_thisCount > 0) PopThis();
  while (m_instanceCount > 0) PopClassInstance();
  while (m_constructCount > 0) PopConstruction();
  if (m_registers) {
    for (int i = 0; i < m_registerCount; ++i) {
      if (m_registers[i] != gpUndefinedValue && m_registers[i]) m_registers[i]->Release();
    }
  }
  clearThrownValue();
  // Name entries own a string value and need a release. Member entries hold plain pointers taken
  // without a reference, so overwriting them is enough.
  for (NameCacheEntry& entry : m_names) ClearNameEntry(entry);
  for (MemberCacheEntry& entry : m_members) entry = MemberCacheEntry{};
  KelFreeSlots(m_stack, m_capacity);
  KelFreeSlots(m_thisStack, m_thisCapacity);
  KelFreeSlots(m_instanceStack, m_thisCapacity);
  KelFreeSlots(m_constructStack, m_thisCapacity);
  m_instanceStack = m_constructStack = nullptr;
  KelFreeSlots(m_registers, m_registerCount);
  m_stack = m_thisStack = m_registers = nullptr;
  m_capacity = m_thisCapacity = m_registerCount = 0;
  m_count = m_frameBase = m_thisCount = m_registerBase = m_registerFrameCount = 0;
  m_pool = {};
  m_currentFunction = nullptr;
  m_currentScope = nullptr;
  m_fault = false;
  UpdateStop();
}

// Reports the interpreter's own references as roots, which is why the holder argument is null.
// Each slot may be rewritten by the callback, so the typed members go through a local and are cast
// back.
void KelActionInterpreter::RegisterReferences() {
  KelReferenceRegistrationCb cb = KelValue::sReferenceRegistrationCb;
  if (!cb) return;
  for (int i = 0; i < m_count; ++i) cb(nullptr, m_stack[i], "ValueStack", 0);
  for (int i = 0; i < m_thisCount; ++i) cb(nullptr, m_thisStack[i], "ThisStack", 0);
  for (int i = 0; i < m_instanceCount; ++i) cb(nullptr, m_instanceStack[i], "ClassInstance", 0);
  for (int i = 0; i < m_constructCount; ++i) cb(nullptr, m_constructStack[i], "Construction", 0);
  for (int i = 0; i < m_registerCount; ++i) {
    if (m_registers[i] != gpUndefinedValue) cb(nullptr, m_registers[i], "Register", 0);
  }
  if (m_thrown) cb(nullptr, m_thrown, "Thrown", 0);
  if (m_currentScope) {
    KelValue* scope = m_currentScope;
    cb(nullptr, scope, "Scope", 0);
    m_currentScope = static_cast<KelFrameStack*>(scope);
  }
  if (m_currentFunction) {
    KelValue* function = m_currentFunction;
    cb(nullptr, function, "Function", 0);
    m_currentFunction = static_cast<KelScriptFunction*>(function);
  }
}

// ---- stacks ----

bool KelActionInterpreter::StackFull() {
  // Goes through Fault, so the running streams stop at their next check, and the false result says
  // that there was no room.
  Fault("value stack overflow");
  return false;
}

bool KelActionInterpreter::NestedTooDeeply() {
  Fault("calls nested too deeply");
  return false;
}

void KelActionInterpreter::stackPushIndirect(KelValue* value) { stackPush(ItemValue(value)); }

// Shared by the stacks that have m_thisCapacity slots. On failure nothing has been pushed, so the
// caller must not pop; on success the slot holds a reference until PopSlot drops it.
bool KelActionInterpreter::PushSlot(KelValue** stack, int& count, KelValue* value) {
  if (!stack || count >= m_thisCapacity) {
    Fault("calls nested too deeply");
    return false;
  }
  // Replacing null here means PopSlot can drop a slot without testing it.
  if (!value) value = gpUndefinedValue;
  value->Hold();
  stack[count++] = value;
  return true;
}

void KelActionInterpreter::PopSlot(KelValue** stack, int& count) {
  if (count > 0) stack[--count]->Drop();
}

// ---- exceptions and faults ----

void KelActionInterpreter::throwValue(KelValue* value) {
  if (!value) value = gpUndefinedValue;
  // Held before the earlier value is cleared: when the same value is thrown again, clearing first
  // could drop its last reference.
  value->Hold();
  clearThrownValue();
  m_thrown = value;
  UpdateStop();
}

void KelActionInterpreter::clearThrownValue() {
  if (KelValue* thrown = m_thrown) {
    // Interpreter state is made consistent before the drop, because dropping the last reference
    // may destroy the object.
    m_thrown = nullptr;
    UpdateStop();
    thrown->Drop();
  }
}

void KelActionInterpreter::Fault(const char* message) {
  // One fault prints one message: further faults during the unwinding are silent until the
  // outermost runStream resets the flag.
  if (!m_fault && gKelFuncs.trace) gKelFuncs.trace("KelError: %s\n", message);
  m_fault = true;
  UpdateStop();
}

// ---- registers ----

KelFrameStack* KelActionInterpreter::LocalScope() {
  // Outside a function there is no local scope, and callers must accept null.
  if (!m_currentFunction) return nullptr;
  // The scope is made at the first local, so a call that works in registers alone creates none.
  // Its parent is the scope the function was defined in, not the caller's, which is what gives
  // nested functions access to the enclosing variables. callFunction releases it when the call
  // ends.
  if (!m_currentScope) {
    m_currentScope = new KelFrameStack(m_currentFunction->GetScope());
    if (m_currentScope) m_currentScope->AddRef();
  }
  return m_currentScope;
}

namespace {
bool KelIsPathName(const QvStringC* name);
}  // namespace

KelActionInterpreter::NameCacheEntry& KelActionInterpreter::RefreshNameEntry(NameCacheEntry& entry,
                                                                             const char* text) {
  // After a change to any image the text is compared as well: an image may be freed and another
  // loaded at the same place.
  entry.generation = gKelActionImageGeneration;
  // When place and text are both unchanged, the entry keeps its name record and the string value
  // made from it; the new generation stamp alone is enough.
  if (entry.text != text || std::strcmp(entry.name.GetBuffer(), text) != 0) {
    ClearNameEntry(entry);
    // The interned text's record when there is one: keys stored from the byte-code's constants
    // then match by record, without comparing texts.
    if (KelString* interned = StringPool::FindInPool(text)) {
      entry.name = interned->GetInternalString();
    } else if (const NameCacheEntry* same = SameNameEntry(text)) {
      // Another place in the byte-code with the same text: one record for both, so that a member
      // stored through one is found through the other by record.
      entry.name = same->name;
    } else {
      entry.name = text;
    }
    entry.name.UpdateHashValue();
    entry.text = text;
    // Stored with the entry so that the scan for path characters is done once per refreshed name.
    entry.path = KelIsPathName(&entry.name);
  }
  return entry;
}

// Searches the whole cache for an entry with equal text. Length and hash rule out most candidates
// before the bytes are compared; this relies on RefreshNameEntry having updated the hash of each
// stored name.
const KelActionInterpreter::NameCacheEntry* KelActionInterpreter::SameNameEntry(
    const char* text) const {
  const size_t length = std::strlen(text);
  const uint16_t hash = QvStringC::CalculateHashValue(text);
  for (const NameCacheEntry& other : m_names) {
    if (!other.text || size_t(other.name.GetLength()) != length) continue;
    if (other.name.GetHashValue() == hash &&
        std::memcmp(other.name.GetBuffer(), text, length) == 0) {
      return &other;
    }
  }
  return nullptr;
}

void KelActionInterpreter::ClearNameEntry(NameCacheEntry& entry) {
  entry.text = nullptr;
  entry.name = QvStringC();
  if (KelValue* value = entry.value) {
    entry.value = nullptr;
    value->Release();
  }
}

// The entry owns the string it returns, so the caller borrows it until ClearNameEntry releases it.
// The entry must not hold a value yet, since the pointer is simply set. If no string can be
// created the entry is left alone and undefined is returned.
KelValue* KelActionInterpreter::MakeStringOf(NameCacheEntry& entry) {
  KelString* string = KelString::Create();
  if (!string) return gpUndefinedValue;
  string->GetInternalString() = entry.name;
  string->AddRef();
  entry.value = string;
  return string;
}

// ---- variables ----

void KelActionInterpreter::RememberMember(KelValue* owner, const QvStringC& name, KelValue* found) {
  // Only plain table members are worth remembering. Names with a leading underscore, paths,
  // special names and names the object answers by itself may give another result next time without
  // any change to the table.
  if (!found || !owner || !owner->isObject() || name.IsEmpty() || name.c_str()[0] == '_' ||
      KelIsPathName(&name) || KelValue::IsSpecialName(&name) ||
      owner->objectMemberLookup(owner, &name)) {
    return;
  }
  KelNativeHash* hash = static_cast<KelObject*>(owner)->GetNativeHash();
  KelHashItem* item = hash ? hash->HashFindKey(&name) : nullptr;
  // The value must be the one in the owner's own table. A value found elsewhere, such as through
  // the prototype, would leave the entry pointing at the wrong item.
  if (!item || item->value != found) return;
  // One slot per owner and name combination; a later member that maps to the same slot replaces
  // this one.
  MemberCacheEntry& entry = m_members[MemberSlot(owner, name)];
  entry.name = name;
  entry.owner = owner;
  entry.item = item;
  // The item is a pointer into the table, so the key layout of the moment is kept beside it for
  // telling whether the pointer still applies.
  entry.layout = KelNativeHash::sKeyLayout;
}

namespace {

// Walks outwards from the innermost scope, so an inner local hides an outer one of the same name.
// The step limit ends the walk even if the parents form a loop. `where` is written on a hit and
// otherwise left as it was.
KelValue* KelLookupInChain(KelFrameStack* scope, const QvStringC* name, KelFrameStack** where) {
  for (int steps = 0; scope && steps < KelValue::kMaxProtoChain; ++steps) {
    if (KelValue* hit = scope->GetNativeHash()->Lookup(name)) {
      if (where) *where = scope;
      return hit;
    }
    scope = scope->GetParent();
  }
  return nullptr;
}

}  // namespace

namespace {

// Character-instance kinds the variable writes look at (besides shapes and sprites).
constexpr int kKelVariableButtonKind = 4;
constexpr int kKelVariableCustomControlKind = 16;
// The custom-control state in a sprite's flag byte (0 not yet classified).
constexpr uint32_t kKelSpriteCustomControlState = 0x30;

// The character-instance kind of a clip (also a removed one), or -1.
int KelVariableClipKind(KelValue* value) {
  if (!value || value->getVtblIndex() != kKelTypeCIH) return -1;
  const KelCharacterInst* inst = static_cast<KelCIH*>(value)->GetCharacterInst();
  return inst ? inst->GetCharacterType() : -1;
}

// True when a name holds a character below "0" or a ":" (then it may be a path).
bool KelIsPathName(const QvStringC* name) {
  for (const char* at = name->c_str(); *at; ++at) {
    // The test is deliberately broad: '.' and '/' sort below '0', but so does '$'. "$x" therefore
    // counts as a possible path and getContext returns it as one whole name, while "_x" does not
    // count.
    if (static_cast<unsigned char>(*at) < '0' || *at == ':') return true;
  }
  return false;
}

// One segment of a path walk: ".." is the parent clip, the clip names and the children of `at`
// (looked up on `scope` instead when given).
KelValue* KelPathChild(KelValue* at, KelValue* scope, const QvStringC& segment) {
  KelValue* w = scope ? scope : at;
  if (!w || w->isUndefined()) return nullptr;
  if (std::strcmp(segment.c_str(), "..") == 0) {
    // The parent is asked of the scope object when there is one. A value that is no clip has no
    // parent, and the walk fails.
    KelCIH* clip = KelAsClip(w);
    return clip ? clip->GetDisplayListParent() : nullptr;
  }
  KelValue* hit = KelFindClipName(w, &segment);
  if (!hit) hit = at->findChild(&segment, scope);
  return hit && !hit->isUndefined() ? hit : nullptr;
}

}  // namespace

// Splits a path into the object that holds the last name and that name. "/a/b:x" starts at the
// level 0 clip, steps to a and then b, and yields object b with name "x"; "a.b" yields object a
// with name "b". A false result means that a step found nothing or the path is malformed.
bool KelActionInterpreter::getContext(KelValue* base, KelValue* scope, const QvStringC* path,
                                      KelValue** object, QvStringC* name, bool* absolute) {
  constexpr int kMaxSegment = 255;
  *object = nullptr;
  name->Clear();
  if (absolute) *absolute = false;
  const char* at = path->c_str();
  KelValue* current = base;
  KelValue* firstScope = scope;
  // A leading slash makes the path absolute: the walk starts at level 0 and the scope object plays
  // no part.
  if (*at == '/') {
    current = KelLevelClip(0);
    firstScope = nullptr;
    if (absolute) *absolute = true;
    ++at;
    if (!current) return false;
  }
  QvStringC segment;
  const auto step = [&]() {
    KelValue* child = KelPathChild(current, firstScope, segment);
    // The scope object applies to the first segment alone; later segments are looked up on what
    // the previous step found.
    firstScope = nullptr;
    segment.Clear();
    current = child;
    return child != nullptr;
  };
  while (*at) {
    // Tested before the single dot, which would otherwise split ".." into two separators.
    if (at[0] == '.' && at[1] == '.') {
      segment += "..";
      at += 2;
    } else if (*at == '.' || *at == '/') {
      // A path that ends in a single dot, such as "a.", is refused.
      if (*at == '.' && at[1] == 0) return false;
      ++at;
      // Repeated slashes count as one, so "a//b" walks like "a/b".
      if (segment.IsEmpty() && at[-1] == '/') continue;
      if (!step()) return false;
    } else if (*at == ':') {
      // Everything after the colon is the name, dots included: "a:b.c" gives object a and name
      // "b.c". With nothing before the colon the object is the current one.
      if (!segment.IsEmpty() && !step()) return false;
      *object = current;
      *name = at + 1;
      return true;
    } else {
      segment.Append(at, 1);
      ++at;
    }
    if (segment.GetLength() > kMaxSegment) return false;
  }
  *object = firstScope ? firstScope : current;
  *name = segment;
  // A path ending in a slash leaves the name empty: "a/" gives object a. getVariable then returns
  // the object itself, and setVariable drops the write.
  return *object != nullptr;
}

KelValue* KelActionInterpreter::getVariable(KelValue* base, KelValue* scope, const QvStringC* name,
                                            bool noPath) {
  if (!noPath && KelIsPathName(name)) {
    KelValue* context = nullptr;
    QvStringC last;
    bool absolute = false;
    KelValue* found = gpUndefinedValue;
    if (getContext(base, scope, name, &context, &last, &absolute) && !context->isUndefined()) {
      if (last.IsEmpty()) return context;
      // The last name of an absolute path may itself be a clip, so it is tried as one more step
      // before it is read as a variable.
      KelValue* child = absolute ? KelPathChild(context, nullptr, last) : nullptr;
      found = child ? child : getVariable(context, nullptr, &last, true);
      // Without a scope object to retry without, the movie of the running function answers last.
      if (!scope && found->isUndefined()) {
        if (KelValue* hit = RootAnimationMember(context, &last)) found = hit;
      }
    }
    // A path that found nothing through the scope object is tried again without it.
    if (found->isUndefined() && scope) return getVariable(base, nullptr, name);
    return found;
  }
  return LookupName(base, scope, name, !noPath);
}

// Tries the function's scopes, then the scope object, then the base, then the function's movie,
// and takes the first hit. The result is not null: a name found nowhere is reported to the host
// callback and read as undefined.
KelValue* KelActionInterpreter::LookupName(KelValue* base, KelValue* scope, const QvStringC* name,
                                           bool locals) {
  // The running function's scopes answer plain names only (not the last name of a path).
  if (m_currentFunction && locals) {
    // Until the call has made its first local there is no scope of its own, and the search starts
    // at the scope the function was defined in.
    KelFrameStack* chain = m_currentScope ? m_currentScope : m_currentFunction->GetScope();
    if (KelValue* hit = KelLookupInChain(chain, name, nullptr)) return hit;
  }
  // Only names beginning with "_" can name clips ("_root", "_parent", "_levelN").
  const bool clipName = name->c_str()[0] == '_';
  for (KelValue* context : {scope, base}) {
    if (!context || context->isUndefined()) continue;
    if (KelValue* hit = context->objectMemberLookup(context, name)) return hit;
    if (clipName) {
      if (KelValue* hit = KelFindClipName(context, name)) return hit;
    }
    // The scope object answers only for its own members; the base also for the globals.
    if (KelValue* hit = context->findChild(name, context == scope ? context : nullptr)) return hit;
  }
  if (locals) {
    if (KelValue* hit = RootAnimationMember(base, name)) return hit;
  }
  if (gKelFuncs.variableNotFound) gKelFuncs.variableNotFound(name->GetBuffer());
  return gpUndefinedValue;
}

// Fallback for functions running on plain objects: returns null when no function runs or the
// context is a clip.
KelValue* KelActionInterpreter::RootAnimationMember(KelValue* context, const QvStringC* name) {
  // Inside a function whose context is no clip, the movie it was defined in answers last.
  if (!m_currentFunction || !context || context->isCIH(true)) return nullptr;
  KelCIH* root = m_currentFunction->GetRootAnimation();
  KelNativeHash* members = root ? root->GetNativeHashVirtual() : nullptr;
  return members ? members->Lookup(name) : nullptr;
}

// With assign false the name is defined in the innermost place; with assign true an existing
// variable is updated where it lives. A null value stands for removal in the fallback to the base
// below.
void KelActionInterpreter::setVariable(KelValue* base, KelValue* scope, const QvStringC* name,
                                       KelValue* value, bool assign, bool noPath) {
  // The object written to and the final name: a path names its object.
  KelValue* context = scope ? scope : base;
  const QvStringC* last = name;
  QvStringC pathName;
  const bool plain = noPath || !KelIsPathName(name);
  if (!plain) {
    // A path whose object cannot be found, or that has no final name, drops the write silently.
    if (!getContext(base, scope, name, &context, &pathName) || pathName.IsEmpty()) return;
    last = &pathName;
  }
  if (!context) return;
  const int kind = KelVariableClipKind(context);
  if (kind == kKelCharShape) return;  // a shape takes no variables
  // An undefined context does not end the write yet, because the running function's scopes can
  // still take the name.
  const bool defined = !context->isUndefined();
  // The value's own properties come first: a clip's "_x" is its position, also inside a function
  // whose scopes hold an "_x".
  if (defined && context->objectMemberSet(context, last, value)) return;
  // The running function's scopes take plain names (not the last name of a path).
  const bool locals = m_currentFunction && plain && !noPath;
  if (!assign) {
    // A definition: a local of the running call, else a member of the context.
    if (locals) {
      if (KelFrameStack* local = LocalScope()) local->GetNativeHash()->Set(last, value);
      return;
    }
    KelNativeHash* hash = defined ? context->GetNativeHashVirtual() : nullptr;
    if (!hash) return;
    hash->Set(last, value);
    hash->UpdateObjectMethods(context, last, !value || value->isUndefined() ? 1 : 0);
    return;
  }
  if (locals) {
    // Assignment changes the nearest scope that already has the name. If none has it, no local is
    // created and the write goes on to the context object.
    KelFrameStack* chain = m_currentScope ? m_currentScope : m_currentFunction->GetScope();
    KelFrameStack* where = nullptr;
    if (KelLookupInChain(chain, last, &where)) {
      where->GetNativeHash()->Set(last, value);
      return;
    }
  }
  if (!defined) return;
  KelValue* owner = context;
  KelNativeHash* hash = context->GetNativeHashVirtual();
  if (hash && (kind == kKelCharSprite || kind == kKelVariableCustomControlKind) &&
      last->EqualNoCase("_type")) {
    // The sprite is classified as a custom control or not again on its next tick.
    KelCharacterSpriteInstBase* sprite = static_cast<KelCIH*>(context)->GetSpriteInstBase();
    if (sprite) sprite->SetSpriteFlags(sprite->GetSpriteFlags() & ~kKelSpriteCustomControlState);
  }
  if (hash && !value && scope && context == scope && !hash->Lookup(last)) {
    // Removing a name the scope object lacks removes it from the base.
    owner = base;
    hash = base ? base->GetNativeHashVirtual() : nullptr;
  } else if (!hash) {
    if (!context->isCIH(true) && m_currentFunction && !noPath) {
      // The movie the running function was defined in keeps what its table-less context can't.
      owner = m_currentFunction->GetRootAnimation();
      hash = owner ? owner->GetNativeHashVirtual() : nullptr;
    } else if (kind == kKelVariableButtonKind) {
      // A button without a table of its own passes the variable on to the clip that contains it.
      owner = static_cast<KelCIH*>(context)->GetDisplayListParent();
      hash = owner ? owner->GetNativeHashVirtual() : nullptr;
    }
  }
  if (!hash) return;
  hash->Set(last, value);
  // The table's event-handler cache follows the write: a handler name that now holds nothing or
  // undefined no longer counts as a handler.
  hash->UpdateObjectMethods(owner, last, !value || value->isUndefined() ? 1 : 0);
  if (owner == gpObjectPrototype && value && value->isScriptFunction()) {
    // A method stored on the object prototype: its own prototype object must not inherit from
    // the object prototype, which now holds the method.
    KelNativeHash* members = value->GetNativeHashVirtual();
    KelValue* prototype = members ? members->GetPrototype() : nullptr;
    KelNativeHash* prototypeMembers = prototype ? prototype->GetNativeHashVirtual() : nullptr;
    if (prototypeMembers) prototypeMembers->Unset__Proto__();
  }
}

// Gives back an object with a member table or null. A string is taken as the name or path of a
// variable, so "a.b" yields member b of a, provided that this member has a table.
KelValue* KelActionInterpreter::valueToObject(KelValue* base, KelValue* scope, KelValue* value) {
  if (!value || value->isUndefined()) return nullptr;
  if (value->ContainsNativeHashVirtual()) return value;
  if (value->isString() && !value->isUndefined()) {
    QvStringC name;
    value->toString(name);
    KelValue* found = getVariable(base, scope, &name);
    return found && found->ContainsNativeHashVirtual() ? found : nullptr;
  }
  return nullptr;
}

// ---- script functions ----

void KelActionInterpreter::PreloadRegisters(uint16_t flags, KelValue* owner, KelValue* thisObject,
                                            KelValue* superObject) {
  // Each flag that is set takes the next register from 1, in this order.
  int next = 1;
  const auto name = [](int code) { return StringPool::GetString(code); };
  const auto store = [this, &next](KelValue* value) { SetRegisterValue(next++, value); };
  // Registers are numbered by the flags present, not by fixed positions: with this and _root
  // alone, this goes to register 1 and _root to register 2. The order of these tests must match
  // the order the byte-code expects. When a super object is given, it takes the place of this in
  // the register.
  if (flags & kPreloadThis) {
    store(superObject ? superObject : owner->findChild(name(StringPool::kThis), nullptr));
  }
  // Undefined is stored to use up the register; leaving it out would shift the registers that
  // follow.
  if (flags & kPreloadArguments) store(gpUndefinedValue);
  if (flags & kPreloadSuper) {
    KelValue* super =
        thisObject ? thisObject->findChild(name(StringPool::kSuper), nullptr) : nullptr;
    // The owner's super is used when there is no this object or it knows none.
    if (!super || super->isUndefined()) super = owner->findChild(name(StringPool::kSuper), nullptr);
    store(super);
  }
  if (flags & kPreloadRoot) {
    const QvStringC root("_root");
    KelValue* clip = KelFindClipName(owner, &root);
    store(clip ? clip : owner->findChild(&root, nullptr));
  }
  if (flags & kPreloadParent) {
    const QvStringC parent("_parent");
    KelValue* clip = KelFindClipName(owner, &parent);
    store(clip ? clip : owner->findChild(&parent, nullptr));
  }
  if (flags & kPreloadGlobal) store(gpGlobalGlobalObject);
}

// ---- running ----

const uint8_t* KelActionInterpreter::runStream(KelActionImage* image, const uint8_t* stream,
                                               KelValue* context, int32_t length) {
  if (!m_stack || !image || !stream) return stream;
  // A negative length means a stream of unknown size that ends at its End action and leaves
  // nothing on the stack. Zero or more means a function body, which leaves one result unless it
  // throws or faults. callFunction has already pushed this for a body, so it is pushed here just
  // for a stream.
  const bool unbounded = length < 0;
  if (unbounded && !PushThis(context)) return stream;
  LocalContextT local;
  local.ip = stream;
  local.image = image;
  local.contextClip = context;
  const uint8_t* imageEnd = image->base + image->size;
  local.end = unbounded ? imageEnd : stream + length;
  // A length taken from the byte-code may reach past the image, so the end is clamped to it.
  if (local.end > imageEnd) local.end = imageEnd;
  local.limit = local.end;
  const int savedBase = m_frameBase;
  // The stream's frame starts at the current top. callFunction limits argument counts to the
  // frame, which keeps a stream from consuming its caller's values.
  m_frameBase = m_count;
  ++m_depth;
  for (;;) {
    // Before the limit nothing but a throw or a fault stops the stream.
    if (local.ip < local.limit && !m_stop) {
      // The opcode byte picks the handler, which sees ip already past the opcode and moves it on
      // over operands or to a jump target.
      sGlobalTable[*local.ip++](*this, local);
      continue;
    }
    // Checked before all else, so a throw or fault leaves the loop without pushing a result.
    if (m_thrown || m_fault) break;
    if (local.targetEnd && local.ip >= local.targetEnd) {
      // The target's range is over: its reference is released and the end removed before the
      // checks for return and end of stream.
      if (local.target) local.target->Release();
      local.target = nullptr;
      local.SetTargetEnd(nullptr);
    }
    if (local.returned) {
      // An End action inside a body supplies no value, so undefined is pushed to keep the
      // one-result rule.
      if (local.endOpcode && !unbounded) stackPush(gpUndefinedValue);
      break;
    }
    if (local.ip >= local.end) {
      // Off the end of a body returns undefined; a stream without End stops at the image's end.
      if (!unbounded) stackPush(gpUndefinedValue);
      break;
    }
    sGlobalTable[*local.ip++](*this, local);
  }
  // Counts what this stream left on the stack. With a frame base of 5 and a count of 8, the result
  // in slot 7 moves to slot 5, the values in slots 6 and 5 are released and the count becomes 6.
  const int n = m_count - m_frameBase;
  if (!unbounded && n > 1 && !m_thrown && !m_fault) {
    // Keep the result (the top) and drop the values below it.
    KelValue* result = m_stack[m_count - 1];
    for (int i = m_count - 2; i >= m_frameBase; --i) m_stack[i]->Release();
    m_stack[m_frameBase] = result;
    m_count = m_frameBase + 1;
  } else if (unbounded || m_thrown || m_fault) {
    stackPop(n);
  }
  // The loop can be left while a target is still active, for instance by a throw inside its range,
  // so its reference is released here.
  if (local.target) local.target->Release();
  m_frameBase = savedBase;
  --m_depth;
  if (unbounded) PopThis();
  // Inner streams leave the thrown value and the fault set, which is how their callers learn of
  // them and unwind too.
  if (m_depth == 0) {
    // The outermost entry discards an uncaught value and ends a fault.
    clearThrownValue();
    m_fault = false;
    UpdateStop();
  }
  // Deferred releases wait until the value stack is empty or holds a lone undefined, when no
  // running code keeps a value there.
  if ((m_count == 0 || (m_count == 1 && m_stack[0]->isUndefined())) && gpValuesToRelease) {
    gpValuesToRelease->ReleaseValues();
  }
  return local.ip;
}

// Runs the class function with the clip both as this and as the current class instance. Each push
// is undone only if it succeeded, in reverse order.
void KelActionInterpreter::RunClassConstructor(KelCIH* clip, KelValue* classFunction) {
  if (!m_stack || !clip || !classFunction) return;
  clip->SetHasClass(true);
  if (!PushThis(clip)) return;
  if (PushClassInstance(clip)) {
    const int before = m_count;
    clip->SetInCtor(true);
    callFunction(clip, classFunction, 0);
    clip->SetInCtor(false);
    PopClassInstance();
    // The constructor's result is unwanted. The counts are compared because a call that failed may
    // have left no value at all.
    if (m_count > before) stackPop(m_count - before);
  }
  PopThis();
}

// Takes the arguments from the value stack and leaves one result in their place. Anything that
// cannot be called gives undefined. A throw or fault inside a nested call leaves neither arguments
// nor result, so callers must check for it before using the top of the stack.
void KelActionInterpreter::callFunction(KelValue* thisObject, KelValue* function, int argumentCount,
                                        KelValue* superObject) {
  const int available = m_count - m_frameBase;
  if (argumentCount < 0) argumentCount = 0;
  // No more arguments are taken than the current frame holds: asking for 5 with 3 present gives 3.
  if (argumentCount > available) argumentCount = available;
  const int callBase = m_count - argumentCount;
  if (function && function->isNativeFunction()) {
    const KelConstantPool saved = m_pool;
    // The arguments stay on the stack while the routine runs and are popped together with the push
    // of its result.
    KelValue* result = static_cast<KelNativeFunction*>(function)->GetRoutine()(
        thisObject ? thisObject : gpUndefinedValue, argumentCount);
    stackPopAndPush(argumentCount, result);
    m_pool = saved;
  } else if (function && function->isScriptFunction()) {
    auto* callee = static_cast<KelScriptFunction*>(function);
    KelValue* owner = callee->GetOwner();
    // A call is dead when its defining clip left the stage (the empty clip stands for it once it
    // is gone), waits for a movie or is an empty level; the function's clip becomes the empty
    // clip.
    const KelCIH* ownerClip =
        owner && owner->getVtblIndex() == kKelTypeCIH ? static_cast<const KelCIH*>(owner) : nullptr;
    if (!owner || owner->isUndefined() || owner->getVtblIndex() == kKelTypeCIHNone ||
        (ownerClip && (ownerClip->GetCIHState() == KelCIH::kWaiting ||
                       (ownerClip->IsLevelInst() && ownerClip->GetCIHState() <= 1)))) {
      // The owner is swapped once; later calls find the empty clip in place and go straight to the
      // undefined result. SwapOwner hands back the former owner, whose reference is dropped here.
      if (owner && owner != gpUndefinedCIH) {
        callee->SwapOwner(gpUndefinedCIH ? static_cast<KelValue*>(gpUndefinedCIH)
                                         : static_cast<KelValue*>(gpUndefinedValue))
            ->Release();
      }
      stackPopAndPush(argumentCount, gpUndefinedValue);
      return;
    }
    if (!PushThis(thisObject)) return;
    // The body may remove the last other reference to its own function, for example by overwriting
    // the variable that holds it. This hold keeps the callee valid until the state is restored.
    callee->Hold();
    const KelConstantPool savedPool = m_pool;
    KelScriptFunction* savedFunction = m_currentFunction;
    KelFrameStack* savedScope = m_currentScope;
    m_pool = callee->GetPool();
    m_currentFunction = callee;
    // Cleared so that LocalScope makes a fresh scope for this call and does not add to the
    // caller's locals.
    m_currentScope = nullptr;
    const int savedRegisterBase = m_registerBase;
    const int savedRegisterCount = m_registerFrameCount;
    if (callee->IsSecondForm()) {
      // The callee's registers start behind the caller's: base 0 with 4 in use gives base 4.
      // First-form functions skip this and go on using the caller's window.
      m_registerBase += m_registerFrameCount;
      m_registerFrameCount = 0;
      if (const uint16_t flags = callee->GetFlags()) {
        PreloadRegisters(flags, owner, thisObject, superObject);
      }
    }
    const uint32_t parameters = callee->GetParameterCount();
    // With 3 parameters and 1 argument k is 1, and the other two parameters become undefined. With
    // 1 parameter and 3 arguments k is also 1, and the extra arguments are popped unread.
    const int k = int(parameters < uint32_t(argumentCount) ? parameters : uint32_t(argumentCount));
    for (uint32_t i = 0; i < parameters && i < 256; ++i) {
      // A parameter's name is read only for a named local.
      uint32_t reg = callee->GetParameterRegister(i);
      KelValue* value = int(i) < k ? stackAt(int(i)) : gpUndefinedValue;
      if (reg != 0) {
        SetRegisterValue(int(reg), value);
      } else if (const char* name = callee->GetParameter(i, &reg)) {
        // A named parameter is a local of the call, whatever the owner's own properties are.
        const QvStringC key(name);
        if (KelFrameStack* local = LocalScope()) local->GetNativeHash()->Set(&key, value);
      }
    }
    // Popped after the binding, which reads them from the stack. The body's frame now starts at
    // callBase, so its result lands where the arguments began.
    stackPop(argumentCount);
    runStream(callee->GetImage(), callee->GetBody(), owner, int32_t(callee->GetBodyLength()));
    if (callee->IsSecondForm()) {
      for (int i = 0; i < m_registerFrameCount; ++i) {
        const int slot = m_registerBase + i;
        if (slot >= m_registerCount) break;
        KelValue* old = m_registers[slot];
        // The slot is reset before the drop, so that code run by a destructor does not find the
        // old value in the register.
        m_registers[slot] = gpUndefinedValue;
        old->Drop();
      }
      m_registerBase = savedRegisterBase;
      m_registerFrameCount = savedRegisterCount;
    }
    // Drops this call's reference alone; a function defined during the call holds its own
    // reference to the scope and keeps the locals alive.
    if (m_currentScope) m_currentScope->Release();
    m_currentScope = savedScope;
    m_currentFunction = savedFunction;
    m_pool = savedPool;
    callee->Drop();
    PopThis();
  } else {
    stackPopAndPush(argumentCount, gpUndefinedValue);
  }
  if (m_thrown || m_fault) {
    const int savedBase = m_frameBase;
    // The frame base is lowered to callBase at most for the pop and then put back, so the stack
    // can be cut to where the arguments began.
    m_frameBase = callBase < savedBase ? callBase : savedBase;
    stackPop(m_count - callBase);
    m_frameBase = savedBase;
  }
}
