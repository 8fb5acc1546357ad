// The game's one door to the save device: every question about the device and every load and save
// of the saved game goes through these static operations, which turn them into calls on the
// engine's save device, the neighbourhood save file and its memory-card cache and the options
// record. Statuses are passed through unchanged; 1 means success.
#pragma once

#include <cstdint>

#include "engine/ngc/EMemoryCard.h"

class OptionsRecon;

class TuksMemCardWrap {
 public:
  // The memory-only port: a save to it fills the memory-card cache and writes no device.
  static constexpr MemoryDevice_t kMemoryOnlyDevice = 444;
  static constexpr MemorySaveNum_t kMemoryOnlySaveNum = 333;
  static constexpr const char* kGameCode = "BEQKMR-61728";
  static constexpr uint32_t kConfigSaveSize = 40960;
  // A save takes this many files of the device.
  static constexpr uint32_t kFilesForSave = 4;
  // The missing-space bits of HasSpaceForSave.
  static constexpr unsigned int kMissingFiles = 1;
  static constexpr unsigned int kMissingSpace = 2;
  // The device's answers of its formatted query for a corrupted and a damaged device.
  static constexpr int kStatusCorrupted = -4;
  static constexpr int kStatusDamaged = -8;
  // LoadGame's answer when the save's options block does not read back.
  static constexpr int kStatusBadOptions = -4;

  // Gives the device the game's save code and its save types.
  static void Init();

  // ---- Device questions ----
  // The flag: a card is present (1).
  static int IsCardInSlot(MemoryDevice_t device, bool& present);
  // The flag: the device is the wrong kind (1).
  static int IsWrongDevice(MemoryDevice_t device, bool& wrong);
  // The device's formatted query and its status.
  static int IsCardFormatted(MemoryDevice_t device, bool& formatted);
  // The flag: the formatted query answered -4 (corrupted) or -8 (damaged); 1.
  static int IsCardCorrupted(const MemoryDevicePort_t& port, bool& corrupted);
  static int IsCardDamaged(const MemoryDevicePort_t& port, bool& damaged);
  // The flag: "SaveGame" exists on the port; the device's status.
  static int HasSavedGame(const MemoryDevicePort_t& port, bool& exists);
  // The flag: the save file finds "SaveGame" on the port valid; its status.
  static int HasValidSavedGame(const MemoryDevicePort_t& port, bool& valid);
  // The flag: "SaveGame" is not valid and is not merely reserved space (a file that cannot be
  // opened is not reserved); the status of the last question asked.
  static int HasInvalidGame(const MemoryDevicePort_t& port, bool& invalid);
  // The flag: the device has the files and the space for a save. Both are always asked; missing,
  // when given, gets kMissingFiles and kMissingSpace for what is short. The space query's status.
  static int HasSpaceForSave(MemoryDevice_t device, bool& ok, unsigned int* missing);
  // The bytes a save takes on the device, in whole blocks: three copies of the save file with its
  // config block, the options file and the banner.
  static uint32_t GetSpaceRequiredForSave();

  // ---- Options, format, delete ----
  // Reads the options block into the record (without one: into the game-wide record).
  static int LoadConfigFile(const MemoryDevicePort_t& port, OptionsRecon* options);
  // Writes the game-wide options record into the cache: 1, else 0.
  static int SaveConfigFile(const MemoryDevicePort_t& port);
  static int FormatCard(MemoryDevice_t device);
  // Deletes "SaveGame" on the port with its reserved space.
  static int DeleteFile(const MemoryDevicePort_t& port);

  // ---- Games and houses ----
  // The saved game from the device into the save file: the device's status when the cache does
  // not load (nothing changes), kStatusBadOptions when its options block does not read back (the
  // game-wide record stays), else the save file's status; the game-wide options record is
  // replaced only when that is 1.
  static int LoadGame(const MemoryDevicePort_t& port);
  // The neighbourhood into the save file, the save file into the memory-card cache, the options
  // record into the cache; to the device unless the port is the memory-only port. In author mode
  // or with pristine set the town is reset first: 0 when that fails. The cache's status when it
  // failed; the status of the options write for the memory-only port.
  static int SaveGame(const MemoryDevicePort_t& port, bool pristine);
  // The contents of the house (lot number) loaded into the save file, after every other house's
  // contents are dropped (not in author mode); only while the application's game state is 0, else
  // nothing is loaded and the status is 0. Console resets are allowed again in every case.
  static int LoadHouse(int house);
};

// Reads the options block of the port into the record: whether that gave 1.
bool IsConfigFileValid(const MemoryDevicePort_t& port, OptionsRecon& options);
// The device's count of open handles on the file.
int CheckForFileDescriptorLeaks(const char* name, const MemoryDevicePort_t& port);
// Nothing to do on this device; true.
bool InvalidatePS2SavedGame(const MemoryDevicePort_t& port);

// The name key of a house of the save file ("house 01" to "house 27"), by its number from 1. The
// number is clamped to the save file's houses and to the 27 keys.
const char* GetHouseNameText(int house);
