#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaluvine Studio"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessaluvine Studio"));
    window.resize(1440, 940);
    window.setMinimumSize(1080, 740);
    window.show();
    return QApplication::exec();
}
