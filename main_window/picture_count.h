#pragma once

#include <functional>

#include <wx/event.h>
#include <wx/timer.h>

#include "batch/run/batch_request.h"

class wxStaticText;
class wxWindow;

// "20 images" under the source: how many pictures the run would take, said
// again a moment after the source or its options change, so that typing is
// never held up by a listing.
class PictureCount : public wxEvtHandler {
public:
    // `source` gives the request as far as the source goes, when asked.
    PictureCount(wxWindow& frame, std::function<BatchRequest()> source);

    wxStaticText* Text() const { return m_text; }

    // The source or its options have changed: counted again shortly.
    void Recount();
    // Counts now (after Recount's delay, or for a test).
    void CountNow();

    static const char kName[];

private:
    std::function<BatchRequest()> m_source;
    wxStaticText* m_text = nullptr;  // a child of the frame
    wxTimer m_delay;
};
