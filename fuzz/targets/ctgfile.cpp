// The game file reader's numbers and strings over any bytes: a string read never stores past its
// buffer, a successful one is terminated within it, and reading goes on to the end of the file.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/utility/CTGFileManager.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile bytes(std::vector<uint8_t>(data, data + size));
  CTGFileImpl file("fuzz", &bytes);
  if (file.GetSize() != static_cast<int>(size)) FuzzFail("the size is not the file's length");
  constexpr int kBuffer = 64;
  constexpr char kGuard = 0x5A;
  char buffer[kBuffer + 16];
  for (int step = 0; step < 4096 && file.Tell() < static_cast<int>(size); ++step) {
    const int before = file.Tell();
    if (step % 3 == 2) {
      int value = 0;
      file.ReadInteger(&value);
    } else {
      std::memset(buffer, kGuard, sizeof buffer);
      const int room = step % 2 == 0 ? kBuffer : 1 + step % 7;
      if (file.ReadString(buffer, room) && std::memchr(buffer, 0, size_t(room)) == nullptr) {
        FuzzFail("a string read as success is not terminated within its buffer");
      }
      for (int i = room; i < static_cast<int>(sizeof buffer); ++i) {
        if (buffer[i] != kGuard) FuzzFail("a string read wrote past its buffer");
      }
    }
    if (file.Tell() == before) file.Seek(before + 1);  // a failed read moves on by one byte
  }
  return 0;
}
