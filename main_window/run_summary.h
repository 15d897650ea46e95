#pragma once

#include <cstdint>

#include <wx/string.h>

#include "main_window/background_run.h"

// The sentences the window says about a run, made from its figures.

// "512 bytes", "140 KB", "3.1 MB", "122 MB" (of 1000 bytes each).
wxString DescribeBytes(std::uint64_t bytes);

// "about 40 s", "about 3 min", "about 1 h 5 min".
wxString DescribeTimeLeft(long seconds);

// "62 of 200 · beach.jpg", then " · about 3 min left" once `secondsLeft`
// is known (not negative).
wxString DescribeProgress(size_t done, size_t count, const wxString& fileName, long secondsLeft);

// "200 copies written, 122 MB → 31 MB, in /out".
wxString DescribeRunTotals(const RunTotals& totals, const wxString& where);

// "2 files were skipped, 1 was written with a loss." for the problems window.
wxString DescribeProblems(size_t skipped, size_t warned);
