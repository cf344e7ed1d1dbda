#include "tape/merge/mergerun.h"

#include "run/filenames.h"
#include "run/temporaryname.h"
#include "tape/merge/mergechoose.h"
#include "tape/merge/mergematch.h"
#include "tape/merge/mergetally.h"
#include "tape/read/openinput.h"
#include "tape/report/mergereport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

// Output frames between two pushes of the written bytes towards the disk.
constexpr std::int64_t FlushEvery = 64;

std::string SystemReason() {
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

struct Pass {
    FileHandle file = InvalidFile;
    std::unique_ptr<PassReader> reader;
    int ahead = 0;
    bool complete = false; // all the frames the merge may look at are ahead
};

class Merge {
public:
    Merge(const MergeRequest& options, FileServices& files, const TapeContext& context,
          MergeReport* report)
        : options_(options), files_(files), context_(context), report_(report),
          out_(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(dv::FrameSize))) {}

    ~Merge() {
        for (Pass& pass : passes_) {
            pass.reader.reset();
            if (pass.file != InvalidFile) {
                files_.Close(pass.file);
            }
        }
        if (output_ != InvalidFile) {
            files_.Close(output_);
            files_.DeleteFile(temporary_);
        }
    }

    MergeResult Run() {
        const auto start = std::chrono::steady_clock::now();
        r_.message = Open();
        if (r_.message.empty()) {
            r_.message = Loop();
        }
        if (r_.message.empty()) {
            r_.message = Finish();
        }
        if (r_.message.empty()) {
            r_.result = MergeResult::Result::Completed;
        } else if (report_ != nullptr) {
            report_->Discard();
        }
        r_.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return r_;
    }

private:
    std::string Open() {
        for (const std::string& name : options_.passes) {
            PassSummary pass;
            pass.input = name;
            r_.summary.passes.push_back(pass);
        }
        if (files_.NameTaken(options_.output)) {
            for (const std::string& name : options_.passes) {
                if (files_.SameFile(name, options_.output)) {
                    return "refused: the output " + options_.output + " is the pass " + name;
                }
            }
            if (!options_.force) {
                return "refused: " + options_.output + " exists (--force replaces it)";
            }
        }
        if (!options_.report.empty() && files_.NameTaken(options_.report)) {
            for (const std::string& name : options_.passes) {
                if (files_.SameFile(name, options_.report)) {
                    return "refused: the report " + options_.report + " is the pass " + name;
                }
            }
        }
        for (const std::string& name : options_.passes) {
            std::string problem;
            Pass pass;
            pass.file = OpenInput(files_, name, problem);
            if (pass.file == InvalidFile) {
                return name + ": " + problem;
            }
            const std::int64_t size = FileSize(files_, pass.file);
            size_ += size;
            pass.reader = std::make_unique<PassReader>(files_, pass.file, size, !IsRawDvName(name));
            passes_.push_back(std::move(pass));
        }
        if (report_ != nullptr) {
            const std::string problem = report_->Open();
            if (!problem.empty()) {
                return problem;
            }
        }
        errno = 0;
        output_ = CreateTemporary(files_, options_.output, temporary_);
        if (output_ == InvalidFile) {
            return "cannot create " + TemporaryName(options_.output, 0) + SystemReason();
        }
        for (Pass& pass : passes_) {
            pass.reader->Start();
        }
        return {};
    }

    // The passes whose next frame is the next place on the tape: the first pass whose next
    // frame no other pass has further ahead, and every pass whose next frame is that place.
    PlaceCopies NextPlace() {
        PlaceCopies copies;
        unsure_ = false;
        const int count = static_cast<int>(passes_.size());
        int leader = -1;
        std::array<int, MaxPasses> found{};
        for (int q = 0; q < count && leader < 0; ++q) {
            if (passes_[q].ahead == 0) {
                continue;
            }
            const PassFrame& head = passes_[q].reader->At(0);
            bool earliest = true;
            for (int p = 0; p < count && earliest; ++p) {
                found[p] = p == q || passes_[p].ahead == 0
                               ? -1
                               : FindPlace(*passes_[p].reader, passes_[p].ahead, head);
                earliest = found[p] <= 0;
                // Not among the frames at hand: perhaps among those still to come.
                unsure_ = unsure_ || (found[p] < 0 && p != q && !passes_[p].complete);
            }
            if (earliest) {
                leader = q;
            }
        }
        if (leader < 0) { // the passes disagree in order; the first one's frame goes first
            for (int q = 0; q < count && leader < 0; ++q) {
                leader = passes_[q].ahead > 0 ? q : -1;
            }
            for (int p = 0; p < count; ++p) {
                found[p] =
                    p != leader && passes_[p].ahead > 0 &&
                            SamePlace(passes_[p].reader->At(0), passes_[leader].reader->At(0))
                        ? 0
                        : -1;
            }
        }
        for (int p = 0; p < count; ++p) {
            if (p == leader || found[p] == 0) {
                copies.frame[copies.count] = &passes_[p].reader->At(0);
                copies.pass[copies.count++] = p;
            }
        }
        return copies;
    }

    bool AllComplete() const {
        for (const Pass& pass : passes_) {
            if (!pass.complete) {
                return false;
            }
        }
        return true;
    }

    std::string Loop() {
        const MergeSummary& s = r_.summary;
        for (;;) {
            if (context_.Stopped()) {
                r_.result = MergeResult::Result::Cancelled;
                return "stopped; " + temporary_ + " was deleted";
            }
            // The frames at hand decide where the passes agree, as they mostly do; all that the
            // merge may look at only where a frame is not found among them.
            bool any = false;
            for (std::size_t p = 0; p < passes_.size(); ++p) {
                if (!Refresh(passes_[p], false)) {
                    break;
                }
                if (passes_[p].reader->ntsc()) {
                    return options_.passes[p] + " is 525/60 (NTSC) DV; merge takes 625/50 "
                                                "passes only";
                }
                any = any || passes_[p].ahead > 0;
            }
            if (context_.Stopped()) {
                continue;
            }
            if (!any) {
                return {};
            }
            PlaceCopies copies = NextPlace();
            if (unsure_) {
                for (Pass& pass : passes_) {
                    Refresh(pass, true);
                }
                if (context_.Stopped()) {
                    continue;
                }
                copies = NextPlace();
            }
            const ChosenFrame chosen = ChooseBlocks(copies, out_.get());
            if (!Write(chosen.bytes)) {
                return "cannot write " + temporary_ + SystemReason() + "; it was deleted";
            }
            tally_.Count(copies, chosen, report_);
            for (int i = 0; i < copies.count; ++i) {
                passes_[static_cast<std::size_t>(copies.pass[i])].reader->Pop();
            }
            if (s.frames % FlushEvery == 0) {
                files_.StartFlush(output_);
            }
            Progress();
        }
    }

    // Makes `pass.ahead` at least one frame, or with `all`, all the merge may look at, unless
    // the pass has ended; false when a stop was requested meanwhile.
    bool Refresh(Pass& pass, bool all) {
        pass.ahead = pass.reader->Available(pass.complete);
        const int wanted = all ? PassReader::LookAhead : 1;
        while (pass.ahead < wanted && !pass.complete) {
            if (context_.Stopped()) {
                return false;
            }
            // Waiting, then for a batch, so that the reader is not woken for every frame.
            pass.reader->Ahead(all ? PassReader::LookAhead : PassReader::Batch, pass.ahead);
            pass.ahead = pass.reader->Available(pass.complete);
            Progress();
        }
        return true;
    }

    // The passes' bytes read so far against their sizes; the front end draws it when it is due.
    void Progress() {
        if (!context_.Watched()) {
            return;
        }
        std::int64_t position = 0;
        for (const Pass& pass : passes_) {
            position += pass.reader->position();
        }
        context_.Report({position, size_, r_.summary.frames});
    }

    bool Write(const std::uint8_t* frame) {
        errno = 0;
        if (files_.Write(output_, frame, dv::FrameSize) != dv::FrameSize) {
            if (errno == 0) {
                errno = ENOSPC; // a short write: the disk or a size limit stopped it
            }
            return false;
        }
        r_.bytes += dv::FrameSize;
        return true;
    }

    std::string Finish() {
        MergeSummary& s = r_.summary;
        for (std::size_t p = 0; p < passes_.size(); ++p) {
            PassSummary& pass = s.passes[p];
            pass.frames = passes_[p].reader->frames();
            pass.readFailed = passes_[p].reader->readFailed();
            pass.outOfStep = passes_[p].reader->outOfStep();
            for (TapeWarning& warning : pass.outOfStep) {
                warning.file = pass.input;
                r_.Warn(warning);
            }
            if (pass.readFailed) {
                pass.message = "cannot read " + pass.input + " after " +
                               std::to_string(pass.frames) +
                               " frames; the other passes went on without it";
            } else if (pass.frames == 0) {
                return "no 625/50 DV frame in " + pass.input;
            }
        }
        for (const PassSummary& pass : s.passes) {
            if (pass.frames > 0 && pass.matched == 0) {
                return "refused: " + pass.input +
                       " has no frame in common with the other passes (" +
                       std::to_string(s.matched) + " of " + std::to_string(s.frames) +
                       " frames matched): not passes of one tape";
            }
        }
        errno = 0;
        if (!files_.Flush(output_)) {
            return "cannot write " + temporary_ + SystemReason() + "; it was deleted";
        }
        const bool closed = files_.Close(output_);
        output_ = InvalidFile;
        if (!closed) {
            files_.DeleteFile(temporary_);
            return "cannot write " + temporary_ + "; it was deleted";
        }
        if (options_.force && files_.FileExists(options_.output)) {
            files_.DeleteFile(options_.output);
        }
        if (!files_.RenameNoReplace(temporary_, options_.output) ||
            !files_.FlushFolderOf(options_.output)) {
            files_.DeleteFile(temporary_);
            return "cannot rename " + temporary_ + " to " + options_.output;
        }
        return report_ != nullptr ? report_->Finish(s) : std::string();
    }

    const MergeRequest& options_;
    FileServices& files_;
    const TapeContext& context_;
    MergeReport* report_;
    std::vector<Pass> passes_;
    std::unique_ptr<std::uint8_t[]> out_;
    FileHandle output_ = InvalidFile;
    std::string temporary_;
    std::int64_t size_ = 0;
    bool unsure_ = false; // the last NextPlace looked at fewer frames than it may
    MergeResult r_;
    MergeTally tally_{r_.summary, static_cast<int>(options_.passes.size())};
};

} // namespace

MergeResult RunMerge(const MergeRequest& request, FileServices& files, const TapeContext& context,
                     MergeReport* report) {
    Merge merge(request, files, context, report);
    return merge.Run();
}
