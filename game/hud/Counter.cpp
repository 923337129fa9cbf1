/*
 * Shows an item's icon with its count and keeps the popup hint in step with the item. load merges
 * the layout from the shared products file and the owner's section, and caches the icon names and
 * count template. set stores an item and count, and updateText turns them into text, icon,
 * visibility and hint. load ends with updateText too, so values set earlier are shown with the new
 * template and icons.
 */
#include "hud/Counter.h"

#include "core/Color.h"
#include "core/Convert.h"
#include "core/StringUtils.h"
#include "core/UIni.h"
#include "hud/ConfigFamilies.h"
#include "hud/PopupHint.h"
#include "resources/StringManager.h"
#include "shell/ConfigCheck.h"
#include "shell/ItemIcons.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"

cGMCounter::cGMCounter(cComponent* parent) : UI::cPanel(parent)
{
    m_icon = new UI::cPicture(this);
    m_background = new UI::cPicture(this);
    m_text = new UI::cText(this);
    m_hint = new cPopupHint(this);
    pinChild(m_icon, true);
    pinChild(m_background, true);
    pinChild(m_text, true);
    pinChild(m_hint, true);
    show();
    enable();
    activate();
}

cGMCounter::~cGMCounter()
{
    hide();
    disable();
    deactivate();
}

void cGMCounter::load(iUIni* owner, const WString& section)
{
    iUIni* products = Shell::requireConfig(PRODUCTS, {u"TEXT_QUANTITY"});
    m_text->loadUIni(products, u"TEXT_QUANTITY");
    const WString quantity = products->get(u"TEXT_QUANTITY", u"string_absolute");
    iStringManager* strings = iStringManager::getInstance();
    // A text containing "{1}" is used directly, and so is any text when there is no string
    // manager; otherwise it is looked up as a key. A template "x{1}" with a count of 12 reads
    // "x12".
    m_template = quantity.find(u"{1}") != WString::npos || quantity.empty() || strings == nullptr
                     ? quantity
                     : strings->get(quantity);
    if (m_template.empty())
        m_template = u"{1}";

    // Later reads win and an empty key keeps the earlier value: first these defaults, then COMMON,
    // then the owner's section. The icon scale differs, as its override under the owner's section
    // name comes from the products file.
    Vector2 iconOffset(0.0f, 0.0f), textOffset(0.0f, 0.0f), backOffset(0.0f, 0.0f), iconScale(1.0f, 1.0f);
    Vector2 counterOffset(0.0f, 0.0f);
    HudConfig::readVector(iconOffset, products, u"COMMON", u"icon_offset");
    HudConfig::readVector(textOffset, products, u"COMMON", u"text_offset");
    HudConfig::readVector(backOffset, products, u"COMMON", u"back_offset");
    HudConfig::readVector(iconScale, products, u"COMMON", u"icon_scale");
    for (int item = 0; item < ITEM_COUNT; ++item)
        m_icons[item] = ItemIcons::picture(products, item);
    HudConfig::readVector(iconScale, products, section, u"icon_scale");

    Color textColor = m_text->getColor();
    Vector2 hintPosition = m_hint->getPosition();
    WString background;
    if (owner != nullptr) {
        HudConfig::readVector(counterOffset, owner, section, u"counter_offset");
        HudConfig::readVector(iconOffset, owner, section, u"icon_offset");
        HudConfig::readVector(textOffset, owner, section, u"text_offset");
        HudConfig::readVector(backOffset, owner, section, u"back_offset");
        const WString color = owner->get(section, u"text_color");
        if (!color.empty())
            Utils::fromWString(textColor, color);
        background = owner->get(section, u"background");
        HudConfig::readVector(hintPosition, owner, section, u"hint_position");
    }
    if (!background.empty())
        m_background->setTextureName(background, 0);

    // The counter offset shifts all three parts together: (10, 5) with an icon offset of (3, 0)
    // puts the icon at (13, 5).
    m_icon->setPosition(counterOffset + iconOffset);
    m_icon->setDeep(0.1f);
    m_icon->setScale(iconScale);
    m_icon->setAutoFiltering(true);
    m_text->setPosition(counterOffset + textOffset);
    m_text->setDeep(0.2f);
    m_text->setColor(textColor);
    m_background->setPosition(counterOffset + backOffset);
    m_background->setDeep(0.0f);
    for (UI::cControl* child : {static_cast<UI::cControl*>(m_icon), static_cast<UI::cControl*>(m_text),
                                static_cast<UI::cControl*>(m_background)}) {
        child->show();
        child->enable();
        child->activate();
    }
    m_hint->loadUIni(products, u"HINT");
    // Applied after the hint has loaded its own section, and only when the owner gives a position;
    // otherwise the value read before that load would replace the one from HINT.
    if (owner != nullptr && !owner->get(section, u"hint_position").empty())
        m_hint->setPosition(hintPosition);
    updateText();
}

void cGMCounter::set(eItemType item, int count)
{
    m_item = item;
    m_count = count;
    updateText();
}

void cGMCounter::updateText()
{
    m_text->setTextIndirect(Utils::stringReplaceAll(m_template, u"{1}", Utils::toWString(m_count)));
    const int item = static_cast<int>(m_item);
    // The range check guards the array against ITEM_NONE and other values outside it. An item
    // without an icon name keeps the previous texture.
    if (item >= 0 && item < ITEM_COUNT && !m_icons[item].empty())
        m_icon->setTextureName(m_icons[item], 0);
    // A negative count with a real item matches neither branch, so the counter stays shown or
    // hidden as it was.
    if (m_item == ITEM_NONE || m_count == 0)
        hide();
    else if (m_count > 0)
        show();
    // No item, no hint (the cloud of an empty text never opens).
    const WString name = m_item == ITEM_NONE ? WString() : cGMTypeNames::ms_item_types.getName(m_item);
    m_hint->getCloud()->setTextID(name.empty() ? WString() : u"popup_" + name);
}
