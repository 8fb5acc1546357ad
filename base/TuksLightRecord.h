// The light records of a file, decoded from their bytes: one decoder for every reader of them (a
// light's own Read from a file, and the model reader, which bounds its records by the body first).
// Both records are big-endian and packed; see TuksLightInfo.h for their fields.
#pragma once

#include "base/TuksLightInfo.h"

// `bytes` holds TuksLightInfo::kFileSize bytes.
void DecodeTuksLightInfo(const unsigned char* bytes, TuksLightInfo& light);
// `bytes` holds TuksLightInfoEx::kFileSize bytes.
void DecodeTuksLightInfoEx(const unsigned char* bytes, TuksLightInfoEx& light);
