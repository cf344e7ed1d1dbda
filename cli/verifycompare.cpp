/*
 * Proves that RESULT differs from ORIGINAL only where a fix may write, either as a copy or
 * in-place result or as a restore result; otherwise it records the first forbidden difference in a
 * Proof. Verify opens both files, reads the container fields of a non-raw ORIGINAL, picks the
 * checks from the two sizes and runs a Prover. The Prover walks ORIGINAL's frames with FrameWalk
 * and reads the matching RESULT bytes into one window-sized buffer. Copy compares positions one to
 * one, excusing container fields, while Restore expects ORIGINAL's whole frames packed back to
 * back.
 */
#include "cli/verifycompare.h"

#include "cli/examinetext.h"
#include "cli/examinewalk.h"
#include "engine/containerfields.h"
#include "engine/dvlayout.h"
#include "run/filebytes.h"
#include "run/filenames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

using dv::BlockSize;
using dv::FrameSize;

namespace {

// Within a frame: the first byte that a fix could not have changed and that differs, or -1.
// A fix changes only the subcode and VAUX blocks after their three identifier bytes; which
// blocks those are, each block's own identifier in ORIGINAL says.
std::int64_t FirstForbiddenDifference(const std::uint8_t* original, const std::uint8_t* result) {
    // Identical blocks are skipped outright. In a subcode or VAUX block only bytes Id0 through Id2
    // must match; in any other block every byte must.
    for (int i = 0; i < dv::BlocksPerFrame; ++i) {
        const std::uint8_t* a = original + i * BlockSize;
        const std::uint8_t* b = result + i * BlockSize;
        if (std::memcmp(a, b, BlockSize) == 0) {
            continue;
        }
        // The type comes from ORIGINAL, so a RESULT that changed a block's identifier is caught by
        // the byte check instead of deciding the block's type.
        const std::uint8_t type = dv::SectionTypeOf(a[dv::Id0]);
        const bool patchable = type == dv::SctSubcode || type == dv::SctVaux;
        const int checked = patchable ? dv::Id2 + 1 : static_cast<int>(BlockSize);
        for (int k = 0; k < checked; ++k) {
            if (a[k] != b[k]) {
                return i * BlockSize + k;
            }
        }
    }
    return -1;
}

std::int64_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::int64_t count) {
    // memcmp settles the common equal case; the byte scan after it is bounded because memcmp has
    // already found a difference.
    if (std::memcmp(a, b, static_cast<std::size_t>(count)) == 0) {
        return -1;
    }
    std::int64_t i = 0;
    while (a[i] == b[i]) {
        ++i;
    }
    return i;
}

// The first difference of `count` bytes at file offset `position` that lies in none of the
// container's fields (which `fix --follow-container` sets), or -1.
// Counts those inside them in `inside`.
std::int64_t FirstDifferenceOutsideFields(const std::uint8_t* a, const std::uint8_t* b,
                                          std::int64_t count, std::int64_t position,
                                          const ContainerReport& fields, std::int64_t& inside) {
    // Each difference inside a field is counted and the search resumes just past it. Say
    // differences sit at bytes 4 and 9 and only byte 4 is in a field: the first round returns 4,
    // so inside becomes 1 and from becomes 5. The second round finds i = 4, and 5 + 4 = 9 is
    // returned.
    for (std::int64_t from = 0; from < count;) {
        const std::int64_t i = FirstDifference(a + from, b + from, count - from);
        if (i < 0) {
            return -1;
        }
        if (!WithinContainerField(fields, position + from + i)) {
            return from + i;
        }
        ++inside;
        from += i + 1;
    }
    return -1;
}

class Prover {
public:
    Prover(FileServices& files, FileHandle original, FileHandle result, std::int64_t originalSize,
           std::int64_t resultSize, ContainerReport fields)
        : files_(files), original_(original), result_(result), originalSize_(originalSize),
          resultSize_(resultSize), fields_(std::move(fields)), buffer_(std::make_unique<Buffer>()) {
    }

    // RESULT is read step.covered bytes at a time in step with the walk, so its read position
    // keeps pace with ORIGINAL's.
    Proof Copy(bool searched) {
        Proof proof;
        proof.kind = Proof::Kind::Copy;
        if (!Rewind(proof)) {
            return proof;
        }
        // A raw copy may leave out ORIGINAL's partial last frame, which makes RESULT shorter.
        const bool tailDropped = resultSize_ < originalSize_;
        FrameWalk walk(files_, original_, originalSize_, searched);
        const FrameWalk::End end = walk.Run([&](const WalkStep& step) {
            // In an unsearched walk the step with no frame is the tail. When RESULT is shorter,
            // the walk stops there instead of reading bytes RESULT does not have.
            if (step.frame < 0 && !searched && tailDropped) {
                return false; // the partial last frame a copy leaves out
            }
            if (!ReadResult(step.covered, proof)) {
                return false;
            }
            const std::uint8_t* result = buffer_->data();
            // The bytes before this step's frame, or the whole step if it has none, are checked
            // with container fields excused; the frame itself is checked by the block rules.
            const std::int64_t outside = step.frame >= 0 ? step.frame : step.covered;
            const std::int64_t i = FirstDifferenceOutsideFields(
                step.data, result, outside, step.position, fields_, proof.containerBytes);
            if (i >= 0) {
                // A difference outside frames has no frame number and the same offset in both
                // files.
                Differs(proof, step.position + i, step.position + i, -1, "outside frames");
                return false;
            }
            if (step.frame >= 0) {
                const std::int64_t at = step.position + step.frame;
                if (!CompareFrame(proof, step.data + step.frame, result + step.frame, at, at)) {
                    return false;
                }
            }
            return true;
        });
        return Finish(proof, end, resultSize_);
    }

    // Bytes outside whole frames are ignored. Each frame must appear at frames × 144,000 in
    // RESULT, so ORIGINAL's third whole frame must sit at RESULT byte 288,000.
    Proof Restore() {
        Proof proof;
        proof.kind = Proof::Kind::Restore;
        if (!Rewind(proof)) {
            return proof;
        }
        FrameWalk walk(files_, original_, originalSize_, true);
        const FrameWalk::End end = walk.Run([&](const WalkStep& step) {
            if (step.frame < 0) {
                return true;
            }
            const std::int64_t resultAt = proof.frames * FrameSize;
            const std::int64_t originalAt = step.position + step.frame;
            // RESULT has run out before ORIGINAL's frames have.
            if (resultAt + FrameSize > resultSize_) {
                proof.where = "length";
                proof.resultOffset = resultAt;
                proof.originalOffset = originalAt;
                proof.frame = proof.frames;
                proof.message = "RESULT ends after " + std::to_string(proof.frames) +
                                " frames; ORIGINAL has another whole frame at byte " +
                                std::to_string(originalAt);
                return false;
            }
            return ReadResult(FrameSize, proof) &&
                   CompareFrame(proof, step.data + step.frame, buffer_->data(), resultAt,
                                originalAt);
        });
        // Expecting exactly the frames found means any bytes after the last one are reported by
        // Finish.
        return Finish(proof, end, proof.frames * FrameSize);
    }

private:
    using Buffer = std::array<std::uint8_t, dv::WindowSize>;

    // Both files go back to byte 0, so a Restore that follows a failed Copy starts from the
    // beginning.
    bool Rewind(Proof& proof) {
        if (files_.Seek(result_, 0, SeekOrigin::Start) != 0 ||
            files_.Seek(original_, 0, SeekOrigin::Start) != 0) {
            proof.error = "cannot seek";
            return false;
        }
        return true;
    }

    // A short read is an error, not a difference.
    bool ReadResult(std::int64_t count, Proof& proof) {
        if (files_.Read(result_, buffer_->data(), count) != count) {
            proof.error = "reading RESULT failed";
            return false;
        }
        return true;
    }

    bool CompareFrame(Proof& proof, const std::uint8_t* original, const std::uint8_t* result,
                      std::int64_t resultAt, std::int64_t originalAt) {
        const std::int64_t i = FirstForbiddenDifference(original, result);
        if (i >= 0) {
            // i - i % BlockSize is the start of the differing block, whose first identifier byte
            // gives its type.
            const std::uint8_t type = dv::SectionTypeOf(original[i - i % BlockSize]);
            const bool identifier = i % BlockSize <= dv::Id2;
            std::string where = BlockKindText(type);
            where += identifier ? " block identifier" : " block";
            Differs(proof, resultAt + i, originalAt + i, proof.frames, where);
            return false;
        }
        ++proof.frames;
        return true;
    }

    void Differs(Proof& proof, std::int64_t resultAt, std::int64_t originalAt, std::int64_t frame,
                 const std::string& where) {
        proof.resultOffset = resultAt;
        proof.originalOffset = originalAt;
        proof.frame = frame;
        proof.where = where;
        proof.message = "RESULT byte " + std::to_string(resultAt) + " differs from ORIGINAL byte " +
                        std::to_string(originalAt) + ", " +
                        (frame >= 0 ? "in frame " + std::to_string(frame) + ", " + where
                                    : std::string("outside frames"));
    }

    // What the walk left: a read failure, a difference found, or the whole of ORIGINAL seen,
    // with RESULT holding exactly `expected` bytes.
    Proof Finish(Proof& proof, FrameWalk::End end, std::int64_t expected) {
        // An error or a difference found stands as it is; the length is judged only after all of
        // ORIGINAL was seen.
        if (end == FrameWalk::End::ReadFailed) {
            proof.error = "reading ORIGINAL failed";
        }
        if (!proof.error.empty() || !proof.where.empty()) {
            return proof;
        }
        if (expected != resultSize_) {
            proof.where = "length";
            proof.resultOffset = expected;
            proof.message = "RESULT goes on past the " + std::to_string(proof.frames) +
                            " whole frames of ORIGINAL, at byte " + std::to_string(expected);
            return proof;
        }
        proof.proven = true;
        return proof;
    }

    FileServices& files_;
    FileHandle original_;
    FileHandle result_;
    std::int64_t originalSize_;
    std::int64_t resultSize_;
    ContainerReport fields_; // of ORIGINAL's container, when its tree is sound
    std::unique_ptr<Buffer> buffer_;
};

// Lists the lengths that would have fitted. For a raw ORIGINAL of 300,000 bytes the tail is
// 12,000, so the message offers 300,000 or 288,000.
Proof LengthMismatch(std::int64_t originalSize, std::int64_t resultSize, bool raw) {
    Proof proof;
    proof.where = "length";
    proof.resultOffset = resultSize;
    const std::int64_t tail = raw ? originalSize % FrameSize : 0;
    proof.message = "RESULT is " + std::to_string(resultSize) +
                    " bytes: a copy or in-place result of ORIGINAL has " +
                    std::to_string(originalSize) +
                    (tail > 0 ? " (or " + std::to_string(originalSize - tail) + ")" : "") +
                    ", a restore result a whole number of 144000-byte frames";
    return proof;
}

} // namespace

Proof Verify(FileServices& files, const std::string& original, const std::string& result) {
    Proof proof;
    std::string message;
    const FileHandle a = OpenInput(files, original, message);
    if (a == InvalidFile) {
        proof.error = "ORIGINAL " + original + ": " + message;
        return proof;
    }
    const FileHandle b = OpenInput(files, result, message);
    if (b == InvalidFile) {
        files.Close(a);
        proof.error = "RESULT " + result + ": " + message;
        return proof;
    }
    const std::int64_t originalSize = FileSize(files, a);
    const std::int64_t resultSize = FileSize(files, b);
    const bool raw = IsRawDvName(original);
    if (originalSize < 0 || resultSize < 0) {
        proof.error = "the size of a file cannot be read";
    } else {
        // A copy keeps the same size, or for a raw ORIGINAL drops only the partial tail; a restore
        // is any whole number of frames.
        const bool copyFits = resultSize == originalSize ||
                              (raw && resultSize == originalSize - originalSize % FrameSize);
        const bool restoreFits = resultSize % FrameSize == 0;
        ContainerReport fields;
        if (!raw) {
            FileBytes bytes(files, a);
            fields = ReadContainerFields(bytes);
            if (fields.status != ContainerStatus::Ok) {
                fields.fields.clear(); // a broken tree is never changed, so nothing is excused
            }
        }
        Prover prover(files, a, b, originalSize, resultSize, std::move(fields));
        if (copyFits) {
            proof = prover.Copy(!raw);
            // When both lengths fit and the copy check found a difference rather than an error, a
            // restore check follows. If it fails too, the copy's first difference is the one
            // reported.
            if (!proof.proven && proof.error.empty() && restoreFits) {
                const Proof restore = prover.Restore();
                proof = restore.proven ? restore : proof;
            }
        } else if (restoreFits) {
            proof = prover.Restore();
            proof.lengthNote = "RESULT (" + std::to_string(resultSize) +
                               " bytes) is not as long as a copy or in-place result of ORIGINAL (" +
                               std::to_string(originalSize) +
                               " bytes), so it was checked as a restore result";
        } else {
            proof = LengthMismatch(originalSize, resultSize, raw);
        }
    }
    // Both sizes count, with an unreadable size counting as 0.
    proof.bytes = std::max<std::int64_t>(0, originalSize) + std::max<std::int64_t>(0, resultSize);
    files.Close(a);
    files.Close(b);
    return proof;
}
