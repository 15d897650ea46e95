/*
 * Offers the resampling filters in a choice with two tick boxes, and carries all three values
 * between the controls, the remembered settings and a run's request. The table kKernelLabels ties
 * it together: KernelLabels() fills the choice from it, and KernelIndex() and KernelAt() turn a
 * filter into a row and back. A row number therefore means the same in the table and in the
 * control, as long as the choice is filled from KernelLabels() alone.
 */
#include "main_window/resampling_option.h"

#include <array>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

struct KernelLabel {
    ResamplingKernel kernel;
    const char* label;  // untranslated
};

// The order here is the order on the screen. wxTRANSLATE only marks the texts for the catalogue;
// KernelLabels() translates them when it is called. A new filter needs the array's size raised
// with it.
const std::array<KernelLabel, 4> kKernelLabels = {{
    {ResamplingKernel::Lanczos3, wxTRANSLATE("Lanczos 3 (sharp)")},
    {ResamplingKernel::Area, wxTRANSLATE("Area (no haloes)")},
    {ResamplingKernel::Mitchell, wxTRANSLATE("Mitchell (softer)")},
    {ResamplingKernel::Nearest, wxTRANSLATE("Nearest (pixel art)")},
}};

}  // namespace

wxArrayString KernelLabels()
{
    wxArrayString labels;
    for (const KernelLabel& row : kKernelLabels)
        labels.Add(wxGetTranslation(row.label));
    return labels;
}

// Gives -1 for a filter with no row, which callers must test before using it as a selection.
int KernelIndex(ResamplingKernel kernel)
{
    for (size_t i = 0; i < kKernelLabels.size(); ++i)
        if (kKernelLabels[i].kernel == kernel)
            return static_cast<int>(i);
    return -1;
}

std::optional<ResamplingKernel> KernelAt(int index)
{
    // A choice with nothing selected reports wxNOT_FOUND, which is -1, and so ends here as well.
    if (index < 0 || index >= static_cast<int>(kKernelLabels.size()))
        return std::nullopt;
    return kKernelLabels[static_cast<size_t>(index)].kernel;
}

const char ResamplingOption::kCaptionName[] = "resampling_caption";
const char ResamplingOption::kChoiceName[] = "resampling";
const char ResamplingOption::kLinearName[] = "linearLight";
const char ResamplingOption::kSharpenName[] = "sharpen";

ResamplingOption::ResamplingOption(wxWindow& frame, wxSizer& grid)
    : m_caption(new wxStaticText(&frame, wxID_ANY, _("&Resampling:"), wxDefaultPosition,
                                 wxDefaultSize, 0, kCaptionName)),
      m_linear(new wxCheckBox(&frame, wxID_ANY, _("Linear li&ght"), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, kLinearName)),
      m_sharpen(new wxCheckBox(&frame, wxID_ANY, _("Shar&pen"), wxDefaultPosition, wxDefaultSize,
                               0, wxDefaultValidator, kSharpenName))
{
    m_choice = new wxChoice(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, KernelLabels(), 0,
                            wxDefaultValidator, kChoiceName);
    // Selects the first filter so that the choice is not blank before Apply() is called.
    m_choice->SetSelection(0);
    // The boxes under the choice, so that the size's group keeps its width.
    grid.Add(m_caption, wxSizerFlags().CenterVertical());
    grid.Add(m_choice, wxSizerFlags().CenterVertical());
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->Add(m_linear, wxSizerFlags().CenterVertical());
    boxes->Add(m_sharpen, wxSizerFlags().CenterVertical().Border(wxLEFT, frame.FromDIP(12)));
    // Fills the caption's cell of this row, so that the boxes land under the choice and not under
    // the caption.
    grid.AddSpacer(0);
    grid.Add(boxes);
}

ResamplingKernel ResamplingOption::Chosen() const
{
    return KernelAt(m_choice->GetSelection()).value_or(kDefaultKernel);
}

void ResamplingOption::Apply(const RememberedSettings& settings)
{
    // A filter missing from the table leaves the selection as it stands.
    if (KernelIndex(settings.kernel) >= 0)
        m_choice->SetSelection(KernelIndex(settings.kernel));
    m_linear->SetValue(settings.linearLight);
    m_sharpen->SetValue(settings.sharpen);
}

void ResamplingOption::Collect(RememberedSettings& settings) const
{
    settings.kernel = Chosen();
    settings.linearLight = m_linear->GetValue();
    settings.sharpen = m_sharpen->GetValue();
}

void ResamplingOption::SetOptionsOf(BatchRequest& request) const
{
    request.kernel = Chosen();
    request.linearLight = m_linear->GetValue();
    request.sharpen = m_sharpen->GetValue();
}

void ResamplingOption::Enable(bool enable)
{
    m_caption->Enable(enable);
    m_choice->Enable(enable);
    m_linear->Enable(enable);
    m_sharpen->Enable(enable);
}
