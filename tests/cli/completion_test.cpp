#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "batch/formats/save_as.h"
#include "batch/resample/resampling_kernel.h"
#include "batch/run/preset_store.h"
#include "batch/run/size_preset.h"
#include "tests/support/test_images.h"

// The bash completion of toskavel-batch, asked as bash asks it when Tab is
// pressed: the words typed so far, the last one being completed.

namespace {

// Plain strings, so that a failure prints them readably.
using Offers = std::set<std::string>;

class CompletionTest : public testing::Test {
protected:
    // What the completion offers for these words, run in `folder` with the
    // built toskavel-batch first on the PATH.
    Offers Complete(const std::vector<wxString>& words, const wxString& folder = wxString()) const
    {
        wxString script;
        // The test's folder is the home whose settings hold the presets.
        script << "PATH='" << wxPathOnly(TOSKAVEL_BATCH_PATH) << "':$PATH\n"
               << "export HOME='" << dir.Path() << "'\nunset XDG_CONFIG_HOME\n"
               << "cd '" << (folder.empty() ? dir.Path() : folder) << "' || exit 9\n"
               << "source '" << TOSKAVEL_COMPLETION_PATH << "' || exit 9\n"
               << "COMP_WORDS=(toskavel-batch";
        for (const wxString& word : words)
            script << " '" << word << "'";
        script << ")\nCOMP_CWORD=" << words.size() << "\n"
               << "_toskavel_batch\n"
               << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        const wxString path = dir.File("complete.sh");
        wxFFile(path, "w").Write(script);
        wxArrayString out, err;
        const long status = wxExecute("bash \"" + path + "\"", out, err, wxEXEC_SYNC | wxEXEC_NODISABLE);
        EXPECT_EQ(status, 0) << wxJoin(err, '\n');
        Offers offers;
        for (const wxString& line : out)
            if (!line.empty())
                offers.insert(line.ToStdString());
        return offers;
    }

    TempDir dir;
};

TEST_F(CompletionTest, OffersTheOptionsTheProgramLists)
{
    const Offers all = Complete({"--"});
    for (const char* option : {"--help", "--version", "--width", "--height", "--percent",
                               "--recursive", "--fit", "--shrink-only", "--format", "--filter",
                               "--linear", "--sharpen", "--strip-private", "--srgb", "--chroma",
                               "--quality", "--shard", "--threads", "--quiet", "--next-to-originals",
                               "--name", "--start-number", "--pad", "--background", "--dpi",
                               "--progressive"})
        EXPECT_EQ(all.count(option), 1u) << option;
    EXPECT_EQ(all.count("--baseline"), 0u) << "a hidden switch is not offered";

    EXPECT_EQ(Complete({"--width", "800", "--sh"}),
              (Offers{"--shrink-only", "--shard", "--sharpen"}));
}

TEST_F(CompletionTest, OffersEveryFormatTheCommandLineTakes)
{
    Offers words;
    for (const SaveAsChoice& choice : kSaveAsChoices)
        words.insert(choice.word);
    EXPECT_EQ(Complete({"--format", ""}), words);
    EXPECT_EQ(Complete({"--format", "="}), words) << "as in --format=";
    EXPECT_EQ(Complete({"--format", "=", "pn"}), Offers{"png"});
}

TEST_F(CompletionTest, OffersEveryFilterTheCommandLineTakes)
{
    Offers words;
    for (const KernelName& row : KernelNames())
        words.insert(row.name);
    EXPECT_EQ(Complete({"--filter", ""}), words);
    EXPECT_EQ(Complete({"--filter", "=", "m"}), Offers{"mitchell"}) << "as in --filter=m";
}

TEST_F(CompletionTest, OffersTheBackgroundsByName)
{
    EXPECT_EQ(Complete({"--background", ""}), (Offers{"white", "black"}));
    EXPECT_EQ(Complete({"--pad", "--background", "=", "w"}), Offers{"white"})
        << "as in --background=w";
    EXPECT_TRUE(Complete({"--dpi", ""}).empty()) << "a number: nothing to offer";
}

TEST_F(CompletionTest, OffersThePresetsByName)
{
    Offers builtIn;
    for (const SizePreset& preset : BuiltInPresets())
        builtIn.insert(preset.name.ToStdString());
    EXPECT_EQ(Complete({"--preset", ""}), builtIn);

    // The user's own presets, as the window keeps them; a blank in a name is
    // escaped, so that the shell hands the name over whole.
    dir.MakeSubdir(".config");
    {
        wxFileConfig settings(wxEmptyString, wxEmptyString,
                              wxFileName(dir.File(".config"), "toskavel.conf").GetFullPath(),
                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        SizeRequest shop;
        shop.width = shop.height = 1600;
        SavePresets(settings, {{"Web shop", shop}, {"Wallpaper", shop}, {"Avatar", shop}});
    }
    EXPECT_EQ(Complete({"--preset", "W"}), (Offers{"Web\\ shop", "Wallpaper"}));
    EXPECT_EQ(Complete({"--preset", "=", "A"}), Offers{"Avatar"}) << "as in --preset=A";
}

// A source may be a file too.
TEST_F(CompletionTest, OffersFilesAndFoldersForSourcesAndDestination)
{
    dir.MakeSubdir("photos");
    dir.MakeSubdir("pictures");
    wxFFile(dir.File("portrait.jpg"), "w").Write("not a folder");
    const struct {
        std::vector<wxString> words;
        Offers offers;
    } cases[] = {
        {{"--width", "50", "p"}, {"photos", "pictures", "portrait.jpg"}},
        {{"--width", "50", "photos", "pi"}, {"pictures"}},
        {{"--recursive", "ph"}, {"photos"}},
        // An option's value is no folder.
        {{"--width", ""}, {}},
        {{"--quality", "9"}, {}},
    };
    for (const auto& one : cases)
        EXPECT_EQ(Complete(one.words), one.offers) << one.words.back();
}

}  // namespace
