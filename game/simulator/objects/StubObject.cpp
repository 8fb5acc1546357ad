/*
 * Makes GUIDs by mixing clock and random bits until the object folder knows none like the
 * candidate, then registers the result so that the next call cannot return it again.
 */
#include "game/simulator/objects/StubObject.h"

#include <cstdint>

#include "game/simulator/objects/ObjectFolder.h"
#include "platform/libc/libc.h"
#include "platform/os/os.h"

namespace {

// The calendar time packed into 32 bits: year since 1980, month, day, hour, minute, second / 2.
uint32_t StubObjectTimeDate(OSTime now) {
  OSCalendarTime td{};
  OSTicksToCalendarTime(now, &td);
  // The month counts from 0, hence the +1. Halved seconds fit 5 bits: 14:30:20 gives 14 << 11 | 30
  // << 5 | 10, or 0x73CA, in the low half.
  return (static_cast<uint32_t>(td.year - 1980) << 25) | (static_cast<uint32_t>(td.mon + 1) << 21) |
         (static_cast<uint32_t>(td.mday) << 16) | (static_cast<uint32_t>(td.hour) << 11) |
         (static_cast<uint32_t>(td.min) << 5) | static_cast<uint32_t>(td.sec / 2);
}

}  // namespace

int StubObject::MakeNewGUID() {
  ObjectFolder* folder = GetObjectFolder();
  for (int tries = 0; tries < kMaxGuidTries; ++tries) {
    const OSTime counter = OSGetTime();
    const uint32_t candidate = StubObjectTimeDate(counter) ^ (static_cast<uint32_t>(counter) ^
                                                              static_cast<uint32_t>(clib::rand()));
    const int guid = static_cast<int>(candidate);
    // 0 means no GUID.
    if (guid == 0 || (folder != nullptr && folder->GuidAlreadyExists(guid))) continue;
    // Without a folder there is nothing to compare with or register in, and the first non-zero
    // candidate is returned.
    if (folder != nullptr) folder->AddNewGuid(guid, nullptr);
    return guid;
  }
  return 0;
}
