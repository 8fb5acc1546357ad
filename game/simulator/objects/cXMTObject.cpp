// The parts of multi-tile objects: the chain, the offsets, the group placement operations, the
// dynamic groups and the part's record of the save stream.
#include "game/simulator/objects/cXMTObject.h"

#include <cstdlib>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectSimLink.h"

namespace {

// Placement error codes of the group test.
enum : int32_t {
  kMTPlaceOffLot = 1,
  kMTPlaceInContainer = 16,
  kMTPlaceNotOnGrass = 20,
  // In CanPlace these two codes replace an error that an earlier part reported.
  kMTPlaceReplacing1 = 30,
  kMTPlaceReplacing2 = 31,
};

// Entry points passed to RunTree, which starts the matching behaviour tree of a part.
constexpr ObjEntryPoint kMTEntryInit = 0;
constexpr ObjEntryPoint kMTEntryPlaced = 9;
constexpr ObjEntryPoint kMTEntryPickedUp = 10;
constexpr ObjEntryPoint kMTEntryUserPlaced = 11;
constexpr ObjEntryPoint kMTEntryUserPickedUp = 12;
constexpr ObjEntryPoint kMTEntryPostInit = 35;

// Definitions whose static groups keep every instance to themselves.
constexpr uint32_t kGuidOwnInstances1 = 1079;
constexpr uint32_t kGuidOwnInstances2 = 1081;

// An object without a definition reads as 0 for any field, so it has no offset, is no anchor tile
// and shares no instance.
int16_t MTDefWord(const cXObject* object, int offset) {
  const ObjDefinition* def = object->GetDef();
  return def != nullptr ? ObjDefFields::Word(*def, offset) : 0;
}

bool MTAuthorMode() { return GetObjectSimLink()->IsAuthorMode(); }

bool MTFreePlacement() {
  // A hook that is not installed means free placement is off.
  return cXObject::sWorldHooks.freePlacement != nullptr && cXObject::sWorldHooks.freePlacement();
}

// The whole-tile step of an object direction.
FTilePt MTStep(int direction) {
  // The mask keeps the table index within 0 to 7, also for a direction past a full turn.
  const int d = direction & 7;
  return FTilePt(cXObject::sXDirTable[d], cXObject::sYDirTable[d]);
}

}  // namespace

cXMTObject::cXMTObject(ObjSelector* selector, cXMTObject* leader) : cXObject(selector) {
  // With a null leader the object starts as the lead of its own chain; otherwise it joins at the
  // end of the leader's.
  SetLeader(leader);
}

// Unlinks the part before it goes away, since the others would otherwise keep pointers to it.
cXMTObject::~cXMTObject() { RemoveFromChain(); }

cXMTObject* cXMTObject::LastPart() {
  cXMTObject* last = GetFirstMultiTileObject();
  // The step limit ends the walk even if the links form a loop; the other chain walks here use the
  // same bound.
  for (int n = 0; last->m_next != nullptr && n < kMaxChainParts; ++n) last = last->m_next;
  return last;
}

// Appends this part to the leader's chain. The old m_next is dropped without relinking anything,
// so a part that is still in a chain has to go through RemoveFromChain first. Null or the part
// itself as leader makes it a lead.
void cXMTObject::SetLeader(cXMTObject* leader) {
  m_leader = leader;
  m_next = nullptr;
  if (leader == nullptr || leader == this) return;
  cXMTObject* last = leader;
  for (int n = 0; last->m_next != nullptr && n < kMaxChainParts; ++n) last = last->m_next;
  // When the walk ends at this part it is already the last link, and linking it again would point
  // it at itself.
  if (last != this) last->m_next = this;
}

// Takes this part out and leaves the rest as a valid chain. From A, B, C: removing B links A to C,
// and removing A makes B the lead of C. Offsets are left as they were, still relative to the old
// lead.
void cXMTObject::RemoveFromChain() {
  if (m_leader != nullptr && m_leader != this) {
    cXMTObject* part = m_leader;
    for (int n = 0; part != nullptr && n < kMaxChainParts; ++n) {
      if (part->m_next == this) {
        part->m_next = m_next;
        break;
      }
      part = part->m_next;
    }
  } else if (m_next != nullptr) {
    // The next part leads the rest.
    cXMTObject* lead = m_next;
    // The walk starts at this part, so its own leader is set for a moment as well; the last lines
    // clear it.
    cXMTObject* part = this;
    for (int n = 0; part != nullptr && n < kMaxChainParts; ++n) {
      part->m_leader = lead;
      part = part->m_next;
    }
    // The loop also made the new lead its own leader; null is restored here.
    lead->m_leader = nullptr;
  }
  m_next = nullptr;
  m_leader = nullptr;
}

void cXMTObject::Initialize() {
  cXObject::Initialize();
  // One word holds both tile offsets: the high byte is a signed x, the low byte an unsigned y.
  // 0x0102 gives x 1 and y 2; 0xFF01 gives x -1 and y 1.
  const int16_t sub = MTDefWord(this, ObjDefFields::kSubIndex);
  m_defOffsetX = static_cast<int8_t>(static_cast<uint16_t>(sub) >> 8);
  m_defOffsetY = static_cast<uint8_t>(sub);
  m_defLevelOffset = MTDefWord(this, ObjDefFields::kLevelOffset);
}

// Derives the world offsets from the definition offsets: relative to the lead, then rotated by the
// lead's direction. With the lead at (1, 0), a part at (2, 1) has (1, 1) before rotation. The lead
// itself gets zeros. It has to run again after a change of direction, as Turn does.
void cXMTObject::AssignOffsets() {
  cXMTObject* lead = GetFirstMultiTileObject();
  const int lx = lead->m_defOffsetX, ly = lead->m_defOffsetY, ll = lead->m_defLevelOffset;
  const int direction = lead->GetDirection();
  ForEachPart([&](cXMTObject* part) {
    int x = part->m_defOffsetX - lx;
    int y = part->m_defOffsetY - ly;
    CardinalRotateCoords(direction, x, y);
    part->m_offsetX = x;
    part->m_offsetY = y;
    // Levels are not affected by the rotation.
    part->m_levelOffset = part->m_defLevelOffset - ll;
    return true;
  });
}

// Searches from this part to the end of the chain, so a call on the lead covers the whole group.
// Null when no part is marked.
cXMTObject* cXMTObject::GetAnchorTile() {
  cXMTObject* part = this;
  for (int n = 0; part != nullptr && n < kMaxChainParts; ++n) {
    if (MTDefWord(part, ObjDefFields::kAnchorTile) > 0) return part;
    part = part->m_next;
  }
  return nullptr;
}

// The spot of the offset (0, 0), given that this part is at the point. Offsets are whole tiles and
// a tile is 16 raw units: offset (1, -2) at raw (160, 160) gives (144, 192). PartSpot is the
// inverse, so any part can stand for the group in a placement call.
FTilePt cXMTObject::Origin(const FTilePt& point) const {
  return FTilePt(FInt(point.x.Raw() - m_offsetX * 16), FInt(point.y.Raw() - m_offsetY * 16));
}

FTilePt cXMTObject::PartSpot(const FTilePt& origin) const {
  return FTilePt(FInt(origin.x.Raw() + m_offsetX * 16), FInt(origin.y.Raw() + m_offsetY * 16));
}

// Tests the whole group with this part at the point, without moving anything. A refusal leaves its
// reason in gPlacementError. Groups cannot go into containers.
bool cXMTObject::CanPlace(const FTilePt& point, int level, cXObject* container, int slot) {
  if (container != nullptr) {
    gPlacementError = kMTPlaceInContainer;
    return false;
  }
  const FTilePt origin = Origin(point);
  const int originLevel = OriginLevel(level);
  if (OutOfBounds(CTilePt(origin, originLevel))) {
    gPlacementError = kMTPlaceOffLot;
    return false;
  }
  const bool rulesApply = !MTAuthorMode() && !MTFreePlacement();
  int32_t pending = 0;
  bool aboveLevels = false;
  ForEachPart([&](cXMTObject* part) {
    const FTilePt spot = part->PartSpot(origin);
    const int spotLevel = originLevel + part->m_levelOffset;
    PlacementSpec spec(spot, spotLevel, nullptr, slot);
    const CTilePt tile(spot, spotLevel);
    if (sWorldHooks.lotLevelCount != nullptr) {
      const int levels = sWorldHooks.lotLevelCount(tile);
      // A level count of 0 sets no limit. On a lot with 2 levels a part that would land on level 3
      // ends the test.
      if (levels > 0 && spotLevel > levels) {
        aboveLevels = true;
        return false;
      }
    }
    if (!part->TestPlace(&spec, false)) {
      const int32_t error = gPlacementError;
      // The walk goes on after a failure because a later part may report one of the replacing
      // codes, which take precedence: 5 then 30 ends as 30, and 30 then 5 stays 30. Otherwise the
      // first error is kept.
      if (pending == 0 || error == kMTPlaceReplacing1 || error == kMTPlaceReplacing2)
        pending = error;
      return true;
    }
    if (rulesApply && IsMultiTile()) {
      const uint32_t flags = sWorldHooks.tileFlags != nullptr ? sWorldHooks.tileFlags(tile) : 0;
      // The part passes when bit 0 of the tile's flags or bit 0x2000 of its data field 42 is set.
      // Without the hook the flags read as 0, so the data bit alone decides. An error found
      // earlier is not overwritten.
      if ((flags & 0x1) == 0 && (part->GetData(42) & 0x2000) == 0 && pending == 0) {
        pending = kMTPlaceNotOnGrass;
        return false;
      }
    }
    return true;
  });
  if (aboveLevels) {
    gPlacementError = pending;
    return false;
  }
  if (pending != 0) {
    gPlacementError = pending;
    return false;
  }
  return true;
}

// Moves the group without testing the spot; Turn calls CanPlace first. Trees run in a second pass,
// so that they find all parts in their new positions, and a dynamic object joins its neighbours
// last.
void cXMTObject::Place(const FTilePt& point, int level, cXObject* container, int slot) {
  const FTilePt origin = Origin(point);
  const int originLevel = OriginLevel(level);
  ForEachPart([&](cXMTObject* part) {
    const FTilePt spot = part->PartSpot(origin);
    const int spotLevel = originLevel + part->m_levelOffset;
    if (OutOfBounds(CTilePt(spot, spotLevel))) {
      // A part that falls outside the bounds is taken out of the world while the others are
      // placed. The qualified calls are needed: a plain part->Pickup() or part->Place() would
      // handle the group again and recurse.
      part->cXObject::Pickup();
    } else {
      part->cXObject::Place(spot, spotLevel, container, slot);
    }
    return true;
  });
  NotifyPlaced();
  ForEachPart([](cXMTObject* part) {
    part->RunTree(kMTEntryPlaced, 0, nullptr);
    return true;
  });
  if (IsDynamic()) MergeInPlace();
}

// Reports the placement once with the group's instance, or part by part when the instance is a
// multi-tile part. A missing hook counts as not multi-tile, and dynamic groups get the single
// report.
void cXMTObject::NotifyPlaced() {
  void* instance = GetITukInstance();
  const bool multiTilePart = instance != nullptr && sWorldHooks.instanceIsMultiTilePart != nullptr &&
                             sWorldHooks.instanceIsMultiTilePart(instance);
  if (!multiTilePart || IsDynamic()) {
    TukObjectPlaced(this, instance);
    return;
  }
  ForEachPart([](cXMTObject* part) {
    // Parts without an instance of their own are skipped.
    if (void* own = part->GetBaseITukInstance()) TukObjectPlaced(part, own);
    return true;
  });
}

void cXMTObject::Pickup() {
  // A dynamic part leaves its group first, so the loops below handle this part and the rest of the
  // group stays placed.
  if (IsDynamic()) RemoveFromDynamic();
  // The trees run in a pass of their own, while the parts have not been picked up yet.
  ForEachPart([](cXMTObject* part) {
    part->RunTree(kMTEntryPickedUp, 0, nullptr);
    return true;
  });
  ForEachPart([](cXMTObject* part) {
    part->cXObject::Pickup();
    return true;
  });
}

void cXMTObject::Turn(int turns) {
  // A step of 0 turns nothing: the group stays where it is, as a single object does.
  const int step = (turns * GetData(23)) & 7;
  if (step == 0) return;
  // Location and level are copied before Pickup takes the group out of the world.
  const FTilePt location = GetLocation();
  const int level = GetLevel();
  Pickup();
  auto turnBy = [this](int by) {
    ForEachPart([by](cXMTObject* part) {
      part->SetData(1, static_cast<short>((part->GetDirection() + by) & 7));
      return true;
    });
    // CanPlace and Place use the offsets, so they must match the new direction before either is
    // called.
    AssignOffsets();
  };
  turnBy(step);
  // If the turned group does not fit, it is turned back and tried in its old direction. When the
  // last test fails as well, the group stays picked up.
  if (!CanPlace(location, level, nullptr, -1) && !OutOfBounds(CTilePt(location, level)))
    turnBy(-step);
  if (CanPlace(location, level, nullptr, -1)) Place(location, level, nullptr, -1);
}

bool cXMTObject::UserCanPlace(const FTilePt& point, int level, cXObject* container, int slot) {
  (void)container;
  const FTilePt origin = Origin(point);
  const int originLevel = OriginLevel(level);
  bool all = true;
  // Stops at the first part that refuses, so the result is that part's answer. No part is offered
  // the container.
  ForEachPart([&](cXMTObject* part) {
    all = part->cXObject::UserCanPlace(part->PartSpot(origin), originLevel + part->m_levelOffset,
                                       nullptr, slot);
    return all;
  });
  return all;
}

void cXMTObject::UserPlace(const FTilePt& point, int level, cXObject* container, int slot) {
  cXObject::UserPlace(point, level, container, slot);
  ForEachPart([](cXMTObject* part) {
    part->RunTree(kMTEntryUserPlaced, 0, nullptr);
    // Objects standing in a part's slots get the same entry as the part.
    for (int n = 0; n < part->CountObjectSlots(); ++n)
      if (cXObject* content = part->GetContainedObject(n))
        content->RunTree(kMTEntryUserPlaced, 0, nullptr);
    return true;
  });
  if (IsDynamic()) MergeInPlace();
}

bool cXMTObject::UserCanPickup() {
  bool all = true;
  ForEachPart([&all](cXMTObject* part) {
    all = part->cXObject::UserCanPickup();
    return all;
  });
  return all;
}

void cXMTObject::UserPickup(bool unmerge) {
  // Without unmerge a dynamic part stays in its chain, and the group is handled as a whole.
  if (unmerge && IsDynamic()) RemoveFromDynamic();
  ForEachPart([](cXMTObject* part) {
    part->RunTree(kMTEntryUserPickedUp, 0, nullptr);
    for (int n = 0; n < part->CountObjectSlots(); ++n)
      if (cXObject* content = part->GetContainedObject(n))
        content->RunTree(kMTEntryUserPickedUp, 0, nullptr);
    return true;
  });
  // The separation was already handled above, so the base is not asked for it again.
  cXObject::UserPickup(false);
}

bool cXMTObject::UserCanDelete() {
  bool all = true;
  ForEachPart([&all](cXMTObject* part) {
    all = part->cXObject::UserCanDelete();
    return all;
  });
  return all;
}

void cXMTObject::Reset(bool runMain) {
  // The reset works on the whole group, so a call on another part is handed to the lead.
  if (!IsLeadObject()) {
    GetFirstMultiTileObject()->Reset(runMain);
    return;
  }
  // All parts are reset and the offsets assigned before any tree runs, so that an init tree does
  // not meet a half-reset group.
  ForEachPart([runMain](cXMTObject* part) {
    part->cXObject::Reset(runMain);
    return true;
  });
  AssignOffsets();
  const bool author = MTAuthorMode();
  ForEachPart([runMain, author](cXMTObject* part) {
    part->RunTree(kMTEntryInit, 0, nullptr);
    // In author mode the init tree still runs, but the post-init tree and the simulation step do
    // not.
    if (!author) part->RunTree(kMTEntryPostInit, 0, nullptr);
    if (runMain && !author) part->Simulate(0);
    part->UpdateTukFlags();
    return true;
  });
}

void cXMTObject::PostLoad(int version, int transition) {
  cXObject::PostLoad(version, transition);
  // Older streams carry no level offset, as ReconStream shows, so the offsets are computed again.
  if (version < kLevelOffsetVersion) AssignOffsets();
  if (IsDynamic()) MergeInPlace();
}

// The part itself counts as a member; null matches no part and gives false.
bool cXMTObject::IsPartOfMe(cXObject* other) {
  bool found = false;
  ForEachPart([&](cXMTObject* part) {
    found = part == other;
    return !found;
  });
  return found;
}

FTilePt cXMTObject::GetAverageLocation() const {
  int64_t sumX = 0, sumY = 0;
  int count = 0;
  ForEachPart([&](const cXMTObject* part) {
    sumX += part->GetLocation().x.Raw();
    sumY += part->GetLocation().y.Raw();
    ++count;
    return true;
  });
  if (count == 0) return GetLocation();
  // The sums are 64 bits wide, and the division drops the fraction: raw 16 and 33 give 24.
  return FTilePt(FInt(static_cast<int>(sumX / count)), FInt(static_cast<int>(sumY / count)));
}

FTilePt cXMTObject::GetNearestLocation(const FTilePt& point) const {
  FTilePt nearest = GetLocation();
  bool any = false;
  int best = 0;
  ForEachPart([&](const cXMTObject* part) {
    const int d = part->GetLocation().SquareDist(point);
    // The strict comparison keeps the earlier part of the chain when two are equally near.
    if (!any || d < best) {
      any = true;
      best = d;
      nearest = part->GetLocation();
    }
    return true;
  });
  return nearest;
}

// The size comes from the unrotated definition offsets, so turning the group does not change it.
// Offsets 0 to 2 in x give 3 tiles; the result is at least 1 by 1, and negative offsets add
// nothing.
void cXMTObject::GetNumTiles(int& x, int& y) {
  x = 1;
  y = 1;
  ForEachPart([&](cXMTObject* part) {
    if (part->m_defOffsetX + 1 > x) x = part->m_defOffsetX + 1;
    if (part->m_defOffsetY + 1 > y) y = part->m_defOffsetY + 1;
    return true;
  });
}

// ---- Dynamic groups -------------------------------------------------------------------------

ObjectIterator cXMTObject::ObjectsAtTile(const FTilePt& point, int level) {
  // The level is compared again by both callers for each object they get.
  return ObjectIterator(CTilePt(point, level), ObjectIterator::kIterateAll);
}

// Appends the whole chain of the other object to this one's, whose lead stays the lead. Two parts
// of the same group are left alone, as linking them would close the chain into a loop.
void cXMTObject::MergeDynamic(cXMTObject* other) {
  if (other == nullptr) return;
  cXMTObject* lead = GetFirstMultiTileObject();
  cXMTObject* otherLead = other->GetFirstMultiTileObject();
  if (lead == otherLead) return;
  LastPart()->m_next = otherLead;
  const int direction = lead->GetDirection();
  const FTilePt& leadLocation = lead->GetLocation();
  cXMTObject* part = otherLead;
  for (int n = 0; part != nullptr && n < kMaxChainParts; ++n) {
    part->m_leader = lead;
    part->SetData(1, static_cast<short>(direction));
    const FTilePt& at = part->GetLocation();
    // Offsets follow from where the parts stand: 16 raw units to the side of a lead with offset 0
    // make an offset of 1.
    const int x = FInt(at.x.Raw() - leadLocation.x.Raw() + lead->m_offsetX * 16).Integer();
    const int y = FInt(at.y.Raw() - leadLocation.y.Raw() + lead->m_offsetY * 16).Integer();
    part->m_offsetX = x;
    part->m_offsetY = y;
    int dx = x, dy = y;
    // Turns the offset back to direction 0 to get the definition offset; a lead facing 2 needs a
    // rotation by 6. AssignOffsets can then rebuild the world offset from it.
    CardinalRotateCoords((8 - (direction & 7)) & 7, dx, dy);
    part->m_defOffsetX = dx;
    part->m_defOffsetY = dy;
    part = part->m_next;
  }
}

void cXMTObject::MergeInPlace() {
  if (!IsInWorld()) return;
  const int level = GetLevel();
  // Looks at four neighbouring tiles, in directions 0, 2, 4 and 6, while the adjacency mask covers
  // all eight.
  for (int d = 0; d < 8; d += 2) {
    FTilePt at = GetLocation();
    at += MTStep(d);
    // The merge changes the chains: the neighbours are gathered first.
    std::vector<cXMTObject*> neighbours;
    for (ObjectIterator it = ObjectsAtTile(at, level); !it.finished(); ++it) {
      cXObject* o = *it;
      // Merging needs the same level and the same selector.
      if (o->GetLevel() != level || o->GetSelector() != GetSelector()) continue;
      if (auto* part = dynamic_cast<cXMTObject*>(o)) neighbours.push_back(part);
    }
    // The neighbour's group takes this one in, so an existing lead is kept. With groups A and B on
    // two sides, A absorbs this part first, then B absorbs A together with it.
    for (cXMTObject* part : neighbours) part->MergeDynamic(this);
  }
  // Runs after the last merge, so that the masks describe the final group.
  UpdateAllAdjacecy();
}

void cXMTObject::RemoveFromDynamic() {
  // The remaining group has to be found before RemoveFromChain clears the links; if this part
  // leads, the next one takes over.
  cXMTObject* remaining = IsLeadObject() ? m_next : GetFirstMultiTileObject();
  RemoveFromChain();
  // Both sides lost neighbours, so the remaining parts and this one each compute their masks anew.
  if (remaining != nullptr) remaining->UpdateAllAdjacecy();
  if (IsInWorld()) UpdateDynAdjacency();
}

void cXMTObject::UpdateAllAdjacecy() {
  if (!IsInWorld()) return;
  ForEachPart([](cXMTObject* part) {
    part->UpdateDynAdjacency();
    return true;
  });
}

// Tells the part's tree which surrounding tiles hold members of its own group, one bit per
// direction. The tree also runs with a mask of 0, which is how it learns that it stands alone.
void cXMTObject::UpdateDynAdjacency() {
  if (!IsInWorld()) return;
  const int level = GetLevel();
  short mask = 0;
  for (int i = 0; i < 8; ++i) {
    FTilePt at = GetLocation();
    // Bits count from the part's own facing: when it faces 2, a member in direction 4 sets bit 2,
    // a mask of 4.
    at += MTStep((i + GetDirection()) % 8);
    for (ObjectIterator it = ObjectsAtTile(at, level); !it.finished(); ++it) {
      cXObject* o = *it;
      if (o->GetLevel() == level && IsPartOfMe(o)) {
        mask = static_cast<short>(mask | (1 << i));
        break;
      }
    }
  }
  short params[TreeTuk::kDefaultArgs] = {mask, 0, 0, 0};
  RunTree(kEntryDynamicAdjacency, 0, params);
}

// ---- Render instance ------------------------------------------------------------------------

void* cXMTObject::GetITukInstance() {
  // The part's own instance comes first; the rest searches the group for one to borrow.
  if (void* own = GetITukInstanceBaseVer()) return own;
  const uint32_t guid = GetDefinitionGUID();
  const bool shared = MTDefWord(this, ObjDefFields::kSharedInstance) != 0;
  void* found = nullptr;
  // In an ordinary static group the first part that has an instance lends it to the others.
  if (!IsDynamic() && guid != kGuidOwnInstances1 && guid != kGuidOwnInstances2 && !shared) {
    ForEachPart([&found](cXMTObject* part) {
      found = part->GetITukInstanceBaseVer();
      return found == nullptr;
    });
    return found;
  }
  const int group = MTDefWord(this, ObjDefFields::kInstanceGroup);
  // Dynamic groups and the two definitions above get nothing from the group unless instances are
  // shared, and a negative group number never borrows.
  if (!shared || group < 0) return nullptr;
  ForEachPart([&](cXMTObject* part) {
    void* instance = part->GetITukInstanceBaseVer();
    // The sign is ignored on the lending side: a part with group -2 can lend to one with group 2,
    // but not the other way round.
    if (instance != nullptr && std::abs(MTDefWord(part, ObjDefFields::kInstanceGroup)) == group)
      found = instance;
    return found == nullptr;
  });
  return found;
}

// ---- Persistence ----------------------------------------------------------------------------

void cXMTObject::ReconStream(ReconBuffer* buffer, int version, bool placeholder) {
  cXObject::ReconStream(buffer, version, placeholder);
  buffer->Recon32(&m_offsetX);
  buffer->Recon32(&m_offsetY);
  // The order and the version checks define the stream layout, and the same calls read and write
  // it. A new field needs its own version check, or older data would be read out of step.
  if (version >= kLevelOffsetVersion) buffer->Recon32(&m_levelOffset);
  if (version >= kDefinitionOffsetsVersion) {
    buffer->Recon32(&m_defOffsetX);
    buffer->Recon32(&m_defOffsetY);
    buffer->Recon32(&m_defLevelOffset);
  }
  // An ID of 0 stands for no leader. Reading overwrites this value with the stored one.
  short leaderID = m_leader != nullptr ? m_leader->GetID() : 0;
  buffer->Recon16(&leaderID);
  if (!buffer->IsReading() || leaderID == 0) return;
  // Only another group's lead can lead this part, and only a part that leads nobody joins it:
  // anything else would make a chain that loops or leaves parts behind, so the part stays
  // without a leader.
  auto* leader = dynamic_cast<cXMTObject*>(GetObjectFromID(leaderID));
  if (leader == nullptr || leader == this || !leader->IsLeadObject() || m_next != nullptr ||
      leader->IsPartOfMe(this))
    return;
  // SetLeader does not unlink the part from its old chain, so that is done first.
  if (m_leader != nullptr) RemoveFromChain();
  SetLeader(leader);
}
