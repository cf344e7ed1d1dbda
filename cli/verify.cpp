#include "cli/commands.h"
#include "cli/console.h"
#include "cli/jsonout.h"
#include "engine/recordingtext.h"
#include "run/stopsignals.h"
#include "run/systemfileservices.h"
#include "tape/report/jsondocument.h"
#include "tape/verify/verifyfile.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using nlohmann::ordered_json;

struct VerifyOptions {
    std::string original;
    std::string result;
    bool json = false;
    bool jsonLines = false;
};

ordered_json KindJson(Proof::Kind kind) {
    switch (kind) {
    case Proof::Kind::Copy:
        return "copy";
    case Proof::Kind::Restore:
        return "restore";
    case Proof::Kind::Unknown:
        break;
    }
    return nullptr;
}

ordered_json OffsetJson(std::int64_t offset) {
    return offset >= 0 ? ordered_json(offset) : ordered_json(nullptr);
}

// docs/reeltune-cli.schema.json's verify_file; `input` is the original, the file verified.
ordered_json FileJson(const VerifyOptions& o, const Proof& p) {
    ordered_json j = {{"input", o.original}, {"original", o.original}, {"result", o.result}};
    j["proven"] = p.proven;
    j["kind"] = KindJson(p.kind);
    j["frames"] = p.frames;
    j["container_bytes"] = p.containerBytes;
    j["recording_shift_seconds"] =
        p.recordingShift ? ordered_json(*p.recordingShift) : ordered_json(nullptr);
    j["difference"] = p.proven || !p.error.empty()
                          ? ordered_json(nullptr)
                          : ordered_json{{"result_offset", OffsetJson(p.resultOffset)},
                                         {"original_offset", OffsetJson(p.originalOffset)},
                                         {"frame", OffsetJson(p.frame)},
                                         {"where", p.where},
                                         {"message", p.message}};
    j["message"] = p.error.empty() ? ordered_json(nullptr) : ordered_json(p.error);
    return j;
}

void WriteText(const Proof& p) {
    if (!p.error.empty()) {
        return;
    }
    if (p.proven) {
        const std::string container = p.containerBytes > 0
                                          ? " and " + std::to_string(p.containerBytes) +
                                                " bytes of the container's own " +
                                                "aspect, timecode and date fields"
                                          : std::string();
        const std::string dates =
            p.recordingShift && *p.recordingShift != 0
                ? ", every recording date moved by " + dv::ShiftText(*p.recordingShift)
                : std::string();
        std::printf("proven: RESULT is ORIGINAL with nothing changed but what a fix writes in "
                    "the subcode and VAUX blocks%s%s (%s, %lld frames compared)\n",
                    dates.c_str(), container.c_str(),
                    p.kind == Proof::Kind::Restore ? "a restore result"
                                                   : "a copy or in-place result",
                    static_cast<long long>(p.frames));
        return;
    }
    std::printf("NOT proven: %s\n", p.message.c_str());
    if (p.kind != Proof::Kind::Unknown) {
        std::printf("  as a %s result; %lld frames matched before it\n",
                    p.kind == Proof::Kind::Restore ? "restore" : "copy or in-place",
                    static_cast<long long>(p.frames));
    }
    if (!p.lengthNote.empty()) {
        std::printf("  %s\n", p.lengthNote.c_str());
    }
}

int RunVerify(const VerifyOptions& o) {
    SystemFileServices files;
    const auto started = std::chrono::steady_clock::now();
    TapeContext context;
    context.stopRequested = StopRequested;
    const VerifyOutcome verified = VerifyFile({o.original, o.result}, files, context);
    const Proof& proof = verified.proof;
    const int exitCode = proof.proven ? ExitOk : ExitFailed;
    if (o.json || o.jsonLines) {
        BatchSummary summary;
        (proof.proven ? summary.completed : summary.failed) = 1;
        summary.frames = proof.frames;
        summary.bytes = proof.bytes;
        summary.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const ordered_json file = FileJson(o, proof);
        if (o.jsonLines) {
            std::printf("%s\n", JsonLine("verify", file)
                                    .dump(-1, ' ', false, ordered_json::error_handler_t::replace)
                                    .c_str());
            WriteOut(stdout, {});
        } else {
            WriteJson(JsonDocument("verify", ordered_json::array({file}), summary, exitCode));
        }
    } else {
        WriteText(proof);
        WriteOut(stdout, {}); // a reader gone stops it with 141, as every command
    }
    if (!proof.error.empty()) {
        std::fprintf(stderr, "reeltune-cli verify: %s\n", proof.error.c_str());
    }
    return exitCode;
}

} // namespace

void AddVerifyCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<VerifyOptions>();
    CLI::App* command = app.add_subcommand(
        "verify", "Proves that RESULT is ORIGINAL with nothing changed but what a fix writes: "
                  "counting timecode packs in the subcode, one display mode in VAUX, the "
                  "container's copies of them (a copy, in-place or restore result); otherwise "
                  "names the first difference");
    command->add_option("ORIGINAL", options->original, "The file as it was before the fix")
        ->required();
    command->add_option("RESULT", options->result, "What the fix made of it")->required();
    command->add_flag("--json", options->json, "One JSON document on stdout");
    command
        ->add_flag("--json-lines", options->jsonLines,
                   "The file's JSON object alone, on one line of stdout")
        ->excludes("--json");
    command->callback([options, &exitCode] { exitCode = RunVerify(*options); });
}
