#include "ui/core/UIDB.h"

#include <cstring>

namespace {
struct UIDBIntRecord {
  const char* name = nullptr;
  int value = 0;
};
UIDBIntRecord s_uidbInts[UIDB::kRecords];

UIDBIntRecord* UIDBFind(const char* name) {
  for (UIDBIntRecord& r : s_uidbInts) {
    if (r.name && std::strcmp(r.name, name) == 0) return &r;
  }
  return nullptr;
}
}  // namespace

bool UIDB::SetInt(const char* name, int value) {
  if (!name) return false;
  UIDBIntRecord* record = UIDBFind(name);
  for (int i = 0; !record && i < kRecords; ++i) {
    if (!s_uidbInts[i].name) record = &s_uidbInts[i];
  }
  if (!record) return false;
  record->name = name;
  record->value = value;
  return true;
}

int UIDB::GetInt(const char* name, int fallback) {
  const UIDBIntRecord* record = name ? UIDBFind(name) : nullptr;
  return record ? record->value : fallback;
}

void UIDB::Reset() {
  for (UIDBIntRecord& r : s_uidbInts) r = UIDBIntRecord{};
}
