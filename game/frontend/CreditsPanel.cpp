/*
 * Builds a dialog that pages through configured sheets of title, text and picture, one visible at
 * a time. The constructor loads the buttons and the pages from one configuration. Each later
 * opening starts at the first page, and the next and previous buttons move through showPage, which
 * also decides which of the two stays visible.
 */
#include "frontend/CreditsPanel.h"

#include "base/Version.h"
#include "core/Convert.h"
#include "core/StringUtils.h"
#include "hud/Decorations.h"
#include "frontend/Options.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/ProgramHost.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <algorithm>

// -------------------------------------------------------------------- cPage

namespace
{
const char16_t* const VERSION_MARK = u"{version}";
} // namespace

cCreditsPanel::cPage::cPage(cComponent* parent) : UI::cPanel(parent)
{
    m_title = new UI::cText(this);
    m_text = new UI::cText(this);
    m_picture = new UI::cPicture(this);
}

cCreditsPanel::cPage::~cPage()
{
    hide();
    disable();
    deactivate();
}

void cCreditsPanel::cPage::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cPanel::loadUIni(ini, section);
    // The styling sections are the same for every page, so they load first and the page's own keys
    // then override them.
    m_title->loadUIni(ini, u"TEXT_PAGE_TITLE");
    m_text->loadUIni(ini, u"TEXT_PAGE_TEXT");

    const WString name = ini->get(section, u"name");
    if (!name.empty())
        m_title->setTextID(name);
    const WString text = ini->get(section, u"text");
    if (!text.empty())
        m_text->setTextID(text);
    const WString picture = ini->get(section, u"picture");
    if (!picture.empty())
        m_picture->setTextureName(picture, 0);
    // A page names the release with "{version}" in its title or text.
    for (UI::cText* part : {m_title, m_text}) {
        // Works on the text already looked up from the string table, so it must follow the
        // setTextID calls. The key stays unchanged.
        if (part->getText().find(VERSION_MARK) != WString::npos)
            part->setTextIndirect(
                Utils::stringReplaceAll(part->getText(), VERSION_MARK, ANSI::fromUTF8(TK::programVersion())));
    }

    // Title and text start from the position their styling section gave; the picture has no such
    // section and starts from zero.
    Vector2 titlePosition = m_title->getPosition();
    Utils::fromWString(titlePosition, ini->get(section, u"name_offset"));
    m_title->setPosition(titlePosition);
    Vector2 textPosition = m_text->getPosition();
    Utils::fromWString(textPosition, ini->get(section, u"text_offset"));
    m_text->setPosition(textPosition);
    Vector2 picturePosition(0.0f, 0.0f);
    Utils::fromWString(picturePosition, ini->get(section, u"picture_offset"));
    m_picture->setPosition(picturePosition);

    m_title->setDeep(0.7f);
    m_text->setDeep(0.6f);
    m_picture->setDeep(0.5f);
    // The casts give the list one element type, which a braced list in a range-for needs.
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_title), static_cast<UI::cControl*>(m_text),
                                  static_cast<UI::cControl*>(m_picture)}) {
        pinChild(control, true);
        control->show();
        control->enable();
        control->activate();
    }
}

// ------------------------------------------------------------ cCreditsPanel

cCreditsPanel::cCreditsPanel(cComponent* parent) : cDialogWindow(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON_OK", u"BUTTON_NEXT", u"BUTTON_PREV"});
    m_ok = UI::iButton::Create(ini, u"BUTTON_OK", this);
    m_next = UI::iButton::Create(ini, u"BUTTON_NEXT", this);
    m_prev = UI::iButton::Create(ini, u"BUTTON_PREV", this);
    loadUIni(ini, u"COMMON");
    for (UI::iButton* button : {m_ok, m_next, m_prev}) {
        pinChild(button, true);
        button->show();
        button->enable();
        button->activate();
        button->setOnClick(&cCreditsPanel::onButtonClick);
    }
    hide();
    disable();
    deactivate();
    // Set last: until then onShow skips page selection and realignment, so a show during
    // construction does not act on a half-built dialog.
    m_built = true;
}

cCreditsPanel::~cCreditsPanel()
{
    hide();
    disable();
    deactivate();
    m_pages.clear();
}

void cCreditsPanel::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    loadFrame(ini);
    // Pages are numbered from 1 without gaps: with PAGE_1, PAGE_2 and PAGE_4 the loop stops after
    // two. PAGE_n ends up at index n - 1.
    for (int n = 1;; ++n) {
        const WString pageSection = u"PAGE_" + Utils::toWString(n);
        if (!ini->hasSection(pageSection))
            break;
        auto* page = new cPage(this);
        page->loadUIni(ini, pageSection);
        pinChild(page, true);
        // Hidden but already enabled and active, so showPage only has to switch visibility.
        page->hide();
        page->enable();
        page->activate();
        m_pages.push_back(page);
    }
    Decorations::loadDialogFamilies(ini, this);
}

// Out-of-range numbers are clamped, so callers may pass one step too far. With three pages, 5
// becomes 2 and the next button is hidden; -1 becomes 0 and the previous button is hidden. With
// one page or none, both are hidden.
void cCreditsPanel::showPage(int n)
{
    const int count = static_cast<int>(m_pages.size());
    // The last page is count - 1; with no pages there is nothing to show.
    n = std::clamp(n, 0, std::max(count - 1, 0));
    for (int i = 0; i < count; ++i) {
        if (i == n)
            m_pages[i]->show();
        else
            m_pages[i]->hide();
    }
    m_current = n;
    m_prev->show();
    m_next->show();
    if (m_current == 0)
        m_prev->hide();
    if (count <= m_current + 1)
        m_next->hide();
}

void cCreditsPanel::onShow()
{
    if (!m_built) {
        UI::cControl::onShow();
        return;
    }
    showPage(0);
    realign();
    UI::cControl::onShow();
}

// A static callback receives only the button, so the panel is found through the parent: the
// buttons must stay its direct children. The sender is then told apart by comparing pointers.
void cCreditsPanel::onButtonClick(cComponent* button)
{
    auto* self = dynamic_cast<cCreditsPanel*>(button->getParent());
    if (self == nullptr)
        return;
    if (button == self->m_ok) {
        if (cGamePanel* options = iGMProgramHost::current().getOptionsWindow())
            options->enable();
        self->disappear(true);
    } else if (button == self->m_next) {
        self->showPage(self->m_current + 1);
    } else if (button == self->m_prev) {
        self->showPage(self->m_current - 1);
    }
}
