// Writes the moodlet tuning table ("MoodletsData", 84-byte rows) into a quick-data image, as the
// moodlet manager reads it: tests and the person-record fuzz seeds make their moodlet types here.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct MoodletRowSpec {
  MoodletRowSpec(uint8_t code, int32_t effect, int32_t timeoutMinutes, uint8_t axis = 1,
                 int32_t delayMinutes = 0, uint8_t permanent = 0, uint8_t polarity = 2,
                 uint8_t flagByte = 0, std::string facialIdle = {})
      : code(code),
        effect(effect),
        timeoutMinutes(timeoutMinutes),
        axis(axis),
        delayMinutes(delayMinutes),
        permanent(permanent),
        polarity(polarity),
        flagByte(flagByte),
        facialIdle(std::move(facialIdle)) {}
  uint8_t code;
  int32_t effect;
  int32_t timeoutMinutes;
  uint8_t axis;
  int32_t delayMinutes;
  uint8_t permanent;
  uint8_t polarity;
  uint8_t flagByte;  // auto-solve, extreme and show balloon
  std::string facialIdle;
};

// One 84-byte row.
std::vector<uint8_t> MoodletRowBytes(const MoodletRowSpec& spec);

// A quick-data image holding the rows in one table of the given name.
std::vector<uint8_t> MoodletsImage(const std::vector<MoodletRowSpec>& specs,
                                   const char* tableName = "MoodletsData");
