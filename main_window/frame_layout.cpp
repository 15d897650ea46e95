#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "main_window/check_box_option.h"
#include "main_window/chroma_option.h"
#include "main_window/fit_choice.h"
#include "main_window/more_options_fold.h"
#include "main_window/output_name_panel.h"
#include "main_window/picture_count.h"
#include "main_window/preview_fold.h"
#include "main_window/print_resolution_option.h"
#include "main_window/quality_option.h"
#include "main_window/resampling_option.h"
#include "main_window/size_limit_option.h"
#include "main_window/size_presets.h"
#include "main_window/toskavel_frame.h"
#include "main_window/translated_layout.h"
#include "main_window/window_groups.h"

namespace {

// Around the window's contents, between groups, between a row's parts.
constexpr int kMargin = 5;
constexpr int kGroupGap = 8;
constexpr int kGap = 4;

// A box for a folder: wide enough to read a folder's name, growing with the
// window.
void SizeFolderBox(wxTextCtrl& box)
{
    box.SetMinSize(wxSize(box.FromDIP(90), TextBoxHeight(box)));
}

// A box for a size: five digits whole ("12000", "400%"), with the toolkit's
// own frame and margins around them. Whether that changed its least size.
bool SizeNumberBox(wxTextCtrl& box)
{
    const wxSize needed = box.GetSizeFromTextSize(box.GetTextExtent("99999").x);
    const wxSize least(needed.x, std::max(needed.y, TextBoxHeight(box)));
    if (box.GetMinSize() == least)
        return false;
    box.SetMinSize(least);
    return true;
}

wxBoxSizer* Row()
{
    return new wxBoxSizer(wxHORIZONTAL);
}

const wxSizerFlags kCentred = wxSizerFlags().CenterVertical();
const wxSizerFlags kNext = wxSizerFlags().CenterVertical().Border(wxLEFT, kGap);

}  // namespace

void ToskavelFrame::LayOutGroups()
{
    SizeFolderBox(*m_sourceBox);
    SizeFolderBox(*m_destinationBox);
    SizeNumberBox(*m_widthBox);
    SizeNumberBox(*m_heightBox);
    // GTK tells a box's own margins only once the window is on the screen.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        const bool atItsLeast = GetSize() == GetMinSize();
        const bool widthChanged = SizeNumberBox(*m_widthBox);
        if (!SizeNumberBox(*m_heightBox) && !widthChanged)
            return;
        GrowToFit(*this);
        if (atItsLeast)
            SetSize(GetMinSize());
    });

    // What goes in.
    auto* source = Row();
    source->Add(m_sourceCaption, kCentred);
    source->Add(m_sourceBox, wxSizerFlags(kNext).Proportion(1));
    source->Add(m_sourceButton, kNext);
    source->Add(m_listButton, kNext);
    auto* inRows = new wxBoxSizer(wxVERTICAL);
    inRows->Add(source, wxSizerFlags().Expand());
    auto* sourceOptions = Row();
    sourceOptions->Add(m_subfoldersBox, kCentred);
    sourceOptions->AddStretchSpacer();
    sourceOptions->Add(m_pictureCount->Text(), wxSizerFlags(kCentred).Border(wxLEFT, kGroupGap));
    inRows->Add(sourceOptions, wxSizerFlags().Expand().Border(wxTOP, kGap));

    // Where the copies go and what they are called.
    auto* destination = Row();
    destination->Add(m_destinationCaption, kCentred);
    destination->Add(m_destinationBox, wxSizerFlags(kNext).Proportion(1));
    destination->Add(m_destinationButton, kNext);
    auto* outRows = new wxBoxSizer(wxVERTICAL);
    outRows->Add(destination, wxSizerFlags().Expand());
    outRows->Add(m_outputPanel, wxSizerFlags().Expand().Border(wxTOP, kGap));

    // The size: the two boxes and their unit, then the preset, then how the
    // picture meets the size; beside them the several sizes of one run.
    auto* boxes = Row();
    boxes->Add(m_heightCaption, kCentred);
    boxes->Add(m_heightBox, kNext);
    boxes->Add(m_widthCaption, wxSizerFlags(kCentred).Border(wxLEFT, kGap));
    boxes->Add(m_widthBox, kNext);
    boxes->Add(m_modeBox, wxSizerFlags(kCentred).Border(wxLEFT, kGap));
    auto* shape = Row();
    shape->Add(m_fitChoice->Caption(), kCentred);
    shape->Add(m_fitChoice->Choice(), kNext);
    shape->Add(m_onlyShrinkBox, wxSizerFlags(kCentred).Border(wxLEFT, kGap));
    auto* sizeRows = new wxBoxSizer(wxVERTICAL);
    sizeRows->Add(boxes);
    sizeRows->Add(m_resamplingRow, wxSizerFlags().Border(wxTOP, kGap));
    sizeRows->Add(m_sizePresets->ChoiceRow(), wxSizerFlags().Expand().Border(wxTOP, kGap));
    sizeRows->Add(shape, wxSizerFlags().Border(wxTOP, kGap));

    // What goes in beside where it goes, above the size beside its several
    // sizes; the format in a column of its own on their right, its captions
    // above its choices. Side by side in one row the groups would make the
    // window too wide in the longer languages, one under another too high
    // for a scaled laptop screen.
    auto* folders = Row();
    // Both grow with the window, for their folders' paths.
    folders->Add(MakeGroup(*this, _("Pictures"), inRows), wxSizerFlags(1).Expand());
    folders->Add(MakeGroup(*this, _("Copies"), outRows),
                 wxSizerFlags(1).Expand().Border(wxLEFT, kGroupGap));
    auto* sizes = Row();
    sizes->Add(MakeGroup(*this, _("Size"), sizeRows), wxSizerFlags().Expand());
    sizes->Add(MakeGroup(*this, _("Se&veral sizes in one run"), m_sizePresets->SeveralSizesColumn()),
               wxSizerFlags(1).Expand().Border(wxLEFT, kGroupGap));
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(folders, wxSizerFlags().Expand());
    left->Add(sizes, wxSizerFlags(1).Expand().Border(wxTOP, kGroupGap));
    auto* groups = Row();
    groups->Add(left, wxSizerFlags(1).Expand());
    groups->Add(MakeGroup(*this, _("Format"), m_formatRows),
                wxSizerFlags().Expand().Border(wxLEFT, kGroupGap));

    // What is seldom changed, folded; the bar, then what the last run wrote
    // and a way to see it.
    auto* start = Row();
    start->Add(m_moreOptions->Line(), wxSizerFlags().Top().Border(wxRIGHT, kGroupGap));
    start->Add(m_preview->Button(), wxSizerFlags().Top().Border(wxRIGHT, kGroupGap));
    // The bar takes what the row leaves, however little at the least.
    m_progress->SetMinSize(wxSize(FromDIP(40), -1));
    start->Add(m_progress, wxSizerFlags(2).CenterVertical());
    start->Add(m_summaryText, wxSizerFlags(1).CenterVertical().Border(wxLEFT, kGroupGap));
    start->Add(m_openFolderButton, kNext);
    start->Add(m_startButton, wxSizerFlags(kCentred).Border(wxLEFT, kGroupGap));

    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(groups, wxSizerFlags(1).Expand().Border(wxALL, kMargin));
    // The preview, when open, between the settings and the start button.
    whole->Add(m_preview->Contents(),
               wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, kMargin));
    whole->Add(start, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, kMargin));
    // What "More options" opens, under its button, across the window.
    whole->Add(m_moreOptions->Unfolded(),
               wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, kMargin));
    SetSizer(whole);
    GrowToFit(*this);
}

void ToskavelFrame::OrderForTheTabKey()
{
    const std::vector<wxWindow*> order = {
        m_sourceBox,
        m_sourceButton,
        m_listButton,
        m_subfoldersBox,
        m_destinationBox,
        m_destinationButton,
        m_outputPanel,
        m_heightBox,
        m_widthBox,
        m_modeBox,
        FindWindow(ResamplingOption::kChoiceName),
        FindWindow(ResamplingOption::kLinearName),
        FindWindow(ResamplingOption::kSharpenName),
        FindWindow("size_choice"),
        m_fitChoice->Choice(),
        m_onlyShrinkBox,
        FindWindow("several_sizes"),
        FindWindow("edit_presets"),
        m_saveAsChoice,
        FindWindow(QualityOption::kChoiceName),
        FindWindow(SizeLimitOption::kBoxName),
        FindWindow(SizeLimitOption::kNumberName),
        FindWindow(ChromaOption::kChoiceName),
        FindWindow(kSrgbFlag.name),
        FindWindow(MoreOptionsFold::kButtonName),
        FindWindow(PreviewFold::kButtonName),
        m_openFolderButton,
        m_startButton,
        // "More options" opens on a row of its own under the start row.
        m_stripPrivateBox,
        FindWindow(PrintResolutionOption::kBoxName),
        FindWindow(PrintResolutionOption::kNumberName),
        FindWindow(kKeepDatesFlag.name),
        FindWindow(kProgressiveFlag.name),
    };
    for (size_t i = 1; i < order.size(); ++i)
        order[i]->MoveAfterInTabOrder(order[i - 1]);
    // Enter in a box starts the run, as the default button does in a dialog.
    m_startButton->SetDefault();
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (!m_startButton->IsEnabled())
            return;
        wxCommandEvent click(wxEVT_BUTTON, ID_BUTTON3);
        click.SetEventObject(m_startButton);
        m_startButton->ProcessWindowEvent(click);
    });
}
