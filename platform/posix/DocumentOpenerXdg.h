#pragma once

#include "platform/DocumentOpener.h"

class ProcessStarter;

// Hands documents and URLs to xdg-open and starts executable files directly, both through a process
// starter, which must outlive the opener.
class DocumentOpenerXdg : public DocumentOpener
{
public:
    explicit DocumentOpenerXdg(ProcessStarter& starter);

    PlatformResult open(const QString& target, const QString& workingFolder) override;

private:
    ProcessStarter& m_starter;
};
