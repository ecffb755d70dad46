/*
 * Answers ancestry and published-method questions by walking class descriptors up their Parent
 * chain. Also supplies TObject's name and ancestry helpers and the one descriptor shared by every
 * TPersistent.
 */
#include "persistence/TypeInfo.h"

#include "persistence/AsciiCase.h"

bool TClassInfo::inheritsFrom(const TClassInfo* other) const
{
    // The walk starts at this class, so a class counts as inheriting from itself.
    for (const TClassInfo* c = this; c; c = c->Parent) {
        if (c == other)
            return true;
    }
    return false;
}

TPublishedCode TClassInfo::findMethod(const AnsiString& name) const
{
    // A class's own methods are searched before its parent's, so a descendant's method of the same
    // name wins.
    for (const TClassInfo* c = this; c; c = c->Parent) {
        for (const TPublishedMethod& m : c->Methods) {
            if (sameTextAscii(m.Name, name))
                return m.Code;
        }
    }
    return nullptr;
}

AnsiString TClassInfo::methodName(const void* code) const
{
    if (!code)
        return {};
    for (const TClassInfo* c = this; c; c = c->Parent) {
        for (const TPublishedMethod& m : c->Methods) {
            // Matching is by code address only; the name found nearest this class is returned.
            if (reinterpret_cast<const void*>(m.Code) == code)
                return m.Name;
        }
    }
    return {};
}

AnsiString TObject::ClassName() const
{
    const TClassInfo* info = ClassInfo();
    // A plain TObject has no descriptor and is named TObject.
    return info ? info->ClassName : AnsiString("TObject");
}

bool TObject::InheritsFrom(const TClassInfo& info) const
{
    const TClassInfo* mine = ClassInfo();
    // An object without a descriptor inherits from nothing.
    return mine && mine->inheritsFrom(&info);
}

const TClassInfo& TPersistent::staticClassInfo()
{
    // The function-local static is built once, on first use even with concurrent callers, and has
    // no parent, properties, methods or CreateBlank.
    static const TClassInfo info = [] {
        TClassInfo c;
        c.ClassName = "TPersistent";
        return c;
    }();
    return info;
}
