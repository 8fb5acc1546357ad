// Vertex loading: the vertex descriptor (which attributes a vertex carries, direct or indexed), the
// eight attribute-format tables and the vertex arrays; turns the bytes of a draw into model-space
// vertices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gx/GXVertex.h"

class GXVertexLoader {
 public:
  static constexpr int kNumAttrs = GX_VA_MAX_ATTR;
  static constexpr int kNumFormats = GX_MAX_VTXFMT;

  struct AttrFormat {
    uint8_t count = GX_POS_XYZ;  // GXCompCnt
    uint8_t type = GX_F32;       // GXCompType
    uint8_t frac = 0;
  };
  struct Array {
    const uint8_t* base = nullptr;
    uint32_t stride = 0;
  };

  GXVertexLoader() { Reset(); }
  void Reset();

  void ClearDesc();
  void SetDesc(int attr, int type);
  int Desc(int attr) const { return m_desc[attr]; }
  void SetFormat(int fmt, int attr, int count, int type, int frac);
  void SetArray(int attr, const void* base, uint32_t stride);

  // Bytes one vertex takes in the command stream for format fmt under the current descriptor.
  int VertexSize(int fmt) const;

  // Decodes count vertices from the stream (big-endian direct data and indices; indexed attributes
  // read their arrays in host order). Returns false, leaving out empty, when the stream does not
  // hold exactly count vertices, a format is unusable, or an indexed attribute has no array.
  bool Load(int fmt, const uint8_t* data, size_t size, int count, uint8_t currentMtx,
            std::vector<GXLoadedVertex>& out) const;
  // Whether size bytes hold exactly count vertices of format fmt with every indexed attribute's
  // array set (LoadOne may then be used on each vertex).
  bool Check(int fmt, size_t size, int count) const;
  // Decodes the one vertex at p (format fmt, already checked).
  void LoadOne(int fmt, const uint8_t* p, uint8_t currentMtx, GXLoadedVertex& o) const;

 private:
  // What LoadOne does for each attribute a vertex of a format carries, in stream order: worked out
  // from the descriptor and the format's table when a vertex of the format is first loaded after
  // either changed.
  struct Step {
    uint8_t attr;
    uint8_t desc;   // GX_DIRECT, GX_INDEX8 or GX_INDEX16
    uint8_t type;   // GXCompType or colour type
    uint8_t count;  // components (not for colours)
    uint8_t componentBytes;
    uint8_t valueBytes;  // of a direct value
    float scale;
  };
  struct Plan {
    bool valid = false;
    int numSteps = 0;
    int vertexSize = 0;  // -1: some direct attribute's type is unusable
    Step steps[kNumAttrs];
  };
  const Plan& PlanOf(int fmt) const;
  void ForgetPlans() {
    for (Plan& p : m_plans) p.valid = false;
  }

  uint8_t m_desc[kNumAttrs];
  AttrFormat m_fmt[kNumFormats][kNumAttrs];
  Array m_arrays[kNumAttrs];
  mutable Plan m_plans[kNumFormats];
};
