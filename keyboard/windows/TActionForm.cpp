/*
 * Builds the "Aktionen" dialog from flat buttons at fixed positions and a count label, and wires
 * each button to a handler that calls the std::function hooks the owner sets. The constructor
 * fills the replaceable hooks askLoadFileName, askSaveFileName and showMessage with file dialogs
 * and message boxes, so the handlers call them directly; the action hooks such as loadLayoutFile
 * may be empty and are checked first. updateEnabled runs at the end of construction and after each
 * flag change, and the count label is refreshed each time the dialog is shown.
 */
#include "keyboard/windows/TActionForm.h"

#include "keyboard/windows/NoFocusWindow.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString layoutFilter()
{
    // Qt's filter format: entries are separated by ";;", the first offering only .vxl files and
    // the second every file.
    return TActionForm::tr("Keyboard-Layout-Dateien (*.vxl);;Alle Dateien (*)");
}

} // namespace

TActionForm::TActionForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ActionForm"));
    setWindowRole(QStringLiteral("frmActions"));
    setWindowTitle(tr("Aktionen"));
    // Worked with the mouse alone: the program being typed into keeps the focus while it is open.
    NoFocusWindow::prepare(*this,
                           Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The children are placed by absolute geometry (x 8, width 217), so the size is fixed to fit
    // them.
    setFixedSize(234, 227);

    // Each button is 22 pixels high, and the tops step by 24 (8, 32, 56, 80), leaving 2-pixel
    // gaps; the plug-in button, the label at 152 and the end button at 200 sit lower, in their own
    // groups.
    addButton(tr("Informationen"), "aboutPushButton", 8);
    m_load = addButton(tr("Tastatur- Layout laden"), "loadPushButton", 32);
    m_save = addButton(tr("Tastatur- Layout speichern"), "savePushButton", 56);
    addButton(tr("internes Layout wählen..."), "internalLayoutPushButton", 80);
    m_plugIns = addButton(tr("PlugIns Bearbeiten..."), "plugInsPushButton", 120);
    m_label = new QLabel(tr("Anzahl PlugIns: "), this);
    m_label->setObjectName(QStringLiteral("plugInCountLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(8, 152, 217, 20);
    QPushButton* end = addButton(tr("Tastatur beenden"), "endPushButton", 200);
    QFont bold = end->font();
    bold.setBold(true);
    end->setFont(bold);
    end->setStyleSheet(QStringLiteral("color: red;"));

    // The about and internal-layout buttons are not stored, so they are found again by object
    // name.
    connect(button("aboutPushButton"), &QPushButton::clicked, this, &TActionForm::SpeedButton4Click);
    connect(m_load, &QPushButton::clicked, this, &TActionForm::SpeedButton1Click);
    connect(m_save, &QPushButton::clicked, this, &TActionForm::SpeedButton2Click);
    connect(button("internalLayoutPushButton"), &QPushButton::clicked, this, &TActionForm::SpeedButton5Click);
    connect(m_plugIns, &QPushButton::clicked, this, &TActionForm::plugInsRequested);
    connect(end, &QPushButton::clicked, this, &TActionForm::SpeedButton3Click);

    askLoadFileName = [this] {
        return defaultAskLoad();
    };
    askSaveFileName = [this] {
        return defaultAskSave();
    };
    showMessage = [this](const QString& text, bool error) {
        if (error)
            QMessageBox::warning(this, windowTitle(), text);
        else
            QMessageBox::information(this, windowTitle(), text);
    };
    // Must come after the buttons exist. With both flags false at first, loading and saving are on
    // and the plug-in button is off.
    updateEnabled();
}

TActionForm::~TActionForm() = default;

QPushButton* TActionForm::addButton(const QString& caption, const char* objectName, int top)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(objectName));
    b->setGeometry(8, top, 217, 22);
    b->setFlat(true);
    // Keeps a push button from becoming the dialog's default when it gets focus, so Return does
    // not click it.
    b->setAutoDefault(false);
    return b;
}

QPushButton* TActionForm::button(const char* objectName) const
{
    // Returns nullptr when no child has that name.
    return findChild<QPushButton*>(QLatin1String(objectName));
}

void TActionForm::SetGreeterMode(bool greeter)
{
    m_greeter = greeter;
    updateEnabled();
}

void TActionForm::SetPlugInsAvailable(bool available)
{
    m_plugInsAvailable = available;
    updateEnabled();
}

void TActionForm::updateEnabled()
{
    m_load->setEnabled(!m_greeter);
    m_save->setEnabled(!m_greeter);
    m_plugIns->setEnabled(!m_greeter && m_plugInsAvailable);
}

void TActionForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base handler, so every opening shows a fresh count.
    UpdatePlugInCount();
}

void TActionForm::UpdatePlugInCount()
{
    // With no plugInCount hook the label reads "Anzahl PlugIns: 0".
    m_label->setText(tr("Anzahl PlugIns: %1").arg(plugInCount ? plugInCount() : 0));
}

void TActionForm::SpeedButton4Click()
{
    if (showAbout)
        showAbout();
}

void TActionForm::SpeedButton1Click()
{
    // The greeter check repeats the disabled button, so a direct call does nothing in greeter mode
    // either.
    if (m_greeter || !loadLayoutFile)
        return;
    const QString fileName = askLoadFileName();
    if (fileName.isEmpty())
        return;
    // A loaded layout closes the dialog; a failure leaves it open and reports an error.
    if (loadLayoutFile(fileName))
        accept();
    else
        showMessage(tr("Fehler beim Laden des Tastatur-Layouts !"), true);
}

void TActionForm::SpeedButton2Click()
{
    if (m_greeter || !saveLayoutFile)
        return;
    const QString fileName = askSaveFileName();
    if (fileName.isEmpty())
        return;
    // The dialog stays open after saving, whether or not it worked.
    if (saveLayoutFile(fileName))
        showMessage(tr("Das Tastatur-Layout wurde gespeichert."), false);
    else
        showMessage(tr("Fehler beim Speichern des Tastatur-Layouts !"), true);
}

void TActionForm::SpeedButton5Click()
{
    // Closes only when the hook is set and reports that a layout was chosen.
    if (chooseInternalLayout && chooseInternalLayout())
        accept();
}

void TActionForm::SpeedButton3Click()
{
    // The dialog is closed before closeKeyboard runs.
    accept();
    if (closeKeyboard)
        closeKeyboard();
}

QString TActionForm::defaultAskLoad()
{
    return QFileDialog::getOpenFileName(
        this, tr("Layout laden"), {}, layoutFilter(), nullptr, QFileDialog::DontUseNativeDialog);
}

QString TActionForm::defaultAskSave()
{
    QFileDialog dialog(this, tr("Layout speichern"), {}, layoutFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog adds the suffix before it checks for a file to overwrite, so the question names the
    // file that is really written.
    dialog.setDefaultSuffix(QStringLiteral("vxl"));
    // Cancelling returns an empty name, which the handlers treat as "do nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
