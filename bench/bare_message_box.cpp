// The floor of any Qt Widgets program here: start, show one message box.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Bare"), QStringLiteral("Hello"),
                    QMessageBox::Ok);
    return box.exec();
}
