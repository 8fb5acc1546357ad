#include "base/RelPtr.h"

#include "base/ByteOrder.h"

#include <cstring>

const char* RelocStatusText(RelocStatus status) {
  switch (status) {
    case RelocStatus::kOk:
      return "ok";
    case RelocStatus::kWordOutside:
      return "pointer word outside the data";
    case RelocStatus::kWordMisaligned:
      return "pointer word not 4-byte aligned";
    case RelocStatus::kTargetOutside:
      return "pointer target outside the data";
    case RelocStatus::kTargetIsWord:
      return "pointer word points at itself";
  }
  return "unknown";
}

ImageRelocator::ImageRelocator(void* block, uint32_t size, uint32_t buildAddress)
    : mBlock(static_cast<unsigned char*>(block)),
      mSize(size),
      mBuildAddress(buildAddress),
      mRegionBegin(0),
      mRegionLength(size) {}

bool ImageRelocator::SetRegion(uint32_t begin, uint32_t length) {
  if (begin > mSize || length > mSize - begin) return false;
  mRegionBegin = begin;
  mRegionLength = length;
  return true;
}


RelocStatus ImageRelocator::Check(uint32_t offset) const {
  // 64-bit arithmetic so that no offset near 4 GiB can wrap into the region.
  const uint64_t wordInRegion = offset;
  const uint64_t word = mRegionBegin + wordInRegion;
  mLastFailed = static_cast<uint32_t>(word);
  if (wordInRegion + 4 > mRegionLength) return RelocStatus::kWordOutside;
  if ((word & 3) != 0) return RelocStatus::kWordMisaligned;

  const uint32_t address = LoadBE32(mBlock + word);
  const uint32_t target = address - mBuildAddress;  // wraps for addresses below the build address
  if (address < mBuildAddress || target >= mSize) return RelocStatus::kTargetOutside;
  if (target == word) return RelocStatus::kTargetIsWord;
  // Block sizes are 32-bit; a distance that needs more than 32 bits with sign (blocks over 2 GiB,
  // which are never images) is refused.
  const int64_t distance = static_cast<int64_t>(target) - static_cast<int64_t>(word);
  if (distance < INT32_MIN || distance > INT32_MAX) return RelocStatus::kTargetOutside;
  return RelocStatus::kOk;
}

RelocStatus ImageRelocator::Fix(uint32_t offset) {
  const RelocStatus status = Check(offset);
  if (status != RelocStatus::kOk) return status;
  unsigned char* p = mBlock + mRegionBegin + offset;
  const uint32_t target = LoadBE32(p) - mBuildAddress;
  const int32_t stored =
      static_cast<int32_t>(static_cast<int64_t>(target) - static_cast<int64_t>(mRegionBegin + offset));
  std::memcpy(p, &stored, sizeof stored);
  return RelocStatus::kOk;
}

RelocStatus ImageRelocator::FixRun(uint32_t offset, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = static_cast<uint64_t>(offset) + 4ull * i;
    if (at > UINT32_MAX) {
      mLastFailed = UINT32_MAX;
      return RelocStatus::kWordOutside;
    }
    const RelocStatus status = Fix(static_cast<uint32_t>(at));
    if (status != RelocStatus::kOk) return status;
  }
  return RelocStatus::kOk;
}
