// The engine's save-device interface, reached through _pMemoryCard. Files are named by a base name
// and a port (device and slot); every operation answers an operation status. The console's device
// is EWiiMemoryCard, over the internal flash memory.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/EChecksum.h"

typedef int32_t MemoryDevice_t;
typedef int32_t MemorySaveNum_t;
typedef int32_t EMC_SaveType;

// A save device and a slot on it.
struct MemoryDevicePort_t {
  MemoryDevice_t device;
  MemorySaveNum_t slot;
};

// Results of the save device's operations.
enum EMC_OpStatus : int32_t {
  EMC_OPSTATUS_FAILED = 0,
  EMC_OPSTATUS_SUCCESS = 1,
  EMC_OPSTATUS_BUSY = 2,  // try again
  EMC_OPSTATUS_FATAL = -1,
  EMC_OPSTATUS_FULL = -3,
  EMC_OPSTATUS_NOT_FOUND = -7,
  EMC_OPSTATUS_CORRUPT = -8,
};

class EMemoryCard {
 public:
  EMemoryCard() = default;
  virtual ~EMemoryCard() = default;
  EMemoryCard(const EMemoryCard&) = delete;
  EMemoryCard& operator=(const EMemoryCard&) = delete;

  virtual bool InitMemoryCard() = 0;
  virtual bool UnInitMemoryCard() = 0;
  virtual bool OpenForIO(const char* name, const MemoryDevicePort_t& port) { return true; }
  virtual bool CloseForIO(const char* name, const MemoryDevicePort_t& port) { return true; }
  virtual int32_t GetFileRefCount(const char* name, const MemoryDevicePort_t& port) { return 0; }
  // Reads size bytes at offset of an existing file.
  virtual EMC_OpStatus LoadDataChunkS(const char* name, const MemoryDevicePort_t& port,
                                      uint32_t offset, uint32_t size, void* buffer) {
    return EMC_OPSTATUS_SUCCESS;
  }
  virtual EMC_OpStatus LoadDataS(const char* name, const MemoryDevicePort_t& port, uint32_t size,
                                 void* buffer) = 0;
  virtual EMC_OpStatus SaveDataS(const char* name, const MemoryDevicePort_t& port, uint32_t size,
                                 const void* data) = 0;
  // Writes size bytes at offset of an existing file.
  virtual EMC_OpStatus SaveDataChunkS(const char* name, const MemoryDevicePort_t& port,
                                      uint32_t offset, uint32_t size, const void* data) {
    return EMC_OPSTATUS_SUCCESS;
  }
  virtual EMC_OpStatus DeleteDataS(const char* name, const MemoryDevicePort_t& port,
                                   uint32_t size) = 0;
  virtual EMC_OpStatus CreateFileS(const char* name, const MemoryDevicePort_t& port,
                                   uint32_t size) {
    return EMC_OPSTATUS_SUCCESS;
  }
  virtual EMC_OpStatus FormatCardS(MemoryDevice_t device) = 0;
  virtual EMC_OpStatus UnFormatCardS(MemoryDevice_t device) = 0;
  virtual EMC_OpStatus IsSpaceAvailable(MemoryDevice_t device, uint32_t size, bool& ok) = 0;
  virtual EMC_OpStatus IsSpaceAvailable(MemoryDevice_t device, EMC_SaveType type, bool& ok) = 0;
  virtual EMC_OpStatus PollCards(bool wait) { return EMC_OPSTATUS_SUCCESS; }
  virtual EMC_OpStatus IsPolledCardAvailable(const MemoryDevicePort_t& port) {
    return EMC_OPSTATUS_SUCCESS;
  }
  virtual bool IsCardAvailable(MemoryDevice_t device) = 0;
  virtual bool IsWrongDevice(MemoryDevice_t device) { return false; }
  virtual EMC_OpStatus IsCardFormated(MemoryDevice_t device, bool& formatted) = 0;
  virtual void SetupSaveTypes(EMC_SaveType type, uint32_t size) = 0;
  virtual void SetGameCode(const char* code) = 0;
  virtual EMC_OpStatus DoesFileExist(const char* name, const MemoryDevicePort_t& port,
                                     bool& exists) = 0;
  virtual bool ValidatePort(const MemoryDevicePort_t& port) = 0;
  virtual bool ValidateDevice(MemoryDevice_t device) = 0;
  virtual EMC_OpStatus GetSectorSize(uint32_t unused, uint32_t& size) = 0;
  // Moves the file into the home directory under its own name, replacing a file of that name only
  // when the move succeeds. Files written whole under "/tmp" and then moved are never seen half
  // written.
  virtual EMC_OpStatus MoveFileToHomeS(const char* name, const MemoryDevicePort_t& port) {
    return EMC_OPSTATUS_FAILED;
  }

  // Checksums of self-checking records: the CRC-32 over the record's stored size, taken while the
  // checksum word (at Header::kChecksumOffset, most significant byte first when native, else least)
  // holds 0. SetChecksum stores it; VerifyChecksum answers 1 on a match, -4 otherwise, and leaves
  // the bytes as they were.
  template <class Header>
  static void SetChecksum(uint8_t* record, uint32_t size, bool native) {
    uint8_t* word = record + Header::kChecksumOffset;
    std::memset(word, 0, 4);
    const uint32_t crc = EChecksum::Compute(record, int(size));
    if (native) {
      StoreBE32(word, crc);
    } else {
      StoreLE32(word, crc);
    }
  }
  template <class Header>
  static int VerifyChecksum(uint8_t* record, uint32_t size, bool native) {
    uint8_t* word = record + Header::kChecksumOffset;
    uint8_t saved[4];
    std::memcpy(saved, word, 4);
    const uint32_t stored = native ? LoadBE32(saved) : LoadLE32(saved);
    std::memset(word, 0, 4);
    const uint32_t crc = EChecksum::Compute(record, int(size));
    std::memcpy(word, saved, 4);
    return crc == stored ? 1 : -4;
  }
};

// The save device; null before the console's is constructed.
extern EMemoryCard* _pMemoryCard;
