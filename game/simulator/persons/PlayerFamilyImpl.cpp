/*
 * Adds a fixed block of statistics to the household's clearing and streaming, after the base class
 * has done its part. Reads and writes by index are range-checked.
 */
#include "game/simulator/persons/PlayerFamilyImpl.h"

#include "game/simulator/files/ReconBuffer.h"

void PlayerFamilyImpl::ClearFamily() {
  FamilyImpl::ClearFamily();
  for (short& stat : m_stats) stat = 0;
}

void PlayerFamilyImpl::DoStream(ReconBuffer* b, int version) {
  FamilyImpl::DoStream(b, version);
  b->Recon16(m_stats, kStatCount);
}

short PlayerFamilyImpl::GetStatValue(int index) const {
  return index >= 0 && index < kStatCount ? m_stats[index] : 0;
}

// An index out of range also sets the reference to null, so no old pointer survives; a null `ref`
// just answers false.
bool PlayerFamilyImpl::GetStatRef(int index, const short** ref) {
  if (ref == nullptr) return false;
  const bool valid = index >= 0 && index < kStatCount;
  *ref = valid ? &m_stats[index] : nullptr;
  return valid;
}

bool PlayerFamilyImpl::SetStatValue(int index, short value) {
  if (index < 0 || index >= kStatCount) return false;
  m_stats[index] = value;
  return true;
}
