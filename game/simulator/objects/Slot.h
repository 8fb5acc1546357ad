// Slots: named places on an object. Object slots hold other objects (a plate on a counter, a
// person in a bed); routing slots are where a person stands, and how he faces, to use the object;
// sprite slots are where a balloon, icon or skill meter floats above it. A definition's slot list
// is an object-data item of 76-byte descriptors, read in place from quick data; `SlotLoader` turns
// it into the three vectors of live slots of a world object.
//
// Slot lists of IFF files are 'SLOT' resources: the descriptor vector packed through the save
// stream (a 32-bit count, then each descriptor as its record's version stores it).
#pragma once

#include <cstdint>
#include <vector>

#include <string>

#include "base/BE.h"
#include "game/simulator/objects/IObjectDataResource.h"
#include "game/simulator/objects/SmartDataFactory.h"

class ObjSelector;
class ReconBuffer;
class iResFile;
class StringBuffer;
class cXObject;
struct SlotDescList;

// One slot descriptor (76 bytes, big-endian, the record the build file holds). Fields of one slot
// kind hold other data in the other kinds.
struct SlotDescriptor {
  enum Kind : int16_t { kNoSlot = -1, kObjectSlot = 0, kSpriteSlot = 1, kRoutingSlot = 3 };

  BE<int16_t> kind;
  BE<int16_t> padding;
  BE<float> x;
  BE<float> y;
  BE<float> altitude;
  BE<int32_t> maxSize;         // object slot
  BE<int32_t> objectFlags;     // object slot
  BE<int32_t> stdHeight;       // object slot
  BE<int32_t> multipliers[3];  // routing slot, by vertical position
  BE<int32_t> routingFlags;
  BE<int32_t> snapTarget;   // -1 none
  BE<int32_t> minDist;      // 1/16 tile
  BE<int32_t> maxDist;      // 1/16 tile
  BE<int32_t> optimalDist;  // 1/16 tile
  BE<float> gradient;
  BE<int32_t> facing;      // routing facing; object slot facing direction
  BE<int32_t> resolution;  // routing slot
  BE<int32_t> last;        // object slot: bone index; routing slot: its last value

  // The version 'SLOT' resources are written with: every field.
  static constexpr int kStreamVersion = 168;

  // Kind -1, zero offsets and object fields, the routing fields of a default routing slot.
  SlotDescriptor();

  // Reads, writes or counts the descriptor as a record of that version stores it (see Slot.cpp);
  // a read record of an older version is brought to the current units and flags.
  void DoStream(ReconBuffer* stream, int version);
};
static_assert(sizeof(SlotDescriptor) == 76);

class Slot {
 public:
  virtual ~Slot() = default;
  // Writes the slot's fields into a descriptor; the base writes nothing.
  virtual void WriteSlot(SlotDescriptor* out) const {}
  void SetModelOffset(float x, float y) {
    m_modelOffsetX = x;
    m_modelOffsetY = y;
  }

 protected:
  float m_modelOffsetX = 0.0f;
  float m_modelOffsetY = 0.0f;
};

class ObjectSlot : public Slot {
 public:
  enum : int32_t { kFreePos = 1 << 1, kXanObjectSlot = 1 << 17 };

  ObjectSlot() = default;
  explicit ObjectSlot(const SlotDescriptor& d);

  void WriteSlot(SlotDescriptor* out) const override;

  short GetObjectID() const { return m_objectID; }
  void SetObjectID(short id) { m_objectID = id; }
  int GetHeight() const { return m_stdHeight; }
  // Stores the standard height; an altitude of 0.0 follows it (see Slot.cpp).
  void SetHeight(int height);
  // The bit of a height: 1 << (height - 1); 0 for heights outside 1-32.
  static int GetHeightMask(int height) {
    return height >= 1 && height <= 32 ? static_cast<int>(1u << (height - 1)) : 0;
  }
  int GetMaxSize() const { return m_maxSize; }
  int GetFlags() const { return m_flags; }
  bool IsFreePos() const { return (m_flags & kFreePos) != 0; }
  bool IsXanObjectSlot() const { return (m_flags & kXanObjectSlot) != 0; }
  int GetFacingDirection() const { return m_facing; }
  int GetBoneIndex() const { return m_boneIndex; }
  float GetXOffset() const { return m_x + m_modelOffsetX; }
  float GetYOffset() const { return m_y + m_modelOffsetY; }
  float GetAltOffset() const { return m_altitude; }
  void SetAltOffset(float altitude) { m_altitude = altitude; }

 private:
  short m_objectID = 0;
  int m_stdHeight = 0;
  int m_maxSize = 50;
  int m_flags = 0;
  int m_facing = 0;
  int m_boneIndex = 0;
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_altitude = 0.0f;
};

class RoutingSlot : public Slot {
 public:
  enum VerticalPosition { kPosition0 = 0, kPosition1 = 1, kPosition2 = 2, kNumPositions = 3 };
  enum : int32_t {
    kDirectionBits = 0xFF,
    kAnyRotation = 1 << 8,
    kAbsolute = 1 << 9,
    kIgnoreRooms = 1 << 11,
    kSnapsToDirection = 1 << 12,
    kRandomScoring = 1 << 13,
    kAllowFailureTrees = 1 << 14,
    kAllowDifferentAlts = 1 << 15,
    kUseAverageObjectLocation = 1 << 16,
    kXanRoutingSlot = 1 << 17,
  };
  enum Facing : int32_t { kFacingAway = -1, kFacingTowards = -2, kFacingAny = -3 };
  static constexpr int kOneTile = 16;

  RoutingSlot() = default;
  explicit RoutingSlot(const SlotDescriptor& d);
  // Directions 0, 2, 4 and 6, any rotation, distances 16/80/16, any facing, multiplier 1 at
  // position 0; built once.
  static RoutingSlot GetSlotAnyDirection();

  void WriteSlot(SlotDescriptor* out) const override;

  float GetXOffset() const { return m_x + m_modelOffsetX; }
  float GetYOffset() const { return m_y + m_modelOffsetY; }
  float GetAltOffset() const { return m_altitude; }
  int GetFlags() const { return m_flags; }
  bool IsDirectionAllowed(int d) const { return d >= 0 && d <= 7 && (m_flags & (1 << d)) != 0; }
  void AllowDirection(int d) {
    if (d >= 0 && d <= 7) m_flags |= 1 << d;
  }
  int GetFacingDirection() const { return m_facing; }
  void SetFacingDirection(int d) {
    if (d >= 0 && d <= 7) m_facing = d;
  }
  void FaceTowardsObject() { m_facing = kFacingTowards; }
  void AllowAnyFacing() { m_facing = kFacingAny; }
  bool IsFacingTowardsObject() const { return m_facing == kFacingTowards; }
  bool IsFacingAwayFromObject() const { return m_facing == kFacingAway; }
  bool IsAnyFacingAllowed() const { return m_facing == kFacingAny; }
  void AllowAnyRotation() { m_flags |= kAnyRotation; }
  bool IsAnyRotationAllowed() const { return (m_flags & kAnyRotation) != 0; }
  void Absolute() { m_flags |= kAbsolute; }
  void SetIgnoreRooms() { m_flags |= kIgnoreRooms; }
  void SetHasRandomScoring() { m_flags |= kRandomScoring; }
  bool HasRandomScoring() const { return (m_flags & kRandomScoring) != 0; }
  void SetAllowFailureTrees() { m_flags |= kAllowFailureTrees; }
  void SetAllowFailureTrees(bool on) {
    m_flags = on ? (m_flags | kAllowFailureTrees) : (m_flags & ~kAllowFailureTrees);
  }
  bool GetAllowFailureTrees() const { return (m_flags & kAllowFailureTrees) != 0; }
  void SetAllowDifferentAlts() { m_flags |= kAllowDifferentAlts; }
  // No direction bit: the slot lies on top of the object.
  void SetIsOnTopOfObject() { m_flags &= ~kDirectionBits; }
  bool IsOnTopOfObject() const { return (m_flags & kDirectionBits) == 0; }
  bool IsXanRoutingSlot() const { return (m_flags & kXanRoutingSlot) != 0; }
  int GetSnapTargetSlot() const { return m_snapTarget; }
  void SetDistances(int min, int max, int optimal) {
    m_minDist = min;
    m_maxDist = max;
    m_optimalDist = optimal;
  }
  // Whole and part tiles: each stored as the integer part of 16 x value.
  void SetTileDistances(float min, float max, float optimal);
  int GetMinDist() const { return m_minDist; }
  int GetMaxDist() const { return m_maxDist; }
  int GetOptimalDist() const { return m_optimalDist; }
  float GetGradient() const { return m_gradient; }
  void SetResolution(int r) { m_resolution = r; }
  int GetResolution() const { return m_resolution; }
  // Positions outside 0-2 are ignored (0 read).
  void SetMultiplier(int position, int value) {
    if (position >= 0 && position < kNumPositions) m_multipliers[position] = value;
  }
  int GetMultiplier(int position) const {
    return position >= 0 && position < kNumPositions ? m_multipliers[position] : 0;
  }
  int GetLastValue() const { return m_last; }

 private:
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_altitude = 0.0f;
  int m_multipliers[kNumPositions] = {};
  int m_flags = 0;
  int m_snapTarget = -1;
  int m_minDist = kOneTile;
  int m_maxDist = kOneTile;
  int m_optimalDist = kOneTile;
  float m_gradient = 0.1875f;
  int m_facing = kFacingTowards;
  int m_resolution = 16;
  int m_last = 0;
};

// What a thought balloon shows: its shader and where and how large it floats (a sprite's
// geometry: half width, half height and the offset above the object).
struct ThoughtBalloonSprite {
  float width = 0.0f;
  float height = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
struct ThoughtBalloonData {
  uint32_t shaderId = 0;  // 0: the default sprite shader
  const ThoughtBalloonSprite* sprite = nullptr;
};

class SpriteSlot : public Slot {
 public:
  enum Option : uint32_t {
    kRise = 1u << 0,
    kSink = 1u << 1,
    kPop = 1u << 2,
    kFade = 1u << 3,
    kSkillMeter = 1u << 4,
    kRemoveWhenFaded = 1u << 5,
    kAlternate = 1u << 6,
    kWishIcon = 1u << 7,
    kThoughtBalloon = 1u << 8,
  };
  static constexpr int kTicksPerFrame = 12;

  SpriteSlot() { Reset(); }
  SpriteSlot(const SlotDescriptor& d, cXObject* owner);

  void WriteSlot(SlotDescriptor* out) const override;

  void SetSprite(int id, int frames, bool reverse);
  // Shows the selector's picture.
  void SetSprite(ObjSelector* selector);
  void ChangeToSprite(int id);
  void AlternateWithSprite(int id, int periodMs);
  // n ticks; -1 forever, 0 deactivates.
  void ActivateForTicks(int n);
  void ActivateForLoops(int loops) { ActivateForTicks(loops * kTicksPerFrame * m_frameCount); }
  // One simulation tick of `frameSeconds`; true when the frame changed.
  bool Tick(float frameSeconds = 0.0f);
  void Reset();
  static int GetTicksPerFrame() { return kTicksPerFrame; }
  ObjSelector* GetSelector() const { return m_spriteID == -1 ? m_selector : nullptr; }
  bool IsActive() const { return m_remainingTicks != 0; }
  bool IsSkillMeter() const { return (m_options & kSkillMeter) != 0; }
  bool IsWishIcon() const { return (m_options & kWishIcon) != 0; }

  // Stops showing the slot (no ticks left).
  void Deactivate() { ActivateForTicks(0); }
  void SetOptions(uint32_t options) { m_options = options; }
  uint32_t GetOptions() const { return m_options; }
  float GetPopSize() const { return m_popSize; }
  int GetBalloonSprite() const { return m_balloonSprite; }
  int GetOverlaySprite() const { return m_overlaySprite; }
  int GetAlternatePeriod() const { return m_periodMs; }
  bool GetShowOverInactivePeople() const { return m_showOverInactive; }
  void SetPriority(int priority) { m_priority = priority; }
  void SetPopSize(float size) { m_popSize = size; }
  void SetAltOffset(float altitude) { m_altitude = altitude; }
  void UseOverlaySprite(int id) { m_overlaySprite = id; }
  void UseBalloonSprite(int id) { m_balloonSprite = id; }
  void SetShowOverInactivePeople(bool on) { m_showOverInactive = on; }
  void* GetThoughtBalloonData() const { return m_balloonData; }
  void SetThoughtBalloonData(void* data) { m_balloonData = data; }

  int GetSpriteID() const { return m_spriteID; }
  int GetAlternateSpriteID() const { return m_alternateSprite; }
  int GetFrame() const { return m_frame; }
  int GetFrameCount() const { return m_frameCount; }
  int GetRemainingTicks() const { return m_remainingTicks; }
  int GetPriority() const { return m_priority; }
  float GetAltOffset() const { return m_altitude; }
  float GetBaseAltOffset() const { return m_baseAltitude; }
  float GetSizeX() const { return m_sizeX; }
  float GetSizeY() const { return m_sizeY; }
  float GetAlpha() const { return m_alpha; }
  cXObject* GetOwner() const { return m_owner; }

 private:
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_altitude = 0.0f;
  float m_baseAltitude = 0.0f;
  int m_remainingTicks = 0;
  int m_elapsedTicks = 0;
  int m_spriteID = 0;
  int m_alternateSprite = 0;
  int m_periodMs = 400;
  int m_timerMs = 0;
  ObjSelector* m_selector = nullptr;
  int m_frameCount = 0;
  int m_frame = 0;
  int m_frameStep = 1;
  int m_frameTicks = 0;
  int m_balloonSprite = -1;
  int m_overlaySprite = -1;
  int m_priority = 0;
  uint32_t m_options = 0;
  float m_sizeX = 1.0f;
  float m_sizeY = 1.0f;
  float m_alpha = 1.0f;
  float m_popSize = 1.0f;
  bool m_showOverInactive = false;
  void* m_balloonData = nullptr;
  cXObject* m_owner = nullptr;
};

// A definition's slot list.
class ObjectDataSlotDescList : public IObjectDataResource {
 public:
  static constexpr size_t kMaxNameLength = 64;

  // False when the list has no name.
  bool GetResourceName(StringBuffer& name) override;
  // Keeps at most 64 characters.
  bool SetResourceName(const StringBuffer& name) override;
  virtual bool AddSlot(SlotDescriptor& descriptor) = 0;
  virtual bool RemoveSlot(int index) = 0;
  virtual int GetNumSlots() = 0;
  // Descriptor i, or null outside the list.
  virtual const SlotDescriptor* GetSlot(int index) = 0;
  virtual int GetStringSetID() = 0;
  virtual void SetStringSetID(int id) = 0;

 protected:
  std::string m_name;
  ObjectDataID m_id;
};

class QuickDataSlotDescList
    : public ConsoleUnknownImpl<ObjectDataSlotDescList, kIID_ObjectDataSlotDescList> {
 public:
  static QuickDataSlotDescList* CreateInstance() { return new QuickDataSlotDescList; }

  ObjectDataID GetDataID() override { return m_id; }
  // Stores the ID; true when the namespace's file holds the list.
  bool LoadFromDataID(const ObjectDataID& id) override;
  // The list at the 1-based index.
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  bool SaveDataByID(const ObjectDataID& id) override { return false; }
  uint32_t GetDataSourceType() override { return kDataSourceQuickData; }

  bool AddSlot(SlotDescriptor& descriptor) override { return false; }
  bool RemoveSlot(int index) override { return false; }
  int GetNumSlots() override;
  const SlotDescriptor* GetSlot(int index) override;
  int GetStringSetID() override { return 0; }
  void SetStringSetID(int id) override {}

 private:
  const SlotDescList* m_record = nullptr;
};

class IFFSlotDescList
    : public ConsoleUnknownImpl<ObjectDataSlotDescList, kIID_ObjectDataSlotDescList> {
 public:
  static constexpr uint32_t kType = 0x534C4F54;  // 'SLOT'

  static IFFSlotDescList* CreateInstance() { return new IFFSlotDescList; }

  ObjectDataID GetDataID() override { return m_id; }
  // Stores the ID; the 'SLOT' resource of the ID read through the save stream: true when it was
  // found and held what the stream reads.
  bool LoadFromDataID(const ObjectDataID& id) override;
  // The resource at the index; the ID comes from the file.
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  // Writes the list back as a packed 'SLOT' resource of the ID.
  bool SaveDataByID(const ObjectDataID& id) override;
  uint32_t GetDataSourceType() override { return kDataSourceIFF; }

  bool AddSlot(SlotDescriptor& descriptor) override;
  // False outside the list.
  bool RemoveSlot(int index) override;
  int GetNumSlots() override { return static_cast<int>(m_slots.size()); }
  const SlotDescriptor* GetSlot(int index) override;
  int GetStringSetID() override { return 0; }
  void SetStringSetID(int id) override {}

  // The version the last read resource was stored with.
  int GetLoadedVersion() const { return m_loadedVersion; }

 private:
  bool Read(iResFile* file, void* handle);

  std::vector<SlotDescriptor> m_slots;
  int m_loadedVersion = 0;
};

class SlotLoader {
 public:
  explicit SlotLoader(unsigned int namespaceID) : m_namespaceID(namespaceID) {}
  void SetFileID(unsigned int namespaceID) { m_namespaceID = namespaceID; }

  // Appends the list's slots to the vectors given (sprite slots only with an owner); false, and
  // nothing appended, when the list or its namespace is missing. Unknown kinds are skipped.
  bool Load(short listID, std::vector<ObjectSlot>* objectSlots,
            std::vector<RoutingSlot>* routingSlots, std::vector<SpriteSlot>* spriteSlots,
            cXObject* owner);

 private:
  unsigned int m_namespaceID;
  int m_stringSetID = 0;
};
