#include "batch/run/file_rescale.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "batch/base/captured_log.h"
#include "batch/formats/writing_handler.h"
#include "batch/metadata/photo_date.h"
#include "batch/pipeline/memory_need.h"
#include "batch/pipeline/streamed_rescale.h"
#include "batch/run/disk_byte_file.h"
#include "batch/run/file_bytes.h"
#include "batch/run/file_times.h"
#include "batch/run/safe_save.h"

namespace {

FileResult Skipped(FileResult result, const wxString& reason)
{
    result.outcome = FileOutcome::Skipped;
    result.skipReason = reason;
    return result;
}

// Level by level, as another worker may be creating some of the same folders
// at the same moment: one it made first counts as made.
bool MakeFolder(const wxString& folder)
{
    if (wxFileName::DirExists(folder))
        return true;
    const wxString parent = wxFileName(folder).GetPath();
    if (!parent.empty() && parent != folder && !MakeFolder(parent))
        return false;
    wxLogNull quiet;  // the file's result says it
    return wxFileName::Mkdir(folder, wxS_DIR_DEFAULT) || wxFileName::DirExists(folder);
}

// The folder the copies of a source go below: the destination, or the
// source's own folder.
wxString CopiesRoot(const BatchRequest& request, const wxString& sourcePath)
{
    return request.nextToOriginals ? wxFileName(sourcePath).GetPath() : request.destination;
}

// A folder between `root` and `folder` (itself included) that is a symbolic
// link, if there is one: a copy is not written through it into wherever it
// points.
wxString LinkOnTheWay(const wxString& root, const wxString& folder)
{
    const wxString top = wxFileName::DirName(root).GetPath();
    for (wxString level = folder; level.length() > top.length() && level.StartsWith(top);
         level = wxFileName(level).GetPath())
        if (wxFileName::Exists(level, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW))
            return level;
    return wxString();
}

// Makes the folder a copy goes into, below `root`; false, with the result
// set, when it cannot or when a folder on the way is a symbolic link.
bool PrepareFolder(const wxString& outputPath, const wxString& root, FileResult& result)
{
    const wxString folder = wxFileName(outputPath).GetPath();
    const wxString link = LinkOnTheWay(root, folder);
    if (!link.empty()) {
        result = Skipped(result, wxString::Format(
                                     _("the folder \"%s\" is a symbolic link, which is not followed"),
                                     link));
        return false;
    }
    if (MakeFolder(folder))
        return true;
    result = Skipped(result, wxString::Format(_("the folder \"%s\" could not be created"), folder));
    return false;
}

// The source's dates (read before its copy may have replaced it) given to
// its copy, or a warning that they could not be.
struct KeptDates {
    bool wanted = false;
    bool read = false;
    FileTimes times;
    wxString problem;
};

KeptDates ReadDates(const wxString& path, bool wanted)
{
    KeptDates dates;
    dates.wanted = wanted;
    dates.read = wanted && ReadFileTimes(path, dates.times, dates.problem);
    return dates;
}

// How the copy at `outputPath` is saved below `root` (see CopiesRoot): with
// the source's dates, if they are wanted.
SaveDetails DetailsOf(const KeptDates& dates, const wxString& outputPath, const wxString& root)
{
    SaveDetails details;
    details.intoChosenFolder =
        wxFileName(outputPath).GetPath() == wxFileName::DirName(root).GetPath();
    if (dates.read)
        details.times = dates.times;
    return details;
}

// A warning on the saved copy when its dates were wanted but not given.
void WarnOfDates(const KeptDates& dates, const SaveDetails& details, FileResult& result)
{
    if (dates.wanted && !dates.read)
        result.warnings.push_back(WithDetail(_("its dates could not be kept"), dates.problem));
    else if (!details.datesProblem.empty())
        result.warnings.push_back(
            WithDetail(_("its dates could not be kept"), details.datesProblem));
}

// When the source last changed, for a name that holds the photo's date and
// a photo that does not say when it was taken; read before its copy may
// replace it. Invalid when the name needs no date.
wxDateTime LastChanged(const wxString& path, const BatchRequest& request)
{
    FileTimes times;
    wxString reason;
    if (!NamePatternUsesDate(request.namePattern) || !ReadFileTimes(path, times, reason))
        return wxDateTime();
    return wxDateTime(static_cast<time_t>(times.modifiedNs / 1000000000));
}

CopyFacts FactsOf(PixelSize size, const wxDateTime& taken, const wxDateTime& lastChanged)
{
    return {size, taken.IsValid() ? taken : lastChanged};
}

// Reserves what the file needs from the budget, if there is one; false,
// with the result set (abandoned on a stop), when it cannot be had.
bool ReserveMemory(MemoryBudget* budget, std::uint64_t need, const StopSignal* stop,
                   MemoryReservation& reservation, FileResult& result)
{
    if (!budget || reservation.Take(*budget, need, stop))
        return true;
    if (need <= budget->Bytes()) {
        result.outcome = FileOutcome::Abandoned;
        return false;
    }
    const std::uint64_t mib = std::uint64_t{1} << 20;
    result = Skipped(
        result, wxString::Format(_("it would take about %llu MiB of memory, more than the %llu MiB "
                                   "the run may use"),
                                 static_cast<unsigned long long>((need + mib - 1) / mib),
                                 static_cast<unsigned long long>(budget->Bytes() / mib)));
    return false;
}

// A large source shrunk a band at a time, its copy written as it is made.
FileResult RescaleInBands(StreamPlan& plan, const FileJob& job, const BatchRequest& request,
                          const StopSignal* stop, FileResult result)
{
    wxString reason;
    // The copy's size is known before its first row is made.
    wxString outputPath = job.outputPath;
    if (job.nameOnceMade &&
        !job.nameOnceMade(FactsOf(plan.target, PhotoTakenDate(plan.metadata.exif),
                                  LastChanged(job.sourcePath, request)),
                          outputPath, reason))
        return Skipped(result, reason);
    const wxString root = CopiesRoot(request, job.sourcePath);
    if (!PrepareFolder(outputPath, root, result))
        return result;
    std::vector<wxString> warnings;
    FileOutcome outcome = FileOutcome::Written;
    const auto write = [&](ByteFile& file, wxString& why) {
        outcome = RescaleStreamed(plan, request.Settings(), file, warnings, why, stop);
        return outcome == FileOutcome::Written;
    };
    const KeptDates dates = ReadDates(job.sourcePath, request.keepDates);
    SaveDetails details = DetailsOf(dates, outputPath, root);
    if (SaveSafely(write, outputPath, reason, stop, &details)) {
        result.outcome = FileOutcome::Written;
        result.warnings = warnings;
        const wxULongLong written = wxFileName::GetSize(outputPath);
        result.copyBytes = written == wxInvalidSize ? 0 : written.GetValue();
        WarnOfDates(dates, details, result);
        return result;
    }
    if (outcome == FileOutcome::Abandoned || (stop && stop->Requested())) {
        result.outcome = FileOutcome::Abandoned;
        return result;
    }
    // A source that could not be read is skipped for that, not for saving.
    return Skipped(result, outcome == FileOutcome::Skipped
                               ? reason
                               : WithDetail(_("it could not be saved"), reason));
}

// Writes a copy made in memory to its place, creating its folder below
// `root` if need be, with its source's dates if they are wanted.
FileResult SaveCopy(FileResult result, const RescaledBytes& output, const wxString& outputPath,
                    const wxString& root, const KeptDates& dates, const StopSignal* stop)
{
    if (!PrepareFolder(outputPath, root, result))
        return result;
    wxString reason;
    SaveDetails details = DetailsOf(dates, outputPath, root);
    if (!SaveBytesSafely(output.encoded, outputPath, reason, stop, &details)) {
        if (stop && stop->Requested()) {
            result.outcome = FileOutcome::Abandoned;
            return result;
        }
        return Skipped(result, WithDetail(_("it could not be saved"), reason));
    }
    result.outcome = FileOutcome::Written;
    result.warnings = output.warnings;
    result.encodes = output.encodes;
    result.copyBytes = output.encoded.size();
    WarnOfDates(dates, details, result);
    return result;
}

// How a preset's copies are made beyond their size: its own resampling and
// colours, or the run's.
struct PresetMaking {
    ResamplingKernel kernel;
    bool toSrgb;

    bool operator==(const PresetMaking& other) const
    {
        return kernel == other.kernel && toSrgb == other.toSrgb;
    }
};

PresetMaking MakingOf(const SizePreset& preset, const BatchRequest& request)
{
    const RescaleSettings settings = request.Settings(preset);
    return {settings.resampling.kernel, settings.toSrgb};
}

// The wanted presets' copies, each made as MakingOf says: those made alike
// are made from one decode, in one pass.
FileOutcome RescaleToPresets(const Bytes& bytes, wxBitmapType outputType,
                             const BatchRequest& request, const std::vector<size_t>& wanted,
                             std::vector<SizedCopy>& copies, wxString& reason,
                             const StopSignal* stop)
{
    copies.assign(wanted.size(), SizedCopy());
    std::vector<PresetMaking> done;
    for (size_t first = 0; first < wanted.size(); ++first) {
        const PresetMaking making = MakingOf(request.presets[wanted[first]], request);
        if (std::find(done.begin(), done.end(), making) != done.end())
            continue;
        done.push_back(making);
        std::vector<size_t> these;
        std::vector<SizeRequest> sizes;
        for (size_t k = first; k < wanted.size(); ++k)
            if (MakingOf(request.presets[wanted[k]], request) == making) {
                these.push_back(k);
                sizes.push_back(request.presets[wanted[k]].size);
            }
        const RescaleSettings settings = request.Settings(request.presets[wanted[first]]);
        std::vector<SizedCopy> made;
        const FileOutcome outcome =
            RescaleBytesToSizes(bytes, outputType, settings, sizes, made, reason, stop);
        if (outcome != FileOutcome::Written)
            return outcome;
        for (size_t j = 0; j < these.size(); ++j)
            copies[these[j]] = std::move(made[j]);
    }
    return FileOutcome::Written;
}

}  // namespace

FileResult RescaleFile(const wxString& sourcePath, const BatchRequest& request,
                       const StopSignal* stop)
{
    const wxString fileName = wxFileName(sourcePath).GetFullName();
    return RescaleFile({sourcePath, wxFileName(request.destination, fileName).GetFullPath(),
                        fileName, {}},
                       request, stop);
}

FileResult RescaleFile(const FileJob& job, const BatchRequest& request, const StopSignal* stop,
                       MemoryBudget* budget)
{
    const wxString& sourcePath = job.sourcePath;
    FileResult result;
    result.path = sourcePath;
    result.fileName = job.name;

    // Output goes in the format of the name's extension; find out before reading.
    const wxImageHandler* writer = FindWritingHandler(job.outputPath);
    if (!writer)
        return Skipped(result, _("no image format can be written under its extension"));

    wxString reason;
    {
        // A file that cannot be opened is reported as the whole-image path
        // reports it.
        DiskByteFile source;
        StreamPlan plan;
        StreamChoice choice = StreamChoice::WholeImage;
        {
            CapturedLog quiet;
            if (source.OpenSource(sourcePath, reason))
                choice = PlanStreamedRescale(source, writer->GetType(), request.Settings(),
                                             kStreamedFromArea, plan, reason);
        }
        switch (choice) {
        case StreamChoice::Refused:
            return Skipped(result, reason);
        case StreamChoice::Streamed: {
            MemoryReservation reservation;
            if (!ReserveMemory(budget, kBandedMemoryNeed, stop, reservation, result))
                return result;
            result.sourceBytes = source.Size();
            return RescaleInBands(plan, job, request, stop, result);
        }
        case StreamChoice::WholeImage:
            break;
        }
    }

    Bytes file;
    if (!ReadFileBytes(sourcePath, file, reason))
        return Skipped(result, WithDetail(_("it could not be read"), reason));
    result.sourceBytes = file.size();
    MemoryReservation reservation;
    if (!ReserveMemory(budget, MemoryNeed(file, {request.Settings().size}), stop, reservation,
                       result))
        return result;
    // Read now: the copy may replace its source.
    KeptDates dates = ReadDates(sourcePath, request.keepDates);
    const wxDateTime lastChanged = LastChanged(sourcePath, request);

    RescaledBytes output;
    result.outcome = RescaleBytes(file, writer->GetType(), request.Settings(), output, stop);
    if (result.outcome == FileOutcome::Skipped)
        return Skipped(result, output.reason);
    if (result.outcome == FileOutcome::Abandoned)
        return result;

    wxString outputPath = job.outputPath;
    if (job.nameOnceMade &&
        !job.nameOnceMade(FactsOf(output.size, output.taken, lastChanged), outputPath, reason))
        return Skipped(result, reason);
    return SaveCopy(result, output, outputPath, CopiesRoot(request, sourcePath), dates, stop);
}

std::vector<FileResult> RescaleFileToSizes(const SizedFileJob& job, const BatchRequest& request,
                                           const StopSignal* stop, MemoryBudget* budget)
{
    FileResult file;
    file.path = job.sourcePath;
    file.fileName = job.name;
    std::vector<FileResult> results;

    // The copies the plan allows; the others are refused without reading.
    std::vector<size_t> wanted;
    for (size_t i = 0; i < job.copies.size(); ++i) {
        if (job.copies[i].skipReason.empty()) {
            wanted.push_back(i);
            continue;
        }
        FileResult refused = file;
        refused.sizeName = request.presets[i].name;
        results.push_back(Skipped(refused, job.copies[i].skipReason));
    }
    if (wanted.empty())
        return results;
    FileResult whole = file;
    whole.copies = wanted.size();

    // Every copy has the same extension: the source's, or the chosen format's.
    const wxImageHandler* writer = FindWritingHandler(job.copies[wanted.front()].path);
    if (!writer) {
        results.push_back(Skipped(whole, _("no image format can be written under its extension")));
        return results;
    }
    Bytes bytes;
    wxString reason;
    if (!ReadFileBytes(job.sourcePath, bytes, reason)) {
        results.push_back(Skipped(whole, WithDetail(_("it could not be read"), reason)));
        return results;
    }
    file.sourceBytes = bytes.size();
    std::vector<SizeRequest> sizes;
    for (size_t i : wanted)
        sizes.push_back(request.presets[i].size);
    MemoryReservation reservation;
    if (!ReserveMemory(budget, MemoryNeed(bytes, sizes), stop, reservation, whole)) {
        if (whole.outcome == FileOutcome::Skipped)
            results.push_back(whole);
        return results;
    }
    // Read now: a copy may replace its source.
    const KeptDates dates = ReadDates(job.sourcePath, request.keepDates);
    const wxDateTime lastChanged = LastChanged(job.sourcePath, request);

    std::vector<SizedCopy> copies;
    const FileOutcome outcome =
        RescaleToPresets(bytes, writer->GetType(), request, wanted, copies, reason, stop);
    if (outcome == FileOutcome::Skipped) {
        results.push_back(Skipped(whole, reason));
        return results;
    }
    for (size_t k = 0; k < wanted.size(); ++k) {
        FileResult copy = file;
        copy.sizeName = request.presets[wanted[k]].name;
        copy.outcome = copies[k].outcome;
        if (copy.outcome == FileOutcome::Abandoned)
            break;
        if (copy.outcome == FileOutcome::Skipped) {
            results.push_back(Skipped(copy, copies[k].bytes.reason));
            continue;
        }
        wxString outputPath = job.copies[wanted[k]].path;
        if (job.nameOnceMade &&
            !job.nameOnceMade(wanted[k],
                              FactsOf(copies[k].bytes.size, copies[k].bytes.taken, lastChanged),
                              outputPath, reason)) {
            results.push_back(Skipped(copy, reason));
            continue;
        }
        copy = SaveCopy(copy, copies[k].bytes, outputPath, CopiesRoot(request, job.sourcePath),
                        dates, stop);
        if (copy.outcome == FileOutcome::Abandoned)
            break;
        results.push_back(copy);
    }
    return results;
}
