/*
 * Supplies the sample wishes' localized texts and registers the string sets that refer to them.
 * The sets hold only key ids, while the texts are listed separately under the same keys; both
 * sides build them with Key, and that is what ties them together. Short wishes use three keys per
 * set and lifetime wishes four. The set numbers must equal the string ids in the sample wish
 * events, 101 to 106 and 200 to 222.
 */
#include "tools/wishdata/WishTextWriter.h"

#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

namespace {

// The wishes object's GUID.
constexpr int32_t kWishesObjectGuid = int32_t(0x9E12BF3Cu);

// The texts of a short wish: the set's name, the long form and the short form.
struct ShortWish {
  // Doubles as the string set number and as part of the text keys.
  int16_t stringId;
  const char* name;
  const char* longEnglish;
  const char* shortEnglish;
  const char* longFrench;
  const char* shortFrench;
};
const ShortWish kShortWishes[] = {
    {101, "sleep", "$me wants to go to sleep", "Go to Sleep", "$me veut aller dormir",
     "Aller dormir"},
    {102, "sleep_long", "$me wants a long, restful sleep", "Sleep Five Hours",
     "$me veut une longue nuit de sommeil", "Dormir cinq heures"},
    {103, "alone", "$me wants to be alone for $int hours", "Be Alone for $int Hours",
     "$me veut rester seul $int heures", "Rester seul $int heures"},
    {104, "buy", "$me wants to buy a $category", "Buy a $category", "$me veut acheter : $category",
     "Acheter : $category"},
    {105, "first_of_kind", "$me wants to own a $category at last", "Own a $category",
     "$me veut enfin posséder : $category", "Posséder : $category"},
    {106, "visit", "$me wants to go out on the town", "Go Out on the Town",
     "$me veut sortir en ville", "Sortir en ville"},
};

// The lifetime wishes' names, in the order of LifetimeWishIds.
const char* const kLifetimeNames[][2] = {
    {"Celebrated Chef", "Chef renommé"},
    {"Chess Legend", "Légende des échecs"},
    {"Culinary Librarian", "Bibliothécaire culinaire"},
    {"Emperor of Evil", "Empereur du mal"},
    {"Gold Digger", "Chercheur d'or"},
    {"Golden Tongue and Fingers", "Langue et doigts d'or"},
    {"Heartbreaker", "Bourreau des cœurs"},
    {"Super Spy", "Super espion"},
    {"Jack of All Trades", "Touche-à-tout"},
    {"Living in Luxury", "Vivre dans le luxe"},
    {"Master of the Arts", "Maître des arts"},
    {"Perfect Mind, Perfect Body", "Esprit sain, corps sain"},
    {"Perfect Aquarium", "Aquarium parfait"},
    {"Renaissance Tuk", "Tuk de la Renaissance"},
    {"Rock Star", "Rock star"},
    {"Swimming in Cash", "Nager dans l'or"},
    {"Super Popular", "Super populaire"},
    {"Surrounded by Family", "Entouré par la famille"},
    {"Tinkerer", "Bricoleur"},
    {"Commander Nemo", "Commandant Nemo"},
    {"Beach Tycoon", "Magnat de la plage"},
    {"Extreme Athlete", "Athlète de l'extrême"},
    {"Renowned Surgeon", "Chirurgien renommé"},
};
// Must match the base of the string ids given to the lifetime wishes in SampleWishData, where
// entry i uses 200 + i.
constexpr int16_t kFirstLifetimeSet = 200;

// Set 101 with index 2 gives "wish_101_2".
std::string Key(int16_t set, int index) {
  return "wish_" + std::to_string(set) + "_" + std::to_string(index);
}

}  // namespace

void AddWishStringSets(ObjectDatabaseWriter& db, const std::vector<WishStringSetSpec>& sets) {
  ObjDbNamespace& ns = db.Namespace("wishes");
  ns.AddObject(1, kWishesObjectGuid);
  for (const WishStringSetSpec& set : sets) {
    std::vector<uint32_t> refs;
    // The database stores a 32-bit id for each key, not its text, so the key must be spelled
    // exactly as in the language files. The order of the keys is the order of the references in
    // the set.
    for (const std::string& key : set.keys) refs.push_back(uint32_t(LanguageFileWriter::KeyId(key)));
    ns.AddLocStrings(set.id, refs);
  }
}

std::vector<WishStringSetSpec> SampleWishStringSets() {
  std::vector<WishStringSetSpec> sets;
  // Index 0 is the set's name, 1 the long form and 2 the short form, in step with the texts pushed
  // by SampleWishTexts.
  for (const ShortWish& wish : kShortWishes)
    sets.push_back({wish.stringId, {Key(wish.stringId, 0), Key(wish.stringId, 1),
                                    Key(wish.stringId, 2)}});
  for (size_t i = 0; i < std::size(kLifetimeNames); ++i) {
    const int16_t id = int16_t(kFirstLifetimeSet + i);
    // The number of keys here has to match the four texts pushed for each lifetime wish.
    sets.push_back({id, {Key(id, 0), Key(id, 1), Key(id, 2), Key(id, 3)}});
  }
  return sets;
}

const std::vector<WishTextSpec>& SampleWishTexts() {
  // Built once, on the first call, and then shared by reference. It holds 4 generic entries, 6
  // times 3 short-wish texts and 23 times 4 lifetime texts, 114 in all.
  static const std::vector<WishTextSpec> texts = [] {
    std::vector<WishTextSpec> out = {
        {"Category.items.generic", true, "piece of furniture", "un meuble"},
        {"Tuk.items.generic", true, "someone", "quelqu'un"},
        {"Skill.items.generic", true, "skill", "une compétence"},
        {"Career.items.generic", true, "career", "une carrière"},
    };
    for (const ShortWish& wish : kShortWishes) {
      // The set's name is the same in both languages.
      out.push_back({Key(wish.stringId, 0), false, wish.name, wish.name});
      out.push_back({Key(wish.stringId, 1), false, wish.longEnglish, wish.longFrench});
      out.push_back({Key(wish.stringId, 2), false, wish.shortEnglish, wish.shortFrench});
    }
    for (size_t i = 0; i < std::size(kLifetimeNames); ++i) {
      const int16_t id = int16_t(kFirstLifetimeSet + i);
      // Held as std::string so that the sentences below can be joined with +.
      const std::string english = kLifetimeNames[i][0], french = kLifetimeNames[i][1];
      out.push_back({Key(id, 0), false, english, french});
      out.push_back({Key(id, 1), false, "A lifelong dream: " + english,
                     "Le rêve d'une vie : " + french});
      // The plain name is used for index 2 as well as index 0; only 1 and 3 wrap it in a sentence.
      out.push_back({Key(id, 2), false, english, french});
      out.push_back({Key(id, 3), false, "$me dreams of this: " + english,
                     "$me en rêve : " + french});
    }
    return out;
  }();
  return texts;
}
