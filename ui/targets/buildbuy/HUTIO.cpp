/*
 * Turns the binary recipe of a shell into a HutRecipe and answers questions about its size and
 * price. A name becomes a resource id in GetHutRecipeId, the binary is held only while it is read,
 * and ReadRecordWords collects the records in a temporary set before ReadHutRecipe adds them to
 * the recipe and derives footprint, bounds and price. Size and price queries try the header alone
 * first and fall back to the full read. Reads append to the recipe's lists, so a recipe used again
 * needs ReleaseResources first. Separate helpers rotate tiles, refuse certain object GUIDs and
 * split shell names.
 */
#include "ui/targets/buildbuy/HUTIO.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/ByteOrder.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ERBinary.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"

// Empties the lists that ReadHutRecipe appends to. Header, bounds and the three dimensions keep
// their old values until the next read.
void HutRecipe::ReleaseResources() {
  floors.clear();
  walls.clear();
  objects.clear();
  objectFloors.clear();
  footprint.clear();
  initialized = false;
}

namespace {

// 0 serves as "no such binary" for the callers, so an id that the manager does not know is turned
// into 0 as well.
uint32_t KnownBinaryId(const char* name) {
  const uint32_t id = EResourceManager::CalcId(name);
  return id != 0 && _binaryman.IsValid(id) ? id : 0;
}

// The catalogue price of the definition of the GUID; 0 without selector or definition.
int DefinitionPrice(uint32_t guid) {
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(int(guid)) : nullptr;
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kPrice) : 0;
}

// The records of one read, before they join the recipe.
struct ReadRecords {
  std::vector<HRFloorRecord> floors;
  std::vector<HRWallRecord> walls;
  std::vector<HRObjectRecord> objects;
  std::vector<HRObjectFloorRecord> objectFloors;
  bool hasHeader = false;
  HRHeader header;
  // Stays 0 when no 'e' record is met, which makes the recipe count as an old one when the price
  // is worked out.
  int headerVersion = 0;
};

// The words each record type reads after its tag; 0 for a type that is skipped.
size_t WordsRead(char type, int32_t w5) {
  // Each count is the highest word index that ReadRecordWords uses for the type. A case there that
  // reads further needs a higher count here, or the end-of-data check no longer covers it.
  switch (type) {
    case 'e':
      return 2;
    case 'F':
      return 4;
    case 'f':
      return 3;
    case 's':
      return w5 > HUTIO::kShortRecordObjectGuidFloor ? 5 : 8;
    case 't':
      return 11;
    case 'd':
    case 'g':
    case 'h':
    case 'o':
    case 'r':
    case 'w':
      return 5;
    default:
      return 0;
  }
}

// Reads the records; false when a record's words run past the end of the data.
bool ReadRecordWords(const uint8_t* data, size_t size, ReadRecords& out) {
  // One to three bytes left over at the end are ignored: 10 bytes make 2 words.
  const size_t words = size / 4;
  size_t at = 0;
  const auto word = [&](size_t i) { return int32_t(LoadLE32(data + 4 * i)); };
  while (at < words) {
    // The tag packs the type letter in the top byte, the version in bits 8 to 15 and the number of
    // following words in the low byte: 0x65000302 is an 'e' record of version 3 with 2 words after
    // it.
    const uint32_t tag = uint32_t(word(at));
    const size_t follow = tag & 0xFF;
    const int version = int((tag >> 8) & 0xFF);
    const char type = char(tag >> 24);
    // Every read below is bounded by the data: the 's' form is known from its fifth word.
    const auto w = [&](size_t i) { return at + i < words ? word(at + i) : 0; };
    const size_t needed = WordsRead(type, type == 's' ? w(5) : 0);
    // The last word needed must itself lie inside the data: an 'e' record at word 0 needs words 1
    // and 2, so at least 3 words in all. Skipped types need none and cannot fail here; a count
    // that leads past the end just finishes the loop.
    if (needed != 0 && at + needed >= words) return false;
    // Word 1 is y and word 2 is x, so they are swapped for the constructor.
    const CTilePt tile(w(2), w(1), w(3));
    switch (type) {
      case 'e':
        out.headerVersion = version;
        // Other versions leave the header values alone, yet their number is still recorded for the
        // price rule.
        if (version >= 1 && version <= 3) {
          out.hasHeader = true;
          out.header.size = w(1);
          out.header.price = w(2);
        }
        break;
      case 'F':
        out.floors.push_back({tile, uint8_t(w(4))});
        break;
      case 'f':
        out.objectFloors.push_back({tile});
        break;
      case 's':
        // The same test as in WordsRead: a fifth word above the floor is an object's GUID,
        // otherwise it is the style of a wall. Both places must change together.
        if (w(5) > HUTIO::kShortRecordObjectGuidFloor) {
          out.objects.push_back({tile, w(4), uint32_t(w(5)), 0});
        } else {
          HRWallRecord wall;
          wall.tile = tile;
          wall.segments = TileWallsSegment(w(4));
          wall.style = w(5);
          // The patterns sit in words 7 and 8 here, with word 6 passed over, whereas a 't' record
          // has them in words 6 and 7.
          wall.patternA = w(7);
          wall.patternB = w(8);
          out.walls.push_back(wall);
        }
        break;
      case 't': {
        HRWallRecord wall;
        wall.tile = tile;
        wall.segments = TileWallsSegment(w(4));
        // Styles 0 and 3 become 1 in this record type only; the 's' form keeps its style as read.
        wall.style = w(5) == 3 || w(5) == 0 ? 1 : w(5);
        wall.patternA = w(6);
        wall.patternB = w(7);
        wall.diagonalSideA = w(8);
        wall.diagonalSideB = w(9);
        wall.floorA = uint8_t(w(10));
        wall.floorB = uint8_t(w(11));
        out.walls.push_back(wall);
        break;
      }
      case 'd':
      case 'g':
      case 'h':
      case 'o':
      case 'r':
      case 'w':
        out.objects.push_back({tile, w(4), uint32_t(w(5)), 0});
        break;
      default:
        break;
    }
    // Moves on by the count in the tag, not by the words used, so extra words at the end of a
    // record are skipped: an 'o' record with 7 words uses 5 and advances 8. The added 1 is the
    // tag, which also guarantees progress when the count is 0.
    at += follow + 1;
  }
  return true;
}

}  // namespace

uint32_t HUTIO::GetHutRecipeId(const char* name, bool furnished) {
  if (name == nullptr) return 0;
  char text[256];
  if (furnished) {
    // A furnished request has no fallback here and gives 0 when that binary is unknown;
    // GetPriceFromObjSelector does its own second lookup.
    std::snprintf(text, sizeof text, "%s%s%s%s", name, SHELL_TOKEN_SEP, SHELL_FURNISHED_TOKEN,
                  BINARY_NAME_SUFFIX);
    return KnownBinaryId(text);
  }
  std::snprintf(text, sizeof text, "%s%s%s%s", name, SHELL_TOKEN_SEP, SHELL_UNFURNISHED_TOKEN,
                BINARY_NAME_SUFFIX);
  // The name with the unfurnished token wins over the plain name, which is tried only when the
  // first is unknown.
  if (const uint32_t id = KnownBinaryId(text)) return id;
  std::snprintf(text, sizeof text, "%s%s", name, BINARY_NAME_SUFFIX);
  return KnownBinaryId(text);
}

// Returns false for null data or a truncated record, but the recipe is still completed as an empty
// read: it gets a one-tile footprint and is marked initialized. The return value, not the flag,
// tells whether the data was good.
bool HUTIO::ReadHutRecipe(HutRecipe& recipe, const uint8_t* data, size_t size) {
  ReadRecords records;
  bool result = data != nullptr;
  if (result && !ReadRecordWords(data, size, records)) {
    // A record cut short: the read counts as one of no data.
    records = ReadRecords();
    result = false;
  }
  if (records.hasHeader) recipe.header = records.header;

  // The footprint: the distinct (x, y) of the floors, walls and shell tiles, at level 1.
  std::vector<CTilePt> tiles;
  // Entries of the objects list add nothing to the footprint or the bounds.
  for (const HRFloorRecord& r : records.floors) tiles.push_back(r.tile);
  for (const HRWallRecord& r : records.walls) tiles.push_back(r.tile);
  for (const HRObjectFloorRecord& r : records.objectFloors) tiles.push_back(r.tile);
  recipe.footprint.clear();
  for (const CTilePt& tile : tiles) {
    // Only x and y are compared, so a wall on level 2 above a floor on level 1 adds no second
    // tile.
    const bool known = std::any_of(recipe.footprint.begin(), recipe.footprint.end(),
                                   [&](const CTilePt& t) {
                                     return t.GetX() == tile.GetX() && t.GetY() == tile.GetY();
                                   });
    if (!known) recipe.footprint.emplace_back(tile.GetX(), tile.GetY(), 1);
  }
  if (tiles.empty()) recipe.footprint.emplace_back(0, 0, 1);

  EBound3 box(EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 0.0f));
  for (size_t i = 0; i < tiles.size(); ++i) {
    const EVec3 p(float(tiles[i].GetX()), float(tiles[i].GetY()), float(tiles[i].GetLevel()));
    // The box starts at the first tile, so the origin is not drawn in: tiles with x from 5 to 9
    // give a width of 5, not 10. Unlike the footprint, the box keeps the real levels.
    if (i == 0)
      box = EBound3(p);
    else
      box.Add(&p, 1);
  }
  recipe.bounds = box;
  // The edges are tile numbers and both ends count, hence the 1; a single tile is 1 by 1 by 1.
  recipe.width = int32_t(box.max.x - box.min.x) + 1;
  recipe.height = int32_t(box.max.y - box.min.y) + 1;
  recipe.depth = int32_t(box.max.z - box.min.z) + 1;

  recipe.floors.insert(recipe.floors.end(), records.floors.begin(), records.floors.end());
  recipe.walls.insert(recipe.walls.end(), records.walls.begin(), records.walls.end());
  recipe.objects.insert(recipe.objects.end(), records.objects.begin(), records.objects.end());
  recipe.objectFloors.insert(recipe.objectFloors.end(), records.objectFloors.begin(),
                             records.objectFloors.end());

  // Recipes before version 3 price themselves from their objects.
  if (records.headerVersion <= 2 && !records.objects.empty()) {
    int price = 0;
    for (const HRObjectRecord& r : records.objects) price += DefinitionPrice(r.guid);
    // The sum replaces the price from the header: a version 1 header saying 500 with objects of 40
    // and 60 ends at 100. Only objects of this read count, not those already in the recipe.
    recipe.header.price = price;
  }
  recipe.initialized = true;
  return result;
}

bool HUTIO::ReadHutRecipe(HutRecipe& recipe, const ERBinary* binary) {
  if (binary == nullptr) return ReadHutRecipe(recipe, nullptr, 0);
  const auto* data = static_cast<const uint8_t*>(binary->GetData());
  // A binary without a block is read as empty data, not as no binary.
  static const uint8_t kNothing = 0;
  return ReadHutRecipe(recipe, data != nullptr ? data : &kNothing,
                       data != nullptr ? binary->GetDataSize() : 0);
}

bool HUTIO::ReadHutRecipe(HutRecipe& recipe, uint32_t id) {
  if (id == 0) return ReadHutRecipe(recipe, static_cast<const ERBinary*>(nullptr));
  auto* binary = static_cast<ERBinary*>(_binaryman.AddRef(id, nullptr, 0));
  const bool result = ReadHutRecipe(recipe, binary);
  // The recipe holds its own copies of the records by now, so the reference taken above can be
  // given back.
  if (binary != nullptr) _binaryman.DelRef(binary, EResourceManager::kDelRefNormal);
  return result;
}

bool HUTIO::TryReadHutHeaderOnly(HRHeader& header, const uint8_t* data, size_t size) {
  if (data == nullptr || size < 4) return false;
  const uint32_t tag = LoadLE32(data);
  // Below version 3 the price may have to be summed from the objects, which the header cannot
  // give, so the caller is sent to the full read. The header is left untouched on each false
  // return.
  if (char(tag >> 24) != 'e' || ((tag >> 8) & 0xFF) < 3) return false;
  // The header's two words must be there.
  if (size / 4 < 3) return false;
  header.size = int32_t(LoadLE32(data + 4));
  header.price = int32_t(LoadLE32(data + 8));
  return true;
}

bool HUTIO::TryReadHutHeaderOnly(HRHeader& header, uint32_t id) {
  if (id == 0) return false;
  auto* binary = static_cast<ERBinary*>(_binaryman.AddRef(id, nullptr, 0));
  if (binary == nullptr) return false;
  const bool result = TryReadHutHeaderOnly(
      header, static_cast<const uint8_t*>(binary->GetData()), binary->GetDataSize());
  _binaryman.DelRef(binary, EResourceManager::kDelRefNormal);
  return result;
}

bool HUTIO::ReadHutRecipeForShellLevel(const char* base, int level, HutRecipe& recipe,
                                       std::string& name) {
  char text[256];
  std::snprintf(text, sizeof text, "%s_up%02d", base != nullptr ? base : "", level);
  name = text;
  ReadHutRecipe(recipe, GetHutRecipeId(text, false));
  return recipe.IsInitialized();
}

int HUTIO::GetSizeFromHutRecipe(ObjSelector* selector) {
  if (selector == nullptr) return HRHeader().size;
  const uint32_t id = GetHutRecipeId(selector->GetName(), false);
  HutRecipe recipe;
  // The full read is also reached with id 0; it then finds no data and the size stays at the
  // header's default.
  if (!TryReadHutHeaderOnly(recipe.header, id)) ReadHutRecipe(recipe, id);
  return recipe.header.size;
}

int HUTIO::GetPriceFromObjSelector(ObjSelector* selector, bool furnished, bool withShellPrice) {
  if (selector == nullptr) return 0;
  uint32_t id = GetHutRecipeId(selector->GetName(), furnished);
  // Without a furnished recipe the unfurnished one sets the price.
  if (id == 0) id = GetHutRecipeId(selector->GetName(), false);
  HutRecipe recipe;
  if (!TryReadHutHeaderOnly(recipe.header, id)) ReadHutRecipe(recipe, id);
  return GetPriceFromHutRecipe(selector, recipe, withShellPrice);
}

int HUTIO::GetPriceFromHutRecipe(ObjSelector* selector, const HutRecipe& recipe,
                                 bool withShellPrice) {
  int price = recipe.header.price;
  if (withShellPrice && selector != nullptr) {
    ObjSelector* master = selector->GetMasterSelector();
    const ObjDefinition* def = master != nullptr ? master->GetDefinition() : nullptr;
    // A recipe price of 5000 and a master definition price of 120 give 6200. Without a master or
    // definition the recipe price stands alone.
    if (def != nullptr) price += 10 * ObjDefFields::Word(*def, ObjDefFields::kPrice);
  }
  return price;
}

bool HUTIO::RotatePoint(const CTilePt& in, CTilePt& out, int width, int height, int direction) {
  const int x = in.GetX(), y = in.GetY();
  // Directions 0 and 1 have neither of these bits set and leave the point as it is.
  if ((direction & 6) == 0) {
    out = CTilePt(x, y, in.GetLevel());
    return true;
  }
  // Turns are made about the centre tile, rounded down. In a 5 by 5 area the centre is (2, 2), and
  // (4, 1) goes to (3, 4) for direction 2, (0, 3) for 4 and (1, 0) for 6. Other values that get
  // this far, such as 3, give the centre itself.
  const int cx = width / 2, cy = height / 2;
  const int dx = x - cx, dy = y - cy;
  switch (direction) {
    case 6:
      out = CTilePt(cx + dy, cy - dx, in.GetLevel());
      break;
    case 4:
      out = CTilePt(cx - dx, cy - dy, in.GetLevel());
      break;
    case 2:
      out = CTilePt(cx - dy, cy + dx, in.GetLevel());
      break;
    default:
      out = CTilePt(cx, cy, in.GetLevel());
      break;
  }
  return true;
}

bool HUTIO::ValidateGuidForRecipeObject(uint32_t guid) {
  // The binary search below needs this list in ascending order, so a new GUID goes in at its
  // sorted place and the count in the assertion rises with it.
  static constexpr uint32_t kNeverBuilt[] = {
      1079u,       1081u,       1680887u,    197287855u,  223061192u,  355236372u,  375144999u,
      483955778u,  654410226u,  821092833u,  938332567u,  939933069u,  953178559u,  980026408u,
      1047818486u, 1070695120u, 1088839331u, 1139365874u, 1242322479u, 1306596590u, 1345469877u,
      1351646726u, 1363300029u, 1365860421u, 1393869744u, 1616318552u, 1639487875u, 1665231777u,
      1676230586u, 1717568111u, 1791686317u, 1823546428u, 1849607325u, 1895207042u, 1897705532u,
      1963770825u, 2089520173u, 2140172405u, 2144955220u, 2179383033u, 2190623459u, 2196382331u,
      2307826743u, 2375884576u, 2513531464u, 2553289793u, 2652028732u, 2699403011u, 2864105120u,
      2980320648u, 3008968808u, 3041587795u, 3069943484u, 3104223500u, 3206307580u, 3300796528u,
      3444227925u, 3599283492u, 3617772228u, 3797042898u, 3986908873u};
  static_assert(sizeof kNeverBuilt / sizeof kNeverBuilt[0] == 61);
  return !std::binary_search(std::begin(kNeverBuilt), std::end(kNeverBuilt), guid);
}

// Cuts the name at its first "_up", ignoring case: "shell_ad_any_03_up12" gives "shell_ad_any_03"
// and 12. Text after the two digits is ignored, and name and level change only on success.
bool GetShellNameAndLevel(const char* shellName, std::string& name, int& level) {
  if (shellName == nullptr) return false;
  const size_t length = std::strlen(shellName);
  // Adding to i instead of subtracting from length keeps names shorter than three characters from
  // wrapping the unsigned value.
  for (size_t i = 0; i + 3 <= length; ++i) {
    if (strncasecmp(shellName + i, "_up", 3) != 0) continue;
    const char* digits = shellName + i + 3;
    // The length is tested before the digits are read: "a_up1" has i = 1 and length 5, and 6 > 5
    // refuses it. A malformed first "_up" ends the search, even if a good one follows.
    if (i + 5 > length || digits[0] < '0' || digits[0] > '9' || digits[1] < '0' ||
        digits[1] > '9')
      return false;
    name.assign(shellName, i);
    level = (digits[0] - '0') * 10 + (digits[1] - '0');
    return true;
  }
  return false;
}

bool GetShellNameAndLevel(cXObject* shell, std::string& name, int& level) {
  ObjSelector* selector = shell != nullptr ? shell->GetSelector() : nullptr;
  return selector != nullptr && GetShellNameAndLevel(selector->GetName(), name, level);
}
