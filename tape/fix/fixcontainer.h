#pragma once

#include "engine/containerfields.h"
#include "run/fileservices.h"
#include "tape/fix/fixrequest.h"

#include <string>

// --follow-container: after a completed copy or in-place run, the container's own copies of
// the aspect and the start timecode set to the ones the frames now have.
struct ContainerFollow {
    bool asked = false;    // the option was given and the run completed
    std::string openError; // the result could not be opened to set them
    ContainerChanges changes;

    // Why the container could not be followed; empty when it was (or had no fields).
    std::string Problem() const;
};

// `firstDate`: the first frame's new recording date and time, for the creation dates (none
// leaves them).
ContainerFollow FollowContainer(FileServices& files, const std::string& name,
                                const FixRequest& options, std::optional<std::int64_t> firstDate);
