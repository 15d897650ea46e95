#pragma once

#include <wx/string.h>

#include "batch/base/pixel_size.h"

// What the fields of a name pattern stand for, for one copy.
struct NameFieldValues {
    wxString name;   // the source's file name without its extension
    PixelSize size;  // the copy's real size
    wxString preset; // the preset the copy is made in; empty for a size of the user's own
};

// One field a pattern may hold: `{key}` is replaced by `value` of the copy.
// To add a field, add a member above if need be and a row to the table in
// name_pattern.cpp.
struct NameField {
    const char* key;
    wxString (*value)(const NameFieldValues& values);
    bool dependsOnSize;  // known only once the copy is made
    bool tellsSizesApart;  // the copies of one file in several sizes get different names
};

// Today's names: the source's own.
extern const char kPlainNamePattern[];
// Copies beside their originals must not take the originals' names.
extern const char kBesideOriginalsNamePattern[];

// The pattern used when the user gives none.
wxString DefaultNamePattern(bool nextToOriginals);

// Why the pattern cannot name a file (a folder separator, a character this
// platform forbids in names, an unknown field, nothing left once the fields
// are taken out), as a sentence for the user; empty when it can.
wxString FindNamePatternProblem(const wxString& pattern);

// True when a field of the pattern depends on the copy's size, so the name
// is known only once the copy is made.
bool NamePatternUsesSize(const wxString& pattern);

// True when the pattern holds {preset}, which a size of the user's own has
// no value for.
bool NamePatternUsesPreset(const wxString& pattern);

// True when the pattern gives the copies of one file in several sizes names
// of their own ({preset}, {width} or {height}), so that they can share a
// folder.
bool NamePatternTellsSizesApart(const wxString& pattern);

// The copy's name without extension: the pattern with each field replaced.
// The pattern must have passed FindNamePatternProblem.
wxString ApplyNamePattern(const wxString& pattern, const NameFieldValues& values);
