// The save device on the console's internal flash memory (NAND library). Files live in the
// program's home directory; a slot suffix ("-0" to "-2") lets three save slots coexist; space is
// reserved by writing files full of zeros; the save banner "banner.bin" is made from the disc's
// banner of the chosen language and checked against it. The device counts the internal-memory
// operations in progress, so that a reset or power-off waits until none runs.
#pragma once

#include <cstdint>

#include "engine/ngc/EMemoryCard.h"

class EWiiMemoryCard : public EMemoryCard {
 public:
  // The only device this implementation accepts.
  static constexpr MemoryDevice_t kNandDevice = 2;
  static constexpr uint32_t kNandBlockSize = 16384;
  // Longest file name built, with its terminator.
  static constexpr uint32_t kPathSize = 260;
  // The largest save banner: header, banner image and eight icons.
  static constexpr uint32_t kBannerBufferSize = 61600;
  static constexpr uint32_t kBannerCommentUnits = 32;
  static constexpr uint32_t kBannerTitleOffset = 0x20;
  static constexpr uint32_t kBannerSubtitleOffset = 0x60;

  // Holds off reset and power-off while it lives.
  class OperationLock {
   public:
    explicit OperationLock(EWiiMemoryCard& card) : m_card(card) { m_card.BeginNandOperation(); }
    ~OperationLock() { m_card.EndNandOperation(); }
    OperationLock(const OperationLock&) = delete;
    OperationLock& operator=(const OperationLock&) = delete;

   private:
    EWiiMemoryCard& m_card;
  };

  // Publishes the device in _pMemoryCard.
  EWiiMemoryCard();
  ~EWiiMemoryCard() override;

  bool InitMemoryCard() override;
  bool UnInitMemoryCard() override { return true; }
  bool OpenForIO(const char* name, const MemoryDevicePort_t& port) override;
  bool CloseForIO(const char* name, const MemoryDevicePort_t& port) override;
  EMC_OpStatus LoadDataChunkS(const char* name, const MemoryDevicePort_t& port, uint32_t offset,
                              uint32_t size, void* buffer) override;
  EMC_OpStatus LoadDataS(const char* name, const MemoryDevicePort_t& port, uint32_t size,
                         void* buffer) override;
  EMC_OpStatus SaveDataS(const char* name, const MemoryDevicePort_t& port, uint32_t size,
                         const void* data) override;
  EMC_OpStatus SaveDataChunkS(const char* name, const MemoryDevicePort_t& port, uint32_t offset,
                              uint32_t size, const void* data) override;
  // Overwrites the file with zeros, keeping its space (creates it when missing).
  EMC_OpStatus DeleteDataS(const char* name, const MemoryDevicePort_t& port,
                           uint32_t size) override;
  // Creates the file and fills the size, rounded up to 32 bytes, with zeros; 0 before anything is
  // created when the space does not suffice. A file that exists already is left as it is, every
  // byte (1): reserving never overwrites a save.
  EMC_OpStatus CreateFileS(const char* name, const MemoryDevicePort_t& port,
                           uint32_t size) override;
  // Moves the file (an absolute path, usually under "/tmp") into the home directory.
  EMC_OpStatus MoveFileToHomeS(const char* name, const MemoryDevicePort_t& port) override;
  EMC_OpStatus FormatCardS(MemoryDevice_t) override { return EMC_OPSTATUS_SUCCESS; }
  EMC_OpStatus UnFormatCardS(MemoryDevice_t) override { return EMC_OPSTATUS_SUCCESS; }
  // Whether the blocks for size bytes (and two file entries) are free.
  EMC_OpStatus IsSpaceAvailable(MemoryDevice_t device, uint32_t size, bool& ok) override;
  EMC_OpStatus IsSpaceAvailable(MemoryDevice_t device, EMC_SaveType type, bool& ok) override;
  bool IsCardAvailable(MemoryDevice_t device) override { return device == kNandDevice; }
  EMC_OpStatus IsCardFormated(MemoryDevice_t device, bool& formatted) override;
  void SetupSaveTypes(EMC_SaveType, uint32_t) override {}
  void SetGameCode(const char*) override {}
  EMC_OpStatus DoesFileExist(const char* name, const MemoryDevicePort_t& port,
                             bool& exists) override;
  // Device 2 and slot 0 to 2, 128 or 333.
  bool ValidatePort(const MemoryDevicePort_t& port) override;
  bool ValidateDevice(MemoryDevice_t device) override { return device == kNandDevice; }
  EMC_OpStatus GetSectorSize(uint32_t unused, uint32_t& size) override;

  static uint32_t GetINodeNeeded(uint32_t files) { return files + 1; }
  uint32_t GetBannerBinSize() const { return 65536; }
  static uint32_t RoundUpNandBlockSize(uint32_t n);
  // Whether the file entries (and five blocks) are free.
  EMC_OpStatus IsEnoughFiles(MemoryDevice_t device, uint32_t files, bool& ok);
  // reserved: the file's first size bytes were read and are all zero.
  EMC_OpStatus CheckIfSpaceIsReservedS(const char* name, const MemoryDevicePort_t& port,
                                       uint32_t size, bool& reserved);
  // Writes the banner completely under "/tmp", then moves it into the home directory. 0 without a
  // banner.
  EMC_OpStatus CreateBannerFileS();
  // The status of opening "banner.bin" for reading and writing or, when it is there but may not be
  // written, for reading.
  EMC_OpStatus HasABannerFileS();
  // 1 when "banner.bin" equals the expected banner byte for byte, else 0 or the failure's status.
  EMC_OpStatus CheckForValidBannerFileS();
  // Reads the disc's banner of the language; a file larger than the banner buffer is refused.
  void LoadExpectedNandBanner();
  // A game language code: 2 French, 3 German, 4 Italian, 5 Spanish, 6 Dutch, others English.
  void SetLanguage(int language) { m_language = language; }
  int GetLanguage() const { return m_language; }
  // The banner's title and subtitle (32 units each); kept until the banner is loaded.
  void SetComments(const uint16_t* title, const uint16_t* subtitle);

  void BeginNandOperation() { ++m_operationsInProgress; }
  void EndNandOperation() { --m_operationsInProgress; }
  bool IsNandOperationInProgress() const { return m_operationsInProgress != 0; }

  // The file name with the slot suffix ("-%d" for slots below 3).
  static void AppendSuffixForMultipleSaveGame(char* out, uint32_t capacity,
                                              const MemoryDevicePort_t& port, const char* name);
  // The disc file of the banner for a language.
  static const char* BannerFileNameFor(int language);

  // The expected banner, shared by the program (empty until loaded).
  static const uint8_t* GetExpectedBanner();
  static uint32_t GetExpectedBannerSize();
  // Forgets the loaded banner and the kept comments.
  static void ForgetExpectedBanner();

 private:
  // Creates the file when missing and fills size bytes (rounded up to 32) with zeros; an existing
  // file is filled only when overwrite is set.
  EMC_OpStatus ReserveFile(const char* name, const MemoryDevicePort_t& port, uint32_t size,
                           bool overwrite);

  // Read by the event thread without a lock: one core, one thread at a time.
  int32_t m_operationsInProgress = 0;
  int32_t m_language = 1;
};

// The operation status of a NAND result.
EMC_OpStatus NandResultToOpStatus(int32_t result);
// The results after which a NAND call is repeated.
bool NandIsBusy(int32_t result);

extern const char BANNER_BIN_ENG_FILENAME[];
extern const char BANNER_BIN_FRE_FILENAME[];
extern const char BANNER_BIN_GER_FILENAME[];
extern const char BANNER_BIN_ITA_FILENAME[];
extern const char BANNER_BIN_SPA_FILENAME[];
extern const char BANNER_BIN_DUT_FILENAME[];
extern const char BANNER_BIN_FILENAME[];
extern const char BANNER_BIN_TMP_FILENAME[];

extern EWiiMemoryCard _wiiMemCard;
