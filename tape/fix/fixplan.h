#pragma once

#include "run/fileservices.h"
#include "tape/fix/fixrecording.h"
#include "tape/fix/fixrequest.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// One input of a batch, and why it is no file to fix (empty when it may be one).
struct FixInput {
    std::string name;
    std::string problem;
};

// What fix decides for one input before anything is opened for writing: run it, skip it or
// refuse it, and where its result goes. --dry-run shows these and stops there.
struct FixPlan {
    enum class Action { Run, Skip, Refuse };
    Action action = Action::Refuse;
    std::string output;                    // the input itself in place
    std::string message;                   // why it is skipped or refused
    FixFailure failure = FixFailure::None; // of a refusal
    bool replaces = false;   // --force over a file that was there before this invocation
    RecordingPlan recording; // the move of its recording dates, decided before any is run
};

// Plans the inputs of one invocation in order. No two of them write one output, and no output
// is another input: the later one is refused, with or without --force. A name of the batch that
// is the output this invocation writes for another of its inputs (A_out.dv beside A.dv, found
// again by a folder walk when a batch is run a second time) is that input's output, skipped,
// never fixed into A_out_out.dv; it is not replaced either: the input is refused, or with
// --skip-existing skipped as done.
class FixPlanner {
public:
    FixPlanner(const FixRequest& request, const std::vector<FixInput>& batch, FileServices& files);

    FixPlan Plan(const std::string& input);

private:
    std::string OutputRefusal(const std::string& input, const std::string& output, FixPlan& plan);

    const FixRequest& options_;
    FileServices& files_;
    std::multiset<std::string> inputs_;           // every input's place, as a path without . and ..
    std::map<std::string, std::string> outputOf_; // an output's place -> the input writing it
    std::set<std::string> claimed_; // the places already written to by this invocation
};

// Why a name that FileServices does not take as a regular file cannot be an input.
std::string InputProblem(const std::string& input);

// Why an output of that name cannot be created ("cannot create sub/x.dv: Is a directory").
std::string CreateProblem(const std::string& output);
