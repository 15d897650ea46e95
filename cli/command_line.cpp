/*
 * Turns the program's arguments into a CommandLine that says what to do: run a request, show the
 * help or the version, list the presets, or refuse with a reason. The options are declared first,
 * then parsed, then copied one group at a time into the request, with small helpers turning their
 * texts into numbers, colours and sizes. A bad value either ends the reading at once or is stored
 * as a value that cannot be meant, such as -1, for the check of the whole request at the end.
 * Damage found in the settings store travels beside the result, whatever the outcome.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <climits>

#include <wx/cmdline.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "batch/base/whole_number.h"
#include "batch/formats/chroma.h"
#include "batch/formats/save_as.h"
#include "batch/run/batch_run.h"
#include "batch/run/given_paths.h"
#include "batch/run/preset_store.h"
#include "batch/run/request_check.h"
#include "batch/run/request_from_texts.h"
#include "cli/program_arguments.h"

namespace {

const char kProgram[] = "toskavel-batch";

// Declares every option to the parser, so it has to run before Parse. The long names are the keys
// that ReadArguments and ReadPresets look up later: renaming one here means renaming it there too.
void Describe(wxCmdLineParser& parser)
{
    parser.SetLogo(wxString::Format(
        _("%s rescales every image of each SOURCE into the folder DESTINATION,\n"
          "under the same names and in the same formats:\n"
          "  %s [options] SOURCE... DESTINATION\n"
          "  %s [options] --next-to-originals SOURCE...\n"
          "A SOURCE is a file or a folder; a single SOURCE may also be a folder\n"
          "followed by a name pattern such as *.png. DESTINATION must exist.\n"),
        kProgram, kProgram, kProgram));
    parser.AddSwitch("h", "help", _("show this help and exit"), wxCMD_LINE_OPTION_HELP);
    // Like --help, --version stops the parsing, so SOURCE and DESTINATION may be left out.
    parser.AddSwitch("", "version", _("show the version and exit"), wxCMD_LINE_OPTION_HELP);
    parser.AddSwitch("", "list-presets", _("list the presets, what each does, and exit"),
                     wxCMD_LINE_OPTION_HELP);
    // Width and height are taken as plain text, not as numbers of the parser, because
    // RequestFromTexts reads them.
    parser.AddOption("", "width", _("the new width: pixels, or a percentage with --percent"));
    parser.AddOption("", "height", _("the new height: pixels, or a percentage with --percent"));
    parser.AddSwitch("", "percent", _("read width and height as percentages of each image's size"));
    // Declared as a number, so the parser itself turns away a text that is none; the other numeric
    // options arrive as text and are read by the helpers below.
    parser.AddOption("", "threads",
                     wxString::Format(_("how many files to work on at once (default: one per "
                                        "processor it may use, %u here)"),
                                      DefaultWorkerCount()),
                     wxCMD_LINE_VAL_NUMBER);
    // May be repeated. Found gives a single value for an option, which is why ReadPresets goes
    // through the parsed arguments instead.
    parser.AddOption("", "preset",
                     _("NAME: the size of a preset instead of --width and --height; given "
                       "several times, every file is written in each size"));
    parser.AddSwitch("", "recursive", _("visit every subfolder too, mirrored in DESTINATION"));
    parser.AddSwitch("", "fit", _("keep the proportions: fit each image inside width x height"));
    parser.AddSwitch("", "fill",
                     _("keep the proportions: cover width x height, cut to it around the centre"));
    parser.AddSwitch("", "pad",
                     _("keep the proportions: fit inside width x height, then pad to exactly "
                       "that size around the centre"));
    parser.AddOption("", "background",
                     _("COLOUR (#RRGGBB, white or black) of the border --pad adds (default: "
                       "transparent where the format has alpha, else white)"));
    parser.AddSwitch("", "shrink-only", _("never enlarge an image already within the size"));
    parser.AddOption("", "filter",
                     _("NAME: how pixels are resampled: lanczos3 (default, sharp), area (no "
                       "haloes), mitchell (softer) or nearest (pixel art)"));
    parser.AddSwitch("", "linear",
                     _("resample in linear light: fine light and dark detail keeps its brightness"));
    parser.AddSwitch("", "sharpen", _("sharpen the finest detail of smaller copies a little"));
    parser.AddOption("", "format", _("write every copy as same (default), jpeg, png, webp, avif, jxl or heic"));
    parser.AddSwitch("", "keep-dates", _("give each copy its source's modification time"));
    parser.AddSwitch("", "strip-private",
                     _("leave out location, serial numbers, owner's name and maker notes"));
    parser.AddSwitch("", "srgb",
                     _("convert every copy's colours to sRGB, described by no profile"));
    parser.AddOption("", "chroma",
                     _("444, 422 or 420: how JPEG copies sample the colour (default: the "
                       "source's; from other formats 444 at quality 90 and above, else 420)"));
    parser.AddOption("", "quality",
                     _("1 to 100, for JPEG, WebP and AVIF output (default: the source's)"));
    parser.AddSwitch("", "progressive",
                     _("write JPEG copies in progressive scans (default: one scan)"));
    parser.AddOption("", "dpi",
                     _("N: give every copy a print resolution of N dots per inch (default: the "
                       "source's)"));
    parser.AddOption("", "max-size",
                     _("SIZE such as 500K or 2M: JPEG, WebP, AVIF, HEIC and JPEG XL copies at "
                       "the highest quality that keeps each file within it"));
    parser.AddOption("", "shard",
                     _("K/N: only the files of part K (0 to N-1) of N, for many machines"));
    parser.AddSwitch("", "next-to-originals",
                     _("put each copy into its own source's folder (no DESTINATION)"));
    parser.AddOption("", "name",
                     _("the copies' names: {name}, {width}, {height}, {preset}, {n} (or {n:3}, "
                       "zero-padded), {date} (or {date:%Y%m%d}), {ext} and {folder} are replaced "
                       "(default: {name}; next to the originals: {name} ({width}x{height}))"));
    parser.AddOption("", "start-number", _("N: what {n} stands for in the first file (default: 1)"));
    parser.AddSwitch("", "quiet", _("show no progress line"));
    // For the benchmark only: what the fast paths gain is measured against it.
    parser.AddSwitch("", "baseline", "turn every speed-up off", wxCMD_LINE_HIDDEN);
    parser.AddSwitch("", "count-encodes", "print how many encodes the files took",
                     wxCMD_LINE_HIDDEN);
    // SOURCE... DESTINATION, told apart once --next-to-originals is known.
    parser.AddParam("SOURCE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_MULTIPLE);
    parser.AddUsageText(wxString::Format(
        _("\nExamples:\n"
          "  %s --width 800 --height 600 photos small\n"
          "  %s --percent --width 50 --height 50 'photos/*.jpg' half\n"
          "  %s --recursive --fit --shrink-only --format webp --width 1600 --height 1600 \\\n"
          "      photos web\n"
          "  %s --preset Large --preset Small --preset Thumbnail photos shop\n"
          "\nExit status: 0 every file written, 1 some files skipped (the rest written),\n"
          "2 unusable arguments, source or destination (nothing read or written)."),
        kProgram, kProgram, kProgram, kProgram));
}

// "same", "jpeg", ... as the window's "Save as" choices.
bool ReadSaveAs(const wxString& word, SaveAs& format)
{
    // Case is ignored, so "JPEG" and "jpeg" choose the same format. An unknown word leaves
    // `format` as it was.
    for (const SaveAsChoice& choice : kSaveAsChoices) {
        if (word.IsSameAs(choice.word, false)) {
            format = choice.format;
            return true;
        }
    }
    return false;
}

// Reads a number made of digits alone. ToULong by itself would also take a sign or leading spaces,
// so the characters are checked first; an empty text or a number too large for unsigned long gives
// false.
bool ReadDigits(const wxString& text, unsigned long& value)
{
    return !text.empty() && text.find_first_not_of("0123456789") == wxString::npos &&
           text.ToULong(&value);
}

// "500K" or "2M", in kilobytes of 1000 bytes and megabytes of 1000000 (so that
// a file within the limit is within it however it is counted); 0 for
// anything else.
long long ReadByteSize(const wxString& text)
{
    // Upper case lets "500k" and "2mb" through as well.
    const wxString upper = text.Upper();
    wxString digits;
    long long unit = 0;
    // EndsWith leaves in `digits` what stands before the suffix: "2MB" gives "2" and a unit of
    // 1000000. A text without a suffix, such as "500", keeps unit 0 and is refused below.
    if (upper.EndsWith("KB", &digits) || upper.EndsWith("K", &digits))
        unit = 1000;
    else if (upper.EndsWith("MB", &digits) || upper.EndsWith("M", &digits))
        unit = 1000000;
    unsigned long number = 0;
    // With the number held to 2^30, the product is at most about 1.07e15, which fits long long
    // with room to spare. A number of 0 is refused because 0 is the result that means failure.
    if (!unit || !ReadDigits(digits, number) || number == 0 || number > (1UL << 30))
        return 0;
    return static_cast<long long>(number) * unit;
}

// "#RRGGBB" (the # may be left out), "white" or "black", in any case.
bool ReadPadColour(const wxString& text, PadColour& colour)
{
    const wxString word = text.Lower();
    if (word == "white" || word == "black") {
        const unsigned char level = word == "white" ? 255 : 0;
        colour = {level, level, level};
        return true;
    }
    wxString hex = word;
    // Takes off a leading #; without one, `hex` stays the whole word.
    hex.StartsWith("#", &hex);
    unsigned long value = 0;
    // Both the length and the characters are checked before the conversion, so a short form such
    // as "fff" or a prefix such as "0x" is refused.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdef") != wxString::npos ||
        !hex.ToULong(&value, 16))
        return false;
    // Each cast keeps the lowest byte of the shifted value: "#FF8000" gives 255, then 128 (0xFF80
    // cut to 0x80), then 0.
    colour = {static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 8),
              static_cast<unsigned char>(value)};
    return true;
}

// "K/N"; anything else gives a shard FindRequestProblem refuses.
Shard ReadShard(const wxString& text)
{
    Shard shard;
    // The split is at the first slash, so "1/2/3" leaves "2/3" as the count, which is not all
    // digits and is refused.
    const wxString k = text.BeforeFirst('/');
    const wxString n = text.AfterFirst('/');
    // A count of 0 marks the text as unusable. The index is not compared with the count here.
    if (!text.Contains("/") || !ReadDigits(k, shard.index) || !ReadDigits(n, shard.count))
        shard.count = 0;
    return shard;
}

// The presets named by every --preset, in their order; false, with the
// reason, for a name no preset has or one given twice.
// The presets of the settings store. What of it is damaged is described in
// `damage`, and the store's file copied aside; the command line never
// writes the store, so that is all.
std::vector<SizePreset> KnownPresets(wxString& damage)
{
    // The store is needed only while this function runs: the presets are moved out of what was
    // loaded from it.
    const std::unique_ptr<wxConfigBase> store = OpenSettingsStore();
    StoredPresets stored = LoadPresets(*store);
    if (!stored.damaged.empty())
        damage = DescribeDamagedSettings(stored.damaged, KeepDamagedCopy(SettingsFileOf(*store)));
    return std::move(stored.presets);
}

// Goes through the parsed arguments in the order they were given, so that each repeated --preset
// counts and the sizes keep that order. On false, `chosen` may already hold the presets before the
// bad one, so the caller must not use it.
bool ReadPresets(const wxCmdLineParser& parser, std::vector<SizePreset>& chosen,
                 wxString& reason, wxString& damage)
{
    std::vector<SizePreset> known;
    bool loaded = false;
    for (const wxCmdLineArg& arg : parser.GetArguments()) {
        if (arg.GetKind() != wxCMD_LINE_OPTION || arg.GetLongName() != "preset")
            continue;
        // The store is opened at the first --preset and only then. Without this option, a run
        // neither reads the presets nor reports damage to them, and with several the damage is
        // described and copied aside once.
        if (!loaded) {
            known = KnownPresets(damage);
            loaded = true;
        }
        const SizePreset* preset = FindPreset(known, arg.GetStrVal());
        if (!preset) {
            reason = wxString::Format(
                _("There is no preset named \"%s\"; --list-presets lists them."),
                arg.GetStrVal());
            return false;
        }
        // Compares the stored name, not the word that was typed, so any two words that find the
        // same preset count as a repeat.
        if (FindPreset(chosen, preset->name)) {
            reason = wxString::Format(_("The preset \"%s\" is named twice."), preset->name);
            return false;
        }
        // A copy, since `preset` points into `known`, which is gone when this function returns.
        chosen.push_back(*preset);
    }
    return true;
}

// Gives one line per preset, with no line break after the last: its name and size, then the filter
// and the conversion to sRGB only where the preset sets them. The text is empty when there are no
// presets.
wxString ListOfPresets(wxString& damage)
{
    wxString text;
    for (const SizePreset& preset : KnownPresets(damage)) {
        text += (text.empty() ? "" : "\n") + preset.name + ": " + DescribePresetSize(preset.size);
        if (preset.kernel)
            text += wxString::Format(_(", resampled with %s"), NameOf(*preset.kernel));
        if (preset.toSrgb)
            text += _(", converted to sRGB");
    }
    return text;
}

// Starts from a fresh CommandLine, so nothing read before the refusal is carried along. The reason
// may be empty, when `leftOut` already explains it.
CommandLine Refusal(const wxString& reason)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.text = reason;
    return line;
}

// Does the reading in an order that matters: the outcome of the parsing first, then sources and
// destination, then presets, then the other options, and last the check of the finished request.
// Each early return is a complete answer. `damage` is a parameter and not part of the result
// because Refusal builds a new one, which would lose it.
CommandLine ReadArguments(int argc, char** argv, wxString& damage)
{
    wxCmdLineParser parser;
    SetProgramArguments(parser, argc, argv);
    Describe(parser);
    // The parser itself prints what is wrong with a malformed command line.
    const int parsed = parser.Parse(false);
    // Parse returns 0 when the arguments are well formed, a negative number when a switch marked
    // as help was met, and a positive one for a syntax error.
    if (parsed > 0)
        return Refusal(wxString::Format(_("Try \"%s --help\" for the usage."), kProgram));

    CommandLine line;
    // All the switches marked as help end in the same negative result, so Found has to tell them
    // apart; what is neither --list-presets nor --version is --help.
    if (parsed < 0 && parser.Found("list-presets")) {
        line.action = CommandLine::Action::ListPresets;
        line.text = ListOfPresets(damage);
        return line;
    }
    if (parsed < 0) {
        const bool version = parser.Found("version");
        line.action = version ? CommandLine::Action::ShowVersion : CommandLine::Action::ShowHelp;
        line.text = version ? wxString::Format("%s %s", kProgram, TOSKAVEL_VERSION)
                            : parser.GetUsageString();
        return line;
    }

    // Has to be known first: it decides whether the last parameter is the DESTINATION or one more
    // SOURCE.
    const bool nextToOriginals = parser.Found("next-to-originals");
    std::vector<wxString> sources;
    for (size_t i = 0; i < parser.GetParamCount(); ++i)
        sources.push_back(parser.GetParam(i));
    wxString destination;
    if (!nextToOriginals) {
        // Two are needed so that a source is left once the destination is taken off. With
        // --next-to-originals the parser itself insists on one, as SOURCE is not optional. Either
        // way sources.front() below has an element to return.
        if (sources.size() < 2)
            return Refusal(
                _("Give the DESTINATION folder after the sources, or --next-to-originals."));
        destination = sources.back();
        sources.pop_back();
    }
    // A single SOURCE that is no file keeps its meaning: a folder, or a
    // folder and a name pattern.
    const bool selection = sources.size() > 1 || wxFileName::FileExists(sources.front());

    // A missing number reads as 0, as an empty box does, and is refused as such.
    wxString width, height;
    parser.Found("width", &width);
    parser.Found("height", &height);
    // With a selection the source text stays empty, and the paths go into request.selection
    // instead.
    line.request = RequestFromTexts(selection ? wxString() : sources.front(), destination, width,
                                    height,
                                    parser.Found("percent") ? SizeMode::Percentage
                                                            : SizeMode::Pixel);
    if (selection) {
        // Paths that cannot be used do not stop the run while at least one is usable: they are
        // described in `leftOut`. When none remains, the refusal has no text of its own and
        // `leftOut` gives the reasons.
        const GivenPaths given = SortOutPaths(sources);
        line.leftOut = DescribeUnusablePaths(given);
        line.request.selection = given.Usable();
        if (line.request.selection.empty()) {
            CommandLine refused = Refusal(wxString());
            refused.leftOut = line.leftOut;
            return refused;
        }
    }
    line.request.nextToOriginals = nextToOriginals;
    if (!parser.Found("name", &line.request.namePattern))
        line.request.namePattern = DefaultNamePattern(nextToOriginals);
#ifndef _WIN32
    // The parser takes bytes that are no text in the locale's encoding (any
    // but ASCII in the C locale) for Latin-1, which would put other letters
    // in every copy's name.
    if (ReadUtf8Option(argc, argv, "name", line.request.namePattern) == OptionText::NotUtf8)
        return Refusal(_("--name must be given as UTF-8 text: it holds bytes that are no "
                         "letters in UTF-8."));
#endif
    wxString startNumber;
    if (parser.Found("start-number", &startNumber)) {
        unsigned long number = 0;
        // Text that is no number, or one above LONG_MAX / 2, becomes -1, which no accepted text
        // can give since ReadDigits takes no sign. The bound leaves the upper half of the range
        // for counting up from file to file.
        line.request.startNumber =
            ReadDigits(startNumber, number) && number <= LONG_MAX / 2 ? static_cast<long>(number)
                                                                      : -1;
    }
    std::vector<SizePreset> presets;
    wxString reason;
    if (!ReadPresets(parser, presets, reason, damage))
        return Refusal(reason);
    if (!presets.empty()) {
        // Each of these is part of a preset's size, so giving one as well is refused instead of
        // one of the two being dropped unnoticed.
        for (const char* option :
             {"width", "height", "percent", "fit", "fill", "pad", "shrink-only"})
            if (parser.Found(option))
                return Refusal(wxString::Format(
                    _("--preset gives the size: leave out --%s."), option));
        // One preset is simply its size; several make a run of several sizes.
        if (presets.size() == 1) {
            // The preset's size is spread over the request's own fields here; its fit, shrink rule
            // and filter follow further down, after the switches have been read.
            const SizeRequest& size = presets.front().size;
            line.request.width = size.width;
            line.request.height = size.height;
            line.request.mode = size.mode;
            line.request.presetName = presets.front().name;
        } else {
            line.request.presets = presets;
        }
    }
    line.request.subfolders = parser.Found("recursive");
    if (parser.Found("fit") && parser.Found("fill"))
        return Refusal(_("--fit and --fill cannot be used together: choose one."));
    if (parser.Found("pad") && (parser.Found("fit") || parser.Found("fill")))
        return Refusal(_("--pad cannot be used with --fit or --fill: choose one."));
    // The checks above leave at most one of the three switches set, so the order of the tests does
    // not matter. With none, the image is stretched to the size.
    line.request.fit = parser.Found("fill") ? Fit::Fill
                       : parser.Found("fit") ? Fit::Inside
                       : parser.Found("pad") ? Fit::Pad
                                             : Fit::Stretch;
    line.request.onlyShrink = parser.Found("shrink-only");
    wxString filter;
    if (parser.Found("filter", &filter)) {
        const std::optional<ResamplingKernel> kernel = KernelNamed(filter.ToStdString());
        if (!kernel)
            return Refusal(wxString::Format(
                _("The filter must be one of lanczos3, area, mitchell and nearest, not \"%s\"."),
                filter));
        // The request's own default filter stays in place when --filter is not given.
        line.request.kernel = *kernel;
    }
    line.request.linearLight = parser.Found("linear");
    line.request.sharpen = parser.Found("sharpen");
    // Must come after the switches are read: --fit, --shrink-only and the like were refused beside
    // a preset, so the lines above have just set Stretch and false, which the preset's values
    // replace here. Its filter, when it has one, also replaces that of --filter; otherwise that
    // one stands.
    if (presets.size() == 1) {
        line.request.fit = presets.front().size.fit;
        line.request.onlyShrink = presets.front().size.onlyShrink;
        if (presets.front().kernel)
            line.request.kernel = *presets.front().kernel;
    }
    wxString background;
    if (parser.Found("background", &background)) {
        // Tells a colour that was asked for from the default one, which depends on whether the
        // format has alpha.
        line.request.background.chosen = true;
        if (!ReadPadColour(background, line.request.background.colour))
            return Refusal(wxString::Format(
                _("The background must be a colour such as #FFFFFF, white or black, not \"%s\"."),
                background));
    }
    line.request.stripPrivate = parser.Found("strip-private");
    // A preset may ask for sRGB; it cannot take it back from --srgb.
    line.request.toSrgb = parser.Found("srgb") || (presets.size() == 1 && presets.front().toSrgb);
    wxString chroma;
    if (parser.Found("chroma", &chroma)) {
        line.request.chroma = ChromaFromWord(chroma);
        // ChromaFromWord gives an empty optional for an unknown word. Empty is also how the
        // request looks without --chroma, so the mistake has to be caught here, where the two can
        // still be told apart.
        if (!line.request.chroma)
            return Refusal(wxString::Format(
                _("The chroma must be one of 444, 422 and 420, not \"%s\"."), chroma));
    }
    line.request.keepDates = parser.Found("keep-dates");
    wxString format, quality, shard;
    // ReadSaveAs runs only when --format was given; otherwise saveAs keeps its default.
    if (parser.Found("format", &format) && !ReadSaveAs(format, line.request.saveAs))
        return Refusal(wxString::Format(
            _("The format must be one of same, jpeg, png, webp, avif, jxl and heic, not \"%s\"."), format));
    // An explicit quality of 0 would silently mean the default.
    if (parser.Found("quality", &quality)) {
        line.request.quality = ParseWholeNumber(quality);
        if (line.request.quality < 1)
            line.request.quality = -1;
    }
    line.request.progressive = parser.Found("progressive");
    wxString dpi;
    if (parser.Found("dpi", &dpi)) {
        unsigned long number = 0;
        // As for --start-number, -1 marks a text that is no number, here also one outside 1 to
        // kMostDotsPerInch.
        line.request.dpi = ReadDigits(dpi, number) && number >= 1 && number <= kMostDotsPerInch
                               ? static_cast<long>(number)
                               : -1;
    }
    // A malformed shard is not reported here: its count of 0 is left for FindRequestProblem.
    if (parser.Found("shard", &shard))
        line.request.shard = ReadShard(shard);
    wxString maxSize;
    if (parser.Found("max-size", &maxSize)) {
        line.request.maxBytes = ReadByteSize(maxSize);
        // 0 is what ReadByteSize returns for a text it cannot read. It is refused at once, while
        // the text is at hand to be quoted.
        if (line.request.maxBytes == 0)
            return Refusal(wxString::Format(
                _("The size limit must be a whole number followed by K or M, such as 500K, "
                  "not \"%s\"."),
                maxSize));
    }
    line.countEncodes = parser.Found("count-encodes");
    line.quiet = parser.Found("quiet");
    // The switch turns something off, so its value is inverted: the speed-ups are on unless
    // --baseline is given.
    line.request.speedups = !parser.Found("baseline");

    // Found leaves the variable alone when the option is missing, so the default count set here
    // stays.
    long threads = DefaultWorkerCount();
    parser.Found("threads", &threads);
    // Has to come before the conversion to unsigned below, where a negative number would turn into
    // a huge count.
    if (threads < 1)
        return Refusal(_("The number of threads must be a whole number greater than 0."));
    // Clamped to what the run takes; it never starts more threads than there are files.
    line.threads = static_cast<unsigned>(std::min<unsigned long>(threads, UINT_MAX));

    // An empty source would quietly stand for the working folder.
    if (line.request.source.empty() && line.request.selection.empty())
        return Refusal(_("The source must name a folder, or a folder and a name pattern."));
    // Runs once all the options are in the request, since it has to see them together, along with
    // the unusable values stored above. An empty text means there is no problem.
    const wxString problem = FindRequestProblem(line.request);
    if (!problem.empty())
        return Refusal(problem);
    // Set only here, after every check, so that no earlier return can ask for a run.
    line.action = CommandLine::Action::Run;
    return line;
}

}  // namespace

// Attaches the damage after the reading is over, so that it is reported with a refusal or a list
// of presets just as with a run. It is empty when the presets were not read or nothing in them was
// damaged.
CommandLine ReadCommandLine(int argc, char** argv)
{
    wxString damage;
    CommandLine line = ReadArguments(argc, argv, damage);
    line.settingsDamage = damage;
    return line;
}
