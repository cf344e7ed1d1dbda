/*
 * Collects report text and writes it to a temporary file beside the target, draining each time a
 * megabyte has built up. On Finish it closes the file and renames it into place. Open must succeed
 * before Write or Finish. The first failing call's errno stays in error_ and stops later writes,
 * and the destructor deletes the temporary file if Finish never ran.
 */
#include "tapewindow/reportfile.h"

#include "run/temporaryname.h"

#include <cerrno>

namespace tapewindow {
namespace {

// Written out in pieces this size, so that the rows of a long tape are never all held.
constexpr std::size_t DrainBytes = std::size_t{1} << 20;

} // namespace

ReportFile::ReportFile(FileServices& files, std::string name)
    : files_(files), name_(std::move(name)) {}

ReportFile::~ReportFile() {
    if (file_ != InvalidFile) {
        files_.Close(file_);
        files_.DeleteFile(temporary_);
    }
}

bool ReportFile::Open() {
    errno = 0;
    file_ = CreateTemporary(files_, name_, temporary_);
    // CreateTemporary may fail without setting errno; EEXIST is recorded in that case, so error()
    // is never 0 after a failed Open.
    error_ = file_ == InvalidFile ? (errno != 0 ? errno : EEXIST) : 0;
    return file_ != InvalidFile;
}

void ReportFile::Write(std::string_view text) {
    pending_.append(text);
    if (pending_.size() >= DrainBytes) {
        Drain();
    }
}

bool ReportFile::Drain() {
    // After an error the pending text is dropped unwritten, so memory stays bounded while the
    // report writer keeps going.
    if (error_ == 0 && !pending_.empty()) {
        const auto size = static_cast<std::int64_t>(pending_.size());
        if (files_.Write(file_, pending_.data(), size) != size) {
            error_ = errno != 0 ? errno : EIO;
        }
    }
    pending_.clear();
    return error_ == 0;
}

bool ReportFile::Finish() {
    if (file_ == InvalidFile) {
        return false;
    }
    bool ok = Drain();
    const bool closed = files_.Close(file_);
    // The handle is cleared before the rename so that the destructor neither closes it again nor
    // deletes the temporary file a second time.
    file_ = InvalidFile;
    if (ok && !closed) {
        error_ = errno != 0 ? errno : EIO;
        ok = false;
    }
    if (ok) {
        files_.DeleteFile(name_); // a report replaces the one before it, as the page does
        // RenameNoReplace will not overwrite, which is why the old report is deleted just before
        // it.
        if (!files_.RenameNoReplace(temporary_, name_)) {
            error_ = errno != 0 ? errno : EIO;
            ok = false;
        }
    }
    if (!ok) {
        files_.DeleteFile(temporary_);
    }
    return ok;
}

} // namespace tapewindow
