// Writes the program's desktop icons from its own icon art (ui/art.cpp):
// PNG files at 16, 32, 48 and 256 pixels and a scalable SVG. Each art pixel
// becomes a square block, so the icons stay as sharp as the window icon.
//
//   make_icons OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/<size>x<size>/orve.png and OUTPUT_FOLDER/scalable/orve.svg.
// Standard library only: the PNG files use uncompressed deflate blocks.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/art.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// Table-driven CRC-32 with the reflected polynomial, one byte per step. The value is inverted on
// entry and on return, so passing an earlier result as crc continues that checksum over further
// data.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, the order PNG and the zlib checksum need: 0x01020304 is stored as
// 1, 2, 3, 4.
void put32(bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data; this is why
// the two are joined in body first. The type must have at least four characters.
void chunk(bytes& png, const char* type, const bytes& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
bytes zlib_stored(const bytes& raw) {
    bytes z{0x78, 0x01};
    std::size_t at = 0;
    // A stored block's length field has 16 bits, so a block carries at most 65535 bytes. The
    // 256-pixel icon has 256 * (1 + 4 * 256) = 262400 raw bytes: four full blocks and a last one
    // of 260. Testing at the end lets empty input still produce the final block that a deflate
    // stream must have.
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, unlike the numbers put32 writes, and is followed by its
        // complement, which a decoder checks.
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, which closes a zlib stream. Reducing at every step keeps
    // both sums below 65521, so each fits its 16-bit half.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

// The art's colour at (x, y), or none for a transparent pixel.
bool art_pixel(const platform::PIXEL_ART& art, int x, int y, platform::COLOR& colour) {
    const std::string& row = art.rows[y];
    // Rows may be shorter than the art is wide; the rest of such a row is transparent. A character
    // without a palette entry is transparent too. In both cases colour is left as it was.
    if (x >= static_cast<int>(row.size()))
        return false;
    for (const auto& [key, c] : art.palette)
        if (key == row[x]) {
            colour = c;
            return true;
        }
    return false;
}

bool write_png(const platform::PIXEL_ART& art, int size, const std::filesystem::path& path) {
    const int side = static_cast<int>(art.rows.size());
    bytes raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < size; ++x) {
            platform::COLOR c;
            // Integer division picks the nearest art pixel up and to the left. With 16 art pixels
            // and size 48, x from 0 to 2 gives 0 and x = 47 gives 752 / 48 = 15, so the index
            // stays inside the art. The row count serves as the width as well, so the art is taken
            // as square.
            bool opaque = art_pixel(art, x * side / size, y * side / size, c);
            raw.insert(raw.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(opaque ? 255 : 0)});
        }
    }
    bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bytes header;
    put32(header, static_cast<std::uint32_t>(size));
    put32(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", {});
    // Binary mode keeps the line-end bytes in the signature and data from being translated.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Flushing before the test brings out write errors still held in the buffer; a file that
    // failed to open gives false here too.
    return static_cast<bool>(out.flush());
}

bool write_svg(const platform::PIXEL_ART& art, const std::filesystem::path& path) {
    const int side = static_cast<int>(art.rows.size());
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << side << "\" height=\"" << side
        << "\" viewBox=\"0 0 " << side << ' ' << side << "\" shape-rendering=\"crispEdges\">\n"
        << "  <title>ORVE</title>\n";
    for (int y = 0; y < side; ++y) {
        // One rectangle per run of same-coloured pixels in a row.
        int x = 0;
        while (x < side) {
            platform::COLOR c;
            if (!art_pixel(art, x, y, c)) {
                ++x;
                continue;
            }
            int end = x + 1;
            platform::COLOR next;
            // The order matters: the bound protects the lookup, and next holds this pixel's colour
            // only once art_pixel has returned true. A run from x = 3 that stops at end = 7 gives
            // a rectangle of width 4.
            while (end < side && art_pixel(art, end, y, next) && next == c)
                ++end;
            // Room for the hash sign, six hex digits and the closing null.
            char fill[8];
            std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.r, c.g, c.b);
            out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                << "\" height=\"1\" fill=\"" << fill << "\"/>\n";
            x = end;
        }
    }
    out << "</svg>\n";
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    // Exit status 2 means wrong usage, 1 an icon that could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    // The 16-pixel art scales by whole factors (1, 2, 3 and 16) to every
    // size, so each art pixel is a square of whole pixels.
    const platform::PIXEL_ART& art = art::icon_small();
    const int sizes[] = {16, 32, 48, 256};
    for (int size : sizes) {
        fs::path folder = root / (std::to_string(size) + "x" + std::to_string(size));
        // Creates missing parents too and accepts folders that exist already, so the program can
        // be run again over its own output.
        fs::create_directories(folder);
        if (!write_png(art, size, folder / "orve.png")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", (folder / "orve.png").c_str());
            return 1;
        }
    }
    fs::create_directories(root / "scalable");
    if (!write_svg(art, root / "scalable" / "orve.svg")) {
        std::fprintf(stderr, "make_icons: cannot write the SVG icon\n");
        return 1;
    }
    return 0;
}
