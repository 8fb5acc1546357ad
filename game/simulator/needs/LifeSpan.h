// The player's life-span setting and the length in days of each age group under it: where each age
// group starts and ends, and the re-ageing of every person when the setting changes. The person
// record asks it for age bounds and streams the setting with every record.
#pragma once

class ReconBuffer;
class cXPerson;

enum eLifeSpan : int { kLifeSpanShort = 0, kLifeSpanNormal = 1, kLifeSpanLong = 2 };
enum eAgeSpan { kSpanBaby, kSpanChild, kSpanTeen, kSpanYoungAdult, kSpanAdult, kSpanElder };

class LifeSpan {
 public:
  static constexpr int kSettingCount = 3;
  static constexpr int kSpanCount = 6;
  // Days of each age span per setting (the rows are equal).
  static const int s_ageSpan[kSettingCount][kSpanCount];

  static LifeSpan* GetSingleton();
  static void DestroySingleton();

  eLifeSpan GetLifespan() const { return m_lifeSpan; }
  // A value outside 0..2 stores 1 and re-ages nobody; a new valid value re-ages everybody first.
  void SetLifespan(eLifeSpan value);
  // The sum of the first n spans (0 for n = 0 and for n of 6 or more).
  int GetCumulativeAge(int span) const;
  // By age-type bit (1 baby .. 32 elder).
  int GetStartingAge(unsigned int ageType) const;
  int GetEndingAge(unsigned int ageType) const;
  int GetMaximumAge() const;
  // Every person keeps the same fraction of its age group under the new setting.
  void ChangeAgeOfAllPeople(eLifeSpan newSpan);
  // From version 192: the setting, 32 bits; reading goes through SetLifespan.
  void DoStream(ReconBuffer* b, int version);

  static LifeSpan* s_pLifeSpan;

 private:
  eLifeSpan m_lifeSpan = kLifeSpanNormal;
};
