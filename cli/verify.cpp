#include "cli/commands.h"
#include "cli/verifycompare.h"
#include "run/systemfileservices.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using nlohmann::json;

struct VerifyOptions {
    std::string original;
    std::string result;
    bool json = false;
};

json KindJson(Proof::Kind kind) {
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

json OffsetJson(std::int64_t offset) {
    return offset >= 0 ? json(offset) : json(nullptr);
}

void WriteJson(const VerifyOptions& o, const Proof& p) {
    json j;
    j["original"] = o.original;
    j["result"] = o.result;
    if (!p.error.empty()) {
        j["proven"] = false;
        j["error"] = p.error;
    } else {
        j["kind"] = KindJson(p.kind);
        j["proven"] = p.proven;
        j["frames"] = p.frames;
        j["containerBytes"] = p.containerBytes;
        j["difference"] = p.proven ? json(nullptr)
                                   : json{{"resultOffset", OffsetJson(p.resultOffset)},
                                          {"originalOffset", OffsetJson(p.originalOffset)},
                                          {"frame", OffsetJson(p.frame)},
                                          {"where", p.where},
                                          {"message", p.message}};
    }
    std::printf("%s\n", j.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
}

void WriteText(const Proof& p) {
    if (!p.error.empty()) {
        return;
    }
    if (p.proven) {
        const std::string container = p.containerBytes > 0
                                          ? " and " + std::to_string(p.containerBytes) +
                                                " bytes of the container's own " +
                                                "aspect and timecode fields"
                                          : std::string();
        std::printf("proven: RESULT is ORIGINAL with only subcode and VAUX blocks%s changed (%s, "
                    "%lld frames compared)\n",
                    container.c_str(),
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
    const Proof proof = Verify(files, o.original, o.result);
    if (o.json) {
        WriteJson(o, proof);
    } else {
        WriteText(proof);
    }
    if (!proof.error.empty()) {
        std::fprintf(stderr, "reeltune-cli verify: %s\n", proof.error.c_str());
    }
    return proof.proven ? ExitOk : ExitFailed;
}

} // namespace

void AddVerifyCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<VerifyOptions>();
    CLI::App* command = app.add_subcommand(
        "verify", "Proves that RESULT is ORIGINAL with nothing changed but the subcode and VAUX "
                  "blocks a fix writes (a copy, in-place or restore result); otherwise names the "
                  "first difference");
    command->add_option("ORIGINAL", options->original, "The file as it was before the fix")
        ->required();
    command->add_option("RESULT", options->result, "What the fix made of it")->required();
    command->add_flag("--json", options->json, "One JSON document on stdout");
    command->callback([options, &exitCode] { exitCode = RunVerify(*options); });
}
