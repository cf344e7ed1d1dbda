#pragma once

#include <string>

// Every text the tape window shows, in Russian and in English, from one table that both
// toolkits read: Russian where the system's language is Russian, English elsewhere.
namespace tapewindow {

enum class Language { Russian, English };

// The language for a system locale name as the toolkit reports it ("ru_RU", "ru-RU",
// "en_GB", "C"): Russian for any Russian locale, English for every other.
Language LanguageOfLocale(const std::string& locale);

enum class Text {
    Title,
    AddFiles,
    ColumnName,
    ColumnKind,
    ColumnFrames,
    ColumnDuration,
    ColumnDamaged,
    ColumnTakes,
    ColumnTimecodeBreaks,
    ColumnRecorded,
    ColumnStatus,
    KindRaw,
    KindAvi,
    KindMov,
    KindSearched,
    StatusWaiting,
    StatusExamining, // followed by the percentage
    StatusDone,
    StatusFailed, // followed by the reason
    StatusStopped,
    ReasonNotDv,
    Reason525,
    ReasonUnreadable,
    ReasonCutOff,
    ReasonRemoved,
    Split,
    Merge,
    Fix,
    SaveReport,
    CloseDuringWork,
    CloseDuringWorkStop,
    CloseDuringWorkContinue,
    TakesHeading,
    TakeNumber,
    TakeFirstFrame,
    TakeFrames,
    TakeTimecode,
    TakeRecorded,
    TakeReason,
    TipFrame,
    TipTimecode,
    TipRecorded,
    TipVideo,
    TipAudio,
    TipFailsTest, // after the frame's number
    FailureStopped,
    FailureCannotRead,
    FailureCannotWrite,
    FailureRefused,
    SplitAtRecStart,
    SplitAtRecording,
    SplitAtTimecode,
    SplitAtAspect,
    SplitAtAudio,
    SplitRules,
    SplitShortest, // the shortest take, in frames
    SplitNames,
    SplitFolder,
    SplitFolderBeside, // the folder left empty
    Choose,
    Preview,
    SplitWrite,
    Stop,
    Close,
    PartName,
    SplitNoRule,
    SplitWritten, // followed by the number of parts
    MergeOutputFrames,
    MergeMatched,
    MergeOnlyOne,
    MergeRepairedWhole,
    MergeRepairedByBlock,
    MergeStillDamaged,
    MergeBlocksReplaced,
    MergeSources,
    MergeRecapture,
    MergeNothingToRecapture,
    MergeFirst,
    MergeLast,
    MergePass,
    MergeTimecode,
    MergeBlocksFromOthers,
    MergeDamagedFrames,
    MergeRecorded,
    MergeDamagedBlocks,
    MergeMore, // followed by how many more are not listed
    MergeWrite,
    MergeOutputName,
    MergeWritten, // followed by the output's name
    FixTimecode,  // a start timecode set, or kept
    FixAspect,
    FixKeep,
    FixRecording,
    FixRecordingSet,
    FixRecordingShift,
    FixInPlace,
    FixBadFrames,
    FixBadStop,
    FixBadPatch,
    FixBadCopy,
    FixVerify,
    FixStart,
    FixResultColumn,
    FixVerified,
    FixNotVerified,
    FixTimecodeIncomplete, // why the timecode field keeps the focus
    Count                  // not a text: how many there are
};

const char* TextOf(Text text, Language language);

} // namespace tapewindow
