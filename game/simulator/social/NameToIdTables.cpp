/*
 * Holds the three name tables and, beside each, a lookup that walks its rows from the first and
 * returns the id of the first match. A null name and a name without a row both give 0.
 */
#include "game/simulator/social/NameToIdTables.h"

#include "base/StdC.h"

namespace Simulation::Socializing {

namespace Commodity {
// Ids run from 1 without gaps, so a row stands at its id less 1.
const NameToId kNameToIdTable[kNameToIdCount] = {
    {1, "Neutral"},  {2, "Boring"}, {3, "Creepy"},  {4, "Insulting"}, {5, "Friendly"},
    {6, "Funny"},    {7, "Amorous"}, {8, "Awkward"}, {9, "Steamed"}};

int ConvertNameToId(const char* name) {
  if (!name) return 0;
  for (const NameToId& row : kNameToIdTable) {
    // Stricmp compares whole names: "creepy" finds Creepy, "Creep" finds nothing.
    if (Qv::StdC::Stricmp(row.name, name) == 0) return row.id;
  }
  return 0;
}
}  // namespace Commodity

namespace STC {
// Ids start at 2 here, so a row stands at its id less 2: "OK", id 12, is at index 10.
const NameToId kNameToIdTable[kNameToIdCount] = {
    {2, "Dull"},         {3, "Drab"},          {4, "Insufferably tedious"},
    {5, "Odd"},          {6, "Creepy"},        {7, "Frightening"},
    {8, "Very scary"},   {9, "Impolite"},      {10, "Insulting"},
    {11, "Unforgivably rude"}, {12, "OK"},     {13, "Friendly"},
    {14, "Very Friendly"}, {15, "Amusing"},    {16, "Funny"},
    {17, "Hilarious"},   {18, "Flirty"},       {19, "Seductive"},
    {20, "Hot"},         {21, "Awkward"},      {22, "Very Awkward"},
    {23, "Steamed"}};

int ConvertNameToId(const char* name) {
  if (!name) return 0;
  for (const NameToId& row : kNameToIdTable) {
    if (Qv::StdC::Stricmp(row.name, name) == 0) return row.id;
  }
  return 0;
}
}  // namespace STC

namespace LTR {
// Id 0 is a row of this table as well as the answer for a miss, so 0 alone does not tell the two
// apart.
const NameToId kNameToIdTable[kNameToIdCount] = {
    {0, ""},           {1, "Stranger"},          {2, "Acquaintance"},     {3, "Disliked"},
    {4, "DistantFriend"}, {5, "Friend"},         {6, "GoodFriend"},       {7, "BestFriend"},
    {8, "OldFriend"},  {9, "BestFriendForever"}, {10, "RomanticInterest"}, {11, "ExSpouse"},
    {12, "Ex"},        {13, "Enemy"},            {14, "OldEnemies"},      {15, "Partner"},
    {16, "Fiancee"},   {17, "Spouse"}};

int ConvertNameToId(const char* name) {
  if (!name) return 0;
  for (const NameToId& row : kNameToIdTable) {
    if (Qv::StdC::Stricmp(row.name, name) == 0) return row.id;
  }
  return 0;
}
}  // namespace LTR

}  // namespace Simulation::Socializing
