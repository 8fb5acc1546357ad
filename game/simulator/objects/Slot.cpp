/*
 * Turns slot descriptors into live slots and back, streams them as versioned file records, and
 * runs the timed display of sprite slots. A slot list comes either from a build-file record read
 * in place or from an IFF resource unpacked through DoStream. SlotLoader::Load asks the factory
 * for a list and appends each descriptor to the vector of its kind. A sprite slot is given a
 * picture and options and activated for some ticks; Tick then animates it until its time runs out
 * and Reset clears it.
 */
#include "game/simulator/objects/Slot.h"

#include <algorithm>

#include "engine/utility/StackString.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/cXObject.h"

namespace {

constexpr float kSlotAltitudeStep = 0.01f;
// These four are ages in ticks since activation: the pop grows until 7 and settles at 10, and the
// fade runs from 20 to 70.
constexpr int kSpritePopEnd = 10;
constexpr int kSpritePopPeak = 7;
constexpr int kSpriteFadeStart = 20;
constexpr int kSpriteFadeEnd = 70;

// Routing flags of records older than version 9 that stood for facings.
constexpr int32_t kOldFacingAnyBit = 1 << 9;
constexpr int32_t kOldFacingAwayBit = 1 << 10;
// Records older than version 10 count distances in whole tiles.
constexpr uint32_t kSixteenthsPerTile = 16;

}  // namespace

SlotDescriptor::SlotDescriptor() {
  kind = kNoSlot;
  padding = 0;
  x = 0.0f;
  y = 0.0f;
  altitude = 0.0f;
  maxSize = 0;
  objectFlags = 0;
  stdHeight = 0;
  // Taking the defaults from a default RoutingSlot keeps the two in step. They matter when reading
  // old records, since DoStream leaves fields the record lacks at these values.
  const RoutingSlot routing;
  for (int i = 0; i < 3; ++i) multipliers[i] = routing.GetMultiplier(i);
  routingFlags = routing.GetFlags();
  snapTarget = routing.GetSnapTargetSlot();
  minDist = routing.GetMinDist();
  maxDist = routing.GetMaxDist();
  optimalDist = routing.GetOptimalDist();
  gradient = routing.GetGradient();
  facing = routing.GetFacingDirection();
  resolution = routing.GetResolution();
  last = routing.GetLastValue();
}

// The fields each version stores, in order:
//   3 and later: kind (16-bit); x, y, altitude (floats); the three multipliers; the routing flags;
//     from 4 the snap target; from 5 the minimum, maximum and optimal distance, the object maximum
//     size and flags; from 7 the gradient; from 8 the standard height; from 9 the facing; from 10
//     the resolution; from 168 the last value.
//   0 to 2: x, y (floats); the altitude (a float, or in version 0 a 16-bit integer); the kind;
//     in version 2 one more 16-bit value, ignored (written as 0). Such a record read has no
//     multipliers and no routing flags.
// Reading a record older than version 9 turns routing flag 9 into any facing, else flag 10 into
// facing away; older than 10, the distances and gradient it stored count whole tiles and are
// converted to sixteenths. Fields a record does not store keep their values, so their defaults
// are not converted. Below version 168 a read record has no last value.
void SlotDescriptor::DoStream(ReconBuffer* stream, int version) {
  // Works on native copies of the big-endian fields. They are written back only after a successful
  // read, so a failed one leaves the descriptor as it was.
  short k = kind;
  float fx = x, fy = y, alt = altitude;
  int32_t mult[3] = {multipliers[0], multipliers[1], multipliers[2]};
  int32_t flags = routingFlags, snap = snapTarget, minD = minDist, maxD = maxDist,
          optD = optimalDist, size = maxSize, objFlags = objectFlags, height = stdHeight,
          face = facing, res = resolution, lastValue = last;
  float grad = gradient;
  const bool reading = stream->IsReading();
  if (version >= 3) {
    stream->Recon16(&k);
    stream->ReconFloat(&fx);
    stream->ReconFloat(&fy);
    stream->ReconFloat(&alt);
    stream->Recon32(mult, 3);
    stream->Recon32(&flags);
    if (version >= 4) stream->Recon32(&snap);
    if (version >= 5) {
      stream->Recon32(&minD);
      stream->Recon32(&maxD);
      stream->Recon32(&optD);
      stream->Recon32(&size);
      stream->Recon32(&objFlags);
    }
    if (version >= 7) stream->ReconFloat(&grad);
    if (version >= 8) stream->Recon32(&height);
    if (version >= 9) stream->Recon32(&face);
    if (version >= 10) stream->Recon32(&res);
    if (version >= kStreamVersion) stream->Recon32(&lastValue);
  } else {
    stream->ReconFloat(&fx);
    stream->ReconFloat(&fy);
    if (version == 0) {
      // Version 0 holds whole altitudes only: writing 1.63 stores 1.
      short whole = static_cast<short>(alt);
      stream->Recon16(&whole);
      alt = whole;
    } else {
      stream->ReconFloat(&alt);
    }
    stream->Recon16(&k);
    if (version == 2) {
      short ignored = 0;
      stream->Recon16(&ignored);
    }
    if (reading) {
      mult[0] = mult[1] = mult[2] = 0;
      // With no flags set, the facing conversion below finds neither old bit and the facing keeps
      // its value.
      flags = 0;
    }
  }
  // Everything below converts and stores what was read, so writing never changes the descriptor.
  if (!reading || stream->Failed()) return;
  if (version < 9) {
    if ((flags & kOldFacingAnyBit) != 0) {
      face = RoutingSlot::kFacingAny;
      // Bit 9 is kAbsolute in the current flags; left set, it would make an old any-facing slot
      // read as absolute.
      flags &= ~kOldFacingAnyBit;
    } else if ((flags & kOldFacingAwayBit) != 0) {
      face = RoutingSlot::kFacingAway;
      flags &= ~kOldFacingAwayBit;
    }
  }
  if (version < 10) {
    // A stored distance of 2 tiles becomes 32. A version 4 record has no distances, and its
    // default of 16 is already in sixteenths; converting it would give 256.
    if (version >= 5) {
      // In 32 bits as the record's own arithmetic: a damaged distance wraps instead of
      // overflowing.
      for (int32_t* d : {&minD, &maxD, &optD})
        *d = static_cast<int32_t>(static_cast<uint32_t>(*d) * kSixteenthsPerTile);
    }
    // The gradient is divided where distances are multiplied, so gradient times distance stays the
    // same: 3.0 per tile becomes 0.1875 per sixteenth.
    if (version >= 7) grad /= static_cast<float>(kSixteenthsPerTile);
  }
  if (version < kStreamVersion) lastValue = 0;
  kind = k;
  x = fx;
  y = fy;
  altitude = alt;
  for (int i = 0; i < 3; ++i) multipliers[i] = mult[i];
  routingFlags = flags;
  snapTarget = snap;
  minDist = minD;
  maxDist = maxD;
  optimalDist = optD;
  maxSize = size;
  objectFlags = objFlags;
  stdHeight = height;
  gradient = grad;
  facing = face;
  resolution = res;
  last = lastValue;
}

// ---- ObjectSlot ----

ObjectSlot::ObjectSlot(const SlotDescriptor& d)
    : m_facing(d.facing), m_x(d.x), m_y(d.y), m_altitude(d.altitude) {
  m_maxSize = d.maxSize;
  m_flags = d.objectFlags;
  // Needs m_altitude already set, because SetHeight derives an altitude only where the descriptor
  // gave 0.0.
  SetHeight(d.stdHeight);
  m_boneIndex = d.last;
}

// Height 0 is stored as 5 and leaves the altitude alone. Otherwise an altitude of 0.0 is filled in
// from the height, once: after SetHeight(2) has set 0.973917, SetHeight(3) changes the height but
// keeps that altitude.
void ObjectSlot::SetHeight(int height) {
  m_stdHeight = height;
  if (height == 0) {
    m_stdHeight = 5;
    return;
  }
  if (m_altitude != 0.0f) return;
  switch (height) {
    case 1:
    case 9:
      m_altitude = 0.0f;
      break;
    case 2:
      m_altitude = 0.973917f;
      break;
    case 3:
    case 4:
    case 8:
      m_altitude = 1.6329931f;
      break;
    case 10:
      // Practically zero but not equal to 0.0, so a later SetHeight treats it as given, while
      // heights 1 and 9 leave the altitude open to change.
      m_altitude = 0.00000001f;
      break;
    default:
      break;
  }
}

// Fields that belong to other kinds keep what the descriptor held before. The height and altitude
// written are the derived ones, so a descriptor loaded with height 0 comes back with 5, and the
// model offset is not included.
void ObjectSlot::WriteSlot(SlotDescriptor* out) const {
  if (out == nullptr) return;
  out->kind = SlotDescriptor::kObjectSlot;
  out->maxSize = m_maxSize;
  out->objectFlags = m_flags;
  out->stdHeight = m_stdHeight;
  out->facing = m_facing;
  out->x = m_x;
  out->y = m_y;
  out->altitude = m_altitude;
  out->last = m_boneIndex;
}

// ---- RoutingSlot ----

RoutingSlot::RoutingSlot(const SlotDescriptor& d)
    : m_x(d.x),
      m_y(d.y),
      m_altitude(d.altitude),
      m_flags(d.routingFlags),
      m_snapTarget(d.snapTarget),
      m_minDist(d.minDist),
      m_maxDist(d.maxDist),
      m_optimalDist(d.optimalDist),
      m_gradient(d.gradient),
      m_facing(d.facing),
      m_resolution(d.resolution),
      m_last(d.last) {
  for (int i = 0; i < kNumPositions; ++i) m_multipliers[i] = d.multipliers[i];
}

// Returns a copy, so a caller may adjust its slot without touching the shared one.
RoutingSlot RoutingSlot::GetSlotAnyDirection() {
  static const RoutingSlot s_anyDirection = [] {
    RoutingSlot slot;
    // Sets bits 0, 2, 4 and 6, which is 0x55.
    for (int d = 0; d < 8; d += 2) slot.AllowDirection(d);
    slot.AllowAnyRotation();
    // In sixteenths of a tile: from one tile to five, with one as the optimum.
    slot.SetDistances(16, 80, 16);
    slot.AllowAnyFacing();
    slot.SetMultiplier(kPosition0, 1);
    return slot;
  }();
  return s_anyDirection;
}

// The cast cuts toward zero: 1.5 tiles become 24, and 0.1 becomes 1 rather than 2.
void RoutingSlot::SetTileDistances(float min, float max, float optimal) {
  m_minDist = static_cast<int>(16.0f * min);
  m_maxDist = static_cast<int>(16.0f * max);
  m_optimalDist = static_cast<int>(16.0f * optimal);
}

void RoutingSlot::WriteSlot(SlotDescriptor* out) const {
  if (out == nullptr) return;
  out->kind = SlotDescriptor::kRoutingSlot;
  out->x = m_x;
  out->y = m_y;
  out->altitude = m_altitude;
  for (int i = 0; i < kNumPositions; ++i) out->multipliers[i] = m_multipliers[i];
  out->routingFlags = m_flags;
  out->snapTarget = m_snapTarget;
  out->minDist = m_minDist;
  out->maxDist = m_maxDist;
  out->optimalDist = m_optimalDist;
  out->gradient = m_gradient;
  out->facing = m_facing;
  out->resolution = m_resolution;
  out->last = m_last;
}

// ---- SpriteSlot ----

// The owner's sprite renderer is the game-wide state's (an owning person takes it when made); it
// is told of every change of sprite and chooses what to show on its next update.
namespace {
void TellRenderer(SpriteSlot* slot) {
  // With no hook installed the slot's own state still changes.
  if (const auto update = cXObject::sPresentationHooks.updateSpriteRenderer) update(slot);
}
}  // namespace

SpriteSlot::SpriteSlot(const SlotDescriptor& d, cXObject* owner)
    : m_x(d.x), m_y(d.y), m_altitude(d.altitude), m_baseAltitude(d.altitude), m_owner(owner) {
  // Relies on m_baseAltitude being set above, since Reset copies it into m_altitude.
  Reset();
}

void SpriteSlot::WriteSlot(SlotDescriptor* out) const {
  if (out == nullptr) return;
  out->kind = SlotDescriptor::kSpriteSlot;
  out->x = m_x;
  out->y = m_y;
  // This is the current altitude, including what rising or sinking has added, not the base
  // altitude.
  out->altitude = m_altitude;
}

void SpriteSlot::SetSprite(int id, int frames, bool reverse) {
  m_spriteID = id;
  m_frameCount = frames;
  // Played in reverse, 4 frames run 3, 2, 1, 0 and then wrap to 3.
  m_frame = reverse ? frames - 1 : 0;
  m_frameStep = reverse ? -1 : 1;
  TellRenderer(this);
  // Overlay and balloon are dropped with every SetSprite, so UseOverlaySprite and UseBalloonSprite
  // must be called after it.
  m_overlaySprite = -1;
  m_balloonSprite = -1;
}

void SpriteSlot::SetSprite(ObjSelector* selector) {
  // The ID -1 marks the selector as the source of the picture; GetSelector returns null for any
  // other ID.
  m_spriteID = -1;
  m_selector = selector;
  m_frameCount = 1;
  m_frame = 0;
  m_frameStep = 1;
  TellRenderer(this);
  m_overlaySprite = -1;
  m_balloonSprite = -1;
}

// Unlike SetSprite, keeps the frame position, overlay and balloon, so the alternation in Tick can
// swap pictures without restarting the animation.
void SpriteSlot::ChangeToSprite(int id) {
  m_spriteID = id;
  TellRenderer(this);
}

void SpriteSlot::AlternateWithSprite(int id, int periodMs) {
  m_alternateSprite = id;
  m_periodMs = periodMs;
  // SetOptions replaces the whole mask, so it has to come before this call or include kAlternate
  // itself.
  m_options |= kAlternate;
}

void SpriteSlot::ActivateForTicks(int n) {
  m_frameTicks = 0;
  m_remainingTicks = n;
  // The field has two uses. For a limited run it holds the total, and the age is total minus
  // remaining: with n = 36 the first Tick leaves 35 and gives age 1. For an endless run it counts
  // the age up from 0.
  m_elapsedTicks = n == -1 ? 0 : n;
}

void SpriteSlot::Reset() {
  // Zero rather than -1, so a selector set earlier is no longer returned by GetSelector.
  m_spriteID = 0;
  m_alternateSprite = 0;
  m_options = 0;
  m_sizeX = m_sizeY = m_alpha = m_popSize = 1.0f;
  // Undoes whatever kRise or kSink added.
  m_altitude = m_baseAltitude;
  m_remainingTicks = 0;
  m_balloonData = nullptr;
}

// Order matters: expiry comes first, because Reset clears the options that the later steps read.
// The result tells only of frame steps, so a swap of alternate sprites or a change of size or
// alpha does not make it true.
bool SpriteSlot::Tick(float frameSeconds) {
  if (m_remainingTicks > 0) {
    --m_remainingTicks;
    if (m_remainingTicks == 0) {
      Reset();
      return false;
    }
  }
  int age;
  if (m_remainingTicks == -1) {
    age = m_elapsedTicks++;
  } else {
    age = m_elapsedTicks - m_remainingTicks;
  }
  if ((m_options & kAlternate) != 0) {
    // With the default frameSeconds of 0 the timer stands still and the sprites never alternate.
    // At 0.05 s a tick and a period of 400 ms they swap on every eighth tick.
    m_timerMs += static_cast<int>(1000.0f * frameSeconds);
    if (m_timerMs >= m_periodMs) {
      const int current = m_spriteID;
      m_spriteID = m_alternateSprite;
      m_alternateSprite = current;
      ChangeToSprite(m_spriteID);
      m_timerMs = 0;
    }
  }
  // A popping slot stays in place until the pop is over, so it first moves at age 11. If both
  // directions are set, rising wins.
  if ((m_options & kPop) == 0 || age > kSpritePopEnd) {
    if ((m_options & kRise) != 0) {
      m_altitude += kSlotAltitudeStep;
    } else if ((m_options & kSink) != 0) {
      m_altitude -= kSlotAltitudeStep;
    }
  }
  if ((m_options & kPop) != 0) {
    float size;
    if (age <= kSpritePopPeak) {
      size = m_popSize * static_cast<float>(age) / kSpritePopPeak;
    } else if (age < kSpritePopEnd) {
      // Shrinks from the peak to 1.0 over three ticks: a pop size of 1.4 gives 1.4 at age 7, about
      // 1.27 at 8, 1.13 at 9 and 1.0 at 10. The 3.0 is kSpritePopEnd minus kSpritePopPeak and must
      // change with them.
      size = m_popSize - (m_popSize - 1.0f) * static_cast<float>(age - kSpritePopPeak) / 3.0f;
    } else {
      size = 1.0f;
    }
    m_sizeX = m_sizeY = size;
  }
  if ((m_options & kFade) != 0 && age > kSpriteFadeStart) {
    if (age < kSpriteFadeEnd) {
      // Divides by the full 70, so alpha drops from 1.0 straight to 0.7 at age 21 and then falls
      // evenly to 0 at 70.
      m_alpha = static_cast<float>(kSpriteFadeEnd - age) / kSpriteFadeEnd;
    } else {
      m_priority = 0;
      m_alpha = 0.0f;
      // Ends even an endless slot. Without this option a faded slot stays active, fully
      // transparent, until its ticks run out.
      if ((m_options & kRemoveWhenFaded) != 0) {
        m_remainingTicks = 0;
        Reset();
        return false;
      }
    }
  }
  if (++m_frameTicks >= kTicksPerFrame) {
    m_frame += m_frameStep;
    if (m_frameCount > 0) {
      m_frame %= m_frameCount;
      // The remainder keeps the sign in C++: stepping back from frame 0 of 4 gives -1, which
      // becomes 3.
      if (m_frame < 0) m_frame += m_frameCount;
    } else {
      // A frame count of 0 must not reach the remainder above, which would divide by zero.
      m_frame = 0;
    }
    m_frameTicks = 0;
    return true;
  }
  return false;
}

// ---- QuickDataSlotDescList ----

bool QuickDataSlotDescList::LoadFromDataID(const ObjectDataID& id) {
  m_id = id;
  const ResFile* entry = GetNamespaceResFile(id.GetNamespaceID());
  // The cast through int16_t restores the sign of the ID: 0xFFF9 is searched as -7, not 65529.
  // When the namespace or the list is missing, the previous record is dropped.
  m_record = entry != nullptr
                 ? FindRes(entry->slotLists,
                           static_cast<int32_t>(static_cast<int16_t>(id.GetResourceID())))
                 : nullptr;
  return m_record != nullptr;
}

bool QuickDataSlotDescList::LoadFromIndex(unsigned int namespaceID, int index) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  // Index 0 is refused, and a failed call leaves the earlier record and ID in place.
  if (entry == nullptr || index < 1 || static_cast<uint32_t>(index) > entry->slotLists.size())
    return false;
  m_record = &entry->slotLists[static_cast<uint32_t>(index - 1)];
  m_id = ObjectDataID(namespaceID, static_cast<uint16_t>(m_record->GetID()));
  return true;
}

int QuickDataSlotDescList::GetNumSlots() {
  return m_record != nullptr ? static_cast<int>(m_record->slots.size()) : 0;
}

const SlotDescriptor* QuickDataSlotDescList::GetSlot(int index) {
  // Also covers a list that was never loaded, whose count is 0, so m_record is not followed when
  // null.
  if (index < 0 || index >= GetNumSlots()) return nullptr;
  // The stored record is this descriptor's bytes.
  return reinterpret_cast<const SlotDescriptor*>(&m_record->slots[static_cast<uint32_t>(index)]);
}

// ---- SlotLoader ----

bool SlotLoader::Load(short listID, std::vector<ObjectSlot>* objectSlots,
                      std::vector<RoutingSlot>* routingSlots, std::vector<SpriteSlot>* spriteSlots,
                      cXObject* owner) {
  ConsoleAutoRefCount<ObjectDataSlotDescList> list;
  if (!GetSmartDataFactory()->CreateObject(kIID_ObjectDataSlotDescList, m_namespaceID,
                                           list.AsPPVoidParam())) {
    return false;
  }
  // Both failures return before the loop, which is why the vectors are untouched when Load returns
  // false.
  if (!list->LoadFromDataID(ObjectDataID(m_namespaceID, static_cast<uint16_t>(listID))))
    return false;
  if (m_stringSetID == 0) m_stringSetID = list->GetStringSetID();
  const int count = list->GetNumSlots();
  for (int i = 0; i < count; ++i) {
    const SlotDescriptor* d = list->GetSlot(i);
    switch (static_cast<int16_t>(d->kind)) {
      case SlotDescriptor::kObjectSlot:
        // Appending can move the slots already in the vector, so pointers to them must not be kept
        // across a Load.
        if (objectSlots != nullptr) objectSlots->emplace_back(*d);
        break;
      case SlotDescriptor::kSpriteSlot:
        if (spriteSlots != nullptr && owner != nullptr) spriteSlots->emplace_back(*d, owner);
        break;
      case SlotDescriptor::kRoutingSlot:
        if (routingSlots != nullptr) routingSlots->emplace_back(*d);
        break;
      default:
        break;
    }
  }
  return true;
}

// ---- Slot lists ----

bool ObjectDataSlotDescList::GetResourceName(StringBuffer& name) {
  if (m_name.empty()) return false;
  name.copy(m_name.c_str());
  return true;
}

bool ObjectDataSlotDescList::SetResourceName(const StringBuffer& name) {
  m_name.assign(name.c_str(),
                std::min(std::char_traits<char>::length(name.c_str()), kMaxNameLength));
  return true;
}

// The handle travels as void* because Slot.h only forward-declares iResFile and cannot name its
// nested Handle type.
bool IFFSlotDescList::Read(iResFile* file, void* handle) {
  StackString<64> name;
  file->GetName(static_cast<iResFile::Handle>(handle), name);
  m_name = name.c_str();
  short id = 0;
  file->GetID(static_cast<iResFile::Handle>(handle), &id);
  std::vector<SlotDescriptor> slots;
  // Loads by type and ID into a local vector; on failure the old slots stay, though the name has
  // already been replaced.
  if (ReconLoadVector(slots, file, kType, id, &m_loadedVersion) != 0) return false;
  m_slots = std::move(slots);
  return true;
}

bool IFFSlotDescList::LoadFromDataID(const ObjectDataID& id) {
  m_id = id;
  iResFile* file = GetNamespaceFile(id.GetNamespaceID());
  iResFile::Handle handle =
      file != nullptr ? file->GetByID(kType, static_cast<short>(id.GetResourceID()), nullptr)
                      : nullptr;
  return handle != nullptr && Read(file, handle);
}

bool IFFSlotDescList::LoadFromIndex(unsigned int namespaceID, int index) {
  iResFile* file = GetNamespaceFile(namespaceID);
  iResFile::Handle handle =
      file != nullptr ? file->GetByIndex(kType, static_cast<short>(index), nullptr) : nullptr;
  if (handle == nullptr) return false;
  short id = 0;
  file->GetID(handle, &id);
  m_id = ObjectDataID(namespaceID, static_cast<uint16_t>(id));
  return Read(file, handle);
}

bool IFFSlotDescList::SaveDataByID(const ObjectDataID& id) {
  iResFile* file = GetNamespaceFile(id.GetNamespaceID());
  if (file == nullptr) return false;
  // Always writes the current version, whatever version was loaded. The slots were converted on
  // reading, so an old version would store sixteenths where whole tiles are expected.
  return ReconSaveVector(m_slots, file, kType, static_cast<short>(id.GetResourceID()),
                         SlotDescriptor::kStreamVersion) == 0;
}

bool IFFSlotDescList::AddSlot(SlotDescriptor& descriptor) {
  // Stores a copy; growth may move the list, so pointers from GetSlot do not outlive an AddSlot.
  m_slots.push_back(descriptor);
  return true;
}

bool IFFSlotDescList::RemoveSlot(int index) {
  if (index < 0 || index >= GetNumSlots()) return false;
  // Later slots move down by one, so indices held above the removed one go stale.
  m_slots.erase(m_slots.begin() + index);
  return true;
}

const SlotDescriptor* IFFSlotDescList::GetSlot(int index) {
  if (index < 0 || index >= GetNumSlots()) return nullptr;
  return &m_slots[static_cast<size_t>(index)];
}
