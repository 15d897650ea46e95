/*
 * Packs a colour description into one image option as four integers in a single string, such as "9
 * 16 9 1" for a full-range picture, and unpacks it again.
 */
#include "batch/formats/colour/cicp_option.h"

#include <wx/tokenzr.h>

void SetCicpOption(wxImage& image, const ColourDescription& colour)
{
    image.SetOption(kImageOptionCicp, wxString::Format("%d %d %d %d", colour.primaries,
                                                       colour.transfer, colour.matrix,
                                                       colour.fullRange ? 1 : 0));
}

std::optional<ColourDescription> GetCicpOption(const wxImage& image)
{
    if (!image.HasOption(kImageOptionCicp))
        return std::nullopt;
    long numbers[4] = {};
    wxStringTokenizer words(image.GetOption(kImageOptionCicp), " ");
    // A token past the end comes back empty and fails to convert, so fewer than four numbers give
    // nothing rather than a half-filled description.
    for (long& number : numbers)
        if (!words.GetNextToken().ToLong(&number))
            return std::nullopt;
    ColourDescription colour;
    colour.primaries = static_cast<int>(numbers[0]);
    colour.transfer = static_cast<int>(numbers[1]);
    colour.matrix = static_cast<int>(numbers[2]);
    colour.fullRange = numbers[3] != 0;
    return colour;
}
