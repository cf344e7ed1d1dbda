#pragma once

#include "tapewindow/framepeek.h"
#include "tapewindow/texts.h"
#include "tapewindow/timelineview.h"

#include <QWidget>

#include <string>

class QLabel;

// The selected file's tape, a column for every frame: the damage of each head's video and
// audio, the marks of takes, timecode breaks, recording jumps and aspect changes, and under
// it the whole tape's overview with the stretch shown. The wheel zooms, a drag scrolls, a
// click in the overview goes there; pointing at a frame tells its facts.
class TimelineWidget : public QWidget {
    Q_OBJECT
public:
    explicit TimelineWidget(tapewindow::Language language, QWidget* parent = nullptr);

    // The tape to show, or none; kept by the caller while shown. With the file and where its
    // frames lie, the pointed frame's tip shows its picture, timecode and recording, read
    // from the file.
    void setTimeline(const FrameTimeline* timeline, std::string path = {},
                     const tapewindow::FrameOffsets* offsets = nullptr);
    const tapewindow::TimelineView& view() const { return view_; }
    QSize sizeHint() const override { return {800, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int overviewTop() const;
    QString tipAt(int x);
    void showTip(const QPoint& global, int x);

    tapewindow::Language language_;
    const FrameTimeline* timeline_ = nullptr;
    tapewindow::TimelineView view_;
    tapewindow::TimelineView overview_;
    int dragX_ = -1;
    std::string path_;
    const tapewindow::FrameOffsets* offsets_ = nullptr;
    tapewindow::FramePeeker peeker_;
    QWidget* tip_;     // the pointed frame's picture and facts
    QLabel* tipImage_; // objectName "frameThumbnail"
    QLabel* tipText_;
};
