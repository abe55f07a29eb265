#include "platform/FontSubstitutions.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkora"));
    QApplication::setOrganizationName(QStringLiteral("Velkora"));
    // Settings go to a folder of the tests' own, never to the user's: the one ctest gives this
    // program, so that programs running side by side never share one (Qt's test mode alone
    // would give them all the same), or Qt's test folder when the program is run by hand.
    QStandardPaths::setTestModeEnabled(true);
    if (const QString own = qEnvironmentVariable("VELKORA_TEST_SETTINGS"); !own.isEmpty())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, own);
    registerFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
