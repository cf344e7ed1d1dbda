/*
 * Builds the small test clip once per container for the command-line tests, and maps CliTest's
 * file names into the test's folder. On Windows the clip is put together in memory from built
 * frames; elsewhere ffmpeg encodes it.
 */
#include "tests/cli/cliinputs.h"

#include "tests/support/dvbuilder.h"
#include "tests/support/paths.h"

#include <algorithm>
#include <filesystem>
#include <map>

#ifndef _WIN32
#include "tests/support/ffmpeg.h"
#endif

namespace {

Bytes MakeClip(const std::string& container) {
#ifdef _WIN32
    Bytes bytes;
    // An AVI is a fixed header padded to 2000 bytes, then the frames, then 500 filler bytes. Any
    // other container is the frames alone, each made from its own value.
    if (container == "avi") {
        const std::string header = "RIFF\x10\x20\x30\x40"
                                   "AVI LIST";
        bytes.assign(header.begin(), header.end());
        bytes.resize(2000, 0x5A);
    }
    for (int i = 0; i < ClipFrames; ++i) {
        const Bytes frame = testdv::MakeFrame(static_cast<std::uint8_t>(0x11 + i));
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    if (container == "avi") {
        bytes.resize(bytes.size() + 500, 0x3C);
    }
    return bytes;
#else
    // Static, so the folder outlives each call. A clip ffmpeg cannot make fails the test and comes
    // back empty.
    static TempDir folder;
    const std::string path = folder.file("clip." + container);
    if (!testdv::EncodeDv(path, ClipFrames)) {
        ADD_FAILURE() << "ffmpeg could not make " << path;
        return {};
    }
    return testdv::ReadFile(path);
#endif
}

} // namespace

const Bytes& Clip(const std::string& container) {
    // A clip is made on the first request for its container and then kept. The returned reference
    // stays valid, since a std::map does not move its elements when others are inserted.
    static std::map<std::string, Bytes> made;
    auto found = made.find(container);
    if (found == made.end()) {
        found = made.emplace(container, MakeClip(container)).first;
    }
    return found->second;
}

void CliTest::Write(const std::string& name, const Bytes& bytes) const {
    testdv::WriteFile(Path(name), bytes);
}

Bytes CliTest::Read(const std::string& name) const {
    return testdv::ReadFile(Path(name));
}

bool CliTest::Exists(const std::string& name) const {
    return ::Exists(Path(name));
}

std::vector<std::string> CliTest::Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(dir.path()))) {
        names.push_back(Utf8Of(entry.path().filename()));
    }
    // Sorted because directory order is unspecified, so tests can compare the names with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}
