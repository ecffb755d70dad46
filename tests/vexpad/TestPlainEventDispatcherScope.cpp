// The keyboard's application runs on Qt's plain event dispatcher, and the environment that programs
// started by the keyboard inherit is left as it was, a QT_NO_GLIB of the user's own included.
#include "vexpad/PlainEventDispatcherScope.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>

#include <memory>

class TestPlainEventDispatcherScope : public QObject
{
    Q_OBJECT

private slots:
    void applicationMadeInTheScope_data()
    {
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QByteArray>("userValue");
        QTest::addColumn<bool>("glibExpected");
        // clang-format off
        QTest::newRow("not set: plain, then unset again") << false << QByteArray()     << false;
        QTest::newRow("user's 1 kept")                    << true  << QByteArray("1") << false;
        // Set but empty means glib to Qt; the scope does not override the user.
        QTest::newRow("user's empty value kept")          << true  << QByteArray()     << true;
        // clang-format on
    }

    void applicationMadeInTheScope()
    {
        QFETCH(bool, userSet);
        QFETCH(QByteArray, userValue);
        QFETCH(bool, glibExpected);
        if (userSet)
            qputenv("QT_NO_GLIB", userValue);
        else
            qunsetenv("QT_NO_GLIB");

        int argc = 1;
        char name[] = "TestPlainEventDispatcherScope";
        char* argv[] = {name, nullptr};
        auto scope = std::make_unique<PlainEventDispatcherScope>();
        {
            QCoreApplication app(argc, argv);
            scope.reset();
            QVERIFY(QCoreApplication::eventDispatcher());
            QCOMPARE(QCoreApplication::eventDispatcher()->inherits("QEventDispatcherGlib"), glibExpected);
            // What a program started now would inherit.
            QCOMPARE(qEnvironmentVariableIsSet("QT_NO_GLIB"), userSet);
            QCOMPARE(qgetenv("QT_NO_GLIB"), userValue);
            // The loop runs on the plain dispatcher as on glib's.
            bool ran = false;
            QMetaObject::invokeMethod(
                &app,
                [&ran] {
                    ran = true;
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
            QCOMPARE(QCoreApplication::exec(), 0);
            QVERIFY(ran);
        }
        qunsetenv("QT_NO_GLIB");
    }
};

QTEST_APPLESS_MAIN(TestPlainEventDispatcherScope)
#include "TestPlainEventDispatcherScope.moc"
