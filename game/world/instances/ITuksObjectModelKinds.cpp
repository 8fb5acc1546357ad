/*
 * Places and dresses four special shapes of object model: things hung on walls, groups over
 * several tiles, counters with a sink, and hedges. Create stores the object and house and then
 * runs SetObjOrient, which reads tile and direction from the simulator object and adds the house
 * offset. Wall models build their matrix themselves, while groups and hedges hand an angle,
 * position and scale to the shared ApplyMatrix. Counters first choose which model to show and then
 * use the ordinary placement. The object and house must be stored before SetObjOrient runs,
 * because it returns at once without an object.
 */
#include "game/world/instances/ITuksObjectModelKinds.h"

#include <cmath>

#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/level/ERLevel.h"
#include "game/world/EHouse.h"
#include "game/world/ObjectRenderTables.h"

ESTORABLE_DEFINE_TYPE(ITuksWallObjectModel, ITuksObjectModel)
ESTORABLE_DEFINE_TYPE(ITuksMultiTileObjectModel, ITuksObjectModel)
ESTORABLE_DEFINE_TYPE(ITuksCounterTopObject, ITuksObjectModel)
ESTORABLE_DEFINE_TYPE(IShrubObject, ITuksObjectModel)

ETypeInfo* gpTypeInfo_ITuksWallObjectModel = ITuksWallObjectModel::RegisterType(0);
ETypeInfo* gpTypeInfo_ITuksMultiTileObjectModel = ITuksMultiTileObjectModel::RegisterType(0);
ETypeInfo* gpTypeInfo_ITuksCounterTopObject = ITuksCounterTopObject::RegisterType(0);
ETypeInfo* gpTypeInfo_IShrubObject = IShrubObject::RegisterType(0);

namespace {


// Without a house the offset is zero, so positions stay in plain tile coordinates.
EVec2 HouseOffsetOf(const EHouse* house) {
  return house != nullptr ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
}

// Keeps the part of a position that lies inside a tile, which GetCTilePt would lose.
EVec2 Fractional(const cXObject* object) {
  const FTilePt& at = object->GetLocation();
  return EVec2(at.x.ToFloat(), at.y.ToFloat());
}

// False without a world as well, so callers take their plain placement when nothing can be looked
// up. The level is not tested.
bool InsideWorld(const CTilePt& tile) {
  cFixedWorld* world = GetFixedWorld();
  return world != nullptr && tile.GetX() >= 0 && tile.GetY() >= 0 && tile.GetX() <= world->GetXSize() &&
         tile.GetY() <= world->GetYSize();
}

// The centre of a non-dynamic group: the rectangle of its parts' tiles.
EVec2 GroupCentre(cXObject* object) {
  // The rectangle starts from the object's own tile, because a default one sits at the origin and
  // would drag the centre there. Parts on (3, 5) and (4, 5) give 2.5 to 4.5 by 4.5 to 5.5, with
  // the centre at (3.5, 5).
  EIObjTileBoundRect rect;
  rect.Set(object->GetCTilePt());
  for (cXObject* part = object->GetLeadObject(); part != nullptr; part = part->GetNextMultiTileObject())
    rect.AddTilePt(part->GetCTilePt());
  EVec2 centre;
  rect.GetCenter(centre);
  return centre;
}

// An object that is not a cXMTObject counts as not dynamic, and so does null.
bool IsDynamicGroup(cXObject* object) {
  const auto* part = dynamic_cast<const cXMTObject*>(object);
  return part != nullptr && part->IsDynamic();
}

// A hedge: entry 0 of its animation definitions shows the model "BOXWOOD_HEDGE".
bool IsShrub(const cXObject* object) {
  const ObjDefinition* def = object != nullptr ? object->GetDef() : nullptr;
  if (def == nullptr) return false;
  uint32_t count = 0;
  const ObjAnimDef* defs = ObjDefFields::AnimDefs(*def, &count);
  return defs != nullptr && uint32_t(defs[0].modelId) == EResourceManager::CalcId("BOXWOOD_HEDGE");
}

// The level is fixed at 1 whatever tile is passed, so hedges are matched on the ground level only.
bool HedgeOn(const CTilePt& tile) {
  for (ObjectIterator it(CTilePt(tile.GetX(), tile.GetY(), 1), ObjectIterator::kIterateAll); !it.finished(); ++it)
    if (IsShrub(*it)) return true;
  return false;
}

}  // namespace

// ---- EIObjTileBoundRect --------------------------------------------------------------------------

void EIObjTileBoundRect::Set(const CTilePt& tile) {
  // Whole coordinates name the middle of a tile, so the rectangle reaches half a tile each way:
  // tile 3 covers 2.5 to 3.5.
  const float x = float(tile.GetX()), y = float(tile.GetY());
  r = EVec4(x - 0.5f, x + 0.5f, y - 0.5f, y + 0.5f);
}

bool EIObjTileBoundRect::PtInRect(const CTilePt& tile) const {
  return PtInRect(float(tile.GetX()), float(tile.GetY()));
}

void EIObjTileBoundRect::AddTilePt(const CTilePt& tile) {
  if (PtInRect(tile)) return;
  const float x = float(tile.GetX()), y = float(tile.GetY());
  r.x = std::min(r.x, x - 0.5f);
  r.y = std::max(r.y, x + 0.5f);
  r.z = std::min(r.z, y - 0.5f);
  r.w = std::max(r.w, y + 0.5f);
}

void EIObjTileBoundRect::GetCenter(EVec2& centre) const {
  centre = EVec2(r.x + 0.5f * (r.y - r.x), r.z + 0.5f * (r.w - r.z));
}

// ---- wall objects --------------------------------------------------------------------------------

void ITuksWallObjectModel::Create(cXObject* object, EHouse* house, eLevelOfDetailInstance) {
  m_xob = object;
  m_house = house;
  SetInitalObjectState();
  SetObjOrient();
  if (HasModel()) Init();
}

// Builds the matrix without ApplyMatrix, so elevation, room and container play no part and the
// model's height is 0.
void ITuksWallObjectModel::SetObjOrient() {
  if (m_xob == nullptr) return;
  const int direction = m_xob->GetDirection();
  // Directions count eighths of a turn: direction 2 gives a quarter turn, pi / 2.
  const float angle = float(direction) * kPi / 4.0f;
  EVec2 centre(0.0f, 0.0f);
  if (m_xob->IsMultiTile()) {
    centre = IsDynamicGroup(m_xob) ? Fractional(m_xob) : GroupCentre(m_xob);
  } else {
    const CTilePt tile = m_xob->GetCTilePt();
    centre = EVec2(float(tile.GetX()), float(tile.GetY()));
  }
  EVec2 offset(0.0f, 0.0f);
  // Each shift is (0, 0.45) turned by the object's angle. Facing 0 on tile (10, 7) the model moves
  // to (10, 7.45), just short of the tile's edge at 7.5. Odd, diagonal directions keep the centre.
  switch (direction) {
    case 0: offset.y = 0.45f; break;
    case 2: offset.x = -0.45f; break;
    case 4: offset.y = -0.45f; break;
    case 6: offset.x = 0.45f; break;
    default: break;
  }
  const EVec2 house = HouseOffsetOf(m_house);
  EMat4 m;
  m.Id();
  m.PostRotateZ(angle);
  m.PostTranslate(house.x + centre.x + offset.x, house.y + centre.y + offset.y, 0.0f);
  // The exchange of x and y comes last, so that the turn and the shift above can be worked out in
  // tile order.
  m.SwapXY();
  EIStaticModel::SetOrient(m);
  // ApplyMatrix would have done this; since it is bypassed here, the sub-models have to be carried
  // along explicitly.
  OrientSubObjects();
}

// ---- multi-tile objects --------------------------------------------------------------------------

void ITuksMultiTileObjectModel::Create(cXObject* object, EHouse* house, eLevelOfDetailInstance) {
  m_xob = object;
  m_house = house;
  SetObjOrient();
  SetInitalObjectState();
  if (HasModel()) Init();
}

// The centre comes from one of three places: an anchor part with its model offset, the middle of a
// group that is not dynamic, or the object's own fractional position.
void ITuksMultiTileObjectModel::SetObjOrient() {
  if (m_xob == nullptr) return;
  cXObject* lead = m_xob->GetLeadObject();
  if (lead == nullptr) lead = m_xob;
  const float angle = float(m_xob->GetDirection()) * kPi / 4.0f;
  EVec2 centre(-1.0f, -1.0f);
  cXObject* anchor = nullptr;
  // The loop does not stop at a match, so the last part with a positive anchor count wins.
  for (cXObject* part = lead; part != nullptr; part = part->GetNextMultiTileObject()) {
    const ObjDefinition* def = part->GetDef();
    if (def != nullptr && ObjDefFields::Word(*def, ObjDefFields::kModelAnchorCount) > 0) anchor = part;
  }
  if (anchor != nullptr) {
    centre = Fractional(anchor);
    const ObjDefinition* def = anchor->GetDef();
    // Offsets are in 1/32 of a tile and are turned with the object. An offset of (16, 0) is half a
    // tile along x, and at direction 2 it becomes (0, 0.5).
    const float ox = float(ObjDefFields::Word(*def, ObjDefFields::kModelOffsetX)) * 0.03125f;
    const float oy = float(ObjDefFields::Word(*def, ObjDefFields::kModelOffsetY)) * 0.03125f;
    const float c = std::cos(angle), s = std::sin(angle);
    centre.x += ox * c - oy * s;
    centre.y += ox * s + oy * c;
  } else if (!IsDynamicGroup(m_xob)) {
    centre = GroupCentre(m_xob);
    // The part with offsets (0, 0) within the group is the reference from which the slot shift is
    // measured.
    cXObject* origin = nullptr;
    for (cXObject* part = lead; part != nullptr; part = part->GetNextMultiTileObject()) {
      const ObjDefinition* def = part->GetDef();
      int x = 0, y = 0;
      if (def != nullptr) ObjDefFields::GetMultiTileOffsets(*def, &x, &y);
      if (def != nullptr && x == 0 && y == 0) origin = part;
    }
    if (origin != nullptr && ObjDefFields::Word(*origin->GetDef(), ObjDefFields::kSlotOffsetCount) > 0)
      SetSlotOffsets(origin, centre);
  } else {
    centre = Fractional(m_xob);
  }
  const EVec2 house = HouseOffsetOf(m_house);
  // Elevation is in sixteenths, so 8 becomes 0.5. The lead's tile and elevation decide the height,
  // which gives the parts of a group the same base.
  EVec3 pos(centre.x + house.x, centre.y + house.y, lead->GetElevation() * 0.0625f);
  const CTilePt leadTile = lead->GetCTilePt();
  cFixedWorld* world = GetFixedWorld();
  // Here the story height replaces the elevation instead of adding to it. Otherwise a nonzero room
  // id in the low byte lifts the model by 0.05.
  if (leadTile.GetLevel() > 1 || lead->GetData(kAttrCategory) == 11) {
    pos.z = StoryHeight(leadTile);
  } else if (world != nullptr && (world->GetRoom(leadTile) & 0xFF) != 0) {
    pos.z += 0.05f;
  }
  ApplyMatrix(angle, pos, EVec3(1.0f, 1.0f, 1.0f));
}

// Measures the centre from the part's tile in sixteenths and turns it back by the part's
// direction, into the object's own frame. A centre at (3.5, 5) and a part on (3, 5) give (8, 0),
// which at direction 2 becomes (0, -8).
void ITuksMultiTileObjectModel::SetSlotOffsets(cXObject* part, const EVec2& centre) {
  const CTilePt tile = part->GetCTilePt();
  const float dx = (centre.x - float(tile.GetX())) * 16.0f;
  const float dy = (centre.y - float(tile.GetY())) * 16.0f;
  const float a = -float(part->GetDirection()) * kPi / 4.0f;
  const float c = std::cos(a), s = std::sin(a);
  const float x = dx * c - dy * s, y = dx * s + dy * c;
  for (int i = 0; i < m_xob->CountObjectSlots(); ++i)
    if (ObjectSlot* slot = m_xob->GetObjectSlot(i)) slot->SetModelOffset(x, y);
  m_xob->SetRoutingSlotsModelOffset(x, y);
}

// ---- counters ------------------------------------------------------------------------------------

void ITuksCounterTopObject::Create(cXObject* object, EHouse* house, eLevelOfDetailInstance) {
  m_xob = object;
  m_house = house;
  // For a tile inside the world SetObjOrient ends with Init itself, so Create does not call it
  // again.
  SetObjOrient();
  SetInitalObjectState();
}

const ECntrMdlLkupNode* (*ITuksCounterTopObject::s_counterModels)(int* count) = nullptr;

namespace {

// A sink: its definition's graphics record marks it so.
bool IsSink(const cXObject* object) {
  const ObjDefinition* def = object != nullptr ? object->GetDef() : nullptr;
  return def != nullptr && ObjDefFields::DataSet(*def) != nullptr &&
         ObjDefFields::GraphicsByteOf(*def, ObjDefFields::kGraphicsSink) != 0;
}

}  // namespace

const ECntrMdlLkupNode* ITuksCounterTopObject::FindCounterModels(uint32_t counterModel) {
  int count = 0;
  const ECntrMdlLkupNode* rows = s_counterModels != nullptr ? s_counterModels(&count) : nullptr;
  // A model id of 0 means no model and must not match a row. The result points into the table, not
  // to a copy.
  if (rows == nullptr || counterModel == 0) return nullptr;
  for (int i = 0; i < count; ++i)
    if (uint32_t(rows[i].counterModel) == counterModel) return &rows[i];
  return nullptr;
}

void ITuksCounterTopObject::SetObjOrient() {
  if (m_xob == nullptr) return;
  ERLevel* level = GetLevel();
  // Sub-models left from an earlier call leave the level before they are deleted, so repeated
  // calls neither pile up sink pieces nor leave the level holding deleted ones.
  if (level != nullptr) RemoveSubModelsFromHouse(level);
  DeleteSubModels();
  const ObjAnimDef* shown = GetAnimDef(m_xob->GetData(kAttrGraphic));
  uint32_t model = shown != nullptr ? uint32_t(shown->modelId) : 0;
  // The table is searched by the model of entry 0, not the one shown now, so the same row is found
  // whichever graphic the counter displays.
  const ObjAnimDef* first = GetAnimDef(0);
  const ECntrMdlLkupNode* node = FindCounterModels(first != nullptr ? uint32_t(first->modelId) : 0);
  const CTilePt tile = m_xob->GetCTilePt();
  if (!InsideWorld(tile)) {
    ITuksObjectModel::SetObjOrient();
    return;
  }
  // The first sink on the counter's tile stands in the counter as a piece of its own, and the
  // counter shows its model cut out for it.
  for (ObjectIterator it(tile, ObjectIterator::kIterateAll); !it.finished(); ++it) {
    cXObject* sink = *it;
    // Only the first sink counts: the loop ends after it even when the table has no row, and the
    // counter then keeps its ordinary model.
    if (sink == m_xob || !IsSink(sink)) continue;
    if (node != nullptr) {
      // The piece is a plain model sharing the sink's object. ThisSide gets the sink's id, so the
      // piece takes its room from the sink.
      auto* piece = new ITuksObjectModel();
      piece->SetHouse(m_house);
      piece->SetXOb(sink);
      piece->RegisterThisSideFn(uint32_t(uint16_t(sink->GetID())), &ITuksObjectModel::ThisSide);
      piece->SetSOMModel(uint32_t(node->sinkModel));
      piece->OrentSubObject();
      // With this flag GetHeightOffset returns 0 for the piece.
      piece->SetStateFlags(piece->GetStateFlags() | kSubModelNoUpdate);
      AddSubModel(piece);
      if (level != nullptr) InsertSubModelsInHouse(level);
      model = uint32_t(node->cutModel);
    }
    break;
  }
  // The model is chosen before placement, since ApplyMatrix measures the current model for objects
  // with a character id.
  if (model != 0) SetSOMModel(model);
  ITuksObjectModel::SetObjOrient();
  Init();
}

// ---- hedges --------------------------------------------------------------------------------------

void IShrubObject::Create(cXObject* object, EHouse* house, eLevelOfDetailInstance) {
  m_xob = object;
  m_house = house;
  SetObjOrient();
  SetInitalObjectState();
  if (HasModel()) Init();
}

void IShrubObject::SetObjOrient() {
  if (m_xob == nullptr) return;
  EVec3 scale(1.0f, 1.0f, 1.0f);
  const CTilePt tile = m_xob->GetCTilePt();
  if (InsideWorld(tile)) {
    const int x = tile.GetX(), y = tile.GetY();
    // ApplyMatrix scales before it turns, and the quarter turn below lays the model's y along the
    // tiles' x. A neighbour to either side in x therefore stretches y, and one in y stretches x;
    // at a corner both are stretched.
    if (HedgeOn(CTilePt(x - 1, y, 1)) || HedgeOn(CTilePt(x + 1, y, 1))) scale.y = kStretch;
    if (HedgeOn(CTilePt(x, y + 1, 1)) || HedgeOn(CTilePt(x, y - 1, 1))) scale.x = kStretch;
  }
  const EVec2 house = HouseOffsetOf(m_house);
  // The heading is fixed at a quarter turn, so the object's own direction has no effect.
  ApplyMatrix(kPi / 2.0f, EVec3(float(tile.GetX()) + house.x, float(tile.GetY()) + house.y, 0.0f),
              scale);
}
