// The person's whereabouts: teleports, leaving the house, its caregivers, its parking spaces, the
// opportunities aimed at it and when it was last seen.
#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/FindGoodLocationParams.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/Room.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/social/SocialManager.h"

namespace {

// The record's person-data field that marks a person targeted by an opportunity.
constexpr int kTargetedField = 96;
// Game seconds within which a rendered person counts as seen.
constexpr uint32_t kSeenRecentlySeconds = 15;

// Room-score moodlets and their thresholds, best first; the nice-house moodlet.
constexpr int kRoomMoodlets[3] = {14, 131, 40};
// Each threshold belongs to the moodlet at the same index. They must stay in falling order,
// because UpdateCurrentRoom takes the first one the score reaches.
constexpr float kRoomMoodletScores[3] = {200.0f, 100.0f, 50.0f};
constexpr int kNiceHouseMoodlet = 16;
constexpr float kNiceHouseScore = 80.0f;
constexpr auto kRoomMoodletOrigin = static_cast<Simulation::Moodlets::Origin>(0);
constexpr auto kHouseMoodletOrigin = static_cast<Simulation::Moodlets::Origin>(10);
// The catalogue object of a parking space.
constexpr uint32_t kParkingSpaceGuid = 0xC5EB9640;

// The current neighbourhood's record of the GUID; null when there is none.
Neighbor* CaregiverRecord(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr ? town->FindNeighborByGUID(guid) : nullptr;
}

// A null record, or a record without a moodlet manager, is accepted and nothing is removed.
void RemoveMoodlets(Neighbor* record, std::initializer_list<int> names) {
  auto* moodlets = record != nullptr ? record->GetMoodletManager() : nullptr;
  if (moodlets == nullptr) return;
  for (int n : names) moodlets->RemoveElement(static_cast<Simulation::Moodlets::MoodletNames>(n));
}

}  // namespace

// Cancels the person's actions, stores the request and tries it at once. True means the request
// was taken, not that the person has moved: while actions are still counted, DoTeleport leaves the
// request pending for a later call. Until that one is done, further requests are refused.
bool cXPerson::Teleport(const EVec3& target, bool swap, bool reset, bool third, bool stayInRoom,
                        AbstractLot* lot, bool portal) {
  (void)third;  // has no effect
  if (m_teleport.pending) return false;
  CancelAllActions();
  m_teleport = {true, target, swap, reset, stayInRoom, lot, portal};
  DoTeleport();
  return true;
}

// Returns false only while actions are still running, which leaves the request pending. True means
// there is nothing left to try: no request was waiting, the person was placed, or the tile refused
// the person.
bool cXPerson::DoTeleport() {
  if (!m_teleport.pending) return true;
  if (CountActions(true) > 0) return false;
  CleanupRoutingStructures();
  // Cleared before the search for a place, so a request that finds no valid tile is dropped
  // instead of tried again.
  m_teleport.pending = false;
  if (m_personData[kOutfit] == 1) {
    m_personData[kOutfit] = 0;
  } else if (m_personData[kCensor] != 0) {
    m_personData[kCensor] = 0;
  }
  const EVec3& t = m_teleport.target;
  // The casts cut off the fraction: a target of (3.7, 8.2) gives tile (3, 8), or (8, 3) when swap
  // is set.
  const int a = static_cast<int>(t.x), b = static_cast<int>(t.y);
  FTilePt tile = m_teleport.swap ? FTilePt(b, a) : FTilePt(a, b);
  FindGoodLocationParams params;
  params.SetStartLocation(tile, 1);
  params.SetStayInRoom(m_teleport.stayInRoom);
  params.SetRoomNumber(m_currentRoom);
  params.SetPreferEmptyTiles(true);
  params.SetStayInLot(m_teleport.lot);
  params.SetRoomMustBeConnectedWithPortal(m_teleport.portal);
  FTilePt found(0, 0);
  // When the search finds nothing, the tile taken from the target stays the candidate and CanPlace
  // decides on it.
  if (FindGoodLocation(params, &found)) {
    tile = found;
    tile.CenterOnTile();
  }
  // A refused tile leaves the person where it stood, before any reset, animator move or change to
  // the conversation.
  if (!CanPlace(tile, 1, nullptr, 0)) return true;
  if (m_teleport.reset) {
    // The flag is raised only for the Cleanup call. Its former value is put back before Reset, so
    // a flag that was already set stays set.
    const bool was = GetMiscFlag(kMiscNoRelease);
    SetMiscFlag(kMiscNoRelease, true);
    Cleanup(nullptr);
    SetMiscFlag(kMiscNoRelease, was);
    Reset(true);
  }
  // The animator goes to the tile with the person, so the drawn Tuk and the camera arrive with it.
  if (SAnimator2* animator = GetSAnimator()) {
    const EVec2 at = tile.ToWorldSpace2Inverted();
    animator->Teleport(at.x * 16.0f, at.y * 16.0f, true);
  }
  // The record leaves its conversation.
  if (m_neighbor != nullptr) m_neighbor->SetIsSleeping(false);
  if (m_neighbor != nullptr && m_neighbor->GetSocialManager() != nullptr)
    m_neighbor->GetSocialManager()->LeaveConversation(true);
  // This goes through the class's own Place, so the arrival also updates the room, its lights and
  // the room moodlets.
  Place(tile, 1, nullptr, 0);
  // The camera centres on the selected person where it arrived.
  if (GameFlowService* flow = GetGameFlowService(); flow != nullptr && flow->GetSelectedPerson() == this)
    flow->CenterCameraOnSelectedTuk();
  // Set only once the person has been placed; the early returns above leave it as it was.
  m_teleportOnNextInteraction = true;
  return true;
}

// The base class places first, because UpdateCurrentRoom compares the room of the new position
// with the remembered one.
void cXPerson::Place(const FTilePt& point, int level, cXObject* container, int slot) {
  cXObject::Place(point, level, container, slot);
  UpdateCurrentRoom();
}

// Acts only when the room number differs from m_currentRoom, so moving about within one room
// leaves moodlets and lights alone. Without a room manager the remembered room is kept too.
void cXPerson::UpdateCurrentRoom() {
  RoomManager* rooms = GetAssociatedRoomManager();
  const auto room = static_cast<uint8_t>(GetRoom());
  if (rooms == nullptr || room == m_currentRoom) return;
  if (auto* moodlets = m_neighbor != nullptr ? m_neighbor->GetMoodletManager() : nullptr) {
    const float score = rooms->GetRoomEnvironmentScore(room);
    // A score of 120 misses 200 but reaches 100, so index 1 is chosen: moodlet 131 is added while
    // 14 and 40 are removed. Below 50 the index stays -1 and all three go.
    int chosen = -1;
    for (int i = 0; i < 3 && chosen < 0; ++i)
      if (score >= kRoomMoodletScores[i]) chosen = i;
    for (int i = 0; i < 3; ++i) {
      const auto name = static_cast<Simulation::Moodlets::MoodletNames>(kRoomMoodlets[i]);
      if (i == chosen) {
        moodlets->AddElement(name, kRoomMoodletOrigin);
      } else {
        moodlets->RemoveElement(name);
      }
    }
  }
  // With no room remembered yet, from is null and counts as outside, so a first placement in an
  // inside room calls OnEnterHouse.
  Room* from = m_currentRoom != kNoRoom ? rooms->GetRoom(m_currentRoom) : nullptr;
  Room* to = rooms->GetRoom(room);
  m_currentRoom = room;
  // The room left goes dark once nobody is left in it (the person counts in its new room now);
  // the room entered lights up. Both rooms, when inside, see whether they are crowded.
  if (from != nullptr && from->GetPeopleCount() == 0) from->SetOverheadLights(false);
  if (to != nullptr) to->SetOverheadLights(true);
  for (const Room* r : {from, to})
    if (r != nullptr && !r->IsOutside()) r->TestForTooManyPeople();
  // Room 0 and outside rooms both count as not inside. Walking from one inside room to another
  // therefore triggers neither OnEnterHouse nor OnExitHouse.
  const bool wasInside = from != nullptr && !from->IsOutside() && from->GetRoomID() != 0;
  const bool isInside = to != nullptr && !to->IsOutside() && to->GetRoomID() != 0;
  if (!wasInside && isInside) OnEnterHouse();
  if (wasInside && !isInside) OnExitHouse();
}

void cXPerson::OnEnterHouse() { ApplyEnvironmentEffects(true); }

void cXPerson::OnExitHouse() {
  // The removal has to come second: ApplyEnvironmentEffects may add moodlet 16 for the room
  // outside, and UpdateCurrentRoom may just have added one of the three room moodlets.
  ApplyEnvironmentEffects(false);
  RemoveMoodlets(m_neighbor, {190, 172, 16, 14, 131, 40});
}

// Decides the nice-house moodlet: the whole house's score counts on entering, the score of the
// room the person stands in on leaving. A score of exactly 80 is enough; with no room manager the
// moodlet is removed.
void cXPerson::ApplyEnvironmentEffects(bool inside) {
  auto* moodlets = m_neighbor != nullptr ? m_neighbor->GetMoodletManager() : nullptr;
  if (moodlets == nullptr) return;
  const auto name = static_cast<Simulation::Moodlets::MoodletNames>(kNiceHouseMoodlet);
  RoomManager* rooms = GetAssociatedRoomManager();
  if (rooms == nullptr) {
    moodlets->RemoveElement(name);
    return;
  }
  const float score = inside ? rooms->GetHouseScore()
                             : rooms->GetRoomEnvironmentScore(static_cast<uint8_t>(GetRoom()));
  if (score >= kNiceHouseScore) {
    moodlets->AddElement(name, kHouseMoodletOrigin);
  } else {
    moodlets->RemoveElement(name);
  }
}

void cXPerson::AddRelatedActiveOpportunity(uint32_t name) {
  // Tested before the insert, so the record is marked only when the first name arrives.
  if (m_relatedOpportunities.empty() && m_neighbor != nullptr)
    m_neighbor->SetNeighborPersonData(kTargetedField, 1);
  m_relatedOpportunities.insert(name);
}

void cXPerson::RemoveRelatedActiveOpportunity(uint32_t name) {
  m_relatedOpportunities.erase(name);
  // The mark stays while other opportunities still aim at the person and goes with the last name.
  if (m_relatedOpportunities.empty() && m_neighbor != nullptr)
    m_neighbor->SetNeighborPersonData(kTargetedField, 0);
}

// Answers from the record's field, not from m_relatedOpportunities, so a person without a record
// is never targeted.
bool cXPerson::IsTargetedByOpportunity() const {
  return m_neighbor != nullptr && m_neighbor->GetNeighborPersonData(kTargetedField) != 0;
}

bool cXPerson::WasSeenRecently(uint32_t now) const {
  // Rendered at 100, the person counts as seen at 114 but not at 115. A render time later than now
  // wraps around to a negative signed value and gives false.
  const uint32_t since = now - m_lastTimeRendered;
  return static_cast<int32_t>(since) >= 0 && since < kSeenRecentlySeconds;
}

// Carers whose record can't be found are skipped, so the list can be shorter than the set of
// GUIDs.
void cXPerson::GetCaregivers(std::vector<const Neighbor*>& out) const {
  out.clear();
  for (int32_t guid : m_caregivers)
    if (const Neighbor* record = CaregiverRecord(guid)) out.push_back(record);
}

// Only a carer with a live person on this person's current lot counts; the record passed as except
// is ignored.
bool cXPerson::HasACaregiverOnTheLot(const Neighbor* except) const {
  for (int32_t guid : m_caregivers) {
    const Neighbor* record = CaregiverRecord(guid);
    if (record == nullptr || record == except) continue;
    const cXPerson* carer = record->GetLivePerson();
    if (carer != nullptr && carer->GetCurrentLot() == GetCurrentLot()) return true;
  }
  return false;
}

void cXPerson::ClearCaregivers() {
  // Each carer's removal tells this person again (RemoveCaregiver), so the GUIDs are walked from a
  // copy.
  const std::set<int32_t> carers = m_caregivers;
  for (int32_t guid : carers)
    if (Neighbor* record = CaregiverRecord(guid)) record->RemoveBabyUnderCare(m_neighbor);
  // Also drops the GUIDs for which no record was found and so no RemoveBabyUnderCare was called.
  m_caregivers.clear();
}

// Looks only at the home lot, wherever the person is now; without a home the list comes back
// empty.
void cXPerson::GetParkingLots(std::vector<cXObject*>& out) const {
  out.clear();
  const AbstractLot* home = GetHomeLot();
  if (home == nullptr) return;
  for (cXObject* object : home->GetObjects())
    if (object != nullptr && object->GetDefinitionGUID() == kParkingSpaceGuid) out.push_back(object);
}

cXObject* cXPerson::GetParkedVehicle() const {
  std::vector<cXObject*> spaces;
  GetParkingLots(spaces);
  for (cXObject* space : spaces) {
    // Slot 0 is where a space holds its vehicle. A space holding some other object is passed over.
    cXObject* parked = space->GetContainedObject(0);
    if (parked != nullptr && parked->IsVehicle()) return parked;
  }
  return nullptr;
}

cXObject* cXPerson::GetFreeParkingLot() const {
  std::vector<cXObject*> spaces;
  GetParkingLots(spaces);
  for (cXObject* space : spaces)
    if (space->GetContainedObject(0) == nullptr) return space;
  return nullptr;
}
