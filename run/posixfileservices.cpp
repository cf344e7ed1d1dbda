#include "run/posixfileservices.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens without waiting (a FIFO would wait for a writer), then keeps only a regular file that
// could be locked, and gives it back blocking as usual.
FileHandle OpenLocked(const std::string& name, int flags, int lock) {
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        return InvalidFile;
    }
    struct stat info {};
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, lock | LOCK_NB) != 0 ||
        status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return InvalidFile;
    }
    return fd;
}

} // namespace

PosixFileServices::PosixFileServices() {
    std::signal(SIGXFSZ, SIG_IGN);
}

FileHandle PosixFileServices::OpenReadShared(const std::string& name) {
    return OpenLocked(name, O_RDONLY, LOCK_SH);
}

FileHandle PosixFileServices::OpenReadWriteExclusive(const std::string& name) {
    return OpenLocked(name, O_RDWR, LOCK_EX);
}

FileHandle PosixFileServices::Create(const std::string& name) {
    // Lock before truncating, so a file someone else holds is not emptied under them. A new
    // file is not truncated at all: some file systems take a truncation to 0 for a rewrite in
    // progress and flush the whole output to disk when it is closed.
    const FileHandle fd = OpenLocked(name, O_RDWR | O_CREAT, LOCK_EX);
    struct stat info {};
    if (fd != InvalidFile &&
        (::fstat(fd, &info) != 0 || (info.st_size > 0 && ::ftruncate(fd, 0) != 0))) {
        ::close(fd);
        return InvalidFile;
    }
    return fd;
}

std::int64_t PosixFileServices::Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) {
    const off_t position = ::lseek(file, offset, origin == SeekOrigin::Start ? SEEK_SET : SEEK_END);
    return position < 0 ? -1 : position;
}

std::int64_t PosixFileServices::Read(FileHandle file, void* buffer, std::int64_t count) {
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(file, bytes + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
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
            return done == 0 && n < 0 ? -1 : done;
        }
        done += n;
    }
    return done;
}

bool PosixFileServices::Close(FileHandle file) {
    return file == InvalidFile || ::close(file) == 0;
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
