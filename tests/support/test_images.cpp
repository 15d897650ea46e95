/*
 * Makes the pictures, files and folders that tests work on, and reads files back for them to
 * check. One generated pattern underlies the images: it is saved to a file, encoded in memory and
 * cut into damaged JPEGs, or painted over to give animation frames. TempDir owns a folder on disk
 * from its construction to its destruction, so the paths it hands out are of use only while it
 * lives. The writing helpers report trouble as test failures, while ReadBytes and ReadImageSize
 * answer with an empty string or -1 x -1.
 */
#include "tests/support/test_images.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "batch/formats/image_options.h"
#include "batch/pipeline/format_preparation.h"
#include "batch/run/batch_run.h"

wxImage MakeTestImage(int width, int height, bool withAlpha)
{
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = rgb + 3 * (y * width + x);
            // Five columns give 0, 63, 127, 191 and 255. The divisor is kept at 1 or more so that
            // an image one pixel wide or high does not divide by zero.
            p[0] = static_cast<unsigned char>(255 * x / std::max(1, width - 1));
            p[1] = static_cast<unsigned char>(255 * y / std::max(1, height - 1));
            p[2] = (x + y) % 16 < 8 ? 40 : 210;
        }
    }
    if (withAlpha) {
        image.SetAlpha();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetAlpha(x, y, static_cast<unsigned char>(255 * y / std::max(1, height - 1)));
    }
    return image;
}

void WriteTestImage(const wxString& path, int width, int height, wxBitmapType type)
{
    wxImage image = MakeTestImage(width, height);
    PrepareForFormat(image, type);
    // A failed assert returns from this helper only; the calling test carries on after it.
    ASSERT_TRUE(image.SaveFile(path, type)) << "could not write " << path;
}

void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened()) << path;
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
}

std::string ReadBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes;
    if (file.IsOpened()) {
        bytes.resize(static_cast<size_t>(file.Length()));
        // Read fills the string while it still has the file's full length; the outer resize then
        // drops whatever was not read.
        bytes.resize(file.Read(bytes.data(), bytes.size()));
    }
    return bytes;
}

void WriteDamagedJpegs(const wxString& cut, const wxString& noScan)
{
    wxMemoryOutputStream stream;
    ASSERT_TRUE(MakeTestImage(640, 480).SaveFile(stream, wxBITMAP_TYPE_JPEG));
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(&bytes[0], bytes.size());
    // The first FF DA marks the start of the JPEG's scan. Found at 600 in 20600 bytes, it makes
    // `cut` keep the first 10600: the headers and half of the rest.
    const size_t scan = bytes.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    WriteBytes(cut, bytes.substr(0, (scan + bytes.size()) / 2));
    WriteBytes(noScan, bytes.substr(0, scan) + "\xff\xd9");
}

wxSize ReadImageSize(const wxString& path)
{
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path))
        return wxSize(-1, -1);
    return image.GetSize();
}

TempDir::TempDir()
{
    wxString base = wxFileName::CreateTempFileName("toskavel-test");
    // Creating the temporary name also creates a file, which has to go before a folder can take
    // that name.
    wxRemoveFile(base);
    m_path = base;
    wxFileName::Mkdir(m_path, wxS_DIR_DEFAULT);
}

namespace {

// Removes `folder` and everything in it, links to folders as links, and
// never through a path it did not list itself: Wine's recursive delete (the
// toolkit's on Windows) cuts long paths short and can then remove files
// from the working folder instead.
void RemoveTree(const wxString& folder)
{
    // The list is complete and the directory closed before anything is deleted, so the listing is
    // not disturbed and no open handle holds the folder.
    std::vector<wxString> entries;
    {
        wxDir dir(folder);
        wxString name;
        for (bool more = dir.IsOpened() &&
                         dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
             more; more = dir.GetNext(&name))
            entries.push_back(wxFileName(folder, name).GetFullPath());
    }
    for (const wxString& path : entries) {
        // Looks at the entry itself, because wxDirExists follows a link and would send the
        // recursion into the link's target.
        const bool link = wxFileName::Exists(path, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW);
        if (wxDirExists(path) && !link)
            RemoveTree(path);
        else if (!wxRemoveFile(path))
            wxRmdir(path);  // a link to a folder, on Windows
    }
    wxRmdir(folder);
}

}  // namespace

TempDir::~TempDir()
{
    wxLogNull quiet;  // what is already gone is no error
    RemoveTree(m_path);
}

wxString TempDir::File(const wxString& name) const
{
    return wxFileName(m_path, name).GetFullPath();
}

wxString TempDir::MakeSubdir(const wxString& name) const
{
    wxString dir = File(name);
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT);
    return dir;
}

std::vector<wxString> TempDir::Names() const
{
    std::vector<wxString> names;
    wxDir dir(m_path);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<wxImage> MakeTimedFrames(int width, int height, int bandStep)
{
    std::vector<wxImage> frames;
    for (int i = 0; i < 3; ++i) {
        wxImage frame = MakeTestImage(width, height, true);
        // With a bandStep of 10 the bands are 10, 20 and 30 pixels wide, so `width` must be at
        // least three steps. The alpha ramp stays as it was.
        frame.SetRGB(wxRect(0, 0, bandStep * (i + 1), height), 255, 255, 255);
        frame.SetOption(kImageOptionFrameDelayMs, kTimedFrameDelaysMs[i]);
        frame.SetOption(kImageOptionLoopCount, 3);
        frames.push_back(frame);
    }
    return frames;
}

std::vector<wxString> FileNamesIn(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    // Without wxDIR_DIRS subfolders are left out, unlike in TempDir::Names.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

bool PixelNear(const wxImage& image, int x, int y, Rgb expected, int tolerance)
{
    return std::abs(image.GetRed(x, y) - expected.r) <= tolerance &&
           std::abs(image.GetGreen(x, y) - expected.g) <= tolerance &&
           std::abs(image.GetBlue(x, y) - expected.b) <= tolerance;
}

size_t FilesForALongRun()
{
    return 8 * size_t(DefaultWorkerCount());
}
