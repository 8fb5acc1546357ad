/*
 * Turns a weather Spec into five tables of a quickdata image, and builds sample data and fuzz
 * seeds for the weather's save record. AddWeatherTables stores variable-length data as counted
 * blobs first, because a row needs the blob's number for its pointer; the row itself keeps a zero
 * word where that pointer goes. ByteWriter makes the table bytes big-endian, while
 * WriteWeatherRecord packs its own bytes with the lowest first, so the two must not be mixed.
 * WeatherRecordFuzzSeeds builds its record seeds with WriteWeatherRecord and puts a selector byte
 * before each input.
 */
#include "tools/quickdata/WeatherTablesWriter.h"

#include "tools/quickdata/QuickdataImageBuilder.h"

namespace WeatherTables {
namespace {

// A counted array of floats or words as a blob; its number.
uint32_t FloatBlob(QuickdataImageBuilder& b, const std::vector<float>& values) {
  // The count word comes first, so element 0 lies at byte 4; the pointers made below use 4 as
  // their blob offset for that reason.
  ByteWriter w;
  w.U32(uint32_t(values.size()));
  for (float v : values) w.F32(v);
  return b.AddBlob(w.take());
}

uint32_t WordBlob(QuickdataImageBuilder& b, const std::vector<uint32_t>& values) {
  ByteWriter w;
  w.U32(uint32_t(values.size()));
  for (uint32_t v : values) w.U32(v);
  return b.AddBlob(w.take());
}

}  // namespace

void AddWeatherTables(QuickdataImageBuilder& b, const Spec& spec) {
  std::vector<QdRow> states;
  for (const StateSpec& s : spec.states) {
    ByteWriter seq;
    // A blob is the count and then nine words per sequence: one sequence makes 4 + 36 = 40 bytes.
    // The field order here is the stored layout, so a change to it changes the format.
    seq.U32(uint32_t(s.sequences.size()));
    for (const SequenceSpec& q : s.sequences) {
      seq.I32(q.duration).I32(q.transitionTime).I32(q.windLevel).I32(q.rainLevel);
      seq.I32(q.lightningInterval).F32(q.lightningChance).F32(q.gloom).I32(q.cloudLevel);
      seq.I32(q.fogLevel);
    }
    const uint32_t seqBlob = b.AddBlob(seq.take());
    // Starts as twelve zeros, so a short list leaves its last months at 0 and entries past the
    // twelfth are dropped.
    std::vector<uint32_t> weights(12, 0);
    for (size_t m = 0; m < s.monthWeights.size() && m < 12; ++m) weights[m] = uint32_t(s.monthWeights[m]);
    const uint32_t weightBlob = WordBlob(b, weights);
    // The row is three words: sequences at 0, month weights at 4, type at 8. The weights are
    // always pointed to.
    std::vector<QdPointer> pointers = {{4, QdTarget::Blob(weightBlob, 4)}};
    // With no sequences the word at 0 stays zero; the blob, holding just a count of 0, has been
    // added all the same.
    if (!s.sequences.empty()) pointers.push_back({0, QdTarget::Blob(seqBlob, 4)});
    states.push_back({s.name, ByteWriter().U32(0).U32(0).I32(s.type).take(), pointers});
  }
  b.AddTable("WeatherState", 12, states);
  std::vector<QdRow> winds;
  for (const WindSpec& w : spec.winds) {
    const uint32_t damage = FloatBlob(b, w.damage);
    // The zero word sits at byte 20, after five words of four bytes, and is where the damage
    // pointer goes; plantAnimation follows at 24, which gives the row size of 28.
    winds.push_back({w.name,
                     ByteWriter().I32(w.changeInterval).F32(w.minSpeed).F32(w.maxSpeed)
                         .F32(w.speedJitter).F32(w.directionJitter).U32(0).U32(w.plantAnimation)
                         .take(),
                     {{20, QdTarget::Blob(damage, 4)}}});
  }
  b.AddTable("WindLevelRef", 28, winds);
  std::vector<QdRow> rains;
  for (const RainSpec& r : spec.rains) {
    const uint32_t damage = FloatBlob(b, r.damage);
    rains.push_back({r.name, ByteWriter().U32(0).U32(r.animation).take(),
                     {{0, QdTarget::Blob(damage, 4)}}});
  }
  b.AddTable("RainLevelRef", 8, rains);
  std::vector<QdRow> fogs;
  for (const FogSpec& f : spec.fogs) {
    // The colour goes through the same counted form, so its blob is 16 bytes: the count 3 and
    // three floats.
    const uint32_t colour = FloatBlob(b, {f.colour[0], f.colour[1], f.colour[2]});
    fogs.push_back({f.name, ByteWriter().F32(f.intensity).U32(0).take(),
                    {{4, QdTarget::Blob(colour, 4)}}});
  }
  b.AddTable("FogLevelRef", 8, fogs);
  std::vector<QdRow> sounds;
  for (const SoundsSpec& s : spec.sounds) {
    std::vector<QdPointer> pointers;
    // Unlike the sequences above, an empty event list adds no blob at all, and the row's single
    // word stays zero.
    if (!s.events.empty()) pointers.push_back({0, QdTarget::Blob(WordBlob(b, s.events), 4)});
    sounds.push_back({s.name, ByteWriter().U32(0).take(), pointers});
  }
  b.AddTable("WeatherSounds", 4, sounds);
}

Spec SampleWeather() {
  Spec spec;
  // Clear: one long calm day at a time; rainy: two hours of rain coming in over two minutes, then
  // an hour of light rain fading out; stormy: wind, heavy rain and lightning.
  spec.states.push_back({"clear", 0, {8, 8, 7, 6, 6, 8, 9, 9, 7, 5, 6, 7}, {{6 * 3600, 600, 1, 0, 0, 0.0f, 0.0f, 0, 0}}});
  spec.states.push_back({"rainy", 2, {2, 2, 3, 4, 4, 2, 1, 1, 3, 4, 3, 3},
                         {{2 * 3600, 120, 2, 3, 0, 0.0f, 0.4f, 1, 1}, {3600, 120, 1, 1, 0, 0.0f, 0.2f, 1, 0}}});
  spec.states.push_back({"stormy", 3, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
                         {{2 * 3600, 300, 4, 4, 600, 0.3f, 0.7f, 2, 2}}});
  // No month weights are given, so the table gets twelve zeros for this state.
  spec.states.push_back({"hurricane", 1, {}, {{3600, 300, 4, 4, 300, 0.5f, 0.9f, 2, 3}}});
  const char* windNames[5] = {"Calm", "Light", "Moderate", "Heavy", "VeryHeavy"};
  // Neighbouring speed ranges overlap: level 1 runs from 10 to 25 and level 2 from 20 to 45. Only
  // the third damage value grows with the level, reaching 0.2 at level 4.
  for (int i = 0; i < 5; ++i)
    spec.winds.push_back({windNames[i], 600, float(i * 10), float(i * 20 + 5), 5.0f, 0.3f,
                          {0.0f, 0.0f, 0.05f * float(i), 0.0f}, 0});
  const char* rainNames[5] = {"None", "Light", "Moderate", "Heavy", "VeryHeavy"};
  for (int i = 0; i < 5; ++i) spec.rains.push_back({rainNames[i], {0.1f * float(i), 0.0f, 0.0f, 0.0f}, 0});
  const char* fogNames[4] = {"None", "Light", "Moderate", "Heavy"};
  for (int i = 0; i < 4; ++i) spec.fogs.push_back({fogNames[i], 0.2f * float(i), {0.6f, 0.65f, 0.7f}});
  spec.sounds.push_back({"thunder-near", {}});
  spec.sounds.push_back({"thunder-far", {}});
  return spec;
}

// The result is always 824 bytes: 100 log records of 8, two words and four floats. damage must
// point to at least four floats.
std::vector<uint8_t> WriteWeatherRecord(const std::vector<RecordEvent>& events, int32_t stateType,
                                        int32_t sequence, const float damage[4]) {
  std::vector<uint8_t> out;
  // Lowest byte first: put(0x1234, 2) appends 0x34, then 0x12.
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  // The log has a fixed length, so events after the hundredth are left out.
  for (size_t i = 0; i < 100; ++i) {
    const RecordEvent e = i < events.size() ? events[i] : RecordEvent();
    put(uint32_t(e.time), 4);
    put(uint16_t(e.kind), 2);
    put(e.wind, 1);
    put(e.rain, 1);
  }
  put(uint32_t(stateType), 4);
  put(uint32_t(sequence), 4);
  for (int k = 0; k < 4; ++k) {
    uint32_t bits;
    static_assert(sizeof bits == sizeof damage[k]);
    // Copies the float's bit pattern, since a cast would convert the value: 0.25f is 0x3E800000
    // and is stored as 00 00 80 3E.
    __builtin_memcpy(&bits, &damage[k], sizeof bits);
    put(bits, 4);
  }
  return out;
}

std::vector<std::vector<uint8_t>> WeatherRecordFuzzSeeds() {
  const float damage[4] = {0.25f, 0.0f, 0.5f, 0.0f};
  std::vector<std::vector<uint8_t>> seeds;
  auto record = [&seeds](std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), 0);  // selector 0: the save record
    seeds.push_back(std::move(bytes));
  };
  record(WriteWeatherRecord({}, 0, 0, damage));
  record(WriteWeatherRecord({{100, 0, 1, 0}, {200, 1, 1, 3}, {300, 2, 0, 0}}, 2, 1, damage));
  std::vector<RecordEvent> full;
  for (int i = 0; i < 100; ++i) full.push_back({i * 60, int16_t(i % 3), uint8_t(i % 5), uint8_t(i % 4)});
  record(WriteWeatherRecord(full, 3, 7, damage));
  std::vector<uint8_t> cut = WriteWeatherRecord(full, 1, 0, damage);
  // 300 bytes hold 37 whole log records and the 4-byte time of the next, so the data ends inside a
  // record.
  cut.resize(300);
  record(cut);
  // Mixes both line endings with an empty field, an empty first field, extra fields and a line
  // without separators.
  const std::string lines = "TREE;sway;;rain;storm\r\nROCK;a;b;c;d;e\n;x\nshort\n";
  std::vector<uint8_t> text = {1};
  text.insert(text.end(), lines.begin(), lines.end());
  seeds.push_back(text);
  return seeds;
}

}  // namespace WeatherTables
