// TLetterPanel: the built-in layout styles, generated as layouts by the model and taken over here.
#include "layout/TLetterPanel.h"

#include "layout/StyleLayouts.h"

void TLetterPanel::installStyleLayout(TLetterPanelStyle style)
{
    std::unique_ptr<TLetterLineModel> generated = CreateStyleLayout(style, letterFactory());
    if (!generated)
        return;
    // Controls built for the old keys stay until the next rebuild; their keys live as long.
    retireAllLetters();
    m_model->SetRowCount(0);
    m_model->SetColCount(0);
    m_model->TakeLinesFrom(*generated);
}

void TLetterPanel::BuildStyleLayout()
{
    switch (m_style) {
    case lpsOwner:
        break;
    case lpsSimple:
    case lpsTypewriter:
    case lpsIntegerNumbersOnly:
    case lpsFloatNumbersOnly:
        installStyleLayout(m_style);
        break;
    case lpsStandardGerman:
        BuildStandardGerman();
        break;
    case lpsStandardUK:
        BuildStandardUK();
        break;
    case lpsStandardUS:
        BuildStandardUS();
        break;
    case lpsStandardFrench:
        BuildStandardFrench();
        break;
    }
    if (OnSetInternalLayout)
        OnSetInternalLayout(this, m_style);
}

void TLetterPanel::BuildStandardGerman()
{
    installStyleLayout(lpsStandardGerman);
}

void TLetterPanel::BuildStandardUK()
{
    installStyleLayout(lpsStandardUK);
}

void TLetterPanel::BuildStandardUS()
{
    installStyleLayout(lpsStandardUS);
}

void TLetterPanel::BuildStandardFrench()
{
    installStyleLayout(lpsStandardFrench);
}
