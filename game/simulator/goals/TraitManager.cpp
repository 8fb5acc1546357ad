#include "game/simulator/goals/TraitManager.h"

#include "game/simulator/files/ReconBuffer.h"

namespace Simulation {

void TraitManager::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  signed char count = static_cast<signed char>(m_traits.size());
  stream->Recon8(&count);
  if (stream->IsReading()) {
    // Every kind takes four bytes: a count the data cannot hold fails the stream.
    if (count < 0 || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    m_traits.assign(static_cast<size_t>(count), 0u);
  }
  if (count > 0) stream->Recon32(m_traits.data(), count);
}

}  // namespace Simulation
