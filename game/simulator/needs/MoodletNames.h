// The moodlet vocabulary shared by everything that passes moodlets around: the name code (0 to
// 207, 208 for none), where a moodlet came from, which way a moodlet counts, and a name with its
// origin as a pair.
#pragma once

#include <cstdint>

class ReconBuffer;

namespace Simulation::Moodlets {

// Name codes follow the alphabetical order of the moodlets' names; the ones this code refers to by
// name are listed.
enum MoodletNames : int32_t {
  kMoodletAdrenalineRush = 1,
  kMoodletAfraidOfTheDark = 2,
  kMoodletComfortLow = 3,
  kMoodletAntiTv = 5,
  kMoodletBackache = 10,
  kMoodletBadNightSleep = 13,
  kMoodletBeautifullyDecorated = 14,
  kMoodletBeautifulView = 15,
  kMoodletBetrayed = 17,
  kMoodletBored = 18,
  kMoodletBuzzCrashed = 21,
  kMoodletBuzzed = 22,
  kMoodletCharitable = 28,
  kMoodletColdShower = 30,
  kMoodletComforted = 31,
  kMoodletComfy = 32,
  kMoodletCompletelyAtEase = 33,
  kMoodletCozyFire = 35,
  kMoodletCreepedOut = 36,
  kMoodletCryingBaby = 38,
  kMoodletDecorated = 40,
  kMoodletComfortHigh = 41,
  kMoodletDesolate = 42,
  kMoodletDirtySurroundings = 44,
  kMoodletDisgusted = 46,
  kMoodletDivineMeal = 48,
  kMoodletDrowning = 49,
  kMoodletEmbarrassed = 52,
  kMoodletEnemy = 53,
  kMoodletEnjoyingSolitude = 54,
  kMoodletEnjoyingTheMusic = 55,
  kMoodletExcited = 56,
  kMoodletExhausted = 57,
  kMoodletFatigued = 64,
  kMoodletFeelingAnxious = 65,
  kMoodletFeelingLucky = 67,
  kMoodletFeelingUnlucky = 68,
  kMoodletFirstKiss = 72,
  kMoodletFirstRomance = 73,
  kMoodletFitAtmosphere = 74,
  kMoodletFreshStart = 77,
  kMoodletFrightenedByVR = 78,
  kMoodletFulfilled = 79,
  kMoodletGarlicBreath = 80,
  kMoodletGrungy = 85,
  kMoodletHadANiceNap = 86,
  kMoodletHasToPee = 87,
  kMoodletHeartBroken = 88,
  kMoodletHorrified = 91,
  kMoodletHungry = 93,
  kMoodletIAmTheGreatest = 96,
  kMoodletInspired = 99,
  kMoodletJustMarried = 107,
  kMoodletLikesWork = 111,
  kMoodletLonely = 112,
  kMoodletMeal = 115,
  kMoodletMourning = 122,
  kMoodletMyLove = 123,
  kMoodletNauseous = 124,
  kMoodletNegligent = 125,
  kMoodletNewCarSmell = 126,
  kMoodletNewHouse = 128,
  kMoodletNewlyEngaged = 129,
  kMoodletNewStuff = 130,
  kMoodletNicelyDecorated = 131,
  kMoodletOffended = 134,
  kMoodletOneWithNature = 135,
  kMoodletOnFire = 136,
  kMoodletOverworked = 139,
  kMoodletPlaguedByNature = 140,
  kMoodletPowerStudy = 141,
  kMoodletPumped = 144,
  kMoodletReallyHasToPee = 146,
  kMoodletRejectedByEx = 147,
  kMoodletRejectedFirstKiss = 148,
  kMoodletRejuvenated = 150,
  kMoodletRudeAwakening = 153,
  kMoodletScared = 161,
  kMoodletSinged = 162,
  kMoodletSleepy = 164,
  kMoodletSmelly = 165,
  kMoodletSqueakyClean = 169,
  kMoodletStarving = 170,
  kMoodletStirCrazy = 172,
  kMoodletStrained = 173,
  kMoodletStressed = 174,
  kMoodletStuffed = 175,
  kMoodletStuffTaken = 176,
  kMoodletSugarRush = 177,
  kMoodletTastesLikeFridge = 183,
  kMoodletTheatreMusic = 184,
  kMoodletTired = 188,
  kMoodletTiredFromMoving = 189,
  kMoodletTooManyPeople = 190,
  kMoodletTranquil = 191,
  kMoodletUnevenCooking = 192,
  kMoodletUnfinishedRoom = 193,
  kMoodletVeryHungry = 195,
  kMoodletVRNausea = 198,
  kMoodletVRVictory = 199,
  kMoodletWarmed = 200,
  kMoodletWeddingDay = 202,
  kMoodletWellRested = 203,
  kMoodletWinner = 204,
  kMoodletWitnessedDivorce = 206,
  kMoodletCount = 208,
  kNoMoodlet = 208
};
// Origin codes are the callers' own; 0 is unspecified, and a loaded origin above 208 becomes 0.
enum Origin : int32_t {
  kOriginUnspecified = 0,
  kOriginLowMotive = 65,
  kOriginBurning = 68,
  kOriginWeddingDay = 163,
  kOriginMax = 208
};
// Whether a moodlet counts as good or bad: fixed, or following the sign of its effect value.
enum Polarity : int32_t { kPolarityPositive = 0, kPolarityNegative = 1, kPolarityFromEffect = 2 };
// A small category code of the moodlet's row, kept with its type.
typedef int32_t MoodletCategory;

struct MoodletWithOrigin {
  MoodletNames name = kNoMoodlet;
  Origin origin = kOriginUnspecified;
  bool operator==(const MoodletWithOrigin& o) const { return name == o.name && origin == o.origin; }
  // Name and origin, each as a 32-bit value.
  void DoStream(ReconBuffer* stream, int version);
};

// A name or an origin through the save stream as one 32-bit value.
void StreamCode(ReconBuffer* stream, MoodletNames* name);
void StreamCode(ReconBuffer* stream, Origin* origin);

}  // namespace Simulation::Moodlets
