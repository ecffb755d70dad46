/*
 * Implements a dialog for editing the plug-in list. Execute loads the manager's file names into a
 * private working set of plug-ins, which the tree and info table show. The buttons add, delete or
 * clear entries, and on confirmation the manager's list is replaced with the working set's file
 * names. Widgets come from a registered form description and are found by object name in Loaded;
 * Execute relies on those pointers. m_updating suppresses selection handling while the tree or
 * table is rebuilt, and unload brackets each removal with the manager's BeginUnloading and
 * EndUnloading.
 */
#include "plugins/TEditPlugInsForm.h"

#include "layout/DrawnText.h"
#include "layout/FormResources.h"
#include "plugins/TKwPlugInInterface.h"
#include "plugins/TKwPlugInManager.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These roles hold the plug-in pointer and the service index on every item. The index is -1 for a
// plug-in node and its Dienste node.
constexpr int kPlugInRole = Qt::UserRole;
constexpr int kServiceRole = Qt::UserRole + 1;

// setRow finds rows by these exact texts, so they must match the keys used in ShowPlugInInfo.
const QStringList& plugInKeys()
{
    static const QStringList keys = {
        QStringLiteral("Name"),
        QStringLiteral("Hersteller"),
        QStringLiteral("Version"),
        QStringLiteral("Hilfedatei"),
        QStringLiteral("Beschreibung"),
        QStringLiteral("Serviceanzahl"),
        QStringLiteral("Managerversion"),
        QStringLiteral("Konfigurierbar"),
    };
    return keys;
}

// These must likewise match the keys used in ShowServiceInfo.
const QStringList& serviceKeys()
{
    static const QStringList keys = {
        QStringLiteral("Name"),
        QStringLiteral("Beschreibung"),
        QStringLiteral("Servicetyp"),
        QStringLiteral("ServiceID"),
        QStringLiteral("Inputs"),
        QStringLiteral("Outputs"),
        QStringLiteral("Konfigurierbar"),
    };
    return keys;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

// Auto-default is off, so no button becomes the dialog's default when it gets focus.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The form as the keyboard shows it: file name on top, tree left, information right, buttons below.
void describeEditPlugInsForm(TMainResourceForm& form)
{
    form.setWindowTitle(QStringLiteral("PlugIns bearbeiten"));
    form.resize(634, 452);
    auto* outer = new QVBoxLayout(&form);

    auto* top = new QWidget(&form);
    top->setObjectName(QStringLiteral("TopPanel"));
    top->setFixedHeight(33);
    auto* topLayout = new QHBoxLayout(top);
    auto* fileNameLabel = new QLabel(QStringLiteral("Dateiname:"), top);
    fileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
    auto* plgFileNameLabel = new QLabel(QStringLiteral("..."), top);
    plgFileNameLabel->setObjectName(QStringLiteral("PLGFileNameLabel"));
    plgFileNameLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    topLayout->addWidget(fileNameLabel);
    topLayout->addWidget(plgFileNameLabel, 1);
    outer->addWidget(top);

    auto* middle = new QHBoxLayout;
    auto* tree = new QTreeWidget(&form);
    tree->setObjectName(QStringLiteral("Tree"));
    tree->setHeaderHidden(true);
    tree->setFixedWidth(249);
    tree->setIndentation(20);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setBackgroundRole(QPalette::ToolTipBase);
    middle->addWidget(tree);

    auto* infoBox = new QGroupBox(QStringLiteral("Informationen"), &form);
    infoBox->setObjectName(QStringLiteral("InfoGroupBox"));
    auto* infoLayout = new QVBoxLayout(infoBox);
    // The table starts with one row; prepareRows resizes it to the key list.
    auto* info = new QTableWidget(1, 2, infoBox);
    info->setObjectName(QStringLiteral("InfoList"));
    info->setFrameShape(QFrame::NoFrame);
    info->setEditTriggers(QAbstractItemView::NoEditTriggers);
    info->verticalHeader()->hide();
    info->horizontalHeader()->hide();
    info->setColumnWidth(0, 104);
    info->setColumnWidth(1, 277);
    info->horizontalHeader()->setStretchLastSection(true);
    info->setBackgroundRole(QPalette::ToolTipBase);
    infoLayout->addWidget(info);
    middle->addWidget(infoBox, 1);
    outer->addLayout(middle, 1);

    auto* actions = new QGroupBox(QStringLiteral("Aktionen"), &form);
    actions->setObjectName(QStringLiteral("ActionsGroupBox"));
    actions->setFixedHeight(105);
    auto* grid = new QGridLayout(actions);
    QPushButton* ok = button(actions, "OKButton", QStringLiteral("Übernehmen"));
    QFont bold = ok->font();
    bold.setBold(true);
    ok->setFont(bold);
    grid->addWidget(ok, 0, 0);
    grid->addWidget(button(actions, "CancelButton", QStringLiteral("Abbrechen")), 1, 0);
    grid->addWidget(button(actions, "AddPLGButton", QStringLiteral("Hinzufügen...")), 0, 1);
    grid->addWidget(button(actions, "DelPLGButton", QStringLiteral("Löschen")), 1, 1);
    grid->addWidget(button(actions, "ClearPLGsButton", QStringLiteral("Alle löschen")), 0, 2);
    grid->addWidget(button(actions, "SetupButton", QStringLiteral("Setup...")), 1, 2);
    outer->addWidget(actions);
}

} // namespace

TEditPlugInsForm::TEditPlugInsForm(QWidget* owner)
    : TMainResourceForm(owner)
{}

TEditPlugInsForm::~TEditPlugInsForm()
{
    // First to last, each unloading its library.
    for (auto& plugIn : m_working)
        plugIn.reset();
}

// The form description is registered once, on first use, and the form is then built from it.
std::unique_ptr<TEditPlugInsForm> TEditPlugInsForm::Create()
{
    if (!FindFormResource("TEditPlugInsForm"))
        RegisterFormResource("TEditPlugInsForm", describeEditPlugInsForm);
    std::unique_ptr<TEditPlugInsForm> form;
    CreateResourceForm(form, nullptr, true);
    return form;
}

void TEditPlugInsForm::Loaded()
{
    // Widgets are looked up by the object names set in describeEditPlugInsForm. A renamed widget
    // would leave its pointer null.
    TMainResourceForm::Loaded();
    m_tree = findChild<QTreeWidget*>(QStringLiteral("Tree"));
    m_info = findChild<QTableWidget*>(QStringLiteral("InfoList"));
    m_fileNameLabel = findChild<QLabel*>(QStringLiteral("PLGFileNameLabel"));
    m_setupButton = findChild<QPushButton*>(QStringLiteral("SetupButton"));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TEditPlugInsForm::ShowSelectedInfo);
    connect(findChild<QPushButton*>(QStringLiteral("OKButton")),
            &QPushButton::clicked,
            this,
            &TEditPlugInsForm::OKButtonClick);
    connect(findChild<QPushButton*>(QStringLiteral("CancelButton")), &QPushButton::clicked, this, &QDialog::reject);
    connect(findChild<QPushButton*>(QStringLiteral("AddPLGButton")),
            &QPushButton::clicked,
            this,
            &TEditPlugInsForm::AddPLGButtonClick);
    connect(findChild<QPushButton*>(QStringLiteral("DelPLGButton")),
            &QPushButton::clicked,
            this,
            &TEditPlugInsForm::DelPLGButtonClick);
    connect(findChild<QPushButton*>(QStringLiteral("ClearPLGsButton")),
            &QPushButton::clicked,
            this,
            &TEditPlugInsForm::ClearPLGsButtonClick);
    connect(m_setupButton, &QPushButton::clicked, this, &TEditPlugInsForm::SetupButtonClick);
    // Setup starts disabled. ShowPlugInInfo and ShowServiceInfo enable it for configurable
    // entries.
    m_setupButton->setEnabled(false);
}

void TEditPlugInsForm::SetFonts(const QFont& tree, const QFont& info)
{
    m_tree->setFont(tree);
    m_info->setFont(info);
}

QString TEditPlugInsForm::LoadFailedMessage(const QString& fileName)
{
    return QStringLiteral("Das PlugIn %1 konnte nicht initialisiert werden.").arg(fileName);
}

bool TEditPlugInsForm::Execute(TKwPlugInManager& manager)
{
    m_manager = &manager;
    m_confirmed = false;
    // The working set is loaded fresh from the manager's names; LoadListCopy first unloads any set
    // left from an earlier Execute.
    LoadListCopy(manager.FileNames());
    BuildTree();
    ClearInfo();
    // exec returns after OK, Cancel or closing the window; only OKButtonClick sets m_confirmed.
    exec();
    if (!m_confirmed)
        return false;
    // Each file name that ReplacePlugIns returns is reported as not initialised.
    for (const QString& file : manager.ReplacePlugIns(WorkingFiles()))
        report(LoadFailedMessage(file));
    return true;
}

std::unique_ptr<TKwPlugInInterface> TEditPlugInsForm::load(const QString& fileName)
{
    // Without a manager, the plug-in gets a null manager interface.
    auto plugIn = std::make_unique<TKwPlugInInterface>(m_manager ? m_manager->ManagerInterface() : nullptr);
    plugIn->HostId = HostId;
    if (plugIn->LoadFromFile(fileName))
        return plugIn;
    // A failed load is reported and yields null, which callers skip.
    report(LoadFailedMessage(fileName));
    return nullptr;
}

void TEditPlugInsForm::report(const QString& message)
{
    // ShowMessage, when it is set, takes the place of the message box.
    if (ShowMessage)
        ShowMessage(message);
    else
        QMessageBox::warning(this, windowTitle(), message);
}

void TEditPlugInsForm::unload(const std::function<bool(const TKwPlugInInterface&)>& which)
{
    // Every unload is bracketed by BeginUnloading and EndUnloading, even when nothing matches.
    if (m_manager)
        m_manager->BeginUnloading();
    // First to last.
    for (auto& plugIn : m_working) {
        if (which(*plugIn))
            plugIn.reset();
    }
    // reset leaves null slots behind. Erasing them keeps m_working free of nulls, which
    // WorkingFiles, BuildTree and plugInOf dereference.
    std::erase(m_working, nullptr);
    if (m_manager)
        m_manager->EndUnloading();
}

void TEditPlugInsForm::LoadListCopy(const QStringList& files)
{
    unload([](const TKwPlugInInterface&) {
        return true;
    });
    for (const QString& file : files) {
        if (auto plugIn = load(file))
            m_working.push_back(std::move(plugIn));
    }
}

QStringList TEditPlugInsForm::WorkingFiles() const
{
    QStringList files;
    for (const auto& plugIn : m_working)
        files << plugIn->FileName;
    return files;
}

// Cuts at whichever of '/', '\\' or ':' comes last. Example: "C:\\x/y.so" has '\\' at 2 and '/' at
// 4, which gives "y.so". With no separator, cut stays -1 and the whole name is returned.
QString TEditPlugInsForm::TreeCaption(const QString& plugInName)
{
    qsizetype cut = -1;
    for (QChar separator : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        cut = std::max(cut, plugInName.lastIndexOf(separator));
    return plugInName.mid(cut + 1);
}

// Names are indexed by kind. QStringList::value gives an empty string for any kind outside the
// list.
QString TEditPlugInsForm::ServiceKindName(int kind)
{
    static const QStringList names = {
        QStringLiteral("Einfach"),
        QStringLiteral("immer Existent"),
        QStringLiteral("Import"),
        QStringLiteral("Export"),
        QStringLiteral("Eingabe"),
        QStringLiteral("Ausgabe"),
        QStringLiteral("Ein- und Ausgabe"),
    };
    return names.value(kind);
}

void TEditPlugInsForm::BuildTree()
{
    // m_updating stops the currentItemChanged signals from clear and insert from showing info in
    // the middle of the rebuild.
    m_updating = true;
    m_tree->clear();
    for (const auto& owned : m_working) {
        TKwPlugInInterface* plugIn = owned.get();
        // The raw pointer is stored as an integer. plugInOf checks it against m_working before
        // use, so a stale item yields null.
        const QVariant data = QVariant::fromValue(reinterpret_cast<quintptr>(plugIn));
        auto* node = new QTreeWidgetItem({DrawnText::bounded(TreeCaption(plugIn->PlugInName()))});
        node->setData(0, kPlugInRole, data);
        node->setData(0, kServiceRole, -1);
        // Each plug-in goes on top: the tree lists the last one first.
        m_tree->insertTopLevelItem(0, node);
        auto* services = new QTreeWidgetItem(node, {QStringLiteral("Dienste")});
        services->setData(0, kPlugInRole, data);
        services->setData(0, kServiceRole, -1);
        for (int s = 0; s < plugIn->ServiceCount(); ++s) {
            const QString caption = DrawnText::bounded(plugIn->ServiceName(s)) + QStringLiteral("  (")
                                    + ServiceKindName(plugIn->ServiceKind(s)) + QStringLiteral(")");
            auto* service = new QTreeWidgetItem(services, {caption});
            service->setData(0, kPlugInRole, data);
            service->setData(0, kServiceRole, s);
        }
        node->setExpanded(true);
        services->setExpanded(true);
    }
    m_updating = false;
}

TKwPlugInInterface* TEditPlugInsForm::plugInOf(QTreeWidgetItem* item, int* service) const
{
    if (!item)
        return nullptr;
    const auto pointer = reinterpret_cast<TKwPlugInInterface*>(item->data(0, kPlugInRole).value<quintptr>());
    for (const auto& plugIn : m_working) {
        if (plugIn.get() == pointer) {
            if (service)
                *service = item->data(0, kServiceRole).toInt();
            return pointer;
        }
    }
    return nullptr;
}

void TEditPlugInsForm::ShowSelectedInfo()
{
    // Selection changes raised during a rebuild are ignored.
    if (m_updating)
        return;
    int service = -1;
    TKwPlugInInterface* plugIn = plugInOf(m_tree->currentItem(), &service);
    if (!plugIn)
        return;
    // Plug-in and Dienste nodes carry service -1 and show plug-in info; service nodes show that
    // service's info.
    if (service < 0) {
        PreparePlugInInfo();
        ShowPlugInInfo(*plugIn);
    } else {
        PrepareServiceInfo();
        ShowServiceInfo(*plugIn, service);
    }
}

void TEditPlugInsForm::prepareRows(const QStringList& keys)
{
    m_updating = true;
    m_info->clearContents();
    m_info->setRowCount(static_cast<int>(keys.size()));
    for (int row = 0; row < keys.size(); ++row) {
        m_info->setItem(row, 0, new QTableWidgetItem(keys.at(row)));
        m_info->setItem(row, 1, new QTableWidgetItem(QString()));
    }
    m_updating = false;
}

void TEditPlugInsForm::PreparePlugInInfo()
{
    prepareRows(plugInKeys());
}

void TEditPlugInsForm::PrepareServiceInfo()
{
    prepareRows(serviceKeys());
}

void TEditPlugInsForm::setRow(const QString& key, const QString& value)
{
    // The row is found by its key text; a key that is not among the current rows is ignored.
    for (int row = 0; row < m_info->rowCount(); ++row) {
        if (m_info->item(row, 0) && m_info->item(row, 0)->text() == key) {
            m_info->item(row, 1)->setText(DrawnText::bounded(value, DrawnText::MaxMessage));
            return;
        }
    }
}

void TEditPlugInsForm::ShowPlugInInfo(TKwPlugInInterface& plugIn)
{
    setRow(QStringLiteral("Name"), plugIn.PlugInName());
    setRow(QStringLiteral("Hersteller"), plugIn.PlugInProducer());
    setRow(QStringLiteral("Version"), plugIn.PlugInVersion());
    setRow(QStringLiteral("Hilfedatei"), plugIn.PlugInHelpFile());
    setRow(QStringLiteral("Beschreibung"), plugIn.PlugInDescription());
    setRow(QStringLiteral("Serviceanzahl"), QString::number(plugIn.ServiceCount()));
    // Only plug-ins with ManagerVersion 2 are asked for their manager version and configurability.
    // Others show unknown and not configurable.
    if (plugIn.ManagerVersion == 2) {
        setRow(QStringLiteral("Managerversion"), QString::number(plugIn.PlugInManagerVersion()));
        const bool configable = plugIn.PlugInConfigable();
        setRow(QStringLiteral("Konfigurierbar"), yesNo(configable));
        m_setupButton->setEnabled(configable);
    } else {
        setRow(QStringLiteral("Managerversion"), QStringLiteral("unbekannt"));
        setRow(QStringLiteral("Konfigurierbar"), yesNo(false));
        m_setupButton->setEnabled(false);
    }
    m_fileNameLabel->setText(plugIn.FileName);
}

void TEditPlugInsForm::ShowServiceInfo(TKwPlugInInterface& plugIn, int service)
{
    setRow(QStringLiteral("Name"), plugIn.ServiceName(service));
    setRow(QStringLiteral("Beschreibung"), plugIn.ServiceDescription(service));
    setRow(QStringLiteral("Servicetyp"), ServiceKindName(plugIn.ServiceKind(service)));
    setRow(QStringLiteral("ServiceID"), QStringLiteral("Service: %1").arg(plugIn.ServiceID(service)));
    setRow(QStringLiteral("Inputs"), QString::number(plugIn.ServiceInputCount(service)));
    setRow(QStringLiteral("Outputs"), QString::number(plugIn.ServiceOutputCount(service)));
    // The && short-circuits, so ServiceConfigable is not called for other manager versions.
    const bool configable = plugIn.ManagerVersion == 2 && plugIn.ServiceConfigable(service);
    setRow(QStringLiteral("Konfigurierbar"), yesNo(configable));
    m_setupButton->setEnabled(configable);
    m_fileNameLabel->setText(plugIn.FileName);
}

void TEditPlugInsForm::ClearInfo()
{
    m_updating = true;
    m_info->clearContents();
    m_info->setRowCount(1);
    m_fileNameLabel->clear();
    m_setupButton->setEnabled(false);
    m_updating = false;
}

void TEditPlugInsForm::OKButtonClick()
{
    m_confirmed = true;
    accept();
}

void TEditPlugInsForm::AddPLGButtonClick()
{
    // AskFileName, when it is set, takes the place of the file dialog. An empty name adds nothing,
    // but the tree is still rebuilt.
    const QString file = AskFileName ? AskFileName()
                                     : QFileDialog::getOpenFileName(this,
                                                                    windowTitle(),
                                                                    QString(),
                                                                    QStringLiteral("PlugIn - Dateien (*.so);;"
                                                                                   "Alle Dateien (*)"));
    if (!file.isEmpty()) {
        if (auto plugIn = load(file))
            m_working.push_back(std::move(plugIn));
    }
    BuildTree();
}

void TEditPlugInsForm::DelPLGButtonClick()
{
    int service = -1;
    TKwPlugInInterface* plugIn = plugInOf(m_tree->currentItem(), &service);
    // Only a plug-in node or its Dienste node deletes; a selected service does nothing.
    if (!plugIn || service >= 0)
        return;
    // The plug-in is matched by address, so only that one instance is unloaded.
    unload([plugIn](const TKwPlugInInterface& p) {
        return &p == plugIn;
    });
    BuildTree();
    // The items shown in the info table are gone, so the info is cleared instead of left stale.
    ClearInfo();
}

void TEditPlugInsForm::ClearPLGsButtonClick()
{
    unload([](const TKwPlugInInterface&) {
        return true;
    });
    BuildTree();
    ClearInfo();
}

void TEditPlugInsForm::SetupButtonClick()
{
    if (m_updating)
        return;
    int service = -1;
    TKwPlugInInterface* plugIn = plugInOf(m_tree->currentItem(), &service);
    // Config dialogs are opened only for ManagerVersion 2 plug-ins; this check does not rely on
    // the button's enabled state.
    if (!plugIn || plugIn->ManagerVersion != 2)
        return;
    if (service < 0)
        plugIn->ShowPlugInConfigDialog();
    else
        plugIn->ShowServiceConfigDialog(service);
}
