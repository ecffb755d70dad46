// The lower bound for vexpad's start-up: an empty Qt window with the keyboard window's flags, size and
// place, and nothing in it. bench_vexpad_startup starts it in turn with vexpad.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bench_empty_window"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Leer"));
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_X11DoNotAcceptFocus);
    window.setGeometry(0, 0, 640, 180);
    window.show();
    return QApplication::exec();
}
