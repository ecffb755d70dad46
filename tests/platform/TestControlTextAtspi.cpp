#include <QTest>
class TestControlTextAtspi : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestControlTextAtspi)
#include "TestControlTextAtspi.moc"
