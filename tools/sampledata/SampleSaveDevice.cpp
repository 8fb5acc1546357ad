#include "tools/sampledata/SampleSaveDevice.h"

#include <filesystem>
#include <system_error>

#include "base/memory/HeapLayout.h"
#include "engine/ngc/EMemoryCard.h"
#include "engine/ngc/EWiiMemoryCard.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/SharedOptionsManager.h"
#include "game/simulator/persons/Globs.h"
#include "platform/dvd/DVDHost.h"
#include "platform/nand/NANDHost.h"
#include "platform/os/OSHost.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

constexpr uint32_t kSaveDeviceNumber = 2;  // the internal memory
constexpr int kSaveDeviceSlots = 3;

void SaveDeviceText(std::vector<uint8_t>& banner, uint32_t at, const char* text) {
  for (uint32_t i = 0; text[i] != 0 && i < EWiiMemoryCard::kBannerCommentUnits - 1; ++i)
    banner[at + 2 * i + 1] = uint8_t(text[i]);
}

struct SaveDeviceJob {
  std::string disc;
  std::string nand;
  std::string error;
  bool done = false;
  int familyHouse = SampleHousehold::kHouseNumber;
};

bool SaveDeviceFail(SaveDeviceJob& job, const std::string& text) {
  job.error = text;
  return false;
}

// What the game's first run does in the main menu: the three save files reserved (zeros of a
// save's size with its config block), the shared options file and the banner.
bool SaveDeviceReserve(SaveDeviceJob& job) {
  const uint32_t size = MemoryCardCache::GetTotalSaveGameSize() + MemoryCardCache::kConfigSize;
  for (int slot = 0; slot < kSaveDeviceSlots; ++slot) {
    if (_wiiMemCard.CreateFileS(NghResFile::s_saveFileName,
                                MemoryDevicePort_t{kSaveDeviceNumber, MemorySaveNum_t(slot)},
                                size) != EMC_OPSTATUS_SUCCESS)
      return SaveDeviceFail(job, "cannot reserve save slot " + std::to_string(slot + 1));
  }
  SharedOptionsManager* shared = SharedOptionsManager::GetInstance();
  shared->UpdateDictionary();
  if (shared->SaveToMemoryCard(kSaveDeviceNumber) != EMC_OPSTATUS_SUCCESS)
    return SaveDeviceFail(job, "cannot write the shared options file");
  if (_wiiMemCard.CreateBannerFileS() != EMC_OPSTATUS_SUCCESS)
    return SaveDeviceFail(job, "cannot write the save banner (is banner_ENG.bin on the disc?)");
  return true;
}

// The household saved as the pause menu's save does: family 1 selected, the town the game's
// neighbourhood, its save file the game's save file.
bool SaveDeviceHousehold(SaveDeviceJob& job) {
  return SampleHousehold::SaveHousehold(
      [&job](NghResFile& file, Neighborhood& town) {
        NghResFile* savedFile = GetNghResFile();
        Neighborhood* savedTown = Globs::pNeighborhood;
        const int32_t savedFamily = _gd.GetSelectedFamily();
        SetNghResFile(&file);
        Globs::pNeighborhood = &town;
        _gd.SetSelectedFamily(SampleHousehold::kFamilyNumber);
        const int status = TuksMemCardWrap::SaveGame(
            MemoryDevicePort_t{kSaveDeviceNumber, MemorySaveNum_t(kSampleSaveSlot)}, false);
        _gd.SetSelectedFamily(savedFamily);
        Globs::pNeighborhood = savedTown;
        SetNghResFile(savedFile);
        if (status != 1) return SaveDeviceFail(job, "the save answered " + std::to_string(status));
        return true;
      },
      &job.error, job.familyHouse);
}

int SaveDeviceRun(void* arg) {
  SaveDeviceJob& job = *static_cast<SaveDeviceJob*>(arg);
  InitHeapLayout();
  DVDHostSetRoot(job.disc.c_str());
  NANDHostSetRoot(job.nand.c_str());
  NANDHostReset();
  EMemoryCard* savedCard = _pMemoryCard;
  _pMemoryCard = &_wiiMemCard;
  // The options record of a first run: the defaults.
  _globals.ReplaceOptions(new OptionsRecon());
  // Any language but French, German, Italian, Spanish and Dutch reads the English banner.
  _wiiMemCard.SetLanguage(1);
  job.done = _wiiMemCard.InitMemoryCard() && (TuksMemCardWrap::Init(), true) &&
             SaveDeviceReserve(job) && SaveDeviceHousehold(job);
  EWiiMemoryCard::ForgetExpectedBanner();
  _globals.ReplaceOptions(nullptr);
  _pMemoryCard = savedCard;
  return 0;
}

}  // namespace

std::vector<uint8_t> SampleSaveBanner() {
  std::vector<uint8_t> banner(EWiiMemoryCard::kBannerBufferSize, 0);
  // The comments are the UI texts "ngc_ipl_banner_1" and "ngc_ipl_banner_2", which the game sets
  // on the banner it expects.
  SaveDeviceText(banner, EWiiMemoryCard::kBannerTitleOffset, "The Tuks");
  SaveDeviceText(banner, EWiiMemoryCard::kBannerSubtitleOffset, "A town that lives");
  // The picture and the icons: opaque colours in stripes.
  for (size_t i = 0xA0; i + 1 < banner.size(); i += 2) {
    const uint16_t colour = uint16_t(0x8000 | (((i / 2) % 96) < 48 ? 0x2A6B : 0x7BDE));
    banner[i] = uint8_t(colour >> 8);
    banner[i + 1] = uint8_t(colour & 0xFF);
  }
  return banner;
}

bool WriteSampleSaveDevice(const std::string& disc, const std::string& nand, std::string* error,
                           int familyHouse) {
  std::error_code ec;
  std::filesystem::remove_all(nand, ec);
  std::filesystem::create_directories(nand, ec);
  SaveDeviceJob job{disc, nand, {}, false, familyHouse};
  OSHostConfig config;
  config.timeMode = OSTimeMode::Virtual;
  const int status = OSHostRun(config, &SaveDeviceRun, &job);
  if (status != 0 && job.error.empty())
    job.error = "the save run ended with " + std::to_string(status);
  if ((!job.done || status != 0) && error != nullptr) *error = "save slot: " + job.error;
  return job.done && status == 0;
}
