#pragma once

#include <string>
#include <vector>

// The inputs of a command as a batch: the names on the command line, those of a list
// (--files-from, a file or stdin, one a line or NUL-separated) and, with --recursive, the files
// a run handles inside the folders among them. Any command that takes many files uses it.
struct InputSources {
    std::vector<std::string> names; // from the command line, in their order
    std::string filesFrom;          // a list's name, "-" for stdin; empty: none
    bool nulSeparated = false;      // the list's names end with NUL, not a newline
    bool recursive = false;         // a folder stands for the files it holds
};

// One input of the batch: a name to run, or a place that could not be read (`problem` set),
// which fails alone while the rest runs.
struct BatchInput {
    std::string name;
    std::string problem;
};

// The names in order: the command line's, then the list's; each folder, with `recursive`,
// replaced by its files in sorted order. False with `usageError` set when the list cannot be
// read: bad usage, nothing is to run.
bool ExpandInputs(const InputSources& sources, std::vector<BatchInput>& inputs,
                  std::string& usageError);

// Whether a folder walk takes the file: raw DV (.dv, .dif), AVI or MOV by its extension, not a
// hidden file, not a temporary result (.part).
bool IsBatchMediaName(const std::string& fileName);
