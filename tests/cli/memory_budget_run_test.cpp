#include <sys/resource.h>

#include <gtest/gtest.h>

#include <wx/filename.h>

#include "batch/base/bytes.h"
#include "batch/pipeline/memory_need.h"
#include "batch/run/file_bytes.h"
#include "batch/run/memory_budget.h"
#include "tests/support/band_images.h"
#include "tests/support/batch_program.h"
#include "tests/support/test_images.h"

// A folder of decompression bombs, one per worker: small files of 2^28
// pixels each, which the whole-image path decodes whole (filled and cut).
// Together the workers stay within the run's memory budget, the files
// waiting for it in turn instead of being decoded all at once (four at
// once took over 3 GB).
TEST(MemoryBudgetRun, AFolderOfBombsStaysWithinTheBudget)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own memory would swamp the bound";
#endif
    TempDir dir;
    const wxString in = dir.MakeSubdir("in");
    const wxString out = dir.MakeSubdir("out");
    const wxString first = wxFileName(in, "bomb-0.png").GetFullPath();
    ASSERT_TRUE(WriteFlatPng(first, 16384, 16384));
    Bytes bomb;
    wxString reason;
    ASSERT_TRUE(ReadFileBytes(first, bomb, reason)) << reason;
    const std::uint64_t budget = DefaultMemoryBudget();
    if (MemoryNeed(bomb, {}) > budget)
        GTEST_SKIP() << "this machine's budget takes no such file";
    constexpr int kWorkers = 4;
    for (int i = 1; i < kWorkers; ++i)
        ASSERT_TRUE(wxCopyFile(first, wxFileName(in, wxString::Format("bomb-%d.png", i)).GetFullPath()));

    const ProgramOutcome outcome = RunBatchProgram({"--threads", wxString::Format("%d", kWorkers),
                                                    "--fill", "--width", "64", "--height", "48",
                                                    in, out});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    for (int i = 0; i < kWorkers; ++i)
        EXPECT_EQ(ReadImageSize(wxFileName(out, wxString::Format("bomb-%d.png", i)).GetFullPath()),
                  wxSize(64, 48));
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(static_cast<std::uint64_t>(usage.ru_maxrss) * 1024, budget)
        << "the program took " << usage.ru_maxrss / 1024 << " MiB";
}
