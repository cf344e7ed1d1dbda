/*
 * Decides whether RESULT is what a fix may have made of ORIGINAL: a copy of the same length (for a
 * raw file, possibly without its partial last frame) or a restore holding only ORIGINAL's whole
 * frames back to back. Verify picks the checks from the two sizes; a Prover then walks ORIGINAL
 * with FrameWalk while reading RESULT alongside into one window-sized buffer. Bytes outside frames
 * must match except within the container's fields, a frame's bytes must match outside its subcode
 * and VAUX blocks, and WrittenMetadata judges what was written inside them. Finish turns the
 * walk's end into a proof, checking changed container fields and RESULT's length last.
 */
#include "tape/verify/verifycompare.h"

#include "engine/containerfields.h"
#include "engine/dvlayout.h"
#include "run/filebytes.h"
#include "run/filenames.h"
#include "tape/read/framewalk.h"
#include "tape/read/openinput.h"
#include "tape/report/examinetext.h"
#include "tape/verify/verifymetadata.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

using dv::BlockSize;
using dv::FrameSize;

namespace {

std::int64_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::int64_t count) {
    // memcmp settles the common case of equal ranges at once; the byte loop runs only after it
    // found a difference, so it stops inside count without a bound check.
    if (std::memcmp(a, b, static_cast<std::size_t>(count)) == 0) {
        return -1;
    }
    std::int64_t i = 0;
    while (a[i] == b[i]) {
        ++i;
    }
    return i;
}

// Within a frame that passes the frame test: the first byte outside its subcode and VAUX blocks
// that differs, or -1. In each sequence those are blocks 1-5; the header block before them and
// the audio and video blocks after them stay as they were.
std::int64_t FirstDifferenceOutsideMetadata(const std::uint8_t* original,
                                            const std::uint8_t* result) {
    // Offsets within one sequence: Header is where the first subcode block starts and Rest where
    // the block after the last VAUX block starts, so only [0, Header) and [Rest, Sequence) are
    // compared.
    constexpr std::int64_t Header = dv::FirstSubcodeBlock * BlockSize;
    constexpr std::int64_t Rest = (dv::LastVauxBlock + 1) * BlockSize;
    constexpr std::int64_t Sequence = dv::BlocksPerSequence * BlockSize;
    for (std::int64_t s = 0; s < dv::SequencesPerFrame * Sequence; s += Sequence) {
        std::int64_t i = FirstDifference(original + s, result + s, Header);
        if (i < 0) {
            i = FirstDifference(original + s + Rest, result + s + Rest, Sequence - Rest);
            // The tail's offset is relative to Rest, so Rest is added back here, and s below, to
            // make it an offset within the frame.
            i = i < 0 ? -1 : i + Rest;
        }
        if (i >= 0) {
            return s + i;
        }
    }
    return -1;
}

// The first difference of `count` bytes at file offset `position` that lies in none of the
// container's fields (which `fix --follow-container` sets), or -1.
// Counts those inside them in `inside`.
std::int64_t FirstDifferenceOutsideFields(const std::uint8_t* a, const std::uint8_t* b,
                                          std::int64_t count, std::int64_t position,
                                          const ContainerReport& fields, std::int64_t& inside) {
    // Each difference inside a field is counted and the scan resumes at the byte after it.
    // Example: differences at 10, inside a field, and 50, outside any, add 1 to inside and return
    // 50.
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

    Proof Copy(bool searched) {
        Proof proof;
        proof.kind = Proof::Kind::Copy;
        metadata_ = {};
        if (!Rewind(proof)) {
            return proof;
        }
        // A RESULT shorter than ORIGINAL reaches here only for a raw ORIGINAL whose partial last
        // frame was left out.
        const bool tailDropped = resultSize_ < originalSize_;
        FrameWalk walk(files_, original_, originalSize_,
                       searched ? FrameWalk::Mode::Searched : FrameWalk::Mode::Grid);
        const FrameWalk::End end = walk.Run([&](const WalkStep& step) {
            // Returning false ends the walk; for this tail it ends with no difference recorded, so
            // Finish goes on to its later checks.
            if (step.frame < 0 && !searched && tailDropped) {
                return false; // the partial last frame a copy leaves out
            }
            // RESULT is read in step with ORIGINAL, the same number of bytes per step, so a byte's
            // offset is the same in both files.
            if (!ReadResult(step.covered, proof)) {
                return false;
            }
            const std::uint8_t* result = buffer_->data();
            // Bytes before the step's frame, or the whole step when it holds no frame, are
            // compared as container bytes, where differences inside the container's fields are
            // excused and counted in containerBytes.
            const std::int64_t outside = step.frame >= 0 ? step.frame : step.covered;
            const std::int64_t i = FirstDifferenceOutsideFields(
                step.data, result, outside, step.position, fields_, proof.containerBytes);
            if (i >= 0) {
                Differs(proof, step.position + i, step.position + i, -1, "outside frames");
                return false;
            }
            if (step.frame >= 0) {
                const std::int64_t at = step.position + step.frame;
                if (!CompareFrame(proof, step.data + step.frame, result + step.frame, at, at,
                                  step.recognised)) {
                    return false;
                }
            }
            return true;
        });
        // Verify already matched RESULT's length to a copy, so the expected length is its own
        // size; searched walks, the containers, also have changed fields checked.
        return Finish(proof, end, resultSize_, searched);
    }

    Proof Restore() {
        Proof proof;
        proof.kind = Proof::Kind::Restore;
        metadata_ = {};
        if (!Rewind(proof)) {
            return proof;
        }
        FrameWalk walk(files_, original_, originalSize_, FrameWalk::Mode::Searched);
        const FrameWalk::End end = walk.Run([&](const WalkStep& step) {
            if (step.frame < 0) {
                return true;
            }
            // RESULT's frames lie back to back: the n-th frame found is at n times 144,000 in
            // RESULT, whatever its offset in ORIGINAL.
            const std::int64_t resultAt = proof.frames * FrameSize;
            const std::int64_t originalAt = step.position + step.frame;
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
            // Every frame a searched walk yields is compared as one that passes the frame test, so
            // only its subcode and VAUX blocks may differ.
            return ReadResult(FrameSize, proof) &&
                   CompareFrame(proof, step.data + step.frame, buffer_->data(), resultAt,
                                originalAt, true);
        });
        // A RESULT longer than the frames found fails the length check in Finish; container fields
        // are not checked, as a restore result holds frames only.
        return Finish(proof, end, proof.frames * FrameSize, false);
    }

private:
    using Buffer = std::array<std::uint8_t, dv::WindowSize>;

    bool Rewind(Proof& proof) {
        if (files_.Seek(result_, 0, SeekOrigin::Start) != 0 ||
            files_.Seek(original_, 0, SeekOrigin::Start) != 0) {
            proof.error = "cannot seek";
            return false;
        }
        return true;
    }

    bool ReadResult(std::int64_t count, Proof& proof) {
        if (files_.Read(result_, buffer_->data(), count) != count) {
            proof.error = "reading RESULT failed";
            return false;
        }
        return true;
    }

    // A frame that fails the frame test (in a raw file) is left as it is by a fix; in one
    // that passes, only what a fix writes may differ.
    bool CompareFrame(Proof& proof, const std::uint8_t* original, const std::uint8_t* result,
                      std::int64_t resultAt, std::int64_t originalAt, bool recognised) {
        const std::int64_t i = recognised ? FirstDifferenceOutsideMetadata(original, result)
                                          : FirstDifference(original, result, FrameSize);
        if (i >= 0) {
            // i minus i mod BlockSize is the start of the block holding the byte; that block's
            // first byte in ORIGINAL gives the section type, and a byte at or before Id2 lies in
            // the block's identifier.
            const std::uint8_t type = dv::SectionTypeOf(original[i - i % BlockSize]);
            const bool identifier = i % BlockSize <= dv::Id2;
            std::string where = BlockKindText(type);
            where += identifier ? " block identifier" : " block";
            Differs(proof, resultAt + i, originalAt + i, proof.frames, where,
                    recognised ? ""
                               : "in a frame that fails the frame test, which a fix leaves "
                                 "as it is");
            return false;
        }
        WrittenMetadata::Fault fault;
        // Only once the bytes outside the metadata agree does WrittenMetadata check what was
        // written in the frame's subcode and VAUX blocks, giving the frame's number and both
        // offsets for any fault.
        if (recognised &&
            !metadata_.CheckFrame(original, result, proof.frames, originalAt, resultAt, fault)) {
            Differs(proof, fault.resultOffset, fault.originalOffset, fault.frame, fault.where,
                    fault.why);
            return false;
        }
        // proof.frames counts the frames found equal and is the number given to the next one, both
        // in messages and in a restore's RESULT offsets.
        ++proof.frames;
        return true;
    }

    void Differs(Proof& proof, std::int64_t resultAt, std::int64_t originalAt, std::int64_t frame,
                 const std::string& where, const std::string& why = "") {
        proof.resultOffset = resultAt;
        proof.originalOffset = originalAt;
        proof.frame = frame;
        proof.where = where;
        // Example: a difference at byte 500 outside frames reads "RESULT byte 500 differs from
        // ORIGINAL byte 500, outside frames".
        proof.message = "RESULT byte " + std::to_string(resultAt) + " differs from ORIGINAL byte " +
                        std::to_string(originalAt) + ", " +
                        (frame >= 0 ? "in frame " + std::to_string(frame) + ", " + where : where);
        if (!why.empty()) {
            proof.message += ": " + why;
        }
    }

    // The container's fields that a fix changed must say what the frames say.
    bool CheckContainer(Proof& proof) {
        FileBytes bytes(files_, result_);
        const ContainerReport after = ReadContainerFields(bytes);
        const AspectChoice aspect = metadata_.Aspect();
        const std::string timecode = metadata_.FirstTimecode();
        // Fields are paired by position, so RESULT's tree must read without fault and hold as many
        // fields as ORIGINAL's; otherwise no field is compared and the container as a whole is
        // reported.
        const bool sameTree =
            after.status == ContainerStatus::Ok && after.fields.size() == fields_.fields.size();
        for (std::size_t i = 0; i < after.fields.size() && sameTree; ++i) {
            const ContainerField& was = fields_.fields[i];
            const ContainerField& is = after.fields[i];
            const bool changed =
                is.first != was.first || is.second != was.second || is.timecode != was.timecode;
            const bool timecodeField =
                is.kind == FieldKind::AviTimecodeText || is.kind == FieldKind::MovTimecodeSample;
            // A changed field is allowed only when the frames gave it something to say, a first
            // timecode for a timecode field and an aspect choice for the others, and it then has
            // to agree with that.
            const bool framesSay =
                timecodeField ? !timecode.empty() : aspect != AspectChoice::Unchanged;
            if (changed && (!framesSay || !FieldAgreesWithFrames(is, aspect, timecode))) {
                Differs(proof, is.offset, was.offset, -1, "container field",
                        std::string(FieldName(is.kind)) + " set to what the frames do not say");
                return false;
            }
        }
        if (!sameTree) {
            Differs(proof, 0, 0, -1, "container", "RESULT's container fields are not ORIGINAL's");
            return false;
        }
        return true;
    }

    // What the walk left: a read failure, a difference found, or the whole of ORIGINAL seen,
    // with RESULT holding exactly `expected` bytes.
    Proof Finish(Proof& proof, FrameWalk::End end, std::int64_t expected, bool container) {
        // The checks run in a fixed order and the first to fail stands: read failure, a
        // difference, no frames compared, container fields, then length.
        if (end == FrameWalk::End::ReadFailed) {
            proof.error = "reading ORIGINAL failed";
        }
        if (!proof.error.empty() || !proof.where.empty()) {
            return proof;
        }
        // Even identical files prove nothing when no frame passing the frame test was seen, since
        // nothing a fix writes was compared.
        if (metadata_.Frames() == 0) {
            proof.where = "no frames";
            proof.message = "ORIGINAL holds no frame that passes the frame test, so nothing a "
                            "fix writes was compared";
            return proof;
        }
        if (container && proof.containerBytes > 0 && !CheckContainer(proof)) {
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
    WrittenMetadata metadata_;
};

Proof LengthMismatch(std::int64_t originalSize, std::int64_t resultSize, bool raw) {
    Proof proof;
    proof.where = "length";
    proof.resultOffset = resultSize;
    // Example: a raw ORIGINAL of 1,000,000 bytes has a 136,000-byte partial last frame, so the
    // message also offers 864,000.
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
    // Whether ORIGINAL is raw DV is judged from its name alone.
    const bool raw = IsRawDvName(original);
    if (originalSize < 0 || resultSize < 0) {
        proof.error = "the size of a file cannot be read";
    } else {
        // Example: a raw ORIGINAL of 1,000,000 bytes and a RESULT of 864,000 fit both a copy and a
        // restore, as 864,000 is six whole frames.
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
            // A copy that fails without an error is tried as a restore when the length allows; the
            // restore's proof replaces it only when proven, so a failure reports the copy's
            // difference.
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
    // A size that could not be read counts as zero.
    proof.bytes = std::max<std::int64_t>(0, originalSize) + std::max<std::int64_t>(0, resultSize);
    files.Close(a);
    files.Close(b);
    return proof;
}
