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
    wxFileName output;
    if (rule.nextToOriginals) {
        output = wxFileName::DirName(wxFileName(sourcePath).GetPath());
        if (!rule.presetFolder.empty())
            output.AppendDir(rule.presetFolder);
    } else {
        output = wxFileName::DirName(rule.destination);
        if (!rule.presetFolder.empty())
            output.AppendDir(rule.presetFolder);
        for (const wxString& folder : within.GetDirs())
            output.AppendDir(folder);
    }
    const wxString extension =
        rule.format == SaveAs::Same ? within.GetExt() : wxString(ChoiceOf(rule.format).extension);
    // Built as text: a dot that the pattern's name holds is no extension.
    wxString name = ApplyNamePattern(rule.namePattern, {within.GetName(), size});
    if (within.HasExt() || rule.format != SaveAs::Same)
        name += "." + extension;
    output.SetFullName(name);
    return output.GetFullPath();
}

std::vector<PlannedOutput> PlanOutputs(const SourceListing& listing, const OutputRule& rule)
{
    std::vector<PlannedOutput> plan(listing.paths.size());
    const bool sized = NamePatternUsesSize(rule.namePattern);
    std::set<wxString> sources;
    for (const wxString& path : listing.paths)
        sources.insert(OutputKey(path));

    std::map<wxString, size_t> taken;  // output key -> the file that has it
    for (size_t i = 0; i < plan.size(); ++i) {
        const wxString path = OutputPath(rule, listing.paths[i], listing.relative[i], {});
        plan[i].path = path;
        if (sized)
            continue;
        const wxString key = OutputKey(path);
        const wxString outputName = wxFileName(path).GetFullName();
        if (key != OutputKey(listing.paths[i]) && sources.count(key)) {
            plan[i].skipReason = ReplacesSourceReason(outputName);
            continue;
        }
        const auto first = taken.find(key);
        if (first != taken.end()) {
            plan[i].skipReason = CollisionReason(listing.relative[first->second], outputName);
            continue;
        }
        taken.emplace(key, i);
    }
    return plan;
}
