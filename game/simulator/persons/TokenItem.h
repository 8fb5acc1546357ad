// A stack of tokens of one kind ("InventoryTokens" row): ingredients, fish, resources, dyes,
// crafting goods. Ingredients and fish have a quality; a fish also a value (its data) and a weight.
//
// Payload: s16 token ID; the count as s16 before version 135, then as s32 followed by the s16
// quality; from version 220 the s16 data. The weight is not saved.
#pragma once

#include "game/simulator/persons/InventoryItem.h"

class TokenItem : public InventoryItem {
 public:
  TokenItem() = default;
  // A count of 1000 or more becomes 999.
  TokenItem(short id, int count, eToken_Quality quality);

  short GetID() const override { return m_tokenID; }
  int GetCount() const override { return m_count; }
  int GetGuid() const override;
  bool HasGuid(int guid) const override;
  int GetCategory() const override { return kTokenItem; }
  void IncrementCount(int n) override;
  void DecrementCount(int n) override { IncrementCount(-n); }
  int GetQuality() const override;
  void SetQuality(eToken_Quality quality) override;
  const InventoryTokens* GetToken() const override { return m_token; }
  const IngredientToken* GetIngredientToken() const override;
  void DoStream(ReconBuffer* b, int version) override;
  // With a token row that can be turned back into its object and a count above 0: the object,
  // made out of the world, and one token less (the item stays, even at count 0).
  cXObject* MakeObject(Neighbor* record, short n) override;
  bool IsIngredient() const override;
  bool IsResource() const override;
  bool IsHandObject() const override;
  bool IsDye() const override;
  bool IsFish() const override;
  bool IsCrafting() const override;
  bool IsHidden() const override;
  int GetCost() const override;

  virtual short GetData() const { return m_data; }
  virtual void SetData(short data) { m_data = data; }
  virtual void SetWeight(short weight) { m_weight = weight; }
  virtual short GetWeight() const { return m_weight; }
  using InventoryItem::GetData;
  using InventoryItem::SetData;

  // The first "Ingredient" row with that ingredient ID; null when none.
  static const IngredientToken* FindIngredientToken(short id);

 private:
  bool Flag(uint32_t flag) const;

  short m_tokenID = 0;
  int m_count = 0;
  short m_data = 0;
  short m_weight = 0;
  eToken_Quality m_quality = kQuality_Normal;
  const InventoryTokens* m_token = nullptr;
};
