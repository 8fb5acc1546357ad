// One thing a person can do or has been asked to do: a person runs one entry of an object's tree
// table. Menus, autonomy, alarms and primitives make them; a person's action queue holds up to
// twelve by value. The record carries its display name, the objects it concerns, its tree-table
// entry, its priority, the four parameters and the local variables handed to the action tree, a word
// of flag bits and a unique ID.
//
// The performer is held as its live object (a person is a cXObject). A join record is made from the
// other person's current interaction, which the caller reads from that person.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "game/simulator/files/BString2.h"

class ITreeTableEntry;
class ReconBuffer;
class cXObject;
class CTilePt;

class Interaction {
 public:
  // Text colour of a menu entry (flag bits 12-14).
  enum tColor : uint32_t { kColorDefault = 0 };

  // A wish and opportunity notification an interaction sends when it starts; reserved is always 0.
  struct CompletionEntry {
    uint32_t reserved;
    uint16_t notificationType;
  };
  struct SocialRow {
    int16_t number;
    CompletionEntry entry;
  };
  struct ObjectRow {
    uint32_t guid;
    uint16_t treeID;
    CompletionEntry entry;
  };
  static constexpr int kSocialTableRows = 63;
  // The rows sorted by number; the last row is all zero.
  static const SocialRow socialTable[kSocialTableRows];
  // Ended by the row whose tree ID is 0.
  static const ObjectRow objTable[];
  // (definition GUID, tree ID) -> the row's entry, built by InitWishAndOpportunityCompletionTable.
  static std::map<std::pair<uint32_t, uint16_t>, const CompletionEntry*> objectCompletionList;
  // The last unique ID handed out; only grows, by SetUniqueID and by loading.
  static int32_t sLastUniqueID;

  // The entry of a social interaction number (searching the sorted rows), or null.
  static const CompletionEntry* FindSocialCompletion(short number);
  static void InitWishAndOpportunityCompletionTable();

  Interaction();
  Interaction(cXObject* person, cXObject* object, int entryIndex, int priority);
  // The record by which the joiner joins another person's current interaction.
  Interaction(cXObject* joiner, const Interaction& current);
  Interaction(const Interaction& other);
  Interaction& operator=(const Interaction& other);
  virtual ~Interaction();
  // The tile position of the stack object (origin without one).
  virtual CTilePt GetCTilePt() const;

  // The stack object's tree-table entry at the entry index; null without stack object, index -1,
  // table or entry.
  ITreeTableEntry* GetEntry() const;

  const BString2& GetName(bool female);
  // Rebuilds the name from the entry unless a set name is still unread (bit 7) and force is off.
  void RefreshName(bool female, bool force);
  void SetName(const BString2& name);

  void SetUniqueID();
  bool HasID() const { return m_uniqueID != 0; }
  int GetID() const { return m_uniqueID; }
  int GetPriority() const { return m_priority; }
  void SetPriority(int priority) { m_priority = priority; }
  short GetTreeID() const { return m_treeID; }
  int GetTreeTabEntryIndex() const { return m_entryIndex; }
  void SetTreeTabEntryIndex(int index) { m_entryIndex = index; }
  cXObject* GetPerson() const { return m_person; }
  cXObject* GetStackObject() const { return m_stackObject; }
  cXObject* GetIconObject() const { return m_iconObject; }
  void SetIconObject(cXObject* object) { m_iconObject = object; }
  float GetAttenuation() const { return m_attenuation; }

  void SetStackVars(const short* four);
  const short* GetStackVars() const { return m_stackVars; }
  // Replaces the local variables; a count below 0 stores none.
  void SetLocalVars(const short* values, int count);
  int GetLocalVarCount() const { return m_localCount; }
  const short* GetLocalVars() const { return m_locals.get(); }

  void SetShaderIcon(uint32_t id);
  uint32_t GetShaderIcon() const { return m_shaderIcon; }
  void SetCustomQueueIcon(uint32_t id);
  uint32_t GetCustomQueueIcon() const { return m_customQueueIcon; }

  uint32_t GetFlags() const { return m_flags; }
  void SetAutoFirstSelect(bool on) { SetBit(kBitAutoFirstSelect, on); }
  bool GetAutoFirstSelect() const { return Bit(kBitAutoFirstSelect); }
  bool GetContinuation() const { return Bit(kBitContinuation); }
  void SetContinuation(bool on) { SetBit(kBitContinuation, on); }
  void SetChecked(bool on) { SetBit(kBitChecked, on); }
  bool GetChecked() const { return Bit(kBitChecked); }
  bool GetAvailable() const { return Bit(kBitAvailable); }
  void SetAvailable(bool on) { SetBit(kBitAvailable, on); }
  bool GetHidden() const { return Bit(kBitHidden); }
  void SetHidden(bool on) { SetBit(kBitHidden, on); }
  bool GetPushToHead() const { return Bit(kBitPushToHead); }
  void SetPushToHead(bool on) { SetBit(kBitPushToHead, on); }
  bool GetCarryNameOver() const { return Bit(kBitCarryNameOver); }
  void SetCarryNameOver(bool on) { SetBit(kBitCarryNameOver, on); }
  bool GetNameChanged() const { return Bit(kBitNameChanged); }
  void SetNameChanged(bool on) { SetBit(kBitNameChanged, on); }
  bool GetCancelled() const { return Bit(kBitCancelled); }
  void SetCancelled(bool on) { SetBit(kBitCancelled, on); }
  bool GetDebugOverride() const { return Bit(kBitDebugOverride); }
  void SetDebugOverride(bool on) { SetBit(kBitDebugOverride, on); }
  bool GetMustRun() const { return Bit(kBitMustRun); }
  void SetMustRun(bool on) { SetBit(kBitMustRun, on); }
  bool GetDisabled() const { return Bit(kBitDisabled); }
  void SetDisabled(bool on) { SetBit(kBitDisabled, on); }
  tColor GetTextColor() const { return static_cast<tColor>((m_flags >> 12) & 7u); }
  void SetTextColor(tColor color) {
    m_flags = (m_flags & ~(7u << 12)) | ((static_cast<uint32_t>(color) & 7u) << 12);
  }
  bool GetRunAsSub() const { return Bit(kBitRunAsSub); }
  void SetRunAsSub(bool on) { SetBit(kBitRunAsSub, on); }
  bool IsJoin() const { return Bit(kBitJoin); }
  void SetJoin(bool on) { SetBit(kBitJoin, on); }
  bool GetShowSlidingBar() const { return Bit(kBitShowSlidingBar); }
  void SetShowSlidingBar(bool on) { SetBit(kBitShowSlidingBar, on); }
  bool GetShowIconProgress() const { return Bit(kBitShowIconProgress); }
  void SetShowIconProgress(bool on) { SetBit(kBitShowIconProgress, on); }
  bool IsIconShown() const { return !Bit(kBitIconHidden); }
  void SetIconHidden(bool on) { SetBit(kBitIconHidden, on); }
  bool IsCustomIconShown() const { return Bit(kBitCustomIconShown) && !Bit(kBitIconHidden); }
  void SetCustomIconShown(bool on) { SetBit(kBitCustomIconShown, on); }
  bool ShouldUseCustomQueueIcon() const { return Bit(kBitUseCustomQueueIcon); }
  void SetUseCustomQueueIcon(bool on) { SetBit(kBitUseCustomQueueIcon, on); }

  // Saved fields in their order; loading raises sLastUniqueID to the loaded ID.
  void DoStream(ReconBuffer* stream, int version);

  // Autonomy's score of the interaction for the person and an old motive index.
  float ScoreInteraction(cXObject* person, int motive) const;
  // Sends the wish and opportunity notification of the interaction, if it has one; always true.
  bool WishAndOpportunityCompletion();
  // The notification WishAndOpportunityCompletion sends (type 0: none) and its first operand.
  uint16_t GetCompletionNotification(int* param) const;

  // The link used only by InteractionList.
  Interaction* next = nullptr;

 private:
  enum Bits : uint32_t {
    kBitAutoFirstSelect = 0,
    kBitContinuation = 1,
    kBitChecked = 2,
    kBitAvailable = 3,
    kBitHidden = 4,
    kBitPushToHead = 5,
    kBitCarryNameOver = 6,
    kBitNameChanged = 7,
    kBitCancelled = 8,
    kBitDebugOverride = 9,
    kBitMustRun = 10,
    kBitDisabled = 11,
    kBitRunAsSub = 15,
    kBitJoin = 16,
    kBitShowSlidingBar = 17,
    kBitShowIconProgress = 18,
    kBitIconHidden = 19,
    kBitCustomIconShown = 20,
    kBitUseCustomQueueIcon = 21,
  };
  bool Bit(uint32_t bit) const { return (m_flags >> bit & 1u) != 0; }
  void SetBit(uint32_t bit, bool on) { m_flags = on ? m_flags | 1u << bit : m_flags & ~(1u << bit); }
  void CopyFrom(const Interaction& other);
  // The entry's name ("*" first for a debug-only entry) appended to the empty name.
  void BuildName(bool female);

  BString2 m_name;
  cXObject* m_person = nullptr;
  cXObject* m_stackObject = nullptr;
  cXObject* m_iconObject = nullptr;
  int32_t m_entryIndex = -1;
  short m_stackVars[4] = {0, 0, 0, 0};
  uint32_t m_shaderIcon = 0;
  uint32_t m_customQueueIcon = 0;
  int32_t m_localCount = 0;
  std::unique_ptr<short[]> m_locals;
  int32_t m_priority = 0;
  float m_attenuation = 0.0f;
  int32_t m_uniqueID = 0;
  uint32_t m_flags = 0;
  short m_treeID = 0;
};

// An object reference of the save stream (ObjectModule::DoReconObject): the object's 16-bit ID, 0
// for none, found again by ID in the live-object manager when read.
void ReconInteractionObject(ReconBuffer* stream, cXObject** object);

// The interaction a person without a current action answers with.
extern Interaction s_emptyCurrentInteraction;

// A singly linked list of interactions that owns its records (menus and autonomy collect
// candidates in it).
class InteractionList {
 public:
  class iterator {
   public:
    iterator(Interaction* at = nullptr) : m_at(at) {}
    operator Interaction*() const { return m_at; }
    Interaction* operator->() const { return m_at; }
    // Postfix: gives the old position; stays at the end.
    iterator operator++(int) {
      iterator old = *this;
      if (m_at != nullptr) m_at = m_at->next;
      return old;
    }

   private:
    Interaction* m_at;
  };

  InteractionList() = default;
  ~InteractionList() { clear(); }
  InteractionList(const InteractionList&) = delete;
  InteractionList& operator=(const InteractionList&) = delete;

  int size() const;
  void push_back(const Interaction& record);
  // Takes ownership.
  void push_back(Interaction* record);
  // Destroys the record when it is in the list (compared by identity).
  void remove(const iterator& it);
  void clear();
  iterator begin() const { return iterator(m_head); }
  iterator end() const { return iterator(nullptr); }
  static void increment(iterator& it) { it++; }

 private:
  Interaction* m_head = nullptr;
  Interaction* m_tail = nullptr;
};

// Autonomy's scored candidate as a person's candidate list holds it: a 16-bit flag set (the
// autonomy search itself keeps its scores in its own sorter).
struct ScoredInteraction {
  uint16_t flags = 0;
};
