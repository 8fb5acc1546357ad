// The object catalogue's build file: an embedded image relocated as the catalogue relocates it,
// checked, and then every record of every entry read through its views. Each searched vector finds
// only records of the key it was asked for, and a check that passes leaves nothing outside the
// image to read (the sanitizers watch every byte read).
#include <cstring>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/objects/ResFile.h"

namespace {

volatile uint32_t g_objdbSink = 0;

void ObjDbTouch(const char* text) {
  if (text != nullptr) g_objdbSink = g_objdbSink + static_cast<uint32_t>(std::strlen(text));
}

// Every record of the vector is found again by its own key, or the search finds nothing (an
// unsorted vector); a record found always has the key asked for.
template <typename Record>
void ObjDbSearchAll(const VECTOR<Record>& records) {
  for (const Record& r : records) {
    const Record* found = FindRes(records, r.GetID());
    if (found != nullptr && found->GetID() != r.GetID()) FuzzFail("a search found another key");
  }
  if (FindRes(records, -1) != nullptr && FindRes(records, -1)->GetID() != -1)
    FuzzFail("a search for -1 found another key");
}

void ObjDbWalk(const ResFile& e) {
  ObjDbTouch(e.GetName());
  ObjDbTouch(e.servicePersonRow.get());
  if (e.semiGlobal) ObjDbTouch(e.semiGlobal->GetName());
  ObjDbSearchAll(e.definitions);
  for (const ObjDefinition& d : e.definitions) g_objdbSink = g_objdbSink + uint32_t(d.guid);
  ObjDbSearchAll(e.animTables);
  for (const AnimRefTable& t : e.animTables)
    for (const AnimRefName& r : t.refs) g_objdbSink = g_objdbSink + r.id;
  ObjDbSearchAll(e.propTables);
  for (const PropRefTable& t : e.propTables)
    for (const PropRef& r : t.refs) g_objdbSink = g_objdbSink + r.adultId;
  ObjDbSearchAll(e.stringSets);
  for (const AStringSet& s : e.stringSets)
    for (const RelPtr<const char>& text : s.strings) ObjDbTouch(text.get());
  ObjDbSearchAll(e.locStringSets);
  for (const WStringSet& s : e.locStringSets)
    for (const ELocStringRef& r : s.strings) g_objdbSink = g_objdbSink + r.key;
  ObjDbSearchAll(e.sounds);
  ObjDbSearchAll(e.catalog);
  ObjDbSearchAll(e.constants);
  for (const BehaviorConstants& c : e.constants)
    for (const BehaviorConstantValue& v : c.values) g_objdbSink = g_objdbSink + uint16_t(v.value);
  ObjDbSearchAll(e.treeTables);
  for (const TreeTable& t : e.treeTables) {
    ObjDbSearchAll(t.entries);
    for (const TreeTableEntry& x : t.entries)
      for (const TreeTableAd& a : x.ads) g_objdbSink = g_objdbSink + uint32_t(a.id);
  }
  ObjDbSearchAll(e.slotLists);
  for (const SlotDescList& s : e.slotLists)
    for (const SlotDescriptorData& d : s.slots) g_objdbSink = g_objdbSink + d.words[18];
  ObjDbSearchAll(e.functions);
  ObjDbSearchAll(e.floatConstants);
  for (const FloatConstantsData& f : e.floatConstants)
    for (const FloatConstantItem& i : f.items) ObjDbTouch(i.name.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  // The binary manager's blocks are 8-byte aligned.
  std::vector<uint64_t> block((size + 7) / 8 + 1);
  if (size != 0) std::memcpy(block.data(), data, size);
  const uint32_t length = static_cast<uint32_t>(size);
  if (ERQuickdata::FixupExQuickdata(block.data(), length) == nullptr) return 0;
  const ResFile* entries = nullptr;
  uint32_t count = 0;
  if (!ResFile::CheckImage(block.data(), length, &entries, &count)) return 0;
  for (uint32_t i = 0; i < count; ++i) ObjDbWalk(entries[i]);
  return 0;
}
