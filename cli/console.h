#pragma once

#include "tape/context.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// `name` as it may be printed on a line of its own: control characters (a newline in a file
// name, an escape sequence) shown as \n, \t, \r or \xHH, so that one file is one line.
std::string Printable(std::string_view name);

// Writes all of `text` to `stream` and flushes it. A stream whose reader has gone (EPIPE, with
// SIGPIPE ignored) asks the program to stop as a SIGPIPE would; nothing more is written to it.
bool WriteOut(std::FILE* stream, std::string_view text);

// What reeltune-cli tells the user on stderr (stdout is kept for JSON and CSV): messages, and
// the progress of the file in hand, either as one line a terminal redraws in place or, for a
// wrapper, as key=value lines. Both at most ten times a second, so a fast run pays nothing.
class Console {
public:
    enum class Progress { None, Terminal, Lines };

    // Quiet: only failures. The terminal line only when stderr is a terminal.
    Console(bool quiet, bool progressLines);

    // A line that always shows: a failure, a usage problem.
    void Failure(std::string_view text);
    // A line that -q leaves out.
    void Note(std::string_view text);
    // A line that -q does not hide, though the file completed: something the user must know.
    void Warning(std::string_view text);

    // The progress of file `index` (from 1) of `count`; `key` names the file on the key=value
    // lines: the input read, or the output a merge writes from several.
    void StartFile(const std::string& name, int index, int count, std::string_view key = "input");
    void Step(std::int64_t position, std::int64_t size, std::int64_t frames);
    // Removes the terminal line before the file's own line is printed; with --progress, a
    // `progress=end` line tells a wrapper that the file is over.
    void EndFile();

    Progress progress() const { return progress_; }

private:
    using Clock = std::chrono::steady_clock;

    void Print(std::string_view text);
    void ClearLine();
    void Draw(std::int64_t position, std::int64_t size, std::int64_t frames);

    bool quiet_;
    Progress progress_;
    std::string name_;
    std::string key_;
    int index_ = 0;
    int count_ = 0;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
    bool drawn_ = false;
    struct Figures {
        std::int64_t position, size, frames;
    } last_{}; // of the latest step
    bool lastShown_ = false;
    std::size_t lineLength_ = 0; // of the terminal line on screen
};

// The context a command runs its tape operation in: stopped by a signal or a closed stdout or
// stderr, its progress drawn on the console when the console draws any.
TapeContext ConsoleContext(Console& console);
