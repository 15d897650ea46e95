#include <algorithm>
#include <string>

#include <dirent.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "batch/run/batch_run.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

// The names in a folder as the bytes the system keeps, whatever they encode.
std::vector<std::string> RawNames(const wxString& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.fn_str());
    for (dirent* entry = dir ? readdir(dir) : nullptr; entry; entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    if (dir)
        closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

class FileNames : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
    }
    BatchResult Run()
    {
        return RunBatch(BatchRequest{in, out, 50, 50, SizeMode::Percentage}, record);
    }

    TempDir dir;
    wxString in, out;
    RunRecord record;
};

}  // namespace

TEST_F(FileNames, UnusualNamesAreWrittenUnderTheirOwn)
{
    const std::string names[] = {
        "with  two spaces .png",
        "\xC3\xBCn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.png",  // üïcødé 日本
        "-leading-dash.png",
        std::string(251, 'n') + ".png",  // 255 bytes, the longest name allowed
        [] {  // 254 bytes of two-byte letters
            std::string name;
            for (int i = 0; i < 125; ++i)
                name += "\xC3\xA9";
            return name + ".png";
        }(),
    };
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        WriteTestImage(wxFileName(in, wxString::FromUTF8(name)).GetFullPath(), 40, 30,
                       wxBITMAP_TYPE_PNG);
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(RawNames(in), expected);

    const BatchResult result = Run();
    EXPECT_EQ(result.written, expected.size());
    EXPECT_TRUE(record.Messages().empty()) << record.Messages().front();
    EXPECT_EQ(RawNames(out), expected);
    for (const std::string& name : names)
        EXPECT_EQ(ReadImageSize(wxFileName(out, wxString::FromUTF8(name)).GetFullPath()),
                  wxSize(20, 15))
            << name;
}

// Such a name cannot be put into the toolkit's strings as it is. The file is
// rescaled under its own name or reported, never dropped without a word, and
// nothing is written under any other name.
TEST_F(FileNames, NameThatIsNotUtf8IsHandledOrReportedNeverRenamed)
{
    const std::string raw = "bad-\xFF\xFE-name.png";
    WriteTestImage(wxFileName(in, "plain.png").GetFullPath(), 40, 30, wxBITMAP_TYPE_PNG);
    const std::string folder(in.fn_str());
    ASSERT_EQ(rename((folder + "/plain.png").c_str(), (folder + "/" + raw).c_str()), 0);

    const BatchResult result = Run();
    ASSERT_EQ(result.listed, 1u) << "the file was not listed";
    if (result.written == 1) {
        EXPECT_EQ(RawNames(out), std::vector<std::string>{raw});
    } else {
        EXPECT_EQ(record.Messages().size(), 1u);
        EXPECT_TRUE(RawNames(out).empty());
    }
    EXPECT_EQ(RawNames(in), std::vector<std::string>{raw});
}

// The command line, like the window, writes such a file under its exact bytes.
TEST_F(FileNames, TheCommandLineWritesANameThatIsNotUtf8UnderItsExactBytes)
{
    const std::string raw = "caf\xE9-latin1.png";
    WriteTestImage(wxFileName(in, "plain.png").GetFullPath(), 40, 30, wxBITMAP_TYPE_PNG);
    const std::string folder(in.fn_str());
    ASSERT_EQ(rename((folder + "/plain.png").c_str(), (folder + "/" + raw).c_str()), 0);

    const wxString command =
        wxString::Format("\"%s\" --percent --width 50 --height 50 \"%s\" \"%s\"",
                         TOSKAVEL_BATCH_PATH, in, out);
    wxArrayString stdoutLines, stderrLines;
    EXPECT_EQ(wxExecute(command, stdoutLines, stderrLines, wxEXEC_SYNC | wxEXEC_NODISABLE), 0)
        << (stderrLines.empty() ? wxString() : stderrLines[0]);
    EXPECT_EQ(RawNames(out), std::vector<std::string>{raw});
    EXPECT_EQ(RawNames(in), std::vector<std::string>{raw});
}
