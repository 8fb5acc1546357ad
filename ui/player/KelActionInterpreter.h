// The action interpreter: runs byte-code streams of a resolved action image on one value stack,
// with a 185-slot handler table, the constant pool, registers, try/catch/finally, script
// functions with closures, and calls.
//
// Limits end the running script with a message to the host's trace instead of overrunning: a full
// value stack, calls nested past the this stack, an invalid opcode. Reads are guarded: a pop below
// the running stream's frame base gives undefined, a constant-pool index past the pool gives
// undefined, a register outside the register block reads undefined and is not written.
#pragma once

#include <cstdint>

#include "ui/player/KelActionOpcodes.h"
#include "ui/player/KelActionStream.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"

class KelActionInterpreter;
class KelCIH;
class KelFrameStack;
struct KelHashItem;
class KelScriptFunction;
struct KelInitParmsT;

struct KelConstantPool {
  uint32_t count = 0;
  KelValue* const* items = nullptr;
};

struct LocalContextT {
  const uint8_t* ip = nullptr;
  const uint8_t* end = nullptr;  // null for a stream that ends at End
  KelActionImage* image = nullptr;
  KelValue* contextClip = nullptr;
  KelValue* target = nullptr;  // the scope object of With / SetTarget
  const uint8_t* targetEnd = nullptr;
  // Where the loop next stops to look at the stream's state: the sooner of the end and the scope
  // block's end, null once the stream returned. Kept by SetTargetEnd and Finish.
  const uint8_t* limit = nullptr;
  bool returned = false;
  bool endOpcode = false;  // the stream returned at End
  void SetTargetEnd(const uint8_t* blockEnd) {
    targetEnd = blockEnd;
    limit = returned ? nullptr : blockEnd && blockEnd < end ? blockEnd : end;
  }
  void Finish() {
    returned = true;
    limit = nullptr;
  }
};

typedef void (*KelActionHandler)(KelActionInterpreter& interpreter, LocalContextT& context);

// The local variables of one call, linked to the scope the function was defined in.
class KelFrameStack : public KelObject {
 public:
  explicit KelFrameStack(KelFrameStack* parent);
  void RegisterReferences() override;
  void DestroyGCPointers() override;
  KelFrameStack* GetParent() const { return m_parent; }

 private:
  KelFrameStack* m_parent;
};

// A function defined by DefineFunction (tag 34) or DefineFunction2 (tag 35): its record in the
// image, the pool it captured, its owner (the context it was defined in) and its enclosing scope.
// A byte-code block run as a function (tag 36) is the same without a record.
class KelScriptFunction : public KelObject {
 public:
  KelScriptFunction(bool secondForm, KelActionImage* image, const uint8_t* record,
                    KelConstantPool pool, KelValue* owner, KelFrameStack* scope);
  void RegisterReferences() override;
  void DestroyGCPointers() override;

  // A new function of the same form and record bound to `target` (its owner and root animation
  // follow it), sharing this one's enclosing scope, pool, prototype object and __proto__; null
  // for a byte-code block. The caller takes the first reference.
  KelScriptFunction* Duplicate(KelValue* target) const;
  // The record's name (empty for an anonymous function) or the block's name; "" when the record's
  // name lies outside the image.
  const char* GetName() const;

  bool IsSecondForm() const { return getVtblIndex() == kKelTypeScriptFunction2; }
  KelActionImage* GetImage() const { return m_image; }
  const uint8_t* GetRecord() const { return m_record; }  // null for a byte-code block
  const uint8_t* GetBody() const { return m_body; }
  uint32_t GetBodyLength() const { return m_length; }
  uint32_t GetParameterCount() const;
  // Parameter i: its register (0 for a named local) and its name (null when outside the image).
  const char* GetParameter(uint32_t i, uint32_t* reg) const;
  // The register of parameter i (0 for a named local, the first form, or outside the image).
  uint32_t GetParameterRegister(uint32_t i) const;
  uint16_t GetFlags() const;
  const KelConstantPool& GetPool() const { return m_pool; }
  KelValue* GetOwner() const { return m_owner; }
  // Makes `owner` (one reference added) the defining context; gives the previous one with its
  // reference, which the caller releases.
  KelValue* SwapOwner(KelValue* owner) {
    if (owner) owner->AddRef();
    KelValue* previous = m_owner;
    m_owner = owner;
    return previous;
  }
  KelFrameStack* GetScope() const { return m_scope; }
  // The loaded movie the function was defined in, whose zombie count it holds (or null).
  KelCIH* GetRootAnimation() const { return m_rootAnimation; }
  // Moves that hold (a reference and a zombie count) to `root`.
  void SetRootAnimation(KelCIH* root);

 protected:
  // A byte-code block: `length` bytes of byte code at `body`, run without parameters.
  KelScriptFunction(KelActionImage* image, const uint8_t* body, uint32_t length,
                    KelConstantPool pool, const char* name, KelValue* owner, KelFrameStack* scope);

 private:
  // Duplicate's form: the source's record, pool, scope and prototype links, another owner.
  KelScriptFunction(const KelScriptFunction& source, KelValue* owner);
  // Takes the owner, its root animation and the scope, each with a reference.
  void HoldOwnerAndScope();

  KelActionImage* m_image;
  const uint8_t* m_record;
  const uint8_t* m_body;
  uint32_t m_length;
  const char* m_name;  // a block's name; null for the two definition forms
  KelConstantPool m_pool;
  KelValue* m_owner;
  KelFrameStack* m_scope;
  KelCIH* m_rootAnimation;
};

// The action list of a clip event run as a function (tag 36): no parameters, no prototype object,
// no register frame of its own; it cannot be duplicated.
class KelScriptFunctionByteCodeBlock : public KelScriptFunction {
 public:
  KelScriptFunctionByteCodeBlock(KelActionImage* image, const uint8_t* byteCode, uint32_t size,
                                 KelConstantPool pool, const char* name, KelValue* target,
                                 KelFrameStack* parent)
      : KelScriptFunction(image, byteCode, size, pool, name, target, parent) {}
};

class KelActionInterpreter {
 public:
  static constexpr int kDefaultValueStack = 384;
  static constexpr int kDefaultPointerStack = 32;
  static constexpr int kDefaultRegisters = 128;

  void initialize(const KelInitParmsT* params);
  void shutdown();
  // Reports the values the stacks, registers and running calls hold to the collector.
  void RegisterReferences();
  bool IsInitialized() const { return m_stack != nullptr; }

  // Runs one stream of `image` for `context`. `length` -1: runs to End; else the byte length of a
  // bounded stream, whose result is left on the stack. Gives where the stream stopped.
  const uint8_t* runStream(KelActionImage* image, const uint8_t* stream, KelValue* context,
                           int32_t length);
  // Calls `function` with `argumentCount` arguments on the stack (argument 0 on top); the arguments
  // are replaced by the result (nothing when a value is thrown).
  // `superObject`, when given, is what a second-form function finds in its "this" register (the
  // object under construction, for a super call).
  void callFunction(KelValue* thisObject, KelValue* function, int argumentCount,
                    KelValue* superObject = nullptr);

  // Stack operations. A push on a full stack ends the script; reads below the frame base give the
  // undefined value; pops never go below the frame base.
  [[gnu::always_inline]] bool stackPush(KelValue* value) {
    if (!value) value = gpUndefinedValue;
    if (m_count >= m_capacity) return StackFull();
    value->Hold();
    m_stack[m_count++] = value;
    return true;
  }
  void stackPushIndirect(KelValue* value);
  // What an item of a Push stands for: a register's value, a pool entry for a lookup, else the
  // item itself (the undefined value for none).
  KelValue* ItemValue(KelValue* item) const {
    if (!item) return gpUndefinedValue;
    if (item->isRegister()) return GetRegisterValue(static_cast<KelRegister*>(item)->GetRegister());
    if (item->isLookup()) {
      const uint32_t i = uint32_t(static_cast<KelLookup*>(item)->GetIndex());
      KelValue* entry = i < m_pool.count ? m_pool.items[i] : nullptr;
      return entry ? entry : gpUndefinedValue;
    }
    return item;
  }
  [[gnu::always_inline]] void stackPop(int n) {
    while (n-- > 0 && m_count > m_frameBase) m_stack[--m_count]->Drop();
  }
  // Takes the top n values above the frame base off the stack with their references, which the
  // caller then owns (the top in out[0]); a value below the frame base reads undefined.
  void stackTake(int n, KelValue** out) {
    for (int i = 0; i < n; ++i) out[i] = m_count > m_frameBase ? m_stack[--m_count] : Undefined();
  }
  [[gnu::always_inline]] void stackPopAndPush(int n, KelValue* value) {
    if (!value) value = gpUndefinedValue;
    // The stack's reference is taken first (the value may be one of those popped) and handed
    // over.
    value->Hold();
    stackPop(n);
    if (m_count >= m_capacity) {
      StackFull();
      value->Drop();
      return;
    }
    m_stack[m_count++] = value;
  }
  KelValue* stackAt(int i) const {
    return i >= 0 && i < m_count - m_frameBase ? m_stack[m_count - 1 - i] : Undefined();
  }
  int stackSize() const { return m_count; }
  int frameBase() const { return m_frameBase; }

  // Exceptions; a fault (a broken limit) stops every running stream like an uncaught throw.
  void throwValue(KelValue* value);
  bool hasThrownValue() const { return m_thrown != nullptr; }
  KelValue* getThrownValue() const { return m_thrown; }
  void clearThrownValue();
  void Fault(const char* message);
  bool IsStopping() const { return m_stop; }
  bool HasFault() const { return m_fault; }

  // Registers of the current register frame; outside the block: undefined / no store.
  KelValue* GetRegisterValue(int i) const {
    const int slot = m_registerBase + i;
    KelValue* value = i >= 0 && slot < m_registerCount ? m_registers[slot] : nullptr;
    return value ? value : gpUndefinedValue;
  }
  void SetRegisterValue(int i, KelValue* value) {
    const int slot = m_registerBase + i;
    if (i < 0 || slot >= m_registerCount) return;
    if (!value) value = gpUndefinedValue;
    value->Hold();
    KelValue* old = m_registers[slot];
    m_registers[slot] = value;
    if (old) old->Drop();
    if (i + 1 > m_registerFrameCount) m_registerFrameCount = i + 1;
  }

  // Variables: from the scope chain of the running function, the scope object, the context and its
  // prototype chain, and the global object. A null value removes the name.
  // A name holding path characters ("a.b", "/a/b", "../a", "clip:name") is first split into the
  // object the path names and a final name, unless noPath is set; a write whose path names no
  // object is dropped.
  KelValue* getVariable(KelValue* base, KelValue* scope, const QvStringC* name,
                        bool noPath = false);
  // getVariable for a name known to hold no path characters: `locals` looks in the running
  // function's scopes first (false for the last name of a path).
  KelValue* LookupName(KelValue* base, KelValue* scope, const QvStringC* name, bool locals);
  void setVariable(KelValue* base, KelValue* scope, const QvStringC* name, KelValue* value,
                   bool assign, bool noPath = false);
  // The object a path names (from `base`, the first segment looked up on `scope` when given; a
  // leading "/" starts at level 0's root) and the final name; false when the walk finds none.
  bool getContext(KelValue* base, KelValue* scope, const QvStringC* path, KelValue** object,
                  QvStringC* name, bool* absolute = nullptr);
  // The object a value stands for: itself with a member table, a string names a variable.
  KelValue* valueToObject(KelValue* base, KelValue* scope, KelValue* value);
  // The object answering "this" (the top of the this stack), or null.
  KelValue* GetThis() const { return m_thisCount > 0 ? m_thisStack[m_thisCount - 1] : nullptr; }
  // The i-th entry of the this stack from the top, or null.
  KelValue* ThisAt(int i) const {
    return i >= 0 && i < m_thisCount ? m_thisStack[m_thisCount - 1 - i] : nullptr;
  }
  // The class-instance stack (instances whose class code runs) and the construction stack
  // (objects whose constructor runs). A push on a full stack ends the script.
  KelValue* ClassInstanceTop() const {
    return m_instanceCount > 0 ? m_instanceStack[m_instanceCount - 1] : nullptr;
  }
  KelValue* ConstructionTop() const {
    return m_constructCount > 0 ? m_constructStack[m_constructCount - 1] : nullptr;
  }
  bool PushClassInstance(KelValue* value) {
    return PushSlot(m_instanceStack, m_instanceCount, value);
  }
  void PopClassInstance() { PopSlot(m_instanceStack, m_instanceCount); }
  bool PushConstruction(KelValue* value) {
    return PushSlot(m_constructStack, m_constructCount, value);
  }
  void PopConstruction() { PopSlot(m_constructStack, m_constructCount); }

  // Runs the constructor of a clip's script class for the clip, when an instance is tied to its
  // class: the clip is marked as having a class, stands on the this stack and the class-instance
  // stack and is inside its constructor while `classFunction` runs without arguments; the result
  // is dropped.
  void RunClassConstructor(KelCIH* clip, KelValue* classFunction);

  // The global functions (argument 0 on top of the value stack) and their helpers.
  static KelValue* cbCallMethod_setInterval(KelValue* self, int count);
  static KelValue* cbCallMethod_clearInterval(KelValue* self, int count);
  static KelValue* cbCallMethod_isNaN(KelValue* self, int count);
  static KelValue* cbCallMethod_escape(KelValue* self, int count);
  static KelValue* cbCallMethod_unescape(KelValue* self, int count);
  static KelValue* cbCallMethod_boolean(KelValue* self, int count);
  static KelValue* cbCallMethod_ASSetPropFlags(KelValue* self, int count);
  static KelValue* cbCallMethod_registerClass(KelValue* self, int count);
  // The number test: true when the value is not a number.
  static bool _isNaN(const KelValue* value);
  // URL encoding of every byte but ASCII letters and digits ("%" and upper-case hex), in place.
  static void _escape(QvStringC& text);
  // "+" to a space and "%hh" pairs to their byte, in place.
  static void _unEscape(QvStringC& text);
  static char _escape2Char(char high, char low);
  static bool isFSCommand(const char* url);
  // Sends the command after "FSCommand:" and its argument to the host.
  static void doFSCommand(const char* url, const char* argument);
  // One name=value pair of `text`: gives where the next pair starts, or null when the pair has no
  // "=" (decoding ends).
  static const char* urlDecode(const char* text, QvStringC& name, QvStringC& value);
  // Asks the host for the text of `url` and sets each of its name=value pairs on `target`.
  void loadVariables(KelValue* target, KelValue* scope, const char* url);

  KelConstantPool m_pool;
  // The input event whose handler runs (code word, player index); both 0 (gNullInput) when none.
  uint32_t m_currentInput[2] = {0, 0};
  KelScriptFunction* m_currentFunction = nullptr;
  KelFrameStack* m_currentScope = nullptr;  // the running call's local scope (null until used)

  static KelValue* Undefined();
  // 185 opcode slots, padded to 256 so that any byte indexes it: empty slots end the script.
  static const KelActionHandler* const sGlobalTable;
  // The name a text of a running image stands for, with its hash computed: kept in a small cache
  // so that a name executed again makes no string. Copy it before running further script.
  const QvStringC* NameOf(const char* text) { return &NameEntry(text).name; }
  // The string value of such a text, shared by every push of it (its record is the name's, so a
  // member stored under it is found again by record).
  KelValue* StringOf(const char* text) {
    NameCacheEntry& entry = NameEntry(text);
    return entry.value ? entry.value : MakeStringOf(entry);
  }
  // The running call's local scope, created on first use.
  KelFrameStack* LocalScope();

  // Members of plain objects (tag 19) found again without a search: the slot a plain name (no
  // path, special or clip name) was last found in, while no member table changed where its keys
  // sit (KelNativeHash::sKeyLayout). A plain object's own lookup answers only "registerClass"
  // before its member table, and that name is never remembered. The entry holds the name's
  // record, so the record cannot change its text or be reused meanwhile.
  KelValue* CachedMember(KelValue* owner, const QvStringC& name) const {
    const KelHashItem* slot = CachedSlot(owner, name);
    return slot ? slot->value : nullptr;
  }
  // The slot itself (a plain object's Set of a key its table holds replaces the slot's value).
  KelHashItem* CachedSlot(KelValue* owner, const QvStringC& name) const {
    const MemberCacheEntry& entry = m_members[MemberSlot(owner, name)];
    if (entry.owner != owner || entry.name.GetData() != name.GetData() ||
        entry.layout != KelNativeHash::sKeyLayout || !owner->isObject()) {
      return nullptr;
    }
    return entry.item;
  }
  // Remembers where `found` came from when it is the slot of the plain name in the plain object's
  // own member table.
  void RememberMember(KelValue* owner, const QvStringC& name, KelValue* found);
  // getVariable of a name from the context clip with no scope object, through the member cache
  // while no function runs (its locals would come first).
  KelValue* ContextVariable(KelValue* base, const QvStringC& name) {
    if (m_currentFunction || !base) return getVariable(base, nullptr, &name);
    if (KelValue* hit = CachedMember(base, name)) return hit;
    KelValue* found = getVariable(base, nullptr, &name);
    RememberMember(base, name, found);
    return found;
  }

 private:
  friend struct KelActionHandlers;
  bool PushThis(KelValue* value) {
    if (m_thisCount >= m_thisCapacity) return NestedTooDeeply();
    if (!value) value = gpUndefinedValue;
    value->Hold();
    m_thisStack[m_thisCount++] = value;
    return true;
  }
  void PopThis() {
    if (m_thisCount > 0) m_thisStack[--m_thisCount]->Drop();
  }
  // The faults of a full value stack and of calls nested past the this stack; both give false.
  bool StackFull();
  bool NestedTooDeeply();
  // The registers a second-form function asks for, from register 1 (null stores undefined).
  void PreloadRegisters(uint16_t flags, KelValue* owner, KelValue* thisObject,
                        KelValue* superObject);
  static constexpr uint16_t kPreloadThis = 1u << 0;
  static constexpr uint16_t kPreloadArguments = 1u << 2;
  static constexpr uint16_t kPreloadSuper = 1u << 4;
  static constexpr uint16_t kPreloadRoot = 1u << 6;
  static constexpr uint16_t kPreloadParent = 1u << 7;
  static constexpr uint16_t kPreloadGlobal = 1u << 8;
  bool PushSlot(KelValue** stack, int& count, KelValue* value);
  // The member of the running function's root animation a name not found from `context` falls
  // back to, when `context` is no clip; null otherwise.
  KelValue* RootAnimationMember(KelValue* context, const QvStringC* name);
  void PopSlot(KelValue** stack, int& count);

  KelValue** m_stack = nullptr;
  int m_count = 0;
  int m_capacity = 0;
  int m_frameBase = 0;
  KelValue** m_thisStack = nullptr;
  int m_thisCount = 0;
  int m_thisCapacity = 0;
  KelValue** m_instanceStack = nullptr;  // both with the this stack's capacity
  int m_instanceCount = 0;
  KelValue** m_constructStack = nullptr;
  int m_constructCount = 0;
  KelValue** m_registers = nullptr;
  int m_registerCount = 0;
  int m_registerBase = 0;
  int m_registerFrameCount = 0;
  KelValue* m_thrown = nullptr;
  bool m_fault = false;
  bool m_stop = false;  // a thrown value or a fault: kept by UpdateStop after either changes
  void UpdateStop() { m_stop = m_thrown != nullptr || m_fault; }
  int m_depth = 0;
  struct NameCacheEntry {
    const char* text = nullptr;
    QvStringC name;
    KelValue* value = nullptr;  // one reference
    uint32_t generation = 0;    // the image generation the text was last compared in
    bool path = false;          // the text holds path characters
  };
  // The entry of a text that is already known in the current image generation (so it was found
  // to end inside its image when it was entered), or null.
  NameCacheEntry* KnownEntry(const char* text) {
    NameCacheEntry& entry = m_names[NameSlot(text)];
    return entry.text == text && entry.generation == gKelActionImageGeneration ? &entry : nullptr;
  }
  static int NameSlot(const char* text) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(text);
    return int(((key >> 2) ^ (key >> 11)) & (kNameCacheSize - 1));
  }
  // The entry of a text: at once while no image changed since it was last checked.
  NameCacheEntry& NameEntry(const char* text) {
    NameCacheEntry& entry = m_names[NameSlot(text)];
    if (entry.text == text && entry.generation == gKelActionImageGeneration) return entry;
    return RefreshNameEntry(entry, text);
  }
  NameCacheEntry& RefreshNameEntry(NameCacheEntry& entry, const char* text);
  KelValue* MakeStringOf(NameCacheEntry& entry);
  // A cached entry whose name has exactly this text, or null.
  const NameCacheEntry* SameNameEntry(const char* text) const;
  static void ClearNameEntry(NameCacheEntry& entry);
  static constexpr int kNameCacheSize = 256;
  NameCacheEntry m_names[kNameCacheSize];
  struct MemberCacheEntry {
    QvStringC name;
    KelValue* owner = nullptr;
    KelHashItem* item = nullptr;
    uint64_t layout = 0;
  };
  static constexpr int kMemberCacheSize = 64;
  static int MemberSlot(const KelValue* owner, const QvStringC& name) {
    const uintptr_t key =
        reinterpret_cast<uintptr_t>(name.GetData()) ^ (reinterpret_cast<uintptr_t>(owner) >> 4);
    return int(((key >> 3) ^ (key >> 10)) & (kMemberCacheSize - 1));
  }
  MemberCacheEntry m_members[kMemberCacheSize];
};

extern KelActionInterpreter gKelActionInterpreter;
