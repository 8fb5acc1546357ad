/*
 * Answers the movie's questions about the selected Tuk's lifetime wish and puts up the wish's
 * icon. OnLoad installs the names, takes the selected record into m_neighbor and then shows the
 * icon, which depends on that record. From then on GetVariable and GetLocalizable ask the wish
 * manager at each request, while a new selection is picked up only when InitGridData runs again.
 * The percentage text passes through SplitPercentage, the language's format and
 * FormatPercentageText before it is widened. OnExit removes the names and the icon.
 */
#include "ui/targets/personmenu/SMLifetimeWishTarget.h"

#include <cstdio>
#include <cstring>

#include "base/StdC.h"
#include "game/app/EGlobal.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UITextFormatting.h"
#include "ui/targets/personmenu/PanelAnswers.h"
#include "ui/targets/personmenu/SMRewardTarget.h"

namespace UI {

namespace {
constexpr const char* kWishPath = "_root.SM1";
constexpr const char* kTexts[] = {"SM1_lifetimeWishesName", "SM1_lifetimeWishesReward",
                                  "SM1_lifetimeWishesDescription", "SM1_lifetimeWishesMoney",
                                  "SM1_lifetimeWishesPercentage"};
// The spelling belongs to the movie's name. Installing, removing and the compare in GetVariable
// share this constant, so they cannot drift apart.
constexpr const char* kNumber = "SM1_lifetimeWishes_percentagem_number";
constexpr const char* kIcon = "tuk_menu_lw";
constexpr int kFormatBytes = 64;

// Writes the language's percentage format with the two numbers: each "%d" or "%i" (with an optional
// width) takes the next number, "%%" is a percent sign, and anything else stays as it stands, so
// that a format from the data never steers a formatting call.
void FormatPercentage(const char* format, int whole, int tenth, char* out, size_t size) {
  // The numbers are taken in this order whatever the format says: "%d.%d%%" with 37 and 5 gives
  // "37.5%".
  const int numbers[] = {whole, tenth};
  int next = 0;
  size_t at = 0;
  // Stops one byte short of size to leave room for the end mark written last, so longer text is
  // cut. The size must be at least 1.
  auto put = [&](const char* piece, size_t length) {
    for (size_t i = 0; i < length && at + 1 < size; ++i) out[at++] = piece[i];
  };
  for (const char* p = format; *p != 0;) {
    if (p[0] == '%' && p[1] == '%') {
      put("%", 1);
      p += 2;
      continue;
    }
    if (p[0] == '%') {
      const char* q = p + 1;
      int width = 0;
      // The zero picks the padding here, and the loop reads it again as a width digit worth
      // nothing: "%02d" has width 2 and prints 5 as "05".
      const bool zero = *q == '0';
      while (*q >= '0' && *q <= '9' && width < 10) width = width * 10 + (*q++ - '0');
      if ((*q == 'd' || *q == 'i') && next < 2) {
        char number[32];
        const int length =
            std::snprintf(number, sizeof number, zero ? "%0*d" : "%*d", width, numbers[next++]);
        put(number, length > 0 ? size_t(length) : 0);
        p = q + 1;
        continue;
      }
    }
    // A percent sign that starts no usable placeholder also lands here, such as that of a third
    // "%d", and is copied like plain text.
    put(p, 1);
    ++p;
  }
  out[at] = 0;
}

const Simulation::WishesManager* WishesOf(const Neighbor* neighbor) {
  return neighbor != nullptr ? neighbor->GetWishesManager() : nullptr;
}
}  // namespace

SMLifetimeWishTarget::SMLifetimeWishTarget() {
  BindDefaultFunctors();
  m_name = "SMLifetimeWishTarget";
  UIObjectBaseInit();
  m_moviePath = kWishPath;
}

SMLifetimeWishTarget::~SMLifetimeWishTarget() { UIObjectBaseClean(); }

void SMLifetimeWishTarget::InstallCommands() {
  for (const char* name : kTexts) InstallGetLocalizableCommand(name);
  InstallGetVariableCommand(kNumber);
}

void SMLifetimeWishTarget::UnInstallCommands() {
  for (const char* name : kTexts) UnInstallGetLocalizableCommand(name);
  UnInstallGetVariableCommand(kNumber);
  // The image is installed by ShowLifeTimeWishIcon, not by InstallCommands, but goes here so that
  // one call undoes what OnLoad put up.
  UnInstall2DObject(kIcon);
}

void SMLifetimeWishTarget::OnLoad() {
  InstallCommands();
  InitGridData();
  ShowLifeTimeWishIcon();
}

void SMLifetimeWishTarget::InitGridData() { m_neighbor = PanelSelectedRecord(); }

// A true result also means that WishesOf(m_neighbor) is not null; callers rely on this and
// dereference it without a check.
bool SMLifetimeWishTarget::HasLifetimeWish() const {
  const Simulation::WishesManager* wishes = WishesOf(m_neighbor);
  return wishes != nullptr && wishes->IsLifetimeWishChosen();
}

void SMLifetimeWishTarget::ShowLifeTimeWishIcon() {
  Install2DObject(
      kIcon,
      HasLifetimeWish() ? WishesOf(m_neighbor)->GetLifetimeWishShader() : get_blank_shader_id(), 0);
}

// A zero size is turned away because the formatter writes an end mark even for empty text. A null
// format counts as an empty one.
void SMLifetimeWishTarget::FormatPercentageText(const char* format, int whole, int tenth, char* out,
                                                unsigned size) {
  if (out == nullptr || size == 0) return;
  FormatPercentage(format != nullptr ? format : "", whole, tenth, out, size);
}

// Both parts are cut, not rounded: 99.96 gives 99 and 999 - 990 = 9, so a wish just short of its
// end does not read as 100.
void SMLifetimeWishTarget::SplitPercentage(float percentage, int* whole, int* tenth) {
  *whole = int(percentage);
  *tenth = int(10.0f * percentage) - 10 * *whole;
}

char* SMLifetimeWishTarget::GetVariable(const char* name) {
  if (name != nullptr && std::strcmp(name, kNumber) == 0) {
    const Simulation::WishesManager* wishes = WishesOf(m_neighbor);
    return NewPanelAnswerf("%f",
                           double(wishes != nullptr ? wishes->GetLifetimeWishPercentage() : 0.0f));
  }
  return NewPanelAnswer();
}

unsigned short* SMLifetimeWishTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  text[0] = 0;
  const bool chosen = HasLifetimeWish();
  // The branch order matters. The description comes first because it alone has a text without a
  // wish; the bare !chosen branch then leaves the other names empty, and the branches after it may
  // use the wish manager unchecked.
  if (name == nullptr) {
  } else if (std::strcmp(name, "SM1_lifetimeWishesDescription") == 0) {
    if (chosen)
      AppendPanelText(text, WishesOf(m_neighbor)->GetLifetimeWishDescription(true).c_str());
    else
      AppendPanelUIString(text, "Tuk_Menu_No_Wishes");
  } else if (!chosen) {
  } else if (std::strcmp(name, "SM1_lifetimeWishesName") == 0) {
    AppendPanelText(text, WishesOf(m_neighbor)->GetLifetimeWishName().c_str());
  } else if (std::strcmp(name, "SM1_lifetimeWishesReward") == 0) {
    unsigned short score[kWideBufferSize] = {};
    makeMoneyString(int(WishesOf(m_neighbor)->GetLifetimeWishScore()), score, false);
    // Must be stored before the reward text that uses it is appended and substituted.
    UIDB::UIDBSetString("RewardsPts", score);
    AppendPanelUIString(text, "SM1_LifetimeWish_Rewards_Pts");
  } else if (std::strcmp(name, "SM1_lifetimeWishesMoney") == 0) {
    AppendLifetimePoints(m_neighbor, text);
  } else if (std::strcmp(name, "SM1_lifetimeWishesPercentage") == 0) {
    int whole = 0, tenth = 0;
    SplitPercentage(WishesOf(m_neighbor)->GetLifetimeWishPercentage(), &whole, &tenth);
    char format[kFormatBytes] = {};
    const ELocString formatText = EGlobal::GetNewUIString("DEF_Percent_Format", true);
    Qv::StdC::CopyUCS2ToUTF8(formatText.c_str(), -1, format, kFormatBytes);
    char out[kFormatBytes] = {};
    FormatPercentageText(format, whole, tenth, out, sizeof out);
    // At most 63 bytes go in and no UTF-8 byte yields more than one UCS-2 unit, so 65 zeroed units
    // hold the text and its end mark.
    unsigned short wide[kFormatBytes + 1] = {};
    UTF8ToUCS2(out, int(std::strlen(out)), wide);
    AppendPanelText(text, wide);
  }
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  // The text is a local array, so the caller has to get a copy.
  return CopyPanelText(text);
}

}  // namespace UI
