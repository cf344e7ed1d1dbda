// One copy of raw DV with timecode and 16:9 through the real main window, with the platform
// chosen by QT_QPA_PLATFORM, and the same run headless in the same process.
//
//   reeltune_bench_window input output runs
//
// Prints the median seconds through the window, the median headless, the median of their
// ratios run by run (after one warm-up pair that is not counted), the peak resident
// memory in KiB, then, from one more run, the seconds spent in the label, the progress bar
// and the event processing, and the number of steps.

#include "bench/headlesswindow.h"
#include "bench/measure.h"
#include "bench/noflushfiles.h"
#include "bench/timedwindow.h"
#include "run/processing.h"
#include "ui/MainUnit.h"
#include "ui/filedialogs.h"
#include "ui/maskedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdio>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    const int runs = std::max(1, std::atoi(argv[3]));
    QApplication app(argc, argv);
    TFormMain form;
    form.show();
    QApplication::processEvents();
    form.EditFileName->setText(QString::fromStdString(input));
    form.CheckBoxTCcorrect->setChecked(true);
    form.MaskEditStartTC->setText(QStringLiteral("10:00:00:00"));
    form.RadioButtonARwide->setChecked(true);

    std::vector<double> window;
    std::vector<double> headless;
    std::vector<double> ratios;
    for (int i = 0; i <= runs; ++i) {
        ::unlink(output.c_str());
        form.SaveDialog1->setNextAnswer(QString::fromStdString(output));
        // The window's own run, without the final wait for the disk on either side.
        NoFlushFiles windowFiles;
        const double throughWindow =
            TimeSeconds([&] { ButtonStartClick(form.AsRunWindow(), windowFiles); });
        std::fprintf(stderr, "window: %s\n", form.LabelFrameNum->text().toUtf8().constData());

        ::unlink(output.c_str());
        HeadlessWindow plain(input, output);
        NoFlushFiles files;
        const double alone = TimeSeconds([&] { ButtonStartClick(plain, files); });
        if (i > 0) {
            window.push_back(throughWindow);
            headless.push_back(alone);
            ratios.push_back(throughWindow / alone);
        }
    }
    ::unlink(output.c_str());
    form.SaveDialog1->setNextAnswer(QString::fromStdString(output));
    TimedWindow timed(form.AsRunWindow());
    NoFlushFiles files;
    ButtonStartClick(timed, files);
    ::unlink(output.c_str());
    std::printf("%.6f %.6f %.6f %lld %.6f %.6f %.6f %lld\n", Median(window), Median(headless),
                Median(ratios), static_cast<long long>(PeakResidentKiB()), timed.labelSeconds,
                timed.progressSeconds, timed.eventSeconds, timed.steps);
    return 0;
}
