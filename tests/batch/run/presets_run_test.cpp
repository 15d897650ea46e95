/*
 * Checks size presets from the built-in list and its naming rules, through saving and loading in a
 * config file, to batch runs that write one copy per chosen preset. The store tests fill a
 * temporary file, either through SavePresets or as raw entries, and read it back through a newly
 * opened wxFileConfig. The run tests share a fixture that prepares three source pictures and puts
 * a counting BMP decoder into wxImage's handler list. They pass a BatchRequest and a RunRecord to
 * RunBatch, then compare its counts, the recorded problems and the files on disk. The handler list
 * is global to the process, so the fixture must restore a plain BMP handler after each test.
 */
#include <atomic>
#include <cstring>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/imagbmp.h>
#include <wx/mstream.h>

#include "batch/formats/colour/colour_profiles.h"
#include "batch/metadata/photo_metadata.h"
#include "batch/run/batch_run.h"
#include "batch/run/preset_store.h"
#include "batch/run/request_check.h"
#include "tests/support/run_record.h"
#include "tests/support/test_images.h"

namespace {

// Each built-in preset, applied to a landscape, a portrait and a small picture.
struct PresetSizeRow {
    const char* preset;
    wxSize landscape;  // from 4000 x 3000
    wxSize portrait;   // from 3000 x 4000
    wxSize small;      // from 150 x 100
};

TEST(Presets, BuiltInOnesGiveTheirSizes)
{
    // The first four presets leave 150 x 100 as it is, because they do not enlarge. Half halves
    // each side whatever the size, so the same picture becomes 75 x 50. For Large, 1920 / 4000 is
    // 0.48, and 3000 times 0.48 gives the 1440.
    const PresetSizeRow rows[] = {
        {"Thumbnail", {200, 150}, {150, 200}, {150, 100}},
        {"Small", {800, 600}, {600, 800}, {150, 100}},
        {"Medium", {1280, 960}, {960, 1280}, {150, 100}},
        {"Large", {1920, 1440}, {1440, 1920}, {150, 100}},
        {"Half", {2000, 1500}, {1500, 2000}, {75, 50}},
    };
    const std::vector<SizePreset> presets = BuiltInPresets();
    // Fatal on a mismatch, since the loop uses one index for both lists and would run past the end
    // of the table.
    ASSERT_EQ(presets.size(), WXSIZEOF(rows));
    for (size_t i = 0; i < presets.size(); ++i) {
        const PresetSizeRow& row = rows[i];
        SCOPED_TRACE(row.preset);
        EXPECT_EQ(presets[i].name, row.preset) << "in this order";
        // The exact spelling was compared just above; the upper-case name shows that the lookup
        // itself ignores case.
        const SizePreset* preset = FindPreset(presets, wxString(row.preset).Upper());
        ASSERT_NE(preset, nullptr) << "found whatever the case";
        // Turns the PixelSize into a wxSize so that it compares directly with the table's columns.
        const auto sized = [preset](long width, long height) {
            const PixelSize size = TargetSize(preset->size, {width, height});
            return wxSize(size.width, size.height);
        };
        EXPECT_EQ(sized(4000, 3000), row.landscape);
        EXPECT_EQ(sized(3000, 4000), row.portrait);
        EXPECT_EQ(sized(150, 100), row.small);
    }
}

struct NameRow {
    const char* name;
    // True where FindPresetNameProblem has to return a message, false where it has to return an
    // empty one.
    bool refused;
};

TEST(Presets, NamesMustBeFreeAndFitForAFolder)
{
    // "Large 2" passes because a name is taken only when it matches as a whole, and "large" fails
    // because that match ignores case. The last row holds the UTF-8 bytes of the single control
    // character U+009B, which is why the names are converted with FromUTF8 rather than by the
    // locale's rules.
    const NameRow rows[] = {
        {"Shop", false},       {"Large 2", false},  {"Small", false},  // its own name
        {"", true},            {"   ", true},       {" Shop", true},   {"Shop ", true},
        {"large", true},       {"Thumbnail", true}, {"a/b", true},     {"a\\b", true},
        {"a:b", true},         {"a*b", true},       {"what?", true},   {"\"quoted\"", true},
        {"<b>", true},         {"a|b", true},       {".", true},       {"..", true},
        {"Two\nlines", true}, {"Tab\there", true}, {"\x1b]0;title\x07", true},
        {"Del\x7f", true},    {"C1 \xc2\x9b", true},
    };
    const std::vector<SizePreset> presets = BuiltInPresets();
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.name);
        // As the name of "Small", the second preset.
        EXPECT_EQ(!FindPresetNameProblem(presets, wxString::FromUTF8(row.name), 1).empty(),
                  row.refused);
    }
    // A new preset may not take a name that is there.
    EXPECT_TRUE(FindPresetNameProblem(presets, "Shop", presets.size()).empty());
    // The index presets.size() lies past the last preset, so no entry is exempt as the one being
    // renamed. "Small" is therefore refused here, though it was accepted above for index 1.
    EXPECT_FALSE(FindPresetNameProblem(presets, "Small", presets.size()).empty());
}

// Gives each test its own empty config file, removed again when the fixture is destroyed.
class PresetStore : public testing::Test {
protected:
    PresetStore() : file(wxFileName::CreateTempFileName("toskavel-presets")) {}
    ~PresetStore() override { wxRemoveFile(file); }

    // Each call parses the file afresh, so a test sees what was really stored and not what an
    // earlier object still holds in memory. A wxFileConfig writes its changes at the latest when
    // it is destroyed, so one that was written to must be gone before the next Open.
    std::unique_ptr<wxFileConfig> Open() const
    {
        // With the local file alone in use, no system-wide configuration can add entries to what
        // the tests read.
        return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, file, wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE);
    }

    wxString file;
};

TEST_F(PresetStore, KeepsTheListAsEditedAndStartsWithTheBuiltInOnes)
{
    EXPECT_EQ(LoadPresets(*Open()).presets.size(), BuiltInPresets().size()) << "nothing kept yet";

    std::vector<SizePreset> edited = BuiltInPresets();
    // Thumbnail goes, Small and Medium change places, and Medium, now first, becomes Web. Four
    // built-in presets remain, and the five added below make nine.
    edited.erase(edited.begin());                                   // deleted
    std::swap(edited[0], edited[1]);                                // reordered
    edited[0].name = "Web";                                         // renamed
    // The added presets vary mode, fit, onlyShrink, kernel and toSrgb between them, so a field
    // that was not stored, or came back as a fixed default, would show in the comparison.
    edited.push_back({"Banner", {1500, 500, SizeMode::Pixel, Fit::Fill, false}});  // added
    edited.push_back({"Tenth", {10, 20, SizeMode::Percentage, Fit::Stretch, true}});
    // Has a kernel of its own, while "Web sRGB" below states that it has none. Both conditions
    // must survive the store, because a preset without a kernel follows the run's.
    edited.push_back({"Pixels", {400, 400, SizeMode::Pixel, Fit::Inside, false},
                      ResamplingKernel::Nearest});
    edited.push_back({"Tile", {800, 800, SizeMode::Pixel, Fit::Pad, true}});
    edited.push_back({"Web sRGB", {1200, 1200, SizeMode::Pixel, Fit::Inside, true}, std::nullopt, true});
    // The temporary config lives until the end of this statement, and its destructor writes the
    // file that the next line reads.
    SavePresets(*Open(), edited);
    const std::vector<SizePreset> loaded = LoadPresets(*Open()).presets;
    ASSERT_EQ(loaded.size(), edited.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        SCOPED_TRACE(edited[i].name);
        EXPECT_EQ(loaded[i].name, edited[i].name);
        EXPECT_EQ(loaded[i].size.width, edited[i].size.width);
        EXPECT_EQ(loaded[i].size.height, edited[i].size.height);
        EXPECT_EQ(loaded[i].size.mode, edited[i].size.mode);
        EXPECT_EQ(loaded[i].size.fit, edited[i].size.fit);
        EXPECT_EQ(loaded[i].size.onlyShrink, edited[i].size.onlyShrink);
        EXPECT_EQ(loaded[i].kernel, edited[i].kernel);
        EXPECT_EQ(loaded[i].toSrgb, edited[i].toSrgb);
    }

    // An empty list has to be stored as such. If it looked the same as a file never written to,
    // the built-in presets would come back after the user had deleted them.
    SavePresets(*Open(), {});
    EXPECT_TRUE(LoadPresets(*Open()).presets.empty()) << "every preset deleted stays so";
}

TEST_F(PresetStore, PassesOverEntriesNoOneCouldHaveMade)
{
    {
        // The inner scope ends this object's life and so writes the file before LoadPresets opens
        // it again.
        const std::unique_ptr<wxFileConfig> config = Open();
        config->Write("/Presets/Count", 4L);
        // Only a name and two sides are given, and the entry still loads, so the remaining keys
        // may be absent.
        config->Write("/Presets/1/Name", "Good");
        config->Write("/Presets/1/Width", 10L);
        config->Write("/Presets/1/Height", 10L);
        config->Write("/Presets/2/Name", "good");  // taken
        config->Write("/Presets/2/Width", 10L);
        config->Write("/Presets/2/Height", 10L);
        config->Write("/Presets/3/Name", "Flat");
        config->Write("/Presets/3/Width", 10L);
        // A side of zero pixels makes the entry unusable, although the number itself can be read.
        config->Write("/Presets/3/Height", 0L);
        // The fourth is missing altogether.
    }
    const std::vector<SizePreset> loaded = LoadPresets(*Open()).presets;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, "Good");
}

// A store edited by hand, cut short or damaged: what can be read is read,
// whatever the count says, and each entry passed over is named once.
TEST_F(PresetStore, ADamagedStoreKeepsWhatCanBeReadAndNamesTheRest)
{
    // One way of damaging a store of three presets, with what must still load and what must be
    // reported.
    struct Damage {
        const char* what;
        // A null pointer leaves the Count line out altogether, which differs from a count that
        // cannot be read.
        const char* count;   // the entry's value
        const char* second;  // the entries of the second of three presets
        std::vector<wxString> loaded;
        // Keys as LoadPresets reports them, without the leading slash, in the order they are
        // reported.
        std::vector<wxString> damagedKeys;
    };
    const char* sound = "Name=Two\nWidth=20\nHeight=20\n";
    const std::vector<wxString> all = {"One", "Two", "Three"};
    // A wrong count is reported but costs no preset: with "1" the second and third still load. A
    // bad width or height drops its entry, while a bad name is repaired and the entry kept, so it
    // appears in both lists. The file holds a backslash and an n, which wxFileConfig reads as a
    // line break; that and the slash become spaces, giving "a b c". The quotes keep the spaces
    // around Two through parsing. 99999999999 fits a 64-bit long, so it must be refused by its
    // range.
    const Damage rows[] = {
        {"a sound store", "3", sound, all, {}},
        {"no count", nullptr, sound, all, {"Presets/Count"}},
        {"a count that is no number", "3x", sound, all, {"Presets/Count"}},
        {"a negative count", "-1", sound, all, {"Presets/Count"}},
        {"a count too small", "1", sound, all, {"Presets/Count"}},
        {"an absurd count", "2147483647", sound, all, {"Presets/Count"}},
        {"a width that is no number", "3", "Name=Two\nWidth=3x\nHeight=20\n", {"One", "Three"},
         {"Presets/2/Width"}},
        {"a negative height", "3", "Name=Two\nWidth=20\nHeight=-5\n", {"One", "Three"},
         {"Presets/2/Height"}},
        {"an absurd width", "3", "Name=Two\nWidth=99999999999\nHeight=20\n", {"One", "Three"},
         {"Presets/2/Width"}},
        {"a name with a line break and a separator", "3", "Name=a\\nb/c\nWidth=20\nHeight=20\n",
         {"One", "a b c", "Three"}, {"Presets/2/Name"}},
        {"a name with spaces around", "3", "Name=\"  Two  \"\nWidth=20\nHeight=20\n", all,
         {"Presets/2/Name"}},
    };
    for (const Damage& row : rows) {
        SCOPED_TRACE(row.what);
        // Written as text, because a missing count or a width of "3x" has to be put in by hand.
        // The second preset is the damaged one, so the third shows whether reading carries on
        // behind it.
        WriteBytes(file, std::string("[Presets]\n") +
                             (row.count ? std::string("Count=") + row.count + "\n" : "") +
                             "[Presets/1]\nName=One\nWidth=10\nHeight=10\n[Presets/2]\n" +
                             row.second + "[Presets/3]\nName=Three\nWidth=30\nHeight=30\n");
        const StoredPresets stored = LoadPresets(*Open());
        std::vector<wxString> names, keys;
        for (const SizePreset& preset : stored.presets)
            names.push_back(preset.name);
        for (const DamagedEntry& entry : stored.damaged)
            keys.push_back(entry.key);
        // Whole vectors are compared, so the order counts as well as the contents.
        EXPECT_EQ(names, row.loaded);
        EXPECT_EQ(keys, row.damagedKeys);
    }
}

TEST_F(PresetStore, AtMostAThousandPresetsAreRead)
{
    // The count is true here, as 1001 entries do follow. It is reported solely because it passes
    // the limit.
    std::string entries = "[Presets]\nCount=1001\n";
    for (int i = 1; i <= 1001; ++i)
        entries += "[Presets/" + std::to_string(i) + "]\nName=P" + std::to_string(i) +
                   "\nWidth=10\nHeight=10\n";
    WriteBytes(file, entries);
    const StoredPresets stored = LoadPresets(*Open());
    ASSERT_EQ(stored.presets.size(), static_cast<size_t>(kMostPresets));
    EXPECT_EQ(stored.presets.back().name, "P1000");
    // The entry left unread gets no report of its own; the count stands for it.
    ASSERT_EQ(stored.damaged.size(), 1u);
    EXPECT_EQ(stored.damaged[0].key, "Presets/Count");
    EXPECT_EQ(stored.damaged[0].value, "1001");
}

// Counts the BMP decoder's runs: the seam is the toolkit's handler list.
class CountingBmpHandler : public wxBMPHandler {
public:
    // Keeps a reference to the counter, so the counter must outlive the handler. The base
    // constructor sets the usual BMP name and type, by which wxImage finds this handler and the
    // fixture later removes it.
    explicit CountingBmpHandler(std::atomic<int>& decodes) : m_decodes(decodes) {}

    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index) override
    {
        // Atomic because a run with several workers may decode two files at the same moment.
        ++m_decodes;
        return wxBMPHandler::LoadFile(image, stream, verbose, index);
    }

private:
    std::atomic<int>& m_decodes;
};

// Prepares the sources wide.bmp, tall.bmp and photo.jpg and counts BMP decodes. The JPEG goes
// through another handler and is not counted, so one decode per file shows as 2.
class SeveralSizes : public testing::Test {
protected:
    void SetUp() override
    {
        wxImageHandler* bmp = wxImage::FindHandler(wxBITMAP_TYPE_BMP);
        ASSERT_NE(bmp, nullptr);
        // Copied before the removal, because RemoveHandler deletes the object that bmp points to.
        m_bmpName = bmp->GetName();
        // Has to come before AddHandler, since wxImage does not take a second handler for a type
        // it already has.
        wxImage::RemoveHandler(m_bmpName);
        // The handler list takes ownership, so there is no delete here; RemoveHandler in TearDown
        // does it.
        wxImage::AddHandler(new CountingBmpHandler(decodes));

        in = dir.MakeSubdir("in");
        out = dir.MakeSubdir("out");
        WriteTestImage(In("wide.bmp"), 1000, 600, wxBITMAP_TYPE_BMP);
        WriteTestImage(In("tall.bmp"), 300, 900, wxBITMAP_TYPE_BMP);
        WriteTestImage(In("photo.jpg"), 640, 480, wxBITMAP_TYPE_JPEG);
        // Starts the count at zero after the preparation, whatever that may have read.
        decodes = 0;
    }

    void TearDown() override
    {
        // Destroys the counting handler while the counter it refers to still exists, then leaves
        // the process with an ordinary BMP handler for the tests that follow.
        wxImage::RemoveHandler(m_bmpName);
        wxImage::AddHandler(new wxBMPHandler);
    }

    wxString In(const wxString& name) const { return wxFileName(in, name).GetFullPath(); }
    // Follows the current value of out, which a test may point at another folder.
    wxString Out(const wxString& folder, const wxString& name) const
    {
        return wxFileName(wxFileName(out, folder).GetFullPath(), name).GetFullPath();
    }

    // Builds a request for the built-in presets named, in the order given, which is the order
    // tests rely on when they change request.presets by index. The result of FindPreset is
    // dereferenced unchecked, so a name must be that of a built-in preset. The presets are copies,
    // and changing them does not touch the built-in list.
    BatchRequest Request(const std::vector<wxString>& names) const
    {
        BatchRequest request;
        request.source = in;
        request.destination = out;
        const std::vector<SizePreset> presets = BuiltInPresets();
        for (const wxString& name : names)
            request.presets.push_back(*FindPreset(presets, name));
        return request;
    }

    TempDir dir;
    wxString in, out;
    std::atomic<int> decodes{0};

private:
    wxString m_bmpName;
};

struct CopyRow {
    const char* folder;
    const char* file;
    wxSize size;
};

TEST_F(SeveralSizes, EveryFileGoesIntoEachPresetsFolderFromOneDecode)
{
    // Small turns 1000 x 600 into 800 x 480, a factor of 0.8. It scales 300 x 900 by 800 / 900,
    // and the width of 266.67 rounds to 267. photo.jpg already fits Small and keeps its 640 x 480.
    const CopyRow rows[] = {
        {"Small", "wide.bmp", {800, 480}},     {"Small", "tall.bmp", {267, 800}},
        {"Small", "photo.jpg", {640, 480}},    {"Thumbnail", "wide.bmp", {200, 120}},
        {"Thumbnail", "tall.bmp", {67, 200}},  {"Thumbnail", "photo.jpg", {200, 150}},
        {"Half", "wide.bmp", {500, 300}},      {"Half", "tall.bmp", {150, 450}},
        {"Half", "photo.jpg", {320, 240}},
    };
    // The second round writes into the folders the first one filled, so it also shows that copies
    // already there neither lower the count nor cause a message.
    for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        RunRecord record;
        decodes = 0;
        const BatchResult result =
            RunBatch(Request({"Small", "Thumbnail", "Half"}), record, workers);
        // Source files are listed and copies are written, so three files in three sizes give 3 and
        // 9.
        EXPECT_EQ(result.listed, 3u);
        EXPECT_EQ(result.written, 9u) << "every copy counted";
        EXPECT_EQ(result.failed, 0u);
        EXPECT_TRUE(record.messages.empty());
        // Checked before the copies are read back, because loading a BMP through wxImage would
        // count too.
        EXPECT_EQ(decodes.load(), 2) << "each BMP decoded once for all three sizes";
        for (const CopyRow& row : rows) {
            SCOPED_TRACE(wxString(row.folder) + "/" + row.file);
            EXPECT_EQ(ReadImageSize(Out(row.folder, row.file)), row.size);
        }
        EXPECT_TRUE(FileNamesIn(out).empty()) << "no copy outside the presets' folders";
    }
}

// The colours of an image, as 0xRRGGBB.
std::set<unsigned> ColoursOf(const wxImage& image)
{
    std::set<unsigned> colours;
    const unsigned char* rgb = image.GetData();
    // wxImage stores three bytes a pixel with no padding between rows, so one running pointer
    // covers the picture. The bytes 255, 0, 0 become 0xFF0000.
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, rgb += 3)
        colours.insert(unsigned(rgb[0]) << 16 | unsigned(rgb[1]) << 8 | rgb[2]);
    return colours;
}

// A preset that names its own resampling makes its copies with it, the
// others with the run's, every size still from one decode per resampling.
TEST_F(SeveralSizes, APresetsOwnFilterMakesItsCopies)
{
    // Three colours scattered at random: any averaging makes new ones.
    wxImage dots(400, 300, false);
    const unsigned char palette[3][3] = {{255, 0, 0}, {0, 0, 255}, {255, 255, 255}};
    // A fixed seed gives the same picture on each run, and unsigned arithmetic makes the overflow
    // below wrap in a defined way.
    unsigned state = 12345;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            state = state * 1103515245 + 12345;
            // Takes the higher bits, since the lowest ones of a generator of this kind repeat
            // after very few steps.
            const unsigned char* colour = palette[(state >> 16) % 3];
            dots.SetRGB(x, y, colour[0], colour[1], colour[2]);
        }
    // BMP stores the pixels without loss, so a colour that is new in a copy can only come from the
    // resampling.
    ASSERT_TRUE(dots.SaveFile(In("dots.bmp"), wxBITMAP_TYPE_BMP));
    BatchRequest request = Request({"Small", "Thumbnail", "Half"});
    // Names a single file, which keeps the fixture's own pictures out of the run and the counts.
    request.source = in + "/dots.bmp";
    // Index 0 is Small and index 2 is Half; Thumbnail between them keeps to the run's kernel.
    request.presets[0].kernel = ResamplingKernel::Nearest;
    request.presets[2].kernel = ResamplingKernel::Nearest;
    RunRecord record;
    decodes = 0;
    const BatchResult result = RunBatch(request, record);
    EXPECT_EQ(result.written, 3u);
    EXPECT_TRUE(record.messages.empty());
    EXPECT_EQ(decodes.load(), 2) << "once for nearest's sizes, once for the other";
    const std::set<unsigned> source = ColoursOf(dots);
    // Half is the telling one: it takes 400 x 300 down to 200 x 150, while Small leaves the
    // picture at its own size. Nearest only picks existing pixels, so the set of colours must come
    // out unchanged.
    for (const char* folder : {"Small", "Half"}) {
        SCOPED_TRACE(folder);
        const wxImage copy(Out(folder, "dots.bmp"));
        ASSERT_TRUE(copy.IsOk());
        EXPECT_EQ(ColoursOf(copy), source);
    }
    const wxImage thumbnail(Out("Thumbnail", "dots.bmp"));
    ASSERT_TRUE(thumbnail.IsOk());
    // Averaging neighbours mixes the three colours in many proportions, so a thumbnail made that
    // way has far more than three.
    EXPECT_GT(ColoursOf(thumbnail).size(), 100u);
}

// The ICC profile a copy carries; empty for none.
Bytes ProfileOf(const wxString& path)
{
    const std::string file = ReadBytes(path);
    PhotoMetadata metadata;
    wxString reason;
    // Not fatal, because googletest's ASSERT macros need a function that returns void. On failure
    // the message is recorded and the caller still gets a profile to compare.
    EXPECT_TRUE(ReadPhotoMetadata(Bytes(file.begin(), file.end()), kIccProfile, metadata, reason))
        << reason;
    return metadata.iccProfile;
}

struct PresetColourRow {
    bool runToSrgb;
    const char* folder;
    bool converted;  // to sRGB, without a profile; else as the source, with its own
};

// A preset that asks for sRGB converts its copies even where the run does
// not; the others follow the run.
TEST_F(SeveralSizes, APresetsOwnSrgbConvertsItsCopies)
{
    // Mid grey stored linearly (gamma 1.0): in sRGB it is much lighter.
    wxImage grey(400, 300, false);
    memset(grey.GetData(), 128, 400 * 300 * 3);
    // The JPEG is made in memory because the profile has to be put into its bytes before they are
    // written as a source file.
    wxMemoryOutputStream stream;
    ASSERT_TRUE(grey.SaveFile(stream, wxBITMAP_TYPE_JPEG));
    Bytes jpeg(stream.GetLength());
    stream.CopyTo(jpeg.data(), jpeg.size());
    PhotoMetadata metadata;
    metadata.iccProfile = ProfileFromGamma(1.0, std::nullopt);
    wxString reason;
    ASSERT_TRUE(WritePhotoMetadata(jpeg, kIccProfile, metadata, grey.GetSize(), reason)) << reason;
    WriteBytes(In("linear.jpg"), std::string(jpeg.begin(), jpeg.end()));

    // Small asks for sRGB itself and is converted in both runs. Thumbnail has no wish of its own
    // and changes with the run.
    const PresetColourRow rows[] = {
        {false, "Small", true},
        {false, "Thumbnail", false},
        {true, "Small", true},
        {true, "Thumbnail", true},
    };
    for (const PresetColourRow& row : rows) {
        SCOPED_TRACE(wxString::Format("%s, the run %s", row.folder,
                                      row.runToSrgb ? "to sRGB" : "as it is"));
        // A new destination for each row, so that a copy from an earlier row cannot be measured by
        // mistake.
        TempDir copies;
        BatchRequest request = Request({"Small", "Thumbnail"});
        request.source = In("linear.jpg");
        request.destination = copies.Path();
        request.toSrgb = row.runToSrgb;
        request.presets[0].toSrgb = true;
        RunRecord record;
        const BatchResult result = RunBatch(request, record);
        EXPECT_EQ(result.written, 2u);
        EXPECT_TRUE(record.messages.empty());
        const wxString path = wxFileName(wxFileName(copies.Path(), row.folder).GetFullPath(),
                                         "linear.jpg")
                                  .GetFullPath();
        const wxImage copy(path);
        ASSERT_TRUE(copy.IsOk());
        if (row.converted) {
            EXPECT_TRUE(ProfileOf(path).empty());
            // 128 / 255 is 0.502 of full light, which the sRGB curve encodes as about 0.737, or
            // 188 of 255. The margin of 4 leaves room for the loss in JPEG.
            EXPECT_TRUE(PixelNear(copy, 10, 10, {188, 188, 188}, 4));
        } else {
            // Unconverted pixels need their profile: without it, 128 would be taken for sRGB and
            // shown much too dark.
            EXPECT_EQ(ProfileOf(path), metadata.iccProfile);
            EXPECT_TRUE(PixelNear(copy, 10, 10, {128, 128, 128}, 4));
        }
    }
}

struct PatternPlaceRow {
    const char* pattern;
    std::vector<wxString> presets;
    // Sorted by name, since the list is compared in order with what FileNamesIn returns. Its
    // length is also the number of copies expected.
    std::vector<wxString> inDestination;  // the files written there, not in a folder
    std::vector<wxString> skipped;        // a part of each problem
    const char* sample;                   // one of the copies, to measure
    wxSize sampleSize;
};

// A name that tells the sizes apart puts every copy into the destination.
TEST_F(SeveralSizes, ANameThatTellsTheSizesApartKeepsTheCopiesTogether)
{
    // In the last row Medium enlarges neither BMP, so their widths stay 1000 and 300, while Small
    // makes them 800 and 267. photo.jpg is 640 wide under both presets, which leaves five files
    // from six copies.
    const PatternPlaceRow rows[] = {
        {"{name}-{preset}",
         {"Small", "Half"},
         {"photo-Half.jpg", "photo-Small.jpg", "tall-Half.bmp", "tall-Small.bmp",
          "wide-Half.bmp", "wide-Small.bmp"},
         {},
         "wide-Small.bmp",
         {800, 480}},
        {"{name} ({width}x{height})",
         {"Thumbnail", "Half"},
         {"photo (200x150).jpg", "photo (320x240).jpg", "tall (150x450).bmp",
          "tall (67x200).bmp", "wide (200x120).bmp", "wide (500x300).bmp"},
         {},
         "tall (67x200).bmp",
         {67, 200}},
        // Neither enlarges photo.jpg: both copies would be photo-640.jpg, and
        // the first preset's is kept.
        {"{name}-{width}",
         {"Small", "Medium"},
         {"photo-640.jpg", "tall-267.bmp", "tall-300.bmp", "wide-1000.bmp", "wide-800.bmp"},
         {"\"photo.jpg\" (Medium) was skipped"},
         "wide-1000.bmp",
         {1000, 600}},
    };
    for (const PatternPlaceRow& row : rows) {
        SCOPED_TRACE(row.pattern);
        TempDir fresh;
        // Must be set before Request is called, because Request takes its destination from out.
        out = fresh.Path();
        BatchRequest request = Request(row.presets);
        request.namePattern = row.pattern;
        ASSERT_EQ(FindRequestProblem(request), "");
        RunRecord record;
        decodes = 0;
        const BatchResult result = RunBatch(request, record, 3);
        EXPECT_EQ(result.written, row.inDestination.size());
        EXPECT_EQ(FileNamesIn(out), row.inDestination);
        EXPECT_EQ(decodes.load(), 2) << "still one decode per file";
        EXPECT_EQ(ReadImageSize(wxFileName(out, row.sample).GetFullPath()), row.sampleSize);
        for (const wxString& preset : row.presets)
            EXPECT_FALSE(wxDirExists(wxFileName(out, preset).GetFullPath())) << preset;
        // Fatal on a mismatch, as the loop below reads record.problems by the index of the
        // expected part.
        ASSERT_EQ(record.problems.size(), row.skipped.size());
        for (size_t i = 0; i < row.skipped.size(); ++i)
            EXPECT_TRUE(record.problems[i].Contains(row.skipped[i])) << record.problems[i];
    }
}

// One preset chosen is a run of one size, its name in the copies' names.
TEST_F(SeveralSizes, OnePresetsNameGoesIntoTheNames)
{
    // Copied within the statement, so nothing here depends on how long the list given by
    // BuiltInPresets lives.
    const SizePreset small = *FindPreset(BuiltInPresets(), "Small");
    BatchRequest request;
    request.source = in;
    request.destination = out;
    // The size goes into the request's own fields and request.presets stays empty, so the copies
    // land directly in the destination and not in a folder named after the preset.
    request.width = small.size.width;
    request.height = small.size.height;
    request.fit = small.size.fit;
    request.onlyShrink = small.size.onlyShrink;
    request.presetName = small.name;
    request.namePattern = "{preset} {name}";
    RunRecord record;
    EXPECT_EQ(RunBatch(request, record).written, 3u);
    EXPECT_EQ(FileNamesIn(out),
              (std::vector<wxString>{"Small photo.jpg", "Small tall.bmp", "Small wide.bmp"}));
    EXPECT_EQ(ReadImageSize(wxFileName(out, "Small wide.bmp").GetFullPath()), wxSize(800, 480));
}

TEST_F(SeveralSizes, AFileThatCannotBeReadIsReportedOnceForAllItsCopies)
{
    // Starts with the two letters of a BMP file, but what follows is no usable header, so decoding
    // fails.
    WriteBytes(In("broken.bmp"), "BM not really");
    RunRecord record;
    const BatchResult result = RunBatch(Request({"Small", "Thumbnail"}), record);
    // The three sound pictures still give two copies each; the broken one adds two to the failures
    // but a single message.
    EXPECT_EQ(result.written, 6u);
    EXPECT_EQ(result.failed, 2u) << "both its copies count as skipped";
    ASSERT_EQ(record.problems.size(), 1u);
    EXPECT_TRUE(record.problems[0].StartsWith("\"broken.bmp\" was skipped"))
        << record.problems[0];
    EXPECT_FALSE(wxFileExists(Out("Small", "broken.bmp")));
}

TEST_F(SeveralSizes, ACopyTooLargeIsSkippedAloneNamingItsPreset)
{
    BatchRequest request = Request({"Small"});
    // 20000 percent makes 1000 x 600 into 200000 x 120000, and the other two pictures also pass
    // the limit on a side. A percentage can be judged only against a picture, so the refusal comes
    // per copy and Small's copies are still written.
    request.presets.push_back({"Huge", {20000, 20000, SizeMode::Percentage, Fit::Stretch, false}});
    RunRecord record;
    const BatchResult result = RunBatch(request, record);
    EXPECT_EQ(result.written, 3u);
    EXPECT_EQ(result.failed, 3u);
    ASSERT_EQ(record.problems.size(), 3u);
    for (const wxString& problem : record.problems)
        EXPECT_TRUE(problem.Contains("(Huge) was skipped")) << problem;
    EXPECT_EQ(decodes.load(), 2);
}

// As the second file starts: the first is written in every size, the rest
// not at all, and no temporary file is left anywhere.
TEST_F(SeveralSizes, StopLeavesOnlyCompleteCopies)
{
    StopSignal stop;
    // The record raises the signal and RunBatch watches the same object, so both are given its
    // address.
    RunRecord record(&stop, 2);
    // A single worker takes the files one after another. With more, other files could be under way
    // when the signal comes, and the count of three would not be certain.
    const BatchResult result =
        RunBatch(Request({"Small", "Thumbnail", "Half"}), record, 1, &stop);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.written, 3u) << "the first file's three copies";
    for (const char* folder : {"Small", "Thumbnail", "Half"}) {
        SCOPED_TRACE(folder);
        const wxString place = wxFileName(out, folder).GetFullPath();
        EXPECT_EQ(FileNamesIn(place), std::vector<wxString>{"photo.jpg"}) << "nothing half written";
    }
}

TEST_F(SeveralSizes, EveryCopyKeepsItsSourcesDateWhenAsked)
{
    const wxDateTime past(1, wxDateTime::Mar, 2015, 10, 30, 0);
    // The null pointers leave the access and creation times alone; the modification time is the
    // one compared below.
    for (const wxString& name : FileNamesIn(in))
        ASSERT_TRUE(wxFileName(In(name)).SetTimes(nullptr, &past, nullptr));
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        BatchRequest request = Request({"Small", "Thumbnail"});
        request.keepDates = keep;
        RunRecord record;
        EXPECT_EQ(RunBatch(request, record).written, 6u);
        for (const char* folder : {"Small", "Thumbnail"})
            for (const char* file : {"wide.bmp", "photo.jpg"}) {
                SCOPED_TRACE(wxString(folder) + "/" + file);
                const wxDateTime written = wxFileName(Out(folder, file)).GetModificationTime();
                // File systems such as FAT store times in steps of two seconds, hence the margin.
                // With keep false the dates must differ, so a copy that took the old date unasked
                // fails as well.
                EXPECT_EQ(written.IsEqualUpTo(past, wxTimeSpan::Seconds(2)), keep);
            }
    }
}

}  // namespace
