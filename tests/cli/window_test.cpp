// The command line against the real main window (offscreen): for the same ffmpeg-made input and
// options, what reeltune-cli writes is what the window writes, byte for byte, in every mode.

#include "tests/cli/cliinputs.h"
#include "tests/cli/modecases.h"
#include "tests/support/dvbuilder.h"
#include "ui/MainUnit.h"
#include "ui/filedialogs.h"
#include "ui/maskedit.h"
#include "ui/startbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

class WindowMatchTest : public CliTest, public ::testing::WithParamInterface<ModeCase> {};

// The run as a user makes it in the window: the input chosen in the open dialog, the options
// clicked and typed, Start clicked, the save dialog's proposal confirmed.
Bytes WindowResult(const ModeCase& c, const Bytes& input) {
    TempDir folder;
    const std::string name = folder.file(std::string("clip.") + c.container);
    testdv::WriteFile(name, input);
    TFormMain form;
    form.show();
    form.OpenDialog1->setNextAnswer(std::optional<QString>(QString::fromStdString(name)));
    form.ButtonOpenFile->click();
    if (*c.timecode) {
        form.CheckBoxTCcorrect->click();
        form.MaskEditStartTC->setText(QString::fromLatin1(c.timecode));
    }
    QRadioButton* aspect = c.aspect == AspectChoice::Wide16x9    ? form.RadioButtonARwide
                           : c.aspect == AspectChoice::Normal4x3 ? form.RadioButtonARnormal
                                                                 : form.RadioButtonARnone;
    aspect->click();
    if (c.mode == ModeCase::InPlace) {
        form.CheckBoxInplace->click();
    } else if (c.mode == ModeCase::Restore) {
        form.CheckBoxRestore->click();
    }
    // The dialog proposes the default name; the user takes it as it is.
    form.SaveDialog1->setNextAnswer([&form]() -> std::optional<QString> {
        return QDir(form.SaveDialog1->InitialDir).filePath(form.SaveDialog1->FileName);
    });
    form.ButtonStart->click();
    EXPECT_TRUE(form.LabelFrameNum->text().startsWith(QStringLiteral("Завершено")))
        << form.LabelFrameNum->text().toStdString();
    return testdv::ReadFile(folder.file(ResultName(c)));
}

TEST_P(WindowMatchTest, ResultIsTheWindowsByteForByte) {
    const ModeCase& c = GetParam();
    const Bytes& input = Clip(c.container);
    ASSERT_FALSE(input.empty());
    Write(std::string("clip.") + c.container, input);
    const CliRun run = Cli(FixArguments(c, std::string("clip.") + c.container));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Bytes result = Read(ResultName(c));
    EXPECT_TRUE(result == WindowResult(c, input));
    EXPECT_TRUE(result != input) << "the fix changed nothing";
}

INSTANTIATE_TEST_SUITE_P(Cli, WindowMatchTest, ::testing::ValuesIn(ModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
