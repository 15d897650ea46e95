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
#include "main_window/translated_layout.h"
#include "tests/window/frame_fixture.h"
#include "tests/window/layout_check.h"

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
        {F::ID_STATICTEXT2, "Ziel:", "保存先フォルダー:"},
        {F::ID_STATICTEXT3, "Höhe:", "高さ:"},
        {F::ID_STATICTEXT4, "Breite:", "幅:"},
        {F::ID_BUTTON3, "Starte den Scheiß!!!", "このクソを始めろ！！！"},
        {F::ID_RADIOBOX1, "Auswahl:", "単位:"},
        {F::ID_CHECKBOX1, "Unterordner einbeziehen", "サブフォルダーも含める"},
        {F::ID_CHECKBOX2, "Seitenverhältnis beibehalten", "縦横比を保つ"},
        {F::ID_CHECKBOX3, "Nur verkleinern", "縮小のみ"},
        {F::ID_CHECKBOX4, "Standort und private Angaben entfernen", "位置情報と個人情報を削除"},
        {F::ID_STATICTEXT5, "Speichern als:", "保存形式:"},
    };
    for (const LabelRow& row : rows) {
        wxWindow* control = frame->FindWindow(row.id);
        ASSERT_NE(control, nullptr) << row.german;
        EXPECT_EQ(control->GetLabel(), wxString::FromUTF8(german ? row.german : row.japanese));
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

using TranslatedLayout = LanguageTest;

// Nothing clipped, nothing overlapping, nothing outside the window, in every
// language; the window only ever grows.
TEST_P(TranslatedLayout, FitsEveryText)
{
    const wxSize client = frame->GetClientSize();
    EXPECT_GE(client.x, 690);
    EXPECT_GE(client.y, 240);
    EXPECT_EQ(frame->GetMinSize(), frame->GetSize());
    EXPECT_EQ(frame->GetMaxSize(), frame->GetSize());

    ExpectEveryTextFits(*frame);
}

// A panel that places its own controls, as the window's own parts do: a
// caption longer than its place pushes the box beside it and the list
// right, the panel grows and the bar under it reaches the new right side.
TEST_P(TranslatedLayout, PanelsAreLaidOutInsideFirst)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, "panels");
    auto* panel = new wxPanel(window, wxID_ANY, wxPoint(8, 8), wxSize(300, 60));
    auto* caption = new wxStaticText(panel, wxID_ANY, "A caption much longer than its place",
                                     wxPoint(0, 4));
    auto* box = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(60, 0), wxSize(100, -1));
    auto* list = new wxChoice(panel, wxID_ANY, wxPoint(200, 0), wxSize(100, -1));
    auto* bar = new wxGauge(window, wxID_ANY, 1, wxPoint(8, 80), wxSize(300, 10));
    const wxSize client = MakeRoomForTexts(*window, wxSize(316, 96));

    EXPECT_GE(box->GetPosition().x, caption->GetRect().GetRight() + 1);
    EXPECT_GE(list->GetPosition().x, box->GetRect().GetRight() + 1);
    EXPECT_TRUE(wxRect(panel->GetClientSize()).Contains(list->GetRect()));
    EXPECT_GT(panel->GetSize().x, 300);
    EXPECT_EQ(client.x, panel->GetRect().GetRight() + 1 + 8);
    EXPECT_EQ(bar->GetRect().GetRight(), panel->GetRect().GetRight());
    EXPECT_EQ(client.y, 96);
    window->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayout,
                         ::testing::Values("de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8",
                                           "pt_BR.UTF-8", "zh_CN.UTF-8", "ja_JP.UTF-8"));

using UntranslatedWindow = LanguageTest;

// In English, or a language with no catalog, the window is exactly as it always
// was, but for the output's choices at its right.
TEST_P(UntranslatedWindow, KeepsItsTextsAndPlaces)
{
    EXPECT_EQ(frame->GetClientSize().y, 420);
    EXPECT_GE(frame->GetClientSize().x, 690);
    const struct {
        long id;
        const char* text;
        wxPoint position;
    } rows[] = {
        {F::ID_STATICTEXT1, "Source:", {8, 32}},      {F::ID_STATICTEXT2, "Destination:", {8, 64}},
        {F::ID_STATICTEXT3, "Height:", {16, 104}},    {F::ID_STATICTEXT4, "Width:", {184, 104}},
        {F::ID_TEXTCTRL3, "", {240, 104}},            {F::ID_TEXTCTRL4, "", {80, 104}},
        {F::ID_BUTTON3, "Start this shit!!!", {512, 104}},
        {F::ID_RADIOBOX1, "Choice:", {350, 88}},      {F::ID_BUTTON1, "...", {568, 24}},
        {F::ID_BUTTON2, "...", {568, 64}},
    };
    for (const auto& row : rows) {
        wxWindow* control = frame->FindWindow(row.id);
        ASSERT_NE(control, nullptr) << row.text;
        EXPECT_EQ(control->GetPosition(), row.position) << row.text;
        if (!dynamic_cast<const wxTextCtrl*>(control)) {
            EXPECT_EQ(control->GetLabel(), row.text);
        }
    }
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), "&File");
}

INSTANTIATE_TEST_SUITE_P(Languages, UntranslatedWindow,
                         ::testing::Values("C", "en_US.UTF-8", "en_GB.UTF-8", "sw_KE.UTF-8"));

}  // namespace
