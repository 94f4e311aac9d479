#include "paint/png_encoder.h"

#include <QImage>

#include <zlib.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void Chunk(std::string& out, const char (&type)[5], const std::string& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    Put32(out, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// Deflates `in` onto the end of `out`.
bool Deflate(z_stream& stream, const unsigned char* in, std::size_t size, int flush, std::string& out) {
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(size);
    do {
        unsigned char chunk[16 * 1024];
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        const int result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR) return false;
        out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - stream.avail_out);
    } while (stream.avail_out == 0);
    return stream.avail_in == 0;
}

// An RGB32 pixel lies in memory as blue, green, red, unused on the machines we build for.
static_assert(std::endian::native == std::endian::little);

void Subtract(const unsigned char* __restrict a, const unsigned char* __restrict b,
              unsigned char* __restrict out, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(a[i] - b[i]);
}

} // namespace

std::string EncodePng(const QImage& source) {
    // The painted pictures are RGB32 already: their rows are read in place, without a converted copy.
    const QImage image =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;

    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) return {};
    std::string packed;
    // Each row: the filter type 2 ("up"), then the bytes less those of the row above. One row at a time,
    // so no copy of the whole picture is made. The pixels are first subtracted four bytes at a time as
    // they lie in memory (blue, green, red, unused), a loop the compiler vectorises, then packed as
    // red, green, blue.
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * 4;
    const std::vector<unsigned char> blank(pixelBytes, 0);
    std::vector<unsigned char> difference(pixelBytes), filtered(rowBytes + 1);
    filtered[0] = 2;
    const unsigned char* above = blank.data();
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const unsigned char* pixels = image.constScanLine(y);
        Subtract(pixels, above, difference.data(), pixelBytes);
        unsigned char* out = filtered.data() + 1;
        for (std::size_t x = 0; x < pixelBytes; x += 4, out += 3) {
            out[0] = difference[x + 2];
            out[1] = difference[x + 1];
            out[2] = difference[x];
        }
        above = pixels;
        ok = Deflate(stream, filtered.data(), filtered.size(), Z_NO_FLUSH, packed);
    }
    ok = ok && Deflate(stream, nullptr, 0, Z_FINISH, packed);
    deflateEnd(&stream);
    if (!ok) return {};

    std::string header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header += std::string{8, 2, 0, 0, 0}; // 8 bits per sample, RGB, deflate, adaptive filters, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}
