// The property translators of the layout classes: the labels the editor's property grid shows for a
// key's and a layout's properties, found by the object's class.
#include "layout/LayoutTranslators.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterModel.h"

#include <QTest>

class TestLayoutTranslators : public QObject
{
    Q_OBJECT

private slots:
    void translatorLabels()
    {
        // Translators are looked up by the object's class and exist only while registered; at the
        // end, unregistering makes the same lookup return null.
        RegisterLayoutPropertyTranslators();
        TLetterModel key;
        auto t = CreatePropertyTranslatorFor(key);
        QVERIFY(t);
        QCOMPARE(t->Translate("Caption"), QString("Beschriftung"));
        // Property names match without regard to case, and an unknown name gives an empty string.
        QCOMPARE(t->Translate("caption"), QString("Beschriftung"));
        QCOMPARE(t->Translate("LetterFontSize"), QString::fromUtf8("Tastenschriftgröße"));
        QCOMPARE(t->Translate("AltRValue"), QString("AlrGR-Buchstabe"));
        QCOMPARE(t->Translate("LetterGlyph"), QString("Tastenbild"));
        QCOMPARE(t->Translate("Nothing"), QString());
        // Translations holds one Name=Label entry per property: 24 for a key and 11 for a line
        // model, whose first entry is Align=Position.
        QCOMPARE(t->Translations.size(), 24);
        QCOMPARE(t->AssociatedClassName(), AnsiString("TLetterModel"));

        TLetterLineModel lines;
        auto lt = CreatePropertyTranslatorFor(lines);
        QVERIFY(lt);
        QCOMPARE(lt->Translations.first(), QString("Align=Position"));
        QCOMPARE(lt->Translate("AspectRatio"), QString::fromUtf8("Seitenverhältnis"));
        QCOMPARE(lt->Translate("MarginHeight"), QString("unterer Abstand"));
        QCOMPARE(lt->Translations.size(), 11);

        TBitmap bitmap;
        // TBitmap has no registered translator, so the lookup returns null.
        QVERIFY(!CreatePropertyTranslatorFor(bitmap));
        UnRegisterLayoutPropertyTranslators();
        QVERIFY(!CreatePropertyTranslatorFor(key));
    }
};

QTEST_GUILESS_MAIN(TestLayoutTranslators)
#include "TestLayoutTranslators.moc"
