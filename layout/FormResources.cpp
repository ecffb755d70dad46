#include "layout/FormResources.h"

#include "layout/TAboutBox.h"
#include "layout/TStartPictureForm.h"

#include <map>

Q_LOGGING_CATEGORY(lcForms, "orvex.layout.forms")

namespace {

using Registry = std::map<QByteArray, TFormDescription>;

Registry& registry()
{
    // The library's own descriptions are entered here rather than by static registrars in their units:
    // the linker drops a static library's object file that nothing refers to, and its registrar with it.
    static Registry entries = [] {
        Registry r;
        r.emplace(QByteArray("TABOUTBOX"), &ReadAboutBoxDescription);
        r.emplace(QByteArray("TSTARTPICTUREFORM"), &ReadStartPictureFormDescription);
        return r;
    }();
    return entries;
}

} // namespace

void RegisterFormResource(QByteArrayView className, TFormDescription description)
{
    const QByteArray key = className.toByteArray().toUpper();
    if (description)
        registry()[key] = std::move(description);
    else
        registry().erase(key);
}

TFormDescription FindFormResource(QByteArrayView className)
{
    const Registry& r = registry();
    const auto it = r.find(className.toByteArray().toUpper());
    return it == r.end() ? TFormDescription() : it->second;
}
