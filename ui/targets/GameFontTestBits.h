// The game font for screen tests: a generated font written under the game font's name, loaded
// through the font manager and held once by the test while a body runs, so that the body can
// count the references a screen takes and gives back.
#pragma once

#include <gtest/gtest.h>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/gfxres/FontWriter.h"

// Runs body(font) with the game font loaded and held once (its count is 1 when the body starts);
// answers the loader's status.
template <class Body>
int WithHeldGameFont(Body body) {
  _zemFileSys.Init(EFile::kDeviceAny);
  DataResourceTestFiles files;
  GeneratedFont font = GenerateFont("Tuks", 0);
  font.font.name = "FRANKFUR";
  files.AddType("fonts", {{"FRANKFUR", WriteFontFile(font.font)}});
  EXPECT_TRUE(files.WriteIndex());
  return restest::RunWithLoader([&] {
    gfxrestest::ResourceGraphics gfx;
    restest::ManagerScope fontScope(_fontman, "fonts");
    auto* ours = static_cast<ERFont*>(_fontman.AddRef(_globals.GetGameFontID(), nullptr, 0));
    ASSERT_NE(ours, nullptr);
    body(ours);
    _fontman.DelRef(ours, EResourceManager::kDelRefNormal);
  });
}
