/*
 * Builds the start-up record from a table in word-index order; the flags have no table and start
 * at zero.
 */
#include "ui/player/KelInitParmsT.h"

namespace {
constexpr int32_t kKelInitParmsDefaults[15] = {512, 512, 64,  256,  64,  256, 2048, 64,
                                               384, 32,  256, 1024, 128, 128, 8};
}

KelInitParmsT::KelInitParmsT() : words{}, flags{} {
  for (int i = 0; i < 15; ++i) words[i] = kKelInitParmsDefaults[i];
}

KelInitParmsT gKelInitParms;
