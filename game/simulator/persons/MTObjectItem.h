// A multi-tile object kept tile by tile: one object item per tile object, keyed by the tile's
// offsets in its group (first offset, then second offset).
//
// Payload: s32 number of tile items; per tile item { s16 first offset, s16 second offset, the
// object item's payload } in key order; then the u32 icon shader ID.
#pragma once

#include <map>
#include <memory>

#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/ObjectItem.h"

class ObjSelector;
class cXMTObject;

class MTObjectItem : public InventoryItem {
 public:
  using TileMap = std::map<int, std::map<int, std::unique_ptr<ObjectItem>>>;

  MTObjectItem() = default;
  explicit MTObjectItem(cXMTObject* object);

  int GetGuid() const override;
  bool HasGuid(int guid) const override;
  int GetCategory() const override { return kMTObjectItem; }
  short GetAttribute(int index) const override { return (void)index, -1; }
  short GetSemiAttribute(int index) const override { return (void)index, -1; }
  void DoStream(ReconBuffer* b, int version) override;
  cXObject* MakeObject(Neighbor* record, short n) override;
  bool IsHidden() const override;

  virtual int GetGuid(int a, int b) const;
  virtual ObjSelector* GetMasterSelector() const;
  virtual int GetNumAttributes(int a, int b) const;
  virtual short GetAttribute(int a, int b, int index) const;
  virtual void SetAttribute(int a, int b, int index, short value);
  virtual int GetNumSemiAttributes(int a, int b) const;
  virtual short GetSemiAttribute(int a, int b, int index) const;
  virtual void SetSemiAttribute(int a, int b, int index, short value);
  virtual short GetData(int a, int b, int index) const;
  virtual void SetData(int a, int b, int index, short value);
  virtual uint32_t GetShader() const { return m_shader; }
  // Takes one object item per tile object of the object's group.
  virtual void SaveSubTiles(cXMTObject* object);
  virtual ObjectItem* GetObjectItem(int a, int b) const;
  // Loads each tile item into the tile object at its offsets.
  virtual void LoadItemInfo(cXMTObject* object, Neighbor* record, short n);
  using InventoryItem::GetAttribute;
  using InventoryItem::GetData;
  using InventoryItem::GetNumAttributes;
  using InventoryItem::GetNumSemiAttributes;
  using InventoryItem::GetSemiAttribute;
  using InventoryItem::SetAttribute;
  using InventoryItem::SetData;
  using InventoryItem::SetSemiAttribute;

  // Adds a tile item (replacing one at the same offsets).
  void AddSubItem(int a, int b, std::unique_ptr<ObjectItem> item);
  int CountSubItems() const;

 private:
  TileMap m_tiles;
  uint32_t m_shader = 0;
};
