#include "paint/png_encoder.h"

#include <QImage>

#include <zlib.h>

#include <array>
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

} // namespace

std::string EncodePng(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int width = image.width(), height = image.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // Each row: the filter type 2 ("up"), then the bytes less those of the row above.
    std::vector<unsigned char> filtered((rowBytes + 1) * static_cast<std::size_t>(height));
    const unsigned char* above = nullptr;
    unsigned char* out = filtered.data();
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = image.constScanLine(y);
        *out++ = 2;
        for (std::size_t i = 0; i < rowBytes; ++i)
            *out++ = static_cast<unsigned char>(row[i] - (above ? above[i] : 0));
        above = row;
    }

    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) return {};
    std::string packed(deflateBound(&stream, static_cast<uLong>(filtered.size())), '\0');
    stream.next_in = filtered.data();
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int done = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    if (done != Z_STREAM_END) return {};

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
