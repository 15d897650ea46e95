/*
 * Translates between a Chroma value, its word and its factors through one table. Images carry the
 * value as the word, in an option.
 */
#include "batch/formats/chroma.h"

namespace {

struct ChromaRow {
    Chroma chroma;
    const char* word;
    // Across first, then down: {2, 1} halves the width alone.
    ChromaFactors factors;
    bool chosenByUsers;  // offered by --chroma
};

const ChromaRow kChromas[] = {
    {Chroma::Full, "444", {1, 1}, true},      {Chroma::HalfAcross, "422", {2, 1}, true},
    {Chroma::HalfDown, "440", {1, 2}, false}, {Chroma::Quarter, "420", {2, 2}, true},
    {Chroma::None, "400", {1, 1}, false},
};

const ChromaRow& RowOf(Chroma chroma)
{
    for (const ChromaRow& row : kChromas)
        if (row.chroma == chroma)
            return row;
    // A value without a row is treated as the first one, so Chroma::Full has to stay at the top.
    return kChromas[0];
}

}  // namespace

void SetChromaOption(wxImage& image, Chroma chroma)
{
    image.SetOption(kImageOptionChroma, WordOfChroma(chroma));
}

// Accepts every word in the table, even "440" and "400", since SetChromaOption can write them. A
// missing option or unknown word gives nothing.
std::optional<Chroma> GetChromaOption(const wxImage& image)
{
    if (!image.HasOption(kImageOptionChroma))
        return std::nullopt;
    const wxString word = image.GetOption(kImageOptionChroma);
    for (const ChromaRow& row : kChromas)
        if (word == row.word)
            return row.chroma;
    return std::nullopt;
}

// Stricter than GetChromaOption: "420" is found, but "440" gives nothing because users are not
// offered it.
std::optional<Chroma> ChromaFromWord(const wxString& word)
{
    for (const ChromaRow& row : kChromas)
        if (row.chosenByUsers && word == row.word)
            return row.chroma;
    return std::nullopt;
}

wxString WordOfChroma(Chroma chroma)
{
    return RowOf(chroma).word;
}

ChromaFactors FactorsOf(Chroma chroma)
{
    return RowOf(chroma).factors;
}
