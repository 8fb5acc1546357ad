// A whole object kept in an inventory with its saved state: its definition GUID, a status text,
// its attributes, semi-attributes and static attributes, and the object-data fields it had.
//
// Payload: s32 GUID; s8 status text; s16 attribute count and the attributes; for versions 109 to
// 142 two obsolete s16 values, for 113 to 142 one more, below 113 an obsolete flag; from version
// 143 the semi-attributes and the static attributes (each a s16 count and the values), then the
// data-entry count and the entries: from version 222 an item with all 71 used object-data fields
// writes only their values in rising index order, any other writes { index, value } pairs. An
// index outside 0-73 fails the stream.
#pragma once

#include <vector>

#include "game/simulator/persons/InventoryItem.h"

class ObjSelector;

class ObjectItem : public InventoryItem {
 public:
  // One object-data field: index 0-73 and value; entries compare and order by index alone.
  struct DataEntry {
    short index = 0;
    short value = 0;
    bool operator==(const DataEntry& other) const { return index == other.index; }
    bool operator<(const DataEntry& other) const { return index < other.index; }
  };
  static constexpr int kMaxDataIndex = 73;
  // Object-data fields that are recorded (every one but 22, 44 and 57).
  static constexpr int kUsedDataCount = 71;

  ObjectItem() = default;
  // An item of the selector's definition with zeroed attributes and no data.
  explicit ObjectItem(ObjSelector* selector);
  // An item holding the object's data fields and attributes.
  explicit ObjectItem(cXObject* object);

  int GetGuid() const override { return m_guid; }
  bool HasGuid(int guid) const override { return m_guid == guid; }
  int GetCategory() const override { return kObjectItem; }
  int GetNumAttributes() const override { return static_cast<int>(m_attributes.size()); }
  short GetAttribute(int index) const override;
  void SetAttribute(int index, short value) override;
  int GetNumSemiAttributes() const override { return static_cast<int>(m_semiAttributes.size()); }
  short GetSemiAttribute(int index) const override;
  void SetSemiAttribute(int index, short value) override;
  short GetData(int index) const override;
  // Nothing for an index above 73; else the entry of that index takes the value (made when
  // missing).
  void SetData(int index, short value) override;
  signed char GetStatusText() const override { return m_statusText; }
  void SetStatusText(signed char text) override { m_statusText = text; }
  void DoStream(ReconBuffer* b, int version) override;
  cXObject* MakeObject(Neighbor* record, short n) override;
  bool IsRecipe() const override;
  bool IsBook() const override;
  int GetCost() const override { return GetData(41); }
  void ClearAttributes() override { m_attributes.clear(); }

  // Writes the data entries and the attributes into the object.
  virtual void LoadItemInfo(cXObject* object, Neighbor* record, short n);
  virtual uint32_t GetShader() const { return m_shader; }
  void SetShader(uint32_t shader) { m_shader = shader; }
  const std::vector<DataEntry>& GetDataEntries() const { return m_data; }
  const std::vector<short>& GetStaticAttributes() const { return m_staticAttributes; }

 protected:
  // Whether the item has an object-data entry of that index.
  bool HasDataEntry(int index) const;

  int m_guid = 0;
  signed char m_statusText = -1;
  std::vector<short> m_attributes;
  std::vector<short> m_semiAttributes;
  std::vector<short> m_staticAttributes;
  std::vector<DataEntry> m_data;
  uint32_t m_shader = 0;
};
