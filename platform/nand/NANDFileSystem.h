// The internal memory behind the NAND calls: path rules, the mapping onto the host folder, space
// accounting, open files and injected faults. Internal to platform/nand; the calls of nand.h and
// NANDHost.h are thin wrappers that take the lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nand/NANDHost.h"
#include "platform/nand/nand.h"
#include "platform/os/HostAlloc.h"

class NANDFileSystem {
 public:
  static constexpr int kMaxOpen = 15;
  static constexpr int kCalls = 10;  // NANDHostCall values

  // A console path resolved to its area and host path.
  struct Place {
    bool tmp = false;  // in "/tmp", else in the home directory
    HostString nand;   // the absolute console path
    HostString host;   // the host path
    HostString name;   // the last name, empty for an area's own directory
  };

  // Space used by the files of one area.
  struct Usage {
    uint64_t blocks = 0;
    uint64_t entries = 0;
  };

  // NAND_RESULT_OK with *place filled, or why the path cannot be used.
  int32_t Resolve(const char* path, Place* place) const;
  // Creates the folder and "/tmp" when missing; false when the host refuses.
  bool Prepare();

  int32_t Init();
  int32_t Check(uint32_t fsBlock, uint32_t inode, uint32_t* answer);
  int32_t Create(const char* path);
  int32_t Open(const char* path, NANDFileInfo* info, uint8_t access);
  int32_t Close(NANDFileInfo* info);
  int32_t Read(NANDFileInfo* info, void* buffer, uint32_t length);
  // Sets *powerLost when the write was cut by a power loss.
  int32_t Write(NANDFileInfo* info, const void* buffer, uint32_t length, bool* powerLost);
  int32_t Seek(NANDFileInfo* info, int32_t offset, int32_t whence);
  int32_t GetLength(NANDFileInfo* info, uint32_t* length);
  int32_t Move(const char* path, const char* destDir);
  int32_t GetType(const char* path, uint8_t* type);

  void Reset();
  bool CorruptByte(const char* path, uint32_t offset, uint8_t xorMask);

  std::string m_root = "nand";  // a host setting made before the run
  uint32_t m_homeBlocks = 1024, m_homeEntries = 32;
  uint32_t m_deviceBlocks = 4096, m_deviceEntries = 1000;
  int32_t m_failNext[kCalls] = {};  // 0: no fault
  bool m_cutArmed = false;
  uint32_t m_cutBytes = 0;
  bool m_poweredOff = false;
  // Write protection (NANDHostSetWriteProtected): the whole memory, and single files by host path.
  bool m_allProtected = false;
  std::vector<HostString> m_protected;

 private:
  // Whether the host path may not be written.
  bool IsProtected(const HostString& host) const;
  struct OpenFile {
    int fd = -1;
    uint8_t access = 0;
    uint32_t position = 0;
    uint32_t generation = 0;
    bool tmp = false;
    HostString host;
  };

  // Takes the injected fault of a call, or 0.
  int32_t TakeFault(NANDHostCall call);
  OpenFile* Find(const NANDFileInfo* info);
  bool IsOpen(const HostString& host) const;
  Usage Measure(bool tmp) const;
  HostString AreaFolder(bool tmp) const;
  // Whether adding blocks and entries to an area stays within the home and device limits; the
  // result is NAND_RESULT_OK or the limit that would be passed.
  int32_t Fits(bool tmp, int64_t blocks, int64_t entries) const;
  void CloseAll();

  OpenFile m_open[kMaxOpen];
  uint32_t m_nextGeneration = 1;
};

NANDFileSystem& NANDFs();
