#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include "batch/base/user_language.h"
#include "main_window/control_makers.h"
#include "tests/window/frame_fixture.h"
#include "tests/window/layout_check.h"
#include "tests/window/mnemonic_check.h"

// The window as the program starts it under a user's language: LANG set,
// the other locale variables unset, and the program's own start-up call.

namespace {

using F = ToskavelFrame;

const char* const kLocaleVariables[] = {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"};

// Sets the environment as for a program started under LANG=`lang` and makes
// the program speak that language; puts everything back afterwards.
class StartedUnder {
public:
    explicit StartedUnder(const char* lang) : m_locale(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : kLocaleVariables) {
            wxString value;
            m_saved.push_back({name, wxGetEnv(name, &value), value});
            wxUnsetEnv(name);
        }
        wxSetEnv("LANG", lang);
        // The catalogs the build has just compiled, not those of an installed copy.
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(TOSKAVEL_LOCALE_DIR);
        SpeakUserLanguage();
    }

    ~StartedUnder()
    {
        for (const Saved& saved : m_saved) {
            if (saved.set)
                wxSetEnv(saved.name, saved.value);
            else
                wxUnsetEnv(saved.name);
        }
        wxTranslations::Set(nullptr);
        std::setlocale(LC_ALL, m_locale.c_str());
    }

    StartedUnder(const StartedUnder&) = delete;
    StartedUnder& operator=(const StartedUnder&) = delete;

private:
    struct Saved {
        const char* name;
        bool set;
        wxString value;
    };
    std::string m_locale;
    std::vector<Saved> m_saved;
};

// A real main window built after the language is set, as the program builds it.
class LanguageTest : public ::testing::TestWithParam<const char*> {
protected:
    LanguageTest() : language(GetParam()), frame(new ToskavelFrame(nullptr, wxID_ANY))
    {
        frame->Show();
    }

    ~LanguageTest() override
    {
        if (frame)
            frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    StartedUnder language;
    TemporaryConfig settings;
    AnsweringHook hook;
    LogCapture log;
    wxWeakRef<ToskavelFrame> frame;
};

struct LabelRow {
    long id;
    const char* german;
    const char* japanese;
};

using TranslatedLabels = LanguageTest;

TEST_P(TranslatedLabels, AreShownInTheUsersLanguage)
{
    const bool german = wxString(GetParam()).StartsWith("de");
    const LabelRow rows[] = {
        {F::ID_STATICTEXT1, "Quelle:", "元フォルダー:"},
        {F::ID_STATICTEXT2, "Ziel:", "保存先:"},
        {F::ID_STATICTEXT3, "Höhe:", "高さ:"},
        {F::ID_STATICTEXT4, "Breite:", "幅:"},
        {F::ID_BUTTON3, "Starte den Scheiß!!!", "このクソを始めろ！！！"},
        {F::ID_RADIOBOX1, "Auswahl:", "単位:"},
        {F::ID_CHECKBOX1, "Unterordner einbeziehen", "サブフォルダーも含める"},
        {F::ID_CHECKBOX3, "Nur verkleinern", "縮小のみ"},
        {F::ID_CHECKBOX4, "Standort und private Angaben entfernen", "位置情報と個人情報を削除"},
        {F::ID_STATICTEXT5, "Speichern als:", "保存形式:"},
    };
    for (const LabelRow& row : rows) {
        wxWindow* control = frame->FindWindow(row.id);
        ASSERT_NE(control, nullptr) << row.german;
        EXPECT_EQ(TextOfLabel(control->GetLabel()),
                  wxString::FromUTF8(german ? row.german : row.japanese));
    }
    EXPECT_EQ(frame->GetTitle(), "Toskavel");

    auto* modes = dynamic_cast<wxRadioBox*>(frame->FindWindow(F::ID_RADIOBOX1));
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->GetString(0), wxString::FromUTF8(german ? "Pixel" : "ピクセル"));
    EXPECT_EQ(modes->GetString(1), wxString::FromUTF8(german ? "Prozent" : "パーセント"));
    auto* formats = dynamic_cast<wxChoice*>(frame->FindWindow(F::ID_CHOICE1));
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->GetString(0), wxString::FromUTF8(german ? "Gleiches Format" : "同じ形式"));

    // The menus are translated and keep their accelerators.
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuLabel(0), wxString::FromUTF8(german ? "&Datei" : "ファイル(&F)"));
    EXPECT_EQ(bar->GetMenuLabel(1), wxString::FromUTF8(german ? "Hilfe" : "ヘルプ"));
    const int keys[] = {WXK_F4, WXK_F1};
    for (size_t menu = 0; menu < WXSIZEOF(keys); ++menu) {
        std::unique_ptr<wxAcceleratorEntry> accel(
            bar->GetMenu(menu)->FindItemByPosition(0)->GetAccel());
        ASSERT_NE(accel, nullptr) << "menu " << menu;
        EXPECT_EQ(accel->GetKeyCode(), keys[menu]);
    }

    // A message of the window's own speaks it too.
    wxCommandEvent click(wxEVT_BUTTON, F::ID_BUTTON3);
    click.SetEventObject(frame->FindWindow(F::ID_BUTTON3));
    frame->FindWindow(F::ID_BUTTON3)->ProcessWindowEvent(click);
    const std::vector<ShownMessage> shown = hook.TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, wxString::FromUTF8(german ? "Fehler" : "エラー"));
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLabels,
                         ::testing::Values("de_DE.UTF-8", "ja_JP.UTF-8"));

using TranslatedMnemonics = LanguageTest;

// Each language's labels carry mnemonics of their own letters (or, where
// its words have none, "(&S)" after them).
TEST_P(TranslatedMnemonics, AreOnEveryLabel)
{
    ExpectAMnemonicOnEveryLabel(*frame);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedMnemonics,
                         ::testing::Values("de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8",
                                           "pt_BR.UTF-8", "zh_CN.UTF-8", "ja_JP.UTF-8"));

using TranslatedLayout = LanguageTest;

// Nothing clipped, nothing overlapping, nothing outside the window, in every
// language; the window's least size is what its texts need.
TEST_P(TranslatedLayout, FitsEveryText)
{
    EXPECT_EQ(frame->GetMinSize(), frame->GetSize());

    ExpectEveryTextFits(*frame);
}

TEST_P(TranslatedLayout, LeastSizeFitsSmallScreens)
{
    ExpectLeastSizeFitsSmallScreens(*frame);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayout,
                         ::testing::Values("de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8",
                                           "pt_BR.UTF-8", "zh_CN.UTF-8", "ja_JP.UTF-8"));

// The languages whose window also fits a 1600 x 900 screen at 200% (run so
// by window_at_200_percent_scale); German and the other longer languages fit
// 1280 x 800 at 100% (above).
using ScaledLayout = LanguageTest;

TEST_P(ScaledLayout, LeastSizeFitsSmallScreens)
{
    ExpectLeastSizeFitsSmallScreens(*frame);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScaledLayout,
                         ::testing::Values("en_US.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8"));

using UntranslatedWindow = LanguageTest;

// In English, or a language with no catalog, the window keeps its English
// texts and fits them.
TEST_P(UntranslatedWindow, KeepsItsTexts)
{
    const struct {
        long id;
        const char* text;
    } rows[] = {
        {F::ID_STATICTEXT1, "Source:"}, {F::ID_STATICTEXT2, "Destination:"},
        {F::ID_STATICTEXT3, "Height:"}, {F::ID_STATICTEXT4, "Width:"},
        {F::ID_BUTTON3, "Start this shit!!!"}, {F::ID_RADIOBOX1, "Choice:"},
        {F::ID_BUTTON1, "..."}, {F::ID_BUTTON2, "..."},
    };
    for (const auto& row : rows) {
        wxWindow* control = frame->FindWindow(row.id);
        ASSERT_NE(control, nullptr) << row.text;
        EXPECT_EQ(wxControl::RemoveMnemonics(control->GetLabel()), row.text);
    }
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), "&File");
    ExpectEveryTextFits(*frame);
}

INSTANTIATE_TEST_SUITE_P(Languages, UntranslatedWindow,
                         ::testing::Values("C", "en_US.UTF-8", "en_GB.UTF-8", "sw_KE.UTF-8"));

}  // namespace
