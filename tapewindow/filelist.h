#pragma once

#include "tape/frametimeline.h"
#include "tape/report/takerows.h"
#include "tapewindow/framepeek.h"
#include "tapewindow/texts.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// The window's list of captures: one row for each file, what its examination found, and
// where that examination stands. The list holds names only; removing a row never touches
// the disk.
namespace tapewindow {

enum class FileKind { Raw, Avi, Mov, Searched };
// By the name, as the command line tells them: .dv and .dif are read frame by frame, the
// rest searched for frames (AVI and MOV named for the user, the frames found alike).
FileKind KindOfName(const std::string& name);

enum class FileStatus { Waiting, Examining, Done, Failed, Stopped };
enum class FailReason { None, NotDv, System525, Unreadable, CutOff, Removed };

// A take of the row's file, as the report page lists it.
using ::TakeRow;

struct FileRow {
    int id = 0; // the row's own, kept while rows before it come and go
    std::string path;
    std::string sameFileKey; // the path as one spelling, so a file is listed once
    FileKind kind = FileKind::Searched;
    FileStatus status = FileStatus::Waiting;
    int percent = 0;
    FailReason reason = FailReason::None;
    std::string systemReason; // the system's own words, where it gave any
    std::int64_t frames = 0;
    std::int64_t damagedFrames = 0;
    std::int64_t timecodeBreaks = 0;
    std::string recordedFirst;
    std::string recordedLast;
    std::vector<TakeRow> takes;
    FrameTimeline timeline;
    FrameOffsets offsets; // where each frame lies, to read one again
};

enum class Column {
    Name,
    Kind,
    Frames,
    Duration,
    Damaged,
    Takes,
    TimecodeBreaks,
    Recorded,
    Status,
    Count // not a column
};
Text HeadingOf(Column column);
// What the row shows in the column; empty where nothing is known yet.
std::string CellText(const FileRow& row, Column column, Language language);

class FileList {
public:
    // Adds the files, and the files inside any folder (all its levels, in name order),
    // skipping one already listed. The rows added, in order.
    std::vector<std::size_t> Add(const std::vector<std::string>& paths);
    // Removes the rows (indices into the list as it stands).
    void Remove(std::vector<std::size_t> rows);

    // The first row still waiting for its examination, or -1.
    std::int64_t NextWaiting() const;
    // Examination goes from file to file by itself: the first row waiting becomes the one
    // examined, from nothing done. That row, for the worker, or -1 when none waits.
    std::int64_t StartNextWaiting();
    // The row with the id, or -1 if it was removed.
    std::int64_t IndexOf(int id) const;

    std::size_t Size() const { return rows_.size(); }
    FileRow& operator[](std::size_t i) { return rows_[i]; }
    const FileRow& operator[](std::size_t i) const { return rows_[i]; }

private:
    bool Listed(const std::string& path) const;
    void AddOne(const std::string& path, std::vector<std::size_t>& added);

    std::vector<FileRow> rows_;
    std::unordered_set<std::string> listed_; // the rows' same-file keys: a folder of thousands
                                             // of files is added in one look a file
    int nextId_ = 1;
};

} // namespace tapewindow
