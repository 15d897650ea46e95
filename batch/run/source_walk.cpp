#include "batch/run/source_walk.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

bool ComesBeforeInListing(const wxString& a, const wxString& b)
{
    const int folded = a.CmpNoCase(b);
    return folded != 0 ? folded < 0 : a.Cmp(b) < 0;
}

namespace {

bool IsLink(const wxString& path)
{
    return wxFileName::Exists(path, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW);
}

// The same path on every platform, for the shard's hash.
wxString Portable(wxString relative)
{
    relative.Replace(wxString(wxFILE_SEP_PATH), "/");
    return relative;
}

}  // namespace

SourceWalk::SourceWalk(const SourceSpec& spec, const ListingOptions& options)
    : m_spec(spec), m_options(options)
{
    m_readable = Enter(m_spec.folder, wxString());
}

wxString SourceWalk::Within(const Folder& folder, const wxString& name) const
{
    return folder.relative.empty() ? name : folder.relative + wxFILE_SEP_PATH + name;
}

// Reads the folder at `path` (at `relative` within the source) and makes it
// the one the walk is in. False when it cannot be read.
bool SourceWalk::Enter(const wxString& path, const wxString& relative)
{
    wxLogNull quiet;  // the run's result says so, once
    wxDir dir(path);
    if (!dir.IsOpened())
        return false;
    Folder folder;
    folder.path = path;
    folder.relative = relative;
    auto files = std::make_shared<std::vector<wxString>>();
    // Without wxDIR_HIDDEN, hidden files and folders (and our own temporary
    // files) are skipped.
    wxString name;
    for (bool more = dir.GetFirst(&name, m_spec.pattern, wxDIR_FILES); more;
         more = dir.GetNext(&name))
        if (InShard(m_options.shard, Portable(Within(folder, name))))
            folder.entries.push_back({name, false});
    if (m_options.subfolders) {
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more;
             more = dir.GetNext(&name)) {
            const wxString subfolder = wxFileName(path, name).GetFullPath();
            if (IsLink(subfolder))
                continue;
            if (!m_options.skipped.empty() &&
                wxFileName::DirName(subfolder).SameAs(wxFileName::DirName(m_options.skipped)))
                continue;
            folder.entries.push_back({name, true});
        }
    }
    // The order of the paths within the source: a folder's files come where
    // its name followed by a separator sorts among its neighbours.
    const auto key = [](const Entry& entry) {
        return entry.folder ? entry.name + wxFILE_SEP_PATH : entry.name;
    };
    std::sort(folder.entries.begin(), folder.entries.end(),
              [&key](const Entry& a, const Entry& b) {
                  return ComesBeforeInListing(key(a), key(b));
              });
    for (const Entry& entry : folder.entries)
        if (!entry.folder)
            files->push_back(wxFileName(path, entry.name).GetFullPath());
    m_found += files->size();
    folder.files = std::move(files);
    m_folders.push_back(std::move(folder));
    return true;
}

bool SourceWalk::Next(WalkedFile& file)
{
    while (!m_folders.empty()) {
        Folder& folder = m_folders.back();
        if (folder.next == folder.entries.size()) {
            m_folders.pop_back();
            continue;
        }
        const Entry& entry = folder.entries[folder.next++];
        if (entry.folder) {
            // A subfolder that cannot be read is left out, as if empty.
            Enter(wxFileName(folder.path, entry.name).GetFullPath(), Within(folder, entry.name));
            continue;
        }
        file.path = wxFileName(folder.path, entry.name).GetFullPath();
        file.relative = Within(folder, entry.name);
        file.folderFiles = folder.files;
        file.depth = m_folders.size() - 1;
        return true;
    }
    return false;
}
