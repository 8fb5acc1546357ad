// The world object's record of the save stream: header (footprint, location, level), the three
// attribute arrays, the temporaries, the attribute store, the frame stack, the slots, the object
// array and the animation-forward target.
#include <vector>

#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/RelMatrix.h"
#include "game/simulator/objects/cXObject.h"

BString2 cXObject::sLastUserTypedName;

namespace {

constexpr int kAnimForwardVersion = 139;
// From this version an object with an inventory streams it last.
constexpr int kInventoryVersion = 191;
constexpr int kLevelDataSlot = 69;
constexpr int kDirectionDataSlot = 1;

// A 16-bit count and that many 16-bit values. Reading a count the array does not hold: a
// placeholder adopts the stored size, any other object reads all values and keeps the first ones.
void ReconShortArray(ReconBuffer* buffer, std::vector<short>& values, bool placeholder) {
  short count = static_cast<short>(values.size());
  buffer->Recon16(&count);
  if (!buffer->IsReading()) {
    if (!values.empty()) buffer->Recon16(values.data(), static_cast<int>(values.size()));
    return;
  }
  if (count < 0) {
    buffer->Fail();
    return;
  }
  if (count == 0 || !buffer->CountFits(count)) return;
  if (count <= static_cast<int>(values.size())) {
    buffer->Recon16(values.data(), count);
    return;
  }
  if (placeholder) {
    values.assign(static_cast<size_t>(count), 0);
    buffer->Recon16(values.data(), count);
    return;
  }
  std::vector<short> stored(static_cast<size_t>(count), 0);
  buffer->Recon16(stored.data(), count);
  std::copy(stored.begin(), stored.begin() + static_cast<long>(values.size()), values.begin());
}

}  // namespace

void cXObject::ReconHeader(ReconBuffer* buffer, int version) {
  int edges[4] = {m_footprint.top.Raw(), m_footprint.left.Raw(), m_footprint.bottom.Raw(),
                  m_footprint.right.Raw()};
  buffer->Recon32(edges, 4);
  int location[2] = {m_location.x.Raw(), m_location.y.Raw()};
  buffer->Recon32(location, 2);
  int level = GetLevel();
  buffer->ReconInt(&level);
  short marker = 1;
  buffer->Recon16(&marker);
  if (buffer->IsReading()) {
    m_footprint.top = FInt(edges[0]);
    m_footprint.left = FInt(edges[1]);
    m_footprint.bottom = FInt(edges[2]);
    m_footprint.right = FInt(edges[3]);
    m_location.x = FInt(location[0]);
    m_location.y = FInt(location[1]);
    SetData(kLevelDataSlot, static_cast<short>(level));
  }
  (void)version;
}

void cXObject::ReconSlots(ReconBuffer* buffer, int version) {
  short count = static_cast<short>(m_objectSlots.size());
  buffer->Recon16(&count);
  if (buffer->IsReading()) {
    if (count < 0) {
      buffer->Fail();
      return;
    }
    if (!buffer->CountFits(count)) return;
  }
  for (int i = 0; i < count && !buffer->Failed(); ++i) {
    if (buffer->IsReading() && i >= static_cast<int>(m_objectSlots.size())) {
      m_objectSlots.emplace_back();
    }
    short zero = 0;
    buffer->Recon16(&zero);
    short id = m_objectSlots[static_cast<size_t>(i)].GetObjectID();
    buffer->Recon16(&id);
    if (buffer->IsReading()) m_objectSlots[static_cast<size_t>(i)].SetObjectID(id);
  }
  (void)version;
}

void cXObject::ReconStream(ReconBuffer* buffer, int version, bool placeholder) {
  ReconHeader(buffer, version);
  ReconShortArray(buffer, m_attributes, placeholder);
  ReconShortArray(buffer, m_semiAttributes, placeholder);
  ReconShortArray(buffer, m_staticAttributes, placeholder);
  buffer->Recon16(m_temps, kNumTemps);
  m_vars.ReconStream(buffer, version);
  ObjectFolder* folder = GetObjectFolder();
  GetStack().ReconStream(buffer, version,
                         folder != nullptr ? folder->GetBehaviorFinder() : nullptr);
  if (m_relMatrix != nullptr) m_relMatrix->DoStream(buffer, version);
  ReconSlots(buffer, version);
  ReconShortArray(buffer, m_objectArray, placeholder);
  if (version >= kAnimForwardVersion) buffer->Recon16(&m_animForwardTarget);
  if (version >= kInventoryVersion && m_inventory != nullptr)
    m_inventoryOps->stream(m_inventory, buffer, version);
  if (placeholder && buffer->IsReading()) SetData(kDirectionDataSlot, 0);
}
