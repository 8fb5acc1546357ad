// The sample set's texts: the language tables of English and French (in the other languages the
// console's settings offer every text shows as its key), the boot notices and the start screen's
// logo, pictures with words in each of the two languages, and the main menu's icons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SampleResource;

// One text of the sample tables: its key, whether it is a UI key (the "ui:" key space the screens
// ask in) or a key of the main table (which the movies' text fields name), and its English and
// French texts (UTF-8).
struct SampleText {
  const char* key;
  bool ui;
  const char* english;
  const char* french;
};
const std::vector<SampleText>& SampleTexts();

// A text of the main table under a number rather than a key: the social tables' commodity captions
// (0x5300 and the commodity) and action names (0x5400 and the action).
struct SampleNumberedText {
  int32_t key;
  const char* english;
  const char* french;
};
const std::vector<SampleNumberedText>& SampleSocialTexts();

// Adds the language files ("loc_be_ENG_US" and "loc_be_FRE_FR", their ".strings" and ".keys"), and
// the pictures and shaders of the notices, the start screen and the main menu's icons.
void SampleAddTexts(std::vector<SampleResource>* out);

// The characters of the sample game font beyond ASCII (Windows-1252), which the French texts use.
const std::string& SampleFontExtraCharacters();
