#include <QTest>
class TestKeyMessageSenderX11 : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestKeyMessageSenderX11)
#include "TestKeyMessageSenderX11.moc"
