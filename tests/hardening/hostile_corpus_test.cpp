#include <iterator>
#include <utility>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stopwatch.h>

#include "batch/formats/bitmap_types.h"
#include "batch/headers/header_check.h"
#include "batch/run/batch_run.h"
#include "batch/run/file_bytes.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

// Written by tests/hostile/make_corpus.py before these tests run.
const wxString kCorpus = HOSTILE_CORPUS_DIR;

// The name each format has in the corpus, and its type.
const std::pair<const char*, wxBitmapType> kFormats[] = {
    {"png", wxBITMAP_TYPE_PNG}, {"jpeg", wxBITMAP_TYPE_JPEG}, {"tiff", wxBITMAP_TYPE_TIFF},
    {"gif", wxBITMAP_TYPE_GIF}, {"pnm", wxBITMAP_TYPE_PNM},   {"pcx", wxBITMAP_TYPE_PCX},
    {"ico", wxBITMAP_TYPE_ICO}, {"cur", wxBITMAP_TYPE_CUR},   {"ani", wxBITMAP_TYPE_ANI},
    {"tga", wxBITMAP_TYPE_TGA}, {"xpm", wxBITMAP_TYPE_XPM},   {"bmp", wxBITMAP_TYPE_BMP},
    {"webp", kBitmapTypeWebp},  {"avif", kBitmapTypeAvif},    {"heic", kBitmapTypeHeif},
    {"jxl", kBitmapTypeJxl},
    // PNM bitmaps, and pictures of more than 8 bits per sample.
    {"pbm", wxBITMAP_TYPE_PNM}, {"ppm16", wxBITMAP_TYPE_PNM},  {"png16", wxBITMAP_TYPE_PNG},
    {"tiff16", wxBITMAP_TYPE_TIFF}, {"jxl16", kBitmapTypeJxl}, {"avif10", kBitmapTypeAvif},
    {"heic10", kBitmapTypeHeif},
};

// Whether this build reads the format a corpus file is named after (by the
// part of its name before the first '-'): a Windows build may lack a newer
// format's library, and its files are then left out.
bool FormatIsBuiltIn(const wxString& name)
{
    for (const auto& [format, type] : kFormats)
        if (name.BeforeFirst('-') == format)
            return wxImage::FindHandler(type) != nullptr;
    return true;
}

size_t BuiltInFormatCount()
{
    size_t count = 0;
    for (const auto& format : kFormats)
        count += FormatIsBuiltIn(format.first) ? 1 : 0;
    return count;
}

// The formats with a starved file: read in bands, or of more than 8 bits.
constexpr size_t kStarvedCount = 6;

std::vector<wxString> CorpusNames(const wxString& folder)
{
    wxArrayString paths;
    wxDir::GetAllFiles(folder, &paths, wxEmptyString, wxDIR_FILES);
    std::vector<wxString> names;
    for (const wxString& path : paths)
        names.push_back(wxFileName(path).GetFullName());
    return names;
}

wxString Kind(const wxString& name)
{
    return name.AfterFirst('-').BeforeLast('.');
}

// The most memory this process has held at once, in KiB; 0 where that is
// not known (or, under the sanitizers, not the program's own).
long PeakKiB()
{
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
#else
    return 0;
#endif
}

wxString HiddenFileIn(const wxString& folder)
{
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        if (name.StartsWith("."))
            return name;
    return wxString();
}

class HostileCorpus : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
        for (const wxString& name : CorpusNames(kCorpus)) {
            if (FormatIsBuiltIn(name)) {
                ASSERT_TRUE(wxCopyFile(wxFileName(kCorpus, name).GetFullPath(), In(name)));
            }
        }
        ASSERT_EQ(CorpusNames(in).size(), BuiltInFormatCount() * 5 + kStarvedCount + 3)
            << "the corpus is incomplete";
    }
    wxString In(const wxString& name) const { return wxFileName(in, name).GetFullPath(); }
    wxString Out(const wxString& name) const { return wxFileName(out, name).GetFullPath(); }

    TempDir dir;
    wxString in, out;
    RunRecord record;
};

}  // namespace

TEST_F(HostileCorpus, EveryBadFileIsNamedEveryGoodOneWrittenAndTheRunEnds)
{
    const BatchResult result =
        RunBatch(BatchRequest{in, out, 50, 50, SizeMode::Percentage}, record, 2);
    EXPECT_EQ(result.listed, CorpusNames(in).size());
    EXPECT_EQ(result.written + result.failed, result.listed);

    for (const wxString& name : CorpusNames(in)) {
        SCOPED_TRACE(name.ToStdString());
        ASSERT_TRUE(record.Finished(name));
        const wxString kind = Kind(name);
        if (name.EndsWith(".ani")) {
            // The one format that can be read but not written.
            EXPECT_FALSE(record.Written(name));
        } else if (kind == "valid" || (kind == "named" && !name.StartsWith("text"))) {
            EXPECT_TRUE(record.Written(name));
            // 61 x 47 at 50%, halves rounded up.
            EXPECT_EQ(ReadImageSize(Out(name)), wxSize(31, 24));
        } else if (kind == "empty" || kind == "bomb" || kind == "starved" ||
                   name.StartsWith("text")) {
            EXPECT_FALSE(record.Written(name));
        }
        // Damaged files may still decode to something; then it is written.
        if (record.Written(name)) {
            EXPECT_NE(ReadImageSize(Out(name)), wxSize(-1, -1)) << "unreadable output";
        } else {
            EXPECT_EQ(record.MessagesNaming(name).size(), 1u) << "not reported once by name";
            EXPECT_FALSE(wxFileExists(Out(name))) << "output left for a skipped file";
        }
    }
    EXPECT_EQ(HiddenFileIn(out), wxString()) << "a temporary file was left behind";
}

TEST_F(HostileCorpus, EveryBombIsRefusedBeforeItIsDecoded)
{
    for (const auto& [format, type] : kFormats) {
        if (!FormatIsBuiltIn(format))
            continue;
        wxArrayString bombs;
        wxDir::GetAllFiles(in, &bombs, wxString(format) + "-bomb.*", wxDIR_FILES);
        ASSERT_EQ(bombs.size(), 1u) << format;
        Bytes file;
        wxString reason;
        ASSERT_TRUE(ReadFileBytes(bombs[0], file, reason)) << reason;
        const wxString problem = FindHeaderProblem(file, type);
        EXPECT_TRUE(problem.Contains("claims")) << bombs[0] << ": " << problem;
    }
    // The animated cursor's bomb never gets this far in a run: no cursor
    // format is written under its extension.
    const BatchResult result =
        RunBatch(BatchRequest{In("*-bomb.*"), out, 50, 50, SizeMode::Percentage}, record);
    EXPECT_EQ(result.failed, BuiltInFormatCount());
    for (const wxString& message : record.Messages()) {
        if (!message.Contains(".ani")) {
            EXPECT_TRUE(message.Contains("-bomb.") && message.Contains("claims")) << message;
        }
    }
}

// A file claiming a picture within the limits but holding a few thousandths
// of its data (16000 x 16000 pixels, 768 MB at 8 bits, in a few KB) is
// refused where its data ends, or before, by every path it can take: kept
// 16 bits deep, shrunk in bands into JPEG, read whole into WebP. Never by
// first filling in the whole picture, which takes seconds and gigabytes.
TEST_F(HostileCorpus, StarvedFilesAreRefusedWithoutFillingInTheirPicture)
{
    const long before = PeakKiB();
    for (const SaveAs saveAs : {SaveAs::Same, SaveAs::Jpeg, SaveAs::WebP}) {
        const wxString written = dir.MakeSubdir(wxString::Format("out%d", static_cast<int>(saveAs)));
        BatchRequest request{In("*-starved.*"), written, 10, 10, SizeMode::Percentage};
        request.saveAs = saveAs;
        RunRecord starved;
        wxStopWatch watch;
        const BatchResult result = RunBatch(request, starved);
        EXPECT_EQ(result.listed, kStarvedCount);
        EXPECT_EQ(result.failed, kStarvedCount) << static_cast<int>(saveAs);
        EXPECT_LT(watch.Time(), 10000) << static_cast<int>(saveAs);
        for (const wxString& name : CorpusNames(in))
            if (Kind(name) == "starved") {
                EXPECT_EQ(starved.MessagesNaming(name).size(), 1u) << name;
            }
    }
    EXPECT_LT(PeakKiB() - before, 256 * 1024) << "KiB more at the peak";
}

TEST_F(HostileCorpus, ValidFilesPassTheHeaderCheck)
{
    for (const auto& [format, type] : kFormats) {
        if (!FormatIsBuiltIn(format))
            continue;
        wxArrayString valid;
        wxDir::GetAllFiles(in, &valid, wxString(format) + "-valid.*", wxDIR_FILES);
        ASSERT_EQ(valid.size(), 1u) << format;
        Bytes file;
        wxString reason;
        ASSERT_TRUE(ReadFileBytes(valid[0], file, reason)) << reason;
        EXPECT_EQ(FindHeaderProblem(file, type), wxString()) << valid[0];
    }
}

// The listing is taken before the first file is read: a file deleted in
// between is reported by name, and the run goes on.
TEST_F(HostileCorpus, FileThatVanishesAfterTheListingIsReported)
{
    class DeletingRecord : public RunRecord {
    public:
        explicit DeletingRecord(const wxString& victim) : m_victim(victim) {}
        void OnFileStarted(const wxString& fileName, size_t index, size_t count) override
        {
            if (index == 0) {
                EXPECT_TRUE(wxRemoveFile(m_victim));
            }
            RunRecord::OnFileStarted(fileName, index, count);
        }

    private:
        wxString m_victim;
    } deleting(In("png-valid.png"));

    const BatchResult result =
        RunBatch(BatchRequest{In("*-valid.*"), out, 50, 50, SizeMode::Percentage}, deleting);
    EXPECT_EQ(result.listed, BuiltInFormatCount());
    // Not the animated cursor, which cannot be written, nor the deleted file.
    EXPECT_EQ(result.written, BuiltInFormatCount() - 2);
    ASSERT_EQ(deleting.MessagesNaming("png-valid.png").size(), 1u);
    EXPECT_TRUE(deleting.MessagesNaming("png-valid.png")[0].Contains("could not be read"));
    EXPECT_FALSE(wxFileExists(Out("png-valid.png")));
}
