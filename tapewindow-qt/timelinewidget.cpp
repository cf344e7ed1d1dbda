/*
 * Draws a tape's frame timeline in two bands: a zoomable view across the top and a whole-tape
 * overview along the bottom, with a rectangle framing the stretch the view shows. Two TimelineView
 * objects turn pixel columns into frames. The wheel zooms the view about the pointer, a left drag
 * scrolls it, and a press in the overview centres it on that frame. On a tool-tip event the
 * pointed frame's facts fill a separate tool-tip window; when offsets were given, its thumbnail,
 * timecode and recording are read from the file. Leaving or hiding the widget closes that window.
 */
#include "tapewindow-qt/timelinewidget.h"

#include "run/systemfileservices.h"
#include "tapewindow-qt/thumbnailimage.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int OverviewHeight = 18;
constexpr int MarksHeight = 10;
// One notch is a zoom factor of 1.25, so three notches one way give 1.25^3 ≈ 1.95.
constexpr double WheelStep = 1.25; // zoom of one notch of the wheel

QColor ColourOf(Severity severity) {
    const tapewindow::Rgb c = tapewindow::SeverityColours[static_cast<int>(severity)];
    return QColor(c.r, c.g, c.b);
}

const std::pair<FrameMarkFlag, QColor> MarkColours[] = {
    {MarkTakeStart, QColor(0x1f, 0x4e, 0x99)},
    {MarkTimecodeBreak, QColor(0x8e, 0x44, 0xad)},
    {MarkRecordingJump, QColor(0x11, 0x7a, 0x65)},
    {MarkAspectChange, QColor(0x55, 0x55, 0x55)},
};

// Draws the columns of `view` in the band from `top`, `height` high.
void PaintColumns(QPainter& p, const FrameTimeline& timeline, const tapewindow::TimelineView& view,
                  int width, int top, int height, bool marks) {
    // The bottom MarksHeight pixels of the band hold the mark stripes, and the rest is split
    // evenly among the rows. Each row is filled one pixel short, leaving a line between rows, and
    // the remainder of the integer division stays blank.
    const int damageHeight = marks ? height - MarksHeight : height;
    const int rowHeight = damageHeight / tapewindow::TimelineRows;
    for (int x = 0; x < width; ++x) {
        // A negative frame ends the drawing, so a short tape leaves the rest of the width blank.
        if (view.FrameAt(x) < 0) {
            break;
        }
        const tapewindow::TimelineColumn column = view.ColumnAt(timeline, x);
        for (int r = 0; r < tapewindow::TimelineRows; ++r) {
            p.fillRect(x, top + r * rowHeight, 1, rowHeight - 1, ColourOf(column.rows[r]));
        }
        if (!marks) {
            continue;
        }
        // Each mark kind has its own stripe of MarksHeight / 4 = 2 pixels, in MarkColours' order.
        // y advances even when a flag is clear, so each kind keeps its place.
        int y = top + damageHeight;
        for (const auto& [flag, colour] : MarkColours) {
            if ((column.flags & flag) != 0) {
                p.fillRect(x, y, 1, MarksHeight / 4, colour);
            }
            y += MarksHeight / 4;
        }
    }
}

} // namespace

TimelineWidget::TimelineWidget(tapewindow::Language language, QWidget* parent)
    : QWidget(parent), language_(language), tip_(new QWidget(this, Qt::ToolTip)),
      tipImage_(new QLabel(tip_)), tipText_(new QLabel(tip_)) {
    // Moves arrive even with no button held; mouseMoveEvent acts only while the left button is
    // down.
    setMouseTracking(true);
    setMinimumHeight(80);
    tipImage_->setObjectName(QStringLiteral("frameThumbnail"));
    tipText_->setObjectName(QStringLiteral("frameFacts"));
    auto* layout = new QHBoxLayout(tip_);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tipImage_);
    layout->addWidget(tipText_);
    // tip_ is a plain widget with the Qt::ToolTip flag, so it takes the tool-tip palette and fills
    // its own background.
    tip_->setPalette(QToolTip::palette());
    tip_->setAutoFillBackground(true);
}

void TimelineWidget::setTimeline(const FrameTimeline* timeline, std::string path,
                                 const tapewindow::FrameOffsets* offsets) {
    timeline_ = timeline;
    path_ = std::move(path);
    offsets_ = offsets;
    // The open tip described a frame of the previous timeline.
    tip_->hide();
    const std::int64_t frames = timeline_ != nullptr ? timeline_->Frames() : 0;
    // With no timeline, both views are reset to zero frames.
    view_.Reset(frames, width());
    overview_.Reset(frames, width());
    update();
}

int TimelineWidget::overviewTop() const {
    return height() - OverviewHeight;
}

void TimelineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (timeline_ == nullptr || timeline_->Frames() == 0) {
        return;
    }
    // The main band stops 4 pixels above the overview, leaving a gap between them.
    PaintColumns(p, *timeline_, view_, width(), 0, overviewTop() - 4, true);
    PaintColumns(p, *timeline_, overview_, width(), overviewTop(), OverviewHeight, false);
    // The stretch the view shows, framed in the overview.
    const double scale = static_cast<double>(width()) / static_cast<double>(timeline_->Frames());
    const int left = static_cast<int>(view_.FirstFrame() * scale);
    const int shown = std::max(2, static_cast<int>(view_.ShownFrames() * scale));
    p.setPen(palette().text().color());
    p.drawRect(left, overviewTop(), std::min(shown, width() - left - 1), OverviewHeight - 1);
}

void TimelineWidget::resizeEvent(QResizeEvent*) {
    view_.Resize(width());
    // The overview is reset rather than resized, so it again spans the whole tape at the new
    // width.
    overview_.Reset(timeline_ != nullptr ? timeline_->Frames() : 0, width());
}

void TimelineWidget::wheelEvent(QWheelEvent* event) {
    // A standard notch is 120 units of angleDelta. Finer wheels give fractions, and a negative
    // count gives a factor below one.
    const double notches = event->angleDelta().y() / 120.0;
    view_.Zoom(std::pow(WheelStep, notches), static_cast<int>(event->position().x()));
    update();
}

void TimelineWidget::mousePressEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    // A press in the overview recentres the view and starts no drag. Elsewhere the press point
    // becomes the drag origin.
    if (event->position().y() >= overviewTop() && timeline_ != nullptr) {
        view_.CentreOn(overview_.FrameAt(x));
        update();
        return;
    }
    dragX_ = x;
}

void TimelineWidget::mouseMoveEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    if ((event->buttons() & Qt::LeftButton) != 0 && dragX_ >= 0) {
        // Moving the pointer 30 pixels right passes -30.
        view_.Scroll(dragX_ - x);
        dragX_ = x;
        update();
    }
}

QString TimelineWidget::tipAt(int x) {
    const std::int64_t frame = view_.FrameAt(x);
    // An empty tip makes showTip hide the window.
    if (timeline_ == nullptr || frame < 0) {
        return {};
    }
    const auto tr = [this](tapewindow::Text t) {
        return QString::fromUtf8(tapewindow::TextOf(t, language_));
    };
    const FrameMark& mark = timeline_->At(frame);
    QString tip = QString::fromStdString(tapewindow::FrameTipLine(*timeline_, frame, language_));
    const tapewindow::FramePeek* peek = nullptr;
    // The file is read only when offsets were given. Without a peek the image label is hidden, so
    // an earlier thumbnail is not shown.
    if (offsets_ != nullptr) {
        SystemFileServices files;
        peek = peeker_.Peek(files, path_, *offsets_, frame);
    }
    if (peek != nullptr) {
        tip += QStringLiteral("\n%1 %2\n%3 %4")
                   .arg(tr(tapewindow::Text::TipTimecode))
                   .arg(QString::fromStdString(peek->timecode))
                   .arg(tr(tapewindow::Text::TipRecorded))
                   .arg(QString::fromStdString(peek->recorded));
        tipImage_->setPixmap(QPixmap::fromImage(ThumbnailImage(peek->thumbnail)));
    }
    tipImage_->setVisible(peek != nullptr);
    // Each line gives the even and odd heads' counts against twice the per-head block total.
    tip += QStringLiteral("\n%1 %2 + %3 / %4\n%5 %6 + %7 / %8")
               .arg(tr(tapewindow::Text::TipVideo))
               .arg(mark.videoEven)
               .arg(mark.videoOdd)
               .arg(2 * VideoBlocksPerHead)
               .arg(tr(tapewindow::Text::TipAudio))
               .arg(mark.audioEven)
               .arg(mark.audioOdd)
               .arg(2 * AudioBlocksPerHead);
    return tip;
}

void TimelineWidget::showTip(const QPoint& global, int x) {
    const QString tip = tipAt(x);
    if (tip.isEmpty()) {
        tip_->hide();
        return;
    }
    tipText_->setText(tip);
    tip_->adjustSize();
    // The window sits below and right of the pointer, off the cursor.
    tip_->move(global + QPoint(12, 16));
    tip_->show();
}

bool TimelineWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        showTip(help->globalPos(), help->pos().x());
        // Consuming the event stops Qt from showing its own tool tip.
        return true;
    }
    if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
        // Leave and Hide still reach QWidget::event after the tip is hidden.
        tip_->hide();
    }
    return QWidget::event(event);
}
