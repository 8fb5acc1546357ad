// The tree table of an object definition: its interactions. Each entry names a check tree (may
// this person do it now?) and an action tree (what doing it runs), carries flags that restrict it
// by age, visitor and ghost state and change how it is shown and queued, and lists advertisements:
// the commodities the interaction promises to satisfy, with minimum, range and a personality
// modifier, attenuated with distance. Tables come from quick data and are read in place; their
// entry wrappers and advertisement maps are made only when first asked for. A scratch entry, edited
// in memory, serves the menu tester when it tests one interaction.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/simulator/objects/IObjectDataResource.h"
#include "game/simulator/objects/SmartDataFactory.h"

class BString;
class StringBuffer;
struct TreeTable;
struct TreeTableAd;
struct TreeTableEntry;

// Attenuation levels; the autonomy constants overwrite them from the named float constants.
extern float gLowAttenuation;
extern float gModerateAttenuation;
extern float gHighAttenuation;
extern float gVisLowAttenuation;
extern float gVisModerateAttenuation;
extern float gVisHighAttenuation;

// Kind 0 the custom value, 1 none, 2 low, 3 moderate, 4 high (visitors have their own levels);
// any other kind 0.02.
float CalculateAttenuationValue(bool visitor, int kind, float custom);

class ITreeTableAd : public IConsoleUnknown {
 public:
  virtual ITreeTableAd& operator=(const ITreeTableAd& other) = 0;
  virtual short GetPersonalityAd() const = 0;
  virtual void SetPersonalityAd(short value) = 0;
  virtual short GetMin() const = 0;
  virtual void SetMin(short value) = 0;
  // Minimum + range, in 16 bits.
  virtual short GetMax() const = 0;
  virtual void SetMax(short value) = 0;
  virtual short GetRange() const = 0;
  virtual void SetRange(short value) = 0;
};

class ITreeTableEntry : public IConsoleUnknown {
 public:
  // Entry flag bits.
  enum Flag : uint32_t {
    kAvailableToVisitors = 1u << 0,
    kCanJoin = 1u << 1,
    kImmediate = 1u << 2,
    kAllowConsecutive = 1u << 3,
    kAvailableToGhosts = 1u << 4,
    kAvailableToYoungAdults = 1u << 5,
    kNotAvailableToAdults = 1u << 6,
    kDebugOnly = 1u << 7,
    kAutoFirstSelect = 1u << 8,
    kAvailableToVisitingPlayers = 1u << 9,
    kIgnorePrefixTree = 1u << 10,
    kMustRun = 1u << 11,
    kUseCustomActivation = 1u << 12,
    kAvailableToTeens = 1u << 13,
    kAvailableToBabies = 1u << 14,
    kAvailableInDemo = 1u << 15,
    kAllowOnSelf = 1u << 16,
    kAllowDynamicAds = 1u << 17,
    kAvailableToChildren = 1u << 18,
    kAvailableToElders = 1u << 19,
    kShowSlidingBar = 1u << 20,
    kShowIconProgress = 1u << 21,
  };
  // TreeTableEntry::Attenuation.
  enum Attenuation { kAttenuationCustom = 0, kNone = 1, kLow = 2, kModerate = 3, kHigh = 4 };
  static constexpr short kManualOnlyThreshold = 100;

  virtual short GetOrderIndex() const = 0;
  virtual void SetOrderIndex(short index) = 0;
  virtual short GetIndex() const = 0;
  virtual uint32_t GetFlags() const = 0;

  bool GetAvailableToVisitors() const { return Has(kAvailableToVisitors); }
  bool GetCanJoin() const { return Has(kCanJoin); }
  bool GetImmediate() const { return Has(kImmediate); }
  bool GetAllowConsecutive() const { return Has(kAllowConsecutive); }
  bool GetAvailableToGhosts() const { return Has(kAvailableToGhosts); }
  bool GetAvailableToVisitingPlayers() const { return Has(kAvailableToVisitingPlayers); }
  bool GetAvailableToBabies() const { return Has(kAvailableToBabies); }
  bool GetAvailableToChildren() const { return Has(kAvailableToChildren); }
  bool GetAvailableToTeens() const { return Has(kAvailableToTeens); }
  bool GetAvailableToYoungAdults() const { return Has(kAvailableToYoungAdults); }
  // Bit 6 set means NOT offered to adults.
  bool GetAvailableToAdults() const { return !Has(kNotAvailableToAdults); }
  bool GetAvailableToElders() const { return Has(kAvailableToElders); }
  bool GetAvailableInDemo() const { return Has(kAvailableInDemo); }
  bool GetAllowOnSelf() const { return Has(kAllowOnSelf); }
  bool GetDebugOnly() const { return Has(kDebugOnly); }
  bool GetAllowDynamicAds() const { return Has(kAllowDynamicAds); }
  bool GetAutoFirstSelect() const { return Has(kAutoFirstSelect); }
  bool GetIgnorePrefixTree() const { return Has(kIgnorePrefixTree); }
  bool GetMustRun() const { return Has(kMustRun); }
  bool GetShowSlidingBar() const { return Has(kShowSlidingBar); }
  bool GetShowIconProgress() const { return Has(kShowIconProgress); }

  // Each setter changes its bit (the adults' setter the inverse bit); quick-data entries ignore
  // them.
  void SetAvailableToVisitors(bool on) { SetFlag(kAvailableToVisitors, on); }
  void SetCanJoin(bool on) { SetFlag(kCanJoin, on); }
  void SetImmediate(bool on) { SetFlag(kImmediate, on); }
  void SetAllowConsecutive(bool on) { SetFlag(kAllowConsecutive, on); }
  void SetAvailableToGhosts(bool on) { SetFlag(kAvailableToGhosts, on); }
  void SetAvailableToVisitingPlayers(bool on) { SetFlag(kAvailableToVisitingPlayers, on); }
  void SetAvailableToBabies(bool on) { SetFlag(kAvailableToBabies, on); }
  void SetAvailableToChildren(bool on) { SetFlag(kAvailableToChildren, on); }
  void SetAvailableToTeens(bool on) { SetFlag(kAvailableToTeens, on); }
  void SetAvailableToYoungAdults(bool on) { SetFlag(kAvailableToYoungAdults, on); }
  void SetAvailableToAdults(bool on) { SetFlag(kNotAvailableToAdults, !on); }
  void SetAvailableToElders(bool on) { SetFlag(kAvailableToElders, on); }
  void SetAvailableInDemo(bool on) { SetFlag(kAvailableInDemo, on); }
  void SetAllowOnSelf(bool on) { SetFlag(kAllowOnSelf, on); }
  void SetDebugOnly(bool on) { SetFlag(kDebugOnly, on); }
  void SetAllowDynamicAds(bool on) { SetFlag(kAllowDynamicAds, on); }
  void SetAutoFirstSelect(bool on) { SetFlag(kAutoFirstSelect, on); }
  void SetIgnorePrefixTree(bool on) { SetFlag(kIgnorePrefixTree, on); }
  void SetMustRun(bool on) { SetFlag(kMustRun, on); }
  void SetShowSlidingBar(bool on) { SetFlag(kShowSlidingBar, on); }
  void SetShowIconProgress(bool on) { SetFlag(kShowIconProgress, on); }

  virtual int GetJoinIndex() const = 0;
  virtual void SetJoinIndex(int index) = 0;
  // Autonomy threshold 100 or more (signed).
  bool GetManualOnly() const { return GetAutonomyThreshold() >= kManualOnlyThreshold; }
  virtual int CountAds() const = 0;
  virtual short* GetRangeRef(int id) = 0;
  virtual short* GetMinRef(int id) = 0;
  virtual short* GetPersonalityVarRef(int id) = 0;
  virtual const ITreeTableAd* GetAd(int id) const = 0;
  virtual ITreeTableAd* GetAd(int id) = 0;
  virtual void SetAd(int id, const ITreeTableAd& ad) = 0;
  virtual void RemoveAd(int id) = 0;
  virtual bool ContainsAd(int id) const = 0;
  virtual ITreeTableAd* CreateAdInstance() = 0;
  virtual short GetActionTreeID() const = 0;
  virtual void SetActionTreeID(short id) = 0;
  virtual short GetCheckTreeID() const = 0;
  virtual void SetCheckTreeID(short id) = 0;
  virtual int GetAttenuation() const = 0;
  virtual void SetAttenuation(int kind) = 0;
  virtual float GetAttenuationValue(bool visitor) const = 0;
  virtual float GetCustomAttenuationValue() const = 0;
  virtual void SetCustomAttenuation(float value) = 0;
  virtual short GetAutonomyThreshold() const = 0;
  virtual void SetAutonomyThreshold(short value) = 0;
  // The entry's localised name; null when it has none.
  virtual const unsigned short* GetName(bool flag) const = 0;
  virtual void SetName(const BString& name) = 0;
  bool GetUseCustomActivation() const { return Has(kUseCustomActivation); }
  void SetUseCustomActivation(bool on) { SetFlag(kUseCustomActivation, on); }
  // Sub-tile x and y of the activation word.
  virtual void GetActivationSubtile(uint8_t* x, uint8_t* y) const = 0;
  virtual void SetActivationSubtile(uint8_t x, uint8_t y) = 0;
  // The four 6-bit extents.
  virtual void GetActivationExtents(uint8_t extents[4]) const = 0;
  virtual void SetActivationExtents(const uint8_t extents[4]) = 0;

 protected:
  virtual void SetFlag(uint32_t bit, bool on) = 0;

 private:
  bool Has(uint32_t bit) const { return (GetFlags() & bit) != 0; }
};

class ITreeTable : public IObjectDataResource {
 public:
  virtual short GetID() const = 0;
  virtual int CountEntries() const = 0;
  // The n-th stored entry (from 0), or null.
  virtual ITreeTableEntry* GetNthEntry(int n) = 0;
  // The entry with that entry index, or null.
  virtual ITreeTableEntry* GetEntryByIndex(int entryIndex) = 0;
  // The first stored entry with both tree IDs, or null.
  virtual ITreeTableEntry* GetEntryByTreeID(short check, short action) = 0;
  // The first entry whose order index is n, or null.
  virtual ITreeTableEntry* GetNthOrderedEntry(int n) = 0;
  virtual ITreeTableEntry* AddEntry(short check, short action) = 0;
  virtual bool RemoveEntry(const ITreeTableEntry* entry) = 0;
  virtual short GetPrefixCheckTreeID() const = 0;
  virtual void SetPrefixCheckTreeID(short id) = 0;
  virtual void SwapEntries(int a, int b) = 0;
  virtual bool AreOrderIndicesValid() = 0;
  virtual void SetName(const StringBuffer& name) = 0;
  virtual int Save(unsigned int namespaceID, short id) = 0;
  virtual int Save() = 0;
  virtual bool GetIsTuned() = 0;
  virtual void SetIsTuned(bool on) = 0;
  virtual void SetNameSpaceId(unsigned int namespaceID) {}
};

// ---- Quick data ----

class TreeTableAdQuickData : public ConsoleUnknownImpl<ITreeTableAd, kIID_ITreeTableAd> {
 public:
  explicit TreeTableAdQuickData(const TreeTableAd* record) : m_record(record) {}

  ITreeTableAd& operator=(const ITreeTableAd& other) override { return *this; }
  short GetPersonalityAd() const override;
  void SetPersonalityAd(short value) override {}
  short GetMin() const override;
  void SetMin(short value) override {}
  short GetMax() const override;
  void SetMax(short value) override {}
  short GetRange() const override;
  void SetRange(short value) override {}

 private:
  const TreeTableAd* m_record;
};

class TreeTableEntryQuickData : public ConsoleUnknownImpl<ITreeTableEntry, kIID_ITreeTableEntry> {
 public:
  // Maps an advertisement ID (a commodity kind or a motive of the older numbering) to its
  // commodity kind, 0 for none. The needs library installs its translation; without one an ID is
  // its own kind.
  using CommodityKindMap = uint32_t (*)(int advertisementID);
  static void SetCommodityKindMap(CommodityKindMap map) { s_commodityKindMap = map; }
  static CommodityKindMap GetCommodityKindMap() { return s_commodityKindMap; }
  // The shared wrapper of all-zero advertisements (made with the first entry wrapper).
  static TreeTableAdQuickData* GetZeroAd() { return s_zeroAdQD; }

  explicit TreeTableEntryQuickData(const TreeTableEntry* record);

  short GetOrderIndex() const override;
  void SetOrderIndex(short index) override {}
  short GetIndex() const override;
  void SetIndex(short index) {}
  uint32_t GetFlags() const override;
  int GetJoinIndex() const override;
  void SetJoinIndex(int index) override {}
  // The number of stored advertisements, with those that have no commodity kind.
  int CountAds() const override;
  // The fields of the first stored advertisement with this stored ID, else of an all-zero one.
  short* GetRangeRef(int id) override;
  short* GetMinRef(int id) override;
  short* GetPersonalityVarRef(int id) override;
  // By commodity kind.
  const ITreeTableAd* GetAd(int kind) const override;
  ITreeTableAd* GetAd(int id) override { return nullptr; }
  void SetAd(int id, const ITreeTableAd& ad) override {}
  void RemoveAd(int id) override {}
  bool ContainsAd(int kind) const override;
  ITreeTableAd* CreateAdInstance() override { return nullptr; }
  short GetActionTreeID() const override;
  void SetActionTreeID(short id) override {}
  short GetCheckTreeID() const override;
  void SetCheckTreeID(short id) override {}
  int GetAttenuation() const override;
  void SetAttenuation(int kind) override {}
  float GetAttenuationValue(bool visitor) const override;
  float GetCustomAttenuationValue() const override;
  void SetCustomAttenuation(float value) override {}
  short GetAutonomyThreshold() const override;
  void SetAutonomyThreshold(short value) override {}
  const unsigned short* GetName(bool flag) const override;
  void SetName(const BString& name) override {}
  void GetActivationSubtile(uint8_t* x, uint8_t* y) const override;
  void SetActivationSubtile(uint8_t x, uint8_t y) override {}
  void GetActivationExtents(uint8_t extents[4]) const override;
  void SetActivationExtents(const uint8_t extents[4]) override {}

 protected:
  void SetFlag(uint32_t bit, bool on) override {}

 private:
  // The stored advertisement with that ID, or null.
  const TreeTableAd* FindStoredAd(int id) const;

  static CommodityKindMap s_commodityKindMap;
  static TreeTableAdQuickData* s_zeroAdQD;

  const TreeTableEntry* m_record;
  std::map<uint32_t, ConsoleAutoRefCount<ITreeTableAd>> m_ads;
};

class TreeTableQuickData : public ConsoleUnknownImpl<ITreeTable, kIID_ITreeTable> {
 public:
  static constexpr int kCannotSave = -45;

  static TreeTableQuickData* CreateInstance() { return new TreeTableQuickData; }

  ObjectDataID GetDataID() override { return m_id; }
  // The table of the resource ID in the namespace's file; false when the file, its entry or the
  // table is missing.
  bool LoadFromDataID(const ObjectDataID& id) override;
  // The table at the 1-based index.
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  bool SaveDataByID(const ObjectDataID& id) override { return false; }
  bool GetResourceName(StringBuffer& name) override { return false; }
  bool SetResourceName(const StringBuffer& name) override { return false; }
  uint32_t GetDataSourceType() override { return kDataSourceQuickData; }

  short GetID() const override;
  int CountEntries() const override;
  ITreeTableEntry* GetNthEntry(int n) override;
  ITreeTableEntry* GetEntryByIndex(int entryIndex) override;
  ITreeTableEntry* GetEntryByTreeID(short check, short action) override;
  ITreeTableEntry* GetNthOrderedEntry(int n) override;
  ITreeTableEntry* AddEntry(short check, short action) override { return nullptr; }
  bool RemoveEntry(const ITreeTableEntry* entry) override { return false; }
  short GetPrefixCheckTreeID() const override;
  void SetPrefixCheckTreeID(short id) override {}
  void SwapEntries(int a, int b) override {}
  bool AreOrderIndicesValid() override { return true; }
  void SetName(const StringBuffer& name) override {}
  int Save(unsigned int namespaceID, short id) override { return kCannotSave; }
  int Save() override { return kCannotSave; }
  bool GetIsTuned() override { return false; }
  void SetIsTuned(bool on) override {}

  const TreeTable* GetRecord() const { return m_record; }

 private:
  const TreeTable* m_record = nullptr;
  std::vector<ConsoleAutoRefCount<TreeTableEntryQuickData>> m_entries;
  ObjectDataID m_id;
};

// ---- The scratch entry ----

class TreeTableAdScratch : public ConsoleUnknownImpl<ITreeTableAd, kIID_ITreeTableAd> {
 public:
  // Copies personality modifier, minimum and range through the other's getters.
  ITreeTableAd& operator=(const ITreeTableAd& other) override;
  TreeTableAdScratch& operator=(const TreeTableAdScratch& other) {
    *this = static_cast<const ITreeTableAd&>(other);
    return *this;
  }
  short GetPersonalityAd() const override { return m_personality; }
  void SetPersonalityAd(short value) override { m_personality = value; }
  short GetMin() const override { return m_min; }
  void SetMin(short value) override { m_min = value; }
  short GetMax() const override;
  // Range := max - minimum.
  void SetMax(short value) override;
  short GetRange() const override { return m_range; }
  void SetRange(short value) override { m_range = value; }

  short* MinRef() { return &m_min; }
  short* RangeRef() { return &m_range; }
  short* PersonalityRef() { return &m_personality; }

 private:
  short m_personality = 0;
  short m_min = 0;
  short m_range = 0;
};

class TTabScratchEntry : public ConsoleUnknownImpl<ITreeTableEntry, kIID_ITreeTableEntry> {
 public:
  static constexpr int kNumAds = 16;

  // The embedded advertisements keep one reference of their own: they are never deleted alone.
  TTabScratchEntry();

  // Takes the source's tree IDs, its first advertisements (at most 16; the source's const GetAd of
  // each index), entry index, attenuation, custom value, flags and join index. The autonomy
  // threshold is not copied.
  void CopyFrom(const ITreeTableEntry* source);

  short GetOrderIndex() const override { return 0; }
  void SetOrderIndex(short index) override {}
  short GetIndex() const override { return m_index; }
  void SetIndex(short index) { m_index = index; }
  uint32_t GetFlags() const override { return m_flags; }
  int GetJoinIndex() const override { return m_joinIndex; }
  void SetJoinIndex(int index) override { m_joinIndex = static_cast<short>(index); }
  int CountAds() const override { return kNumAds; }
  short* GetRangeRef(int i) override;
  short* GetMinRef(int i) override;
  short* GetPersonalityVarRef(int i) override;
  const ITreeTableAd* GetAd(int i) const override;
  ITreeTableAd* GetAd(int i) override;
  void SetAd(int i, const ITreeTableAd& ad) override;
  void RemoveAd(int i) override {}
  bool ContainsAd(int i) const override { return i >= 0 && i < kNumAds; }
  ITreeTableAd* CreateAdInstance() override { return new TreeTableAdScratch; }
  short GetActionTreeID() const override { return m_actionTreeID; }
  void SetActionTreeID(short id) override { m_actionTreeID = id; }
  short GetCheckTreeID() const override { return m_checkTreeID; }
  void SetCheckTreeID(short id) override { m_checkTreeID = id; }
  int GetAttenuation() const override { return m_attenuation; }
  void SetAttenuation(int kind) override { m_attenuation = kind; }
  float GetAttenuationValue(bool visitor) const override;
  float GetCustomAttenuationValue() const override { return m_customAttenuation; }
  // Stores the value and makes the kind custom.
  void SetCustomAttenuation(float value) override;
  short GetAutonomyThreshold() const override { return m_autonomyThreshold; }
  void SetAutonomyThreshold(short value) override { m_autonomyThreshold = value; }
  const unsigned short* GetName(bool flag) const override;
  void SetName(const BString& name) override {}
  void GetActivationSubtile(uint8_t* x, uint8_t* y) const override {}
  void SetActivationSubtile(uint8_t x, uint8_t y) override {}
  void GetActivationExtents(uint8_t extents[4]) const override {}
  void SetActivationExtents(const uint8_t extents[4]) override {}

 protected:
  void SetFlag(uint32_t bit, bool on) override {
    m_flags = on ? (m_flags | bit) : (m_flags & ~bit);
  }

 private:
  short m_checkTreeID = 0;
  short m_actionTreeID = 0;
  TreeTableAdScratch m_ads[kNumAds];
  int m_attenuation = kModerate;
  float m_customAttenuation = 0.0f;
  uint32_t m_flags = 0;
  short m_index = 0;
  short m_autonomyThreshold = 50;
  short m_joinIndex = -1;
};
