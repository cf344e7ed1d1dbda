/*
 * Turns the facts read from a frame into the fixed texts that info and verify print. An absent
 * value reads "none" where its text stands alone, and is empty where it is part of a larger text,
 * as date and time are within RecordingText.
 */
#include "tape/report/examinetext.h"

#include "engine/dvlayout.h"
#include "engine/timecode.h"

#include <cstdio>

std::string TimecodeText(const dv::TitleTimecode& tc) {
    if (!tc.present) {
        return "none";
    }
    char text[16];
    // Each field is two digits, zero-padded: 1 hour, 2 minutes, 3 seconds and frame 4 print as
    // 01:02:03:04.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", tc.hours, tc.minutes, tc.seconds,
                  tc.frames);
    return text;
}

std::string TimecodeCountText(std::int32_t count) {
    return FramesToTimecode(count);
}

const char* AspectText(dv::Aspect aspect) {
    switch (aspect) {
    case dv::Aspect::Normal4x3:
        return "4:3";
    case dv::Aspect::Wide16x9:
        return "16:9";
    case dv::Aspect::Other:
        return "other";
    case dv::Aspect::None:
        // None falls through to the same "none" as a value outside the enum.
        break;
    }
    return "none";
}

std::string DateText(const dv::RecordingDate& date) {
    if (!date.present) {
        return {};
    }
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string TimeText(const dv::RecordingTime& time) {
    if (!time.present) {
        return {};
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hours, time.minutes, time.seconds);
    return text;
}

std::string RecordingText(const dv::FrameFacts& facts) {
    std::string text = DateText(facts.date);
    const std::string time = TimeText(facts.time);
    if (!time.empty()) {
        // A space goes only between a date and a time; a time alone stands without one.
        text += (text.empty() ? "" : " ") + time;
    }
    return text.empty() ? "none" : text;
}

const char* BlockKindText(std::uint8_t sectionType) {
    switch (sectionType) {
    case dv::SctHeader:
        return "header";
    case dv::SctSubcode:
        return "subcode";
    case dv::SctVaux:
        return "VAUX";
    case dv::SctAudio:
        return "audio";
    case dv::SctVideo:
        return "video";
    // Any section type outside the five known ones reads "unknown".
    default:
        return "unknown";
    }
}
