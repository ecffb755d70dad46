#include "layout/TMainResourceForm.h"

#include "layout/FormResources.h"

#include <vector>

TMainResourceForm::TMainResourceForm(QWidget* owner)
    : QDialog(owner)
{}

TMainResourceForm::~TMainResourceForm() = default;

QByteArray TMainResourceForm::ResourceNotFoundMessage(QByteArrayView className)
{
    return "Die Formular-Ressource <" + className.toByteArray() + "> wurde nicht gefunden.";
}

QByteArray TMainResourceForm::NotAResourceFormMessage(QByteArrayView className)
{
    return "<" + className.toByteArray() + "> ist keine von <TMainResourceForm> abgeleitete Klasse";
}

void TMainResourceForm::ReadFormResources()
{
    struct CreatingFlag
    {
        bool& flag;
        explicit CreatingFlag(bool& f)
            : flag(f)
        {
            flag = true;
        }
        ~CreatingFlag()
        {
            flag = false;
        }
    } creating(m_creating);

    // QDialog plays the part of the plain platform form: its classes and those above it describe
    // nothing. The walk goes up first and reads on the way back, so that ancestors' parts exist before
    // the parts that build on them.
    std::vector<TFormDescription> descriptions;
    for (const QMetaObject* mo = metaObject(); mo && mo != &QDialog::staticMetaObject; mo = mo->superClass()) {
        if (TFormDescription d = FindFormResource(mo->className()))
            descriptions.push_back(std::move(d));
    }
    if (descriptions.empty())
        throw EResNotFound(ResourceNotFoundMessage(metaObject()->className()).toStdString());
    for (auto it = descriptions.rbegin(); it != descriptions.rend(); ++it)
        (*it)(*this);
    Loaded();
}

void TMainResourceForm::Loaded()
{}
