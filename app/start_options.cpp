/*
 * Turns the command line into a StartOptions and prints the answers that need no window. Describe
 * declares what the parser accepts, ReadStartOptions maps the parser's result to an action, and
 * AnswerWithoutWindow prints the text and picks the exit status.
 */
#include "app/start_options.h"

#include <wx/cmdline.h>
#include <wx/intl.h>
#include <wx/msgout.h>

namespace {

const char kProgram[] = "toskavel";

void Describe(wxCmdLineParser& parser)
{
    parser.SetLogo(wxString::Format(
        _("%s opens the window that rescales every image of one folder into\n"
          "another folder. A folder given as PATH fills Source; files (or several\n"
          "folders) are taken as a selection, copied next to the originals.\n"
          "Its command-line twin is toskavel-batch.\n"),
        kProgram));
    parser.AddSwitch("h", "help", _("show this help and exit"), wxCMD_LINE_OPTION_HELP);
    // Marked as a help option too, so that Parse() stops with a negative result for it as for
    // --help.
    parser.AddSwitch("", "version", _("show the version and exit"), wxCMD_LINE_OPTION_HELP);
    parser.AddParam("PATH", wxCMD_LINE_VAL_STRING,
                    wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
}

// On Windows the window program has no console, so the answer comes in a
// message box there; elsewhere it goes to the terminal it was started from.
void Print(const wxString& text, bool isError)
{
#ifdef __WXMSW__
    wxUnusedVar(isError);
    wxMessageOutputBest().Output(text);
#else
    wxMessageOutputStderr(isError ? stderr : stdout).Output(text);
#endif
}

}  // namespace

StartOptions ReadStartOptions(int argc, wchar_t** argv)
{
    wxCmdLineParser parser(argc, argv);
    Describe(parser);
    StartOptions options;
    // False keeps the parser from showing the usage itself. The result is positive for a syntax
    // error, negative for a help option and 0 otherwise.
    const int parsed = parser.Parse(false);
    if (parsed > 0) {
        options.action = StartOptions::Action::Refuse;
        options.text = wxString::Format(_("Try \"%s --help\" for the usage."), kProgram);
    } else if (parsed < 0) {
        // Both help options end up here, so only Found() tells them apart.
        const bool version = parser.Found("version");
        options.action = version ? StartOptions::Action::ShowVersion
                                 : StartOptions::Action::ShowHelp;
        options.text = version ? wxString::Format("%s %s", kProgram, TOSKAVEL_VERSION)
                               : parser.GetUsageString();
    } else {
        // Without a PATH the list stays empty and the action remains Open.
        for (size_t i = 0; i < parser.GetParamCount(); ++i)
            options.paths.Add(parser.GetParam(i));
    }
    return options;
}

int AnswerWithoutWindow(const StartOptions& options)
{
    const bool refused = options.action == StartOptions::Action::Refuse;
    Print(options.text, refused);
    return refused ? 2 : 0;
}
