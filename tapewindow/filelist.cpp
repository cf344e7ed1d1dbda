/*
 * Turns dropped paths into rows of the file list and each row into the texts of its cells. Add
 * walks any folder through all its levels, sorts the files found and hands each path to AddOne,
 * which skips a path whose normalized key is already in listed_, gives the row a fresh id and
 * guesses its kind from the extension. Remove keeps listed_ in step with rows_, so a removed file
 * can be added again. NextWaiting and StartNextWaiting pick rows by status, IndexOf finds a row by
 * id, and CellText leaves every cell but name, kind and status empty until the row is Done.
 */
#include "tapewindow/filelist.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tapewindow {
namespace {

// Durations count whole seconds at this rate, so leftover frames are dropped: 1499 frames make 59
// seconds.
constexpr int FramesPerSecond = 25;

// The text after the last dot, lowered; empty when there is no dot or the last dot lies in a
// folder name before the last separator, so "C:\a.b\tape" gives empty and "Tape.DV" gives "dv".
std::string LowerExtension(const std::string& name) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

// Splits on either separator, so paths typed with slashes and the system's backslashes both give
// the bare name; a path with neither is returned whole.
std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Hours are not wrapped at 24: 90000 frames are 3600 seconds and give "1:00:00".
std::string Duration(std::int64_t frames) {
    const std::int64_t seconds = frames / FramesPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// For example 3 of 200 gives "3 (1.5 %)"; a whole of zero shows 0.0 % rather than dividing by
// zero.
std::string Share(std::int64_t part, std::int64_t whole) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld (%.1f %%)", static_cast<long long>(part),
                  whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
    return text;
}

Text KindText(FileKind kind) {
    switch (kind) {
    case FileKind::Raw:
        return Text::KindRaw;
    case FileKind::Avi:
        return Text::KindAvi;
    case FileKind::Mov:
        return Text::KindMov;
    case FileKind::Searched:
        break;
    }
    return Text::KindSearched;
}

// None and Unreadable both fall through to the unreadable text, so every reason maps to one text.
Text ReasonText(FailReason reason) {
    switch (reason) {
    case FailReason::NotDv:
        return Text::ReasonNotDv;
    case FailReason::System525:
        return Text::Reason525;
    case FailReason::CutOff:
        return Text::ReasonCutOff;
    case FailReason::Removed:
        return Text::ReasonRemoved;
    case FailReason::Unreadable:
    case FailReason::None:
        break;
    }
    return Text::ReasonUnreadable;
}

// Examining adds the row's percent; Failed adds the reason and, when the system gave one, its own
// words in parentheses.
std::string StatusText(const FileRow& row, Language language) {
    switch (row.status) {
    case FileStatus::Waiting:
        return TextOf(Text::StatusWaiting, language);
    case FileStatus::Examining:
        return std::string(TextOf(Text::StatusExamining, language)) + " " +
               std::to_string(row.percent) + " %";
    case FileStatus::Done:
        return TextOf(Text::StatusDone, language);
    case FileStatus::Stopped:
        return TextOf(Text::StatusStopped, language);
    case FileStatus::Failed:
        break;
    }
    std::string text = std::string(TextOf(Text::StatusFailed, language)) + ": " +
                       TextOf(ReasonText(row.reason), language);
    if (!row.systemReason.empty()) {
        text += " (" + row.systemReason + ")";
    }
    return text;
}

} // namespace

// The extension is compared lowered, so ".DV" and ".Dif" are raw too; no extension or any other
// one is searched.
FileKind KindOfName(const std::string& name) {
    const std::string extension = LowerExtension(name);
    if (extension == "dv" || extension == "dif") {
        return FileKind::Raw;
    }
    if (extension == "avi") {
        return FileKind::Avi;
    }
    if (extension == "mov" || extension == "qt") {
        return FileKind::Mov;
    }
    return FileKind::Searched;
}

Text HeadingOf(Column column) {
    // Indexed by the column's value, so this order has to match the order of Column's members.
    constexpr Text Headings[] = {
        Text::ColumnName,           Text::ColumnKind,     Text::ColumnFrames,
        Text::ColumnDuration,       Text::ColumnDamaged,  Text::ColumnTakes,
        Text::ColumnTimecodeBreaks, Text::ColumnRecorded, Text::ColumnStatus};
    return Headings[static_cast<int>(column)];
}

std::string CellText(const FileRow& row, Column column, Language language) {
    if (column == Column::Name) {
        return FileNameOf(row.path);
    }
    if (column == Column::Kind) {
        return TextOf(KindText(row.kind), language);
    }
    if (column == Column::Status) {
        return StatusText(row, language);
    }
    // Counts come only from a finished examination; a waiting, examining, failed or stopped row
    // leaves these cells empty.
    if (row.status != FileStatus::Done) {
        return {};
    }
    switch (column) {
    case Column::Frames:
        return std::to_string(row.frames);
    case Column::Duration:
        return Duration(row.frames);
    case Column::Damaged:
        return Share(row.damagedFrames, row.frames);
    case Column::Takes:
        return std::to_string(row.takes.size());
    case Column::TimecodeBreaks:
        return std::to_string(row.timecodeBreaks);
    case Column::Recorded:
        // One recording time shows once; different first and last times show as a range.
        return row.recordedFirst == row.recordedLast ? row.recordedFirst
                                                     : row.recordedFirst + " – " + row.recordedLast;
    default:
        return {};
    }
}

namespace {

// One spelling of a path: a file dropped on its own and found again inside its dropped folder
// arrives once with the system's separators and once with the ones typed.
std::string SameFileKey(const std::string& path) {
    // Folds "." and ".." segments and turns separators into the system's preferred ones,
    // lexically, without touching the disk; letter case is kept. The bytes are copied out because
    // u8string may not return std::string.
    const auto normal =
        std::filesystem::u8path(path).lexically_normal().make_preferred().u8string();
    return {normal.begin(), normal.end()};
}

} // namespace

bool FileList::Listed(const std::string& path) const {
    return listed_.count(SameFileKey(path)) > 0;
}

void FileList::AddOne(const std::string& path, std::vector<std::size_t>& added) {
    if (Listed(path)) {
        return;
    }
    FileRow row;
    // Ids start at 1 and only grow, so one never names two rows even after removals.
    row.id = nextId_++;
    row.path = path;
    row.sameFileKey = SameFileKey(path);
    listed_.insert(row.sameFileKey);
    row.kind = KindOfName(path);
    rows_.push_back(std::move(row));
    // The new row's index, valid until a later Remove shifts it.
    added.push_back(rows_.size() - 1);
}

std::vector<std::size_t> FileList::Add(const std::vector<std::string>& paths) {
    std::vector<std::size_t> added;
    for (const std::string& path : paths) {
        // The error_code overloads keep failures from throwing; a path whose status cannot be read
        // counts as a file and gets a row of its own.
        std::error_code error;
        const std::filesystem::path name = std::filesystem::u8path(path);
        if (!std::filesystem::is_directory(name, error)) {
            AddOne(path, added); // a file, or one that cannot be read: its row will say
            continue;
        }
        std::vector<std::string> inside;
        // Unreadable subfolders are skipped; any other error ends the walk, keeping the files
        // found so far.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 name, std::filesystem::directory_options::skip_permission_denied, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file(error)) {
                const auto u8 = it->path().u8string();
                inside.emplace_back(u8.begin(), u8.end());
            }
        }
        // Sorted by full path, so a folder's files arrive in one order whatever order the system
        // lists them in.
        std::sort(inside.begin(), inside.end());
        for (const std::string& file : inside) {
            AddOne(file, added);
        }
    }
    return added;
}

void FileList::Remove(std::vector<std::size_t> rows) {
    // Sorting and dropping repeats lets the rows go from the highest index down, so each erase
    // leaves the indices still to come in place; indices past the end are ignored.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < rows_.size()) {
            listed_.erase(SameFileKey(rows_[*it].path)); // a row posted back may lack its key
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*it));
        }
    }
}

std::int64_t FileList::NextWaiting() const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].status == FileStatus::Waiting) {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

// Only the status and percent are reset here; the row's earlier findings are left as they stand.
std::int64_t FileList::StartNextWaiting() {
    const std::int64_t next = NextWaiting();
    if (next >= 0) {
        FileRow& row = rows_[static_cast<std::size_t>(next)];
        row.status = FileStatus::Examining;
        row.percent = 0;
    }
    return next;
}

// Indices shift as rows are removed, ids do not; a linear scan over the rows.
std::int64_t FileList::IndexOf(int id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id) {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

} // namespace tapewindow
