// Writer of level files, the body of a level resource in DATA/LEVELS.ARC (big-endian): a leading
// word, one structure of storables whose root is the level, a trailing word. The structure: the
// object count; type groups (key = CRC-32 of the class name, version, object count): first the base
// classes without objects of their own (EStorable, EResource, EInstance, EIGameInstance), then
// ERLevel and the classes of the instances, in that order; the object bodies in group order, each
// followed by 0xB7; the root index 0. References are an object's index plus 1, 0 for null.
//
// The level's body: the resource name (EResource version 0), the level version, three zero ints,
// then by the ERLevel version (2 to 8) the lists the reader expects: priority map, sky-dome count,
// sub-model lists, unlit and reserved counts, instance list, mid-lot objects (level version 39 and
// later), three masks (40 and later). The writer writes what it is given, counts included when a
// record says so, so that damaged files can be made on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An object index of the file, or -1.
using LevelRefIndex = int;

// One instance object of the file.
struct LevelObjectRecord {
  enum Kind {
    kInstance,
    kGameInstance,
    kStaticModel,
    kStaticSubModel,
    kLight,
    kAmbLight,
    kDirLight,
    kPointLight,
    kPortalPointLight,
    kSpotLight,
    kPointAmbLight,
  };
  Kind kind = kStaticSubModel;
  uint32_t id = 0;
  bool levelReference = true;  // names the level as its owner
  uint32_t boundTreeReference = 0;  // written as is
  uint32_t flags = 0xF;
  float bounds[6] = {0, 0, 0, 0, 0, 0};
  // Static sub-models (read when the EIStaticSubModel version is 0).
  uint32_t modelId = 0;
  int32_t subModel = 0;
  float sphere[4] = {0, 0, 0, 0};
  // Lights (each kind's fields read when the light classes' version is 0): the base body, then by
  // kind the direction, position, falloff, cone angles (radians) and bounded flag.
  bool enabled = true;
  bool firstStored = true;
  bool secondStored = false;
  float intensity = 1.0f;
  float colour[3] = {1, 1, 1};
  LevelRefIndex attached = -1;  // an object of the file, or -1
  float direction[3] = {0, 0, -1};
  float position[3] = {0, 0, 0};
  float falloffStart = 10.0f;
  float falloffEnd = 20.0f;
  float innerAngle = 0.5235988f;
  float outerAngle = 0.7853982f;
  bool bounded = true;
};

struct LevelMidLotRecord {
  float translation[3] = {0, 0, 0};
  float rotation[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  uint32_t charId = 0;
  uint32_t animId = 0;
  float clippingDistance = 0;
  float transparency = 0;
  uint32_t priorityAndType = 0;
  // (low model, high model, low data set, high data set) per progression level; version-6 and -7
  // records carry the first level only.
  std::vector<std::vector<uint32_t>> levels = {{0, 0, 0, 0}};
  std::optional<uint32_t> levelCount;  // written instead of levels.size() when set
};

struct LevelMaskRecord {
  uint16_t version = 1;
  uint8_t x = 0, y = 0, width = 0, height = 0;
  std::vector<uint8_t> bits;  // (width + 7) / 8 x height bytes
};

// An object reference in a list: the index into LevelFile::objects, or -1 for null.
using LevelRef = int;

struct LevelFile {
  std::string name = "level";
  uint32_t leadWord = 0;
  uint32_t trailWord = 0;
  uint16_t resourceVersion = 0;
  uint16_t levelTypeVersion = 8;
  uint16_t instanceVersion = 1;
  uint16_t subModelVersion = 0;
  uint16_t lightVersion = 0;  // every light class
  int32_t levelVersion = 52;
  std::vector<std::pair<uint32_t, LevelRef>> priorityMap;
  int32_t skydomeCount = 0;
  int32_t unlitCount = 0;
  int32_t reservedCount = 0;
  std::vector<LevelRef> extra, fading, rayCast, legacy, instances;
  std::optional<uint32_t> instanceCount;  // written instead of instances.size() when set
  std::vector<LevelMidLotRecord> midLots;
  std::vector<LevelMaskRecord> masks = std::vector<LevelMaskRecord>(3);
  std::vector<LevelObjectRecord> objects;
};

// The CRC-32 type key of a class name.
uint32_t LevelTypeKey(const char* className);
std::vector<uint8_t> WriteLevelFile(const LevelFile& level);

// A level of the given instances: each a static sub-model of the model, one a sub-model index,
// the first `skydomes` of them sky domes; every list the version has, with a mid-lot object and a
// mask.
LevelFile SampleLevelFile(const std::string& name, uint32_t modelId, int subModels, int skydomes);
// Seed files of the level fuzz target: every ERLevel version, with and without mid-lot objects and
// masks, sub-model lists, priority pairs and the sample level "Global".
std::vector<std::vector<uint8_t>> LevelFuzzSeeds();
// A level of the sample model's two sub-models with one light of every kind (an attached point
// light, a spot light pointing down, a portal light, an unbounded point-ambient light, the base).
LevelFile SampleLightsLevelFile();
