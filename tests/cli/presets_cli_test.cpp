/*
 * Runs the batch program as a child process and checks how it lists, refuses and applies presets,
 * by its exit status, its two streams and the sizes of the copies it writes. Each test starts with
 * two source pictures, an empty destination and an empty settings folder, so the built-in presets
 * apply until a test puts a store there. The tests that write a store are built only where the
 * settings folder can be redirected through the environment.
 */
#include <memory>

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/filename.h>

#include "batch/run/preset_store.h"
#include "tests/support/batch_program.h"
#include "tests/support/test_images.h"

// toskavel-batch with presets, run as a process. On Linux its settings store
// is $XDG_CONFIG_HOME/toskavel.conf, pointed at a folder of the test's own.

namespace {

class PresetsCommandLine : public testing::Test {
protected:
    void SetUp() override
    {
        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
        config = dir.MakeSubdir("config");
        // One wide and one tall picture, so that the width limits the fit for one and the height
        // for the other.
        WriteTestImage(wxFileName(in, "wide.png").GetFullPath(), 1000, 500, wxBITMAP_TYPE_PNG);
        WriteTestImage(wxFileName(in, "photo.jpg").GetFullPath(), 600, 800, wxBITMAP_TYPE_JPEG);
    }

    // The variable is set in front of the command, for the child alone; the test's own environment
    // stays as it is. On Windows the program runs with its usual settings.
    ProgramOutcome Run(std::vector<wxString> args) const
    {
#ifdef __WINDOWS__
        return RunBatchProgram(args);
#else
        return RunBatchProgram(args, "env XDG_CONFIG_HOME=\"" + config + "\" ");
#endif
    }

    // Gives the size of a copy in the destination, or in a preset's folder below it when `folder`
    // is not empty.
    wxSize Copy(const wxString& folder, const wxString& name) const
    {
        const wxString place = folder.empty() ? out : wxFileName(out, folder).GetFullPath();
        return ReadImageSize(wxFileName(place, name).GetFullPath());
    }

    TempDir dir;
    wxString in, out, config;
};

TEST_F(PresetsCommandLine, ListsTheBuiltInPresetsOneALine)
{
    // Listing needs neither a source nor a destination.
    const ProgramOutcome listed = Run({"--list-presets"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "Thumbnail: fit inside 200 x 200 pixels, only shrink\n"
                          "Small: fit inside 800 x 800 pixels, only shrink\n"
                          "Medium: fit inside 1280 x 1280 pixels, only shrink\n"
                          "Large: fit inside 1920 x 1920 pixels, only shrink\n"
                          "Half: 50% x 50% of each image's size\n");
    EXPECT_EQ(listed.err, "");
}

struct RefusalRow {
    std::vector<const char*> args;
    const char* message;
};

// The source and destination added to each row are valid, so the arguments alone cause the
// refusal. Names are compared without regard to case, so "Small" and "small" count as the same
// preset, and the message uses the preset's own spelling. A refusal comes before anything is
// written: the destination must still be empty after each row.
TEST_F(PresetsCommandLine, RefusesUnknownOrDoubledPresetsAndMixedSizesWithStatus2)
{
    const RefusalRow rows[] = {
        {{"--preset", "Huge"},
         "There is no preset named \"Huge\"; --list-presets lists them.\n"},
        {{"--preset", "Small", "--preset", "Large", "--preset", "Gigantic"},
         "There is no preset named \"Gigantic\"; --list-presets lists them.\n"},
        {{"--preset", "Small", "--preset", "small"}, "The preset \"Small\" is named twice.\n"},
        {{"--preset", "Small", "--width", "10"}, "--preset gives the size: leave out --width.\n"},
        {{"--preset", "Small", "--percent"}, "--preset gives the size: leave out --percent.\n"},
        {{"--fit", "--preset", "Half"}, "--preset gives the size: leave out --fit.\n"},
        {{"--width", "10", "--height", "10", "--name", "{name}-{preset}"},
         "The file name \"{name}-{preset}\" holds {preset}, but the size is not a preset: "
         "choose one, or take {preset} out.\n"},
    };
    for (const RefusalRow& row : rows) {
        std::vector<wxString> args(row.args.begin(), row.args.end());
        args.push_back(in);
        args.push_back(out);
        SCOPED_TRACE(wxJoin(wxArrayString(args.size(), args.data()), ' '));
        const ProgramOutcome refused = Run(args);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, row.message);
        EXPECT_TRUE(FileNamesIn(out).empty());
    }
}

// One run and one copy to look for in it; the other copies the run makes are not checked by that
// row.
struct PresetRunRow {
    std::vector<const char*> args;
    const char* folder;  // empty: the destination itself
    const char* file;
    wxSize size;
};

TEST_F(PresetsCommandLine, OnePresetIsItsSizeAndSeveralGoIntoTheirFolders)
{
    const PresetRunRow rows[] = {
        {{"--preset", "thumbnail"}, "", "wide.png", {200, 100}},
        {{"--preset", "thumbnail"}, "", "photo.jpg", {150, 200}},
        {{"--preset", "Large", "--preset", "Small", "--preset", "Thumbnail"}, "Large",
         "wide.png", {1000, 500}},
        {{"--preset", "Large", "--preset", "Small", "--preset", "Thumbnail"}, "Small",
         "wide.png", {800, 400}},
        {{"--preset", "Large", "--preset", "Small", "--preset", "Thumbnail"}, "Thumbnail",
         "photo.jpg", {150, 200}},
        {{"--preset", "Half", "--preset", "Small", "--format", "png"}, "Half", "photo.png",
         {300, 400}},
        // The preset's own spelling; with {preset}, several sizes share the destination.
        {{"--preset", "thumbnail", "--name", "{name}-{preset}"}, "", "wide-Thumbnail.png",
         {200, 100}},
        {{"--preset", "Half", "--preset", "Small", "--name", "{preset} {name}"}, "",
         "Small wide.png", {800, 400}},
        {{"--preset", "Half", "--preset", "Small", "--name", "{preset} {name}"}, "",
         "Half photo.jpg", {300, 400}},
    };
    // The destination is not emptied between rows, so the second row repeats the first one's
    // command over its copies and must still end with status 0.
    for (const PresetRunRow& row : rows) {
        std::vector<wxString> args(row.args.begin(), row.args.end());
        args.push_back(in);
        args.push_back(out);
        SCOPED_TRACE(wxJoin(wxArrayString(args.size(), args.data()), ' '));
        const ProgramOutcome run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Copy(row.folder, row.file), row.size);
    }
}

#ifndef __WINDOWS__
// The presets the window keeps are the command line's too.
TEST_F(PresetsCommandLine, TakesThePresetsTheWindowKept)
{
    {
        // The block destroys the store before the program starts; wxFileConfig writes its pending
        // changes to the file at the latest then.
        wxFileConfig store(wxEmptyString, wxEmptyString,
                           wxFileName(config, "toskavel.conf").GetFullPath(), wxEmptyString,
                           wxCONFIG_USE_LOCAL_FILE);
        SavePresets(store, {{"Banner", {300, 100, SizeMode::Pixel, Fit::Stretch, false}},
                            {"Tenth", {10, 10, SizeMode::Percentage, Fit::Stretch, false}},
                            {"Web", {50, 50, SizeMode::Percentage, Fit::Stretch, false},
                             ResamplingKernel::Area, true}});
    }
    // Only "Web" has a kernel and a colour conversion of its own, so only its line mentions them.
    const ProgramOutcome listed = Run({"--list-presets"});
    EXPECT_EQ(listed.out, "Banner: 300 x 100 pixels\nTenth: 10% x 10% of each image's size\n"
                          "Web: 50% x 50% of each image's size, resampled with area, converted "
                          "to sRGB\n");

    // Stretch ignores proportions, so 600 x 800 becomes exactly 300 x 100; ten percent of 1000 x
    // 500 is 100 x 50. The folder is "Banner" although the argument says "banner".
    const ProgramOutcome run = Run({"--preset", "banner", "--preset", "Tenth", in, out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Copy("Banner", "photo.jpg"), wxSize(300, 100));
    EXPECT_EQ(Copy("Tenth", "wide.png"), wxSize(100, 50));

    // Kept presets take the place of the built-in ones instead of adding to them, so "Small" is
    // now unknown.
    const ProgramOutcome gone = Run({"--preset", "Small", in, out});
    EXPECT_EQ(gone.status, 2) << "the built-in ones were deleted";
}

// Damaged stores the audit made: the listing ends, shows what can be read,
// one preset a line, and says once on standard error what was passed over,
// with a copy of the file kept beside it. The store itself is left alone.
TEST_F(PresetsCommandLine, ADamagedStoreIsListedAsFarAsItCanBeRead)
{
    struct Damaged {
        const char* what;
        std::string store;
        const char* listed;
        const char* named;  // on standard error
    };
    // Two sound groups that must be listed whatever Count says. The first has no Unit and is read
    // as pixels.
    const std::string two = "[Presets/1]\nName=Banner\nWidth=300\nHeight=100\n"
                            "[Presets/2]\nName=Tenth\nWidth=10\nHeight=10\nUnit=percent\n";
    const char* both = "Banner: 300 x 100 pixels\nTenth: 10% x 10% of each image's size\n";
    const Damaged rows[] = {
        {"an absurd count", "[Presets]\nCount=2147483647\n" + two, both,
         "Presets/Count=2147483647"},
        {"a count that is no number", "[Presets]\nCount=3x\n" + two, both, "Presets/Count=3x"},
        {"a name over two lines",
         "[Presets]\nCount=1\n[Presets/1]\nName=Two\\nlines\nWidth=300\nHeight=100\n",
         "Two lines: 300 x 100 pixels\n", "Presets/1/Name=Two"},
    };
    // In the third row the file holds a backslash and an n, which wxFileConfig reads as a line
    // break; the listing shows a blank there, to keep one preset on one line. Each row writes a
    // new store over the last.
    for (const Damaged& row : rows) {
        SCOPED_TRACE(row.what);
        const wxString file = wxFileName(config, "toskavel.conf").GetFullPath();
        WriteBytes(file, row.store);
        const ProgramOutcome listed = Run({"--list-presets"});
        EXPECT_EQ(listed.status, 0);
        EXPECT_EQ(listed.out, row.listed);
        EXPECT_TRUE(listed.err.Contains(row.named)) << listed.err;
        EXPECT_EQ(listed.err.Freq('\n'), 1) << listed.err;
        // The copy kept for the row before is still in the folder, so this also shows that a newer
        // damaged store replaces it.
        EXPECT_EQ(ReadBytes(file + ".damaged"), row.store);
        EXPECT_EQ(ReadBytes(file), row.store);
    }
}
#endif

}  // namespace
