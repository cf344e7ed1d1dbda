#pragma once

#include <string>
#include <string_view>

// Parts of a file name, '/' separating folders (on Windows also '\\' and a drive's ':'). The
// extension is the text from the last '.' of the last path element, dot included; the folder
// keeps its trailing separator.
std::string ExtractFileExt(std::string_view name);
std::string ExtractFileName(std::string_view name);
std::string ExtractFilePath(std::string_view name);
std::string NameWithoutExt(std::string_view name);

// Whether a run takes the file for raw DV, frame by frame: a .dv or .dif name, in any case.
// Every other file is searched for frames.
bool IsRawDvName(std::string_view name);
