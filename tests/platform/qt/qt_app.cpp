// The one QApplication of the Qt tests: made before the first test and destroyed after
// the last, while Qt's own globals (the font cache among them) still exist. A
// function-static application would be destroyed among the program's static objects,
// after some of those.
#include "platform/qt/qt_host.h"
#include "tests/platform/qt/qt_modal.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "korbo-tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        qthost::Uninstall();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
    return true;
}();

} // namespace

namespace qtkit {

QApplication& App() {
    (void)registered;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        ADD_FAILURE() << "the Qt tests' application is not there";
        std::abort();
    }
    return *app;
}

} // namespace qtkit
