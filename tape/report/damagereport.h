#pragma once

#include "engine/framedamage.h"
#include "tape/report/examinereport.h"

#include <nlohmann/json.hpp>

#include "tape/report/sink.h"
#include <cstdint>
#include <string>

// info's damage report: which frames of a file are damaged, how much of its picture and
// sound, and the stretches an archivist takes back to the deck.

// Frames damaged with less than this many good frames between them make one span: one second.
inline constexpr std::int64_t DamageSpanJoinFrames = 25;

struct DamageSpan {
    FramePlace first;
    FramePlace last;
    dv::TitleTimecode firstTimecode;
    dv::TitleTimecode lastTimecode;
    dv::FrameFacts firstFacts; // its recording date and time
    std::int64_t damagedFrames = 0;
};

struct DamageSummary {
    std::int64_t frames = 0;
    std::int64_t damagedFrames = 0;
    std::int64_t videoBlocksConcealed = 0;
    std::int64_t videoBlocksError = 0;
    std::int64_t audioBlocksError = 0;
    std::int64_t audioBlocksSuspect = 0;
    std::int64_t subcodeDisagreements = 0;
    std::int64_t damagedPacks = 0;
    std::int64_t evenSequenceDamagedBlocks = 0;
    std::int64_t oddSequenceDamagedBlocks = 0;
    Listed<DamageSpan> spans;
};

nlohmann::json DamageJson(const DamageSummary& summary);
void WriteDamageText(ReportSink& out, const DamageSummary& summary);

// The per-frame columns of info --frames: the CSV header's names (each after a comma), a
// row's fields, and the same as JSON members (each after a comma), written to `out`.
const char* DamageCsvHeader();
void WriteDamageCsv(ReportSink& out, const dv::FrameDamage& damage);
void WriteDamageJson(ReportSink& out, const dv::FrameDamage& damage);
