#pragma once

#include <string>

// What a name that is no regular file is, in the words every command uses for it: "a folder",
// "a FIFO (named pipe)", "a device"; "nothing" when the name is free.
std::string NotAFileKind(const std::string& name);
