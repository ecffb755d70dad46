#include <QTest>
class TestWindowSystemX11 : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestWindowSystemX11)
#include "TestWindowSystemX11.moc"
