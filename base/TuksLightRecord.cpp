/*
 * Turns the packed bytes of a light record into its fields by fixed offsets. Neither decoder
 * checks a length, so the caller must have the full record in memory.
 */
#include "base/TuksLightRecord.h"

#include "base/ByteOrder.h"

namespace {

float LightRecordFloat(const unsigned char* b) { return BitsToFloat(LoadBE32(b)); }

}  // namespace

void DecodeTuksLightInfo(const unsigned char* b, TuksLightInfo& light) {
  light.type = int16_t(LoadBE16(b));
  light.value16 = LoadBE16(b + 2);
  light.value32 = LoadBE32(b + 4);
  light.color.Set(LightRecordFloat(b + 8), LightRecordFloat(b + 12), LightRecordFloat(b + 16));
  light.intensity = LightRecordFloat(b + 20);
  light.value2 = LightRecordFloat(b + 24);
}

void DecodeTuksLightInfoEx(const unsigned char* b, TuksLightInfoEx& light) {
  float* m = light.transform;
  for (int i = 0; i < 16; ++i) m[i] = LightRecordFloat(b + 4 * i);
  light.vector1 = EVec4(LightRecordFloat(b + 64), LightRecordFloat(b + 68),
                        LightRecordFloat(b + 72), LightRecordFloat(b + 76));
  light.vector2 = EVec4(LightRecordFloat(b + 80), LightRecordFloat(b + 84),
                        LightRecordFloat(b + 88), LightRecordFloat(b + 92));
  light.byteValue = b[96];
  // The lone byte at 96 puts the floats after it at odd offsets, from 97 on; the last of them
  // starts at 109 + 12 = 121 and ends at 125, the record size.
  light.vector3.Set(LightRecordFloat(b + 97), LightRecordFloat(b + 101), LightRecordFloat(b + 105));
  for (int i = 0; i < 4; ++i) light.values[i] = LightRecordFloat(b + 109 + 4 * i);
}
