// Writes the moodlet tuning table ("MoodletsData", 84-byte rows) into a quick-data image, as the
// moodlet manager reads it: tests, the person-record fuzz seeds and the sample data set make their
// moodlet types here. A row made from the short constructor gets invented texts, icon, category,
// solve time, effectiveness flags and topic; each can be set after it.
#pragma once

#include <array>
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
        attemptAutoSolve(flagByte),
        extreme(flagByte),
        showBalloon(flagByte),
        facialIdle(std::move(facialIdle)),
        textKeys{0x1000u + code, 0x2000u + code, 0x3000u + code, 0x4000u + code},
        shader(0xABCD0000u + code) {}
  uint8_t code;
  int32_t effect;
  int32_t timeoutMinutes;
  uint8_t axis;
  int32_t delayMinutes;
  uint8_t permanent;
  uint8_t polarity;
  // The three flag bytes, each true only at 1; the constructor gives all three its flag byte.
  uint8_t attemptAutoSolve;
  uint8_t extreme;
  uint8_t showBalloon;
  std::string facialIdle;
  // The name, description, help-text and first-person text keys; the constructor invents keys
  // that tell the rows apart.
  std::array<uint32_t, 4> textKeys;
  uint32_t shader;  // the icon; the constructor invents one per code
  uint8_t category = 5;
  int32_t solveTime = -7;  // game seconds
  uint16_t increasedEffectiveness = 0x0102;
  uint16_t reducedEffectiveness = 0x0400;
  int32_t topic = 9;
};

// One 84-byte row.
std::vector<uint8_t> MoodletRowBytes(const MoodletRowSpec& row);

// A quick-data image holding the rows in one table of the given name.
std::vector<uint8_t> MoodletsImage(const std::vector<MoodletRowSpec>& specs,
                                   const char* tableName = "MoodletsData");
