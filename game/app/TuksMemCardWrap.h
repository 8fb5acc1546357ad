// The game's one door to the save device: every question about the device and every load and save
// of the saved game goes through these static operations, which turn them into calls on the
// engine's save device, the neighbourhood save file and its memory-card cache and the options
// record. Statuses are passed through unchanged; 1 means success.
// PENDING(TuksMemCardWrap): the device questions (card present, formatted, saved game valid,
// space for a save), LoadGame, the config-file operations, FormatCard and DeleteFile.
#pragma once

#include <cstdint>

#include "engine/ngc/EMemoryCard.h"

class TuksMemCardWrap {
 public:
  // The memory-only port: a save to it fills the memory-card cache and writes no device.
  static constexpr MemoryDevice_t kMemoryOnlyDevice = 444;
  static constexpr MemorySaveNum_t kMemoryOnlySaveNum = 333;
  static constexpr const char* kGameCode = "BEQKMR-61728";
  static constexpr uint32_t kConfigSaveSize = 40960;

  // Gives the device the game's save code and its save types.
  static void Init();
  // The contents of the house (lot number) loaded into the save file, after every other house's
  // contents are dropped (not in author mode); only while the application's game state is 0, else
  // nothing is loaded and the status is 0. Console resets are allowed again in every case.
  static int LoadHouse(int house);
  // The neighbourhood into the save file, the save file into the memory-card cache, the options
  // record into the cache; to the device unless the port is the memory-only port. The status of
  // the options write for the memory-only port; the cache's status when it failed.
  static int SaveGame(const MemoryDevicePort_t& port, bool pristine);
};
