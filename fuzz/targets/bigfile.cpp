// BIG archives in each header form: the header read as the archive readers do (form, size, count,
// debug block), then every entry located by index and again by its name.
#include <cstring>
#include <string>
#include <vector>

#include "base/file/BigFile.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The archive is a copy of exactly the input's length, so a read past its end leaves the
  // allocation, where the sanitizer can notice it.
  const std::vector<uint8_t> bytes(data, data + size);
  const void* archive = bytes.data();
  const uint32_t blockSize = static_cast<uint32_t>(bytes.size());
  BIG_typeofheader(archive, blockSize);
  BIG_sizeofheader(archive, blockSize);
  int version = 0;
  unsigned int value = 0;
  BIG_debuginfo(archive, blockSize, &version, &value);
  const uint32_t count = BIG_count(archive, blockSize);
  // At most 2048 entries are walked, since the count comes from the input and each entry also
  // costs a search by name.
  for (uint32_t i = 0; i < count && i < 2048; ++i) {
    int index = static_cast<int>(i), offset = 0, length = 0;
    const char* name = BIG_locateentry(archive, blockSize, nullptr, &index, &offset, &length);
    if (name == nullptr) FuzzFail("an entry inside the count is not found");
    // The search for the terminator stops at the archive's end: a name that starts 10 bytes before
    // the end gets 10 bytes searched.
    const char* end = static_cast<const char*>(std::memchr(
        name, 0,
        static_cast<size_t>(bytes.data() + bytes.size() - reinterpret_cast<const uint8_t*>(name))));
    if (end == nullptr) FuzzFail("an entry's name does not end inside the archive");
    const std::string copy(name, end);
    int found = -1, foundOffset = 0, foundLength = 0;
    // Only a match is required. The index found is not compared with i, because two entries may
    // share a name.
    if (BIG_locateentryz(archive, blockSize, copy.c_str(), &found, &foundOffset, &foundLength) ==
        nullptr) {
      FuzzFail("an entry is not found by its own name");
    }
  }
  int index = 0, offset = 0, length = 0;
  // This lookup by a fixed name runs even when the count is 0, and its result is ignored because a
  // missing entry is a normal answer.
  BIG_locateentry(archive, blockSize, "house.bin", &index, &offset, &length);
  return 0;
}
