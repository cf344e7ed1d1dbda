/*
 * Installs the stop handlers and then watches the descriptor they signal through. Each activation
 * drains it and closes the window, so the request goes through the window's normal close handling.
 */
#include "ui/stopsignalnotifier.h"

#include "run/stopsignals.h"

#include <QSocketNotifier>
#include <QWidget>

#ifndef _WIN32
#include <unistd.h>
#endif

StopSignalNotifier::StopSignalNotifier(QWidget& window) : QObject(&window), window_(window) {
    InstallStopSignals();
    const int descriptor = StopRequestDescriptor();
    // A negative descriptor means no notifier is made, and no stop request can reach the window.
    if (descriptor < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignalNotifier::OnRequest);
}

void StopSignalNotifier::OnRequest() {
#ifndef _WIN32
    // Several signals may have come at once: each is the same request.
    char bytes[64];
    while (::read(StopRequestDescriptor(), bytes, sizeof bytes) > 0) {
    }
#endif
    window_.close();
}
