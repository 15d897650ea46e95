#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

// Collects what C libraries print on standard error from the current thread
// while it lives (libjxl, x265 and libaom print their complaints there), so
// that they reach the user as part of the message about the file being
// worked on instead of as lines naming no file. Other threads' prints, and
// this program's own, pass through unchanged. Scopes nest: an inner one
// keeps what is printed while it lives. Where the C library's standard error
// cannot be redirected (anywhere but glibc), nothing is collected.
class LibraryPrints {
public:
    LibraryPrints();
    ~LibraryPrints();
    LibraryPrints(const LibraryPrints&) = delete;
    LibraryPrints& operator=(const LibraryPrints&) = delete;

    // What was printed so far, a line each, trimmed, empty lines left out.
    std::vector<wxString> Lines() const;

private:
    std::string m_printed;
    std::string* m_outer;
};
