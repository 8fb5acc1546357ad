/*
 * C-style calls that open and close through the shared file system and hand the rest to the file
 * object. Reading, writing, seeking and telling use the file pointer unchecked, so a caller must
 * first rule out the null that a failed open returns.
 */
#include "base/file/FileFunctions.h"

#include "base/file/ENgcFileSystem.h"

EFile* efopen(const char* path, const char* mode) {
  EFile* file = nullptr;
  _zemFileSys.Create(file, path, mode, EFile::kDeviceAny, EFile::kAccessAny, 0, 0);
  return file;
}

int efclose(EFile* file) {
  _zemFileSys.Destroy(file);
  return 0;
}

unsigned long efread(void* buffer, unsigned long size, unsigned long count, EFile* file) {
  return file->Read(buffer, size * count);
}

unsigned long efwrite(const void* buffer, unsigned long size, unsigned long count, EFile* file) {
  return file->Write(buffer, size * count);
}

int efseek(EFile* file, long offset, int whence) {
  static const EFile::SeekType kTypes[3] = {EFile::kSeekStart, EFile::kSeekCurrent,
                                            EFile::kSeekEnd};
  // A whence outside 0 to 2 seeks from the end, as any seek type other than 0 and 1 does.
  const EFile::SeekType type = (whence >= 0 && whence < 3) ? kTypes[whence] : EFile::kSeekEnd;
  // The cast wraps a negative offset: -1 becomes 4294967295.
  file->Seek(static_cast<unsigned int>(offset), type);
  return file->GetLastError();
}

long eftell(EFile* file) { return static_cast<long>(file->Tell()); }
