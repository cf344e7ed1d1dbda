#pragma once

#include <cstdint>
#include <string>

// A picture as a PNG file that any browser shows, without a compression library: the pixels
// in deflate's stored (uncompressed) blocks. A 90x72 thumbnail is 19.6 kB, small enough to
// embed in a report page.
std::string PngOfRgb(const std::uint8_t* rgb, int width, int height);

// The bytes as base64, for a data: address.
std::string Base64(const std::string& bytes);
