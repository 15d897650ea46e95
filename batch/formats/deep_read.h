#pragma once

// What a reader of deep samples (see DeepImage) made of a file.
enum class DeepRead {
    NotDeep,  // a file this reader leaves to the 8-bit decoder: not of more
              // than 8 bits, or of a kind it does not take (several images...)
    Read,
    Failed,   // deep, but damaged
};
