/*
 * Stores an object as plain values and turns those values back into an object. A record starts
 * blank, with list lengths taken from a definition, or as a copy of a live object; DoStream then
 * writes or reads it with one sequence of calls for both directions. MakeObject finishes the round
 * trip: it finds the definition by GUID, makes an object outside the world and has LoadItemInfo
 * copy the values in. Data entries are looked up by index, not by position.
 */
#include "game/simulator/persons/ObjectItem.h"

#include <algorithm>

#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/QueltVariableSet.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/InventoryTables.h"

namespace {

// Versions of the payload: obsolete values between the first two and below the third; the
// semi-attributes, static attributes and data from the third; the compact data form from the last.
constexpr int kObjectItemFirstObsoletePair = 109;
constexpr int kObjectItemFirstObsoleteValue = 113;
constexpr int kObjectItemFirstLists = 143;
constexpr int kObjectItemFirstCompactData = 222;
// The semi-attribute names of a namespace.
constexpr short kObjectItemSemiNameSet = 256;
// Definitions without an attribute count give their objects this many.
constexpr int kObjectItemDefaultAttributes = 8;
constexpr int kObjectItemRecipeA = static_cast<int>(0x95d17248u);
constexpr int kObjectItemRecipeB = 0x31fd695d;

// A s16 count followed by that many s16 values; read values are appended. A negative count or one
// the data cannot hold fails the stream.
void ObjectItemStreamList(ReconBuffer* b, std::vector<short>& values) {
  short count = static_cast<short>(values.size());
  b->Recon16(&count);
  if (!b->IsReading()) {
    if (count > 0) b->Recon16(values.data(), count);
    return;
  }
  // Checked before the loop so that a damaged count cannot make the list grow far beyond the data.
  if (count < 0 || !b->CountFits(count)) {
    b->Fail();
    return;
  }
  for (int i = 0; i < count && !b->Failed(); ++i) {
    short v = 0;
    b->Recon16(&v);
    values.push_back(v);
  }
}

}  // namespace

ObjectItem::ObjectItem(ObjSelector* selector) {
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  if (def == nullptr) return;
  m_guid = def->guid;
  const int attributes = ObjDefFields::Word(*def, ObjDefFields::kAttributeCount);
  // A definition count of 12 gives 12 zeros; 0 or a negative count gives 8. Static attributes have
  // no such default and stay empty.
  m_attributes.assign(static_cast<size_t>(attributes > 0 ? attributes : kObjectItemDefaultAttributes), 0);
  const int statics = ObjDefFields::Word(*def, ObjDefFields::kStaticAttributeCount);
  if (statics > 0) m_staticAttributes.assign(static_cast<size_t>(statics), 0);
  // One semi-attribute is made for each name in the set; a missing folder, namespace or set leaves
  // the list empty.
  if (selector->GetSemiNamespaceID() != ObjectFolder::kNoNamespace) {
    ObjectFolder* folder = GetObjectFolder();
    NamespaceSelector* ns =
        folder != nullptr ? folder->GetNamespaceSelector(selector->GetSemiNamespaceID()) : nullptr;
    StringSet* names = ns != nullptr ? ns->GetStringSet(kObjectItemSemiNameSet) : nullptr;
    if (names != nullptr && names->size() > 0)
      m_semiAttributes.assign(static_cast<size_t>(names->size()), 0);
  }
}

// A null object leaves the default record: GUID 0 and empty lists.
ObjectItem::ObjectItem(cXObject* object) {
  if (object == nullptr) return;
  m_guid = static_cast<int>(object->GetDefinitionGUID());
  // One entry per used index gives the count that DoStream can write in its compact form.
  for (int i = 0; i <= kMaxDataIndex; ++i)
    if (QueltVariableSet::IsUsed(i)) m_data.push_back({static_cast<short>(i), object->GetData(i)});
  // The object leaves the world: no owner slot, and bit 0x20 of its flags is cleared.
  SetData(62, 0);
  // Only that bit changes: 0x31 becomes 0x11. The loop above has already made the entry, so
  // GetData returns the copied flags here and not its -1 for a missing one.
  SetData(8, static_cast<short>(GetData(8) & ~0x20));
  for (int i = 0; i < object->GetNumAttr(); ++i) m_attributes.push_back(object->GetAttr(i));
  for (int i = 0; i < object->GetNumSemiAttr(); ++i)
    m_semiAttributes.push_back(object->GetSemiAttr(i));
  for (int i = 0; i < object->GetNumStaticAttr(); ++i)
    m_staticAttributes.push_back(object->GetStaticAttr(i));
}

// Indexes outside the list read as 0 and SetAttribute ignores them, so neither call changes the
// list's length.
short ObjectItem::GetAttribute(int index) const {
  return index >= 0 && index < GetNumAttributes() ? m_attributes[static_cast<size_t>(index)] : 0;
}

void ObjectItem::SetAttribute(int index, short value) {
  if (index >= 0 && index < GetNumAttributes()) m_attributes[static_cast<size_t>(index)] = value;
}

short ObjectItem::GetSemiAttribute(int index) const {
  return index >= 0 && index < GetNumSemiAttributes() ? m_semiAttributes[static_cast<size_t>(index)]
                                                      : 0;
}

void ObjectItem::SetSemiAttribute(int index, short value) {
  if (index >= 0 && index < GetNumSemiAttributes())
    m_semiAttributes[static_cast<size_t>(index)] = value;
}

bool ObjectItem::HasDataEntry(int index) const {
  return std::any_of(m_data.begin(), m_data.end(),
                     [index](const DataEntry& e) { return e.index == index; });
}

// A missing entry gives -1, the same as a stored -1; HasDataEntry tells the two apart.
short ObjectItem::GetData(int index) const {
  for (const DataEntry& e : m_data)
    if (e.index == index) return e.value;
  return -1;
}

void ObjectItem::SetData(int index, short value) {
  if (index > kMaxDataIndex) return;
  // Looking for the entry first avoids a second one for the same index, which GetData would never
  // reach.
  for (DataEntry& e : m_data) {
    if (e.index == index) {
      e.value = value;
      return;
    }
  }
  m_data.push_back({static_cast<short>(index), value});
}

bool ObjectItem::IsRecipe() const {
  return m_guid == kObjectItemRecipeA || m_guid == kObjectItemRecipeB;
}

bool ObjectItem::IsBook() const { return IsABook(m_guid); }

// Reading appends to the lists, so the item should be empty beforehand.
void ObjectItem::DoStream(ReconBuffer* b, int version) {
  b->ReconInt(&m_guid);
  b->Recon8(&m_statusText);
  ObjectItemStreamList(b, m_attributes);
  // The old fields are read only to move past them and are written as zeros. Version 100 has just
  // the flag, 112 the pair and the flag, 120 the pair and the single value, and 143 none of them.
  if (version >= kObjectItemFirstObsoletePair && version < kObjectItemFirstLists) {
    short obsolete[2] = {0, 0};
    b->Recon16(obsolete, 2);
  }
  if (version >= kObjectItemFirstObsoleteValue && version < kObjectItemFirstLists) {
    short obsolete = 0;
    b->Recon16(&obsolete);
  }
  if (version < kObjectItemFirstObsoleteValue) {
    bool obsolete = false;
    b->ReconBool(&obsolete);
  }
  if (version < kObjectItemFirstLists) return;
  ObjectItemStreamList(b, m_semiAttributes);
  ObjectItemStreamList(b, m_staticAttributes);

  short count = static_cast<short>(m_data.size());
  b->Recon16(&count);
  // Both directions decide this from the count and the version alone. 71 entries take 71 values
  // from version 222 on, but 142 values, index and value, at version 221.
  const bool compact = count == kUsedDataCount && version >= kObjectItemFirstCompactData;
  if (!b->IsReading()) {
    std::vector<DataEntry> sorted = m_data;
    std::stable_sort(sorted.begin(), sorted.end());
    if (compact) {
      // Every used index in rising order; an index without an entry is written as 0.
      for (int i = 0; i <= kMaxDataIndex; ++i) {
        if (!QueltVariableSet::IsUsed(i)) continue;
        const auto found = std::find_if(sorted.begin(), sorted.end(),
                                        [i](const DataEntry& e) { return e.index == i; });
        short value = found != sorted.end() ? found->value : short{0};
        b->Recon16(&value);
      }
    } else {
      for (DataEntry& e : sorted) {
        b->Recon16(&e.index);
        b->Recon16(&e.value);
      }
    }
    return;
  }
  if (count < 0 || !b->CountFits(count)) {
    b->Fail();
    return;
  }
  if (compact) {
    for (int i = 0; i <= kMaxDataIndex && !b->Failed(); ++i) {
      // Must skip the same indexes as the writer, because the values carry no index and a
      // difference would shift the later ones.
      if (!QueltVariableSet::IsUsed(i)) continue;
      short value = 0;
      b->Recon16(&value);
      m_data.push_back({static_cast<short>(i), value});
    }
    return;
  }
  for (int i = 0; i < count && !b->Failed(); ++i) {
    DataEntry e;
    b->Recon16(&e.index);
    b->Recon16(&e.value);
    // Object data has 74 fields; an entry beyond them would be written into an object on load.
    if (e.index < 0 || e.index > kMaxDataIndex) {
      b->Fail();
      return;
    }
    m_data.push_back(e);
  }
}

// Copies only as many attributes as both sides have: an item with 8 and an object with 12 sets the
// first 8 and leaves the other 4 as the object had them.
void ObjectItem::LoadItemInfo(cXObject* object, Neighbor* record, short n) {
  (void)record, (void)n;
  if (object == nullptr) return;
  for (const DataEntry& e : m_data)
    if (e.index >= 0 && e.index <= kMaxDataIndex) object->SetData(e.index, e.value);
  for (int i = 0; i < std::min(object->GetNumAttr(), GetNumAttributes()); ++i)
    object->SetAttr(i, m_attributes[static_cast<size_t>(i)]);
  for (int i = 0; i < std::min(object->GetNumSemiAttr(), GetNumSemiAttributes()); ++i)
    object->SetSemiAttr(i, m_semiAttributes[static_cast<size_t>(i)]);
  const int statics = static_cast<int>(m_staticAttributes.size());
  for (int i = 0; i < std::min(object->GetNumStaticAttr(), statics); ++i)
    object->SetStaticAttr(i, m_staticAttributes[static_cast<size_t>(i)]);
}

cXObject* ObjectItem::MakeObject(Neighbor* record, short n) {
  ObjectFolder* folder = GetObjectFolder();
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(m_guid) : nullptr;
  if (objects == nullptr || selector == nullptr) return nullptr;
  cXObject* object = objects->GetObjectFromID(objects->MakeNewOutOfWorldObject(selector, nullptr));
  if (object == nullptr) return nullptr;
  object->SetWasPlacedByPlayer(true);
  LoadItemInfo(object, record, n);
  // Must follow LoadItemInfo, which may have put the saved field 11 into the object; the new
  // object needs its own ID there.
  object->SetData(11, object->GetObjectID());
  return object;
}
