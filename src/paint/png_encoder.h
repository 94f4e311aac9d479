#pragma once

#include <string>

class QImage;

// A PNG file of an opaque picture: 8-bit RGB, every row filtered by its difference to the row above, one
// zlib stream at the fastest level. Report pictures are flat colours with long equal runs, which this packs
// about as small as a general encoder does, at a fraction of its time. Empty if zlib fails.
std::string EncodePng(const QImage& image);
