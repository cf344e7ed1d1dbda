#include "tape/read/rawsystem.h"

#include "engine/dvlayout.h"
#include "engine/framerecognition.h"
#include "tape/read/openinput.h"

#include <vector>

bool StartsAs525(FileServices& files, FileHandle file, std::int64_t size) {
    if (size < dv::BlockSize || files.Seek(file, 0, SeekOrigin::Start) != 0) {
        return false;
    }
    std::vector<std::uint8_t> start(dv::FrameSize); // once a file, before its frames are read
    const std::int64_t length = files.Read(file, start.data(), dv::FrameSize);
    // A whole 625/50 frame is one, whatever its DSF bit says, as fix reads it.
    if (length == dv::FrameSize && dv::IsFrameStart(start.data())) {
        return false;
    }
    return length >= dv::BlockSize && dv::IsNtscHeaderBlock(start.data());
}

bool StartsAs525(FileServices& files, const std::string& name) {
    std::string problem;
    const FileHandle file = OpenInput(files, name, problem);
    if (file == InvalidFile) {
        return false;
    }
    const bool system525 = StartsAs525(files, file, FileSize(files, file));
    files.Close(file);
    return system525;
}
