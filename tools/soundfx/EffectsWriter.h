// Writers of the effects resources (big-endian): attachments ("EATC", versions 3 and 1), emitters
// ("EEMT", versions 1 to 4), sequencers ("ESEQ", version 2) and particles ("PART", version 2, or
// the headerless form).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EffectsAttachmentFile {
  struct Node {  // version 3: 8 bytes
    uint8_t n0 = 0, n1 = 0;
    uint16_t n2 = 0;
    uint32_t n3 = 0;
  };
  struct OldNode {  // version 1: 32 bytes
    float vector0[3] = {};
    uint8_t b12 = 0, b13 = 0, b14 = 0;
    float vector16[3] = {};
    uint32_t value28 = 0;
  };

  std::string name;
  uint32_t version = 3;
  std::vector<Node> nodes;        // version 3
  std::vector<OldNode> oldNodes;  // version 1
};

struct EffectsEmitterFile {
  std::string name;
  uint32_t version = 4;
  // The 144 bytes of emitter data (cut or padded with zeros).
  std::vector<uint8_t> emitterData;
  // The init record as it lies in the file: 208 bytes for versions 2 to 4 (see
  // MakeEmitterInitRecord), the old record for version 1 (MakeOldEmitterInitRecord); written as
  // given.
  std::vector<uint8_t> initRecord;
};

struct ParticleFile {
  std::string name;
  bool withHeader = true;
  uint32_t blockSize = 1420;  // the bytes of block written (more than 1420 makes a damaged file)
  uint32_t flags = 0;         // 0x200000 one model, 0x2000000 several, neither a shader
  std::string idText;         // at 220: the shader's or single model's id as decimal text
  uint32_t modelCount = 0;    // at 360
  std::vector<std::string> modelIdTexts;  // the start of each model record (364 + 132 i)
};

// A current init record with the texture id at 184 and the float at 192; the other bytes follow a
// fixed pattern (byte i = i) so that copies can be checked.
std::vector<uint8_t> MakeEmitterInitRecord(uint32_t textureId, float value192);
// An old (version 1) init record of 196 bytes: byte i = 255 - i, with the texture id at 192.
std::vector<uint8_t> MakeOldEmitterInitRecord(uint32_t textureId);

std::vector<uint8_t> WriteEffectsAttachmentFile(const EffectsAttachmentFile& attachment);
std::vector<uint8_t> WriteEffectsEmitterFile(const EffectsEmitterFile& emitter);
std::vector<uint8_t> WriteEffectsSequencerFile(const std::string& name,
                                               const std::vector<uint8_t>& body,
                                               uint32_t version = 2);
// The particle's block alone, then the whole file.
std::vector<uint8_t> MakeParticleBlock(const ParticleFile& particle);
std::vector<uint8_t> WriteParticleFile(const ParticleFile& particle);
