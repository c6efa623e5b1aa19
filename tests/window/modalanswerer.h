#pragma once

#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers, one after another, the modal windows a handler opens, so that the
// dialogs and warning boxes need no person. A window no step is left for is
// closed and noted; after the watchdog has fired everything modal is closed,
// so that a test that goes wrong fails instead of waiting forever.
class ModalAnswerer : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalAnswerer(QVector<Step> steps) : steps(std::move(steps))
    {
        connect(&poll, &QTimer::timeout, this, &ModalAnswerer::answer);
        poll.start(10);
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [this] { timedOut = true; });
        watchdog.start(10000);
    }

    bool allAnswered() const { return next == steps.size(); }

    QStringList unexpected;
    bool timedOut = false;

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && timedOut) {
            unexpected << QStringLiteral("closed by the watchdog: ") + describe(modal);
            modal->close();
            return;
        }
        // Every modal answered so far, not just the last: once an overwrite
        // question closes, its file dialog is the active modal again until it
        // closes too, and a busy machine may poll in between.
        if (!modal || answered.contains(modal))
            return;
        answered.append(modal);
        if (next == steps.size()) {
            unexpected << describe(modal);
            modal->close();
            return;
        }
        // Run the step from the event loop, not from inside this timer: a
        // step may open a nested event loop (an overwrite question), and the
        // poll must keep running there.
        QTimer::singleShot(0, modal, [step = steps.at(next), modal] { step(modal); });
        ++next;
    }

    static QString describe(QWidget *widget)
    {
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            return QStringLiteral("message box: ") + box->text();
        return QString::fromLatin1(widget->metaObject()->className());
    }

    QVector<Step> steps;
    int next = 0;
    QVector<QPointer<QWidget>> answered;
    QTimer poll;
    QTimer watchdog;
};

struct SeenBox
{
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Notes what the box shows, then presses its button.
inline ModalAnswerer::Step pressInMessageBox(SeenBox &seen, QMessageBox::StandardButton button)
{
    return [&seen, button](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box) {
            widget->close();
            return;
        }
        seen.seen = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        if (QAbstractButton *pressed = box->button(button))
            pressed->click();
        else
            box->close();
    };
}

// The window's warning: its title, the given text, the warning icon and one
// OK button.
inline void verifyWarning(const SeenBox &box, const QString &text)
{
    QVERIFY2(box.seen, "no warning box was shown");
    QCOMPARE(box.title, QString("Brackwise"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}
