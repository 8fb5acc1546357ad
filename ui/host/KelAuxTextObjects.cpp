/*
 * Draws the movie player's text and its custom controls with the game's font, shaders and UI
 * objects. allocateString takes a record from a fixed table, resolves the movie's text to wide
 * characters and lays it out as a paragraph; drawStringZem draws that record by its handle, and
 * deallocateString empties it. customControlRender uses the last part of a control's path to find
 * the shader, display or callback that fills the control's box. Drawing depends on the global
 * colour transform and vertex matrix, so these have to be set before each draw.
 */
#include "ui/host/KelAuxTextObjects.h"

#include <cstring>

#include "base/EMat4.h"
#include "base/EVec2.h"
#include "base/EVec4.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"
#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "ui/core/UI2D.h"
#include "ui/core/CUnlockDisplay.h"
#include "ui/core/UI3D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIUserDrawCBTable.h"
#include "ui/host/KelAuxGeometry.h"
#include "ui/host/KelParagraph.h"
#include "ui/player/KelAllocateStringParameters.h"

extern float colourScale[4];
extern float colourTranslate[4];
extern float vertexMatrix[4][4];

// The extra last record is the spare that allocateString falls back on when the others are taken.
KelAuxTextObject gKelAuxTextObjects[kKelAuxTextObjects + 1];
bool gbKelAuxTextBoundingBoxes = false;

namespace {

constexpr int kTextFallback = kKelAuxTextObjects;
constexpr int kTextWideUnits = kKelAuxTextWideUnits;
// The movie's stage, against which text sizes are reported.
constexpr float kTextStageWidth = 640.0f;
constexpr float kTextStageHeight = 480.0f;

KelAuxTextObject* TextRecord(void* handle) {
  auto* record = static_cast<KelAuxTextObject*>(handle);
  // Handles come back as bare pointers, so null or one from outside the table gives null instead
  // of being read. The spare record counts as inside.
  if (record < gKelAuxTextObjects || record > gKelAuxTextObjects + kTextFallback) return nullptr;
  return record;
}

void ReleaseTextRecord(KelAuxTextObject* record) {
  // The text came from gKelFuncs.allocate and goes back the same way, so the player's allocator
  // must still be running. Clearing the record afterwards makes a second release harmless.
  if (record->text && gKelFuncs.free) gKelFuncs.free(record->text);
  delete record->paragraph;
  *record = KelAuxTextObject{};
}

// NaN fails both comparisons and gives 0.
float Clamp01(float v) { return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); }

// The colour transform's multipliers and addends clamped to 0..1, as red, green, blue, alpha.
void ClampedTransform(EVec4& scale, EVec4& translate) {
  // The globals hold alpha at index 0, so it moves to the end here.
  scale = EVec4(Clamp01(colourScale[1]), Clamp01(colourScale[2]), Clamp01(colourScale[3]),
                Clamp01(colourScale[0]));
  translate = EVec4(Clamp01(colourTranslate[1]), Clamp01(colourTranslate[2]),
                    Clamp01(colourTranslate[3]), Clamp01(colourTranslate[0]));
}

EMat4 HostVertexMatrix() {
  EMat4 m;
  for (int r = 0; r < 4; ++r) {
    m[r] = EVec4(vertexMatrix[r][0], vertexMatrix[r][1], vertexMatrix[r][2], vertexMatrix[r][3]);
  }
  return m;
}

// The projection of the viewer's 3D window (identity without one).
EMat4 ViewerProjection() {
  EMat4 projection;
  projection.Id();
  if (E3DWindow* window = EWindow::GetCurrent3DWindow())
    projection = window->GetNormalizedProjection();
  return projection;
}

EVec2 TransformPoint(const EVec2& p, const EMat4& m) {
  // Uses z as 0 and makes no perspective division. With a scale of 2 and a translation of 5, an x
  // of 3 becomes 3 * 2 + 5 = 11.
  return EVec2(p.x * m[0][0] + p.y * m[1][0] + m[3][0], p.x * m[0][1] + p.y * m[1][1] + m[3][1]);
}

// Copies a wide text into the text object's buffer, cut to fit.
void TextObjectCopyWide(const unsigned short* from, unsigned short* wide) {
  int n = 0;
  // Stops one unit short of the buffer so that the terminating zero fits.
  for (; from[n] != 0 && n < kTextWideUnits - 1; ++n) wide[n] = from[n];
  wide[n] = 0;
}

}  // namespace

// The prefix chooses where the text is looked up: a command, quick-data, the UI database, or the
// localized strings when there is none. A failed lookup shows the name or key itself, so a missing
// entry stays visible on screen. The buffer must hold kTextWideUnits units.
void KelAuxTextObjectText(const char* text, unsigned short* wide) {
  static constexpr char kGetLoc[] = "getloc:";
  static constexpr char kQuickdata[] = "qd:";
  static constexpr char kUIDB[] = "uidb:s:";
  if (std::strncmp(text, kGetLoc, sizeof kGetLoc - 1) == 0) {
    const char* name = text + sizeof kGetLoc - 1;
    unsigned short* answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
    if (answer) {
      TextObjectCopyWide(answer, wide);
      // The command's answer belongs to this function and is freed here; the texts found by the
      // other lookups are borrowed and are not.
      if (gKelFuncs.free) gKelFuncs.free(answer);
    } else {
      ERFont::ConvertUtf8(name, wide, kTextWideUnits);
    }
    return;
  }
  if (std::strncmp(text, kQuickdata, sizeof kQuickdata - 1) == 0) {
    if (const unsigned short* found = UIQDTarget::GetQuickdataText(text)) {
      TextObjectCopyWide(found, wide);
    } else {
      // The key is what follows the name's third colon.
      const char* key = text;
      // For "qd:a:b:KEY" the three steps end at "KEY". With fewer than three colons, or nothing
      // after the third, the whole text is used instead.
      for (int colons = 0; colons < 3 && key; ++colons) {
        key = std::strchr(key, ':');
        if (key) ++key;
      }
      ERFont::ConvertUtf8(key && *key ? key : text, wide, kTextWideUnits);
    }
    // Quick-data and plain texts go through the substitution, fallback text included; the
    // "getloc:" and "uidb:s:" branches return without it.
    UIQDTarget::UIQDSubstitutionStrings(wide, nullptr, nullptr);
    return;
  }
  if (std::strncmp(text, kUIDB, sizeof kUIDB - 1) == 0) {
    const char* name = text + sizeof kUIDB - 1;
    if (const unsigned short* found = UIDB::UIDBGetString(name)) {
      TextObjectCopyWide(found, wide);
    } else {
      ERFont::ConvertUtf8(name, wide, kTextWideUnits);
    }
    return;
  }
  if (const unsigned short* found = localization::GetLocalizedString(text)) {
    TextObjectCopyWide(found, wide);
  } else {
    ERFont::ConvertUtf8(text, wide, kTextWideUnits);
  }
  UIQDTarget::UIQDSubstitutionStrings(wide, nullptr, nullptr);
}

void* allocateString(KelAllocateStringParameters* params) {
  if (!params) return nullptr;
  KelAuxTextObject* record = nullptr;
  for (int i = 0; i < kKelAuxTextObjects && !record; ++i) {
    if (!gKelAuxTextObjects[i].inUse) record = &gKelAuxTextObjects[i];
  }
  // With the table full the spare record is emptied and reused, so a text it held before is gone.
  // The caller therefore gets a record even then.
  if (!record) {
    record = &gKelAuxTextObjects[kTextFallback];
    ReleaseTextRecord(record);
  }
  record->inUse = 1;
  record->left = params->left;
  record->top = params->top;
  record->right = params->right;
  record->bottom = params->bottom;
  record->alignment = params->alignment;
  record->colour = params->textColour;
  record->fontSize = params->fontSize;
  // Null and empty texts become a single space, so the layout has a character to work with.
  const char* text = params->text && params->text[0] ? params->text : " ";
  const size_t length = std::strlen(text);
  // The copy keeps the original text for drawing without a paragraph. If it cannot be allocated
  // the layout still works, as that reads the caller's text.
  record->text = gKelFuncs.allocate ? static_cast<char*>(gKelFuncs.allocate(length + 1)) : nullptr;
  if (record->text) std::memcpy(record->text, text, length + 1);

  auto* wide = new unsigned short[kTextWideUnits];
  KelAuxTextObjectText(text, wide);
  record->paragraph = new KelParagraph();
  EVec2 topLeft(record->left, record->top);
  EVec2 bottomRight(record->right, record->bottom);
  const uint32_t c = record->colour;
  // Red is bits 16 to 23, so 0xFF8000 gives 1.0, about 0.502 and 0.0. The top byte is ignored and
  // alpha is fixed at 1.
  EVec4 colour(float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
               float(c & 0xFF) / 255.0f, 1.0f);
  record->paragraph->Build(topLeft, bottomRight, record->fontSize, colour,
                           KelStringAlignment(record->alignment), wide);
  delete[] wide;
  // The lines come back as the maximum scroll, the size in fractions of the stage.
  params->maxScroll = record->paragraph->GetLineCount();
  // A printed width of 320 comes back as 0.5.
  params->textWidth = record->paragraph->GetPrintWidth() / kTextStageWidth;
  params->textHeight = record->paragraph->GetParagraphHeight() / kTextStageHeight;
  // The handle is the record's address within the table, which TextRecord checks when it comes
  // back.
  return record;
}

void deallocateString(void* handle, unsigned int) {
  KelAuxTextObject* record = TextRecord(handle);
  if (record) ReleaseTextRecord(record);
}

void KelAuxResetTextObjects() {
  // The loop covers the spare record too. KelAuxPCZemGL_Shutdown calls this before it stops the
  // allocator that the texts came from.
  for (KelAuxTextObject& record : gKelAuxTextObjects) ReleaseTextRecord(&record);
}

void drawStringZem(void* handle, KelMaskRenderOperation, int, int) {
  KelAuxTextObject* record = TextRecord(handle);
  ERC* rc = KelAuxPCZemGL_GetRC();
  if (!gpFont || !record || !record->inUse) return;
  EVec4 scale, translate;
  ClampedTransform(scale, translate);
  const uint32_t c = record->colour;
  const EVec4 base(float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                   float(c & 0xFF) / 255.0f, 1.0f);
  // Multiplied first, then added: a channel of 1.0 with scale 0.5 and addend 0.25 gives 0.75. The
  // sum is not clamped again.
  const EVec4 colour(base.x * scale.x + translate.x, base.y * scale.y + translate.y,
                     base.z * scale.z + translate.z, base.w * scale.w + translate.w);
  const bool outline =
      gbKelAuxTextBoundingBoxes || _globals.GetCheatRecord().enable_flash_bounding_boxes;
  if (outline && rc) {
    const EMat4 m = HostVertexMatrix() * ViewerProjection();
    EVec2 corner0 = TransformPoint(EVec2(record->left, record->top), m);
    EVec2 corner1 = TransformPoint(EVec2(record->right, record->bottom), m);
    // The colour follows the position, so neighbouring boxes tend to differ: a corner at 0.25, 0.5
    // gives 12, and 12 % 8 picks entry 4. The seed is worked out before the corners are clamped.
    Debug_DrawTextBox(rc, corner0, corner1, int(16.0f * (corner0.x + corner0.y)));
  }
  if (rc) gpFont->Select(rc);
  gpFont->SetColor(colour);
  if (record->paragraph) {
    if (rc) {
      if (iUseStencil != 0) {
        rc->Stencil(1, 2, 0);
        rc->ZTest(true, 5, 1, 0);
      } else {
        rc->Stencil(1, 0, 0);
        rc->ZTest(false, 2, 0, 0);
      }
    }
    EMat4 matrix = HostVertexMatrix();
    EShader::DirtyShader();
    gpFont->SetSize(record->paragraph->GetFontSize());
    // The paragraph gets the untouched scale and addend and not the combined colour set on the
    // font above.
    if (gbDrawUI && rc) record->paragraph->Draw(rc, &matrix, &scale, &translate);
    return;
  }
  // Without a paragraph: the text centred on its box, moved by the matrix's translation.
  if (!rc || !record->text) return;
  const float w = kTextStageWidth;
  const float h = kTextStageHeight;
  // Fractions of the stage: a box from 100 to 300 with a translation of 64 gives 200 / 640 + 64 /
  // 640 = 0.4125.
  const EVec2 centre((record->left + record->right) * 0.5f / w + vertexMatrix[3][0] / w,
                     (record->top + record->bottom) * 0.5f / h + vertexMatrix[3][1] / h);
  gpFont->Draw(rc, record->text, centre, kFontAlignCenterX, kFontAlignCenterY, nullptr, nullptr,
               kFontMatrixGlyph, nullptr, true);
}

void Debug_DrawTextBox(ERC* rc, EVec2& corner0, EVec2& corner1, int colourSeed) {
  if (!rc) return;
  // The caller's corners are changed in place, and the box is cut to the 0..1 range.
  corner0.Set(Clamp01(corner0.x), Clamp01(corner0.y));
  corner1.Set(Clamp01(corner1.x), Clamp01(corner1.y));
  // The low alpha keeps what lies under the box visible.
  static const EVec4 kBoxColours[8] = {{1.0f, 0.0f, 0.0f, 0.25f},    {0.0f, 1.0f, 0.0f, 0.25f},
                                       {0.0f, 0.0f, 1.0f, 0.25f},    {1.0f, 1.0f, 0.0f, 0.25f},
                                       {0.0f, 1.0f, 1.0f, 0.25f},    {1.0f, 0.0f, 1.0f, 0.25f},
                                       {0.75f, 0.75f, 0.75f, 0.25f}, {1.0f, 1.0f, 1.0f, 0.25f}};
  int pick = colourSeed % 8;
  if (pick < 0) pick = 7;  // a negative remainder is none of the six colours: white
  rc->Texture(nullptr, 0);
  rc->Rect(corner0, corner1, EVec2(1.0f, 0.0f), EVec2(0.0f, 1.0f), kBoxColours[pick], 0.0f);
}

void customControlRender(char* kind, char* path, void* unitEntry, const char*,
                         KelMaskRenderOperation, int) {
  const auto* entry = static_cast<const KelAuxUnitEntry*>(unitEntry);
  if (!entry || !kind) return;
  ERC* rc = KelAuxPCZemGL_GetRC();
  const char* name = path ? path : "";
  // "a/b/icon" becomes "icon"; a path without a slash is used whole and a null one becomes an
  // empty name.
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  EVec4 scale, translate;
  ClampedTransform(scale, translate);

  // The control's box: the first five vertices of a single two-triangle unit.
  float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // Stays false for units of another shape. The CCR2D family then draws no rectangle, while the
  // other kinds go on with a box of zeros.
  bool hasBox = false;
  if (entry->unitCount == 1) {
    const KelAuxUnit* unit = entry->units.get()[0].get();
    if (unit && unit->triangleCount == 2) {
      const BE<float>* xy = unit->vertices.get();
      // The order is smallest x, smallest y, largest x, largest y, so an axis's two limits lie two
      // entries apart.
      box[0] = box[2] = xy[0];
      box[1] = box[3] = xy[1];
      for (int v = 1; v < 5; ++v) {
        const float x = xy[2 * v];
        const float y = xy[2 * v + 1];
        if (x < box[0]) box[0] = x;
        if (x > box[2]) box[2] = x;
        if (y < box[1]) box[1] = y;
        if (y > box[3]) box[3] = y;
      }
      hasBox = true;
    }
  }
  EMat4 model = HostVertexMatrix();
  const EMat4 projection = ViewerProjection();

  if (std::strcmp(kind, "CCR2D") == 0 || std::strcmp(kind, "CCRMA") == 0 ||
      std::strcmp(kind, "CCRMS") == 0) {
    ERShader* shader = UI2D::Instance()->GetShader(name);
    if (!shader) return;
    float depth;
    if (std::strcmp(kind, "CCRMA") == 0 || std::strcmp(kind, "CCRMS") == 0) {
      // The two mask kinds differ in their fifth letter alone.
      const bool add = kind[4] == 'A';
      if (rc) {
        rc->Stencil(2, 0, 1);
        shader->Select(rc, 0);
        rc->ZTest(true, 1, 0, 0);
      }
      depth = add ? 0.25f : 0.5f;
      // Each CCRMA raises the count and each CCRMS lowers it, even without a render context, so
      // the two have to come in pairs. While it is not 0, a CCR2D control takes the stencil branch
      // below.
      iUseStencilCCR += add ? 1 : -1;
    } else if (iUseStencil != 0 || iUseStencilCCR != 0) {
      if (rc) {
        rc->Stencil(1, 0, 1);
        shader->Select(rc, 0);
        // When both counters are set, iUseStencil decides the comparison.
        rc->ZTest(true, iUseStencil != 0 ? 5 : 4, 1, 0);
      }
      depth = 0.25f;
    } else {
      if (rc) {
        rc->Stencil(1, 0, 0);
        shader->Select(rc, 0);
        rc->ZTest(false, 2, 0, 0);
      }
      depth = 0.5f;
    }
    // The control's own colour counts as white, so scale and addend are simply summed; 1.0 and 0.5
    // give 1.5.
    const EVec4 colour(scale.x + translate.x, scale.y + translate.y, scale.z + translate.z,
                       scale.w + translate.w);
    if (gbDrawUI && rc && hasBox) {
      // Re-centred: an axis whose box is not symmetric about 0 moves its centre into the matrix.
      float half[2];
      for (int axis = 0; axis < 2; ++axis) {
        const float lo = box[axis];
        const float hi = box[axis + 2];
        half[axis] = (hi - lo) * 0.5f;
        // A box from 10 to 50 has a half size of 20 and a centre of 30. Adding 30 times the axis's
        // matrix row to the translation puts the range -20..20 back on 10..50.
        if (lo != -hi) {
          const float centre = (lo + hi) * 0.5f;
          for (int c = 0; c < 4; ++c) model[3][c] += model[axis][c] * centre;
        }
      }
      const EMat4 m = model * projection;
      // Sixteen floats for one rectangle: its corners about 0, four fixed coordinates, then two
      // matrix rows, each with its x and y parts, one component of the translation and a 0.
      float rect[16] = {-half[0], -half[1], half[0], half[1], 0.0f,    1.0f,    1.0f,    0.0f,
                        m[0][0],  m[0][1],  m[3][0], 0.0f,    m[1][0], m[1][1], m[3][1], 0.0f};
      rc->RectListRot(1, rect, colour, depth);
    }
  } else if (std::strcmp(kind, "CCR3D") == 0) {
    CUnlockDisplay* display = UI3D::Instance()->GetDisplayObject(name);
    if (display == nullptr) return;
    // The display fills the control's box on the screen.
    const EMat4 m = HostVertexMatrix() * ViewerProjection();
    const EVec2 corner0 = TransformPoint(EVec2(box[0], box[1]), m);
    const EVec2 corner1 = TransformPoint(EVec2(box[2], box[3]), m);
    // The matrix and the projection are applied first, as the display takes its corners in screen
    // terms and not in the movie's units.
    display->SetDisplayBox(corner0.x, corner0.y, corner1.x, corner1.y);
    display->Draw(rc);
  } else if (std::strcmp(kind, "CCRCB") == 0) {
    // The callback gets just the context and the name, so box and colours are left in this shared
    // record before it runs. These corners have the vertex matrix applied but not the projection,
    // unlike CCR3D. The next CCRCB control overwrites them.
    structDrawCBparams& params = UIUserDrawCBTable::s_drawCBparams;
    params.corner0 = TransformPoint(EVec2(box[0], box[1]), HostVertexMatrix());
    params.corner1 = TransformPoint(EVec2(box[2], box[3]), HostVertexMatrix());
    params.colourScale = scale;
    params.colourTranslate = translate;
    if (gbDrawUI) UIUserDrawCBTable::Instance()->ExecuteCallback(rc, name);
  } else {
    // An unknown kind has changed no render state, so it skips the call below.
    return;
  }
  EShader::DirtyShader();
}
