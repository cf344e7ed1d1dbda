#pragma once

#include "run/fileservices.h"
#include "tape/report/sink.h"

#include <string>

// A report written to a file through the file services: under a temporary name beside it,
// given its name only once whole, so that a stopped or failed report leaves nothing behind.
namespace tapewindow {

class ReportFile : public ReportSink {
public:
    ReportFile(FileServices& files, std::string name);
    ~ReportFile() override; // removes the temporary file when not finished

    // Creates the temporary file; false with the system's errno when it cannot.
    bool Open();
    void Write(std::string_view text) override;
    // Writes the rest and renames it over any report of that name; false on failure.
    bool Finish();
    // The system's error number of the call that failed, 0 if none did.
    int error() const { return error_; }

private:
    bool Drain();

    FileServices& files_;
    std::string name_;
    std::string temporary_;
    FileHandle file_ = InvalidFile;
    std::string pending_;
    int error_ = 0;
};

} // namespace tapewindow
