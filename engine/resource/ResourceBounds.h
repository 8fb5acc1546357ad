// The bound of a resource's body by the length its archive entry gives.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

// True when a header of `headerBytes` and a body of `bodySize` fit a resource of `length` bytes (0:
// the length is not known, and the file's own end, which the header reader checks, is the only
// bound). Otherwise reports it: a body that claims more would read the next resource of the
// archive.
inline bool FitsResource(uint32_t headerBytes, uint32_t bodySize, uint32_t length) {
  if (length == 0 || static_cast<uint64_t>(headerBytes) + bodySize <= length) return true;
  OSReport("resource: a body of %u bytes does not fit the resource's %u bytes\n", bodySize, length);
  return false;
}
