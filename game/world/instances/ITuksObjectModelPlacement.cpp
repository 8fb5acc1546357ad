// Where an object model stands: its tile, direction, elevation and story; the offsets of objects in
// the slots of other objects; carried and held objects; the room and hidden callbacks.
#include <algorithm>
#include <cmath>

#include "engine/anim/EAnimController.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/persons/cXPerson.h"
#include "engine/graphics/ERModel.h"
#include "game/level/ERLevel.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWalls.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/routing/cXPortal.h"
#include "game/world/EHouse.h"
#include "game/world/EIWallPart.h"
#include "game/world/ERoom.h"
#include "game/world/instances/ITuksObjectModel.h"

namespace {


EVec2 HouseOffset(const EHouse* house) { return house != nullptr ? house->GetHouseOff() : EVec2(0, 0); }

// The room id of a tile (low byte), 0 without a world.
int TileRoom(const CTilePt& tile) {
  cFixedWorld* world = GetFixedWorld();
  return world != nullptr ? world->GetRoom(tile) & 0xFF : 0;
}

}  // namespace

// Lots count tiles from their own corner, so the lot's minimum is taken off first: on a lot at (4,
// 4), world tile (8, 8) becomes local (4, 4). Without a layout or a lot at that place the height
// is 0.
float ITuksObjectModel::StoryHeight(const CTilePt& tile) {
  LotsLayout* layout = LotsLayout::GetInstance();
  if (layout == nullptr) return 0.0f;
  LogicalLot* lot = layout->GetLogicalLotPtrFromPosition(EVec2(float(tile.GetX()), float(tile.GetY())));
  if (lot == nullptr) return 0.0f;
  const EVec2 min = lot->GetMinPos();
  return lot->GetElevatedHeightOfStory(
      CTilePt(tile.GetX() - int(min.x), tile.GetY() - int(min.y), tile.GetLevel()));
}

namespace {

// The group starts as the room id and stays so when there is no object, manager, valid id or room
// record.
void LightingGroupOf(cXObject* object, short room, short& group) {
  group = room;
  RoomManager* rooms = object != nullptr ? object->GetAssociatedRoomManager() : nullptr;
  if (rooms == nullptr || !EHouse::VALIDROOMID(room)) return;
  if (const Room* r = rooms->GetRoom(static_cast<unsigned char>(room)))
    group = short(r->GetLightingGroup() & 0xFF);
}

}  // namespace

// Needs an object. An elevation of 8 gives a height of 0.5, and 0.55 when the tile has a nonzero
// room; above level 1 the story height replaces both.
EVec3 ITuksObjectModel::TilePosition() const {
  const CTilePt tile = m_xob->GetCTilePt();
  const EVec2 off = HouseOffset(m_house);
  EVec3 pos(float(tile.GetX()) + off.x, float(tile.GetY()) + off.y, m_xob->GetElevation() * 0.0625f);
  if (tile.GetLevel() > 1) {
    pos.z = StoryHeight(tile);
  } else if (TileRoom(tile) != 0) {
    pos.z += 0.05f;
  }
  return pos;
}

void ITuksObjectModel::SetObjOrient() {
  if (m_xob == nullptr) return;
  const float heading = float(m_xob->GetDirection()) * kPi * 0.25f;
  // The lights are moved after the matrix is applied because they are placed through the model's
  // new orientation.
  ApplyMatrix(heading, TilePosition(), EVec3(1.0f, 1.0f, 1.0f));
  MoveModelPointLights();
}

void ITuksObjectModel::MoveModelPointLights() {
  for (EILight* light : m_lights) {
    // The cast below holds for point lights only, so other kinds are left where they are.
    if (light->GetLightType() != EILight::kPoint) continue;
    auto* point = static_cast<EIPointLight*>(light);
    // The light's local place carried by the object's orientation (row vectors: local first).
    const EVec4& local = point->GetLocalTransform()[3];
    point->SetPosition(m_orient * EVec3(local.x, local.y, local.z));
  }
}

// Expects a position in tile order with the house offset already added. The steps depend on each
// other: the container offsets need the exchanged axes, and the bounds, sub-models, shadow and
// level notice need the finished matrix.
void ITuksObjectModel::ApplyMatrix(float rot, const EVec3& pos, const EVec3& scale) {
  if (m_xob == nullptr) return;
  const EVec2 off = HouseOffset(m_house);
  const bool shellOrPool = m_xob->IsShell() || m_xob->IsSwimmingPool();
  // 1. Doors and windows: the rooms on either side.
  if (m_xob->IsPortal()) {
    // This matrix serves only to find the two sides, so it is left in tile order without scale.
    EMat4 m;
    m.Id();
    m.PostRotateZ(rot);
    m.PostTranslate(pos);
    const EVec3 sides[2] = {EVec3(0.0f, 0.5f, 0.0f), EVec3(0.0f, -0.5f, 0.0f)};
    short rooms[2] = {0, 0};
    cFixedWorld* world = GetFixedWorld();
    for (int s = 0; s < 2; ++s) {
      // Tile centres lie on whole numbers, so adding 0.5 and taking the floor picks the tile. With
      // no house offset, a portal at (10, 7) facing 0 has its sides at y 7.5 and 6.5, which give
      // tiles (10, 8) and (10, 7).
      const EVec3 p = m * sides[s];
      if (world != nullptr)
        rooms[s] = short(world->GetRoom(CTilePt(int(std::floor(p.x + 0.5f)), int(std::floor(p.y + 0.5f)), 1)) & 0xFF);
    }
    // The value registered is the room id itself, so PortalRoom needs no object look-up.
    RegisterThisSideFn(uint32_t(uint16_t(rooms[0])), &PortalRoom);
    RegisterOtherSideFn(uint32_t(uint16_t(rooms[1])), &PortalRoom);
  }
  // 2, 3. Scale, and whether the object stands outdoors.
  m_scale = scale;
  if (!shellOrPool) {
    // World coordinates include the house offset, which has to come off before the tile is looked
    // up.
    const CTilePt t(int(std::floor(pos.x - off.x)), int(std::floor(pos.y - off.y)), m_xob->GetLevel());
    cFixedWorld* world = GetFixedWorld();
    int room = 0;
    // Outside these bounds the room stays 0 and the world is not asked.
    if (world != nullptr && t.GetX() >= 1 && t.GetX() <= world->GetXSize() - 1 && t.GetY() >= 1 &&
        t.GetY() <= world->GetYSize() - 1)
      room = world->GetRoom(t) & 0xFF;
    RoomManager* rooms = m_xob->GetAssociatedRoomManager();
    const Room* record = rooms != nullptr ? rooms->GetRoom(static_cast<unsigned char>(room)) : nullptr;
    // A room without a record counts as outdoors.
    if (record == nullptr || record->IsOutside()) {
      m_stateFlags |= kOutdoors;
    } else {
      m_stateFlags &= ~kOutdoors;
    }
  }
  // 4. The matrix, in tile order, then with x and y exchanged.
  EMat4 m;
  m.Id();
  // Shells and pools are scaled and turned about the house offset instead of their own origin: it
  // is taken off before those steps and put back after them.
  if (shellOrPool) m.PostTranslate(-off.x, -off.y, 0.0f);
  m.PostScale(scale);
  m.PostRotateZ(rot);
  if (shellOrPool) m.PostTranslate(off.x, off.y, 0.0f);
  m.PostTranslate(pos);
  m.SwapXY();
  // 5. An object in a container.
  if (cXObject* container = m_xob->GetContainer()) {
    const bool follow = FollowsHand(m_xob);
    uint16_t flags = GetCursFlags();
    if (container->IsPerson()) {
      flags |= kCursCarried | kCursHeld;
      if (follow) flags |= kCursFollowHand;
      SetCursFlags(flags);
      // Goes down through slot 0 of whatever is carried, because things stacked on a carried
      // object must be flagged and placed again too. The hand-following flag passes down from the
      // first object, and each held object can also add its own.
      for (cXObject* held = m_xob->GetContainedObject(0); held != nullptr;
           held = held->GetContainedObject(0)) {
        ITukInstance* instance = FromObject(held);
        if (instance == nullptr) continue;
        uint16_t heldFlags = uint16_t(flags | kCursCarried | kCursHeld);
        if (FollowsHand(held)) heldFlags |= kCursFollowHand;
        instance->SetCursFlags(heldFlags);
        instance->SetObjOrient();
        // An object that reports itself as its content would keep this loop running for ever.
        if (held->GetContainedObject(0) == held) break;
      }
    } else {
      ITukInstance* holder = FromObject(container);
      // A container that is not a person passes on the held state when it is carried itself or
      // when its controller has animation nodes.
      const bool held = (holder != nullptr && (holder->GetCursFlags() & kCursCarried) != 0) ||
                        container->GetAnimController().GetNodeCount() > 0;
      if (held) {
        flags |= kCursCarried | kCursHeld;
        if (follow) flags |= kCursFollowHand;
        SetCursFlags(flags);
      }
    }
    // Attribute 14 numbers the hierarchy slot, whose containment slot is one less.
    if (ObjectSlot* slot = container->GetObjectSlot(m_xob->GetData(kAttrContainedSlot) - 1);
        slot != nullptr && slot->GetHeight() == 6)
      m[3].z = GetHeightOffset();
    // Adds up the slot offsets from the innermost container outwards, turning the sum by each
    // holder's direction. Objects over several tiles skip this.
    if (!m_xob->IsMultiTile()) {
      EVec3 offset(0.0f, 0.0f, 0.0f);
      float altitude = 0.0f;
      cXObject* current = m_xob;
      for (cXObject* holderObject = current->GetContainer(); holderObject != nullptr;
           current = holderObject, holderObject = holderObject->GetContainer()) {
        ObjectSlot* slot = holderObject->GetObjectSlot(current->GetContainedSlotNum());
        if (slot == nullptr) break;
        // The matrix already has x and y exchanged, so the slot's y offset goes into x and its x
        // offset into y, in sixteenths.
        offset.x += slot->GetYOffset() * 0.0625f;
        offset.y += slot->GetXOffset() * 0.0625f;
        // With the axes exchanged a turn runs the other way, hence the minus sign. An offset of
        // (0.5, 0) in a holder at direction 2 becomes (0, -0.5).
        const float a = -float(holderObject->GetDirection()) * kPi * 0.25f;
        const float c = std::cos(a), s = std::sin(a);
        offset = EVec3(offset.x * c - offset.y * s, offset.x * s + offset.y * c, offset.z);
        altitude += slot->GetAltOffset();
        // The person's own slot still counts, but nothing beyond the person does.
        if (holderObject->IsPerson()) break;
      }
      // Altitudes are summed in slot units and converted once for the whole chain.
      offset.z = AltToWorld(altitude);
      m.PostTranslate(offset);
    }
  }
  // 6. The orientation.
  EIStaticModel::SetOrient(m);
  // 7. Objects with a skeleton: the model's box, widened, and the controller follows.
  const ObjDefinition* def = m_xob->GetDef();
  if (HasModel() && def != nullptr && ObjDefFields::CharacterID(*def) != 0) {
    EBound3 box;
    GetModel()->CalcOrientedBoundBox(m_drawMatrix, box);
    // The sphere's radius is half the box's diagonal: a box of 2 by 2 by 1 has halves (1, 1, 0.5)
    // and a radius of 1.5. It is taken before the box is widened by 0.5 in x and y.
    const EVec3 half = (box.max - box.min) * 0.5f;
    m_data.sphere = EBoundSphere(box.Center(), std::sqrt(half * half));
    box.Inflate(EVec3(0.5f, 0.5f, 0.0f));
    SetBounds(box);
    m_xob->GetAnimController().Enable(true, m);
    m_stateFlags &= ~kControllerFrozen;
  }
  // 8-11.
  float pitch = 0.0f, roll = 0.0f;
  // Heading and position are read back from the finished matrix, container offsets included,
  // because CalcOrient rebuilds the orientation from them.
  m.GetHPR(m_heading, pitch, roll);
  m_position = EVec3(m[3].x, m[3].y, m[3].z);
  OrientSubObjects();
  // A model that is its own shadow must be left out, or the raised matrix would replace its own
  // orientation.
  if (m_shadow != nullptr && m_shadow != this && def != nullptr && ObjDefFields::DataSet(*def) != nullptr) {
    EMat4 shadow = m;
    shadow.PostTranslate(0.0f, 0.0f, 0.1f);
    m_shadow->SetOrient(shadow);
  }
  if (ERLevel* level = GetLevel()) level->NotifyInstanceMoved(this);
}

// The definition's word works in reverse: 0 means the object follows the hand. Without an object
// or definition the answer is false.
bool ITuksObjectModel::FollowsHand(cXObject* object) {
  const ObjDefinition* def = object != nullptr ? object->GetDef() : nullptr;
  return def != nullptr && ObjDefFields::Word(*def, ObjDefFields::kFollowHand) == 0;
}

void ITuksObjectModel::CalcOrient() {
  EMat4 m;
  m.Id();
  m.PostRotateZ(m_heading);
  m.PostTranslate(m_position);
  // Exchanging x and y in ApplyMatrix flips the handedness, which a heading cannot express.
  // Mirroring x gives the rebuilt matrix that flip again.
  m.PreScale(-1.0f, 1.0f, 1.0f);
  EIStaticModel::SetOrient(m);
  CalcDynamicOrient();
}

void ITuksObjectModel::CalcDynamicOrient() {
  if (m_shadow == nullptr || m_shadow == this) return;
  // Lifts the shadow 0.1 above the model's current orientation, as ApplyMatrix does.
  EMat4 shadow = m_orient;
  shadow.PostTranslate(0.0f, 0.0f, 0.1f);
  m_shadow->SetOrient(shadow);
}

float ITuksObjectModel::GetHeightOffset() {
  if ((m_stateFlags & kSubModelNoUpdate) != 0 || m_xob == nullptr) return 0.0f;
  cXObject* holder = m_xob->GetObjectFromID(m_xob->GetData(kAttrHolder));
  if (holder == nullptr || !holder->IsPerson() || s_personBoneHeight == nullptr) return 0.0f;
  float z = 0.0f;
  if (!s_personBoneHeight(holder, &z)) return 0.0f;
  if (z > 0.001f) return std::max(-1.0f, std::min(1.0f, z));
  return 0.0f;
}

namespace {

SAnimator2* AnimatorOf(cXObject* person) {
  return person != nullptr && person->IsPerson() ? static_cast<cXPerson*>(person)->GetSAnimator()
                                                 : nullptr;
}

// The height of the root bone of the person's animator.
bool AnimatorBoneHeight(cXObject* person, float* z) {
  SAnimator2* animator = AnimatorOf(person);
  EVec3 at(0.0f, 0.0f, 0.0f);
  // On failure the caller's height is left untouched, so the return value has to be checked first.
  if (animator == nullptr || !animator->GetBonePos(SAnimator::kBoneRoot, at)) return false;
  *z = at.z;
  return true;
}

// The orientation of one of the person's hand slots.
bool AnimatorSlotOrient(cXObject* person, int slot, EMat4* out) {
  SAnimator2* animator = AnimatorOf(person);
  // A negative slot is refused before the cast, which would turn it into a huge index.
  return animator != nullptr && slot >= 0 && animator->GetSlotOrient(*out, unsigned(slot));
}

}  // namespace

// Both look-ups go through replaceable pointers, and their callers test for null, so either can be
// switched off.
bool (*ITuksObjectModel::s_personBoneHeight)(cXObject* person, float* z) = &AnimatorBoneHeight;
bool (*ITuksObjectModel::s_personSlotOrient)(cXObject* person, int slot, EMat4* out) =
    &AnimatorSlotOrient;

// Needs an object. Depending on the holder it takes the hand's orientation, keeps the last
// position and heading, or works out a place on top of the holder's model; then it either follows
// or rebuilds the matrix.
void ITuksObjectModel::UpdateCarried() {
  cXObject* holder = m_xob->GetObjectFromID(m_xob->GetData(kAttrHolder));
  const uint16_t flags = GetCursFlags();
  bool follow = false;
  if (holder != nullptr && (flags & kCursHeld) != 0) {
    if (holder->IsPerson()) {
      // In the person's hand: the slot's orientation; a matrix rebuilt later starts from the
      // hand's origin.
      EMat4 m;
      if (s_personSlotOrient != nullptr &&
          s_personSlotOrient(holder, m_xob->GetData(kAttrHolderSlot), &m))
        EIStaticModel::SetOrient(m);
      m_position = EVec3(0.0f, 0.0f, 0.0f);
      m_heading = 0.0f;
      follow = (flags & kCursFollowHand) != 0;
    } else if (holder->GetAnimController().GetNodeCount() > 0) {
      follow = (flags & kCursFollowHand) != 0;
    } else if (ITukInstance* instance = FromObject(holder); instance != nullptr && instance->HasModel()) {
      // The object stands at the centre of the holder's model, on the top of its bounds, and turns
      // with the holder's direction plus any rotation its model adds.
      EVec3 centre;
      instance->GetObCenter(centre);
      m_position = EVec3(centre.x, centre.y, instance->GetBounds().max.z);
      float rot = 0.0f;
      if (instance->IsObjectModel()) rot = static_cast<ITuksObjectModel*>(instance)->GetRot();
      m_heading = float(holder->GetDirection()) * kPi * 0.25f + rot;
    }
  }
  // CalcOrient would overwrite the orientation just taken from the hand, so a following object
  // only has its shadow moved.
  if (follow) {
    CalcDynamicOrient();
  } else {
    CalcOrient();
  }
}

void ITuksObjectModel::OrientSubObjects() {
  for (ITukInstance* sub : m_subModels) sub->OrientSubObject(m_xob);
}

// Places a piece on its object's own tile at height 0, without the room, container and shadow
// steps of ApplyMatrix. Object, house and model should be set beforehand, since it finishes with
// Init.
void ITuksObjectModel::OrentSubObject() {
  if (m_xob == nullptr) return;
  const CTilePt tile = m_xob->GetCTilePt();
  const EVec2 off = HouseOffset(m_house);
  EMat4 m;
  m.Id();
  m.PostRotateZ(float(m_xob->GetDirection()) * kPi * 0.25f);
  m.PostTranslate(float(tile.GetX()) + off.x, float(tile.GetY()) + off.y, 0.0f);
  m.SwapXY();
  EIStaticModel::SetOrient(m);
  Init();
}

// The answer is -1 for anything but a portal, and for a portal whose wall cannot be found.
int ITuksObjectModel::GetAdjacentRoom(bool reset) {
  (void)reset;
  if (m_xob == nullptr || !m_xob->IsPortal()) return -1;
  const EIWallPart* wall = GetWallForPortal();
  return wall != nullptr ? wall->GetAdjacentRoom() : -1;
}

EIWallPart* ITuksObjectModel::GetWallForPortal() const {
  // The wall is found afresh from the active wall manager on every call rather than kept: the
  // manager deletes and remakes its wall parts whenever the building changes, and a kept wall
  // would then point at a deleted one.
  ERoom* walls = ERoom::GetActive();
  if (m_xob == nullptr || !m_xob->IsPortal() || m_house == nullptr || walls == nullptr)
    return nullptr;
  cFixedWorld* world = GetFixedWorld();
  const CTilePt tile = m_xob->GetCTilePt();
  // The tile is checked against the world before its walls are read below.
  if (world == nullptr || world->OutOfBounds(tile)) return nullptr;
  int segment = m_xob->GetRequiredSegment();
  if (segment == 0) {
    // A door or window that names no segment sits on the tile's first wall of its wall style.
    const auto* portal = dynamic_cast<const cXPortal*>(m_xob);
    const int style = portal != nullptr ? portal->GetWallStyle() : 0;
    const TileWalls tileWalls = world->GetWall(tile);
    for (TileWallsSegment s = tileWalls.First(); s != 0; s = tileWalls.Next(s)) {
      if (int(tileWalls.GetStyle(s)) == style) {
        segment = int(s);
        break;
      }
    }
  }
  // A segment still 0 here means that no wall of the portal's style was found on the tile.
  return segment != 0 ? walls->GetWallFromTileAndSegment(TileWallsSegment(segment), tile) : nullptr;
}

cXObject* ITuksObjectModel::ObjectOfUser(uint32_t objectId) {
  // The object module the objects themselves reach (the simulation's link).
  ObjectSimLink* link = GetObjectSimLink();
  ObjectModule* objects = link != nullptr ? link->GetObjectModule() : nullptr;
  return objects != nullptr ? objects->GetObjectFromID(int(objectId)) : nullptr;
}

void ITuksObjectModel::ThisSide(uint32_t objectId, bool, short& room, short& group) {
  cXObject* object = ObjectOfUser(objectId);
  // Without an object the room is 0, whereas OtherSide answers -1.
  room = object != nullptr ? short(object->GetRoom() & 0xFF) : 0;
  LightingGroupOf(object, room, group);
}

void ITuksObjectModel::OtherSide(uint32_t objectId, bool near, short& room, short& group) {
  cXObject* object = ObjectOfUser(objectId);
  ITukInstance* instance = FromObject(object);
  // The type is checked before the cast because GetAdjacentRoom belongs to object models.
  room = instance != nullptr && instance->IsObjectModel()
             ? short(static_cast<ITuksObjectModel*>(instance)->GetAdjacentRoom(near))
             : short(-1);
  LightingGroupOf(object, room, group);
}

// The registered value is a room id here, not an object id, so the lighting group comes from the
// global room manager. The group stays equal to the room when no record is found.
void ITuksObjectModel::PortalRoom(uint32_t roomId, bool, short& room, short& group) {
  room = short(roomId);
  group = room;
  RoomManager* rooms = RoomManager::GetRoomManager();
  if (rooms == nullptr || !EHouse::VALIDROOMID(room)) return;
  if (const Room* r = rooms->GetRoom(static_cast<unsigned char>(room)))
    group = short(r->GetLightingGroup() & 0xFF);
}

bool ITuksObjectModel::Hidden(uint32_t objectId) {
  cXObject* object = ObjectOfUser(objectId);
  // Whatever lies inside a hidden container is hidden too, so the walk goes up through the
  // containers. The limit of 64 steps ends it even if containers form a ring.
  for (int depth = 0; object != nullptr && depth < 64; ++depth, object = object->GetContainer())
    if (object->GetData(kAttrHidden) != 0) return true;
  return false;
}
