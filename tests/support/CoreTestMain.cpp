#include <QCoreApplication>

#include <gtest/gtest.h>

// The core needs no window: its tests run without a GUI application.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velkora"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
