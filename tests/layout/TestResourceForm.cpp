// Forms built from the form descriptions of their class chain, and CreateResourceForm's reference and
// error handling.
#include "layout/FormResources.h"
#include "layout/TMainResourceForm.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// What the descriptions and Loaded() did, in order.
QStringList g_log;

// Loaded records that it ran and how many direct child widgets existed then, so a test can check
// that it came after every description.
class TBaseTestForm : public TMainResourceForm
{
    Q_OBJECT

public:
    using TMainResourceForm::TMainResourceForm;
    bool loadedRan = false;
    int componentsAtLoaded = 0;

protected:
    void Loaded() override
    {
        loadedRan = true;
        componentsAtLoaded = static_cast<int>(findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
        g_log << QStringLiteral("Loaded");
    }
};

// Has no description of its own.
class TMiddleTestForm : public TBaseTestForm
{
    Q_OBJECT

public:
    using TBaseTestForm::TBaseTestForm;
};

class TLeafTestForm : public TMiddleTestForm
{
    Q_OBJECT

public:
    using TMiddleTestForm::TMiddleTestForm;
};

// Nothing in its chain has a description.
class TOrphanTestForm : public TMainResourceForm
{
    Q_OBJECT

public:
    using TMainResourceForm::TMainResourceForm;
};

// Its description looks at the caller's reference while the form is read.
class TReferenceTestForm : public TMainResourceForm
{
    Q_OBJECT

public:
    using TMainResourceForm::TMainResourceForm;
};
// Points at the unique_ptr handed to CreateResourceForm, so the description can check whether that
// pointer already holds the form being read.
std::unique_ptr<TReferenceTestForm>* g_reference = nullptr;
bool g_referenceSeen = false;
bool g_creatingSeen = false;

// Its description fails half-way.
class TBrokenTestForm : public TMainResourceForm
{
    Q_OBJECT

public:
    using TMainResourceForm::TMainResourceForm;
};
// A QPointer turns null when the form is destroyed, which shows whether the failed form was freed.
QPointer<QObject> g_brokenForm;

// The form becomes the edit's parent and owner; the object name lets the tests find it.
void addEdit(TMainResourceForm& form, const char* name)
{
    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QLatin1String(name));
}

// Only direct children count, in the order the forms hold them.
QStringList componentNames(const QWidget& form)
{
    QStringList names;
    for (const QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        names << w->objectName();
    return names;
}

} // namespace

class TestResourceForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The descriptions are registered under class names for the whole run, and each one adds
        // its components to the form being read.
        RegisterFormResource("TBaseTestForm", [](TMainResourceForm& form) {
            g_log << QStringLiteral("TBaseTestForm");
            addEdit(form, "BaseEdit");
        });
        RegisterFormResource("TLeafTestForm", [](TMainResourceForm& form) {
            // The ancestor's part exists already when a class's own part is read.
            g_log << QStringLiteral("TLeafTestForm sees BaseEdit: %1")
                         .arg(form.findChild<QLineEdit*>(QStringLiteral("BaseEdit")) != nullptr);
            addEdit(form, "LeafEdit");
        });
        RegisterFormResource("TReferenceTestForm", [](TMainResourceForm& form) {
            // True only if the caller's reference already holds this very form while it is being
            // read.
            g_referenceSeen = g_reference && g_reference->get() == &form;
            g_creatingSeen = form.IsCreating();
        });
        // Adds a child and then throws, so the test can see that the half-built form is freed.
        RegisterFormResource("TBrokenTestForm", [](TMainResourceForm& form) {
            g_brokenForm = &form;
            addEdit(form, "Half");
            throw EReadError("broken description");
        });
    }

    void init()
    {
        // g_log is global, so each test starts from an empty log.
        g_log.clear();
    }

    void classChain_data()
    {
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<QStringList>("readOrder");
        QTest::addColumn<QStringList>("components");
        // clang-format off
        QTest::newRow("own description")
            << "TBaseTestForm" << QStringList{"TBaseTestForm", "Loaded"} << QStringList{"BaseEdit"};
        QTest::newRow("parent's description alone")
            << "TMiddleTestForm" << QStringList{"TBaseTestForm", "Loaded"} << QStringList{"BaseEdit"};
        // TMiddleTestForm has no description and is skipped; "1" is the true result of the lookup,
        // passed to arg.
        QTest::newRow("oldest ancestor first, gap skipped")
            << "TLeafTestForm"
            << QStringList{"TBaseTestForm", "TLeafTestForm sees BaseEdit: 1", "Loaded"}
            << QStringList{"BaseEdit", "LeafEdit"};
        // clang-format on
    }

    void classChain()
    {
        QFETCH(QString, formClass);
        QFETCH(QStringList, readOrder);
        QFETCH(QStringList, components);

        std::unique_ptr<TBaseTestForm> base;
        std::unique_ptr<TMiddleTestForm> middle;
        std::unique_ptr<TLeafTestForm> leaf;
        TBaseTestForm* form = nullptr;
        // CreateResourceForm takes the reference's type, so each class needs its own unique_ptr.
        if (formClass == "TBaseTestForm") {
            // The last argument true makes the forms read from their descriptions; false only
            // constructs them.
            CreateResourceForm(base, nullptr, true);
            form = base.get();
        } else if (formClass == "TMiddleTestForm") {
            CreateResourceForm(middle, nullptr, true);
            form = middle.get();
        } else {
            CreateResourceForm(leaf, nullptr, true);
            form = leaf.get();
        }
        QVERIFY(form);
        QCOMPARE(QString::fromLatin1(form->metaObject()->className()), formClass);
        QCOMPARE(g_log, readOrder);
        QCOMPARE(componentNames(*form), components);
        // Load completion comes after the last part.
        QCOMPARE(form->componentsAtLoaded, static_cast<int>(components.size()));
        QVERIFY(!form->IsCreating());
    }

    void missingDescriptionLeavesNil()
    {
        // The reference already holds a form, so the test can show that a failure frees it as
        // well.
        std::unique_ptr<TOrphanTestForm> form = std::make_unique<TOrphanTestForm>();
        const QPointer<TOrphanTestForm> earlier = form.get();
        try {
            CreateResourceForm(form, nullptr, true);
            QFAIL("a form without any description was created");
        } catch (const EResNotFound& e) {
            // The message names the class that has no description.
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Die Formular-Ressource <TOrphanTestForm> wurde nicht gefunden."));
        }
        QVERIFY(!form);
        QVERIFY(!earlier); // the form the reference held before went too
    }

    void failingDescriptionFreesTheForm()
    {
        std::unique_ptr<TBrokenTestForm> form;
        // The read error propagates, the reference stays empty, and the form the description saw
        // is destroyed.
        QVERIFY_THROWS_EXCEPTION(EReadError, CreateResourceForm(form, nullptr, true));
        QVERIFY(!form);
        QVERIFY(g_brokenForm.isNull());
    }

    void referenceIsSetWhileReading()
    {
        std::unique_ptr<TReferenceTestForm> form;
        // Set before the call, so the description can compare it with the form it is reading.
        g_reference = &form;
        g_referenceSeen = false;
        CreateResourceForm(form, nullptr, true);
        g_reference = nullptr;
        QVERIFY(form);
        QVERIFY(g_referenceSeen);
        // IsCreating is true while the description runs and false once CreateResourceForm returns.
        QVERIFY(g_creatingSeen);
        QVERIFY(!form->IsCreating());
    }

    void plainDialogIsRefused()
    {
        // QDialog does not derive from TMainResourceForm, so it cannot be read from a description.
        std::unique_ptr<QDialog> dialog;
        try {
            CreateResourceForm(dialog, nullptr, true);
            QFAIL("a plain dialog was read from a description");
        } catch (const EOrvexError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("<QDialog> ist keine von <TMainResourceForm> abgeleitete Klasse"));
        }
        QVERIFY(!dialog);

        // Without descriptions every window class is just constructed.
        CreateResourceForm(dialog, nullptr, false);
        QVERIFY(dialog);
        std::unique_ptr<TOrphanTestForm> bare;
        CreateResourceForm(bare, nullptr, false);
        QVERIFY(bare);
        // Nothing was read, so the form has no child widgets.
        QVERIFY(componentNames(*bare).isEmpty());
    }

    void ownerBecomesParentWindow()
    {
        QWidget owner;
        std::unique_ptr<TBaseTestForm> form;
        // The owner becomes the parent widget, but the form stays a top-level window.
        CreateResourceForm(form, &owner, true);
        QCOMPARE(form->parentWidget(), &owner);
        QVERIFY(form->isWindow());
        // Once the form is gone, the owner holds no form of that type.
        form.reset(); // the reference may go first
        QVERIFY(owner.findChildren<TBaseTestForm*>().isEmpty());
    }

    void registry()
    {
        // The library's own forms are always described; names compare ignoring ASCII case.
        QVERIFY(FindFormResource("TAboutBox"));
        QVERIFY(FindFormResource("TABOUTBOX"));
        QVERIFY(FindFormResource("tstartpictureform"));
        QVERIFY(!FindFormResource("TNoSuchForm"));

        // Registering gives TOrphanTestForm a description; the empty function below removes it
        // again, since registrations outlive this test.
        RegisterFormResource("TOrphanTestForm", [](TMainResourceForm& form) {
            addEdit(form, "Replaced");
        });
        std::unique_ptr<TOrphanTestForm> form;
        CreateResourceForm(form, nullptr, true);
        QCOMPARE(componentNames(*form), QStringList{"Replaced"});
        RegisterFormResource("TOrphanTestForm", {});
        QVERIFY(!FindFormResource("TOrphanTestForm"));
        // Without its description the form again cannot be created.
        QVERIFY_THROWS_EXCEPTION(EResNotFound, CreateResourceForm(form, nullptr, true));
    }
};

QTEST_MAIN(TestResourceForm)
#include "TestResourceForm.moc"
