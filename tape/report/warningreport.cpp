/*
 * Words tape warnings as text and as JSON. WarningText gives every warning the out-of-step
 * wording, whatever its kind.
 */
#include "tape/report/warningreport.h"

std::string WarningText(const TapeWarning& w) {
    switch (w.kind) {
    case TapeWarning::Kind::OutOfStep:
        break;
    }
    return "out of step at byte " + std::to_string(w.offset) + ": " + std::to_string(w.bytes) +
           " bytes passed by to the next whole frame";
}

nlohmann::ordered_json OutOfStepJson(const std::vector<TapeWarning>& warnings,
                                     const std::string& file) {
    nlohmann::ordered_json places = nlohmann::ordered_json::array();
    for (const TapeWarning& w : warnings) {
        // An empty file name keeps the out-of-step places of every file.
        if (w.kind == TapeWarning::Kind::OutOfStep && (file.empty() || w.file == file)) {
            places.push_back({{"offset", w.offset}, {"bytes", w.bytes}});
        }
    }
    return places;
}
