/*
 * Copies every field of a TPropInfo into the entry and back, so an entry can sit in a property
 * list and be turned into an equal descriptor again. PropType stays a pointer to the same type
 * descriptor rather than a copy of it.
 */
#include "persistence/TKwPropertyInfo.h"

TKwPropertyInfo::TKwPropertyInfo(const TPropInfo& info)
    : PropType(info.PropType)
    , GetProc(info.GetProc)
    , SetProc(info.SetProc)
    , StoredProc(info.StoredProc)
    , Index(info.Index)
    , Default(info.Default)
    , NameIndex(info.NameIndex)
    , Name(info.Name)
{}

TPropInfo TKwPropertyInfo::propInfo() const
{
    TPropInfo p;
    p.PropType = PropType;
    p.GetProc = GetProc;
    p.SetProc = SetProc;
    p.StoredProc = StoredProc;
    p.Index = Index;
    p.Default = Default;
    p.NameIndex = NameIndex;
    p.Name = Name;
    return p;
}
