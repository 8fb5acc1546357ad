// The person's go-to primitives: to a routing slot of an object, to a position relative to an
// object, to a position from operands, following another person, and turning to look at something.
// All but the look drive the routing state machine, whose state is the frame's primitive state.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/animation/SAnimator2.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/simulator/vm/TreeTuk.h"

namespace {

// Operand words are stored high byte first, and the cast restores the sign: bytes 0x01 0x2C give
// 300, 0xFF 0xFE give -2.
short GotoWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

constexpr short kErrGotoNoTarget = 53;
constexpr short kErrGotoBadSlot = 37;
constexpr short kErrGotoBadLookMode = 39;

cXObject* GotoStackObject(StackElem* frame) {
  ObjectModule* objects = GetObjectModule();
  return objects != nullptr ? objects->Lookup(frame->GetStackObject()) : nullptr;
}

}  // namespace

// The second word says how to read the first: kind 0 takes it as the index of a parameter holding
// the slot number, kind 1 as the target's slot number, kind 2 as a global slot number. With kind
// 0, operand 2 and parameter 2 equal to 5, the result is the target's slot 5. kTreeYield here
// means that the slot is set, not that the primitive should wait.
int cXPerson::GotoResolveSlot(StackElem* frame, const uint8_t* operands, cXObject* target,
                              const RoutingSlot** slot) {
  const short operand = GotoWord(operands, 0);
  const short kind = GotoWord(operands, 2);
  int n = operand;
  if (kind == 0) {
    if (operand < 0 || operand >= frame->GetNumParams()) return PrimitiveError(kErrBadParamIndex);
    n = frame->GetParam(operand);
  }
  if (kind == 0 || kind == 1) {
    // The number may come from a parameter at run time, so it is checked against this target's own
    // count.
    if (n < 0 || n >= target->GetNumRoutingSlots()) return PrimitiveError(kErrGotoBadSlot);
    *slot = target->GetRoutingSlot(n);
    return kTreeYield;
  }
  ObjectModule* objects = GetObjectModule();
  if (kind == 2 && objects != nullptr && n >= 0 && n < objects->GetNumGlobalRoutingSlots()) {
    *slot = objects->GetGlobalRoutingSlot(n);
    return kTreeYield;
  }
  // Unknown kinds, global numbers out of range and a lack of the object module all end here.
  return PrimitiveError(kErrGotoBadSlot);
}

int cXPerson::TryGotoRoutingSlot(StackElem* frame, const uint8_t* operands) {
  cXObject* target = GotoStackObject(frame);
  int state = frame->GetPrimState();
  int r;
  // A route under way is only advanced; the operands are read on the first call alone.
  if (state != 0) {
    r = GotoRoutingSlot(target, nullptr, state);
  } else {
    if (m_animator != nullptr) m_animator->EnableSmoothRoute();
    if (target == nullptr) return PrimitiveError(kErrGotoNoTarget);
    const RoutingSlot* slot = nullptr;
    if (GotoResolveSlot(frame, operands, target, &slot) == kTreeError) return kTreeError;
    r = GotoRoutingSlot(target, nullptr, slot, (operands[4] & 1) == 0, state);
  }
  // Keeping the state lets the next call continue this route. The error returns above skip this,
  // so the state stays 0 and a later call starts afresh.
  frame->SetPrimState(state);
  return r;
}

int cXPerson::TryGotoRelative(StackElem* frame, const uint8_t* operands) {
  cXObject* target = GotoStackObject(frame);
  int state = frame->GetPrimState();
  int r;
  if (state != 0) {
    if (m_animator != nullptr) m_animator->EnableSmoothRoute();
    r = GotoRoutingSlot(target, nullptr, state);
  } else {
    RoutingSlot slot;
    slot.SetMultiplier(RoutingSlot::kPosition0, 1);
    slot.SetTileDistances(1, 1, 1);
    const uint8_t flags = operands[6];
    if ((flags & 2) == 0) slot.SetAllowFailureTrees();
    if ((flags & 4) != 0) slot.SetAllowDifferentAlts();
    // The bytes are signed: 0xFE has to read as -2 to match the special values below.
    const int location = static_cast<int8_t>(operands[2]);
    const int facing = static_cast<int8_t>(operands[3]);
    if (location == -2) {
      slot.SetIsOnTopOfObject();
    } else if (location >= 0 && location <= 7 && location % 2 == 0) {
      slot.AllowDirection(location);
    } else if (location >= 1 && location <= 7) {
      // An odd location lies between two even directions and allows both: 3 gives 2 and 4, and 7
      // gives 6 and, through the modulo, 0.
      slot.AllowDirection(location - 1);
      slot.AllowDirection((location + 1) % 8);
    } else {
      // Other values, such as -1, allow the four even directions and a wider middle tile distance.
      for (int d : {0, 2, 4, 6}) slot.AllowDirection(d);
      slot.SetTileDistances(1, 2, 1);
    }
    if (facing >= 0 && facing <= 7) {
      slot.SetFacingDirection(facing);
    } else if (facing == -2) {
      slot.FaceTowardsObject();
    } else if (facing == -1) {
      slot.AllowAnyFacing();
    } else {
      // A facing outside -2 to 7 gives up before routing starts, with the frame's state untouched.
      return kTreeFalse;
    }
    r = GotoRoutingSlot(target, &slot, state);
  }
  frame->SetPrimState(state);
  return r;
}

int cXPerson::TryGotoPosition(StackElem* frame, const uint8_t* operands) {
  short xyz[3] = {};
  for (int i = 0; i < 3; ++i) {
    // Bits 2, 4 and 8 mark x, y and z as given, bit 1 being the routing flag used below. A value
    // of 10 gives x and z, and y is then interpreted from owner 0 and data 0. The data words sit
    // at bytes 4, 6 and 8.
    const bool present = (operands[3] & (2 << i)) != 0;
    const short owner = present ? operands[i] : short(0);
    const short data = present ? GotoWord(operands, 4 + 2 * i) : short(0);
    if (InterpValue(owner, data, nullptr, nullptr, &xyz[i], nullptr) == -1) return kTreeError;
  }
  EVec3 position{float(xyz[0]), float(xyz[1]), float(xyz[2])};
  int state = frame->GetPrimState();
  const int r = GotoRoutingSlot(nullptr, &position, nullptr, (operands[3] & 1) == 0, state);
  frame->SetPrimState(state);
  return r;
}

int cXPerson::TryFollowTuks(StackElem* frame, const uint8_t* operands) {
  if (m_animator != nullptr) m_animator->SetWalkRunStyle(2);
  int state = frame->GetPrimState();
  // State 0 marks a new follow. Restarts use kRouteRestart instead, so the counters and the stop
  // flag outlive them.
  if (state == 0) m_follow = FollowState();
  ++m_follow.ticks;
  cXObject* target = GotoStackObject(frame);
  // Ticks run from 1 to 25 and then start over, so this bit is set on ticks 8 to 15, 24 and 25. On
  // those the check tree gets the remaining tiles and the number of finished rounds, and its
  // refusal sets stop for the rest of the follow.
  if ((m_follow.ticks & 8) != 0) {
    short params[4] = {FollowRemainingTiles(), m_follow.checks, 0, 0};
    if (target != nullptr && !RunCheckTree(frame->GetBehavior(), target->GetObjectID(),
                                           GotoWord(operands, 6), params, 4))
      m_follow.stop = true;
  }
  if (m_follow.ticks > 24) ++m_follow.checks, m_follow.ticks = 0;
  if (target == nullptr) return PrimitiveError(kErrGotoNoTarget);
  int r;
  if (state == 0 || state == kRouteRestart) {
    if (m_follow.stop) return kTreeTrue;
    const int d = GetLocation().SquareDist(target->GetLocation());
    ++m_follow.close;
    // Squared distances are in sixteenths of a tile, so 1024 is two tiles and 256 is one. Within
    // two tiles the person waits up to 7 calls before routing again, within one tile up to 15.
    if ((d < 1024 && m_follow.close < 8) || (d < 256 && m_follow.close < 16)) {
      frame->SetPrimState(kRouteRestart);
      return kTreeYield;
    }
    m_follow.close = 0;
    // FollowIsPathUpdated measures the target's movement from this place, so it is recorded
    // whenever a route is aimed.
    m_follow.last = target->GetLocation();
    const RoutingSlot* slot = nullptr;
    if (GotoResolveSlot(frame, operands, target, &slot) == kTreeError) return kTreeError;
    r = GotoRoutingSlot(target, nullptr, slot, (operands[4] & 1) == 0, state);
    // Arriving does not end the follow. kTreeTrue is kept for a follow that the check tree has
    // stopped.
    if (r == kTreeTrue) r = kTreeYield;
  } else if (!m_follow.stop) {
    if (GetCurrentRoute() == nullptr) {
      m_follow.last = target->GetLocation();
      frame->SetPrimState(kRouteRestart);
      return kTreeYield;
    }
    // The followed person moved on: a near one is walked to straight from the animator's current
    // node. PENDING(follow path-piece fixture): a far one gets a path piece searched from that
    // node (XRoute::FindPath) and spliced in; it waits for a routed follow to test it on.
    if (FollowIsPathUpdated(target) && m_animator != nullptr &&
        m_animator->GetFollowMode() == SAnimator2::kFollowMiddle &&
        GetLocation().SquareDist(target->GetLocation()) < 384) {
      const int node = m_animator->GetRouteIndex();
      // The node index comes from the animator, so it is checked against the path before the path
      // is cut.
      if (node >= 0 && static_cast<size_t>(node) < m_path.size()) {
        // The points from the node on give way to the person's place and the followed one's.
        m_path.resize(static_cast<size_t>(node));
        // With six points and node 3, points 0 to 2 stay, the person's place becomes point 3 and
        // the target's point 4.
        m_path.push_back(GetLocation());
        m_path.push_back(target->GetLocation());
        m_follow.last = target->GetLocation();
      }
    }
    r = GotoRoutingSlot(target, nullptr, state);
    if (r == kTreeTrue) r = kTreeYield;
  } else {
    // Without a route there is no walk left to finish, so the stopped follow succeeds at once.
    if (GetCurrentRoute() == nullptr) return kTreeTrue;
    // The path is cut at the animator's current node, so the walk ends there.
    if (m_animator != nullptr && m_animator->IsRouting()) {
      const int node = m_animator->GetRouteIndex();
      if (node >= 0 && static_cast<size_t>(node) < m_path.size()) {
        // The points from the node on give way to the person's place, facing the node.
        const FTilePt at = m_path[static_cast<size_t>(node)];
        // The node's point was copied first because this resize discards it.
        m_path.resize(static_cast<size_t>(node));
        m_path.push_back(GetLocation());
        m_path.push_back(at);
      }
    }
    r = GotoRoutingSlot(target, nullptr, state);
  }
  frame->SetPrimState(state);
  return r;
}

// Adds up the legs from the person through the remaining points: legs of 32 and 48 units make 2 +
// 3 = 5 tiles. A fraction is dropped, so 0 can mean less than a tile as well as no route.
short cXPerson::FollowRemainingTiles() const {
  if (GetCurrentRoute() == nullptr || m_animator == nullptr) return 0;
  const int node = m_animator->GetRouteIndex();
  if (node < 0 || static_cast<size_t>(node) >= m_path.size()) return 0;
  float tiles = 0.0f;
  FTilePt from = GetLocation();
  for (size_t i = static_cast<size_t>(node); i < m_path.size(); ++i) {
    tiles += std::sqrt(static_cast<float>(from.SquareDist(m_path[i]))) / 16.0f;
    from = m_path[i];
  }
  // The cap keeps a very long path within the range of a short.
  return static_cast<short>(std::min(tiles, 32767.0f));
}

bool cXPerson::FollowIsPathUpdated(cXObject* target) const {
  if (target == nullptr) return false;
  cFixedWorld* world = GetFixedWorld();
  // A room other than that of the last aimed place counts as a move whatever the distances are.
  if (world != nullptr && world->ResolveRoomID(m_follow.last, 1) != target->GetRoom()) return true;
  const int a = GetLocation().SquareDist(target->GetLocation());
  // This is 0 while the target stands where the route was aimed, and then none of the distance
  // pairs below holds.
  const int b = m_follow.last.SquareDist(target->GetLocation());
  return (a > 16384 && b > 2304) || (a > 9216 && b > 1024) || (a > 4096 && b > 256) ||
         (a > 1024 && b > 128) || (a > 256 && b > 0);
}

int cXPerson::TryLookTowards(StackElem* frame, const uint8_t* operands) {
  const short mode = GotoWord(operands, 0);
  if (mode == 0) return kTreeTrue;
  if (mode < 0 || mode > 3) return PrimitiveError(kErrGotoBadLookMode);
  if (frame->GetPrimState() == 0) {
    // Only an idle person may begin to look; once begun, this is not asked again.
    if (!IsIdling()) return kTreeFalse;
    cXObject* object = GotoStackObject(frame);
    if (mode != 1 && object == nullptr) return PrimitiveError(kErrNoStackObject);
    m_path.clear();
    const FTilePt p = GetLocation();
    FTilePt t = p;
    if (mode == 1) {
      // PENDING(camera rotation in the game-flow service): the camera's rotation angle, which the
      // camera manager copies into the game-wide state on each update; until then 0 degrees.
      const float a = (45.0f + 0.0f) * 3.14159265f / 180.0f;
      // At 45 degrees both offsets are about -70.7, cut to -70, so the person looks at a point 70
      // units back on both axes.
      t +=
          FTilePt(static_cast<int>(-100.0f * std::sin(a)), static_cast<int>(-100.0f * std::cos(a)));
    } else {
      t = object->GetLocation();
      if (mode == 3) {
        // Mirrors the object through the person as 2p - t: a person at (100, 100) and an object at
        // (130, 90) give (70, 110).
        FTilePt away = p;
        away += p;
        away -= t;
        t = away;
      }
    }
    // The first two points are both the person's own place, so the first leg has no length, and
    // the third is the point to look at.
    m_path = {p, p, t};
    SetData(9, 0);
    if (m_animator != nullptr) m_animator->BeginFollow(0);
    // Later calls skip the setup, so the point stays as chosen even if the object moves.
    frame->SetPrimState(1);
  }
  int s = m_animator != nullptr ? m_animator->FollowOneStep() : kTreeTrue;
  // When the steps are over but EndFollow is not yet done, the primitive yields and tries again on
  // the next call. Without an animator it succeeds at once.
  if (s != kTreeYield && m_animator != nullptr && !m_animator->EndFollow()) s = kTreeYield;
  return s;
}
