#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/intl.h>

#include "batch/formats/pnm/pnm_header.h"
#include "batch/headers/format_header_readers.h"

namespace {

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
    PnmHeader pnm;
    if (!ParsePnmHeader(file, pnm))
        return;  // the decoder refuses it itself
    header.images.push_back({pnm.width, pnm.height});
    if (pnm.maxValue == 0 || pnm.maxValue > kPnmLargestMaxValue)
        header.flaw = wxString::Format(_("its largest sample value is %lld, not from 1 to %lld"),
                                       pnm.maxValue, kPnmLargestMaxValue);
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
