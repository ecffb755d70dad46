#include <QTest>
class TestKeyInjectorX11 : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestKeyInjectorX11)
#include "TestKeyInjectorX11.moc"
