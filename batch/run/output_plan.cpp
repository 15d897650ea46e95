#include "batch/run/output_plan.h"

#include <map>
#include <set>

#include <wx/filename.h>
#include <wx/intl.h>

namespace {

wxString OutputPath(const wxString& destination, const wxString& relative, SaveAs format)
{
    const wxFileName within(relative);
    wxFileName output = wxFileName::DirName(destination);
    for (const wxString& folder : within.GetDirs())
        output.AppendDir(folder);
    output.SetFullName(within.GetFullName());
    if (format != SaveAs::Same)
        output.SetExt(ChoiceOf(format).extension);
    return output.GetFullPath();
}

// Two names for one file where the file system does not tell case apart.
wxString Key(const wxString& path)
{
    return wxFileName::IsCaseSensitive() ? path : path.Lower();
}

}  // namespace

std::vector<PlannedOutput> PlanOutputs(const SourceListing& listing, const wxString& destination,
                                       SaveAs format)
{
    std::vector<PlannedOutput> plan(listing.paths.size());
    std::set<wxString> sources;
    for (const wxString& path : listing.paths)
        sources.insert(Key(path));

    std::map<wxString, size_t> taken;  // output key -> the file that has it
    for (size_t i = 0; i < plan.size(); ++i) {
        const wxString path = OutputPath(destination, listing.relative[i], format);
        const wxString key = Key(path);
        plan[i].path = path;
        const wxString outputName = wxFileName(path).GetFullName();
        if (key != Key(listing.paths[i]) && sources.count(key)) {
            plan[i].skipReason = wxString::Format(
                _("its copy \"%s\" would replace a source file"), outputName);
            continue;
        }
        const auto first = taken.find(key);
        if (first != taken.end()) {
            plan[i].skipReason =
                wxString::Format(_("\"%s\" is written under the same name, \"%s\""),
                                 listing.relative[first->second], outputName);
            continue;
        }
        taken.emplace(key, i);
    }
    return plan;
}
