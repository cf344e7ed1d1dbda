#include "tests/ui/dvmaker.h"

#include <QProcess>

#include <optional>

namespace {

constexpr int ToolTimeout = 60000; // ms

// The tool's standard output, or nullopt when it could not run or failed.
std::optional<QString> RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(ToolTimeout) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool MakeDv(const QString& path, const QString& container) {
    const QStringList arguments = {"-loglevel",
                                   "error",
                                   "-y",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "testsrc=size=720x576:rate=25",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=sample_rate=48000",
                                   "-t",
                                   "1",
                                   "-c:v",
                                   "dvvideo",
                                   "-pix_fmt",
                                   "yuv420p",
                                   "-c:a",
                                   "pcm_s16le",
                                   "-ar",
                                   "48000",
                                   "-ac",
                                   "2",
                                   "-f",
                                   container,
                                   path};
    return RunTool("ffmpeg", arguments).has_value();
}

DvProbe ProbeDv(const QString& path) {
    const QString out =
        RunTool("mediainfo",
                {"--Inform=Video;%TimeCode_FirstFrame%|%DisplayAspectRatio/String%", path})
            .value_or(QString());
    const QStringList fields = out.trimmed().split('|');
    DvProbe probe;
    probe.timecode = fields.value(0);
    probe.aspect = fields.value(1);
    return probe;
}
