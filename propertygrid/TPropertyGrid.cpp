/*
 * Shows one row per listed property of an inspected object in a two-column control grid. Column 0
 * holds the name label or a detail button, and column 1 holds an editor chosen by the property's
 * kind. SetObject collects a TKwProperty for each property whose kind is in Types. It then either
 * re-binds the existing controls, when the class and row count still match, or builds every row
 * anew. m_rowProperties owns one property per row and is kept as long as the row count. Controls
 * bound to a property are unbound before that property is replaced or the control is released, and
 * pending typed input is written before the shown object changes.
 */
#include "propertygrid/TPropertyGrid.h"

#include "layout/ColorConversion.h"
#include "layout/DrawnText.h"
#include "layout/TImageList.h"
#include "persistence/AsciiCase.h"
#include "persistence/Kwobjecttools.h"
#include "propertygrid/TAbstractPropertyTranslator.h"
#include "propertygrid/TPropertyBooleanButton.h"
#include "propertygrid/TPropertyComboBox.h"
#include "propertygrid/TPropertyDetailButton.h"
#include "propertygrid/TPropertyEdit.h"
#include "propertygrid/TPropertyLabel.h"
#include "propertygrid/TPropertyRefreshEvent.h"
#include "propertygrid/TPropertySpinEdit.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

// Drawing is suppressed while the rows are built or re-bound; released on every way out.
class UpdatesLock
{
public:
    // The earlier state is remembered, so a lock taken inside another lock leaves drawing off
    // until the outer lock ends.
    explicit UpdatesLock(QWidget* widget)
        : m_widget(widget)
        , m_wasEnabled(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesLock()
    {
        m_widget->setUpdatesEnabled(m_wasEnabled);
    }
    // A copy would restore the saved state a second time.
    UpdatesLock(const UpdatesLock&) = delete;
    UpdatesLock& operator=(const UpdatesLock&) = delete;

private:
    QWidget* m_widget;
    bool m_wasEnabled;
};

// A hint is one line on the screen: a long value shows its beginning there.
QString hintOf(const QString& text)
{
    return DrawnText::bounded(text, 120);
}

// All three text roles are set, so the colour applies whether the widget draws its text as an
// edit, a label or a button.
void setFontColor(QWidget* control, const QColor& color)
{
    QPalette p = control->palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    control->setPalette(p);
}

} // namespace

TPropertyGrid::TPropertyGrid(QWidget* parent)
    : TControlGrid(parent)
    , ReadOnlyColor(clRed)
    , DefaultColor(clGreen)
{
    // This sizes m_rowProperties to the starting row count before any row gets a property.
    SizeChanged();
}

TPropertyGrid::~TPropertyGrid()
{
    LastClass = nullptr;
    // The controls go with the viewport; none of them may call into a freed property until then.
    for (int c = 0; c < ColCount(); ++c) {
        for (int r = 0; r < RowCount(); ++r) {
            // dynamic_cast is needed because TPropertyEditorControl is a plain interface, not a
            // QObject.
            if (auto* editor = dynamic_cast<TPropertyEditorControl*>(GetCellControl(c, r))) {
                editor->Bind(nullptr);
                // Clearing the handler drops the lambda that holds this grid's pointer.
                editor->OnInputRefused = nullptr;
            }
        }
    }
}

std::unique_ptr<TKwProperty> TPropertyGrid::makeProperty(TObject* object, const TPropInfo& info)
{
    auto property = std::make_unique<TKwProperty>();
    property->PropInfo = info;
    property->OnValueChanged = [this](TKwProperty* sender, TPropertyChangeKind kind) {
        valueChanged(sender, kind);
    };
    // The change handler is already in place when SetInstance runs.
    property->SetInstance(object);
    return property;
}

std::vector<std::unique_ptr<TKwProperty>> TPropertyGrid::collectProperties(TObject* object)
{
    std::vector<std::unique_ptr<TKwProperty>> properties;
    // A null object, or one without class info, gives an empty list. Otherwise the properties come
    // in ClassInfo order, limited to typed kinds listed in Types.
    if (!object || !object->ClassInfo())
        return properties;
    std::vector<const TPropInfo*> infos;
    for (const TPropInfo& info : object->ClassInfo()->Properties) {
        if (info.PropType && Types.contains(info.PropType->Kind))
            infos.push_back(&info);
    }
    for (const TPropInfo* info : infos)
        properties.push_back(makeProperty(object, *info));
    return properties;
}

// Returns true when any row's property has sub-rows open or any column-1 cell holds a nested grid.
bool TPropertyGrid::hasSubObjectsOpen() const
{
    for (const auto& property : m_rowProperties) {
        if (property && property->SubRowCount > 0)
            return true;
    }
    for (int r = 0; r < RowCount(); ++r) {
        if (qobject_cast<TPropertyGrid*>(GetCellControl(1, r)))
            return true;
    }
    return false;
}

void TPropertyGrid::SetObject(TObject* object)
{
    // While the rows still belong to the object shown: its handlers see the object it was typed for.
    ApplyPendingInput();
    {
        // Drawing stays off for the whole rebuild; raiseChanged runs only after the lock has
        // restored it.
        UpdatesLock lock(this);
        // A null object empties the grid: the controls of every row are freed, the row count drops
        // to zero and any slots left are reset.
        if (!object) {
            InspectedObject = nullptr;
            LastClass = nullptr;
            for (int r = 0; r < RowCount(); ++r) {
                FreeCellControl(0, r);
                FreeCellControl(1, r);
            }
            SetRowCount(0);
            for (auto& property : m_rowProperties)
                property.reset();
        } else {
            // Each column gets half the viewport width, so a viewport 400 pixels wide gives
            // columns of 200.
            const int half = viewport()->width() / 2;
            if (DefaultColWidth() != half)
                SetDefaultColWidth(half);
            InspectedObject = object;
            auto properties = collectProperties(object);
            const int n = static_cast<int>(properties.size());
            // Open sub-object rows or a nested grid break the row-per-property correspondence that
            // re-binding relies on: the rows are built anew then.
            const bool rebind = LastClass && object->ClassInfo() == LastClass && !hasSubObjectsOpen() && ColCount() == 2
                                && RowCount() == std::max(n, 1);
            if (rebind) {
                for (int i = 0; i < n; ++i) {
                    // SetRowProperty unbinds the controls bound to the old property before freeing
                    // it; RefreshRow then binds column 1 to the new one.
                    SetRowProperty(i, std::move(properties[static_cast<std::size_t>(i)]));
                    RefreshRow(1, i);
                }
            } else {
                if (ColCount() != 2)
                    SetColCount(2);
                if (RowCount() != n)
                    SetRowCount(n);
                SetDefaultRowHeight(DefaultRowHeight());
                // With no properties, row 0's cells are freed and its slot is cleared, so nothing
                // of the previous object stays shown.
                if (n == 0) {
                    FreeCellControl(0, 0);
                    FreeCellControl(1, 0);
                    SetRowProperty(0, nullptr);
                }
                // One translator is made for the object and passed to every row built here.
                const auto translator = CreatePropertyTranslatorFor(*object);
                for (int i = 0; i < n; ++i) {
                    SetRowProperty(i, std::move(properties[static_cast<std::size_t>(i)]));
                    BuildRow(1, i, translator.get());
                }
            }
            PlaceControls();
            // LastClass is set only after the rows exist; the next SetObject compares against it
            // to decide whether to re-bind.
            LastClass = object->ClassInfo();
        }
    }
    raiseChanged();
}

void TPropertyGrid::RefreshValues()
{
    // Typed input is written first, so re-reading the values does not wipe it out.
    ApplyPendingInput();
    for (int r = 0; r < RowCount(); ++r) {
        if (auto* editor = dynamic_cast<TPropertyEditorControl*>(GetCellControl(1, r)))
            editor->UpdatePropertyValue();
    }
}

void TPropertyGrid::ApplyPendingInput()
{
    // A write's handlers may rebuild the rows: the editors are taken first, and each is asked only while
    // it is still in the grid.
    std::vector<QPointer<QWidget>> controls;
    for (int c = 0; c < ColCount(); ++c) {
        for (int r = 0; r < RowCount(); ++r) {
            if (QWidget* control = GetCellControl(c, r))
                controls.emplace_back(control);
        }
    }
    for (const QPointer<QWidget>& control : controls) {
        int col = -1;
        int row = -1;
        // FindControl confirms the control still sits in a cell; a control that an earlier write
        // freed or moved out of the grid is skipped.
        if (!control || !FindControl(control, col, row))
            continue;
        // Widgets that are not editor controls are passed over.
        if (auto* editor = dynamic_cast<TPropertyEditorControl*>(control.data()))
            editor->ApplyPendingInput();
    }
}

TKwProperty* TPropertyGrid::GetRowProperty(int row) const
{
    // A negative or too-large row gives null.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rowProperties.size())
        return nullptr;
    return m_rowProperties[static_cast<std::size_t>(row)].get();
}

void TPropertyGrid::SetRowProperty(int row, std::unique_ptr<TKwProperty> property)
{
    // An out-of-range row is ignored, and the property passed in is freed when the parameter ends.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rowProperties.size())
        return;
    auto& slot = m_rowProperties[static_cast<std::size_t>(row)];
    // Controls bound to the outgoing property are unbound before the unique_ptr frees it, so none
    // keeps a dangling Property.
    if (slot) {
        for (int c = 0; c < ColCount(); ++c) {
            auto* editor = dynamic_cast<TPropertyEditorControl*>(GetCellControl(c, row));
            if (editor && editor->Property == slot.get())
                editor->Bind(nullptr);
        }
    }
    slot = std::move(property);
}

void TPropertyGrid::setupRowLabel(int row, const TKwProperty& property, const TAbstractPropertyTranslator* translator)
{
    AddLabel(0, row);
    auto* label = qobject_cast<QLabel*>(GetCellControl(0, row));
    // The row gets a name only if the cell holds a QLabel after AddLabel.
    if (!label)
        return;
    const QString name = property.GetPropertyName();
    label->setText(translator ? translator->Translate(name) : name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setIndent(4);
    if (ShowHints)
        label->setToolTip(hintOf(label->text()));
}

void TPropertyGrid::setupEditor(QWidget* control, bool flat)
{
    // The text takes DefaultColor, and both Base and Button take the grid's Base colour, so edits
    // and buttons blend into the cells.
    setFontColor(control, colorFromTColor(DefaultColor, palette()));
    QPalette p = control->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Base));
    p.setColor(QPalette::Button, palette().color(QPalette::Base));
    control->setPalette(p);
    // flat removes the frame from whichever of the three framed Qt classes the control is; the
    // Boolean button is passed with flat false.
    if (flat) {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setFrame(false);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
            spin->setFrame(false);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setFrame(false);
    }
    auto* editor = dynamic_cast<TPropertyEditorControl*>(control);
    if (editor) {
        // The lambda holds this grid and the control, which is why ReleaseControl and the
        // destructor clear OnInputRefused.
        editor->OnInputRefused = [this, control](const QString& message) {
            refused(control, message);
        };
    }
}

void TPropertyGrid::applyBooleanGlyphs(QWidget* control) const
{
    auto* button = qobject_cast<TPropertyBooleanButton*>(control);
    // Images 2 and 3 become the checked and unchecked bitmaps. With fewer than four images, the
    // button keeps the bitmaps it has.
    if (!button || !Images || Images->Count() < 4)
        return;
    button->CheckBitmap = QPixmap::fromImage(Images->Image(2));
    button->UncheckBitmap = QPixmap::fromImage(Images->Image(3));
    button->UpdateGlyph();
}

void TPropertyGrid::setupDetailButton(TPropertyDetailButton* button,
                                      TKwProperty* property,
                                      bool classRow,
                                      const QString& caption)
{
    button->Bind(property);
    setFontColor(button, colorFromTColor(DefaultColor, palette()));
    button->setText(caption);
    // Every setup starts closed. If the button was open and already has a handler from an earlier
    // setup, that handler hears of the close.
    button->SetOpened(false);
    // Images 0 and 1 become the open and closed bitmaps, which needs at least two images.
    if (Images && Images->Count() >= 2) {
        button->OpenBitmap = QPixmap::fromImage(Images->Image(0));
        button->CloseBitmap = QPixmap::fromImage(Images->Image(1));
        button->UpdateGlyph();
    }
    if (ShowHints)
        button->setToolTip(button->text());
    if (classRow) {
        button->OnOpenedChange = [this](TPropertyDetailButton* sender, bool opened, TKwProperty* p) {
            subObjectOpenedChange(sender, opened, p);
        };
        // Only class rows get the opened handler. Their button is disabled when SubPolity is
        // spNoSub.
        button->setEnabled(SubPolity != spNoSub);
    }
}

void TPropertyGrid::setupValueLabel(TPropertyLabel* label, TKwProperty* property, bool classRow)
{
    label->Bind(property);
    setFontColor(label, colorFromTColor(DefaultColor, palette()));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setIndent(4);
    if (classRow) {
        // Clicking a class row's value label calls OnExtendedClassEdit with the label and its
        // bound property; other rows get a hint instead.
        label->OnClick = [this](TPropertyLabel* sender) {
            if (OnExtendedClassEdit) {
                const auto handler = OnExtendedClassEdit;
                handler(sender, sender->Property);
            }
        };
    } else if (ShowHints) {
        label->setToolTip(hintOf(label->text()));
    }
}

void TPropertyGrid::BuildRow(int col, int row, const TAbstractPropertyTranslator* translator)
{
    TKwProperty* property = GetRowProperty(row);
    // A row without a property loses its value control. A property without a type leaves the row
    // as it is.
    if (!property) {
        FreeCellControl(col, row);
        return;
    }
    if (!property->HasType())
        return;
    const bool readOnly = property->IsReadOnly();
    const TTypeKind kind = property->Kind();
    // Read-only properties always get a row. Writable ones get a row only for the listed kinds;
    // for other kinds both cells are freed.
    const bool hasControls = readOnly
                             || (kind == tkInteger || kind == tkEnumeration || kind == tkFloat || kind == tkString
                                 || kind == tkLString || kind == tkWString || kind == tkSet || kind == tkClass);
    if (!hasControls) {
        FreeCellControl(0, row);
        FreeCellControl(col, row);
        return;
    }
    // Writable sets and classes get a detail button in column 0 and a value label in the given
    // column.
    if (!readOnly && (kind == tkSet || kind == tkClass)) {
        auto* button = new TPropertyDetailButton(viewport());
        SetCellControl(0, row, button);
        // The button stands in the label's place: it carries the translated label where there is one.
        const QString name = property->GetPropertyName();
        const QString translated = translator ? translator->Translate(name) : QString();
        // An empty translation falls back to the plain property name.
        setupDetailButton(button, property, kind == tkClass, translated.isEmpty() ? name : translated);
        auto* label = new TPropertyLabel(viewport());
        SetCellControl(col, row, label);
        setupValueLabel(label, property, kind == tkClass);
        return;
    }
    setupRowLabel(row, *property, translator);
    // Read-only rows of any kind show a label, which RefreshRow binds and colours with
    // ReadOnlyColor.
    if (readOnly) {
        auto* label = new TPropertyLabel(viewport());
        SetCellControl(col, row, label);
        RefreshRow(col, row);
        return;
    }
    QWidget* control = nullptr;
    // Integers get a spin edit, Boolean enumerations a toggle button and other enumerations a
    // combo box. Floats and strings get a line edit.
    if (kind == tkInteger)
        control = new TPropertySpinEdit(viewport());
    else if (kind == tkEnumeration && property->IsBoolean())
        control = new TPropertyBooleanButton(viewport());
    else if (kind == tkEnumeration)
        control = new TPropertyComboBox(viewport());
    else
        control = new TPropertyEdit(viewport());
    SetCellControl(col, row, control);
    RefreshRow(col, row);
}

void TPropertyGrid::RefreshRow(int col, int row)
{
    TKwProperty* property = GetRowProperty(row);
    QWidget* control = GetCellControl(col, row);
    if (!property) {
        FreeCellControl(col, row);
        return;
    }
    // A missing control or an untyped property leaves the row untouched.
    if (!control || !property->HasType())
        return;
    if (property->IsReadOnly()) {
        if (auto* label = qobject_cast<TPropertyLabel*>(control)) {
            label->Bind(property);
            setFontColor(label, colorFromTColor(ReadOnlyColor, palette()));
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setIndent(4);
            if (ShowHints)
                label->setToolTip(hintOf(label->text()));
        }
        return;
    }
    if (auto* spin = qobject_cast<TPropertySpinEdit*>(control)) {
        // Ranges are looked up by lower-case name; with none set, the full std::int64_t range
        // applies.
        const auto range =
            m_valueRanges.value(property->GetPropertyName().toLower(),
                                {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()});
        spin->SetAllowedRange(range.first, range.second);
        spin->Bind(property);
        setupEditor(spin, true);
        if (ShowHints)
            spin->setToolTip(QString::number(spin->value()));
    } else if (auto* combo = qobject_cast<TPropertyComboBox*>(control)) {
        // Room for five rows' worth of list below the box.
        SetTag(combo, 5 * RowHeight(row));
        combo->Bind(property);
        setupEditor(combo, true);
        if (ShowHints)
            combo->setToolTip(hintOf(combo->currentText()));
    } else if (auto* button = qobject_cast<TPropertyBooleanButton*>(control)) {
        button->Bind(property);
        setupEditor(button, false);
        applyBooleanGlyphs(button);
    } else if (auto* edit = qobject_cast<TPropertyEdit*>(control)) {
        edit->Bind(property);
        setupEditor(edit, true);
        if (ShowHints)
            edit->setToolTip(edit->IsCut() ? tr("%1\n(%L2 Zeichen: zu lang, um hier geändert zu werden)")
                                                 .arg(hintOf(edit->text()))
                                                 .arg(edit->FullLength())
                                           : hintOf(edit->text()));
    } else if (auto* label = qobject_cast<TPropertyLabel*>(control)) {
        // A label here belongs to a writable set or class row. Its detail button is set up again
        // and keeps its current caption.
        const bool classRow = property->Kind() == tkClass;
        if (auto* detail = qobject_cast<TPropertyDetailButton*>(GetCellControl(0, row)))
            setupDetailButton(detail, property, classRow, detail->text());
        setupValueLabel(label, property, classRow);
    }
}

void TPropertyGrid::SetValueRange(const QString& propertyName, std::int64_t minimum, std::int64_t maximum)
{
    // Names are stored in lower case, so "Width" and "WIDTH" share one range, and a later call
    // replaces the earlier range.
    m_valueRanges.insert(propertyName.toLower(), {minimum, maximum});
}

void TPropertyGrid::PlaceControl(QWidget* control, const QRect& rect, int row, int col)
{
    TControlGrid::PlaceControl(control, rect, row, col);
    // A nested grid places its own controls each time it is placed itself.
    if (auto* nested = qobject_cast<TPropertyGrid*>(control))
        nested->PlaceControls();
}

void TPropertyGrid::MoveCellRow(int from, int to)
{
    TControlGrid::MoveCellRow(from, to);
    // The cells move in the base class either way. The property follows only for two distinct,
    // non-negative rows.
    if (from == to || from < 0 || to < 0)
        return;
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(to);
    // Only the destination slot takes the property: the moved-from source slot becomes empty, and
    // the property held at the destination before is freed.
    if (f < m_rowProperties.size() && t < m_rowProperties.size())
        m_rowProperties[t] = std::move(m_rowProperties[f]);
}

void TPropertyGrid::DeleteCellRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    if (static_cast<std::size_t>(row) < m_rowProperties.size()) {
        // The property is unbound and freed while its controls still sit in the row, before the
        // base deletes it.
        SetRowProperty(row, nullptr);
        m_rowProperties.erase(m_rowProperties.begin() + row);
        // An empty slot is appended, so the vector keeps one slot per row until the row count
        // changes.
        m_rowProperties.emplace_back();
    }
    TControlGrid::DeleteCellRow(row);
}

void TPropertyGrid::ClearCells()
{
    TControlGrid::ClearCells();
    // The properties are freed only after the base has cleared the cells.
    m_rowProperties.clear();
    raiseChanged();
}

bool TPropertyGrid::event(QEvent* event)
{
    if (event->type() == TPropertyRefreshEvent::type()) {
        // Refreshing writes pending input first and then re-reads every column-1 editor.
        RefreshValues();
        return true;
    }
    return TControlGrid::event(event);
}

void TPropertyGrid::ReleaseControl(QWidget* control)
{
    // Every callback that holds the grid or a property is cut before the base releases the
    // control. A nested grid is emptied, so its own rows are unbound too.
    if (auto* editor = dynamic_cast<TPropertyEditorControl*>(control)) {
        editor->Bind(nullptr);
        editor->OnInputRefused = nullptr;
    }
    if (auto* detail = qobject_cast<TPropertyDetailButton*>(control))
        detail->OnOpenedChange = nullptr;
    if (auto* label = qobject_cast<TPropertyLabel*>(control))
        label->OnClick = nullptr;
    if (auto* nested = qobject_cast<TPropertyGrid*>(control))
        nested->SetObject(nullptr);
    TControlGrid::ReleaseControl(control);
}

void TPropertyGrid::SizeChanged()
{
    // Afterwards the vector is resized: growing adds null slots, and shrinking frees the
    // properties of the rows that fell away.
    TControlGrid::SizeChanged();
    // The base has released (and unbound) the controls of rows that fell away.
    m_rowProperties.resize(static_cast<std::size_t>(RowCount()));
}

void TPropertyGrid::raiseChanged()
{
    if (OnChanged) {
        // The handler is copied before it runs, so replacing or clearing OnChanged from inside the
        // call does not destroy it.
        const auto handler = OnChanged;
        handler(this);
    }
}

void TPropertyGrid::valueChanged(TKwProperty* sender, TPropertyChangeKind kind)
{
    // This is reached through the OnValueChanged that makeProperty gives each property.
    if (OnPropertyValueChanged) {
        const auto handler = OnPropertyValueChanged;
        handler(sender, kind);
    }
}

void TPropertyGrid::refused(QWidget* control, const QString& message)
{
    // This is reached from the OnInputRefused that setupEditor gives each editor, and it adds the
    // control that refused to the message.
    if (OnInputRefused) {
        const auto handler = OnInputRefused;
        handler(control, message);
    }
}
