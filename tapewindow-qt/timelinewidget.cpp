#include "tapewindow-qt/timelinewidget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int OverviewHeight = 18;
constexpr int MarksHeight = 10;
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
    const int damageHeight = marks ? height - MarksHeight : height;
    const int rowHeight = damageHeight / tapewindow::TimelineRows;
    for (int x = 0; x < width; ++x) {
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
    : QWidget(parent), language_(language) {
    setMouseTracking(true);
    setMinimumHeight(80);
}

void TimelineWidget::setTimeline(const FrameTimeline* timeline) {
    timeline_ = timeline;
    const std::int64_t frames = timeline_ != nullptr ? timeline_->Frames() : 0;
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
    overview_.Reset(timeline_ != nullptr ? timeline_->Frames() : 0, width());
}

void TimelineWidget::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    view_.Zoom(std::pow(WheelStep, notches), static_cast<int>(event->position().x()));
    update();
}

void TimelineWidget::mousePressEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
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
        view_.Scroll(dragX_ - x);
        dragX_ = x;
        update();
    }
}

QString TimelineWidget::tipAt(int x) const {
    const std::int64_t frame = view_.FrameAt(x);
    if (timeline_ == nullptr || frame < 0) {
        return {};
    }
    const FrameMark& mark = timeline_->At(frame);
    return QStringLiteral("%1 %2\n%3 %4 + %5 / %6\n%7 %8 + %9 / %10")
        .arg(QString::fromUtf8(tapewindow::TextOf(tapewindow::Text::TipFrame, language_)))
        .arg(frame)
        .arg(QString::fromUtf8(tapewindow::TextOf(tapewindow::Text::TipVideo, language_)))
        .arg(mark.videoEven)
        .arg(mark.videoOdd)
        .arg(2 * VideoBlocksPerHead)
        .arg(QString::fromUtf8(tapewindow::TextOf(tapewindow::Text::TipAudio, language_)))
        .arg(mark.audioEven)
        .arg(mark.audioOdd)
        .arg(2 * AudioBlocksPerHead);
}

bool TimelineWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tipAt(help->pos().x());
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}
