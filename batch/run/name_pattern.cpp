/*
 * Splits a file name pattern into literal text and braced fields, then checks it, asks which
 * fields it uses, or fills it in for one copy. Checking, asking and filling in all walk the
 * pattern through ForEachPiece, so they agree on where a field begins and ends.
 * FindNamePatternProblem must have passed a pattern before ApplyNamePattern gets it, since filling
 * in reports no errors. The fields are rows of one constant table, and nothing is remembered
 * between calls.
 */
#include "batch/run/name_pattern.h"

#include <wx/filename.h>
#include <wx/intl.h>

const char kPlainNamePattern[] = "{name}";
const char kBesideOriginalsNamePattern[] = "{name} ({width}x{height})";

namespace {

wxString Number(long value)
{
    return wxString::Format("%ld", value);
}

// The two flags are dependsOnSize, then tellsSizesApart. {preset} sets only the second: it is
// known before the copy is made, yet differs between the sizes of a run. NamePatternUsesPreset
// looks for this key by its text, so the two must change together.
const NameField kNameFields[] = {
    {"name", [](const NameFieldValues& values) { return values.name; }, false, false},
    {"width", [](const NameFieldValues& values) { return Number(values.size.width); }, true,
     true},
    {"height", [](const NameFieldValues& values) { return Number(values.size.height); }, true,
     true},
    {"preset", [](const NameFieldValues& values) { return values.preset; }, false, true},
};

// The match is exact, so "{Name}" is unknown. The result points into the static table and stays
// valid.
const NameField* FindField(const wxString& key)
{
    for (const NameField& field : kNameFields)
        if (key == field.key)
            return &field;
    return nullptr;
}

// One piece of a pattern: literal text, or what stands between "{" and "}".
struct Piece {
    wxString text;
    bool braced = false;
    const NameField* field = nullptr;  // braced and known
    bool unclosed = false;             // a "{" with no "}" after it
};

// Visits the pieces in order: "{name} ({width}x{height})" gives name, " (", width, "x", height and
// ")". An empty pattern gives no piece.
template <typename Visit>
void ForEachPiece(const wxString& pattern, Visit visit)
{
    size_t at = 0;
    while (at < pattern.size()) {
        const size_t open = pattern.find('{', at);
        if (open == wxString::npos) {
            visit(Piece{pattern.substr(at)});
            return;
        }
        if (open > at)
            visit(Piece{pattern.substr(at, open - at)});
        // The search starts at the "{", so a "}" before it stays literal text. "{}" gives an empty
        // key, which is no field.
        const size_t close = pattern.find('}', open);
        if (close == wxString::npos) {
            visit(Piece{pattern.substr(open), false, nullptr, true});
            return;
        }
        const wxString key = pattern.substr(open + 1, close - open - 1);
        visit(Piece{key, true, FindField(key)});
        at = close + 1;
    }
}

wxString KnownFields()
{
    wxString known;
    for (const NameField& field : kNameFields)
        known += (known.empty() ? "{" : ", {") + wxString(field.key) + "}";
    return known;
}

// Why one character of the pattern's own text cannot be in a file name.
wxString CharacterProblem(const wxString& pattern, wxUniChar c)
{
    if (c == '/' || wxString(wxFileName::GetPathSeparators()).Find(c) != wxNOT_FOUND)
        return wxString::Format(_("The file name \"%s\" contains a folder separator (%s)."),
                                pattern, wxString(c));
    if (c < 32)
        return wxString::Format(_("The file name \"%s\" contains a control character."), pattern);
    if (wxFileName::GetForbiddenChars().Find(c) != wxNOT_FOUND)
        return wxString::Format(
            _("The file name \"%s\" contains \"%s\", which file names may not hold here."),
            pattern, wxString(c));
    return wxString();
}

template <typename Test>
bool AnyField(const wxString& pattern, Test test)
{
    bool any = false;
    ForEachPiece(pattern, [&](const Piece& piece) { any = any || (piece.field && test(*piece.field)); });
    return any;
}

}  // namespace

wxString DefaultNamePattern(bool nextToOriginals)
{
    return nextToOriginals ? kBesideOriginalsNamePattern : kPlainNamePattern;
}

wxString FindNamePatternProblem(const wxString& pattern)
{
    wxString problem;
    wxString literal;
    bool anyField = false;
    // The walk cannot be stopped from here, so later pieces are passed over once a problem is
    // found and the first one is reported.
    ForEachPiece(pattern, [&](const Piece& piece) {
        if (!problem.empty())
            return;
        if (piece.unclosed) {
            problem = wxString::Format(_("The file name \"%s\" has a \"{\" without its \"}\"."),
                                       pattern);
        } else if (piece.braced && !piece.field) {
            problem = wxString::Format(
                _("The file name \"%s\" has the unknown field {%s}; the fields are %s."), pattern,
                piece.text, KnownFields());
        } else if (piece.field) {
            anyField = true;
        } else {
            for (const wxUniChar c : piece.text)
                if (problem.empty())
                    problem = CharacterProblem(pattern, c);
            literal += piece.text;
        }
    });
    // One field is enough to make a name. Without any, the text needs something besides spaces and
    // dots: "" and ". ." are refused, ".a" passes.
    if (problem.empty() && !anyField && literal.find_first_not_of(" .") == wxString::npos)
        problem = wxString::Format(_("The file name \"%s\" leaves no name for the copies."),
                                   pattern);
    return problem;
}

bool NamePatternUsesSize(const wxString& pattern)
{
    return AnyField(pattern, [](const NameField& field) { return field.dependsOnSize; });
}

bool NamePatternUsesPreset(const wxString& pattern)
{
    return AnyField(pattern, [](const NameField& field) { return field.key == wxString("preset"); });
}

bool NamePatternTellsSizesApart(const wxString& pattern)
{
    return AnyField(pattern, [](const NameField& field) { return field.tellsSizesApart; });
}

wxString ApplyNamePattern(const wxString& pattern, const NameFieldValues& values)
{
    wxString name;
    ForEachPiece(pattern, [&](const Piece& piece) {
        // With the name "cat" and a size of 800 x 600, "{name} ({width}x{height})" becomes "cat
        // (800x600)".
        name += piece.field ? piece.field->value(values) : piece.text;
    });
    return name;
}
