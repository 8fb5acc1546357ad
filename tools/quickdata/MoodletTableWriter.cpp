#include "tools/quickdata/MoodletTableWriter.h"

#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

std::vector<uint8_t> MoodletRowBytes(const MoodletRowSpec& s) {
  ByteWriter w;
  w.U8(s.code).U8(0).U8(0).U8(0);
  w.U32(0x1000u + s.code).U32(0x2000u + s.code).U32(0x3000u + s.code).U32(0x4000u + s.code);
  w.U8(5).U8(s.permanent).U8(0).U8(0).U32(0);                  // 20: category, permanent
  w.U8(s.axis).U8(s.polarity).U16(0);                          // 28
  w.I32(s.effect).I32(s.delayMinutes).I32(s.timeoutMinutes);   // 32
  w.U32(0).U8(s.flagByte).U8(0).U16(0).I32(-7);                // 44: auto-solve; 52: solve time
  w.U8(0).U8(s.flagByte).U16(0).U32(0);                        // 56: extreme; 60: facial idle
  w.U16(0x0102).U16(0x0400).U32(0).U32(0xABCD0000u + s.code);  // 64: effectiveness; 72: shader
  w.I32(9).U8(s.flagByte).U8(0).U16(0);                        // 76: topic; 80: balloon
  return w.take();
}

std::vector<uint8_t> MoodletsImage(const std::vector<MoodletRowSpec>& specs,
                                   const char* tableName) {
  QuickdataImageBuilder b;
  std::vector<QdRow> rows;
  int n = 0;
  for (const MoodletRowSpec& s : specs) {
    QdRow row{"r" + std::to_string(100 + n++), MoodletRowBytes(s), {}};
    if (!s.facialIdle.empty()) row.pointers.push_back({60, QdTarget::String(s.facialIdle)});
    rows.push_back(row);
  }
  b.AddTable(tableName, 84, rows);
  return b.Build();
}
