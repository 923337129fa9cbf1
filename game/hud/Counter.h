#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/ItemIcons.h"
#include "shell/TypeNames.h"
#include "ui/Panel.h"

class cPopupHint;

namespace UI
{
class cPicture;
class cText;
} // namespace UI

// An item icon with a count on a background, and a popup hint naming the
// item: the goal strip's and the start panel's goal lists are made of them.
// "Config/Game/products.ini": TEXT_QUANTITY (the count's text and
// "string_absolute", its template with "{1}": a text holding "{1}" is the
// template itself, anything else a key of the string table), COMMON
// ("icon_offset", "text_offset", "back_offset", "icon_scale"), the item's
// icon as ItemIcons reads it, HINT (the
// popup hint) and, under the owner's section name, "icon_scale". The
// owner's section overrides "counter_offset", "icon_offset", "text_offset",
// "back_offset", and gives "text_color", "background", "hint_position".
// Hidden while its item is none or its count is 0.
class cGMCounter : public UI::cPanel
{
public:
    static constexpr const char16_t* PRODUCTS = ItemIcons::FILE;
    static constexpr int ITEM_COUNT = ITEM_TYPE_COUNT;

    explicit cGMCounter(cComponent* parent);
    ~cGMCounter() override;

    // Nothing: the layout comes from load, which needs the owner's section.
    void loadUIni(iUIni*, const WString&) override {}
    void load(iUIni* owner, const WString& section);
    // Sets the item and the count and refreshes the counter.
    void set(eItemType item, int count);
    void updateText();

    eItemType getItem() const { return m_item; }
    int getCount() const { return m_count; }
    UI::cPicture* getIcon() const { return m_icon; }
    UI::cPicture* getBackground() const { return m_background; }
    UI::cText* getText() const { return m_text; }
    cPopupHint* getHint() const { return m_hint; }
    const WString& getTemplate() const { return m_template; }

private:
    UI::cPicture* m_icon = nullptr;
    UI::cPicture* m_background = nullptr;
    UI::cText* m_text = nullptr;
    cPopupHint* m_hint = nullptr;
    eItemType m_item = ITEM_NONE;
    int m_count = 0;
    WString m_template;
    WString m_icons[ITEM_COUNT];
};
