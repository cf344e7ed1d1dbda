#include "run/posixfileservices.h"

#include "run/filenames.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens without waiting (a FIFO would wait for a writer), then keeps only a regular file that
// could be locked, and gives it back blocking as usual.
FileHandle OpenLocked(const std::string& name, int flags, int lock) {
    errno = 0; // a FIFO or a device is refused here with no reason of the system's
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        return InvalidFile;
    }
    struct stat info {};
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, lock | LOCK_NB) != 0 ||
        status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return InvalidFile;
    }
    return fd;
}

} // namespace

PosixFileServices::PosixFileServices() {
    std::signal(SIGXFSZ, SIG_IGN);
}

FileHandle PosixFileServices::Opened(FileHandle file) {
    lastError_ = file == InvalidFile ? errno : 0;
    return file;
}

bool PosixFileServices::Succeeded(bool done) {
    if (!done) {
        lastError_ = errno;
    }
    return done;
}

std::string PosixFileServices::LastFailure() const {
    if (lastError_ == EWOULDBLOCK) {
        // flock's answer for a file another program holds.
        return std::string("in use by another program (") + std::strerror(lastError_) + ")";
    }
    return lastError_ != 0 ? std::strerror(lastError_) : std::string();
}

FileHandle PosixFileServices::OpenReadShared(const std::string& name) {
    return Opened(OpenLocked(name, O_RDONLY, LOCK_SH));
}

FileHandle PosixFileServices::OpenReadWriteExclusive(const std::string& name) {
    return Opened(OpenLocked(name, O_RDWR, LOCK_EX));
}

FileHandle PosixFileServices::Create(const std::string& name) {
    // Lock before truncating, so a file someone else holds is not emptied under them. A new
    // file is not truncated at all: some file systems take a truncation to 0 for a rewrite in
    // progress and flush the whole output to disk when it is closed.
    const FileHandle fd = OpenLocked(name, O_RDWR | O_CREAT, LOCK_EX);
    struct stat info {};
    if (fd != InvalidFile &&
        (::fstat(fd, &info) != 0 || (info.st_size > 0 && ::ftruncate(fd, 0) != 0))) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return Opened(InvalidFile);
    }
    return Opened(fd);
}

FileHandle PosixFileServices::CreateNew(const std::string& name) {
    // O_EXCL refuses any name in use, and does not follow a link to create its target.
    return Opened(OpenLocked(name, O_RDWR | O_CREAT | O_EXCL, LOCK_EX));
}

std::int64_t PosixFileServices::Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) {
    const off_t position = ::lseek(file, offset, origin == SeekOrigin::Start ? SEEK_SET : SEEK_END);
    return Succeeded(position >= 0) ? position : -1;
}

std::int64_t PosixFileServices::Read(FileHandle file, void* buffer, std::int64_t count) {
    return ReadFully(file, buffer, count, -1);
}

std::int64_t PosixFileServices::ReadAt(FileHandle file, std::int64_t offset, void* buffer,
                                       std::int64_t count) {
    return offset < 0 ? -1 : ReadFully(file, buffer, count, offset);
}

std::int64_t PosixFileServices::ReadFully(FileHandle file, void* buffer, std::int64_t count,
                                          std::int64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const auto want = static_cast<std::size_t>(count - done);
        const ssize_t n =
            offset < 0 ? ::read(file, bytes + done, want)
                       : ::pread(file, bytes + done, want, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            lastError_ = errno;
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

std::int64_t PosixFileServices::Write(FileHandle file, const void* buffer, std::int64_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(file, bytes + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            lastError_ = n < 0 ? errno : ENOSPC;
            return done == 0 && n < 0 ? -1 : done;
        }
        done += n;
    }
    return done;
}

void PosixFileServices::StartFlush(FileHandle file) {
#ifdef SYNC_FILE_RANGE_WRITE
    // Only queues the file's dirty pages for writing; it waits only while the disk's queue
    // is full, which paces the run to the disk it has to reach anyway.
    ::sync_file_range(static_cast<int>(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
}

bool PosixFileServices::Flush(FileHandle file) {
    return Succeeded(::fsync(static_cast<int>(file)) == 0);
}

bool PosixFileServices::Close(FileHandle file) {
    return file == InvalidFile || Succeeded(::close(file) == 0);
}

bool PosixFileServices::FileExists(const std::string& name) {
    struct stat info {};
    return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PosixFileServices::DeleteFile(const std::string& name) {
    return ::unlink(name.c_str()) == 0;
}

bool PosixFileServices::SameFile(const std::string& a, const std::string& b) {
    struct stat infoA {};
    struct stat infoB {};
    return ::stat(a.c_str(), &infoA) == 0 && ::stat(b.c_str(), &infoB) == 0 &&
           infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

bool PosixFileServices::NameTaken(const std::string& name) {
    struct stat info {};
    // A name that cannot be looked at for another reason counts as taken: nothing may go there.
    return ::lstat(name.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool PosixFileServices::RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Any failure but a kernel or file system without the flag is the answer.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return Succeeded(false);
    }
#endif
    // A hard link takes the new name only while it is free; the old name then goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return Succeeded(false);
    }
    if (::unlink(from.c_str()) != 0) {
        lastError_ = errno;
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

bool PosixFileServices::FlushFolderOf(const std::string& name) {
    // A new name lives in its folder, which fsync of the file itself does not write.
    const std::string folder = ExtractFilePath(name);
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // EINVAL: a file system that has nothing to sync for a folder.
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return flushed;
}
