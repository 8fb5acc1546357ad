// The console's file system: disc files (ENgcFile) for reading, the host-output channel
// (ETaskivoFile) for writing, and the reset list of open files closed together when the console
// resets. `_zemFileSys` is the one file system of the program.
#pragma once

#include "base/TArray.h"
#include "base/file/EFileSystem.h"

class ENgcFileSystem : public EFileSystem {
 public:
  ENgcFileSystem();
  ~ENgcFileSystem() override;

  // Starts the disc, initialises the base with the disc as the default device (when any is given)
  // and registers the creators: a catch-all disc creator the first time, and on every call the
  // host-output creator for writing and the disc creator for reading from the disc.
  bool Init(EFile::DeviceType device) override;
  void InitResetFileList() override;
  void AddFileToResetList(EFile* file) override;
  void DeleteFileFromResetList(EFile* file) override;
  // Destroys every listed file and deletes the list.
  void ShutdownResetList() override;

  // The listed files, null before InitResetFileList and after ShutdownResetList.
  const TArray<EFile*, TArrayDefaultAllocator>* GetResetList() const { return m_resetList; }

 private:
  TArray<EFile*, TArrayDefaultAllocator>* m_resetList;
};

extern ENgcFileSystem _zemFileSys;
