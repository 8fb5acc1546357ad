/*
 * Packs each moodlet spec into a fixed-size record and hands the records to an image builder,
 * which sorts them by row name and places the texts they point at.
 */
#include "tools/quickdata/MoodletTableWriter.h"

#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

std::vector<uint8_t> MoodletRowBytes(const MoodletRowSpec& s) {
  ByteWriter w;
  w.U8(s.code).U8(0).U8(0).U8(0);
  for (uint32_t key : s.textKeys) w.U32(key);
  w.U8(s.category).U8(s.permanent).U8(0).U8(0).U32(0);                     // 20: category, permanent
  w.U8(s.axis).U8(s.polarity).U16(0);                                      // 28
  w.I32(s.effect).I32(s.delayMinutes).I32(s.timeoutMinutes);               // 32
  w.U32(0).U8(s.attemptAutoSolve).U8(0).U16(0).I32(s.solveTime);           // 48: auto-solve; 52
  w.U8(0).U8(s.extreme).U16(0).U32(0);                                     // 57: extreme; 60: idle
  w.U16(s.increasedEffectiveness).U16(s.reducedEffectiveness).U32(0);      // 64: effectiveness
  w.U32(s.shader).I32(s.topic).U8(s.showBalloon).U8(0).U16(0);             // 72: shader; 76; 80
  return w.take();
}

std::vector<uint8_t> MoodletsImage(const std::vector<MoodletRowSpec>& specs,
                                   const char* tableName) {
  QuickdataImageBuilder b;
  std::vector<QdRow> rows;
  int n = 0;
  for (const MoodletRowSpec& s : specs) {
    // Counting from 100 gives names of equal length, r100, r101 and so on, so the builder's sort
    // by text keeps the order of the list up to r999.
    std::string name(1, 'r');
    name += std::to_string(100 + n++);
    QdRow row{name, MoodletRowBytes(s), {}};
    // The row bytes leave the word at 60 zero; without an idle text no pointer is added and it
    // stays zero.
    if (!s.facialIdle.empty()) row.pointers.push_back({60, QdTarget::String(s.facialIdle)});
    rows.push_back(row);
  }
  b.AddTable(tableName, 84, rows);
  return b.Build();
}
