/*
 * Makes DV test files through the ffmpeg support helper and reads back a file's first-frame
 * timecode and display aspect ratio with the mediainfo command line tool. If the tool cannot run,
 * times out or fails, ProbeDv returns both fields empty rather than reporting an error.
 */
#include "tests/ui/dvmaker.h"

#include "tests/support/ffmpeg.h"

#include <QFile>
#include <QProcess>

#include <optional>

namespace {

constexpr int ToolTimeout = 60000; // ms

// The tool's standard output, or nullopt when it could not run or failed.
std::optional<QString> RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A timeout, a crash and a non-zero exit code all count as failure, so partial output is never
    // returned.
    if (!process.waitForFinished(ToolTimeout) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool MakeDv(const QString& path) {
    return testdv::EncodeDv(QFile::encodeName(path).toStdString(), MadeFrames);
}

DvProbe ProbeDv(const QString& path) {
    const QString out =
        RunTool("mediainfo",
                {"--Inform=Video;%TimeCode_FirstFrame%|%DisplayAspectRatio/String%", path})
            .value_or(QString());
    // mediainfo prints both values on one bar-separated line. QStringList::value gives an empty
    // string for a missing index, so output with no bar leaves aspect empty.
    const QStringList fields = out.trimmed().split('|');
    DvProbe probe;
    probe.timecode = fields.value(0);
    probe.aspect = fields.value(1);
    return probe;
}
