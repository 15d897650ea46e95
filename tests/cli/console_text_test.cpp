#include <gtest/gtest.h>

#include "cli/console_text.h"
#include "cli/exact_file_names.h"

namespace {

struct EscapeRow {
    const char* what;
    const char* text;  // UTF-8
    const char* shown;
};

// As GNU ls's shell-escape style shows each run of control characters.
TEST(ConsoleText, ControlCharactersAreWrittenAsLsWritesThem)
{
    const EscapeRow rows[] = {
        {"plain", "beach.jpg", "beach.jpg"},
        {"letters beyond ASCII", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5.jpg",
         "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5.jpg"},
        {"a line break", "two\nlines.jpg", "two$'\\n'lines.jpg"},
        {"a run of them", "a\r\n\tb", "a$'\\r\\n\\t'b"},
        {"a title sequence", "\x1b]0;owned\x07.jpg", "$'\\033']0;owned$'\\a'.jpg"},
        {"DEL at the end", "x\x7f", "x$'\\177'"},
        {"a C1 control", "x\xc2\x9b" "2J", "x$'\\302\\233'2J"},
        {"quotes stay", "it's \"here\"", "it's \"here\""},
    };
    for (const EscapeRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(EscapeControls(wxString::FromUTF8(row.text)).utf8_string(), row.shown);
    }
}

#ifndef _WIN32
// A name's byte that is no UTF-8, as the file names' conversion keeps it.
TEST(ConsoleText, AByteThatIsNoUtf8IsWrittenAsItsOctal)
{
    KeepFileNamesExact();
    const wxString name("caf\xe9.jpg", *wxConvFileName);
    EXPECT_EQ(EscapeControls(name).utf8_string(), "caf$'\\351'.jpg");
}
#endif

}  // namespace
