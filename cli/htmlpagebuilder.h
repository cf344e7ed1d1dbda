#pragma once

#include "cli/damagereport.h"
#include "cli/examinereport.h"
#include "run/fileservices.h"
#include "tape/frametimeline.h"

#include <string>

// info --report FILE.html: gathers the timeline while info reads the file, then adds the
// takes split --dry-run finds and writes the page.
class HtmlPageBuilder {
public:
    // One whole frame of the walk, as info's frame rows bring it.
    void Add(const FrameRow& row);
    // Writes the page of the file examined to `path`; an empty message, or why it failed.
    std::string Write(FileServices& files, const FileReport& report, const DamageSummary& damage,
                      const std::string& path);

private:
    FrameTimeline timeline_;
    dv::BlockStates states_{};
};
