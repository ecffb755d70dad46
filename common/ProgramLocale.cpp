#include "common/ProgramLocale.h"

#include "common/FileDialogColumns.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// An environment variable set for a while, then put back as it was (set or unset).
class TemporaryVariable
{
public:
    TemporaryVariable(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value, 1);
    }
    ~TemporaryVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    TemporaryVariable(const TemporaryVariable&) = delete;
    TemporaryVariable& operator=(const TemporaryVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

void ProgramLocale::readGermanSystemLocale()
{
    // LC_ALL stands above every other locale variable; LANGUAGE gives the languages of the interface.
    const TemporaryVariable all("LC_ALL", "de_DE.UTF-8");
    const TemporaryVariable language("LANGUAGE", "de");
    [[maybe_unused]] const QLocale system = QLocale::system();
}

void ProgramLocale::installGermanTranslations()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(
            german, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    FileDialogColumns::fitInEveryFileDialog();
}
