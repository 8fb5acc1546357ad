/*
 * Carries out the sync-audio primitive by decoding its operand record, calling the installed sound
 * functions and turning their answer into a tree result. The service is a static pair of function
 * pointers, empty until SetSyncAudioService copies one in.
 */
#include "game/simulator/objects/SyncAudioService.h"

#include "game/simulator/objects/cXObject.h"

namespace {

SyncAudioService s_syncAudio;

constexpr int kSyncSampleId = 0;
constexpr int kSyncRequest = 4;
constexpr int kSyncChannelOperand = 5;
constexpr int kSyncOwnerOperand = 6;
constexpr int kSyncFlags = 7;
constexpr uint8_t kSyncSampleFromTemps = 0x01;

}  // namespace

const SyncAudioService& GetSyncAudioService() { return s_syncAudio; }

void SetSyncAudioService(const SyncAudioService& service) { s_syncAudio = service; }

int TrySyncAudioPrimitive(cXObject& object, const uint8_t* operands) {
  // Both functions are needed, because a refusal from the first is explained by the second.
  if (s_syncAudio.trySyncAudio == nullptr || s_syncAudio.getErrorCode == nullptr) {
    object.RaiseError(cXObject::kErrUnknownPrimitive);
    return kTreeError;
  }
  short owner = 0;
  if (object.GetValueFromShortOwnerCombo(operands[kSyncOwnerOperand], &owner) != 1) {
    return kTreeError;
  }
  short channel = 0;
  if (object.GetValueFromShortOwnerCombo(operands[kSyncChannelOperand], &channel) != 1) {
    return kTreeError;
  }
  uint32_t sample = 0;
  if ((operands[kSyncFlags] & kSyncSampleFromTemps) != 0) {
    // The temps are signed, so each goes through uint16_t first; otherwise a low half of 0x8001
    // would extend its sign over the high half.
    sample = static_cast<uint32_t>(static_cast<uint16_t>(object.GetTemp(0))) << 16 |
             static_cast<uint16_t>(object.GetTemp(1));
  } else {
    // Bytes 1, 2, 3, 4 build up to 0x01020304.
    for (int i = 0; i < 4; ++i) sample = sample << 8 | operands[kSyncSampleId + i];
  }
  // The byte is signed: 0xFF becomes request -1.
  const short request = static_cast<int8_t>(operands[kSyncRequest]);
  const int result = s_syncAudio.trySyncAudio(request, static_cast<int>(sample), owner, channel);
  if (result == -1) {
    object.RaiseError(static_cast<short>(s_syncAudio.getErrorCode()));
    return kTreeError;
  }
  // Only a request 0 that succeeded writes the channel back; other answers leave the operand's
  // variable as it was.
  if (request == 0 && result == 1) {
    if (object.SetValueInShortOwnerCombo(operands[kSyncChannelOperand], channel) != 1) {
      return kTreeError;
    }
  }
  return result;
}
