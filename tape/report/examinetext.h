#pragma once

#include "engine/framefacts.h"

#include <string>

// The texts info and verify print for what a frame holds.
std::string TimecodeText(const dv::TitleTimecode& tc);  // HH:MM:SS:FF, or "none"
std::string TimecodeCountText(std::int32_t count);      // HH:MM:SS:FF of a frame count
const char* AspectText(dv::Aspect aspect);              // 4:3, 16:9, other, none
std::string DateText(const dv::RecordingDate& date);    // YYYY-MM-DD, or empty
std::string TimeText(const dv::RecordingTime& time);    // HH:MM:SS, or empty
std::string RecordingText(const dv::FrameFacts& facts); // date and time, or "none"
const char* BlockKindText(std::uint8_t sectionType);    // header, subcode, VAUX, ...
