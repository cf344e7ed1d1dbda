#pragma once

#include "engine/thumbnail.h"

#include <windows.h>

#include <array>
#include <cstdint>

// A frame's thumbnail in the form a 32-bit device-independent bitmap holds it, top row first:
// B, G, R and a spare byte a pixel.
using ThumbnailBgrx = std::array<std::uint8_t, dv::ThumbnailWidth * dv::ThumbnailHeight * 4>;

void ToBgrx(const dv::Thumbnail& picture, ThumbnailBgrx& out);

// How ThumbnailBgrx's pixels are laid out, for the drawing calls.
BITMAPINFO ThumbnailBitmapInfo(int width, int height);

// The picture drawn at width x height into a new bitmap, for an image list: pixel for pixel at
// its own size, smoothed when the density scales it. Null when the system has no room for it.
HBITMAP ThumbnailBitmap(const dv::Thumbnail& picture, int width, int height);
