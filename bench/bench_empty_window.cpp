// The lower bound for vexpad's start-up: an empty Qt window with the keyboard window's flags, size and
// place, and nothing in it. bench_vexpad_startup starts it in turn with vexpad.
#include "BenchUsage.h"

#include <QApplication>
#include <QWidget>

namespace {

constexpr const char* kUsage =
    "Usage: bench_empty_window\n"
    "An empty window with the keyboard window's flags, size and place, shown until it is closed: the lower\n"
    "bound bench_vexpad_startup measures vexpad against. Needs an X server.\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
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
