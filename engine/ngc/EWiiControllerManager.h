// The console's controller manager as the game sees it: the four game controllers are Wii remotes,
// read through the KPAD library once a frame (the newest sample of each channel). Only the remote
// on channel 0 is kept: a remote on another channel is disconnected as soon as it delivers a
// sample. It also answers the HOME-button and pointer questions of the system screens. The pads of
// the base class are read as well but are not the game's controllers.
#pragma once

#include <cstdint>

#include "engine/ngc/ENgcControllerManager.h"
#include "engine/ngc/EWiiController.h"
#include "platform/wpad/kpad.h"

class EWiiControllerManager : public ENgcControllerManager {
 public:
  static constexpr int kSamplesPerChannel = 16;
  static constexpr uint32_t kHomeButton = 0x8000;

  // Publishes the manager in _pCtrlMan.
  EWiiControllerManager();
  ~EWiiControllerManager() override;

  void Update() override;
  // Starts the remote library and makes the four remote controllers, then the pads; true.
  bool Init() override;
  void Shutdown() override {}
  void ToggleDPD(bool enable) override;
  bool IsDPDEnabled() override { return m_dpdEnabled; }

  // Whether the newest sample of the channel (of every channel for 4 or more) reports a HOME press;
  // with consume the bit is cleared where it was found.
  bool WasHomeButtonPressed(bool consume, uint32_t channel);
  // The remote information of the controller on the channel; null when there is none.
  const EWiiController::RemoteInfo* GetWPADInfo(uint32_t channel) const;
  static void SetControllerRadiusSensitivities(int channel);

  int32_t GetLastReadCount() const { return m_lastReadCount; }
  const KPADStatus& GetNewestSample(int channel) const { return m_samples[channel][0]; }

  // The remote library's memory: 32-byte aligned blocks of ResourceHeap.
  static void* WPADalloc32(uint32_t size);
  static int32_t WPADfree32(void* block);

 private:
  KPADStatus m_samples[4][kSamplesPerChannel] = {};
  int32_t m_channelCount = 4;
  int32_t m_lastReadCount = 0;
  bool m_dpdEnabled = false;
};

// The controller table once the remote controllers exist, null before.
extern EController** _wiiCtrlPads;

extern EWiiControllerManager _wiiCtrlman;
