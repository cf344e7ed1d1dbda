#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a tape operation ended, the same for all of them, so that a front end chooses its exit
// code, its colour or its dialog from this and never from a message's text.
enum class TapeResult { Completed, Failed, Cancelled };

// Something the user must know of a file that was read through all the same.
struct TapeWarning {
    enum class Kind {
        // A raw file's frames went out of step (stray bytes, a capture glitch): `bytes` bytes
        // from `offset` were passed by to the next whole frame the frame search found.
        OutOfStep,
    };
    Kind kind = Kind::OutOfStep;
    std::string file;
    std::int64_t offset = 0;
    std::int64_t bytes = 0;
};

// What every operation's outcome holds besides its own findings.
struct TapeOutcome {
    using Result = TapeResult;
    Result result = Result::Failed;
    std::string message;    // the sentence for the user; empty when there is nothing to say
    std::string failedFile; // the file whose open, read or write failed; empty if none did
    int systemError = 0;    // the system's error number of that call (errno), 0 if none
    std::vector<TapeWarning> warnings;
    static constexpr std::size_t MaxWarnings = 10000; // beyond it they are only counted
    std::int64_t warningCount = 0;

    void Warn(const TapeWarning& warning) {
        ++warningCount;
        if (warnings.size() < MaxWarnings) {
            warnings.push_back(warning);
        }
    }
};
