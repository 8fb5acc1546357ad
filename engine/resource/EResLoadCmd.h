// One command of the resource loader, made with new by its sender. Pointers (the manager, the file,
// the result record and the data buffer or flush event) are host pointers.
#pragma once

#include <cstdint>

class EFile;
class EResourceManager;
struct EResLoadCmdResult;

struct EResLoadCmd {
  enum Code : uint32_t {
    kNone = 0,  // also a cancelled load
    kFlush = 1,
    kQuit = 2,
    kLoad = 3,
    kRelease = 4,
    kRead = 5,
    kWrite = 6,
    kCloseArchive = 7,
    kNop = 8,
  };

  uint32_t code = kNone;
  EResourceManager* manager = nullptr;
  uint32_t id = 0;
  EFile* file = nullptr;
  uint32_t position = 0;
  // Bytes to load, read or write; for a read or write, replaced by the count transferred.
  uint32_t length = 0;
  EResLoadCmdResult* result = nullptr;
  // The buffer of a read or write; the event of a flush.
  void* data = nullptr;
  // True: the sender waits for the command and frees it itself (read and write); false: the loader
  // frees it.
  bool senderWaits = true;
};
