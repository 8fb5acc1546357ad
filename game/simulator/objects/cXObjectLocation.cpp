// The world object's location: moving it (and what it contains), its elevation, footprint, room,
// world position, facing vector and distances.
#include "base/EMat4.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/IsoConversions.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// The command that tells the rooms an object with a room score impact came or went.
constexpr short kCommandRoomScore = 142;
// Data slots read here.
constexpr int kDataRoomScoreImpact = 7;
constexpr int kDataRoom = 29;
// The person data field with the person's own footprint insets.
constexpr int kPersonInsets = 33;
// The object whose level-1 locations are routable only over ground the ray marks so.
constexpr uint32_t kRoutingExceptionGUID = 0xEF046632u;
// Containers hold containers; links come from saved data, so moving the contents stops this deep.
constexpr int kMaxContentDepth = 64;

// Shared by the nested SetLocation calls rather than passed along. Each increment needs its
// decrement, or later moves would reach the limit sooner and leave contents behind.
int s_locationDepth = 0;

// Matches this one point only; other negative points go through the ordinary placing in
// SetLocation.
bool IsNowhere(const FTilePt& p) { return p == FTilePt(-1, -1); }

void LocationDispatch(short command, int argument) { GlobalDispatch(command, argument); }

}  // namespace

ObjectWorldHooks cXObject::sWorldHooks;

// A hook replaces the whole test. Without one the valid tiles run from 0 to size - 1 on both axes,
// and the level is not looked at.
bool cXObject::OutOfBounds(const CTilePt& tile) {
  if (sWorldHooks.outOfBounds != nullptr) return sWorldHooks.outOfBounds(tile);
  return tile.GetX() < 0 || tile.GetY() < 0 || tile.GetX() >= sWorldHooks.worldSizeX ||
         tile.GetY() >= sWorldHooks.worldSizeY;
}

// Contents are placed by recursion before the container's own move is reported, so the hooks hear
// of the contents first. Footprint, room and contents are worked out even when the point is
// unchanged, which lets a second call at the same point pick up a new direction.
void cXObject::SetLocation(const FTilePt& point, short level) {
  const FTilePt old = m_location;
  // Must be read before m_location and m_elevation change, since instancesMoved is handed the
  // place the object left.
  const EVec3 oldWorld = GetLocationVec();
  m_location.Set(point);
  SetLevel(level);
  const bool nowhere = IsNowhere(point);

  // An elevation of -100 acts as unset: a person takes the ground height once and then keeps its
  // own, while other objects are dropped again at each placing. The 0 goes in first because the
  // ray starts at m_elevation / 16, which would otherwise be -6.25.
  if (!(IsPerson() && m_elevation != -100.0f) && !nowhere) {
    if (m_elevation == -100.0f) m_elevation = 0.0f;
    UpdateLastElevationHit();
    m_elevation = 16.0f * m_lastHitHeight;
  }

  ComputeRect(m_location, &m_footprint);

  const short oldRoom = GetData(kDataRoom);
  const int resolved =
      sWorldHooks.resolveRoomID != nullptr ? sWorldHooks.resolveRoomID(point, GetLevel()) : 0;
  const short room = static_cast<short>(resolved & 0xFF);
  SetData(kDataRoom, room);
  // The new room is already stored when the commands go out, the old room's first.
  if (room != oldRoom && GetData(kDataRoomScoreImpact) != 0) {
    LocationDispatch(kCommandRoomScore, oldRoom);
    LocationDispatch(kCommandRoomScore, room);
  }

  // At the limit an object is still moved itself, but its contents stay where they are.
  if (s_locationDepth < kMaxContentDepth) {
    ++s_locationDepth;
    for (int n = 0; n < CountObjectSlots(); ++n) {
      cXObject* content = GetContainedObject(n);
      if (content == nullptr || content == this) continue;
      FTilePt to = point;
      if (!nowhere) {
        // Slot offsets are given for direction 0 and turned with the container. An offset of 16
        // along x is one tile, so from (10, 10) the content lands at (11, 10) facing 0 and at (9,
        // 10) facing 4.
        const ObjectSlot* slot = GetObjectSlot(n);
        const EVec3 offset = IsoFracsToWorld(slot->GetXOffset(), slot->GetYOffset(), 0.0f);
        to += WorldToIso(ObjectRotationTf(GetDirection()) * offset);
      }
      content->SetLocation(to, GetLevel());
    }
    --s_locationDepth;
  }

  if (old != m_location) {
    if (m_location.x.Raw() < 0 && m_location.y.Raw() < 0 && sWorldHooks.pieMenuRemoveObj != nullptr)
      sWorldHooks.pieMenuRemoveObj(this);
    if (sWorldHooks.moveInfluence != nullptr) sWorldHooks.moveInfluence(this);
    if (sWorldHooks.instancesMoved != nullptr) sWorldHooks.instancesMoved(this, oldWorld);
  }
  // Told on every call, moved or not, unlike the hooks above.
  if (ObjectModule* objects = GetObjectSimLink()->GetObjectModule())
    objects->ObjectPositionChanged(this);
}

// Needs m_location and m_elevation set beforehand, as the ray starts there. The 101 and 0 stand
// unless the hook writes over them; with no hook the ground counts as height 0.
void cXObject::UpdateLastElevationHit() {
  m_lastHitHeight = 101.0f;
  m_lastHitFlags = 0;
  if (sWorldHooks.rayDown == nullptr) {
    m_lastHitHeight = 0.0f;
    return;
  }
  sWorldHooks.rayDown(GetLocationVec(), 100.0f, IsShell() || IsSwimmingPool(), &m_lastHitHeight,
                      &m_lastHitFlags);
}

EVec3 cXObject::GetLocationVec() const {
  EVec3 v = m_location.ToWorldSpace3();
  // Elevation is kept in sixteenths, so 8 becomes a world height of 0.5.
  v.z = m_elevation / 16.0f;
  return v;
}

EVec3 cXObject::GetLocationVecInverted() const {
  EVec3 v = m_location.ToWorldSpace3Inverted();
  v.z = m_elevation / 16.0f;
  return v;
}

int cXObject::GetTileWidth() const {
  if (IsPerson()) return GetPersonWidth();
  const ObjDefinition* def = GetDef();
  const int width = def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kFootprintWidth) : 0;
  return width != 0 ? width : 16;
}

void cXObject::ComputeRect(const FTilePt& point, FTileRect* rect) {
  // Integer halving: a width of 7 reaches 3 to each side, 6 in all.
  const int half = GetTileWidth() / 2;
  rect->SetWhole(point.x.Raw() - half, point.y.Raw() - half, point.x.Raw() + half,
                 point.y.Raw() + half);
  const ObjDefinition* def = GetDef();
  const int word = def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kFootprintInsets) : 0;
  const int direction = GetDirection();
  int insets[4];
  // Four bits a side, lowest first: front, right, back, left.
  for (int i = 0; i < 4; ++i) insets[i] = (word >> (4 * i)) & 15;
  if (IsPerson() && (direction & 1) == 0) {
    const short* data = const_cast<cXObject*>(this)->GetPersonDataArray();
    const int own = data != nullptr ? data[kPersonInsets] : 0;
    // The difference may go below zero, which pushes that edge outwards instead of in.
    for (int i = 0; i < 4; ++i) insets[i] -= (own >> (4 * i)) & 15;
  }
  if (insets[0] == 0 && insets[1] == 0 && insets[2] == 0 && insets[3] == 0) return;
  // C++ keeps the sign of the dividend in %: bring the direction into 0-7 first.
  const int m = ((direction % 8) + 8) % 8;
  // k is the inset that falls on the top edge. Direction 2 gives (8 - 2) / 2 = 3, so top takes the
  // left inset and right takes the front one; direction 1 gives 7 / 2 = 3 as well.
  const int k = ((8 - m) / 2) % 4;
  rect->top = rect->top.Raw() + insets[k];
  rect->right = rect->right.Raw() - insets[(k + 1) % 4];
  rect->bottom = rect->bottom.Raw() - insets[(k + 2) % 4];
  rect->left = rect->left.Raw() + insets[(k + 3) % 4];
}

bool cXObject::IsLocationRoutable(const FTilePt& point, int level) const {
  if (GetDefinitionGUID() != kRoutingExceptionGUID || level != 1) return true;
  if (sWorldHooks.rayDown == nullptr) return true;
  EVec3 from = point.ToWorldSpace3();
  from.z = 100.0f;
  float height = 101.0f;
  uint32_t flags = 0;
  // Routable needs both a hit and bit 0x10 clear in the flags.
  return sWorldHooks.rayDown(from, 100.0f, false, &height, &flags) && (flags & 0x10) == 0;
}

EVec3 cXObject::GetDirectionVector() const {
  constexpr float kDiag = 0.707107f;
  // Row 0 is (-1, 0) because world x comes from tile y, and direction 0 faces smaller tile y.
  static const float kVectors[8][2] = {{-1, 0}, {-kDiag, kDiag}, {0, 1},  {kDiag, kDiag},
                                       {1, 0},  {kDiag, -kDiag}, {0, -1}, {-kDiag, -kDiag}};
  const int d = ((GetDirection() + 8) % 8 + 8) % 8;
  return EVec3(kVectors[d][0], kVectors[d][1], 0.0f);
}

float cXObject::ApproxSqrt(float x) {
  if (x <= 0.0f) return 0.0f;
  // Two averaging steps from a linear guess: for 4 the values run 1.2, 2.2667, 2.0157.
  float g = 1.0f + 0.05f * x;
  g = (g + x / g) / 2.0f;
  return (g + x / g) / 2.0f;
}

float cXObject::CalcShortDistance(const cXObject* other) const {
  // Squared sixteenths over 16 * 16 give squared tiles, so the result is in tiles.
  return ApproxSqrt(static_cast<float>(m_location.SquareDist(other->m_location)) / 256.0f);
}

float cXObject::CalcShortDistance(const FTilePt* point) const {
  return ApproxSqrt(static_cast<float>(m_location.SquareDist(*point)) / 256.0f);
}

float cXObject::CalcShortDistanceIn16thsOfTiles(cXObject* other) {
  // Persons stand at their points; other objects count from their tile's centre.
  auto centred = [](cXObject* o) {
    FTilePt p = o->GetLocation();
    cXObject* container = o->GetContainer();
    // The direct container decides when there is one, so an object held by a person counts from
    // its point without the shift.
    const bool person = container != nullptr ? container->IsPerson() : o->IsPerson();
    if (!person) p += FTilePt(FInt(8), FInt(8));
    return p;
  };
  return ApproxSqrt(static_cast<float>(centred(this).SquareDist(centred(other))));
}
