// The UI database: named values shared by game code and movies.
// PENDING(UIDB): the 56-record table of integer, float and wide-text values with their initial
// values, the typed getters and setters and the movie's "uidb:" target. What exists keeps named
// integers set by game code, so the switches the targets set ("DisableAnalogNavigation") can be
// read back.
#pragma once

class UIDB {
 public:
  static constexpr int kRecords = 56;

  // Sets the integer of the name (a static text); false when the table is full or the name null.
  static bool SetInt(const char* name, int value);
  // The integer of the name, or `fallback` when it was never set.
  static int GetInt(const char* name, int fallback = 0);
  // Forgets every value.
  static void Reset();
};
