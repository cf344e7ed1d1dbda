/*
 * Decides, before any file is opened for writing, where each input's result goes and whether it
 * runs, is skipped or refused. The constructor records every input's place and, outside in-place
 * mode, which input writes which output place. Plan must then be called once per input in batch
 * order: it claims each output it lets run, so a later input aiming there is refused. Place makes
 * different spellings of one path compare equal in these sets.
 */
#include "tape/fix/fixplan.h"

#include "run/filekind.h"
#include "run/filenames.h"
#include "tape/read/rawsystem.h"
#include "tape/utf8path.h"

namespace {

// Where a name leads, spelt one way: "./a/../b.dv" and "b.dv" are one place.
std::string Place(const std::string& name) {
    // Each step falls back: a failed absolute leaves weakly_canonical the name as given, and a
    // failed weakly_canonical leaves the lexically normalized absolute path, which resolves . and
    // .. without touching the disk.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathOf(name), error);
    const std::filesystem::path place =
        std::filesystem::weakly_canonical(error ? PathOf(name) : absolute, error);
    return Utf8Of(error ? absolute.lexically_normal() : place);
}

} // namespace

std::string InputProblem(const std::string& input) {
    const std::string kind = NotAFileKind(input);
    // A "nothing" kind means no entry at all; any other kind K becomes "K, not a file", unless it
    // already says it is not a regular file.
    if (kind == "nothing") {
        return "no such file";
    }
    return kind == "not a regular file" ? kind : kind + ", not a file";
}

std::string CreateProblem(const std::string& output) {
    std::error_code error;
    const std::filesystem::path path = PathOf(output);
    std::string reason;
    // The reason is inferred from what is at the path, not taken from a failed call: a folder,
    // then any entry (symlink_status also sees a dangling link), then a missing or non-folder
    // parent, and otherwise permission denied.
    if (std::filesystem::is_directory(path, error)) {
        reason = ReasonOf(std::errc::is_a_directory);
    } else if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        reason = ReasonOf(std::errc::file_exists);
    } else {
        const std::filesystem::path folder =
            path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        if (!std::filesystem::exists(folder, error)) {
            reason = ReasonOf(std::errc::no_such_file_or_directory);
        } else if (!std::filesystem::is_directory(folder, error)) {
            reason = ReasonOf(std::errc::not_a_directory);
        } else {
            reason = ReasonOf(std::errc::permission_denied);
        }
    }
    return "cannot create " + output + ": " + reason;
}

FixPlanner::FixPlanner(const FixRequest& options, const std::vector<FixInput>& batch,
                       FileServices& files)
    : options_(options), files_(files) {
    // Only inputs with no problem whose output is not themselves become writers; in place nothing
    // is written under another name, so the map stays empty.
    if (!options.inPlace) {
        for (const FixInput& input : batch) {
            const std::string output = Place(OutputNameFor(options, input.name));
            if (input.problem.empty() && output != Place(input.name)) {
                outputOf_.emplace(output, input.name);
            }
        }
    }
    for (const FixInput& input : batch) {
        inputs_.insert(Place(input.name));
    }
}

std::string FixPlanner::OutputRefusal(const std::string& input, const std::string& output,
                                      FixPlan& plan) {
    const std::string place = Place(output);
    // Claims come from earlier Plan calls, so of two inputs sharing an output the first runs and
    // the later one is refused.
    if (claimed_.count(place) != 0) {
        return "refused: " + output + " is written by an earlier file of this run";
    }
    // A name of the batch is never replaced, --force or not; with --skip-existing it is
    // this input's output, there already.
    if (place != Place(input) && inputs_.count(place) != 0 &&
        !(options_.skipExisting && files_.FileExists(output))) {
        return "refused: the output " + output + " is another input of this run";
    }
    if (!files_.NameTaken(output)) {
        return {};
    }
    if (!files_.FileExists(output)) {
        return CreateProblem(output);
    }
    // This catches an output that is the input under a name Place does not merge.
    if (files_.SameFile(output, input)) {
        return "refused: the output " + output + " is the input";
    }
    if (options_.skipExisting) {
        plan.action = FixPlan::Action::Skip;
        return output + " exists";
    }
    if (!options_.force) {
        return "refused: " + output + " exists (--force replaces it, --skip-existing skips it)";
    }
    plan.replaces = true;
    return {};
}

FixPlan FixPlanner::Plan(const std::string& input) {
    FixPlan plan;
    plan.output = options_.inPlace ? input : OutputNameFor(options_, input);
    // An input that is another input's output is skipped before any other check, and its output is
    // set to itself so nothing is written for it.
    const auto writer = outputOf_.find(Place(input));
    if (writer != outputOf_.end()) {
        plan.action = FixPlan::Action::Skip;
        plan.output = input; // it is an output itself: nothing is written for it
        plan.message = "the output of " + writer->second + ", not an input";
        return plan;
    }
    if (!files_.FileExists(input)) {
        plan.failure = FixFailure::NotAFile;
        plan.message = InputProblem(input);
        return plan;
    }
    if (IsRawDvName(input) && StartsAs525(files_, input)) {
        plan.failure = FixFailure::System525;
        plan.message = Refused525;
        return plan;
    }
    if (options_.inPlace) {
        // The insert fails when this place was already planned, for example one file named as
        // "a.dv" and as "./a.dv".
        if (!claimed_.insert(Place(input)).second) {
            plan.failure = FixFailure::Refused;
            plan.message = "refused: already fixed in place by this run";
            return plan;
        }
        plan.action = FixPlan::Action::Run;
        return plan;
    }
    plan.action = FixPlan::Action::Run;
    plan.message = OutputRefusal(input, plan.output, plan);
    // A message with the action still Run is a refusal; a --skip-existing skip keeps its action
    // and falls through, so its output is still claimed.
    if (!plan.message.empty() && plan.action == FixPlan::Action::Run) {
        plan.action = FixPlan::Action::Refuse;
        plan.failure = FixFailure::Refused;
        return plan;
    }
    claimed_.insert(Place(plan.output));
    return plan;
}
