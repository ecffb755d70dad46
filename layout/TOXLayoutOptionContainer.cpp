/*
 * Describes the three persisted keyboard-window options to the persistence layer, under the
 * TPersistent base, and puts them back to their initial values.
 */
#include "layout/TOXLayoutOptionContainer.h"

#include "persistence/ClassInfoBuilder.h"

const TClassInfo& TOXLayoutOptionContainer::staticClassInfo()
{
    // Built on the first call and shared afterwards; a function-local static is initialised only
    // once, even across threads.
    static const TClassInfo info =
        TClassInfoBuilder<TOXLayoutOptionContainer>("TOXLayoutOptionContainer", TPersistent::staticClassInfo())
            .field<&TOXLayoutOptionContainer::ActAsApplicationBar>("ActAsApplicationBar", TypeInfo_Boolean())
            .field<&TOXLayoutOptionContainer::Align>("Align", TypeInfo_TAlign())
            .field<&TOXLayoutOptionContainer::AspectRatio>("AspectRatio", TypeInfo_Single())
            .build();
    return info;
}

void TOXLayoutOptionContainer::Reset(TOXLayoutOptionContainer* container)
{
    if (!container)
        return;
    container->AspectRatio = 0;
    container->Align = alNone;
    container->ActAsApplicationBar = false;
}
