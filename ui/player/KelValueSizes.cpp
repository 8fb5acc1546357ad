// The byte size of each kind of script value, as the collected pool rounds it; the pool's size
// classes and its walk over the values both use it.
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelArray.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelString.h"
#include "ui/player/KelValue.h"
#include "ui/player/TAVRA_PoolManager.h"

namespace {
constexpr uint16_t Rounded(size_t size) {
  return uint16_t((size + kPoolGrain - 1) & ~size_t(kPoolGrain - 1));
}
}  // namespace

static_assert(sizeof(KelScriptFunctionByteCodeBlock) == sizeof(KelScriptFunction));
// A document answers some lookups as a node, under the node's tag meanwhile.
static_assert(sizeof(KelXml) == sizeof(KelXmlNode));

// Kinds without a class (or whose class is not built yet) have 0; the pool's walk cannot step
// over a block of size 0, so every collected kind needs its size here.
const uint16_t KelValueSizesByVType[kKelTypeCount] = {
    0,                                          // 0
    Rounded(sizeof(KelString)),                 // 1
    0,                                          // 2
    Rounded(sizeof(KelNone)),                   // 3
    Rounded(sizeof(KelRegister)),               // 4
    Rounded(sizeof(KelBoolean)),                // 5
    Rounded(sizeof(KelFloat)),                  // 6
    Rounded(sizeof(KelInteger)),                // 7
    Rounded(sizeof(KelLookup)),                 // 8
    Rounded(sizeof(KelNativeFunction)),         // 9
    Rounded(sizeof(KelFrameStack)),             // 10
    Rounded(sizeof(KelExtern)),                 // 11
    Rounded(sizeof(KelCIH)),                    // 12 display object
    0,                                          // 13
    Rounded(sizeof(KelArray)),                  // 14
    Rounded(sizeof(KelMathObj)),                // 15
    Rounded(sizeof(KelKey)),                    // 16
    Rounded(sizeof(KelGlobal)),                 // 17
    Rounded(sizeof(KelScriptColour)),           // 18
    Rounded(sizeof(KelObject)),                 // 19
    Rounded(sizeof(KelPrototype)),              // 20
    Rounded(sizeof(KelDate)),                   // 21
    Rounded(sizeof(KelMovieClip)),              // 22
    Rounded(sizeof(KelMouse)),                  // 23
    Rounded(sizeof(KelXmlNode)),                // 24
    Rounded(sizeof(KelXml)),                    // 25
    Rounded(sizeof(KelXmlAttributes)),          // 26
    0,                                          // 27
    Rounded(sizeof(KelTextFormat)),             // 28
    0,                                          // 29
    Rounded(sizeof(KelGlobalExtensionObject)),  // 30
    Rounded(sizeof(KelStage)),                  // 31
    Rounded(sizeof(KelError)),                  // 32
    Rounded(sizeof(KelStringObject)),           // 33
    Rounded(sizeof(KelScriptFunction)),         // 34
    Rounded(sizeof(KelScriptFunction)),         // 35
    Rounded(sizeof(KelScriptFunction)),         // 36 (a byte-code block adds no fields)
    Rounded(sizeof(KelCIHNone)),                // 37 (from the general pool)
    0,                                          // 38
};
