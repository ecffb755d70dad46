#pragma once

#include "persistence/Exceptions.h"

#include <QByteArray>
#include <QDialog>

#include <memory>
#include <string>
#include <type_traits>

// No class of a form's class chain has a form description (see FormResources.h).
class EResNotFound : public EOrvexError
{
public:
    using EOrvexError::EOrvexError;
};

// The base of the windows that the shared components create for themselves (the about window, the
// splash window, the plug-in list). Such a form is built in two steps, both run by CreateResourceForm:
// the C++ constructor makes the bare window, then ReadFormResources() builds its components from the
// form descriptions of its class chain and runs Loaded().
//
// Contract for derived classes: declare Q_OBJECT (the class chain and the class names come from the
// meta-objects), construct nothing but the bare window, and find and wire the components in Loaded().
// Code that runs while the descriptions are read may then already reach the form through the caller's
// reference.
class TMainResourceForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMainResourceForm(QWidget* owner = nullptr);
    ~TMainResourceForm() override;

    // Reads the descriptions of the class chain, from the oldest ancestor below QDialog to the form's
    // own class; classes without one are skipped. Then runs Loaded(). Throws EResNotFound ("Die
    // Formular-Ressource <TAboutBox> wurde nicht gefunden.") when no class of the chain has one; the
    // components read before a failure stay on the form, which the caller then discards.
    void ReadFormResources();
    // Set while ReadFormResources() runs, Loaded() included; cleared also when it fails.
    bool IsCreating() const
    {
        return m_creating;
    }

    // The texts of the two construction errors, for a class name.
    static QByteArray ResourceNotFoundMessage(QByteArrayView className);
    static QByteArray NotAResourceFormMessage(QByteArrayView className);

protected:
    // Load completion: runs after the last description was read. Derived forms look up their
    // components here (by object name), connect their handlers and set their start texts.
    virtual void Loaded();

private:
    bool m_creating = false;
};

// Creates a form of class Form and stores it in reference, which owns it.
//
// The reference holds the form as soon as the bare window exists, before any description is read, so
// that code run while the form is read finds it there. With useResource the form is read from its
// descriptions; a class that is not a TMainResourceForm is then refused with "<QDialog> ist keine von
// <TMainResourceForm> abgeleitete Klasse". Without useResource the bare window is all there is.
//
// Any failure leaves reference empty (the partly built form is freed) and passes the exception on. A
// form that reference held before is freed first.
//
// An owner becomes the form's parent window, so the form stays in front of it and dies with it: a
// reference to such a form must not outlive the owner (keep it in the owner itself). Every shared
// component passes no owner.
template <class Form>
void CreateResourceForm(std::unique_ptr<Form>& reference, QWidget* owner, bool useResource)
{
    static_assert(std::is_base_of_v<QWidget, Form>, "a form is a window");
    reference.reset();
    try {
        if constexpr (std::is_base_of_v<TMainResourceForm, Form>) {
            reference = std::make_unique<Form>(owner);
            if (useResource)
                reference->ReadFormResources();
        } else {
            if (useResource) {
                throw EOrvexError(
                    TMainResourceForm::NotAResourceFormMessage(Form::staticMetaObject.className()).toStdString());
            }
            reference = std::make_unique<Form>(owner);
        }
    } catch (...) {
        reference.reset();
        throw;
    }
}
