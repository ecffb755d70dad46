#pragma once

#include "platform/DocumentOpener.h"

class ProcessStarter;

// Hands documents and URLs to xdg-open and starts programs directly, both through a process starter,
// which must outlive the opener. A program is a bare name found on PATH, or a path naming an executable
// file that the system can run; everything else goes to xdg-open.
class DocumentOpenerXdg : public DocumentOpener
{
public:
    explicit DocumentOpenerXdg(ProcessStarter& starter);

    PlatformResult open(const QString& target, const QString& workingFolder) override;

private:
    ProcessStarter& m_starter;
};
