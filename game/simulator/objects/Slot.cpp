#include "game/simulator/objects/Slot.h"

#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ResFile.h"

namespace {

constexpr float kSlotAltitudeStep = 0.01f;
constexpr int kSpritePopEnd = 10;
constexpr int kSpritePopPeak = 7;
constexpr int kSpriteFadeStart = 20;
constexpr int kSpriteFadeEnd = 70;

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

// ---- ObjectSlot ----

ObjectSlot::ObjectSlot(const SlotDescriptor& d)
    : m_facing(d.facing), m_x(d.x), m_y(d.y), m_altitude(d.altitude) {
  m_maxSize = d.maxSize;
  m_flags = d.objectFlags;
  SetHeight(d.stdHeight);
  m_boneIndex = d.last;
}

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
      m_altitude = 0.00000001f;
      break;
    default:
      break;
  }
}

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

RoutingSlot RoutingSlot::GetSlotAnyDirection() {
  static const RoutingSlot s_anyDirection = [] {
    RoutingSlot slot;
    for (int d = 0; d < 8; d += 2) slot.AllowDirection(d);
    slot.AllowAnyRotation();
    slot.SetDistances(16, 80, 16);
    slot.AllowAnyFacing();
    slot.SetMultiplier(kPosition0, 1);
    return slot;
  }();
  return s_anyDirection;
}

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

// PENDING(EGlobal): a sprite renderer is allocated for the owner here and told of every change of
// sprite.
SpriteSlot::SpriteSlot(const SlotDescriptor& d, cXObject* owner)
    : m_x(d.x), m_y(d.y), m_altitude(d.altitude), m_baseAltitude(d.altitude), m_owner(owner) {
  Reset();
}

void SpriteSlot::WriteSlot(SlotDescriptor* out) const {
  if (out == nullptr) return;
  out->kind = SlotDescriptor::kSpriteSlot;
  out->x = m_x;
  out->y = m_y;
  out->altitude = m_altitude;
}

void SpriteSlot::SetSprite(int id, int frames, bool reverse) {
  m_spriteID = id;
  m_frameCount = frames;
  m_frame = reverse ? frames - 1 : 0;
  m_frameStep = reverse ? -1 : 1;
  m_overlaySprite = -1;
  m_balloonSprite = -1;
}

void SpriteSlot::SetSprite(ObjSelector* selector) {
  m_spriteID = -1;
  m_selector = selector;
  m_frameCount = 1;
  m_frame = 0;
  m_frameStep = 1;
  m_overlaySprite = -1;
  m_balloonSprite = -1;
}

void SpriteSlot::ChangeToSprite(int id) { m_spriteID = id; }

void SpriteSlot::AlternateWithSprite(int id, int periodMs) {
  m_alternateSprite = id;
  m_periodMs = periodMs;
  m_options |= kAlternate;
}

void SpriteSlot::ActivateForTicks(int n) {
  m_frameTicks = 0;
  m_remainingTicks = n;
  m_elapsedTicks = n == -1 ? 0 : n;
}

void SpriteSlot::Reset() {
  m_spriteID = 0;
  m_alternateSprite = 0;
  m_options = 0;
  m_sizeX = m_sizeY = m_alpha = m_popSize = 1.0f;
  m_altitude = m_baseAltitude;
  m_remainingTicks = 0;
  m_balloonData = nullptr;
}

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
    m_timerMs += static_cast<int>(1000.0f * frameSeconds);
    if (m_timerMs >= m_periodMs) {
      const int current = m_spriteID;
      m_spriteID = m_alternateSprite;
      m_alternateSprite = current;
      ChangeToSprite(m_spriteID);
      m_timerMs = 0;
    }
  }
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
      size = m_popSize - (m_popSize - 1.0f) * static_cast<float>(age - kSpritePopPeak) / 3.0f;
    } else {
      size = 1.0f;
    }
    m_sizeX = m_sizeY = size;
  }
  if ((m_options & kFade) != 0 && age > kSpriteFadeStart) {
    if (age < kSpriteFadeEnd) {
      m_alpha = static_cast<float>(kSpriteFadeEnd - age) / kSpriteFadeEnd;
    } else {
      m_priority = 0;
      m_alpha = 0.0f;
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
      if (m_frame < 0) m_frame += m_frameCount;
    } else {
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
  m_record = entry != nullptr
                 ? FindRes(entry->slotLists,
                           static_cast<int32_t>(static_cast<int16_t>(id.GetResourceID())))
                 : nullptr;
  return m_record != nullptr;
}

bool QuickDataSlotDescList::LoadFromIndex(unsigned int namespaceID, int index) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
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
  if (!list->LoadFromDataID(ObjectDataID(m_namespaceID, static_cast<uint16_t>(listID))))
    return false;
  if (m_stringSetID == 0) m_stringSetID = list->GetStringSetID();
  const int count = list->GetNumSlots();
  for (int i = 0; i < count; ++i) {
    const SlotDescriptor* d = list->GetSlot(i);
    switch (static_cast<int16_t>(d->kind)) {
      case SlotDescriptor::kObjectSlot:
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
