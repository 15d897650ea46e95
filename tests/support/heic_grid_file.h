#pragma once

#include <string>
#include <vector>

// A HEIC file of one picture as heif-enc writes it: the picture's hvcC box
// and its coded data (the whole of the file's mdat).
struct HeicPicture {
    std::string hvcC;  // the box, header included
    std::string data;  // length-prefixed units
};

// The picture of a HEIC file of a single picture without alpha, thumbnail or
// metadata; empty fields when the file has no such parts.
HeicPicture PictureOfHeic(const std::string& file);

// A HEIC file whose primary image is a grid of `tiles`, `columns` across and
// row after row, cut to `width` x `height`, as phones write their photos
// (heif-enc writes no grids). Every tile has the same size.
std::string HeicGridFile(const std::vector<HeicPicture>& tiles, int columns, int tileWidth,
                         int tileHeight, int width, int height);
