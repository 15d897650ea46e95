#pragma once

#include <optional>

#include <wx/image.h>
#include <wx/string.h>

// How much less often a picture's colour is sampled than its brightness,
// as JPEG, AVIF and HEIC store it.
enum class Chroma {
    Full,        // 4:4:4
    HalfAcross,  // 4:2:2
    HalfDown,    // 4:4:0
    Quarter,     // 4:2:0, the encoders' default
    None,        // grey: brightness alone
};

// The chroma a copy is written with, as an image option, for the writers
// that take it; absent: the encoder's default.
const wxString kImageOptionChroma = "Chroma";

void SetChromaOption(wxImage& image, Chroma chroma);
std::optional<Chroma> GetChromaOption(const wxImage& image);

// The chroma of `--chroma` ("444", "422", "420"), or nothing for any other word.
std::optional<Chroma> ChromaFromWord(const wxString& word);
// The word of `chroma` as `--chroma` writes it ("444", "420", ...).
wxString WordOfChroma(Chroma chroma);

// How many luma samples there are across and down for each chroma sample.
struct ChromaFactors {
    int across, down;
};
ChromaFactors FactorsOf(Chroma chroma);
