// The key structure window: the tree's texts, following the active key, drops of keys and rows in the
// three drag modes, and what its buttons ask the main window to do.
#include "DialogDriver.h"
#include "PanelRows.h"
#include "editor/dialogs/TKeyStructureForm.h"
#include "editor/dialogs/TLetterTreeWidget.h"

#include <QSignalSpy>
#include <QTest>

using namespace vexedit;

using namespace DialogDriver;
using namespace PanelRows;

namespace {

// Flattens the tree into one string per node, in display order: each row node's text, then its
// keys' texts indented by two spaces. Only two levels are read.
QStringList treeTexts(const QTreeWidget& tree)
{
    QStringList texts;
    for (int l = 0; l < tree.topLevelItemCount(); ++l) {
        const QTreeWidgetItem* line = tree.topLevelItem(l);
        texts << line->text(0);
        for (int k = 0; k < line->childCount(); ++k)
            texts << "  " + line->child(k)->text(0);
    }
    return texts;
}

QTreeWidgetItem* node(const QTreeWidget& tree, const QString& path)
{
    // "1" is the node of row 1, "1/0" the first key of row 1.
    const QStringList parts = path.split('/');
    // topLevelItem and child give null for an index out of range, and a part that is not a number
    // reads as 0 through toInt.
    QTreeWidgetItem* item = tree.topLevelItem(parts[0].toInt());
    if (item && parts.size() > 1)
        item = item->child(parts[1].toInt());
    return item;
}

// Finds the key node by the TLetterModel pointer stored under Qt::UserRole, not by its text, so
// two keys with the same caption stay apart; null when no node refers to key.
QTreeWidgetItem* keyNode(const QTreeWidget& tree, const TLetterModel* key)
{
    for (int l = 0; l < tree.topLevelItemCount(); ++l)
        for (int k = 0; k < tree.topLevelItem(l)->childCount(); ++k)
            if (tree.topLevelItem(l)->child(k)->data(0, Qt::UserRole).value<TTreeNodeLetterInfo>().key == key)
                return tree.topLevelItem(l)->child(k);
    return nullptr;
}

// A key node counts as marked when it carries an icon; row nodes are not looked at. The result
// holds the node texts, such as "Taste0 (C)".
QStringList markedNodes(const QTreeWidget& tree)
{
    QStringList marked;
    for (int l = 0; l < tree.topLevelItemCount(); ++l)
        for (int k = 0; k < tree.topLevelItem(l)->childCount(); ++k)
            if (!tree.topLevelItem(l)->child(k)->icon(0).isNull())
                marked << tree.topLevelItem(l)->child(k)->text(0);
    return marked;
}

// Any mode name other than "exchange" or "after" gives the move-before button, "before" included.
const char* modeButton(const QString& mode)
{
    if (mode == "exchange")
        return "exchangeModeButton";
    if (mode == "after")
        return "moveAfterModeButton";
    return "moveBeforeModeButton";
}

} // namespace

// init builds a new host holding the panel and the form before each test and each data row, and
// cleanup deletes it, so no rows or tree state pass from one to the next.
class TestKeyStructureForm : public QObject
{
    Q_OBJECT

    TLetterPanel* m_panel = nullptr;
    TKeyStructureForm* m_form = nullptr;
    // Parent of m_panel and m_form; deleting it in cleanup deletes both.
    QWidget* m_host = nullptr;

private slots:
    void init()
    {
        m_host = new QWidget;
        m_panel = new TLetterPanel(m_host);
        m_panel->resize(400, 200);
        m_form = new TKeyStructureForm(m_host);
        // Both are shown because clicksActivateKeys clicks at visualItemRect positions and sends
        // keys to the tree.
        m_host->show();
        m_form->show();
    }

    void cleanup()
    {
        delete m_host;
    }

    // In a layout string "|" separates rows and spaces separate keys; an empty section gives a row
    // node with no keys, as "q||x" gives Zeile1.
    void treeTexts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("two rows")
            << "Q W E|A"
            << QStringList{"Zeile0", "  Taste0 (Q)", "  Taste1 (W)", "  Taste2 (E)", "Zeile1", "  Taste0 (A)"};
        QTest::newRow("empty row") << "q||x"
                                   << QStringList{"Zeile0", "  Taste0 (q)", "Zeile1", "Zeile2", "  Taste0 (x)"};
    }

    void treeTexts()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, texts);
        // Key texts read "TasteK (caption)", with K starting at 0 again in each row.
        setRows(*m_panel, layout);
        m_form->Rebuild(m_panel);
        // The leading :: picks the helper from the anonymous namespace, since inside the class
        // treeTexts names this test function.
        QCOMPARE(::treeTexts(*m_form->Tree()), texts);
        // Rebuild leaves the rows expanded.
        QVERIFY(m_form->Tree()->topLevelItem(0)->isExpanded());
    }

    void treeModes()
    {
        setRows(*m_panel, "A B|C");
        m_form->Rebuild(m_panel);
        // Collapse and expand act on every row node at once, so both rows are checked, not only
        // the first.
        click(m_form->findChild<TKwSpeedButton*>("treeCollapseButton"));
        QVERIFY(!m_form->Tree()->topLevelItem(0)->isExpanded());
        QVERIFY(!m_form->Tree()->topLevelItem(1)->isExpanded());
        click(m_form->findChild<TKwSpeedButton*>("treeExpandButton"));
        QVERIFY(m_form->Tree()->topLevelItem(0)->isExpanded());
        QVERIFY(m_form->Tree()->topLevelItem(1)->isExpanded());
    }

    void keyDrops_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target"); // a key's caption, or "row N"
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("exchange across rows")  << "exchange" << "A" << "E"     << "E B C|D A";
        // Before: the dragged key takes the target's place and the keys from the target on move
        // right; C before A in "A B C" gives "C A B".
        QTest::newRow("before in the row")     << "before"   << "C" << "A"     << "C A B|D E";
        QTest::newRow("before in another row") << "before"   << "B" << "E"     << "A C|D B E";
        // After the last key of a row appends the key there: A leaves row 0 and ends row 1.
        QTest::newRow("after the last key")    << "after"    << "A" << "E"     << "B C|D E A";
        QTest::newRow("after the next key")    << "after"    << "A" << "B"     << "B C A|D E"; // indices before the move
        // A key dropped onto a row node, in this mode or in exchange, leaves the layout as it was,
        // yet one layoutRearranged signal is still expected.
        QTest::newRow("onto a row node")       << "before"   << "A" << "row 1" << "A B C|D E";
        QTest::newRow("exchange onto a row")   << "exchange" << "D" << "row 0" << "A B C|D E";
        // clang-format on
    }

    // A dropped key is rearranged by the panel, then the tree is rebuilt with the key selected and marked.
    void keyDrops()
    {
        QFETCH(QString, mode);
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QString, result);
        setRows(*m_panel, "A B C|D E");
        m_form->Rebuild(m_panel);
        click(m_form->findChild<TKwSpeedButton*>(modeButton(mode)));
        TLetterModel* key = find(*m_panel, dragged);
        QTreeWidget* tree = m_form->Tree();
        // The dragged key is made the current item, which the drop takes as the node being
        // dragged.
        tree->setCurrentItem(keyNode(*tree, key));
        QTreeWidgetItem* onto =
            target.startsWith("row ") ? node(*tree, target.mid(4)) : keyNode(*tree, find(*m_panel, target));
        QSignalSpy rearranged(m_form, &TKeyStructureForm::layoutRearranged);
        // Emitting the tree's nodeDropped signal reaches the form's drop handling without a
        // pointer drag.
        emit m_form->Tree()->nodeDropped(onto);
        QCOMPARE(rowsOf(*m_panel), result);
        QCOMPARE(rearranged.count(), 1);
        // After the rebuild the dragged key is still the selected letter, found by pointer and not
        // by its new position.
        QCOMPARE(m_form->GetSelectedLetter(), key);
        QCOMPARE(markedNodes(*tree).size(), 1);
        // Drops move keys but never add or remove one, so five buttons remain.
        QCOMPARE(m_panel->LetterButtons().size(), std::size_t(5));
    }

    void lineDrops_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<QString>("target"); // "N" a row node, "N/K" a key node of row N
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("before: 0 onto 2")      << "before"   << 0 << "2"   << "B|C|A|D";
        QTest::newRow("after: 0 onto 2")       << "after"    << 0 << "2"   << "B|C|D|A";
        QTest::newRow("after: 3 onto 1")       << "after"    << 3 << "1"   << "A|B|D|C";
        // Exchange swaps just the two rows; onto itself it changes nothing.
        QTest::newRow("exchange 0 and 2")      << "exchange" << 0 << "2"   << "C|B|A|D";
        // By the same rule, after onto itself puts row 1 behind its successor. The last row has
        // none, so the next entry leaves everything in place.
        QTest::newRow("after onto itself")     << "after"    << 1 << "1"   << "A|C|B|D";
        QTest::newRow("after: last onto itself") << "after"  << 3 << "3"   << "A|B|C|D";
        QTest::newRow("before onto itself")    << "before"   << 1 << "1"   << "A|B|C|D";
        QTest::newRow("exchange onto itself")  << "exchange" << 2 << "2"   << "A|B|C|D";
        // A key node as target counts as its row: row 3 moved before key 0/0 goes before row 0.
        QTest::newRow("before onto a key")     << "before"   << 3 << "0/0" << "D|A|B|C";
        // clang-format on
    }

    void lineDrops()
    {
        QFETCH(QString, mode);
        QFETCH(int, dragged);
        QFETCH(QString, target);
        QFETCH(QString, result);
        setRows(*m_panel, "A|B|C|D");
        m_form->Rebuild(m_panel);
        click(m_form->findChild<TKwSpeedButton*>(modeButton(mode)));
        QTreeWidget* tree = m_form->Tree();
        tree->setCurrentItem(node(*tree, QString::number(dragged)));
        QSignalSpy rearranged(m_form, &TKeyStructureForm::layoutRearranged);
        // Here the drop is called on the form directly, with the current item set above as the
        // dragged row.
        m_form->DropOn(node(*tree, target));
        QCOMPARE(rowsOf(*m_panel), result);
        QCOMPARE(rearranged.count(), 1);
        // Eight texts, four row nodes and four key nodes: the rebuild neither lost nor doubled a
        // node.
        QCOMPARE(::treeTexts(*tree).size(), 8);
        // A row drop leaves no key selected.
        QCOMPARE(m_form->GetSelectedLetter(), nullptr);
        QCOMPARE(m_panel->LetterButtons().size(), std::size_t(4));
    }

    // Delete acts on the node selected in the tree, also after a drop left another key active.
    void deleteActsOnSelection()
    {
        setRows(*m_panel, "A B|C|D");
        m_form->Rebuild(m_panel);
        QSignalSpy letters(m_form, &TKeyStructureForm::deleteLetterRequested);
        QSignalSpy lines(m_form, &TKeyStructureForm::deleteLineRequested);
        auto* deleteButton = m_form->findChild<TKwSpeedButton*>("deleteButton");

        m_form->SelectLetter(find(*m_panel, "A")); // the main window's active key
        QTreeWidget* tree = m_form->Tree();
        tree->setCurrentItem(keyNode(*tree, find(*m_panel, "B")));
        m_form->DropOn(node(*tree, "2/0")); // B before D; A stays active, B is selected
        click(deleteButton);
        QCOMPARE(letters.count(), 1);
        // The signal carries B, the selected node's key, not A, which the main window made active.
        QCOMPARE(letters.at(0).at(0).value<TLetterModel*>(), find(*m_panel, "B"));

        tree->setCurrentItem(node(*tree, "1"));
        click(deleteButton);
        QCOMPARE(lines.count(), 1);
        // A row node asks for deleteLineRequested with the row's index.
        QCOMPARE(lines.at(0).at(0).toInt(), 1);

        tree->clearSelection();
        tree->setCurrentItem(nullptr);
        click(deleteButton);
        // With no current node, delete emits neither signal, so the count stays at two.
        QCOMPARE(letters.count() + lines.count(), 2);
    }

    void selectLetter()
    {
        setRows(*m_panel, "A B|C");
        m_form->Rebuild(m_panel);
        QTreeWidget* tree = m_form->Tree();
        m_form->SelectLetter(find(*m_panel, "C"));
        QCOMPARE(markedNodes(*tree), QStringList{"Taste0 (C)"});
        QCOMPARE(m_form->GetSelectedLetter(), find(*m_panel, "C"));

        m_form->SelectLetter(nullptr); // nothing changes
        QCOMPARE(markedNodes(*tree), QStringList{"Taste0 (C)"});

        m_form->SelectLetter(find(*m_panel, "C")); // already selected: the selection shows it
        QCOMPARE(markedNodes(*tree), QStringList{});

        TLetterModel stranger;
        m_form->SelectLetter(find(*m_panel, "A"));
        // A key that is not in the tree removes the mark A just got, yet GetSelectedLetter still
        // gives A.
        m_form->SelectLetter(&stranger);
        QCOMPARE(markedNodes(*tree), QStringList{});
        QCOMPARE(m_form->GetSelectedLetter(), find(*m_panel, "A"));
    }

    void clicksActivateKeys()
    {
        setRows(*m_panel, "A B|C");
        m_form->Rebuild(m_panel);
        QTreeWidget* tree = m_form->Tree();
        QSignalSpy activated(m_form, &TKeyStructureForm::letterActivated);
        // A click on a row node activates nothing; only key nodes emit letterActivated.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node(*tree, "0")).center());
        QCOMPARE(activated.count(), 0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node(*tree, "0/1")).center());
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).value<TLetterModel*>(), find(*m_panel, "B"));
        // Activation follows the current item, so arrow keys count as well as clicks; the tree
        // needs the focus for keyClick to reach it.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down); // onto "Zeile1": no key
        QTest::keyClick(tree, Qt::Key_Down); // onto C
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.at(1).at(0).value<TLetterModel*>(), find(*m_panel, "C"));
    }

    void commandButtons()
    {
        // Each button is paired with the signal it should emit; QSignalSpy takes the member
        // function pointer, and the name serves as the failure message.
        const std::pair<const char*, void (TKeyStructureForm::*)()> buttons[] = {
            {"insertLetterBeforeButton", &TKeyStructureForm::insertLetterBeforeRequested},
            {"insertLetterAfterButton", &TKeyStructureForm::insertLetterAfterRequested},
            {"appendLetterButton", &TKeyStructureForm::appendLetterRequested},
            {"insertLineBeforeButton", &TKeyStructureForm::insertLineBeforeRequested},
            {"insertLineAfterButton", &TKeyStructureForm::insertLineAfterRequested},
        };
        for (const auto& [name, signal] : buttons) {
            QSignalSpy spy(m_form, signal);
            click(m_form->findChild<TKwSpeedButton*>(name));
            // A fresh spy for each button keeps the counts apart, so exactly one emission per
            // click is required.
            QVERIFY2(spy.count() == 1, name);
        }
    }
};

// Same main and .moc include as the other tests here.
QTEST_MAIN(TestKeyStructureForm)
#include "TestKeyStructureForm.moc"
