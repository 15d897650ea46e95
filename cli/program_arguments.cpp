#include "cli/program_arguments.h"

#include <cstring>
#include <string>
#include <vector>

#include <wx/cmdline.h>
#include <wx/strconv.h>

#ifdef _WIN32
#include <windows.h>
#endif

void SetProgramArguments(wxCmdLineParser& parser, int argc, char** argv)
{
#ifdef _WIN32
    // main() gets its arguments in the ANSI code page, which cannot hold
    // every name (Greek and Chinese ones at once, say); the wide command
    // line holds them all.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        parser.SetCmdLine(count, wide);
        LocalFree(wide);
        return;
    }
    parser.SetCmdLine(argc, argv);
#else
    // Through the file names' own conversion (see KeepFileNamesExact), so
    // that a path in bytes that are no text in the locale's encoding (a
    // Latin-1 name on a UTF-8 system) still names its file: the parser
    // itself would take such bytes for Latin-1.
    std::vector<std::wstring> texts;
    for (int i = 0; i < argc; ++i)
        texts.push_back(wxString(argv[i], *wxConvFileName).ToStdWstring());
    std::vector<wxChar*> arguments;
    for (std::wstring& text : texts)
        arguments.push_back(text.data());
    arguments.push_back(nullptr);
    parser.SetCmdLine(argc, arguments.data());
#endif
}

#ifndef _WIN32
OptionText ReadUtf8Option(int argc, char** argv, const char* name, wxString& text)
{
    const std::string option = std::string("--") + name;
    const char* value = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (option == argv[i] && i + 1 < argc)
            value = argv[++i];
        else if (std::strncmp(argv[i], (option + "=").c_str(), option.size() + 1) == 0)
            value = argv[i] + option.size() + 1;
    }
    if (!value)
        return OptionText::Absent;
    text = wxString::FromUTF8(value);
    return text.empty() && *value ? OptionText::NotUtf8 : OptionText::Read;
}
#endif
