/*
 * Loads three lists of names from the objects database into static vectors and picks random
 * entries from them. InitData reads each table into a local list and moves all three in together,
 * so a failure in one table leaves the earlier names in place. After Clear, the getters give an
 * empty string until a load succeeds.
 */
#include "game/simulator/needs/NameBank.h"

#include "base/RelPtr.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "platform/libc/libc.h"

namespace Simulation {

std::vector<EString> NameBank::sLastNames;
std::vector<EString> NameBank::sMaleFirstNames;
std::vector<EString> NameBank::sFemaleFirstNames;

namespace {

// The names of one string table, or false when it is missing, empty or has a name outside the
// image.
bool ReadNameTable(const ERQuickdata& db, const char* table, std::vector<EString>& out) {
  const ERQTable<RelPtr<const char>>* names = nullptr;
  if (!db.GetTable<RelPtr<const char>>(table, &names)) return false;
  const QuickdataRows<RelPtr<const char>> rows(db, names);
  if (rows.Count() == 0) return false;
  out.clear();
  for (int i = 0; i < rows.Count(); ++i) {
    const char* name = TextInImage(db, rows[i].get());
    // One bad name rejects the whole table. The list may be partly filled by then, so the caller
    // passes a temporary one.
    if (name == nullptr) return false;
    out.emplace_back(name);
  }
  return true;
}

EString PickName(const std::vector<EString>& names) {
  if (names.empty()) return EString("");
  // The cast keeps the index from being negative: with 5 names, a draw of 12 picks index 2.
  return names[static_cast<unsigned>(clib::rand()) % names.size()];
}

}  // namespace

void NameBank::InitData(const ERQuickdata* objectsDatabase) {
  if (objectsDatabase == nullptr) return;
  std::vector<EString> last, male, female;
  if (!ReadNameTable(*objectsDatabase, "NameBankLastName", last) ||
      !ReadNameTable(*objectsDatabase, "NameBankMaleFirstName", male) ||
      !ReadNameTable(*objectsDatabase, "NameBankFemaleFirstName", female)) {
    return;
  }
  sLastNames = std::move(last);
  sMaleFirstNames = std::move(male);
  sFemaleFirstNames = std::move(female);
}

void NameBank::Clear() {
  sLastNames.clear();
  sMaleFirstNames.clear();
  sFemaleFirstNames.clear();
}

EString NameBank::GetRandomLastName() { return PickName(sLastNames); }

EString NameBank::GetRandomFirstName(bool male) {
  return PickName(male ? sMaleFirstNames : sFemaleFirstNames);
}

}  // namespace Simulation
