/*
 * Builds the output name first offered, then loops over the save dialog until it settles on a name
 * with no file under it.
 */
#include "run/outputname.h"

#include "run/filenames.h"

std::string DefaultOutputName(const std::string& inputName, bool restore) {
    return NameWithoutExt(inputName) + (restore ? "_out.dv" : "_out" + ExtractFileExt(inputName));
}

std::string ChooseOutputName(RunWindow& window, FileServices& files, const std::string& inputName,
                             bool restore) {
    std::string outputName = DefaultOutputName(inputName, restore);
    window.SetSaveDialogFileName(ExtractFileName(outputName));
    window.SetSaveDialogInitialDir(ExtractFilePath(outputName));
    for (;;) {
        // A cancelled dialog keeps the previous name, so the loop can return to the same existing
        // file.
        if (window.ExecuteSaveDialog()) {
            outputName = window.SaveDialogFileName();
        }
        if (!files.FileExists(outputName)) {
            return outputName;
        }
        // Erasing the input here would lose it before it is read: ask again instead.
        if (files.SameFile(outputName, inputName)) {
            continue;
        }
        // If the user declines or the deletion fails, the file remains and the dialog opens again.
        if (window.WarningOkCancel("Файл " + outputName + " существует. Стереть?")) {
            files.DeleteFile(outputName);
        }
        if (!files.FileExists(outputName)) {
            return outputName;
        }
    }
}
