#pragma once

#include "layout/TBitmap.h"

#include <QObject>
#include <QString>

#include <memory>

class TAboutBox;

// The about texts and picture of a program, and the about window that shows them. A program's main
// window holds one and fills it at start-up; Execute shows the window modally, and one window serves
// every call.
//
// When the window cannot be built (its form description is missing) the error is logged and Execute
// shows nothing; the program runs on.
class TKwAboutDialog : public QObject
{
    Q_OBJECT

public:
    explicit TKwAboutDialog(QObject* owner = nullptr);
    ~TKwAboutDialog() override;

    // Properties, in their published order.
    bool PicTransparent = false;
    QString EMail;
    QString URL;
    QString ProductName;
    QString ProducerName;
    QString Version;
    QString Copyright;
    QString Comments;
    const TBitmap& Picture() const
    {
        return *m_picture;
    }
    // Stores a copy.
    void SetPicture(const TBitmap& picture);
    // Kept for the programs' settings only; the window does not use it.
    bool ShowVersion = true;

    // Puts the texts and the picture into the window (an empty picture empties the image) and shows it
    // modally.
    void Execute();
    // As Execute, but returns at once; the window's finished signal tells when the user closed it (for
    // callers that must not run a nested event loop).
    void Open();

    // The window; nil when it could not be built.
    TAboutBox* AboutBox() const
    {
        return m_aboutBox.get();
    }

private:
    void fillWindow();
    void prepareWindow();
    QImage shownPicture() const;

    std::unique_ptr<TBitmap> m_picture;
    std::unique_ptr<TAboutBox> m_aboutBox;
};
