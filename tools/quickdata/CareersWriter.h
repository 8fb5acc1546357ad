// Writes the careers image "TUKSCAREERS": the "Career" table, each row with its job rows, each job
// with its work days and its career actions, in the big-endian row layouts the career data reads in
// place (28-byte career rows, 84-byte job rows, 40-byte action rows; every inline vector is a
// pointer to its first element with the element count in the word before it). Tests build small
// fixtures with it; the sample data set writes its careers with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/quickdata/QuickdataImageBuilder.h"

namespace CareerImage {

struct ActionSpec {
  uint32_t nameKey = 0;         // the localized name the career action screen shows
  uint32_t descriptionKey = 0;  // and its description
  int16_t performanceDelta = 0;
  int8_t motiveDeltas[4] = {0, 0, 0, 0};
  std::string bonusSkill;    // empty: none
  std::string trainedSkill;  // empty: none
  int16_t skillPoints = 0;
  int8_t bossDelta = 0;
  int8_t coworkerDelta = 0;
  int8_t minBossMeter = -100;
  int8_t minCoworkerMeter = -100;
  uint8_t repeatable = 1;
  float hours = 1.0f;
};

struct JobSpec {
  int16_t treeValues[10] = {};
  int8_t treeDayValues[7] = {};
  int16_t hourlyPay = 0;
  uint8_t startHour = 9;
  uint8_t workHours = 8;
  uint8_t partTimeStartHour = 16;
  uint8_t partTimeWorkHours = 4;
  std::vector<uint8_t> workDays = {1, 1, 1, 1, 1, 0, 0};
  std::vector<uint8_t> partTimeWorkDays = {1, 1, 1, 1, 1, 0, 0};
  int32_t treeWord = 0;
  uint32_t nameKey = 0, femaleNameKey = 0, descriptionKey = 0;  // the career screens' texts
  std::string outfitModel;  // empty: none
  int16_t pension = 0;
  int16_t treeShort = 0;
  std::vector<ActionSpec> actions;
};

struct CareerSpec {
  int8_t careerId = 0;
  std::vector<JobSpec> jobs;
  uint32_t nameKey[3] = {0, 0, 0};
  int32_t workplaceGuid = 0;
  int32_t activeTopic = 0;  // the topic of talking about the career; 0 none
};

inline constexpr const char* kImageName = "TUKSCAREERS";
inline constexpr const char* kCareerTable = "Career";
inline constexpr uint32_t kCareerRowSize = 28, kJobRowSize = 84, kActionRowSize = 40;

// Adds the "Career" table to an image; the careers keep the order given.
void AddCareerTable(QuickdataImageBuilder& b, const std::vector<CareerSpec>& careers);
// The whole careers image.
std::vector<uint8_t> BuildCareersImage(const std::vector<CareerSpec>& careers);

}  // namespace CareerImage
