#pragma once

#include <string>
#include <system_error>

// What a name that is no regular file is. `Other`: a regular file, or a name that cannot be
// looked at (the system's reason then in `error`).
enum class FileKind { Nothing, Folder, Fifo, Device, Other };
FileKind KindOf(const std::string& name, std::error_code& error);

// The kind in the words every command uses for it: "a folder", "a FIFO (named pipe)",
// "a device"; "nothing" when the name is free; "not a regular file" for any other.
const char* FileKindText(FileKind kind);

// What a name that is no regular file is, in those words.
std::string NotAFileKind(const std::string& name);
