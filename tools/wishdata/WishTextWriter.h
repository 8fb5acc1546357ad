// The wish texts: the string sets of the wishes object (the object whose namespace the game reads
// wish texts from), one localised set per event string id, and the texts of the sample set. In a
// set, text 0 names the set and the others are the long and short forms that
// Wishes::Bookmark::GetStringIndexToUse picks (1 and 2 for a wish about nobody, 3 and 4 about a
// male Tuk, 5 and 6 about a female one ...); a lifetime wish's name is text 2 and its descriptions
// texts 1 and 3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ObjectDatabaseWriter;

// One text of the language tables: a key of the main table (the sets' texts) or a UI key (the
// texts the tokens use for "any"), English and French (UTF-8).
struct WishTextSpec {
  std::string key;
  bool ui = false;
  std::string english;
  std::string french;
};

// One string set: the keys of its texts, from text 0.
struct WishStringSetSpec {
  int16_t id = 0;
  std::vector<std::string> keys;
};

// Adds the namespace "wishes" holding the wishes object and the sets.
void AddWishStringSets(ObjectDatabaseWriter& db, const std::vector<WishStringSetSpec>& sets);

// The sets of the sample's wish events and lifetime wishes (string ids of SampleWishData), and
// every text they and the tokens name.
std::vector<WishStringSetSpec> SampleWishStringSets();
const std::vector<WishTextSpec>& SampleWishTexts();
