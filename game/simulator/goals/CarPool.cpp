#include "game/simulator/goals/CarPool.h"

#include "game/simulator/files/ReconBuffer.h"
#include "platform/libc/libc.h"

namespace Simulation::Careers {

namespace {
// The car models a car pool may drive, drawn by two bits of rand().
constexpr int32_t kCarPoolModels[4] = {0, 1, 3, 4};
// The first save version that keeps a car pool's state.
constexpr int kCarPoolFirstVersion = 216;
}  // namespace

CarPool::CarPool(TransportationMgr* transport, int32_t careerId, bool partTime,
                 CareerManager* manager)
    : m_transport(transport),
      m_careerId(careerId),
      m_partTime(partTime),
      m_manager(manager),
      m_returnTime(0),
      m_carModel(kCarPoolModels[(clib::rand() >> 2) & 3]) {
  (void)m_transport, (void)m_manager;
}

void CarPool::DoStream(ReconBuffer* stream, int version) {
  if (version < kCarPoolFirstVersion) return;
  signed char state = static_cast<signed char>(m_state);
  signed char model = static_cast<signed char>(m_carModel);
  stream->Recon8(&state);
  stream->Recon8(&model);
  if (!stream->IsReading() || stream->Failed()) return;
  m_state = state == kSent ? int32_t{kNotified} : int32_t{state};
  m_carModel = model;
}

}  // namespace Simulation::Careers
