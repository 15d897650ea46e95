#pragma once

#include <optional>

#include "batch/formats/chroma.h"

// The chroma a copy is written with: grey where its profile is a grey one;
// else the one asked for; else a JPEG source's own; else full at quality 90
// and above, a quarter below (what a photo's colour loses little by).
Chroma ChromaForCopy(std::optional<Chroma> asked, std::optional<Chroma> sourceOwn, int quality,
                     bool greyProfile);
