// GoogleTest with a QApplication for the browser tests, on the offscreen platform unless one is chosen,
// with the browser engine prepared as the program prepares it (before the application object exists).
#include <gtest/gtest.h>

#include <QApplication>

#include "browser/BrowserEnvironment.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    norr::gui::prepareBrowserEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
