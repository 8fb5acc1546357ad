// The console's internal memory as the device of memory files: the files the game writes. Names
// are internal-memory paths (relative to the title's home directory, or absolute). A flush writes
// the whole contents into a file of the same name in "/tmp" and then moves it over the old file,
// so a file is replaced whole or not at all and can also shrink. The internal memory has no delete
// call: DeleteFile always fails.
#pragma once

#include "game/simulator/files/MemFile.h"

class MemFileNandDevice : public MemFile::Device {
 public:
  File* OpenFile(const char* name, bool forWriting) override;
  void ReleaseFile(File* file) override;
  bool CreateFile(const char* name) override;
  bool DeleteFile(const char* name) override;
  bool FileExists(const char* name) override;
};
