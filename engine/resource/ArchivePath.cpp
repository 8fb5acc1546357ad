/*
 * Formats the path in a stack buffer, then upper-cases it as an EString.
 */
#include "engine/resource/ArchivePath.h"

#include "base/EString.h"
#include "base/Printf.h"

EString CalcArchivePath(const char* typeName) {
  char path[32];
  // At most 5 + 8 + 4 characters, so the buffer suffices; null acts as an empty name.
  Snprintf(path, sizeof path, "DATA/%.8s.arc", typeName != nullptr ? typeName : "");
  EString result(path);
  result.MakeUpper();
  return result;
}
