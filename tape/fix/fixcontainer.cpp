/*
 * Sets a finished result's container fields to match its frames, and reduces every way that can
 * fail to one message. FollowContainer gives ApplyContainerFields the exclusively opened file's
 * bytes as both source and target, then closes the file. Problem checks the open error, then a
 * malformed or unreadable container, then the write flag.
 */
#include "tape/fix/fixcontainer.h"

#include "run/filebytes.h"

std::string ContainerFollow::Problem() const {
    if (!openError.empty()) {
        return openError;
    }
    const ContainerReport& before = changes.before;
    if (before.status == ContainerStatus::Malformed ||
        before.status == ContainerStatus::ReadFailed) {
        return "the container is left alone: " + before.problem;
    }
    if (changes.writeFailed) {
        return "writing the container's fields failed";
    }
    return {};
}

ContainerFollow FollowContainer(FileServices& files, const std::string& name,
                                const FixRequest& options, std::optional<std::int64_t> firstDate) {
    ContainerFollow follow;
    follow.asked = true;
    const FileHandle file = files.OpenReadWriteExclusive(name);
    if (file == InvalidFile) {
        follow.openError = "cannot open " + name + " to set its container's fields";
        return follow;
    }
    FileBytes bytes(files, file);
    follow.changes =
        ApplyContainerFields(bytes, bytes, {options.aspect, options.timecode, firstDate});
    // A failed close also marks the write as failed, so Problem reports it.
    if (!files.Close(file)) {
        follow.changes.writeFailed = true;
    }
    return follow;
}
