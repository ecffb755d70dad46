#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLoggingCategory>

#include <functional>

class TMainResourceForm;

// The form descriptions of TMainResourceForm classes, found by class name.
//
// A description builds one class's part of a form: it creates that class's components as children of
// the form, named by object name, and sets their properties (a Qt Designer form's setupUi, or code).
// A class chain may have one description per class; the form reads them oldest ancestor first, so a
// class describes only what it adds, and a class without a description of its own is built from its
// ancestors' alone.
//
// Class names are those of the classes' meta-objects ("TAboutBox") and compare ignoring the case of
// ASCII letters. The descriptions of the layout library's own forms are always present; programs
// register those of their own forms at start-up, before the first such form is created. Used on the GUI
// thread only.
using TFormDescription = std::function<void(TMainResourceForm& form)>;

// Registers the description of a class; a description already registered under that name is replaced.
// An empty description removes the entry.
void RegisterFormResource(QByteArrayView className, TFormDescription description);
// The description of a class; empty when the class has none.
TFormDescription FindFormResource(QByteArrayView className);

// Log category of the small shared windows ("orvex.layout.forms").
Q_DECLARE_LOGGING_CATEGORY(lcForms)
