// The bound on texts the keyboard draws or hands to the X server: where a text is cut, and that the
// keyboard's windows show texts of any length cut while keeping them whole.
#include "keyboard/LayoutList.h"
#include "keyboard/windows/TInternalLayoutsForm.h"
#include "keyboard/windows/TSmallestForm.h"
#include "layout/DrawnText.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <functional>

// Puts the text into a window and answers what the window shows of it.
using ShowText = std::function<QString(const QString& text)>;
Q_DECLARE_METATYPE(ShowText)

namespace {

const QChar kEllipsis(0x2026);

TLayoutList oneLayout(const QString& name, const QString& id)
{
    TLayoutList list;
    list.push_back({name, AnsiString("object TLetterLineModel\r\nend\r\n"), id, {}});
    return list;
}

} // namespace

class TestDrawnText : public QObject
{
    Q_OBJECT

private slots:
    void bounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("max");
        QTest::addColumn<QString>("shown");
        const QString pair = QStringLiteral("😀");
        // clang-format off
        QTest::newRow("shorter") << "abc" << qsizetype(5) << "abc";
        QTest::newRow("exactly the bound") << "abcde" << qsizetype(5) << "abcde";
        QTest::newRow("one more") << "abcdef" << qsizetype(5) << QString("abcde" + QString(kEllipsis));
        QTest::newRow("empty") << "" << qsizetype(5) << "";
        QTest::newRow("surrogate pair across the cut")
            << QString("abcd" + pair + "x") << qsizetype(5) << QString("abcd" + QString(kEllipsis));
        QTest::newRow("surrogate pair before the cut")
            << QString("abc" + pair + "xy") << qsizetype(5) << QString("abc" + pair + kEllipsis);
        // clang-format on
    }

    void bounded()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, max);
        QTEST(DrawnText::bounded(text, max), "shown");
    }

    // A text of megabytes from a client, an option or a plug-in reaches a window cut to the bound.
    void windowsShowLongTextsCut_data()
    {
        QTest::addColumn<ShowText>("show");
        QTest::newRow("title of the smallest window") << ShowText([](const QString& text) {
            TSmallestForm form;
            form.SetCaption(text);
            return form.Caption() == text ? form.windowTitle() : QStringLiteral("caption not kept whole");
        });
        QTest::newRow("name in the built-in-layouts window") << ShowText([](const QString& text) {
            TInternalLayoutsForm form;
            form.Fill(oneLayout(text, QStringLiteral("ID")));
            return form.LayoutsListBox()->item(form.LayoutsListBox()->count() - 1)->text();
        });
        QTest::newRow("unique id in the built-in-layouts window") << ShowText([](const QString& text) {
            TInternalLayoutsForm form;
            form.Fill(oneLayout(QStringLiteral("Name"), text));
            form.LayoutsListBoxClick(form.LayoutsListBox()->count() - 1);
            return form.UniqueLayoutIDLabel()->text();
        });
    }

    void windowsShowLongTextsCut()
    {
        QFETCH(ShowText, show);
        const QString text = QString(3 * 1024 * 1024, QLatin1Char('x'));
        QCOMPARE(show(text), QString(DrawnText::MaxCaption, QLatin1Char('x')) + kEllipsis);
        QCOMPARE(show(QStringLiteral("kurz")), QStringLiteral("kurz"));
    }

    // The label shows the id cut; a double click copies all of it.
    void longUniqueIdCopiedWhole()
    {
        const QString id = QString(5000, QLatin1Char('7'));
        TInternalLayoutsForm form;
        form.Fill(oneLayout(QStringLiteral("Name"), id));
        form.LayoutsListBoxClick(form.LayoutsListBox()->count() - 1);
        QGuiApplication::clipboard()->clear();
        QTest::mouseDClick(form.UniqueLayoutIDLabel(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), id);
    }
};

QTEST_MAIN(TestDrawnText)
#include "TestDrawnText.moc"
