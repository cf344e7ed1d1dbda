#include "tape/read/rawsystem.h"

#include "engine/dvlayout.h"
#include "engine/framerecognition.h"

bool StartsAs525(FileServices& files, FileHandle file, std::int64_t size) {
    std::uint8_t block[dv::BlockSize];
    return size >= dv::BlockSize && files.Seek(file, 0, SeekOrigin::Start) == 0 &&
           files.Read(file, block, dv::BlockSize) == dv::BlockSize && dv::IsNtscHeaderBlock(block);
}
