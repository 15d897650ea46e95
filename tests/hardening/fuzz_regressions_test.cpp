#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>

#include "batch/formats/writing_handler.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/pipeline/streamed_rescale.h"
#include "batch/run/file_bytes.h"

// Inputs the fuzzer found to crash, hang or leak (tests/fuzz/regressions),
// each written in the format of its extension, whole and in bands. Every one
// is refused, and in good time, but for those named "-readable-": pictures
// a library's reader leaked on, which are written; the sanitizer build also
// catches any leak or overflow coming back.
TEST(FuzzRegressions, EachFindingIsRefusedQuickly)
{
    wxArrayString paths;
    ASSERT_GT(wxDir::GetAllFiles(FUZZ_REGRESSIONS_DIR, &paths, wxEmptyString, wxDIR_FILES), 0u);
    for (const wxString& path : paths) {
        SCOPED_TRACE(path.ToStdString());
        Bytes file;
        wxString reason;
        ASSERT_TRUE(ReadFileBytes(path, file, reason)) << reason;
        const wxImageHandler* writer = FindWritingHandler(wxFileName(path).GetFullName());
        // A build without a newer format's library has nothing to try it on.
        if (!writer && !wxImage::FindHandler(wxFileName(path).GetExt(), wxBITMAP_TYPE_ANY))
            continue;
        ASSERT_NE(writer, nullptr);
        const RescaleSettings settings{{37, 61, SizeMode::Percentage}};
        RescaledBytes result;
        wxStopWatch watch;
        const bool readable = wxFileName(path).GetFullName().Contains("-readable-");
        const FileOutcome outcome = RescaleBytes(file, writer->GetType(), settings, result);
        // A readable one is written where the build's decoders take it (the
        // Windows build decodes AV1 with libaom alone, which may refuse it);
        // either way nothing is written without a word.
        if (readable && outcome == FileOutcome::Written)
            EXPECT_TRUE(result.reason.empty());
        else
            EXPECT_EQ(outcome, FileOutcome::Skipped);
        EXPECT_EQ(result.reason.empty(), outcome == FileOutcome::Written);
        EXPECT_LT(watch.Time(), 5000);

        // And through the streamed path, as the fuzzer tries every file.
        const RescaleSettings shrinking{{37, 23, SizeMode::Pixel}};
        MemoryByteFile source(file);
        StreamPlan plan;
        if (PlanStreamedRescale(source, writer->GetType(), shrinking, 0, plan, reason) ==
            StreamChoice::Streamed) {
            MemoryByteFile output;
            std::vector<wxString> warnings;
            RescaleStreamed(plan, shrinking, output, warnings, reason);
        }
        EXPECT_LT(watch.Time(), 10000);
    }
}
