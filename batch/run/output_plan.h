#pragma once

#include <map>
#include <set>
#include <vector>

#include <wx/string.h>

#include "batch/base/pixel_size.h"
#include "batch/formats/save_as.h"
#include "batch/run/batch_request.h"
#include "batch/run/source_listing.h"

// Where copies go and what they are called.
struct OutputRule {
    wxString destination;          // the folder the copies go into, mirrored as the sources are
    bool nextToOriginals = false;  // instead, each copy goes into its own source's folder
    wxString namePattern = kPlainNamePattern;  // has passed FindNamePatternProblem
    SaveAs format = SaveAs::Same;
    // The preset the copies are made in, for {preset}; empty for a size of
    // the user's own.
    wxString preset;
    // In a run of several sizes whose names do not tell the sizes apart, the
    // folder of one size's copies, named after it: in the destination (the
    // source's tree mirrored within it), or in each original's folder.
    wxString presetFolder;
    long startNumber = 1;  // {n} of the first file listed

    // The one rule of a run of one size.
    static OutputRule Of(const BatchRequest& request)
    {
        return {request.destination, request.nextToOriginals, request.namePattern,
                request.saveAs,      request.presetName,      wxString(),
                request.startNumber};
    }

    // One rule per copy of a file: one for each preset of a run of several
    // sizes, in their order, else the one above.
    static std::vector<OutputRule> AllOf(const BatchRequest& request);
};

// The copy of the file at `sourcePath` (known as `relative` within its
// source), at `index` in listing order, with what is known of it once made:
// its folder, the pattern's name and the extension of the output format.
wxString OutputPath(const OutputRule& rule, const wxString& sourcePath, const wxString& relative,
                    size_t index, const CopyFacts& facts);

// Where the copy of one listed file goes, decided for the whole listing
// before anything is written.
struct PlannedOutput {
    // The output file. When the name depends on the file's contents or the
    // copy's size, this is its folder and extension with a name made for a
    // size of 0 x 0 and the first day of 1970: the real one is given by
    // SizedOutputNames.
    wxString path;
    wxString skipReason;  // if not empty, the file is skipped, for this reason
};

// For each rule, one entry per listed file, in listing order. With another
// format the name takes its extension; when two copies would get the same
// output, the first in listing order (of the files, then of the rules)
// keeps it and each other is skipped, and no copy may replace a listed
// source file other than its own.
std::vector<std::vector<PlannedOutput>> PlanOutputs(const SourceListing& listing,
                                                    const std::vector<OutputRule>& rules);

// The rule above, decided one file at a time in listing order.
class OutputClaims {
public:
    explicit OutputClaims(const std::vector<OutputRule>& rules);

    // A listed file, which no copy but its own may replace.
    void AddSource(const wxString& path);
    // Where the copies of the next file go, one per rule; `index` is its
    // place in listing order.
    std::vector<PlannedOutput> Claim(const wxString& path, const wxString& relative,
                                     size_t index);

private:
    const std::vector<OutputRule>& m_rules;
    // For each rule, whether its names are known only once the copy is made
    // (and then claimed as the copies are made, not here).
    std::vector<bool> m_sized;
    std::set<wxString> m_sources;          // keys of the listed files
    std::map<wxString, wxString> m_taken;  // output key -> the file that has it, within the source
};

// The same rule where the name depends on the file's contents or the copy's size.
wxString CollisionReason(const wxString& keeperName, const wxString& outputName);
wxString ReplacesSourceReason(const wxString& outputName);

// The same file for the file system: without case where it does not tell
// case apart.
wxString OutputKey(const wxString& path);
