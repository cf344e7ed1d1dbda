// The parts of the window Qt draws itself speak Russian like the rest of it once Qt's own
// Russian texts are loaded: the save dialog, the erase question's buttons, the timecode
// field's context menu; without the texts the window keeps Qt's English.

#include "run/outputname.h"
#include "run/systemfileservices.h"
#include "tests/ui/window.h"
#include "ui/maskedit.h"
#include "ui/translations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

// Acts on the next modal dialog of kind T once it is up; polls, since one dialog may close
// and the next open within a single turn of the event loop.
template <typename T> void WhenModal(std::function<void(T&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start(10);
}

QString LabelText(const QWidget& dialog, const char* name) {
    auto* label = dialog.findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

QStringList MenuTexts(TMaskEdit& edit) {
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
    }
    return texts;
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

    QTranslator* translator_ = nullptr;

private slots:
    void cleanup() {
        if (translator_ != nullptr) {
            QCoreApplication::removeTranslator(translator_);
            delete translator_;
            translator_ = nullptr;
        }
    }

    // A folder without the Russian texts: nothing is installed, and the window comes up
    // with Qt's English as before.
    void missingTranslations() {
        QTemporaryDir empty;
        translator_ = InstallQtRussian(empty.path());
        QVERIFY(translator_ == nullptr);
        WindowFixture w;
        QVERIFY(w.form.isVisible());
        QCOMPARE(MenuTexts(*w.form.MaskEditStartTC).first(), QStringLiteral("&Undo"));
    }

    // Choosing an existing output, as a run does: the real save dialog, then the real erase
    // question, both with Russian texts throughout.
    void russianDialogs() {
        translator_ = InstallQtRussian();
        QVERIFY2(translator_ != nullptr, "qtbase_ru not found in Qt's translations folder");
        WindowFixture w;
        const QString input = w.file("clip.dv");
        const QString taken = w.file("clip_out.dv");
        for (const QString& name : {input, taken}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QString dialogTexts, questionText, questionButtons;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
            QStringList texts = {LabelText(dialog, "lookInLabel"),
                                 LabelText(dialog, "fileNameLabel"),
                                 LabelText(dialog, "fileTypeLabel")};
            for (QAbstractButton* button : buttons->buttons()) {
                texts << button->text();
            }
            dialogTexts = texts.join('|');
            WhenModal<QMessageBox>([&](QMessageBox& box) {
                questionText = box.text();
                questionButtons = box.button(QMessageBox::Ok)->text() + '|' +
                                  box.button(QMessageBox::Cancel)->text();
                box.button(QMessageBox::Ok)->click();
            });
            // Save, on the proposed name, which exists.
            for (QAbstractButton* button : buttons->buttons()) {
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                    button->click();
                }
            }
        });
        SystemFileServices files;
        const std::string chosen = ChooseOutputName(w.form.AsRunWindow(), files,
                                                    QFile::encodeName(input).toStdString(), false);

        QCOMPARE(QString::fromStdString(chosen), taken);
        QCOMPARE(dialogTexts, QStringLiteral("Перейти к:|&Имя файла:|Типы файлов:|"
                                             "&Сохранить|Отмена"));
        QCOMPARE(questionText, QStringLiteral("Файл %1 существует. Стереть?").arg(taken));
        QCOMPARE(questionButtons, QStringLiteral("OK|Отмена"));
        QVERIFY(!QFile::exists(taken));

        QCOMPARE(MenuTexts(*w.form.MaskEditStartTC),
                 QStringList({"&Отменить действие", "&Повторить действие", "&Вырезать",
                              "&Копировать", "В&ставить", "Удалить", "Выделить всё"}));
    }
};

QObject* NewTranslationsTest() {
    return new TranslationsTest;
}

#include "translations_test.moc"
