/*
 * Builds level files in memory from a LevelFile description, and supplies sample levels and fuzz
 * seeds made with it. WriteLevelFile emits a header, a table of types with versions and object
 * counts, the level's own data, one record per object, and a closing pair of words. Records carry
 * no type, so their order must follow the table, and references are renumbered to match. The
 * versions in the description choose which fields and lists are written.
 */
#include "tools/levelres/LevelWriter.h"

#include <cstring>

#include "base/EChecksum.h"
#include "tools/levelres/SampleGlobalLevel.h"

namespace {

// Appends values to a byte buffer with the most significant byte first, whatever the host's byte
// order.
class Out {
 public:
  void U8(uint8_t v) { m_bytes.push_back(v); }
  void U16(uint16_t v) {
    U8(uint8_t(v >> 8));
    U8(uint8_t(v));
  }
  void U32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) U8(uint8_t(v >> shift));
  }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void F32(float f) {
    uint32_t bits;
    // Copies the float's bit pattern, where a cast would convert the value: 1.0f is written as 3F
    // 80 00 00.
    std::memcpy(&bits, &f, 4);
    U32(bits);
  }
  // Text has no length in front; the zero byte ends it.
  void Text(const std::string& s) {
    for (char c : s) U8(uint8_t(c));
    U8(0);
  }
  std::vector<uint8_t> m_bytes;
};

const char* ClassOf(LevelObjectRecord::Kind kind) {
  switch (kind) {
    case LevelObjectRecord::kInstance:
      return "EInstance";
    case LevelObjectRecord::kGameInstance:
      return "EIGameInstance";
    case LevelObjectRecord::kStaticModel:
      return "EIStaticModel";
    case LevelObjectRecord::kLight:
      return "EILight";
    case LevelObjectRecord::kAmbLight:
      return "EIAmbLight";
    case LevelObjectRecord::kDirLight:
      return "EIDirLight";
    case LevelObjectRecord::kPointLight:
      return "EIPointLight";
    case LevelObjectRecord::kPortalPointLight:
      return "EIPortalPointLight";
    case LevelObjectRecord::kSpotLight:
      return "EISpotLight";
    case LevelObjectRecord::kPointAmbLight:
      return "EIPointAmbLight";
    case LevelObjectRecord::kStaticSubModel:
    default:
      return "EIStaticSubModel";
  }
}

// Relies on the enum's order: the light kinds must all come from kLight on, and no other kind
// after it.
bool IsLight(LevelObjectRecord::Kind kind) { return kind >= LevelObjectRecord::kLight; }

}  // namespace

// Types are identified in the file by a checksum of the class name, so the spelling in ClassOf is
// part of the format.
uint32_t LevelTypeKey(const char* className) { return EChecksum::Compute(className); }

// First sorts the objects by class and numbers them, then writes everything in one pass. The order
// of the output calls is the file layout, so moving one changes the format.
std::vector<uint8_t> WriteLevelFile(const LevelFile& level) {
  // The objects grouped by class in this order; the level is object 0.
  const LevelObjectRecord::Kind order[] = {
      LevelObjectRecord::kInstance,        LevelObjectRecord::kGameInstance,
      LevelObjectRecord::kStaticModel,     LevelObjectRecord::kStaticSubModel,
      LevelObjectRecord::kLight,           LevelObjectRecord::kAmbLight,
      LevelObjectRecord::kDirLight,        LevelObjectRecord::kPointLight,
      LevelObjectRecord::kPortalPointLight, LevelObjectRecord::kSpotLight,
      LevelObjectRecord::kPointAmbLight};
  constexpr int kKinds = int(sizeof(order) / sizeof(order[0]));
  std::vector<int> indexOf(level.objects.size(), 0);
  std::vector<int> written;  // objects in file order
  int counts[kKinds] = {};
  bool anyLight = false;
  for (int k = 0; k < kKinds; ++k) {
    // Objects of one kind keep their order from level.objects. With a sub-model, a light and an
    // instance given in that order, the instance becomes object 1, the sub-model 2 and the light
    // 3.
    for (size_t i = 0; i < level.objects.size(); ++i) {
      if (level.objects[i].kind != order[k]) continue;
      indexOf[i] = 1 + int(written.size());
      written.push_back(int(i));
      ++counts[k];
      anyLight = anyLight || IsLight(order[k]);
    }
  }
  auto ref = [&](LevelRef r) -> uint32_t {
    // A stored reference is the file index plus one, which leaves 0 for none. A negative or
    // out-of-range reference also becomes 0. The first object in the file has index 1 and is
    // written as 2.
    return r >= 0 && size_t(r) < level.objects.size() ? uint32_t(indexOf[size_t(r)] + 1) : 0u;
  };

  Out out;
  out.U32(level.leadWord);
  // The level itself is counted along with the objects.
  out.U32(uint32_t(1 + written.size()));
  // Base classes without objects of their own announce their versions first.
  out.U32(LevelTypeKey("EStorable"));
  // Each table entry is a type key, a 16-bit version and a 32-bit object count; the count is 0 for
  // types announced only for their version.
  out.U16(0);
  out.U32(0);
  out.U32(LevelTypeKey("EResource"));
  out.U16(level.resourceVersion);
  out.U32(0);
  // The numbers used with counts and k are positions in order[]: 0 is kInstance, 1 kGameInstance,
  // 3 kStaticSubModel and 4 kLight. Reordering that array means changing them as well.
  if (counts[0] == 0) {
    out.U32(LevelTypeKey("EInstance"));
    out.U16(level.instanceVersion);
    out.U32(0);
  }
  if (counts[1] == 0) {
    out.U32(LevelTypeKey("EIGameInstance"));
    out.U16(0);
    out.U32(0);
  }
  // The light kinds' base announces its version when only its kinds have objects.
  if (anyLight && counts[4] == 0) {
    out.U32(LevelTypeKey("EILight"));
    out.U16(level.lightVersion);
    out.U32(0);
  }
  out.U32(LevelTypeKey("ERLevel"));
  out.U16(level.levelTypeVersion);
  out.U32(1);
  // Walks the kinds in the same order as the numbering above. That is what ties the counts in the
  // table to the records that follow.
  for (int k = 0; k < kKinds; ++k) {
    if (counts[k] == 0) continue;
    out.U32(LevelTypeKey(ClassOf(order[k])));
    // Instances, sub-models and lights have versions of their own; the other kinds are written as
    // version 0.
    out.U16(k == 0 ? level.instanceVersion
                   : (k == 3 ? level.subModelVersion : (IsLight(order[k]) ? level.lightVersion : 0)));
    out.U32(uint32_t(counts[k]));
  }

  // The level.
  if (level.resourceVersion == 0) out.Text(level.name);
  out.I32(level.levelVersion);
  out.I32(0);
  out.I32(0);
  out.I32(0);
  // A count, then pairs of key and reference, in the order in which the map is iterated.
  auto priority = [&] {
    out.U32(uint32_t(level.priorityMap.size()));
    for (const auto& [key, r] : level.priorityMap) {
      out.U32(key);
      out.U32(ref(r));
    }
  };
  auto list = [&](const std::vector<LevelRef>& refs) {
    out.U32(uint32_t(refs.size()));
    for (LevelRef r : refs) out.U32(ref(r));
  };
  auto instances = [&] {
    // instanceCount, when set, replaces the real count, so a file can be made whose count
    // disagrees with its list.
    out.U32(level.instanceCount.value_or(uint32_t(level.instances.size())));
    for (LevelRef r : level.instances) out.U32(ref(r));
  };
  const int v = level.levelTypeVersion;
  // Each type version has its own sequence of lists. Version 3 adds fading to version 2, 4 adds
  // extra and 5 adds legacy; 6 drops legacy and adds three plain counts. A version outside 2 to 8
  // writes none of them.
  switch (v) {
    case 2:
      priority();
      instances();
      break;
    case 3:
      priority();
      list(level.fading);
      instances();
      break;
    case 4:
      priority();
      list(level.extra);
      list(level.fading);
      instances();
      break;
    case 5:
      priority();
      list(level.legacy);
      list(level.extra);
      list(level.fading);
      instances();
      break;
    case 6:
    case 7:
    case 8:
      priority();
      out.I32(level.skydomeCount);
      list(level.extra);
      out.I32(level.unlitCount);
      out.I32(level.reservedCount);
      list(level.fading);
      // The ray-cast list exists from version 7 on and sits between the fading list and the
      // instances.
      if (v >= 7) list(level.rayCast);
      instances();
      // This and the mask test below look at levelVersion, the number stored in the level's data,
      // not at the type version that the switch is on.
      if (level.levelVersion >= 39) {
        out.U32(uint32_t(level.midLots.size()));
        for (const LevelMidLotRecord& m : level.midLots) {
          for (float f : m.translation) out.F32(f);
          for (float f : m.rotation) out.F32(f);
          for (float f : m.scale) out.F32(f);
          // Layouts before version 8 hold exactly one set of four ids, so a mid lot without levels
          // needs four zeros to keep its size.
          const std::vector<uint32_t> first =
              m.levels.empty() ? std::vector<uint32_t>{0, 0, 0, 0} : m.levels[0];
          if (v == 8) {
            out.U32(m.charId);
            out.U32(m.animId);
            out.F32(m.clippingDistance);
            out.F32(m.transparency);
            out.U32(m.priorityAndType);
            // Version 8 stores every level after a count, which levelCount can override as
            // instanceCount does for instances.
            out.U32(m.levelCount.value_or(uint32_t(m.levels.size())));
            for (const auto& ids : m.levels)
              for (uint32_t id : ids) out.U32(id);
          } else {
            // In versions 6 and 7 the ids come first and only the first level is kept: {1,2,3,4}
            // and {5,6,7,8} are written as 1, 2, 3, 4.
            for (uint32_t id : first) out.U32(id);
            out.U32(m.charId);
            out.U32(m.animId);
            out.F32(m.clippingDistance);
            out.F32(m.transparency);
          }
        }
      }
      if (level.levelVersion >= 40) {
        // No count is written before the masks.
        for (const LevelMaskRecord& mask : level.masks) {
          out.U16(mask.version);
          out.U8(mask.x);
          out.U8(mask.y);
          out.U8(mask.width);
          out.U8(mask.height);
          for (uint8_t b : mask.bits) out.U8(b);
        }
      }
      break;
    default:
      break;
  }
  // The same byte closes the level here and each object's record below.
  out.U8(0xB7);

  // The instances.
  for (int i : written) {
    const LevelObjectRecord& o = level.objects[size_t(i)];
    // The common fields are written for instance versions 0 and 1 only, and version 0 has two more
    // words after them. With a higher version this part of the record is left out.
    if (level.instanceVersion <= 1) {
      out.U32(o.id);
      out.U32(o.levelReference ? 1u : 0u);
      out.U32(o.boundTreeReference);
      out.U32(o.flags);
      for (float f : o.bounds) out.F32(f);
      if (level.instanceVersion == 0) {
        out.U32(0);
        out.U32(0);
      }
    }
    if (o.kind == LevelObjectRecord::kStaticSubModel && level.subModelVersion == 0) {
      out.U32(o.modelId);
      out.I32(o.subModel);
      for (float f : o.sphere) out.F32(f);
    }
    // With any other light version the light's fields are left out and the record goes on to its
    // closing byte.
    if (IsLight(o.kind) && level.lightVersion == 0) {
      out.U8(o.enabled ? 1 : 0);
      out.U8(o.firstStored ? 1 : 0);
      out.U8(o.secondStored ? 1 : 0);
      out.F32(o.intensity);
      for (float f : o.colour) out.F32(f);
      // Goes through ref(), because the attached object's place in the file usually differs from
      // its place in level.objects.
      out.U32(ref(o.attached));
      // The block shared by the three point kinds. A spot light cannot use it, as its angles stand
      // between the falloff and the bounded byte.
      auto point = [&] {
        for (float f : o.position) out.F32(f);
        out.F32(o.falloffStart);
        out.F32(o.falloffEnd);
        out.U8(o.bounded ? 1 : 0);
      };
      switch (o.kind) {
        case LevelObjectRecord::kDirLight:
          for (float f : o.direction) out.F32(f);
          break;
        case LevelObjectRecord::kPointLight:
          point();
          break;
        case LevelObjectRecord::kPortalPointLight:
          point();
          break;
        case LevelObjectRecord::kSpotLight:
          for (float f : o.direction) out.F32(f);
          for (float f : o.position) out.F32(f);
          out.F32(o.falloffStart);
          out.F32(o.falloffEnd);
          out.F32(o.innerAngle);
          out.F32(o.outerAngle);
          out.U8(o.bounded ? 1 : 0);
          break;
        case LevelObjectRecord::kPointAmbLight:
          point();
          break;
        default:
          break;
      }
    }
    out.U8(0xB7);
  }
  // The root is a plain object index, where 0 is the level, unlike the values from ref(), where 0
  // means none.
  out.U32(0);  // the root: the level
  out.U32(level.trailWord);
  return out.m_bytes;
}

// Makes subModels sub-models of one model, the first skydomes of which are sky domes with an extra
// flag and larger bounds. With 3 and 1, object 0 has a half size of 60 and a sphere radius of 90,
// while objects 1 and 2 have 20 and 30. Each object is also listed as an instance.
LevelFile SampleLevelFile(const std::string& name, uint32_t modelId, int subModels, int skydomes) {
  LevelFile level;
  level.name = name;
  for (int i = 0; i < subModels; ++i) {
    LevelObjectRecord o;
    o.kind = LevelObjectRecord::kStaticSubModel;
    o.id = uint32_t(100 + i);
    o.flags = 0xF | (i < skydomes ? 0x1000000u : 0u);
    o.modelId = modelId;
    o.subModel = i;
    const float half = i < skydomes ? 60.0f : 20.0f;
    const float b[6] = {-half, -half, i < skydomes ? 0.0f : -1.0f, half, half, i < skydomes ? half : 0.0f};
    std::memcpy(o.bounds, b, sizeof(b));
    o.sphere[3] = half * 1.5f;
    level.objects.push_back(o);
    level.instances.push_back(i);
  }
  level.skydomeCount = skydomes;
  return level;
}

// Gives two seeds for each type version from 2 to 8, then one old layout, the global "levels"
// resources and two light levels.
std::vector<std::vector<uint8_t>> LevelFuzzSeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  for (int v = 2; v <= 8; ++v) {
    LevelFile level = SampleLevelFile("seed", 0x1234, 3, 1);
    level.levelTypeVersion = uint16_t(v);
    // Layouts before version 6 have no field for this count.
    if (v < 6) level.skydomeCount = 0;
    // This object becomes number 3 and is not added to the instances; from version 3 on, the
    // fading list refers to it.
    level.objects.push_back(LevelObjectRecord{});
    level.objects.back().subModel = 7;
    if (v >= 3) level.fading = {3};
    level.priorityMap = {{50, 0}, {50, 1}, {7, 2}};
    LevelMidLotRecord m;
    // Two levels make version 8 differ from 6 and 7, which keep the first only. The second mid
    // lot, with no levels, takes the path that writes four zeros.
    m.levels = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    m.priorityAndType = (3 << 5) + 4;
    level.midLots = {m, LevelMidLotRecord{}};
    level.midLots[1].levels.clear();
    level.masks[0] = LevelMaskRecord{1, 2, 3, 9, 2, {0xFF, 0x80, 0x01, 0x00}};
    seeds.push_back(WriteLevelFile(level));
    // 38 is below both limits, 39 for mid lots and 40 for masks, so versions 6 to 8 end after the
    // instance list.
    level.levelVersion = 38;
    seeds.push_back(WriteLevelFile(level));
  }
  LevelFile old = SampleLevelFile("old", 0x55, 2, 0);
  // Instance version 0 adds the two zero words to every record, and the empty legacy list of
  // version 5 is written as a lone count of 0.
  old.instanceVersion = 0;
  old.levelTypeVersion = 5;
  old.legacy = {};
  seeds.push_back(WriteLevelFile(old));
  for (const LevelResource& r : GlobalLevelResources())
    if (r.type == "levels") seeds.push_back(r.bytes);
  // Lights of every kind, read and skipped by their version, and an attachment to a non-instance.
  LevelFile lights = SampleLightsLevelFile();
  seeds.push_back(WriteLevelFile(lights));
  // The same level again, but now the records of the lights end without any light fields.
  lights.lightVersion = 1;
  seeds.push_back(WriteLevelFile(lights));
  return seeds;
}

LevelFile SampleLightsLevelFile() {
  LevelFile level = SampleLevelFile("lights", 0x1234, 2, 1);
  // Adds a light and lists it as an instance. The returned reference points into level.objects,
  // whose next push_back may move the elements, so each light must be fully set up before add is
  // called again.
  auto add = [&](LevelObjectRecord::Kind kind) -> LevelObjectRecord& {
    LevelObjectRecord o;
    o.kind = kind;
    // The two sub-models come first, so the lights get the ids 202 to 208 in the order they are
    // added.
    o.id = uint32_t(200 + level.objects.size());
    o.flags = 0xF | 0x100000;
    level.objects.push_back(o);
    level.instances.push_back(int(level.objects.size()) - 1);
    return level.objects.back();
  };
  LevelObjectRecord& point = add(LevelObjectRecord::kPointLight);
  point.position[0] = 3.5f;
  point.position[1] = 4.25f;
  point.position[2] = 2.0f;
  point.colour[0] = 1.0f, point.colour[1] = 0.8f, point.colour[2] = 0.5f;
  point.intensity = 0.75f;
  // An index into level.objects, here the second sub-model. It is object 2 in the file, so the
  // light's record stores 3.
  point.attached = 1;
  LevelObjectRecord& spot = add(LevelObjectRecord::kSpotLight);
  spot.position[2] = 5.0f;
  spot.enabled = false;
  LevelObjectRecord& portal = add(LevelObjectRecord::kPortalPointLight);
  portal.position[0] = 1.0f;
  portal.falloffEnd = 14.0f;
  LevelObjectRecord& pointAmb = add(LevelObjectRecord::kPointAmbLight);
  pointAmb.bounded = false;
  pointAmb.secondStored = true;
  // The remaining kinds each change one field only. They are added last, yet the file holds them
  // before the point light, as the writer groups by kind.
  add(LevelObjectRecord::kLight).intensity = 0.0f;
  add(LevelObjectRecord::kAmbLight).colour[2] = 0.25f;
  add(LevelObjectRecord::kDirLight).direction[0] = 1.0f;
  return level;
}
