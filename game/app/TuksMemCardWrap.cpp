#include "game/app/TuksMemCardWrap.h"

#include "engine/core/EApp.h"
#include "engine/core/EEngine.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"

void TuksMemCardWrap::Init() {
  if (_pMemoryCard == nullptr) return;
  _pMemoryCard->SetGameCode(kGameCode);
  _pMemoryCard->SetupSaveTypes(1, kConfigSaveSize);
  _pMemoryCard->SetupSaveTypes(2, MemoryCardCache::GetTotalSaveGameSize());
  // PENDING(TuksMemCardWrap): GetSpaceRequiredForSave is computed here and not kept.
}

int TuksMemCardWrap::LoadHouse(int house) {
  int status = 0;
  NghResFile* file = GetNghResFile();
  if (_pApp != nullptr && _pApp->GetGameState() == 0 && file != nullptr) {
    if (!_gd.IsAuthorMode()) file->FlushAllHouseContents();
    status = file->LoadHouseContents(house, nullptr, false);
  }
  if (_pEngine != nullptr) _pEngine->SetResetAllowed(true);
  return status;
}

int TuksMemCardWrap::SaveGame(const MemoryDevicePort_t& port, bool pristine) {
  const bool memoryOnly = port.device == kMemoryOnlyDevice;
  NghResFile* file = GetNghResFile();
  if (file == nullptr) return 0;
  // PENDING(Neighborhood): Neighborhood::Save of the save file first (its result is ignored).
  // PENDING(HoodManager): in author mode or for a pristine save, ResetToPristine, 0 when it fails.
  (void)pristine;
  const int cacheStatus = file->SaveToMemoryCardCache();
  if (cacheStatus != 1) return cacheStatus;
  OptionsRecon* options = _globals.GetOptions();
  const int optionsStatus = options != nullptr && options->WriteOut() ? 1 : 0;
  // PENDING(TuksMemCardWrap): CheckForFileDescriptorLeaks for "SaveGame" is asked here.
  if (memoryOnly) return optionsStatus;
  return MemoryCardCache::SaveMemoryCardCacheToCard(port);
}
