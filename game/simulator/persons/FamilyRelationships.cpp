/*
 * Saves and restores one person's family ties, with a single DoStream for both directions: each
 * GUID passes through a local that Recon32 either writes out or overwrites. The sets go through a
 * shared helper that branches on the stream's direction. The order of the calls is the save
 * layout.
 */
#include "game/simulator/persons/FamilyRelationships.h"

#include <cstddef>

#include "game/simulator/files/ReconBuffer.h"

namespace {

constexpr int kFamilyTiesMaxCount = 127;

void FamilyTiesStreamSet(ReconBuffer* stream, std::set<int32_t>& guids) {
  if (stream->IsReading()) {
    signed char count = 0;
    stream->Recon8(&count);
    if (stream->Failed()) return;
    // A stored byte of 0x80 to 0xFF arrives as -128 to -1. The loop below would run zero times for
    // it and pass it off as an empty set.
    if (count < 0) {
      stream->Fail();
      return;
    }
    for (int i = 0; i < count && !stream->Failed(); ++i) {
      int guid = 0;
      stream->Recon32(&guid);
      // After a failed read, guid may still be 0, which must not enter the set as a tie.
      if (!stream->Failed()) guids.insert(guid);
    }
    return;
  }
  // A count that does not fit the signed byte would be written wrapped and read back as
  // another count: such a set is not written.
  if (guids.size() > size_t(kFamilyTiesMaxCount)) {
    stream->Fail();
    return;
  }
  signed char count = static_cast<signed char>(guids.size());
  stream->Recon8(&count);
  for (int32_t guid : guids) {
    int value = guid;
    stream->Recon32(&value);
  }
}

}  // namespace

void FamilyRelationships::Reset() {
  partner = 0;
  mother = 0;
  father = 0;
  children.clear();
  siblings.clear();
}

void FamilyRelationships::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  int value = partner;
  stream->Recon32(&value);
  partner = value;
  value = mother;
  stream->Recon32(&value);
  mother = value;
  value = father;
  stream->Recon32(&value);
  father = value;
  FamilyTiesStreamSet(stream, children);
  FamilyTiesStreamSet(stream, siblings);
}
