/*
 * Runs one batch from the command line: the arguments are read into a CommandLine, whose action
 * decides whether text is printed or the request is run. Reports of the run enter through the
 * counter of replaced originals, which hands them to the encode counter built around the progress
 * display. Progress and warnings go to stderr, so stdout holds just what was asked for. The exit
 * status combines the run's result with what was left out of the command line.
 */
#include <cstdio>
#include <memory>
#include <string>

#include <wx/init.h>
#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "batch/base/user_language.h"
#include "batch/formats/image_handlers.h"
#include "batch/run/batch_run.h"
#include "batch/run/memory_reuse.h"
#include "batch/run/request_sources.h"
#include "batch/run/result_text.h"
#include "cli/command_line.h"
#include "cli/console_progress.h"
#include "cli/console_text.h"
#include "cli/encode_count.h"
#include "cli/escaped_toolkit_output.h"
#include "cli/exact_file_names.h"
#include "cli/exit_status.h"
#include "cli/interruption.h"
#include "cli/replaced_originals_count.h"
#include "cli/terminal.h"

namespace {

// Text of the program's own (the usage, the version), as it is.
void PrintText(std::FILE* stream, const wxString& text)
{
    const std::string bytes = ConsoleBytes(text) + "\n";
    // Written by length, so a null character in the text would not cut the output short.
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

// One message a line, whatever the names in it hold.
void PrintMessage(std::FILE* stream, const wxString& message)
{
    const std::string bytes = ConsoleLine(message) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

}  // namespace

int main(int argc, char** argv)
{
    // The toolkit's own copy of the arguments goes unused (the parser reads
    // argv), so its warning that one it cannot convert "will be ignored"
    // would be false.
    auto quiet = std::make_unique<wxLogNull>();
    wxInitializer initializer(argc, argv);
    // Logging comes back at once, so that only the initialisation is silenced.
    quiet.reset();
    if (!initializer.IsOk()) {
        std::fputs("toskavel-batch: wxWidgets could not be initialised\n", stderr);
        return kUnusable;
    }
    SpeakUserLanguage();
    RegisterImageHandlers();
    // Has to come before the arguments are read, since SetProgramArguments relies on it.
    KeepFileNamesExact();
    UseUtf8Console();
    EscapeToolkitOutput();

    const CommandLine line = ReadCommandLine(argc, argv);
    if (!line.settingsDamage.empty())
        PrintMessage(stderr, line.settingsDamage);
    for (const wxString& message : line.leftOut)
        PrintMessage(stderr, message);
    switch (line.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        PrintText(stdout, line.text);
        return kSuccess;
    case CommandLine::Action::ListPresets:
        // The null escape character turns off wxSplit's escaping, so a backslash in a line stays
        // as it is.
        for (const wxString& preset : wxSplit(line.text, '\n', '\0'))
            PrintMessage(stdout, preset);
        return kSuccess;
    case CommandLine::Action::Refuse:
        // A refusal may come without a text; the status alone then reports it.
        if (!line.text.empty())
            PrintMessage(stderr, line.text);
        return kUnusable;
    case CommandLine::Action::Run:
        break;
    }

    if (line.request.speedups)
        KeepFreedMemoryForReuse();
    ConsoleProgress progress(stderr, !line.quiet && IsTerminal(stderr));
    StopSignal stop;
    // Declared after the stop signal, so it is destroyed before the signal it was given.
    const InterruptionStopsRun interruption(stop);
    EncodeCount counted(progress);
    // Scripts rely on originals being replaced without a question; they are
    // told how many were.
    ReplacedOriginalsCount replaced(counted, FindReplacedOriginals(line.request));
    const BatchResult result = RunBatch(line.request, replaced, line.threads, &stop);
    // Ends the progress display before the messages below go to the same stream.
    progress.Finish();
    interruption.PassOn();

    if (!result.unreadableFolder.empty())
        PrintMessage(stderr, DescribeUnreadableSource(result.unreadableFolder));
    if (line.countEncodes)
        PrintMessage(stdout, wxString::Format("%.2f encodes per file", counted.PerFile()));
    if (const size_t originals = replaced.Count())
        PrintMessage(stderr, wxString::Format(wxPLURAL("%zu original was replaced by its copy.",
                                                       "%zu originals were replaced by their copies.",
                                                       originals),
                                              originals));
    if (result.nothingMatched)
        PrintMessage(stderr, wxString::Format(_("No file matches \"%s\"."), line.request.source));
    const ExitStatus status = ExitStatusOf(result);
    // Something left out of the command line turns a success into kSomeSkipped, even when the run
    // itself had no trouble. Any other status is kept, so a worse outcome is not hidden.
    return status == kSuccess && !line.leftOut.empty() ? kSomeSkipped : status;
}
