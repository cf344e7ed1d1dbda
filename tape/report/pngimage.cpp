/*
 * Builds an uncompressed PNG from packed 8-bit RGB rows and encodes bytes as base64. PngOfRgb puts
 * a no-filter byte before each row and wraps the rows in a zlib stream of stored blocks from
 * StoredZlib. It then writes the signature and the IHDR, IDAT and IEND chunks through PutChunk,
 * which adds each chunk's big-endian length and CRC-32. The caller's rgb must hold width*height*3
 * bytes, row after row, with no padding.
 */
#include "tape/report/pngimage.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t ColourTypeRgb = 2;
constexpr std::uint8_t BitDepth8 = 8;
constexpr std::uint8_t FilterNone = 0;
constexpr std::size_t StoredBlockMax = 65535; // deflate's stored block holds at most this

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            // This is the reflected CRC-32 polynomial that PNG uses; each entry is the byte's
            // remainder after eight shift steps.
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();

// Covers bytes from `from` to the end, so PutChunk can check the type and data it just appended
// without copying them.
std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        c = CrcTable[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void PutBig32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

// A chunk: its length, type and data, then the CRC of type and data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    // The CRC is computed before it is appended and starts at the type, so the length is left out,
    // as PNG requires.
    PutBig32(out, Crc32(out, typeAt));
}

// The zlib stream of the bytes in stored blocks, with its Adler-32.
std::string StoredZlib(const std::string& raw) {
    std::string z = {0x78, 0x01}; // deflate, 32 kB window, no dictionary, check bits right
    std::size_t at = 0;
    do {
        // An empty input still runs the loop once and writes one empty final block. With 100000
        // bytes there is a 65535-byte block, then a final 34465-byte block.
        const std::size_t n = std::min(StoredBlockMax, raw.size() - at);
        const bool last = at + n == raw.size();
        z += static_cast<char>(last ? 1 : 0); // BFINAL, BTYPE 00
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (char c : raw) {
        // Adler-32 reduces modulo 65521 at each byte so neither sum overflows; it follows the
        // blocks big-endian.
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, b << 16 | a);
    return z;
}

} // namespace

std::string PngOfRgb(const std::uint8_t* rgb, int width, int height) {
    std::string header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    header += static_cast<char>(BitDepth8);
    header += static_cast<char>(ColourTypeRgb);
    header += std::string(3, '\0'); // deflate, adaptive filtering, no interlace
    std::string raw;
    // A row is its filter byte plus width*3 samples: a 90-pixel row takes 271 bytes.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    raw.reserve((row + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw += static_cast<char>(FilterNone);
        raw.append(reinterpret_cast<const char*>(rgb) + y * row, row);
    }
    std::string png(PngSignature.begin(), PngSignature.end());
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", std::string());
    return png;
}

// Each 3-byte group becomes 4 digits; a last group of n bytes keeps n+1 digits and pads with '=',
// so "M" (0x4D) gives "TQ==".
std::string Base64(const std::string& bytes) {
    static constexpr char Digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            v = v << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            out += k <= n ? Digits[(v >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return out;
}
