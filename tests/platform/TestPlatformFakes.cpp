#include <QTest>
class TestPlatformFakes : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestPlatformFakes)
#include "TestPlatformFakes.moc"
