// Any file through the chunk and box walkers: they read only inside it, report fields that
// lie inside it and apart from each other, and setting them writes exactly those fields and
// nothing else (nothing at all for a tree they report broken); read again, the file has the
// same fields, saying what was set.
//
// Input: one byte of targets (bits 0-1 the aspect, bit 2 a timecode, whose frame count the
// next three bytes give), then the file.

#include "engine/containerfields.h"
#include "engine/timecode.h"
#include "fuzz/fuzzbytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The file in memory, with every read and write checked against it and every write checked
// against the fields the walk reported.
class CheckedBytes : public ByteSource, public ByteSink {
public:
    explicit CheckedBytes(std::vector<std::uint8_t>& bytes) : memory_(bytes), size_(bytes.size()) {}

    std::int64_t Size() override { return static_cast<std::int64_t>(size_); }
    bool ReadAt(std::int64_t offset, void* buffer, std::int64_t count) override {
        Require(Inside(offset, count), "a read outside the file");
        return memory_.ReadAt(offset, buffer, count);
    }
    bool WriteAt(std::int64_t offset, const void* buffer, std::int64_t count) override {
        Require(Inside(offset, count), "a write outside the file");
        bool isField = false;
        for (const ContainerField& f : allowed) {
            isField = isField || (f.offset == offset && f.length == count);
        }
        Require(isField, "a write that is not exactly one reported field");
        return memory_.WriteAt(offset, buffer, count);
    }

    std::vector<ContainerField> allowed;

private:
    bool Inside(std::int64_t offset, std::int64_t count) const {
        const auto size = static_cast<std::int64_t>(size_);
        return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
    }

    MemoryBytes memory_;
    std::size_t size_;
};

void CheckFields(const ContainerReport& report, std::size_t size) {
    Require(report.status != ContainerStatus::ReadFailed, "a read failed inside the file");
    for (std::size_t i = 0; i < report.fields.size(); ++i) {
        const ContainerField& f = report.fields[i];
        Require(f.offset >= 0 && f.length >= 0 &&
                    f.offset + f.length <= static_cast<std::int64_t>(size),
                "a field outside the file");
        for (std::size_t j = 0; j < i; ++j) {
            const ContainerField& g = report.fields[j];
            Require(f.offset + f.length <= g.offset || g.offset + g.length <= f.offset,
                    "two fields overlap");
        }
    }
}

bool IsTimecode(FieldKind kind) {
    return kind == FieldKind::AviTimecodeText || kind == FieldKind::MovTimecodeSample;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const std::uint32_t choice = in.Byte();
    const auto count = static_cast<std::int32_t>(choice & 4 ? in.Number(3) : 0);
    const std::string timecode = choice & 4 ? FramesToTimecode(count) : std::string();
    const AspectChoice aspect = static_cast<AspectChoice>((choice & 3) % 3);
    std::size_t taken = 0;
    const std::uint8_t* file = in.Take(size, &taken);
    const std::vector<std::uint8_t> original(file, file + taken);

    std::vector<std::uint8_t> bytes = original;
    CheckedBytes checked(bytes);
    const ContainerReport report = ReadContainerFields(checked);
    CheckFields(report, bytes.size());
    Require(report.status == ContainerStatus::Ok || report.status == ContainerStatus::Malformed ||
                report.fields.empty(),
            "fields without a container");

    checked.allowed = report.fields;
    const ContainerChanges changes = ApplyContainerFields(checked, checked, {aspect, timecode, {}});
    Require(!changes.writeFailed, "a write inside the file failed");
    if (report.status != ContainerStatus::Ok) {
        Require(bytes == original && changes.written.empty(), "a broken tree was written to");
        return 0;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        Require(bytes[i] == original[i] || WithinContainerField(report, std::int64_t(i)),
                "a byte outside the fields changed");
    }

    const ContainerReport again = ReadContainerFields(checked);
    Require(again.status == report.status && again.fields.size() == report.fields.size(),
            "setting the fields changed the tree");
    for (std::size_t i = 0; i < again.fields.size(); ++i) {
        Require(again.fields[i].kind == report.fields[i].kind &&
                    again.fields[i].offset == report.fields[i].offset &&
                    again.fields[i].length == report.fields[i].length,
                "setting the fields moved one");
    }
    for (const ContainerField& set : changes.written) {
        for (const ContainerField& now : again.fields) {
            if (now.offset != set.offset) {
                continue;
            }
            Require(IsTimecode(now.kind) ? now.timecode == set.timecode && !now.timecode.empty()
                                         : now.aspect == aspect,
                    "a field does not read back as set");
        }
    }
    return 0;
}
