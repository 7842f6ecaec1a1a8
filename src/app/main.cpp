#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("尺八・篠笛楽譜ソフト"));
    window.show();
    return app.exec();
}
