// The plug-in list dialog with the sample plug-ins: the tree (last listed on top, captions without a
// path), the information rows of plug-ins and services, the buttons, and what cancelling and
// confirming do to the manager's list.
#include "SampleLog.h"
#include "plugins/TEditPlugInsForm.h"
#include "plugins/TKwPlugInManager.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Each test function gets a new form and an empty message list from init(), so the tree and
// working list built by one test never reach the next.
class TestEditPlugInsForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void treeListsTheLastPlugInFirst();
    void captionsLoseTheirPath_data();
    void captionsLoseTheirPath();
    void information_data();
    void information();
    void setupOpensTheDialogOfAVersion2PlugIn();
    void buttons();
    void cancellingKeepsTheListAndSavesNothing();
    void confirmingReplacesTheList();
    void aFileThatIsNoPlugInIsReportedAndLeftOut();

private:
    QTreeWidget* tree() const
    {
        return m_form->findChild<QTreeWidget*>(QStringLiteral("Tree"));
    }
    QTableWidget* info() const
    {
        return m_form->findChild<QTableWidget*>(QStringLiteral("InfoList"));
    }
    QPushButton* button(const char* name) const
    {
        return m_form->findChild<QPushButton*>(QLatin1String(name));
    }
    // Flattens the information table into "key=value" strings, one per row, in table order.
    QStringList rows() const;
    // The node with that caption path ("Orvex Beispiel full/Dienste/Text  (Ein- und Ausgabe)").
    QTreeWidgetItem* node(const QString& path) const;
    // Runs the dialog and clicks the button once it is shown.
    bool runAndClick(TKwPlugInManager& manager, const char* buttonName, const std::function<void()>& before = {});

    // Holds the sample log for the whole run, so it must be valid from initTestCase() until the
    // last test ends.
    QTemporaryDir m_dir;
    // Replaced in every init(), which destroys the previous test's form.
    std::unique_ptr<TEditPlugInsForm> m_form;
    // Gathers the texts the form would have shown the user, through the ShowMessage hook set in
    // init().
    QStringList m_messages;
};

void TestEditPlugInsForm::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Sends the log of the sample plug-ins into the temporary folder, so tests can read back which
    // calls each plug-in got.
    sample::useLogIn(m_dir);
}

void TestEditPlugInsForm::init()
{
    m_form = TEditPlugInsForm::Create();
    m_messages.clear();
    // Routing ShowMessage into a list means no message box is shown, and tests can compare the
    // exact texts.
    m_form->ShowMessage = [this](const QString& message) {
        m_messages << message;
    };
    // Drains what the previous test left in the log, so later reads see only this test's calls.
    sample::takeLog();
}

QStringList TestEditPlugInsForm::rows() const
{
    QStringList result;
    for (int row = 0; row < info()->rowCount(); ++row) {
        const QTableWidgetItem* key = info()->item(row, 0);
        const QTableWidgetItem* value = info()->item(row, 1);
        // A missing cell gives an empty side instead of a null dereference, so a row without a
        // value still reads as "Hilfedatei=".
        result << (key ? key->text() : QString()) + QLatin1Char('=') + (value ? value->text() : QString());
    }
    return result;
}

QTreeWidgetItem* TestEditPlugInsForm::node(const QString& path) const
{
    // Walks the path one caption at a time, starting among the top-level items and taking the
    // first child whose caption matches exactly. For example, "Orvex Beispiel full/Dienste" first
    // finds the plug-in node and then its "Dienste" child.
    const QStringList parts = path.split(QLatin1Char('/'));
    QTreeWidgetItem* current = nullptr;
    for (const QString& part : parts) {
        QTreeWidgetItem* found = nullptr;
        const int count = current ? current->childCount() : tree()->topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem* child = current ? current->child(i) : tree()->topLevelItem(i);
            if (child->text(0) == part)
                found = child;
        }
        // One part that is not found ends the walk with null, and information() then reports the
        // path it could not reach.
        if (!found)
            return nullptr;
        current = found;
    }
    return current;
}

bool TestEditPlugInsForm::runAndClick(TKwPlugInManager& manager,
                                      const char* buttonName,
                                      const std::function<void()>& before)
{
    // A zero delay makes the call wait for the event loop, so it runs while Execute is under way
    // rather than before it. The form as context object means Qt drops the call if the form is
    // gone.
    QTimer::singleShot(0, m_form.get(), [this, buttonName, before] {
        if (before)
            before();
        button(buttonName)->click();
    });
    // The result follows the clicked button: the tests expect true after OKButton and false after
    // CancelButton.
    return m_form->Execute(manager);
}

void TestEditPlugInsForm::treeListsTheLastPlugInFirst()
{
    // The plug-ins are loaded in the order full, v1, second, and the tree shows them reversed:
    // second is top-level item 0 and full is item 2.
    m_form->LoadListCopy({sample::plugIn("full"), sample::plugIn("v1"), sample::plugIn("second")});
    m_form->BuildTree();
    QCOMPARE(tree()->topLevelItemCount(), 3);
    QCOMPARE(tree()->topLevelItem(0)->text(0), QStringLiteral("Orvex Beispiel second"));
    QCOMPARE(tree()->topLevelItem(2)->text(0), QStringLiteral("Orvex Beispiel full"));
    // Under each plug-in node, a "Dienste" child holds one node per service and is built expanded.
    QTreeWidgetItem* services = tree()->topLevelItem(2)->child(0);
    QCOMPARE(services->text(0), QStringLiteral("Dienste"));
    QCOMPARE(services->childCount(), 19);
    QVERIFY(services->isExpanded());
    // A service caption is its name, two blanks, and its kind's name in parentheses. Service 15's
    // kind has an empty name, so it reads "Hintergrund  ()".
    QCOMPARE(services->child(0)->text(0), QStringLiteral("NachKlick  (Einfach)"));
    QCOMPARE(services->child(15)->text(0), QStringLiteral("Hintergrund  ()"));
    // Kind 8 has no name: the caption ends in two blanks and "()".
    QCOMPARE(services->child(18)->text(0), QStringLiteral("Art8  ()"));
}

void TestEditPlugInsForm::captionsLoseTheirPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // clang-format off
    QTest::newRow("Windows path")  << "C:\\X\\Tool"     << "Tool";
    QTest::newRow("POSIX path")    << "/usr/lib/x/Tool" << "Tool";
    QTest::newRow("drive only")    << "C:Tool"          << "Tool";
    // Slash, backslash and colon all count as separators, and only the text after the last one is
    // kept: "a/b\\c:d" gives "d". A trailing separator leaves the empty caption.
    QTest::newRow("mixed")         << "a/b\\c:d"        << "d";
    QTest::newRow("plain")         << "Tool"            << "Tool";
    QTest::newRow("ends in slash") << "Tool/"           << "";
    // clang-format on
}

void TestEditPlugInsForm::captionsLoseTheirPath()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QCOMPARE(TEditPlugInsForm::TreeCaption(name), caption);
    // Only for the Windows row is the tree checked as well: the "pathname" sample must appear as
    // "Tool", so tree captions are stripped in the same way.
    if (name == QLatin1String("C:\\X\\Tool")) {
        m_form->LoadListCopy({sample::plugIn("pathname")});
        m_form->BuildTree();
        QCOMPARE(tree()->topLevelItem(0)->text(0), caption);
    }
}

void TestEditPlugInsForm::information_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("setup");

    // These are the rows for the version-2 sample. Hilfedatei is empty because the sample gives no
    // help file.
    const QStringList full{"Name=Orvex Beispiel full",
                           "Hersteller=Orvex",
                           "Version=1.2.3",
                           "Hilfedatei=",
                           "Beschreibung=Beispiel-Plug-in der Tests",
                           "Serviceanzahl=19",
                           "Managerversion=2",
                           "Konfigurierbar=Ja"};
    // clang-format off
    QTest::newRow("version-2 plug-in")
        << "full" << "Orvex Beispiel full" << full << true;
    // Selecting the "Dienste" node shows the rows of its plug-in, not those of a service.
    QTest::newRow("its Dienste node shows the plug-in")
        << "full" << "Orvex Beispiel full/Dienste" << full << true;
    // For a version-1 plug-in, the manager version reads "unbekannt", Konfigurierbar reads "Nein",
    // and the set-up button stays disabled.
    QTest::newRow("version-1 plug-in")
        << "v1" << "Orvex Beispiel v1"
        << QStringList{"Name=Orvex Beispiel v1", "Hersteller=Orvex", "Version=1.2.3", "Hilfedatei=",
                       "Beschreibung=Beispiel-Plug-in der Tests", "Serviceanzahl=19", "Managerversion=unbekannt",
                       "Konfigurierbar=Nein"} << false;
    QTest::newRow("configurable service, id 12")
        << "full" << "Orvex Beispiel full/Dienste/VorKlick  (Eingabe)"
        << QStringList{"Name=VorKlick", "Beschreibung=Dienst 1", "Servicetyp=Eingabe", "ServiceID=Service: 12",
                       "Inputs=5", "Outputs=0", "Konfigurierbar=Ja"} << true;
    QTest::newRow("service with id 22")
        << "full" << "Orvex Beispiel full/Dienste/VorTastenfolge  (Einfach)"
        << QStringList{"Name=VorTastenfolge", "Beschreibung=Dienst 11", "Servicetyp=Einfach", "ServiceID=Service: 22",
                       "Inputs=5", "Outputs=0", "Konfigurierbar=Nein"} << false;
    // Kind 8 shows the same ID text, "Service: 22", as the row above, and an empty Servicetyp.
    QTest::newRow("kind 8: no type name")
        << "full" << "Orvex Beispiel full/Dienste/Art8  ()"
        << QStringList{"Name=Art8", "Beschreibung=Dienst 18", "Servicetyp=", "ServiceID=Service: 22",
                       "Inputs=5", "Outputs=0", "Konfigurierbar=Nein"} << false;
    // This is the same service as the configurable one with ID 12, but inside a version-1 plug-in,
    // so it reads "Nein".
    QTest::newRow("service of a version-1 plug-in is never configurable")
        << "v1" << "Orvex Beispiel v1/Dienste/VorKlick  (Eingabe)"
        << QStringList{"Name=VorKlick", "Beschreibung=Dienst 1", "Servicetyp=Eingabe", "ServiceID=Service: 12",
                       "Inputs=5", "Outputs=0", "Konfigurierbar=Nein"} << false;
    // clang-format on
}

void TestEditPlugInsForm::information()
{
    QFETCH(QString, variant);
    QFETCH(QString, path);
    QFETCH(QStringList, rows);
    QFETCH(bool, setup);

    m_form->LoadListCopy({sample::plugIn(variant)});
    m_form->BuildTree();
    // Right after BuildTree, with nothing selected, the table holds exactly one row.
    QCOMPARE(this->rows().size(), 1);
    QTreeWidgetItem* item = node(path);
    QVERIFY2(item, qPrintable(path));
    // Making the node current is what refills the table and sets the set-up button for it.
    tree()->setCurrentItem(item);
    QCOMPARE(this->rows(), rows);
    // The button is enabled exactly when the rows say "Konfigurierbar=Ja".
    QCOMPARE(button("SetupButton")->isEnabled(), setup);
    // The label shows the plug-in's full file path, not its tree caption.
    QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("PLGFileNameLabel"))->text(), sample::plugIn(variant));
    // A version-1 plug-in's set-up functions are never asked.
    if (variant == QLatin1String("v1"))
        QVERIFY(sample::filtered(sample::readLog(), {"GetPlugInConfigable", "ShowPlugIn"}).isEmpty());
}

void TestEditPlugInsForm::setupOpensTheDialogOfAVersion2PlugIn()
{
    m_form->LoadListCopy({sample::plugIn("full")});
    m_form->BuildTree();
    // Drops the calls made while loading, so only the two clicks' dialog calls are compared.
    sample::takeLog();
    tree()->setCurrentItem(node(QStringLiteral("Orvex Beispiel full")));
    button("SetupButton")->click();
    tree()->setCurrentItem(node(QStringLiteral("Orvex Beispiel full/Dienste/VorKlick  (Eingabe)")));
    button("SetupButton")->click();
    // The plug-in node opens the plug-in's dialog and the service node opens that service's
    // dialog, in click order.
    QCOMPARE(sample::filtered(sample::takeLog(), {"Show"}),
             (QStringList{"full ShowPlugInConfigDialog 0", "full ShowServiceConfigDialog 1 0"}));
}

void TestEditPlugInsForm::buttons()
{
    m_form->LoadListCopy({sample::plugIn("full"), sample::plugIn("v1")});
    m_form->BuildTree();

    // "Löschen" on a service does nothing; on a plug-in's "Dienste" node it deletes the plug-in.
    tree()->setCurrentItem(node(QStringLiteral("Orvex Beispiel full/Dienste/Text  (Ein- und Ausgabe)")));
    button("DelPLGButton")->click();
    // Both plug-ins are still in the working list.
    QCOMPARE(m_form->WorkingCount(), 2);
    // Drains the log so the DonePlugIn check below sees only the deletion.
    sample::takeLog();
    tree()->setCurrentItem(node(QStringLiteral("Orvex Beispiel full/Dienste")));
    button("DelPLGButton")->click();
    QCOMPARE(m_form->WorkingFiles(), QStringList{sample::plugIn("v1")});
    // Deleting a plug-in calls its DonePlugIn exactly once, and the table goes back to a single
    // row.
    QCOMPARE(sample::filtered(sample::readLog(), {"DonePlugIn"}), QStringList{"full DonePlugIn"});
    QCOMPARE(rows().size(), 1);

    // "Hinzufügen..." appends; a cancelled file dialog still rebuilds the tree.
    m_form->AskFileName = [] {
        return sample::plugIn("second");
    };
    // The added plug-in is appended to the working list, so it becomes top-level item 0 of the
    // rebuilt tree.
    button("AddPLGButton")->click();
    QCOMPARE(tree()->topLevelItem(0)->text(0), QStringLiteral("Orvex Beispiel second"));
    m_form->AskFileName = [] {
        return QString();
    };
    // An empty name from a cancelled file dialog adds nothing, so the count stays at two (v1 and
    // second).
    button("AddPLGButton")->click();
    QCOMPARE(m_form->WorkingCount(), 2);

    button("ClearPLGsButton")->click();
    QCOMPARE(m_form->WorkingCount(), 0);
    QCOMPARE(tree()->topLevelItemCount(), 0);
    // Deleting, adding and clearing produced no message for the user.
    QVERIFY(m_messages.isEmpty());
}

void TestEditPlugInsForm::cancellingKeepsTheListAndSavesNothing()
{
    TKwPlugInManager manager;
    QVERIFY(manager.AddPlugIn(sample::plugIn("full")));
    QVERIFY(manager.AddPlugIn(sample::plugIn("v1")));
    // The pointer is kept to check below whether the manager still holds the same object.
    TKwPlugInInterface* before = manager.PlugIns(0);
    // Everything deleted, then cancelled.
    QVERIFY(!runAndClick(manager, "CancelButton", [this] {
        button("ClearPLGsButton")->click();
    }));
    QCOMPARE(manager.Count(), 2);
    // The manager keeps both plug-ins and the very same object, so cancelling neither reloads nor
    // drops anything.
    QCOMPARE(manager.PlugIns(0), before);
    // The next run shows every plug-in again.
    QVERIFY(!runAndClick(manager, "CancelButton"));
    QCOMPARE(m_form->WorkingCount(), 2);
}

void TestEditPlugInsForm::confirmingReplacesTheList()
{
    TKwPlugInManager manager;
    QVERIFY(manager.AddPlugIn(sample::plugIn("full")));
    QVERIFY(manager.AddPlugIn(sample::plugIn("v1")));
    TKwPlugInInterface* before = manager.PlugIns(0);
    QVERIFY(runAndClick(manager, "OKButton", [this] {
        tree()->setCurrentItem(node(QStringLiteral("Orvex Beispiel v1")));
        button("DelPLGButton")->click();
    }));
    // After OK, the manager's list is the dialog's working list: only full remains.
    QCOMPARE(manager.FileNames(), QStringList{sample::plugIn("full")});
    // Freshly loaded: not the object of before.
    QVERIFY(manager.PlugIns(0) != before);
    // Confirming a cleared list leaves the manager with no plug-ins.
    QVERIFY(runAndClick(manager, "OKButton", [this] {
        button("ClearPLGsButton")->click();
    }));
    QCOMPARE(manager.Count(), 0);
}

void TestEditPlugInsForm::aFileThatIsNoPlugInIsReportedAndLeftOut()
{
    m_form->AskFileName = [] {
        // The "refuses" sample declines the host, so loading it fails.
        return sample::plugIn("refuses");
    };
    button("AddPLGButton")->click();
    QCOMPARE(m_form->WorkingCount(), 0);
    // Nothing is added, and exactly one message names the file that could not be initialised.
    QCOMPARE(
        m_messages,
        QStringList{QStringLiteral("Das PlugIn %1 konnte nicht initialisiert werden.").arg(sample::plugIn("refuses"))});
}

QTEST_MAIN(TestEditPlugInsForm)
#include "TestEditPlugInsForm.moc"
