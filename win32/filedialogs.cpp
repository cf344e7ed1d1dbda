#include "win32/filedialogs.h"

#include "run/mainform.h"
#include "win32/text.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace {

// Room for the longest name the system allows.
constexpr std::size_t NameRoom = 32768;

std::wstring SystemFilter(std::string_view filter) {
    std::wstring result;
    for (const auto& [description, patterns] : FilterPairs(filter)) {
        result += Widen(description) + L'\0' + Widen(patterns) + L'\0';
    }
    return result + L'\0';
}

} // namespace

FileDialog::FileDialog(bool save, std::string_view filter)
    : save_(save), filter_(SystemFilter(filter)) {}

bool FileDialog::Execute(HWND owner) {
    std::vector<wchar_t> name(NameRoom, L'\0');
    FileName.copy(name.data(), std::min(FileName.size(), NameRoom - 1));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter_.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    // A file to open must exist, in a folder that exists: a mistyped name is refused by the
    // dialog itself. The save dialog asks nothing about an existing file (the run does) and
    // adds no extension.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!save_) {
        dialog.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    }
    const BOOL confirmed = save_ ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
    if (!confirmed) {
        return false;
    }
    FileName = name.data();
    return true;
}
