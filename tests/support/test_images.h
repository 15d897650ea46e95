#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/string.h>

// A small image with a pattern that makes rescaling visible (a colour ramp with
// a diagonal), optionally with an alpha ramp.
wxImage MakeTestImage(int width, int height, bool withAlpha = false);

// The frame delays of MakeTimedFrames, in milliseconds.
constexpr long kTimedFrameDelaysMs[] = {100, 200, 350};

// Three frames of an animation with alpha, timed by kTimedFrameDelaysMs and
// repeated 3 times; a white band from the left edge grows by `bandStep`
// pixels a frame.
std::vector<wxImage> MakeTimedFrames(int width, int height, int bandStep);

// Writes MakeTestImage(width, height) to `path` in the given format; fails the
// test if it cannot.
void WriteTestImage(const wxString& path, int width, int height, wxBitmapType type);

// Writes raw bytes to `path` (for text files and damaged images).
void WriteBytes(const wxString& path, const std::string& bytes);
// The whole file; empty if it cannot be read.
std::string ReadBytes(const wxString& path);

// Writes two damaged JPEGs of a 640 x 480 test picture: `cut` ends halfway
// through its picture data; `noScan` has its headers but no picture data.
void WriteDamagedJpegs(const wxString& cut, const wxString& noScan);

// The size of an image file as read back, or -1 x -1 when it cannot be read.
wxSize ReadImageSize(const wxString& path);

// How many files a run needs to last a while on this machine whatever its
// cores: several for each worker, as a fixed number ends in a few hundred
// milliseconds on many cores.
size_t FilesForALongRun();

// A fresh empty folder that is removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    // The path of `name` inside the folder.
    wxString File(const wxString& name) const;
    // A new empty subfolder; returns its path.
    wxString MakeSubdir(const wxString& name) const;
    // The names of everything in the folder (hidden ones included), sorted.
    std::vector<wxString> Names() const;

private:
    wxString m_path;
};

// The names of the files in `folder` (hidden ones included), sorted.
std::vector<wxString> FileNamesIn(const wxString& folder);

// A colour, for pixel checks.
struct Rgb {
    int r, g, b;
};

// True when the pixel at (x, y) is within `tolerance` of `expected` in each channel.
bool PixelNear(const wxImage& image, int x, int y, Rgb expected, int tolerance);
