/*
 * Init hooks the remote library up to the game's heap and fills the shared controller table;
 * Update then feeds that table once a frame. The base class runs last in both, adding its own pads
 * after the remotes. The sample buffers outlive the update, and HOME queries are answered from
 * them.
 */
#include "engine/ngc/EWiiControllerManager.h"

#include "base/memory/QvHeap.h"
#include "engine/core/QTimer.h"
#include "platform/wpad/wpad.h"

EController** _wiiCtrlPads = nullptr;

EWiiControllerManager::EWiiControllerManager() { _pCtrlMan = this; }

EWiiControllerManager::~EWiiControllerManager() = default;

bool EWiiControllerManager::Init() {
  // The allocator has to be registered before KPADInit, which starts the library that allocates
  // through it.
  WPADRegisterAllocator(&WPADalloc32, &WPADfree32);
  KPADInit();
  _wiiCtrlPads = _ctrlPads;
  for (int channel = 0; channel < m_channelCount; ++channel) {
    _ctrlPads[channel] = new (MainHeap()) EWiiController(channel);
    _ctrlLastActivetime[channel].Reset();
    SetControllerRadiusSensitivities(channel);
  }
  return ENgcControllerManager::Init();
}

void EWiiControllerManager::Update() {
  for (int channel = 0; channel < m_channelCount; ++channel) {
    // A HOME press is seen only in the frame of its sample.
    m_samples[channel][0].trig &= ~kHomeButton;
    const int32_t count = KPADRead(channel, m_samples[channel], kSamplesPerChannel);
    m_lastReadCount = count;
    if (count > 0) {
      EWiiController* controller = static_cast<EWiiController*>(_ctrlPads[channel]);
      if (controller != nullptr) controller->Update(m_samples[channel][0]);
      // The disconnect comes after the controller has taken the sample, so that sample's input
      // still reaches the game.
      if (channel != 0) WPADDisconnect(channel);
    }
  }
  ENgcControllerManager::Update();
}

bool EWiiControllerManager::WasHomeButtonPressed(bool consume, uint32_t channel) {
  // Channel 2 searches only 2 to 2, while 4 or more searches 0 to 3.
  const uint32_t first = channel < 4 ? channel : 0;
  const uint32_t last = channel < 4 ? channel : 3;
  bool found = false;
  for (uint32_t c = first; c <= last; ++c) {
    KPADStatus& newest = m_samples[c][0];
    if ((newest.trig & kHomeButton) == 0) continue;
    found = true;
    if (consume) newest.trig &= ~kHomeButton;
  }
  return found;
}

void EWiiControllerManager::ToggleDPD(bool enable) {
  m_dpdEnabled = enable;
  for (int channel = 0; channel < m_channelCount; ++channel) {
    if (enable) {
      KPADEnableDPD(channel);
    } else {
      KPADDisableDPD(channel);
    }
  }
}

const EWiiController::RemoteInfo* EWiiControllerManager::GetWPADInfo(uint32_t channel) const {
  // The downcast relies on Init having filled the table with EWiiController objects; replacing an
  // entry with another type would break it.
  const EWiiController* controller = static_cast<const EWiiController*>(GetController(channel));
  return controller != nullptr ? &controller->GetWPADInfo() : nullptr;
}

void EWiiControllerManager::SetControllerRadiusSensitivities(int channel) {
  KPADSetPosParam(channel, 0.2f, 0.1f);
  KPADSetAccParam(channel, 0.1f, 1.0f);
}

void* EWiiControllerManager::WPADalloc32(uint32_t size) {
  return ResourceHeap()->MallocAlignedWrapper(size, 32, 0, 0);
}

int32_t EWiiControllerManager::WPADfree32(void* block) {
  ResourceHeap()->Free(block);
  return 1;
}
