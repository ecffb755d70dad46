#pragma once

#include <QString>
#include <QStringList>

// What both programs' command lines share: the options --help and --version, and the arguments that are
// no options. An argument that begins with "--" is always an option, never a file or an id: one the
// program does not know is refused.
class ProgramCommandLine
{
public:
    enum class Request
    {
        Start,
        Help,
        Version,
        UnknownOption,
    };

    // The arguments after the program name. --help wins over --version, and both over an unknown option,
    // wherever they stand.
    static ProgramCommandLine Parse(const QStringList& arguments);

    // The arguments with the options Qt's application takes for itself left out, with their values
    // (-platform xcb, --display :1, -style=fusion, ...): what Qt leaves once it is made. Both programs
    // parse this before they make their application, which opens the display (and aborts without one),
    // so that --help, --version and an unknown option are answered without a display.
    static QStringList WithoutQtOptions(const QStringList& arguments);

    Request request() const
    {
        return m_request;
    }
    // The arguments that are no options, in their order.
    QStringList arguments() const
    {
        return m_arguments;
    }
    // The first option the program does not know (UnknownOption).
    QString unknownOption() const
    {
        return m_unknownOption;
    }

protected:
    // The message for an unknown option (for standard error).
    QString UnknownOptionText(const QString& program) const;

private:
    Request m_request = Request::Start;
    QStringList m_arguments;
    QString m_unknownOption;
};
