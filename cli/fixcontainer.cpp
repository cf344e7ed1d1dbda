/*
 * Sets a fixed file's container copies of aspect, timecode and first recording date, and turns the
 * outcome into text and JSON for the report. FollowContainer opens the output exclusively and
 * applies the fields through one FileBytes. The result is a ContainerFollow, from which Problem,
 * ContainerNote and ContainerJson are all derived.
 */
#include "cli/fixcontainer.h"

#include "run/filebytes.h"

std::string ContainerFollow::Problem() const {
    // Checked in order: the file could not be opened, then a container that was malformed or
    // unreadable before the change, then a failed write. An empty string means none of these.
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
                                const FixOptions& options, std::optional<std::int64_t> firstDate) {
    ContainerFollow follow;
    // Set before opening, so an open failure still shows up in the report as a follow that was
    // asked for.
    follow.asked = true;
    const FileHandle file = files.OpenReadWriteExclusive(name);
    if (file == InvalidFile) {
        follow.openError = "cannot open " + name + " to set its container's fields";
        return follow;
    }
    FileBytes bytes(files, file);
    // The same FileBytes is passed as both source and destination, so the fields are read and
    // rewritten in the one open file.
    follow.changes =
        ApplyContainerFields(bytes, bytes, {options.aspect, options.timecode, firstDate});
    // A failed close counts as a failed write, since buffered field bytes may not have reached the
    // file.
    if (!files.Close(file)) {
        follow.changes.writeFailed = true;
    }
    return follow;
}

std::string ContainerNote(const ContainerFollow& follow) {
    // Nothing is printed when the follow was not asked for or has a problem.
    if (!follow.asked || !follow.Problem().empty()) {
        return {};
    }
    // For example two written fields and none left alone give "container: 2 fields set"; each
    // field left alone adds its name and why it was not set.
    std::string note = "container: " + std::to_string(follow.changes.written.size()) +
                       (follow.changes.written.size() == 1 ? " field set" : " fields set");
    for (const ContainerField& f : follow.changes.leftAlone) {
        note += "; " + std::string(FieldName(f.kind)) + " left alone (" + f.unsettable + ")";
    }
    return note;
}

nlohmann::ordered_json ContainerJson(const ContainerFollow& follow) {
    if (!follow.asked) {
        // JSON null stands for a follow that was not asked for; otherwise every key is present,
        // with problem null when there is none.
        return nullptr;
    }
    const auto fields = [](const std::vector<ContainerField>& list) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const ContainerField& f : list) {
            nlohmann::ordered_json field = {
                {"field", FieldName(f.kind)}, {"offset", f.offset}, {"length", f.length}};
            if (!f.unsettable.empty()) {
                field["why"] = f.unsettable;
            }
            out.push_back(field);
        }
        return out;
    };
    const std::string problem = follow.Problem();
    return {
        {"status", std::string(ContainerStatusName(follow.changes.before.status))},
        {"problem", problem.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(problem)},
        {"set", fields(follow.changes.written)},
        {"left_alone", fields(follow.changes.leftAlone)}};
}
