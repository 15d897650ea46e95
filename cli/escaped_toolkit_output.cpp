#include "cli/escaped_toolkit_output.h"

#include <cstdio>
#include <string>

#include <wx/arrstr.h>
#include <wx/msgout.h>

#include "cli/console_text.h"

namespace {

class EscapedStandardError : public wxMessageOutput {
public:
    void Output(const wxString& text) override
    {
        wxArrayString lines = wxSplit(text, '\n', '\0');
        if (!lines.empty() && lines.back().empty())
            lines.pop_back();
        for (const wxString& line : lines) {
            const std::string bytes = ConsoleLine(line) + "\n";
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        }
    }
};

}  // namespace

void EscapeToolkitOutput()
{
    delete wxMessageOutput::Set(new EscapedStandardError);
}
