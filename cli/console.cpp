#include "cli/console.h"

#include "run/stopsignals.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#define REELTUNE_ISATTY _isatty
#define REELTUNE_FILENO _fileno
#else
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#define REELTUNE_ISATTY isatty
#define REELTUNE_FILENO fileno
#endif

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(100);
constexpr double BytesPerMegabyte = 1e6;

constexpr int SigPipe = 13;        // POSIX's number, also on Windows
constexpr int DefaultColumns = 80; // a terminal that does not tell its width
// Columns a file's name keeps on the terminal line before the figures give up words.
constexpr std::size_t ShortestName = 12;

bool StderrIsTerminal() {
    return REELTUNE_ISATTY(REELTUNE_FILENO(stderr)) != 0;
}

// The terminal's width in columns, so that the progress line never wraps.
int TerminalColumns() {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) {
        return info.srWindow.Right - info.srWindow.Left + 1;
    }
#else
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
#endif
    const char* columns = std::getenv("COLUMNS");
    const int fromEnvironment = columns != nullptr ? std::atoi(columns) : 0;
    return fromEnvironment > 0 ? fromEnvironment : DefaultColumns;
}

bool ContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters, not bytes: a terminal gives each UTF-8 character one column (near enough).
std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !ContinuationByte(c); }));
}

// The byte where the character `n` (from 0) of `text` starts.
std::size_t ByteOfCharacter(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if (!ContinuationByte(text[i]) && seen++ == n) {
            break;
        }
    }
    return i;
}

// `name` in at most `width` columns, its middle given up for "...": both ends tell files apart.
std::string Shortened(const std::string& name, std::size_t width) {
    const std::size_t length = Columns(name);
    if (length <= width) {
        return name;
    }
    constexpr std::string_view Ellipsis = "...";
    if (width <= Ellipsis.size()) {
        return std::string(Ellipsis.substr(0, width));
    }
    const std::size_t head = (width - Ellipsis.size()) / 2;
    const std::size_t tail = width - Ellipsis.size() - head;
    return name.substr(0, ByteOfCharacter(name, head)) + std::string(Ellipsis) +
           name.substr(ByteOfCharacter(name, length - tail));
}

// Whether the pipe or socket `stream` writes to has lost its reader: the error of a write
// that failed earlier (its errno long gone) is then a closed output, not a full disk.
bool ReaderGone(std::FILE* stream) {
#ifdef _WIN32
    (void)stream;
    return false;
#else
    pollfd out{REELTUNE_FILENO(stream), POLLOUT, 0};
    return ::poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
#endif
}

} // namespace

std::string Printable(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

bool WriteOut(std::FILE* stream, std::string_view text) {
    static bool closed = false; // a reader gone stays gone
    if (closed) {
        return false;
    }
    errno = 0;
    // An error flag left by a write elsewhere (a printf of a report) counts as this one's.
    // An empty text has no bytes to hand fwrite (its pointer may be null).
    const bool written =
        (text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size()) &&
        std::fflush(stream) == 0 && std::ferror(stream) == 0;
    if (!written) {
        if (errno == EPIPE || ReaderGone(stream)
#ifdef _WIN32
            || errno == EINVAL // a closed pipe, as the Windows C library reports it
#endif
        ) {
            closed = true;
            RequestStop(SigPipe);
        }
        std::clearerr(stream);
    }
    return written;
}

Console::Console(bool quiet, bool progressLines)
    : quiet_(quiet), progress_(progressLines                  ? Progress::Lines
                               : !quiet && StderrIsTerminal() ? Progress::Terminal
                                                              : Progress::None) {}

void Console::Print(std::string_view text) {
    ClearLine();
    std::string line(text);
    line += '\n';
    WriteOut(stderr, line);
}

void Console::Failure(std::string_view text) {
    Print(text);
}

void Console::Note(std::string_view text) {
    if (!quiet_) {
        Print(text);
    }
}

void Console::Warning(std::string_view text) {
    Print(text);
}

void Console::StartFile(const std::string& name, int index, int count, std::string_view key) {
    name_ = Printable(name);
    key_ = key;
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
    if (progress_ == Progress::Lines) {
        std::snprintf(line, sizeof line,
                      "progress file=%d/%d percent=%d frames=%lld bytes=%lld size=%lld "
                      "mbps=%.1f left=%lld ",
                      index_, count_, percent, static_cast<long long>(frames),
                      static_cast<long long>(position), static_cast<long long>(size),
                      megabytesPerSecond, secondsLeft);
        WriteOut(stderr, line + key_ + "=" + name_ + "\n");
        return;
    }
    char left[32] = "--:--";
    if (secondsLeft >= 0) {
        std::snprintf(left, sizeof left, "%lld:%02lld", secondsLeft / 60, secondsLeft % 60);
    }
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "[%d/%d] ", index_, count_);
    // The figures from the fullest to the barest: a narrow terminal first shortens the name,
    // then gives up words, but never the percentage and the frame count.
    const auto frameCount = static_cast<long long>(frames);
    char figures[4][160];
    std::snprintf(figures[0], sizeof figures[0], "  %3d%%  %lld frames  %.1f MB/s  %s left",
                  percent, frameCount, megabytesPerSecond, left);
    std::snprintf(figures[1], sizeof figures[1], "  %3d%%  %lld frames  %s left", percent,
                  frameCount, left);
    std::snprintf(figures[2], sizeof figures[2], "  %3d%%  %lld frames", percent, frameCount);
    std::snprintf(figures[3], sizeof figures[3], "%d%% %lld", percent, frameCount);
    // One column short of the width: a terminal wraps a line that fills its last column.
    const std::size_t width = static_cast<std::size_t>(std::max(TerminalColumns() - 1, 1));
    const std::size_t name = std::min(Columns(name_), ShortestName);
    std::string text = figures[3];
    for (const char* shown : figures) {
        const std::size_t fixed = Columns(prefix) + Columns(shown);
        if (fixed + name <= width) {
            text = prefix + Shortened(name_, width - fixed) + shown;
            break;
        }
        if (shown == figures[2] && Columns(shown) <= width) {
            text = shown + 2; // the figures alone, without their indent
            break;
        }
    }
    const std::size_t drawn = Columns(text);
    // Spaces over what a longer line before left on screen.
    text.append(lineLength_ > drawn ? lineLength_ - drawn : 0, ' ');
    WriteOut(stderr, "\r" + text);
    lineLength_ = std::max(lineLength_, drawn);
}

void Console::ClearLine() {
    if (lineLength_ == 0) {
        return;
    }
    std::string blank(lineLength_ + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    WriteOut(stderr, blank);
    lineLength_ = 0;
}

void Console::EndFile() {
    // A wrapper sees where the file ended, however soon after the last line that was.
    if (progress_ == Progress::Lines && drawn_ && !lastShown_) {
        Draw(last_.position, last_.size, last_.frames);
    }
    ClearLine();
    if (progress_ == Progress::Lines) {
        char line[64];
        std::snprintf(line, sizeof line, "progress=end file=%d/%d ", index_, count_);
        WriteOut(stderr, line + key_ + "=" + name_ + "\n");
    }
}

TapeContext ConsoleContext(Console& console) {
    TapeContext context;
    context.stopRequested = StopRequested;
    if (console.progress() != Console::Progress::None) {
        context.progress = [shown = &console](const TapeProgress& p) {
            shown->Step(p.position, p.size, p.frames);
        };
    }
    return context;
}
