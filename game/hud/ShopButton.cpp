/*
 * Turns one product name into a shop entry that works out each frame whether it can be bought,
 * shows the answer and carries out the purchase. Prices, textures, hint texts and the unlock level
 * are loaded once, and setLevel() locks or opens the entry. From then on process() runs refresh(),
 * which derives m_state from ownership, room on the field and money and hands it to
 * setVisualState(), and then lays the lesson's locks over the result. A click goes through
 * onClick() to buy(), which pays for an upgrade or starts placing an object.
 */
#include "hud/ShopButton.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/Math.h"
#include "core/Rect.h"
#include "core/Timer.h"
#include "core/UIni.h"
#include "hud/ConfigFamilies.h"
#include "hud/HudHost.h"
#include "hud/LevelPanels.h"
#include "hud/NewMark.h"
#include "hud/ShopHint.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "progression/LevelTaskManager.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "shell/Prefs.h"
#include "shell/ObjectTypes.h"
#include "shell/SplitString.h"
#include "shell/Statistics.h"
#include "shell/TypeNames.h"
#include "shell/UserData.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "world/ObjectFactory.h"
#include "world/ObjectHost.h"
#include "world/UpgradeManager.h"
#include "world/FieldHost.h"

#include <algorithm>
#include <array>

namespace
{
// The shop's names of the upgrade kinds, in their order.
constexpr std::array<const char16_t*, UPGRADE_TYPE_COUNT> UPGRADE_NAMES = {
    u"UPG_CHAR_SPEED", u"UPG_FACTORY", u"UPG_GRASS", u"UPG_ANIMAL", u"UPG_HELPER", u"UPG_WOOD", u"UPG_BUCKET"};
// A name's position in the table is its upgrade kind, the number handed to the upgrade manager. If
// UPGRADE_TYPE_COUNT grows without a new name, the last entries are null and the build stops here.
static_assert(cGMTypeNames::allNamed(UPGRADE_NAMES), "every upgrade kind has its shop name");

// Indexed by eShopButtonState in loadUIni(), so the order must follow the enum: entry 2,
// description_purchased, belongs to PURCHASED = 2.
const char16_t* const HINT_KEYS[] = {u"description_normal", u"description_disabled", u"description_purchased",
                                     u"description_limited", u"description_locked"};

// Upgrades are told by their prefix, whatever its case.
bool startsWithUpg(const WString& name)
{
    WString head = name.substr(0, 3);
    head.toUpper();
    return head == u"UPG";
}

// Splits the "cost" value at its commas and drops empty parts, which would otherwise become prices
// of 0: "100,,250" gives {100, 250}. The order is kept, because getCost() uses the number of
// objects on the field as the index.
std::vector<unsigned> readCosts(iUIni* ini, const WString& product)
{
    std::vector<unsigned> costs;
    std::vector<WString> parts;
    Utils::splitString(parts, ini->get(product, u"cost"), u",");
    for (const WString& part : parts) {
        if (part.empty())
            continue;
        unsigned value = 0;
        Utils::fromWString(value, part);
        costs.push_back(value);
    }
    return costs;
}

} // namespace

cSHShopButton::cSHShopButton(cComponent* parent, const WString& tab, const WString& product)
    : UI::cPanel(parent), m_product(product), m_tab(tab)
{
    iUIni* tabIni = Shell::requireConfig(TAB_CONFIG, {u"COMMON"});
    m_button = UI::iButton::Create(tabIni, u"BUTTON_" + tab, this);
    m_picture = new UI::cPicture(this);
    m_new_mark = new cSHNewMark(this);
    m_hint = new cSHShopHint(this);
    // The picture and the mark must exist by now, as loadUIni() loads both of them.
    loadUIni(nullptr, WString());
    m_button->setDeep(1.0f);
    m_picture->setDeep(1.01f);

    HudConfig::readVector(m_pic_offset, tabIni, u"BUTTONS_PRODUCTS", u"pic_offset");
    HudConfig::readVector(m_pic_offset_hover, tabIni, u"BUTTONS_PRODUCTS", u"pic_offset_a");
    HudConfig::readVector(m_pic_offset_pressed, tabIni, u"BUTTONS_PRODUCTS", u"pic_offset_p");
    HudConfig::readVector(m_text_offset, tabIni, u"BUTTONS_PRODUCTS", u"text_offset");
    HudConfig::readVector(m_text_offset_hover, tabIni, u"BUTTONS_PRODUCTS", u"text_offset_a");
    HudConfig::readVector(m_text_offset_pressed, tabIni, u"BUTTONS_PRODUCTS", u"text_offset_p");

    pinChild(m_button, true);
    pinChild(m_picture, true);
    pinChild(m_new_mark, true);
    pinChild(m_hint, true);
    m_button->show();
    m_button->enable();
    m_button->activate();
    m_picture->show();
    m_picture->enable();
    m_picture->activate();
    m_new_mark->activate();
    m_new_mark->hide();

    // Object types get -1 here and listen to nothing. The destructor removes the listener under
    // the same index, so m_product must not change in between.
    const int32_t upgrade = upgradeIndex(m_product);
    if (upgrade >= 0 && cGMUpgradeManager::getInstance() != nullptr)
        cGMUpgradeManager::getInstance()->addListener(this, upgrade);

    refresh();
    show();
    enable();
    activate();
    hide();
}

cSHShopButton::~cSHShopButton()
{
    hide();
    disable();
    deactivate();
    for (UI::cControl* child : {static_cast<UI::cControl*>(m_button), static_cast<UI::cControl*>(m_picture),
                                static_cast<UI::cControl*>(m_new_mark), static_cast<UI::cControl*>(m_hint)}) {
        unpinChild(child, false);
        delete child;
    }
    const int32_t upgrade = upgradeIndex(m_product);
    if (upgrade >= 0 && cGMUpgradeManager::getInstance() != nullptr)
        cGMUpgradeManager::getInstance()->removeListener(upgrade, this);
    // The profile remembers which products the player has met and which
    // were still new when the level ended.
    cPrefs* prefs = cPrefs::getInstance();
    if (m_state != LOCKED && prefs != nullptr) {
        prefs->set(u"SHOP_" + m_product, u"");
        if (m_new)
            prefs->set(u"SHOP_NEW_" + m_product, u"");
        else
            prefs->removeKey(u"SHOP_NEW_" + m_product);
    }
}

void cSHShopButton::loadUIni(iUIni*, const WString&)
{
    iUIni* ini = Shell::requireConfig(PRODUCTS, {});
    UI::cPanel::loadUIni(ini, m_product);
    m_picture->loadUIni(ini, m_product);
    m_new_mark->loadUIni(ini, u"NEW_MARK");
    m_costs = readCosts(ini, m_product);
    HudConfig::readText(m_texture_normal, ini, m_product, u"picture");
    HudConfig::readText(m_texture_unavailable, ini, m_product, u"picture_dis");
    HudConfig::readText(m_texture_locked, ini, m_product, u"picture_locked");
    for (int state = 0; state < STATE_COUNT; ++state)
        HudConfig::readText(m_hint_texts[state], ini, m_product, HINT_KEYS[state]);
    // Without a task manager the level keeps its default of 1: setLevel(0) then locks the product
    // and setLevel(1) opens it.
    if (const cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance())
        m_unlock_level = static_cast<int>(tasks->getUnlockLevel(m_product));
}

// The first check that fails sets the reason, and an empty reason means the product passes. A name
// with the upgrade prefix is judged as an upgrade alone, so "UPG_ROAD" is refused without a look
// at the object types.
bool cSHShopButton::isValidProduct(iUIni* products, const WString& product)
{
    WString reason;
    if (products == nullptr || !products->hasSection(product))
        reason = u"has no section";
    else if (readCosts(products, product).empty())
        reason = u"has no cost";
    else if (startsWithUpg(product) ? upgradeIndex(product) < 0
                                          : cGMObjectCreator::typeByName(product) == OBJECT_TYPE_NONE)
        reason = startsWithUpg(product) ? u"is no upgrade" : u"is no object type";
    if (reason.empty())
        return true;
    GameLog::write(LOG_ERROR, u"Shop product \"" + product + u"\" of " + PRODUCTS + u" " + reason + u"; not offered");
    return false;
}

int32_t cSHShopButton::upgradeIndex(const WString& product)
{
    for (int32_t i = 0; i < UPGRADE_TYPE_COUNT; ++i)
        if (product == UPGRADE_NAMES[size_t(i)])
            return i;
    return -1;
}

void cSHShopButton::applyUpgrade(int32_t)
{
    if (upgradeIndex(m_product) >= 0)
        m_upgraded = true;
    refresh();
}

// The count of objects on the field picks the price. With costs {100, 150, 200}, no object gives
// 100, one gives 150, and two or more give 200. Upgrades and products with a single price skip the
// count, and an empty list costs 0.
unsigned cSHShopButton::getCost() const
{
    if (m_costs.empty())
        return 0;
    if (m_product.compare(0, 4, u"UPG_") == 0 || m_costs.size() <= 1)
        return m_costs.back();
    const int32_t type = m_product.empty() ? OBJECT_TYPE_NONE : cGMObjectCreator::typeByName(m_product);
    const uint32_t n = iGMFieldHost::current().countObjects(type);
    return n < m_costs.size() ? m_costs[n] : m_costs.back();
}

void cSHShopButton::refresh()
{
    // Only setLevel() leaves LOCKED, so money cannot open a product before its level.
    if (m_state == LOCKED)
        return;
    const long long money = cUserData::currentBalance();
    // The first match wins, so an owned upgrade is not shown as too expensive, and a full hen
    // house gives LIMITED even when money is short as well.
    if (isUpgraded()) {
        const sLevelPanels& panels = sLevelPanels::current();
        if (panels.shop != nullptr) {
            panels.shop->markProductSeen(m_product);
            panels.updateNewMark();
        }
        m_state = PURCHASED;
    } else if ((m_product == u"ANIMAL_POULT" || m_product == u"ANIMAL_CHICKEN") &&
               iGMFieldHost::current().findHenHouseWithPlace() == nullptr) {
        // Hens and poults sleep and lay in a hen house: without a free place
        // one would be paid for and then have no home.
        m_state = LIMITED;
    } else if (m_product == u"HELPER" && iGMFieldHost::current().countObjects(OBJECT_TYPE_HELPER) > 0) {
        // One helper works a farm: a second one would be paid for and then
        // sent away by the field.
        m_state = LIMITED;
    } else {
        // Exactly enough is enough: a balance of 100 buys at 100, while 99 gives DISABLED. The
        // signed comparison also puts a negative balance below any price.
        m_state = money < static_cast<long long>(getCost()) ? DISABLED : NORMAL;
    }
    m_button->activate();
    setVisualState(m_state);
    // A bought upgrade read as one still for sale under its price.
    if (m_state == PURCHASED)
        m_button->setTextID(OWNED_TEXT);
    else
        m_button->setTextIndirect(u"$ " + Utils::toWString(getCost()));
}

void cSHShopButton::setVisualState(eShopButtonState state)
{
    // NORMAL alone leaves the inner button enabled. This is separate from the lesson lock, for
    // which process() enables or disables the whole entry.
    if (state == NORMAL)
        m_button->enable();
    else
        m_button->disable();
    if (state >= 0 && state < STATE_COUNT)
        m_hint->setTextID(m_hint_texts[state]);
    const WString& texture =
        state == NORMAL ? m_texture_normal : (state == LOCKED ? m_texture_locked : m_texture_unavailable);
    if (!texture.empty())
        m_picture->setTextureName(texture, 0);
    // What cannot be had now (bought already, no room for it on the farm)
    // is greyed; a price out of reach keeps its colours, money comes.
    const bool greyed = state == PURCHASED || state == LIMITED;
    m_picture->setColor(greyed ? UNAVAILABLE_COLOR : Color());
}

void cSHShopButton::setLevel(int level)
{
    show();
    if (m_unlock_level > level) {
        m_state = LOCKED;
        m_button->activate();
        setVisualState(LOCKED);
        return;
    }
    // LOCKED has to go first, because refresh() returns at once in that state; refresh() then puts
    // the real state in place of NORMAL.
    m_state = NORMAL;
    m_button->activate();
    setVisualState(NORMAL);
    refresh();
    // With an unlock level of 4 the product is locked at level 3, new at 4 and ordinary at 5.
    m_new = level != 0 && level != 1 && m_unlock_level == level && !isUpgraded();
    if (m_new)
        m_new_mark->show();
    else
        m_new_mark->hide();
}

void cSHShopButton::clearNew()
{
    m_new = false;
    m_new_mark->hide();
}

void cSHShopButton::process()
{
    UI::cPanel::process();
    // Nothing here is told when money or the field changes, so the state is worked out anew each
    // frame. This also resets the hint text, so the lesson text below must be set after it.
    refresh();
    updateOffsets();
    const bool lessonAllows = iGMLessonHost::current().isShopItemEnabled(m_product);
    if (isVisible()) {
        if (lessonAllows) {
            if (!isEnabled())
                enable();
        } else if (isEnabled()) {
            disable();
        }
    }
    // An item the lesson keeps back says so under the pointer, also while
    // the lesson points at another one: a silent grey button looked broken.
    // One not on sale yet says that instead, lesson or not.
    if (!lessonAllows && m_state != LOCKED)
        m_hint->setTextID(LESSON_LOCKED_TEXT);
    // Under a lesson lock the hint shows although the entry is disabled; otherwise it needs an
    // enabled entry and no highlight by the lesson. The hint drops calls while it is moving, so
    // the request has to be repeated each frame.
    const bool over = isVisible() && isCursorOver();
    if (over && (!lessonAllows || (isEnabled() && !iGMLessonHost::current().getShopLocks().highlight)))
        m_hint->showHint();
    else
        m_hint->hideHint();
}

void cSHShopButton::updateOffsets()
{
    if (m_button->isPressed()) {
        m_picture->setPosition(m_pic_offset_pressed);
        m_button->setTextOffset(m_text_offset_pressed);
    } else if (m_button->isHover()) {
        m_picture->setPosition(m_pic_offset_hover);
        m_button->setTextOffset(m_text_offset_hover);
    } else {
        m_picture->setPosition(m_pic_offset);
        m_button->setTextOffset(m_text_offset);
    }
}

bool cSHShopButton::isCursorOver()
{
    if (!m_button->isVisible())
        return false;
    // Works on the button's scaled rectangle rather than its hover state. A centre at (200, 100),
    // size 80 by 60 and scale 1 give a rectangle from (160, 70) to (240, 130).
    const Vector2 centre = m_button->getAbsolutePosition();
    const Vector2 scale = m_button->getScale();
    const Vector2 size = m_button->getSize();
    const Vector2 half(scale.x * size.x * 0.5f, scale.y * size.y * 0.5f);
    return Math::pointInRect(getCursorPos(), Rect(centre - half, centre + half));
}

void cSHShopButton::onClick(cComponent* button)
{
    if (auto* product = dynamic_cast<cSHShopButton*>(button->getParent()))
        product->buy();
}

// An upgrade is paid for here, and the shop stays open with the game paused. An object only starts
// being placed: this method takes no money for it, and the shop closes.
void cSHShopButton::buy()
{
    const iGMObjectHost& level = iGMObjectHost::current();
    if (!level.hasLevel() || !level.isNormalMode())
        return;
    iGMHudHost& host = iGMHudHost::current();
    host.cancelPlacing();
    const unsigned cost = getCost();
    if (startsWithUpg(m_product)) {
        const int32_t upgrade = upgradeIndex(m_product);
        // Refused at load; a name that slipped through takes no money.
        if (upgrade < 0)
            return;
        // Paid before it is bought: an upgrade the purse cannot cover is not
        // given away.
        cUserData* purse = cUserData::getInstance();
        if (purse != nullptr && !purse->spend(cost, eMoneyReason::PURCHASE))
            return;
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
            upgrades->buyUpgrade(upgrade);
        if (iTimer* timer = getTimer())
            timer->setPaused(true);
    } else {
        const int32_t type = m_product.empty() ? OBJECT_TYPE_NONE : cGMObjectCreator::typeByName(m_product);
        if (!host.beginPlacing(type))
            return;
        // The parent chain is product, tab, shop. beginPlacing() has to come before the closing,
        // because the shop's disappear() asks whether something is being carried before it lets
        // time run again.
        if (auto* tab = dynamic_cast<cGamePanel*>(getParent()))
            if (auto* shop = dynamic_cast<cGamePanel*>(tab->getParent()))
                shop->disappear(false);
    }
    // Refusals return earlier, so a purchase that was turned down is not counted.
    if (cStatistics* statistics = cStatistics::getInstance(); statistics != nullptr && statistics->isOn())
        statistics->addPurchase(m_product);
}
