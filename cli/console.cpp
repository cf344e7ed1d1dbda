#include "cli/console.h"

#include "run/filenames.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define REELTUNE_ISATTY _isatty
#define REELTUNE_FILENO _fileno
#else
#include <unistd.h>
#define REELTUNE_ISATTY isatty
#define REELTUNE_FILENO fileno
#endif

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(100);
constexpr double BytesPerMegabyte = 1e6;

bool StderrIsTerminal() {
    return REELTUNE_ISATTY(REELTUNE_FILENO(stderr)) != 0;
}

// The name's last part, cut to fit a terminal line beside the figures (at a character's start).
std::string ShortName(const std::string& name) {
    constexpr std::size_t MaxBytes = 32;
    std::string shortName = ExtractFileName(name);
    if (shortName.size() > MaxBytes) {
        std::size_t cut = MaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(shortName[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        shortName = shortName.substr(0, cut) + "...";
    }
    return shortName;
}

} // namespace

Console::Console(bool quiet, bool progressLines)
    : quiet_(quiet), progress_(progressLines                  ? Progress::Lines
                               : !quiet && StderrIsTerminal() ? Progress::Terminal
                                                              : Progress::None) {}

void Console::Print(std::string_view text) {
    ClearLine();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void Console::Failure(std::string_view text) {
    Print(text);
}

void Console::Note(std::string_view text) {
    if (!quiet_) {
        Print(text);
    }
}

void Console::StartFile(const std::string& name, int index, int count) {
    name_ = name;
    shortName_ = ShortName(name);
    index_ = index;
    count_ = count;
    start_ = Clock::now();
    drawn_ = false;
}

void Console::Step(std::int64_t position, std::int64_t size, std::int64_t frames) {
    if (progress_ == Progress::None) {
        return;
    }
    last_ = {position, size, frames};
    const Clock::time_point now = Clock::now();
    lastShown_ = !drawn_ || now - lastDraw_ >= RedrawInterval;
    if (lastShown_) {
        lastDraw_ = now;
        drawn_ = true;
        Draw(position, size, frames);
    }
}

void Console::Draw(std::int64_t position, std::int64_t size, std::int64_t frames) {
    position = std::min(position, size);
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    const double megabytesPerSecond =
        seconds > 0 ? static_cast<double>(position) / BytesPerMegabyte / seconds : 0;
    const int percent = size > 0 ? static_cast<int>(position * 100 / size) : 100;
    // Time left at the speed so far; unknown (-1) until some of the file is done.
    const long long secondsLeft =
        position > 0 ? static_cast<long long>(seconds * static_cast<double>(size - position) /
                                              static_cast<double>(position))
                     : -1;
    char line[256];
    int length = 0;
    if (progress_ == Progress::Lines) {
        length = std::snprintf(line, sizeof line,
                               "progress file=%d/%d percent=%d frames=%lld bytes=%lld size=%lld "
                               "mbps=%.1f left=%lld input=",
                               index_, count_, percent, static_cast<long long>(frames),
                               static_cast<long long>(position), static_cast<long long>(size),
                               megabytesPerSecond, secondsLeft);
        std::fwrite(line, 1, static_cast<std::size_t>(std::max(length, 0)), stderr);
        std::fwrite(name_.data(), 1, name_.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        return;
    }
    char left[32] = "--:--";
    if (secondsLeft >= 0) {
        std::snprintf(left, sizeof left, "%lld:%02lld", secondsLeft / 60, secondsLeft % 60);
    }
    length = std::snprintf(
        line, sizeof line, "\r[%d/%d] %s  %3d%%  %lld frames  %.1f MB/s  %s left", index_, count_,
        shortName_.c_str(), percent, static_cast<long long>(frames), megabytesPerSecond, left);
    length = std::clamp(length, 0, static_cast<int>(sizeof line) - 1);
    std::fwrite(line, 1, static_cast<std::size_t>(length), stderr);
    // Spaces over what a longer line before left on screen.
    const std::size_t drawn = static_cast<std::size_t>(length) - 1;
    for (std::size_t i = drawn; i < lineLength_; ++i) {
        std::fputc(' ', stderr);
    }
    lineLength_ = std::max(lineLength_, drawn);
    std::fflush(stderr);
}

void Console::ClearLine() {
    if (lineLength_ == 0) {
        return;
    }
    std::fputc('\r', stderr);
    for (std::size_t i = 0; i < lineLength_; ++i) {
        std::fputc(' ', stderr);
    }
    std::fputc('\r', stderr);
    lineLength_ = 0;
}

void Console::EndFile() {
    // A wrapper sees where the file ended, however soon after the last line that was.
    if (progress_ == Progress::Lines && drawn_ && !lastShown_) {
        Draw(last_.position, last_.size, last_.frames);
    }
    ClearLine();
    std::fflush(stderr);
}
