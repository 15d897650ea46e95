#pragma once

#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>

// Whether the tools below can be run here. Under Wine they cannot: it starts
// a Linux program but cannot wait for it, nor give it a Linux path.
bool ExternalToolsRun();

// For a test that makes or reads its files with the tools below.
#define SKIP_WITHOUT_EXTERNAL_TOOLS() \
    if (!ExternalToolsRun())           \
    GTEST_SKIP() << "exiftool, convert and tiffcp cannot be run here"

// Runs exiftool with these arguments (no shell in between) and returns its
// standard output, one line per element; fails the test if it cannot run.
std::vector<wxString> RunExiftool(const std::vector<wxString>& arguments);

// The value of one tag as exiftool prints it (-n: numbers unformatted), or
// an empty string when the file has no such tag.
wxString ExifTag(const wxString& path, const wxString& tag);

// Runs any of the formats' own tools (cjxl, djxl, jxlinfo, heif-info,
// avifdec, identify, tiffinfo...) with these arguments, the program first,
// and returns its standard output, one line per element; fails the test if
// it cannot run or fails.
std::vector<wxString> RunTool(const std::vector<wxString>& command);

// Runs ImageMagick's convert with these arguments, to make a file as other
// programs write it.
void RunConvert(const std::vector<wxString>& arguments);

// Runs tiffcp to join TIFF files into one file of several pages.
void JoinTiffPages(const std::vector<wxString>& pages, const wxString& joined);
