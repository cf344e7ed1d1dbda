/*
 * Runs a merge of several reads of one tape into one output file. Merge::Run calls Open, Index,
 * Align, Write and Finish in turn and stops at the first one that returns a message. Fail and
 * Refuse record in the result which file failed and how, while the message travels back as the
 * result's text. Open creates a temporary output, which the destructor deletes unless Finish has
 * closed it. The pass indexes built in Index are Align's only input. Write then reads the passes'
 * files again, using each index and the alignment's placing of its frames.
 */
#include "tape/merge/mergerun.h"

#include "run/filekind.h"
#include "run/filenames.h"
#include "run/temporaryname.h"
#include "tape/merge/alignment.h"
#include "tape/merge/mergetally.h"
#include "tape/merge/mergewrite.h"
#include "tape/merge/passindex.h"
#include "tape/read/openinput.h"
#include "tape/report/mergereport.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// How often the console's line is redrawn while the passes are read.
constexpr auto ProgressEvery = std::chrono::milliseconds(50);

// This is meaningful only because callers clear errno before the call that may fail. With errno
// still 0, nothing is appended to the sentence.
std::string SystemReason() {
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

// One input pass. position is written by the thread indexing the pass and summed by the progress
// loop on another thread, hence atomic.
struct Pass {
    FileHandle file = InvalidFile;
    std::int64_t size = 0;
    bool searched = false;
    tape::PassIndex index;
    std::atomic<std::int64_t> position = 0;
};

// The merge in three steps: every pass read once into its index, each on its own thread; the
// passes lined up over the whole tape from the indexes; the chosen copies read again and the
// tape written in order.
class Merge {
public:
    Merge(const MergeRequest& options, FileServices& files, const TapeContext& context,
          MergeReport* report)
        : options_(options), files_(files), context_(context), report_(report) {}

    // output_ still open here means Finish never closed it: the merge failed or was stopped. The
    // temporary is therefore removed, and the "was deleted" messages of the steps rely on this.
    ~Merge() {
        for (auto& pass : passes_) {
            if (pass->file != InvalidFile) {
                files_.Close(pass->file);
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
            r_.message = Index();
        }
        if (r_.message.empty()) {
            r_.message = Align();
        }
        if (r_.message.empty()) {
            r_.message = Write();
        }
        if (r_.message.empty()) {
            r_.message = Finish();
        }
        if (r_.message.empty()) {
            r_.result = MergeResult::Result::Completed;
        } else {
            // A failed or cancelled merge discards its report and keeps only the passes' own
            // figures in the summary.
            if (report_ != nullptr) {
                report_->Discard();
            }
            ForgetPlan();
        }
        r_.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return r_;
    }

private:
    // A merge that did not complete has no plan to show: only the passes as they were read.
    void ForgetPlan() {
        MergeSummary& s = r_.summary;
        std::vector<PassSummary> passes = std::move(s.passes);
        s = MergeSummary{};
        for (PassSummary& pass : passes) {
            // matched and onlyHere come from an alignment, which a failed merge does not show.
            pass.matched = pass.onlyHere = 0;
        }
        s.passes = std::move(passes);
    }

    std::string Open() {
        // Every pass gets its summary entry before anything is checked, so each refusal below has
        // the entry of the pass it names.
        for (const std::string& name : options_.passes) {
            PassSummary pass;
            pass.input = name;
            r_.summary.passes.push_back(pass);
        }
        // A plan may name no output: there is none to look for (Windows counts an empty name
        // as taken).
        if (!options_.output.empty() && files_.NameTaken(options_.output)) {
            // An output that is one of the passes is refused before --force is looked at, so
            // --force never replaces a pass.
            for (const std::string& name : options_.passes) {
                if (files_.SameFile(name, options_.output)) {
                    return Refuse(options_.output, "refused: the output " + options_.output +
                                                       " is the pass " + name);
                }
            }
            if (!options_.force) {
                return Refuse(options_.output,
                              "refused: " + options_.output + " exists (--force replaces it)");
            }
        }
        // The report is checked only against the passes; an existing report file needs no --force
        // here.
        if (!options_.report.empty() && files_.NameTaken(options_.report)) {
            for (const std::string& name : options_.passes) {
                if (files_.SameFile(name, options_.report)) {
                    return Refuse(options_.report, "refused: the report " + options_.report +
                                                       " is the pass " + name);
                }
            }
        }
        // A folder, FIFO or device of the name would refuse the result only at the end, after
        // the whole merge: refused before anything is read, --force or not.
        for (const std::string& name : {options_.output, options_.report}) {
            if (!name.empty() && files_.NameTaken(name) && !files_.FileExists(name)) {
                return Refuse(name, "refused: " + name + " is " + NotAFileKind(name) +
                                        ", which cannot be replaced by a file");
            }
        }
        for (const std::string& name : options_.passes) {
            std::string problem;
            auto pass = std::make_unique<Pass>();
            // errno is cleared so the number read after a failed open belongs to that open. A name
            // that does not exist is reported as ENOENT whatever errno holds.
            errno = 0;
            pass->file = OpenInput(files_, name, problem);
            if (pass->file == InvalidFile) {
                const int error = errno;
                return Fail(name, files_.FileExists(name) ? error : ENOENT, name + ": " + problem);
            }
            pass->size = FileSize(files_, pass->file);
            // The flag goes to IndexPass, which gets true for every name IsRawDvName rejects.
            pass->searched = !IsRawDvName(name);
            // The sum of all pass sizes is the progress total while the passes are indexed.
            size_ += pass->size;
            passes_.push_back(std::move(pass));
        }
        // A dry run opens no report and creates no temporary. output_ stays invalid, Finish
        // returns at once, and Write reports 0 bytes.
        if (options_.dryRun) {
            return {};
        }
        if (report_ != nullptr) {
            const std::string problem = report_->Open();
            if (!problem.empty()) {
                return problem;
            }
        }
        errno = 0;
        // temporary_ receives the temporary's name, which Stopped and the failure messages quote.
        output_ = CreateTemporary(files_, options_.output, temporary_);
        if (output_ == InvalidFile) {
            return Fail(options_.output, errno,
                        "cannot create " + TemporaryName(options_.output, 0) + SystemReason());
        }
        return {};
    }

    // What failed, named in the result with the system's error number, and its sentence.
    std::string Fail(const std::string& file, int error, std::string message) {
        r_.failedFile = file;
        r_.systemError = error;
        return message;
    }
    // A file refused before anything of it was written: no system call failed.
    std::string Refuse(const std::string& file, std::string message) {
        r_.refused = true;
        return Fail(file, 0, std::move(message));
    }

    std::string Stopped() {
        r_.result = MergeResult::Result::Cancelled;
        return temporary_.empty() ? "stopped" : "stopped; " + temporary_ + " was deleted";
    }

    // Step 1: every pass read once, side by side.
    std::string Index() {
        // stop is shared with every IndexPass call. running is changed only under mutex, so the
        // wait below cannot miss the last pass ending.
        std::atomic<bool> stop = false;
        std::mutex mutex;
        std::condition_variable ended;
        int running = static_cast<int>(passes_.size());
        const auto index = [this, &stop, &mutex, &ended, &running](Pass* p) {
            p->index = tape::IndexPass(files_, p->file, p->size, p->searched, stop, p->position);
            const std::lock_guard<std::mutex> lock(mutex);
            --running;
            ended.notify_one();
        };
        std::vector<std::thread> threads;
        for (auto& pass : passes_) {
            try {
                threads.emplace_back(index, pass.get());
            } catch (const std::system_error&) {
                // This runs to its end before the progress loop starts, so its reading shows no
                // progress. running has already dropped for it by the time the loop waits.
                index(pass.get()); // no thread to be had: the pass read here instead
            }
        }
        // The progress line between reads; woken as the last pass ends, not a tick later.
        std::unique_lock<std::mutex> lock(mutex);
        // Runs at least once, so progress is reported even if every pass has already ended. Each
        // tick checks for a cancel, and setting stop lets the indexing threads end early.
        do {
            if (context_.Stopped()) {
                stop = true;
            }
            std::int64_t position = 0;
            for (const auto& pass : passes_) {
                position += pass->position;
            }
            context_.Report({position, size_, 0});
        } while (!ended.wait_for(lock, ProgressEvery, [&] { return running == 0; }));
        lock.unlock();
        // Every thread is joined before any index is read.
        for (std::thread& thread : threads) {
            thread.join();
        }
        // Checked again after the join, for a cancel that came after the last tick.
        if (stop || context_.Stopped()) {
            return Stopped();
        }
        for (std::size_t p = 0; p < passes_.size(); ++p) {
            const tape::PassIndex& index = passes_[p]->index;
            PassSummary& pass = r_.summary.passes[p];
            pass.frames = static_cast<std::int64_t>(index.frames.size());
            // The first 525/60 pass ends the merge with a refusal; passes after it are not
            // summarised.
            if (index.ntsc) {
                r_.system525 = true;
                return Refuse(pass.input,
                              pass.input + " is 525/60 (NTSC) DV; merge takes 625/50 passes only");
            }
            pass.outOfStep = index.outOfStep;
            for (TapeWarning& warning : pass.outOfStep) {
                warning.file = pass.input;
                r_.Warn(warning);
            }
            pass.readFailed = index.readFailed;
            if (pass.readFailed) {
                pass.message = "cannot read " + pass.input + " after " +
                               std::to_string(pass.frames) +
                               " frames; the other passes went on without it";
            }
            // A pass whose read failed after some frames goes on, with its message. One with no
            // frame at all ends the merge: as EIO if its read failed, else as a refusal.
            if (pass.frames == 0) {
                return pass.readFailed ? Fail(pass.input, EIO, "cannot read " + pass.input)
                                       : Refuse(pass.input, "no 625/50 DV frame in " + pass.input);
            }
        }
        return {};
    }

    // Step 2: the passes lined up, from their indexes alone.
    std::string Align() {
        std::vector<std::span<const tape::FrameRecord>> views;
        for (const auto& pass : passes_) {
            views.emplace_back(pass->index.frames);
        }
        alignment_ = tape::AlignPasses(views);
        MergeSummary& s = r_.summary;
        std::int64_t matchedFrames = 0, frames = 0;
        for (std::size_t p = 0; p < passes_.size(); ++p) {
            matchedFrames += alignment_.matched[p];
            frames += s.passes[p].frames;
            s.passes[p].repeated = alignment_.repeated[p];
        }
        for (std::size_t p = 0; p < passes_.size(); ++p) {
            // Every pass must share at least one frame with the others. The sentence gives the
            // totals, e.g. "0 of 3000 frames matched" when no pass matched anything.
            if (alignment_.matched[p] == 0) {
                return "refused: " + s.passes[p].input +
                       " has no frame in common with the other passes (" +
                       std::to_string(matchedFrames) + " of " + std::to_string(frames) +
                       " frames matched): not passes of one tape";
            }
        }
        for (std::size_t p = 0; p < passes_.size(); ++p) {
            s.repeatedDropped += alignment_.repeated[p];
        }
        s.placedByCount = alignment_.byCountFrames;
        for (const tape::AlignedStretch& stretch : alignment_.stretches) {
            StretchNote note;
            note.kind = static_cast<StretchNote::Kind>(stretch.kind);
            note.first = stretch.firstPlace;
            note.last = stretch.lastPlace;
            note.pass = stretch.pass;
            note.lengths = stretch.lengths;
            s.stretches.push_back(std::move(note));
        }
        return {};
    }

    // Step 3: the tape written in order from the chosen copies, read again.
    std::string Write() {
        std::vector<tape::WrittenPass> written;
        for (std::size_t p = 0; p < passes_.size(); ++p) {
            tape::WrittenPass pass;
            pass.file = passes_[p]->file;
            pass.frames = passes_[p]->index.frames;
            pass.placeOf = alignment_.placeOf[p];
            written.push_back(pass);
        }
        tape::MergeWriter writer(files_, written, output_);
        std::atomic<bool> stop = false;
        // The progress total while writing is the output's size: places times FrameSize.
        const std::int64_t outputSize = alignment_.places * dv::FrameSize;
        const tape::MergeWriter::End end = writer.Write(
            alignment_.places, stop, [&](const PlaceCopies& copies, const ChosenFrame& chosen) {
                tally_.Count(copies, chosen, report_);
                if (context_.Stopped()) {
                    stop = true;
                }
                if (context_.Watched()) {
                    context_.Report(
                        {r_.summary.frames * dv::FrameSize, outputSize, r_.summary.frames});
                }
            });
        // A dry run writes nothing and reports 0 bytes.
        r_.bytes = options_.dryRun ? 0 : writer.written() * dv::FrameSize;
        for (std::size_t p = 0; p < written.size(); ++p) {
            PassSummary& pass = r_.summary.passes[p];
            // A pass whose second read failed after a good first read gets its own message. A
            // message from the first read is kept.
            if (written[p].readFailed && !pass.readFailed) {
                pass.readFailed = true;
                pass.message =
                    "cannot read " + pass.input + " again; the other passes went on without it";
            }
        }
        switch (end) {
        case tape::MergeWriter::End::Completed:
            return {};
        case tape::MergeWriter::End::Stopped:
            return Stopped();
        case tape::MergeWriter::End::WriteFailed:
            return Fail(options_.output, errno,
                        "cannot write " + temporary_ + SystemReason() + "; it was deleted");
        case tape::MergeWriter::End::ReadFailed:
            break;
        }
        // A read failure names its pass when the writer knows it. Otherwise failedFile stays empty
        // and the sentence says "a pass".
        const int failed = writer.failedPass();
        const std::string name =
            failed >= 0 ? options_.passes[static_cast<std::size_t>(failed)] : std::string("a pass");
        return Fail(failed >= 0 ? name : std::string(), errno,
                    "cannot read " + name + " again at output frame " +
                        std::to_string(writer.written()) + "; " + temporary_ + " was deleted");
    }

    std::string Finish() {
        if (options_.dryRun) {
            return {};
        }
        errno = 0;
        // The flush comes before the close and the rename, so a write error is a failure of the
        // merge, not of a file already in place.
        if (!files_.Flush(output_)) {
            return Fail(options_.output, errno,
                        "cannot write " + temporary_ + SystemReason() + "; it was deleted");
        }
        const bool closed = files_.Close(output_);
        // Cleared before the check, so the destructor never closes it again or deletes the
        // temporary. The deletions from here on are explicit.
        output_ = InvalidFile;
        if (!closed) {
            files_.DeleteFile(temporary_);
            return Fail(options_.output, errno, "cannot write " + temporary_ + "; it was deleted");
        }
        // The report first: a merge that says "failed" leaves no output, and one that
        // completed leaves both.
        const std::string reportProblem =
            report_ != nullptr ? report_->Finish(r_.summary) : std::string();
        if (!reportProblem.empty()) {
            files_.DeleteFile(temporary_);
            return reportProblem + "; the output was not written";
        }
        // The rename never replaces an existing file, so with --force an existing output is
        // deleted first. Open has already refused a name that is not a file.
        if (options_.force && files_.FileExists(options_.output)) {
            files_.DeleteFile(options_.output);
        }
        // A failed folder flush takes the same path as a failed rename: the temporary and the
        // report are deleted, and the merge fails.
        if (!files_.RenameNoReplace(temporary_, options_.output) ||
            !files_.FlushFolderOf(options_.output)) {
            files_.DeleteFile(temporary_);
            if (report_ != nullptr) {
                files_.DeleteFile(options_.report);
            }
            return Fail(options_.output, errno,
                        "cannot rename " + temporary_ + " to " + options_.output);
        }
        return {};
    }

    const MergeRequest& options_;
    FileServices& files_;
    const TapeContext& context_;
    MergeReport* report_;
    std::vector<std::unique_ptr<Pass>> passes_;
    FileHandle output_ = InvalidFile;
    std::string temporary_;
    std::int64_t size_ = 0;
    tape::Alignment alignment_;
    MergeResult r_;
    // The tally writes into r_.summary. It is declared after r_, so r_ is constructed first.
    MergeTally tally_{r_.summary, static_cast<int>(options_.passes.size())};
};

} // namespace

// The result is returned by value. The Merge's destructor then closes every pass and removes a
// temporary left open.
MergeResult RunMerge(const MergeRequest& request, FileServices& files, const TapeContext& context,
                     MergeReport* report) {
    Merge merge(request, files, context, report);
    return merge.Run();
}
