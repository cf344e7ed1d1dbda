#include "cli/batchinputs.h"

#include "cli/utf8path.h"
#include "run/filenames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsHidden(const std::string& fileName) {
    return !fileName.empty() && fileName.front() == '.';
}

// The whole list, from stdin or a file; the system's reason when it cannot be read.
std::string ReadList(const std::string& name, std::string& text) {
    const std::string failed = ReasonOf(std::errc::io_error);
    if (name == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return std::cin.bad() ? failed : std::string();
    }
    std::error_code error;
    const std::filesystem::path path = PathOf(name);
    if (!std::filesystem::exists(path, error)) {
        return ReasonOf(std::errc::no_such_file_or_directory);
    }
    if (std::filesystem::is_directory(path, error)) {
        return ReasonOf(std::errc::is_a_directory);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return ReasonOf(std::errc::permission_denied);
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.bad() ? failed : std::string();
}

// The list's names, empty lines left out; a line's CR of a Windows editor is no part of it.
std::vector<std::string> SplitList(const std::string& text, bool nulSeparated) {
    std::vector<std::string> names;
    const char separator = nulSeparated ? '\0' : '\n';
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string name = text.substr(start, end - start);
        if (!nulSeparated && !name.empty() && name.back() == '\r') {
            name.pop_back();
        }
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
        start = end + 1;
    }
    return names;
}

// The media files under `folder`, depth first, each folder's entries in sorted order so that a
// batch runs the same way every time; a folder that cannot be read becomes a problem.
void Walk(const std::filesystem::path& folder, std::vector<BatchInput>& inputs) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        inputs.push_back({Utf8Of(folder), "cannot read the folder: " + error.message()});
        return;
    }
    std::vector<std::filesystem::path> names;
    for (const auto& entry : entries) {
        names.push_back(entry.path());
    }
    std::sort(names.begin(), names.end());
    for (const std::filesystem::path& path : names) {
        const std::string fileName = Utf8Of(path.filename());
        if (IsHidden(fileName)) {
            continue;
        }
        if (std::filesystem::is_directory(path, error)) {
            Walk(path, inputs);
        } else if (IsBatchMediaName(fileName)) {
            inputs.push_back({Utf8Of(path), {}});
        }
    }
}

void Add(const std::string& name, bool recursive, std::vector<BatchInput>& inputs) {
    std::error_code error;
    if (recursive && std::filesystem::is_directory(PathOf(name), error)) {
        Walk(PathOf(name), inputs);
    } else {
        inputs.push_back({name, {}});
    }
}

} // namespace

bool IsBatchMediaName(const std::string& fileName) {
    if (IsHidden(fileName)) {
        return false;
    }
    const std::string ext = Lower(ExtractFileExt(fileName));
    return ext == ".dv" || ext == ".dif" || ext == ".avi" || ext == ".mov";
}

bool ExpandInputs(const InputSources& sources, std::vector<BatchInput>& inputs,
                  std::string& usageError) {
    std::vector<std::string> names = sources.names;
    if (!sources.filesFrom.empty()) {
        std::string text;
        const std::string reason = ReadList(sources.filesFrom, text);
        if (!reason.empty()) {
            usageError = "--files-from: cannot read " +
                         (sources.filesFrom == "-" ? std::string("stdin") : sources.filesFrom) +
                         ": " + reason;
            return false;
        }
        const std::vector<std::string> listed = SplitList(text, sources.nulSeparated);
        names.insert(names.end(), listed.begin(), listed.end());
    }
    for (const std::string& name : names) {
        Add(name, sources.recursive, inputs);
    }
    return true;
}
