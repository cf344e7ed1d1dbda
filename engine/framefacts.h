#pragma once

#include <cstdint>

// What one frame says about itself in its subcode and VAUX packs: the title timecode, the
// 4:3 / 16:9 flag and the recording date and time. Read as MediaInfo reads them, so the two
// tools agree on the same file.
namespace dv {

// The title timecode pack (0x13). Frames, seconds, minutes and hours as their BCD digits say.
struct TitleTimecode {
    bool present = false;
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint8_t frames = 0;

    // Frames since 00:00:00:00 at 25 a second.
    std::int32_t Count() const;
};

// The display select mode of the source control pack (0x61) as a picture shape. 000 and 100
// are 4:3 and 010 is 16:9 for ffmpeg and MediaInfo alike; 001 is 16:9 for MediaInfo (ffmpeg
// shows it as 4:3); 111, what another encoder writes for 16:9, is 16:9 for both. The rest
// (011, 101, 110) neither tool reads as one shape on its own.
enum class Aspect : std::uint8_t { None, Normal4x3, Wide16x9, Other };
Aspect AspectOfDisplayMode(std::uint8_t mode);

// The recording date pack (0x62): a two-digit year from 75 is 19xx, below 75 20xx.
struct RecordingDate {
    bool present = false;
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
};

// The recording time pack (0x63), to the second.
struct RecordingTime {
    bool present = false;
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
};

struct FrameFacts {
    TitleTimecode timecode;
    Aspect aspect = Aspect::None;
    std::uint8_t displayMode = 0; // when aspect is not None
    RecordingDate date;
    RecordingTime time;
};

// The facts of the 144000 bytes at `frame`. The timecode is the first valid title timecode
// pack of any SSYB of the subcode blocks, sequence by sequence (ffmpeg looks only at SSYB 0 of
// the first subcode block; the fix writes SSYBs 3 and 5 and leaves the others without a
// pack); the aspect, date and time are the first source control, recording date and time
// packs of the VAUX blocks. Only the blocks at the subcode and VAUX positions that name
// themselves so are read, so a damaged frame gives what is left of its facts. A pack whose
// digits are not BCD (all ones: no information) does not count.
FrameFacts ReadFrameFacts(const std::uint8_t* frame);

// Seconds since 1970-01-01 00:00:00 of a date and time, both present; for telling jumps.
std::int64_t RecordingSeconds(const RecordingDate& date, const RecordingTime& time);

} // namespace dv
