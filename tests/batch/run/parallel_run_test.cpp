#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "batch/run/batch_run.h"
#include "tests/support/external_tools.h"
#include "tests/support/test_images.h"

namespace {

// Thread-safe record of a run; can request a stop when a given file starts.
class CountingObserver : public BatchObserver {
public:
    explicit CountingObserver(StopSignal* stop = nullptr, size_t stopAtStart = 0)
        : m_stop(stop), m_stopAtStart(stopAtStart)
    {
    }

    void OnFileStarted(const wxString& fileName, size_t, size_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop && m_stop->Requested())
            ++startedAfterStop;
        ++started[fileName];
        if (m_stop && ++m_startCount == m_stopAtStart)
            m_stop->Request();
    }
    void OnFileFinished(const wxString& fileName, size_t, bool written) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (written)
            ++writtenNames[fileName];
    }
    void OnProblem(const wxString& message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        problems.push_back(message);
    }
    void OnWarning(const wxString& message) override { OnProblem(message); }

    std::map<wxString, int> started;
    std::map<wxString, int> writtenNames;
    std::vector<wxString> problems;
    int startedAfterStop = 0;

private:
    std::mutex m_mutex;
    StopSignal* m_stop;
    size_t m_stopAtStart;
    size_t m_startCount = 0;
};

std::string Contents(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes(file.Length(), '\0');
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

wxArrayString AllFiles(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    return files;
}

class ParallelRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        // GIFs and photos with XMP: their encoder and metadata parser are
        // shared by the workers.
        const wxBitmapType types[] = {wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_BMP,
                                      wxBITMAP_TYPE_GIF};
        const char* extensions[] = {"jpg", "png", "bmp", "gif"};
        for (int i = 0; i < 12; ++i)
            WriteTestImage(wxString::Format("%s/img%02d.%s", in, i, extensions[i % 4]),
                           160 + 17 * i, 120 + 9 * i, types[i % 4]);
        RunExiftool({"-q", "-overwrite_original", "-ext", "jpg", "-XMP-dc:Title=Shared parser",
                     "-XMP-xmpRights:Owner=Toskavel", in});
    }

    TempDir dir;
    wxString in;
};

}  // namespace

TEST_F(ParallelRunTest, SeveralWorkersWriteEveryFileOnceWithTheSamePixelsAsOne)
{
    const wxString one = dir.MakeSubdir("one");
    const wxString four = dir.MakeSubdir("four");
    CountingObserver single, parallel;
    RunBatch(BatchRequest{in, one, 37, 41, SizeMode::Percentage}, single, 1);
    const BatchResult result =
        RunBatch(BatchRequest{in, four, 37, 41, SizeMode::Percentage}, parallel, 4);

    EXPECT_EQ(result.written, 12u);
    EXPECT_TRUE(parallel.problems.empty());
    ASSERT_EQ(parallel.started.size(), 12u);
    for (const auto& [name, count] : parallel.started) {
        EXPECT_EQ(count, 1) << name;
        EXPECT_EQ(parallel.writtenNames[name], 1) << name;
        EXPECT_EQ(Contents(four + "/" + name), Contents(one + "/" + name)) << name;
    }
}

TEST_F(ParallelRunTest, StopStartsNoFurtherFileAndLeavesOnlyCompleteFiles)
{
    const wxString out = dir.MakeSubdir("out");
    StopSignal stop;
    CountingObserver observer(&stop, 4);
    const BatchResult result =
        RunBatch(BatchRequest{in, out, 300, 300, SizeMode::Percentage}, observer, 2, &stop);

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(observer.startedAfterStop, 0);
    EXPECT_LT(result.written, 4u);
    const wxArrayString files = AllFiles(out);
    EXPECT_EQ(files.size(), result.written);
    for (const wxString& path : files) {
        const wxString name = wxFileName(path).GetFullName();
        EXPECT_FALSE(name.StartsWith(".")) << "temporary file left: " << name;
        EXPECT_EQ(observer.writtenNames[name], 1) << name;
        EXPECT_EQ(ReadImageSize(path), ReadImageSize(in + "/" + name) * 3) << name;
    }
}
