/*
 * Works out the path of each copy and which copies have to be skipped. A request becomes one rule
 * per size, and PlanOutputs registers all the listed sources with OutputClaims before it claims
 * outputs file by file. Each claim builds its path through OutputPath, then compares it with the
 * sources and with the outputs already taken. Those comparisons use the text from OutputKey, so a
 * path must go through it before it is stored or looked up. Names that depend on the finished copy
 * get a provisional path and are not claimed.
 */
#include "batch/run/output_plan.h"

#include <wx/filename.h>
#include <wx/intl.h>

// Where case does not count, "A.JPG" and "a.jpg" get one key. Nothing but case is levelled, so two
// different spellings of one folder still give different keys.
wxString OutputKey(const wxString& path)
{
    return wxFileName::IsCaseSensitive() ? path : path.Lower();
}

wxString CollisionReason(const wxString& keeperName, const wxString& outputName)
{
    return wxString::Format(_("\"%s\" is written under the same name, \"%s\""), keeperName,
                            outputName);
}

wxString ReplacesSourceReason(const wxString& outputName)
{
    return wxString::Format(_("its copy \"%s\" would replace a source file"), outputName);
}

wxString OutputPath(const OutputRule& rule, const wxString& sourcePath, const wxString& relative,
                    size_t index, const CopyFacts& facts)
{
    const wxFileName within(relative);
    // DirName takes the whole text as a folder; otherwise its last part would be read as a file
    // name. With destination /out, preset folder Small and relative path trip/a.jpg the copy goes
    // into /out/Small/trip; next to an original in /photos/trip it goes into /photos/trip/Small.
    wxFileName output = wxFileName::DirName(
        rule.nextToOriginals ? wxFileName(sourcePath).GetPath() : rule.destination);
    if (!rule.presetFolder.empty())
        output.AppendDir(rule.presetFolder);
    // Next to its original a copy is in its source's own folder already.
    if (!rule.nextToOriginals)
        for (const wxString& folder : within.GetDirs())
            output.AppendDir(folder);
    const wxString extension =
        rule.format == SaveAs::Same ? SameFormatExtension(within.GetExt())
                                    : wxString(ChoiceOf(rule.format).extension);
    // Built as text: a dot that the pattern's name holds is no extension.
    const wxArrayString sourceFolders = wxFileName(sourcePath).GetDirs();
    NameFieldValues values;
    values.name = within.GetName();
    values.preset = rule.preset;
    // The number follows the place in the listing, so a skipped file uses one up too: with a start
    // number of 10, index 3 gives 13.
    values.number = rule.startNumber + static_cast<long>(index);
    values.extension = within.GetExt();
    // Taken from the full source path, since the relative one names no folder for a file at the
    // top of its source. A file directly under the root has no folder, and Last needs at least one
    // element.
    values.folder = sourceFolders.empty() ? wxString() : sourceFolders.Last();
    values.facts = facts;
    wxString name = ApplyNamePattern(rule.namePattern, values);
    // A source without an extension that keeps its format gets no dot either: README stays README.
    if (within.HasExt() || rule.format != SaveAs::Same)
        name += "." + extension;
    output.SetFullName(name);
    return output.GetFullPath();
}

std::vector<OutputRule> OutputRule::AllOf(const BatchRequest& request)
{
    // Without presets there is a single rule, which has no preset folder.
    if (request.presets.empty())
        return {Of(request)};
    // Names that tell the sizes apart let the copies share a folder.
    const bool ownFolders = !NamePatternTellsSizesApart(request.namePattern);
    std::vector<OutputRule> rules;
    for (const SizePreset& preset : request.presets) {
        // Presets Small and Large give two rules that differ in preset name and, when the pattern
        // gives both sizes the same name, in folder as well.
        rules.push_back(Of(request));
        rules.back().preset = preset.name;
        if (ownFolders)
            rules.back().presetFolder = preset.name;
    }
    return rules;
}

// The rules are held by reference, so the vector has to outlive this object and stay unchanged;
// m_sized matches it index by index.
OutputClaims::OutputClaims(const std::vector<OutputRule>& rules) : m_rules(rules)
{
    for (const OutputRule& rule : rules)
        m_sized.push_back(NamePatternWaitsForCopy(rule.namePattern));
}

// Every source has to be added before the first Claim, or an early file could be given the path of
// a source listed later.
void OutputClaims::AddSource(const wxString& path)
{
    m_sources.insert(OutputKey(path));
}

std::vector<PlannedOutput> OutputClaims::Claim(const wxString& path, const wxString& relative,
                                               size_t index)
{
    std::vector<PlannedOutput> copies(m_rules.size());
    const wxString sourceKey = OutputKey(path);
    for (size_t r = 0; r < m_rules.size(); ++r) {
        PlannedOutput& planned = copies[r];
        // A name that waits for its copy still needs its folder and
        // extension now; what stands in for its facts is no real copy's.
        planned.path = OutputPath(m_rules[r], path, relative, index,
                                  CopyFacts{{}, wxDateTime(static_cast<time_t>(0))});
        // Comparing a provisional name would report collisions that the real names may not have.
        if (m_sized[r])
            continue;
        const wxString key = OutputKey(planned.path);
        const wxString outputName = wxFileName(planned.path).GetFullName();
        // A copy may land on its own original, which is why that key is let through; the path of
        // another listed source is refused.
        if (key != sourceKey && m_sources.count(key)) {
            planned.skipReason = ReplacesSourceReason(outputName);
            continue;
        }
        // If a.jpg and a.png are both saved as one format under the same name, a.jpg, listed
        // first, holds the key and a.png is skipped with a.jpg named in the reason.
        const auto first = m_taken.find(key);
        if (first != m_taken.end()) {
            planned.skipReason = CollisionReason(first->second, outputName);
            continue;
        }
        m_taken.emplace(key, relative);
    }
    return copies;
}

std::vector<std::vector<PlannedOutput>> PlanOutputs(const SourceListing& listing,
                                                    const std::vector<OutputRule>& rules)
{
    std::vector<std::vector<PlannedOutput>> plans(
        rules.size(), std::vector<PlannedOutput>(listing.paths.size()));
    OutputClaims claims(rules);
    for (const wxString& path : listing.paths)
        claims.AddSource(path);
    // Claims run file by file while the result is grouped by rule, so each file's copies are
    // spread over the plans. Swapping the loops would change which copy wins a collision.
    for (size_t i = 0; i < listing.paths.size(); ++i) {
        std::vector<PlannedOutput> copies = claims.Claim(listing.paths[i], listing.relative[i], i);
        for (size_t r = 0; r < rules.size(); ++r)
            plans[r][i] = std::move(copies[r]);
    }
    return plans;
}
