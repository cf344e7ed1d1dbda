#pragma once

#include "run/systemfileservices.h"

#include <algorithm>
#include <atomic>

// The real file services, except that the n-th read, write or seek (counting from 1 over the
// whole run) fails, or the n-th write stops short after half its bytes, or the n-th close
// reports that earlier writes were lost (the file is closed all the same), or the n-th flush
// to the disk or rename fails.
class FaultyFiles : public SystemFileServices {
public:
    enum class Fault { None, Read, Write, ShortWrite, Seek, Close, Flush, Rename };

    FaultyFiles(Fault fault, int nth) : fault_(fault), nth_(nth) {}

    // Whether the run got as far as the faulty call: once it does not, a sweep over n is done.
    bool Fired() const {
        return std::max({seeks_.load(), reads_.load(), writes_.load(), closes_.load(),
                         flushes_.load(), renames_.load()}) >= nth_;
    }

    std::int64_t Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) override {
        if (fault_ == Fault::Seek && ++seeks_ == nth_) {
            return -1;
        }
        return SystemFileServices::Seek(file, offset, origin);
    }
    std::int64_t Read(FileHandle file, void* buffer, std::int64_t count) override {
        if (fault_ == Fault::Read && ++reads_ == nth_) {
            return -1;
        }
        return SystemFileServices::Read(file, buffer, count);
    }
    // As a seek and a read, so that a sweep over either reaches the scans that use it.
    std::int64_t ReadAt(FileHandle file, std::int64_t offset, void* buffer,
                        std::int64_t count) override {
        return FileServices::ReadAt(file, offset, buffer, count);
    }
    std::int64_t Write(FileHandle file, const void* buffer, std::int64_t count) override {
        if ((fault_ == Fault::Write || fault_ == Fault::ShortWrite) && ++writes_ == nth_) {
            if (fault_ == Fault::Write) {
                return -1;
            }
            return SystemFileServices::Write(file, buffer, count / 2);
        }
        return SystemFileServices::Write(file, buffer, count);
    }

    bool Close(FileHandle file) override {
        const bool closed = SystemFileServices::Close(file);
        return fault_ == Fault::Close && ++closes_ == nth_ ? false : closed;
    }

    bool Flush(FileHandle file) override {
        if (fault_ == Fault::Flush && ++flushes_ == nth_) {
            return false;
        }
        return SystemFileServices::Flush(file);
    }
    bool RenameNoReplace(const std::string& from, const std::string& to) override {
        if (fault_ == Fault::Rename && ++renames_ == nth_) {
            return false;
        }
        return SystemFileServices::RenameNoReplace(from, to);
    }

private:
    Fault fault_;
    int nth_;
    // Counted atomically: a long raw file's dates are read in stretches on threads.
    std::atomic<int> seeks_ = 0;
    std::atomic<int> reads_ = 0;
    std::atomic<int> writes_ = 0;
    std::atomic<int> closes_ = 0;
    std::atomic<int> flushes_ = 0;
    std::atomic<int> renames_ = 0;
};
