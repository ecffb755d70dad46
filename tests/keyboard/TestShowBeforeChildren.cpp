// The keyboard window shown before its children: mapped alone, then the side buttons and the panel
// shown and the keys built from the event loop, ending exactly as a window shown with its children.
#include "TMainFormProbe.h"
#include "keyboard/TLayoutCommandEvent.h"
#include "keyboard/TMainForm.h"
#include "keyboard/windows/ShowBeforeChildren.h"
#include "keyboard/windows/SideButtonBar.h"
#include "layout/LetterPanel.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Every widget of the window that is shown, with its place in the window.
QList<QPair<QString, QRect>> shownWidgets(const QWidget& window)
{
    // findChildren searches recursively, so this list covers every visible descendant and not only
    // direct children. Each entry is keyed by class name plus object name, and its rectangle is
    // mapped into window coordinates. The list keeps findChildren's order, so two forms built the
    // same way can be compared entry by entry.
    QList<QPair<QString, QRect>> widgets;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isVisible())
            widgets.append({QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName(),
                            QRect(w->mapTo(&window, QPoint(0, 0)), w->size())});
    }
    return widgets;
}

} // namespace

class TestShowBeforeChildren : public QObject
{
    Q_OBJECT

private:
    PlatformServices m_platform;

    // Both runs of the test start from this same state. A form is built with no arguments and its
    // options are read. Then only TLayoutCommandEvent events already posted to the form are
    // delivered. After that the side buttons are arranged.
    std::unique_ptr<TMainForm> start()
    {
        auto form = std::make_unique<TMainForm>(m_platform, QStringList());
        form->ReadOptions();
        QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
        parts(*form).Placement().ArrangeSideButtons();
        return form;
    }

private slots:
    void initTestCase()
    {
        // Every form built by start() in this test case uses the fake platform chosen here.
        m_platform = createPlatformServices(PlatformChoice::Fake);
    }

    void cleanup()
    {
        // Removes the options file a row wrote, so the next row or test does not read it.
        QFile::remove(KeyboardOptions::userFile());
    }

    void endsAsAWindowShownWithItsChildren_data()
    {
        QTest::addColumn<bool>("sideButtons");
        QTest::newRow("with side buttons") << true;
        QTest::newRow("side buttons hidden by the options") << false;
    }

    void endsAsAWindowShownWithItsChildren()
    {
        QFETCH(bool, sideButtons);
        // ReadOptions in start() picks up this file, so the row's LeftMoveButtonsVisible value
        // reaches both forms. The directory is created first, and Truncate replaces whatever an
        // earlier row left.
        QDir().mkpath(QFileInfo(KeyboardOptions::userFile()).absolutePath());
        QFile options(KeyboardOptions::userFile());
        QVERIFY(options.open(QIODevice::WriteOnly | QIODevice::Truncate));
        options.write(QByteArray("[Options]\nLeftMoveButtonsVisible=") + (sideButtons ? "1" : "0") + "\n");
        options.close();

        // This is the reference run: the form is shown with its children at once and waited on
        // until its letter buttons are current. Its visible widgets become the expected list, and
        // the form is destroyed before the second one is built.
        auto shownTogether = start();
        shownTogether->show();
        QTRY_VERIFY(!parts(*shownTogether).LetterPanel()->LetterButtonsOutOfDate());
        const QList<QPair<QString, QRect>> expected = shownWidgets(*shownTogether);
        shownTogether.reset();

        auto form = start();
        // Straight after ShowBeforeChildren only the window itself is visible. The letter panel
        // and the side bar come later from the event loop, which QTRY_VERIFY keeps spinning.
        ShowBeforeChildren(*form);
        QVERIFY(form->isVisible());
        QVERIFY(!parts(*form).LetterPanel()->isVisible());
        QVERIFY(!form->findChild<SideButtonBar*>()->isVisible());

        QTRY_VERIFY(parts(*form).LetterPanel()->isVisible() && !parts(*form).LetterPanel()->LetterButtonsOutOfDate());
        QCOMPARE(form->findChild<SideButtonBar*>()->isVisible(), sideButtons);
        QCOMPARE(shownWidgets(*form), expected);
        // Guards against an empty comparison: two nearly empty lists would also compare equal.
        QVERIFY(expected.size() > 80);
    }
};

QTEST_MAIN(TestShowBeforeChildren)
#include "TestShowBeforeChildren.moc"
