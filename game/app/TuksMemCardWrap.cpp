/*
 * Turns the game's questions about saving, and its loads and saves, into calls on the global
 * device, the global save file, the memory-card cache and the options record; it keeps no state of
 * its own. A save runs from the town into the save file, then into the cache and last to the
 * device, with the options added before that last step. A load runs the other way and swaps the
 * game-wide options only at the end. A failing step stops the chain and its status goes to the
 * caller, except where a comment says otherwise. Global pointers are tested for null before use.
 */
#include "game/app/TuksMemCardWrap.h"

#include <algorithm>

#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/HoodManager.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/SharedOptionsManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"

namespace {

// Indexed by house number minus one, so the order of the entries matters: entry 0 is the key of
// house 1.
const char* const kTuksMemCardHouseKeys[] = {
    "house 01", "house 02", "house 03", "house 04", "house 05", "house 06", "house 07",
    "house 08", "house 09", "house 10", "house 11", "house 12", "house 13", "house 14",
    "house 15", "house 16", "house 17", "house 18", "house 19", "house 20", "house 21",
    "house 22", "house 23", "house 24", "house 25", "house 26", "house 27"};
constexpr int kTuksMemCardHouseKeyCount =
    int(sizeof kTuksMemCardHouseKeys / sizeof kTuksMemCardHouseKeys[0]);

// The cast gives null both without a device and for a device of another class, so callers need
// just one test before they use the console-only calls.
EWiiMemoryCard* TuksMemCardConsoleDevice() { return dynamic_cast<EWiiMemoryCard*>(_pMemoryCard); }

// The device's formatted query for the port's device: its status.
int TuksMemCardFormattedStatus(const MemoryDevicePort_t& port) {
  // 0 equals neither kStatusCorrupted nor kStatusDamaged, so without a device both of those
  // questions answer false.
  if (_pMemoryCard == nullptr) return 0;
  // Needed only as an out argument; the callers judge by the status alone.
  bool formatted = false;
  return _pMemoryCard->IsCardFormated(port.device, formatted);
}

}  // namespace

void TuksMemCardWrap::Init() {
  if (_pMemoryCard == nullptr) return;
  _pMemoryCard->SetGameCode(kGameCode);
  _pMemoryCard->SetupSaveTypes(1, kConfigSaveSize);
  _pMemoryCard->SetupSaveTypes(2, MemoryCardCache::GetTotalSaveGameSize());
  (void)GetSpaceRequiredForSave();
}

int TuksMemCardWrap::IsCardInSlot(MemoryDevice_t device, bool& present) {
  // The flag is written in either case: the null test comes first and gives false without a
  // device.
  present = _pMemoryCard != nullptr && _pMemoryCard->IsCardAvailable(device);
  return 1;
}

int TuksMemCardWrap::IsWrongDevice(MemoryDevice_t device, bool& wrong) {
  wrong = _pMemoryCard != nullptr && _pMemoryCard->IsWrongDevice(device);
  return 1;
}

int TuksMemCardWrap::IsCardFormatted(MemoryDevice_t device, bool& formatted) {
  // Without a device the flag keeps the caller's value, so a caller must look at the status before
  // trusting it.
  if (_pMemoryCard == nullptr) return 0;
  return _pMemoryCard->IsCardFormated(device, formatted);
}

int TuksMemCardWrap::IsCardCorrupted(const MemoryDevicePort_t& port, bool& corrupted) {
  corrupted = false;
  corrupted = TuksMemCardFormattedStatus(port) == kStatusCorrupted;
  return 1;
}

int TuksMemCardWrap::IsCardDamaged(const MemoryDevicePort_t& port, bool& damaged) {
  damaged = TuksMemCardFormattedStatus(port) == kStatusDamaged;
  return 1;
}

int TuksMemCardWrap::HasSavedGame(const MemoryDevicePort_t& port, bool& exists) {
  // As in IsCardFormatted, status 0 here leaves exists unwritten.
  if (_pMemoryCard == nullptr) return 0;
  return _pMemoryCard->DoesFileExist(NghResFile::s_saveFileName, port, exists);
}

int TuksMemCardWrap::HasValidSavedGame(const MemoryDevicePort_t& port, bool& valid) {
  valid = true;
  NghResFile* file = GetNghResFile();
  if (file == nullptr) {
    valid = false;
    return 0;
  }
  return file->IsSaveGameValid(NghResFile::s_saveFileName, port, &valid);
}

// Asks for validity first, and a valid game returns at once. Otherwise the reservation question
// decides, and its status replaces the first one. Without a console device that question is
// skipped: reserved stays false, the game counts as invalid and the status is the validity
// check's.
int TuksMemCardWrap::HasInvalidGame(const MemoryDevicePort_t& port, bool& invalid) {
  bool valid = false;
  int status = HasValidSavedGame(port, valid);
  if (valid) {
    invalid = false;
    return status;
  }
  bool reserved = false;
  if (EWiiMemoryCard* device = TuksMemCardConsoleDevice())
    status = device->CheckIfSpaceIsReservedS(NghResFile::s_saveFileName, port,
                                             MemoryCardCache::GetTotalSaveGameSize(), reserved);
  invalid = !reserved;
  return status;
}

// Neither answer cuts the other short, so a device short of both leaves 1 | 2 = 3 in missing.
// Without a console device the file question cannot be asked, enoughFiles stays false and ok is
// false whatever the space query says.
int TuksMemCardWrap::HasSpaceForSave(MemoryDevice_t device, bool& ok, unsigned int* missing) {
  if (missing != nullptr) *missing = 0;
  bool enoughFiles = false;
  if (EWiiMemoryCard* console = TuksMemCardConsoleDevice())
    console->IsEnoughFiles(device, kFilesForSave, enoughFiles);
  if (!enoughFiles && missing != nullptr) *missing |= kMissingFiles;
  bool enoughSpace = false;
  int status = 0;
  if (_pMemoryCard != nullptr)
    status = _pMemoryCard->IsSpaceAvailable(device, GetSpaceRequiredForSave(), enoughSpace);
  if (!enoughSpace && missing != nullptr) *missing |= kMissingSpace;
  ok = enoughFiles && enoughSpace;
  return status;
}

uint32_t TuksMemCardWrap::GetSpaceRequiredForSave() {
  // The banner file belongs to the console's device; another device keeps none.
  const EWiiMemoryCard* console = TuksMemCardConsoleDevice();
  const uint32_t banner = console != nullptr ? console->GetBannerBinSize() : 0;
  // Each part is rounded up separately because each fills whole blocks. The config block is added
  // before the rounding, so it shares the save file's last block where it fits, and the sum is
  // then tripled.
  return 3 * EWiiMemoryCard::RoundUpNandBlockSize(MemoryCardCache::GetTotalSaveGameSize() +
                                                  kConfigSaveSize) +
         EWiiMemoryCard::RoundUpNandBlockSize(SharedOptionsManager::kFileSize) +
         EWiiMemoryCard::RoundUpNandBlockSize(banner);
}

int TuksMemCardWrap::LoadConfigFile(const MemoryDevicePort_t& port, OptionsRecon* options) {
  if (options != nullptr) return options->ReadIn(port, false);
  OptionsRecon* global = _globals.GetOptions();
  return global != nullptr ? global->ReadIn(port, true) : 0;
}

int TuksMemCardWrap::SaveConfigFile(const MemoryDevicePort_t& port) {
  OptionsRecon* options = _globals.GetOptions();
  // A missing record and a failed write both become 0.
  const int status = options != nullptr && options->WriteOut() ? 1 : 0;
  if (status != 1) InvalidatePS2SavedGame(port);
  return status;
}

int TuksMemCardWrap::FormatCard(MemoryDevice_t device) {
  return _pMemoryCard != nullptr ? _pMemoryCard->FormatCardS(device) : 0;
}

int TuksMemCardWrap::DeleteFile(const MemoryDevicePort_t& port) {
  if (_pMemoryCard == nullptr) return 0;
  return _pMemoryCard->DeleteDataS(NghResFile::s_saveFileName, port,
                                   MemoryCardCache::GetTotalSaveGameSize());
}

int TuksMemCardWrap::LoadGame(const MemoryDevicePort_t& port) {
  _globals.SetGameJustLoaded(true);
  const int cacheStatus = MemoryCardCache::LoadMemoryCardToCache(port);
  if (cacheStatus != 1) return cacheStatus;
  // Read into a fresh record so that the game-wide one survives a failure. This function owns it
  // until ReplaceOptions receives it; the other two ways out delete it.
  auto* options = new OptionsRecon();
  if (!IsConfigFileValid(port, *options)) {
    delete options;
    return kStatusBadOptions;
  }
  // Reached only once the options have read back, so a bad options block leaves the save file
  // unfilled from the cache.
  NghResFile* file = GetNghResFile();
  const int status = file != nullptr ? file->LoadFromMemoryCardCache() : 0;
  if (status == 1) {
    _globals.ReplaceOptions(options);
  } else {
    delete options;
  }
  CheckForFileDescriptorLeaks(NghResFile::s_saveFileName, port);
  return status;
}

int TuksMemCardWrap::SaveGame(const MemoryDevicePort_t& port, bool pristine) {
  const bool memoryOnly = port.device == kMemoryOnlyDevice;
  NghResFile* file = GetNghResFile();
  if (file == nullptr) return 0;
  // The whole town goes into the save file first: its record, its persons, every household and
  // the catalogue. Its result is not the save's: what the file holds is packed either way.
  if (Neighborhood* town = GetNeighborhood()) town->Save(file, Globs::iSaveFileVersion);
  // Must come before the packing below: a failed reset returns here, with neither the cache nor
  // the device written by this call.
  if ((_gd.IsAuthorMode() || pristine) && !HoodManager::ResetToPristine()) return 0;
  const int cacheStatus = file->SaveToMemoryCardCache();
  if (cacheStatus != 1) return cacheStatus;
  // This status is the result only for the memory-only port. For other ports the write to the card
  // goes ahead and its status is returned.
  const int optionsStatus = SaveConfigFile(port);
  CheckForFileDescriptorLeaks(NghResFile::s_saveFileName, port);
  if (memoryOnly) return optionsStatus;
  return MemoryCardCache::SaveMemoryCardCacheToCard(port);
}

int TuksMemCardWrap::LoadHouse(int house) {
  int status = 0;
  NghResFile* file = GetNghResFile();
  if (_pApp != nullptr && _pApp->GetGameState() == 0 && file != nullptr) {
    // Dropped before the load, since flushing afterwards would throw away the house just loaded.
    if (!_gd.IsAuthorMode()) file->FlushAllHouseContents();
    status = file->LoadHouseContents(house, nullptr, false);
  }
  if (_pEngine != nullptr) _pEngine->SetResetAllowed(true);
  return status;
}

// The check fills the record as it reads, which LoadGame relies on: the record tested here is the
// one it then makes game-wide.
bool IsConfigFileValid(const MemoryDevicePort_t& port, OptionsRecon& options) {
  return options.ReadIn(port, true) == 1;
}

int CheckForFileDescriptorLeaks(const char* name, const MemoryDevicePort_t& port) {
  return _pMemoryCard != nullptr ? _pMemoryCard->GetFileRefCount(name, port) : 0;
}

bool InvalidatePS2SavedGame(const MemoryDevicePort_t&) { return true; }

const char* GetHouseNameText(int house) {
  // The save file's houses, and never past the keys: a file with more houses than keys names its
  // extra houses by the last key.
  const int houses = std::min(int(NghResFile::GetNumHouses()), kTuksMemCardHouseKeyCount);
  // The inner max keeps the upper bound at 0 or more, as std::clamp needs low <= high. With 12
  // houses, number 13 gives 12, clamped to 11, so "house 12".
  const int index = std::clamp(house - 1, 0, std::max(houses - 1, 0));
  return kTuksMemCardHouseKeys[index];
}
