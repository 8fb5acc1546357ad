// The object catalogue's build file: an embedded image relocated as the catalogue relocates it,
// checked, and then every record of every entry read through its views and the classes that read
// them in place (definition words and data-set records, tree-table entries with their
// advertisements, the scratch entry copied from them, slot descriptors made into live slots,
// entry-point records). Each searched vector finds only records of the key it was asked for, and a
// check that passes leaves nothing outside the image to read (the sanitizers watch every byte
// read). The same bytes are also read as the body of a 'SLOT' resource of slot descriptors in each
// version's layout: a count the body cannot hold fails the stream instead of growing the list.
#include <bit>
#include <cstring>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/TreeTable.h"

namespace {

volatile uint32_t g_objdbSink = 0;

void ObjDbTouch(const char* text) {
  if (text != nullptr) g_objdbSink = g_objdbSink + static_cast<uint32_t>(std::strlen(text));
}

// A float of the data folded into the sink by its bits: the data may hold any bit pattern, NaN
// and values beyond any integer among them, which no conversion to an integer can take.
uint32_t ObjDbFloatBits(float value) { return std::bit_cast<uint32_t>(value); }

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

void ObjDbReadDefinition(const ObjDefinition& d) {
  for (int offset = 0; offset < 196; offset += 2)
    g_objdbSink = g_objdbSink + uint16_t(ObjDefFields::Word(d, offset));
  g_objdbSink = g_objdbSink + ObjDefFields::DataSetShaderID(d) +
                (ObjDefFields::IsPoolDataSet(d) ? 1u : 0u) +
                uint32_t(ObjDefFields::TypeAttributeGUID(d));
}

// An entry read through its quick-data wrapper, and copied into a scratch entry.
void ObjDbReadTreeTableEntry(const TreeTableEntry& x) {
  TreeTableEntryQuickData entry(&x);
  const ITreeTableEntry& view = entry;
  uint8_t sx = 0, sy = 0, extents[4] = {};
  entry.GetActivationSubtile(&sx, &sy);
  entry.GetActivationExtents(extents);
  g_objdbSink = g_objdbSink + entry.GetFlags() + uint16_t(entry.GetIndex()) + sx + sy + extents[3] +
                (entry.GetManualOnly() ? 1u : 0u) + ObjDbFloatBits(entry.GetAttenuationValue(true));
  for (const TreeTableAd& a : x.ads) {
    if (const ITreeTableAd* ad = view.GetAd(a.id))
      g_objdbSink = g_objdbSink + uint16_t(ad->GetMax());
    g_objdbSink = g_objdbSink + uint16_t(*entry.GetRangeRef(a.id));
  }
  TTabScratchEntry scratch;
  scratch.CopyFrom(&entry);
  g_objdbSink = g_objdbSink + uint16_t(scratch.GetAd(15)->GetMin());
}

// A descriptor made into the live slot of its kind and written back.
void ObjDbReadSlot(const SlotDescriptorData& data) {
  const auto& d = reinterpret_cast<const SlotDescriptor&>(data);
  SlotDescriptor out;
  ObjectSlot(d).WriteSlot(&out);
  RoutingSlot(d).WriteSlot(&out);
  SpriteSlot(d, nullptr).WriteSlot(&out);
  g_objdbSink = g_objdbSink + uint32_t(out.last) + uint32_t(int16_t(d.kind));
}

void ObjDbWalk(const ResFile& e) {
  ObjDbTouch(e.GetName());
  ObjDbTouch(e.servicePersonRow.get());
  if (e.semiGlobal) ObjDbTouch(e.semiGlobal->GetName());
  ObjDbSearchAll(e.definitions);
  for (const ObjDefinition& d : e.definitions) ObjDbReadDefinition(d);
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
    for (const TreeTableEntry& x : t.entries) ObjDbReadTreeTableEntry(x);
  }
  ObjDbSearchAll(e.slotLists);
  for (const SlotDescList& s : e.slotLists)
    for (const SlotDescriptorData& d : s.slots) ObjDbReadSlot(d);
  ObjDbSearchAll(e.functions);
  for (const ObjFnData& f : e.functions)
    for (int i = 0; i < 36; ++i) g_objdbSink = g_objdbSink + uint16_t(f.actionTrees[i]);
  ObjDbSearchAll(e.floatConstants);
  for (const FloatConstantsData& f : e.floatConstants)
    for (const FloatConstantItem& i : f.items) ObjDbTouch(i.name.get());
}

}  // namespace

// The bytes as a stream of slot descriptors of that version.
void ObjDbReadSlotStream(const uint8_t* data, size_t size, int version) {
  std::vector<uint8_t> body(data, data + size);
  ReconBuffer stream(body.data(), static_cast<int>(body.size()), ReconBuffer::kRead);
  std::vector<SlotDescriptor> slots;
  DoContainerStream(slots, static_cast<SlotDescriptor*>(nullptr), &stream, version);
  if (slots.size() > size) FuzzFail("more descriptors than bytes");
  for (const SlotDescriptor& d : slots) g_objdbSink = g_objdbSink + uint32_t(d.minDist);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFFu) return 0;
  for (int version : {0, 2, 6, 9, SlotDescriptor::kStreamVersion})
    ObjDbReadSlotStream(data, size, version);
  // The binary manager's blocks are 8-byte aligned.
  std::vector<uint64_t> block((size + 7) / 8 + 1);
  if (size != 0) std::memcpy(block.data(), data, size);
  const uint32_t length = static_cast<uint32_t>(size);
  if (ERQuickdata::FixupExQuickdata(block.data(), length) == nullptr) return 0;
  const ResFile* entries = nullptr;
  uint32_t count = 0;
  if (!ResFile::CheckImage(block.data(), length, &entries, &count)) return 0;
  if (!ObjDefFields::CheckDataSets(block.data(), length, entries, count)) return 0;
  for (uint32_t i = 0; i < count; ++i) ObjDbWalk(entries[i]);
  return 0;
}
