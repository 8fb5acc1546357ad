// The words of the object definition record (`ObjDefinition`, 196 bytes, big-endian) that the
// catalogue, its selectors and the live objects read, by their offsets in the record.
#pragma once

#include <cstdint>

#include "game/simulator/objects/ResFile.h"

namespace ObjDefFields {

// The s16 word at a byte offset of the ranges 4-26, 32-138 and 148-182.
int16_t Word(const ObjDefinition& def, int offset);

enum Fields : int {
  kFrames = 4,                  // interpreter frames reserved for the object
  kTreeTableID = 14,            // -1: the master's
  kInteractionLeader = 16,      // sign bit: interaction tile; above 0: not the leader
  kObjectType = 18,             // 2 person, 7 global object, 12 vehicle...
  kMultiTileGroup = 20,         // 0: single-tile
  kSubIndex = 22,               // x in the high byte, y in the low byte; -1 master of the group
  kSkip = 32,                   // non-zero: left out of the catalogue
  kPrice = 36,                  // purchase price
  kSlotListID = 40,             // 0: none
  kStyle = 42,                  // the room score an object adds (0 counts as 1)
  kHeight = 56,                 // a portal of height 2 is a door, of height 1 a gate
  kInitialDepreciation = 70,    // taken once while the value equals the price (0: the daily one)
  kDailyDepreciation = 72,      // taken each day
  kNoDepreciation = 74,         // non-zero: the value never falls
  kDepreciationLimit = 76,      // the lowest value depreciation leaves
  kFirstCatalogWord = 78,       // non-zero: a catalogue object
  kCatalogBranch = 80,          // non-zero: a catalogue object
  kCatalogID = 82,              // catalogue texts
  kGlobalObject = 84,           // non-zero on a type-7 definition: exactly one live instance
  kResetValue = 98,             // object data slot 58 at every reset
  kSubGroupKey = 112,           // sub-group key of a multi-tile part
  kLevelOffset = 114,           // a multi-tile part's level above its group's lead definition
  kAnchorTile = 120,            // above 0: the part is its group's anchor tile
  kInstanceGroup = 122,         // parts whose absolute values match share a render instance
  kSharedInstance = 124,        // non-zero: the group's parts share render instances by group
  kAttributeCount = 116,        // object attributes (0 gives 8)
  kStaticAttributeCount = 118,  // static attributes (none below 1)
  kLeadWord = 126,              // non-zero on the lead part of a group
  kArrayLength = 130,           // the object array (none when 0)
  kFootprintWidth = 134,        // sixteenths of a tile (0 gives 16)
  kBuildModeType = 138,         // 10: a building shell; non-zero: a catalogue object
  kFootprintInsets = 154,       // 4-bit insets: front, right, back, left (from bit 0)
  kTypeAttributeCount = 180,    // count of the type-attribute block
  kDefFlags = 182,              // 0x2, 0x4: overrides zero extent; its removal rebuilds the house
  kWallStyle = 92,              // a portal's wall style (0 for none)
  kCustomWallStyle = 162,       // a portal's custom wall-style id
  kChairSides = 94,             // a chair's sitting sides: one bit per direction
  kTreeType = 156,              // tree type + 1 (0: no tree)
  kFollowHand = 164,            // 0: a carried object follows its holder's hand every frame
  kModelAnchorCount = 166,      // above 0: the part anchors its multi-tile group's model
  kModelOffsetX = 168,          // the anchor's model offset, thirty-seconds of a tile
  kModelOffsetY = 170,
  kSlotOffsetCount = 172,       // above 0: the origin part's slots follow the centred model
};

// The behaviour machine reads the record as 98 16-bit fields, field n at byte offset 2n as stored.
constexpr int kNumFields = 98;
// Field n (0 to 97) as stored; 0 outside.
int16_t Field(const ObjDefinition& def, int n);

constexpr int16_t kPersonType = 2;
// The object type of a vehicle.
constexpr int16_t kVehicleType = 12;

inline bool IsSingleTile(const ObjDefinition& def) { return Word(def, kMultiTileGroup) == 0; }
inline bool IsMasterObject(const ObjDefinition& def) {
  return !IsSingleTile(def) && Word(def, kSubIndex) == -1;
}
// The part's place in its group: x the high byte (signed), y the low byte (0-255) of the sub-tile
// index.
inline void GetMultiTileOffsets(const ObjDefinition& def, int* x, int* y) {
  const uint16_t index = static_cast<uint16_t>(Word(def, kSubIndex));
  *x = static_cast<int8_t>(index >> 8);
  *y = index & 0xFF;
}
// The sub-tile index of an offset: x in the high byte, y in the low byte.
inline int16_t GetSubIndex(int x, int y) {
  return static_cast<int16_t>(((x & 0xFF) << 8) | (y & 0xFF));
}
// The GUID of the type-attribute block: the s32 at offset 184, or the definition's own when 0.
inline int32_t TypeAttributeGUID(const ObjDefinition& def) {
  const int32_t guid = def.word184;
  return guid != 0 ? guid : static_cast<int32_t>(def.guid);
}

// The data-set record the definition points at (offset 192), null for none. The catalogue checks
// every such record lies inside the build file (kDataSetSize bytes, 4-byte aligned) before use.
constexpr uint32_t kDataSetSize = 32;
inline const unsigned char* DataSet(const ObjDefinition& def) { return def.link.get(); }
// Every definition's data-set record of the entries lies whole inside the image of `size` bytes
// and is 4-byte aligned; false (with a report) at the first that does not.
bool CheckDataSets(const void* image, uint32_t size, const ResFile* entries, uint32_t count);
// Its byte 8 marks a swimming pool; its s32 at 28 is the picture shader ID.
bool IsPoolDataSet(const ObjDefinition& def);
uint32_t DataSetShaderID(const ObjDefinition& def);

// The render side's part of the data-set record, the object's graphics record:
//   0  counted array of animation definitions (ObjAnimDef, 32 bytes each; a pointer word)
//   4  u32 character (skeleton) id, 0 for none
//   8  pool byte, 9 flag byte, 10 wall byte, 11 counter-top byte, 12 sink byte,
//   13 multi-tile-part byte
//   28 s32 picture shader id
// One animation definition: what the object shows for a graphic index.
struct ObjAnimDef {
  BE<uint32_t> modelId;         // 0: none
  BE<uint32_t> effectId;        // particle effect attachment, 0: none
  BE<uint32_t> animationId;     // 0: none
  BE<uint32_t> searchShaderId;  // the shader replaced in the model
  BE<uint32_t> shaderId;        // its replacement, 0: keep
  BE<int32_t> lightState;       // 1: the object's lights on
  BE<int32_t> graphicNumber;    // the graphic index that selects the entry; -1 in entry 0: by position
  BE<uint32_t> unused;
};
static_assert(sizeof(ObjAnimDef) == 32);
enum GraphicsByte : int {
  kGraphicsPool = 8,
  kGraphicsFlag = 9,
  kGraphicsWall = 10,
  kGraphicsCounterTop = 11,
  kGraphicsSink = 12,
  kGraphicsMultiTilePart = 13,
};
// The animation definitions (null without graphics record or without definitions) and their count.
const ObjAnimDef* AnimDefs(const ObjDefinition& def, uint32_t* count);
// A byte of the graphics record; 0 without one.
uint8_t GraphicsByteOf(const ObjDefinition& def, GraphicsByte which);
// The character id of the graphics record; 0 without one.
uint32_t CharacterID(const ObjDefinition& def);

}  // namespace ObjDefFields

// The animation definition is the render side's name for the record.
using ObjAnimDef = ObjDefFields::ObjAnimDef;
