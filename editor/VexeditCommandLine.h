#pragma once

#include <QString>
#include <QStringList>

// vexedit's command line: the options --help and --version, and a layout file to open (the first other
// argument; the rest are ignored). An argument that begins with "--" is always an option, never a file:
// one the editor does not know is refused.
class VexeditCommandLine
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
    static VexeditCommandLine Parse(const QStringList& arguments);

    Request request() const
    {
        return m_request;
    }
    // The arguments that are no options, in their order: the first names the layout file.
    QStringList arguments() const
    {
        return m_arguments;
    }
    // The first option the editor does not know (UnknownOption).
    QString unknownOption() const
    {
        return m_unknownOption;
    }

    // What --help prints (German, for standard output).
    static QString UsageText();
    // What --version prints.
    static QString VersionText();
    // The message for an unknown option (for standard error).
    QString UnknownOptionText() const;

private:
    Request m_request = Request::Start;
    QStringList m_arguments;
    QString m_unknownOption;
};
