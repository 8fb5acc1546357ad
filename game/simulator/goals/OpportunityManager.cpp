#include "game/simulator/goals/OpportunityManager.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"

namespace Simulation::Opportunities {

OpportunityManager::OpportunityManager(Neighbor* record)
    : m_record(record), m_lastRefresh(GameTime::Now().GetSecondsSinceEpoch()) {}

void OpportunityManager::AddOpportunityRequest(OpportunityNames name) {
  m_requests.try_emplace(name, name, kRequestOffered, int8_t{0}, false);
}

void OpportunityManager::AddActiveOpportunity(OpportunityNames name, int8_t targetLength,
                                              bool requiresTarget) {
  m_active.try_emplace(name, name, kActive, targetLength, requiresTarget);
}

const OpportunityStatus* OpportunityManager::GetActiveStatus(OpportunityNames name) const {
  auto it = m_active.find(name);
  return it != m_active.end() ? &it->second : nullptr;
}

const OpportunityStatus* OpportunityManager::GetRequestStatus(OpportunityNames name) const {
  auto it = m_requests.find(name);
  return it != m_requests.end() ? &it->second : nullptr;
}

OpportunityStatus* OpportunityManager::FindActive(OpportunityNames name) {
  auto it = m_active.find(name);
  return it != m_active.end() ? &it->second : nullptr;
}

int32_t OpportunityManager::HasOpportunityRequest(Neighbor* asker) const {
  (void)asker;
  for (const auto& [name, status] : m_requests) {
    const OpportunitiesStatus s = status.GetStatus();
    if (s == kRequestOffered || s == kRequestUsedUp || s == kFailed) return name;
  }
  return 0;
}

short OpportunityManager::HasOpportunityTargetInteraction(OpportunityTargetType type,
                                                          unsigned char data,
                                                          cXObject* object) const {
  (void)type, (void)data, (void)object;
  return 0;
}

OpportunityNames OpportunityManager::GetOpportunityTargetInteraction(OpportunityTargetType type,
                                                                     unsigned char data,
                                                                     cXObject* object,
                                                                     unsigned char index) const {
  (void)type, (void)data, (void)object, (void)index;
  return 0;
}

uint8_t OpportunityManager::GetTargetInteractionTime(OpportunityNames name) const {
  const OpportunityStatus* status = GetActiveStatus(name);
  return status != nullptr ? status->GetTargetInteractionTime() : 0;
}

void OpportunityManager::SetTargetInteractionTime(OpportunityNames name, unsigned char time) {
  if (OpportunityStatus* status = FindActive(name)) status->SetTargetInteractionTime(time);
}

bool OpportunityManager::IsTargetInteractionDone(OpportunityNames name) const {
  const OpportunityStatus* status = GetActiveStatus(name);
  return status != nullptr && status->IsTargetInteractionDone();
}

void OpportunityManager::SetTargetInteractionDone(OpportunityNames name, bool done) {
  if (OpportunityStatus* status = FindActive(name)) status->SetTargetInteractionStatus(done);
}

// ---- Save stream --------------------------------------------------------------------------------

namespace {

// Version gates of the opportunities' stream.
constexpr int kOppStreamFirst = 160;
constexpr int kOppStreamWideTypeKey = 186;
constexpr int kOppStreamLastRefresh = 201;
constexpr int kOppStreamTarget = 205;

// Reads or writes a presence word; a stored value other than 0 or 1 fails the stream.
bool OppStreamPresence(ReconBuffer* stream, bool* present) {
  int flag = *present ? 1 : 0;
  stream->Recon32(&flag);
  if (stream->Failed()) return false;
  if (flag != 0 && flag != 1) {
    stream->Fail();
    return false;
  }
  *present = flag == 1;
  return true;
}

// A 32-bit count the data must be able to hold.
bool OppStreamCount(ReconBuffer* stream, int* count) {
  stream->Recon32(count);
  if (!stream->IsReading()) return !stream->Failed();
  if (*count < 0 || !stream->CountFits(*count)) {
    stream->Fail();
    return false;
  }
  return true;
}

}  // namespace

void EventInfo::DoStream(ReconBuffer* stream, int version) {
  if (version < kOppStreamFirst) return;
  stream->Recon32(&eventId);
  if (version >= kOppStreamWideTypeKey) {
    stream->Recon32(&typeKey);
  } else {
    unsigned char key = static_cast<unsigned char>(typeKey);
    stream->Recon8(&key);
    if (stream->IsReading()) typeKey = key;
  }
  stream->Recon32(&countType);
  short value = static_cast<short>(count);
  stream->Recon16(&value);
  if (stream->IsReading()) count = static_cast<uint16_t>(value);
}

void OpportunityStatus::DoStream(ReconBuffer* stream, int version) {
  if (version < kOppStreamFirst) return;
  const bool reading = stream->IsReading();
  int32_t name = m_name;
  int32_t status = m_status;
  stream->Recon32(&name);
  stream->Recon32(&status);
  stream->Recon32(&m_neighborGuid);
  stream->Recon32(&m_saveTime);
  stream->Recon32(&m_alarmTime);
  stream->Recon8(&m_targetInteractionTime);
  stream->ReconBool(&m_targetInteractionDone);
  if (reading) {
    m_name = name;
    m_status = static_cast<OpportunitiesStatus>(status);
  }
  int alarms = static_cast<int>(m_alarmIds.size());
  if (!OppStreamCount(stream, &alarms)) return;
  if (reading) {
    for (int i = 0; i < alarms && !stream->Failed(); ++i) {
      uint32_t id = 0;
      stream->Recon32(&id);
      m_alarmIds.insert(m_alarmIds.begin(), id);
    }
  } else if (alarms > 0) {
    stream->Recon32(m_alarmIds.data(), alarms);
  }
  int events = static_cast<int>(m_prerequisites.size());
  if (!OppStreamCount(stream, &events)) return;
  if (reading) m_prerequisites.resize(static_cast<size_t>(events));
  for (std::unique_ptr<EventInfo>& event : m_prerequisites) {
    bool present = event != nullptr;
    if (!OppStreamPresence(stream, &present)) return;
    if (reading) {
      if (!present) event.reset();
      if (present && event == nullptr) event = std::make_unique<EventInfo>();
    }
    if (present) event->DoStream(stream, version);
  }
  if (version >= kOppStreamTarget) {
    stream->Recon32(&m_targetedGuid);
    stream->ReconBool(&m_requiresTarget);
  }
}

void OpportunityManager::StreamMap(StatusMap& map, ReconBuffer* stream, int version) {
  int count = static_cast<int>(map.size());
  if (!OppStreamCount(stream, &count)) return;
  if (!stream->IsReading()) {
    for (auto& [name, status] : map) {
      bool present = true;
      int32_t id = name;
      OppStreamPresence(stream, &present);
      stream->Recon32(&id);
      status.DoStream(stream, version);
    }
    return;
  }
  // A map holding more than the stream names is emptied first.
  if (map.size() > static_cast<size_t>(count)) map.clear();
  for (int i = 0; i < count; ++i) {
    bool present = false;
    int32_t id = 0;
    if (!OppStreamPresence(stream, &present)) return;
    stream->Recon32(&id);
    if (stream->Failed()) return;
    if (!present) {
      // No status: the entry is gone.
      map.erase(id);
      continue;
    }
    map.try_emplace(id).first->second.DoStream(stream, version);
    if (stream->Failed()) return;
  }
}

void OpportunityManager::DoStream(ReconBuffer* stream, int version) {
  if (version >= kOppStreamFirst) {
    StreamMap(m_active, stream, version);
    StreamMap(m_completed, stream, version);
    StreamMap(m_requests, stream, version);
    int32_t owner = m_record != nullptr ? m_record->GetGUID() : 0;
    stream->Recon32(&owner);
    if (stream->IsReading() && !stream->Failed()) {
      m_reRegister = true;
      if (m_record == nullptr || m_record->GetGUID() != owner) {
        Neighborhood* town = GetNeighborhood();
        if (Neighbor* found = town != nullptr ? town->FindNeighborByGUID(owner) : nullptr)
          m_record = found;
      }
    }
  }
  if (version >= kOppStreamLastRefresh) stream->Recon32(&m_lastRefresh);
}

}  // namespace Simulation::Opportunities
