#pragma once

#include "ui/TmpPanel.h"

namespace UI
{
class cText;
}

// The small "new" tag of a shop product, of a shop tab and of the status
// panel's shop button: a captioned picture. Keys: those of UI::cTmpPanel
// and "tag_text", the section of the same file the caption is loaded from.
class cSHNewMark : public UI::cTmpPanel
{
public:
    explicit cSHNewMark(cComponent* parent);
    ~cSHNewMark() override;

    void loadUIni(iUIni* ini, const WString& section) override;

    UI::cText* getCaption() const { return m_caption; }

private:
    UI::cText* m_caption = nullptr;
};
