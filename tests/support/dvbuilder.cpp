/*
 * Builds synthetic 625/50 DV frames, reads and writes test files, and checks that two byte images
 * differ only where patching may write. WriteFrame first fills every byte with a rising pattern,
 * then overwrites each block's identifier bytes from dv::SequenceLayout. MakeFrame wraps
 * WriteFrame in a vector. ReadFile and WriteFile go through PathOf and throw on failure.
 * DiffersOnlyInPatchAreas finds the frame that holds each differing byte from the sorted frame
 * starts and accepts the byte only inside subcode or VAUX payload.
 */
#include "tests/support/dvbuilder.h"

#include "engine/dvlayout.h"
#include "tests/support/paths.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace testdv {

void WriteFrame(std::uint8_t* out, std::uint8_t fill, std::uint8_t displayByte) {
    for (std::size_t i = 0; i < Frame; ++i) {
        // The sum wraps modulo 256, so neighbouring bytes differ: fill 0x11 gives 0x11, 0x18, 0x1F
        // and so on.
        out[i] = static_cast<std::uint8_t>(fill + i * 7);
    }
    for (int s = 0; s < 12; ++s) {
        for (int k = 0; k < 150; ++k) {
            std::uint8_t* block = out + BlockOffset(s, k);
            const dv::BlockIdentity id = dv::SequenceLayout[k];
            // Only the top three bits of byte 0 (section type) and the top nibble of byte 1
            // (sequence) are set; their low bits keep the fill pattern.
            block[0] = static_cast<std::uint8_t>((id.sectionType << 5) | (block[0] & 0x1F));
            block[1] = static_cast<std::uint8_t>((s << 4) | (block[1] & 0x0F));
            block[2] = id.dbn;
            if (id.sectionType == dv::SctVaux) {
                // Keep packs from being taken for source control by chance.
                for (int j = 0; j < 15; ++j) {
                    // The 15 five-byte packs start at offset 3, so pack j's header is at 3 + 5j;
                    // the headers alternate between two values, neither of them 0x61.
                    block[3 + 5 * j] = 0x60 + (j % 2 ? 0x10 : 0);
                }
                if (k == 3) {
                    // Pack 2 of this block becomes the one source control pack, with `displayByte`
                    // two bytes after its header.
                    block[3 + 5 * 2] = 0x61;
                    block[3 + 5 * 2 + 2] = displayByte;
                }
            }
        }
    }
}

std::vector<std::uint8_t> MakeFrame(std::uint8_t fill, std::uint8_t displayByte) {
    std::vector<std::uint8_t> frame(Frame);
    WriteFrame(frame.data(), fill, displayByte);
    return frame;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    // Going through PathOf lets a UTF-8 name outside the ANSI code page open on Windows.
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open and a failed write both throw.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool DiffersOnlyInPatchAreas(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                             const std::vector<std::size_t>& frameStarts) {
    // Images of different lengths never count as patch-only.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        // `frameStarts` must be ascending; upper_bound gives the first start past i, so the one
        // before holds i. With starts {0, 144000} and i = 144100, the frame starts at 144000.
        auto frame = std::upper_bound(frameStarts.begin(), frameStarts.end(), i);
        if (frame == frameStarts.begin()) {
            return false;
        }
        const std::size_t start = *(frame - 1);
        // A byte past its frame's 144000 bytes lies in a gap between frames.
        if (i >= start + Frame) {
            return false;
        }
        const std::size_t inBlock = (i - start) % 80;
        const std::size_t blockIndex = (i - start) / 80;
        // The section type comes from the top three bits of the first byte of i's 80-byte block in
        // `a`; for i - start = 85 that is block 1, and the byte is at 5 within it.
        const std::uint8_t sct = a[start + blockIndex * 80] >> 5;
        // Identifier bytes 0 to 2 and bytes past each area's end are never patch areas.
        const bool subcode = sct == dv::SctSubcode && inBlock >= 3 && inBlock <= 50;
        const bool vaux = sct == dv::SctVaux && inBlock >= 3 && inBlock <= 77;
        if (!subcode && !vaux) {
            return false;
        }
    }
    return true;
}

} // namespace testdv
