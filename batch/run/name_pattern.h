#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "batch/base/pixel_size.h"

// What is known of a file only once it is read and its copy made.
struct CopyFacts {
    PixelSize size;      // the copy's real size
    wxDateTime taken;    // when the photo was taken, else when the file last changed
};

// What the fields of a name pattern stand for, for one copy.
struct NameFieldValues {
    wxString name;       // the source's file name without its extension
    wxString preset;     // the preset the copy is made in; empty for a size of the user's own
    long number = 0;     // the file's place in the run's order, counted from the start number
    wxString extension;  // the source's own, without its dot
    wxString folder;     // the name of the source's folder
    CopyFacts facts;
};

// When a field's value is known.
enum class NameFieldKnown {
    AtListing,     // from the file's place and name
    OnceRead,      // from the file's contents
    OnceMade,      // from the copy: its size
};

// One field a pattern may hold: `{key}`, or `{key:format}` where the field
// takes a format, is replaced by `value` of the copy. To add a field, add a
// member above if need be and a row to the table in name_pattern.cpp.
struct NameField {
    const char* key;
    // The field's text for `format`, which is empty when none is given.
    wxString (*value)(const NameFieldValues& values, const wxString& format);
    // Why `format` (never empty) does not suit the field, for the user; null
    // when the field takes no format.
    wxString (*formatProblem)(const wxString& pattern, const wxString& format);
    NameFieldKnown known;
    bool tellsSizesApart;  // the copies of one file in several sizes get different names
};

// Today's names: the source's own.
extern const char kPlainNamePattern[];
// Copies beside their originals must not take the originals' names.
extern const char kBesideOriginalsNamePattern[];

// The pattern used when the user gives none.
wxString DefaultNamePattern(bool nextToOriginals);

// The keys of every field, in the order the user is offered them.
wxArrayString NameFieldKeys();

// Why the pattern cannot name a file (a folder separator, a character this
// platform forbids in names, an unknown field or a format a field does not
// take, nothing left once the fields are taken out), as a sentence for the
// user; empty when it can.
wxString FindNamePatternProblem(const wxString& pattern);

// True when a field of the pattern depends on the file's contents or its
// copy's size, so the name is known only once the copy is made.
bool NamePatternWaitsForCopy(const wxString& pattern);

// True when the pattern holds {date}, which needs the photo's date.
bool NamePatternUsesDate(const wxString& pattern);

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
