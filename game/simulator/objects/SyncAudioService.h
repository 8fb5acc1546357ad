// What the sync-audio primitive (opcode 21) asks of synchronised audio, which lives above the
// objects: the sound side installs it once at start-up. Without it every request is refused with
// the unknown-primitive error.
#pragma once

#include <cstdint>

class cXObject;

struct SyncAudioService {
  // 1 done, 0 not yet, -1 refused (then getErrorCode gives the code and resets it).
  int (*trySyncAudio)(short operation, int sample, short owner, short& channel) = nullptr;
  int (*getErrorCode)() = nullptr;
};

const SyncAudioService& GetSyncAudioService();
// Replaces the service; an empty one takes it away.
void SetSyncAudioService(const SyncAudioService& service);

// The sync-audio primitive over its operand record: bytes 0-3 the sample id (big-endian), byte 4
// the request (signed), byte 5 a packed operand handed over by reference (the reserved pair comes
// back in it), byte 6 a packed operand passed in (the owner), byte 7 bit 0 the sample id from
// temps 0 (high half) and 1 (low half). The request's answer is the tree result; a refusal raises
// its error code and ends the tick as failed.
int TrySyncAudioPrimitive(cXObject& object, const uint8_t* operands);
