#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/intl.h>

#include "batch/headers/format_header_readers.h"

namespace {

// The toolkit skips each PNM comment line with a recursive call, so a run
// of very many of them would exhaust the stack.
constexpr int kMostCommentLines = 1000;

// Reads the header of a text format byte by byte as the toolkit's decoders do.
class TextReader {
public:
    explicit TextReader(const Bytes& file) : m_file(file) {}

    bool AtEnd() const { return m_at >= m_file.size(); }
    char Peek() const { return AtEnd() ? '\0' : static_cast<char>(m_file[m_at]); }
    char Next() { return AtEnd() ? '\0' : static_cast<char>(m_file[m_at++]); }

    // Past the end of the current line ("\n", "\r\n" or "\r"). The toolkit
    // takes a NUL byte in a line for an error, and reads nothing more.
    void SkipLine()
    {
        while (!AtEnd()) {
            const char c = Next();
            if (c == '\0')
                m_broken = true;
            if (c == '\n' || c == '\0')
                return;
            if (c == '\r') {
                if (Peek() == '\n')
                    ++m_at;
                return;
            }
        }
    }

    // Skips lines that start with '#'; returns how many.
    int SkipComments()
    {
        int lines = 0;
        for (; Peek() == '#'; ++lines)
            SkipLine();
        return lines;
    }

    // The next word, and the separator after it. A NUL byte ends a word, or
    // makes it empty.
    std::string Word()
    {
        while (IsSeparator(Peek()) && !AtEnd())
            ++m_at;
        std::string word;
        while (!AtEnd() && !m_broken) {
            const char c = Next();
            if (c == '\0')
                break;
            if (IsSeparator(c)) {
                if (c == '\r' && Peek() == '\n')
                    ++m_at;
                break;
            }
            word += c;
        }
        return word;
    }

private:
    static bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    const Bytes& m_file;
    size_t m_at = 0;
    bool m_broken = false;
};

// A number as the toolkit's text stream reads one: the C library's unsigned
// conversion, cut to 32 bits.
std::uint32_t TextNumber(const std::string& word)
{
    return static_cast<std::uint32_t>(std::strtoul(word.c_str(), nullptr, 10));
}

// The text of an XPM file as the toolkit's decoder reduces it: comments
// taken out (with its quirk of passing over the character that follows
// each), then only what stands between double quotes, one string per
// quoted piece. Sets `flaw` where the decoder would read past the end.
std::vector<std::string> XpmStrings(const Bytes& file, wxString& flaw)
{
    std::string text(file.begin(), file.end());
    text = text.substr(0, text.find('\0'));
    for (size_t p = 0; p < text.size(); ++p) {
        const char c = text[p];
        if (c == '"' || c == '\'') {
            for (++p; p < text.size(); ++p)
                if (text[p] == c && text[p - 1] != '\\')
                    break;
            if (p >= text.size())
                break;
            continue;
        }
        if (c != '/' || p + 1 >= text.size() || text[p + 1] != '*')
            continue;
        const size_t end = text.find("*/", p + 2);
        if (end == std::string::npos) {
            flaw = _("a comment in it never ends");
            return {};
        }
        text.erase(p, end + 2 - p);
    }
    std::vector<std::string> strings;
    for (size_t open = text.find('"'); open != std::string::npos;) {
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos) {
            flaw = _("a string in it never ends");
            return {};
        }
        strings.push_back(text.substr(open + 1, close - open - 1));
        // The decoder also passes over the character after a closing quote,
        // which must therefore not be the end of the text.
        if (close + 1 >= text.size()) {
            flaw = _("it ends right after a string");
            return {};
        }
        open = text.find('"', close + 2);
    }
    return strings;
}

}  // namespace

void ReadPnmHeader(const Bytes& file, ImageHeader& header)
{
    TextReader reader(file);
    int comments = reader.SkipComments();
    reader.Next();
    reader.Next();
    reader.SkipLine();  // the decoder ignores the rest of the first line
    comments += reader.SkipComments();
    const std::uint32_t width = TextNumber(reader.Word());
    const std::uint32_t height = TextNumber(reader.Word());
    comments += reader.SkipComments();
    const auto largestValue = static_cast<std::uint16_t>(TextNumber(reader.Word()));
    header.images.push_back({width, height});
    if (comments > kMostCommentLines)
        header.flaw = _("it has too many comment lines");
    else if (largestValue == 0)
        header.flaw = _("its largest sample value is 0");  // every sample is divided by it
}

void ReadXpmHeader(const Bytes& file, ImageHeader& header)
{
    const std::vector<std::string> strings = XpmStrings(file, header.flaw);
    unsigned width = 0, height = 0, colours = 0, charsPerPixel = 0;
    if (strings.empty() ||
        std::sscanf(strings.front().c_str(), "%u %u %u %u", &width, &height, &colours,
                    &charsPerPixel) != 4 ||
        width * height * colours == 0)
        return;  // the decoder refuses these itself
    header.images.push_back({width, height});
    // The decoder asserts against wider keys, and finds the length of a row
    // in 32 bits.
    if (charsPerPixel >= 64 || std::uint64_t{width} * charsPerPixel > UINT32_MAX)
        header.flaw = _("its colours are named with too many characters");
}
