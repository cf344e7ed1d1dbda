/*
 * Sets up a main window for each UI test and tells whether its controls have come back to rest.
 * Queued dialog answers are cleared on both creation and destruction, so an answer one test left
 * unused cannot reach the next.
 */
#include "tests/ui/window.h"

#include "ui/filedialogs.h"
#include "ui/maskedit.h"
#include "ui/messagebox.h"
#include "ui/startbutton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

WindowFixture::WindowFixture() {
    MessageBox::clearNextAnswers();
    // Waits until the window is exposed, so the first click lands on a drawn widget; a timeout is
    // ignored.
    form.ShowAtHome();
    (void)QTest::qWaitForWindowExposed(&form);
}

WindowFixture::~WindowFixture() {
    MessageBox::clearNextAnswers();
}

void WindowFixture::ChooseInput(const QString& name) {
    // The answer is queued before the click, because the click opens the dialog, and that dialog
    // takes the answer at once.
    form.OpenDialog1->setNextAnswer(std::optional<QString>(name));
    QTest::mouseClick(form.ButtonOpenFile, Qt::LeftButton);
}

bool WindowFixture::Idle() const {
    const QWidget* options[] = {
        form.ButtonStart,         form.EditFileName,      form.ButtonOpenFile,
        form.CheckBoxTCcorrect,   form.MaskEditStartTC,   form.RadioButtonARnone,
        form.RadioButtonARnormal, form.RadioButtonARwide, form.CheckBoxRestore};
    // Any disabled option or Start button means a run is still holding the controls.
    for (const QWidget* widget : options) {
        if (!widget->isEnabled()) {
            return false;
        }
    }
    return form.State() == rsIdle && form.ButtonStart->text() == "нАчать" &&
           form.CheckBoxInplace->isEnabled() == !form.CheckBoxRestore->isChecked();
}
