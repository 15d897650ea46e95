/*
 * Checks the patterns that name the copies and fills them in. ForEachPiece cuts a pattern into
 * literal text and braced fields, and the check, the questions about a pattern and
 * ApplyNamePattern all walk it that way, so they agree on what a field is. The fields themselves
 * stand in one table, kNameFields, which gives each its value, its format check and when its value
 * is known. ApplyNamePattern checks nothing, so a pattern should pass FindNamePatternProblem
 * first.
 */
#include "batch/run/name_pattern.h"

#include <wx/filename.h>
#include <wx/intl.h>

const char kPlainNamePattern[] = "{name}";
const char kBesideOriginalsNamePattern[] = "{name} ({width}x{height})";

namespace {

// A counter of no width given is as wide as its number.
const char kCounterKey[] = "n";
const int kWidestCounter = 9;
const char kDateKey[] = "date";
const char kDefaultDateFormat[] = "%Y-%m-%d";
// The date's fields that give only letters, digits and spaces, so that no
// date makes a name the pattern's check did not see.
const char kDateConversions[] = "aAbBdHIjmMpSyY%";

wxString Number(long value)
{
    return wxString::Format("%ld", value);
}

// The width is a minimum: 7 with format "3" gives "007", and 1234 gives "1234". Without a format
// the width is 0, which pads nothing.
wxString CounterValue(const NameFieldValues& values, const wxString& format)
{
    const int width = format.empty() ? 0 : wxAtoi(format);
    return wxString::Format("%0*ld", width, values.number);
}

wxString CounterProblem(const wxString& pattern, const wxString& format)
{
    const int width = wxAtoi(format);
    // The digit test is needed beside the range, since wxAtoi alone would take "+3" as 3. "12" is
    // all digits but too wide.
    if (format.find_first_not_of("0123456789") == wxString::npos && width >= 1 &&
        width <= kWidestCounter)
        return wxString();
    return wxString::Format(
        _("The file name \"%s\" has {n:%s}: the counter's width must be a whole number from 1 "
          "to %d."),
        pattern, format, kWidestCounter);
}

wxString DateValue(const NameFieldValues& values, const wxString& format)
{
    // A file with no valid date gives empty text, as an invalid date must not be formatted.
    if (!values.facts.taken.IsValid())
        return wxString();
    return values.facts.taken.Format(format.empty() ? wxString(kDefaultDateFormat) : format);
}

// Why one character of the pattern's own text cannot be in a file name.
wxString CharacterProblem(const wxString& pattern, wxUniChar c)
{
    // Separators are tested first, so that they get the message about folders and not the general
    // one below.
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

// Walks the format as text and two-character conversions. Text must pass the same test as the
// pattern's own, as it ends up in the name: "%Y-%m" passes, while "%Y/%m" is refused for its
// slash.
wxString DateProblem(const wxString& pattern, const wxString& format)
{
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            const wxString problem = CharacterProblem(pattern, format[i]);
            if (!problem.empty())
                return problem;
            continue;
        }
        // A "%" at the very end has nothing to convert; testing that first keeps the lookup within
        // the format.
        if (i + 1 == format.size() || !wxStrchr(kDateConversions, format[i + 1]))
            return wxString::Format(
                _("The file name \"%s\" has {date:%s}, which is no date format: use %%Y, %%m, "
                  "%%d, %%H, %%M, %%S and the like."),
                pattern, format);
        // Steps over the conversion's letter, so that "%%Y" is read as the pair "%%" and then a
        // plain "Y".
        ++i;
    }
    return wxString();
}

// In order: the key, the function giving the value, the check of a format (null where the field
// takes none), when the value is known, and whether it tells the sizes of one file apart. Parsing,
// messages and NameFieldKeys read this table, so a new field needs only an entry here.
// NamePatternUsesPreset looks for the key "preset" by its text, so the two must change together.
const NameField kNameFields[] = {
    {"name", [](const NameFieldValues& values, const wxString&) { return values.name; }, nullptr,
     NameFieldKnown::AtListing, false},
    {"width",
     [](const NameFieldValues& values, const wxString&) {
         return Number(values.facts.size.width);
     },
     nullptr, NameFieldKnown::OnceMade, true},
    {"height",
     [](const NameFieldValues& values, const wxString&) {
         return Number(values.facts.size.height);
     },
     nullptr, NameFieldKnown::OnceMade, true},
    {"preset", [](const NameFieldValues& values, const wxString&) { return values.preset; },
     nullptr, NameFieldKnown::AtListing, true},
    {kCounterKey, CounterValue, CounterProblem, NameFieldKnown::AtListing, false},
    {kDateKey, DateValue, DateProblem, NameFieldKnown::OnceRead, false},
    {"ext", [](const NameFieldValues& values, const wxString&) { return values.extension; },
     nullptr, NameFieldKnown::AtListing, false},
    {"folder", [](const NameFieldValues& values, const wxString&) { return values.folder; },
     nullptr, NameFieldKnown::AtListing, false},
};

// The match is exact, case included; null means an unknown key. The pointer leads into the
// constant table, so pieces may keep it.
const NameField* FindField(const wxString& key)
{
    for (const NameField& field : kNameFields)
        if (key == field.key)
            return &field;
    return nullptr;
}

// One piece of a pattern: literal text, or what stands between "{" and "}":
// a field's key, and after a colon its format.
struct Piece {
    // For a braced piece the key alone, without its format; for an unclosed one the rest of the
    // pattern, "{" included.
    wxString text;
    bool braced = false;
    const NameField* field = nullptr;  // braced and known
    bool unclosed = false;             // a "{" with no "}" after it
    wxString format;                   // braced: what follows the key's colon
    bool formatted = false;            // braced: the key is followed by a colon
};

Piece Literal(const wxString& text)
{
    Piece piece;
    piece.text = text;
    return piece;
}

Piece Unclosed(const wxString& text)
{
    Piece piece = Literal(text);
    piece.unclosed = true;
    return piece;
}

// Splits at the first colon only, so "date:%H:%M" has the key "date" and the format "%H:%M". "n:"
// counts as formatted with an empty format, which the pattern's check tells apart from plain "n".
Piece Braced(const wxString& inside)
{
    Piece piece = Literal(inside);
    piece.braced = true;
    const size_t colon = inside.find(':');
    piece.formatted = colon != wxString::npos;
    if (piece.formatted) {
        piece.text = inside.substr(0, colon);
        piece.format = inside.substr(colon + 1);
    }
    piece.field = FindField(piece.text);
    return piece;
}

// Visits the pieces from left to right: "a{n:3}b" gives the text "a", the field "n" with format
// "3", then the text "b". A "}" outside braces is plain text, and there is no escape for "{". An
// empty pattern gives no visit.
template <typename Visit>
void ForEachPiece(const wxString& pattern, Visit visit)
{
    size_t at = 0;
    while (at < pattern.size()) {
        const size_t open = pattern.find('{', at);
        if (open == wxString::npos) {
            visit(Literal(pattern.substr(at)));
            return;
        }
        if (open > at)
            visit(Literal(pattern.substr(at, open - at)));
        const size_t close = pattern.find('}', open);
        // Without a "}" the rest cannot be split further, so it becomes one last piece.
        if (close == wxString::npos) {
            visit(Unclosed(pattern.substr(open)));
            return;
        }
        visit(Braced(pattern.substr(open + 1, close - open - 1)));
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

template <typename Test>
bool AnyField(const wxString& pattern, Test test)
{
    // Unknown fields have a null `field` and count as absent, so this also works on a pattern that
    // has not been checked.
    bool any = false;
    ForEachPiece(pattern, [&](const Piece& piece) { any = any || (piece.field && test(*piece.field)); });
    return any;
}

}  // namespace

wxString DefaultNamePattern(bool nextToOriginals)
{
    return nextToOriginals ? kBesideOriginalsNamePattern : kPlainNamePattern;
}

// Returns the first problem from the left, or an empty string if there is none; once one is found,
// the remaining pieces are passed over.
wxString FindNamePatternProblem(const wxString& pattern)
{
    wxString problem;
    wxString literal;
    bool anyField = false;
    ForEachPiece(pattern, [&](const Piece& piece) {
        if (!problem.empty())
            return;
        if (piece.unclosed) {
            // The order of these cases matters: unknown fields are caught before `field` is
            // followed, and fields without a format check before that check is called.
            problem = wxString::Format(_("The file name \"%s\" has a \"{\" without its \"}\"."),
                                       pattern);
        } else if (piece.braced && !piece.field) {
            problem = wxString::Format(
                _("The file name \"%s\" has the unknown field {%s}; the fields are %s."), pattern,
                piece.text, KnownFields());
        } else if (piece.formatted && !piece.field->formatProblem) {
            problem = wxString::Format(
                _("The file name \"%s\" has {%s:%s}, but {%s} takes no format."), pattern,
                piece.text, piece.format, piece.text);
        } else if (piece.formatted) {
            problem = piece.format.empty()
                          ? wxString::Format(
                                _("The file name \"%s\" has {%s:} with no format after its colon."),
                                pattern, piece.text)
                          : piece.field->formatProblem(pattern, piece.format);
            anyField = true;
        } else if (piece.field) {
            anyField = true;
        } else {
            for (const wxUniChar c : piece.text)
                if (problem.empty())
                    problem = CharacterProblem(pattern, c);
            literal += piece.text;
        }
    });
    // With no field, the text must hold something besides spaces and dots: "" and ".." are
    // refused. One field is enough to pass, whatever its value turns out to be.
    if (problem.empty() && !anyField && literal.find_first_not_of(" .") == wxString::npos)
        problem = wxString::Format(_("The file name \"%s\" leaves no name for the copies."),
                                   pattern);
    return problem;
}

wxArrayString NameFieldKeys()
{
    wxArrayString keys;
    for (const NameField& field : kNameFields)
        keys.push_back(field.key);
    return keys;
}

// True with {width}, {height} or {date}, whose values are not known when the files are listed;
// "{name}-{n}" gives false.
bool NamePatternWaitsForCopy(const wxString& pattern)
{
    return AnyField(pattern,
                    [](const NameField& field) { return field.known != NameFieldKnown::AtListing; });
}

bool NamePatternUsesDate(const wxString& pattern)
{
    return AnyField(pattern, [](const NameField& field) { return field.key == wxString(kDateKey); });
}

bool NamePatternUsesPreset(const wxString& pattern)
{
    return AnyField(pattern, [](const NameField& field) { return field.key == wxString("preset"); });
}

// True with {width}, {height} or {preset}. {n} does not count, so "{name}-{n}" gives false.
bool NamePatternTellsSizesApart(const wxString& pattern)
{
    return AnyField(pattern, [](const NameField& field) { return field.tellsSizesApart; });
}

wxString ApplyNamePattern(const wxString& pattern, const NameFieldValues& values)
{
    wxString name;
    ForEachPiece(pattern, [&](const Piece& piece) {
        // A piece without a known field adds its bare text, so an unknown "{foo}" would come out
        // as "foo". "{name} ({width}x{height})" for "cat" at 800 by 600 gives "cat (800x600)".
        name += piece.field ? piece.field->value(values, piece.format) : piece.text;
    });
    return name;
}
