/*
 * Turns a command's names and an optional --files-from list into the batch's inputs. A list is
 * read whole from a file or stdin, decoded by its byte-order mark, split on newlines or NULs, and
 * checked line by line. Its names follow the command line's. Each name then goes through Add: with
 * recursive, a folder is walked depth first in sorted order, keeping only visible media files. A
 * list that cannot be read fails the whole call with a usage error. A folder that cannot be read
 * becomes an input with its problem set, and the rest still runs.
 */
#include "cli/batchinputs.h"

#include "tape/utf8path.h"
#include "run/filenames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

namespace {

// Lowers ASCII letters byte by byte. The cast to unsigned char keeps bytes above 0x7F in range for
// std::tolower, and leaves them as they are.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An empty name is not hidden; only a leading dot makes a name hidden.
bool IsHidden(const std::string& fileName) {
    return !fileName.empty() && fileName.front() == '.';
}

// The whole list, from stdin or a file; the system's reason when it cannot be read.
std::string ReadList(const std::string& name, std::string& text) {
    // The reason for a read that breaks off midway, shared by the stdin and file branches.
    const std::string failed = ReasonOf(std::errc::io_error);
    if (name == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        // Only bad() counts: eof and fail are set by reading to the end, which is the normal way
        // out.
        return std::cin.bad() ? failed : std::string();
    }
    std::error_code error;
    const std::filesystem::path path = PathOf(name);
    // When exists itself fails (its error code is set), it returns false, and that is reported as
    // a missing file too.
    if (!std::filesystem::exists(path, error)) {
        return ReasonOf(std::errc::no_such_file_or_directory);
    }
    if (std::filesystem::is_directory(path, error)) {
        return ReasonOf(std::errc::is_a_directory);
    }
    std::ifstream file(path, std::ios::binary);
    // Any failure to open a file that exists and is not a folder is reported as permission denied.
    if (!file) {
        return ReasonOf(std::errc::permission_denied);
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.bad() ? failed : std::string();
}

// Byte-order marks, the only way a list's encoding is told: PowerShell 5.1's `>` writes
// UTF-16LE behind one, Notepad UTF-8 behind one, most tools UTF-8 without.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";
constexpr char32_t LastCodePoint = 0x10FFFF;
constexpr char32_t HighSurrogate = 0xD800, LowSurrogate = 0xDC00, PastSurrogates = 0xE000;

// Encodes one code point in one to four bytes by its range. For example, U+00E9 is below 0x800, so
// it gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 after its BOM as UTF-8; 0 when whole, else the line (from 1) of the first unit that
// is no character (a lone surrogate, an odd last byte).
int Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
    out.clear();
    int line = 1;
    // Puts one 16-bit unit together from bytes i and i+1, in the byte order the BOM chose.
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        // An odd byte left at the end is no whole unit.
        if (i + 1 >= bytes.size()) {
            return line;
        }
        char32_t c = unit(i);
        // A low surrogate with no high one before it.
        if (c >= LowSurrogate && c < PastSurrogates) {
            return line;
        }
        if (c >= HighSurrogate && c < LowSurrogate) {
            // A high surrogate needs a full low unit after it. A missing one reads as 0, which
            // then fails the range test.
            const char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (low < LowSurrogate || low >= PastSurrogates) {
                return line;
            }
            // Joins a pair into one code point. For example, D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600. The second unit is skipped here and the first by the loop.
            c = 0x10000 + ((c - HighSurrogate) << 10) + (low - LowSurrogate);
            i += 2;
        }
        // Counted after a newline is decoded, so a bad unit is reported on the line it sits in.
        line += c == '\n' ? 1 : 0;
        AppendUtf8(out, c);
    }
    return 0;
}

// Whether `text` is UTF-8 as the standard has it: no stray or overlong sequences, no
// surrogates (a cp866 or cp1251 list is not).
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The continuation bytes each lead byte needs. 0xC0 and 0xC1 are rejected because they
        // could only start overlong forms, and 0xF5 and above because they would pass U+10FFFF.
        const int extra = lead < 0x80                   ? 0
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xF0 && lead < 0xF5 ? 3
                                                        : -1;
        // Rejects a sequence cut short by the end of the text.
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) {
            return false;
        }
        // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // The least code point each length may hold. E0 80 80 decodes to 0, which is below 0x800,
        // so it is overlong and rejected.
        constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
        if (c < Smallest[extra] || c > LastCodePoint ||
            (c >= HighSurrogate && c < PastSurrogates)) {
            return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

struct ListedName {
    std::string name;
    int line; // from 1, as an editor counts them
};

// The list's names, empty lines left out; a line's CR of a Windows editor is no part of it.
std::vector<ListedName> SplitList(const std::string& text, bool nulSeparated) {
    std::vector<ListedName> names;
    const char separator = nulSeparated ? '\0' : '\n';
    std::size_t start = 0;
    // The line number grows at every separator, empty lines included, so it matches the editor's
    // count.
    for (int line = 1; start < text.size(); ++line) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string name = text.substr(start, end - start);
        // Only newline lists lose a trailing CR; in a NUL list a CR stays part of the name.
        if (!nulSeparated && !name.empty() && name.back() == '\r') {
            name.pop_back();
        }
        if (!name.empty()) {
            names.push_back({std::move(name), line});
        }
        // A separator at the very end ends the loop without adding an empty last name.
        start = end + 1;
    }
    return names;
}

// The list's names as UTF-8, or why it cannot be read as a list ("line 3 is not UTF-8").
std::string ListNames(std::string text, bool nulSeparated, std::vector<std::string>& names) {
    const std::string_view bytes(text);
    if (bytes.substr(0, Utf16LeBom.size()) == Utf16LeBom ||
        bytes.substr(0, Utf16BeBom.size()) == Utf16BeBom) {
        std::string decoded;
        // Both BOMs are two bytes, so the same cut serves either byte order.
        const int bad = Utf16ToUtf8(bytes.substr(Utf16LeBom.size()),
                                    bytes.substr(0, Utf16BeBom.size()) == Utf16BeBom, decoded);
        if (bad != 0) {
            return "line " + std::to_string(bad) + " is not UTF-16";
        }
        text = std::move(decoded);
    } else if (bytes.substr(0, Utf8Bom.size()) == Utf8Bom) {
        text.erase(0, Utf8Bom.size());
    }
    for (ListedName& listed : SplitList(text, nulSeparated)) {
        if (!IsUtf8(listed.name)) {
            return "line " + std::to_string(listed.line) +
                   " is not UTF-8 (save the list as UTF-8 or UTF-16 with its BOM)";
        }
        // A NUL in a newline list, such as UTF-16 saved without its BOM, is refused rather than
        // cutting the name short.
        if (listed.name.find('\0') != std::string::npos) {
            return "line " + std::to_string(listed.line) +
                   " holds a NUL (-0 reads a NUL-separated list; UTF-16 needs its BOM)";
        }
        names.push_back(std::move(listed.name));
    }
    return {};
}

// The media files under `folder`, depth first, each folder's entries in sorted order so that a
// batch runs the same way every time; a folder that cannot be read becomes a problem.
void Walk(const std::filesystem::path& folder, std::vector<BatchInput>& inputs) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        inputs.push_back({Utf8Of(folder), "cannot read the folder: " + error.message()});
        return;
    }
    std::vector<std::filesystem::path> names;
    for (const auto& entry : entries) {
        names.push_back(entry.path());
    }
    // Sorted as paths, so every run takes a folder's files in the same order whatever the
    // directory returns.
    std::sort(names.begin(), names.end());
    for (const std::filesystem::path& path : names) {
        const std::string fileName = Utf8Of(path.filename());
        if (IsHidden(fileName)) {
            continue;
        }
        // The same error_code is reused: a failure here only makes the entry count as no folder.
        if (std::filesystem::is_directory(path, error)) {
            Walk(path, inputs);
        } else if (IsBatchMediaName(fileName)) {
            inputs.push_back({Utf8Of(path), {}});
        }
    }
}

// A name that is not a folder, or any name without recursive, is taken as given. It need not exist
// and need not have a media extension.
void Add(const std::string& name, bool recursive, std::vector<BatchInput>& inputs) {
    std::error_code error;
    if (recursive && std::filesystem::is_directory(PathOf(name), error)) {
        Walk(PathOf(name), inputs);
    } else {
        inputs.push_back({name, {}});
    }
}

} // namespace

// The extension is lowered first, so ".DV" or ".Mov" match as well. ".part" and every other
// extension are left out.
bool IsBatchMediaName(const std::string& fileName) {
    if (IsHidden(fileName)) {
        return false;
    }
    const std::string ext = Lower(ExtractFileExt(fileName));
    return ext == ".dv" || ext == ".dif" || ext == ".avi" || ext == ".mov";
}

// The command-line names are copied first and the list's appended after them. On failure `inputs`
// is left untouched.
bool ExpandInputs(const InputSources& sources, std::vector<BatchInput>& inputs,
                  std::string& usageError) {
    std::vector<std::string> names = sources.names;
    if (!sources.filesFrom.empty()) {
        std::string text;
        const std::string reason = ReadList(sources.filesFrom, text);
        if (!reason.empty()) {
            usageError = "--files-from: cannot read " +
                         (sources.filesFrom == "-" ? std::string("stdin") : sources.filesFrom) +
                         ": " + reason;
            return false;
        }
        const std::string problem = ListNames(std::move(text), sources.nulSeparated, names);
        if (!problem.empty()) {
            usageError = "--files-from: " +
                         (sources.filesFrom == "-" ? std::string("stdin") : sources.filesFrom) +
                         ": " + problem;
            return false;
        }
    }
    for (const std::string& name : names) {
        Add(name, sources.recursive, inputs);
    }
    return true;
}
