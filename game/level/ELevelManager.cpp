/*
 * Turns an archive entry into a level stamped with its resource id; a null file or a failed load
 * gives null.
 */
#include "game/level/ELevelManager.h"

#include "game/level/ERLevel.h"

ELevelManager _levelman;

EResource* ELevelManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                  unsigned int id) {
  if (file == nullptr) return nullptr;
  ERLevel* level = ERLevel::AllocAndLoadLevel(*file, length);
  if (level != nullptr) level->SetResId(id);
  return level;
}
