/*
 * Turns a font description into the bytes of a font file. Each size becomes a self-contained
 * structure whose objects refer to each other by index; the body strings these structures together
 * between the counts and the metrics, and the file writer puts either a resource header or the
 * bare name in front.
 */
#include "tools/gfxres/FontWriter.h"

#include "base/stream/ETypeInfo.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"
#include "tools/resindex/StructureWriter.h"

std::vector<uint8_t> WriteFontSizeStructure(const FontSizeRecord& size) {
  const uint32_t characters = uint32_t(size.glyphs.size());
  ByteWriter s;
  s.I32(size.nominalSize).I32(size.rowHeight).I32(size.pixelAligned);
  s.U32(size.buckets).U32(characters);
  // References count objects in the order the groups are added below: the size is 0, the glyphs
  // follow from 1, then the pages. With 5 glyphs and 2 pages, the glyphs are 1 to 5 and the pages
  // 6 and 7, so reordering the groups breaks the references.
  for (uint32_t i = 0; i < characters; ++i)
    s.U32(size.glyphs[i].code).U32(StructureWriter::Ref(1 + i));
  s.U32(uint32_t(size.pages.size()));
  for (uint32_t i = 0; i < size.pages.size(); ++i) s.U32(StructureWriter::Ref(1 + characters + i));
  std::vector<std::vector<uint8_t>> glyphs;
  for (const FontGlyph& g : size.glyphs) {
    ByteWriter w;
    w.I32(g.left).I32(g.right).U16(g.row).U16(g.page);
    glyphs.push_back(w.take());
  }
  std::vector<std::vector<uint8_t>> pages;
  for (const FontPageRecord& p : size.pages) {
    ByteWriter w;
    w.U32(p.shaderId).I32(p.width).I32(p.height);
    pages.push_back(w.take());
  }
  StructureWriter structure;
  structure.AddGroup(ETypeInfo::CalcKey("EFontSize"), 0, {s.take()});
  // Leaving out an empty group does not shift the numbering, as it holds no objects.
  if (!glyphs.empty()) structure.AddGroup(ETypeInfo::CalcKey("EFontCharacter"), 0, glyphs);
  if (!pages.empty()) structure.AddGroup(ETypeInfo::CalcKey("EFontPage"), 0, pages);
  structure.SetRoot(0);
  return structure.Write();
}

std::vector<uint8_t> WriteFontBody(const FontFile& f) {
  ByteWriter w;
  w.U16(f.dataVersion).U16(0);
  w.U32(uint32_t(f.sizes.size()));
  for (const FontSizeRecord& size : f.sizes) w.Bytes(WriteFontSizeStructure(size));
  w.I32(f.upperMetric).I32(f.lowerMetric).I32(f.designHeight).I32(f.defaultKerning);
  w.I32(f.lineHeight).I32(f.missingGlyphAdvance);
  w.U32(f.kerningBuckets).U32(uint32_t(f.kerning.size()));
  for (const FontKerning& k : f.kerning) w.U32(FontKerningKey(k.first, k.second)).I32(k.value);
  return w.take();
}

std::vector<uint8_t> WriteFontFile(const FontFile& f) {
  if (!f.withHeader) {
    ByteWriter w;
    w.String(f.name).Bytes(WriteFontBody(f));
    return w.take();
  }
  DataHeaderFields fields;
  fields.type = FourCC("FONT");
  fields.version = f.version;
  fields.name = f.name;
  return WriteResourceFile(fields, WriteFontBody(f));
}
