// The file system: a table of file creators, each registered for a device type, an IO mode, an
// access mode and an optional extension. Opening a file scores every creator against the request
// and calls the best one. A global manager client with start order 3.
#pragma once

#include <cstdint>

#include "base/TArray.h"
#include "base/core/EGlobalManagerClient.h"
#include "base/file/EFile.h"

class EFileSystem : public EGlobalManagerClient {
 public:
  // Makes a file: (file (always null), path, mode string, device, access mode, first size, second
  // size). The new file or null.
  typedef EFile* (*CreatorFunction)(EFile* file, const char* path, const char* mode,
                                    EFile::DeviceType device, EFile::AccessMode access,
                                    unsigned int size1, unsigned int size2);

  struct FileCreator {
    CreatorFunction creator;
    uint32_t device;
    uint32_t ioMode;
    uint32_t access;
    char extension[4];  // without the dot; all zero when none

    bool operator==(const FileCreator& other) const;
    // 8 for an equal device, 4 for an equal IO mode (0 where the creator takes any; a mismatch of
    // either gives a negative score), 2 for an equal access mode (0 where the creator takes any or
    // for a mismatch), 1 for an equal extension.
    int GetScore(uint32_t device, uint32_t ioMode, uint32_t access, const char* extension) const;
  };

  // Start order among the global manager clients.
  static constexpr int kManagerOrder = 3;
  // Hard-disk state meaning ready; this console never reaches it.
  static constexpr int kHDDReady = 11;

  EFileSystem();
  ~EFileSystem() override;

  void ManagedShutdown() override;
  virtual bool Access(const char* path, const char* mode, EFile::DeviceType device,
                      EFile::AccessMode access);
  virtual bool Create(EFile*& file, const char* path, const char* mode, EFile::DeviceType device,
                      EFile::AccessMode access, unsigned int size1, unsigned int size2);
  // False when already initialised; otherwise starts the global managers and records the default
  // device.
  virtual bool Init(EFile::DeviceType device);
  virtual bool InitHDD(bool format, const char* path) { return false; }
  virtual bool InitHDDFileSystem() { return true; }
  virtual bool HDDIsUnformatted() { return false; }
  virtual void InitResetFileList() {}
  virtual void AddFileToResetList(EFile* file) {}
  virtual void DeleteFileFromResetList(EFile* file) {}
  virtual void ShutdownResetList() {}

  // Appends the creator unless an equal one is registered; a leading dot of the extension is
  // skipped.
  bool RegisterFileCreator(EFile::DeviceType device, uint32_t ioMode, EFile::AccessMode access,
                           const char* extension, CreatorFunction creator);
  // The best creator for the request (the low 8 bits of the IO mode count); halts when none
  // qualifies.
  CreatorFunction FindCreator(uint32_t device, uint32_t ioMode, uint32_t access,
                              const char* extension) const;
  // 'r' sets 1, 'w' adds 0x10002, 'a' sets 6, '+' sets 3, anywhere in the text.
  static bool ParseMode(const char* mode, uint32_t& ioMode);
  // Destroys the file and clears the caller's pointer.
  void Destroy(EFile*& file);

  bool HDDInitialized() const { return m_hddState[0] == kHDDReady; }
  bool HDDTmpInitialized() const { return m_hddState[1] == kHDDReady; }
  bool IsInitialized() const { return m_initialized; }
  EFile::DeviceType GetDefaultDevice() const { return m_defaultDevice; }
  int GetCreatorCount() const { return m_creators.GetSize(); }

 protected:
  // The creator for opening the path with the mode string on the device (any: the default device,
  // which is then put in `device`); initialises the file system first when needed.
  CreatorFunction CreatorForPath(const char* path, const char* mode, EFile::DeviceType& device,
                                 EFile::AccessMode access);

  TArray<FileCreator, TArrayDefaultAllocator> m_creators;
  EFile::DeviceType m_defaultDevice;
  bool m_initialized;
  int m_hddState[3];
};
