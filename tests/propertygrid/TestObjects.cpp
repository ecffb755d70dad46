/*
 * Builds the type descriptions that the property grid tests read: two enumerations, a class type
 * for the child object, and the class infos of both sample classes. Each is a function-local
 * static built on its first call and returned by reference, so every caller sees the same
 * instance. TSampleObject's fields Child and Empty refer to TSampleChild's class info through that
 * class type.
 */
#include "TestObjects.h"

#include "persistence/ClassInfoBuilder.h"

const TTypeInfo& TypeInfo_TSample()
{
    // Identifiers follow the enum's ordinal order, so saFirst is 0; the combo box lists them in
    // this order.
    static const TTypeInfo info = EnumerationTypeInfo("TSample", {"saFirst", "saSecond", "saThird"});
    return info;
}

const TTypeInfo& TypeInfo_TBoolish()
{
    // False comes first, so the stored 1 reads as True.
    static const TTypeInfo info = EnumerationTypeInfo("TBoolish", {"False", "True"});
    return info;
}

namespace {

// Only this file uses it, for the Child and Empty fields.
const TTypeInfo& TypeInfo_TSampleChild()
{
    static const TTypeInfo info = ClassTypeInfo("TSampleChild", TSampleChild::staticClassInfo());
    return info;
}

} // namespace

const TClassInfo& TSampleChild::staticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TSampleChild>("TSampleChild", TPersistent::staticClassInfo())
                                       .field<&TSampleChild::Size>("Size", TypeInfo_Integer())
                                       .field<&TSampleChild::Title>("Title", TypeInfo_string())
                                       .build();
    return info;
}

// Count goes through SetCount, so each write bumps CountWrites; Fixed has only a getter, so it is
// read-only.
const TClassInfo& TSampleObject::staticClassInfo()
{
    // Declared out of name order on purpose: the grid lists in declaration order, not by name.
    static const TClassInfo info =
        TClassInfoBuilder<TSampleObject>("TSampleObject", TPersistent::staticClassInfo())
            .property<&TSampleObject::Count, &TSampleObject::SetCount>("Count", TypeInfo_Integer())
            .field<&TSampleObject::Small>("Small", TypeInfo_Byte())
            .field<&TSampleObject::Tiny>("Tiny", TypeInfo_ShortInt())
            .field<&TSampleObject::Ratio>("Ratio", TypeInfo_Single())
            .field<&TSampleObject::Precise>("Precise", TypeInfo_Double())
            .field<&TSampleObject::Text>("Text", TypeInfo_string())
            .field<&TSampleObject::Flag>("Flag", TypeInfo_Boolean())
            .field<&TSampleObject::Boolish>("Boolish", TypeInfo_TBoolish())
            .field<&TSampleObject::Sample>("Sample", TypeInfo_TSample())
            .field<&TSampleObject::Styles>("Styles", TypeInfo_TFontStyles())
            .field<&TSampleObject::Letter>("Letter", TypeInfo_Char())
            .readOnly<&TSampleObject::Fixed>("Fixed", TypeInfo_Integer())
            .field<&TSampleObject::Child>("Child", TypeInfo_TSampleChild())
            .field<&TSampleObject::Empty>("Empty", TypeInfo_TSampleChild())
            .build();
    return info;
}
