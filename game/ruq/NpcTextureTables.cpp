// The texture names the non-player randomiser draws from, built into the program: for each of the
// eight age groups its body, scalp, outfit (casual, formal, sport, swim, sleep) and face tables,
// each a list of sub-tables of names. 82 tables, 256 sub-tables, 2,070 names; a name repeated in a
// list is drawn more often. The table objects register their sub-tables with their age group's
// tables when the program starts, in the order of their names.
#include "game/ruq/NpcTextureRandomizer.h"

namespace {

// Keeps plain arrays of name strings, pairs them with their lengths, and hands them to the
// per-group tables through constructors that run during static initialisation. Each array is one
// sub-table; a table object further down gathers two to four of them in numbered order and passes
// them on with a key, or with a null key for a face table. The constructor sends keyed and face
// tables to different calls, and for a group's first face table it also supplies the skin list
// from sub-table 0. A sub-table's position carries its meaning, so reordering them changes what a
// slot holds.
const char* const adult_female_body_0[] = {
    "afSkinasian_Body_1", "afSkinasian_Body_3", "afSkinasian_Body_5", "afSkinasian_Body_7",
    "afSkinasian_Body_9", "afSkinasian_Body_10", "afSkinbrown_Body_1", "afSkinbrown_Body_3",
    "afSkinbrown_Body_5", "afSkinbrown_Body_7", "afSkinbrown_Body_9", "afSkinbrown_Body_10",
    "afSkincaucasian_Body_1", "afSkincaucasian_Body_3", "afSkincaucasian_Body_5",
    "afSkincaucasian_Body_7", "afSkincaucasian_Body_9", "afSkincaucasian_Body_10",
};
// Sub-table 1 of a body table holds the tattoos. With "none" and eleven designs there are twelve
// entries, so an even draw gives "none" one time in twelve. Adding a design lowers that share to
// one in thirteen; repeating "none" raises it.
const char* const adult_female_body_1[] = {
    "none", "afTattooButterfly_1", "afTattooFlowers_1", "afTattooHeart_1", "afTattooKoi_1",
    "afTattooLotus_1", "afTattooRose_1", "afTattooStar_1", "afTattooSwallow_1", "afTattooTribal_1",
    "afTattooVine_1", "afTattooWings_1",
};
// An outfit table has three slots in a fixed order: 0 for footwear, 1 for the legs, 2 for a top or
// a one-piece garment. The same order holds for casual, formal, sport, swim and sleep in the eight
// groups, so a new list has to go into the slot that matches its garments.
const char* const adult_female_casual_0[] = {
    "afShoesSneakers_casual_1", "afShoesLoafers_casual_1", "afShoesBoots_casual_1",
    "afShoesSandals_casual_1",
};
// Five garment kinds repeat in the same order and the number rises by one after each round, which
// makes position = 5 x (number - 1) + kind. Shorts 3 is at 5 x 2 + 3 = 13, counting from 0. The
// last round stops before the skirt, so there are 24 names and not 25.
const char* const adult_female_casual_1[] = {
    "afBottomJeans_casual_1", "afBottomCargo_casual_1", "afBottomChinos_casual_1",
    "afBottomShorts_casual_1", "afBottomSkirt_casual_1", "afBottomJeans_casual_2",
    "afBottomCargo_casual_2", "afBottomChinos_casual_2", "afBottomShorts_casual_2",
    "afBottomSkirt_casual_2", "afBottomJeans_casual_3", "afBottomCargo_casual_3",
    "afBottomChinos_casual_3", "afBottomShorts_casual_3", "afBottomSkirt_casual_3",
    "afBottomJeans_casual_4", "afBottomCargo_casual_4", "afBottomChinos_casual_4",
    "afBottomShorts_casual_4", "afBottomSkirt_casual_4", "afBottomJeans_casual_5",
    "afBottomCargo_casual_5", "afBottomChinos_casual_5", "afBottomShorts_casual_5",
};
// Seven kinds of top go round twice and then three more follow, 2 x 7 + 3 = 17 names. Taking one
// name from each slot of this casual table gives 4 x 24 x 17 = 1,632 outfits. Tee, hoodie and polo
// have three variants each and the other kinds two, so an even draw favours them slightly.
const char* const adult_female_casual_2[] = {
    "afTopTee_casual_1", "afTopHoodie_casual_1", "afTopPolo_casual_1", "afTopFlannel_casual_1",
    "afTopSweater_casual_1", "afTopTank_casual_1", "afTopCardigan_casual_1", "afTopTee_casual_2",
    "afTopHoodie_casual_2", "afTopPolo_casual_2", "afTopFlannel_casual_2", "afTopSweater_casual_2",
    "afTopTank_casual_2", "afTopCardigan_casual_2", "afTopTee_casual_3", "afTopHoodie_casual_3",
    "afTopPolo_casual_3",
};
// Sub-table 0 of a face table holds the head skins: three tones in blocks of six, numbered 1, 3,
// 5, 7, 9 and 10. The body and scalp skins of the group use the same order, so position 8 is brown
// 5 in the three lists. Keep them in step when adding or removing a skin. This array is also the
// one the group's skin list is taken from.
const char* const adult_female_face_hair_colour_1_0[] = {
    "afSkinasian_Head_1", "afSkinasian_Head_3", "afSkinasian_Head_5", "afSkinasian_Head_7",
    "afSkinasian_Head_9", "afSkinasian_Head_10", "afSkinbrown_Head_1", "afSkinbrown_Head_3",
    "afSkinbrown_Head_5", "afSkinbrown_Head_7", "afSkinbrown_Head_9", "afSkinbrown_Head_10",
    "afSkincaucasian_Head_1", "afSkincaucasian_Head_3", "afSkincaucasian_Head_5",
    "afSkincaucasian_Head_7", "afSkincaucasian_Head_9", "afSkincaucasian_Head_10",
};
// Sub-table 1 holds the eyes. The colour ending is in lower case here, while eyebrow and beard
// names end in a capitalised colour, so the endings cannot be copied from one kind of name to the
// other.
const char* const adult_female_face_hair_colour_1_1[] = {
    "afEyesNormal_brown", "afEyesNormal_green", "afEyesNormal_grey",
};
// Sub-table 2 holds the eyebrows and is the only one whose names differ between the four adult
// female face tables. One name from each sub-table gives 18 x 3 x 2 x 11 = 1,188 faces here, and 4
// x 1,188 = 4,752 over the four tables.
const char* const adult_female_face_hair_colour_1_2[] = {
    "afEyebrowsArched_Black", "afEyebrowsThin_Black",
};
// Make-up for mouth, cheeks, eyes and face shares one list, so a single pick gives at most one
// item: lipstick and eye liner cannot both come from it. Four of the eleven entries are for the
// mouth, three for the eyes, two for the cheeks, one is freckles and one is "none". A position is
// not the number in the name, as blush 2 stands before blush 1.
const char* const adult_female_face_hair_colour_1_3[] = {
    "none", "afMakeupMouthLipstickWet_1", "afMakeupMouthLipstickWet_2",
    "afMakeupCheeksBlushMulti_2", "afMakeupCheeksBlushMulti_1", "afMakeupEyesShadowSmoky_1",
    "afMakeupEyesShadowSmoky_2", "afMakeupEyesLinerWing_1", "afMakeupMouthGloss_1",
    "afMakeupMouthGloss_2", "afMakeupFaceFreckles_1",
};
// Repeats the eighteen heads of hair colour 1. The skin list is taken from the colour 1 heads
// only, so a head added here alone would be offered by this face table without being in the skin
// list. Change the four head arrays of a group together.
const char* const adult_female_face_hair_colour_2_0[] = {
    "afSkinasian_Head_1", "afSkinasian_Head_3", "afSkinasian_Head_5", "afSkinasian_Head_7",
    "afSkinasian_Head_9", "afSkinasian_Head_10", "afSkinbrown_Head_1", "afSkinbrown_Head_3",
    "afSkinbrown_Head_5", "afSkinbrown_Head_7", "afSkinbrown_Head_9", "afSkinbrown_Head_10",
    "afSkincaucasian_Head_1", "afSkincaucasian_Head_3", "afSkincaucasian_Head_5",
    "afSkincaucasian_Head_7", "afSkincaucasian_Head_9", "afSkincaucasian_Head_10",
};
const char* const adult_female_face_hair_colour_2_1[] = {
    "afEyesNormal_brown", "afEyesNormal_green", "afEyesNormal_grey",
};
// Same two shapes at the same positions as for colour 1, arched at 0 and thin at 1, with only the
// colour ending changed.
const char* const adult_female_face_hair_colour_2_2[] = {
    "afEyebrowsArched_Blonde", "afEyebrowsThin_Blonde",
};
const char* const adult_female_face_hair_colour_2_3[] = {
    "none", "afMakeupMouthLipstickWet_1", "afMakeupMouthLipstickWet_2",
    "afMakeupCheeksBlushMulti_2", "afMakeupCheeksBlushMulti_1", "afMakeupEyesShadowSmoky_1",
    "afMakeupEyesShadowSmoky_2", "afMakeupEyesLinerWing_1", "afMakeupMouthGloss_1",
    "afMakeupMouthGloss_2", "afMakeupFaceFreckles_1",
};
// The heads do not depend on the hair colour: an even draw gives a head one chance in eighteen
// whichever of the four face tables is used.
const char* const adult_female_face_hair_colour_3_0[] = {
    "afSkinasian_Head_1", "afSkinasian_Head_3", "afSkinasian_Head_5", "afSkinasian_Head_7",
    "afSkinasian_Head_9", "afSkinasian_Head_10", "afSkinbrown_Head_1", "afSkinbrown_Head_3",
    "afSkinbrown_Head_5", "afSkinbrown_Head_7", "afSkinbrown_Head_9", "afSkinbrown_Head_10",
    "afSkincaucasian_Head_1", "afSkincaucasian_Head_3", "afSkincaucasian_Head_5",
    "afSkincaucasian_Head_7", "afSkincaucasian_Head_9", "afSkincaucasian_Head_10",
};
const char* const adult_female_face_hair_colour_3_1[] = {
    "afEyesNormal_brown", "afEyesNormal_green", "afEyesNormal_grey",
};
// The number in the array name stands for the eyebrow colour found here: 1 is black, 2 blonde, 3
// brown. The number itself is not passed on when the table is registered; only the order of
// registration keeps it.
const char* const adult_female_face_hair_colour_3_2[] = {
    "afEyebrowsArched_Brown", "afEyebrowsThin_Brown",
};
// The make-up list is the same eleven names for each of the four hair colours, so the odds do not
// change with the colour. Editing one copy alone would change them for that colour only.
const char* const adult_female_face_hair_colour_3_3[] = {
    "none", "afMakeupMouthLipstickWet_1", "afMakeupMouthLipstickWet_2",
    "afMakeupCheeksBlushMulti_2", "afMakeupCheeksBlushMulti_1", "afMakeupEyesShadowSmoky_1",
    "afMakeupEyesShadowSmoky_2", "afMakeupEyesLinerWing_1", "afMakeupMouthGloss_1",
    "afMakeupMouthGloss_2", "afMakeupFaceFreckles_1",
};
const char* const adult_female_face_hair_colour_4_0[] = {
    "afSkinasian_Head_1", "afSkinasian_Head_3", "afSkinasian_Head_5", "afSkinasian_Head_7",
    "afSkinasian_Head_9", "afSkinasian_Head_10", "afSkinbrown_Head_1", "afSkinbrown_Head_3",
    "afSkinbrown_Head_5", "afSkinbrown_Head_7", "afSkinbrown_Head_9", "afSkinbrown_Head_10",
    "afSkincaucasian_Head_1", "afSkincaucasian_Head_3", "afSkincaucasian_Head_5",
    "afSkincaucasian_Head_7", "afSkincaucasian_Head_9", "afSkincaucasian_Head_10",
};
const char* const adult_female_face_hair_colour_4_1[] = {
    "afEyesNormal_brown", "afEyesNormal_green", "afEyesNormal_grey",
};
// Colour 4 is red in the female groups but grey in the male ones, so the number must not be read
// as one shared colour code for both.
const char* const adult_female_face_hair_colour_4_2[] = {
    "afEyebrowsArched_Red", "afEyebrowsThin_Red",
};
const char* const adult_female_face_hair_colour_4_3[] = {
    "none", "afMakeupMouthLipstickWet_1", "afMakeupMouthLipstickWet_2",
    "afMakeupCheeksBlushMulti_2", "afMakeupCheeksBlushMulti_1", "afMakeupEyesShadowSmoky_1",
    "afMakeupEyesShadowSmoky_2", "afMakeupEyesLinerWing_1", "afMakeupMouthGloss_1",
    "afMakeupMouthGloss_2", "afMakeupFaceFreckles_1",
};
// These two names carry no "_formal_" part, unlike the formal shoes of the other groups. That they
// belong to formal wear follows only from the "formal" key their table is registered under, not
// from the text of the name.
const char* const adult_female_formal_0[] = {
    "afShoesAnkleCHiFlatRound00_wedgeSuede_1", "afShoesNakedHiHeelPointy00_slingBackSuede_1",
};
// The legs slot offers only "none" because slot 2 of this table holds whole-body dresses; a real
// garment here would be combined with a dress. The array still needs an entry, since a slot
// without names could be neither declared as an array nor counted by NpcTableInfo.
const char* const adult_female_formal_1[] = {
    "none",
};
// Whole-body garments are listed in slot 2 and are not mixed with separate tops in the same list.
// That lets slot 1 be "none" for the table as a whole. Two shoes, one "none" and six dresses give
// 2 x 1 x 6 = 12 formal outfits.
const char* const adult_female_formal_2[] = {
    "afBodyDressCocktail_1", "afBodyDressCocktail_2", "afBodyDressGown_1", "afBodyDressEvening_1",
    "afBodyDressShift_1", "afBodyDressShift_2",
};
// Sub-table 0 of a scalp table holds the scalp skins, in the same tone and number order as the
// heads and bodies. For example position 12 is caucasian 1 in the body, head and scalp lists.
const char* const adult_female_scalp_0[] = {
    "afSkinasian_Scalp_1", "afSkinasian_Scalp_3", "afSkinasian_Scalp_5", "afSkinasian_Scalp_7",
    "afSkinasian_Scalp_9", "afSkinasian_Scalp_10", "afSkinbrown_Scalp_1", "afSkinbrown_Scalp_3",
    "afSkinbrown_Scalp_5", "afSkinbrown_Scalp_7", "afSkinbrown_Scalp_9", "afSkinbrown_Scalp_10",
    "afSkincaucasian_Scalp_1", "afSkincaucasian_Scalp_3", "afSkincaucasian_Scalp_5",
    "afSkincaucasian_Scalp_7", "afSkincaucasian_Scalp_9", "afSkincaucasian_Scalp_10",
};
// The female and child groups have only "none" here, while the adult, elder and teen male groups
// list hair textures. Keeping the one-entry list gives the scalp tables the same two sub-tables in
// each group.
const char* const adult_female_scalp_1[] = {
    "none",
};
// Footwear and legs are both "none" for sleep, so the number of sleep outfits is simply the length
// of slot 2: 1 x 1 x 8 = 8.
const char* const adult_female_sleep_0[] = {
    "none",
};
const char* const adult_female_sleep_1[] = {
    "none",
};
// Four garment kinds in two rounds, so position = 4 x (number - 1) + kind: robe 2 is at 4 + 2 = 6.
// These are one-piece garments, which is why the two slots before them hold nothing but "none".
const char* const adult_female_sleep_2[] = {
    "afBodyNightgown_sleep_1", "afBodyOnesie_sleep_1", "afBodyRobe_sleep_1",
    "afBodyPyjamaSet_sleep_1", "afBodyNightgown_sleep_2", "afBodyOnesie_sleep_2",
    "afBodyRobe_sleep_2", "afBodyPyjamaSet_sleep_2",
};
// Two shoes, four bottoms and four tops make 2 x 4 x 4 = 32 sport outfits for this group.
const char* const adult_female_sport_0[] = {
    "afShoesTrainers_sport_1", "afShoesRunners_sport_1",
};
const char* const adult_female_sport_1[] = {
    "afBottomTrackpants_sport_1", "afBottomShorts_sport_1", "afBottomLeggings_sport_1",
    "afBottomSweats_sport_1",
};
// Jersey appears as variants 1 and 2, so an even draw gives some jersey half the time and the
// fitted shirt or the singlet a quarter each. The names differ, so this weighting comes from
// variants and not from a repeated name.
const char* const adult_female_sport_2[] = {
    "afTopJersey_sport_1", "afTopShirtFitted_sport_1", "afTopSinglet_sport_1",
    "afTopJersey_sport_2",
};
// With "none" as the only footwear, the swim outfits come from the other two slots alone, 1 x 4 x
// 4 = 16.
const char* const adult_female_swim_0[] = {
    "none",
};
// Bottoms and tops are separate lists with nothing tying an entry of one to an entry of the other.
// With independent even draws a bikini bottom meets a bikini top in 1/4 x 1/4 = 1/16 of cases, and
// any other pairing of the two lists is just as possible.
const char* const adult_female_swim_1[] = {
    "afBottomBriefs_swim_1", "afBottomShortsSwimTrunks_swim_1", "afBottomBikini_swim_1",
    "afBottomBoardshorts_swim_1",
};
// The fitted shirt fills positions 0 and 3 as variants 1 and 2, which makes it half of the four
// entries.
const char* const adult_female_swim_2[] = {
    "afTopShirtFitted_swim_1", "afTopRashguard_swim_1", "afTopBikini_swim_1",
    "afTopShirtFitted_swim_2",
};
// Same tones and numbers as the adult female bodies, with the prefix "am". Names other than "none"
// start with the prefix of their own group, so a line copied from another group needs its prefix
// changed throughout.
const char* const adult_male_body_0[] = {
    "amSkinasian_Body_1", "amSkinasian_Body_3", "amSkinasian_Body_5", "amSkinasian_Body_7",
    "amSkinasian_Body_9", "amSkinasian_Body_10", "amSkinbrown_Body_1", "amSkinbrown_Body_3",
    "amSkinbrown_Body_5", "amSkinbrown_Body_7", "amSkinbrown_Body_9", "amSkinbrown_Body_10",
    "amSkincaucasian_Body_1", "amSkincaucasian_Body_3", "amSkincaucasian_Body_5",
    "amSkincaucasian_Body_7", "amSkincaucasian_Body_9", "amSkincaucasian_Body_10",
};
// Ten designs and "none" make eleven entries, so "none" has a share of 1/11 here against 1/12 in
// the female list. Only heart, koi, tribal and wings appear in both lists; the others cannot be
// had by swapping the prefix.
const char* const adult_male_body_1[] = {
    "none", "amTattooAnchor_1", "amTattooBarbwire_1", "amTattooDragon_1", "amTattooEagle_1",
    "amTattooFlames_1", "amTattooHeart_1", "amTattooKoi_1", "amTattooSkull_1", "amTattooTribal_1",
    "amTattooWings_1",
};
// Position 0 to 3 runs sneakers, loafers, boots, sandals, as in the adult female list, and an even
// draw gives a quarter to each.
const char* const adult_male_casual_0[] = {
    "amShoesSneakers_casual_1", "amShoesLoafers_casual_1", "amShoesBoots_casual_1",
    "amShoesSandals_casual_1",
};
// Nine entries but five different names. Jeans, cargo, chinos and shorts stand twice and so take
// 2/9 each in an even draw, while the skirt stands once and takes 1/9. Removing the second round
// would change these odds even though no name would be lost.
const char* const adult_male_casual_1[] = {
    "amBottomJeans_casual_1", "amBottomCargo_casual_1", "amBottomChinos_casual_1",
    "amBottomShorts_casual_1", "amBottomSkirt_casual_1", "amBottomJeans_casual_1",
    "amBottomCargo_casual_1", "amBottomChinos_casual_1", "amBottomShorts_casual_1",
};
// Seven kinds in three full rounds and then five more, 3 x 7 + 5 = 26 names. Tank and cardigan are
// missing from the fourth round, so they have three variants and the other five kinds have four.
// The casual table has 4 x 9 x 26 = 936 combinations of positions, of which 4 x 5 x 26 = 520 are
// different outfits.
const char* const adult_male_casual_2[] = {
    "amTopTee_casual_1", "amTopHoodie_casual_1", "amTopPolo_casual_1", "amTopFlannel_casual_1",
    "amTopSweater_casual_1", "amTopTank_casual_1", "amTopCardigan_casual_1", "amTopTee_casual_2",
    "amTopHoodie_casual_2", "amTopPolo_casual_2", "amTopFlannel_casual_2", "amTopSweater_casual_2",
    "amTopTank_casual_2", "amTopCardigan_casual_2", "amTopTee_casual_3", "amTopHoodie_casual_3",
    "amTopPolo_casual_3", "amTopFlannel_casual_3", "amTopSweater_casual_3", "amTopTank_casual_3",
    "amTopCardigan_casual_3", "amTopTee_casual_4", "amTopHoodie_casual_4", "amTopPolo_casual_4",
    "amTopFlannel_casual_4", "amTopSweater_casual_4",
};
// The colour 1 heads are also handed over as the adult male skin list, because their table is the
// first face table of the group to be built.
const char* const adult_male_face_facial_hair_colour_1_0[] = {
    "amSkinasian_Head_1", "amSkinasian_Head_3", "amSkinasian_Head_5", "amSkinasian_Head_7",
    "amSkinasian_Head_9", "amSkinasian_Head_10", "amSkinbrown_Head_1", "amSkinbrown_Head_3",
    "amSkinbrown_Head_5", "amSkinbrown_Head_7", "amSkinbrown_Head_9", "amSkinbrown_Head_10",
    "amSkincaucasian_Head_1", "amSkincaucasian_Head_3", "amSkincaucasian_Head_5",
    "amSkincaucasian_Head_7", "amSkincaucasian_Head_9", "amSkincaucasian_Head_10",
};
const char* const adult_male_face_facial_hair_colour_1_1[] = {
    "amEyesNormal_brown", "amEyesNormal_green", "amEyesNormal_grey",
};
// Four eyebrow shapes for the male groups against two for the female ones, in the order basic,
// extreme V, full wide, thin V. The colour ending is the same as in the beard list that follows in
// this table.
const char* const adult_male_face_facial_hair_colour_1_2[] = {
    "amEyebrowsBasic_Black", "amEyebrowsExtremeVshaped_Black", "amEyebrowsFullWide_Black",
    "amEyebrowsThinVshaped_Black",
};
// In the male groups sub-table 3 holds beards where the female groups have make-up, so what slot 3
// means depends on the group. "none" is one of five entries, which makes a beard come up in four
// of five even draws. The table gives 18 x 3 x 4 x 5 = 1,080 faces.
const char* const adult_male_face_facial_hair_colour_1_3[] = {
    "none", "amBeardChinstrapGoatee_Black", "amBeardChinstrapStubble_Black",
    "amBeardMoustacheThin_Black", "amBeardStubble_Black",
};
// The heads are written out again for each hair colour, since a face table is registered whole
// with its own four sub-tables.
const char* const adult_male_face_facial_hair_colour_2_0[] = {
    "amSkinasian_Head_1", "amSkinasian_Head_3", "amSkinasian_Head_5", "amSkinasian_Head_7",
    "amSkinasian_Head_9", "amSkinasian_Head_10", "amSkinbrown_Head_1", "amSkinbrown_Head_3",
    "amSkinbrown_Head_5", "amSkinbrown_Head_7", "amSkinbrown_Head_9", "amSkinbrown_Head_10",
    "amSkincaucasian_Head_1", "amSkincaucasian_Head_3", "amSkincaucasian_Head_5",
    "amSkincaucasian_Head_7", "amSkincaucasian_Head_9", "amSkincaucasian_Head_10",
};
const char* const adult_male_face_facial_hair_colour_2_1[] = {
    "amEyesNormal_brown", "amEyesNormal_green", "amEyesNormal_grey",
};
// Blonde eyebrows go only with the blonde beards of the same table. If the four colours were
// merged into one table, independent even draws would give a beard the colour of the eyebrows in
// only one case of four.
const char* const adult_male_face_facial_hair_colour_2_2[] = {
    "amEyebrowsBasic_Blonde", "amEyebrowsExtremeVshaped_Blonde", "amEyebrowsFullWide_Blonde",
    "amEyebrowsThinVshaped_Blonde",
};
// The colour must stay that of the eyebrow list just above. "none" has no colour and stands first
// in the beard list of each of the four tables.
const char* const adult_male_face_facial_hair_colour_2_3[] = {
    "none", "amBeardChinstrapGoatee_Blonde", "amBeardChinstrapStubble_Blonde",
    "amBeardMoustacheThin_Blonde", "amBeardStubble_Blonde",
};
const char* const adult_male_face_facial_hair_colour_3_0[] = {
    "amSkinasian_Head_1", "amSkinasian_Head_3", "amSkinasian_Head_5", "amSkinasian_Head_7",
    "amSkinasian_Head_9", "amSkinasian_Head_10", "amSkinbrown_Head_1", "amSkinbrown_Head_3",
    "amSkinbrown_Head_5", "amSkinbrown_Head_7", "amSkinbrown_Head_9", "amSkinbrown_Head_10",
    "amSkincaucasian_Head_1", "amSkincaucasian_Head_3", "amSkincaucasian_Head_5",
    "amSkincaucasian_Head_7", "amSkincaucasian_Head_9", "amSkincaucasian_Head_10",
};
const char* const adult_male_face_facial_hair_colour_3_1[] = {
    "amEyesNormal_brown", "amEyesNormal_green", "amEyesNormal_grey",
};
// The shapes keep their positions from one colour to the next, so position 2 is the full wide
// eyebrow in black, blonde, brown and grey alike.
const char* const adult_male_face_facial_hair_colour_3_2[] = {
    "amEyebrowsBasic_Brown", "amEyebrowsExtremeVshaped_Brown", "amEyebrowsFullWide_Brown",
    "amEyebrowsThinVshaped_Brown",
};
// Position 3 is the thin moustache and position 4 the stubble in each of the four beard lists;
// only the colour ending differs.
const char* const adult_male_face_facial_hair_colour_3_3[] = {
    "none", "amBeardChinstrapGoatee_Brown", "amBeardChinstrapStubble_Brown",
    "amBeardMoustacheThin_Brown", "amBeardStubble_Brown",
};
const char* const adult_male_face_facial_hair_colour_4_0[] = {
    "amSkinasian_Head_1", "amSkinasian_Head_3", "amSkinasian_Head_5", "amSkinasian_Head_7",
    "amSkinasian_Head_9", "amSkinasian_Head_10", "amSkinbrown_Head_1", "amSkinbrown_Head_3",
    "amSkinbrown_Head_5", "amSkinbrown_Head_7", "amSkinbrown_Head_9", "amSkinbrown_Head_10",
    "amSkincaucasian_Head_1", "amSkincaucasian_Head_3", "amSkincaucasian_Head_5",
    "amSkincaucasian_Head_7", "amSkincaucasian_Head_9", "amSkincaucasian_Head_10",
};
const char* const adult_male_face_facial_hair_colour_4_1[] = {
    "amEyesNormal_brown", "amEyesNormal_green", "amEyesNormal_grey",
};
// The fourth male colour is grey, where the female groups have red. The adult and teen male groups
// have it as well as the elder one, so grey does not mark the elder group.
const char* const adult_male_face_facial_hair_colour_4_2[] = {
    "amEyebrowsBasic_Grey", "amEyebrowsExtremeVshaped_Grey", "amEyebrowsFullWide_Grey",
    "amEyebrowsThinVshaped_Grey",
};
// As with the other colours, one entry in five is "none", so the share of faces without a beard
// does not depend on the hair colour.
const char* const adult_male_face_facial_hair_colour_4_3[] = {
    "none", "amBeardChinstrapGoatee_Grey", "amBeardChinstrapStubble_Grey",
    "amBeardMoustacheThin_Grey", "amBeardStubble_Grey",
};
// With a single entry the footwear is fixed: whichever way the draw goes, the formal shoe is the
// Oxford.
const char* const adult_male_formal_0[] = {
    "amShoesOxfords_formal_1",
};
const char* const adult_male_formal_1[] = {
    "none",
};
// Three dresses and one three-piece suit, so an even draw gives the suit a quarter of the time.
// With one shoe and "none" for the legs the table yields 1 x 1 x 4 = 4 outfits. The names carry
// "_formal_", which the adult female formal names do not.
const char* const adult_male_formal_2[] = {
    "amBodyDressCocktail_formal_1", "amBodyDressGown_formal_1", "amBodyDressEvening_formal_1",
    "amBodySuitThreePiece_formal_1",
};
// Keep these eighteen scalps in the order of the heads and bodies: position 6 begins the brown
// block and position 12 the caucasian block in the three lists.
const char* const adult_male_scalp_0[] = {
    "amSkinasian_Scalp_1", "amSkinasian_Scalp_3", "amSkinasian_Scalp_5", "amSkinasian_Scalp_7",
    "amSkinasian_Scalp_9", "amSkinasian_Scalp_10", "amSkinbrown_Scalp_1", "amSkinbrown_Scalp_3",
    "amSkinbrown_Scalp_5", "amSkinbrown_Scalp_7", "amSkinbrown_Scalp_9", "amSkinbrown_Scalp_10",
    "amSkincaucasian_Scalp_1", "amSkincaucasian_Scalp_3", "amSkincaucasian_Scalp_5",
    "amSkincaucasian_Scalp_7", "amSkincaucasian_Scalp_9", "amSkincaucasian_Scalp_10",
};
// "none" and then seventeen hair styles with eight variants each, 1 + 17 x 8 = 137 names. A
// variant is at 1 + 8 x style + (number - 1), with styles counted from 0: afro is style 7, so afro
// 3 is at 1 + 56 + 2 = 59. The number sits in the middle of the name, before "_Scalp". A single
// "none" has only a 1/137 share of an even draw.
const char* const adult_male_scalp_1[] = {
    "none", "amHairMohawk_1_Scalp", "amHairMohawk_2_Scalp", "amHairMohawk_3_Scalp",
    "amHairMohawk_4_Scalp", "amHairMohawk_5_Scalp", "amHairMohawk_6_Scalp", "amHairMohawk_7_Scalp",
    "amHairMohawk_8_Scalp", "amHairBuzz_1_Scalp", "amHairBuzz_2_Scalp", "amHairBuzz_3_Scalp",
    "amHairBuzz_4_Scalp", "amHairBuzz_5_Scalp", "amHairBuzz_6_Scalp", "amHairBuzz_7_Scalp",
    "amHairBuzz_8_Scalp", "amHairCrew_1_Scalp", "amHairCrew_2_Scalp", "amHairCrew_3_Scalp",
    "amHairCrew_4_Scalp", "amHairCrew_5_Scalp", "amHairCrew_6_Scalp", "amHairCrew_7_Scalp",
    "amHairCrew_8_Scalp", "amHairSpiky_1_Scalp", "amHairSpiky_2_Scalp", "amHairSpiky_3_Scalp",
    "amHairSpiky_4_Scalp", "amHairSpiky_5_Scalp", "amHairSpiky_6_Scalp", "amHairSpiky_7_Scalp",
    "amHairSpiky_8_Scalp", "amHairShaggy_1_Scalp", "amHairShaggy_2_Scalp", "amHairShaggy_3_Scalp",
    "amHairShaggy_4_Scalp", "amHairShaggy_5_Scalp", "amHairShaggy_6_Scalp", "amHairShaggy_7_Scalp",
    "amHairShaggy_8_Scalp", "amHairParted_1_Scalp", "amHairParted_2_Scalp", "amHairParted_3_Scalp",
    "amHairParted_4_Scalp", "amHairParted_5_Scalp", "amHairParted_6_Scalp", "amHairParted_7_Scalp",
    "amHairParted_8_Scalp", "amHairSlick_1_Scalp", "amHairSlick_2_Scalp", "amHairSlick_3_Scalp",
    "amHairSlick_4_Scalp", "amHairSlick_5_Scalp", "amHairSlick_6_Scalp", "amHairSlick_7_Scalp",
    "amHairSlick_8_Scalp", "amHairAfro_1_Scalp", "amHairAfro_2_Scalp", "amHairAfro_3_Scalp",
    "amHairAfro_4_Scalp", "amHairAfro_5_Scalp", "amHairAfro_6_Scalp", "amHairAfro_7_Scalp",
    "amHairAfro_8_Scalp", "amHairDreads_1_Scalp", "amHairDreads_2_Scalp", "amHairDreads_3_Scalp",
    "amHairDreads_4_Scalp", "amHairDreads_5_Scalp", "amHairDreads_6_Scalp", "amHairDreads_7_Scalp",
    "amHairDreads_8_Scalp", "amHairCornrows_1_Scalp", "amHairCornrows_2_Scalp",
    "amHairCornrows_3_Scalp", "amHairCornrows_4_Scalp", "amHairCornrows_5_Scalp",
    "amHairCornrows_6_Scalp", "amHairCornrows_7_Scalp", "amHairCornrows_8_Scalp",
    "amHairPonytail_1_Scalp", "amHairPonytail_2_Scalp", "amHairPonytail_3_Scalp",
    "amHairPonytail_4_Scalp", "amHairPonytail_5_Scalp", "amHairPonytail_6_Scalp",
    "amHairPonytail_7_Scalp", "amHairPonytail_8_Scalp", "amHairBald_1_Scalp", "amHairBald_2_Scalp",
    "amHairBald_3_Scalp", "amHairBald_4_Scalp", "amHairBald_5_Scalp", "amHairBald_6_Scalp",
    "amHairBald_7_Scalp", "amHairBald_8_Scalp", "amHairCurly_1_Scalp", "amHairCurly_2_Scalp",
    "amHairCurly_3_Scalp", "amHairCurly_4_Scalp", "amHairCurly_5_Scalp", "amHairCurly_6_Scalp",
    "amHairCurly_7_Scalp", "amHairCurly_8_Scalp", "amHairFauxhawk_1_Scalp",
    "amHairFauxhawk_2_Scalp", "amHairFauxhawk_3_Scalp", "amHairFauxhawk_4_Scalp",
    "amHairFauxhawk_5_Scalp", "amHairFauxhawk_6_Scalp", "amHairFauxhawk_7_Scalp",
    "amHairFauxhawk_8_Scalp", "amHairBowl_1_Scalp", "amHairBowl_2_Scalp", "amHairBowl_3_Scalp",
    "amHairBowl_4_Scalp", "amHairBowl_5_Scalp", "amHairBowl_6_Scalp", "amHairBowl_7_Scalp",
    "amHairBowl_8_Scalp", "amHairQuiff_1_Scalp", "amHairQuiff_2_Scalp", "amHairQuiff_3_Scalp",
    "amHairQuiff_4_Scalp", "amHairQuiff_5_Scalp", "amHairQuiff_6_Scalp", "amHairQuiff_7_Scalp",
    "amHairQuiff_8_Scalp", "amHairMullet_1_Scalp", "amHairMullet_2_Scalp", "amHairMullet_3_Scalp",
    "amHairMullet_4_Scalp", "amHairMullet_5_Scalp", "amHairMullet_6_Scalp", "amHairMullet_7_Scalp",
    "amHairMullet_8_Scalp",
};
const char* const adult_male_sleep_0[] = {
    "none",
};
// The legs stay "none" because the sleep garments of this group are one-piece, so the four names
// of slot 2 are the four sleep outfits.
const char* const adult_male_sleep_1[] = {
    "none",
};
const char* const adult_male_sleep_2[] = {
    "amBodyNightgown_sleep_1", "amBodyOnesie_sleep_1", "amBodyRobe_sleep_1",
    "amBodyPyjamaSet_sleep_1",
};
// Two more shoes than the adult female sport list, cleats and high-tops. With four bottoms and
// three tops the table gives 4 x 4 x 3 = 48 outfits.
const char* const adult_male_sport_0[] = {
    "amShoesTrainers_sport_1", "amShoesRunners_sport_1", "amShoesCleats_sport_1",
    "amShoesHightops_sport_1",
};
const char* const adult_male_sport_1[] = {
    "amBottomTrackpants_sport_1", "amBottomShorts_sport_1", "amBottomLeggings_sport_1",
    "amBottomSweats_sport_1",
};
// Only the first round of tops is present, so jersey, fitted shirt and singlet have a third each,
// where the female list gives jersey a half.
const char* const adult_male_sport_2[] = {
    "amTopJersey_sport_1", "amTopShirtFitted_sport_1", "amTopSinglet_sport_1",
};
const char* const adult_male_swim_0[] = {
    "none",
};
// Three swim bottoms, without the boardshorts of the adult female list, so each gets a third of an
// even draw and not a quarter.
const char* const adult_male_swim_1[] = {
    "amBottomBriefs_swim_1", "amBottomShortsSwimTrunks_swim_1", "amBottomBikini_swim_1",
};
// The two tops leave out the bikini top although the bottoms list has the bikini one, and there is
// no "none" here, so a top is part of each swim outfit. The table gives 1 x 3 x 2 = 6.
const char* const adult_male_swim_2[] = {
    "amTopShirtFitted_swim_1", "amTopRashguard_swim_1",
};
// The child groups have the same eighteen skins as the others, under the prefix "cf" here, so a
// tone and number picked for one group exists in this one too.
const char* const child_female_body_0[] = {
    "cfSkinasian_Body_1", "cfSkinasian_Body_3", "cfSkinasian_Body_5", "cfSkinasian_Body_7",
    "cfSkinasian_Body_9", "cfSkinasian_Body_10", "cfSkinbrown_Body_1", "cfSkinbrown_Body_3",
    "cfSkinbrown_Body_5", "cfSkinbrown_Body_7", "cfSkinbrown_Body_9", "cfSkinbrown_Body_10",
    "cfSkincaucasian_Body_1", "cfSkincaucasian_Body_3", "cfSkincaucasian_Body_5",
    "cfSkincaucasian_Body_7", "cfSkincaucasian_Body_9", "cfSkincaucasian_Body_10",
};
// The child groups have no tattoo names. The one-entry list keeps sub-table 1 in place, so a body
// table has two sub-tables in each group.
const char* const child_female_body_1[] = {
    "none",
};
// Two shoes against four in the adult, elder and teen female lists; boots and sandals are left
// out.
const char* const child_female_casual_0[] = {
    "cfShoesSneakers_casual_1", "cfShoesLoafers_casual_1",
};
// One full round of five kinds and then three more, 5 + 3 = 8. Jeans, cargo and chinos have two
// variants and so a quarter each by kind, while shorts and skirt have an eighth each. With two
// shoes and five tops the table gives 2 x 8 x 5 = 80 outfits.
const char* const child_female_casual_1[] = {
    "cfBottomJeans_casual_1", "cfBottomCargo_casual_1", "cfBottomChinos_casual_1",
    "cfBottomShorts_casual_1", "cfBottomSkirt_casual_1", "cfBottomJeans_casual_2",
    "cfBottomCargo_casual_2", "cfBottomChinos_casual_2",
};
const char* const child_female_casual_2[] = {
    "cfTopTee_casual_1", "cfTopHoodie_casual_1", "cfTopPolo_casual_1", "cfTopFlannel_casual_1",
    "cfTopSweater_casual_1",
};
// A child group has one face table and not four. It is therefore the first of its group, and these
// heads become the group's skin list.
const char* const child_female_face_0[] = {
    "cfSkinasian_Head_1", "cfSkinasian_Head_3", "cfSkinasian_Head_5", "cfSkinasian_Head_7",
    "cfSkinasian_Head_9", "cfSkinasian_Head_10", "cfSkinbrown_Head_1", "cfSkinbrown_Head_3",
    "cfSkinbrown_Head_5", "cfSkinbrown_Head_7", "cfSkinbrown_Head_9", "cfSkinbrown_Head_10",
    "cfSkincaucasian_Head_1", "cfSkincaucasian_Head_3", "cfSkincaucasian_Head_5",
    "cfSkincaucasian_Head_7", "cfSkincaucasian_Head_9", "cfSkincaucasian_Head_10",
};
const char* const child_female_face_1[] = {
    "cfEyesNormal_brown", "cfEyesNormal_green", "cfEyesNormal_grey",
};
// One eyebrow shape in three colours within a single list, where the older groups put each colour
// into a table of its own. No beard list has to agree with the colour here, so mixing them cannot
// give a mismatch. The table yields 18 x 3 x 3 x 1 = 162 faces.
const char* const child_female_face_2[] = {
    "cfEyebrowsBasic_Black", "cfEyebrowsBasic_Blonde", "cfEyebrowsBasic_Brown",
};
// Neither make-up nor beards are listed for children. The lone "none" keeps sub-table 3 present,
// so face tables have four sub-tables in each group.
const char* const child_female_face_3[] = {
    "none",
};
const char* const child_female_formal_0[] = {
    "cfShoesOxfords_formal_1",
};
const char* const child_female_formal_1[] = {
    "none",
};
// Both names are one-piece dresses, which is why the legs slot before them holds only "none". With
// a single shoe there are two formal outfits.
const char* const child_female_formal_2[] = {
    "cfBodyDressCocktail_formal_1", "cfBodyDressGown_formal_1",
};
const char* const child_female_scalp_0[] = {
    "cfSkinasian_Scalp_1", "cfSkinasian_Scalp_3", "cfSkinasian_Scalp_5", "cfSkinasian_Scalp_7",
    "cfSkinasian_Scalp_9", "cfSkinasian_Scalp_10", "cfSkinbrown_Scalp_1", "cfSkinbrown_Scalp_3",
    "cfSkinbrown_Scalp_5", "cfSkinbrown_Scalp_7", "cfSkinbrown_Scalp_9", "cfSkinbrown_Scalp_10",
    "cfSkincaucasian_Scalp_1", "cfSkincaucasian_Scalp_3", "cfSkincaucasian_Scalp_5",
    "cfSkincaucasian_Scalp_7", "cfSkincaucasian_Scalp_9", "cfSkincaucasian_Scalp_10",
};
// Kept as a one-entry list so that the scalp skins remain sub-table 0 of a table with two
// sub-tables, as in the other groups.
const char* const child_female_scalp_1[] = {
    "none",
};
const char* const child_female_sleep_0[] = {
    "none",
};
const char* const child_female_sleep_1[] = {
    "none",
};
// The only sleep outfit of this group: the three slots have one entry each, so the draw has 1 x 1
// x 1 = 1 result.
const char* const child_female_sleep_2[] = {
    "cfBodyNightgown_sleep_1",
};
const char* const child_female_sport_0[] = {
    "cfShoesTrainers_sport_1", "cfShoesRunners_sport_1",
};
// Sport uses a whole-body tracksuit for children, so the legs slot is "none". In the adult, elder
// and teen groups the sport table has real bottoms and separate tops instead.
const char* const child_female_sport_1[] = {
    "none",
};
// With one tracksuit, the two sport outfits differ only in the shoes. If separate tops are ever
// listed here, slot 1 needs bottoms at the same time, since "none" is paired with whatever this
// slot offers.
const char* const child_female_sport_2[] = {
    "cfBodyTracksuit_sport_1",
};
// This is the only swim table with real footwear; the other seven groups have "none" in this slot.
// Two shoes and two one-piece suits make 2 x 1 x 2 = 4 outfits.
const char* const child_female_swim_0[] = {
    "cfShoesFlipflops_swim_1", "cfShoesAquashoes_swim_1",
};
const char* const child_female_swim_1[] = {
    "none",
};
// One-piece suits fill slot 2 for child swimwear, so no bottoms are listed; the older groups have
// separate bottoms and tops.
const char* const child_female_swim_2[] = {
    "cfBodyOnePiece_swim_1", "cfBodyWetsuit_swim_1",
};
// Prefix "cm", with the tones and numbers in the same order as the child female list, so equal
// positions name the same tone and number.
const char* const child_male_body_0[] = {
    "cmSkinasian_Body_1", "cmSkinasian_Body_3", "cmSkinasian_Body_5", "cmSkinasian_Body_7",
    "cmSkinasian_Body_9", "cmSkinasian_Body_10", "cmSkinbrown_Body_1", "cmSkinbrown_Body_3",
    "cmSkinbrown_Body_5", "cmSkinbrown_Body_7", "cmSkinbrown_Body_9", "cmSkinbrown_Body_10",
    "cmSkincaucasian_Body_1", "cmSkincaucasian_Body_3", "cmSkincaucasian_Body_5",
    "cmSkincaucasian_Body_7", "cmSkincaucasian_Body_9", "cmSkincaucasian_Body_10",
};
const char* const child_male_body_1[] = {
    "none",
};
const char* const child_male_casual_0[] = {
    "cmShoesSneakers_casual_1", "cmShoesLoafers_casual_1",
};
// Only two bottoms here against eight in the child female list, while the tops are seven against
// five. The casual table gives 2 x 2 x 7 = 28 outfits.
const char* const child_male_casual_1[] = {
    "cmBottomJeans_casual_1", "cmBottomCargo_casual_1",
};
// One full round of the seven kinds, all variant 1, so an even draw gives each kind 1/7.
const char* const child_male_casual_2[] = {
    "cmTopTee_casual_1", "cmTopHoodie_casual_1", "cmTopPolo_casual_1", "cmTopFlannel_casual_1",
    "cmTopSweater_casual_1", "cmTopTank_casual_1", "cmTopCardigan_casual_1",
};
// The only head list of this group. It serves both as slot 0 of the one face table and as the
// source of the child male skin list.
const char* const child_male_face_0[] = {
    "cmSkinasian_Head_1", "cmSkinasian_Head_3", "cmSkinasian_Head_5", "cmSkinasian_Head_7",
    "cmSkinasian_Head_9", "cmSkinasian_Head_10", "cmSkinbrown_Head_1", "cmSkinbrown_Head_3",
    "cmSkinbrown_Head_5", "cmSkinbrown_Head_7", "cmSkinbrown_Head_9", "cmSkinbrown_Head_10",
    "cmSkincaucasian_Head_1", "cmSkincaucasian_Head_3", "cmSkincaucasian_Head_5",
    "cmSkincaucasian_Head_7", "cmSkincaucasian_Head_9", "cmSkincaucasian_Head_10",
};
const char* const child_male_face_1[] = {
    "cmEyesNormal_brown", "cmEyesNormal_green", "cmEyesNormal_grey",
};
// Three colours in one list, as for the child female group; there is no fourth colour, neither the
// red nor the grey of the older groups.
const char* const child_male_face_2[] = {
    "cmEyebrowsBasic_Black", "cmEyebrowsBasic_Blonde", "cmEyebrowsBasic_Brown",
};
const char* const child_male_face_3[] = {
    "none",
};
const char* const child_male_formal_0[] = {
    "cmShoesOxfords_formal_1",
};
const char* const child_male_formal_1[] = {
    "none",
};
// The same two dress names as in the child female list, under the prefix "cm"; with one shoe the
// result is again two outfits.
const char* const child_male_formal_2[] = {
    "cmBodyDressCocktail_formal_1", "cmBodyDressGown_formal_1",
};
const char* const child_male_scalp_0[] = {
    "cmSkinasian_Scalp_1", "cmSkinasian_Scalp_3", "cmSkinasian_Scalp_5", "cmSkinasian_Scalp_7",
    "cmSkinasian_Scalp_9", "cmSkinasian_Scalp_10", "cmSkinbrown_Scalp_1", "cmSkinbrown_Scalp_3",
    "cmSkinbrown_Scalp_5", "cmSkinbrown_Scalp_7", "cmSkinbrown_Scalp_9", "cmSkinbrown_Scalp_10",
    "cmSkincaucasian_Scalp_1", "cmSkincaucasian_Scalp_3", "cmSkincaucasian_Scalp_5",
    "cmSkincaucasian_Scalp_7", "cmSkincaucasian_Scalp_9", "cmSkincaucasian_Scalp_10",
};
const char* const child_male_scalp_1[] = {
    "none",
};
const char* const child_male_sleep_0[] = {
    "none",
};
const char* const child_male_sleep_1[] = {
    "none",
};
// A single name, so the child male sleep outfit is fixed whatever the draw returns.
const char* const child_male_sleep_2[] = {
    "cmBodyNightgown_sleep_1",
};
const char* const child_male_sport_0[] = {
    "cmShoesTrainers_sport_1", "cmShoesRunners_sport_1",
};
const char* const child_male_sport_1[] = {
    "none",
};
// One tracksuit and two shoes make two outfits, the same as for the child female group.
const char* const child_male_sport_2[] = {
    "cmBodyTracksuit_sport_1",
};
const char* const child_male_swim_0[] = {
    "none",
};
const char* const child_male_swim_1[] = {
    "none",
};
// The one-piece suit is the only entry and slots 0 and 1 are "none", so there is one swim outfit
// here, where the child female table has four.
const char* const child_male_swim_2[] = {
    "cmBodyOnePiece_swim_1",
};
// Most elder lists match the adult lists of the same sex with the prefix changed, this one among
// them. They are separate arrays, so a change to an adult list does not reach the elder one.
const char* const elder_female_body_0[] = {
    "efSkinasian_Body_1", "efSkinasian_Body_3", "efSkinasian_Body_5", "efSkinasian_Body_7",
    "efSkinasian_Body_9", "efSkinasian_Body_10", "efSkinbrown_Body_1", "efSkinbrown_Body_3",
    "efSkinbrown_Body_5", "efSkinbrown_Body_7", "efSkinbrown_Body_9", "efSkinbrown_Body_10",
    "efSkincaucasian_Body_1", "efSkincaucasian_Body_3", "efSkincaucasian_Body_5",
    "efSkincaucasian_Body_7", "efSkincaucasian_Body_9", "efSkincaucasian_Body_10",
};
// The same eleven designs in the same order as for adult women, so "none" again has a 1/12 share.
const char* const elder_female_body_1[] = {
    "none", "efTattooButterfly_1", "efTattooFlowers_1", "efTattooHeart_1", "efTattooKoi_1",
    "efTattooLotus_1", "efTattooRose_1", "efTattooStar_1", "efTattooSwallow_1", "efTattooTribal_1",
    "efTattooVine_1", "efTattooWings_1",
};
const char* const elder_female_casual_0[] = {
    "efShoesSneakers_casual_1", "efShoesLoafers_casual_1", "efShoesBoots_casual_1",
    "efShoesSandals_casual_1",
};
// Five kinds in rounds with the fifth round ending before the skirt, 24 names in all. The skirt
// therefore has four variants against five for the other kinds, a share of 4/24 against 5/24.
const char* const elder_female_casual_1[] = {
    "efBottomJeans_casual_1", "efBottomCargo_casual_1", "efBottomChinos_casual_1",
    "efBottomShorts_casual_1", "efBottomSkirt_casual_1", "efBottomJeans_casual_2",
    "efBottomCargo_casual_2", "efBottomChinos_casual_2", "efBottomShorts_casual_2",
    "efBottomSkirt_casual_2", "efBottomJeans_casual_3", "efBottomCargo_casual_3",
    "efBottomChinos_casual_3", "efBottomShorts_casual_3", "efBottomSkirt_casual_3",
    "efBottomJeans_casual_4", "efBottomCargo_casual_4", "efBottomChinos_casual_4",
    "efBottomShorts_casual_4", "efBottomSkirt_casual_4", "efBottomJeans_casual_5",
    "efBottomCargo_casual_5", "efBottomChinos_casual_5", "efBottomShorts_casual_5",
};
// Two rounds of seven and three more names, as in the adult list, so this casual table also gives
// 4 x 24 x 17 = 1,632 outfits.
const char* const elder_female_casual_2[] = {
    "efTopTee_casual_1", "efTopHoodie_casual_1", "efTopPolo_casual_1", "efTopFlannel_casual_1",
    "efTopSweater_casual_1", "efTopTank_casual_1", "efTopCardigan_casual_1", "efTopTee_casual_2",
    "efTopHoodie_casual_2", "efTopPolo_casual_2", "efTopFlannel_casual_2", "efTopSweater_casual_2",
    "efTopTank_casual_2", "efTopCardigan_casual_2", "efTopTee_casual_3", "efTopHoodie_casual_3",
    "efTopPolo_casual_3",
};
// First face table of the elder female group, so these heads are the ones handed over as its skin
// list.
const char* const elder_female_face_hair_colour_1_0[] = {
    "efSkinasian_Head_1", "efSkinasian_Head_3", "efSkinasian_Head_5", "efSkinasian_Head_7",
    "efSkinasian_Head_9", "efSkinasian_Head_10", "efSkinbrown_Head_1", "efSkinbrown_Head_3",
    "efSkinbrown_Head_5", "efSkinbrown_Head_7", "efSkinbrown_Head_9", "efSkinbrown_Head_10",
    "efSkincaucasian_Head_1", "efSkincaucasian_Head_3", "efSkincaucasian_Head_5",
    "efSkincaucasian_Head_7", "efSkincaucasian_Head_9", "efSkincaucasian_Head_10",
};
const char* const elder_female_face_hair_colour_1_1[] = {
    "efEyesNormal_brown", "efEyesNormal_green", "efEyesNormal_grey",
};
// Black for colour 1. The elder female group has the same four colours as the adult one, ending in
// red and with no grey eyebrows.
const char* const elder_female_face_hair_colour_1_2[] = {
    "efEyebrowsArched_Black", "efEyebrowsThin_Black",
};
// "none" is one entry of eleven, so an even draw adds some item of this list in ten cases out of
// eleven. To make plain faces more frequent, "none" would have to be repeated in the four copies
// of the list.
const char* const elder_female_face_hair_colour_1_3[] = {
    "none", "efMakeupMouthLipstickWet_1", "efMakeupMouthLipstickWet_2",
    "efMakeupCheeksBlushMulti_2", "efMakeupCheeksBlushMulti_1", "efMakeupEyesShadowSmoky_1",
    "efMakeupEyesShadowSmoky_2", "efMakeupEyesLinerWing_1", "efMakeupMouthGloss_1",
    "efMakeupMouthGloss_2", "efMakeupFaceFreckles_1",
};
const char* const elder_female_face_hair_colour_2_0[] = {
    "efSkinasian_Head_1", "efSkinasian_Head_3", "efSkinasian_Head_5", "efSkinasian_Head_7",
    "efSkinasian_Head_9", "efSkinasian_Head_10", "efSkinbrown_Head_1", "efSkinbrown_Head_3",
    "efSkinbrown_Head_5", "efSkinbrown_Head_7", "efSkinbrown_Head_9", "efSkinbrown_Head_10",
    "efSkincaucasian_Head_1", "efSkincaucasian_Head_3", "efSkincaucasian_Head_5",
    "efSkincaucasian_Head_7", "efSkincaucasian_Head_9", "efSkincaucasian_Head_10",
};
const char* const elder_female_face_hair_colour_2_1[] = {
    "efEyesNormal_brown", "efEyesNormal_green", "efEyesNormal_grey",
};
// Two entries, so arched and thin have half each; the list has the same length for the other three
// colours, which keeps these odds equal among them.
const char* const elder_female_face_hair_colour_2_2[] = {
    "efEyebrowsArched_Blonde", "efEyebrowsThin_Blonde",
};
const char* const elder_female_face_hair_colour_2_3[] = {
    "none", "efMakeupMouthLipstickWet_1", "efMakeupMouthLipstickWet_2",
    "efMakeupCheeksBlushMulti_2", "efMakeupCheeksBlushMulti_1", "efMakeupEyesShadowSmoky_1",
    "efMakeupEyesShadowSmoky_2", "efMakeupEyesLinerWing_1", "efMakeupMouthGloss_1",
    "efMakeupMouthGloss_2", "efMakeupFaceFreckles_1",
};
const char* const elder_female_face_hair_colour_3_0[] = {
    "efSkinasian_Head_1", "efSkinasian_Head_3", "efSkinasian_Head_5", "efSkinasian_Head_7",
    "efSkinasian_Head_9", "efSkinasian_Head_10", "efSkinbrown_Head_1", "efSkinbrown_Head_3",
    "efSkinbrown_Head_5", "efSkinbrown_Head_7", "efSkinbrown_Head_9", "efSkinbrown_Head_10",
    "efSkincaucasian_Head_1", "efSkincaucasian_Head_3", "efSkincaucasian_Head_5",
    "efSkincaucasian_Head_7", "efSkincaucasian_Head_9", "efSkincaucasian_Head_10",
};
const char* const elder_female_face_hair_colour_3_1[] = {
    "efEyesNormal_brown", "efEyesNormal_green", "efEyesNormal_grey",
};
const char* const elder_female_face_hair_colour_3_2[] = {
    "efEyebrowsArched_Brown", "efEyebrowsThin_Brown",
};
const char* const elder_female_face_hair_colour_3_3[] = {
    "none", "efMakeupMouthLipstickWet_1", "efMakeupMouthLipstickWet_2",
    "efMakeupCheeksBlushMulti_2", "efMakeupCheeksBlushMulti_1", "efMakeupEyesShadowSmoky_1",
    "efMakeupEyesShadowSmoky_2", "efMakeupEyesLinerWing_1", "efMakeupMouthGloss_1",
    "efMakeupMouthGloss_2", "efMakeupFaceFreckles_1",
};
// The fourth copy of the elder female heads. It has to match the colour 1 copy for the skin list
// to cover the heads this table can give.
const char* const elder_female_face_hair_colour_4_0[] = {
    "efSkinasian_Head_1", "efSkinasian_Head_3", "efSkinasian_Head_5", "efSkinasian_Head_7",
    "efSkinasian_Head_9", "efSkinasian_Head_10", "efSkinbrown_Head_1", "efSkinbrown_Head_3",
    "efSkinbrown_Head_5", "efSkinbrown_Head_7", "efSkinbrown_Head_9", "efSkinbrown_Head_10",
    "efSkincaucasian_Head_1", "efSkincaucasian_Head_3", "efSkincaucasian_Head_5",
    "efSkincaucasian_Head_7", "efSkincaucasian_Head_9", "efSkincaucasian_Head_10",
};
const char* const elder_female_face_hair_colour_4_1[] = {
    "efEyesNormal_brown", "efEyesNormal_green", "efEyesNormal_grey",
};
// Red, as colour 4 is in the adult and teen female groups too.
const char* const elder_female_face_hair_colour_4_2[] = {
    "efEyebrowsArched_Red", "efEyebrowsThin_Red",
};
const char* const elder_female_face_hair_colour_4_3[] = {
    "none", "efMakeupMouthLipstickWet_1", "efMakeupMouthLipstickWet_2",
    "efMakeupCheeksBlushMulti_2", "efMakeupCheeksBlushMulti_1", "efMakeupEyesShadowSmoky_1",
    "efMakeupEyesShadowSmoky_2", "efMakeupEyesLinerWing_1", "efMakeupMouthGloss_1",
    "efMakeupMouthGloss_2", "efMakeupFaceFreckles_1",
};
// Ordinary "_formal_" names, unlike the adult female shoes, so this list cannot be made from the
// adult one by changing the prefix.
const char* const elder_female_formal_0[] = {
    "efShoesOxfords_formal_1", "efShoesPumps_formal_1",
};
const char* const elder_female_formal_1[] = {
    "none",
};
// Four dresses and two suits, so an even draw gives a suit in a third of the cases. With two shoes
// there are 2 x 1 x 6 = 12 outfits, as many as for adult women though the garments differ.
const char* const elder_female_formal_2[] = {
    "efBodyDressCocktail_formal_1", "efBodyDressGown_formal_1", "efBodyDressEvening_formal_1",
    "efBodySuitThreePiece_formal_1", "efBodySuitTuxedo_formal_1", "efBodyDressShift_formal_1",
};
const char* const elder_female_scalp_0[] = {
    "efSkinasian_Scalp_1", "efSkinasian_Scalp_3", "efSkinasian_Scalp_5", "efSkinasian_Scalp_7",
    "efSkinasian_Scalp_9", "efSkinasian_Scalp_10", "efSkinbrown_Scalp_1", "efSkinbrown_Scalp_3",
    "efSkinbrown_Scalp_5", "efSkinbrown_Scalp_7", "efSkinbrown_Scalp_9", "efSkinbrown_Scalp_10",
    "efSkincaucasian_Scalp_1", "efSkincaucasian_Scalp_3", "efSkincaucasian_Scalp_5",
    "efSkincaucasian_Scalp_7", "efSkincaucasian_Scalp_9", "efSkincaucasian_Scalp_10",
};
const char* const elder_female_scalp_1[] = {
    "none",
};
const char* const elder_female_sleep_0[] = {
    "none",
};
const char* const elder_female_sleep_1[] = {
    "none",
};
// Eight one-piece garments, and with "none" in the two slots before them, eight sleep outfits.
const char* const elder_female_sleep_2[] = {
    "efBodyNightgown_sleep_1", "efBodyOnesie_sleep_1", "efBodyRobe_sleep_1",
    "efBodyPyjamaSet_sleep_1", "efBodyNightgown_sleep_2", "efBodyOnesie_sleep_2",
    "efBodyRobe_sleep_2", "efBodyPyjamaSet_sleep_2",
};
const char* const elder_female_sport_0[] = {
    "efShoesTrainers_sport_1", "efShoesRunners_sport_1",
};
const char* const elder_female_sport_1[] = {
    "efBottomTrackpants_sport_1", "efBottomShorts_sport_1", "efBottomLeggings_sport_1",
    "efBottomSweats_sport_1",
};
// The second jersey variant comes after one round of the three kinds, so jersey takes two of the
// four positions.
const char* const elder_female_sport_2[] = {
    "efTopJersey_sport_1", "efTopShirtFitted_sport_1", "efTopSinglet_sport_1",
    "efTopJersey_sport_2",
};
const char* const elder_female_swim_0[] = {
    "none",
};
// Four bottoms pair freely with the four tops that follow, which gives 16 swim outfits without
// footwear.
const char* const elder_female_swim_1[] = {
    "efBottomBriefs_swim_1", "efBottomShortsSwimTrunks_swim_1", "efBottomBikini_swim_1",
    "efBottomBoardshorts_swim_1",
};
const char* const elder_female_swim_2[] = {
    "efTopShirtFitted_swim_1", "efTopRashguard_swim_1", "efTopBikini_swim_1",
    "efTopShirtFitted_swim_2",
};
// The block of six per tone allows a position to be worked out: brown 9 is the fifth entry of the
// second block, so it is at 6 + 4 = 10 in the elder male body, head and scalp lists.
const char* const elder_male_body_0[] = {
    "emSkinasian_Body_1", "emSkinasian_Body_3", "emSkinasian_Body_5", "emSkinasian_Body_7",
    "emSkinasian_Body_9", "emSkinasian_Body_10", "emSkinbrown_Body_1", "emSkinbrown_Body_3",
    "emSkinbrown_Body_5", "emSkinbrown_Body_7", "emSkinbrown_Body_9", "emSkinbrown_Body_10",
    "emSkincaucasian_Body_1", "emSkincaucasian_Body_3", "emSkincaucasian_Body_5",
    "emSkincaucasian_Body_7", "emSkincaucasian_Body_9", "emSkincaucasian_Body_10",
};
// Ten designs and "none", the same selection as for adult men. The share of "none" is 1/11.
const char* const elder_male_body_1[] = {
    "none", "emTattooAnchor_1", "emTattooBarbwire_1", "emTattooDragon_1", "emTattooEagle_1",
    "emTattooFlames_1", "emTattooHeart_1", "emTattooKoi_1", "emTattooSkull_1", "emTattooTribal_1",
    "emTattooWings_1",
};
const char* const elder_male_casual_0[] = {
    "emShoesSneakers_casual_1", "emShoesLoafers_casual_1", "emShoesBoots_casual_1",
    "emShoesSandals_casual_1",
};
// Nine different names, because the second round has the variants numbered 2. An even draw gives
// each name 1/9, whereas in the adult male list four of the names take 2/9.
const char* const elder_male_casual_1[] = {
    "emBottomJeans_casual_1", "emBottomCargo_casual_1", "emBottomChinos_casual_1",
    "emBottomShorts_casual_1", "emBottomSkirt_casual_1", "emBottomJeans_casual_2",
    "emBottomCargo_casual_2", "emBottomChinos_casual_2", "emBottomShorts_casual_2",
};
// Twenty-six tops as for adult men. As the nine bottoms are all different here, the 4 x 9 x 26 =
// 936 combinations are 936 different outfits.
const char* const elder_male_casual_2[] = {
    "emTopTee_casual_1", "emTopHoodie_casual_1", "emTopPolo_casual_1", "emTopFlannel_casual_1",
    "emTopSweater_casual_1", "emTopTank_casual_1", "emTopCardigan_casual_1", "emTopTee_casual_2",
    "emTopHoodie_casual_2", "emTopPolo_casual_2", "emTopFlannel_casual_2", "emTopSweater_casual_2",
    "emTopTank_casual_2", "emTopCardigan_casual_2", "emTopTee_casual_3", "emTopHoodie_casual_3",
    "emTopPolo_casual_3", "emTopFlannel_casual_3", "emTopSweater_casual_3", "emTopTank_casual_3",
    "emTopCardigan_casual_3", "emTopTee_casual_4", "emTopHoodie_casual_4", "emTopPolo_casual_4",
    "emTopFlannel_casual_4", "emTopSweater_casual_4",
};
// First face table of the elder male group and so the source of its skin list.
const char* const elder_male_face_facial_hair_colour_1_0[] = {
    "emSkinasian_Head_1", "emSkinasian_Head_3", "emSkinasian_Head_5", "emSkinasian_Head_7",
    "emSkinasian_Head_9", "emSkinasian_Head_10", "emSkinbrown_Head_1", "emSkinbrown_Head_3",
    "emSkinbrown_Head_5", "emSkinbrown_Head_7", "emSkinbrown_Head_9", "emSkinbrown_Head_10",
    "emSkincaucasian_Head_1", "emSkincaucasian_Head_3", "emSkincaucasian_Head_5",
    "emSkincaucasian_Head_7", "emSkincaucasian_Head_9", "emSkincaucasian_Head_10",
};
const char* const elder_male_face_facial_hair_colour_1_1[] = {
    "emEyesNormal_brown", "emEyesNormal_green", "emEyesNormal_grey",
};
// These eyebrows and the beards of the same table are both black. Keep the two lists in one colour
// when adding a shape to either.
const char* const elder_male_face_facial_hair_colour_1_2[] = {
    "emEyebrowsBasic_Black", "emEyebrowsExtremeVshaped_Black", "emEyebrowsFullWide_Black",
    "emEyebrowsThinVshaped_Black",
};
const char* const elder_male_face_facial_hair_colour_1_3[] = {
    "none", "emBeardChinstrapGoatee_Black", "emBeardChinstrapStubble_Black",
    "emBeardMoustacheThin_Black", "emBeardStubble_Black",
};
const char* const elder_male_face_facial_hair_colour_2_0[] = {
    "emSkinasian_Head_1", "emSkinasian_Head_3", "emSkinasian_Head_5", "emSkinasian_Head_7",
    "emSkinasian_Head_9", "emSkinasian_Head_10", "emSkinbrown_Head_1", "emSkinbrown_Head_3",
    "emSkinbrown_Head_5", "emSkinbrown_Head_7", "emSkinbrown_Head_9", "emSkinbrown_Head_10",
    "emSkincaucasian_Head_1", "emSkincaucasian_Head_3", "emSkincaucasian_Head_5",
    "emSkincaucasian_Head_7", "emSkincaucasian_Head_9", "emSkincaucasian_Head_10",
};
const char* const elder_male_face_facial_hair_colour_2_1[] = {
    "emEyesNormal_brown", "emEyesNormal_green", "emEyesNormal_grey",
};
const char* const elder_male_face_facial_hair_colour_2_2[] = {
    "emEyebrowsBasic_Blonde", "emEyebrowsExtremeVshaped_Blonde", "emEyebrowsFullWide_Blonde",
    "emEyebrowsThinVshaped_Blonde",
};
// Four blonde beards beside "none", for the blonde eyebrows of this table only.
const char* const elder_male_face_facial_hair_colour_2_3[] = {
    "none", "emBeardChinstrapGoatee_Blonde", "emBeardChinstrapStubble_Blonde",
    "emBeardMoustacheThin_Blonde", "emBeardStubble_Blonde",
};
const char* const elder_male_face_facial_hair_colour_3_0[] = {
    "emSkinasian_Head_1", "emSkinasian_Head_3", "emSkinasian_Head_5", "emSkinasian_Head_7",
    "emSkinasian_Head_9", "emSkinasian_Head_10", "emSkinbrown_Head_1", "emSkinbrown_Head_3",
    "emSkinbrown_Head_5", "emSkinbrown_Head_7", "emSkinbrown_Head_9", "emSkinbrown_Head_10",
    "emSkincaucasian_Head_1", "emSkincaucasian_Head_3", "emSkincaucasian_Head_5",
    "emSkincaucasian_Head_7", "emSkincaucasian_Head_9", "emSkincaucasian_Head_10",
};
const char* const elder_male_face_facial_hair_colour_3_1[] = {
    "emEyesNormal_brown", "emEyesNormal_green", "emEyesNormal_grey",
};
// Lengths are the same for the four colours, four eyebrows and five beard entries, so each of the
// elder male face tables gives 1,080 faces.
const char* const elder_male_face_facial_hair_colour_3_2[] = {
    "emEyebrowsBasic_Brown", "emEyebrowsExtremeVshaped_Brown", "emEyebrowsFullWide_Brown",
    "emEyebrowsThinVshaped_Brown",
};
const char* const elder_male_face_facial_hair_colour_3_3[] = {
    "none", "emBeardChinstrapGoatee_Brown", "emBeardChinstrapStubble_Brown",
    "emBeardMoustacheThin_Brown", "emBeardStubble_Brown",
};
const char* const elder_male_face_facial_hair_colour_4_0[] = {
    "emSkinasian_Head_1", "emSkinasian_Head_3", "emSkinasian_Head_5", "emSkinasian_Head_7",
    "emSkinasian_Head_9", "emSkinasian_Head_10", "emSkinbrown_Head_1", "emSkinbrown_Head_3",
    "emSkinbrown_Head_5", "emSkinbrown_Head_7", "emSkinbrown_Head_9", "emSkinbrown_Head_10",
    "emSkincaucasian_Head_1", "emSkincaucasian_Head_3", "emSkincaucasian_Head_5",
    "emSkincaucasian_Head_7", "emSkincaucasian_Head_9", "emSkincaucasian_Head_10",
};
const char* const elder_male_face_facial_hair_colour_4_1[] = {
    "emEyesNormal_brown", "emEyesNormal_green", "emEyesNormal_grey",
};
// Grey is one of four colours for elder men, beside black, blonde and brown; nothing in these
// arrays makes it more frequent for this group than for the younger men.
const char* const elder_male_face_facial_hair_colour_4_2[] = {
    "emEyebrowsBasic_Grey", "emEyebrowsExtremeVshaped_Grey", "emEyebrowsFullWide_Grey",
    "emEyebrowsThinVshaped_Grey",
};
// Grey beards for the grey eyebrows above. The fourth table closes the set, so the face tables of
// the group together give 4 x 1,080 = 4,320 faces.
const char* const elder_male_face_facial_hair_colour_4_3[] = {
    "none", "emBeardChinstrapGoatee_Grey", "emBeardChinstrapStubble_Grey",
    "emBeardMoustacheThin_Grey", "emBeardStubble_Grey",
};
const char* const elder_male_formal_0[] = {
    "emShoesOxfords_formal_1",
};
const char* const elder_male_formal_1[] = {
    "none",
};
// Four one-piece garments with one shoe, hence four formal outfits and "none" in the legs slot.
const char* const elder_male_formal_2[] = {
    "emBodyDressCocktail_formal_1", "emBodyDressGown_formal_1", "emBodyDressEvening_formal_1",
    "emBodySuitThreePiece_formal_1",
};
const char* const elder_male_scalp_0[] = {
    "emSkinasian_Scalp_1", "emSkinasian_Scalp_3", "emSkinasian_Scalp_5", "emSkinasian_Scalp_7",
    "emSkinasian_Scalp_9", "emSkinasian_Scalp_10", "emSkinbrown_Scalp_1", "emSkinbrown_Scalp_3",
    "emSkinbrown_Scalp_5", "emSkinbrown_Scalp_7", "emSkinbrown_Scalp_9", "emSkinbrown_Scalp_10",
    "emSkincaucasian_Scalp_1", "emSkincaucasian_Scalp_3", "emSkincaucasian_Scalp_5",
    "emSkincaucasian_Scalp_7", "emSkincaucasian_Scalp_9", "emSkincaucasian_Scalp_10",
};
// The same seventeen styles with eight variants as for adult men, 137 entries with "none". A style
// added to one male group does not appear in the others, because each group has its own array.
// Insert it as a full set of eight to keep the rounds regular and the styles evenly weighted.
const char* const elder_male_scalp_1[] = {
    "none", "emHairMohawk_1_Scalp", "emHairMohawk_2_Scalp", "emHairMohawk_3_Scalp",
    "emHairMohawk_4_Scalp", "emHairMohawk_5_Scalp", "emHairMohawk_6_Scalp", "emHairMohawk_7_Scalp",
    "emHairMohawk_8_Scalp", "emHairBuzz_1_Scalp", "emHairBuzz_2_Scalp", "emHairBuzz_3_Scalp",
    "emHairBuzz_4_Scalp", "emHairBuzz_5_Scalp", "emHairBuzz_6_Scalp", "emHairBuzz_7_Scalp",
    "emHairBuzz_8_Scalp", "emHairCrew_1_Scalp", "emHairCrew_2_Scalp", "emHairCrew_3_Scalp",
    "emHairCrew_4_Scalp", "emHairCrew_5_Scalp", "emHairCrew_6_Scalp", "emHairCrew_7_Scalp",
    "emHairCrew_8_Scalp", "emHairSpiky_1_Scalp", "emHairSpiky_2_Scalp", "emHairSpiky_3_Scalp",
    "emHairSpiky_4_Scalp", "emHairSpiky_5_Scalp", "emHairSpiky_6_Scalp", "emHairSpiky_7_Scalp",
    "emHairSpiky_8_Scalp", "emHairShaggy_1_Scalp", "emHairShaggy_2_Scalp", "emHairShaggy_3_Scalp",
    "emHairShaggy_4_Scalp", "emHairShaggy_5_Scalp", "emHairShaggy_6_Scalp", "emHairShaggy_7_Scalp",
    "emHairShaggy_8_Scalp", "emHairParted_1_Scalp", "emHairParted_2_Scalp", "emHairParted_3_Scalp",
    "emHairParted_4_Scalp", "emHairParted_5_Scalp", "emHairParted_6_Scalp", "emHairParted_7_Scalp",
    "emHairParted_8_Scalp", "emHairSlick_1_Scalp", "emHairSlick_2_Scalp", "emHairSlick_3_Scalp",
    "emHairSlick_4_Scalp", "emHairSlick_5_Scalp", "emHairSlick_6_Scalp", "emHairSlick_7_Scalp",
    "emHairSlick_8_Scalp", "emHairAfro_1_Scalp", "emHairAfro_2_Scalp", "emHairAfro_3_Scalp",
    "emHairAfro_4_Scalp", "emHairAfro_5_Scalp", "emHairAfro_6_Scalp", "emHairAfro_7_Scalp",
    "emHairAfro_8_Scalp", "emHairDreads_1_Scalp", "emHairDreads_2_Scalp", "emHairDreads_3_Scalp",
    "emHairDreads_4_Scalp", "emHairDreads_5_Scalp", "emHairDreads_6_Scalp", "emHairDreads_7_Scalp",
    "emHairDreads_8_Scalp", "emHairCornrows_1_Scalp", "emHairCornrows_2_Scalp",
    "emHairCornrows_3_Scalp", "emHairCornrows_4_Scalp", "emHairCornrows_5_Scalp",
    "emHairCornrows_6_Scalp", "emHairCornrows_7_Scalp", "emHairCornrows_8_Scalp",
    "emHairPonytail_1_Scalp", "emHairPonytail_2_Scalp", "emHairPonytail_3_Scalp",
    "emHairPonytail_4_Scalp", "emHairPonytail_5_Scalp", "emHairPonytail_6_Scalp",
    "emHairPonytail_7_Scalp", "emHairPonytail_8_Scalp", "emHairBald_1_Scalp", "emHairBald_2_Scalp",
    "emHairBald_3_Scalp", "emHairBald_4_Scalp", "emHairBald_5_Scalp", "emHairBald_6_Scalp",
    "emHairBald_7_Scalp", "emHairBald_8_Scalp", "emHairCurly_1_Scalp", "emHairCurly_2_Scalp",
    "emHairCurly_3_Scalp", "emHairCurly_4_Scalp", "emHairCurly_5_Scalp", "emHairCurly_6_Scalp",
    "emHairCurly_7_Scalp", "emHairCurly_8_Scalp", "emHairFauxhawk_1_Scalp",
    "emHairFauxhawk_2_Scalp", "emHairFauxhawk_3_Scalp", "emHairFauxhawk_4_Scalp",
    "emHairFauxhawk_5_Scalp", "emHairFauxhawk_6_Scalp", "emHairFauxhawk_7_Scalp",
    "emHairFauxhawk_8_Scalp", "emHairBowl_1_Scalp", "emHairBowl_2_Scalp", "emHairBowl_3_Scalp",
    "emHairBowl_4_Scalp", "emHairBowl_5_Scalp", "emHairBowl_6_Scalp", "emHairBowl_7_Scalp",
    "emHairBowl_8_Scalp", "emHairQuiff_1_Scalp", "emHairQuiff_2_Scalp", "emHairQuiff_3_Scalp",
    "emHairQuiff_4_Scalp", "emHairQuiff_5_Scalp", "emHairQuiff_6_Scalp", "emHairQuiff_7_Scalp",
    "emHairQuiff_8_Scalp", "emHairMullet_1_Scalp", "emHairMullet_2_Scalp", "emHairMullet_3_Scalp",
    "emHairMullet_4_Scalp", "emHairMullet_5_Scalp", "emHairMullet_6_Scalp", "emHairMullet_7_Scalp",
    "emHairMullet_8_Scalp",
};
const char* const elder_male_sleep_0[] = {
    "none",
};
const char* const elder_male_sleep_1[] = {
    "none",
};
// Four one-piece garments in a single round, where the elder female list has two rounds and eight
// names.
const char* const elder_male_sleep_2[] = {
    "emBodyNightgown_sleep_1", "emBodyOnesie_sleep_1", "emBodyRobe_sleep_1",
    "emBodyPyjamaSet_sleep_1",
};
const char* const elder_male_sport_0[] = {
    "emShoesTrainers_sport_1", "emShoesRunners_sport_1", "emShoesCleats_sport_1",
    "emShoesHightops_sport_1",
};
// Four bottoms with four shoes and three tops make 48 sport outfits, as for adult men.
const char* const elder_male_sport_1[] = {
    "emBottomTrackpants_sport_1", "emBottomShorts_sport_1", "emBottomLeggings_sport_1",
    "emBottomSweats_sport_1",
};
const char* const elder_male_sport_2[] = {
    "emTopJersey_sport_1", "emTopShirtFitted_sport_1", "emTopSinglet_sport_1",
};
const char* const elder_male_swim_0[] = {
    "none",
};
// Three bottoms and the two tops that follow make six swim outfits; footwear adds nothing, being
// "none".
const char* const elder_male_swim_1[] = {
    "emBottomBriefs_swim_1", "emBottomShortsSwimTrunks_swim_1", "emBottomBikini_swim_1",
};
const char* const elder_male_swim_2[] = {
    "emTopShirtFitted_swim_1", "emTopRashguard_swim_1",
};
// Prefix "tf". The skin lists have eighteen entries in each group, so the number of body skins
// does not vary with age or sex.
const char* const teen_female_body_0[] = {
    "tfSkinasian_Body_1", "tfSkinasian_Body_3", "tfSkinasian_Body_5", "tfSkinasian_Body_7",
    "tfSkinasian_Body_9", "tfSkinasian_Body_10", "tfSkinbrown_Body_1", "tfSkinbrown_Body_3",
    "tfSkinbrown_Body_5", "tfSkinbrown_Body_7", "tfSkinbrown_Body_9", "tfSkinbrown_Body_10",
    "tfSkincaucasian_Body_1", "tfSkincaucasian_Body_3", "tfSkincaucasian_Body_5",
    "tfSkincaucasian_Body_7", "tfSkincaucasian_Body_9", "tfSkincaucasian_Body_10",
};
// Teen women have the full set of eleven tattoos, as adult and elder women do; only the child
// groups are limited to "none".
const char* const teen_female_body_1[] = {
    "none", "tfTattooButterfly_1", "tfTattooFlowers_1", "tfTattooHeart_1", "tfTattooKoi_1",
    "tfTattooLotus_1", "tfTattooRose_1", "tfTattooStar_1", "tfTattooSwallow_1", "tfTattooTribal_1",
    "tfTattooVine_1", "tfTattooWings_1",
};
const char* const teen_female_casual_0[] = {
    "tfShoesSneakers_casual_1", "tfShoesLoafers_casual_1", "tfShoesBoots_casual_1",
    "tfShoesSandals_casual_1",
};
// Three full rounds of five kinds and then jeans and cargo 4, so 3 x 5 + 2 = 17 names. Jeans and
// cargo have four variants each, the other three kinds three.
const char* const teen_female_casual_1[] = {
    "tfBottomJeans_casual_1", "tfBottomCargo_casual_1", "tfBottomChinos_casual_1",
    "tfBottomShorts_casual_1", "tfBottomSkirt_casual_1", "tfBottomJeans_casual_2",
    "tfBottomCargo_casual_2", "tfBottomChinos_casual_2", "tfBottomShorts_casual_2",
    "tfBottomSkirt_casual_2", "tfBottomJeans_casual_3", "tfBottomCargo_casual_3",
    "tfBottomChinos_casual_3", "tfBottomShorts_casual_3", "tfBottomSkirt_casual_3",
    "tfBottomJeans_casual_4", "tfBottomCargo_casual_4",
};
// Two rounds of seven and one more tee, 15 names. The casual table gives 4 x 17 x 15 = 1,020
// outfits, fewer than the 1,632 of the adult and elder female groups.
const char* const teen_female_casual_2[] = {
    "tfTopTee_casual_1", "tfTopHoodie_casual_1", "tfTopPolo_casual_1", "tfTopFlannel_casual_1",
    "tfTopSweater_casual_1", "tfTopTank_casual_1", "tfTopCardigan_casual_1", "tfTopTee_casual_2",
    "tfTopHoodie_casual_2", "tfTopPolo_casual_2", "tfTopFlannel_casual_2", "tfTopSweater_casual_2",
    "tfTopTank_casual_2", "tfTopCardigan_casual_2", "tfTopTee_casual_3",
};
// Read twice when the table is built: once as slot 0 of this face table and once as the skin list
// of the teen female group.
const char* const teen_female_face_hair_colour_1_0[] = {
    "tfSkinasian_Head_1", "tfSkinasian_Head_3", "tfSkinasian_Head_5", "tfSkinasian_Head_7",
    "tfSkinasian_Head_9", "tfSkinasian_Head_10", "tfSkinbrown_Head_1", "tfSkinbrown_Head_3",
    "tfSkinbrown_Head_5", "tfSkinbrown_Head_7", "tfSkinbrown_Head_9", "tfSkinbrown_Head_10",
    "tfSkincaucasian_Head_1", "tfSkincaucasian_Head_3", "tfSkincaucasian_Head_5",
    "tfSkincaucasian_Head_7", "tfSkincaucasian_Head_9", "tfSkincaucasian_Head_10",
};
const char* const teen_female_face_hair_colour_1_1[] = {
    "tfEyesNormal_brown", "tfEyesNormal_green", "tfEyesNormal_grey",
};
// The four teen female face tables differ from one another only in their eyebrow lists, of which
// this is the black one.
const char* const teen_female_face_hair_colour_1_2[] = {
    "tfEyebrowsArched_Black", "tfEyebrowsThin_Black",
};
// Same length and order as the adult and elder make-up lists, so a position means the same item in
// the three groups: position 7 is the eye liner wing.
const char* const teen_female_face_hair_colour_1_3[] = {
    "none", "tfMakeupMouthLipstickWet_1", "tfMakeupMouthLipstickWet_2",
    "tfMakeupCheeksBlushMulti_2", "tfMakeupCheeksBlushMulti_1", "tfMakeupEyesShadowSmoky_1",
    "tfMakeupEyesShadowSmoky_2", "tfMakeupEyesLinerWing_1", "tfMakeupMouthGloss_1",
    "tfMakeupMouthGloss_2", "tfMakeupFaceFreckles_1",
};
const char* const teen_female_face_hair_colour_2_0[] = {
    "tfSkinasian_Head_1", "tfSkinasian_Head_3", "tfSkinasian_Head_5", "tfSkinasian_Head_7",
    "tfSkinasian_Head_9", "tfSkinasian_Head_10", "tfSkinbrown_Head_1", "tfSkinbrown_Head_3",
    "tfSkinbrown_Head_5", "tfSkinbrown_Head_7", "tfSkinbrown_Head_9", "tfSkinbrown_Head_10",
    "tfSkincaucasian_Head_1", "tfSkincaucasian_Head_3", "tfSkincaucasian_Head_5",
    "tfSkincaucasian_Head_7", "tfSkincaucasian_Head_9", "tfSkincaucasian_Head_10",
};
const char* const teen_female_face_hair_colour_2_1[] = {
    "tfEyesNormal_brown", "tfEyesNormal_green", "tfEyesNormal_grey",
};
// Blonde, registered second. The order black, blonde, brown, red has to be the same in the female
// groups for a position in the list of face tables to mean one colour.
const char* const teen_female_face_hair_colour_2_2[] = {
    "tfEyebrowsArched_Blonde", "tfEyebrowsThin_Blonde",
};
const char* const teen_female_face_hair_colour_2_3[] = {
    "none", "tfMakeupMouthLipstickWet_1", "tfMakeupMouthLipstickWet_2",
    "tfMakeupCheeksBlushMulti_2", "tfMakeupCheeksBlushMulti_1", "tfMakeupEyesShadowSmoky_1",
    "tfMakeupEyesShadowSmoky_2", "tfMakeupEyesLinerWing_1", "tfMakeupMouthGloss_1",
    "tfMakeupMouthGloss_2", "tfMakeupFaceFreckles_1",
};
const char* const teen_female_face_hair_colour_3_0[] = {
    "tfSkinasian_Head_1", "tfSkinasian_Head_3", "tfSkinasian_Head_5", "tfSkinasian_Head_7",
    "tfSkinasian_Head_9", "tfSkinasian_Head_10", "tfSkinbrown_Head_1", "tfSkinbrown_Head_3",
    "tfSkinbrown_Head_5", "tfSkinbrown_Head_7", "tfSkinbrown_Head_9", "tfSkinbrown_Head_10",
    "tfSkincaucasian_Head_1", "tfSkincaucasian_Head_3", "tfSkincaucasian_Head_5",
    "tfSkincaucasian_Head_7", "tfSkincaucasian_Head_9", "tfSkincaucasian_Head_10",
};
const char* const teen_female_face_hair_colour_3_1[] = {
    "tfEyesNormal_brown", "tfEyesNormal_green", "tfEyesNormal_grey",
};
// Brown, the third colour, with arched at position 0 and thin at 1 as before.
const char* const teen_female_face_hair_colour_3_2[] = {
    "tfEyebrowsArched_Brown", "tfEyebrowsThin_Brown",
};
const char* const teen_female_face_hair_colour_3_3[] = {
    "none", "tfMakeupMouthLipstickWet_1", "tfMakeupMouthLipstickWet_2",
    "tfMakeupCheeksBlushMulti_2", "tfMakeupCheeksBlushMulti_1", "tfMakeupEyesShadowSmoky_1",
    "tfMakeupEyesShadowSmoky_2", "tfMakeupEyesLinerWing_1", "tfMakeupMouthGloss_1",
    "tfMakeupMouthGloss_2", "tfMakeupFaceFreckles_1",
};
const char* const teen_female_face_hair_colour_4_0[] = {
    "tfSkinasian_Head_1", "tfSkinasian_Head_3", "tfSkinasian_Head_5", "tfSkinasian_Head_7",
    "tfSkinasian_Head_9", "tfSkinasian_Head_10", "tfSkinbrown_Head_1", "tfSkinbrown_Head_3",
    "tfSkinbrown_Head_5", "tfSkinbrown_Head_7", "tfSkinbrown_Head_9", "tfSkinbrown_Head_10",
    "tfSkincaucasian_Head_1", "tfSkincaucasian_Head_3", "tfSkincaucasian_Head_5",
    "tfSkincaucasian_Head_7", "tfSkincaucasian_Head_9", "tfSkincaucasian_Head_10",
};
const char* const teen_female_face_hair_colour_4_1[] = {
    "tfEyesNormal_brown", "tfEyesNormal_green", "tfEyesNormal_grey",
};
// Red is the fourth colour here; the teen male group has grey in the same place.
const char* const teen_female_face_hair_colour_4_2[] = {
    "tfEyebrowsArched_Red", "tfEyebrowsThin_Red",
};
const char* const teen_female_face_hair_colour_4_3[] = {
    "none", "tfMakeupMouthLipstickWet_1", "tfMakeupMouthLipstickWet_2",
    "tfMakeupCheeksBlushMulti_2", "tfMakeupCheeksBlushMulti_1", "tfMakeupEyesShadowSmoky_1",
    "tfMakeupEyesShadowSmoky_2", "tfMakeupEyesLinerWing_1", "tfMakeupMouthGloss_1",
    "tfMakeupMouthGloss_2", "tfMakeupFaceFreckles_1",
};
// The longest formal shoe list of the eight groups, four names where the others have one or two.
const char* const teen_female_formal_0[] = {
    "tfShoesOxfords_formal_1", "tfShoesPumps_formal_1", "tfShoesBrogues_formal_1",
    "tfShoesHeels_formal_1",
};
// The two teen groups are the only ones with real formal bottoms. Their slot 2 accordingly holds
// separate tops and no one-piece garments; the two lists have to be changed together if that is
// ever reversed.
const char* const teen_female_formal_1[] = {
    "tfBottomSlacks_formal_1", "tfBottomPleated_formal_1",
};
// Names of the "Top" kind, to be worn with the bottoms of slot 1. Four shoes, two bottoms and two
// tops give 4 x 2 x 2 = 16 formal outfits.
const char* const teen_female_formal_2[] = {
    "tfTopShirtDress_formal_1", "tfTopBlazer_formal_1",
};
const char* const teen_female_scalp_0[] = {
    "tfSkinasian_Scalp_1", "tfSkinasian_Scalp_3", "tfSkinasian_Scalp_5", "tfSkinasian_Scalp_7",
    "tfSkinasian_Scalp_9", "tfSkinasian_Scalp_10", "tfSkinbrown_Scalp_1", "tfSkinbrown_Scalp_3",
    "tfSkinbrown_Scalp_5", "tfSkinbrown_Scalp_7", "tfSkinbrown_Scalp_9", "tfSkinbrown_Scalp_10",
    "tfSkincaucasian_Scalp_1", "tfSkincaucasian_Scalp_3", "tfSkincaucasian_Scalp_5",
    "tfSkincaucasian_Scalp_7", "tfSkincaucasian_Scalp_9", "tfSkincaucasian_Scalp_10",
};
const char* const teen_female_scalp_1[] = {
    "none",
};
const char* const teen_female_sleep_0[] = {
    "none",
};
const char* const teen_female_sleep_1[] = {
    "none",
};
// Two one-piece garments and "none" for the other slots, so two sleep outfits. The teen male table
// instead has separate bottoms and tops.
const char* const teen_female_sleep_2[] = {
    "tfBodyNightgown_sleep_1", "tfBodyOnesie_sleep_1",
};
// A single shoe, so the sport footwear is fixed and the table gives 1 x 4 x 4 = 16 outfits, half
// of the 32 of adult and elder women.
const char* const teen_female_sport_0[] = {
    "tfShoesTrainers_sport_1",
};
const char* const teen_female_sport_1[] = {
    "tfBottomTrackpants_sport_1", "tfBottomShorts_sport_1", "tfBottomLeggings_sport_1",
    "tfBottomSweats_sport_1",
};
const char* const teen_female_sport_2[] = {
    "tfTopJersey_sport_1", "tfTopShirtFitted_sport_1", "tfTopSinglet_sport_1",
    "tfTopJersey_sport_2",
};
const char* const teen_female_swim_0[] = {
    "none",
};
// Three bottoms with the four tops that follow make twelve swim outfits; the boardshorts of the
// adult and elder female lists are left out.
const char* const teen_female_swim_1[] = {
    "tfBottomBriefs_swim_1", "tfBottomShortsSwimTrunks_swim_1", "tfBottomBikini_swim_1",
};
// Two of the four entries are fitted shirts, so that kind takes half of an even draw.
const char* const teen_female_swim_2[] = {
    "tfTopShirtFitted_swim_1", "tfTopRashguard_swim_1", "tfTopBikini_swim_1",
    "tfTopShirtFitted_swim_2",
};
// Prefix "tm", and again the same eighteen tones and numbers in the same order as the heads and
// scalps of this group.
const char* const teen_male_body_0[] = {
    "tmSkinasian_Body_1", "tmSkinasian_Body_3", "tmSkinasian_Body_5", "tmSkinasian_Body_7",
    "tmSkinasian_Body_9", "tmSkinasian_Body_10", "tmSkinbrown_Body_1", "tmSkinbrown_Body_3",
    "tmSkinbrown_Body_5", "tmSkinbrown_Body_7", "tmSkinbrown_Body_9", "tmSkinbrown_Body_10",
    "tmSkincaucasian_Body_1", "tmSkincaucasian_Body_3", "tmSkincaucasian_Body_5",
    "tmSkincaucasian_Body_7", "tmSkincaucasian_Body_9", "tmSkincaucasian_Body_10",
};
// The same ten designs as for adult and elder men, plus "none" at position 0.
const char* const teen_male_body_1[] = {
    "none", "tmTattooAnchor_1", "tmTattooBarbwire_1", "tmTattooDragon_1", "tmTattooEagle_1",
    "tmTattooFlames_1", "tmTattooHeart_1", "tmTattooKoi_1", "tmTattooSkull_1", "tmTattooTribal_1",
    "tmTattooWings_1",
};
const char* const teen_male_casual_0[] = {
    "tmShoesSneakers_casual_1", "tmShoesLoafers_casual_1",
};
// One round of five kinds and then three more with number 2, so shorts and skirt have one variant
// and the other three kinds two.
const char* const teen_male_casual_1[] = {
    "tmBottomJeans_casual_1", "tmBottomCargo_casual_1", "tmBottomChinos_casual_1",
    "tmBottomShorts_casual_1", "tmBottomSkirt_casual_1", "tmBottomJeans_casual_2",
    "tmBottomCargo_casual_2", "tmBottomChinos_casual_2",
};
// Seventeen tops, as in the adult female list but fewer than the 26 of adult and elder men. With
// two shoes and eight bottoms there are 2 x 8 x 17 = 272 casual outfits.
const char* const teen_male_casual_2[] = {
    "tmTopTee_casual_1", "tmTopHoodie_casual_1", "tmTopPolo_casual_1", "tmTopFlannel_casual_1",
    "tmTopSweater_casual_1", "tmTopTank_casual_1", "tmTopCardigan_casual_1", "tmTopTee_casual_2",
    "tmTopHoodie_casual_2", "tmTopPolo_casual_2", "tmTopFlannel_casual_2", "tmTopSweater_casual_2",
    "tmTopTank_casual_2", "tmTopCardigan_casual_2", "tmTopTee_casual_3", "tmTopHoodie_casual_3",
    "tmTopPolo_casual_3",
};
// First of the four teen male face tables to be built, so the skin list of the group is taken from
// these heads.
const char* const teen_male_face_facial_hair_colour_1_0[] = {
    "tmSkinasian_Head_1", "tmSkinasian_Head_3", "tmSkinasian_Head_5", "tmSkinasian_Head_7",
    "tmSkinasian_Head_9", "tmSkinasian_Head_10", "tmSkinbrown_Head_1", "tmSkinbrown_Head_3",
    "tmSkinbrown_Head_5", "tmSkinbrown_Head_7", "tmSkinbrown_Head_9", "tmSkinbrown_Head_10",
    "tmSkincaucasian_Head_1", "tmSkincaucasian_Head_3", "tmSkincaucasian_Head_5",
    "tmSkincaucasian_Head_7", "tmSkincaucasian_Head_9", "tmSkincaucasian_Head_10",
};
const char* const teen_male_face_facial_hair_colour_1_1[] = {
    "tmEyesNormal_brown", "tmEyesNormal_green", "tmEyesNormal_grey",
};
const char* const teen_male_face_facial_hair_colour_1_2[] = {
    "tmEyebrowsBasic_Black", "tmEyebrowsExtremeVshaped_Black", "tmEyebrowsFullWide_Black",
    "tmEyebrowsThinVshaped_Black",
};
// Teen men have the same beards as adult and elder men, with four beards to one "none". A lower
// share of beards for teens would need more "none" entries in the four beard lists.
const char* const teen_male_face_facial_hair_colour_1_3[] = {
    "none", "tmBeardChinstrapGoatee_Black", "tmBeardChinstrapStubble_Black",
    "tmBeardMoustacheThin_Black", "tmBeardStubble_Black",
};
const char* const teen_male_face_facial_hair_colour_2_0[] = {
    "tmSkinasian_Head_1", "tmSkinasian_Head_3", "tmSkinasian_Head_5", "tmSkinasian_Head_7",
    "tmSkinasian_Head_9", "tmSkinasian_Head_10", "tmSkinbrown_Head_1", "tmSkinbrown_Head_3",
    "tmSkinbrown_Head_5", "tmSkinbrown_Head_7", "tmSkinbrown_Head_9", "tmSkinbrown_Head_10",
    "tmSkincaucasian_Head_1", "tmSkincaucasian_Head_3", "tmSkincaucasian_Head_5",
    "tmSkincaucasian_Head_7", "tmSkincaucasian_Head_9", "tmSkincaucasian_Head_10",
};
const char* const teen_male_face_facial_hair_colour_2_1[] = {
    "tmEyesNormal_brown", "tmEyesNormal_green", "tmEyesNormal_grey",
};
const char* const teen_male_face_facial_hair_colour_2_2[] = {
    "tmEyebrowsBasic_Blonde", "tmEyebrowsExtremeVshaped_Blonde", "tmEyebrowsFullWide_Blonde",
    "tmEyebrowsThinVshaped_Blonde",
};
// Blonde beards for the blonde eyebrows of this table; the pairing rests only on the two arrays
// being registered in the same object.
const char* const teen_male_face_facial_hair_colour_2_3[] = {
    "none", "tmBeardChinstrapGoatee_Blonde", "tmBeardChinstrapStubble_Blonde",
    "tmBeardMoustacheThin_Blonde", "tmBeardStubble_Blonde",
};
const char* const teen_male_face_facial_hair_colour_3_0[] = {
    "tmSkinasian_Head_1", "tmSkinasian_Head_3", "tmSkinasian_Head_5", "tmSkinasian_Head_7",
    "tmSkinasian_Head_9", "tmSkinasian_Head_10", "tmSkinbrown_Head_1", "tmSkinbrown_Head_3",
    "tmSkinbrown_Head_5", "tmSkinbrown_Head_7", "tmSkinbrown_Head_9", "tmSkinbrown_Head_10",
    "tmSkincaucasian_Head_1", "tmSkincaucasian_Head_3", "tmSkincaucasian_Head_5",
    "tmSkincaucasian_Head_7", "tmSkincaucasian_Head_9", "tmSkincaucasian_Head_10",
};
const char* const teen_male_face_facial_hair_colour_3_1[] = {
    "tmEyesNormal_brown", "tmEyesNormal_green", "tmEyesNormal_grey",
};
const char* const teen_male_face_facial_hair_colour_3_2[] = {
    "tmEyebrowsBasic_Brown", "tmEyebrowsExtremeVshaped_Brown", "tmEyebrowsFullWide_Brown",
    "tmEyebrowsThinVshaped_Brown",
};
// Brown, matching the eyebrows above. A beard name with another colour ending would compile and
// register just as well, so the match has to be checked by eye.
const char* const teen_male_face_facial_hair_colour_3_3[] = {
    "none", "tmBeardChinstrapGoatee_Brown", "tmBeardChinstrapStubble_Brown",
    "tmBeardMoustacheThin_Brown", "tmBeardStubble_Brown",
};
const char* const teen_male_face_facial_hair_colour_4_0[] = {
    "tmSkinasian_Head_1", "tmSkinasian_Head_3", "tmSkinasian_Head_5", "tmSkinasian_Head_7",
    "tmSkinasian_Head_9", "tmSkinasian_Head_10", "tmSkinbrown_Head_1", "tmSkinbrown_Head_3",
    "tmSkinbrown_Head_5", "tmSkinbrown_Head_7", "tmSkinbrown_Head_9", "tmSkinbrown_Head_10",
    "tmSkincaucasian_Head_1", "tmSkincaucasian_Head_3", "tmSkincaucasian_Head_5",
    "tmSkincaucasian_Head_7", "tmSkincaucasian_Head_9", "tmSkincaucasian_Head_10",
};
const char* const teen_male_face_facial_hair_colour_4_1[] = {
    "tmEyesNormal_brown", "tmEyesNormal_green", "tmEyesNormal_grey",
};
// Grey as colour 4, as in the other male groups; the female groups end with red.
const char* const teen_male_face_facial_hair_colour_4_2[] = {
    "tmEyebrowsBasic_Grey", "tmEyebrowsExtremeVshaped_Grey", "tmEyebrowsFullWide_Grey",
    "tmEyebrowsThinVshaped_Grey",
};
const char* const teen_male_face_facial_hair_colour_4_3[] = {
    "none", "tmBeardChinstrapGoatee_Grey", "tmBeardChinstrapStubble_Grey",
    "tmBeardMoustacheThin_Grey", "tmBeardStubble_Grey",
};
const char* const teen_male_formal_0[] = {
    "tmShoesOxfords_formal_1",
};
// Real bottoms, because slot 2 of this table holds tops and not whole-body garments. One shoe, two
// bottoms and two tops give four formal outfits.
const char* const teen_male_formal_1[] = {
    "tmBottomSlacks_formal_1", "tmBottomPleated_formal_1",
};
const char* const teen_male_formal_2[] = {
    "tmTopShirtDress_formal_1", "tmTopBlazer_formal_1",
};
const char* const teen_male_scalp_0[] = {
    "tmSkinasian_Scalp_1", "tmSkinasian_Scalp_3", "tmSkinasian_Scalp_5", "tmSkinasian_Scalp_7",
    "tmSkinasian_Scalp_9", "tmSkinasian_Scalp_10", "tmSkinbrown_Scalp_1", "tmSkinbrown_Scalp_3",
    "tmSkinbrown_Scalp_5", "tmSkinbrown_Scalp_7", "tmSkinbrown_Scalp_9", "tmSkinbrown_Scalp_10",
    "tmSkincaucasian_Scalp_1", "tmSkincaucasian_Scalp_3", "tmSkincaucasian_Scalp_5",
    "tmSkincaucasian_Scalp_7", "tmSkincaucasian_Scalp_9", "tmSkincaucasian_Scalp_10",
};
// The third full copy of the male hair list, with "none" first. The last name, mullet 8, is style
// 16 counted from 0, at 1 + 8 x 16 + 7 = 136, which agrees with the length of 137.
const char* const teen_male_scalp_1[] = {
    "none", "tmHairMohawk_1_Scalp", "tmHairMohawk_2_Scalp", "tmHairMohawk_3_Scalp",
    "tmHairMohawk_4_Scalp", "tmHairMohawk_5_Scalp", "tmHairMohawk_6_Scalp", "tmHairMohawk_7_Scalp",
    "tmHairMohawk_8_Scalp", "tmHairBuzz_1_Scalp", "tmHairBuzz_2_Scalp", "tmHairBuzz_3_Scalp",
    "tmHairBuzz_4_Scalp", "tmHairBuzz_5_Scalp", "tmHairBuzz_6_Scalp", "tmHairBuzz_7_Scalp",
    "tmHairBuzz_8_Scalp", "tmHairCrew_1_Scalp", "tmHairCrew_2_Scalp", "tmHairCrew_3_Scalp",
    "tmHairCrew_4_Scalp", "tmHairCrew_5_Scalp", "tmHairCrew_6_Scalp", "tmHairCrew_7_Scalp",
    "tmHairCrew_8_Scalp", "tmHairSpiky_1_Scalp", "tmHairSpiky_2_Scalp", "tmHairSpiky_3_Scalp",
    "tmHairSpiky_4_Scalp", "tmHairSpiky_5_Scalp", "tmHairSpiky_6_Scalp", "tmHairSpiky_7_Scalp",
    "tmHairSpiky_8_Scalp", "tmHairShaggy_1_Scalp", "tmHairShaggy_2_Scalp", "tmHairShaggy_3_Scalp",
    "tmHairShaggy_4_Scalp", "tmHairShaggy_5_Scalp", "tmHairShaggy_6_Scalp", "tmHairShaggy_7_Scalp",
    "tmHairShaggy_8_Scalp", "tmHairParted_1_Scalp", "tmHairParted_2_Scalp", "tmHairParted_3_Scalp",
    "tmHairParted_4_Scalp", "tmHairParted_5_Scalp", "tmHairParted_6_Scalp", "tmHairParted_7_Scalp",
    "tmHairParted_8_Scalp", "tmHairSlick_1_Scalp", "tmHairSlick_2_Scalp", "tmHairSlick_3_Scalp",
    "tmHairSlick_4_Scalp", "tmHairSlick_5_Scalp", "tmHairSlick_6_Scalp", "tmHairSlick_7_Scalp",
    "tmHairSlick_8_Scalp", "tmHairAfro_1_Scalp", "tmHairAfro_2_Scalp", "tmHairAfro_3_Scalp",
    "tmHairAfro_4_Scalp", "tmHairAfro_5_Scalp", "tmHairAfro_6_Scalp", "tmHairAfro_7_Scalp",
    "tmHairAfro_8_Scalp", "tmHairDreads_1_Scalp", "tmHairDreads_2_Scalp", "tmHairDreads_3_Scalp",
    "tmHairDreads_4_Scalp", "tmHairDreads_5_Scalp", "tmHairDreads_6_Scalp", "tmHairDreads_7_Scalp",
    "tmHairDreads_8_Scalp", "tmHairCornrows_1_Scalp", "tmHairCornrows_2_Scalp",
    "tmHairCornrows_3_Scalp", "tmHairCornrows_4_Scalp", "tmHairCornrows_5_Scalp",
    "tmHairCornrows_6_Scalp", "tmHairCornrows_7_Scalp", "tmHairCornrows_8_Scalp",
    "tmHairPonytail_1_Scalp", "tmHairPonytail_2_Scalp", "tmHairPonytail_3_Scalp",
    "tmHairPonytail_4_Scalp", "tmHairPonytail_5_Scalp", "tmHairPonytail_6_Scalp",
    "tmHairPonytail_7_Scalp", "tmHairPonytail_8_Scalp", "tmHairBald_1_Scalp", "tmHairBald_2_Scalp",
    "tmHairBald_3_Scalp", "tmHairBald_4_Scalp", "tmHairBald_5_Scalp", "tmHairBald_6_Scalp",
    "tmHairBald_7_Scalp", "tmHairBald_8_Scalp", "tmHairCurly_1_Scalp", "tmHairCurly_2_Scalp",
    "tmHairCurly_3_Scalp", "tmHairCurly_4_Scalp", "tmHairCurly_5_Scalp", "tmHairCurly_6_Scalp",
    "tmHairCurly_7_Scalp", "tmHairCurly_8_Scalp", "tmHairFauxhawk_1_Scalp",
    "tmHairFauxhawk_2_Scalp", "tmHairFauxhawk_3_Scalp", "tmHairFauxhawk_4_Scalp",
    "tmHairFauxhawk_5_Scalp", "tmHairFauxhawk_6_Scalp", "tmHairFauxhawk_7_Scalp",
    "tmHairFauxhawk_8_Scalp", "tmHairBowl_1_Scalp", "tmHairBowl_2_Scalp", "tmHairBowl_3_Scalp",
    "tmHairBowl_4_Scalp", "tmHairBowl_5_Scalp", "tmHairBowl_6_Scalp", "tmHairBowl_7_Scalp",
    "tmHairBowl_8_Scalp", "tmHairQuiff_1_Scalp", "tmHairQuiff_2_Scalp", "tmHairQuiff_3_Scalp",
    "tmHairQuiff_4_Scalp", "tmHairQuiff_5_Scalp", "tmHairQuiff_6_Scalp", "tmHairQuiff_7_Scalp",
    "tmHairQuiff_8_Scalp", "tmHairMullet_1_Scalp", "tmHairMullet_2_Scalp", "tmHairMullet_3_Scalp",
    "tmHairMullet_4_Scalp", "tmHairMullet_5_Scalp", "tmHairMullet_6_Scalp", "tmHairMullet_7_Scalp",
    "tmHairMullet_8_Scalp",
};
const char* const teen_male_sleep_0[] = {
    "none",
};
// The only sleep table with real bottoms. They go with the separate tops of slot 2, while the
// other groups wear one-piece garments for sleep and have "none" here.
const char* const teen_male_sleep_1[] = {
    "tmBottomPyjama_sleep_1", "tmBottomLounge_sleep_1",
};
// Tops and bottoms are drawn from separate lists, so a pyjama bottom can meet the nightshirt. Two
// by two gives four sleep outfits.
const char* const teen_male_sleep_2[] = {
    "tmTopPyjama_sleep_1", "tmTopNightshirt_sleep_1",
};
// Four shoes, as for adult and elder men, so the teen male sport table also has 4 x 4 x 3 = 48
// outfits.
const char* const teen_male_sport_0[] = {
    "tmShoesTrainers_sport_1", "tmShoesRunners_sport_1", "tmShoesCleats_sport_1",
    "tmShoesHightops_sport_1",
};
const char* const teen_male_sport_1[] = {
    "tmBottomTrackpants_sport_1", "tmBottomShorts_sport_1", "tmBottomLeggings_sport_1",
    "tmBottomSweats_sport_1",
};
const char* const teen_male_sport_2[] = {
    "tmTopJersey_sport_1", "tmTopShirtFitted_sport_1", "tmTopSinglet_sport_1",
};
const char* const teen_male_swim_0[] = {
    "none",
};
// The number in a name is part of the text and not a position: briefs 1 and 3 stand at positions 0
// and 1. The trunks name has no "_swim_" part, so names here must be copied exactly and not built
// from the pattern of the other groups.
const char* const teen_male_swim_1[] = {
    "tmBottomBriefs_swim_1", "tmBottomBriefs_swim_3", "tmBottomShortsSwimTrunks_1",
};
// The one slot 2 list that contains "none", so half of an even draw gives "none" for the upper
// body. The bottoms list beside it has no "none", so a bottom is always offered. The table has 1 x
// 3 x 2 = 6 outfits.
const char* const teen_male_swim_2[] = {
    "none", "tmTopShirtFitted_tank_1",
};

// One table object: its sub-tables registered with its age group's tables.
struct NpcTextureTableObject {
  // The object has no fields; building it is its whole effect, and what it registers goes to the
  // tables passed by reference. subTables is taken by value, so the constructor has its own copy
  // and may move it on without touching anything of the caller's.
  NpcTextureTableObject(NPCTextureTables& tables, const char* key, std::vector<TextureTableInfo> subTables) {
    // A null key is the sign for a face table, since a group can have several of them and they
    // have no key to tell them apart. An empty string would not count as null and would go down
    // the keyed path.
    if (key != nullptr) {
      // The order of subTables is kept by the move, so index 0, 1 and 2 here are the slots as
      // listed in the table object. The vector must not be used after this call.
      tables.AddPrebakedTextureTableInfo(key, std::move(subTables));
    } else {
      // The first face table gives the skin list: its head skins.
      if (tables.GetFaceTables().empty()) tables.SetSkinTextureInfo(subTables[0]);
      // This has to come after the skin step. The emptiness check is meant to see the list before
      // this table joins it, and subTables[0] must be read while the vector still holds its
      // elements. The skin step passes that element without moving it, so the heads remain in the
      // face table too. It also needs at least one sub-table, as indexing an empty vector is
      // undefined.
      tables.AddFacePrebakedTextureTableInfo(std::move(subTables));
    }
  }
};

// Taking the array by reference lets the compiler work out N, so a name can be added to an array
// without a count to update: adult_female_body_0 gives N = 18. A plain pointer would not match and
// fails to compile. The arrays have static storage and are filled at compile time, so the pointers
// are valid while the table objects are being built and for the rest of the run.
template <size_t N>
TextureTableInfo NpcTableInfo(const char* const (&names)[N]) { return TextureTableInfo(names, N); }

// Objects at namespace scope in one source file are built in the order they are written, so the
// order of these lines is the order of registration. The accessor is called during static
// initialisation, before main, and must return a tables object that is already usable then. A new
// array has no effect until it is named in one of these lines.
const NpcTextureTableObject adult_female_body_class(NpcTextureTablesOf::adult_female(), "body", {NpcTableInfo(adult_female_body_0), NpcTableInfo(adult_female_body_1)});
// The braces list the slots in order: shoes, bottoms, tops. All three have the same type, so the
// compiler would accept them swapped.
const NpcTextureTableObject adult_female_casual_class(NpcTextureTablesOf::adult_female(), "casual", {NpcTableInfo(adult_female_casual_0), NpcTableInfo(adult_female_casual_1), NpcTableInfo(adult_female_casual_2)});
// First face table of adult women, so the constructor finds the list of face tables empty and
// takes the skin list from adult_female_face_hair_colour_1_0 before registering the table.
const NpcTextureTableObject adult_female_face_hair_colour_1_class(NpcTextureTablesOf::adult_female(), nullptr, {NpcTableInfo(adult_female_face_hair_colour_1_0), NpcTableInfo(adult_female_face_hair_colour_1_1), NpcTableInfo(adult_female_face_hair_colour_1_2), NpcTableInfo(adult_female_face_hair_colour_1_3)});
// The list of face tables already holds colour 1 by now, so this and the next two objects leave
// the skin list as it is.
const NpcTextureTableObject adult_female_face_hair_colour_2_class(NpcTextureTablesOf::adult_female(), nullptr, {NpcTableInfo(adult_female_face_hair_colour_2_0), NpcTableInfo(adult_female_face_hair_colour_2_1), NpcTableInfo(adult_female_face_hair_colour_2_2), NpcTableInfo(adult_female_face_hair_colour_2_3)});
const NpcTextureTableObject adult_female_face_hair_colour_3_class(NpcTextureTablesOf::adult_female(), nullptr, {NpcTableInfo(adult_female_face_hair_colour_3_0), NpcTableInfo(adult_female_face_hair_colour_3_1), NpcTableInfo(adult_female_face_hair_colour_3_2), NpcTableInfo(adult_female_face_hair_colour_3_3)});
// Last of the four, red. Moving it above colour 1 would make it the source of the skin list and
// shift the position of each colour.
const NpcTextureTableObject adult_female_face_hair_colour_4_class(NpcTextureTablesOf::adult_female(), nullptr, {NpcTableInfo(adult_female_face_hair_colour_4_0), NpcTableInfo(adult_female_face_hair_colour_4_1), NpcTableInfo(adult_female_face_hair_colour_4_2), NpcTableInfo(adult_female_face_hair_colour_4_3)});
// The key is what marks these sub-tables as formal; the array names are not seen at run time.
const NpcTextureTableObject adult_female_formal_class(NpcTextureTablesOf::adult_female(), "formal", {NpcTableInfo(adult_female_formal_0), NpcTableInfo(adult_female_formal_1), NpcTableInfo(adult_female_formal_2)});
// A scalp table has two sub-tables, skins first and hair textures second, like a body table with
// its skins and tattoos. Outfits have three and faces four.
const NpcTextureTableObject adult_female_scalp_class(NpcTextureTablesOf::adult_female(), "scalp", {NpcTableInfo(adult_female_scalp_0), NpcTableInfo(adult_female_scalp_1)});
const NpcTextureTableObject adult_female_sleep_class(NpcTextureTablesOf::adult_female(), "sleep", {NpcTableInfo(adult_female_sleep_0), NpcTableInfo(adult_female_sleep_1), NpcTableInfo(adult_female_sleep_2)});
const NpcTextureTableObject adult_female_sport_class(NpcTextureTablesOf::adult_female(), "sport", {NpcTableInfo(adult_female_sport_0), NpcTableInfo(adult_female_sport_1), NpcTableInfo(adult_female_sport_2)});
const NpcTextureTableObject adult_female_swim_class(NpcTextureTablesOf::adult_female(), "swim", {NpcTableInfo(adult_female_swim_0), NpcTableInfo(adult_female_swim_1), NpcTableInfo(adult_female_swim_2)});
const NpcTextureTableObject adult_male_body_class(NpcTextureTablesOf::adult_male(), "body", {NpcTableInfo(adult_male_body_0), NpcTableInfo(adult_male_body_1)});
const NpcTextureTableObject adult_male_casual_class(NpcTextureTablesOf::adult_male(), "casual", {NpcTableInfo(adult_male_casual_0), NpcTableInfo(adult_male_casual_1), NpcTableInfo(adult_male_casual_2)});
// Source of the adult male skin list. The check looks only at the tables object passed in, so the
// face tables already registered for adult women do not count.
const NpcTextureTableObject adult_male_face_facial_hair_colour_1_class(NpcTextureTablesOf::adult_male(), nullptr, {NpcTableInfo(adult_male_face_facial_hair_colour_1_0), NpcTableInfo(adult_male_face_facial_hair_colour_1_1), NpcTableInfo(adult_male_face_facial_hair_colour_1_2), NpcTableInfo(adult_male_face_facial_hair_colour_1_3)});
const NpcTextureTableObject adult_male_face_facial_hair_colour_2_class(NpcTextureTablesOf::adult_male(), nullptr, {NpcTableInfo(adult_male_face_facial_hair_colour_2_0), NpcTableInfo(adult_male_face_facial_hair_colour_2_1), NpcTableInfo(adult_male_face_facial_hair_colour_2_2), NpcTableInfo(adult_male_face_facial_hair_colour_2_3)});
const NpcTextureTableObject adult_male_face_facial_hair_colour_3_class(NpcTextureTablesOf::adult_male(), nullptr, {NpcTableInfo(adult_male_face_facial_hair_colour_3_0), NpcTableInfo(adult_male_face_facial_hair_colour_3_1), NpcTableInfo(adult_male_face_facial_hair_colour_3_2), NpcTableInfo(adult_male_face_facial_hair_colour_3_3)});
// Grey is registered fourth here, in the place where the female groups have red.
const NpcTextureTableObject adult_male_face_facial_hair_colour_4_class(NpcTextureTablesOf::adult_male(), nullptr, {NpcTableInfo(adult_male_face_facial_hair_colour_4_0), NpcTableInfo(adult_male_face_facial_hair_colour_4_1), NpcTableInfo(adult_male_face_facial_hair_colour_4_2), NpcTableInfo(adult_male_face_facial_hair_colour_4_3)});
const NpcTextureTableObject adult_male_formal_class(NpcTextureTablesOf::adult_male(), "formal", {NpcTableInfo(adult_male_formal_0), NpcTableInfo(adult_male_formal_1), NpcTableInfo(adult_male_formal_2)});
// Slot 1 is the list of 137 hair names, so this table has 18 x 137 = 2,466 combinations, against
// 18 in a female scalp table.
const NpcTextureTableObject adult_male_scalp_class(NpcTextureTablesOf::adult_male(), "scalp", {NpcTableInfo(adult_male_scalp_0), NpcTableInfo(adult_male_scalp_1)});
const NpcTextureTableObject adult_male_sleep_class(NpcTextureTablesOf::adult_male(), "sleep", {NpcTableInfo(adult_male_sleep_0), NpcTableInfo(adult_male_sleep_1), NpcTableInfo(adult_male_sleep_2)});
const NpcTextureTableObject adult_male_sport_class(NpcTextureTablesOf::adult_male(), "sport", {NpcTableInfo(adult_male_sport_0), NpcTableInfo(adult_male_sport_1), NpcTableInfo(adult_male_sport_2)});
const NpcTextureTableObject adult_male_swim_class(NpcTextureTablesOf::adult_male(), "swim", {NpcTableInfo(adult_male_swim_0), NpcTableInfo(adult_male_swim_1), NpcTableInfo(adult_male_swim_2)});
const NpcTextureTableObject child_female_body_class(NpcTextureTablesOf::child_female(), "body", {NpcTableInfo(child_female_body_0), NpcTableInfo(child_female_body_1)});
const NpcTextureTableObject child_female_casual_class(NpcTextureTablesOf::child_female(), "casual", {NpcTableInfo(child_female_casual_0), NpcTableInfo(child_female_casual_1), NpcTableInfo(child_female_casual_2)});
// The only face table of this group, so it both fills the skin list and is the whole list of faces
// to choose from.
const NpcTextureTableObject child_female_face_class(NpcTextureTablesOf::child_female(), nullptr, {NpcTableInfo(child_female_face_0), NpcTableInfo(child_female_face_1), NpcTableInfo(child_female_face_2), NpcTableInfo(child_female_face_3)});
const NpcTextureTableObject child_female_formal_class(NpcTextureTablesOf::child_female(), "formal", {NpcTableInfo(child_female_formal_0), NpcTableInfo(child_female_formal_1), NpcTableInfo(child_female_formal_2)});
const NpcTextureTableObject child_female_scalp_class(NpcTextureTablesOf::child_female(), "scalp", {NpcTableInfo(child_female_scalp_0), NpcTableInfo(child_female_scalp_1)});
const NpcTextureTableObject child_female_sleep_class(NpcTextureTablesOf::child_female(), "sleep", {NpcTableInfo(child_female_sleep_0), NpcTableInfo(child_female_sleep_1), NpcTableInfo(child_female_sleep_2)});
const NpcTextureTableObject child_female_sport_class(NpcTextureTablesOf::child_female(), "sport", {NpcTableInfo(child_female_sport_0), NpcTableInfo(child_female_sport_1), NpcTableInfo(child_female_sport_2)});
// The one swim table whose first sub-table has real shoes in it; the slot order is the same as
// elsewhere.
const NpcTextureTableObject child_female_swim_class(NpcTextureTablesOf::child_female(), "swim", {NpcTableInfo(child_female_swim_0), NpcTableInfo(child_female_swim_1), NpcTableInfo(child_female_swim_2)});
const NpcTextureTableObject child_male_body_class(NpcTextureTablesOf::child_male(), "body", {NpcTableInfo(child_male_body_0), NpcTableInfo(child_male_body_1)});
const NpcTextureTableObject child_male_casual_class(NpcTextureTablesOf::child_male(), "casual", {NpcTableInfo(child_male_casual_0), NpcTableInfo(child_male_casual_1), NpcTableInfo(child_male_casual_2)});
// The null key is needed here although there is just one face table: a key such as "face" would
// take the keyed path, and the skin list of the group would not be set.
const NpcTextureTableObject child_male_face_class(NpcTextureTablesOf::child_male(), nullptr, {NpcTableInfo(child_male_face_0), NpcTableInfo(child_male_face_1), NpcTableInfo(child_male_face_2), NpcTableInfo(child_male_face_3)});
const NpcTextureTableObject child_male_formal_class(NpcTextureTablesOf::child_male(), "formal", {NpcTableInfo(child_male_formal_0), NpcTableInfo(child_male_formal_1), NpcTableInfo(child_male_formal_2)});
const NpcTextureTableObject child_male_scalp_class(NpcTextureTablesOf::child_male(), "scalp", {NpcTableInfo(child_male_scalp_0), NpcTableInfo(child_male_scalp_1)});
const NpcTextureTableObject child_male_sleep_class(NpcTextureTablesOf::child_male(), "sleep", {NpcTableInfo(child_male_sleep_0), NpcTableInfo(child_male_sleep_1), NpcTableInfo(child_male_sleep_2)});
const NpcTextureTableObject child_male_sport_class(NpcTextureTablesOf::child_male(), "sport", {NpcTableInfo(child_male_sport_0), NpcTableInfo(child_male_sport_1), NpcTableInfo(child_male_sport_2)});
const NpcTextureTableObject child_male_swim_class(NpcTextureTablesOf::child_male(), "swim", {NpcTableInfo(child_male_swim_0), NpcTableInfo(child_male_swim_1), NpcTableInfo(child_male_swim_2)});
const NpcTextureTableObject elder_female_body_class(NpcTextureTablesOf::elder_female(), "body", {NpcTableInfo(elder_female_body_0), NpcTableInfo(elder_female_body_1)});
const NpcTextureTableObject elder_female_casual_class(NpcTextureTablesOf::elder_female(), "casual", {NpcTableInfo(elder_female_casual_0), NpcTableInfo(elder_female_casual_1), NpcTableInfo(elder_female_casual_2)});
// Gives the elder female skin list its heads, then registers the black table; the next three
// objects add blonde, brown and red.
const NpcTextureTableObject elder_female_face_hair_colour_1_class(NpcTextureTablesOf::elder_female(), nullptr, {NpcTableInfo(elder_female_face_hair_colour_1_0), NpcTableInfo(elder_female_face_hair_colour_1_1), NpcTableInfo(elder_female_face_hair_colour_1_2), NpcTableInfo(elder_female_face_hair_colour_1_3)});
const NpcTextureTableObject elder_female_face_hair_colour_2_class(NpcTextureTablesOf::elder_female(), nullptr, {NpcTableInfo(elder_female_face_hair_colour_2_0), NpcTableInfo(elder_female_face_hair_colour_2_1), NpcTableInfo(elder_female_face_hair_colour_2_2), NpcTableInfo(elder_female_face_hair_colour_2_3)});
const NpcTextureTableObject elder_female_face_hair_colour_3_class(NpcTextureTablesOf::elder_female(), nullptr, {NpcTableInfo(elder_female_face_hair_colour_3_0), NpcTableInfo(elder_female_face_hair_colour_3_1), NpcTableInfo(elder_female_face_hair_colour_3_2), NpcTableInfo(elder_female_face_hair_colour_3_3)});
const NpcTextureTableObject elder_female_face_hair_colour_4_class(NpcTextureTablesOf::elder_female(), nullptr, {NpcTableInfo(elder_female_face_hair_colour_4_0), NpcTableInfo(elder_female_face_hair_colour_4_1), NpcTableInfo(elder_female_face_hair_colour_4_2), NpcTableInfo(elder_female_face_hair_colour_4_3)});
const NpcTextureTableObject elder_female_formal_class(NpcTextureTablesOf::elder_female(), "formal", {NpcTableInfo(elder_female_formal_0), NpcTableInfo(elder_female_formal_1), NpcTableInfo(elder_female_formal_2)});
const NpcTextureTableObject elder_female_scalp_class(NpcTextureTablesOf::elder_female(), "scalp", {NpcTableInfo(elder_female_scalp_0), NpcTableInfo(elder_female_scalp_1)});
const NpcTextureTableObject elder_female_sleep_class(NpcTextureTablesOf::elder_female(), "sleep", {NpcTableInfo(elder_female_sleep_0), NpcTableInfo(elder_female_sleep_1), NpcTableInfo(elder_female_sleep_2)});
const NpcTextureTableObject elder_female_sport_class(NpcTextureTablesOf::elder_female(), "sport", {NpcTableInfo(elder_female_sport_0), NpcTableInfo(elder_female_sport_1), NpcTableInfo(elder_female_sport_2)});
const NpcTextureTableObject elder_female_swim_class(NpcTextureTablesOf::elder_female(), "swim", {NpcTableInfo(elder_female_swim_0), NpcTableInfo(elder_female_swim_1), NpcTableInfo(elder_female_swim_2)});
const NpcTextureTableObject elder_male_body_class(NpcTextureTablesOf::elder_male(), "body", {NpcTableInfo(elder_male_body_0), NpcTableInfo(elder_male_body_1)});
const NpcTextureTableObject elder_male_casual_class(NpcTextureTablesOf::elder_male(), "casual", {NpcTableInfo(elder_male_casual_0), NpcTableInfo(elder_male_casual_1), NpcTableInfo(elder_male_casual_2)});
// The first of four for elder men. Each face object brings its own head, eye, eyebrow and beard
// arrays, and the digit before the last in the array names has to be the same in the four
// arguments, or colours get mixed.
const NpcTextureTableObject elder_male_face_facial_hair_colour_1_class(NpcTextureTablesOf::elder_male(), nullptr, {NpcTableInfo(elder_male_face_facial_hair_colour_1_0), NpcTableInfo(elder_male_face_facial_hair_colour_1_1), NpcTableInfo(elder_male_face_facial_hair_colour_1_2), NpcTableInfo(elder_male_face_facial_hair_colour_1_3)});
const NpcTextureTableObject elder_male_face_facial_hair_colour_2_class(NpcTextureTablesOf::elder_male(), nullptr, {NpcTableInfo(elder_male_face_facial_hair_colour_2_0), NpcTableInfo(elder_male_face_facial_hair_colour_2_1), NpcTableInfo(elder_male_face_facial_hair_colour_2_2), NpcTableInfo(elder_male_face_facial_hair_colour_2_3)});
const NpcTextureTableObject elder_male_face_facial_hair_colour_3_class(NpcTextureTablesOf::elder_male(), nullptr, {NpcTableInfo(elder_male_face_facial_hair_colour_3_0), NpcTableInfo(elder_male_face_facial_hair_colour_3_1), NpcTableInfo(elder_male_face_facial_hair_colour_3_2), NpcTableInfo(elder_male_face_facial_hair_colour_3_3)});
const NpcTextureTableObject elder_male_face_facial_hair_colour_4_class(NpcTextureTablesOf::elder_male(), nullptr, {NpcTableInfo(elder_male_face_facial_hair_colour_4_0), NpcTableInfo(elder_male_face_facial_hair_colour_4_1), NpcTableInfo(elder_male_face_facial_hair_colour_4_2), NpcTableInfo(elder_male_face_facial_hair_colour_4_3)});
const NpcTextureTableObject elder_male_formal_class(NpcTextureTablesOf::elder_male(), "formal", {NpcTableInfo(elder_male_formal_0), NpcTableInfo(elder_male_formal_1), NpcTableInfo(elder_male_formal_2)});
const NpcTextureTableObject elder_male_scalp_class(NpcTextureTablesOf::elder_male(), "scalp", {NpcTableInfo(elder_male_scalp_0), NpcTableInfo(elder_male_scalp_1)});
const NpcTextureTableObject elder_male_sleep_class(NpcTextureTablesOf::elder_male(), "sleep", {NpcTableInfo(elder_male_sleep_0), NpcTableInfo(elder_male_sleep_1), NpcTableInfo(elder_male_sleep_2)});
const NpcTextureTableObject elder_male_sport_class(NpcTextureTablesOf::elder_male(), "sport", {NpcTableInfo(elder_male_sport_0), NpcTableInfo(elder_male_sport_1), NpcTableInfo(elder_male_sport_2)});
const NpcTextureTableObject elder_male_swim_class(NpcTextureTablesOf::elder_male(), "swim", {NpcTableInfo(elder_male_swim_0), NpcTableInfo(elder_male_swim_1), NpcTableInfo(elder_male_swim_2)});
const NpcTextureTableObject teen_female_body_class(NpcTextureTablesOf::teen_female(), "body", {NpcTableInfo(teen_female_body_0), NpcTableInfo(teen_female_body_1)});
const NpcTextureTableObject teen_female_casual_class(NpcTextureTablesOf::teen_female(), "casual", {NpcTableInfo(teen_female_casual_0), NpcTableInfo(teen_female_casual_1), NpcTableInfo(teen_female_casual_2)});
// Sets the teen female skin list. The names of the arrays and the accessor must belong to the same
// group; the types would not reveal a mix-up.
const NpcTextureTableObject teen_female_face_hair_colour_1_class(NpcTextureTablesOf::teen_female(), nullptr, {NpcTableInfo(teen_female_face_hair_colour_1_0), NpcTableInfo(teen_female_face_hair_colour_1_1), NpcTableInfo(teen_female_face_hair_colour_1_2), NpcTableInfo(teen_female_face_hair_colour_1_3)});
const NpcTextureTableObject teen_female_face_hair_colour_2_class(NpcTextureTablesOf::teen_female(), nullptr, {NpcTableInfo(teen_female_face_hair_colour_2_0), NpcTableInfo(teen_female_face_hair_colour_2_1), NpcTableInfo(teen_female_face_hair_colour_2_2), NpcTableInfo(teen_female_face_hair_colour_2_3)});
const NpcTextureTableObject teen_female_face_hair_colour_3_class(NpcTextureTablesOf::teen_female(), nullptr, {NpcTableInfo(teen_female_face_hair_colour_3_0), NpcTableInfo(teen_female_face_hair_colour_3_1), NpcTableInfo(teen_female_face_hair_colour_3_2), NpcTableInfo(teen_female_face_hair_colour_3_3)});
const NpcTextureTableObject teen_female_face_hair_colour_4_class(NpcTextureTablesOf::teen_female(), nullptr, {NpcTableInfo(teen_female_face_hair_colour_4_0), NpcTableInfo(teen_female_face_hair_colour_4_1), NpcTableInfo(teen_female_face_hair_colour_4_2), NpcTableInfo(teen_female_face_hair_colour_4_3)});
// Slots 1 and 2 are separate bottoms and tops in this formal table, so the draw can combine them,
// unlike the one-piece formal tables of the adult, elder and child groups.
const NpcTextureTableObject teen_female_formal_class(NpcTextureTablesOf::teen_female(), "formal", {NpcTableInfo(teen_female_formal_0), NpcTableInfo(teen_female_formal_1), NpcTableInfo(teen_female_formal_2)});
const NpcTextureTableObject teen_female_scalp_class(NpcTextureTablesOf::teen_female(), "scalp", {NpcTableInfo(teen_female_scalp_0), NpcTableInfo(teen_female_scalp_1)});
const NpcTextureTableObject teen_female_sleep_class(NpcTextureTablesOf::teen_female(), "sleep", {NpcTableInfo(teen_female_sleep_0), NpcTableInfo(teen_female_sleep_1), NpcTableInfo(teen_female_sleep_2)});
const NpcTextureTableObject teen_female_sport_class(NpcTextureTablesOf::teen_female(), "sport", {NpcTableInfo(teen_female_sport_0), NpcTableInfo(teen_female_sport_1), NpcTableInfo(teen_female_sport_2)});
const NpcTextureTableObject teen_female_swim_class(NpcTextureTablesOf::teen_female(), "swim", {NpcTableInfo(teen_female_swim_0), NpcTableInfo(teen_female_swim_1), NpcTableInfo(teen_female_swim_2)});
const NpcTextureTableObject teen_male_body_class(NpcTextureTablesOf::teen_male(), "body", {NpcTableInfo(teen_male_body_0), NpcTableInfo(teen_male_body_1)});
const NpcTextureTableObject teen_male_casual_class(NpcTextureTablesOf::teen_male(), "casual", {NpcTableInfo(teen_male_casual_0), NpcTableInfo(teen_male_casual_1), NpcTableInfo(teen_male_casual_2)});
// The last group to get its skin list, from the black table as in the other male groups.
const NpcTextureTableObject teen_male_face_facial_hair_colour_1_class(NpcTextureTablesOf::teen_male(), nullptr, {NpcTableInfo(teen_male_face_facial_hair_colour_1_0), NpcTableInfo(teen_male_face_facial_hair_colour_1_1), NpcTableInfo(teen_male_face_facial_hair_colour_1_2), NpcTableInfo(teen_male_face_facial_hair_colour_1_3)});
const NpcTextureTableObject teen_male_face_facial_hair_colour_2_class(NpcTextureTablesOf::teen_male(), nullptr, {NpcTableInfo(teen_male_face_facial_hair_colour_2_0), NpcTableInfo(teen_male_face_facial_hair_colour_2_1), NpcTableInfo(teen_male_face_facial_hair_colour_2_2), NpcTableInfo(teen_male_face_facial_hair_colour_2_3)});
const NpcTextureTableObject teen_male_face_facial_hair_colour_3_class(NpcTextureTablesOf::teen_male(), nullptr, {NpcTableInfo(teen_male_face_facial_hair_colour_3_0), NpcTableInfo(teen_male_face_facial_hair_colour_3_1), NpcTableInfo(teen_male_face_facial_hair_colour_3_2), NpcTableInfo(teen_male_face_facial_hair_colour_3_3)});
const NpcTextureTableObject teen_male_face_facial_hair_colour_4_class(NpcTextureTablesOf::teen_male(), nullptr, {NpcTableInfo(teen_male_face_facial_hair_colour_4_0), NpcTableInfo(teen_male_face_facial_hair_colour_4_1), NpcTableInfo(teen_male_face_facial_hair_colour_4_2), NpcTableInfo(teen_male_face_facial_hair_colour_4_3)});
const NpcTextureTableObject teen_male_formal_class(NpcTextureTablesOf::teen_male(), "formal", {NpcTableInfo(teen_male_formal_0), NpcTableInfo(teen_male_formal_1), NpcTableInfo(teen_male_formal_2)});
const NpcTextureTableObject teen_male_scalp_class(NpcTextureTablesOf::teen_male(), "scalp", {NpcTableInfo(teen_male_scalp_0), NpcTableInfo(teen_male_scalp_1)});
// Same three slots as the other sleep tables, but here slot 1 has garments of its own, so a sleep
// outfit is made of two pieces.
const NpcTextureTableObject teen_male_sleep_class(NpcTextureTablesOf::teen_male(), "sleep", {NpcTableInfo(teen_male_sleep_0), NpcTableInfo(teen_male_sleep_1), NpcTableInfo(teen_male_sleep_2)});
const NpcTextureTableObject teen_male_sport_class(NpcTextureTablesOf::teen_male(), "sport", {NpcTableInfo(teen_male_sport_0), NpcTableInfo(teen_male_sport_1), NpcTableInfo(teen_male_sport_2)});
// The last registration. Once this object has been built the built-in tables of the eight groups
// are complete; code that runs earlier during static initialisation may see only part of them.
const NpcTextureTableObject teen_male_swim_class(NpcTextureTablesOf::teen_male(), "swim", {NpcTableInfo(teen_male_swim_0), NpcTableInfo(teen_male_swim_1), NpcTableInfo(teen_male_swim_2)});

}  // namespace
