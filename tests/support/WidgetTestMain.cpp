#include "platform/FontSubstitutions.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkora"));
    QApplication::setOrganizationName(QStringLiteral("Velkora"));
    // Settings go to a folder of the tests' own, never to the user's.
    QStandardPaths::setTestModeEnabled(true);
    registerFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
