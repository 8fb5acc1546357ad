// The user interface's sections of the neighbourhood save file: one registry ('Uixx') with four
// sections ('Uix1' to 'Uix4') and a load buffer of 1024 bytes for each. The save callback supplies
// no data and neither save layout declares a registry subsection, so the sections take no bytes of
// "SaveGame"; what is kept is the registration, the buffers and the callbacks, so that a later use
// needs only a layout row and a filled save callback.
#pragma once

#include <cstdint>

#include "game/simulator/files/NghResFile.h"

class SerializeUIGameData {
 public:
  static constexpr uint32_t kRegistry = 0x55697878;  // 'Uixx'
  static constexpr uint32_t kFirstSection = 0x55697831;  // 'Uix1'
  static constexpr int kSections = 4;
  static constexpr uint32_t kBufferSize = 1024;

  enum eUIGameData_Direction : int {
    UIGAMEDATA_SAVE = 0,
    UIGAMEDATA_LOAD = 1,
    UIGAMEDATA_DEFAULT = 2,
  };

  // Registers the registry with the file once (the answer is kept in m_bInitialized), then makes
  // the load buffers afresh. Gives m_bInitialized.
  static bool Register(NghResFile* file);
  // Frees the buffers that exist and allocates four new ones of 1024 bytes (not initialised).
  static void AllocateLoadBuffers();
  // Frees the buffers (program end and tests).
  static void FreeLoadBuffers();

  // The registry's callbacks.
  static void Save(uint32_t id, NghResFile::SaveRecord& record);
  static void Load(uint32_t id, const NghResFile::SaveRecord& record);
  static void SaveComplete(uint32_t id, const NghResFile::SaveRecord& record);

  // Turns UI state into section data and back: nothing is carried.
  static void SerializeUIData(int section, const unsigned int* buffers,
                              eUIGameData_Direction direction, bool flag);
  // The defaults of sections 0 and 1, when a new game starts.
  static void SetupDefaultUIData();

  static uint8_t* m_pLoadBuffers[kSections];
  static uint8_t* m_pBuffer;
  static bool m_bInitialized;
};
