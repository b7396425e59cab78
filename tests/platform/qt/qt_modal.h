// For end-to-end tests under the Qt host: mouse clicks and typing delivered to widgets,
// and the modal driver that answers the next real Qt modal (a QMessageBox, a
// QFileDialog) by polling the active modal widget.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace qtkit {

// The QApplication of the test binary (tests/platform/qt/qt_app.cpp): it exists from
// before the first test to after the last.
QApplication& App();

// The tests' own mouse: events made with Qt's default device create a device that the
// application object deletes at exit, after Qt's globals are gone. This one is never freed.
inline const QPointingDevice* Mouse() {
    static const QPointingDevice* mouse =
        new QPointingDevice("korbo test mouse", 9001, QInputDevice::DeviceType::Mouse,
                            QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
    return mouse;
}

inline void Click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, mods, Mouse());
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, mods, Mouse());
    QApplication::sendEvent(w, &release);
}

inline void Click(QWidget* w) { Click(w, w->rect().center()); }

// A press, a move with the button held and a release on a widget, each alone.
inline void Press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), b, b, Qt::NoModifier, Mouse());
    QApplication::sendEvent(w, &e);
}
inline void MoveHeld(QWidget* w, QPoint at) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier, Mouse());
    QApplication::sendEvent(w, &e);
}
inline void Release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), b, Qt::NoButton,
                  Qt::NoModifier, Mouse());
    QApplication::sendEvent(w, &e);
}

inline const QInputDevice* Keyboard() {
    static const QInputDevice* keyboard =
        new QInputDevice("korbo test keyboard", 9002, QInputDevice::DeviceType::Keyboard);
    return keyboard;
}

inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, mods, 0, 0, 0, text, false, 1, Keyboard());
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, 0, 0, 0, text, false, 1, Keyboard());
    QApplication::sendEvent(w, &up);
}

inline void Type(QWidget* w, const QString& text) {
    for (QChar c : text) Key(w, QChar(c).toUpper().unicode(), Qt::NoModifier, QString(c));
}

inline bool& answeredFlag() {
    static bool answered = false;
    return answered;
}

// The next modal widget that comes up is handed to `answer`, which closes it. Fails the
// test when none comes within `timeoutMs`.
inline void AnswerNextModal(std::function<void(QWidget*)> answer, int timeoutMs = 5000) {
    answeredFlag() = false;
    auto* timer = new QTimer();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, answer, timeoutMs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            answeredFlag() = true;
            answer(modal);
            timer->deleteLater();
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            ADD_FAILURE() << "no modal window came up";
            timer->deleteLater();
        }
    });
    timer->start(20);
}

inline bool ModalAnswered() { return answeredFlag(); }

} // namespace qtkit
