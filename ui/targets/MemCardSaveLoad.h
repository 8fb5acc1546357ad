// The base of the load and save screens that the memory-device menu creates and polls: the menu
// deletes its child through this base once the child's result is not 0.
#pragma once

#include <cstdint>

class MemCardSaveLoad {
 public:
  virtual ~MemCardSaveLoad() = default;
  // 0 while the screen works; the screen's result code once it has ended.
  virtual int32_t GetResult() = 0;
};
