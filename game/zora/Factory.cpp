#include "zora/Factory.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/Math.h"
#include "world/ProgressHost.h"
#include "world/TutorialEvent.h"
#include "world/TutorialStep.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/ConfigCheck.h"
#include "shell/ItemIcons.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "shell/ScreenBox.h"
#include "shell/SplitString.h"
#include "shell/TypeNames.h"
#include "shell/UserData.h"
#include "world/AnimationSet.h"
#include "workers/Event.h"
#include "world/ObjectHost.h"
#include "world/ObjectManager.h"
#include "world/Progress.h"
#include "world/UpgradeManager.h"
#include "zora/FarmHost.h"
#include "zora/FarmIni.h"
#include "zora/FeederForage.h"
#include "zora/FeederItem.h"
#include "zora/FeederWood.h"
#include "zora/ProductArrow.h"
#include "zora/TrayItem.h"
#include "shell/Switch.h"
#include "ui/Text.h"
#include "workers/Character.h"
#include "workers/ItemsTablet.h"
#include "workers/WorkTargets.h"
#include "workers/WorkerHost.h"

#include <algorithm>
#include <cmath>
#include <list>

namespace
{
const WString COMMON = u"COMMON";
const WString FACTORY = u"FACTORY";

float gameRandom()
{
    return Math::random();
}

cGMFactory::RandomSource g_random = &gameRandom;

std::vector<WString> names(iUIni* ini, const WString& section, const WString& key)
{
    std::vector<WString> pieces;
    Utils::splitString(pieces, ini->get(section, key), u",");
    std::vector<WString> out;
    for (WString& piece : pieces) {
        piece.trimSpaces();
        if (!piece.empty())
            out.push_back(piece);
    }
    return out;
}

// The tools can be bought on the level being played (true without a level).
bool toolsAvailable()
{
    uint32_t unlock = 0;
    if (!iGMProgressGoal::current().findUnlockLevel(u"TOOLS", unlock))
        return true;
    return static_cast<int64_t>(unlock) <= static_cast<int64_t>(cUserData::currentLevel());
}
} // namespace

const char16_t* const cGMFactory::WAIT_TEXTS[WAIT_COUNT] = {
    u"", u"factory_needs", u"factory_needs_fruit", u"factory_asleep", u"factory_tray_full",
};

void cGMFactory::setRandomSource(RandomSource source)
{
    g_random = source != nullptr ? source : &gameRandom;
}

cGMFactory::cGMFactory(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    m_back = new cPictureHL(this);
    m_smoke = new cPictureHL(this);
    m_durability_bar = new cGMProgress(this);
    m_work_bar = new cGMProgress(this);
    m_broken_icon = new UI::cPicture(this);
    m_wait_plate = new UI::cPicture(this);
    m_wait_icon = new UI::cPicture(this);
    m_wait_text = new UI::cText(this);
    for (UI::cControl* child : {static_cast<UI::cControl*>(m_back), static_cast<UI::cControl*>(m_smoke),
                                static_cast<UI::cControl*>(m_durability_bar),
                                static_cast<UI::cControl*>(m_work_bar), static_cast<UI::cControl*>(m_broken_icon),
                                static_cast<UI::cControl*>(m_wait_plate), static_cast<UI::cControl*>(m_wait_icon),
                                static_cast<UI::cControl*>(m_wait_text)})
        pinChild(child, true);
    if (iUIni* sign = Shell::findConfig(WAIT_FILE)) {
        m_wait_plate->loadUIni(sign, u"PLATE");
        m_wait_icon->loadUIni(sign, u"ICON");
        m_wait_text->loadUIni(sign, u"TEXT");
        m_wait_text_at = m_wait_text->getPosition();
        Utils::fromWString(m_wait_text_alone, sign->get(u"TEXT", u"position_alone"));
        m_wait_plate_home = m_wait_plate->getPosition();
        m_wait_icon_home = m_wait_icon->getPosition();
    }
    showWaitSign(WAIT_NONE, ITEM_NONE);
    setMainPicture(m_back);
    pinToTerrain(parent);
    Shell::switchOn(this);
}

cGMFactory::~cGMFactory()
{
    Shell::switchOff(this);
    if (m_listening)
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
            upgrades->removeListener(UPGRADE_FACTORY, this);
    if (m_main.picture != nullptr)
        m_main.picture->setOnAnimationEnd(nullptr, nullptr, 0);
    m_main.animations.reset();
    for (sPart& part : m_parts)
        part.animations.reset();
    // Its parts go while the factory is whole: the tray first, then the
    // feeders (a forage feeder takes its animal off the field).
    if (m_tray != nullptr) {
        m_tray->getChangeEvent().remove(new MethodDelegate0<cGMFactory, void>(this, &cGMFactory::onTrayChanged));
        unpinChild(m_tray, true);
        removeLinked(m_tray);
        delete m_tray;
        m_tray = nullptr;
    }
    for (iGMFeeder* feeder : m_feeders) {
        unpinChild(feeder, true);
        removeLinked(feeder);
        delete feeder;
    }
    m_feeders.clear();
    setMainPicture(nullptr);
    unpinFromTerrain();
}

void cGMFactory::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    const WString file = ini->getName();
    // 1. Its own pictures.
    iGMTerrainObject::loadUIni(ini, COMMON);
    m_back->loadUIni(ini, u"PIC_BACK");
    m_broken_icon->loadUIni(ini, u"ICON_BROKEN");
    m_broken_icon->hide();
    m_smoke->loadUIni(ini, u"SMOKE");
    m_smoke->setAlpha(0.0f);
    m_smoke_speed = FarmIni::getFloat(ini, u"SMOKE", u"speed", m_smoke_speed);

    // 2-3. Parts with their animations.
    for (const WString& name : names(ini, FACTORY, u"factory_parts")) {
        sPart part;
        part.picture = new cPictureHL(this);
        part.picture->loadUIni(ini, name);
        pinChild(part.picture, true);
        part.animations = std::make_unique<cAnimationSet>(part.picture);
        part.animations->loadAnimation(ini, ANIM_WORK, cAnimationSet::MODE_SINGLE, name + u"_work");
        part.animations->loadAnimation(ini, ANIM_WAIT, cAnimationSet::MODE_SINGLE, name + u"_wait");
        part.animations->setAnimationIndex(ANIM_WAIT);
        m_parts.push_back(std::move(part));
    }
    const WString mainName = FarmIni::getText(ini, FACTORY, u"main_part");
    if (m_main.picture == nullptr) {
        m_main.picture = new cPictureHL(this);
        pinChild(m_main.picture, true);
        m_main.animations = std::make_unique<cAnimationSet>(m_main.picture);
    }
    if (!mainName.empty()) {
        m_main.picture->loadUIni(ini, mainName);
        const char16_t* suffixes[] = {u"_work", u"_wait", u"_begin", u"_broken", u"_hover"};
        for (uint32_t entry = 0; entry < 5; ++entry)
            m_main.animations->loadAnimation(ini, entry, cAnimationSet::MODE_SINGLE, mainName + suffixes[entry]);
        m_main.animations->setAnimationIndex(ANIM_WAIT);
    }

    // 4-5. The recipe and the cycle.
    m_recipe.clear();
    const WString recipe = FarmIni::getText(ini, FACTORY, u"recipe");
    if (!recipe.empty()) {
        std::list<WString> keys;
        ini->getKeys(recipe, keys);
        for (const WString& key : keys) {
            // "none" is a name of the table: the kind of the forage feeder,
            // whose count is the fodder one cycle eats. Only a name the table
            // does not hold is left out.
            eItemType item = ITEM_NONE;
            if (!cGMTypeNames::ms_item_types.findValue(key, item)) {
                GameLog::write(LOG_ERROR, u"cGMFactory - " + file + u" [" + recipe + u"] \"" + key +
                                              u"\" names no item; it is left out of the recipe");
                continue;
            }
            m_recipe[item] = static_cast<uint32_t>(std::max<int32_t>(0, FarmIni::getInt(ini, recipe, key, 0)));
        }
    }
    m_production_time = std::max(0.0f, FarmIni::getFloat(ini, FACTORY, u"production_time", 0.0f));
    m_time_coeff = FarmIni::getFloat(ini, FACTORY, u"production_time_upg_coeff", m_time_coeff);
    m_production_count =
        static_cast<uint32_t>(std::max<int32_t>(0, FarmIni::getInt(ini, FACTORY, u"production_count", 0)));

    // 6. Feeders, in the order of the list.
    for (const WString& name : names(ini, FACTORY, u"feeders")) {
        const WString type = FarmIni::getText(ini, name, u"type").lower();
        iGMFeeder* feeder = nullptr;
        if (type == u"wood")
            feeder = new cGMFeederWood(this);
        else if (type == u"forage")
            feeder = new cGMFeederForage(this);
        else
            feeder = new cGMFeederItem(this);
        feeder->loadUIni(ini, name);
        pinChild(feeder, true);
        addLinked(feeder);
        m_feeders.push_back(feeder);
        const auto portion = m_recipe.find(feeder->getItemType());
        if (portion != m_recipe.end())
            feeder->setPortion(portion->second);
    }

    // 7. The output tray.
    const WString tray = FarmIni::getText(ini, FACTORY, u"tray");
    if (m_tray == nullptr && !tray.empty()) {
        m_tray = new cGMTrayItem(this);
        m_tray->loadUIni(ini, tray);
        m_tray->getChangeEvent().add(new MethodDelegate0<cGMFactory, void>(this, &cGMFactory::onTrayChanged));
        pinChild(m_tray, true);
        addLinked(m_tray);
    }

    // 8. Durability: a range whose maximum is below 1 would make a factory
    // that never breaks (or breaks before it ever worked): refused.
    m_configured = m_tray != nullptr;
    if (m_tray == nullptr)
        GameLog::write(LOG_ERROR, u"cGMFactory - " + file + u" [FACTORY] tray: no output tray; it never produces");
    const Vector2 range = FarmIni::getPair(ini, COMMON, u"durability", Vector2(0.0f, 0.0f));
    if (!(range.y >= 1.0f) || !(range.x >= 0.0f)) {
        GameLog::write(LOG_ERROR, u"cGMFactory - " + file +
                                      u" [COMMON] durability: the range needs a maximum of at least 1; "
                                      u"the factory never produces");
        m_configured = false;
        m_durability_min_roll = 1;
        m_durability_max_roll = 1;
    } else {
        m_durability_max_roll = static_cast<uint32_t>(std::min(range.y, 1.0e6f));
        m_durability_min_roll = std::min(static_cast<uint32_t>(std::min(range.x, 1.0e6f)), m_durability_max_roll);
    }
    m_durability_coeff = FarmIni::getFloat(ini, COMMON, u"durability_upg", m_durability_coeff);

    // 9. The factory upgrade (applied at once when bought).
    if (!m_listening)
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance()) {
            m_listening = true;
            upgrades->addListener(this, UPGRADE_FACTORY);
        }

    // 10-11. The bars.
    rollDurability();
    m_durability_bar->setEndOffset(FarmIni::getPair(ini, COMMON, u"progress_offset", Vector2(0.0f, 0.0f)));
    m_durability_bar->setState(ITEM_REPAIR);
    m_durability_bar->setMaxValue(static_cast<float>(m_durability_max));
    m_durability_bar->setValue(static_cast<float>(m_durability));
    m_work_bar->setEndOffset(FarmIni::getPair(ini, COMMON, u"progress_work_offset", Vector2(0.0f, 0.0f)));
    m_work_bar->setState(getProduct());
    m_work_bar->setValue(0.0f);
    m_work_bar->setMaxValue(getCycleTime());

    // 12. Sounds.
    m_producing_sound = FarmIni::getText(ini, COMMON, u"producing_sound");
    m_ready_sound = FarmIni::getText(ini, COMMON, u"product_ready_sound");
}

float cGMFactory::getCycleTime() const
{
    return m_production_time * (m_upgraded ? m_time_coeff : 1.0f);
}

int32_t cGMFactory::getProduct() const
{
    return m_tray != nullptr ? m_tray->getItemType() : ITEM_NONE;
}

uint32_t cGMFactory::getRecipeCount(int32_t item) const
{
    const auto found = m_recipe.find(item);
    return found != m_recipe.end() ? found->second : 0;
}

float cGMFactory::getSmokeAlpha() const
{
    return m_smoke->getAlpha();
}

uint32_t cGMFactory::getMainAnimation() const
{
    return m_main.animations != nullptr ? m_main.animations->getAnimationIndex() : ANIM_WAIT;
}

iGMFeeder* cGMFactory::getFeeder(int32_t item)
{
    for (iGMFeeder* feeder : m_feeders)
        if (feeder->getItemType() == item)
            return feeder;
    return nullptr;
}

void cGMFactory::rollDurability()
{
    // An inclusive roll that never passes its maximum, even for a draw of 1.
    const float r = std::clamp(g_random(), 0.0f, 1.0f);
    const uint32_t span = m_durability_max_roll - m_durability_min_roll + 1;
    const uint32_t d = std::min(m_durability_max_roll,
                                m_durability_min_roll + static_cast<uint32_t>(r * static_cast<float>(span)));
    const float scaled = static_cast<float>(d) * (m_upgraded ? m_durability_coeff : 1.0f);
    m_durability = static_cast<int32_t>(std::clamp(scaled, 0.0f, 1.0e6f));
    m_durability_max = m_durability;
}

bool cGMFactory::canStartProduction()
{
    if (!m_configured || m_state != STATE_IDLE)
        return false;
    if (m_tray == nullptr || !m_tray->canPut(m_production_count))
        return false;
    for (iGMFeeder* feeder : m_feeders) {
        feeder->wakeSlave();
        if (!feeder->hasItems(getRecipeCount(feeder->getItemType())))
            return false;
    }
    return true;
}

void cGMFactory::selectAll(uint32_t partEntry, uint32_t mainEntry, bool now)
{
    for (sPart& part : m_parts)
        part.animations->setAnimationIndex(partEntry);
    if (m_main.animations != nullptr) {
        m_main.animations->setAnimationIndex(mainEntry);
        if (now && m_main.animations->needsSelection())
            m_main.animations->selectAnimation();
    }
}

void cGMFactory::onBeginEnded(void* data)
{
    auto* factory = static_cast<cGMFactory*>(data);
    if (factory->m_main.animations != nullptr)
        factory->m_main.animations->setAnimationIndex(ANIM_WORK);
    if (factory->m_main.picture != nullptr)
        factory->m_main.picture->setOnAnimationEnd(nullptr, nullptr, 0);
}

void cGMFactory::playAt(const WString& sound)
{
    if (!sound.empty())
        iGMFarmHost::current().playSound(sound, getPosition());
}

void cGMFactory::setState(int32_t state, bool restoring)
{
    m_work_bar->setValue(0.0f);
    switch (state) {
    case STATE_IDLE:
        m_broken_icon->hide();
        if (m_main.picture != nullptr)
            m_main.picture->setOnAnimationEnd(nullptr, nullptr, 0);
        selectAll(ANIM_WAIT, ANIM_WAIT, false);
        for (iGMFeeder* feeder : m_feeders)
            feeder->stopWork();
        break;
    case STATE_PRODUCING:
        m_broken_icon->hide();
        m_time_left = getCycleTime();
        m_work_bar->setMaxValue(m_time_left);
        for (iGMFeeder* feeder : m_feeders) {
            feeder->startWork();
            if (!restoring)
                feeder->takeItems(getRecipeCount(feeder->getItemType()));
        }
        if (m_tray != nullptr)
            m_tray->onTrayEvent();
        selectAll(ANIM_WORK, ANIM_BEGIN, true);
        if (m_main.picture != nullptr)
            m_main.picture->setOnAnimationEnd(&onBeginEnded, this, 0);
        playAt(m_producing_sound);
        break;
    case STATE_BROKEN:
        m_broken_icon->show();
        if (m_main.picture != nullptr)
            m_main.picture->setOnAnimationEnd(nullptr, nullptr, 0);
        playAt(u"FACTORY_BROKEN");
        iGMLessonHost::current().onEvent(EVENT_C_NEED_REPAIR_KIT, this);
        selectAll(ANIM_WAIT, ANIM_BROKEN, false);
        for (iGMFeeder* feeder : m_feeders)
            feeder->stopWork();
        break;
    default:
        break;
    }
    m_state = state;
}

void cGMFactory::finishProduction()
{
    if (m_tray != nullptr)
        m_tray->put(m_production_count);
    --m_durability;
    // A factory never breaks before the player can buy tools to mend it,
    // and the repair lesson only breaks one he can mend.
    const bool tools = toolsAvailable();
    if (!tools && m_durability <= 0)
        m_durability = 1;
    if (tools)
        if (iGMLessonHost::current().isRepairLessonDue())
            m_durability = 0;
    m_durability_bar->setValue(static_cast<float>(m_durability));
    iGMProgressTrophies::current().countCollected(static_cast<eItemType>(getProduct()));
    playAt(m_ready_sound);
    setState(m_durability > 0 ? STATE_IDLE : STATE_BROKEN);
}

cGMFactory::eWait cGMFactory::findWhatHoldsItBack(int32_t& item)
{
    item = ITEM_NONE;
    if (!m_configured || m_state != STATE_IDLE)
        return WAIT_NONE;
    // An empty factory plainly waits for the player; one he began to fill
    // says what is missing.
    if (std::none_of(m_feeders.begin(), m_feeders.end(), [](const iGMFeeder* f) { return f->getCount() > 0; }))
        return WAIT_NONE;
    if (m_tray == nullptr || !m_tray->canPut(m_production_count)) {
        item = getProduct();
        return WAIT_TRAY_FULL;
    }
    for (iGMFeeder* feeder : m_feeders) {
        const uint32_t portion = getRecipeCount(feeder->getItemType());
        if (feeder->getCount() < portion) {
            item = feeder->getItemType();
            return item == ITEM_NONE ? WAIT_FRUIT : WAIT_INPUT;
        }
        const auto* animal = dynamic_cast<const iGMWorkSlave*>(feeder->getSlave());
        if (!feeder->hasItems(portion) && animal != nullptr && animal->isSleeping())
            return WAIT_ASLEEP;
    }
    return WAIT_NONE;
}

void cGMFactory::showWaitSign(eWait reason, int32_t item)
{
    m_wait_shown = reason;
    m_wait_item = item;
    if (reason == WAIT_NONE) {
        m_wait_plate->hide();
        m_wait_icon->hide();
        m_wait_text->hide();
        return;
    }
    // A good that is no product (firewood) has its icon on the sign's own
    // list; the others are the products' icons.
    WString icon;
    if (item != ITEM_NONE) {
        iUIni* sign = Shell::findConfig(WAIT_FILE);
        if (sign != nullptr)
            icon = sign->get(u"ICONS", cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item)));
        if (icon.empty())
            icon = ItemIcons::picture(Shell::findConfig(ItemIcons::FILE), item);
    }
    if (icon.empty()) {
        m_wait_icon->hide();
        m_wait_text_home = m_wait_text_alone;
    } else {
        m_wait_icon->setTextureName(icon, 0);
        m_wait_icon->show();
        m_wait_text_home = m_wait_text_at;
    }
    m_wait_text->setTextID(WAIT_TEXTS[reason]);
    m_wait_plate->show();
    m_wait_text->show();
    placeWaitSign();
}

void cGMFactory::placeWaitSign()
{
    m_wait_plate->setPosition(m_wait_plate_home);
    m_wait_icon->setPosition(m_wait_icon_home);
    m_wait_text->setPosition(m_wait_text_home);
    m_wait_crowded = false;
    if (m_wait_shown == WAIT_NONE)
        return;
    // The plate holds the icon and the words: where it stands clear, they do.
    const std::array<float, 4> home = Shell::screenBox(m_wait_plate);
    if (home[2] <= home[0])
        return;
    // A factory scrolled out of sight keeps its sign by it, and a sign the
    // open shop covers stays under it with the field: brought in to the
    // screen's edge or out from under the window, the sign would stand by
    // whatever is there instead.
    auto* building = dynamic_cast<UI::cPicture*>(getMainPicture());
    if ((building != nullptr && Shell::outOfSight(Shell::screenBox(building))) || Shell::behindWindow(home))
        return;
    // Factories side by side would lay one sign over the other: each keeps
    // off the signs of those listed before it on the field, which keep their
    // places, so no two signs push each other to and fro. The arrows at the
    // screen's edge, drawn over the field, keep their places too: the sign
    // steps off them.
    std::vector<Shell::Box> keepOff = cProductArrow::shownBoxes();
    for (UI::cPicture* other : WorkerField::buildingSigns(this))
        keepOff.push_back(Shell::screenBox(other));
    // A neighbour's bars (its repair bar while the cursor is on it, its
    // work bar) are drawn over this sign where the neighbour stands in
    // front: the sign steps off them too.
    const std::vector<Shell::Box> bars = neighboursBars();
    keepOff.insert(keepOff.end(), bars.begin(), bars.end());
    // A click on the sign is for its factory: stepping aside, it does not
    // come over another object (a bag) and take that one's clicks.
    const std::vector<Shell::Box> others = othersBeside(home);
    keepOff.insert(keepOff.end(), others.begin(), others.end());
    // The sign is read as belonging to what it stands on: it steps only to
    // places over its factory's picture (or where it stands at home, above
    // the roof). The boards of what the workers carry are drawn over it as
    // they pass: it steps off them too where it finds room there, else the
    // board passes over it a moment.
    const Shell::Box atFactory = building != nullptr ? Shell::spanning(Shell::screenBox(building), home) : home;
    std::vector<Shell::Box> offBoards = keepOff;
    const std::vector<Shell::Box> boards = cGMItemsTablet::shownBoxes();
    offBoards.insert(offBoards.end(), boards.begin(), boards.end());
    std::optional<Vector2> shift = Shell::clearShiftWithin(home, atFactory, offBoards);
    if (!shift)
        shift = Shell::clearShiftWithin(home, atFactory, keepOff);
    // Crowded by its neighbours' signs, it may stand half out beside its
    // factory, its middle still over the picture.
    if (!shift) {
        const float half = (home[2] - home[0]) * 0.45f;
        shift = Shell::clearShiftWithin(home, {atFactory[0] - half, atFactory[1], atFactory[2] + half, atFactory[3]},
                                        keepOff);
    }
    // With no room at its factory (the neighbours' signs take it, or the
    // bars of the interface cover it) the sign waits for its turn, hidden,
    // rather than stand by something else.
    m_wait_crowded = !shift;
    const Vector2 scale = getAbsoluteScale();
    if (!shift || scale.x == 0.0f || scale.y == 0.0f)
        return;
    const Vector2 step(shift->x / scale.x, shift->y / scale.y);
    m_wait_plate->setPosition(m_wait_plate_home + step);
    m_wait_icon->setPosition(m_wait_icon_home + step);
    m_wait_text->setPosition(m_wait_text_home + step);
}

std::vector<std::array<float, 4>> cGMFactory::othersBeside(const std::array<float, 4>& home) const
{
    std::vector<Shell::Box> boxes;
    const cGMObjectManager* field = cGMObjectManager::getInstance();
    if (field == nullptr)
        return boxes;
    for (iGMTerrainObject* object : field->getObjects()) {
        if (object == this || !object->isVisible())
            continue;
        // The small things that stand on their own. What walks about would
        // move the sign with every step; a building's or a tree's picture
        // reaches far past what takes its clicks, over its neighbours.
        if (!isSmallClickSpot(object->getKind()) && object->getKind() != OBJECT_KIND_STAR)
            continue;
        // One the sign stands over at home is read under it anyway.
        const Shell::Box box = Shell::screenBox(dynamic_cast<UI::cPicture*>(object->getMainPicture()));
        if (box[2] > box[0] && box[3] > box[1] && !Shell::overlaps(box, home))
            boxes.push_back(box);
    }
    return boxes;
}

std::vector<std::array<float, 4>> cGMFactory::neighboursBars() const
{
    std::vector<std::array<float, 4>> boxes;
    const cGMObjectManager* field = cGMObjectManager::getInstance();
    if (field == nullptr)
        return boxes;
    for (iGMTerrainObject* object : field->getObjects()) {
        const auto* other = dynamic_cast<const cGMFactory*>(object);
        if (other == nullptr || other == this || !other->isVisible())
            continue;
        for (cGMProgress* bar : {other->m_durability_bar, other->m_work_bar}) {
            if (!bar->isVisible() || bar->getVisibility() == cGMProgress::HIDDEN)
                continue;
            const std::array<float, 4> box = Shell::screenBox(bar->getPicture());
            if (box[2] > box[0])
                boxes.push_back(box);
        }
    }
    return boxes;
}

UI::cPicture* cGMFactory::getNeedBubble() const
{
    // Also while it gives way to the farmer's words over it: they are
    // placed off it by where it stands. Not while it waits for room.
    return m_wait_shown != WAIT_NONE && !m_wait_crowded ? m_wait_plate : nullptr;
}

void cGMFactory::updateWaitSign(float dt)
{
    int32_t item = ITEM_NONE;
    const eWait reason = findWhatHoldsItBack(item);
    if (reason == WAIT_NONE) {
        m_wait_held = 0.0f;
        if (m_wait_shown != WAIT_NONE)
            showWaitSign(WAIT_NONE, ITEM_NONE);
        return;
    }
    // A moment's wait (the working animal on its way, goods being put in
    // one after another) is no reason to speak up.
    m_wait_held += dt;
    if (m_wait_held >= WAIT_DELAY && (reason != m_wait_shown || item != m_wait_item))
        showWaitSign(reason, item);
}

void cGMFactory::yieldWaitSign()
{
    // The farmer's refusal says why his order failed, often at this very
    // factory: its words are read first, and no plate stands over them.
    // A sign that found no room at its factory waits hidden as well.
    const bool covered = m_wait_shown != WAIT_NONE &&
                         (m_wait_crowded || cGMCharacter::refusalCovers(Shell::screenBox(m_wait_plate)));
    if (covered) {
        m_wait_plate->hide();
        m_wait_icon->hide();
        m_wait_text->hide();
    } else if (m_wait_yielded) {
        showWaitSign(m_wait_shown, m_wait_item);
    }
    m_wait_yielded = covered;
}

void cGMFactory::onTrayChanged()
{
    if (canStartProduction())
        setState(STATE_PRODUCING);
}

void cGMFactory::repair()
{
    rollDurability();
    m_durability_bar->setMaxValue(static_cast<float>(m_durability_max));
    m_durability_bar->setValue(static_cast<float>(m_durability));
    if (m_state == STATE_BROKEN) {
        setState(STATE_IDLE);
        if (canStartProduction())
            setState(STATE_PRODUCING);
    }
}

void cGMFactory::applyUpgrade(int32_t kind)
{
    if (kind != UPGRADE_FACTORY)
        return;
    m_upgraded = true;
    const int32_t before = m_durability_max;
    m_durability_max = static_cast<int32_t>(static_cast<float>(m_durability_max) * m_durability_coeff);
    if (m_durability != 0)
        m_durability += m_durability_max - before;
    m_durability_bar->setMaxValue(static_cast<float>(m_durability_max));
    m_durability_bar->setValue(static_cast<float>(m_durability));
}

void cGMFactory::process()
{
    const float dt = getTickTimeGame();
    // 1. Animations.
    for (sPart& part : m_parts)
        part.animations->update(dt);
    if (m_main.animations != nullptr)
        m_main.animations->update(dt);

    // 2. The countdown, only while the player neither moves nor sells.
    if (m_state == STATE_PRODUCING && iGMObjectHost::current().isNormalMode()) {
        m_time_left -= dt * speedFactor;
        m_work_bar->setValue(getCycleTime() - m_time_left);
        if (m_time_left <= 0.0f) {
            finishProduction();
            if (canStartProduction())
                setState(STATE_PRODUCING);
        }
    }

    if (iGMObjectHost::current().isNormalMode())
        updateWaitSign(dt);
    placeWaitSign();
    yieldWaitSign();

    // 3-6. Highlights and bars.
    const bool highlight = isHighlighted();
    m_back->setHighLight(highlight);
    for (sPart& part : m_parts)
        part.picture->setHighLight(highlight);
    if (m_main.picture != nullptr)
        m_main.picture->setHighLight(highlight);
    for (iGMFeeder* feeder : m_feeders)
        feeder->setHover(highlight, false);
    if (m_state == STATE_IDLE && m_main.animations != nullptr)
        m_main.animations->setAnimationIndex(highlight ? ANIM_HOVER : ANIM_WAIT);
    m_durability_bar->update(highlight);
    bool workWanted = false;
    if (m_state == STATE_PRODUCING) {
        workWanted = highlight || (m_tray != nullptr && m_tray->isHighlighted());
        if (iGMLessonHost::current().isStep(STEP_L4_POPCORN_WAIT) && !cUserData::isFreePlay())
            workWanted = true;
    }
    m_work_bar->update(workWanted);

    // 7. Smoke rises while it works.
    const float direction = m_state == STATE_PRODUCING ? 1.0f : -1.0f;
    m_smoke->setAlpha(std::clamp(m_smoke->getAlpha() + direction * m_smoke_speed * dt, 0.0f, 1.0f));
    m_smoke->rollAnimation(dt, 0);

    // 8. The terrain-object step.
    iGMTerrainObject::process();
}

// ---------------------------------------------------------------- saving

void cGMFactory::save(sSerializationRecord& record)
{
    sByteStream& out = record.data;
    out.writeValue(getPosition());
    out.writeValue(m_durability);
    if (m_tray != nullptr)
        m_tray->saveFields(out);
    for (iGMFeeder* feeder : m_feeders) {
        if (auto* item = dynamic_cast<cGMFeederItem*>(feeder))
            item->saveFields(out);
        else if (auto* wood = dynamic_cast<cGMFeederWood*>(feeder))
            wood->saveFields(out);
        else if (auto* forage = dynamic_cast<cGMFeederForage*>(feeder))
            forage->saveFields(out);
    }
    out.writeValue(m_state);
    out.writeValue(m_production_time);
}

void cGMFactory::load(sSerializationRecord& record)
{
    sByteStream& in = record.data;
    // A record that ends early, or holds a value out of bounds, leaves the
    // rest as it stands; the factory then starts over from what it has.
    auto finish = [this]() {
        if (m_state == STATE_IDLE && canStartProduction())
            setState(STATE_PRODUCING);
    };
    Vector2 position;
    if (!in.readWhole(position) || !std::isfinite(position.x) || !std::isfinite(position.y))
        return finish();
    setPosition(position);
    int32_t durability = 0;
    if (!in.readWhole(durability) || durability < 0)
        return finish();
    m_durability = durability;
    m_durability_bar->setValue(static_cast<float>(m_durability));
    if (m_tray != nullptr && !m_tray->loadFields(in))
        return finish();
    for (iGMFeeder* feeder : m_feeders) {
        bool read = false;
        if (auto* item = dynamic_cast<cGMFeederItem*>(feeder))
            read = item->loadFields(in);
        else if (auto* wood = dynamic_cast<cGMFeederWood*>(feeder))
            read = wood->loadFields(in);
        else if (auto* forage = dynamic_cast<cGMFeederForage*>(feeder))
            read = forage->loadFields(in);
        if (!read)
            return finish();
    }
    int32_t state = STATE_IDLE;
    if (!in.readWhole(state) || state < STATE_IDLE || state > STATE_BROKEN)
        return finish();
    setState(state, true);
    float productionTime = 0.0f;
    if (in.readWhole(productionTime) && std::isfinite(productionTime) && productionTime >= 0.0f)
        m_production_time = productionTime;
    finish();
}

iGMTray* cGMFactory::getOutputTray()
{
    return m_tray;
}
