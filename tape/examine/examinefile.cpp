#include "tape/examine/examinefile.h"

#include "tape/examine/damagetally.h"
#include "tape/report/containerreport.h"

#include "engine/dvlayout.h"
#include "engine/framedamage.h"
#include "engine/framerecognition.h"
#include "engine/framesearch.h"
#include "run/filenames.h"
#include "tape/read/framewalk.h"
#include "tape/read/openinput.h"
#include "tape/read/rawsystem.h"
#include "tape/read/testedframe.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

using dv::BlockSize;
using dv::FrameSize;

namespace {

// The first blocks of a sequence (header, subcode, VAUX) must all be there before bytes count
// as DV blocks: two blocks that fit are common enough in a container's headers and zeros.
constexpr int StretchBlocks = 6;

// Gathers the report step by step; holds only what the report needs and the frame before.
class Examiner {
public:
    Examiner(FileReport& report, const FrameRowSink& rows) : report_(report), rows_(rows) {}

    bool Visit(const WalkStep& step) {
        if (report_.searched) {
            LookOutsideFrames(step);
        }
        if (step.frame >= 0) {
            const std::int64_t offset = step.position + step.frame;
            EndStretchAt(offset);
            Frame(offset, step.data + step.frame, step.recognised);
        }
        return true;
    }

    void Finish() {
        FlushStretch();
        if (wholeFrames_ > 0) {
            report_.aspects.Add(aspect_);
        }
        report_.bytesOutside = report_.size - report_.frames * FrameSize;
    }

private:
    // Frames are numbered as split and merge number them: the whole frames that pass the
    // frame test, from 0. A place that fails it (a zero frame, a broken one) is named by its
    // offset and the number of the whole frame after it; it still takes its place on the tape,
    // so the timecode counts on past it.
    void Frame(std::int64_t offset, const std::uint8_t* bytes, bool recognised) {
        const FramePlace place{wholeFrames_, offset};
        const dv::FrameFacts facts = dv::ReadFrameFacts(bytes);
        if (!recognised) {
            report_.failedTest.Add(place);
        }
        Timecode(place, facts.timecode);
        if (recognised) { // a lost frame holds no aspect: it does not end the range
            Aspect(place, facts);
        }
        Recording(place, facts);
        if (report_.frames == 0) {
            report_.firstFrame = facts;
        }
        report_.lastFrame = facts;
        if (rows_) {
            rows_({place, facts, recognised, bytes, {}});
        }
        ++report_.frames;
        wholeFrames_ += recognised ? 1 : 0;
    }

    // A break is a timecode other than the last one seen plus the frames since.
    void Timecode(const FramePlace& place, const dv::TitleTimecode& tc) {
        if (!tc.present) {
            ++report_.framesWithoutTimecode;
            return;
        }
        if (!report_.firstTimecode.present) {
            report_.firstTimecode = tc;
        } else {
            const auto expected = static_cast<std::int32_t>(report_.lastTimecode.Count() +
                                                            (report_.frames - lastTimecodePlace_));
            if (tc.Count() != expected) {
                report_.breaks.Add({place, expected, tc});
            }
        }
        report_.lastTimecode = tc;
        lastTimecodePlace_ = report_.frames;
    }

    void Aspect(const FramePlace& place, const dv::FrameFacts& facts) {
        const bool same =
            aspect_.aspect == facts.aspect && aspect_.displayMode == facts.displayMode;
        if (place.frame > 0 && same) {
            aspect_.lastFrame = place.frame;
            return;
        }
        if (place.frame > 0) {
            report_.aspects.Add(aspect_);
        }
        aspect_ = {place.frame, place.frame, facts.aspect, facts.displayMode};
    }

    void Recording(const FramePlace& place, const dv::FrameFacts& facts) {
        if (!facts.date.present || !facts.time.present) {
            return;
        }
        const std::int64_t seconds = dv::RecordingSeconds(facts.date, facts.time);
        if (dated_ && std::abs(seconds - datedSeconds_) > RecordingJumpSeconds) {
            report_.jumps.Add({place, lastDated_, facts, seconds - datedSeconds_});
        }
        dated_ = true;
        datedSeconds_ = seconds;
        lastDated_ = facts;
    }

    // Outside whole frames, every place whose first blocks could start a frame: a 525/60
    // frame, or, where at least a sequence's first six blocks fit, a damaged stretch as far
    // as the blocks still follow the frame layout from there. The places the frame search
    // has turned away are taken from it; only beyond its reach are they looked for here.
    void LookOutsideFrames(const WalkStep& step) {
        const std::int64_t outsideEnd = step.frame >= 0 ? step.frame : step.covered;
        for (int i = 0; i < step.rejectedCount && step.rejected[i] < outsideEnd; ++i) {
            if (step.position + step.rejected[i] >= cursor_) {
                Candidate(step, step.rejected[i]);
            }
        }
        const std::int64_t last = std::min(outsideEnd - 1, step.length - 2 * BlockSize);
        std::int64_t from = std::max(step.searchedTo, cursor_ - step.position);
        for (std::int64_t c;
             from <= last && (c = dv::NextFrameCandidate(step.data, from, last)) >= 0;
             from = cursor_ - step.position) {
            Candidate(step, c);
        }
    }

    void Candidate(const WalkStep& step, std::int64_t c) {
        const std::uint8_t* start = step.data + c;
        const std::int64_t available = step.length - c;
        std::int64_t next = c + BlockSize;
        if (available >= dv::NtscFrameSize && dv::IsNtscFrameStart(start)) {
            ++report_.ntscFrames;
            next = c + dv::NtscFrameSize;
        } else {
            const int blocks =
                static_cast<int>(std::min<std::int64_t>(dv::BlocksPerFrame, available / BlockSize));
            const dv::LayoutFit fit = dv::FitLayout(start, blocks);
            if (fit.leading >= StretchBlocks) {
                AddStretch(step.position + c, step.position + c + fit.end * BlockSize);
            }
            next = c + std::max(1, fit.leading) * BlockSize;
        }
        cursor_ = std::max(cursor_, step.position + next);
    }

    void AddStretch(std::int64_t start, std::int64_t end) {
        if (stretchOpen_ && start <= stretch_.end) {
            stretch_.end = std::max(stretch_.end, end);
            return;
        }
        FlushStretch();
        stretch_ = {start, end};
        stretchOpen_ = true;
    }

    // No stretch reaches into a whole frame.
    void EndStretchAt(std::int64_t frameStart) {
        if (stretchOpen_) {
            stretch_.end = std::min(stretch_.end, frameStart);
            FlushStretch();
        }
        cursor_ = std::max(cursor_, frameStart + FrameSize);
    }

    void FlushStretch() {
        if (stretchOpen_ && stretch_.end > stretch_.start) {
            report_.damaged.Add(stretch_);
        }
        stretchOpen_ = false;
    }

    FileReport& report_;
    const FrameRowSink& rows_;
    std::int64_t wholeFrames_ = 0;       // that pass the frame test, so far
    std::int64_t lastTimecodePlace_ = 0; // frames read before the last with a timecode
    AspectRange aspect_;
    bool dated_ = false;
    std::int64_t datedSeconds_ = 0;
    dv::FrameFacts lastDated_;
    std::int64_t cursor_ = 0; // outside frames, the bytes before it have been looked at
    ByteRange stretch_;
    bool stretchOpen_ = false;
};

ExamineOutcome& Failed(ExamineOutcome& out) {
    out.result = TapeResult::Failed;
    out.message = out.report.error;
    out.failedFile = out.report.name;
    return out;
}

} // namespace

ExamineOutcome Examine(const ExamineRequest& request, FileServices& files,
                       const TapeContext& context, const FrameRowSink& rows) {
    ExamineOutcome out;
    FileReport& report = out.report;
    report.name = request.file;
    report.searched = !IsRawDvName(report.name);
    errno = 0;
    const FileHandle file = OpenInput(files, report.name, report.error);
    if (file == InvalidFile) {
        out.systemError = errno;
        return Failed(out);
    }
    report.size = FileSize(files, file);
    if (report.size < 0) {
        report.error = "its size cannot be read";
        files.Close(file);
        return Failed(out);
    }
    if (!report.searched && StartsAs525(files, file, report.size)) {
        report.system525 = true;
        report.ntscFrames = report.size / dv::NtscFrameSize;
        report.bytesOutside = report.size;
        files.Close(file);
    } else {
        DamageTally damage;
        dv::BlockStates states{}; // only for a watcher of the rows: info has no use for them
        TestedFrame tested;
        tested.states = rows ? &states : nullptr;
        const FrameRowSink withDamage = [&](const FrameRow& row) {
            FrameRow assessed = row;
            assessed.states = rows ? &states : nullptr;
            assessed.damage =
                damage.Add(row.place, row.facts, row.bytes, row.passesTest, tested.states,
                           row.passesTest && row.bytes == tested.frame ? &tested.damage : nullptr);
            if (rows) {
                rows(assessed);
            }
        };
        auto walk = std::make_unique<FrameWalk>(files, file, report.size,
                                                report.searched ? FrameWalk::Mode::Searched
                                                                : FrameWalk::Mode::InStep);
        walk->SetFrameTest(TestedFrame::Test, &tested);
        Examiner examiner(report, withDamage);
        bool stopped = false;
        const FrameWalk::End end = walk->Run([&](const WalkStep& step) {
            if (context.Stopped()) {
                stopped = true;
                return false;
            }
            examiner.Visit(step);
            tested.frame = nullptr; // the buffer's places are the next steps' too
            if (step.passedBy > 0) {
                out.Warn({TapeWarning::Kind::OutOfStep, report.name, step.position, step.passedBy});
            }
            if (context.Watched()) {
                context.Report({step.position + step.covered, report.size, report.frames});
            }
            return true;
        });
        examiner.Finish();
        out.damage = damage.Finish();
        files.Close(file);
        if (end == FrameWalk::End::ReadFailed) {
            report.error = "reading it failed";
            out.systemError = errno;
            return Failed(out);
        }
        if (stopped) {
            out.result = TapeResult::Cancelled;
            out.message = "stopped";
            return out;
        }
        if (!report.searched && report.frames > 0 && report.failedTest.total == report.frames) {
            // Not one frame passes the frame test: random bytes, or a file of another kind
            // named .dv, not a tape with damage in every frame.
            report.error = NoDvFound;
            return Failed(out);
        }
    }
    out.container = ReadFileContainer(files, report.name);
    out.result = TapeResult::Completed;
    return out;
}
