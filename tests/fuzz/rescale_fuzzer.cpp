// libFuzzer entry: one file, held in memory, goes through the whole of
// RescaleBytes (header check, decoding, sizing, rescaling, encoding with its
// metadata), and through the streamed path's readers, averaging and writers,
// whatever its size. The output format is one of TOSKAVEL_FUZZ_OUTPUT, a
// list of extensions separated by commas (default png): each format family
// is fuzzed into its own, and the deep families into every format that keeps
// their samples and one that does not, so that the deep readers meet every
// deep writer and the band readers their 16-bit rows.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "batch/formats/image_handlers.h"
#include "batch/formats/writing_handler.h"
#include "batch/pipeline/rescale_bytes.h"
#include "batch/pipeline/streamed_rescale.h"

namespace {

std::vector<wxBitmapType> g_outputTypes;

// A toolkit assert reached by a file is a fault too: stop so it is kept.
void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    std::fprintf(stderr, "wx assert at %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static wxInitializer initializer(*argc, *argv);
    if (!initializer.IsOk())
        std::abort();
    RegisterImageHandlers();
    wxSetAssertHandler(AbortOnAssert);
    wxLog::EnableLogging(false);
    const char* extensions = std::getenv("TOSKAVEL_FUZZ_OUTPUT");
    wxStringTokenizer list(extensions ? extensions : "png", ",");
    while (list.HasMoreTokens()) {
        const wxImageHandler* writer = FindWritingHandler("fuzz." + list.GetNextToken());
        if (!writer)
            std::abort();
        g_outputTypes.push_back(writer->GetType());
    }
    if (g_outputTypes.empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const Bytes file(data, data + size);
    // Chosen by the length, which leaves the file's bytes as they are (a
    // finding is kept as it was found, under the extension it was written
    // in); the fuzzer's insertions and cuts reach every one.
    const wxBitmapType outputType = g_outputTypes[size % g_outputTypes.size()];
    // An odd size, so that no side divides evenly. Pixels, not percentages:
    // the output of the largest images would be huge, and encoding it under
    // the sanitizers slower than anything else (percentages are plain
    // arithmetic, covered by the unit tests).
    const RescaleSettings settings{{37, 61, SizeMode::Pixel}};
    RescaledBytes result;
    RescaleBytes(file, outputType, settings, result);

    // Smaller than the corpus's pictures on both sides, as the streamed path
    // only shrinks.
    const RescaleSettings shrinking{{37, 23, SizeMode::Pixel}};
    MemoryByteFile source(file);
    StreamPlan plan;
    wxString reason;
    if (PlanStreamedRescale(source, outputType, shrinking, 0, plan, reason) ==
        StreamChoice::Streamed) {
        MemoryByteFile output;
        std::vector<wxString> warnings;
        RescaleStreamed(plan, shrinking, output, warnings, reason);
    }
    return 0;
}
