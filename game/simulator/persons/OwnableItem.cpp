/*
 * Carries ownership between an object's relationship matrix, the item's own list and the save
 * stream. Building an item reads the matrix into the list; making the object again writes the list
 * back into the new object's matrix. The list is filled highest points first, and the owner lookup
 * relies on that by taking its first entry.
 */
#include "game/simulator/persons/OwnableItem.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/RelMatrix.h"

namespace {

RelMatrix* OwnableItemMatrix(cXObject* object) {
  return object != nullptr ? object->GetRelMatrix() : nullptr;
}

}  // namespace

OwnableItem::OwnableItem(cXObject* object) : ObjectItem(object) { SetupOwnershipInfo(object); }

short OwnableItem::GetOwnerID() const { return m_owners.empty() ? short{0} : m_owners[0].person; }

short OwnableItem::GetOwnershipPoints(short person) const {
  for (const OwnerInfo& o : m_owners)
    if (o.person == person) return o.points;
  return 0;
}

// Passing over equal points keeps ties in order of arrival: with owners at 50 and 30, a new 30
// goes last and a new 40 between them.
void OwnableItem::AddOwner(const OwnerInfo& info) {
  auto it = m_owners.begin();
  while (it != m_owners.end() && it->points >= info.points) ++it;
  m_owners.insert(it, info);
}

void OwnableItem::SetupOwnershipInfo(cXObject* object) {
  m_owners.clear();
  const RelMatrix* matrix = OwnableItemMatrix(object);
  if (matrix == nullptr) return;
  for (int i = 0; i < matrix->CountKeys(); ++i) {
    const int key = matrix->GetNthKey(i);
    const int value = matrix->GetValue(key, 0);
    if (value > 0) AddOwner({static_cast<short>(key), static_cast<short>(value)});
  }
}

void OwnableItem::LoadItemInfo(cXObject* object, Neighbor* record, short n) {
  ObjectItem::LoadItemInfo(object, record, n);
  RelMatrix* matrix = OwnableItemMatrix(object);
  if (matrix == nullptr) return;
  for (const OwnerInfo& o : m_owners) matrix->SetValue(o.person, 0, o.points);
}

// The base class makes the object; its matrix must then be filled here, or the new object would
// not have the stored owners.
cXObject* OwnableItem::MakeObject(Neighbor* record, short n) {
  cXObject* object = ObjectItem::MakeObject(record, n);
  if (object != nullptr) LoadItemInfo(object, record, n);
  return object;
}

void OwnableItem::DoStream(ReconBuffer* b, int version) {
  ObjectItem::DoStream(b, version);
  short count = static_cast<short>(m_owners.size());
  b->Recon16(&count);
  if (!b->IsReading()) {
    for (OwnerInfo& o : m_owners) {
      b->Recon16(&o.person);
      b->Recon16(&o.points);
    }
    return;
  }
  // A negative count, or one the buffer cannot hold, fails the stream before any owner is read.
  if (count < 0 || !b->CountFits(count)) {
    b->Fail();
    return;
  }
  for (int i = 0; i < count && !b->Failed(); ++i) {
    OwnerInfo o;
    b->Recon16(&o.person);
    b->Recon16(&o.points);
    m_owners.push_back(o);
  }
}
