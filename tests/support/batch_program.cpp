#include "tests/support/batch_program.h"

#include <wx/arrstr.h>
#include <wx/utils.h>

namespace {

wxString Joined(const wxArrayString& lines)
{
    wxString text;
    for (const wxString& line : lines)
        text << line << '\n';
    return text;
}

// One argument, quoted so that the program gets it back whole: Windows'
// programs split their command line by the C runtime's rules, wxExecute
// elsewhere by the shell's.
wxString Quoted(const wxString& argument)
{
    wxString quoted = "\"";
#ifdef __WINDOWS__
    size_t backslashes = 0;
    for (const wxUniChar c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else {
            if (c == '"')
                quoted.append(backslashes + 1, '\\');  // each kept, and the quote escaped
            backslashes = 0;
        }
        quoted += c;
    }
    quoted.append(backslashes, '\\');  // so that the closing quote stays a quote
#else
    for (const wxUniChar c : argument) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
#endif
    return quoted + "\"";
}

}  // namespace

ProgramOutcome RunBatchProgram(const std::vector<wxString>& args, const wxString& launcher)
{
    wxString command = launcher + Quoted(TOSKAVEL_BATCH_PATH);
    for (const wxString& arg : args)
        command << ' ' << Quoted(arg);
    wxArrayString out, err;
    ProgramOutcome outcome;
    outcome.status = wxExecute(command, out, err, wxEXEC_SYNC | wxEXEC_NODISABLE);
    outcome.out = Joined(out);
    outcome.err = Joined(err);
    return outcome;
}
