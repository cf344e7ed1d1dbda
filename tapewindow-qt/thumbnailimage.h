#pragma once

#include "engine/thumbnail.h"

#include <QImage>

// A frame's thumbnail as a picture Qt draws, with its own bytes (the thumbnail may go).
inline QImage ThumbnailImage(const dv::Thumbnail& thumbnail) {
    return QImage(thumbnail.rgb.data(), dv::ThumbnailWidth, dv::ThumbnailHeight,
                  dv::ThumbnailWidth * dv::ThumbnailChannels, QImage::Format_RGB888)
        .copy();
}
