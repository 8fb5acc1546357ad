/*
 * Runs one job's car pool as a state machine that takes at most one step per Update. Update
 * fetches the job row through the career manager and compares the current hour with hours
 * CareerDataManager derives from that row, so a step happens when an update falls within its hour;
 * the ride home waits for a stored time instead. The steps call ShowCarPoolTNS for the notice and
 * SendCarPool for the vehicle, but neither of them changes the state. DoStream carries the state
 * and the car model across a save.
 */
#include "game/simulator/goals/CarPool.h"

#include <cstring>

#include "engine/utility/Localization.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TransportationMgr.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/stTNSParams.h"
#include "platform/libc/libc.h"

namespace Simulation::Careers {

namespace {
// The car models a car pool may drive, drawn by two bits of rand().
constexpr int32_t kCarPoolModels[4] = {0, 1, 3, 4};
// The first save version that keeps a car pool's state.
constexpr int kCarPoolFirstVersion = 216;
// Two hours before the shift the household is told.
constexpr int kWarningMinutes = 120;
// The ride home leaves half an hour after the shift.
constexpr int kReturnAfterShiftSeconds = 30 * 60;
// Needs a warned worker wants to leave for at once.
constexpr uint32_t kWarnedNeeds[] = {0x01000009, 0x0100000F};
constexpr int kFirstCarPoolTutorial = 35;
constexpr int kCarType = 1;

// The text of a "ui:" key of the UI key space.
const unsigned short* CarPoolText(const char* key) {
  if (std::strncmp(key, "ui:", 3) == 0) key += 3;
  return localization::GetLocalizedUIString(key);
}
}  // namespace

// The model is drawn once, so the same one serves the ride out and the ride home. The shift drops
// the two lowest bits of rand() and the mask keeps the next two: 13 becomes 3 and picks model 4.
CarPool::CarPool(TransportationMgr* transport, int32_t careerId, bool partTime,
                 CareerManager* manager)
    : m_transport(transport),
      m_careerId(careerId),
      m_partTime(partTime),
      m_manager(manager),
      m_returnTime(0),
      m_carModel(kCarPoolModels[(clib::rand() >> 2) & 3]) {}

Neighbor* CarPool::Person() const { return m_manager != nullptr ? m_manager->GetNeighbor() : nullptr; }

void CarPool::Update() {
  Neighbor* record = Person();
  // A null manager leaves job null, so past the check below the switch can use m_manager without
  // testing it.
  const Job* job = m_manager != nullptr ? m_manager->GetCurrentJob(m_partTime) : nullptr;
  // A job without a row has no hours: its car pool stays where it is.
  if (job == nullptr || record == nullptr) return;
  const int hour = CareerDataManager::CurrentClock().hour;
  const bool school = m_careerId == CareerDataManager::cSchoolCareerID;
  switch (m_state) {
    case kIdle:
      // The hour alone would match on every day, so the minutes must also show a shift at hand.
      // For a 1:00 start, 23:00 on the eve of a work day gives exactly 120 and passes; before a
      // day off it gives at least 1560.
      if (hour == CareerDataManager::GetCarpoolWarningHour(job, m_partTime) &&
          CareerDataManager::GetMinutesUntilWork(job, m_partTime) <= kWarningMinutes &&
          !record->IsOnMaternityLeave() && !m_manager->IsExcusedToday(m_partTime)) {
        ShowCarPoolTNS(CarPoolText(school ? CareerDataManager::kCarpoolSchool1Hour
                                          : CareerDataManager::kCarpoolWork1Hour));
        if (CommodityManager* needs = record->GetCommodityManager())
          for (uint32_t need : kWarnedNeeds) needs->SetCommodity(CommodityKind(need), -100.0f);
        // Leaving idle in the same update makes the notice and the drop in needs happen once,
        // though the warning hour goes on matching for sixty minutes.
        m_state = kNotified;
        ReportCarPool(*record, "warned", short(m_careerId));
      }
      break;
    case kNotified:
      if (hour == CareerDataManager::GetCarpoolHour(job, m_partTime)) {
        m_state = kSent;
        // The result is not looked at: when no vehicle can be sent, the states still follow the
        // clock through the shift.
        SendCarPool(true);
        ReportCarPool(*record, "sent", short(m_careerId));
      }
      break;
    case kSent:
      // Worked out again on each update while sent, so the last one counts: with an 8-hour shift
      // and a last update at 1:00, the ride home is due at 9:30.
      m_returnTime = GameTime::Now() +
                     CareerDataManager::GetWorkDuration(job, m_partTime) * GameTime::SecondsInAnHour +
                     kReturnAfterShiftSeconds;
      // The car pool comes one hour before the shift, so this is the starting hour; the remainder
      // turns 23 + 1 into 0 for a midnight start.
      if (hour == (CareerDataManager::GetCarpoolHour(job, m_partTime) + 1) % 24) {
        GameFlowService* flow = GetGameFlowService();
        if (!m_manager->IsAtWork() && record->IsSelectedPerson() && flow != nullptr)
          if (const unsigned short* late = CarPoolText(
                  school ? CareerDataManager::kCarpoolLateSchool : CareerDataManager::kCarpoolLate))
            flow->ShowTutorialText(late);
        m_state = kAtWork;
      }
      break;
    case kAtWork:
      if (GameTime::Now().GetSecondsSinceEpoch() >= m_returnTime.GetSecondsSinceEpoch()) {
        SendCarPool(false);
        m_state = kIdle;
        ReportCarPool(*record, "back", short(m_careerId));
      }
      break;
    default:
      break;
  }
}

bool CarPool::SendCarPool(bool toWork) {
  Neighbor* record = Person();
  cXPerson* person = record != nullptr ? record->GetLivePerson() : nullptr;
  const AbstractLot* home = person != nullptr ? person->GetHomeLot() : nullptr;
  const CareerDataManager* careers = GetCareerDataManager();
  const Career* career = careers != nullptr ? careers->GetCareerByID(short(m_careerId)) : nullptr;
  const ObjectModule* objects = Globs::pObjectModule;
  cXObject* workplace = career != nullptr && career->workplaceGuid != 0 && objects != nullptr
                            ? objects->GetObjectByGUID(career->workplaceGuid)
                            : nullptr;
  // A home lot is found only through a record's live person, so passing this check also proves
  // that record is not null below. On failure the transport has not been touched yet.
  if (home == nullptr || workplace == nullptr || m_transport == nullptr) return false;
  m_transport->SetOnTheWayToWork(toWork);
  m_transport->SpawnVehicle(TransportationMgr::kSpawnOutOfView,
                            static_cast<cXVehicle::eCarTypes>(kCarType),
                            static_cast<TransportationMgr::eCarModels>(m_carModel));
  LogicalLot* homeLot = home->GetLogicalLot();
  const LotsLayout* layout = LotsLayout::GetInstance();
  const EVec3 at = workplace->GetLocationVec();
  LogicalLot* workLot =
      layout != nullptr ? layout->GetLogicalLotPtrFromPosition(EVec2(at.x, at.y)) : nullptr;
  if (toWork)
    m_transport->PickUpAndGoto(homeLot, workLot, *record);
  else
    m_transport->PickUpAndGoto(workLot, homeLot, *record);
  return true;
}

void CarPool::ShowCarPoolTNS(const unsigned short* text) {
  Neighbor* record = Person();
  LiveModeHUD* hud = GetLiveModeHUD();
  if (record == nullptr || hud == nullptr || !record->IsInPlayerHousehold()) return;
  if (GameFlowService* flow = GetGameFlowService())
    flow->ShowTutorial(kFirstCarPoolTutorial, "tutorial_firstcarpool");
  BString2 line;
  if (const ObjSelector* selector = record->GetSelector()) selector->GetUserFullName(line);
  const unsigned short separator[] = {':', ' ', 0};
  line += separator;
  if (text != nullptr) line += text;
  // rawText is taken from the member because the local line's buffer ends with this call; the
  // member's text stays until the next notice replaces it.
  m_lastNotice = line;
  UI::stTNSParams params;
  params.kind = UI::kTNSWorkRelatedEvent;
  params.rawText = m_lastNotice.c_str();
  hud->AddNotification(params);
}

void CarPool::DoStream(ReconBuffer* stream, int version) {
  if (version < kCarPoolFirstVersion) return;
  signed char state = static_cast<signed char>(m_state);
  signed char model = static_cast<signed char>(m_carModel);
  stream->Recon8(&state);
  stream->Recon8(&model);
  // Writing ends here, and a failed read leaves both members as they were.
  if (!stream->IsReading() || stream->Failed()) return;
  // A state the machine does not have cannot be carried on.
  if (state < kIdle || state > kAtWork) {
    stream->Fail();
    return;
  }
  m_state = state == kSent ? int32_t{kNotified} : int32_t{state};
  m_carModel = model;
}

}  // namespace Simulation::Careers
