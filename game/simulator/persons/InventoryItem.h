// What an inventory holds: the common interface of its five item kinds (0 object, 1 ownable
// object, 2 token stack, 3 clothing, 4 multi-tile object). Most operations apply to some kinds
// only; the others answer fixed values that mean "does not apply" (-1, 0, -256, null, false).
//
// An item's instance ID names it across every inventory for the rest of the run (0: not given
// yet). IDs come from one 16-bit counter that wraps to 1 and skips the IDs that living items still
// hold, so an ID is never held by two items at once.
#pragma once

#include <cstdint>

struct IngredientToken;
struct InventoryTokens;
class Neighbor;
class ReconBuffer;
class cXObject;

// A token's quality: 0 to 6; 7 means any quality in searches; -256 is the answer of items that
// have no quality.
enum eToken_Quality : int {
  kQuality_Normal = 0,
  kQuality_Nice = 1,
  kQuality_VeryNice = 2,
  kQuality_Great = 3,
  kQuality_Excellent = 4,
  kQuality_Outstanding = 5,
  kQuality_Perfect = 6,
  kQuality_Any = 7,
  kQuality_None = -256,
};

// The display names of the qualities 0 to 6; null for others.
const char* GetQualityName(int quality);

class InventoryItem {
 public:
  enum Category { kObjectItem = 0, kOwnableItem = 1, kTokenItem = 2, kClothingItem = 3, kMTObjectItem = 4 };
  static constexpr int kNumCategories = 5;
  static constexpr int kMaxCount = 999;

  InventoryItem() = default;
  InventoryItem(const InventoryItem&) = delete;
  InventoryItem& operator=(const InventoryItem&) = delete;
  // Gives the instance ID back.
  virtual ~InventoryItem();

  short GetInstanceID() const { return m_instanceID; }
  // Takes the ID (a previous one is given back); 0 gives it back without taking another.
  void SetInstanceID(short id);
  // The next free ID from the counter (the counter moves past it); 0 when every ID is held.
  static short TakeNextInstanceID();
  // Whether a living item holds the ID.
  static bool IsInstanceIDInUse(short id);
  // The counter's next value; tests set it.
  static short GetNextInstanceID();
  static void SetNextInstanceID(short id);

  virtual short GetID() const { return 0; }
  virtual int GetCount() const { return 1; }
  virtual int GetGuid() const = 0;
  virtual bool HasGuid(int guid) const { return (void)guid, false; }
  virtual int GetCategory() const = 0;
  virtual short GetOwnerID() const { return -1; }
  virtual short GetOwnershipPoints(short person) const { return (void)person, -1; }
  virtual int GetNumAttributes() const { return -1; }
  virtual short GetAttribute(int index) const { return (void)index, 0; }
  virtual void SetAttribute(int index, short value) { (void)index, (void)value; }
  virtual void AddAttribute(short value) { (void)value; }
  virtual int GetNumSemiAttributes() const { return -1; }
  virtual short GetSemiAttribute(int index) const { return (void)index, 0; }
  virtual void SetSemiAttribute(int index, short value) { (void)index, (void)value; }
  virtual void AddSemiAttribute(short value) { (void)value; }
  virtual short GetData(int index) const { return (void)index, -1; }
  virtual void SetData(int index, short value) { (void)index, (void)value; }
  virtual signed char GetStatusText() const { return -1; }
  virtual void SetStatusText(signed char text) { (void)text; }
  virtual void IncrementCount(int n) { (void)n; }
  virtual void DecrementCount(int n) { (void)n; }
  virtual int GetQuality() const { return kQuality_None; }
  virtual void SetQuality(eToken_Quality quality) { (void)quality; }
  virtual const InventoryTokens* GetToken() const { return nullptr; }
  virtual const IngredientToken* GetIngredientToken() const { return nullptr; }
  // Streams the kind's own payload (after the kind byte of the inventory's stream).
  virtual void DoStream(ReconBuffer* b, int version) = 0;
  // A new out-of-world object made from the item; null when none can be made.
  virtual cXObject* MakeObject(Neighbor* record, short n) { return (void)record, (void)n, nullptr; }
  virtual bool IsIngredient() const { return false; }
  virtual bool IsFastFood() const { return false; }
  virtual bool IsResource() const { return false; }
  virtual bool IsHandObject() const { return false; }
  virtual bool IsClothing() const { return false; }
  virtual bool IsDye() const { return false; }
  virtual bool IsDyable() const { return false; }
  virtual bool IsRecipe() const { return false; }
  virtual bool IsBook() const { return false; }
  virtual bool IsFish() const { return false; }
  virtual bool IsCrafting() const { return false; }
  virtual bool IsHidden() const { return false; }
  virtual int GetCost() const { return 0; }
  virtual void ClearAttributes() {}
  virtual void SetupOwnershipInfo(cXObject* object) { (void)object; }

 private:
  short m_instanceID = 0;
};
