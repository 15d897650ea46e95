#pragma once

#include <wx/string.h>

// Collects the toolkit's assertions that fail on the current thread while it
// lives, instead of the toolkit's own report of them (its call stack printed
// on standard error, or a message box), so that a decoder's failed check of
// a damaged file can be the file's reason. Other threads' assertions go to
// the handler there was before the first of these. Scopes nest: an inner one
// keeps what fails while it lives.
class CaughtAssertions {
public:
    CaughtAssertions();
    ~CaughtAssertions();
    CaughtAssertions(const CaughtAssertions&) = delete;
    CaughtAssertions& operator=(const CaughtAssertions&) = delete;

    // The first that failed, as its condition and function ("i == colors_cnt
    // in ReadData()"), or an empty string.
    const wxString& First() const { return m_first; }

private:
    friend void CatchAssertion(const wxString&, int, const wxString&, const wxString&,
                               const wxString&);
    wxString m_first;
    CaughtAssertions* m_outer;
};
