// Random first and last names for the persons the game makes, from three string tables of the
// objects database.
#pragma once

#include <vector>

#include "base/EString.h"

class ERQuickdata;

namespace Simulation {

class NameBank {
 public:
  // Loads "NameBankLastName", "NameBankMaleFirstName" and "NameBankFemaleFirstName"; only when all
  // three exist and none is empty (and every name lies inside the image) are the lists replaced.
  static void InitData(const ERQuickdata* objectsDatabase);
  static void Clear();
  // "" when the list is empty; else the entry at rand() mod count.
  static EString GetRandomLastName();
  static EString GetRandomFirstName(bool male);

  static std::vector<EString> sLastNames;
  static std::vector<EString> sMaleFirstNames;
  static std::vector<EString> sFemaleFirstNames;
};

}  // namespace Simulation
