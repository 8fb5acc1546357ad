/*
 * Turns a multi-tile object into a set of per-tile items and back into a live object. The tile
 * offsets in each tile's definition are the key in both directions: SaveSubTiles files items under
 * them, and LoadItemInfo uses them to find the item for each tile of a newly made group. The
 * group's own identity is not stored but derived from a tile's GUID through the object folder's
 * master selector. DoStream carries the same offsets, so a reloaded item can still be matched to
 * tiles.
 */
#include "game/simulator/persons/MTObjectItem.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXMTObject.h"

namespace {

// Object-data field 34 of a hidden tile.
constexpr int kMTObjectItemHiddenField = 34;

// The tile's definition; null without one.
const ObjDefinition* MTObjectItemDefinition(const cXObject* tile) {
  const ObjSelector* selector = tile != nullptr ? tile->GetSelector() : nullptr;
  return selector != nullptr ? selector->GetDefinition() : nullptr;
}

// Without a definition it returns false and leaves both outputs untouched, so the caller must test
// the result before using them.
bool MTObjectItemOffsets(const cXObject* tile, int* a, int* b) {
  const ObjDefinition* def = MTObjectItemDefinition(tile);
  if (def == nullptr) return false;
  ObjDefFields::GetMultiTileOffsets(*def, a, b);
  return true;
}

// Gives null when there is no object folder or when it has no selector for the GUID.
ObjSelector* MTObjectItemMasterOf(int guid) {
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(guid) : nullptr;
  return selector != nullptr ? selector->GetMasterSelector() : nullptr;
}

}  // namespace

MTObjectItem::MTObjectItem(cXMTObject* object) { SaveSubTiles(object); }

// Does not empty m_tiles first: an item at the same offsets is replaced, while items at other
// offsets stay.
void MTObjectItem::SaveSubTiles(cXMTObject* object) {
  if (object == nullptr) return;
  for (cXMTObject* tile = object->GetFirstMultiTileObject(); tile != nullptr;
       tile = tile->GetNextMultiTileObject()) {
    const ObjDefinition* def = MTObjectItemDefinition(tile);
    // A tile without a definition has no offsets to be filed under, so it is left out.
    if (def == nullptr) continue;
    int a = 0;
    int b = 0;
    ObjDefFields::GetMultiTileOffsets(*def, &a, &b);
    AddSubItem(a, b, std::make_unique<ObjectItem>(tile));
    // A tile whose definition has a catalogue record (its data-set record) gives the item that
    // record's icon; the last such tile wins.
    if (ObjDefFields::DataSet(*def) != nullptr) m_shader = ObjDefFields::DataSetShaderID(*def);
  }
}

// The row is created on demand, and an item already at the offsets is destroyed by the assignment.
// The item must not be null, because the loops over m_tiles use each stored pointer without a
// check.
void MTObjectItem::AddSubItem(int a, int b, std::unique_ptr<ObjectItem> item) {
  m_tiles[a][b] = std::move(item);
}

// DoStream writes this sum as the number of tile items, so it has to match the number of items its
// loops visit.
int MTObjectItem::CountSubItems() const {
  int n = 0;
  for (const auto& [a, row] : m_tiles) n += static_cast<int>(row.size());
  return n;
}

// Uses find rather than the subscript operator, which would insert empty rows on a lookup. The map
// keeps ownership of the returned item.
ObjectItem* MTObjectItem::GetObjectItem(int a, int b) const {
  const auto row = m_tiles.find(a);
  if (row == m_tiles.end()) return nullptr;
  const auto tile = row->second.find(b);
  return tile != row->second.end() ? tile->second.get() : nullptr;
}

// Returns from inside the loops at the first item in key order, which relies on all tiles of a
// group sharing one master. An empty map gives null.
ObjSelector* MTObjectItem::GetMasterSelector() const {
  for (const auto& [a, row] : m_tiles)
    for (const auto& [b, item] : row) return MTObjectItemMasterOf(item->GetGuid());
  return nullptr;
}

// Gives 0 when no master is found, unlike the per-tile overload, which gives -1 when there is no
// tile at the offsets.
int MTObjectItem::GetGuid() const {
  ObjSelector* master = GetMasterSelector();
  return master != nullptr ? master->GetGUID() : 0;
}

// Matches a tile's own GUID as well as its master's, so the item can be asked for by either.
bool MTObjectItem::HasGuid(int guid) const {
  for (const auto& [a, row] : m_tiles) {
    for (const auto& [b, item] : row) {
      if (item->GetGuid() == guid) return true;
      ObjSelector* master = MTObjectItemMasterOf(item->GetGuid());
      if (master != nullptr && master->GetGUID() == guid) return true;
    }
  }
  return false;
}

bool MTObjectItem::IsHidden() const {
  for (const auto& [a, row] : m_tiles)
    for (const auto& [b, item] : row)
      if (item->GetData(kMTObjectItemHiddenField) == 1) return true;
  return false;
}

int MTObjectItem::GetGuid(int a, int b) const {
  const ObjectItem* item = GetObjectItem(a, b);
  return item != nullptr ? item->GetGuid() : -1;
}

int MTObjectItem::GetNumAttributes(int a, int b) const {
  const ObjectItem* item = GetObjectItem(a, b);
  return item != nullptr ? item->GetNumAttributes() : -1;
}

// The -1 for a missing tile looks the same as a stored -1; GetObjectItem tells the two apart.
short MTObjectItem::GetAttribute(int a, int b, int index) const {
  const ObjectItem* item = GetObjectItem(a, b);
  return item != nullptr ? item->GetAttribute(index) : short{-1};
}

void MTObjectItem::SetAttribute(int a, int b, int index, short value) {
  if (ObjectItem* item = GetObjectItem(a, b)) item->SetAttribute(index, value);
}

int MTObjectItem::GetNumSemiAttributes(int a, int b) const {
  const ObjectItem* item = GetObjectItem(a, b);
  return item != nullptr ? item->GetNumSemiAttributes() : -1;
}

short MTObjectItem::GetSemiAttribute(int a, int b, int index) const {
  const ObjectItem* item = GetObjectItem(a, b);
  return item != nullptr ? item->GetSemiAttribute(index) : short{-1};
}

void MTObjectItem::SetSemiAttribute(int a, int b, int index, short value) {
  if (ObjectItem* item = GetObjectItem(a, b)) item->SetSemiAttribute(index, value);
}

short MTObjectItem::GetData(int a, int b, int index) const {
  const ObjectItem* item = GetObjectItem(a, b);
  return item != nullptr ? item->GetData(index) : short{-1};
}

void MTObjectItem::SetData(int a, int b, int index, short value) {
  if (ObjectItem* item = GetObjectItem(a, b)) item->SetData(index, value);
}

// Makes a fresh group from the master selector, outside the world, then fills it tile by tile. An
// object that is not a cXMTObject is returned without any item data loaded.
cXObject* MTObjectItem::MakeObject(Neighbor* record, short n) {
  ObjSelector* master = GetMasterSelector();
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  if (master == nullptr || objects == nullptr) return nullptr;
  cXObject* object = objects->GetObjectFromID(objects->MakeNewOutOfWorldObject(master, nullptr));
  if (auto* group = dynamic_cast<cXMTObject*>(object))
    LoadItemInfo(group->GetFirstMultiTileObject(), record, n);
  return object;
}

void MTObjectItem::LoadItemInfo(cXMTObject* object, Neighbor* record, short n) {
  for (cXMTObject* tile = object; tile != nullptr; tile = tile->GetNextMultiTileObject()) {
    int a = 0;
    int b = 0;
    ObjectItem* item = MTObjectItemOffsets(tile, &a, &b) ? GetObjectItem(a, b) : nullptr;
    if (item != nullptr) {
      item->LoadItemInfo(tile, record, n);
      // Set after the load, so that field 11 ends up with the new tile's own object ID whatever
      // the load put there.
      tile->SetData(11, tile->GetObjectID());
    }
    // Applies to tiles without a stored item too.
    tile->SetWasPlacedByPlayer(true);
  }
}

void MTObjectItem::DoStream(ReconBuffer* b, int version) {
  int total = CountSubItems();
  b->ReconInt(&total);
  if (!b->IsReading()) {
    for (auto& [a, row] : m_tiles) {
      for (auto& [c, item] : row) {
        // Offsets are stored in 16 bits, so a key outside -32768 to 32767 would not come back as
        // the same key.
        short first = static_cast<short>(a);
        short second = static_cast<short>(c);
        b->Recon16(&first);
        b->Recon16(&second);
        item->DoStream(b, version);
      }
    }
  } else {
    // A bad count is turned down before any item is created.
    if (total < 0 || !b->CountFits(total)) {
      b->Fail();
      return;
    }
    for (int i = 0; i < total && !b->Failed(); ++i) {
      short first = 0;
      short second = 0;
      b->Recon16(&first);
      b->Recon16(&second);
      auto item = std::make_unique<ObjectItem>();
      item->DoStream(b, version);
      // The half-read item is dropped here, while those completed before it stay in the map.
      if (b->Failed()) return;
      AddSubItem(first, second, std::move(item));
    }
  }
  b->Recon32(&m_shader);
}
