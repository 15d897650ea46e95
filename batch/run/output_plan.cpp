#include "batch/run/output_plan.h"

#include <map>
#include <set>

#include <wx/filename.h>
#include <wx/intl.h>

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
                    PixelSize size)
{
    const wxFileName within(relative);
    wxFileName output = wxFileName::DirName(
        rule.nextToOriginals ? wxFileName(sourcePath).GetPath() : rule.destination);
    if (!rule.presetFolder.empty())
        output.AppendDir(rule.presetFolder);
    // Next to its original a copy is in its source's own folder already.
    if (!rule.nextToOriginals)
        for (const wxString& folder : within.GetDirs())
            output.AppendDir(folder);
    const wxString extension =
        rule.format == SaveAs::Same ? within.GetExt() : wxString(ChoiceOf(rule.format).extension);
    // Built as text: a dot that the pattern's name holds is no extension.
    wxString name = ApplyNamePattern(rule.namePattern, {within.GetName(), size, rule.preset});
    if (within.HasExt() || rule.format != SaveAs::Same)
        name += "." + extension;
    output.SetFullName(name);
    return output.GetFullPath();
}

std::vector<OutputRule> OutputRule::AllOf(const BatchRequest& request)
{
    if (request.presets.empty())
        return {Of(request)};
    // Names that tell the sizes apart let the copies share a folder.
    const bool ownFolders = !NamePatternTellsSizesApart(request.namePattern);
    std::vector<OutputRule> rules;
    for (const SizePreset& preset : request.presets) {
        rules.push_back(Of(request));
        rules.back().preset = preset.name;
        if (ownFolders)
            rules.back().presetFolder = preset.name;
    }
    return rules;
}

std::vector<std::vector<PlannedOutput>> PlanOutputs(const SourceListing& listing,
                                                    const std::vector<OutputRule>& rules)
{
    std::vector<std::vector<PlannedOutput>> plans(
        rules.size(), std::vector<PlannedOutput>(listing.paths.size()));
    std::set<wxString> sources;
    for (const wxString& path : listing.paths)
        sources.insert(OutputKey(path));

    std::map<wxString, size_t> taken;  // output key -> the file that has it
    for (size_t i = 0; i < listing.paths.size(); ++i) {
        for (size_t r = 0; r < rules.size(); ++r) {
            PlannedOutput& planned = plans[r][i];
            planned.path = OutputPath(rules[r], listing.paths[i], listing.relative[i], {});
            if (NamePatternUsesSize(rules[r].namePattern))
                continue;
            const wxString key = OutputKey(planned.path);
            const wxString outputName = wxFileName(planned.path).GetFullName();
            if (key != OutputKey(listing.paths[i]) && sources.count(key)) {
                planned.skipReason = ReplacesSourceReason(outputName);
                continue;
            }
            const auto first = taken.find(key);
            if (first != taken.end()) {
                planned.skipReason =
                    CollisionReason(listing.relative[first->second], outputName);
                continue;
            }
            taken.emplace(key, i);
        }
    }
    return plans;
}
