// The entries that let a file manager open a selection in the program: they
// must offer it for every kind of file it reads, and for folders.

#include <map>
#include <set>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

namespace {

// The extensions of every format this build reads: its image handlers'
// but IFF's, which the header check refuses.
std::set<wxString> ReadableExtensions()
{
    std::set<wxString> extensions;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node;
         node = node->GetNext()) {
        const auto* handler = static_cast<const wxImageHandler*>(node->GetData());
        if (handler->GetType() == wxBITMAP_TYPE_IFF)
            continue;
        extensions.insert(handler->GetExtension().Lower());
        for (const wxString& other : handler->GetAltExtensions())
            extensions.insert(other.Lower());
    }
    return extensions;
}

// Read, but given no type by shared-mime-info (2.2), so that no file
// manager can offer the program for them: Samsung's RAW files.
const std::set<wxString> kUntypedExtensions = {"srw"};

// The value of `key` in the group `group` of a desktop-style file.
wxString ValueIn(const wxString& path, const wxString& group, const wxString& key)
{
    wxTextFile file;
    if (!file.Open(path)) {
        ADD_FAILURE() << "cannot read " << path;
        return wxString();
    }
    bool inGroup = false;
    for (wxString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine()) {
        if (line.StartsWith("["))
            inGroup = line == "[" + group + "]";
        else if (inGroup && line.StartsWith(key + "="))
            return line.Mid(key.length() + 1);
    }
    return wxString();
}

std::set<wxString> ListIn(const wxString& value)
{
    std::set<wxString> items;
    for (const wxString& item : wxStringTokenize(value, ";"))
        items.insert(item);
    return items;
}

struct MenuEntry {
    const char* file;   // in resources/
    const char* group;  // where its command and types are
    const char* typesKey;
    const char* name;   // what the file manager's menu shows; empty: the program's name
};

const MenuEntry kEntries[] = {
    {"toskavel.desktop", "Desktop Entry", "MimeType", ""},
    {"toskavel-dolphin.desktop", "Desktop Action resizeWithToskavel", nullptr,
     "Resize images with Toskavel"},
    {"toskavel.nemo_action", "Nemo Action", "Mimetypes", "Resize images with Toskavel"},
};

wxString Resource(const char* name)
{
    return wxFileName(TOSKAVEL_RESOURCES_DIR, name).GetFullPath();
}

#ifndef __WINDOWS__
// The type shared-mime-info gives a file by its extension, as file managers
// see it.
std::map<wxString, wxString> TypesByExtension()
{
    std::map<wxString, wxString> types;
    wxTextFile globs;
    if (!globs.Open("/usr/share/mime/globs2"))
        return types;
    for (wxString line = globs.GetFirstLine(); !globs.Eof(); line = globs.GetNextLine()) {
        const wxArrayString fields = wxStringTokenize(line, ":", wxTOKEN_RET_EMPTY_ALL);
        if (line.StartsWith("#") || fields.size() < 3 || !fields[2].StartsWith("*."))
            continue;
        types.emplace(fields[2].Mid(2).Lower(), fields[1]);  // the first is the weightiest
    }
    return types;
}

TEST(FileManagerMenus, EachOffersTheProgramForEveryTypeItReadsAndFolders)
{
    const std::map<wxString, wxString> types = TypesByExtension();
    ASSERT_FALSE(types.empty()) << "shared-mime-info's globs2 is missing";
    std::set<wxString> expected = {"inode/directory"};
    for (const wxString& extension : ReadableExtensions()) {
        if (kUntypedExtensions.count(extension))
            continue;
        const auto type = types.find(extension);
        if (type == types.end())
            ADD_FAILURE() << "no type for ." << extension;
        else
            expected.insert(type->second);
    }
    for (const MenuEntry& entry : kEntries) {
        SCOPED_TRACE(entry.file);
        const wxString key = entry.typesKey ? entry.typesKey : "MimeType";
        const wxString group = entry.typesKey ? entry.group : "Desktop Entry";
        EXPECT_EQ(ListIn(ValueIn(Resource(entry.file), group, key)), expected);
    }
}

TEST(FileManagerMenus, EachRunsTheProgramWithTheSelection)
{
    for (const MenuEntry& entry : kEntries) {
        SCOPED_TRACE(entry.file);
        EXPECT_EQ(ValueIn(Resource(entry.file), entry.group, "Exec"), "toskavel %F");
        EXPECT_EQ(ValueIn(Resource(entry.file), entry.group, "Name"),
                  *entry.name ? entry.name : "Toskavel");
    }
}

TEST(FileManagerMenus, DesktopFilesPassTheValidator)
{
    for (const char* file : {"toskavel.desktop", "toskavel-dolphin.desktop"}) {
        SCOPED_TRACE(file);
        wxArrayString out, err;
        const long status =
            wxExecute("desktop-file-validate " + Resource(file), out, err, wxEXEC_SYNC);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(out.empty() && err.empty()) << wxJoin(out, '\n') << wxJoin(err, '\n');
    }
}
#else
// The installer's "Resize with Toskavel" entries, one per extension of its
// list (ForEachImageExtension).
TEST(ExplorerMenu, TheInstallerCoversEveryExtensionThisBuildReads)
{
    wxTextFile script;
    ASSERT_TRUE(script.Open(TOSKAVEL_INSTALLER_SCRIPT));
    std::set<wxString> listed;
    const wxString macro = "!insertmacro ${DO} ";
    for (wxString line = script.GetFirstLine(); !script.Eof(); line = script.GetNextLine()) {
        line.Trim(false);
        if (line.StartsWith(macro))
            listed.insert(line.Mid(macro.length()).Trim().Trim(false).Lower());
    }
    EXPECT_EQ(listed, ReadableExtensions());
}
#endif

}  // namespace
