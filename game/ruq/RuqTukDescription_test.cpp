/*
 * These tests pin down how a description is built, streamed, repaired, copied and cleared, with
 * the byte layouts of versions 9 to 12 among them. A stream is made by Written, read back into a
 * description of another kind, and judged by ExpectSameLooks or by single getters, so a value that
 * was never read shows up as a leftover default. OldStream builds the older layouts by hand, apart
 * from the class's own writer. Tests that need species tables create a RuqTestTables before the
 * first description, because the constructor takes its defaults from them.
 */
#include "game/ruq/RuqTukDescription.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/ruq/Genetics.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/files/ReconBuffer.h"

namespace {

// Runs the callback twice: first on a counting buffer to learn the size, then on a buffer of
// exactly that many bytes. The callback must stream the same amount both times, or the second pass
// runs out of room or leaves a tail of zeros.
std::vector<uint8_t> Written(const std::function<void(ReconBuffer*)>& stream) {
  ReconBuffer counter;
  stream(&counter);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  stream(&writer);
  EXPECT_FALSE(writer.Failed());
  return bytes;
}

// Stops at the first zero or after kNameLength units, so a name with no terminator can be read
// too. Each unit is narrowed to a char, which is enough for the plain ASCII names used here.
std::string Name(const unsigned short* units) {
  std::string s;
  for (int i = 0; i < RuqTukDescription::kNameLength && units[i] != 0; ++i) s += char(units[i]);
  return s;
}

// Hair colour, display flags, traits and genetics are not compared, so a test that cares about
// them has to check them itself.
void ExpectSameLooks(const RuqTukDescription& a, const RuqTukDescription& b) {
  EXPECT_EQ(a.GetAgeGenderFlags(), b.GetAgeGenderFlags());
  EXPECT_EQ(Name(a.GetFirstName()), Name(b.GetFirstName()));
  EXPECT_EQ(Name(a.GetLastName()), Name(b.GetLastName()));
  EXPECT_EQ(a.GetSkinColor(), b.GetSkinColor());
  EXPECT_EQ(a.GetSkinTone(), b.GetSkinTone());
  for (int r = 0; r < Tuk::kMorphRegionCount; ++r)
    EXPECT_EQ(a.GetMorphTargetValue(r), b.GetMorphTargetValue(r));
  // The message prints dress set and part, so a failure reading "4 1" means part 1 of dress set 4.
  for (int d = 0; d < Tuk::kDressSetCount; ++d) {
    const Tuk::DressSetInfo& x = a.GetDressSet(d);
    const Tuk::DressSetInfo& y = b.GetDressSet(d);
    for (int i = 0; i < Character::kBodyPartCount; ++i) {
      EXPECT_EQ(x.clothingSet[i], y.clothingSet[i]) << d << " " << i;
      EXPECT_EQ(x.texture[i], y.texture[i]) << d << " " << i;
      EXPECT_EQ(x.style[i], y.style[i]) << d << " " << i;
    }
  }
  // The body parts carry indices of their own besides the dress set arrays, so equal arrays alone
  // would not prove that both wear the same.
  for (unsigned char i = 0; i < Character::kBodyPartCount; ++i) {
    EXPECT_EQ(a.GetBodyPartByIndex(i)->GetClothingSetIndex(), b.GetBodyPartByIndex(i)->GetClothingSetIndex());
    EXPECT_EQ(a.GetBodyPartByIndex(i)->GetTextureIndex(), b.GetBodyPartByIndex(i)->GetTextureIndex());
  }
}

TEST(RuqTukDescriptionTest, ANewDescriptionHasItsSpeciesDefaults) {
  RuqTestTables tables;
  ASSERT_TRUE(tables.Loaded());
  RuqTukDescription woman(Character::kAdultFemale);
  // The flags join a gender bit and an age bit: 0x2000 female with 0x08 adult gives 0x2008, and
  // the elder male below is 0x1000 with 0x20, or 0x1020.
  EXPECT_EQ(woman.GetAgeGenderFlags(), 0x2008u);
  EXPECT_EQ(woman.GetSkinColor(), 0);
  EXPECT_EQ(woman.GetSkinTone(), 2);
  EXPECT_EQ(woman.GetEyesColor(), 0);
  EXPECT_EQ(woman.GetHairColor(), 0);
  EXPECT_EQ(woman.GetMarker(), 0xFEED);
  EXPECT_EQ(woman.GetVersion(), 12);
  EXPECT_EQ(woman.GetFamilyCreationOrder(), -1);
  EXPECT_EQ(woman.GetSkinHitPoints(), 100);
  EXPECT_STREQ(woman.GetTypeCode(), "af");
  EXPECT_STREQ(woman.GetBodyPartName(Character::kShoes), "Shoes");
  EXPECT_EQ(Name(woman.GetFirstName()), "default_player1_first_name");
  // Every dress set of the swim outfit wears the swim torso; casual wears set 0.
  EXPECT_EQ(woman.GetDressSet(Tuk::kSwim).clothingSet[Character::kTorso], 3);
  EXPECT_EQ(woman.GetDressSet(Tuk::kCasual).clothingSet[Character::kTorso], 0);
  for (unsigned char i = 0; i < Character::kBodyPartCount; ++i) {
    ASSERT_NE(woman.GetBodyPartByIndex(i), nullptr);
    EXPECT_EQ(woman.GetBodyPartByIndex(i)->GetType(), i);
  }
  // The valid indices are 0 to 24; the first one past them gives null.
  EXPECT_EQ(woman.GetBodyPartByIndex(25), nullptr);
  // Choosing a dress set changes what the description reports as worn: the torso now gives the
  // swim set's 3.
  woman.SetCurrentDressSet(Tuk::kSwim);
  EXPECT_EQ(woman.GetClothingSetIndex(Character::kTorso), 3);

  RuqTukDescription elder(Character::kElderMale);
  EXPECT_EQ(elder.GetAgeGenderFlags(), 0x1020u);
  EXPECT_EQ(elder.GetHairColor(), 7);
  EXPECT_EQ(elder.GetTukType(), 5);
}

// The reader starts as an adult male whatever was written, so species, hair and looks must come
// from the bytes. Colour 3 and tone 5 are the highest values that Verify accepts.
TEST(RuqTukDescriptionTest, EverySpeciesRoundTripsThroughTheMarkerAndTheStream) {
  RuqTestTables tables;
  for (int species = 0; species < Character::kSpeciesCount; ++species) {
    RuqTukDescription original(species);
    original.SetFirstName("Ivy");
    original.SetLastName("Larkspur");
    original.SkinColor() = 3;
    original.SkinTone() = 5;
    original.SetMorphTargetValue(6, 0.75f);
    original.SetHairColor(4);
    original.SetFlag(RuqTukDescription::kHairBottomDisplayed, true);
    // The last argument puts the marker in front of the version. The read below takes the marker
    // with StreamReadUniqueIdentifier first and so passes false; with true DoStream would expect a
    // second marker.
    const std::vector<uint8_t> bytes =
        Written([&](ReconBuffer* b) { original.DoStream(b, 0, true); });
    ReconBuffer reader(const_cast<uint8_t*>(bytes.data()), int(bytes.size()), ReconBuffer::kRead);
    RuqTukDescription back(Character::kAdultMale);
    ASSERT_EQ(RuqTukDescription::StreamReadUniqueIdentifier(&reader, 0), 0xFEED);
    back.DoStream(&reader, 0, false);
    EXPECT_FALSE(reader.Failed());
    // Ending exactly at the last byte shows that reader and writer agree on every field's width,
    // which equal values alone would not.
    EXPECT_EQ(reader.GetPosition(), int(bytes.size()));
    EXPECT_EQ(back.GetVersion(), 12);
    EXPECT_EQ(back.GetSpecies(), species);
    EXPECT_TRUE(back.GetFlag(RuqTukDescription::kHairBottomDisplayed));
    EXPECT_EQ(back.GetHairColor(), 4);
    ExpectSameLooks(original, back);
  }
}

TEST(RuqTukDescriptionTest, AStreamWithoutTheMarkerIsLeftUnread) {
  RuqTestTables tables;
  uint8_t bytes[4] = {0xEE, 0xFE, 0, 0};  // the low byte first: 0xFEEE
  ReconBuffer reader(bytes, 4, ReconBuffer::kRead);
  EXPECT_NE(RuqTukDescription::StreamReadUniqueIdentifier(&reader, 0), 0xFEED);
  // A buffer opened for writing has no marker to give, and the result is 0.
  ReconBuffer writer(bytes, 4, ReconBuffer::kWrite);
  EXPECT_EQ(RuqTukDescription::StreamReadUniqueIdentifier(&writer, 0), 0);
}

// A stream of an older version, field by field.
std::vector<uint8_t> OldStream(int version, unsigned flags, int scalpMarker) {
  // The locals are made anew on each call, so both passes of Written see the same values and the
  // same length.
  return Written([&](ReconBuffer* b) {
    // No marker is written, so the version is byte 0 and readers pass false to DoStream.
    signed char v = static_cast<signed char>(version);
    b->Recon8(&v);
    // One run of 64 units holds both names, 32 each: the first is "Old" and the last is empty.
    unsigned short names[64] = {'O', 'l', 'd'};
    b->Recon16(names, 64);
    unsigned descFlags = 0;
    b->Recon32(&descFlags);
    // The age and gender flags sit here only from version 12; versions 9 to 11 have them at the
    // very end.
    if (version >= 12) b->Recon32(&flags);
    int order = 2;
    b->Recon32(&order);
    // Up to version 10 each part but the scalp, index 1, has its own record. Parts 0 to 10 hold
    // six index bytes and the rest three, so 10 * 6 + 14 * 3 = 102 index bytes, and parts 2 and 3
    // add hit points and a damage flag.
    if (version <= 10) {
      for (int i = 0; i < 25; ++i) {
        if (i == 1) continue;
        unsigned partFlags = 0;
        b->Recon32(&partFlags);
        unsigned char indices[6] = {};
        b->Recon8(indices, i <= 10 ? 6 : 3);
        if (i == 2 || i == 3) {
          int hp = 40;
          b->Recon32(&hp);
          bool damaged = false;
          b->ReconBool(&damaged);
        }
      }
      // These four floats must be skipped. A reader that took them for morphs would find 0.2 at
      // index 5, where the test expects 0.6.
      float dropped[4] = {9, 9, 9, 9};
      b->ReconFloat(dropped, 4);
    }
    float morphs[7] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    b->ReconFloat(morphs, version >= 10 ? 7 : 6);
    unsigned char skin[2] = {1, 3};
    b->Recon8(skin, 2);
    // The 90 differs from the 40 in the part records, so the test can tell which hit points end up
    // as the skin's.
    if (version <= 10) {
      signed char degradation = 0;
      short hp = 90;
      b->Recon8(&degradation);
      b->Recon16(&hp);
    }
    // Array 0 holds the clothing sets. Only dress set 4, swim, gets torso set 3, so a reader that
    // slips by one set or one entry misses it.
    for (int d = 0; d < 5; ++d) {
      unsigned char arrays[5][25] = {};
      arrays[0][4] = static_cast<unsigned char>(d == 4 ? 3 : 0);  // the torso's set
      arrays[0][1] = static_cast<unsigned char>(scalpMarker);
      if (version >= 11) {
        for (auto& a : arrays) b->Recon8(a, 25);
      } else {
        // Without the scalp an array has 24 entries, and they are not contiguous: entry 0 of all
        // five arrays comes first, then entries 2 to 24 of each. That is 120 bytes per dress set
        // against 125 from version 11.
        for (auto& a : arrays) b->Recon8(&a[0], 1);
        for (auto& a : arrays) b->Recon8(&a[2], 23);
      }
    }
    if (version >= 9 && version <= 11) b->Recon32(&flags);
  });
}

TEST(RuqTukDescriptionTest, OlderVersionsPlaceTheirFieldsAsTheyWere) {
  RuqTestTables tables;
  for (int version : {9, 10, 11, 12}) {
    const std::vector<uint8_t> bytes = OldStream(version, 0x2004, 4);
    ReconBuffer reader(const_cast<uint8_t*>(bytes.data()), int(bytes.size()), ReconBuffer::kRead);
    RuqTukDescription back(Character::kAdultMale);
    back.DoStream(&reader, 0, false);
    EXPECT_FALSE(reader.Failed()) << version;
    EXPECT_EQ(reader.GetPosition(), int(bytes.size())) << version;
    EXPECT_EQ(back.GetAgeGenderFlags(), 0x2004u) << version;
    EXPECT_EQ(back.GetSpecies(), Character::kTeenFemale) << version;
    // The version read is not kept; after each of these reads the description says 12.
    EXPECT_EQ(back.GetVersion(), 12);
    EXPECT_EQ(back.GetFamilyCreationOrder(), 2);
    EXPECT_EQ(back.GetSkinTone(), 3);
    EXPECT_EQ(back.GetDressSet(Tuk::kSwim).clothingSet[Character::kTorso], 3) << version;
    // Version 9 has six morphs: the seventh keeps its value.
    EXPECT_FLOAT_EQ(back.GetMorphTargetValue(5), 0.6f);
    EXPECT_FLOAT_EQ(back.GetMorphTargetValue(6), version >= 10 ? 0.7f : 0.0f) << version;
    // Versions 10 and before keep the Scalp entries of every dress set.
    const int scalp = back.GetDressSet(Tuk::kFormal).clothingSet[Character::kScalp];
    // The marker 4 arrives only from streams that have a scalp entry; otherwise the 0 from before
    // the read stays.
    EXPECT_EQ(scalp, version <= 10 ? 0 : 4) << version;
    if (version <= 10) {
      EXPECT_EQ(back.GetSkinHitPoints(), 90);
    }
  }
}

TEST(RuqTukDescriptionTest, AVersionAboveTwelveFailsTheRead) {
  RuqTestTables tables;
  // The stream is a good version 12 one except for its first byte, so the version alone causes the
  // failure.
  std::vector<uint8_t> bytes = OldStream(12, 0x2008, 0);
  bytes[0] = 13;
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  RuqTukDescription back(Character::kAdultMale);
  back.DoStream(&reader, 0, false);
  EXPECT_TRUE(reader.Failed());
  // The stream holds 0x2008 and the name "Old"; neither may reach the description once the version
  // is refused.
  EXPECT_EQ(back.GetAgeGenderFlags(), 0x1008u);
  EXPECT_EQ(back.GetVersion(), 12);
  EXPECT_EQ(Name(back.GetFirstName()), "default_player1_first_name");
}

TEST(RuqTukDescriptionTest, NamesAreRepairedAndAlwaysEnded) {
  RuqTestTables tables;
  RuqTukDescription d(Character::kAdultFemale);
  // All 32 units are filled, leaving no terminator, and Verify replaces the whole name. The last
  // name has 31 letters and a zero, the longest that is kept.
  for (int i = 0; i < 32; ++i) d.GetFirstName()[i] = 'a';
  for (int i = 0; i < 31; ++i) d.GetLastName()[i] = 'b';
  d.GetLastName()[31] = 0;
  // Both are one past their range, 0 to 3 for colour and 0 to 5 for tone.
  d.SkinColor() = 4;
  d.SkinTone() = 6;
  d.Verify();
  EXPECT_EQ(Name(d.GetFirstName()), "default_player1_first_name");
  EXPECT_EQ(Name(d.GetLastName()), std::string(31, 'b'));
  EXPECT_EQ(d.GetSkinColor(), 0);
  EXPECT_EQ(d.GetSkinTone(), 2);
  // Each repair is reported with the names; the tone's report comes last.
  EXPECT_EQ(d.GetLastReport(),
            "Bad skin tone: 6.  Resetting to 2 default_player1_first_name " + std::string(31, 'b') +
                "\n");
  // Colour 3 and tone 5 are kept and not reported; colour 4 alone is.
  RuqTukDescription edge(Character::kAdultMale);
  edge.SkinColor() = 3;
  edge.SkinTone() = 5;
  edge.Verify();
  EXPECT_EQ(edge.GetSkinColor(), 3);
  EXPECT_EQ(edge.GetSkinTone(), 5);
  EXPECT_EQ(edge.GetLastReport().find("Bad skin"), std::string::npos);
  edge.SkinColor() = 4;
  edge.Verify();
  // Searching backwards from position 0 can match only at the start, so 0 means the report begins
  // with this text. The tone is valid here, so no later report replaces the colour's.
  EXPECT_EQ(edge.GetLastReport().rfind("Bad skin color: 4.  Resetting to 0 ", 0), 0u);

  // A read name of 32 non-zero units ends with 0 in its last unit.
  RuqTukDescription source(Character::kAdultFemale);
  for (int i = 0; i < 32; ++i) source.GetFirstName()[i] = 'c';
  const std::vector<uint8_t> bytes = Written([&](ReconBuffer* b) { source.DoStream(b, 0, true); });
  ReconBuffer reader(const_cast<uint8_t*>(bytes.data()), int(bytes.size()), ReconBuffer::kRead);
  RuqTukDescription back(Character::kAdultMale);
  // True makes DoStream read the marker itself, as it was written with one.
  back.DoStream(&reader, 0, true);
  EXPECT_EQ(back.GetFirstName()[31], 0);
  // Reading cuts the name to 31 letters, whereas Verify above swaps an unended name for the
  // default.
  EXPECT_EQ(Name(back.GetFirstName()), std::string(31, 'c'));
}

TEST(RuqTukDescriptionTest, ACopyIsEqualButHasItsOwnGenetics) {
  RuqTestTables tables;
  RuqTukDescription original(Character::kTeenMale);
  original.SetFirstName("Bram");
  original.SkinTone() = 4;
  original.SetMorphTargetValue(2, 0.25f);
  original.GetTraitManager().SetTraits({7, 9});
  original.DressSet(Tuk::kFormal).texture[Character::kTorso] = 5;
  RuqTukDescription copy(original);
  ExpectSameLooks(original, copy);
  EXPECT_EQ(copy.GetTraitManager().GetTraits(), (std::vector<uint32_t>{7, 9}));
  ASSERT_NE(copy.GetGenetics(), nullptr);
  EXPECT_NE(copy.GetGenetics(), original.GetGenetics());
  // The genetics point back to their description, so a copied pointer would still name the
  // original as owner.
  EXPECT_EQ(copy.GetGenetics()->GetOwner(), &copy);
  RuqTukDescription other(Character::kAdultFemale);
  // The target starts as an adult female, so its species has to be replaced along with the looks.
  other.CopyFrom(original);
  ExpectSameLooks(original, other);
  EXPECT_EQ(other.GetSpecies(), Character::kTeenMale);
}

TEST(RuqTukDescriptionTest, ClearTukResetsIdentityOnlyWhenAsked) {
  RuqTestTables tables;
  RuqTukDescription d(Character::kAdultMale);
  d.SetFirstName("Wren");
  d.SkinTone() = 5;
  d.ClearTuk(0x2020, true, true);  // keeps the looks: nothing of the identity changes
  EXPECT_EQ(d.GetAgeGenderFlags(), 0x1008u);
  EXPECT_EQ(d.GetSkinTone(), 5);
  // With false the new flags take effect and name, tone and hair fall back to defaults, so a
  // caller that wants to keep the names must save them first.
  d.ClearTuk(0x2020, false, true);
  EXPECT_EQ(d.GetAgeGenderFlags(), 0x2020u);
  EXPECT_EQ(Name(d.GetFirstName()), "default_player1_first_name");
  EXPECT_EQ(d.GetSkinTone(), 2);
  EXPECT_EQ(d.GetHairColor(), 7);
  EXPECT_STREQ(d.GetTypeCode(), "ef");
}

TEST(RuqTukDescriptionTest, WithoutTablesTheDescriptionIsStillComplete) {
  // With no services there are no tables: body data is null, yet the type code is an empty string
  // and not null, and streaming still works.
  SetRuqServices(nullptr);
  RuqTukDescription d(Character::kChildFemale);
  EXPECT_EQ(d.GetAgeGenderFlags(), 0x2002u);
  EXPECT_EQ(d.GetBodyData(), nullptr);
  EXPECT_STREQ(d.GetTypeCode(), "");
  d.Verify();
  const std::vector<uint8_t> bytes = Written([&](ReconBuffer* b) { d.DoStream(b, 0, true); });
  ReconBuffer reader(const_cast<uint8_t*>(bytes.data()), int(bytes.size()), ReconBuffer::kRead);
  RuqTukDescription back(Character::kAdultMale);
  back.DoStream(&reader, 0, true);
  EXPECT_EQ(back.GetAgeGenderFlags(), 0x2002u);
}

}  // namespace
