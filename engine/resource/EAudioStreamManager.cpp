/*
 * Turns an archive entry into a stream object that records where its bytes lie, leaving them
 * unread.
 */
#include "engine/resource/EAudioStreamManager.h"

#include "base/file/EFile.h"
#include "engine/resource/ERAudioStream.h"

EAudioStreamManager _audiostreamman;

EResource* EAudioStreamManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                        unsigned int id) {
  if (file == nullptr) return nullptr;
  const unsigned int position = file->Tell();
  // The last argument is the position of the final byte itself: 100 bytes at 2048 give 2048 to
  // 2147.
  auto* resource = new ERAudioStream(file, position, position + length - 1);
  resource->SetResId(id);
  file->Seek(length, EFile::kSeekCurrent);
  return resource;
}
