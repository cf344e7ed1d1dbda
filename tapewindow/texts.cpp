/*
 * Holds every caption of the tape window as one row per Text, with its Russian and its English
 * wording, and picks a wording by language. The table is indexed directly by the Text's value, so
 * a compile-time check keeps its rows in the enum's order. LanguageOfLocale turns a locale name
 * into the Language that TextOf then takes.
 */
#include "tapewindow/texts.h"

#include <array>
#include <cctype>

namespace tapewindow {
namespace {

// One row of the table. Only the order check reads `text`; TextOf finds a row by its position
// alone.
struct Entry {
    Text text;
    const char* russian;
    const char* english;
};

// In the order of Text, which a static check below holds.
constexpr std::array<Entry, static_cast<std::size_t>(Text::Count)> Table = {{
    {Text::Title, "Reeltune — ленты", "Reeltune — tapes"},
    {Text::AddFiles, "Добавить файлы…", "Add files…"},
    {Text::ColumnName, "Файл", "File"},
    {Text::ColumnKind, "Вид", "Kind"},
    {Text::ColumnFrames, "Кадров", "Frames"},
    {Text::ColumnDuration, "Длительность", "Duration"},
    {Text::ColumnDamaged, "Повреждено", "Damaged"},
    {Text::ColumnTakes, "Дублей", "Takes"},
    {Text::ColumnTimecodeBreaks, "Разрывов тайм-кода", "Timecode breaks"},
    {Text::ColumnRecorded, "Дата записи", "Recorded"},
    {Text::ColumnStatus, "Состояние", "Status"},
    {Text::KindRaw, "DV", "raw DV"},
    {Text::KindAvi, "AVI", "AVI"},
    {Text::KindMov, "MOV", "MOV"},
    {Text::KindSearched, "поиск кадров", "searched"},
    {Text::StatusWaiting, "в очереди", "waiting"},
    {Text::StatusExamining, "проверка", "examining"},
    {Text::StatusDone, "готово", "done"},
    {Text::StatusFailed, "не прочитан", "failed"},
    {Text::StatusStopped, "остановлено", "stopped"},
    {Text::ReasonNotDv, "не DV", "not DV"},
    {Text::Reason525, "525/60 (NTSC) не обрабатывается", "525/60 is not handled"},
    {Text::ReasonUnreadable, "не читается", "unreadable"},
    {Text::ReasonCutOff, "обрезан", "cut off"},
    {Text::ReasonRemoved, "файла больше нет на диске", "the file is no longer on the disk"},
    {Text::Split, "Разрезать на дубли…", "Split into takes…"},
    {Text::Merge, "Свести как проходы одной ленты…", "Merge as passes of one tape…"},
    {Text::Fix, "Исправить…", "Fix…"},
    {Text::SaveReport, "Сохранить отчёт…", "Save report…"},
    {Text::CloseDuringWork, "Работа ещё идёт. Остановить её и закрыть окно?",
     "Work is still going on. Stop it and close the window?"},
    {Text::CloseDuringWorkStop, "Остановить и закрыть", "Stop and close"},
    {Text::CloseDuringWorkContinue, "Продолжить", "Go on"},
    {Text::TakesHeading, "Дубли", "Takes"},
    {Text::TakeNumber, "№", "No."},
    {Text::TakeFirstFrame, "Первый кадр", "First frame"},
    {Text::TakeFrames, "Кадров", "Frames"},
    {Text::TakeTimecode, "Тайм-код", "Timecode"},
    {Text::TakeRecorded, "Дата и время записи", "Recorded"},
    {Text::TakeReason, "Начинается из-за", "Starts for"},
    {Text::TipFrame, "Кадр", "Frame"},
    {Text::TipTimecode, "Тайм-код", "Timecode"},
    {Text::TipRecorded, "Записан", "Recorded"},
    {Text::TipVideo, "Видео: повреждённых блоков", "Video: damaged blocks"},
    {Text::TipAudio, "Звук: повреждённых блоков", "Audio: damaged blocks"},
    {Text::TipFailsTest, "не проходит проверку кадра", "fails the frame test"},
    {Text::FailureStopped, "Остановлено; оставлены только законченные файлы",
     "Stopped; only finished files are left"},
    {Text::FailureCannotRead, "Не удалось прочитать", "Cannot read"},
    {Text::FailureCannotWrite, "Не удалось записать", "Cannot write"},
    {Text::FailureRefused, "Отказано", "Refused"},
    {Text::SplitAtRecStart, "метка начала записи", "the record-start mark"},
    {Text::SplitAtRecording, "скачок даты и времени записи",
     "a jump of the recording date and time"},
    {Text::SplitAtTimecode, "тайм-код начинает новый счёт",
     "the timecode counting from a new value"},
    {Text::SplitAtAspect, "смена 4:3 / 16:9", "a change of 4:3 / 16:9"},
    {Text::SplitAtAudio, "смена звука (частота, разрядность, каналы)",
     "a change of the audio (rate, quantisation, channels)"},
    {Text::SplitRules, "Новый дубль начинается с", "A take starts at"},
    {Text::SplitShortest, "Самый короткий дубль, кадров", "Shortest take, frames"},
    {Text::SplitNames, "Имена файлов", "File names"},
    {Text::SplitFolder, "Папка", "Folder"},
    {Text::SplitFolderBeside, "рядом с файлом", "beside the file"},
    {Text::Choose, "Выбрать…", "Choose…"},
    {Text::Preview, "Показать дубли", "Show the parts"},
    {Text::SplitWrite, "Разрезать", "Split"},
    {Text::Stop, "Остановить", "Stop"},
    {Text::Close, "Закрыть", "Close"},
    {Text::PartName, "Файл", "File"},
    {Text::SplitNoRule, "Выберите хотя бы одно правило", "Choose at least one rule"},
    {Text::SplitWritten, "Записано файлов:", "Files written:"},
    {Text::MergeOutputFrames, "Кадров в результате", "Frames written"},
    {Text::MergeMatched, "Есть в двух проходах и более", "In two passes or more"},
    {Text::MergeOnlyOne, "Есть только в одном проходе", "In one pass only"},
    {Text::MergeRepairedWhole, "Взяты целыми из другого прохода", "Taken whole from another pass"},
    {Text::MergeRepairedByBlock, "Собраны по блокам", "Made whole block by block"},
    {Text::MergeStillDamaged, "Остались повреждёнными", "Still damaged"},
    {Text::MergeBlocksReplaced, "Заменено блоков", "Blocks replaced"},
    {Text::MergeSources, "Откуда каждый участок", "Where each stretch comes from"},
    {Text::MergeRecapture, "Захватить ещё раз", "To capture again"},
    {Text::MergeNothingToRecapture, "нечего: каждый кадр цел хотя бы в одном проходе",
     "nothing: every frame is whole in some pass"},
    {Text::MergeFirst, "Первый кадр", "First frame"},
    {Text::MergeLast, "Последний кадр", "Last frame"},
    {Text::MergePass, "Проход", "Pass"},
    {Text::MergeTimecode, "Тайм-код", "Timecode"},
    {Text::MergeBlocksFromOthers, "Блоков из других проходов", "Blocks from the other passes"},
    {Text::MergeDamagedFrames, "Повреждённых кадров", "Frames still damaged"},
    {Text::MergeRecorded, "Дата и время записи", "Recorded"},
    {Text::MergeDamagedBlocks, "Повреждённых блоков", "Damaged blocks"},
    {Text::MergeMore, "ещё не показано:", "more not listed:"},
    {Text::MergeWrite, "Свести…", "Merge…"},
    {Text::MergeOutputName, "Куда записать сведённую ленту", "Where to write the merged tape"},
    {Text::MergeWritten, "Записано:", "Written:"},
    {Text::FixTimecode, "Начальный таймкод", "Start timecode"},
    {Text::FixAspect, "Формат кадра", "Aspect"},
    {Text::FixKeep, "оставить", "keep"},
    {Text::FixRecording, "Дата записи", "Recording date"},
    {Text::FixRecordingSet, "задать", "set"},
    {Text::FixRecordingShift, "сдвинуть", "shift"},
    {Text::FixInPlace, "Исправить на месте", "Fix in place"},
    {Text::FixBadFrames, "Кадры с ошибкой", "Bad frames"},
    {Text::FixBadStop, "остановиться", "stop"},
    {Text::FixBadPatch, "исправить", "patch"},
    {Text::FixBadCopy, "скопировать как есть", "copy unchanged"},
    {Text::FixVerify, "Проверить результаты", "Verify the results"},
    {Text::FixStart, "Исправить", "Fix"},
    {Text::FixResultColumn, "Результат", "Result"},
    {Text::FixVerified, "проверено: только метаданные изменены",
     "verified: only the metadata changed"},
    {Text::FixNotVerified, "проверка не прошла", "not verified"},
    {Text::FixTimecodeIncomplete,
     "Неверный тайм-код: введите цифры во все восемь позиций (ЧЧ:ММ:СС:КК). Esc отменяет правку.",
     "Incomplete timecode: type a digit in each of the eight places (HH:MM:SS:FF). Esc undoes "
     "the edit."},
}};

// Checks that each row holds the Text equal to its index. The array is sized by Text::Count, so a
// row left out either shifts the later rows or leaves trailing rows value-initialised with
// Text::Title and null wordings, and both fail here. Too many rows do not compile at all. A new
// Text therefore needs its row at the same place in the table.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < Table.size(); ++i) {
        if (static_cast<std::size_t>(Table[i].text) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InOrder(), "the table of texts follows the order of Text");

} // namespace

// Gives Russian only when the name begins with "ru" in either case and the next character, if
// there is one, is not a letter. "ru_RU", "ru-RU", "RU" and "ru" give Russian; "run", "en_GB", "C"
// and the empty name give English.
Language LanguageOfLocale(const std::string& locale) {
    const bool russian =
        locale.size() >= 2 && std::tolower(locale[0]) == 'r' && std::tolower(locale[1]) == 'u' &&
        (locale.size() == 2 || !std::isalpha(static_cast<unsigned char>(locale[2])));
    return russian ? Language::Russian : Language::English;
}

// Indexes the table by the Text's value, so `text` must be below Text::Count. A control whose
// caption is Text::Count has no text and must not be passed here. Any language other than Russian
// gives English. The wordings are string literals, so the pointer stays valid for the whole run.
const char* TextOf(Text text, Language language) {
    const Entry& entry = Table[static_cast<std::size_t>(text)];
    return language == Language::Russian ? entry.russian : entry.english;
}

} // namespace tapewindow
