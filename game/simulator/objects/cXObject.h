// The world object: every simulated thing on a lot (and, through the person class, every person).
// It is its own behaviour-tree interpreter; this class supplies the primitive dispatch, the
// operands the primitives read and write and the expression primitive, and holds the object's
// identity, its definition, its attribute arrays, its object data slots (the attribute store) and
// its life cycle: construction, Initialize, JustBorn or loading, the tick, Reset and Cleanup, the
// latched error and its handling, and destruction, which only DestroyObject may do.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/EAnimController.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "game/simulator/objects/ObjectOperandHooks.h"
#include "game/simulator/objects/ObjectWorldHooks.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/QueltVariableSet.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/StreamFlaggedObject.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/vm/TreeTuk.h"

class BString2;
class CatalogResource;
class EBound3;
class ERC;
class FindGoodLocationParams;
class ITreeTable;
class InventoryItems;
struct FoodResult;
struct ObjectInventoryOps;
struct IngredientToken;
struct IngredientType;
struct InventoryItem;
class ERC;
class cXObject;
class RelMatrix;
class BString2;
class ReconBuffer;
class RoomManager;
struct HierarchySite;
struct PlacementSpec;
class Neighbor;
class ObjSelector;
struct DialogParam;
class ObjectFolder;
struct ObjDefinition;
namespace Simulation {
class CommodityManager;
}
class EBound3;
namespace Weather {
struct Armor;
struct DamageEvent;
}

// The reason of the last failed placement test (0 for none) and the object that blocked the last
// footprint test.
extern int32_t gPlacementError;
extern cXObject* gPlacementConflict;
// How strongly distance lowers a functional object's score (the autonomy tuning overwrites it).
extern float gFunctionalScoreDistanceAttenuation;

// A free neighbouring tile for the object: the 8 neighbours of the location's tile in direction
// order, each tried only when one step further in its direction lies in the world; the first that
// CanPlace accepts goes into location (at its whole x and y).
bool TryFindSafeLocForTuk(cXObject* obj, FTilePt& location, int level, cXObject* container,
                          int slot);

class cXObject : public TreeTuk, public StreamFlaggedObject {
 public:
  // Object flags the tick reads.
  enum : uint16_t {
    kFlagSimulate = 1,         // the object runs its behaviour each tick
    kFlagRunsWhilePaused = 2,  // ... also while the simulator is paused
    kFlagError = 4,            // its behaviour latched an error
    kFlagAutonomous = 8,       // autonomy may choose it (CanChooseAutonomously)
  };

  static constexpr int kNumTemps = 8;
  static constexpr int kMaxOpcode = 82;
  static constexpr int kMaxOwner = 80;

  // Operand owner codes.
  enum Owner : short {
    kOwnerMyAttribute = 0,
    kOwnerStackObjAttribute = 1,
    kOwnerMySemiAttribute = 2,
    kOwnerMyData = 3,
    kOwnerStackObjData = 4,
    kOwnerStackObjSemiAttribute = 5,
    kOwnerGlobal = 6,
    kOwnerLiteral = 7,
    kOwnerTemp = 8,
    kOwnerParam = 9,
    kOwnerStackObjID = 10,
    kOwnerTempByTemp = 11,
    kOwnerAdRange = 12,
    kOwnerStackObjTemp = 13,
    kOwnerMyMotiveOld = 14,
    kOwnerStackObjMotiveOld = 15,
    kOwnerStackObjSlot = 16,
    kOwnerStackObjCommodityOldByTemp = 17,
    kOwnerMyPersonDataOld = 18,
    kOwnerStackObjPersonDataOld = 19,
    kOwnerMySlot = 20,
    kOwnerStackObjDefinition = 21,
    kOwnerStackObjAttributeByParam = 22,
    kOwnerRoomByTemp = 23,
    kOwnerNeighborData = 24,
    kOwnerLocal = 25,
    kOwnerConstant = 26,
    kOwnerStackObjArrayByTemp = 27,
    kOwnerAdPersonality = 28,
    kOwnerAdMinimum = 29,
    kOwnerMyPersonDataOldByTemp = 30,
    kOwnerStackObjPersonDataOldByTemp = 31,
    kOwnerNeighborPersonDataOld = 32,
    kOwnerCareerData = 33,
    kOwnerNeighborhoodVariable = 34,
    kOwnerStackObjHasEntryPoint = 35,
    kOwnerMyTypeAttribute = 36,
    kOwnerStackObjTypeAttribute = 37,
    kOwnerNeighborDefinition = 38,
    kOwnerIngredientToken = 42,
    kOwnerStackObjIsPerson = 43,
    kOwnerStackObjIsNotPerson = 44,
    kOwnerConstantByTemp = 45,
    kOwnerFamilyData = 46,
    kOwnerStackObjQueuedAction = 47,
    kOwnerMyPersonData = 48,
    kOwnerMyPersonDataByTemp = 49,
    kOwnerStackObjPersonData = 50,
    kOwnerStackObjPersonDataByTemp = 51,
    kOwnerMyRecordData = 52,
    kOwnerMyRecordDataByTemp = 53,
    kOwnerStackObjRecordData = 54,
    kOwnerStackObjRecordDataByTemp = 55,
    kOwnerNeighborRecordData = 56,
    kOwnerNeighborRecordDataByTemp = 57,
    kOwnerMyStaticAttribute = 64,
    kOwnerStackObjStaticAttribute = 65,
    kOwnerInventoryToken = 66,
    kOwnerMySkillData = 69,
    kOwnerStackObjSkillData = 70,
    kOwnerCareerConstant = 71,
    kOwnerMyMotive = 72,
    kOwnerStackObjMotive = 73,
    kOwnerMyTrait = 74,
    kOwnerStackObjTrait = 75,
    kOwnerMySkill = 76,
    kOwnerStackObjSkill = 77,
    kOwnerBookData = 78,
    kOwnerRabbitHoleName = 79,
    kOwnerStackObjSemiAttributeByParam = 80,
  };

  // Error codes of the dispatch, the operands and the expression primitive.
  enum PrimError : short {
    kErrBadOperator = 1,
    kErrBadTempIndex = 2,
    kErrUnknownPrimitive = 5,
    kErrBadAttributeIndex = 6,
    kErrNoSuchDataField = 7,
    kErrBadParamIndex = 8,
    kErrBadOwner = 9,
    kErrNoStackObjectOperand = 10,
    kErrBadBitNumber = 13,
    kErrBadStackObjectOperand = 15,
    kErrNotWritable = 19,
    kErrNoStackObject = 21,
    kErrBadCommodity = 26,
    kErrNoSuchSlot = 27,
    kErrNotAPerson = 28,
    kErrBadPersonDataIndex = 33,
    kErrBadDefinitionIndex = 35,
    kErrDivideByZero = 38,
    kErrNoSuchRoom = 40,
    kErrBadRoomQuery = 41,
    kErrNoSuchConstant = 47,
    kErrBadArrayIndex = 50,
    kErrNoSuchObject = 51,
    kErrNoSuchNeighbor = 56,
    kErrNoSuchCareer = 57,
    kErrNoCareerData = 58,
    kErrBadNeighborhoodVariable = 60,
    kErrBadGlobalIndex = 63,
    kErrBadTypeAttributeIndex = 64,
    kErrNoSuchToken = 94,
    kErrBadSkill = 115,
    kErrNoSkillData = 117,
    kErrNoCommodity = 125,
  };

  // Construction from the object's selector, whose definition sizes the object; the catalogue
  // counts the instance. An object without selector has no definition, behaviour or entry points.
  explicit cXObject(ObjSelector* selector = nullptr);
  // Only DestroyObject may destroy an initialised object: anything else is a fatal halt. The
  // catalogue forgets the instance.
  ~cXObject() override;

  virtual bool IsPerson() const { return false; }
  // One tick of the behaviour; false when the tick failed or halted. A tick that ended normally
  // lowers the countdown of data slot 25 by one and advances the sprite slots.
  bool Simulate(int tick) override;
  // Called on a later tick for a latched error: clears misc flag 0x100 and, while the interpreter
  // holds an error, cleans the object up (which resets its stack onto its main tree).
  void HandleError() override;
  // Runs the entry point's tree to completion as a check tree with the stack object and parameter
  // block; its result, false when there is no tree.
  virtual bool RunTree(ObjEntryPoint entryPoint, short stackObject, short* params);

  // The primitive dispatch: opcode 2 is the expression; an opcode without handler raises error 5.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override;
  // Latches an error: misc flag 0x100 and the manager's error flag (the code is the
  // interpreter's).
  void Error(short code) override;
  int InterpValue(short owner, short data, const short** ref, float** floatRef, short* value,
                  short** spare) override;
  // Writes an operand through the reference InterpValue gave for it: 1, or -1 after an error.
  virtual int InterpWriteValue(short owner, short data, const short** ref, short value);
  // The expression primitive over its 16 operand bytes.
  int TryExpression(const uint8_t* operands);

  // The operand of a packed operand byte.
  static void GetShortComboValue(uint8_t combo, short* owner, short* data);
  // Reads the operand of a packed byte into *value: 1, or -1 after an error.
  int GetValueFromShortOwnerCombo(uint8_t combo, short* value);
  int SetValueInShortOwnerCombo(uint8_t combo, short value);

  // The selector's behaviour; null without selector.
  Behavior* GetBehavior() const;
  // The tree of entry point 1.
  short GetMainTreeID() const { return GetTreeID(kEntryMain); }

  short GetObjectID() const { return m_objectId; }
  void SetObjectID(short id) { m_objectId = id; }
  // The live-object manager's flags of the object.
  bool TestFlag(uint16_t flag) const { return (m_flags & flag) != 0; }
  void SetFlag(uint16_t flag, bool on) {
    m_flags = on ? static_cast<uint16_t>(m_flags | flag) : static_cast<uint16_t>(m_flags & ~flag);
  }
  // The interpreter's latched error.
  short GetTreeError() const { return GetError(); }
  void SetTreeError(short error) { SetError(error); }
  short GetTemp(int index) const { return index >= 0 && index < kNumTemps ? m_temps[index] : 0; }
  void SetTemp(int index, short value) {
    if (index >= 0 && index < kNumTemps) m_temps[index] = value;
  }

  // Object data slots 0-73 through the attribute store: outside them (and in the three slots not
  // in use) reads give 0 and writes are dropped.
  static constexpr int kNumDataSlots = QueltVariableSet::kNumVariables;
  short GetData(int index) const { return m_vars[index]; }
  void SetData(int index, short value) { m_vars.WriteVar(index, value); }
  virtual bool ContainsData(int index) { return m_vars.Contains(index); }
  const QueltVariableSet& GetVariableSet() const { return m_vars; }
  QueltVariableSet& GetVariableSet() { return m_vars; }

  // --- Identity, definition and entry points.
  static short GetGlobalInitTreeID() { return kGlobalInitTreeID; }
  static short GetGlobalMainTreeID() { return kGlobalMainTreeID; }

  // A person's footprint width in sixteenths of a tile.
  static constexpr int gPersonWidth = 6;
  // The tile step of object directions 0-7 (0 is (0, -1), clockwise); index 8 is the tile itself.
  static constexpr int sXDirTable[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  static constexpr int sYDirTable[9] = {-1, -1, 0, 1, 1, 1, 0, -1, 0};

  short GetID() const { return m_objectId; }
  ObjSelector* GetSelector() const { return m_selector; }
  ObjectFolder* GetFolder() const;
  // The selector's definition record; null without selector.
  const ObjDefinition* GetDef() const;
  // The definition's GUID, 0 without definition.
  uint32_t GetDefinitionGUID() const;
  // The definition's object type code (offset 18), 0 without definition.
  short GetType() const;
  // The selector's entry-point table (loaded on first use); null without selector.
  ObjFnTable* GetFnTable() const;
  // The entry point's tree in the selector's table; 0 for none.
  short GetTreeID(ObjEntryPoint entryPoint) const;
  cXObject* GetNext() const { return m_next; }
  void SetNext(cXObject* next) { m_next = next; }

  // --- Attributes: the base attributes (the behaviour machine's attribute operand; at least 8),
  // the semi-static ones (one per string of set 256 of the semi-global namespace) and the static
  // ones, which survive Reset. Reads outside an array give 0; writes outside it are dropped.
  short GetAttr(int index) const { return AttrAt(m_attributes, index); }
  void SetAttr(int index, short value) { SetAttrAt(m_attributes, index, value); }
  int GetNumAttr() const { return static_cast<int>(m_attributes.size()); }
  short GetSemiAttr(int index) const { return AttrAt(m_semiAttributes, index); }
  void SetSemiAttr(int index, short value) { SetAttrAt(m_semiAttributes, index, value); }
  int GetNumSemiAttr() const { return static_cast<int>(m_semiAttributes.size()); }
  short GetStaticAttr(int index) const { return AttrAt(m_staticAttributes, index); }
  void SetStaticAttr(int index, short value) { SetAttrAt(m_staticAttributes, index, value); }
  int GetNumStaticAttr() const { return static_cast<int>(m_staticAttributes.size()); }
  // The array the behaviour machine indexes by a temporary (empty when the definition has none).
  std::vector<short>& GetObjectArray() { return m_objectArray; }
  short GetAnimForwardTarget() const { return m_animForwardTarget; }
  void SetAnimForwardTarget(short id) { m_animForwardTarget = id; }

  // --- Object data slots with fixed meanings. Flag setters change only their bit.
  short GetDirection() const { return GetData(1); }
  short GetFlags() const { return GetData(8); }
  bool IsBeingKilled() const { return (GetData(8) & 0x1) != 0; }
  void SetBeingKilled(bool on) { SetDataBit(8, 0x1, on); }
  bool HasZeroExtent() const { return (GetData(8) & 0x4) != 0; }
  bool IsOccupied() const { return (GetData(8) & 0x20) != 0; }
  bool IsBurning() const { return (GetData(8) & 0x200) != 0; }
  void SetIsBurning(bool on) { SetDataBit(8, 0x200, on); }
  bool IsFireproof() const { return (GetData(8) & 0x800) != 0; }
  bool GetWasPlacedByPlayer() const { return (GetData(8) & 0x4000) != 0; }
  void SetWasPlacedByPlayer(bool on) { SetDataBit(8, 0x4000, on); }
  short GetWallPlacementFlags() const { return GetData(13); }
  bool IsBroken() const { return GetData(15) != 0; }
  short GetObjectLightSource() const { return GetData(16); }
  int GetRoom() const { return GetData(29) & 0xFF; }
  bool IsDirty() const { return GetData(39) < -60; }
  virtual bool CanBurn() const { return (GetData(40) & 0x20) != 0; }
  void SetCanBurn(bool on) { SetDataBit(40, 0x20, on); }
  bool CanContributeLight() const { return (GetData(40) & 0x400) != 0; }
  bool WaterSurfacePlacement() const { return (GetData(42) & 0x80) != 0; }
  bool CanBePicked() const { return (GetData(43) & 0x2) != 0; }
  short GetLightingContribution() const { return GetData(51); }
  // The 8-bit mask of directions the object blocks as a wall would (data slot 53, given for an
  // object facing north) turned to its facing; direction and turn are taken modulo 8.
  int GetWallBlockFlags() const;
  // The tile's blocked directions: its walls and the masks of the objects on it, turned back by
  // the direction (modulo 8); 0 off the lot or outside every logical lot.
  int GetWallBlockFlagsAtTile(const CTilePt& tile, int direction) const;
  // The walls beside the object (its function table has a tree for entry point 6 when it cares).
  bool RequiresWallAdjacency() const { return GetTreeID(6) != 0; }
  // Data slot 5's low bits from the walls of the object's tile seen from its facing (0x1 left,
  // 0x2 right, 0x4 ahead, 0x8 behind); a change runs entry point 6.
  void UpdateWallAdjacency();
  // Whether walls block the step between neighbouring tiles of one level (across a corner: a
  // diagonal wall on the way, or a wall beside the destination on either side).
  bool IsWallBlockInDirection(const CTilePt& from, const CTilePt& to) const;
  // For the behaviour machine's generic calls: the frame's stack object of a multi-tile group marks
  // in data slot 13 the edges it shares with parts of its sub-group (true; error 21 without stack
  // object); the wall between the objects of temps 0 and 1 takes the style in temp 2 on both sides
  // (false where a side has no wall; error 51 when an object is missing).
  int MultiTileWallExclude(StackElem* frame);
  int SetWallStyle();
  virtual unsigned char GetColorIndex() const { return static_cast<unsigned char>(GetData(55)); }
  virtual void SetColorIndex(unsigned char index) {
    SetData(55, static_cast<short>((GetData(55) & ~0xFF) | index));
  }
  bool GetObjAnimFlag(short bits) const { return (GetData(56) & bits) != 0; }
  void SetObjAnimFlag(short bits, bool on) { SetDataBit(56, bits, on); }
  bool TukIndependent() const { return GetData(60) != 0; }
  short GetLevel() const { return GetData(69); }
  void SetLevel(short level) { SetData(69, level); }
  short GetLogicalLotFromObjData() const { return GetData(72); }

  // --- Flags of the object itself.
  enum MiscFlag : uint32_t {
    kMiscHiliteMask = 0x1F,
    kMiscRemovedOutOfWorld = 0x40,
    kMiscOutOfWorld = 0x80,
    kMiscErrorLatched = 0x100,
    kMiscConstructed = 0x200,
  };
  void SetMiscFlag(uint32_t flag, bool on) {
    m_miscFlags = on ? m_miscFlags | flag : m_miscFlags & ~flag;
  }
  bool GetMiscFlag(uint32_t flag) const { return (m_miscFlags & flag) != 0; }
  EAnimController& GetAnimController() { return m_animController; }
  const EAnimController& GetAnimController() const { return m_animController; }
  // The highlight style, 0-31.
  int GetHilite() const { return static_cast<int>(m_miscFlags & kMiscHiliteMask); }
  // Cut to 5 bits; a static multi-tile object sets the style on every part of its group.
  void SetHilite(int style);
  enum CurFlag : uint16_t {
    kCurPointedAt = 0x1,
    kCurPlacementValid = 0x2,
    kCurPlacementError = 0x4,
    kCurTargetHighlight = 0x8,
  };
  uint16_t GetCurFlags() const { return m_curFlags; }
  void SetCurFlags(uint16_t flags) { m_curFlags = flags; }
  void SetHighlight(uint16_t bits, bool on) {
    m_curFlags =
        on ? static_cast<uint16_t>(m_curFlags | bits) : static_cast<uint16_t>(m_curFlags & ~bits);
  }
  void SetPlacementError(bool on) { SetHighlight(kCurPlacementError, on); }
  void SetDirectControl(bool on) { m_directControl = on; }
  bool GetDirectControl() const { return m_directControl; }
  bool HaveGraphicsBeenTagged();
  void TagGraphicsField() { m_graphicsTagged = true; }

  // --- Place in the world: a fractional tile point (16 units a tile), a level and an elevation
  // (sixteenths of a world unit; -100 until known), with the footprint that follows from them.
  // What the lot, the world and the presentation answer (installed by the higher layers).
  static ObjectWorldHooks sWorldHooks;
  // Whether the tile lies off the lot (the fixed world's bounds).
  static bool OutOfBounds(const CTilePt& tile);
  const FTilePt& GetLocation() const { return m_location; }
  void GetLocation(FTilePt* location) const { *location = m_location; }
  virtual FTilePt GetAverageLocation() const { return m_location; }
  virtual FTilePt GetNearestLocation(const FTilePt&) const { return GetAverageLocation(); }
  CTilePt GetCTilePt() const {
    return CTilePt(m_location.x.Integer(), m_location.y.Integer(), GetLevel());
  }
  // Both whole coordinates above 0.
  bool IsInWorld() const { return m_location.x.Integer() > 0 && m_location.y.Integer() > 0; }
  // The one mover: stores the point and level (0 becomes 1); finds the elevation (unless the point
  // is (-1, -1), or a person's elevation is known), the footprint and the room (command 142 twice,
  // old and new room, when the room changed and the object has a room score impact); moves the
  // contained objects with it (to their slots' offsets turned by the direction); tells the pie
  // menu (when it left the world), the passive-influence map, the world layout and the live-object
  // manager.
  void SetLocation(const FTilePt& location, short level);
  float GetElevation() const { return m_elevation; }
  void SetElevation(float elevation) { m_elevation = elevation; }
  // Casts a ray down at the lots from the object's world position (search height 100, initial hit
  // height 101); shells and pools include the lot's own geometry.
  void UpdateLastElevationHit();
  float GetLastHitHeight() const { return m_lastHitHeight; }
  // The world position: x from tile y, y from tile x (tiles), z the elevation / 16; the inverted
  // form keeps x and y in order.
  EVec3 GetLocationVec() const;
  EVec3 GetLocationVecInverted() const;
  // The footprint width in sixteenths of a tile: a person's (0 for a ghost), else the
  // definition's (0 gives 16).
  int GetTileWidth() const;
  int GetPersonWidth() const { return IsGhost() ? 0 : gPersonWidth; }
  // The footprint at a point: the width's square, then the definition's insets (a person facing
  // an even direction less its own insets, person data 33) on the sides the direction turns them
  // to; odd directions count as the next even one clockwise.
  virtual void ComputeRect(const FTilePt& point, FTileRect* rect);
  // A debug drawing: the object's box, for an object that has no render instance to show it.
  virtual void DebugDraw(ERC* rc);
  const FTileRect& GetRect() const { return m_footprint; }
  // Every object's locations are routable except the one keyed below, which at level 1 needs a
  // downward hit without flag 0x10.
  virtual bool IsLocationRoutable(const FTilePt& point, int level) const;
  int GetReverseDirection() const { return (GetDirection() + 4) % 8; }
  // The unit world vector of the facing (any direction taken modulo 8).
  EVec3 GetDirectionVector() const;
  // Two Newton steps from 1 + 0.05 x; 0 for x <= 0.
  static float ApproxSqrt(float x);
  // Distances in tiles between the locations.
  float CalcShortDistance(const cXObject* other) const;
  float CalcShortDistance(const FTilePt* point) const;
  // In sixteenths, between tile centres unless the object (or its container) is a person.
  float CalcShortDistanceIn16thsOfTiles(cXObject* other);
  // A ghost (a person's answer) has no footprint and crosses everything.
  virtual bool IsGhost() const { return false; }
  // A person forgets the routes it has stacked; other objects have none.
  virtual void ClearRouteStack() {}
  // A person marks the routes it has stacked invalid (they are planned again); other objects have
  // none.
  virtual void InvalidateRoutes() {}
  virtual bool IsReallyMultiTile() const { return false; }
  virtual cXObject* GetLeadObject() { return this; }
  virtual void GetNumTiles(int& x, int& y) { x = y = 1; }
  virtual bool IsVehicle() const { return false; }
  virtual bool IsShell() const { return false; }
  virtual bool IsSwimmingPool() const { return false; }
  virtual bool IsBaby() const { return false; }
  virtual void ForceLocation() {}
  virtual int GetStreamingRadius() const { return 0; }
  // After a move (or, forced, after a load): the object leaves the object list of the lot at its
  // previous world position and joins that of the lot at its present one, whose ID it keeps in
  // data slot 72. Vehicles keep no lot.
  virtual void UpdateAndRegisterLot(const EVec3& previous, bool force);
  // The object leaves the object list of the lot at its world position (it is being killed).
  void LeaveLot();
  // The object's slot list: element 0 is the stack link, the rest its containment slots.
  int GetNumObjectSlots() const { return static_cast<int>(m_objectSlots.size()); }
  int CountObjectSlots() const { return GetNumObjectSlots() > 0 ? GetNumObjectSlots() - 1 : 0; }
  // Containment slot n (list index n + 1); null outside 0 .. CountObjectSlots() - 1.
  ObjectSlot* GetObjectSlot(int n) {
    return n >= 0 && n < CountObjectSlots() ? &m_objectSlots[n + 1] : nullptr;
  }
  // The object in containment slot n, or null.
  cXObject* GetContainedObject(int n) const {
    return n >= 0 && n < CountObjectSlots() ? HierGetChild(n + 1) : nullptr;
  }
  // Slots a class adds after the definition's (a person's three containment slots and its sprite).
  void AddObjectSlot(const ObjectSlot& slot) { m_objectSlots.push_back(slot); }
  void AddSpriteSlot(const SpriteSlot& slot) { m_spriteSlots.push_back(slot); }
  // The first sprite slot, or sprite slot i; null when there is none.
  SpriteSlot* GetSpriteSlot() { return GetSpriteSlot(0u); }
  SpriteSlot* GetSpriteSlot(unsigned int i) {
    return i < m_spriteSlots.size() ? &m_spriteSlots[i] : nullptr;
  }
  // --- The containment hierarchy. Data slot 26 names the parent, data slot 14 the hierarchy slot
  // at it (0 stacked on it, k + 1 in its containment slot k, -1 the root of a tile).
  // Hierarchy slots: the stack link and the containment slots.
  int HierCountSlots() const { return GetNumObjectSlots(); }
  // The object in hierarchy slot i, or null.
  cXObject* HierGetChild(int i) const;
  cXObject* HierGetParent() const { return GetObjectFromID(GetData(kDataParent)); }
  // The object's site: its parent, hierarchy slot, location and level; valid when its tile lies
  // on the lot.
  void HierGetSite(HierarchySite* site) const;
  // Attaches the object at a site (severing it first from an invalid one): into the parent's
  // hierarchy slot, or as the root of the site's tile. A slot the parent lacks attaches nothing.
  void HierSetSite(const HierarchySite* site);
  // Detaches the object: its parent's slot, or its tile's root, forgets it when it still names
  // the object.
  void HierSever();
  // The object at a site: the parent's child in the slot, or the root of the tile (levels 1-4);
  // null for a site that is not valid.
  cXObject* HierGetObject(const HierarchySite* site) const;
  // The object's place: its location (or (-1, -1) off the lot), level, and the container and
  // containment slot of the bottom of its stack.
  void GetPlacementSpec(PlacementSpec* spec);
  // Moves the object in the hierarchy: a placement record that is not valid takes it out (the
  // object stacked on it takes its site); a valid one puts it at the record's site, with any object
  // there stacked on it.
  void Place(PlacementSpec* spec);
  // Persons held in the containment slots (and in those of the objects held, down the hierarchy)
  // are cleaned up.
  void ExtractContainedTuks();
  // The object stacked on this one; the one this one is stacked on (null unless slot 14 is 0).
  cXObject* GetNextObjectSibling() const { return HierGetChild(0); }
  cXObject* GetPrevObjectSibling() const {
    return GetData(kDataHierarchySlot) == 0 ? HierGetParent() : nullptr;
  }
  // The object whose containment slot holds the bottom of this object's stack (null for none),
  // and that slot's number (-1 for none).
  cXObject* GetContainer();
  bool IsContained() { return GetContainer() != nullptr; }
  short GetContainerID();
  int GetContainedSlotNum();

  // Reads the definition's slot list from the selector's namespace (else its semi-global one):
  // containment slots after the stack link, sprite slots; its routing slots go to the shared cache
  // under (namespace, semi-global namespace, slot list), where every object of the definition
  // reads them.
  void LoadSlots();
  // The object's own routing slots when it has any, else its definition's in the shared cache.
  int GetNumRoutingSlots() const;
  // Routing slot n; null outside them.
  const RoutingSlot* GetRoutingSlot(int n) const;
  // With no own routing slots the slot becomes the first (whatever n is); otherwise it replaces
  // own slot n (nothing outside them).
  void SetRoutingSlot(int n, const RoutingSlot& slot);
  // Moves every routing slot by the model offset (sixteenths of a tile): the object first takes its
  // own copy of its definition's shared slots, so that a multi-tile model centred away from its
  // origin part takes its slots along without moving those of the definition's other objects.
  void SetRoutingSlotsModelOffset(float x, float y);

  // --- Placement. Every refusal leaves its code in gPlacementError (and the object that blocked a
  // footprint in gPlacementConflict).
  // Kinds by the definition's type and trees.
  bool IsPortal() const { return GetType() == 8; }
  bool IsDoor() const { return IsPortal() && GetDefHeight() == 2 && GetTreeID(15) != 0; }
  bool IsGate() const { return IsPortal() && GetDefHeight() == 1 && GetTreeID(15) != 0; }
  bool IsWindow() const { return IsPortal() && GetTreeID(15) == 0; }
  bool IsStructure() const { return GetType() == 5; }
  bool IsRoof() const { return GetType() == 14; }
  bool IsChair() const { return GetTreeID(26) != 0; }
  bool IsMultiTile() const;
  short GetDefHeight() const;
  // A zero-extent object lets persons through unless slot 8 has 0x2; another one when it has 0x10.
  bool CanIntersectPeople() const {
    return HasZeroExtent() ? (GetData(8) & 0x2) == 0 : (GetData(8) & 0x10) != 0;
  }
  // The wall segment a zero-extent object needs: 2 or 8 by its wall placement flags (turned by
  // direction / 2 quarter turns when the object does not face north), else 0.
  int GetRequiredSegment() const;
  // A multi-tile part answers for every part of its group.
  virtual bool IsPartOfMe(cXObject* other) { return other == this; }
  // A non-zero build-mode type or either buy-mode catalogue word.
  bool IsFromCatalog() const;
  short GetBuildModeType() const;

  // A multi-tile part tests, places, picks up and turns its whole group (cXMTObject).
  virtual bool CanPlace(const FTilePt& point, int level, cXObject* container, int slot) {
    return CanPlaceSingleTile(point, level, container, slot, false);
  }
  bool CanPlaceSingleTile(const FTilePt& point, int level, cXObject* container, int slot,
                          bool strict);
  // The whole test in its order; the first failure sets the code.
  bool TestPlace(PlacementSpec* spec, bool strict);
  // The footprint against the objects on the nine tiles around the point, and against walls.
  bool TestIntersection(const FTilePt& point, int level, bool strict);
  // Puts the object there (no test): the hierarchy, data slots 2 and 3, the location, the chairs'
  // facing and the placed trees (entry point 9 on the object and its container).
  virtual void Place(const FTilePt& point, int level, cXObject* container, int slot);
  // Takes the object out of the world (no test).
  virtual void Pickup();
  // Silences every sound whose source is this object.
  void QuietSounds();
  // Turns by steps of the rotation step (data slot 23); the chairs' facing follows.
  virtual void Turn(int steps);
  // The player's versions: the error cleared first, the tile editable, the tile centre, closed
  // slot heights.
  virtual bool UserCanPlace(const FTilePt& point, int level, cXObject* container, int slot);
  virtual void UserPlace(const FTilePt& point, int level, cXObject* container, int slot);
  virtual bool UserCanPickup();
  virtual void UserPickup(bool flag);
  virtual bool UserCanDelete();
  bool TestHomeParkingLotsConsistency();
  // The object placed: current-flag bits 0x40 and 0x80 go from the object and from every object
  // stacked above it, and each new flags word goes to the render instance.
  static void TukObjectPlaced(cXObject* object, void* instance);
  // Whether a chair faces the object's tile: bit 0x100 of data slot 8 of every object on it.
  void UpdateChairFacing();
  void UpdateChairFacing(int x, int y, int level);
  // The root object of the tile, null for none.
  cXObject* GetRootObject(const FTilePt& point, int level);
  // The first object of the tile's stack persons cannot walk through; else, with doors, the last
  // door met.
  cXObject* GetObstacleAtLocation(const FTilePt& point, int level, bool doors);
  void GetPlacementInfo(FTilePt* location, int* level, cXObject** container, short* slot,
                        bool* inWorld);
  // A free place near a point: candidates in a square spiral around the start, or alternately on
  // both sides of it along a line, filtered by the options, until the object can stand on one;
  // true with that tile (its corner). False when the offsets pass -64, when 4 x (width + height)
  // candidates in a row lie off the lot, or for a direction other than -1, 0, 2, 4 and 6.
  bool FindGoodLocation(const FindGoodLocationParams& params, FTilePt* result);

  // --- Dialogs.
  void InitDialog() {
    m_dialogValue = -1;
    m_dialogType = 0;
  }
  void SetDialogType(int type) { m_dialogType = type; }
  int GetDialogValue(int type) const { return type == m_dialogType ? m_dialogValue : -1; }
  void SetDialogValue(int value) { m_dialogValue = value; }
  // Acts on an answered dialog before each tick; a world object has nothing to do (a person acts on
  // its own kinds of dialog).
  virtual void ProcessDialogValue() {}
  // A person takes the room under it as its current room after the rooms changed; other objects
  // keep no current room.
  virtual void UpdateCurrentRoom() {}
  static bool sbModalDialogDisplayed;
  static int overrideDialogReturnCode;
  static void SetOverrideDialogReturnCode(TreeReturnCode code);

  // --- Free will.
  static bool sFreeWill;
  static bool sFreeWillClassic;
  static void SetFreeWill(bool on);
  static void SetFreeWillClassic(bool on);
  static bool GetFreeWill() { return sFreeWill; }

  // --- Life cycle.
  // After the manager gave the object its ID: frames, slots, the attribute store, nowhere at
  // level 1, the object array, the dialog; then initialisation is done.
  virtual void Initialize();
  using TreeTuk::Initialize;
  // A new object: the creation date from the simulator's clock globals.
  virtual void JustBorn();
  // Back to the state after its init tree: data kept where the object needs it, arrays and
  // temporaries zeroed, the stack on the main tree; runs the init (and post-init) tree and, with
  // `runMain`, one tick of the main tree.
  virtual void Reset(bool runMain);
  using TreeTuk::Reset;
  // After loading: level 0 becomes 1; a selector that needs a reset cleans the object up and runs
  // its init trees; then the load tree with the transition.
  virtual void PostLoad(int ignored, int transition);
  // With a person: nothing (persons clean up their own use). Without: the cleanup tree, or a
  // reset in place.
  virtual void Cleanup(cXObject* person);
  // A person is told that an object it may be aware of was killed; other objects ignore it.
  virtual void SetAwareOfObjectKilled(cXObject* object) { (void)object; }
  virtual void PostInit() {}
  virtual void PreSave() {}

  // --- Persistence (cXObjectSave.cpp): the object's record of the save stream. A placeholder
  // adopts the stored array sizes and faces direction 0. Stored counts are bounded by the data; a
  // negative count fails the stream.
  static constexpr uint32_t kReconType = 0x584F424A;  // 'XOBJ'
  virtual uint32_t ReconType() const { return kReconType; }
  virtual void ReconStream(ReconBuffer* buffer, int version, bool placeholder);
  void ReconHeader(ReconBuffer* buffer, int version);
  void ReconSlots(ReconBuffer* buffer, int version);
  // The name last typed by the player, saved with the house's objects.
  static BString2 sLastUserTypedName;
  virtual void CleanupForDelete() {}
  bool IsInitDone() const { return m_initDone && m_selector != nullptr && m_objectId != 0; }
  // The object's idle status, kept by the live-object manager (nothing without one).
  void SetIdleStatus(int status);
  // Cuts the object's wait short through the live-object manager: it runs on its next tick.
  void ClearIdleStatus();
  // Flag 2 follows TukIndependent and flag 8 CanChooseAutonomously, on the object and in the
  // live-object manager's status word.
  void UpdateTukFlags();
  // True without a render instance; otherwise the render side may hold the object back.
  bool CanDestroy() const;
  // Deletes the attached render instance (its destructor takes it out of the level and the
  // house's object manager); nothing without one.
  virtual void DestroyInstance();
  // Permits destruction and destroys the object (made with new).
  void DestroyObject();

  // What the operands reach of the simulation above the objects (installed by the persons layer).
  static ObjectOperandHooks sOperandHooks;
  // The live object with the id (null for 0, an unknown id, or no live-object manager).
  cXObject* GetObjectFromID(short id) const;
  // The object named by the current frame's stack-object field, null when there is none.
  cXObject* GetStackObj();
  // The person's own person-data fields (kNumPersonData of them); null for an object that is
  // not a person.
  static constexpr int kNumPersonData = 36;
  virtual short* GetPersonDataArray() { return nullptr; }
  // A person's commodities and its person record; null for an object that is not a person.
  virtual Simulation::CommodityManager* GetCommodityManager() { return nullptr; }
  virtual Neighbor* GetNeighbor() { return nullptr; }

  // --- Primitives: each takes the frame and the node's 16 operand bytes and gives a
  // TreeReturnCode. Errors of these primitives besides those of the dispatch:
  enum PrimitiveError : short {
    kErrBadUpdateRequest = 3,
    kErrZeroRange = 4,
    kErrNoSuchInteraction = 22,
    kErrNoTargetObject = 23,
    kErrBadSearchKind = 30,
    kErrNoTreeTable = 31,
    kErrNamedTreeStringMissing = 44,
    kErrBadTreeNamespace = 45,
    kErrBadPriority = 46,
    kErrBadLocalIndex = 52,
    kErrTreeBreak = 62,
    kErrContinuationOnIdlePerson = 75,
    kErrNoInventory = 77,
    kErrBadStringIndex = 99,
  };
  // What the primitives reach above the objects (installed by the persons and level layers).
  static PrimitiveHooks sPrimitiveHooks;
  // Control, tree-call and alarm primitives (opcodes 0, 4, 7, 8, 14, 15, 18, 20, 35, 77).
  int TryIdle(StackElem* frame, const uint8_t* operands);
  int TryGrab(StackElem* frame, const uint8_t* operands);
  int TryUpdate(StackElem* frame, const uint8_t* operands);
  int TryRandom(StackElem* frame, const uint8_t* operands);
  int TryFindFunctionalObject(StackElem* frame, const uint8_t* operands);
  int TryTreeBreak(StackElem* frame, const uint8_t* operands);
  int TryKillObject(StackElem* frame, const uint8_t* operands);
  int TryCallFunctionalTree(StackElem* frame, const uint8_t* operands);
  int TryUserEvent(StackElem* frame, const uint8_t* operands);
  int TryAddTreeAlarm(StackElem* frame, const uint8_t* operands);
  // False when a sprite slot is active, for a person, or while data slot 25 is not 0.
  bool AllowIdleOptimization();
  // The object of the lot with the highest score above 0 (the first of equals); null for none.
  cXObject* GetBestObjectFromLot(LogicalLot* lot, int scoreSelector, ObjEntryPoint entryPoint);
  // How well the candidate serves the entry point for this object (0 when it cannot).
  float GetObjectScore(cXObject* candidate, int field, ObjEntryPoint entryPoint);
  // The lot the find-functional-object record names (null for none).
  LogicalLot* GetLotToWorkOn(const uint8_t* operands);
  // Clears the idle status and calls the tree of the other object's behaviour with the other
  // object as the new frame's stack object; false when the tree could not be entered. A person
  // also remembers the object it entered and, with changeIcon, shows it as its action's icon.
  virtual bool GosubObjectTree(cXObject* other, short* args, short treeID, bool changeIcon,
                               bool entryPoint);
  // Runs the tree of that name in the behaviour as a check tree; false when no tree has the name.
  bool RunTree(Behavior* source, short stackObject, const char* treeName, short* args);
  // The object search primitive (opcode 31) and the lot it may be confined to (null for none,
  // false after an operand's error).
  int TrySetToNext(StackElem* frame, const uint8_t* operands);
  // The find-good-location primitive (opcode 16): puts the stack object near a related object, in
  // a line from it, on a random tile or in a spiral, or takes it out of the world. The placement
  // test's roof preference is off whenever it returns.
  int TryFindGoodLocation(StackElem* frame, const uint8_t* operands);
  bool GetSetToNextLot(const uint8_t* operands, LogicalLot** lot);
  // Expands the dollar tokens of a UI text in place for this object and the frame; reports the
  // person record named ("$Neighbor") and the definition of the last person or object named.
  void ParseUIString(BString2& text, StackElem* frame, short* namedID, ObjSelector** namedSelector,
                     bool placeholders, bool feminine);
  // Named-tree call and action primitives (opcodes 28, 13, 50, 49).
  int TryCallNamedTree(StackElem* frame, const uint8_t* operands);
  int TryPushAction(StackElem* frame, const uint8_t* operands);
  int TryMakeActionString(StackElem* frame, const uint8_t* operands);
  int TryNotifyStackObject(StackElem* frame, const uint8_t* operands);
  // A new menu item while a menu is collected, else a person's current action text in a main
  // tree; nothing otherwise.
  void MakeNewActionString(const BString2& text, const short* ids, StackElem* frame,
                           short menuState, unsigned int shaderIcon, bool iconHidden);
  // Moodlet, passive-influence, budget, commodity-delta and tutorial primitives (opcodes 74, 65,
  // 25, 29, 10) and their errors.
  enum PersonPrimError : short {
    kErrBadTutorialRequest = 54,
    kErrNotForObjects = 73,
    kErrOperandOutOfRange = 20,
    kErrNoSuchWishEvent = 89,
    kErrBadOpportunity = 116,
    kErrBadControlCommand = 118,
    kErrNoFamily = 122,
  };
  int TrySpawnMoodlet(StackElem* frame, const uint8_t* operands);
  int TryPassiveInfluence(StackElem* frame, const uint8_t* operands);
  int TryBudget(StackElem* frame, const uint8_t* operands);
  int TrySetCommodityDelta(StackElem* frame, const uint8_t* operands);
  int TryTutorial(StackElem* frame, const uint8_t* operands);
  // The dialog primitive (opcode 36); preview is set by the generic call that shows every dialog.
  int TryDialog(StackElem* frame, const uint8_t* operands, bool preview);
  // Career control, opportunity control and has lifetime reward (opcodes 75, 78, 81).
  int TryCareerControl(StackElem* frame, const uint8_t* operands);
  int TryOpportunityControl(StackElem* frame, const uint8_t* operands);
  int TryHasLifetimeReward(StackElem* frame, const uint8_t* operands);
  // HUD and custom-UI primitives (opcodes 57, 58, 59, 60, 68) and their error.
  enum HudPrimError : short { kErrBadHUDRequest = 74 };
  int TryHUDCreate(StackElem* frame, const uint8_t* operands);
  int TryHUDAddItem(StackElem* frame, const uint8_t* operands);
  int TryHUDManage(StackElem* frame, const uint8_t* operands);
  int TryHUDData(StackElem* frame, const uint8_t* operands);
  int TryCustomUI(StackElem* frame, const uint8_t* operands);
  // Input, plans and lot-transition primitives (opcodes 39, 47, 69) and their error.
  enum InputPrimError : short { kErrNoSimulationEventTree = 101 };
  int TryListenForInput(StackElem* frame, const uint8_t* operands);
  int TryNotifyPlans(StackElem* frame, const uint8_t* operands);
  int TryLotTransition(StackElem* frame, const uint8_t* operands);
  // The memory primitive (opcode 63) and the two opcodes that only pass (26, 56).
  int TryMemory(StackElem* frame, const uint8_t* operands);
  int TryRelationship2(StackElem* frame, const uint8_t* operands);
  // The relationship primitive (opcode 24) and its target resolution (kind, index, by record ID).
  int TryRelationship(StackElem* frame, const uint8_t* operands);
  // The wishes notification and the wishes-tree change (opcodes 66, 67).
  int TryWishesNotify(StackElem* frame, const uint8_t* operands);
  int TryChangeWishesTree(StackElem* frame, const uint8_t* operands);
  int GetNeighborFromRelationshipTarget(StackElem* frame, uint8_t kind, uint8_t index,
                                        bool byRecordID, Neighbor** out);
  int TryCompleteGoal(StackElem* frame, const uint8_t* operands);
  // The socialization primitive (opcode 79).
  int TrySocialization(StackElem* frame, const uint8_t* operands);

  // --- Presentation primitives: object tests, the portal area, balloons and lot transitions
  // (opcodes 32, 19; cXObjectBalloons.cpp), balloons, object animation, the scripted camera and
  // particles (41, 55, 40, 61; cXObjectPresentationPrims.cpp), animate and sounds (44, 23, 48;
  // cXObjectSoundPrims.cpp), room and weather effects, object checks, distance and direction (52,
  // 53, 11, 12; cXObjectQueryPrims.cpp).
  enum PresentationError : short {
    kErrNoAnimationForIndex = 66,
    kErrNoConversation = 128,
    kErrNoObjectAnimations = 131,
  };
  // What these reach above the objects (installed by the persons, sound and world layers).
  static PresentationHooks sPresentationHooks;
  int TryTestObjectType(StackElem* frame, const uint8_t* operands);
  int TryIsPersonInArea(StackElem* frame, const uint8_t* operands);
  int TrySetBalloon(StackElem* frame, const uint8_t* operands);
  int TryAnimateObject(StackElem* frame, const uint8_t* operands);
  int TryCameraControl(StackElem* frame, const uint8_t* operands);
  int TryParticleEffect(StackElem* frame, const uint8_t* operands);
  int TryAnimate(StackElem* frame, const uint8_t* operands);
  int TryPlaySound(StackElem* frame, const uint8_t* operands);
  int TryKillSounds(StackElem* frame, const uint8_t* operands);
  int TryRoomEffect(StackElem* frame, const uint8_t* operands);
  int TryCheckObject(StackElem* frame, const uint8_t* operands);
  int TryDistanceTo(StackElem* frame, const uint8_t* operands);
  int TryDirectionTo(StackElem* frame, const uint8_t* operands);
  // Shows a balloon over this object in its first sprite slot, by the 8-byte balloon record (the
  // icon group and index in bytes 2-3, the duration in 4-5, the type and options in 6-7); the icon
  // object is the one whose picture an icon of group 7 shows. kTreeTrue, or kTreeError.
  int ShowBalloon(const uint8_t* record, cXObject* iconObject);
  int ShowRandomConversationBalloon();
  // Requests a change of house or lot from the game-wide state.
  void TransitionToNewHouse(short house, short ignored, short kind);
  void TransitionToLot(short house, short kind, short transition);
  // The fixed world's room manager at the object's location; null for none.
  RoomManager* GetAssociatedRoomManager() const;
  // The camera animation whose loading the camera primitive waits for (0 none), for all objects.
  static uint32_t sCameraAnimPending;
  // Lets go of the pending camera animation's load reference and clears it.
  static void ReleasePendingCameraAnim();
  // Object creation and placement primitives: create (42), preload (51), drop onto (43), snap
  // object (72), burn (9), drop (5) and snap (46).
  int TryCreateObject(StackElem* frame, const uint8_t* operands);
  int TryPreloadObject(StackElem* frame, const uint8_t* operands);
  int TryDropOnto(StackElem* frame, const uint8_t* operands);
  int TrySnapObject(StackElem* frame, const uint8_t* operands);
  int TryBurn(StackElem* frame, const uint8_t* operands);
  int TryDrop(StackElem* frame, const uint8_t* operands);
  int TrySnap(StackElem* frame, const uint8_t* operands);
  // The placing form of snap: 1 placed, 0 refused, -1 after an error.
  int TrySnap(const FTilePt& location, int level, cXObject* container, int slot, bool ignoreWalls,
              int direction, bool useFootprint);
  // A fire object at the object's tile centre unless one stands there; false when none was made.
  static bool StartFireAtObjectLoc(cXObject* object, ObjSelector* fire);
  // The fires and burning persons whose tile centres lie within the bounds.
  static int CountWorldFires(const EBound3& bounds);
  // The birth steps when this person (the mother) has made a baby.
  void GiveBirth(cXObject* baby);
  // Text indices of 255 become the low byte of their temp plus 1.
  void RewriteDialogParamIndices(DialogParam* record) const;
  // The selector's tree table (null without one).
  ITreeTable* GetTreeTab() const;

  // --- Generic calls (opcode 1; cXObjectGenericCalls.cpp and the files beside it): the node's
  // operand bytes 0-1 name one of 107 calls; inputs and outputs are this object's temps, the
  // frame's stack object and, for one call, local 0 of the frame.
  static constexpr short kNumGenericCalls = 107;
  enum GenericCallError : short {
    kErrUnknownGenericCall = 42,
    kErrWardrobeNeedsPerson = 76,
    kErrTilesOutsideWorld = 95,
    kErrNoWallBetweenTiles = 97,
    kErrBadWallOperation = 98,
    kErrUnsupportedGenericCall = 123,
    kErrNoLogicalLot = 130,
    kErrBadServiceType = 133,
    kErrNoLotExit = 134,
  };
  int TryGenericTukCall(StackElem* frame, const uint8_t* operands);
  // The handler of a code's row; null for a code outside the table and for a row that answers
  // without handler.
  using GenericCall = int (cXObject::*)(StackElem* frame, const uint8_t* operands);
  static GenericCall GetGenericCallHandler(short code);
  // The code of a generic-call node (bytes 0-1, most significant first).
  static short GenericCallCode(const uint8_t* operands) {
    return static_cast<short>((operands[0] << 8) | operands[1]);
  }
  // Households, persons and their actions.
  int TryGenericTukCallDeathPlaceTombstone(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallAddToFamily(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCombineAssets(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallRemoveFromFamily(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetToNextPartyGuest(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallAbortInteractions(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallIsBedTime(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallInviteTukOver(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallBreedPets(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCreateNewPlayerFamily(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallIsTokenIDInTemp0Valid(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCheckEventListeners(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallMakeTukPregnant(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCallServiceNPC(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetInteractionCancelled(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSocializeWhileDrinkingAlone(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallAddLifeTimeHapinessPoint(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallMaxOutMotives(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallNotifyTukDeath(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCancelStackObjectsInteraction(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCookedFoodOnBBQ(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallPostPartermCleanUp(StackElem* frame, const uint8_t* operands);
  // Lot, walls, routing and objects.
  int TryGenericTukCallModifyFootprintMask(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSwapSlots(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetRoutingFootprint(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallMultiTileWallExcluder(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallToggleObjectDepreciation(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallOverrideFireCode(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetWallStyle(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallTestObjectExistence(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallMakeTilesNonRoutable(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallGetStackObjs16BitGuid(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCatalogResource(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallWallAddOrRemove(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallPlansToggleDisplay(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallPlanIDOfStackObject(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallPlanIDOfTokenInTemp0(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallPlanToggleIgnoreRequirements(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallPlansForceUnlockAll(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCanNeighborGetToCurrentLot(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallGetClosestWaypointPositionOnLot(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallGetMainEntrancePositionOnLot(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallGotoWith(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallTeleportToRandomPositionOnLot(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallGetMainExitPositionOfLot(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallIsModelLoaded(StackElem* frame, const uint8_t* operands);
  // User interface, camera, modes and game flow.
  int TryGenericTukCallSetActionIconToStackObject(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetLoadScreenOn(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetLoadScreenOff(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallDisableModeSwitch(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallEnableModeSwitch(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallEnableOrientationArrows(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetHouseRadioStation(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallDisplayInteractionMenuCount(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallIsBuildBuyActive(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallOverrideFreeWill(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallToggleTrackCameraOnTuk(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallChangeSelectedTukL(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallChangeSelectedTukPlayer1ToId(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallShowAllObjectDialogs(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallGotoRUQMode(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallQuitToMainMenu(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallPauseMenuLockout(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallXamUsageTest(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCanPlayerEnterWardrobe(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallTestCameraDirectorBusy(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCountModelessDialogs(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallClearAllModelessDialogs(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallStartInObjectMenu(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallIsMusicGenreActive(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallIsCheatEnabled(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallShowHideActionSlidingBar(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallShowHideActionIconProgress(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallGetDayOfWeekNumeralStartAtZero(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallToggleShowRouteInfo(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallIsInAuthorMode(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallAppendMoneyString(StackElem* frame, const uint8_t* operands);
  // Books, compositions and skills.
  int TryGenericTukCallSetSkillShaderToCurrentInteraction(StackElem* frame,
                                                          const uint8_t* operands);
  int TryGenericTukCallCheckBookForGoals(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallAddSkillPoints(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallGetBookProgress(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetBookProgress(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallHasReadBookOnce(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetReadBookOnce(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallCanTakeSkillClass(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallAddComposition(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallKnowsComposition(StackElem* frame, const uint8_t* operands);
  int TryGenericTukCallSetupBookAttributes(StackElem* frame, const uint8_t* operands);
  // The dialog tour's state, kept for the whole run: the dialog keys shown, the live object being
  // toured, the pass (modeless dialogs second) and the ordinal of the next dialog node.
  struct DialogTour {
    std::vector<uint32_t> alreadyDisplayed;
    int objIndex = 0;
    bool doingModeless = false;
    int curDialogDisplayed = 0;
  };
  static DialogTour sDialogTour;
  // The object forgets its catalogue entry without freeing it (its owner frees it).
  void ClearCachedObjectCatalogResource();
  CatalogResource* GetCachedObjectCatalogResource() const { return m_catalogResource; }
  // The common start of the book, composition and skill calls: this object's person record, or
  // null after raising error 28 (not a person) or 56 (no record).
  Neighbor* GenericCallRecord();
  // The sum of the recipe's ingredient costs as the person's and its family's inventories can
  // serve them; the inventories are left as they were. 0 without record, family or recipe.
  int CostOfRecipe(Neighbor* record, const FoodResult* recipe);
  // One token of the item's token ID and quality out of the inventory; nothing when either is
  // missing.
  void RemoveItemFromInventory(InventoryItems* inventory, const InventoryItem* item);

  // --- Inventories, owned objects and cooking (cXObjectInventoryPrims.cpp,
  // cXObjectFoodCooking.cpp).
  enum InventoryError : short {
    kErrBadInventoryCategory = 24,
    kErrNoSuchInventoryItem = 109,
    kErrBadFoodOperation = 119,
    kErrNoSuchRecipe = 120,
    kErrBadFoodTarget = 121,
  };
  // The object's own inventory; null when the persons layer gave it none.
  InventoryItems* GetInventory() const { return m_inventory; }
  // The older relationship matrix: values the object keeps about other objects, by their IDs.
  RelMatrix* GetRelMatrix() const { return m_relMatrix; }
  // Opcode 70: adds, removes, finds and counts the items of an inventory, reads and writes their
  // attributes and makes live objects of them.
  int TryInventory(StackElem* frame, const uint8_t* operands);
  // Opcode 82: the owned-object list of the stack-object person's family.
  int TryOwnership(StackElem* frame, const uint8_t* operands);
  // Opcode 76: recipes known, ingredients taken, food tokens and the numbers of recipe rows.
  int TryFoodCooking(StackElem* frame, const uint8_t* operands);
  // The cooking operand's fields this object's temps complete.
  struct FoodCookingParam {
    int operation = 0;
    int inventoryKind = 0;
    short id = 0;
    int quality = 0;
  };
  // Operation 0: takes the recipe's ingredients from the record's inventories in the order the
  // inventory kind gives; temps 0-3 the qualities used, temp 4 the cost to buy the rest (-1 when
  // the household cannot pay). True when nothing had to be bought.
  bool RemoveAndGetIngredientQuality(Neighbor* record, const FoodCookingParam& param);
  // The four slots of the recipe searched in the three inventories, each found token taken out at
  // once; when the cost is above the record's family's funds every taken token is put back and 1
  // is the answer, else 0 (the tokens stay out). tokenIDs gets the four slots' token IDs.
  int FillIngredients(Neighbor* record, short* tokenIDs, const FoodResult* recipe,
                      InventoryItems* first, InventoryItems* second, InventoryItems* third,
                      short* cost);
  // One ingredient slot: the inventory and item that serve it (first inventory preferred), or
  // none and the slot's price added to the cost. Temp `slot` gets the item's quality (0 when
  // bought, -1 for an empty slot).
  struct IngredientFound {
    InventoryItems* inventory = nullptr;
    InventoryItem* item = nullptr;
  };
  // A token taken out for a recipe slot: where it came from, its token ID and quality.
  struct TakenIngredient {
    InventoryItems* inventory;
    short id;
    int quality;
  };
  // The four slots checked in order, each found token taken out at once so that a later slot
  // cannot use it again; the taken tokens are added to *taken.
  void TakeIngredients(const FoodResult* recipe, InventoryItems* first, InventoryItems* second,
                       InventoryItems* third, short* cost, short* tokenIDs,
                       std::vector<TakenIngredient>* taken);
  // One token of each back into the inventory it came from.
  static void PutIngredientsBack(const std::vector<TakenIngredient>& taken);
  IngredientFound CheckIngredient(const IngredientType* type, const IngredientToken* token,
                                  short* cost, short* tokenIDs, InventoryItems* first,
                                  InventoryItems* second, InventoryItems* third, int slot,
                                  bool* found);

  // --- Kinds, catalogue entry and display (cXObjectKinds.cpp).
  bool IsHutObject() const { return GetType() == 17; }
  // Kinds of single catalogue objects, by the definition's GUID.
  bool IsKitesurf() const;
  bool IsHugeObject() const;
  bool IsTrashPile() const;
  bool IsPuddleOrAshPileObject() const;
  bool IsTVObject() const;
  // A kite-surf board, or a person.
  virtual bool IsInteractableInWater() const { return IsKitesurf() || IsPerson(); }
  short GetHeight() const { return GetDefHeight(); }
  short GetStyle() const;
  // A part of a multi-tile group leads its group's interactions unless its definition's
  // interaction-leader value is above 0; any other object leads its own.
  bool IsInteractionLeader() const;
  // The object itself when it leads; otherwise the part of its group whose leader value is the
  // negative of its own (the object itself when none is).
  cXObject* GetInteractionLeader();
  // Whether pointing at the object's tile reaches its interactions: never off the world when
  // `inWorldOnly`, never for build-mode type 2; always for persons, single-tile objects and parts
  // whose leader value is negative; never for build-mode type 12; else when it has a tree for
  // entry point 8.
  virtual bool IsInteractionTile(bool inWorldOnly);
  // The next part of a multi-tile group's chain from its lead (GetLeadObject); null after the last
  // part and for an object of one tile.
  virtual cXObject* GetNextMultiTileObject() { return nullptr; }
  // Calls f on every part of the group from its lead along the chain (the object alone when it has
  // one tile) until f answers true; whether one did. A chain comes from saved data: the walk stops
  // after as many parts as object IDs exist.
  template <typename F>
  bool AnyGroupPart(F&& f) {
    int n = 0;
    for (cXObject* part = GetLeadObject(); part != nullptr && n < 0x8000;
         part = part->GetNextMultiTileObject(), ++n) {
      if (f(part)) return true;
    }
    return false;
  }
  // Whether the object runs its trees: the manager's flag 1 (and the object's own).
  void EnableTuk(bool on);
  // The catalogue entry: entry (slot 68) of the master selector while data slot 68 lies in 2000
  // to 2063 (a resource of the object's own), else the selector's; kept and returned.
  CatalogResource* GetObjectCatalogResource();
  const unsigned short* GetObjectCatalogName(bool flag);
  const unsigned short* GetObjectCatalogShortName(bool flag);
  // The render instance's position and bounds when the object has one; else the world position of
  // the average location at height 0, and a box of half-size 0.5 about it.
  EVec3 GetObjectPosition() const;
  EBound3 GetObjectBoundingBox() const;
  // The object the animation-forward target names when it is a person, else null.
  cXObject* GetAnimForwardPerson() const;
  // The base attributes again, as many as the definition asks for (8 when 0), zeroed.
  void ClearAttributes();

  // --- Value, age, room score and weather damage (cXObjectValue.cpp).
  // Once a game day: UpdateAge, then ApplyDepreciation.
  virtual void DayPassed();
  // Years (slot 18) and months (slot 48) from the creation date (slots 45-47) to the simulator's.
  void UpdateAge();
  // The value (slot 41) falls by the initial depreciation while it is still the price, else by
  // the daily one, never below the limit; a multi-tile group depreciates once, on its lead, by the
  // master's definition.
  void ApplyDepreciation();
  // The value, halved when broken (any part of a group); 0 for a GUID the neighbourhood excludes.
  virtual int GetCurrentValue() const;
  // Data slot 7 from the style, once (while it is 0), for single-tile objects and group leads.
  void CalcRoomScoreImpact();
  bool ShouldIgnoreRooms() const;
  // The damage of an event less the armour, summed over kinds 0-2 for the kinds whose armour is
  // below intensity x 255, goes to entry point 32 (saturated at 32,767).
  virtual void ApplyDamage(const Weather::DamageEvent& event, short intensity);
  // Shelter by walls (enclosed) keeps off half of kind 0; a roof kinds 1 and 3; both kinds 0, 1
  // and 3.
  virtual void CalcArmorAgainstDamage(const Weather::DamageEvent& event, Weather::Armor& armor);

  // --- Interactions for autonomy and synchronised animation (cXObjectInteractions.cpp).
  // Whether the object offers any interaction to the selected person: collected at most every 10
  // to 25 frames, and answered from the cache in between (and while stalled or building).
  virtual bool HasInteractions();
  // False for type 7, parts that do not lead, and objects without tree table; else whether an
  // entry is neither manual-only nor debug-only.
  bool CanChooseAutonomously();
  // Adds the entries that score above 0 for the commodity and pass the menu test to the person's
  // autonomy search, scaled by its modifiers for the object; true when any was added.
  bool PoolInteractions(cXObject* person, unsigned int commodity);
  bool HasInteractionForCommodity(cXObject* person, unsigned int commodity);
  // The sleeping places of a bed: every leading part of a group, or the bed itself; the first free
  // one (containment slot 0 empty), or null. `mine` tells whether the neighbour's person lies in it.
  cXObject* GetBedAvailability(int& free, int& total, bool& mine, const Neighbor* neighbor);
  // The partner of a synchronised animation, named by a packed operand byte that the resolving
  // object reads; false (and no partner) for none or this object.
  bool SetSyncObject(signed char packed, cXObject* resolver);
  void ClearSyncObject() { m_syncPartner = nullptr; }
  // The partner while it is still a live object (a partner that went is forgotten).
  cXObject* GetSyncObject();
  bool WaitingForSync() const { return m_waitingForSync; }
  void SetSyncAnimStartFrame(int frame) { m_syncStartFrame = static_cast<uint32_t>(frame); }
  // -1 without partner, 1 ready (both start together, or 3 s of waiting passed), 2 waiting; the
  // seconds since the start frame in *elapsed when given.
  int SyncObjectIsReady(signed char packed, float* elapsed);
  // 1 ready, 0 waiting.
  int SyncObjectIsReady(float* elapsed);

 protected:
  // Takes a value out of a float reference: rounded half away from zero.
  static short RoundCommodity(float value);
  static bool IsCommodityOwner(short owner);

 private:
  static short AttrAt(const std::vector<short>& values, int index) {
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0;
  }
  static void SetAttrAt(std::vector<short>& values, int index, short value) {
    if (index >= 0 && index < static_cast<int>(values.size())) values[index] = value;
  }
  // Data slots of the hierarchy.
  static constexpr int kDataContainer = 2;
  static constexpr int kDataContainerSlot = 3;
  static constexpr int kDataHierarchySlot = 14;
  static constexpr int kDataParent = 26;
  // The bottom of the object's stack; its container's slot number in *slot (-1 for none). A
  // bottom that claims to be stacked (slot 14 is 0) on nothing has its slot 14 repaired to -1.
  cXObject* StackBottom(int* slot);
  void SetDataBit(int slot, short bit, bool on) {
    const short v = GetData(slot);
    SetData(slot, static_cast<short>(on ? v | bit : v & ~bit));
  }
  // Partner none, no wait, started at the current frame.
  void ClearSyncState();
  // Forgets a partner that is no longer a live object.
  void ValidateSyncPartner();
  // The shared step of the two readiness tests.
  bool SyncCommonStep(float* elapsed);
  // The object the packed byte names through the resolver, null for none.
  cXObject* ResolveSyncPartner(signed char packed, cXObject* resolver);
  void Construct();
  void Destruct();

  // Raises the code and gives -1.
  int OperandError(short code);
  // An operand whose owner is not reached yet: the bad-owner error.
  int NotBuilt();
  enum AttributeArray { kBaseAttributes, kSemiAttributes, kStaticAttributes };
  static int AttributeKind(short owner);
  // False for an index outside the array.
  bool ReadAttribute(int kind, int index, short* value) const;
  bool WriteAttribute(int kind, int index, short value);
  // Constant `index` of the constant set through the running tree's behaviour: 1, or -1 after
  // error 47.
  int ReadConstant(short setID, int index, short* value);
  // The commodity owners: 1 with the value and the float's reference, or -1 after an error.
  int CommodityOperand(short owner, short data, float** floatRef, short* value);
  // The steps of InterpValue, one per group of owners. Each gives 1 with the value in *value (or
  // *result) and, when the operand has storage, that storage in *ref; or -1 after an error.
  int ResolveOperand(short owner, short data, const short** ref, float** floatRef, short* result);
  int AttributeOperand(short owner, short data, const short** ref);
  int DataOperand(short owner, short data, const short** ref);
  int GlobalOperand(short data, const short** ref);
  // Temps, parameters, locals, the stack object's ID and the stack object's temps.
  int FrameOperand(short owner, short data, const short** ref);
  // Slots, the stack object's definition, array and entry points, type attributes.
  int ObjectQueryOperand(short owner, short data, const short** ref, short* result);
  int ConstantOperand(short owner, short data, short* result);
  // Whether the stack object is a person, its queued actions, the person-data fields.
  int PersonOperand(short owner, short data, const short** ref, short* result);
  // The person-record, neighbourhood, room, career, token and book owners.
  int PersonOrWorldOperand(short owner, short data, const short** ref, short* value);
  int OldPersonDataOperand(short owner, short data, const short** ref);
  int RoomOperand(short data, short* value);
  int NeighborhoodOperand(short owner, short data, const short** ref, short* value);
  int CareerOperand(short owner, short data, short* value);
  int TokenOperand(short owner, short data, short* value);
  int SkillDataOperand(short owner, short data, short* value);
  int RecordDataOperand(short owner, short data, const short** ref);
  // A value held behind accessors: the scratch word stands in for its storage.
  void ReferToScratch(short value, const short** ref);
  // Temp t, or parameter p of the current frame; false outside them.
  bool TempValue(short t, short* out) const;
  bool ParamValue(short p, short* out);
  // The stack object as a person: null with the error code when it is missing or no person.
  cXObject* StackPerson(short* error);
  // The record ID in the current frame's stack-object field (0 without a frame).
  short FrameRecordID();
  // The find-good-location primitive's last step: the placement test and placement at the point,
  // the facing from temp 0 when asked for, ForceLocation; kTreeTrue, or kTreeFalse when refused.
  int PlaceFoundLocation(cXObject* object, const FTilePt& point, int level, bool facing,
                         uint8_t flags);
  // Field `field` of the fields as the operand's storage; error 33 without fields.
  int ReferToField(short* fields, short field, const short** ref);

  short m_objectId = 0;
  uint16_t m_flags = kFlagSimulate;
  short m_temps[kNumTemps] = {};
  QueltVariableSet m_vars;
  short m_adScratch = 0;  // what advertisement operands of a check tree read and write
  // The reference an operand gets when its value is held behind accessors (attributes, data
  // slots, computed values): writes go back through the accessors by owner and data.
  short m_operandScratch = 0;

  // The object's animation state: its skeleton, the animations on its tracks and its pose.
  EAnimController m_animController;
  ObjSelector* m_selector = nullptr;
  std::vector<short> m_attributes;
  std::vector<short> m_semiAttributes;
  std::vector<short> m_staticAttributes;
  std::vector<short> m_objectArray;
  // The object's own inventory and what streams and destroys it.
  InventoryItems* m_inventory = nullptr;
  RelMatrix* m_relMatrix = nullptr;
  const ObjectInventoryOps* m_inventoryOps = nullptr;
  short m_animForwardTarget = 0;
  cXObject* m_next = nullptr;
  FTilePt m_location{FInt(0), FInt(0)};
  float m_elevation = -100.0f;
  FTileRect m_footprint;
  // The last downward ray hit: its height in world units and its flags.
  float m_lastHitHeight = 0.0f;
  uint32_t m_lastHitFlags = 0;
  uint32_t m_miscFlags = 0;
  uint16_t m_curFlags = 0;
  std::vector<ObjectSlot> m_objectSlots;
  std::vector<RoutingSlot> m_routingSlots;  // empty: the shared cache serves
  std::vector<SpriteSlot> m_spriteSlots;
  bool m_directControl = false;
  cXObject* m_syncPartner = nullptr;
  float m_syncWait = 0.0f;
  bool m_waitingForSync = false;
  uint32_t m_syncStartFrame = 0;
  bool m_graphicsTagged = false;
  CatalogResource* m_catalogResource = nullptr;
  bool m_ownsCatalogResource = false;
  uint32_t m_interactionRecheckFrame = 0;
  bool m_hasInteractions = false;
  bool m_initDone = false;
  int m_dialogValue = -1;
  int m_dialogType = 0;
  bool m_destructionPermitted = false;
};
