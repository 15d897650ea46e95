#pragma once

#include <wx/string.h>

// Places the program may not write to, made for a test and undone when the
// object dies. Root writes through permission bits, so as root these use a
// mount or a file attribute instead; where neither can be had, Ready() is
// false and WhyNot() says why, for the test to skip with.

// A small tmpfs mounted on an empty folder: full once `bytes` are used, or
// refusing every write if `readOnly`.
class TinyFilesystem {
public:
    TinyFilesystem(const wxString& folder, unsigned long bytes, bool readOnly = false);
    ~TinyFilesystem();
    TinyFilesystem(const TinyFilesystem&) = delete;
    TinyFilesystem& operator=(const TinyFilesystem&) = delete;

    bool Ready() const { return m_whyNot.empty(); }
    const wxString& WhyNot() const { return m_whyNot; }

private:
    wxString m_folder;
    wxString m_whyNot;
};

// An existing file that may not be replaced: immutable for root, without
// write permission for anyone else.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const wxString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool Ready() const { return m_whyNot.empty(); }
    const wxString& WhyNot() const { return m_whyNot; }

private:
    wxString m_path;
    wxString m_whyNot;
    bool m_immutable = false;
};

// A folder no new file can be made in: a read-only tmpfs for root, without
// write permission for anyone else.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const wxString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Ready() const { return m_whyNot.empty(); }
    const wxString& WhyNot() const { return m_whyNot; }

private:
    wxString m_folder;
    wxString m_whyNot;
    bool m_mounted = false;
};
