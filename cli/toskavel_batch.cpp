#include <cstdio>
#include <string>

#include <wx/init.h>
#include <wx/intl.h>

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
#include "cli/exact_file_names.h"
#include "cli/exit_status.h"
#include "cli/interruption.h"
#include "cli/replaced_originals_count.h"
#include "cli/terminal.h"

namespace {

void PrintLine(std::FILE* stream, const wxString& text)
{
    const std::string bytes = ConsoleBytes(text) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        std::fputs("toskavel-batch: wxWidgets could not be initialised\n", stderr);
        return kUnusable;
    }
    SpeakUserLanguage();
    RegisterImageHandlers();
    KeepFileNamesExact();
    UseUtf8Console();

    const CommandLine line = ReadCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
    case CommandLine::Action::ListPresets:
        PrintLine(stdout, line.text);
        return kSuccess;
    case CommandLine::Action::Refuse:
        PrintLine(stderr, line.text);
        return kUnusable;
    case CommandLine::Action::Run:
        break;
    }

    if (!line.leftOut.empty())
        PrintLine(stderr, line.leftOut);
    if (line.request.speedups)
        KeepFreedMemoryForReuse();
    ConsoleProgress progress(stderr, !line.quiet && IsTerminal(stderr));
    StopSignal stop;
    const InterruptionStopsRun interruption(stop);
    EncodeCount counted(progress);
    // Scripts rely on originals being replaced without a question; they are
    // told how many were.
    ReplacedOriginalsCount replaced(counted, FindReplacedOriginals(line.request));
    const BatchResult result = RunBatch(line.request, replaced, line.threads, &stop);
    progress.Finish();
    interruption.PassOn();

    if (!result.unreadableFolder.empty())
        PrintLine(stderr, DescribeUnreadableSource(result.unreadableFolder));
    if (line.countEncodes)
        PrintLine(stdout, wxString::Format("%.2f encodes per file", counted.PerFile()));
    if (const size_t originals = replaced.Count())
        PrintLine(stderr, wxString::Format(wxPLURAL("%zu original was replaced by its copy.",
                                                    "%zu originals were replaced by their copies.",
                                                    originals),
                                           originals));
    if (result.nothingMatched)
        PrintLine(stderr, wxString::Format(_("No file matches \"%s\"."), line.request.source));
    const ExitStatus status = ExitStatusOf(result);
    return status == kSuccess && !line.leftOut.empty() ? kSomeSkipped : status;
}
