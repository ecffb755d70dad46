#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// "Aktionen": the window a right click on the up or down side button opens. It offers the about box,
// loading and saving the layout, choosing a built-in or listed layout, the plug-in list and ending the
// keyboard. What each button does is handed in; the file dialogs and message boxes can be replaced
// (tests answer them without a modal loop).
//
// The plug-in button stays disabled until the plug-in host calls SetPlugInsAvailable; its click is
// the plugInsRequested signal.
class TActionForm : public QDialog
{
    Q_OBJECT

public:
    explicit TActionForm(QWidget* parent = nullptr);
    ~TActionForm() override;

    std::function<void()> showAbout;
    std::function<bool(const QString& fileName)> loadLayoutFile;
    std::function<bool(const QString& fileName)> saveLayoutFile;
    // Runs the built-in-layouts window and posts the choice; true when the user accepted one.
    std::function<bool()> chooseInternalLayout;
    std::function<void()> closeKeyboard;
    std::function<int()> plugInCount;

    // The file to load or save, empty when the user cancelled. The defaults are file dialogs; the save
    // dialog adds ".vxl" to a name without it and asks before it overwrites a file.
    std::function<QString()> askLoadFileName;
    std::function<QString()> askSaveFileName;
    std::function<void(const QString& text, bool error)> showMessage;

    // Greeter mode: no file or plug-in dialog may open, so loading, saving and the plug-in list are off.
    void SetGreeterMode(bool greeter);
    void SetPlugInsAvailable(bool available);
    // Shows plugInCount's answer in the label (when shown, and after the plug-in list changed).
    void UpdatePlugInCount();

    // The buttons, top to bottom.
    void SpeedButton4Click(); // "Informationen"
    void SpeedButton1Click(); // "Tastatur- Layout laden"
    void SpeedButton2Click(); // "Tastatur- Layout speichern"
    void SpeedButton5Click(); // "internes Layout wählen..."
    void SpeedButton3Click(); // "Tastatur beenden"

    QPushButton* button(const char* objectName) const;
    QLabel* PlugInCountLabel() const
    {
        return m_label;
    }

signals:
    void plugInsRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* addButton(const QString& caption, const char* objectName, int top);
    QString defaultAskLoad();
    QString defaultAskSave();
    void updateEnabled();

    QLabel* m_label = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_plugIns = nullptr;
    bool m_greeter = false;
    bool m_plugInsAvailable = false;
};
