/*
 * Turns an engine thumbnail's RGB bytes into a 32-bit top-down bitmap layout and draws it at a
 * requested size into a new bitmap for an image list. ToBgrx reorders the channels into a buffer,
 * ThumbnailBitmapInfo describes that layout for both source and target, and ThumbnailBitmap
 * stretches the buffer into a DIB section and then sets every alpha byte. The caller owns the
 * returned bitmap.
 */
#include "tapewindow-win32/thumbnailbitmap.h"

void ToBgrx(const dv::Thumbnail& picture, ThumbnailBgrx& out) {
    const auto& rgb = picture.rgb;
    // Reverses each pixel's channel order: pixel 1 reads rgb[3..5] and writes B, G, R into
    // out[4..6], with out[7] zero.
    for (int i = 0; i < dv::ThumbnailWidth * dv::ThumbnailHeight; ++i) {
        out[i * 4] = rgb[i * 3 + 2];
        out[i * 4 + 1] = rgb[i * 3 + 1];
        out[i * 4 + 2] = rgb[i * 3];
        out[i * 4 + 3] = 0;
    }
}

BITMAPINFO ThumbnailBitmapInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

HBITMAP ThumbnailBitmap(const dv::Thumbnail& picture, int width, int height) {
    static ThumbnailBgrx bgrx; // the window's thread draws one picture at a time
    ToBgrx(picture, bgrx);
    HDC screen = ::GetDC(nullptr);
    const BITMAPINFO target = ThumbnailBitmapInfo(width, height);
    void* bits = nullptr;
    // bits receives the section's own pixel memory, written directly by the loop below.
    HBITMAP bitmap = ::CreateDIBSection(screen, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        HDC dc = ::CreateCompatibleDC(screen);
        HGDIOBJ was = ::SelectObject(dc, bitmap);
        // COLORONCOLOR copies pixel for pixel at 1:1; HALFTONE averages when scaling, and GDI
        // expects the brush origin set after choosing it.
        const bool ownSize = width == dv::ThumbnailWidth && height == dv::ThumbnailHeight;
        ::SetStretchBltMode(dc, ownSize ? COLORONCOLOR : HALFTONE);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);
        const BITMAPINFO source = ThumbnailBitmapInfo(dv::ThumbnailWidth, dv::ThumbnailHeight);
        ::StretchDIBits(dc, 0, 0, width, height, 0, 0, dv::ThumbnailWidth, dv::ThumbnailHeight,
                        bgrx.data(), &source, DIB_RGB_COLORS, SRCCOPY);
        ::SelectObject(dc, was);
        ::DeleteDC(dc);
        // Opaque everywhere: an image list of 32-bit pictures may read the spare byte as alpha.
        ::GdiFlush();
        // The DIB section's memory is touched directly, so pending GDI drawing must be flushed
        // first.
        auto* pixels = static_cast<std::uint8_t*>(bits);
        // 32-bit rows need no padding, so the pixels are width*height consecutive 4-byte groups.
        for (int i = 0; i < width * height; ++i) {
            pixels[i * 4 + 3] = 0xFF;
        }
    }
    ::ReleaseDC(nullptr, screen);
    // Null when CreateDIBSection failed; the screen DC is released either way.
    return bitmap;
}
