// The player's household: a FamilyImpl with 25 signed 16-bit player statistics (appended to its
// 'FAMI' payload), whose motives are saved, stored under its family number with bit 0x4000 set.
#pragma once

#include "game/simulator/persons/FamilyImpl.h"

class PlayerFamilyImpl : public FamilyImpl {
 public:
  static constexpr int kStatCount = 25;
  static constexpr int kStorageBit = 0x4000;

  explicit PlayerFamilyImpl(int number) : FamilyImpl(number) {}
  explicit PlayerFamilyImpl(FamilyImpl* other) : FamilyImpl(other) {}

  void ClearFamily() override;
  void DoStream(ReconBuffer* b, int version) override;
  int GetResfileStorageId(short id) const override { return id | kStorageBit; }
  bool ShouldSerializeMotives() const override { return true; }
  // Indices 0 to 24; others read 0, give no reference and take no writes.
  short GetStatValue(int index) const override;
  bool GetStatRef(int index, const short** ref) override;
  bool SetStatValue(int index, short value);

 private:
  short m_stats[kStatCount] = {};
};
